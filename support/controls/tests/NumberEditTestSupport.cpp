/*
 * Gives number edits a real owner window and drives them with input. Attach subclasses a fresh
 * control, OnWndMsg logs what the edit sends, and the free functions pump the queue so the logs
 * can be checked on return. An edit needs the focus before text is typed.
 */
#include "NumberEditTestSupport.h"

#include <gtest/gtest.h>
#include <win32/InputEvents.h>

namespace numedit_test {

COwnerWnd::COwnerWnd() {
  EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), L"NumberEditOwner",
                       WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 300, 200), nullptr, 0));
  SetActiveWindow();
  Pump();
}

// Destroyed here, while the OnWndMsg override and the logs it fills still exist.
COwnerWnd::~COwnerWnd() { DestroyWindow(); }

void COwnerWnd::Attach(CZVKNumberEdit& edit, const CRect& place, DWORD extraStyle) {
  const HWND control = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | extraStyle,
      place.left, place.top, place.Width(), place.Height(), m_hWnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_nextId++)), AfxGetInstanceHandle(), nullptr);
  // A failed ASSERT only returns from Attach; the calling test runs on.
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(edit.SubclassWindow(control));
  Pump();
}

BOOL COwnerWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == CZVKNumberEdit::ChangedMessage()) {
    const auto* operation = reinterpret_cast<const ZVKNumberEditOperation*>(wParam);
    // An HWND with no permanent CWnd gives null, logged as value 0.0 and not undefined.
    const auto* edit = static_cast<CZVKNumberEdit*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
    changed.push_back({operation->code, operation->operand, edit != nullptr ? edit->GetValue() : 0.0,
                       edit != nullptr && edit->IsUndefined()});
    events.push_back({Event::kChanged, 0});
    *pResult = answer;
    // Returning here keeps a changed message from also being logged as private.
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) >= 1000) {
    commandCodes.push_back(HIWORD(wParam));
    events.push_back({Event::kCommand, HIWORD(wParam)});
  }
  if (message >= 1000 && message < 2000) events.push_back({Event::kPrivate, message});
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void Pump() {
  MSG msg;
  // The cap ends the loop even if handlers keep posting; at three messages a key, 400 keys would
  // need 1200.
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void FocusEdit(CZVKNumberEdit& edit) {
  edit.SetFocus();
  Pump();
}

void TypeAndEnter(const wchar_t* text) {
  orvex::input::TypeText(text);
  orvex::input::TypeKey(VK_RETURN);
  Pump();
}

CString TextOf(const CZVKNumberEdit& edit) {
  CString text;
  edit.GetWindowText(text);
  return text;
}

}  // namespace numedit_test
