// The timeline control's answers to the mouse, the keys and the wheel, its
// timers, the options menu and the tick entry box.
//
// Gestures and the flags that carry them from press to release:
//   left press on a slider button or beside the slider: auto-repeat on timer
//     2 (200 ms, then 50 ms) and one more step at the release;
//   left press on the slider's centre: a drag once the pointer moves (the
//     slider dragging flag), else the tick entry box at the release;
//   left press on the ruler: a drag of a limit or of both (limit drag part);
//   left press in the strips area: a click selection, then a drag of the
//     selected markers once the pointer leaves the drag rectangle (markers
//     moving), or a selection band off every marker (band selecting);
//   right press: the options menu or a context menu at the release, or, in
//     the strips area, a pan after 6 pixels (pan pending, pan active);
//   wheel: a zoom burst that ends on timer 3, 600 ms after the last notch.

#include <afx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "ZVKHelpers.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCMarker.h"
#include "ZVKQvTimelineCPopUpEdit.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineCTimeline.h"
#include "ZVKQvTimelineLayout.h"
#include "ZVKWindowHelpers.h"

namespace ZVKQvTimeline {

namespace {

// The hit codes of the slider and the band beside it: a press there steps
// or jumps, and never drops markers.
constexpr unsigned int kSliderAndBandBits =
    Layout::kHitSliderCentre | Layout::kHitSliderLeftEnd | Layout::kHitSliderRightEnd |
    Layout::kHitSliderLeftButton | Layout::kHitSliderRightButton | Layout::kHitBandLeft |
    Layout::kHitBandRight;

// A right press becomes a pan once the pointer is this far off horizontally.
constexpr int kPanThreshold = 6;
// Dragged markers this far outside the strips area are dragged out.
constexpr int kDragOutMargin = 20;
// A wheel burst ends this long after its last notch.
constexpr UINT kWheelBurstMilliseconds = 600;
// Auto-repeat: the first step after a press, then the steps after it.
constexpr UINT kFirstRepeatMilliseconds = 200;
constexpr UINT kRepeatMilliseconds = 50;
// The first auto-scroll check of a marker drag.
constexpr UINT kFirstAutoScrollMilliseconds = 10;
constexpr int kAutoScrollIntervalStart = 100;
constexpr int kAutoScrollIntervalFloor = 10;
// Each auto-scroll step moves the range by this share of its width.
constexpr double kAutoScrollShare = 0.03;
// Zoom and pan keep at least this many ticks on show.
constexpr double kMinimumDisplayWidth = 2.0;
// The tick entry box is 12 vertical dialog units high.
constexpr int kPopUpEditDialogUnits = 12;
constexpr UINT kPopUpEditId = 100;

int Truncate(double value) { return ZVKTruncateToInt(value); }

bool Contains(const CMarkerArray& markers, const CMarker* marker) {
  for (int i = 0; i < markers.Count(); ++i) {
    if (markers[i] == marker) return true;
  }
  return false;
}

}  // namespace

// ---- Geometry of the client rectangle as it is now

namespace {

Layout::HitTestInput HitTestInputOf(const CRect& client, const LayoutFlags& flags,
                                    const DisplayRange& range, double currentTick) {
  Layout::HitTestInput input;
  input.client = client;
  input.flags = flags;
  input.range = range;
  input.currentTick = currentTick;
  return input;
}

}  // namespace

unsigned int CTimeline::HitTest(CPoint point) {
  return Layout::HitTest(point, HitTestInputOf(GetClientRectOfLayout(), GetLayoutFlags(),
                                               GetDisplayRangeOfLayout(), m_currentTick));
}

int CTimeline::HitTestLimits(CPoint point) {
  return Layout::HitTestLimits(point,
                               HitTestInputOf(GetClientRectOfLayout(), GetLayoutFlags(),
                                              GetDisplayRangeOfLayout(), m_currentTick),
                               m_limitStart, m_limitEnd);
}

double CTimeline::SliderXToTick(double x, bool unclamped) const {
  return Layout::SliderXToTick(x, GetDisplayRangeOfLayout(), GetClientRectOfLayout(), unclamped);
}

bool CTimeline::IsCtrlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// ---- Selection by click

void CTimeline::ClickSelect(CMarker* marker) {
  const bool ctrl = IsCtrlDown();
  const bool wasSelected = marker->IsSelected();
  if (!wasSelected && !ctrl) DeselectAllMarkers();
  // Select refuses a disabled marker and an unchanged state.
  if (marker->Select(!(ctrl && wasSelected))) marker->NotifySelection();
}

// ---- Cursors

void CTimeline::SetDragOutCursor(bool show) {
  if (show == m_dragOutCursorShown) return;
  m_dragOutCursorShown = show;
  if (show) {
    m_savedCursor = ::GetCursor();
    ::SetCursor(DragOutCursor());
  } else {
    ::SetCursor(m_savedCursor);
  }
}

bool CTimeline::UpdateRightDragCursor() {
  if (!m_rightButtonDown) return false;
  HCURSOR cursor = IsCtrlDown() ? ZoomCursor() : PanCursor();
  if (cursor == nullptr) return false;
  ::SetCursor(cursor);
  return true;
}

BOOL CTimeline::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (UpdateRightDragCursor()) return TRUE;
  return CWnd::OnSetCursor(window, hitTest, message);
}

