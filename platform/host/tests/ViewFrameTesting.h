#pragma once

// A view to capture frames of in tests: its camera looks along +Y at the
// origin from 10 units away, +Z up, with the capture's proportions, so the
// viewport maps world points to the captured picture's pixels.

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_Material.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace orvex_host_tests {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
  int r, g, b;
  int Sum() const { return r + g + b; }
};

class ViewFrameTest : public ::testing::Test {
 protected:
  ViewFrameTest() {
    orvex::ResetUserInput();
    // Looking along +Y at the origin from 10 units away, +Z up, with the
    // capture's proportions so the viewport maps world points to its pixels.
    XG_Viewport vp = Viewport().VP();
    vp.SetCameraLocation(XG_3dPoint(0, -10, 0));
    vp.SetCameraDirection(XG_3dVector(0, 1, 0));
    vp.SetCameraUp(XG_3dVector(0, 0, 1));
    const double half_h = 12.0 * 0.1 / 50.0;
    vp.SetFrustum(-half_h * kWidth / kHeight, half_h * kWidth / kHeight, -half_h, half_h, 0.1,
                  1000.0);
    vp.SetScreenPort(0, kWidth, kHeight, 0);
    EXPECT_TRUE(Viewport().SetVP(vp));
  }
  ~ViewFrameTest() override { orvex::ResetUserInput(); }

  COrvexDoc& Doc() const { return host_.Doc(); }
  COrvexViewport& Viewport() const { return OrvexApp().ActiveView()->MainViewport(); }

  bool Capture(const std::wstring& path, int width = kWidth, int height = kHeight,
               const wchar_t* yes_no = L"_NO") {
    const std::wstring script = L"-_ViewCaptureToFile \"" + path + L"\" _WIDTH=" +
                                std::to_wstring(width) + L" _HEIGHT=" + std::to_wstring(height) +
                                L" _DRAWGRID=" + yes_no + L" _DrawWorldAxes=" + yes_no +
                                L" DrawCPlaneAxes=" + yes_no + L" _ENTER";
    return OrvexApp().RunScript(script.c_str(), 0);
  }

  // Captures into the temporary folder and reads the picture back.
  orvex::DecodedImage Picture(const std::string& name = "frame.png", int width = kWidth,
                              int height = kHeight) {
    const fs::path path = folder_.Path() / name;
    orvex::DecodedImage image;
    EXPECT_TRUE(Capture(path.wstring(), width, height))
        << std::string(host_.Printed().begin(), host_.Printed().end());
    std::string error;
    EXPECT_TRUE(orvex::ReadImageFile(path.string(), image, &error)) << error;
    return image;
  }

  static Rgb At(const orvex::DecodedImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
    const unsigned char* p =
        &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels];
    return {p[0], p[1], p[2]};
  }
  // The pixel where the viewport puts a world point.
  Rgb AtWorld(const orvex::DecodedImage& image, const XG_3dPoint& world) const {
    const XG_3dPoint screen = Viewport().WorldToScreen(world);
    return At(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  int Material(const XG_Color& diffuse) const {
    XG_Material material;
    material.SetDiffuse(diffuse);
    return Doc().MaterialTable().AddMaterial(material);
  }
  const COrvexObject* Box(const XG_3dPoint& min, const XG_3dPoint& max, int material = -1) const {
    const COrvexObject* box = host_.AddBox(min, max);
    if (material >= 0) {
      COrvexObjectAttributes attributes = box->Attributes();
      attributes.SetMaterialIndex(material);
      Doc().ModifyObjectAttributes(box, attributes);
    }
    return box;
  }

  static XG_Xform Moved(double x, double y, double z) {
    XG_Xform xform;
    xform.Translation(x, y, z);
    return xform;
  }

  static bool IsBackground(const Rgb& c) { return c.r == 160 && c.g == 160 && c.b == 160; }

  orvex::testing::OrvexHostFixture host_;
  orvex::testing::ScopedTempFolder folder_{"display"};
};

}  // namespace orvex_host_tests
