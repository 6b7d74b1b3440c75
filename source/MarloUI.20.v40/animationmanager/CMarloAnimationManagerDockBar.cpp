/*
 * Holds the animation manager page as the client of a dock bar and passes each show or hide on to
 * it, so that the page switches its updates with the bar.
 */
#include "animationmanager/CMarloAnimationManagerDockBar.h"

#include "CMarloApp.h"
#include "animationmanager/CMarloAnimationManagerDlg.h"
#include "shell/CMarloUI.h"

IMPLEMENT_DYNCREATE(CMarloAnimationManagerDockBar, COrvexUiDockBar)

const GUID CMarloAnimationManagerDockBar::kBarGuid = {
    0x4DA54EDC, 0xCFD2, 0x4579, {0x98, 0xFB, 0xD7, 0xCA, 0x92, 0x30, 0x9B, 0x61}};

namespace {
constexpr UINT kCaptionText = 9500;
}  // namespace

CString CMarloAnimationManagerDockBar::BarCaption() const {
  return CString(MarloUI().LocalizedString(kCaptionText).AsWide());
}

bool CMarloAnimationManagerDockBar::CreateBarContent() {
  if (!CreateDockBarClientDialog(CMarloAnimationManagerDlg::kTemplateId, nullptr,
                                 RUNTIME_CLASS(CMarloAnimationManagerDlg),
                                 AfxGetStaticModuleState()))
    return false;
  // Creation alone is not enough: OnBarShown needs a client of the page's class, so another kind
  // of client counts as failure.
  CWnd* client = DockBarClientWnd();
  if (client == nullptr || dynamic_cast<CMarloAnimationManagerDlg*>(client) == nullptr)
    return false;
  ShowCaptionButton(3, true);
  return true;
}

void CMarloAnimationManagerDockBar::OnBarHelp() {
  Marlo2SDK::MarloApp().DoHelp(CMarloAnimationManagerDlg::kHelpTopic);
}

void CMarloAnimationManagerDockBar::OnBarShown(bool shown) {
  auto* page = dynamic_cast<CMarloAnimationManagerDlg*>(DockBarClientWnd());
  // Without a page there is nothing to switch, and the menu is not marked either.
  if (page == nullptr) return;
  page->ShowPage(shown);
  Marlo2SDK::MarloApp().SetMenuDirty();
}
