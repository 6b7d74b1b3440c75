// The kit's list of render plug-ins: the host's built-in renderer with its
// five image types, and a render plug-in file that loads when needed, whose
// object joins the list once making it the default renderer loaded it.

#include <COrvexApp.h>
#include <IQvVukRenderPlugIn.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <gtest/gtest.h>
#include <win32/Registry.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr GUID kRendererId = {
    0x7E21C4A0, 0x5D3B, 0x4F6C, {0x8A, 0x90, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};

std::vector<std::wstring> Extensions(const IQvVukRenderPlugIn& plugin) {
  std::vector<CQvVukFileType> types;
  plugin.OutputFileTypes(types);
  std::vector<std::wstring> extensions;
  for (const CQvVukFileType& type : types) extensions.emplace_back(type.extension.GetString());
  return extensions;
}

TEST(RenderPlugIns, TheBuiltInRendererComesFirstAndSavesFiveImageTypes) {
  orvex::testing::OrvexHostFixture host;
  const std::vector<COrvexRendererInfo> renderers = OrvexApp().PlugInManager().RenderPlugIns();
  ASSERT_FALSE(renderers.empty());
  EXPECT_TRUE(renderers[0].id == ORVEX_BUILTIN_RENDERER_ID);
  EXPECT_TRUE(renderers[0].loaded);
  const std::vector<CQvVukRenderPlugInInfo> kit = QvVukRenderPlugIns();
  ASSERT_EQ(renderers.size(), kit.size());
  ASSERT_NE(nullptr, kit[0].plugin);
  EXPECT_EQ(Extensions(*kit[0].plugin),
            (std::vector<std::wstring>{L"bmp", L"jpg", L"tif", L"tga", L"png"}));
}

TEST(RenderPlugIns, ARendererThatLoadsWhenNeededJoinsTheKitOnceMadeTheDefault) {
  orvex::testing::OrvexHostFixture host;
  const orvex::testing::ScopedTempFolder registry("render-plugins-registry");
  const std::filesystem::path previous = orvex::RegistryFolder();
  orvex::SetRegistryFolder(registry.Path());

  COrvexApp& app = OrvexApp();
  const std::wstring file = std::filesystem::path(VUK_RENDER_PLUGIN_PATH).wstring();
  EXPECT_TRUE(app.PlugInManager().LoadPlugInFile(file.c_str()));

  // Listed by the host and the kit, without an object while not loaded.
  const auto find = [](const auto& list) {
    for (const auto& entry : list)
      if (entry.id == kRendererId) return &entry;
    return static_cast<decltype(&list[0])>(nullptr);
  };
  const std::vector<COrvexRendererInfo> renderers = app.PlugInManager().RenderPlugIns();
  const COrvexRendererInfo* listed = find(renderers);
  ASSERT_NE(nullptr, listed);
  EXPECT_FALSE(listed->loaded);
  EXPECT_STREQ(L"Test Renderer", listed->name.GetString());
  std::vector<CQvVukRenderPlugInInfo> kit = QvVukRenderPlugIns();
  ASSERT_NE(nullptr, find(kit));
  EXPECT_EQ(nullptr, find(kit)->plugin);

  // Making it the default loads it.
  ASSERT_TRUE(app.SetDefaultRenderApp(kRendererId));
  EXPECT_TRUE(app.GetDefaultRenderApp() == kRendererId);
  kit = QvVukRenderPlugIns();
  ASSERT_NE(nullptr, find(kit));
  ASSERT_NE(nullptr, find(kit)->plugin);
  EXPECT_EQ(Extensions(*find(kit)->plugin),
            (std::vector<std::wstring>{L"exr", L"PNG", L"png", L"tif"}));
  EXPECT_TRUE(app.SetDefaultRenderApp(ORVEX_BUILTIN_RENDERER_ID));

  app.ShutdownAndUnloadPlugIns();
  // A file given back offers no renderer.
  EXPECT_EQ(nullptr, find(app.PlugInManager().RenderPlugIns()));
  orvex::SetRegistryFolder(previous);
}

}  // namespace
