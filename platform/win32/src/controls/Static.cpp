// The Static control (win32/Controls.h), painted in the classic style.
//
// SS_SUNKEN draws its edge inside the control's rectangle (Windows draws it in
// the border area); the text keeps clear of it. Icon and bitmap statics keep
// the size they were given (Windows sizes them to their picture): the picture
// sits at the top left, centred with SS_CENTERIMAGE, and a bitmap fills the
// control with SS_REALSIZECONTROL.

#include "ResourceImages.h"
#include "controls/ControlCommon.h"
#include "controls/StandardControls.h"
#include "win32/Input.h"

namespace orvex::win32 {

namespace {

// imageType tells what kind of handle image holds. The two are set together, so that STM_GETICON
// and STM_GETIMAGE can answer null when asked for the other kind.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_ICON;
};

DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

// SS_LEFT is zero, so a static created without any type bits counts as text.
bool IsTextKind(DWORD kind) {
  return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
         kind == SS_LEFTNOWORDWRAP;
}

// Builds the DrawTextW flags in steps, later styles overriding earlier ones. SS_CENTER with
// SS_ENDELLIPSIS starts as DT_CENTER | DT_WORDBREAK and ends as DT_CENTER | DT_SINGLELINE |
// DT_END_ELLIPSIS, besides DT_EXPANDTABS.
UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works on single-line text, so word breaking has to go.
  if (style & SS_CENTERIMAGE) format = (format & ~UINT{DT_WORDBREAK}) | DT_SINGLELINE | DT_VCENTER;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format = (format & ~UINT{DT_WORDBREAK}) | DT_SINGLELINE | DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format = (format & ~UINT{DT_WORDBREAK}) | DT_SINGLELINE | DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format = (format & ~UINT{DT_WORDBREAK}) | DT_SINGLELINE | DT_WORD_ELLIPSIS; break;
    default: break;
  }
  return format;
}

// Draws the whole control into the given DC, for both WM_PAINT and WM_PRINTCLIENT. The DC may
// belong to the caller, so the old font is put back at the end.
void Paint(HWND hwnd, HDC dc) {
  StaticState* state = StateOf<StaticState>(hwnd);
  const DWORD style = StyleOf(hwnd);
  const DWORD kind = Kind(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(state->font));
  // The background goes down before the edge, which it would otherwise cover. BF_ADJUST then
  // shrinks client by the one-pixel edge, so a 100 by 20 control leaves 98 by 18 for the content.
  // The cases below skip their own fill when the style is sunken, as it is already done here.
  if (style & SS_SUNKEN) {
    HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, background);
    DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  switch (kind) {
    case SS_BLACKRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_3DSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &client, GetSysColorBrush(COLOR_3DHILIGHT)); break;
    case SS_BLACKFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_3DSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_3DHILIGHT)); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); break;
    case SS_ICON: {
      HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORSTATIC);
      if (!(style & SS_SUNKEN)) FillRect(dc, &client, background);
      IconPicture picture;
      if (state->image != nullptr && DescribeIcon(static_cast<HICON>(state->image), &picture)) {
        int x = client.left, y = client.top;
        // A 32-pixel icon in a 48-pixel width starts 8 pixels in. In a 16-pixel width the offset
        // is -8, and the icon is cut equally on both sides.
        if (style & SS_CENTERIMAGE) {
          x += (client.right - client.left - picture.width) / 2;
          y += (client.bottom - client.top - picture.height) / 2;
        }
        // Zero sizes without DI_DEFAULTSIZE draw the icon at its own size, which is the size the
        // centring above reckons with.
        DrawIconEx(dc, x, y, static_cast<HICON>(state->image), 0, 0, 0, nullptr, DI_NORMAL);
      }
      break;
    }
    case SS_BITMAP: {
      HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORSTATIC);
      if (!(style & SS_SUNKEN)) FillRect(dc, &client, background);
      BITMAP bm{};
      // Without a usable bitmap the control shows just its background. The check comes before the
      // memory DC is made, so leaving here has nothing to release.
      if (state->image == nullptr || state->imageType != IMAGE_BITMAP ||
          !GetObjectW(state->image, sizeof bm, &bm))
        break;
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, state->image);
      if (style & SS_REALSIZECONTROL) {
        // The bitmap fills the control.
        StretchBlt(dc, client.left, client.top, client.right - client.left,
                   client.bottom - client.top, source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      } else {
        int x = client.left, y = client.top;
        if (style & SS_CENTERIMAGE) {
          x += (client.right - client.left - bm.bmWidth) / 2;
          y += (client.bottom - client.top - bm.bmHeight) / 2;
        }
        BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
      }
      // The bitmap must leave the memory DC before that is deleted, because a bitmap can be
      // selected into one DC at a time and its next paint selects it again.
      SelectObject(source, old);
      DeleteDC(source);
      break;
    }
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_STATIC;
      item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      item.itemAction = ODA_DRAWENTIRE;
      item.hwndItem = hwnd;
      item.hDC = dc;
      item.rcItem = client;
      // The parent does the drawing, synchronously, while the control's font is still selected.
      // For a sunken static, rcItem is already the area inside the edge.
      SendMessageW(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
      break;
    }
    default: {
      if (!IsTextKind(kind)) break;
      HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORSTATIC);
      if (!(style & SS_SUNKEN)) FillRect(dc, &client, background);
      const std::wstring text = TextOf(hwnd);
      SetBkMode(dc, TRANSPARENT);
      // Set after ControlColours, so that grey wins over any text colour chosen there.
      if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawTextW(dc, text.c_str(), -1, &client, TextFormat(style));
      break;
    }
  }
  SelectObject(dc, oldFont);
}

