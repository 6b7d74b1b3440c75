// A render's file name with path separators, stored in a model file by
// someone else: opened and rendered, it is refused before any file is made,
// so nothing lands, and nothing is deleted, outside the output folder.

#include <COrvexApp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "LoadedPlugInFixture.h"
#include "RenderExampleScene.h"
#include "base/LocalizedStrings.h"
#include "shell/CMarlo2PlugIn.h"

namespace {

namespace fs = std::filesystem;

// Every path under the folder, relative to it.
std::set<std::string> Tree(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

using RenderFileNameTest = marlo_plugin_testing::LoadedPlugInTest<CMarlo2PlugIn>;

TEST_F(RenderFileNameTest, AFileNameWithAPathSeparatorFromAModelIsRefused) {
  const wchar_t* const names[] = {L"../escape", L"..\\escape", L"sub/walk", L"walk/",
                                  L"/tmp/walk", L"\\walk"};
  const fs::path out = temp.Path() / "out";
  fs::create_directories(out / "sub");
  // What a crafted name would reach: a frame it would write over and delete.
  orvex::testing::WriteFileBytes((temp.Path() / "escape_0.PNG").wstring(), "keep");
  const std::set<std::string> before = Tree(temp.Path());
  const std::wstring refused = LocalizedStrings().LookupString(2503).AsWide();
  for (const wchar_t* name : names) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    StartAfresh();
    {
      Marlo2SDK::CMarloDocument handle;
      Marlo2SDK::IMarloAnimationProperties& p =
          *handle.DocumentProperties()->AnimationProperties();
      marlo_render_testing::SetCaptureSettings(p, out, name, 32, 18, 3);
      p.SetOverwriteFiles(false);
    }
    const std::wstring model = Save("hostile.kmf");
    StartAfresh();
    ASSERT_TRUE(Open(model));
    {
      Marlo2SDK::CMarloDocument handle;
      ASSERT_STREQ(name,
                   handle.DocumentProperties()->AnimationProperties()->Filename().Array());
    }
    OrvexApp().ClearPrintedText();

    Marlo2SDK::CMarloDocument document;
    EXPECT_FALSE(document.Render(nullptr));

    EXPECT_NE(std::wstring::npos, OrvexApp().PrintedText().find(refused))
        << OrvexApp().PrintedText();
    std::set<std::string> after = Tree(temp.Path());
    after.erase("hostile.kmf");
    EXPECT_EQ(before, after);
    EXPECT_EQ("keep", orvex::testing::ReadFileBytes((temp.Path() / "escape_0.PNG").wstring()));
  }
}

}  // namespace
