// The host's renderer and its render window, seen as a script sees them:
// _Render, then the render window saved to a file that is read back and
// probed pixel by pixel.

#include <OrvexHostFixture.h>
#include <OrvexRenderTextures.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_Material.h>
#include <XG_UUID.h>
#include <XG_Viewport.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>
#include <win32/UserInput.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestCommands.h"

namespace {

// The views' background colour.
COLORREF Background() { return OrvexApp().AppSettings().DisplaySettings().m_background_color; }
// The box's material colour: far from the background in every channel but blue.
const XG_Color kBoxColor(220, 40, 40);

struct Pixel {
  int r = 0, g = 0, b = 0;
  int Sum() const { return r + g + b; }
  bool IsBackground() const {
    return r == GetRValue(Background()) && g == GetGValue(Background()) &&
           b == GetBValue(Background());
  }
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() { orvex::ResetUserInput(); }
  ~RendererTest() override { orvex::ResetUserInput(); }

  bool Run(const std::wstring& script) { return OrvexApp().RunScript(script.c_str(), 0); }
  COrvexDoc& Doc() const { return host_.Doc(); }
  COrvexView& View() const { return *OrvexApp().ActiveView(); }

  // A box in the red material.
  const COrvexObject* AddRedBox(const XG_3dPoint& min, const XG_3dPoint& max) const {
    const COrvexObject* box = host_.AddBox(min, max);
    XG_Material red;
    red.SetDiffuse(kBoxColor);
    COrvexObjectAttributes attributes = box->Attributes();
    attributes.SetMaterialIndex(Doc().MaterialTable().AddMaterial(red));
    EXPECT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
    return box;
  }

  // The active view looks from camera at target (+Z up, or +Y when it looks
  // straight down), with a square frustum of half size half_size at the near
  // plane and a port of port_width x port_height pixels.
  void Look(XG_ViewProjection projection, const XG_3dPoint& camera, const XG_3dPoint& target,
            double half_size, double near_distance = 1.0, int port_width = 100,
            int port_height = 100) const {
    XG_Viewport vp = View().MainViewport().VP();
    ASSERT_TRUE(vp.SetProjection(projection));
    ASSERT_TRUE(vp.SetCameraLocation(camera));
    ASSERT_TRUE(vp.SetCameraDirection(target - camera));
    const XG_3dVector down = target - camera;
    const bool straight_down = down.x == 0 && down.y == 0;
    ASSERT_TRUE(vp.SetCameraUp(straight_down ? XG_3dVector(0, 1, 0) : XG_3dVector(0, 0, 1)));
    ASSERT_TRUE(vp.SetFrustum(-half_size, half_size, -half_size, half_size, near_distance, 1000));
    ASSERT_TRUE(vp.SetScreenPort(0, port_width, port_height, 0));
    ASSERT_TRUE(View().MainViewport().SetVP(vp));
  }

  void UseImageSize(int width, int height) const {
    XG_kmfRenderSettings settings = Doc().Properties().RenderSettings();
    settings.SetCustomImageSize(true);
    ASSERT_TRUE(settings.SetImageSize(width, height));
    Doc().Properties().SetRenderSettings(settings);
  }

  // Renders and reads the render window's image back through a PNG file; an
  // empty image when something failed (the failure is reported).
  orvex::DecodedImage Render(const std::string& name = "render.png") {
    orvex::DecodedImage image;
    const std::wstring path = folder_.Wide(name);
    EXPECT_TRUE(Run(L"_Render")) << Printed();
    EXPECT_TRUE(Run(L"-_SaveRenderWindowAs \"" + path + L"\" ")) << Printed();
    std::string error;
    EXPECT_TRUE(orvex::ReadImageFile(folder_.Path().string() + "/" + name, image, &error)) << error;
    return image;
  }

  static Pixel At(const orvex::DecodedImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || image.channels < 3) {
      ADD_FAILURE() << "no pixel " << x << ", " << y << " in " << image.width << " x "
                    << image.height;
      return {};
    }
    const unsigned char* p =
        &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels];
    return {p[0], p[1], p[2]};
  }

  // Where the active view's camera puts a world point in an image of that size.
  XG_2dPoint ScreenOf(const XG_3dPoint& point, int width, int height) const {
    XG_Viewport vp = View().MainViewport().VP();
    vp.SetScreenPort(0, width, height, 0);
    XG_Xform to_screen;
    EXPECT_TRUE(vp.GetXform(XG_WorldCS, XG_ScreenCS, to_screen));
    const XG_3dPoint s = to_screen * point;
    return XG_2dPoint(s.x, s.y);
  }

  std::wstring Printed() const { return host_.Printed(); }

  orvex::testing::OrvexHostFixture host_;
  orvex::testing::ScopedTempFolder folder_{"renderer"};
};