// ---- Left button

void CTimeline::OnLButtonDown(UINT flags, CPoint point) {
  CWnd::OnLButtonDown(flags, point);
  if (m_rightButtonDown || m_playing) return;
  SetFocus();
  SetCapture();
  Redraw();
  m_limitDragPart = 0;
  m_markersMoving = false;
  m_leftButtonDown = true;
  m_autoScrollInterval = kAutoScrollIntervalStart;

  m_pressHit = static_cast<int>(HitTest(point));
  m_pointerTick = XToTick(point.x);
  m_pressPoint = point;
  m_bandAnchorPoint = point;

  switch (static_cast<unsigned int>(m_pressHit)) {
    case Layout::kHitSliderLeftEnd:
    case Layout::kHitSliderRightEnd:
      return;  // the jump comes with the release
    case Layout::kHitSliderLeftButton:
    case Layout::kHitSliderRightButton:
    case Layout::kHitBandLeft:
    case Layout::kHitBandRight:
      SetTimer(kRepeatTimer, kFirstRepeatMilliseconds, nullptr);
      return;
    case Layout::kHitRuler:
      m_limitDragPart = HitTestLimits(point);
      m_draggedLimitStart = m_limitStart;
      m_draggedLimitEnd = m_limitEnd;
      return;
    case Layout::kHitClient:
      break;
    default:
      return;
  }

  // The strips area.
  CMarkerArray enabled;
  GetMarkers(kFilterEnabled, enabled, kAllMarkers);
  if (CMarker* marker = enabled.FindAt(point)) {
    ClickSelect(marker);
  } else if (!m_selectionRect.PtInRect(point)) {
    m_bandSelecting = true;
    m_selectionRect.SetRectEmpty();
    if (!IsCtrlDown()) DeselectAllMarkers();
    CMarkerArray all;
    GetMarkers(kFilterAll, all, kAllMarkers);
    for (int i = 0; i < all.Count(); ++i) all[i]->SaveSelection();
  }
  // A press inside the selection rectangle keeps the selection for a drag.
  if (!m_scrollMode) {
    CMarkerArray selected;
    GetMarkers(kFilterSelected, selected, kAllMarkers);
    for (int i = 0; i < selected.Count(); ++i) selected[i]->SyncPosition();
  }
}

