// The video texture in the host's renders, as a person sets it up: a
// texture made by -_NewRenderContent onto a box, its frame number keyed by
// the core, the box rendered by _Render from straight above so that each
// pixel of the render is one pixel of the frame. The frames are compared
// with what the ffmpeg program decodes.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLightTable.h>
#include <COrvexMaterialTable.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <CQvVukContentFactories.h>
#include <CQvVukRegisteredContentFieldProperty.h>
#include <ScopedTempFolder.h>
#include <XG_Light.h>
#include <XG_Mesh.h>
#include <XG_Viewport.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "LoadedUiPlugIn.h"
#include "ScopedEnvironment.h"
#include "VideoTestSupport.h"
#include "render/CMarloVideoTexture.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;

using namespace marloui_testing::test_video;
using Picture = marloui_testing::VideoPicture;

class VideoTextureRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ui.loaded, 0);
    ASSERT_NE(QvVukContentFactories().FindFactory(CMarloVideoTexture::kTypeId), nullptr);
    if (!videos.Available()) GTEST_SKIP() << "the ffmpeg program is not installed";
    // A 64 x 48 video of 30 frames, uncompressed, and its frames as ffmpeg decodes them.
    video = videos.Make("clip.avi", kSource, kFrames, kUncompressed);
    ASSERT_FALSE(video.empty()) << videos.Failure();
    frames = videos.Decode(video, kFrameBytes);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames)) << videos.Failure();

    // A screen of one quad, 6.4 x 4.8 at z = 1, with nothing behind it,
    // fills the render from straight above; an ambient light of 0.05 with
    // the headlight lights it at exactly 1 (0.15 + 0.05 + 0.8), so a render
    // pixel is its frame pixel.
    auto* screen = new XG_Mesh();
    for (const XG_3dPoint& corner : {XG_3dPoint(-3.2, -2.4, 1), XG_3dPoint(3.2, -2.4, 1),
                                     XG_3dPoint(3.2, 2.4, 1), XG_3dPoint(-3.2, 2.4, 1)})
      screen->AppendVertex(corner);
    ASSERT_EQ(screen->AppendQuad(0, 1, 2, 3), 0);
    COrvexObjectAttributes named;
    named.SetName(L"Screen");
    ASSERT_NE(Doc().AddObject(screen, &named), nullptr);
    XG_Light ambient;
    ambient.SetStyle(XG_AmbientLight);
    ambient.SetIntensity(0.05);
    ASSERT_GE(Doc().LightTable().AddLight(ambient), 0);
    COrvexView& view = *OrvexApp().ActiveView();
    XG_Viewport vp = view.MainViewport().VP();
    ASSERT_TRUE(vp.SetProjection(XG_ParallelProjection));
    ASSERT_TRUE(vp.SetCameraLocation(XG_3dPoint(0, 0, 10)));
    ASSERT_TRUE(vp.SetCameraDirection(XG_3dVector(0, 0, -1)));
    ASSERT_TRUE(vp.SetCameraUp(XG_3dVector(0, 1, 0)));
    ASSERT_TRUE(vp.SetFrustum(-3.2, 3.2, -2.4, 2.4, 1, 100));
    ASSERT_TRUE(vp.SetScreenPort(0, kWidth, kHeight, 0));
    ASSERT_TRUE(view.MainViewport().SetVP(vp));

    ASSERT_TRUE(Run(L"-_NewRenderContent marlo-video-texture Clip Screen"));
    const CQvVukContent* material = QvVukFindContentInstance(
        Doc().MaterialTable()
            .ObjectMaterial(Doc().LookupObject(ScreenId())->Attributes())
            .RenderContentInstanceId());
    ASSERT_NE(material, nullptr);
    texture = dynamic_cast<CMarloVideoTexture*>(material->Child(0));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->SetVideoFile(video.wstring().c_str(), CQvVukContent::ccProgram));
  }

  COrvexDoc& Doc() { return ui.host.Doc(); }
  bool Run(const std::wstring& script) { return OrvexApp().RunScript(script.c_str(), 0); }
  GUID ScreenId() {
    COrvexObjectIterator it(Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->Attributes().Name() == XG_wString(L"Screen")) return object->ModelObjectId();
    }
    return GUID();
  }
  // The render's pixels, through the render window's PNG file.
  Picture Render(const std::string& name) {
    const fs::path file = folder.Path() / name;
    EXPECT_TRUE(Run(L"_Render"));
    EXPECT_TRUE(Run(L"-_SaveRenderWindowAs \"" + file.wstring() + L"\""));
    orvex::DecodedImage image;
    std::string error;
    EXPECT_TRUE(orvex::ReadImageFile(file.string(), image, &error)) << error;
    if (image.width != kWidth || image.height != kHeight || image.channels != 3) return {};
    return image.pixels;
  }
  // The largest difference of a channel between two pictures.
  static int MaxDifference(const Picture& a, const Picture& b) {
    if (a.size() != b.size() || a.empty()) return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
  }

  marloui_testing::LoadedUiPlugIn ui;
  ScopedTempFolder folder{"video-render"};
  marloui_testing::VideoMaker videos{folder.Path()};
  marloui_testing::ScopedEnvironment cacheHome{"XDG_CACHE_HOME",
                                                (folder.Path() / "cache").string()};
  fs::path video;
  std::vector<Picture> frames;
  CMarloVideoTexture* texture = nullptr;
};

