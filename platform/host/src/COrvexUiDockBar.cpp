/*
 * Sizes, docks and floats a control bar and fills its client area with one dialog. Both layout
 * calculations start from m_sizeFloating, which CalcDynamicLayout updates while the bar floats.
 * CreateDockBarClientDialog needs the bar's window first; from then on the bar owns the dialog,
 * and FitClient stretches it over the client area at each OnSize. ToggleDocking moves the bar
 * between floating and docked and reports the new state through OnToggleDocking.
 */
#include "COrvexUiDockBar.h"

#include <win32/Unsupported.h>

#include <algorithm>

#include "COrvexUiDockBarDialog.h"
#include "COrvexUiDockBarManager.h"

IMPLEMENT_DYNAMIC(COrvexUiDockBar, CControlBar)
IMPLEMENT_DYNAMIC(COrvexUiDockBarDialog, COrvexUiDialog)

BEGIN_MESSAGE_MAP(COrvexUiDockBar, CControlBar)
  ON_WM_SIZE()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

COrvexUiDockBarDialog::~COrvexUiDockBarDialog() = default;

COrvexUiDockBar::COrvexUiDockBar() = default;

// Destroying the window before the delete lets the dialog's message handlers run on a complete
// object.
COrvexUiDockBar::~COrvexUiDockBar() {
  if (m_pClient != nullptr) {
    if (m_pClient->GetSafeHwnd() != nullptr) m_pClient->DestroyWindow();
    delete m_pClient;
    m_pClient = nullptr;
  }
}

CSize COrvexUiDockBar::OnCalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (bStretch && bHorz && m_pDockSite != nullptr && m_pDockSite->GetSafeHwnd() != nullptr) {
    CRect client;
    m_pDockSite->GetClientRect(&client);
    return CSize(client.Width(), m_sizeFloating.cy);
  }
  return m_sizeFloating;
}

CSize COrvexUiDockBar::OnCalcDynamicLayout(int nLength, DWORD dwMode) {
  // A negative length or LM_MRUWIDTH asks for no particular length, so the remembered size is
  // returned.
  if (nLength < 0 || (dwMode & LM_MRUWIDTH) != 0) return m_sizeFloating;
  const CSize borders = CalculateNCBorderSize(DockLocation());
  // nLength is treated as a client length: 300 with side borders of 8 each gives a width of 316,
  // the height staying as remembered.
  if ((dwMode & LM_HORZ) != 0) return CSize(nLength + borders.cx, m_sizeFloating.cy);
  return CSize(m_sizeFloating.cx, nLength + borders.cy);
}

CSize COrvexUiDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  return OnCalcFixedLayout(bStretch, bHorz);
}

CSize COrvexUiDockBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  const CSize size = OnCalcDynamicLayout(nLength, dwMode);
  // Docked layouts and queries for docking must not overwrite the size the bar returns to when it
  // floats.
  if (IsFloating() && nLength >= 0 && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) == 0)
    m_sizeFloating = size;
  return size;
}

bool COrvexUiDockBar::CreateDockBarClientDialog(UINT nIDTemplate, HINSTANCE hResource,
                                                CRuntimeClass* pDialogClass,
                                                AFX_MODULE_STATE* pModuleState) {
  if (m_hWnd == nullptr || pDialogClass == nullptr ||
      !pDialogClass->IsDerivedFrom(RUNTIME_CLASS(COrvexUiDockBarDialog)))
    return false;
  if (m_pClient != nullptr)
    OrvexUnsupported("COrvexUiDockBar::CreateDockBarClientDialog", "a second client dialog");
  AFX_MODULE_STATE* state = pModuleState != nullptr ? pModuleState : AfxGetModuleState();
  AFX_MANAGE_STATE(state);
  auto* dialog = dynamic_cast<COrvexUiDockBarDialog*>(pDialogClass->CreateObject());
  if (dialog == nullptr) return false;
  // Set before Create, which sends WM_INITDIALOG, so the dialog can reach its bar from there.
  dialog->m_pDockBar = this;
  // The template comes from the module asked for: the dialog loads from the
  // state's resource handle, so that is pointed there for the creation.
  const HINSTANCE previous = state->m_hCurrentResourceHandle;
  state->m_hCurrentResourceHandle =
      hResource != nullptr ? hResource
                           : AfxFindResourceHandle(MAKEINTRESOURCEW(nIDTemplate), RT_DIALOG);
  const BOOL made = dialog->Create(nIDTemplate, this);
  state->m_hCurrentResourceHandle = previous;
  if (!made) {
    delete dialog;
    return false;
  }
  // Whatever the template says, the client is a borderless child of the bar.
  dialog->ModifyStyle(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, WS_CHILD,
                      SWP_FRAMECHANGED);
  if (dialog->GetParent() != this) dialog->SetParent(this);
  // Until here m_pClient is null and FitClient does nothing, so sizing during creation cannot
  // touch a half-made dialog; hence the explicit fit.
  m_pClient = dialog;
  FitClient();
  dialog->ShowWindow(SW_SHOWNA);
  return true;
}