void CTimeline::OnMouseMove(UINT flags, CPoint point) {
  CWnd::OnMouseMove(flags, point);
  if (!m_leftButtonDown && !m_rightButtonDown) return;
  if (m_bandSelecting) {
    MoveSelectionBand(point);
    return;
  }
  if (m_rightButtonDown) {
    MovePan(point);
    return;
  }

  const double tick = XToTick(point.x);
  const double delta = tick - m_pointerTick;
  const auto hit = static_cast<unsigned int>(m_pressHit);
  if (hit == Layout::kHitSliderCentre) {
    if (!m_sliderDragging && std::fabs(delta) > 0.0001) {
      m_sliderStartTick = Truncate(m_currentTick);
      m_lastDraggedTick = m_currentTick;
      m_sliderDragging = true;
      OnSliderDragStarted(m_currentTick);
    }
    if (m_sliderDragging) {
      double dragged =
          SliderXToTick(point.x, true) - SliderXToTick(m_pressPoint.x, true) + m_sliderStartTick;
      if (!m_smoothSlider) dragged = Truncate(dragged);
      dragged = std::clamp(dragged, m_displayStart, std::max(m_displayStart, m_displayEnd));
      if (!ZVKDoubleEquals(dragged, m_lastDraggedTick, -1)) {
        m_lastDraggedTick = dragged;
        OnSliderDragged(dragged);
      }
      SetCurrentTickExact(dragged, false);
    }
  } else if ((hit & kSliderAndBandBits) != 0) {
    // Steps and jumps come from the timer and the release.
  } else if (hit == Layout::kHitRuler) {
    if (!(m_limitDragPart == Layout::kLimitRange && m_noRangeDrag)) {
      const double oldStart = m_draggedLimitStart;
      const double oldEnd = m_draggedLimitEnd;
      if ((m_limitDragPart & Layout::kLimitStart) != 0) {
        m_draggedLimitStart += delta;
        Redraw();
      }
      if ((m_limitDragPart & Layout::kLimitEnd) != 0) {
        m_draggedLimitEnd += delta;
        Redraw();
      }
      if (m_draggedLimitStart < 0) m_draggedLimitStart = 0;
      // The range dragged as a whole keeps its width, also where tick 0 stops it.
      if (m_limitDragPart == Layout::kLimitRange)
        m_draggedLimitEnd = oldEnd - oldStart + m_draggedLimitStart;
    }
  } else if (!m_scrollMode) {
    MoveMarkers(point, delta);
  }
  m_pointerTick = tick;
}

void CTimeline::MoveSelectionBand(CPoint point) {
  CMarkerArray enabled;
  GetMarkers(kFilterEnabled, enabled, kAllMarkers);
  // Back to the selection the band began with, then the band's own.
  for (int i = 0; i < enabled.Count(); ++i) {
    CMarker* marker = enabled[i];
    if (marker->IsSelected() != marker->SavedSelection()) marker->Select(marker->SavedSelection());
  }
  const CRect band(Layout::GetBandRect(m_bandAnchorPoint, point, GetMarkerAreaRect()));
  const bool ctrl = IsCtrlDown();
  for (int i = 0; i < enabled.Count(); ++i) {
    CMarker* marker = enabled[i];
    if (!marker->IsVisible()) continue;
    CRect rect;
    marker->GetRectAt(rect, marker->Tick());
    CRect common;
    if (!common.IntersectRect(&rect, &band)) continue;
    marker->Select(ctrl ? !marker->SavedSelection() : true);
  }
  Redraw();
}

void CTimeline::MovePan(CPoint point) {
  if (m_panPending && std::abs(point.x - m_pressPoint.x) > kPanThreshold) {
    BeginViewChange();
    m_panPending = false;
    m_panActive = true;
    m_panStartTick = m_currentTick;
  }
  if (!m_panActive) return;
  // The ticks the pointer moved, sign reversed: the view follows the hand.
  const double d = XToTick(m_lastPanPoint.x) - XToTick(point.x);
  double start = m_displayStart + d;
  double end = m_displayEnd + d;
  bool apply = end - start >= kMinimumDisplayWidth;
  if (IsCtrlDown()) {
    const double f =
        (m_zoomAnchorTick - m_displayStart) / std::max(m_displayEnd - m_displayStart, 0.0001);
    start = m_displayStart - f * d;
    end = m_displayEnd + (1 - f) * d;
    apply = BoundZoom(f, start, end);
  }
  if (apply) {
    SetDisplayStart(start);
    SetDisplayEnd(end);
  }
  m_lastPanPoint = point;
  WrapCursor();
  ZVKPumpPaintMessages();
}

bool CTimeline::BoundZoom(double share, double& start, double& end) const {
  if (end - start < kMinimumDisplayWidth) return false;
  // Wider than every tick there is shows nothing more.
  const double widest = m_maximumTick;
  if (end - start <= widest) return true;
  const double width = m_displayEnd - m_displayStart;
  if (width >= widest) return false;
  const double anchor = m_displayStart + share * width;
  start = anchor - share * widest;
  end = start + widest;
  return true;
}

