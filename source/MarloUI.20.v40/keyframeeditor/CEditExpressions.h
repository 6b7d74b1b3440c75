#pragma once

// The expression section's edit. It tells its parent about every key,
// character, clipboard action and click before handling it (the parent may
// drop it), and after each character it handled; it keeps a one-level undo of
// its own and paints a cue text in place of its content while one is set.
//
// Messages to the parent (SendMessage, wParam the edit's control id):
//   kPasteMessage      WM_PASTE arrived           nonzero drops the paste
//   kCharMessage       WM_CHAR, before handling   lParam the character; nonzero drops it
//   kCutMessage        WM_CUT arrived             nonzero drops the cut
//   kKeyDownMessage    WM_KEYDOWN                 lParam the key; nonzero drops it
//   kMouseDownMessage  left or right button down  lParam the mouse flags; nonzero drops it
//   kCharDoneMessage   after a handled WM_CHAR    lParam the character
//   kListSelChangeMessage, kListDoubleClickMessage: a completion list's
//                      selection changed / item double-clicked (wParam the list id);
//                      the lists are pop-ups owned by the edit, which hands
//                      their notifications on
//   kModifiedFocusLostMessage  the edit lost the focus while modified, to a
//                      window that is not one of the completion lists

#include <afx.h>
#include <windows.h>

#include "CZVKString.h"

class CEditExpressions : public CEdit {
 public:
  static constexpr UINT kPasteMessage = 0x800;
  static constexpr UINT kCharMessage = 0x801;
  static constexpr UINT kCutMessage = 0x802;
  static constexpr UINT kKeyDownMessage = 0x804;
  static constexpr UINT kMouseDownMessage = 0x805;
  static constexpr UINT kCharDoneMessage = 0x806;
  static constexpr UINT kListSelChangeMessage = 0x807;
  static constexpr UINT kListDoubleClickMessage = 0x808;
  static constexpr UINT kModifiedFocusLostMessage = 0x809;
  // The completion lists' ids: losing the focus to one of them is no leaving.
  static constexpr int kCompletionListIds[3] = {4660, 22136, 22153};
  // The cue text's colour is the grey-text colour times this, per channel.
  static constexpr double kCueTextShade = 0.7;

  CEditExpressions() = default;
  ~CEditExpressions() override = default;
  CEditExpressions(const CEditExpressions&) = delete;
  CEditExpressions& operator=(const CEditExpressions&) = delete;

  // Painted, centred on one line, instead of the content while not empty.
  CZVKString CueText;
  // What the next undo (WM_UNDO or EM_UNDO, typed Ctrl+Z) puts back. The whole text is kept: a cut
  // undo would store the shortened text on the next apply.
  CZVKString UndoText;

  // The cue text's colour: COLOR_GRAYTEXT with each channel times 0.7,
  // truncated.
  static COLORREF CueTextColor();

 protected:
  // WM_UNDO and EM_UNDO: swap the text with UndoText (caret at the end, scrolled into
  // view, modified set), answers 1. The other messages of the list above go
  // to the parent first.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT AskParent(UINT message, LPARAM lParam);
  // The focus went to `next` (may be null): no message for no window and
  // for the completion lists.
  void ReportFocusLoss(HWND next);
};
