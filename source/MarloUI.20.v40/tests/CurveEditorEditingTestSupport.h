#pragma once

// What the curve editor's editing cases share: the window shown in its bar
// at a size where keys lie pixels apart, objects keyed through the real core
// with their rows shown, the values and tweens read back, and the mouse as a
// person moves it over the graph.

#include <COrvexUiDockBar.h>
#include <COrvexUiDockBarManager.h>
#include <XG_3dVector.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <string>

#include "CMarloDocument.h"
#include "CurveEditorTestSupport.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframeParameterTweening.h"

namespace marloui_testing {

class CurveEditorWindowEditing : public CurveEditorWindowTest {
 protected:
  // The bar's size: the graph shows ticks 0..99 about 9 pixels apart.
  static constexpr int kBarWidth = 1100;
  static constexpr int kBarHeight = 340;

  CurveEditorWindowEditing() {
    orvex::input::ResetInput();
    if (window == nullptr) return;
    {
      // The document's tick carries over from earlier cases in this process.
      Marlo2SDK::CMarloDocument document;
      document.Animate();
      document.DocumentProperties()->SetAnimateMode(false);
      document.DocumentProperties()->SetCurrentTick(0);
    }
    Open();
    const COrvexDockBar* bar = OrvexDockBarManager().FindDockBar(CMarloUI::kCurveEditorDockBarId);
    EXPECT_NE(nullptr, bar);
    if (bar != nullptr && bar->UiDockBar() != nullptr) {
      // On the screen, whose size the bar's floating place does not heed.
      bar->UiDockBar()->SetWindowPos(nullptr, 0, 0, kBarWidth, kBarHeight,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    orvex::PumpPendingMessages();
  }
  ~CurveEditorWindowEditing() override { orvex::input::ResetInput(); }

  COrvexDoc& Doc() const { return host.Doc(); }
  static std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }
  static void Pump() { orvex::PumpPendingMessages(); }

  // An animated box selected in the host (so the tree pane lists it once it
  // has keyframes).
  GUID NewBall(const wchar_t* name = L"Ball") const {
    const COrvexObject* object = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name);
    const GUID id = object->ModelObjectId();
    Animate(id);
    object->Select(true);
    return id;
  }
  // Keys the property at the tick: a number v, a vector (v, -v, 2), whose
  // travel keys then lie apart from its x keys.
  static void KeyNumber(const GUID& object, int tick, const GUID& property, double v) {
    const bool vector = Marlo2SDK::CMarloAnimatableProperty(property).ValueType() ==
                        CQvVukVariant::vtVector3d;
    Key(object, tick, property, vector ? CQvVukVariant(XG_3dVector(v, -v, 2)) : CQvVukVariant(v));
  }
  // The stored number, or a vector's x.
  static double StoredNumber(const GUID& object, int tick, const GUID& property) {
    return FirstOf(Value(object, tick, property));
  }
  static double Tweened(const GUID& object, double tick, const GUID& property) {
    return FirstOf(Marlo2SDK::CMarloObject(object).TweenedValue(tick, property));
  }
  static double FirstOf(const CQvVukVariant& value) {
    return value.Type() == CQvVukVariant::vtVector3d ? value.AsVector3d().x : value.AsDouble();
  }
  static bool PreviewMode() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->PreviewMode();
  }
  // The tweening of the property's parameter at the tick; null when none.
  template <class Tweening>
  static Tweening* TweeningAt(Marlo2SDK::CMarloObject& object, int tick, const GUID& property) {
    Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->Keyframe(tick);
    Marlo2SDK::IMarloKeyframeParameter* parameter =
        keyframe != nullptr ? keyframe->Parameter(property) : nullptr;
    return parameter != nullptr ? dynamic_cast<Tweening*>(parameter->Tweening()) : nullptr;
  }

  // The row of what was keyed since the last refresh: the tree takes it in
  // first.
  void ShowRow(const GUID& entity, const GUID& subId) const {
    Tick();
    CurveEditorWindowTest::ShowRow(entity, subId);
  }

  // The key of the curve whose tag is the tick; null when none.
  ZVKQvCurveCtrl::CCurvePoint* KeyAt(int curve, int tick) const {
    ZVKQvCurveCtrl::CCurve* c = Graph().GetCurve(curve);
    for (int i = 0; c != nullptr && i < c->PointCount(); ++i) {
      if (c->GetPoint(i)->m_tag == tick) return c->GetPoint(i);
    }
    return nullptr;
  }

  // ---- The mouse over the graph
  // The screen point of a world point of the graph's view, or of a client
  // point of the graph.
  POINT ScreenOf(double x, double y) const {
    const POINT client = Graph().WorldToPixel(x, y);
    return ScreenOfClient(client.x, client.y);
  }
  POINT ScreenOfClient(int x, int y) const {
    return orvex::input::OnWindow(Graph().GetSafeHwnd(), x, y);
  }
  // The centre of the plot.
  POINT Middle() const {
    const RECT inner = Graph().GetInnerRect();
    return ScreenOfClient((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2);
  }
  // Each press begins a gesture of its own: on the virtual clock a press
  // where the last one was would be a double click.
  static void Press(POINT p, orvex::input::MouseButton button = orvex::input::MouseButton::Left) {
    orvex::Clock::Advance(GetDoubleClickTime() + 1);
    orvex::input::MoveMouse(p);
    orvex::input::PressMouse(button, p);
    Pump();
  }
  static void MoveTo(POINT p) {
    orvex::input::MoveMouse(p);
    Pump();
  }
  static void Release(POINT p,
                      orvex::input::MouseButton button = orvex::input::MouseButton::Left) {
    orvex::input::ReleaseMouse(button, p);
    Pump();
  }
  static void Click(POINT p, orvex::input::MouseButton button = orvex::input::MouseButton::Left) {
    orvex::Clock::Advance(GetDoubleClickTime() + 1);
    orvex::input::Click(p, button);
    Pump();
  }

  static void DoubleClick(POINT p) {
    orvex::Clock::Advance(GetDoubleClickTime() + 1);
    orvex::input::DoubleClick(p);
    Pump();
  }

  UndoRecordKeeper keeper;
};

}  // namespace marloui_testing
