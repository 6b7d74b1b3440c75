/*
 * Shows a picture as a splash window with the build date and language drawn over it. It closes on
 * a left click or, when modeless, on a timer as well. If the constructor obtains an update service
 * address, a label slides in from the right edge, and a click on it runs the update check before
 * the splash closes. The modeless flag decides both how the window ends and whether the object
 * deletes itself.
 */
#include "dialogs/CMarloSplashDlg.h"

#include <mfc/AfxModuleState.h>
#include <mfc/CBitmap.h>
#include <mfc/CDC.h>
#include <mfc/CDataExchange.h>
#include <mfc/CFont.h>

#include <cmath>

#include "CMarloApp.h"
#include "ZVKRegistryKey.h"
#include "commands/CMarloCommand.h"
#include "shell/CMarloUpdateCheck.h"

namespace {

constexpr UINT kTemplate = 126;
constexpr UINT kBitmap = 516;
constexpr int kUpdateLabel = 1063;
// A COLORREF holds red in its lowest byte, so this is a dark red: 173, 0, 0.
constexpr COLORREF kLabelColour = 0x0000AD;
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kCloseAfter = 2000;
// With the update offer: the label's slide and a close that waits for it.
constexpr UINT_PTR kSlideTimer = 2;
constexpr UINT kSlideEvery = 10;
constexpr UINT kCloseAfterSlide = 2002;
constexpr double kSlideStep = 0.5;
// The text block's place: this far left of the picture's right edge, this
// far down from its top.
constexpr int kTextFromRight = 225;
constexpr int kTextTop = 15;
constexpr int kTextHeight = 13;
// The label is this much narrower than in the template.
constexpr int kLabelNarrowing = 23;

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

}  // namespace

BEGIN_MESSAGE_MAP(CMarloSplashDlg, COrvexDialog)
  ON_WM_TIMER()
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMarloSplashDlg::CMarloSplashDlg(CWnd* parent)
    : COrvexDialog(kTemplate, parent), m_labelBrush(kLabelColour) {
  // Only the success of the lookup matters here; the address itself is dropped.
  CZVKString service;
  m_updateLabel = UpdateServiceAddress(service) ? 1 : 0;
}

CMarloSplashDlg::~CMarloSplashDlg() {
  // The static module state is current while the bitmap is deleted, as it was when OnInitDialog
  // loaded it.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  delete m_bitmap;
  m_labelBrush.DeleteObject();
}

void CMarloSplashDlg::DoDataExchange(CDataExchange* pDX) {
  COrvexDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kUpdateLabel, m_label);
}

// MFC's last call for a window, so the object may go here. A modeless splash must therefore come
// from new, while a modal one stays its caller's.
void CMarloSplashDlg::PostNcDestroy() {
  COrvexDialog::PostNcDestroy();
  // The loader keeps no pointer to the splash it shows at load.
  if (m_modeless != 0) delete this;
}