// ---- Pictures

TEST_F(RendererTest, TheBoxAppearsWhereTheCameraPutsIt) {
  // A box over the +x +y quadrant, seen from above: it must land in the
  // image's upper right, unmirrored, and a perspective camera sees its near
  // top face larger than a parallel one does.
  AddRedBox(XG_3dPoint(1, 1, 0), XG_3dPoint(3, 3, 1));
  struct Probe {
    int x, y;
    bool box;
  };
  struct Case {
    const char* name;
    XG_ViewProjection projection;
    int width, height;
    std::vector<Probe> probes;
  };
  // Parallel, 10 units across 100 pixels: the box covers columns 60 ... 80 and
  // rows 20 ... 40. Perspective from 10 above with the same frustum at the
  // near plane 1 ... the top face (9 away) covers columns 61 ... 83, rows 17 ... 39.
  const Case cases[] = {
      {"parallel",
       XG_ParallelProjection,
       100,
       100,
       {{70, 30, true},
        {62, 22, true},
        {78, 38, true},
        {82, 30, false},
        {70, 18, false},
        {30, 30, false},
        {70, 70, false},
        {30, 70, false}}},
      {"perspective",
       XG_PerspectiveProjection,
       100,
       100,
       {{72, 28, true},
        {82, 28, true},
        {72, 18, true},
        {86, 28, false},
        {30, 28, false},
        {72, 72, false}}},
      // Twice as wide: the frustum widens, the box keeps its shape.
      {"parallel, wide image",
       XG_ParallelProjection,
       200,
       100,
       {{120, 30, true},
        {112, 22, true},
        {128, 38, true},
        {132, 30, false},
        {70, 30, false},
        {150, 30, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double half = c.projection == XG_ParallelProjection ? 5.0 : 0.5;
    Look(c.projection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0), half);
    UseImageSize(c.width, c.height);
    const orvex::DecodedImage image = Render();
    ASSERT_EQ(image.width, c.width);
    for (const Probe& probe : c.probes) {
      const Pixel p = At(image, probe.x, probe.y);
      SCOPED_TRACE(::testing::Message() << "pixel " << probe.x << ", " << probe.y << " " << p);
      if (probe.box) {
        EXPECT_GT(p.r, p.g + 60);
      } else {
        EXPECT_TRUE(p.IsBackground());
      }
    }
  }
}

TEST_F(RendererTest, TheBackgroundIsTheViewsColour) {
  AddRedBox(XG_3dPoint(1, 1, 0), XG_3dPoint(3, 3, 1));
  Look(XG_ParallelProjection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0), 5.0);
  UseImageSize(100, 100);
  for (const COLORREF colour : {RGB(160, 160, 160), RGB(10, 200, 30)}) {
    OrvexApp().AppSettings().DisplaySettings().m_background_color = colour;
    const orvex::DecodedImage image = Render();
    for (const auto& at : {std::pair{0, 0}, std::pair{99, 99}, std::pair{30, 70}}) {
      const Pixel p = At(image, at.first, at.second);
      EXPECT_EQ(p.r, GetRValue(colour)) << p;
      EXPECT_EQ(p.g, GetGValue(colour)) << p;
      EXPECT_EQ(p.b, GetBValue(colour)) << p;
    }
  }
}

TEST_F(RendererTest, AnObjectIsRenderedInThePosePlaybackShows) {
  // The box over +x +y, posed a quarter turn about Z onto -x +y: it must be
  // drawn there, and lit as its turned faces are. The light is beyond -y, so
  // only the face that the turn brought round to -y is lit.
  const COrvexObject* box = AddRedBox(XG_3dPoint(1, 1, 0), XG_3dPoint(3, 3, 1));
  XG_Light sun;
  sun.SetStyle(XG_DirectionalLight);
  sun.SetDirection(XG_3dVector(0, 1, 0));
  ASSERT_GE(Doc().LightTable().AddLight(sun), 0);
  XG_Xform turn;
  ASSERT_TRUE(turn.Rotation(std::acos(-1.0) / 2, XG_3dVector(0, 0, 1), XG_3dPoint(0, 0, 0)));
  box->SetDynamicTransform(turn);
  Look(XG_PerspectiveProjection, XG_3dPoint(-2, -12, 8), XG_3dPoint(-2, 2, 0), 0.3);
  UseImageSize(120, 120);
  const orvex::DecodedImage image = Render();
  // After the turn the box spans x -3 ... -1, y 1 ... 3; its -y face is at y = 1.
  const XG_2dPoint front = ScreenOf(XG_3dPoint(-2, 1, 0.5), 120, 120);
  const XG_2dPoint top = ScreenOf(XG_3dPoint(-2, 2, 1), 120, 120);
  const XG_2dPoint unposed = ScreenOf(XG_3dPoint(2, 2, 1), 120, 120);
  const Pixel lit = At(image, static_cast<int>(front.x), static_cast<int>(front.y));
  const Pixel unlit = At(image, static_cast<int>(top.x), static_cast<int>(top.y));
  const Pixel empty = At(image, static_cast<int>(unposed.x), static_cast<int>(unposed.y));
  SCOPED_TRACE(::testing::Message() << lit << " " << unlit << " " << empty);
  EXPECT_GT(lit.r, unlit.r + 80);
  EXPECT_GT(unlit.r, unlit.g);
  EXPECT_TRUE(empty.IsBackground());
}

TEST_F(RendererTest, TheNearerSurfaceHidesTheFartherWhateverTheOrder) {
  // A green box above the red one, added first: where they overlap from above
  // the green one must show, in either projection.
  const COrvexObject* green = host_.AddBox(XG_3dPoint(-2, -2, 2), XG_3dPoint(1.5, 1.5, 3));
  XG_Material material;
  material.SetDiffuse(XG_Color(40, 200, 40));
  COrvexObjectAttributes attributes = green->Attributes();
  attributes.SetMaterialIndex(Doc().MaterialTable().AddMaterial(material));
  ASSERT_TRUE(Doc().ModifyObjectAttributes(green, attributes));
  AddRedBox(XG_3dPoint(1, 1, 0), XG_3dPoint(3, 3, 1));
  UseImageSize(100, 100);
  for (const XG_ViewProjection projection : {XG_ParallelProjection, XG_PerspectiveProjection}) {
    SCOPED_TRACE(projection);
    Look(projection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0),
         projection == XG_ParallelProjection ? 5.0 : 0.5);
    const orvex::DecodedImage image = Render();
    const XG_2dPoint overlap = ScreenOf(XG_3dPoint(1.25, 1.25, 3), 100, 100);
    const XG_2dPoint red_only = ScreenOf(XG_3dPoint(2.5, 2.5, 1), 100, 100);
    const Pixel top = At(image, static_cast<int>(overlap.x), static_cast<int>(overlap.y));
    const Pixel below = At(image, static_cast<int>(red_only.x), static_cast<int>(red_only.y));
    EXPECT_GT(top.g, top.r + 60) << top;
    EXPECT_GT(below.r, below.g + 60) << below;
  }
}

