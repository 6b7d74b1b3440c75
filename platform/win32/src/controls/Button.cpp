// The Button control (win32/Controls.h), painted in the classic style.

#include "controls/ControlCommon.h"
#include "win32/Resources.h"
#include "controls/StandardControls.h"
#include "win32/Input.h"

namespace orvex::win32 {

namespace {

// State kept for one button window, created in WM_NCCREATE and deleted in WM_NCDESTROY. The style
// is not copied here: Kind and StyleOf read it from the window, so a style change counts from the
// next message on.
struct ButtonState {
  // Click's three-state cycle depends on BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE being 0,
  // 1 and 2.
  UINT check = BST_UNCHECKED;
  // Whether the button looks pressed. It is separate from tracking: dragging off the button clears
  // it while tracking stays set, and the space bar sets it without tracking.
  bool pushed = false;
  bool focused = false;
  // The mouse went down on the button and has not come up yet.
  bool tracking = false;
  // BM_SETSTYLE is changing the style: it repaints only when asked.
  bool settingStyle = false;
  // Borrowed from the sender of WM_SETFONT and not deleted here; while it is null, Paint uses the
  // default font.
  HFONT font = nullptr;
  // BM_SETIMAGE's picture and its kind (IMAGE_BITMAP or IMAGE_ICON).
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

// The button type is a number in the low style bits, not a set of flags, so the result must be
// compared with ==.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

// Together with IsRadioKind this decides which buttons hold a check at all; BM_SETCHECK ignores
// the others.
bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
         kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
// BS_PUSHLIKE check boxes and radio buttons are not push kinds, because that style is a flag
// beside the type. Paint tests for it separately.
bool IsPushKind(DWORD kind) {
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX ||
         kind == BS_USERBUTTON;
}

// Unchecks the other automatic radio buttons of the button's group.
void UncheckGroup(HWND button) {
  HWND parent = GetParent(button);
  if (parent == nullptr) return;
  HWND first = button;
  // Walks back to the sibling that opens the group. A button that has WS_GROUP itself stays put,
  // and with no WS_GROUP before it the group starts at the first sibling.
  while (!(StyleOf(first) & WS_GROUP)) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (previous == nullptr) break;
    first = previous;
  }
  // Goes forward until the next WS_GROUP opens another group. With A (WS_GROUP), B, C and D
  // (WS_GROUP), a click on B starts at A, unchecks A and C, and stops at D.
  for (HWND sibling = first; sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling != first && (StyleOf(sibling) & WS_GROUP)) break;
    // The low style bits mean other things in other window classes, so the sibling must also
    // answer WM_GETDLGCODE as a radio button before it is unchecked.
    if (sibling != button && (StyleOf(sibling) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        SendMessageW(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
      SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// What a completed click does: automatic kinds change their state, then the
// parent hears BN_CLICKED.
void Click(HWND hwnd) {
  ButtonState* state = StateOf<ButtonState>(hwnd);
  switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX:
      // The change goes through BM_SETCHECK instead of the field, so that the handler's repaint
      // and kind rules apply.
      SendMessageW(hwnd, BM_SETCHECK, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      SendMessageW(hwnd, BM_SETCHECK, (state->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      // BM_SETCHECK changes one button alone, so the rest of the group is cleared here. A program
      // that sends BM_SETCHECK itself has to clear the others too.
      UncheckGroup(hwnd);
      break;
    // Kinds that are not automatic keep their check; the parent may change it when it hears
    // BN_CLICKED.
    default:
      break;
  }
  // This comes last because the parent may do anything in reply, even destroy the button. Neither
  // this function nor its callers touch the state afterwards.
  NotifyParent(hwnd, BN_CLICKED);
}

// Does nothing when the look stays the same, so mouse moves and repeated key presses cause no
// needless repaints.
void SetPushed(HWND hwnd, bool pushed) {
  ButtonState* state = StateOf<ButtonState>(hwnd);
  if (state->pushed == pushed) return;
  state->pushed = pushed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  // While the mouse is captured the point can lie left of or above the button. The cast to short
  // keeps the sign: a low word of 0xFFFB becomes -5, not 65531.
  const POINT point{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                    static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
  return PtInRect(&client, point) != FALSE;
}

// ---- Painting

UINT VerticalFormat(DWORD style);

// A BS_ICON or BS_BITMAP button shows its image instead of its text, placed
// by the text's alignment and embossed while disabled. Without an image of
// the style's kind it shows nothing.
void DrawImage(HDC dc, HWND hwnd, const RECT& area, UINT format, bool enabled) {
  const ButtonState* state = StateOf<ButtonState>(hwnd);
  const bool bitmap = (StyleOf(hwnd) & BS_BITMAP) != 0;
  if (state->image == nullptr || state->imageType != (bitmap ? IMAGE_BITMAP : IMAGE_ICON)) return;
  SIZE size{0, 0};
  if (bitmap) {
    BITMAP bm{};
    // Supplies the bitmap's size; if the handle is not a bitmap the call fails and nothing is
    // drawn.
    if (!GetObjectW(state->image, sizeof bm, &bm)) return;
    size = SIZE{bm.bmWidth, bm.bmHeight};
  } else {
    orvex::IconPicture picture;
    if (!orvex::GetIconPicture(static_cast<HICON>(state->image), &picture)) return;
    size = SIZE{picture.width, picture.height};
  }
  int x = area.left;
  // DT_LEFT is zero and cannot be tested for, so the left edge is the starting value. An image 32
  // wide in an area from 10 to 110 is centred at (120 - 32) / 2 = 44.
  if (format & DT_CENTER) x = (area.left + area.right - size.cx) / 2;
  if (format & DT_RIGHT) x = area.right - size.cx;
  // Read from the style and not from format, since TextFormat leaves the vertical flags out for
  // BS_MULTILINE buttons.
  const UINT vertical = VerticalFormat(StyleOf(hwnd));
  int y = (area.top + area.bottom - size.cy) / 2;
  if (vertical == DT_TOP) y = area.top;
  if (vertical == DT_BOTTOM) y = area.bottom - size.cy;
  DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(state->image), 0, x, y, size.cx,
             size.cy, (bitmap ? DST_BITMAP : DST_ICON) | (enabled ? DSS_NORMAL : DSS_DISABLED));
}

// Draws the text or image of every kind painted here. The caller sets the text colour for an
// enabled button; a disabled one gets its two colours below. The area is a copy, so it can be
// shifted freely.
void DrawLabel(HDC dc, HWND hwnd, RECT area, UINT format, bool enabled) {
  if (StyleOf(hwnd) & (BS_ICON | BS_BITMAP)) return DrawImage(dc, hwnd, area, format, enabled);
  const std::wstring text = TextOf(hwnd);
  if (text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) {
    // The classic engraved look: highlight offset by one, then the shadow.
    OffsetRect(&area, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextW(dc, text.c_str(), -1, &area, format);
    OffsetRect(&area, -1, -1);
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  }
  // Draws the enabled text, or the shadow pass over the highlight when disabled.
  DrawTextW(dc, text.c_str(), -1, &area, format);
}

UINT HorizontalFormat(DWORD style, UINT fallback) {
  // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so the mask gives four cases. With
  // neither bit set the caller's fallback decides: centred for push buttons, beside the box for
  // check boxes.
  switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return fallback;
  }
}

UINT VerticalFormat(DWORD style) {
  // BS_VCENTER is likewise BS_TOP and BS_BOTTOM together. Both bits or neither give centred text.
  switch (style & BS_VCENTER) {
    case BS_TOP: return DT_TOP;
    case BS_BOTTOM: return DT_BOTTOM;
    default: return DT_VCENTER;
  }
}

UINT TextFormat(DWORD style, UINT horizontal) {
  UINT format = HorizontalFormat(style, horizontal);
  // DrawTextW honours DT_VCENTER and DT_BOTTOM just for single lines, so wrapped text carries no
  // vertical flag and starts at the top of its area.
  if (style & BS_MULTILINE) return format | DT_WORDBREAK;
  return format | VerticalFormat(style) | DT_SINGLELINE;
}

// The pressed look is a parameter because a push-like check box is also drawn down while it is
// checked, when state->pushed is false.
void PaintPush(HWND hwnd, HDC dc, const RECT& client, bool pushed, bool isDefault) {
  ButtonState* state = StateOf<ButtonState>(hwnd);
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  RECT r = client;
  FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
  if (isDefault) {
    // The default button wears a black frame around its edge.
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Moves the raised or flat edge inside the black frame, so that they do not overlap.
    InflateRect(&r, -1, -1);
  }
  if (pushed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
  RECT text = r;
  InflateRect(&text, -3, -3);
  // The label moves with the press but the focus rectangle, taken from r, does not. For a default
  // button of 80 by 24, r is (1,1)-(79,23) and the text area (4,4)-(76,20), or (5,5)-(77,21) when
  // pushed.
  if (pushed) OffsetRect(&text, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawLabel(dc, hwnd, text, TextFormat(style, DT_CENTER), enabled);
  if (state->focused) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    // DrawFocusRect inverts pixels, so a second call would erase the first. It works here because
    // the face was filled anew above.
    DrawFocusRect(dc, &focus);
  }
}

// Side of the check box or radio circle in pixels. The tick is 7 wide and starts 3 in, which
// leaves 3 on the other side: 3 + 7 + 3.
constexpr int kBoxSize = 13;

void PaintCheck(HWND hwnd, HDC dc, const RECT& client, HBRUSH background) {
  ButtonState* state = StateOf<ButtonState>(hwnd);
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool radio = IsRadioKind(Kind(hwnd));
  FillRect(dc, &client, background);
  const bool right = (style & BS_LEFTTEXT) != 0;
  // Centres the box vertically; in a client area 20 high it runs from (20 - 13) / 2 = 3 to 16.
  const int top = (client.bottom - client.top - kBoxSize) / 2;
  RECT box{right ? client.right - kBoxSize : client.left, top,
           (right ? client.right - kBoxSize : client.left) + kBoxSize, top + kBoxSize};
  const COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  if (radio) {
    HGDIOBJ oldPen = SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW)));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    // Putting the old pen back returns the one created above, which is then deleted. The brush
    // belongs to the system and is just deselected.
    DeleteObject(SelectObject(dc, oldPen));
    SelectObject(dc, oldBrush);
    if (state->check == BST_CHECKED) {
      HBRUSH dot = CreateSolidBrush(ink);
      HGDIOBJ oldDot = SelectObject(dc, dot);
      // Without the null pen the dot would get an outline and look larger.
      HGDIOBJ noPen = SelectObject(dc, GetStockObject(NULL_PEN));
      Ellipse(dc, box.left + 4, box.top + 4, box.left + 9, box.top + 9);
      SelectObject(dc, noPen);
      SelectObject(dc, oldDot);
      DeleteObject(dot);
    }
  } else {
    const bool grey = state->check == BST_INDETERMINATE || !enabled;
    FillRect(dc, &box, GetSysColorBrush(grey ? COLOR_3DFACE : COLOR_WINDOW));
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    if (state->check != BST_UNCHECKED) {
      // The classic check mark: a 7-pixel tick, three pixels thick.
      const COLORREF mark = state->check == BST_INDETERMINATE ? GetSysColor(COLOR_3DSHADOW) : ink;
      const int x0 = box.left + 3;
      const int y0 = box.top + 5;
      for (int i = 0; i < 7; ++i) {
        // The rows go down and then up: for i from 0 to 6 they are y0 + 0, 1, 2, 3, 2, 1, 0. The
        // lowest point is at the fourth column.
        const int y = i < 3 ? y0 + i : y0 + 4 - i + 2;
        for (int k = 0; k < 3; ++k) SetPixel(dc, x0 + i, y + k, mark);
      }
    }
  }
  RECT text = client;
  if (right)
    text.right = box.left - 4;
  else
    text.left = box.right + 4;
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT format = TextFormat(style, right ? DT_RIGHT : DT_LEFT);
  DrawLabel(dc, hwnd, text, format, enabled);
  if (state->focused && !TextOf(hwnd).empty()) {
    RECT measured = text;
    // DT_CALCRECT measures without drawing, so the focus rectangle can hug the label instead of
    // the whole client area.
    DrawTextW(dc, TextOf(hwnd).c_str(), -1, &measured, format | DT_CALCRECT);
    // Centres the frame on the text area with a pixel to spare. For an area 20 high at top 0 and
    // text 13 high, the top is 7 / 2 - 1 = 2 and the bottom 2 + 13 + 2 = 17.
    RECT focus{measured.left - 1, text.top + (text.bottom - text.top - (measured.bottom - measured.top)) / 2 - 1,
               measured.right + 1, 0};
    focus.bottom = focus.top + (measured.bottom - measured.top) + 2;
    DrawFocusRect(dc, &focus);
  }
}

// The frame is drawn first and the label's background then cuts a gap into it. The inside of the
// box is left unpainted.
void PaintGroup(HWND hwnd, HDC dc, const RECT& client, HBRUSH background) {
  const std::wstring text = TextOf(hwnd);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT frame = client;
  // Runs the top line through the middle of the label: text 16 high puts it at 8.
  frame.top += metrics.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!text.empty()) {
    RECT label{client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight};
    RECT measured = label;
    DrawTextW(dc, text.c_str(), -1, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    measured.left -= 2;
    // Leaves two pixels beside the text, but a long label may not widen the gap past its own area.
    measured.right = std::min(measured.right + 2, label.right);
    FillRect(dc, &measured, background);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(dc, hwnd, label, DT_LEFT | DT_SINGLELINE, IsWindowEnabled(hwnd) != FALSE);
  }
}

void PaintOwnerDraw(HWND hwnd, HDC dc, const RECT& client) {
  ButtonState* state = StateOf<ButtonState>(hwnd);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = (state->pushed ? ODS_SELECTED : 0) | (state->focused ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hDC = dc;
  item.rcItem = client;
  // SendMessageW returns after the parent has drawn, so the item can live on the stack.
  SendMessageW(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// Paints the whole client area into any DC, for both WM_PAINT and WM_PRINTCLIENT. The font is
// selected first because the painters measure text with it.
void Paint(HWND hwnd, HDC dc) {
  ButtonState* state = StateOf<ButtonState>(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD kind = Kind(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(state->font));
  if (kind == BS_OWNERDRAW) {
    PaintOwnerDraw(hwnd, dc, client);
  } else if (IsPushKind(kind) || (StyleOf(hwnd) & BS_PUSHLIKE)) {
    HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORBTN);
    FillRect(dc, &client, background);
    // A push-like check box or radio button stays down while checked; the indeterminate state does
    // not hold it down.
    const bool down = state->pushed || (!IsPushKind(kind) && state->check == BST_CHECKED);
    PaintPush(hwnd, dc, client, down, kind == BS_DEFPUSHBUTTON);
  } else {
    HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORSTATIC);
    if (kind == BS_GROUPBOX)
      PaintGroup(hwnd, dc, client, background);
    else
      PaintCheck(hwnd, dc, client, background);
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState* state = StateOf<ButtonState>(hwnd);
  // Messages can arrive before WM_NCCREATE has made the state and after WM_NCDESTROY has deleted
  // it. The cases below rely on this test and use state unchecked.
  if (state == nullptr && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  const DWORD kind = state != nullptr ? Kind(hwnd) : 0;
  switch (message) {
    case WM_NCCREATE:
      MakeState<ButtonState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DeleteState<ButtonState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      // UncheckGroup depends on this answer to recognise radio buttons.
      if (IsRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsPushKind(kind)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: {
      // The default procedure stores the text, so it has to run before the repaint is asked for.
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_GETCHECK:
      return IsCheckKind(kind) || IsRadioKind(kind) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK: {
      UINT check = static_cast<UINT>(wParam);
      // Two-state kinds have no indeterminate look, so the value is stored as checked.
      if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = BST_CHECKED;
      if (!IsCheckKind(kind) && !IsRadioKind(kind)) return 0;
      if (state->check != check) {
        state->check = check;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      // A checked radio button is the group's tab stop, as on Windows.
      if (IsRadioKind(kind)) {
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        // This sends WM_STYLECHANGED to the button, but the type bits stay the same, so that
        // handler does not repaint.
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          check == BST_CHECKED ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP}));
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check takes the lowest two bits, with BST_PUSHED (4) and BST_FOCUS (8) above them:
      // checked with focus gives 1 | 8 = 9.
      return (IsCheckKind(kind) || IsRadioKind(kind) ? state->check : 0) |
             (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, wParam != 0);
      return 0;
    case WM_STYLECHANGED: {
      // A box turned three-state or two-state, or into a plain radio button,
      // shows its new kind at once; clicks read the kind as they come.
      const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
      if (!state->settingStyle && wParam == static_cast<WPARAM>(GWL_STYLE) && change != nullptr &&
          ((change->styleOld ^ change->styleNew) & BS_TYPEMASK) != 0)
        InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_SETSTYLE: {
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      // Repainted only when asked to (lParam), not by the style change itself.
      state->settingStyle = true;
      // Replaces the low word, where the BS_ styles are, and keeps the WS_ styles above it.
      // WM_STYLECHANGED arrives during this call, which is why settingStyle is set just around it.
      SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~LONG_PTR{0xFFFF}) | (wParam & 0xFFFF));
      state->settingStyle = false;
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      SetPushed(hwnd, true);
      SetPushed(hwnd, false);
      Click(hwnd);
      return 0;
    case BM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
      // The previous handle goes back to the sender, who still owns it; the button deletes no
      // images. A null lParam takes the image away.
      HANDLE old = state->image;
      state->image = reinterpret_cast<HANDLE>(lParam);
      state->imageType = static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state->imageType == wParam ? state->image : nullptr);
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      // Losing the focus cancels a press: with tracking and pushed cleared, a later button-up or
      // key-up makes no click.
      state->tracking = false;
      SetPushed(hwnd, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDBLCLK:
      // These kinds report the double click and do not take it as a press. For the rest it counts
      // as another press, so fast clicking loses no clicks.
      if (IsRadioKind(kind) || kind == BS_OWNERDRAW || (StyleOf(hwnd) & BS_NOTIFY)) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (kind == BS_GROUPBOX) return 0;
      state->tracking = true;
      // The capture keeps moves and the button-up coming here after the pointer has left the
      // button.
      SetCapture(hwnd);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      SetPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button raises it, and dragging back presses it again.
      if (state->tracking) SetPushed(hwnd, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!state->tracking) return 0;
      // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED. That handler would
      // otherwise clear pushed and the click would be lost.
      state->tracking = false;
      ReleaseCapture();
      // False when the mouse was released outside the button, and then there is no click.
      if (state->pushed) {
        SetPushed(hwnd, false);
        Click(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Still tracking here means that the capture was taken away during a press, which cancels
      // it.
      if (state->tracking) {
        state->tracking = false;
        SetPushed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && kind != BS_GROUPBOX) SetPushed(hwnd, true);
      return 0;
    case WM_KEYUP:
      // The click comes on release, and just if the press is still standing; losing the focus in
      // between has cleared pushed.
      if (wParam == VK_SPACE && state->pushed) {
        SetPushed(hwnd, false);
        Click(hwnd);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case WM_NCHITTEST:
      // A group box lets the mouse through to what lies under it.
      if (kind == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
      return TRUE;  // painted whole in WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // Draws into the sender's DC, so there is no BeginPaint or EndPaint.
      Paint(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC ButtonWindowProcedure() { return &ButtonProc; }

}  // namespace orvex::win32
