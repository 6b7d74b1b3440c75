/*
 * Two dialog bases on top of MFC's and a message box. The first settles a few window messages
 * itself. The second remembers by id where a dialog was last destroyed, keeps a minimum size, and
 * can ignore Escape and Enter; it does so in the window procedure, before the message map sees the
 * message.
 */
#include "COrvexDialog.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "COrvexApp.h"

// ---- COrvexDialog

IMPLEMENT_DYNAMIC(COrvexDialog, CDialog)

BEGIN_MESSAGE_MAP(COrvexDialog, CDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

COrvexDialog::COrvexDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {}

COrvexDialog::~COrvexDialog() = default;

int COrvexDialog::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Only -1 stops the creation of the window; any other result of the base is turned into 0.
  return CDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void COrvexDialog::OnDestroy() { CDialog::OnDestroy(); }

// Constructing and destroying the paint context marks the window as painted. Without it Windows
// would keep sending WM_PAINT.
void COrvexDialog::OnPaint() { CPaintDC dc(this); }

// TRUE without calling the base ends the help request here.
BOOL COrvexDialog::OnHelpInfo(HELPINFO*) { return TRUE; }

// ---- COrvexUiDialog

namespace {

// Where dialogs with an id were last destroyed, for this run.
struct Placements {
  std::mutex mutex;
  std::map<UUID, POINT> at;
};

Placements& RememberedPlacements() {
  static Placements placements;
  return placements;
}

// A dialog with a nil id has no remembered position; otherwise all such dialogs would share one.
bool IsNil(const UUID& id) { return id == UUID(); }

}  // namespace

IMPLEMENT_DYNAMIC(COrvexUiDialog, CDialog)

BEGIN_MESSAGE_MAP(COrvexUiDialog, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

COrvexUiDialog::COrvexUiDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {}

COrvexUiDialog::~COrvexUiDialog() = default;

BOOL COrvexUiDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (!IsNil(m_dialogId)) {
    Placements& placements = RememberedPlacements();
    // The lock is still held while the window moves, and moving sends WM_WINDOWPOSCHANGING to
    // OnWndMsg at once. That branch must not take this lock, as the mutex cannot be locked twice
    // by one thread.
    std::lock_guard<std::mutex> lock(placements.mutex);
    const auto found = placements.at.find(m_dialogId);
    if (found != placements.at.end())
      SetWindowPos(nullptr, found->second.x, found->second.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return result;
}

void COrvexUiDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A minimised window has no useful client area to lay the controls out in.
  if (nType != SIZE_MINIMIZED) m_Resize.Resize();
}

BOOL COrvexUiDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg == nullptr || m_hWnd == nullptr) return FALSE;
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_CHAR && pMsg->message != WM_SYSCHAR)
    return CDialog::PreTranslateMessage(pMsg);
  // Keys meant for a window outside this dialog are left alone. The others go to the dialog
  // manager, which handles Tab, the arrows and mnemonics.
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL COrvexUiDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_WINDOWPOSCHANGING && lParam != 0) {
    auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
    // With SWP_NOSIZE the width and height mean nothing. Otherwise each is raised on its own: with
    // a minimum of 300 by 200, a request for 250 by 400 becomes 300 by 400.
    if ((position->flags & SWP_NOSIZE) == 0) {
      position->cx = std::max(position->cx, static_cast<int>(m_minimumSize.cx));
      position->cy = std::max(position->cy, static_cast<int>(m_minimumSize.cy));
    }
  }
  // Done before the base handles the message, while the window still has its rectangle. The lock
  // ends with this block, before the base is called.
  if (message == WM_DESTROY && !IsNil(m_dialogId)) {
    RECT rect{};
    GetWindowRect(&rect);
    Placements& placements = RememberedPlacements();
    std::lock_guard<std::mutex> lock(placements.mutex);
    placements.at[m_dialogId] = POINT{rect.left, rect.top};
  }
  if (message == WM_COMMAND && !m_allowEscapeAndEnter) {
    // The dialog manager turns Escape and Enter into the Cancel and OK
    // commands; while the key is the one being handled, the command is taken
    // here and the dialog stays.
    const WORD id = LOWORD(static_cast<DWORD>(wParam));
    // The high bit says that the key is down. A click on Cancel arrives with Escape up and goes
    // through as usual.
    if ((id == IDCANCEL && (::GetKeyState(VK_ESCAPE) & 0x8000) != 0) ||
        (id == IDOK && (::GetKeyState(VK_RETURN) & 0x8000) != 0)) {
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
  }
  return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- The message box

int OrvexMessageBox(const wchar_t* text, const wchar_t* caption, UINT flags) {
  // The main window owns the box, so it takes no input until the box is closed.
  return ::MessageBoxW(OrvexApp().MainWnd(), text, caption, flags);
}
