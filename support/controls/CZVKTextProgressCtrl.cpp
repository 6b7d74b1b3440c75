/*
 * Handles the progress-bar messages by keeping range, position, step, colours and text in members,
 * and paints from those alone. Relative moves and steps are sent back to the window as PBM_SETPOS,
 * so position changes meet in one handler that decides whether the bar looks different. Fraction
 * turns the position into a share of the range, which both that decision and the painting multiply
 * by the client size. Colour and text changes only invalidate the window and leave the drawing to
 * the next WM_PAINT.
 */
#include "CZVKTextProgressCtrl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>

#include "CZVKMemDC.h"

namespace {

// The integer part of a product that may lie far outside the window when the
// position is outside the range; kept inside int so that it converts.
int IntegerPart(double value) {
  // A double outside int's range has no defined conversion, so the value is clamped first. The
  // cast drops the fraction towards zero: 30.6 gives 30 and -0.5 gives 0.
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// Apart from WM_SETTEXT and WM_SIZE, the messages listed here do not go on to the common control,
// so its own range and position do not follow these members.
BEGIN_MESSAGE_MAP(CZVKTextProgressCtrl, CProgressCtrl)
  ON_MESSAGE(PBM_SETRANGE, &CZVKTextProgressCtrl::OnSetRange)
  ON_MESSAGE(PBM_SETPOS, &CZVKTextProgressCtrl::OnSetPos)
  ON_MESSAGE(PBM_DELTAPOS, &CZVKTextProgressCtrl::OnDeltaPos)
  ON_MESSAGE(PBM_SETSTEP, &CZVKTextProgressCtrl::OnSetStep)
  ON_MESSAGE(PBM_STEPIT, &CZVKTextProgressCtrl::OnStepIt)
  ON_MESSAGE(PBM_SETRANGE32, &CZVKTextProgressCtrl::OnSetRange32)
  ON_MESSAGE(PBM_GETRANGE, &CZVKTextProgressCtrl::OnGetRange)
  ON_MESSAGE(PBM_GETPOS, &CZVKTextProgressCtrl::OnGetPos)
  ON_MESSAGE(PBM_SETBARCOLOR, &CZVKTextProgressCtrl::OnSetBarColor)
  ON_MESSAGE(PBM_SETBKCOLOR, &CZVKTextProgressCtrl::OnSetBkColor)
  ON_MESSAGE(ZVK_PBM_SETTEXTCOLOR, &CZVKTextProgressCtrl::OnSetTextColor)
  ON_MESSAGE(ZVK_PBM_SHOWTEXT, &CZVKTextProgressCtrl::OnShowText)
  ON_MESSAGE(WM_SETTEXT, &CZVKTextProgressCtrl::OnSetText)
  ON_MESSAGE(WM_GETTEXT, &CZVKTextProgressCtrl::OnGetText)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFont* CZVKTextProgressCtrl::GetTextFont() {
  // FromHandle may answer a temporary wrapper that MFC deletes in idle time, and the font belongs
  // to the parent. Use the result within the current message; neither keep nor delete it.
  CWnd* parent = GetParent();
  if (parent == nullptr) return nullptr;
  const auto font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
  return font != nullptr ? CFont::FromHandle(font) : nullptr;
}

double CZVKTextProgressCtrl::Fraction() const {
  // An empty range would divide by zero.
  if (m_upper == m_lower) return 0.0;
  // The bounds are widened to double before subtracting, since upper minus lower can exceed an
  // int. Range 0 to 200 at position 50 gives 0.25.
  return (static_cast<double>(m_position) - m_lower) / (static_cast<double>(m_upper) - m_lower);
}

// Both bounds arrive in one 32-bit value as unsigned words, so this message can only set 0 to
// 65535; negative or larger bounds need PBM_SETRANGE32.
LRESULT CZVKTextProgressCtrl::OnSetRange(WPARAM, LPARAM lParam) {
  m_lower = LOWORD(lParam);
  m_upper = HIWORD(lParam);
  return 0;
}

LRESULT CZVKTextProgressCtrl::OnSetPos(WPARAM wParam, LPARAM) {
  if (!::IsWindow(m_hWnd)) return -1;
  const int old = m_position;
  m_position = static_cast<int>(wParam);
  CRect client;
  GetClientRect(&client);
  // A vertical bar grows along its height: measured by the width, most of its
  // steps would be skipped as unchanged.
  const int length = (GetStyle() & PBS_VERTICAL) != 0 ? client.Height() : client.Width();
  const int barLength = IntegerPart(Fraction() * length);
  if (barLength != m_lastBarLength) {
    m_lastBarLength = barLength;
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  }
  return old;
}

// Answers the position before the move, as PBM_SETPOS does. The cast back to int lets a negative
// delta move the bar backwards.
LRESULT CZVKTextProgressCtrl::OnDeltaPos(WPARAM wParam, LPARAM) {
  return SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_position + static_cast<int>(wParam)));
}

LRESULT CZVKTextProgressCtrl::OnSetStep(WPARAM wParam, LPARAM) {
  const int old = m_step;
  m_step = static_cast<int>(wParam);
  return old;
}

LRESULT CZVKTextProgressCtrl::OnStepIt(WPARAM, LPARAM) {
  return SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_position + m_step));
}

LRESULT CZVKTextProgressCtrl::OnSetRange32(WPARAM wParam, LPARAM lParam) {
  m_lower = static_cast<int>(wParam);
  m_upper = static_cast<int>(lParam);
  return 0;
}