void CTimeline::WrapCursor() {
  CPoint cursor;
  if (!::GetCursorPos(&cursor)) return;
  CRect window;
  GetWindowRect(&window);
  CPoint shift(0, 0);
  if (cursor.x < window.left) shift.x = window.Width();
  if (cursor.x >= window.right) shift.x = -window.Width();
  if (cursor.y < window.top) shift.y = window.Height();
  if (cursor.y >= window.bottom) shift.y = -window.Height();
  if (shift.x == 0 && shift.y == 0) return;
  ::SetCursorPos(cursor.x + shift.x, cursor.y + shift.y);
  m_lastPanPoint += shift;
}

void CTimeline::MoveMarkers(CPoint point, double delta) {
  CRect outer = GetMarkerAreaRect();
  outer.InflateRect(kDragOutMargin, kDragOutMargin);
  SetDragOutCursor(!outer.PtInRect(point));

  CMarkerArray selected;
  GetMarkers(kFilterSelected, selected, kAllMarkers);
  CMarkerArray tickMarkers, limitMarkers;
  selected.SplitByKind(tickMarkers, limitMarkers);

  if (!m_markersMoving && (std::abs(point.x - m_pressPoint.x) > ::GetSystemMetrics(SM_CXDRAG) ||
                           std::abs(point.y - m_pressPoint.y) > ::GetSystemMetrics(SM_CYDRAG))) {
    m_markersMoving = true;
    for (int i = 0; i < selected.Count(); ++i) selected[i]->SetMoving(true);
    if (tickMarkers.Count() > 0) OnTickMarkersMoveStarted(tickMarkers);
    if (limitMarkers.Count() > 0) OnLimitMarkersMoveStarted(limitMarkers);
    SetTimer(kRepeatTimer, kFirstAutoScrollMilliseconds, nullptr);
  }

  // Also before the drag distance is passed, so that the markers keep up
  // with the pointer once it is.
  for (int i = 0; i < selected.Count(); ++i) selected[i]->MoveBy(delta);
  double lowest = 0;
  for (int i = 0; i < selected.Count(); ++i) lowest = std::min(lowest, selected[i]->DragPosition());
  if (lowest < 0) {
    for (int i = 0; i < selected.Count(); ++i) selected[i]->MoveBy(-lowest);
  }

  UpdateSelectionRect();
  if (m_markersMoving) {
    if (tickMarkers.Count() > 0) OnTickMarkersMoving(tickMarkers);
    if (limitMarkers.Count() > 0) OnLimitMarkersMoving(limitMarkers);
  }
  Redraw();
}