TEST_F(RendererTest, LitFaceIsBrighterThanShadedFaceAndDisabledLightsDoNotShine) {
  AddRedBox(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  // One light beyond +x; a brighter one beyond -y, disabled.
  host_.AddLight(XG_3dPoint(20, 0, 0));
  const int off = host_.AddLight(XG_3dPoint(0, -20, 0));
  XG_Light disabled = Doc().LightTable()[off].Light();
  disabled.Enable(false);
  disabled.SetIntensity(2.0);
  ASSERT_TRUE(Doc().LightTable().ModifyLight(disabled, off));
  // Both the +x and the -y face turn towards the camera.
  Look(XG_PerspectiveProjection, XG_3dPoint(6, -8, 5), XG_3dPoint(0, 0, 0), 0.4);
  UseImageSize(160, 160);
  const orvex::DecodedImage image = Render();
  const XG_2dPoint lit_at = ScreenOf(XG_3dPoint(1, 0, 0), 160, 160);
  const XG_2dPoint shaded_at = ScreenOf(XG_3dPoint(0, -1, 0), 160, 160);
  const Pixel lit = At(image, static_cast<int>(lit_at.x), static_cast<int>(lit_at.y));
  const Pixel shaded = At(image, static_cast<int>(shaded_at.x), static_cast<int>(shaded_at.y));
  SCOPED_TRACE(::testing::Message() << "lit " << lit << ", shaded " << shaded);
  EXPECT_GT(lit.r, shaded.r + 80);
  // The shaded face still shows the material, by the ambient level alone.
  EXPECT_GT(shaded.r, shaded.g);
  EXPECT_FALSE(shaded.IsBackground());
}

TEST_F(RendererTest, ABoxKeepsItsEdgesUnderSmoothShading) {
  // Under a directional light every face of a box has one shade from corner
  // to corner; normals averaged over the edges would shade it like a ball.
  AddRedBox(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  XG_Light sun;
  sun.SetStyle(XG_DirectionalLight);
  sun.SetDirection(XG_3dVector(-1, 2, -3));
  ASSERT_GE(Doc().LightTable().AddLight(sun), 0);
  Look(XG_PerspectiveProjection, XG_3dPoint(6, -8, 5), XG_3dPoint(0, 0, 0), 0.4);
  UseImageSize(160, 160);
  const orvex::DecodedImage image = Render();
  const XG_3dPoint faces[][2] = {{{1, -0.7, -0.7}, {1, 0.7, 0.7}},
                                 {{-0.7, -0.7, 1}, {0.7, 0.7, 1}},
                                 {{-0.7, -1, 0.7}, {0.7, -1, -0.7}}};
  for (const auto& face : faces) {
    const XG_2dPoint a = ScreenOf(face[0], 160, 160);
    const XG_2dPoint b = ScreenOf(face[1], 160, 160);
    const Pixel pa = At(image, static_cast<int>(a.x), static_cast<int>(a.y));
    const Pixel pb = At(image, static_cast<int>(b.x), static_cast<int>(b.y));
    EXPECT_NEAR(pa.r, pb.r, 2) << pa << " " << pb;
    EXPECT_GT(pa.r, pa.g) << pa;
  }
}

TEST_F(RendererTest, ASphereIsShadedSmoothly) {
  // A coarse sphere (16 sectors): facets would show as steps in the shading.
  // Posed a quarter turn about an axis off its centre, its normals must turn
  // with it, or they would stand across its facets.
  ASSERT_TRUE(Run(L"_Sphere _Radius=3 _Enter"));
  COrvexObjectIterator it(Doc());
  const COrvexObject* sphere = it.First();
  ASSERT_NE(sphere, nullptr);
  XG_Light sun;
  sun.SetStyle(XG_DirectionalLight);
  sun.SetDirection(XG_3dVector(3, -1, -4));
  ASSERT_GE(Doc().LightTable().AddLight(sun), 0);
  UseImageSize(200, 200);
  XG_Xform turn;
  ASSERT_TRUE(turn.Rotation(std::acos(-1.0) / 2, XG_3dVector(0, 0, 1), XG_3dPoint(5, 0, 0)));
  struct Case {
    const char* name;
    bool posed;
    XG_3dPoint centre;
  };
  const Case cases[] = {{"as made", false, {0, 0, 0}}, {"posed", true, {5, -5, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.posed) sphere->SetDynamicTransform(turn);
    Look(XG_ParallelProjection, c.centre + XG_3dVector(0, 0, 10), c.centre, 3.5);
    const orvex::DecodedImage image = Render();
    // Along the row through the centre, inside the outline.
    int darkest = 255 * 3, brightest = 0, largest_step = 0;
    for (int x = 30; x < 170; ++x) {
      const Pixel p = At(image, x, 100);
      const Pixel next = At(image, x + 1, 100);
      ASSERT_FALSE(p.IsBackground()) << x;
      darkest = std::min(darkest, p.Sum());
      brightest = std::max(brightest, p.Sum());
      largest_step = std::max(largest_step, std::abs(next.Sum() - p.Sum()));
    }
    EXPECT_GT(brightest - darkest, 150);
    EXPECT_LE(largest_step, 12);
  }
}

TEST_F(RendererTest, EdgesGetPixelsOfIntermediateColour) {
  // The box's left edge at x = 1.05 falls in the middle of pixel column 60.
  AddRedBox(XG_3dPoint(1.05, 1, 0), XG_3dPoint(3, 3, 1));
  Look(XG_ParallelProjection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0), 5.0);
  UseImageSize(100, 100);
  const orvex::DecodedImage image = Render();
  const Pixel outside = At(image, 59, 30);
  const Pixel edge = At(image, 60, 30);
  const Pixel inside = At(image, 61, 30);
  SCOPED_TRACE(::testing::Message() << outside << " " << edge << " " << inside);
  EXPECT_TRUE(outside.IsBackground());
  EXPECT_GT(edge.r, outside.r + 10);
  EXPECT_LT(edge.r, inside.r - 10);
  EXPECT_LT(edge.g, outside.g - 10);
  EXPECT_GT(edge.g, inside.g + 10);
}

TEST_F(RendererTest, TheImageHasTheRenderSettingsSizeOrTheViewportsSize) {
  AddRedBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  Look(XG_PerspectiveProjection, XG_3dPoint(5, -5, 5), XG_3dPoint(0, 0, 0), 0.5, 1.0, 120, 90);
  struct Case {
    bool custom;
    int width, height;
  };
  const Case cases[] = {{false, 120, 90}, {true, 64, 48}, {true, 33, 77}, {false, 120, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.custom << " " << c.width << " x " << c.height);
    XG_kmfRenderSettings settings = Doc().Properties().RenderSettings();
    settings.SetCustomImageSize(c.custom);
    if (c.custom) {
      ASSERT_TRUE(settings.SetImageSize(c.width, c.height));
    }
    Doc().Properties().SetRenderSettings(settings);
    const orvex::DecodedImage image = Render();
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }
}

// ---- Saving

TEST_F(RendererTest, TheRenderWindowIsSavedInTheFormatItsExtensionNames) {
  AddRedBox(XG_3dPoint(1, 1, 0), XG_3dPoint(3, 3, 1));
  Look(XG_ParallelProjection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0), 5.0);
  UseImageSize(100, 80);
  const orvex::DecodedImage png = Render();
  const Pixel box = At(png, 70, 25);
  struct Case {
    const char* name;
    // JPG loses a little.
    int tolerance;
  };
  const Case cases[] = {{"a.bmp", 0}, {"b.JPG", 12}, {"c.Tif", 0}, {"d.tga", 0}, {"e.PNG", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form the animation render scripts, blank at the end included.
    ASSERT_TRUE(OrvexApp().RunScript(
        (L"-_SaveRenderWindowAs \"" + folder_.Wide(c.name) + L"\" ").c_str(), 1))
        << Printed();
    orvex::DecodedImage image;
    std::string error;
    ASSERT_TRUE(orvex::ReadImageFile((folder_.Path() / c.name).string(), image, &error)) << error;
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 80);
    const Pixel p = At(image, 70, 25);
    EXPECT_NEAR(p.r, box.r, c.tolerance);
    EXPECT_NEAR(p.g, box.g, c.tolerance);
    const Pixel back = At(image, 10, 70);
    EXPECT_NEAR(back.r, GetRValue(Background()), c.tolerance);
  }
}

TEST_F(RendererTest, ASaveThatCannotBeDoneFailsNamingTheFileAndWhy) {
  AddRedBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  struct Case {
    const char* name;
    bool rendered;
    std::string file;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"no render window", false, "x.png", L"there is no render window"},
      {"unknown extension", true, "x.cpp", L"extension"},
      {"no extension", true, "x", L"extension"},
      {"missing folder", true, "missing/x.png", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run(c.rendered ? L"_Render" : L"_CloseRenderWindow")) << Printed();
    host_.ClearPrinted();
    const std::wstring path = folder_.Wide(c.file);
    EXPECT_FALSE(Run(L"-_SaveRenderWindowAs \"" + path + L"\""));
    EXPECT_NE(Printed().find(L"\"" + path + L"\""), std::wstring::npos) << Printed();
    EXPECT_NE(Printed().find(c.reason), std::wstring::npos) << Printed();
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / c.file));
  }
}

