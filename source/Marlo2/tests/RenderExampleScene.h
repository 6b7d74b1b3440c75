#pragma once

// The example scene of the render tests and the frame-loop benchmark: a box
// of side 2 that moves from x -3 to x 3 and turns a quarter about z over
// ticks 0 to 100, a point light above and to the left of the camera, and the
// active view's camera looking at the origin in perspective from the front
// and above. The animation is keyed through the SDK. Beside it, the render
// settings the render tests and the benchmark start from.

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XG_UUID.h>
#include <XG_Viewport.h>

#include <filesystem>

#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloAnimationProperties.h"
#include "IMarloKeyframes.h"

namespace marlo_render_testing {

inline const XG_3dPoint kExampleCamera(0.0, -14.0, 6.0);
inline const XG_3dPoint kExampleLight(-6.0, -10.0, 12.0);

inline void KeyExampleBox(const GUID& box, int tick, double x, double degreesAboutZ) {
  namespace Ids = Marlo2SDK::MarloPropertyIds;
  Marlo2SDK::CMarloSmartObject handle(box);
  handle.Animate();
  Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(tick);
  const struct {
    GUID id;
    double value;
  } values[] = {{Ids::TranslationX, x}, {Ids::TranslationY, 0.0}, {Ids::TranslationZ, 0.0},
                {Ids::RotationX, 0.0},  {Ids::RotationY, 0.0},    {Ids::RotationZ, degreesAboutZ}};
  for (const auto& v : values) keyframe->AddParameter(v.id)->SetValue(CQvVukVariant(v.value));
}

// Answers the box's id; the null id when the host refused the box.
inline GUID BuildExampleScene(const orvex::testing::OrvexHostFixture& host) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1), L"Box");
  if (box == nullptr) return GUID{};
  const GUID id = box->ModelObjectId();
  KeyExampleBox(id, 0, -3.0, 0.0);
  KeyExampleBox(id, 100, 3.0, 90.0);
  host.AddLight(kExampleLight, L"Light");

  COrvexView* view = OrvexApp().ActiveView();
  if (view == nullptr) return GUID{};
  XG_Viewport camera = view->ActiveViewport().VP();
  camera.SetProjection(XG_PerspectiveProjection);
  camera.SetCameraLocation(kExampleCamera);
  camera.SetCameraDirection(XG_3dPoint(0, 0, 0) - kExampleCamera);
  camera.SetCameraUp(XG_3dVector(0, 0, 1));
  camera.SetTargetPoint(XG_3dPoint(0, 0, 0));
  camera.SetCamera35mmLensLength(35.0);
  view->ActiveViewport().SetVP(camera);
  return id;
}

// View capture of frames spread over ticks 0 to 100 into PNG files
// "<filename>_<n>" in the folder, written over, numbered from 0, no video.
inline void SetCaptureSettings(Marlo2SDK::IMarloAnimationProperties& p,
                               const std::filesystem::path& folder, const wchar_t* filename,
                               int width, int height, int frames) {
  p.SetOutputPath(folder.wstring().c_str());
  p.SetFilename(filename);
  p.SetImageTypeString(L"PNG");
  p.SetRenderer(XG_nil_uuid);
  p.SetWidth(width);
  p.SetHeight(height);
  p.SetStartTick(0);
  p.SetStopTick(100);
  p.SetFramesToRender(frames);
  p.SetFrameChoice(1);
  p.SetOverwriteFiles(true);
  p.SetCreateVideo(false);
  p.SetLoopable(false);
  p.SetFrameSuffix(0);
  p.SetCaptureDelay(0);
}

}  // namespace marlo_render_testing