void CTimeline::OnLButtonUp(UINT flags, CPoint point) {
  CWnd::OnLButtonUp(flags, point);
  if (m_leftButtonDown) {
    m_leftButtonDown = false;
    ::ReleaseCapture();
    m_markersMoving = false;

    // The end of a limit drag.
    const int part = m_limitDragPart;
    const int oldStart = m_limitStart;
    const int oldEnd = m_limitEnd;
    if ((part & Layout::kLimitStart) != 0) {
      m_limitStart = std::max(0, Truncate(m_draggedLimitStart + 0.5));
      if (part == Layout::kLimitStart) m_limitStart = std::min(m_limitStart, oldEnd - 1);
    }
    if ((part & Layout::kLimitEnd) != 0) {
      m_limitEnd = Truncate(m_draggedLimitEnd + 0.5);
      if (part == Layout::kLimitEnd) m_limitEnd = std::max(m_limitEnd, m_limitStart + 1);
    }
    if (part != 0) {
      if (m_limitStart != oldStart) {
        Redraw();
        OnLimitChanged(0, oldStart, m_limitStart);
      }
      if (m_limitEnd != oldEnd) {
        Redraw();
        OnLimitChanged(1, oldEnd, m_limitEnd);
      }
      m_limitDragPart = 0;
    }

    const auto hit = static_cast<unsigned int>(m_pressHit);
    if (m_bandSelecting) {
      m_bandSelecting = false;
      CMarkerArray selected;
      GetMarkers(kFilterSelected, selected, kAllMarkers);
      if (!m_scrollMode) {
        for (int i = 0; i < selected.Count(); ++i) selected[i]->SyncPosition();
      }
      UpdateSelectionRect();
      CMarkerArray tickMarkers, limitMarkers;
      selected.SplitByKind(tickMarkers, limitMarkers);
      if (tickMarkers.Count() > 0) OnTickMarkerSelectionChanged(tickMarkers);
      if (limitMarkers.Count() > 0) OnLimitMarkerSelectionChanged(limitMarkers);
    } else if (m_sliderDragging) {
      m_sliderDragging = false;
      const int tick = Truncate(m_currentTick + 0.5);
      SetCurrentTick(tick, false);
      OnCurrentTickChanged(tick, tick == m_sliderStartTick ? kReasonDragSnapped : kReasonDragMoved);
      OnSliderDragEnded();
    } else if (hit == Layout::kHitSliderCentre) {
      ShowPopUpEdit();
    } else if (hit == Layout::kHitSliderLeftEnd) {
      SetCurrentTick(m_limitStart, true);
    } else if (hit == Layout::kHitSliderRightEnd) {
      SetCurrentTick(m_limitEnd, true);
    } else if ((hit & kSliderAndBandBits) == 0) {
      DropMovingMarkers();
    }
  }

  // Also for a release without a press: one step for a click on a step
  // button or beside the slider, then the gesture is over.
  RepeatStep(m_pressHit);
  m_pressHit = 0;
  Redraw();
  KillTimer(kRepeatTimer);
  m_copyKeyHeld = false;
  SetDragOutCursor(false);
}

void CTimeline::DropMovingMarkers() {
  CMarkerArray moving;
  GetMarkers(kFilterMoving, moving, kAllMarkers);
  if (moving.Count() == 0) return;

  if (m_dragOutCursorShown) {
    // Dragged out: tick markers go, limit markers are only moved.
    CMarkerArray tickMarkers, limitMarkers;
    moving.SplitByKind(tickMarkers, limitMarkers);
    if (tickMarkers.Count() > 0) {
      OnTickMarkersDeleted(tickMarkers);
      tickMarkers.DeleteDeletable();
    }
    moving = limitMarkers;
  }
  CMarkerArray tickMarkers, limitMarkers;
  moving.SplitByKind(tickMarkers, limitMarkers);

  // What stands where a moved tick marker lands goes.
  CMarkerArray replaced;
  for (int i = 0; i < moving.Count(); ++i) {
    const CMarker* marker = moving[i];
    if (marker->DrawnTick() == marker->Tick() || !marker->CanCopy()) continue;
    CTickMarker* there = marker->Strip()->FindTickMarker(marker->DrawnTick());
    if (there == nullptr || !there->IsVisible() || !there->IsEnabled() || there->IsMoving())
      continue;
    if (!Contains(replaced, there)) replaced.Append(there);
  }

  // The owner sees the old ticks and the new drawn ticks.
  if (tickMarkers.Count() > 0) OnTickMarkersMoved(tickMarkers);
  if (limitMarkers.Count() > 0) OnLimitMarkersMoved(limitMarkers);
  replaced.DeleteDeletable();

  CMarkerArray originals, copies;
  for (int i = 0; i < moving.Count(); ++i) {
    CMarker* marker = moving[i];
    const int oldTick = marker->Tick();
    if (marker->DrawnTick() == oldTick) continue;
    const bool copy = IsCopyDrag(marker);
    marker->SetTick(marker->DrawnTick());
    if (!copy) continue;
    if (CTickMarker* added = marker->Strip()->AddTickMarker(oldTick)) {
      copies.Append(added);
      originals.Append(marker);
    }
  }
  for (int i = 0; i < moving.Count(); ++i) moving[i]->SetMoving(false);
  if (copies.Count() > 0) OnTickMarkersCopied(originals, copies);
  UpdateSelectionRect();
}