// ---- Refusals

TEST_F(RendererTest, RenderIsRefusedForAnUnknownRendererAnOversizedImageNoViewOrNoDocument) {
  AddRedBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  const GUID unknown = {0x0BADC0DE, 0x1234, 0x4321, {1, 2, 3, 4, 5, 6, 7, 8}};
  ASSERT_TRUE(OrvexApp().SetDefaultRenderApp(unknown));
  EXPECT_FALSE(Run(L"_Render"));
  EXPECT_NE(Printed().find(std::wstring(XG_UuidToString(unknown).Array())), std::wstring::npos)
      << Printed();
  // Nothing was rendered: there is no window to save.
  EXPECT_FALSE(Run(L"-_SaveRenderWindowAs \"" + folder_.Wide("x.png") + L"\""));

  ASSERT_TRUE(OrvexApp().SetDefaultRenderApp(ORVEX_BUILTIN_RENDERER_ID));
  ASSERT_TRUE(Run(L"_Render")) << Printed();

  // A size the render settings take but no image of this host can have.
  host_.ClearPrinted();
  UseImageSize(16385, 10);
  EXPECT_FALSE(Run(L"_Render"));
  EXPECT_NE(Printed().find(L"16385 x 10"), std::wstring::npos) << Printed();

  host_.ClearPrinted();
  ASSERT_TRUE(Doc().DestroyView(&View()));
  EXPECT_FALSE(Run(L"_Render"));
  EXPECT_NE(Printed().find(L"no view"), std::wstring::npos) << Printed();

  host_.ClearPrinted();
  ASSERT_TRUE(OrvexApp().CloseDocument(&Doc()));
  EXPECT_FALSE(Run(L"_Render"));
  EXPECT_NE(Printed().find(L"no document"), std::wstring::npos) << Printed();
}

