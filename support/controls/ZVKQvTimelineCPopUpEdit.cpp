#include "ZVKQvTimelineCPopUpEdit.h"

#include <cwchar>

#include "ZVKCLocale.h"
#include "ZVKHelpers.h"
#include "ZVKQvTimelineCTimeline.h"

namespace ZVKQvTimeline {

BEGIN_MESSAGE_MAP(CPopUpEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CPopUpEdit::Commit() {
  // Giving the focus back takes it from the box, which commits again from
  // inside this one: that inner call has nothing to add.
  if (m_control == nullptr || m_committing) return;
  m_committing = true;
  ShowWindow(SW_HIDE);
  m_control->SetFocus();
  m_committing = false;
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  const double value = wcstod_l(text.GetString(), nullptr, ZVKCLocale());
  m_control->SetCurrentTick(ZVKTruncateToInt(value + 0.5), true);
}

UINT CPopUpEdit::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }

void CPopUpEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CEdit::OnKeyDown(key, repeat, flags);
  if (key == VK_RETURN) Commit();
}

void CPopUpEdit::OnKillFocus(CWnd* newWindow) {
  CEdit::OnKillFocus(newWindow);
  Commit();
}

}  // namespace ZVKQvTimeline