void CTimeline::OnLButtonDblClk(UINT flags, CPoint point) {
  CWnd::OnLButtonDblClk(flags, point);
  if (m_rightButtonDown || m_playing) return;
  const unsigned int hit = HitTest(point);
  if ((hit & kSliderAndBandBits) != 0) return;
  if (hit == Layout::kHitRuler) {
    if (!m_rulerShown || m_scrollMode) return;
    switch (HitTestLimits(point)) {
      case Layout::kLimitRange:
        OnLimitRangeDoubleClicked();
        break;
      case Layout::kLimitStart:
        OnLimitDoubleClicked(0, m_limitStart);
        break;
      case Layout::kLimitEnd:
        OnLimitDoubleClicked(1, m_limitEnd);
        break;
      default:
        break;
    }
    return;
  }
  if (hit != Layout::kHitClient) return;
  CMarkerArray selected;
  if (!GetMarkers(kFilterSelected, selected, kAllMarkers)) {
    OnEmptyDoubleClick();
    return;
  }
  CMarkerArray tickMarkers, limitMarkers;
  selected.SplitByKind(tickMarkers, limitMarkers);
  if (tickMarkers.Count() > 0) OnTickMarkersDoubleClicked(tickMarkers);
  if (limitMarkers.Count() > 0) OnLimitMarkersDoubleClicked(limitMarkers);
}

// ---- Auto-repeat

UINT CTimeline::RepeatStep(int pressHit) {
  const int current = Truncate(m_currentTick);
  switch (static_cast<unsigned int>(pressHit)) {
    case Layout::kHitSliderLeftButton:
    case Layout::kHitSliderRightButton: {
      const double oldTick = m_currentTick;
      SetCurrentTick(pressHit == Layout::kHitSliderLeftButton ? current - 1 : current + 1, false);
      OnCurrentTickChanged(Truncate(m_currentTick), kReasonStep);
      KeepCursorOnSlider(oldTick, m_currentTick);
      return kRepeatMilliseconds;
    }
    case Layout::kHitBandLeft:
    case Layout::kHitBandRight: {
      // Toward the pressed tick by at most 5, stopping on it.
      const double pressed = SliderXToTick(m_pressPoint.x, false);
      if (pressHit == Layout::kHitBandLeft) {
        const int next = Truncate(m_currentTick - 5);
        SetCurrentTick(next > pressed ? next : Truncate(pressed), false);
      } else {
        const int next = Truncate(m_currentTick + 5);
        SetCurrentTick(next < pressed ? next : Truncate(pressed), false);
      }
      OnCurrentTickChanged(Truncate(m_currentTick), kReasonStep);
      return kRepeatMilliseconds;
    }
    case Layout::kHitClient:
      AutoScroll();
      return static_cast<UINT>(m_autoScrollInterval);
    case Layout::kHitSliderCentre:
    case Layout::kHitRuler:
      return 0;
    default:
      return kRepeatMilliseconds;
  }
}

void CTimeline::KeepCursorOnSlider(double oldTick, double newTick) {
  const bool back = newTick < oldTick;
  const bool forward = newTick > oldTick;
  // At the end of the range the view moves under a still slider.
  if (back && m_displayStart == newTick) return;
  if (forward && m_displayEnd == newTick) return;
  CRect client;
  GetClientRect(&client);
  const CRect track(Layout::GetSliderTrackRect(client));
  const double width = m_displayEnd - m_displayStart;
  if (width <= 0) return;
  const int shift =
      Truncate(newTick / width * track.Width()) - Truncate(oldTick / width * track.Width());
  if (shift == 0) return;
  CPoint cursor;
  if (!::GetCursorPos(&cursor)) return;
  CPoint inClient = cursor;
  ScreenToClient(&inClient);
  inClient.x += shift;
  const unsigned int button = back ? Layout::kHitSliderLeftButton : Layout::kHitSliderRightButton;
  if (HitTest(inClient) == button) ::SetCursorPos(cursor.x + shift, cursor.y);
}

