/*
 * Hosts the timeline dialog in a dock bar and keeps the bar as high as the dialog needs.
 * CreateBarContent makes the dialog the bar's client; later calls find it again through
 * TimelineOf, which checks the client's class at run time and gives null for anything else. Both
 * layout callbacks take their height from ContentHeight, which asks the dialog. A height change
 * comes in through Relayout, which floats a floating bar again and has the manager show a docked
 * one again.
 */
#include "timeline/CMarloTimelineDockBar.h"

#include <COrvexUiDockBarManager.h>
#include <mfc/AfxModuleState.h>

#include <algorithm>

#include "CMarloApp.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

// {BDA4EDB6-B65D-4519-AF2A-7233B323CA3E}
constexpr UUID kBarId = {
    0xBDA4EDB6, 0xB65D, 0x4519, {0xAF, 0x2A, 0x72, 0x33, 0xB3, 0x23, 0xCA, 0x3E}};

constexpr UINT kCaptionText = 4000;
constexpr int kCloseCaptionButton = 3;
constexpr int kInitialFloatingWidth = 500;
constexpr int kInitialFloatingHeight = 85;
// The content height when the client is no timeline window.
constexpr int kFallbackContentHeight = 85;
const wchar_t kHelpTopic[] = L"timeline_overview.htm#Timeline_Window_Overview";

CMarloTimelineDlg* TimelineOf(const COrvexUiDockBar& bar) {
  CWnd* client = bar.DockBarClientWnd();
  return client != nullptr && client->IsKindOf(RUNTIME_CLASS(CMarloTimelineDlg))
             ? static_cast<CMarloTimelineDlg*>(client)
             : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMarloTimelineDockBar, COrvexUiDockBar)

CMarloTimelineDockBar::CMarloTimelineDockBar() {
  SetInitialSizeFloating(CSize(kInitialFloatingWidth, kInitialFloatingHeight));
}

void CMarloTimelineDockBar::BarGuid(UUID& id) { id = kBarId; }

UUID CMarloTimelineDockBar::BarGuid() const { return kBarId; }

UUID CMarloTimelineDockBar::DockBarId() { return kBarId; }

CString CMarloTimelineDockBar::BarCaption() const {
  return CString(MarloUI().LocalizedString(kCaptionText).AsWide());
}

bool CMarloTimelineDockBar::CreateBarContent() {
  // The module state passed here makes the dialog template come from this module's resources
  // instead of the host's.
  if (!CreateDockBarClientDialog(CMarloTimelineDlg::kTemplateId, nullptr,
                                 RUNTIME_CLASS(CMarloTimelineDlg), AfxGetStaticModuleState()))
    return false;
  // A client of another class counts as failure, since the rest of the bar works through
  // TimelineOf.
  if (TimelineOf(*this) == nullptr) return false;
  ShowCaptionButton(kCloseCaptionButton, true);
  return true;
}

void CMarloTimelineDockBar::OnBarHelp() { Marlo2SDK::MarloApp().DoHelp(kHelpTopic); }

void CMarloTimelineDockBar::OnToggleDocking(bool docked) {
  if (!docked) RefloatAtWidth();
}

void CMarloTimelineDockBar::OnBarShown(bool shown) {
  if (CMarloTimelineDlg* timeline = TimelineOf(*this)) timeline->OnDockBarShown(shown);
  Marlo2SDK::MarloApp().SetMenuDirty();
}

CSize CMarloTimelineDockBar::OnCalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = COrvexUiDockBar::OnCalcFixedLayout(bStretch, bHorz);
  size.cy = ContentHeight();
  return size;
}

CSize CMarloTimelineDockBar::OnCalcDynamicLayout(int nLength, DWORD dwMode) {
  CSize size = COrvexUiDockBar::OnCalcDynamicLayout(nLength, dwMode);
  // Only the width has a lower bound: a base width of 500 becomes 560, one of 700 stays. The base
  // height is dropped in favour of the content's.
  size.cx = std::max<LONG>(size.cx, kMinimumWidth);
  size.cy = ContentHeight();
  return size;
}

int CMarloTimelineDockBar::ContentHeight() const {
  CRect borders;
  CalculateNCBorders(borders, DockLocation());
  CMarloTimelineDlg* timeline = TimelineOf(*this);
  const int content = timeline != nullptr ? timeline->IdealHeight() : kFallbackContentHeight;
  return borders.top + borders.bottom + content;
}

void CMarloTimelineDockBar::Relayout() {
  if (IsFloating()) {
    RefloatAtWidth();
    return;
  }
  // Showing it again makes the dock site lay it out at its new height.
  OrvexDockBarManager().ShowDockBar(kBarId, true, false);
}

void CMarloTimelineDockBar::RefloatAtWidth() {
  // The frame belongs to the application's MFC state, so that state is current while the frame is
  // used; the macro restores the former one on return.
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CFrameWnd* frame = GetDockingFrame();
  if (frame == nullptr) return;
  const CSize borders = CalculateNCBorderSize(DockLocation());
  CRect rect;
  frame->GetWindowRect(&rect);
  // The window rectangle includes the borders but the layout length does not, so their width comes
  // off first.
  rect.right -= borders.cx;
  if (m_pDockContext != nullptr) m_pDockContext->m_nHitTest = 0;
  CalcDynamicLayout(rect.Width(), LM_HORZ);
  frame->FloatControlBar(this, rect.TopLeft(),
                         CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (GetBarStyle() & CBRS_FLOAT_MULTI));
}