TEST_F(VideoTextureRenderTest, TheKeyedFrameNumberShowsItsFrameAtEachTick) {
  // Frame number keyed 0 at tick 0 and 29 at tick 29, posed by the scene's refresh.
  const GUID frameNumber = CQvVukRegisteredContentFieldProperty::PropertyId(
      CMarloVideoTexture::kTypeId, CMarloVideoTexture::kFrameNumberField);
  {
    Marlo2SDK::CMarloContent handle(texture->InstanceId());
    ASSERT_TRUE(handle.Animate());
    handle.SetParameter(frameNumber, 0, CQvVukVariant(0), false);
    handle.SetParameter(frameNumber, 29, CQvVukVariant(29), false);
  }
  // Frames 0 and 29 differ enough to tell apart.
  ASSERT_GT(MaxDifference(frames[0], frames[29]), 100);
  struct Case {
    int tick;
    int frame;
  };
  for (const Case c : {Case{29, 29}, Case{0, 0}}) {
    SCOPED_TRACE(::testing::Message() << "tick " << c.tick);
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(c.tick);
    document.RefreshScene();
    EXPECT_EQ(texture->m_frameNumber.AsInteger(), c.frame);
    const Picture rendered = Render("tick" + std::to_string(c.tick) + ".png");
    EXPECT_LE(MaxDifference(rendered, frames[static_cast<std::size_t>(c.frame)]), 1);
  }
}

TEST_F(VideoTextureRenderTest, TheTransparentColourShowsTheBackground) {
  // The frame's own colour at the picture's centre made transparent: those
  // pixels show the background, the others the frame.
  const std::size_t centre = (kHeight / 2 * kWidth + kWidth / 2) * 3;
  const Picture& frame = frames[0];
  texture->m_transparentColor.SetValue(
      CQvVukVariant(CQvVukColor(XG_Color(frame[centre], frame[centre + 1], frame[centre + 2]))));
  texture->m_hasTransparentColor.SetValue(CQvVukVariant(true));
  const Picture rendered = Render("transparent.png");
  ASSERT_EQ(rendered.size(), frame.size());
  const COLORREF back = OrvexApp().AppSettings().DisplaySettings().m_background_color;
  const unsigned char background[3] = {GetRValue(back), GetGValue(back), GetBValue(back)};
  // Pixels of that very colour are hidden, pixels clearly of another shown;
  // those within a few levels of it depend on the tolerance and are left out.
  int shown = 0, hidden = 0, wrong = 0;
  for (std::size_t p = 0; p < rendered.size(); p += 3) {
    int distance = 0;
    for (std::size_t k = 0; k < 3; ++k)
      distance = std::max(distance, std::abs(frame[p + k] - frame[centre + k]));
    if (distance > 0 && distance <= 8) continue;
    const unsigned char* expected = distance == 0 ? background : &frame[p];
    ++(distance == 0 ? hidden : shown);
    for (std::size_t k = 0; k < 3; ++k) {
      if (std::abs(rendered[p + k] - expected[k]) > 1) {
        ++wrong;
        break;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(hidden, 0);
  EXPECT_GT(shown, kWidth * kHeight / 2);
}

}  // namespace
