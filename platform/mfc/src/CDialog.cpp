/*
 * Ties a C++ dialog object to a window that the system builds from a template. Create,
 * CreateIndirect and DoModal follow one order: register control classes, install a thread hook,
 * make the dialog, remove the hook. The hook attaches the first new window to the object waiting
 * in t_pending and puts AfxWndProc in front of its procedure, so DialogProcedure can find the
 * object when WM_INITDIALOG arrives. Data moves between controls and members through UpdateData,
 * on opening and again on OK. Modal dialogs also share one message filter hook per thread, counted
 * by nesting depth.
 */
#include "mfc/CDialog.h"

#include "mfc/CDataExchange.h"

namespace {

// The dialog waiting for its window on this thread.
thread_local CDialog* t_pending = nullptr;

// The message filter hook of this thread's modal dialogs, one for all of
// them however deep they nest, so no window is offered a message twice.
thread_local HHOOK t_messageFilter = nullptr;
// Number of DoModal calls now running on this thread. The filter hook goes in on the step from 0
// to 1 and comes out on the step back to 0.
thread_local int t_modalDepth = 0;

// A template may name any common control: their classes are registered
// before a dialog is made, as the framework does.
void RegisterCommonControlClasses() {
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&init);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_pParentWnd(pParentWnd) {
  m_nIDHelp = nIDTemplate;
}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() { UnhookCreation(); }

// Runs for each window created on the thread while the hook is in. The system creates the dialog
// window before its controls, so the first HCBT_CREATEWND after HookCreation is the dialog itself.
LRESULT CALLBACK CDialog::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  CDialog* dialog = t_pending;
  HHOOK hook = dialog != nullptr ? dialog->m_hook : nullptr;
  if (code == HCBT_CREATEWND && dialog != nullptr) {
    // Cleared before anything else, so that controls, or windows made by PreSubclassWindow, are
    // not attached to the dialog too.
    t_pending = nullptr;
    auto hwnd = reinterpret_cast<HWND>(wParam);
    dialog->Attach(hwnd);
    dialog->m_pModuleState = AfxGetModuleState();
    dialog->PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    // If AfxWndProc is already in place it is not recorded, or it would be stored as its own
    // predecessor.
    if (old != &CWnd::AfxWndProc) dialog->m_pfnSuper = old;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

void CDialog::HookCreation() {
  t_pending = this;
  m_hook = SetWindowsHookExW(WH_CBT, &CDialog::CreationHook, nullptr, GetCurrentThreadId());
}

// A second call finds m_hook null and does nothing, which lets the destructor repeat it. t_pending
// is still set here if creation failed before any window was made; left there, the next window
// would be attached to the wrong object.
void CDialog::UnhookCreation() {
  if (t_pending == this) t_pending = nullptr;
  if (m_hook != nullptr) {
    UnhookWindowsHookEx(m_hook);
    m_hook = nullptr;
  }
}

HWND CDialog::ParentHandle() const {
  return m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
}

// FALSE leaves a message to the system's default dialog handling. For WM_INITDIALOG, TRUE asks the
// system to set the first focus, and FALSE says OnInitDialog has set it.
INT_PTR CALLBACK CDialog::DialogProcedure(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
  return dialog != nullptr ? dialog->OnInitDialog() : TRUE;
}

// The modal loop of a dialog calls this before it handles a message. Returning 1 tells the loop
// that the message is used up, so it is not dispatched.
LRESULT CALLBACK CDialog::MessageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg != nullptr && msg->hwnd != nullptr) {
    // Up to the modal dialog the message is for (its top-level window).
    if (WalkPreTranslateTree(::GetAncestor(msg->hwnd, GA_ROOT), msg)) return 1;
  }
  return CallNextHookEx(t_messageFilter, code, wParam, lParam);
}

// Returns the value given to EndDialog, or -1 when the object already has a window or the dialog
// can't be made. With one dialog opened from another the depth goes 1, 2, 1, 0, and only the last
// step removes the filter.
INT_PTR CDialog::DoModal() {
  if (m_hWnd != nullptr) return -1;
  HINSTANCE instance = AfxGetResourceHandle();
  RegisterCommonControlClasses();
  if (t_modalDepth++ == 0)
    t_messageFilter = SetWindowsHookExW(WH_MSGFILTER, &CDialog::MessageFilterHook, nullptr,
                                        GetCurrentThreadId());
  // DialogBoxParamW returns only when the dialog closes, so this hook stays in for the dialog's
  // whole life. With t_pending cleared it merely passes calls on.
  HookCreation();
  const INT_PTR result = ::DialogBoxParamW(instance, m_lpszTemplateName, ParentHandle(),
                                           &CDialog::DialogProcedure, 0);
  UnhookCreation();
  if (--t_modalDepth == 0 && t_messageFilter != nullptr) {
    UnhookWindowsHookEx(t_messageFilter);
    t_messageFilter = nullptr;
  }
  // The window is gone; an object that missed it lets go of nothing.
  if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd) {
  if (m_hWnd != nullptr) return FALSE;
  m_lpszTemplateName = lpszTemplateName;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  RegisterCommonControlClasses();
  HookCreation();
  HWND hwnd = ::CreateDialogParamW(AfxGetResourceHandle(), lpszTemplateName, ParentHandle(),
                                   &CDialog::DialogProcedure, 0);
  UnhookCreation();
  // Success needs the hook to have attached this very window; a window alone is not enough.
  return hwnd != nullptr && hwnd == m_hWnd ? TRUE : FALSE;
}

// Works like Create but takes the template from memory, so m_lpszTemplateName stays as it was.
BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  if (m_hWnd != nullptr) return FALSE;
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  RegisterCommonControlClasses();
  HookCreation();
  HWND hwnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), lpDialogTemplate,
                                           ParentHandle(), &CDialog::DialogProcedure, 0);
  UnhookCreation();
  return hwnd != nullptr && hwnd == m_hWnd ? TRUE : FALSE;
}

// The system call is meant for modal dialogs, where nResult becomes the result of DoModal. OnOK
// and OnCancel both end here, which matters for a dialog made with Create.
void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

// With lParam 0, wParam gives the direction: 0 for the next control, 1 for the previous.
// GotoDlgCtrl passes lParam 1, which makes wParam a window handle.
void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl != nullptr)
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
// The low word is the button's ID and the high word is DC_HASDEFID; the whole value is 0 when
// there is no default button.
DWORD CDialog::GetDefID() const {
  return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0));
}
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

// FALSE fills the controls from the members, TRUE reads them back. A CUserException from the
// exchange means a value was refused and becomes FALSE; other exceptions pass through to the
// caller.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// Refused data keeps the dialog open.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The base class goes first, so a handler it finds for IDOK or IDCANCEL takes the place of OnOK or
// OnCancel. BN_CLICKED is 0, so the Enter and Esc commands that the dialog keyboard code sends
// pass the same test.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
  if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    const WORD id = LOWORD(static_cast<DWORD>(wParam));
    if (id == IDOK || id == IDCANCEL) {
      if (id == IDOK)
        OnOK();
      else
        OnCancel();
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
  }
  return FALSE;
}
