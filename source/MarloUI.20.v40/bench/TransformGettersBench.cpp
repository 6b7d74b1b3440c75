// The interactive transform getters, one mouse move each, over 100 picked
// boxes keyed at the getter's tick, within a 60 Hz frame (16 ms):
// BM_MarloRotateMouseStep: one mouse move as the host takes it, over one
// 640 x 360 view window on an X display (Xvfb of the benchmark's own): the
// rotation getter's move (the step added to each box's rotation, the preview
// cache hosed, the scene refreshed) and the view window redrawn through the
// display pipeline with the arc, and shown.
// BM_MarloScaleMouseStep: the same for CGetScaleXform (each box's scale
// multiplied, the boxes previewed in the view).

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XvfbServer.h>
#include <win32/Display.h>
#include <win32/UserInput.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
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

// The host reports each scripted answer on standard error, two lines a move:
// sent to /dev/null for the scope, so that the run's output stays readable.
class QuietAnswers {
 public:
  QuietAnswers() {
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietAnswers() {
    std::fflush(stderr);
    if (m_saved >= 0) {
      dup2(m_saved, STDERR_FILENO);
      close(m_saved);
    }
  }
  QuietAnswers(const QuietAnswers&) = delete;
  QuietAnswers& operator=(const QuietAnswers&) = delete;

 private:
  int m_saved = -1;
};

// One mouse move over the view as the host takes it while the getter waits:
// "<move X,Y>" at the pixel showing the world point moves the mouse there
// through the input events, the view's window hands it to the getter
// (OnMouseMove) and the view is redrawn, the getter's feedback last; the
// question asked again then gets no answer. False when the getter ended
// otherwise.
bool MoveMouseTo(CMarloGetXform& get, const COrvexViewport& viewport, const XG_3dPoint& world) {
  const XG_3dPoint pixel = viewport.WorldToScreen(world);
  orvex::QueueUserTextAnswer(L"<move " + std::to_wstring(std::lround(pixel.x)) + L"," +
                             std::to_wstring(std::lround(pixel.y)) + L">");
  return get.GetXform(nullptr) == COrvexGet::cancel;
}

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
  const COrvexViewport& viewport = host.View().ActiveViewport();
  double angle = 0.0;
  bool moved = true;
  const QuietAnswers quiet;
  for (auto _ : state) {
    angle += 0.05;
    moved = MoveMouseTo(get, viewport, XG_3dPoint(20 * std::cos(angle), 20 * std::sin(angle), 0)) &&
            moved;
  }
  if (!moved || get.TotalAngle() == 0.0) state.SkipWithError("the getter did not follow the mouse");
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
  const COrvexViewport& viewport = host.View().ActiveViewport();
  double phase = 0.0;
  bool moved = true;
  const QuietAnswers quiet;
  for (auto _ : state) {
    // Between half and one and a half times the reference distance.
    phase += 0.05;
    moved = MoveMouseTo(get, viewport, XG_3dPoint(20 + 10 * std::sin(phase), 0, 0)) && moved;
  }
  if (!moved || get.CurrentRatio() == 1.0) state.SkipWithError("the getter did not follow the mouse");
}
BENCHMARK(BM_MarloScaleMouseStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
