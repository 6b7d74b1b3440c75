// The interactive transform getters, one mouse move each, over 100 picked
// boxes keyed at the getter's tick, within a 60 Hz frame (16 ms):
// BM_MarloRotateMouseStep: the rotation getter's move (the step added to each
// box's rotation, the preview cache hosed, the scene refreshed) and the view
// redrawn as the host redraws it after a move: one 640 x 360 view window on
// an X display (Xvfb of the benchmark's own), drawn through the display
// pipeline with the arc and shown.
// BM_MarloScaleMouseStep: the same for CGetScaleXform (each box's scale
// multiplied, the boxes previewed in the view).

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XvfbServer.h>
#include <win32/Display.h>

#include <cmath>
#include <string>

#include "BenchSupport.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloTransformGetters.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace {

constexpr int kObjects = 100;
constexpr int kTick = 10;

// What the host does while a getter waits: its feedback drawn last in a frame.
class FeedbackConduit : public COrvexDisplayConduit {
 public:
  explicit FeedbackConduit(COrvexGetPoint& getter)
      : COrvexDisplayConduit(COrvexDisplayConduit::overlay), m_getter(getter) {
    Register();
    Enable();
  }
  ~FeedbackConduit() override { Unregister(); }
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    m_getter.DynamicDraw(nullptr, pipeline.Viewport(), m_point);
    return true;
  }
  XG_3dPoint m_point;

 private:
  COrvexGetPoint& m_getter;
};

// 100 animated boxes on a 10 x 10 grid, rotation and scale keyed at the tick,
// the host on a display of its own with one 640 x 360 view.
class GetterBenchHost {
 public:
  GetterBenchHost() {
    if (!m_server.Start(1600, 900)) {
      m_failure = "no Xvfb";
      return;
    }
    for (int i = 0; i < kObjects; ++i) {
      const XG_3dPoint corner(4.0 * (i % 10) - 20, 4.0 * (i / 10) - 20, 0);
      const COrvexObject* box = m_host.AddBox(corner, corner + XG_3dVector(2, 2, 2));
      if (box == nullptr) {
        m_failure = "a box could not be added";
        return;
      }
      m_ids.Append(box->ModelObjectId());
      Marlo2SDK::CMarloSmartObject handle(box);
      if (!handle.Animate()) m_failure = "a box could not be animated";
      for (int k = 0; k < 3; ++k) {
        handle.SetParameter(kMarloRotationIds[k], kTick, CQvVukVariant(0.0), true);
        handle.SetParameter(kMarloScaleIds[k], kTick, CQvVukVariant(1.0), true);
      }
    }
    std::string why;
    if (!orvex::OpenDisplay(m_server.Name(), &why)) {
      m_failure = "the display did not open";
      return;
    }
    // The frame's client area, and so its one view, 640 x 360.
    const HWND frame = OrvexApp().MainWnd();
    RECT outer{0, 0, 640, 360};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_STYLE)), FALSE, 0);
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_view = OrvexApp().ActiveView();
    if (m_view == nullptr) {
      m_failure = "no active view";
      return;
    }
    m_view->Redraw();
    RECT port{};
    m_view->GetClientRect(port);
    if (port.right != 640 || port.bottom != 360) m_failure = "the view is not 640 x 360";
  }
  ~GetterBenchHost() {
    if (orvex::DisplayIsOpen()) orvex::CloseDisplay();
  }
  bool Ready(benchmark::State& state) const {
    if (m_failure != nullptr) state.SkipWithError(m_failure);
    return m_failure == nullptr;
  }
  const XG_SimpleArray<XG_UUID>& Ids() const { return m_ids; }
  COrvexView& View() const { return *m_view; }

 private:
  orvex::testing::XvfbServer m_server;
  BenchRegistry m_registry;
  orvex::testing::OrvexHostFixture m_host;
  CMarloUI20v40PlugIn m_plugIn;
  XG_SimpleArray<XG_UUID> m_ids;
  COrvexView* m_view = nullptr;
  const char* m_failure = nullptr;
};

void BM_MarloRotateMouseStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  GetterBenchHost host;
  if (!host.Ready(state)) return;
  Marlo2SDK::CMarloDocument document;
  document.DocumentProperties()->SetCurrentTick(kTick);
  CMarloObjectList list(host.Ids());
  CMarloGetRotationXform get(document, list);
  const XG_Plane plane(XG_3dPoint(0, 0, 0), XG_3dVector(1, 0, 0), XG_3dVector(0, 1, 0));
  get.SetBasePoint(XG_3dPoint(0, 0, 0), true);
  get.SetRotationPlane(plane);
  get.SetRotationNormal(plane.Normal());
  get.SetReferencePoint(XG_3dPoint(20, 0, 0));
  FeedbackConduit feedback(get);
  COrvexView& view = host.View();
  COrvexViewport& viewport = view.ActiveViewport();
  double angle = 0.0;
  for (auto _ : state) {
    angle += 0.05;
    feedback.m_point = XG_3dPoint(20 * std::cos(angle), 20 * std::sin(angle), 0);
    get.OnMouseMove(viewport, 0, feedback.m_point, nullptr);
    // What the host does after the getter's move.
    view.Redraw();
  }
}
BENCHMARK(BM_MarloRotateMouseStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MarloScaleMouseStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  GetterBenchHost host;
  if (!host.Ready(state)) return;
  CMarloObjectList list(host.Ids());
  CGetScaleXform get(list, kTick);
  get.SetBasePoint(XG_3dPoint(0, 0, 0), false);
  get.SetReferencePoint(XG_3dPoint(20, 0, 0));
  FeedbackConduit feedback(get);
  COrvexView& view = host.View();
  COrvexViewport& viewport = view.ActiveViewport();
  double phase = 0.0;
  for (auto _ : state) {
    // Between half and one and a half times the reference distance.
    phase += 0.05;
    feedback.m_point = XG_3dPoint(20 + 10 * std::sin(phase), 0, 0);
    get.OnMouseMove(viewport, 0, feedback.m_point, nullptr);
    // What the host does after the getter's move.
    view.Redraw();
  }
}
BENCHMARK(BM_MarloScaleMouseStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
