/*
 * Hosts the curve editor dialog as the client of a dock bar and passes the bar's events on to it.
 * CreateBarContent makes the client; after that the dialog is looked up from the bar whenever it
 * is needed, so no pointer to it is kept here. The layout overrides take the base class's size and
 * raise it to the minimums.
 */
#include "curveeditor/CMarloCurveEditorDockBar.h"

#include <mfc/AfxModuleState.h>

#include <algorithm>

#include "CMarloApp.h"
#include "curveeditor/CMarloCurveEditorDlg.h"
#include "shell/CMarloUI.h"

namespace {

constexpr int kCloseCaptionButton = 3;

// Null while the bar has no client or when the client is of another class; the run-time class
// check is what makes the static_cast valid.
CMarloCurveEditorDlg* EditorOf(const COrvexUiDockBar& bar) {
  CWnd* client = bar.DockBarClientWnd();
  return client != nullptr && client->IsKindOf(RUNTIME_CLASS(CMarloCurveEditorDlg))
             ? static_cast<CMarloCurveEditorDlg*>(client)
             : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMarloCurveEditorDockBar, COrvexUiDockBar)

CMarloCurveEditorDockBar::CMarloCurveEditorDockBar() {
  SetInitialSizeFloating(CSize(kInitialFloatingWidth, kInitialFloatingHeight));
}

UUID CMarloCurveEditorDockBar::BarGuid() const { return CMarloUI::kCurveEditorDockBarId; }

UUID CMarloCurveEditorDockBar::DockBarId() { return CMarloUI::kCurveEditorDockBarId; }

CString CMarloCurveEditorDockBar::BarCaption() const {
  return CString(MarloUI().LocalizedString(kCaptionText).AsWide());
}

bool CMarloCurveEditorDockBar::CreateBarContent() {
  if (!CreateDockBarClientDialog(CMarloCurveEditorDlg::kTemplateId, nullptr,
                                 RUNTIME_CLASS(CMarloCurveEditorDlg), AfxGetStaticModuleState()))
    return false;
  if (EditorOf(*this) == nullptr) return false;
  ShowCaptionButton(kCloseCaptionButton, true);
  return true;
}

void CMarloCurveEditorDockBar::OnBarHelp() {
  Marlo2SDK::MarloApp().DoHelp(CMarloCurveEditorDlg::kHelpTopic);
}

// May run without an editor; the menu is marked dirty either way.
void CMarloCurveEditorDockBar::OnBarShown(bool shown) {
  if (CMarloCurveEditorDlg* editor = EditorOf(*this)) editor->ShowEditor(shown);
  Marlo2SDK::MarloApp().SetMenuDirty();
}

// Only the height has a floor here: 300 × 40 from the base becomes 300 × 60.
CSize CMarloCurveEditorDockBar::OnCalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = COrvexUiDockBar::OnCalcFixedLayout(bStretch, bHorz);
  size.cy = std::max<LONG>(size.cy, kMinimumHeight);
  return size;
}

// Both sides have a floor: 300 × 40 becomes 500 × 60, while 760 × 300 passes unchanged.
CSize CMarloCurveEditorDockBar::OnCalcDynamicLayout(int nLength, DWORD dwMode) {
  CSize size = COrvexUiDockBar::OnCalcDynamicLayout(nLength, dwMode);
  size.cx = std::max<LONG>(size.cx, kMinimumWidth);
  size.cy = std::max<LONG>(size.cy, kMinimumHeight);
  return size;
}