// ---- The other commands of a render's scripts

TEST_F(RendererTest, CloseRefreshAndCancelSucceedQuietlyWithNothingToDo) {
  for (const wchar_t* script : {L"_CloseRenderWindow ", L"_CloseRenderWindow",
                                L"_RefreshAllTextures", L"_Cancel", L"!_Cancel"}) {
    SCOPED_TRACE(::testing::Message() << script);
    host_.ClearPrinted();
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(Printed(), L"");
  }
  // The script goes on after _Cancel; the window is gone after closing.
  ASSERT_TRUE(Run(L"_Cancel _Render"));
  EXPECT_TRUE(Run(L"-_SaveRenderWindowAs \"" + folder_.Wide("x.png") + L"\""));
  ASSERT_TRUE(Run(L"_CloseRenderWindow"));
  EXPECT_FALSE(Run(L"-_SaveRenderWindowAs \"" + folder_.Wide("y.png") + L"\""));
  // The host's shutdown closes it too.
  ASSERT_TRUE(Run(L"_Render"));
  OrvexApp().Shutdown();
  ASSERT_TRUE(OrvexApp().Startup());
  EXPECT_FALSE(Run(L"-_SaveRenderWindowAs \"" + folder_.Wide("z.png") + L"\""));
}

// The line about the render is for whoever sees the command: a script run
// unseen (a render's frames, one _Render each) prints nothing on success.
TEST_F(RendererTest, RenderSaysWhatItRenderedOnlyWhereItsScriptIsSeen) {
  for (const int echo : {1, 0}) {
    SCOPED_TRACE(echo);
    host_.ClearPrinted();
    ASSERT_TRUE(OrvexApp().RunScript(L"_Render", echo)) << Printed();
    EXPECT_EQ(echo == 1, Printed().find(L"pixels into the render window.") != std::wstring::npos)
        << Printed();
    EXPECT_EQ(echo == 1, !Printed().empty()) << Printed();
  }
}

