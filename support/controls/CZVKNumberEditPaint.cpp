// How a number edit paints itself: the frame, the background, the spin
// buttons in the looks of visual styles, the flat look and the classic frame
// controls, and the number text while no inner edit is open.

#include "CZVKNumberEdit.h"

namespace {

constexpr COLORREF kFlashColour = RGB(255, 160, 0);
constexpr COLORREF kFlatArrowColour = RGB(100, 100, 100);
// Visual-style parts and states.
constexpr int kEditPart = 1;
constexpr int kSpinUpPart = 1;
constexpr int kSpinDownPart = 2;
constexpr int kPushButtonPart = 1;
constexpr int kStateNormal = 1;
constexpr int kStateHot = 2;
constexpr int kStatePressed = 3;
constexpr int kStateDisabled = 4;
constexpr int kStateDefault = 5;
constexpr int kStateReadOnly = 6;
// The property id of a part's border colour.
constexpr int kBorderColourProperty = 3801;

// A theme handle of one class, closed at the end of the scope.
class ThemeOf {
 public:
  // The handle may come back null, so callers test get() before drawing. The helper is held by
  // reference and must outlive this object.
  ThemeOf(const CThemeHelperST& helper, HWND hwnd, const wchar_t* classList)
      : m_helper(helper), m_theme(helper.OpenThemeData(hwnd, classList)) {}
  ~ThemeOf() {
    if (m_theme != nullptr) m_helper.CloseThemeData(m_theme);
  }
  // A copy would close the same handle a second time.
  ThemeOf(const ThemeOf&) = delete;
  ThemeOf& operator=(const ThemeOf&) = delete;
  HTHEME get() const { return m_theme; }

 private:
  const CThemeHelperST& m_helper;
  HTHEME m_theme;
};

// A row of `width` pixels from (x, y) in the pen's colour.
void Row(CDC& dc, int x, int y, int width) {
  // LineTo leaves out its end point, so the end x + width gives exactly `width` pixels: x = 10 and
  // width = 3 paint 10, 11 and 12.
  dc.MoveTo(x, y);
  dc.LineTo(x + width, y);
}

}  // namespace