// The structure is optional: with a null lParam only the single bound chosen by wParam is
// answered, the lower one when it is non-zero.
LRESULT CZVKTextProgressCtrl::OnGetRange(WPARAM wParam, LPARAM lParam) {
  if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
    range->iLow = m_lower;
    range->iHigh = m_upper;
  }
  return wParam != 0 ? m_lower : m_upper;
}

LRESULT CZVKTextProgressCtrl::OnGetPos(WPARAM, LPARAM) { return m_position; }

// Invalidate only marks the window, and the paint comes as a later message, so it already sees the
// colour stored below.
COLORREF CZVKTextProgressCtrl::ExchangeColor(COLORREF& field, LPARAM value) {
  if (::IsWindow(m_hWnd)) Invalidate(TRUE);
  const COLORREF old = field;
  field = static_cast<COLORREF>(value);
  return old;
}

LRESULT CZVKTextProgressCtrl::OnSetBarColor(WPARAM, LPARAM lParam) {
  return ExchangeColor(m_barColor, lParam);
}

LRESULT CZVKTextProgressCtrl::OnSetBkColor(WPARAM, LPARAM lParam) {
  return ExchangeColor(m_backColor, lParam);
}

LRESULT CZVKTextProgressCtrl::OnSetTextColor(WPARAM, LPARAM lParam) {
  return ExchangeColor(m_textColor, lParam);
}

LRESULT CZVKTextProgressCtrl::OnShowText(WPARAM wParam, LPARAM) {
  const bool show = wParam != 0;
  if (show != m_showText && ::IsWindow(m_hWnd)) Invalidate(TRUE);
  m_showText = show;
  return 0;
}

// The base handles the message first and its result is answered, but painting and WM_GETTEXT use
// the copy in m_text. A null text counts as empty, and an equal text causes no repaint.
LRESULT CZVKTextProgressCtrl::OnSetText(WPARAM, LPARAM lParam) {
  const LRESULT result = Default();
  const auto* text = reinterpret_cast<const wchar_t*>(lParam);
  const bool differs = text == nullptr ? !m_text.IsEmpty() : m_text.Compare(text) != 0;
  if (differs) {
    m_text = text != nullptr ? text : L"";
    Invalidate(TRUE);
  }
  return result;
}

LRESULT CZVKTextProgressCtrl::OnGetText(WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<wchar_t*>(lParam);
  // The room counts characters including the terminator: the text "Loading" with room 5 copies
  // "Load", ends it and answers 4.
  const int room = static_cast<int>(wParam);
  if (buffer == nullptr || room <= 0) return 0;
  const int count = std::min(m_text.GetLength(), room - 1);
  std::wmemcpy(buffer, m_text.GetString(), static_cast<std::size_t>(count));
  buffer[count] = L'\0';
  return count;
}

// A length measured at the old size means nothing at the new one, so it is forgotten here.
void CZVKTextProgressCtrl::OnSize(UINT nType, int cx, int cy) {
  CProgressCtrl::OnSize(nType, cx, cy);
  m_lastBarLength = -1;
}

// Claims the erase as done to avoid flicker; the two fills in OnPaint cover the client area
// instead.
BOOL CZVKTextProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CZVKTextProgressCtrl::OnPaint() {
  // The paint context validates the window even when nothing is drawn.
  CPaintDC paint(this);
  if (m_lower >= m_upper) return;

  const COLORREF bar = m_barColor == CLR_DEFAULT ? ::GetSysColor(COLOR_HIGHLIGHT) : m_barColor;
  const COLORREF back = m_backColor == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOW) : m_backColor;
  const double fraction = Fraction();

  // Declared after the paint context and so destroyed before it, while the target is still valid.
  CZVKMemDC dc(&paint);
  CFont* font = GetTextFont();
  CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;

  CRect client;
  GetClientRect(&client);
  CRect filled = client;
  CRect rest = client;
  const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
  // A vertical bar fills from the bottom: at height 100 and fraction 0.25 the filled part runs
  // from 75 to 100 and the rest from 0 to 75.
  if (vertical) {
    filled.top = client.bottom - IntegerPart(client.Height() * fraction);
    rest.bottom = filled.top;
  } else {
    filled.right = client.left + IntegerPart(client.Width() * fraction);
    rest.left = filled.right;
  }
  dc.FillSolidRect(&filled, bar);
  dc.FillSolidRect(&rest, back);

  // The text is drawn twice at the same place, each time clipped to one part, so a letter crossing
  // the boundary changes colour in the middle.
  if (m_showText && !vertical) {
    CString shown = m_text;
    if (shown.IsEmpty()) {
      wchar_t percent[16];
      std::swprintf(percent, 16, L"%d%%", IntegerPart(fraction * 100.0));
      shown = percent;
    }
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    CRgn clip;
    clip.CreateRectRgnIndirect(&filled);
    dc.SelectClipRgn(&clip);
    dc.SetTextColor(m_textColor == CLR_DEFAULT ? back : m_textColor);
    CRect where = client;
    dc.DrawText(shown, &where, format);
    // Selecting a clip region copies it, so the same region object can be reshaped here and must
    // be selected again to take effect.
    clip.SetRectRgn(&rest);
    dc.SelectClipRgn(&clip);
    dc.SetTextColor(m_textColor == CLR_DEFAULT ? bar : m_textColor);
    where = client;
    dc.DrawText(shown, &where, format);
    dc.SelectClipRgn(nullptr);
    dc.SetBkMode(oldMode);
  }
  // The parent's font must not stay selected in a context that is about to go.
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}