BOOL CMarloSplashDlg::OnInitDialog() {
  COrvexDialog::OnInitDialog();
  {
    // LoadBitmap looks in the module whose state is current, so the switch has to come before it.
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    m_bitmap = new CBitmap;
    if (m_bitmap->LoadBitmap(kBitmap)) {
      BITMAP picture{};
      m_bitmap->GetBitmap(&picture);
      m_bitmapWidth = picture.bmWidth;
      m_bitmapHeight = picture.bmHeight;
    }
    SetWindowPos(nullptr, 0, 0, m_bitmapWidth, m_bitmapHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The border goes after the sizing, so the outer size stays that of the picture.
  ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);

  CZVKString language;
  ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kProductKey, L"Language", language);
  m_textBlock = Marlo2SDK::MarloApp().BuildDate() + L"\n" + language;

  if (m_label.GetSafeHwnd() != nullptr) {
    CRect label;
    m_label.GetWindowRect(&label);
    ScreenToClient(&label);
    CRect client;
    GetClientRect(&client);
    // The label starts with its left side on the client area's right edge, just out of view;
    // SlideLabel brings it in.
    m_label.SetWindowPos(nullptr, client.right, label.top, label.Width() - kLabelNarrowing,
                         label.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // A modal splash gets no close timer and waits for a click, though its label still slides.
  if (m_updateLabel != 0) SetTimer(kSlideTimer, kSlideEvery, nullptr);
  if (m_modeless != 0)
    SetTimer(kCloseTimer, m_updateLabel != 0 ? kCloseAfterSlide : kCloseAfter, nullptr);
  return TRUE;
}

// For a modeless splash DestroyWindow leads to PostNcDestroy, which deletes this object, so
// callers must not touch a member afterwards.
void CMarloSplashDlg::Close() {
  if (m_modeless != 0)
    DestroyWindow();
  else
    EndDialog(IDOK);
}

void CMarloSplashDlg::OnTimer(UINT_PTR id) {
  if (id == kSlideTimer) {
    SlideLabel();
    return;
  }
  if (id != kCloseTimer) {
    COrvexDialog::OnTimer(id);
    return;
  }
  // Stopped first, so the timer cannot fire again while the window is closing.
  KillTimer(kCloseTimer);
  Close();
}

void CMarloSplashDlg::SlideLabel() {
  if (m_label.GetSafeHwnd() == nullptr) {
    KillTimer(kSlideTimer);
    return;
  }
  CRect label;
  m_label.GetWindowRect(&label);
  ScreenToClient(&label);
  CRect client;
  GetClientRect(&client);
  // Fast at first, slowing as it nears its place: 1 - e^-t of the way.
  const int left = client.Width() - static_cast<int>((1.0 - std::exp(-m_labelSlide)) *
                                                     (label.Width() + 1));
  // The shift is cut to a whole number, so the one added to the width lets it reach the full width
  // after a few steps. A label 100 wide arrives once t passes ln 101, about 4.6: at t = 5 the
  // shift is 100.32, cut to 100, and the timer stops.
  m_labelSlide += kSlideStep;
  m_label.SetWindowPos(nullptr, left, label.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (left + label.Width() <= client.right) KillTimer(kSlideTimer);
}

void CMarloSplashDlg::OnLButtonDown(UINT, CPoint point) {
  if (m_updateLabel != 0 && m_label.GetSafeHwnd() != nullptr) {
    CRect label;
    m_label.GetWindowRect(&label);
    ScreenToClient(&label);
    // The check comes before Close, since the object may be gone after it. A click elsewhere only
    // closes.
    if (label.PtInRect(point)) RunUpdateCheck();
  }
  Close();
}

BOOL CMarloSplashDlg::OnEraseBkgnd(CDC* dc) {
  CDC picture;
  picture.CreateCompatibleDC(dc);
  CBitmap* formerBitmap = picture.SelectObject(m_bitmap);
  dc->BitBlt(0, 0, m_bitmapWidth, m_bitmapHeight, &picture, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that DC is destroyed, as it is drawn again on the
  // next erase.
  picture.SelectObject(formerBitmap);

  CFont font;
  font.CreateFont(kTextHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"Arial");
  const int formerMode = dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  CFont* formerFont = dc->SelectObject(&font);
  // A picture 600 wide puts the text's left side at 375.
  CRect text(m_bitmapWidth - kTextFromRight, kTextTop, m_bitmapWidth, m_bitmapHeight);
  dc->DrawText(m_textBlock.AsWide(), -1, &text, DT_LEFT | DT_TOP);
  dc->SetBkMode(formerMode);
  // The local font must be out of the DC before it is destroyed on return.
  dc->SelectObject(formerFont);
  return FALSE;
}

HBRUSH CMarloSplashDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (kind == CTLCOLOR_STATIC && control != nullptr && control->GetDlgCtrlID() == kUpdateLabel) {
    dc->SetBkColor(kLabelColour);
    dc->SetTextColor(GetSysColor(COLOR_WINDOW));
    // The system paints with this brush after the return, so it is a member kept until the
    // destructor.
    return m_labelBrush;
  }
  return COrvexDialog::OnCtlColor(dc, control, kind);
}