// ---- Textures

// A picture of four quadrants, each of its own colour, as the render kit's
// samplers give it (v down from the picture's top row). The top right one
// answers no colour; with `transparent`, the bottom left one is transparent.
class QuadrantSampler : public COrvexRenderTextureSampler {
 public:
  explicit QuadrantSampler(bool transparent) : m_transparent(transparent) {}
  bool Color(double u, double v, float rgba[4]) override {
    const bool right = u >= 0.5, bottom = v >= 0.5;
    if (right && !bottom) return false;
    const XG_Color& c = !bottom ? kTopLeft : right ? kBottomRight : kBottomLeft;
    rgba[0] = c.Red() / 255.0f;
    rgba[1] = c.Green() / 255.0f;
    rgba[2] = c.Blue() / 255.0f;
    rgba[3] = bottom && !right && m_transparent ? 0.0f : 1.0f;
    return true;
  }
  static inline const XG_Color kTopLeft{250, 230, 20};
  static inline const XG_Color kBottomLeft{20, 40, 240};
  static inline const XG_Color kBottomRight{20, 220, 60};

 private:
  bool m_transparent;
};

// Samplers for the contents it knows, counted as the renderer asks for them.
class TestTextureSource : public COrvexRenderTextureSource {
 public:
  TestTextureSource() : m_before(OrvexRenderTextureSource()) { OrvexSetRenderTextureSource(this); }
  ~TestTextureSource() override { OrvexSetRenderTextureSource(m_before); }
  std::unique_ptr<COrvexRenderTextureSampler> NewSampler(const COrvexDoc&,
                                                         const GUID& content) override {
    ++asked;
    if (content == kOpaque) return std::make_unique<QuadrantSampler>(false);
    if (content == kTransparent) return std::make_unique<QuadrantSampler>(true);
    return nullptr;
  }
  static constexpr GUID kOpaque = {0x51C0A7E2, 0x11D4, 0x4B8A, {0x9E, 1, 2, 3, 4, 5, 6, 1}};
  static constexpr GUID kTransparent = {0x51C0A7E2, 0x11D4, 0x4B8A, {0x9E, 1, 2, 3, 4, 5, 6, 2}};
  static constexpr GUID kNoTexture = {0x51C0A7E2, 0x11D4, 0x4B8A, {0x9E, 1, 2, 3, 4, 5, 6, 3}};
  int asked = 0;

