// The example scene rendered through the whole frame loop at 320 x 180, by
// view capture and by the host's renderer: the frames are real pictures, with
// the view's background, a box that moves, and a face towards the light
// brighter than the face turned away. Its animation also becomes a video
// through the real encoder.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <OrvexHostFixture.h>
#include <XG_UUID.h>
#include <win32/ImageFiles.h>
#include <win32/Registry.h>
#include <win32/Shell.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "RenderExampleScene.h"
#include "ScopedTempFolder.h"
#include "ZVKRegistryKey.h"
#include "base/LocalizedStrings.h"

namespace {

using Marlo2SDK::IMarloAnimationProperties;


// The example scene rendered at 320 x 180, by view capture and by the host's
// renderer: three frames (ticks 0, 50, 100) read back and probed.
class ExampleSceneRenderTest : public ::testing::Test {
 protected:
  struct Picture {
    orvex::DecodedImage image;
    int Sum(int x, int y) const { return At(x, y, 0) + At(x, y, 1) + At(x, y, 2); }
    int At(int x, int y, int c) const {
      return image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels + c];
    }
    bool IsBackground(int x, int y, const int background[3]) const {
      for (int c = 0; c < 3; ++c) {
        if (std::abs(At(x, y, c) - background[c]) > 2) return false;
      }
      return true;
    }
  };
  // The box's pixels: those that are not the background.
  struct Extent {
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    double centreX = 0.0;
  };

  static Extent BoxExtent(const Picture& p, const int background[3]) {
    Extent e;
    for (int y = 0; y < p.image.height; ++y) {
      for (int x = 0; x < p.image.width; ++x) {
        if (p.IsBackground(x, y, background)) continue;
        ++e.count;
        e.centreX += x;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
    }
    if (e.count > 0) e.centreX /= e.count;
    return e;
  }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder out{"example-scene"};
};

TEST_F(ExampleSceneRenderTest, FramesAreRealPictures) {
  ASSERT_FALSE(XG_UuidIsNil(marlo_render_testing::BuildExampleScene(host)));
  const struct {
    const char* name;
    GUID renderer;
  } ways[] = {{"view capture", XG_nil_uuid}, {"host renderer", ORVEX_BUILTIN_RENDERER_ID}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    {
      Marlo2SDK::CMarloDocument handle;
      IMarloAnimationProperties& p = *handle.DocumentProperties()->AnimationProperties();
      marlo_render_testing::SetCaptureSettings(p, out.Path(), L"scene", 320, 180, 3);
      p.SetRenderer(way.renderer);
    }
    Marlo2SDK::CMarloDocument document;
    ASSERT_TRUE(document.Render(nullptr));

    Picture frames[3];
    Extent boxes[3];
    for (int k = 0; k < 3; ++k) {
      const std::string file = (out.Path() / ("scene_" + std::to_string(k) + ".PNG")).string();
      std::string error;
      ASSERT_TRUE(orvex::ReadImageFile(file, frames[k].image, &error)) << file << ": " << error;
      ASSERT_EQ(320, frames[k].image.width);
      ASSERT_EQ(180, frames[k].image.height);
      ASSERT_GE(frames[k].image.channels, 3);
      // The corners show the background, and it is the view's colour.
      const COLORREF view = OrvexApp().AppSettings().DisplaySettings().m_background_color;
      const int background[3] = {GetRValue(view), GetGValue(view), GetBValue(view)};
      for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 0}, std::pair{0, 179},
                                 std::pair{319, 179}})
        EXPECT_TRUE(frames[k].IsBackground(x, y, background)) << "frame " << k << " at " << x
                                                               << "," << y;
      boxes[k] = BoxExtent(frames[k], background);
      EXPECT_GT(boxes[k].count, 500) << "frame " << k;
    }
    // The box moves from left to right.
    EXPECT_LT(boxes[0].centreX + 40, boxes[1].centreX);
    EXPECT_LT(boxes[1].centreX + 40, boxes[2].centreX);

    // Halfway the box stands turned by 45 degrees: its front edge splits the
    // lower part of its picture into the face turned towards the light (left)
    // and the one turned away (right).
    const Extent& half = boxes[1];
    const int y = half.top + (half.bottom - half.top) * 3 / 4;
    const int lit = frames[1].Sum(half.left + (half.right - half.left) / 4, y);
    const int shaded = frames[1].Sum(half.left + (half.right - half.left) * 3 / 4, y);
    EXPECT_GT(lit, shaded + 30) << "lit " << lit << ", shaded " << shaded;
  }
}

// The animation rendered to PNG frames and encoded by the installed encoder
// into an MP4 file a person can watch.
TEST_F(ExampleSceneRenderTest, TheAnimationBecomesAVideo) {
  ASSERT_FALSE(XG_UuidIsNil(marlo_render_testing::BuildExampleScene(host)));
  {
    Marlo2SDK::CMarloDocument handle;
    IMarloAnimationProperties& p = *handle.DocumentProperties()->AnimationProperties();
    marlo_render_testing::SetCaptureSettings(p, out.Path(), L"scene", 160, 90, 12);
    p.SetCreateVideo(true);
    p.SetVideoType(4);
    p.SetFramesPerSecond(12);
    p.SetDeleteFrames(false);
  }
  // The install folder is the encoder's build folder. The texts are read
  // from the test's own install folder before the registry changes.
  (void)LocalizedStrings().LookupString(2500);
  const std::filesystem::path sharedRegistry = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder registry{"video-registry"};
  orvex::SetRegistryFolder(registry.Path());
  const std::filesystem::path encoder = MARLO_TEST_QUELLMUX_PATH;
  const bool installed = ZVKRegistryKey::WriteString(
      HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64\\", L"InstallPath",
      CZVKString(encoder.parent_path().wstring().c_str()));
  Marlo2SDK::CMarloDocument document;
  const bool rendered = installed && document.Render(nullptr);
  orvex::WaitForStartedPrograms();
  orvex::SetRegistryFolder(sharedRegistry);
  ASSERT_TRUE(installed);
  ASSERT_TRUE(rendered);

  for (int k = 0; k < 12; ++k) {
    const std::string name = std::string("scene_") + (k < 10 ? "0" : "") + std::to_string(k);
    EXPECT_TRUE(std::filesystem::exists(out.Path() / (name + ".PNG"))) << name;
  }
  // An MP4 file: its first box is the file type.
  const std::filesystem::path video = out.Path() / "scene.MP4";
  ASSERT_TRUE(std::filesystem::exists(video));
  EXPECT_GT(std::filesystem::file_size(video), 1000u);
  std::ifstream in(video, std::ios::binary);
  char head[8] = {};
  in.read(head, sizeof head);
  EXPECT_EQ("ftyp", std::string(head + 4, 4));
}

}  // namespace
