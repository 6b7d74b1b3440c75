#pragma once

// A started, awake core on a host document for tests of what the display
// conduits draw: animated boxes keyed through the SDK, document and
// application settings written through short-lived handles, and DrawFrame,
// which captures the active view and hands back both the draw log of that
// frame and the picture. The registry lives in a folder of its own, as the
// core writes its application settings at shutdown.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <OrvexDrawLog.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <XG_Viewport.h>
#include <win32/ImageFiles.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "CorePlugInsForTests.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "OwnRegistry.h"
#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"
#include "model/MarloPreviewState.h"
#include "shell/CMarloDisplayConduit.h"

namespace marlo_conduit_testing {

// One captured frame: what it drew, in order, and the picture.
struct CapturedFrame {
  std::vector<orvex::OrvexDrawRecord> records;
  orvex::DecodedImage picture;

  // The records of one kind, in drawing order; with a channel, only those
  // drawn in it.
  std::vector<orvex::OrvexDrawRecord> OfKind(orvex::OrvexDrawRecord::Kind kind,
                                             unsigned int channel = 0) const {
    std::vector<orvex::OrvexDrawRecord> found;
    for (const orvex::OrvexDrawRecord& record : records) {
      if (record.kind == kind && (channel == 0 || record.channel == channel)) {
        found.push_back(record);
      }
    }
    return found;
  }
  // The records drawn in the channel, in drawing order.
  std::vector<orvex::OrvexDrawRecord> InChannel(unsigned int channel) const {
    std::vector<orvex::OrvexDrawRecord> found;
    for (const orvex::OrvexDrawRecord& record : records) {
      if (record.channel == channel) found.push_back(record);
    }
    return found;
  }
  // The picture's pixel as RGB (grey is spread over all three).
  std::vector<int> Pixel(int x, int y) const {
    const int c = picture.channels;
    const unsigned char* p =
        picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * c;
    if (c < 3) return {p[0], p[0], p[0]};
    return {p[0], p[1], p[2]};
  }
};

class DisplayConduitTest : public ::testing::Test {
 protected:
  DisplayConduitTest() {
    PreviewState().count = 0;
    DeleteCoreContext();
    EXPECT_TRUE(CoreInitialise(plugIn));
    CoreContext().SetSleeping(false);
    host.ClearPrinted();
  }
  ~DisplayConduitTest() override {
    CoreShutdown();
    DeleteCoreContext();
    PreviewState().count = 0;
  }

  static CMarloDisplayConduit& Conduit() { return CoreContext().DisplayConduit(); }
  static COrvexView* View() { return OrvexApp().ActiveView(); }
  COrvexDoc& Doc() const { return host.Doc(); }

  // A unit box centred on the point, animated; keyed at the ticks to stay
  // there (no keys: animated but keyless). Answers its id.
  GUID AnimatedBox(const XG_3dPoint& centre, std::initializer_list<int> keyTicks = {0, 100},
                   const wchar_t* name = nullptr) {
    const COrvexObject* box = host.AddBox(centre - XG_3dVector(0.5, 0.5, 0.5),
                                          centre + XG_3dVector(0.5, 0.5, 0.5), name);
    EXPECT_NE(nullptr, box);
    if (box == nullptr) return GUID{};
    const GUID id = box->ModelObjectId();
    Edit(id, [](Marlo2SDK::CMarloSmartObject&) {});
    for (int tick : keyTicks) KeyPosition(id, tick, 0, 0, 0);
    return id;
  }

  // Runs the edit on a fresh animated handle, committed when it goes.
  static void Edit(const GUID& id,
                   const std::function<void(Marlo2SDK::CMarloSmartObject&)>& edit) {
    Marlo2SDK::CMarloSmartObject handle(id);
    handle.Animate();
    edit(handle);
  }
  static void ObjectSettings(const GUID& id,
                             const std::function<void(Marlo2SDK::IMarloObjectProperties&)>& edit) {
    Edit(id, [&](Marlo2SDK::CMarloSmartObject& handle) { edit(*handle.ObjectProperties()); });
  }
  static void KeyPosition(const GUID& id, int tick, double x, double y, double z) {
    namespace Ids = Marlo2SDK::MarloPropertyIds;
    Edit(id, [&](Marlo2SDK::CMarloSmartObject& handle) {
      Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
      if (keyframe == nullptr) keyframe = keyframes->AddKeyframe(tick);
      const struct {
        GUID property;
        double value;
      } values[] = {{Ids::TranslationX, x}, {Ids::TranslationY, y}, {Ids::TranslationZ, z}};
      for (const auto& v : values) {
        Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(v.property);
        if (parameter == nullptr) parameter = keyframe->AddParameter(v.property);
        parameter->SetValue(CQvVukVariant(v.value));
      }
    });
  }
  static void Link(const GUID& child, const GUID& parent) {
    ObjectSettings(child, [&](Marlo2SDK::IMarloObjectProperties& p) { p.SetParentUuid(parent); });
  }

  static void DocumentSettings(
      const std::function<void(Marlo2SDK::IMarloDocumentProperties&)>& edit) {
    Marlo2SDK::CMarloDocument document;
    edit(*document.DocumentProperties());
  }
  static Marlo2SDK::IMarloAppSettings& AppSettings() {
    return *Marlo2SDK::MarloApp().AppSettings();
  }
  // The decorations of other subjects (paths, IK tags, the overlay's reticle)
  // off, so that a frame shows only tripods, links and headings.
  static void OnlyEntityDecorations() {
    DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) {
      p.SetShowPivotAndViewPath(false);
      p.SetShowIkTag(false);
      p.SetShowReticleInAnimatedViewport(false);
    });
  }

  // The active view's camera looking at target from camera, in perspective
  // unless parallel is asked for.
  static void LookAt(const XG_3dPoint& camera, const XG_3dPoint& target, bool parallel = false) {
    XG_Viewport vp = View()->ActiveViewport().VP();
    vp.SetProjection(parallel ? XG_ParallelProjection : XG_PerspectiveProjection);
    vp.SetCameraLocation(camera);
    vp.SetCameraDirection(target - camera);
    vp.SetCameraUp(XG_3dVector(0, 0, 1));
    vp.SetTargetPoint(target);
    ASSERT_TRUE(View()->ActiveViewport().SetVP(vp));
  }

  // The active view captured at the size; the frame's draw log and picture.
  CapturedFrame DrawFrame(int width, int height) {
    const std::filesystem::path file = folder.Path() / "frame.png";
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    const std::wstring script = L"-_ViewCaptureToFile \"" + file.wstring() + L"\" _Width=" +
                                std::to_wstring(width) + L" _Height=" + std::to_wstring(height) +
                                L" _DrawGrid=_No _DrawWorldAxes=_No _DrawCPlaneAxes=_No _Enter";
    CapturedFrame frame;
    orvex::StartDrawLog();
    const bool ran = OrvexApp().RunScript(script.c_str(), 0);
    frame.records = orvex::StopDrawLog();
    EXPECT_TRUE(ran) << host.Printed();
    std::string error;
    EXPECT_TRUE(orvex::ReadImageFile(file.string(), frame.picture, &error)) << error;
    return frame;
  }

  // The application settings live in a registry of the test's own.
  OwnRegistry registry{"conduit-registry"};
  orvex::testing::OrvexHostFixture host;
  marlo_testing::CoreHostPlugIn plugIn;
  orvex::testing::ScopedTempFolder folder{"conduit-frames"};
};

}  // namespace marlo_conduit_testing