 private:
  COrvexRenderTextureSource* m_before;
};

class RendererTextureTest : public RendererTest {
 protected:
  // Gives the object a material of the red colour with that render content.
  void UseContent(const COrvexObject* object, const GUID& content) const {
    XG_Material material;
    material.SetDiffuse(kBoxColor);
    material.SetRenderContentInstanceId(content);
    COrvexObjectAttributes attributes = object->Attributes();
    attributes.SetMaterialIndex(Doc().MaterialTable().AddMaterial(material));
    ASSERT_TRUE(Doc().ModifyObjectAttributes(object, attributes));
  }
  // A pixel's colour against a colour as lit from the camera without lights
  // (ambient 0.15 and the headlight's 0.8 straight on).
  static void ExpectLit(const Pixel& p, const XG_Color& c) {
    EXPECT_NEAR(p.r, 0.95 * c.Red(), 2) << p;
    EXPECT_NEAR(p.g, 0.95 * c.Green(), 2) << p;
    EXPECT_NEAR(p.b, 0.95 * c.Blue(), 2) << p;
  }

  TestTextureSource source_;
};

TEST_F(RendererTextureTest, ATexturedFaceShowsThePictureUprightAndTheMaterialWhereItHasNoColour) {
  // The box's top face (2 x 2 at z = 1) seen from above with +y up: the
  // picture's top row lies along +y, its left column along -x.
  const COrvexObject* box = host_.AddBox(XG_3dPoint(-1, -1, 0), XG_3dPoint(1, 1, 1));
  UseContent(box, TestTextureSource::kOpaque);
  for (const XG_ViewProjection projection : {XG_ParallelProjection, XG_PerspectiveProjection}) {
    SCOPED_TRACE(projection);
    Look(projection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0),
         projection == XG_ParallelProjection ? 2.0 : 0.2);
    UseImageSize(100, 100);
    const orvex::DecodedImage image = Render();
    struct Probe {
      const char* name;
      XG_3dPoint at;
      XG_Color colour;
    };
    const Probe probes[] = {
        {"top left", {-0.5, 0.5, 1}, QuadrantSampler::kTopLeft},
        {"top right: no colour, the material's", {0.5, 0.5, 1}, kBoxColor},
        {"bottom left", {-0.5, -0.5, 1}, QuadrantSampler::kBottomLeft},
        {"bottom right", {0.5, -0.5, 1}, QuadrantSampler::kBottomRight},
        {"near the top left corner", {-0.9, 0.9, 1}, QuadrantSampler::kTopLeft},
        {"near the bottom right corner", {0.9, -0.9, 1}, QuadrantSampler::kBottomRight},
    };
    for (const Probe& probe : probes) {
      SCOPED_TRACE(probe.name);
      const XG_2dPoint at = ScreenOf(probe.at, 100, 100);
      ExpectLit(At(image, static_cast<int>(at.x), static_cast<int>(at.y)), probe.colour);
    }
    if (projection == XG_PerspectiveProjection) {
      const char* named = std::getenv("ORVEX_TEST_PICTURES");
      const std::filesystem::path picture =
          (named != nullptr && *named != '\0' ? std::filesystem::path(named) : folder_.Path()) /
          "textured-box.png";
      std::string error;
      ASSERT_TRUE(orvex::WriteImageFile(picture.string(), image, &error)) << error;
      std::cout << "picture: " << picture.string() << std::endl;
    }
  }
}

