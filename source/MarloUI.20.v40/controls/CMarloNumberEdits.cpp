#include "controls/CMarloNumberEdits.h"

#include "XG_SimpleArray.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

constexpr UINT kDragCursor = 14094;

// The plug-in's drag cursor, loaded at the first drag and kept for the life
// of the process.
void ShowPlugInDragCursor() {
  static const HCURSOR cursor = ::LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(kDragCursor));
  if (cursor != nullptr) ::SetCursor(cursor);
}

}  // namespace

CMarloRealNumberEdit::CMarloRealNumberEdit() {
  MarloUI().RealNumberEdits()->Append(this);
  SetDecimals(MarloUI().Settings()->EditBoxDigits());
  SetStep(1.0);
  SetDragStep(0.1);
  SetFineFactor(0.1);
}

CMarloRealNumberEdit::~CMarloRealNumberEdit() {
  XG_SimpleArray<CMarloRealNumberEdit*>& edits = *MarloUI().RealNumberEdits();
  for (int i = 0; i < edits.Count(); ++i) {
    if (edits[i] == this) {
      edits.Remove(i);
      break;
    }
  }
}

void CMarloRealNumberEdit::SetDragCursor() { ShowPlugInDragCursor(); }

void CMarloIntegerNumberEdit::SetDragCursor() { ShowPlugInDragCursor(); }

bool CMarloIntegerNumberEdit::OnInnerChar(UINT ch, UINT repeat, UINT flags) {
  // Posted first, so the parent handles the commit's (sent) changed message
  // before it.
  if (ch == L'\r' && m_hWnd != nullptr) ::PostMessageW(::GetParent(m_hWnd), kMarloIntegerEditEnterMessage, 0, 0);
  return CZVKIntegerNumberEdit::OnInnerChar(ch, repeat, flags);
}

void ApplyDecimalsToRealNumberEdits(int count) {
  XG_SimpleArray<CMarloRealNumberEdit*>& edits = *MarloUI().RealNumberEdits();
  for (int i = 0; i < edits.Count(); ++i)
    if (edits[i] != nullptr) edits[i]->SetDecimals(count);
}