CWnd* COrvexUiDockBar::DockBarClientWnd() const { return m_pClient; }

void COrvexUiDockBar::ShowCaptionButton(int button, bool show) {
  if (show)
    m_captionButtons.insert(button);
  else
    m_captionButtons.erase(button);
}

void COrvexUiDockBar::CalculateNCBorders(CRect& borders, UINT nDockLocation) const {
  // AdjustWindowRectEx grows an empty rectangle by the frame. If it gives -8, -31, 8, 8, the
  // borders are 8, 31, 8, 8: four widths and not a rectangle, which CalculateNCBorderSize adds up
  // to 16 by 39.
  RECT outer{0, 0, 0, 0};
  switch (nDockLocation) {
    case AFX_IDW_DOCKBAR_FLOAT:
      AdjustWindowRectEx(&outer, CFrameWnd::kFloatingStyle, FALSE, CFrameWnd::kFloatingExStyle);
      break;
    case AFX_IDW_DOCKBAR_TOP:
    case AFX_IDW_DOCKBAR_BOTTOM:
      AdjustWindowRectEx(&outer, kDockedStyle, FALSE, kDockedExStyle);
      break;
    default:
      OrvexUnsupported("COrvexUiDockBar::CalculateNCBorders", "docking along a side edge");
  }
  borders.SetRect(-outer.left, -outer.top, outer.right, outer.bottom);
}

CSize COrvexUiDockBar::CalculateNCBorderSize(UINT nDockLocation) const {
  CRect borders;
  CalculateNCBorders(borders, nDockLocation);
  return CSize(borders.left + borders.right, borders.top + borders.bottom);
}

UINT COrvexUiDockBar::DockLocation() const {
  return IsFloating() ? AFX_IDW_DOCKBAR_FLOAT : m_nDockSite;
}

void COrvexUiDockBar::ToggleDocking() {
  if (m_hWnd == nullptr || m_pDockSite == nullptr) return;
  if (IsFloating()) {
    if (m_pManager == nullptr)
      OrvexUnsupported("COrvexUiDockBar::ToggleDocking", "docking a bar no manager made");
    m_pManager->DockBarAtSite(this);
    OnToggleDocking(true);
    return;
  }
  CRect window;
  // The docked window's screen position is passed on as the place to float it at.
  GetWindowRect(&window);
  m_pDockSite->FloatControlBar(this, window.TopLeft(),
                               CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (m_dwStyle & CBRS_FLOAT_MULTI));
  // Laid out again before the notice, so OnToggleDocking(false) comes after the dock sites have
  // been rearranged.
  if (m_pManager != nullptr) m_pManager->LayoutDockSites();
  OnToggleDocking(false);
}

void COrvexUiDockBar::FitClient() {
  if (m_pClient == nullptr || m_pClient->GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  m_pClient->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

void COrvexUiDockBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  FitClient();
}

void COrvexUiDockBar::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
  // A double click on the caption ends here; other hits go on to the base class.
  if (nHitTest == HTCAPTION) {
    ToggleDocking();
    return;
  }
  CControlBar::OnNcLButtonDblClk(nHitTest, point);
}

BOOL COrvexUiDockBar::OnHelpInfo(HELPINFO*) {
  // TRUE marks the request as handled, so it is not passed on to the parent window.
  OnBarHelp();
  return TRUE;
}