TEST_F(RendererTextureTest, ATransparentColourShowsWhatLiesBehindWithoutBlending) {
  // The textured box floats above a red one that covers only its left half:
  // through the transparent bottom left quadrant the red box shows on the
  // left and the background beyond it.
  const COrvexObject* box = host_.AddBox(XG_3dPoint(-1, -1, 2), XG_3dPoint(1, 1, 3));
  UseContent(box, TestTextureSource::kTransparent);
  AddRedBox(XG_3dPoint(-3, -3, 0), XG_3dPoint(-0.6, 3, 1));
  Look(XG_ParallelProjection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0), 2.0);
  UseImageSize(100, 100);
  const orvex::DecodedImage image = Render();
  const XG_2dPoint over_red = ScreenOf(XG_3dPoint(-0.8, -0.5, 3), 100, 100);
  const XG_2dPoint over_nothing = ScreenOf(XG_3dPoint(-0.3, -0.5, 3), 100, 100);
  const XG_2dPoint opaque = ScreenOf(XG_3dPoint(0.5, -0.5, 3), 100, 100);
  ExpectLit(At(image, static_cast<int>(over_red.x), static_cast<int>(over_red.y)), kBoxColor);
  const Pixel empty = At(image, static_cast<int>(over_nothing.x), static_cast<int>(over_nothing.y));
  EXPECT_TRUE(empty.IsBackground()) << empty;
  ExpectLit(At(image, static_cast<int>(opaque.x), static_cast<int>(opaque.y)),
            QuadrantSampler::kBottomRight);
}

TEST_F(RendererTextureTest, WhatTakesNoTextureRendersByteForByteAsWithoutTextures) {
  // The box and the sphere in the red material, untextured, rendered first
  // with no texture source at all. Then each way of not taking a texture
  // must give the very same pixels: a content that maps none, a mesh without
  // texture coordinates (the sphere's shares its corners), a nil content.
  const COrvexObject* box = AddRedBox(XG_3dPoint(-3, -1, 0), XG_3dPoint(-1, 1, 2));
  ASSERT_TRUE(Run(L"_Sphere _Radius=1 2,0,1"));
  const COrvexObject* sphere = nullptr;
  COrvexObjectIterator it(Doc());
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (object != box) sphere = object;
  }
  ASSERT_NE(sphere, nullptr);
  // Giving an object a material puts a new object in its place.
  const GUID box_id = box->ModelObjectId();
  const GUID sphere_id = sphere->ModelObjectId();
  UseContent(sphere, GUID());
  host_.AddLight(XG_3dPoint(4, -6, 8));
  Look(XG_PerspectiveProjection, XG_3dPoint(3, -9, 6), XG_3dPoint(0, 0, 1), 0.4);
  UseImageSize(120, 90);
  OrvexSetRenderTextureSource(nullptr);
  const orvex::DecodedImage before = Render("before.png");
  OrvexSetRenderTextureSource(&source_);
  struct Case {
    const char* name;
    GUID box_content;
    GUID sphere_content;
  };
  const Case cases[] = {
      {"nil contents", GUID(), GUID()},
      {"a content without a texture", TestTextureSource::kNoTexture, GUID()},
      {"a sphere without texture coordinates", GUID(), TestTextureSource::kOpaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseContent(Doc().LookupObject(box_id), c.box_content);
    UseContent(Doc().LookupObject(sphere_id), c.sphere_content);
    const orvex::DecodedImage after = Render("after.png");
    ASSERT_EQ(after.width, before.width);
    EXPECT_TRUE(after.pixels == before.pixels);
  }
}

TEST_F(RendererTextureTest, EachRenderAsksOnceForEachContentsSampler) {
  // Two boxes share the content, a third maps another: two samplers per
  // render, and a new pair for the next render, so that a texture changed
  // in between shows.
  for (const auto& [low, content] :
       {std::pair{-4.0, TestTextureSource::kOpaque}, std::pair{-1.0, TestTextureSource::kOpaque},
        std::pair{2.0, TestTextureSource::kTransparent}}) {
    UseContent(host_.AddBox(XG_3dPoint(low, -1, 0), XG_3dPoint(low + 2, 1, 1)), content);
  }
  Look(XG_ParallelProjection, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0), 5.0);
  UseImageSize(60, 60);
  Render();
  EXPECT_EQ(source_.asked, 2);
  Render();
  EXPECT_EQ(source_.asked, 4);
}

TEST_F(RendererTest, CancelCancelsTheCommandThatRunsIt) {
  COrvexGet::result after = COrvexGet::string;
  host_test::TestCommand caller(GUID{0x6E1A0C55, 0x2F3B, 0x4D8E, {0x91, 0x0C, 0, 0, 0, 0, 0, 1}},
                                L"TestCancelsItself", [&](const COrvexCommandContext&) {
                                  EXPECT_TRUE(OrvexApp().RunScript(L"_Cancel", 0));
                                  COrvexGetString get;
                                  get.SetCommandPrompt(L"Anything");
                                  after = get.GetString();
                                  return after == COrvexGet::string ? COrvexCommand::success
                                                                    : COrvexCommand::cancel;
                                });
  Run(L"_TestCancelsItself word");
  EXPECT_EQ(after, COrvexGet::cancel);
}

}  // namespace
