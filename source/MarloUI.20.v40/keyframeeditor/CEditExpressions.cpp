/*
 * WindowProc sees each message before the message map and the base edit do, which gives the parent
 * its chance to drop input. A zero answer lets the message go on to CEdit, a nonzero one ends it
 * there. Undo bypasses the parent and exchanges the window text with UndoText. Painting is split
 * by CueText: the base edit paints while it is empty, and OnPaint draws everything itself
 * otherwise.
 */
#include "keyframeeditor/CEditExpressions.h"

#include "CZVKMemDC.h"
#include "keyframeeditor/CListBoxX.h"

BEGIN_MESSAGE_MAP(CEditExpressions, CEdit)
  ON_WM_PAINT()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

COLORREF CEditExpressions::CueTextColor() {
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  // The cast cuts off the fraction: a grey channel of 109 gives 76.3 and becomes 76.
  auto shade = [](BYTE channel) { return static_cast<BYTE>(channel * kCueTextShade); };
  return RGB(shade(GetRValue(grey)), shade(GetGValue(grey)), shade(GetBValue(grey)));
}

LRESULT CEditExpressions::AskParent(UINT message, LPARAM lParam) {
  CWnd* parent = GetParent();
  // Zero means "not dropped" to the callers, so an edit without a parent handles its input
  // normally.
  if (parent == nullptr) return 0;
  return parent->SendMessage(message, static_cast<WPARAM>(GetDlgCtrlID()), lParam);
}

void CEditExpressions::ReportFocusLoss(HWND next) {
  // Losing the focus to no window (the application was left) or to one of
  // the completion lists is no leaving of the edit.
  if (next == nullptr) return;
  // The permanent map finds only windows that have a lasting C++ object; for others the cast
  // yields null and the loss is reported.
  if (const auto* list = dynamic_cast<const CListBoxX*>(CWnd::FromHandlePermanent(next))) {
    for (int id : kCompletionListIds)
      if (list->ListId() == id) return;
  }
  AskParent(kModifiedFocusLostMessage, 0);
}

LRESULT CEditExpressions::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Typed Ctrl+Z reaches the edit as EM_UNDO, the menu's undo as WM_UNDO:
    // both swap with UndoText, never with the edit's own undo buffer.
    case EM_UNDO:
    case WM_UNDO: {
      // The current text must be read before it is overwritten. With "a+b" shown and "a" in
      // UndoText, the first undo shows "a" and stores "a+b"; a second one brings "a+b" back.
      CString current;
      GetWindowText(current);
      SetWindowText(UndoText.AsWide());
      UndoText = current;
      const int end = GetWindowTextLength();
      SetSel(end, end);
      // Setting the window text clears the edit's modified flag. Without this line, leaving the
      // edit after an undo would not be reported.
      SetModify(TRUE);
      return 1;
    }
    case WM_PASTE:
      if (AskParent(kPasteMessage, 0) != 0) return 0;
      break;
    case WM_CUT:
      if (AskParent(kCutMessage, 0) != 0) return 0;
      break;
    case WM_KEYDOWN:
      if (AskParent(kKeyDownMessage, static_cast<LPARAM>(wParam)) != 0) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (AskParent(kMouseDownMessage, static_cast<LPARAM>(wParam)) != 0) return 0;
      break;
    case WM_CHAR: {
      if (AskParent(kCharMessage, static_cast<LPARAM>(wParam)) != 0) return 0;
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      // Sent after the base has handled the character, so the parent can read the text with the
      // change in it.
      AskParent(kCharDoneMessage, static_cast<LPARAM>(wParam));
      return result;
    }
    case WM_COMMAND: {
      // The completion lists are pop-ups owned by the edit: their
      // notifications come here and go on to the section.
      const auto* list = dynamic_cast<const CListBoxX*>(
          CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
      // Commands from anything but a completion list go on to the base.
      if (list == nullptr) break;
      const UINT code = HIWORD(static_cast<DWORD>(wParam));
      const UINT forward = code == LBN_SELCHANGE ? kListSelChangeMessage
                           : code == LBN_DBLCLK  ? kListDoubleClickMessage
                                                 : 0;
      if (forward != 0 && GetParent() != nullptr)
        GetParent()->SendMessage(forward, static_cast<WPARAM>(list->ListId()), 0);
      return 0;
    }
    case WM_KILLFOCUS: {
      // Taken before the base handles the loss, since notifications sent from there could change
      // the flag.
      const bool modified = GetModify() != FALSE;
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (modified) ReportFocusLoss(reinterpret_cast<HWND>(wParam));
      return result;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void CEditExpressions::OnPaint() {
  if (CueText.Length() == 0) {
    Default();
    return;
  }
  // Constructed even though all drawing goes through the memory DC: it validates the update
  // region, without which WM_PAINT would keep coming.
  CPaintDC paint(this);
  CZVKMemDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
  CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
  dc.SetTextColor(CueTextColor());
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(CueText.AsWide(), -1, &client,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

void CEditExpressions::OnSetFocus(CWnd* pOldWnd) { CEdit::OnSetFocus(pOldWnd); }