// Runs the control on the state made in WM_NCCREATE. Messages that find no state, such as those
// sent before it, go to the default procedure, because the cases below use state unchecked.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  StaticState* state = StateOf<StaticState>(hwnd);
  if (state == nullptr && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      state = MakeState<StaticState>(hwnd);
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      const DWORD kind = static_cast<DWORD>(create->style) & SS_TYPEMASK;
      // An icon static's text names the icon: "#<id>" or a name.
      if (kind == SS_ICON && create->lpszName != nullptr && create->lpszName[0] != 0) {
        state->image = LoadIconW(create->hInstance, create->lpszName);
        state->imageType = IMAGE_ICON;
        return DefWindowProcW(hwnd, message, wParam, lParam) ? TRUE : FALSE;
      }
      if (kind == SS_BITMAP && create->lpszName != nullptr && create->lpszName[0] != 0) {
        state->image = LoadBitmapW(create->hInstance, create->lpszName);
        // The type is recorded even if loading failed. The image is then null, and Paint draws the
        // background alone.
        state->imageType = IMAGE_BITMAP;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      DeleteState<StaticState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: {
      const DWORD kind = Kind(hwnd);
      // The text of a picture static served as its resource name at creation. Later text is
      // reported as set but neither stored nor used to load another picture.
      if (kind == SS_ICON || kind == SS_BITMAP) return TRUE;
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      // Repainting comes after the default procedure has stored the new text, which Paint reads
      // back from the window.
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    // STM_SETICON carries the handle in wParam, while STM_SETIMAGE has the type there and the
    // handle in lParam. The previous handle is returned and not destroyed here, so its release is
    // up to the caller.
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = state->image;
      state->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : lParam);
      state->imageType = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(state->imageType == IMAGE_ICON ? state->image : nullptr);
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state->imageType == wParam ? state->image : nullptr);
    case WM_NCHITTEST:
      // Only a notifying static takes the mouse.
      return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    // Claims the erasing as done, because Paint fills the background itself and a separate erase
    // would flicker.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The caller supplies the DC in wParam, so there is no BeginPaint and no update region to
    // validate.
    case WM_PRINTCLIENT:
      Paint(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC StaticWindowProcedure() { return &StaticProc; }

}  // namespace orvex::win32