void CTimeline::AutoScroll() {
  CPoint cursor;
  if (!::GetCursorPos(&cursor)) return;
  ScreenToClient(&cursor);
  const CRect area = GetMarkerAreaRect();
  const double width = m_displayEnd - m_displayStart;
  double shift = 0;
  if (cursor.x >= area.right) shift = kAutoScrollShare * width;
  if (cursor.x < area.left) shift = -kAutoScrollShare * width;
  if (shift == 0) {
    m_autoScrollInterval = kAutoScrollIntervalStart;
    return;
  }
  SetDisplayStart(m_displayStart + shift);
  SetDisplayEnd(m_displayStart + width);
  if (m_autoScrollInterval > kAutoScrollIntervalFloor) --m_autoScrollInterval;
}

void CTimeline::OnTimer(UINT_PTR id) {
  if (id == kWheelBurstTimer) {
    KillTimer(kWheelBurstTimer);
    if (m_wheelBurst) {
      m_wheelBurst = false;
      EndViewChange();
    }
    return;
  }
  if (m_busy) return;
  if (id != kRepeatTimer) {
    CWnd::OnTimer(id);
    return;
  }
  const UINT next = RepeatStep(m_pressHit);
  if (next == 0) {
    KillTimer(kRepeatTimer);
  } else {
    SetTimer(kRepeatTimer, next, nullptr);
  }
}

// ---- Right button

void CTimeline::OnRButtonDown(UINT flags, CPoint point) {
  CWnd::OnRButtonDown(flags, point);
  if (m_leftButtonDown || m_scrollMode) return;
  SetFocus();
  m_rightButtonDown = true;
  SetCapture();
  UpdateRightDragCursor();
  m_lastPanPoint = point;
  m_pressPoint = point;
  m_zoomAnchorTick = XToTick(point.x);
  m_pressHit = static_cast<int>(HitTest(point));
  if (static_cast<unsigned int>(m_pressHit) != Layout::kHitClient) return;
  CMarkerArray enabled;
  GetMarkers(kFilterEnabled, enabled, kAllMarkers);
  if (CMarker* marker = enabled.FindAt(point)) ClickSelect(marker);
  m_panPending = true;
}

void CTimeline::OnRButtonUp(UINT flags, CPoint point) {
  CWnd::OnRButtonUp(flags, point);
  if (!m_rightButtonDown) return;
  ::ReleaseCapture();
  m_rightButtonDown = false;
  m_panPending = false;
  UpdateRightDragCursor();
  const int pressHit = m_pressHit;
  // The band beside the slider is drawn pressed while a press began there;
  // this press is over.
  m_pressHit = 0;

  if (m_panActive) {
    m_panActive = false;
    SnapCurrentTick();
    EndViewChange();
    return;
  }
  if (m_selectionRect.PtInRect(point)) {
    CMarkerArray selected;
    GetMarkers(kFilterSelected, selected, kAllMarkers);
    CMarkerArray tickMarkers, limitMarkers;
    selected.SplitByKind(tickMarkers, limitMarkers);
    if (tickMarkers.Count() > 0) OnTickMarkersContextMenu(tickMarkers);
    if (limitMarkers.Count() > 0) OnLimitMarkersContextMenu(limitMarkers);
    return;
  }
  if (static_cast<int>(HitTest(point)) != pressHit) return;
  if (static_cast<unsigned int>(pressHit) == Layout::kHitRuler && m_rulerShown && !m_scrollMode) {
    switch (HitTestLimits(point)) {
      case Layout::kLimitRange:
        OnLimitRangeContextMenu();
        break;
      case Layout::kLimitStart:
        OnLimitContextMenu(0, m_limitStart);
        break;
      case Layout::kLimitEnd:
        OnLimitContextMenu(1, m_limitEnd);
        break;
      default:
        break;
    }
    return;
  }
  ShowOptionsMenu(point);
}

// ---- Keys, focus, wheel

void CTimeline::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CWnd::OnKeyDown(key, repeat, flags);
  if (key != VK_CONTROL) return;
  if (m_markersMoving) {
    m_copyKeyHeld = true;
    Redraw();
  }
  UpdateRightDragCursor();
}

void CTimeline::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  CWnd::OnKeyUp(key, repeat, flags);
  if (key != VK_CONTROL) return;
  if (m_markersMoving) {
    m_copyKeyHeld = false;
    Redraw();
  }
  UpdateRightDragCursor();
}

void CTimeline::OnSetFocus(CWnd* oldWindow) {
  CWnd::OnSetFocus(oldWindow);
  Redraw();
}

