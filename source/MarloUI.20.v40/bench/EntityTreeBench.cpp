// The animation manager's entity tree on a large document: N animated boxes
// (the first argument), flat (second argument 0) or with one box in ten the
// parent of the nine after it (1); the manager's tree dialog in a 300 x 600
// window.
//
// EntityTreeRebuild: RebuildTree and the layout that follows (the item
// rectangles): at most every 100 ms, on the page's timer.
// EntityTreePaint: one paint of the tree scrolled to the middle of its rows;
// within a 60 Hz frame (16 ms).
// EntityTreeScroll: a wheel step and a thumb step, each with its repaint;
// within a 60 Hz frame.

#include <afx.h>
#include <benchmark/benchmark.h>
#include <gdiplus.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <win32/Messages.h>

#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "CMarloObject.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "animationmanager/CMarloAnimationManagerTreeDlg.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 600;

// The host with the UI plug-in's object, the document of animated boxes and
// the manager's tree in a window of its own; Ready() is false, with the
// reason, when making them failed.
class EntityTreeBenchHost : public UiBenchHost {
 public:
  EntityTreeBenchHost(int objects, bool hierarchy) {
    GUID parent = GUID();
    constexpr int kKeyTicks[] = {0};
    for (int i = 0; i < objects && m_failure == nullptr; ++i) {
      const GUID id = AddKeyedBox(i, kKeyTicks);
      if (IsEqualGUID(id, GUID())) break;
      if (hierarchy && i % 10 == 0)
        parent = id;
      else if (hierarchy && !Marlo2SDK::CMarloObject(id).ObjectProperties()->SetParentUuid(parent))
        m_failure = "a parent was refused";
    }
    if (m_failure != nullptr) return;
    if (!m_window.CreateEx(0, AfxRegisterWndClass(0), L"Entity tree bench", WS_POPUP | WS_VISIBLE,
                           CRect(0, 0, kWidth, kHeight), nullptr, 0)) {
      m_failure = "the window could not be made";
      return;
    }
    m_tree = std::make_unique<CMarloAnimationManagerTreeDlg>(&m_window);
    if (!m_tree->Create(CMarloEntityTreeDlg::kTemplateId, &m_window)) {
      m_failure = "the tree dialog could not be made";
      return;
    }
    m_tree->SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    orvex::PumpPendingMessages();
  }
  ~EntityTreeBenchHost() {
    m_tree.reset();
    if (m_window.GetSafeHwnd() != nullptr) m_window.DestroyWindow();
  }
  CMarloAnimationManagerTreeDlg& Dialog() { return *m_tree; }
  CMarloTreeCtrl& Tree() { return m_tree->Tree(); }

  // Lays the tree out: the root's rectangle asks for it.
  void LayOut() {
    RECT rect;
    Tree().GetItemRect(Tree().GetRootItem(), &rect, FALSE);
  }
  // The vertical scroll range's middle, less half a page.
  int MiddlePosition() {
    LayOut();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    CWnd* bar = Tree().GetDlgItem(101);
    if (bar != nullptr) ::GetScrollInfo(bar->GetSafeHwnd(), SB_CTL, &info);
    return (info.nMax - static_cast<int>(info.nPage)) / 2;
  }

 private:
  CWnd m_window;
  std::unique_ptr<CMarloAnimationManagerTreeDlg> m_tree;
};

void Describe(benchmark::State& state, EntityTreeBenchHost& host) {
  state.counters["items"] = host.Tree().GetCount();
  state.SetLabel(state.range(1) != 0 ? "one in ten a parent" : "flat");
}

void EntityTreeRebuild(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  EntityTreeBenchHost host(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!host.Ready(state)) return;
  for (auto _ : state) {
    host.Dialog().RebuildTree();
    host.LayOut();
  }
  Describe(state, host);
}
BENCHMARK(EntityTreeRebuild)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void EntityTreePaint(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  EntityTreeBenchHost host(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!host.Ready(state)) return;
  host.Tree().SetScrollPos(SB_VERT, host.MiddlePosition(), TRUE);
  host.Tree().RedrawWindow();
  for (auto _ : state) host.Tree().RedrawWindow();
  state.counters["position"] = host.Tree().GetScrollPos(SB_VERT);
  Describe(state, host);
}
BENCHMARK(EntityTreePaint)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void EntityTreeScroll(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  EntityTreeBenchHost host(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!host.Ready(state)) return;
  CMarloTreeCtrl& tree = host.Tree();
  const int middle = host.MiddlePosition();
  tree.SetScrollPos(SB_VERT, middle, TRUE);
  tree.RedrawWindow();
  CRect window;
  tree.GetWindowRect(&window);
  const LPARAM at = MAKELPARAM(window.CenterPoint().x, window.CenterPoint().y);
  int step = 0;
  for (auto _ : state) {
    // Down and up by turns, so that every step moves.
    const short delta = (step++ % 2 == 0) ? -WHEEL_DELTA : WHEEL_DELTA;
    tree.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), at);
    tree.UpdateWindow();
    const int thumb = middle + ((step % 2 == 0) ? 40 : -40);
    tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, thumb), 0);
    tree.UpdateWindow();
  }
  Describe(state, host);
}
BENCHMARK(EntityTreeScroll)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