void CZVKNumberEdit::PaintInto(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  const bool enabled = IsWindowEnabled() != FALSE;
  const bool readOnly = (GetStyle() & ES_READONLY) != 0;
  // An undefined number turns the spin buttons off unless editing is allowed in that state. A
  // disabled control turns them off in either case.
  const bool spinActive = enabled && !(m_undefined && !m_allowEditWhenUndefined);
  const bool themed = m_theme.IsAppThemed() != FALSE;

  // Frame and background.
  ThemeOf editTheme(m_theme, m_hWnd, L"edit");
  // Stays false without a theme or when the themed drawing fails; the sunken edge further down
  // then stands in for the frame.
  bool frameDrawn = false;
  if (themed && editTheme.get() != nullptr) {
    // Read-only is tested first, so a control that is both read-only and disabled gets the
    // read-only look.
    const int state = readOnly ? kStateReadOnly : (enabled ? kStateNormal : kStateDisabled);
    frameDrawn = SUCCEEDED(m_theme.DrawThemeBackground(editTheme.get(), dc, kEditPart, state,
                                                       &client, nullptr));
  }
  // The fill below starts one pixel in, which keeps the themed border drawn above visible.
  CRect inside = client;
  inside.DeflateRect(1, 1);
  COLORREF background = ::GetSysColor(COLOR_WINDOW);
  // Flashing outranks the grey of a disabled or read-only control.
  if (m_flashing) background = kFlashColour;
  else if (!enabled || readOnly) background = ::GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(&inside, background);
  if (!frameDrawn) {
    // Drawn after the fill because a sunken edge is two pixels wide and its inner line lies on the
    // filled area.
    CRect edge = client;
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
  }

  // The spin buttons.
  const CPoint cursor = [&] {
    // The hot part is worked out from where the cursor is during this paint, not from a stored
    // state.
    POINT at{};
    ::GetCursorPos(&at);
    ::ScreenToClient(m_hWnd, &at);
    return CPoint(at);
  }();
  const int hot = HitTest(cursor);
  // Later tests overwrite earlier ones: disabled beats pressed, pressed beats hot, hot beats
  // normal. The middle button under the cursor goes from 5 to 2, to 3 if pressed, and to 4 if the
  // spin is inactive.
  const auto stateOf = [&](int part, bool pressed, int normal) {
    int state = normal;
    if (hot == part) state = kStateHot;
    if (pressed) state = kStatePressed;
    if (!enabled || !spinActive) state = kStateDisabled;
    return state;
  };
  CRect upper = UpperRect();
  CRect lower = LowerRect();
  CRect middle = MiddleRect();
  bool spinDone = false;
  if (UseThemedSpin() && themed) {
    // If this class has no theme data, spinDone stays false and the flat look below draws the
    // arrows instead.
    ThemeOf spin(m_theme, m_hWnd, L"spin");
    if (spin.get() != nullptr) {
      m_theme.DrawThemeBackground(spin.get(), dc, kSpinUpPart,
                                  stateOf(kHitUpper, m_upPressed, kStateNormal), &upper, nullptr);
      m_theme.DrawThemeBackground(spin.get(), dc, kSpinDownPart,
                                  stateOf(kHitLower, m_downPressed, kStateNormal), &lower, nullptr);
      spinDone = true;
    }
    // The middle button has its own theme class and is drawn whether or not the spin class opened.
    // At rest it uses the default-button state.
    ThemeOf button(m_theme, m_hWnd, L"button");
    if (button.get() != nullptr)
      m_theme.DrawThemeBackground(button.get(), dc, kPushButtonPart,
                                  stateOf(kHitMiddle, m_middlePressed, kStateDefault), &middle,
                                  nullptr);
  }
  if (!spinDone && m_spinShown) {
    if (!themed) {
      const UINT inactive = spinActive ? 0 : DFCS_INACTIVE;
      dc.DrawFrameControl(&upper, DFC_SCROLL,
                          DFCS_SCROLLUP | inactive | (m_upPressed ? DFCS_PUSHED : 0));
      dc.DrawFrameControl(&lower, DFC_SCROLL,
                          DFCS_SCROLLDOWN | inactive | (m_downPressed ? DFCS_PUSHED : 0));
      // BF_MIDDLE also fills the inside of the button, so no separate fill is needed.
      dc.DrawEdge(&middle, m_middlePressed ? EDGE_SUNKEN : EDGE_RAISED,
                  BF_RECT | BF_SOFT | BF_MIDDLE);
      CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
      CPen* old = dc.SelectObject(&shadow);
      Row(dc, upper.left, upper.top, upper.Width() - 1);
      // The pen must leave the DC before its destructor runs, since GDI does not delete a selected
      // pen.
      dc.SelectObject(old);
    } else {
      // The flat look: two lines in the edit border's colour, two small
      // arrows that move a pixel while pressed.
      COLORREF border = ::GetSysColor(COLOR_BTNSHADOW);
      // The system shadow colour stays in use when the theme has no border colour to give.
      if (editTheme.get() != nullptr) {
        COLORREF themedBorder = 0;
        if (SUCCEEDED(m_theme.GetThemeColor(editTheme.get(), kEditPart,
                                            enabled ? kStateNormal : kStateDisabled,
                                            kBorderColourProperty, &themedBorder)))
          border = themedBorder;
      }
      CPen borderPen(PS_SOLID, 1, border);
      CPen* old = dc.SelectObject(&borderPen);
      const CRect spinColumn = SpinRect();
      dc.MoveTo(spinColumn.left, spinColumn.top);
      dc.LineTo(spinColumn.left, spinColumn.bottom);
      // The last pixel row of the upper button serves as the line between the two buttons.
      Row(dc, upper.left, upper.bottom - 1, upper.Width());
      CPen arrowPen(PS_SOLID, 1, enabled ? kFlatArrowColour : ::GetSysColor(COLOR_GRAYTEXT));
      // This replaces borderPen in the DC; `old` still holds the original pen, which goes back
      // before both local pens are destroyed.
      dc.SelectObject(&arrowPen);
      const int upShift = m_upPressed ? 1 : 0;
      // The up arrow is three rows, 1, 3 and 5 pixels wide, starting at left + 6, + 5 and + 4, so
      // it stays centred on left + 6. A press shifts it one pixel right and down.
      for (int row = 0; row < 3; ++row)
        Row(dc, upper.left + 6 - row + upShift, upper.top + 2 + row + upShift, 1 + 2 * row);
      const int downShift = m_downPressed ? 1 : 0;
      // The same arrow upside down: widths 5, 3 and 1 from left + 4, + 5 and + 6.
      for (int row = 0; row < 3; ++row)
        Row(dc, lower.left + 6 - (2 - row) + downShift, lower.top + 3 + row + downShift,
            5 - 2 * row);
      dc.SelectObject(old);
    }
  }

  // The number, drawn by the box itself only while no inner edit is open.
  if (m_innerEdit == nullptr) {
    // The count passed includes the terminator, so at most 62 characters are drawn. The zeroed
    // buffer reads as empty text if the call fails.
    wchar_t text[64] = {};
    ::GetWindowTextW(m_hWnd, text, 63);
    CRect textRect = TextRect();
    const DWORD style = GetStyle();
    // DT_NOPREFIX keeps an ampersand in the text from turning into an underline.
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (style & ES_CENTER) format |= DT_CENTER;
    else if (style & ES_RIGHT) format |= DT_RIGHT;
    else format |= DT_LEFT;
    CFont* oldFont = dc.SelectObject(NumberEditFont());
    bool textDrawn = false;
    if (themed && editTheme.get() != nullptr)
      textDrawn = SUCCEEDED(m_theme.DrawThemeText(editTheme.get(), dc, kEditPart,
                                                  enabled ? kStateNormal : kStateDisabled, text,
                                                  -1, format, 0, &textRect));
    if (!textDrawn) {
      // Transparent mode keeps the fill, including the flash colour, visible behind the digits.
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      dc.DrawText(text, -1, &textRect, format);
    }
    dc.SelectObject(oldFont);
  }
}
