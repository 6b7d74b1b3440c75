/*
 * Draws an owner-drawn push button or check box with two icons, state colours, a border and a
 * tooltip. Mouse and click messages change the state and ask for a repaint. DrawItem then
 * refreshes the pressed, focused and disabled flags and calls the background, border and icon
 * hooks, which depend on them. The themed class replaces the background hook and falls back to the
 * plain one. The button owns the icons it holds and destroys them when they are replaced or when
 * it goes itself.
 */
#include "mfc/CButtonST.h"

#include <algorithm>

#include "mfc/AfxModuleState.h"
#include "mfc/CBitmap.h"
#include "mfc/CXPStyleButtonST.h"

CButtonST::CButtonST() {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
  // Each step fills a pair, the face colour in the even slot and the text colour in the odd one,
  // so BTNST_MAX_COLORS has to be even.
  for (int i = 0; i < BTNST_MAX_COLORS; i += 2) {
    m_crColors[i] = face;
    m_crColors[i + 1] = text;
  }
}

CButtonST::~CButtonST() { FreeIcons(); }

// ---- Colours

DWORD CButtonST::SetColor(BYTE byColorIndex, COLORREF crColor, BOOL bRepaint) {
  if (byColorIndex >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  m_crColors[byColorIndex] = crColor;
  if (bRepaint) Repaint();
  return BTNST_OK;
}

DWORD CButtonST::GetColor(BYTE byColorIndex, COLORREF* crpColor) const {
  if (byColorIndex >= BTNST_MAX_COLORS || crpColor == nullptr) return BTNST_INVALIDINDEX;
  *crpColor = m_crColors[byColorIndex];
  return BTNST_OK;
}

// ---- Icons

// From the module that holds the icon: the current one, else the program.
HICON CButtonST::LoadIconResource(int nIconId) {
  if (nIconId <= 0) return nullptr;
  const LPCWSTR name = MAKEINTRESOURCEW(nIconId);
  // Zero sizes without LR_DEFAULTSIZE keep the resource's own size. LR_SHARED is left out, so the
  // handle belongs to the caller and may be destroyed.
  return static_cast<HICON>(::LoadImageW(::AfxFindResourceHandle(name, RT_GROUP_ICON), name,
                                         IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

namespace {

// A copy of the icon with every colour pixel changed by recolour; the mask,
// and with it the icon's shape, stays.
template <typename Recolour>
HICON RecolouredCopy(HICON icon, Recolour recolour) {
  ICONINFO info{};
  // GetIconInfo returns new bitmaps, so recolouring them leaves the source icon alone, and they
  // must be deleted here. An icon without a colour bitmap gives no copy.
  if (icon == nullptr || !::GetIconInfo(icon, &info)) return nullptr;
  HICON copy = nullptr;
  if (info.hbmColor != nullptr) {
    BITMAP bm{};
    ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, info.hbmColor);
    for (int y = 0; y < bm.bmHeight; ++y) {
      for (int x = 0; x < bm.bmWidth; ++x) {
        const COLORREF c = ::GetPixel(dc, x, y);
        ::SetPixelV(dc, x, y, recolour(GetRValue(c), GetGValue(c), GetBValue(c)));
      }
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // CreateIconIndirect needs bitmaps that are not selected into a device context, hence the
    // order. It copies them, so they can be deleted afterwards.
    copy = ::CreateIconIndirect(&info);
  }
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  return copy;
}

// Three quarters, rounded down: 255 becomes 191.
BYTE Darker(int value) { return static_cast<BYTE>(value * 3 / 4); }

}  // namespace

// The automatic values are tested before anything is taken as a resource id. Each icon returned is
// a new one that the caller owns.
HICON CButtonST::DeriveIconOut(HICON hIconIn, int nIconOut) const {
  switch (nIconOut) {
    case 0:
      return nullptr;
    case BTNST_AUTO_GRAY:
      return RecolouredCopy(hIconIn, [](int r, int g, int b) {
        // The weights add up to 1000 and the 500 rounds to nearest: white stays 255, and pure red
        // gives (76245 + 500) / 1000 = 76.
        const BYTE grey = static_cast<BYTE>((r * 299 + g * 587 + b * 114 + 500) / 1000);
        return RGB(grey, grey, grey);
      });
    case BTNST_AUTO_DARKER:
      return RecolouredCopy(
          hIconIn, [](int r, int g, int b) { return RGB(Darker(r), Darker(g), Darker(b)); });
    default:
      return LoadIconResource(nIconOut);
  }
}

DWORD CButtonST::SetIcon(int nIconIn, int nIconOut) {
  // Both icons are obtained before anything is replaced, so a failure leaves the button with its
  // former icons.
  HICON in = LoadIconResource(nIconIn);
  if (in == nullptr) return BTNST_INVALIDRESOURCE;
  HICON out = DeriveIconOut(in, nIconOut);
  // An id of 0 asks for no second icon, so a null is a failure only for other ids. The first icon
  // has not been handed over yet and must be destroyed here.
  if (nIconOut != 0 && out == nullptr) {
    ::DestroyIcon(in);
    return BTNST_INVALIDRESOURCE;
  }
  SetIcon(in, out);
  m_nIconInId = nIconIn;
  m_nIconOutId = nIconOut;
  return BTNST_OK;
}

// The button takes over the handles that it stores, so the caller must not destroy them.
DWORD CButtonST::SetIcon(HICON hIconIn, HICON hIconOut) {
  // One handle given as both icons is held once.
  if (hIconOut == hIconIn) hIconOut = nullptr;
  const HICON handles[2] = {hIconIn, hIconOut};
  for (int i = 0; i < 2; ++i) {
    STRUCT_ICON& icon = m_csIcons[i];
    // An old icon that is also one of the new ones is kept. With A and B held, setting B alone
    // destroys A and moves B to the first slot.
    if (icon.hIcon != nullptr && icon.hIcon != handles[0] && icon.hIcon != handles[1])
      ::DestroyIcon(icon.hIcon);
    icon = STRUCT_ICON{};
    if (handles[i] == nullptr) continue;
    ICONINFO info{};
    if (!::GetIconInfo(handles[i], &info)) continue;
    BITMAP bm{};
    ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    icon.hIcon = handles[i];
    icon.dwWidth = static_cast<DWORD>(bm.bmWidth);
    // Without a colour bitmap the mask holds two pictures, one above the other: a 32 by 32 icon
    // has a mask 64 high, and half of it is the icon's height.
    icon.dwHeight = static_cast<DWORD>(info.hbmColor != nullptr ? bm.bmHeight : bm.bmHeight / 2);
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  }
  Repaint();
  return BTNST_OK;
}

void CButtonST::FreeIcons() {
  for (STRUCT_ICON& icon : m_csIcons) {
    if (icon.hIcon != nullptr) ::DestroyIcon(icon.hIcon);
    icon = STRUCT_ICON{};
  }
}

// ---- Check-box mode, border, tooltip

void CButtonST::SetCheck(int nCheck, BOOL bRepaint) {
  if (!m_bIsCheckBox) return;
  // Any non-zero value counts as checked, so m_nCheck is 0 or 1 and the comparison below can skip
  // a needless repaint.
  const int state = nCheck != 0 ? 1 : 0;
  if (state == m_nCheck) return;
  m_nCheck = state;
  if (bRepaint) Repaint();
}

void CButtonST::DrawBorder(BOOL bEnable, BOOL bRepaint) {
  m_bDrawBorder = bEnable != FALSE;
  if (bRepaint) Repaint();
}

void CButtonST::SetFlat(BOOL bFlat, BOOL bRepaint) {
  m_bIsFlat = bFlat != FALSE;
  if (bRepaint) Repaint();
}

void CButtonST::EnsureToolTip() {
  // The tooltip window is made on first use and starts inactive, so nothing shows until a caller
  // activates it.
  if (m_ToolTip.GetSafeHwnd() != nullptr) return;
  m_ToolTip.Create(this);
  m_ToolTip.Activate(FALSE);
  m_ToolTip.SetMaxTipWidth(400);
}

void CButtonST::SetTooltipText(LPCWSTR lpszText, BOOL bActivate) {
  if (lpszText == nullptr || GetSafeHwnd() == nullptr) return;
  EnsureToolTip();
  if (m_ToolTip.GetToolCount() == 0) {
    // Tool 1 covers the client area as it is at the first call. Later calls replace only its text.
    CRect client;
    GetClientRect(&client);
    m_ToolTip.AddTool(this, lpszText, &client, 1);
  } else {
    m_ToolTip.UpdateTipText(lpszText, this, 1);
  }
  m_ToolTip.Activate(bActivate);
}

void CButtonST::ActivateTooltip(BOOL bActivate) {
  if (m_ToolTip.GetSafeHwnd() == nullptr || m_ToolTip.GetToolCount() == 0) return;
  m_ToolTip.Activate(bActivate);
}

// RDW_UPDATENOW paints before the call returns. Without a window there is nothing to do, so
// colours, icons and flags can be set before the button is created.
void CButtonST::Repaint() {
  if (GetSafeHwnd() != nullptr)
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- Framework

void CButtonST::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // The kind must be read before BS_OWNERDRAW overwrites the type bits. From then on m_bIsCheckBox
  // is the only sign that this was a check box.
  const DWORD kind = GetStyle() & BS_TYPEMASK;
  m_bIsCheckBox = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
  // The window draws nothing itself; the push-like and other bits stay, as
  // the hooks read them.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

BOOL CButtonST::PreTranslateMessage(MSG* pMsg) {
  // The tooltip learns of mouse movement only from the messages relayed here, before the button
  // gets them.
  if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.RelayEvent(pMsg);
  return CButton::PreTranslateMessage(pMsg);
}

BOOL CButtonST::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A click flips a check box; the parent still hears of it.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_bIsCheckBox) {
    // An owner-drawn button keeps no check state of its own, so the flip happens here, ahead of
    // the base call.
    m_nCheck = m_nCheck != 0 ? 0 : 1;
    Repaint();
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CButtonST::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      // TME_LEAVE tracking ends once the leave message is sent, so it is armed again at each
      // entry. The flag keeps further moves inside the button from arming and repainting again.
      if (!m_bMouseOnButton) {
        m_bMouseOnButton = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        Invalidate();
      }
      break;
    case WM_MOUSELEAVE:
      if (m_bMouseOnButton) {
        m_bMouseOnButton = false;
        Invalidate();
      }
      break;
    // This is the last message a window receives, so the tooltip's window is destroyed before the
    // base class handles it.
    case WM_NCDESTROY:
      if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DestroyWindow();
      break;
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

// ---- Drawing

void CButtonST::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // A checked check box counts as pressed, so it gets the sunken edge, the pressed colours and the
  // first icon.
  m_bIsPressed = (lpDIS->itemState & ODS_SELECTED) != 0 || (m_bIsCheckBox && m_nCheck != 0);
  m_bIsFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
  m_bIsDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
  const CRect item(lpDIS->rcItem);

  // Drawn off screen, then copied, so the button never flickers through
  // its layers.
  CDC* target = CDC::FromHandle(lpDIS->hDC);
  CDC dc;
  dc.CreateCompatibleDC(target);
  CBitmap picture;
  picture.CreateCompatibleBitmap(target, item.Width(), item.Height());
  CBitmap* oldPicture = dc.SelectObject(&picture);
  CRect rect(0, 0, item.Width(), item.Height());
  // White remains visible wherever the background hook leaves pixels unpainted.
  dc.FillSolidRect(&rect, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  HGDIOBJ oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;

  OnDrawBackground(&dc, &rect);
  OnDrawBorder(&dc, &rect);

  CString title;
  GetWindowText(title);
  const BOOL hasTitle = !title.IsEmpty();
  // The caption starts as the whole button. OnDrawIcon moves its left edge past the icon, so it
  // must run before the title is drawn.
  CRect caption = rect;
  if (m_csIcons[0].hIcon != nullptr)
    OnDrawIcon(&dc, hasTitle, &rect, &caption, m_bIsPressed, m_bIsDisabled);
  if (hasTitle) {
    // Hover and pressed come before focus, and focus before the normal colour. A disabled button
    // ignores all three and uses the system's grey.
    const int colour = m_bMouseOnButton || m_bIsPressed ? BTNST_COLOR_FG_IN
                       : m_bIsFocused                   ? BTNST_COLOR_FG_FOCUS
                                                        : BTNST_COLOR_FG_OUT;
    dc.SetTextColor(m_bIsDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : m_crColors[colour]);
    dc.DrawText(title, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (m_bIsFocused && DrawsFocusRect()) {
    CRect focus = rect;
    focus.DeflateRect(3, 3);
    dc.DrawFocusRect(&focus);
  }

  // The picture was drawn from 0, 0, while the item may lie elsewhere in the target, so only the
  // destination uses the item's offsets.
  target->BitBlt(item.left, item.top, item.Width(), item.Height(), &dc, 0, 0, SRCCOPY);
  // The old objects go back in because picture is destroyed before dc, and a bitmap still selected
  // cannot be deleted.
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  dc.SelectObject(oldPicture);
}

DWORD CButtonST::OnDrawBackground(CDC* pDC, CRect* pRect) {
  const int colour = m_bMouseOnButton || m_bIsPressed ? BTNST_COLOR_BK_IN
                     : m_bIsFocused                   ? BTNST_COLOR_BK_FOCUS
                                                      : BTNST_COLOR_BK_OUT;
  pDC->FillSolidRect(pRect, m_crColors[colour]);
  return BTNST_OK;
}

DWORD CButtonST::OnDrawBorder(CDC* pDC, CRect* pRect) {
  if (!m_bDrawBorder) return BTNST_OK;
  CRect edge = *pRect;
  // Pressed is tested first, so even a flat button sinks. A flat button that is not pressed has an
  // edge only under the mouse.
  if (m_bIsPressed)
    pDC->DrawEdge(&edge, BDR_SUNKENOUTER, BF_RECT);
  else if (!m_bIsFlat)
    pDC->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
  else if (m_bMouseOnButton)
    pDC->DrawEdge(&edge, BDR_RAISEDINNER, BF_RECT);
  return BTNST_OK;
}

// Slot 0 is the icon for hover or pressed, slot 1 the one for rest. A check box goes by its
// pressed state alone and ignores hover. Without a second icon slot 0 serves for both.
int CButtonST::IconIndex(BOOL bIsPressed) const {
  const bool in = m_bIsCheckBox ? bIsPressed != FALSE : (bIsPressed || m_bMouseOnButton);
  if (in || m_csIcons[1].hIcon == nullptr) return 0;
  return 1;
}

CRect CButtonST::ImageRect(const RECT& item, BOOL bHasTitle, CRect* rpCaption, int cx,
                           int cy) const {
  const CRect box(item);
  CRect image;
  // For a 16 by 16 icon in a 100 by 30 box the top is (30 - 16) / 2 = 7. With a title the icon's
  // left is 3 and the caption starts at 3 + 16 + 3 = 22; without one the left is (100 - 16) / 2 =
  // 42.
  image.top = box.top + (box.Height() - cy) / 2;
  if (bHasTitle) {
    image.left = box.left + 3;
    // The minimum stops a wide icon from pushing the caption's left edge past its right one.
    if (rpCaption != nullptr) rpCaption->left = std::min(rpCaption->right, image.left + cx + 3);
  } else {
    image.left = box.left + (box.Width() - cx) / 2;
  }
  image.right = image.left + cx;
  image.bottom = image.top + cy;
  return image;
}

void CButtonST::OnDrawIcon(CDC* pDC, BOOL bHasTitle, RECT* rpItem, CRect* rpCaption,
                           BOOL bIsPressed, BOOL bIsDisabled) {
  const STRUCT_ICON& icon = m_csIcons[IconIndex(bIsPressed)];
  if (icon.hIcon == nullptr) return;
  const int cx = static_cast<int>(icon.dwWidth);
  const int cy = static_cast<int>(icon.dwHeight);
  const CRect image = ImageRect(*rpItem, bHasTitle, rpCaption, cx, cy);
  pDC->DrawState(image.TopLeft(), CSize(cx, cy), icon.hIcon,
                 DST_ICON | (bIsDisabled ? DSS_DISABLED : DSS_NORMAL),
                 static_cast<HBRUSH>(nullptr));
}

// ---- The themed button

DWORD CXPStyleButtonST::OnDrawBackground(CDC* pDC, CRect* pRect) {
  if (m_Theme.IsAppThemed()) {
    // The toolbar's button for a flat one, else the push button.
    if (HTHEME theme = m_Theme.OpenThemeData(m_hWnd, m_bIsFlat ? L"TOOLBAR" : L"BUTTON")) {
      // Disabled wins over pressed, and pressed over hover. Part 1 is the button in both theme
      // classes, and its first four states have the same order, so one number fits either.
      const int state = m_bIsDisabled ? 4 : m_bIsPressed ? 3 : m_bMouseOnButton ? 2 : 1;
      const HRESULT drawn = m_Theme.DrawThemeBackground(theme, *pDC, 1, state, pRect, nullptr);
      m_Theme.CloseThemeData(theme);
      // The theme handle is closed before this test, and any result but S_OK goes on to the plain
      // colours.
      if (drawn == S_OK) return BTNST_OK;
    }
  }
  return CButtonST::OnDrawBackground(pDC, pRect);
}