void CTimeline::OnKillFocus(CWnd* newWindow) {
  CWnd::OnKillFocus(newWindow);
  Redraw();
}

BOOL CTimeline::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  CRect window;
  GetWindowRect(&window);
  if (m_scrollMode || (flags & (MK_LBUTTON | MK_RBUTTON)) != 0 || m_leftButtonDown ||
      m_rightButtonDown || !window.PtInRect(screenPoint)) {
    // Not ours: the default passes it on to the parent.
    return CWnd::OnMouseWheel(flags, delta, screenPoint);
  }
  CPoint point = screenPoint;
  ScreenToClient(&point);
  if (!m_wheelBurst) {
    BeginViewChange();
    m_wheelBurst = true;
  }
  SetTimer(kWheelBurstTimer, kWheelBurstMilliseconds, nullptr);

  const double start = m_displayStart;
  const double end = m_displayEnd;
  const double width = std::max(end - start, 0.0001);
  const double share = (XToTick(point.x) - start) / width;
  // The ticks of delta pixels, with the opposite sign: a notch forward zooms in.
  const double ticks = (XToTick(1) - XToTick(0)) * -delta;
  double newStart = start - share * ticks;
  double newEnd = end + (1 - share) * ticks;
  if (BoundZoom(share, newStart, newEnd)) {
    SetDisplayStart(newStart);
    SetDisplayEnd(newEnd);
  }
  SnapCurrentTick();
  SetFocus();
  return TRUE;
}

// ---- Options menu

bool CTimeline::AppendOptionsMenu(CMenu* menu, int, int, int) {
  if (menu == nullptr) return false;
  if (m_scrollMode) {
    menu->AppendMenu(MF_STRING, kResetHorizontalPositionCommand, OptionsMenuText(2).AsWide());
    return true;
  }
  menu->AppendMenu(MF_STRING | (m_showFrameNumbers ? MF_CHECKED : MF_UNCHECKED),
                   kShowFrameNumbersCommand, OptionsMenuText(0).AsWide());
  menu->AppendMenu(MF_STRING | (m_smoothSlider ? MF_CHECKED : MF_UNCHECKED),
                   kSmoothScrubbingCommand, OptionsMenuText(1).AsWide());
  return true;
}

void CTimeline::ShowOptionsMenu(CPoint point) {
  const int tick = Truncate(XToTick(point.x) + 0.5);
  // The owner numbers its own items from 1; the control's are 5000 to 5002.
  constexpr int kFirstOwnerCommand = 1;
  constexpr int kUnused = 4000;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  AppendOptionsMenu(&menu, kFirstOwnerCommand, kUnused, tick);
  CPoint screen = point;
  ClientToScreen(&screen);
  const int command =
      static_cast<int>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, this));
  OnOptionsCommand(command, kFirstOwnerCommand, tick);
  menu.DestroyMenu();
}

// ---- Tick entry box

void CTimeline::ShowPopUpEdit() {
  const CRect client = GetClientRectOfLayout();
  const Layout::SliderRects parts = Layout::GetSliderRects(
      Layout::SliderCentreX(m_currentTick, GetDisplayRangeOfLayout(), client), client);
  CRect box(parts.centre.left, client.top, parts.centre.right,
            client.top + ZVKDialogUnitsToPixelsY(kPopUpEditDialogUnits, true));
  box.DeflateRect(0, 1);
  if (box.right > client.right) box.OffsetRect(client.right - box.right, 0);
  if (box.left < client.left) box.OffsetRect(client.left - box.left, 0);

  if (m_popUpEdit == nullptr) {
    auto* edit = new CPopUpEdit(this);
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER, box, this, kPopUpEditId)) {
      delete edit;
      return;
    }
    m_popUpEdit = edit;
    m_popUpEdit->SetFont(&m_font);
  } else {
    m_popUpEdit->SetWindowPos(nullptr, box.left, box.top, box.Width(), box.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", Truncate(m_currentTick));
  m_popUpEdit->SetWindowText(text);
  m_popUpEdit->SetSel(0, -1);  // and the caret scrolled into view
  m_popUpEdit->SetFocus();
}

}  // namespace ZVKQvTimeline
