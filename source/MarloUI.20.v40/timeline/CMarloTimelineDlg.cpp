/*
 * Runs the dockable timeline window: the timeline control on top, a row of playback, transform and
 * tick controls below it, and the animate button at the right. Notifications from the document,
 * its entities and the settings are either applied to the control at once or collected as dirty
 * bits, which a timer turns into one deferred refresh. In the other direction, the control's hooks
 * and the window's own buttons and edits write to the document through undo records. Gestures of
 * several steps share one transaction, which has to be begun before and ended after their writes.
 * A re-entrance counter, a source-of-change mark and a few flags keep the window from reacting to
 * its own writes.
 */
#include "timeline/CMarloTimelineDlg.h"

#include <COrvexObject.h>
#include <COrvexUiDockBarManager.h>
#include <CQvVukColor.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "CMarloAnimations.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloSmartObject.h"
#include "CZVKNumberEdit.h"
#include "IMarloAnimationProperties.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKRegistryKey.h"
#include "ZVKWindowHelpers.h"
#include "commands/CMarloObjectList.h"
#include "controls/CMarloFocusPreserver.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiSettings.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDockBar.h"

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloDocumentProperties;

namespace {

// Controls of template 125.
enum : UINT {
  kPlayId = 1193,
  kStopId = 1194,
  kPositionModeId = 1045,
  kRotationModeId = 1046,
  kScaleModeId = 1047,
  kIkId = 1195,
  kFitId = 1196,
  kXEditId = 1029,
  kYEditId = 1031,
  kZEditId = 1033,
  kTicksEditId = 1037,
  kTicksLabelId = 1036,
  kXLabelId = 1030,
  kYLabelId = 1032,
  kZLabelId = 1034,
  kAnimateId = 1192,
};

// Icons and tooltips (UI texts) of the buttons.
enum : int {
  kPlayIcon = 407,
  kPlayPressedIcon = 405,
  kStopIcon = 410,
  kPositionIcon = 402,
  kRotationIcon = 403,
  kScaleIcon = 409,
  kIkIcon = 14121,
  kIkPressedIcon = 14122,
  kFitIcon = 14133,
};
enum : UINT {
  kPlayTip = 4100,
  kStopTip = 4101,
  kPositionTip = 4102,
  kRotationTip = 4103,
  kScaleTip = 4104,
  kAnimateTip = 4105,
  kIkTip = 4145,
  kFitTip = 4146,
};

// Undo record names (UI texts).
enum : UINT {
  kAnimateModeText = 4108,
  kValueEditText = 4113,
  kCurrentTickText = 4122,
  kIkText = 4144,
  kTickGestureText = 4402,
};
// "The stored timeline range %g to %g …; it shows %g to %g."
constexpr UINT kStoredRangeText = 4150;

// Read in the constructor and written back in the destructor, so the compact layout carries over
// from one session to the next.
const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kCompactModeValue[] = L"TimelineCompactMode";
const wchar_t kHelpTopic[] = L"timeline_overview.htm#Timeline_Window_Overview";

// Layout in pixels.
constexpr int kAnimateWidth = 70;
// Five pixels more than the animate button is wide (75 against 70), which leaves a gap between the
// timeline and the button.
constexpr int kTimelineRightGap = 75;
constexpr int kRowGap = 5;
constexpr int kButtonSize = 25;
constexpr int kEditHeight = 20;
constexpr int kAxisLabelWidth = 15;
// Below this width the axis edits shrink from the wide to the narrow size; see Layout.
constexpr int kNarrowWindow = 756;
constexpr int kNarrowEditWidth = 50;
constexpr int kWideEditWidth = 115;
// Made up of the row gap and one button height: 5 + 25 = 30. It is also the difference between the
// two fixed ideal heights, 85 - 55, so a change to the row has to keep these in step.
constexpr int kControlsRowHeight = 30;
constexpr int kIdealHeightCompact = 55;
constexpr int kIdealHeightNormal = 85;
constexpr int kInitialTimelineWidth = 500;
constexpr int kInitialTimelineHeight = 60;

// The strip bits of the deferred refresh in the order it rebuilds them.
struct StripBit {
  unsigned bit;
  int kind;
};
constexpr StripBit kStripRebuildOrder[] = {
    {CMarloTimelineDlg::kDirtyObjectStrip, CMarloEntity::Object},
    {CMarloTimelineDlg::kDirtyViewStrip, CMarloEntity::View},
    {CMarloTimelineDlg::kDirtyNamedViewStrip, 3},
    {CMarloTimelineDlg::kDirtyDocumentStrip, CMarloEntity::Document},
    {CMarloTimelineDlg::kDirtyLayerStrip, CMarloEntity::Layer},
    {CMarloTimelineDlg::kDirtyLightStrip, CMarloEntity::Light},
    {CMarloTimelineDlg::kDirtyContentStrip, CMarloEntity::Content},
};
// The strips made at initialisation, in their order.
constexpr int kStripKinds[] = {1, 2, 3, 6, 4, 7, 8};

// MFC's message map keeps the address of this variable for a registered message and reads the id
// at dispatch time, so it must be a variable that lives as long as the map.
const UINT g_numberEditChanged = CZVKNumberEdit::ChangedMessage();

// The callers keep the document handle alive for as long as they use the returned reference, so
// don't call this on a temporary handle.
IMarloDocumentProperties& DocumentPropertiesOf(CMarloDocument& document) {
  return *document.DocumentProperties();
}

// The document's animation limits, smaller first.
void LimitsOf(IMarloDocumentProperties& properties, int& start, int& stop) {
  // The document may hold the two ticks in either order: a start of 100 and a stop of 0 come out
  // as 0 and 100. The control is given this sorted pair.
  Marlo2SDK::IMarloAnimationProperties* animation = properties.AnimationProperties();
  const int a = animation->StartTick();
  const int b = animation->StopTick();
  start = std::min(a, b);
  stop = std::max(a, b);
}

// Does nothing for a control without a window, so layout code needn't test each control first.
// Stacking order and activation are left as they are.
void Place(CWnd& control, int x, int y, int width, int height) {
  if (control.GetSafeHwnd() != nullptr)
    control.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Show(CWnd& control, bool show) {
  if (control.GetSafeHwnd() != nullptr) control.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// GetWindowRect answers in screen coordinates; the conversion makes the result comparable with the
// client positions that Layout computes.
CRect WindowRectIn(CWnd& control, CWnd& parent) {
  CRect rect;
  control.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMarloTimelineDlg, CZVKQv_OrvexUiDockBarDialog)

BEGIN_MESSAGE_MAP(CMarloTimelineDlg, CZVKQv_OrvexUiDockBarDialog)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_LBUTTONDBLCLK()
  ON_BN_CLICKED(kPlayId, &CMarloTimelineDlg::OnControl1193Clicked)
  ON_BN_CLICKED(kStopId, &CMarloTimelineDlg::OnStopButton)
  ON_BN_CLICKED(kAnimateId, &CMarloTimelineDlg::OnAnimateClicked)
  ON_BN_CLICKED(kPositionModeId, &CMarloTimelineDlg::OnControl1045Clicked)
  ON_BN_CLICKED(kRotationModeId, &CMarloTimelineDlg::OnControl1046Clicked)
  ON_BN_CLICKED(kScaleModeId, &CMarloTimelineDlg::OnControl1047Clicked)
  ON_BN_CLICKED(kIkId, &CMarloTimelineDlg::OnControl1195Clicked)
  ON_BN_CLICKED(kFitId, &CMarloTimelineDlg::OnControl1196Clicked)
  ON_REGISTERED_MESSAGE(g_numberEditChanged, &CMarloTimelineDlg::OnRegisteredMessage)
  ON_MESSAGE(CMarloTimelineDlg::kPlayDirectionMenuMessage, &CMarloTimelineDlg::OnMessage900)
  ON_WM_HELPINFO()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

// ---- Construction and creation

CMarloTimelineDlg::CMarloTimelineDlg()
    : CZVKQv_OrvexUiDockBarDialog(kTemplateId), m_xEdit(this), m_yEdit(this), m_zEdit(this) {
  // If the value can't be read, m_compactLayout keeps its initial value. A stored number other
  // than zero counts as compact.
  DWORD compact = 0;
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kProductKey, kCompactModeValue, compact))
    m_compactLayout = compact != 0;
}

CMarloTimelineDlg::~CMarloTimelineDlg() {
  if (m_timeline != nullptr) {
    // While the control's own marker hook is still in force.
    m_timeline->DeleteAllStrips();
    delete m_timeline;
    // Handlers below test this pointer, so one that still gets called while the transaction is
    // being closed finds null and not a deleted control.
    m_timeline = nullptr;
  }
  // A drag cut short leaves nothing of its live moves.
  DiscardDragEntities();
  // Closes a transaction that a gesture left open; without one, both deletes act on null and do
  // nothing.
  EndTransaction();
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kProductKey, kCompactModeValue,
                             m_compactLayout ? 1 : 0);
  // These objects are owned here. The list is normally emptied by EndSliderDrag, so something is
  // left only when a drag didn't reach its end.
  for (int i = 0; i < m_transactionObjects.Count(); ++i) delete m_transactionObjects[i];
  m_transactionObjects.Empty();
}

// The first exchange attaches the members to the template's controls. Until then their window
// handles are null, which Layout uses to tell that it is too early.
void CMarloTimelineDlg::DoDataExchange(CDataExchange* pDX) {
  CZVKQv_OrvexUiDockBarDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kPositionModeId, m_positionButton);
  DDX_Control(pDX, kRotationModeId, m_rotationButton);
  DDX_Control(pDX, kScaleModeId, m_scaleButton);
  DDX_Control(pDX, kStopId, m_stopButton);
  DDX_Control(pDX, kPlayId, m_playButton);
  DDX_Control(pDX, kIkId, m_ikButton);
  DDX_Control(pDX, kFitId, m_fitButton);
  DDX_Control(pDX, kXEditId, m_xEdit);
  DDX_Control(pDX, kYEditId, m_yEdit);
  DDX_Control(pDX, kZEditId, m_zEdit);
  DDX_Control(pDX, kTicksEditId, m_ticksEdit);
  DDX_Control(pDX, kTicksLabelId, m_ticksLabel);
  DDX_Control(pDX, kXLabelId, m_xLabel);
  DDX_Control(pDX, kYLabelId, m_yLabel);
  DDX_Control(pDX, kZLabelId, m_zLabel);
  DDX_Control(pDX, kAnimateId, m_animateButton);
}

int CMarloTimelineDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CZVKQv_OrvexUiDockBarDialog::OnCreate(lpCreateStruct) == -1) return -1;
  // Made in WM_CREATE and not from the template, so the control exists before OnInitDialog
  // configures it. The dialog owns it and deletes it in its destructor. The size passed here is
  // provisional; Layout sets the real one.
  m_timeline = new CMarloTimelineCtrl(this);
  m_timeline->Create(WS_CHILD | WS_VISIBLE,
                     CRect(0, 0, kInitialTimelineWidth, kInitialTimelineHeight), this,
                     kTimelineCtrlId);
  m_timeline->ShowWindow(SW_SHOW);
  return 0;
}

BOOL CMarloTimelineDlg::OnInitDialog() {
  // The window sits in a dock bar: no remembered placement of the host's.
  const UUID dialogId = m_dialogId;
  m_dialogId = UUID{};
  CZVKQv_OrvexUiDockBarDialog::OnInitDialog();
  m_dialogId = dialogId;
  SetAllowEscapeAndEnter(true);

  InitButtons();

  for (CMarloTimelineRealNumberEdit* edit : {&m_xEdit, &m_yEdit, &m_zEdit})
    edit->SetAllowExpressions(true);
  Marlo2SDK::IMarloAppSettings* appSettings = Marlo2SDK::MarloApp().AppSettings();
  // A length counts ticks while the display end names the last one, so a length of 100 gives a
  // display end of 99.
  const int length = appSettings->AnimationLengthInTicks();
  m_ticksEdit.SetStep(1);
  // With at least two ticks the range computed from this edit can't be empty: a count of 2 from
  // start 10 ends at 10 + 2 - 1 = 11.
  m_ticksEdit.SetMinimum(2);
  m_ticksEdit.SetValue(length);

  CMarloUiSettings* settings = MarloUI().Settings();
  m_timeline->SetDisplayEnd(length - 1);
  m_timeline->m_rulerColor = settings->AnimationLimitMarkerColor().ColorRef();
  const COLORREF animateColor = appSettings->AnimationModeColor().ColorRef();
  m_timeline->m_animateBandColor = animateColor;
  m_animateButton.SetColor(animateColor);
  m_timeline->m_smoothSlider = settings->SmoothTracking();
  m_timeline->SetShowFrameNumbers(settings->ShowFrameNumbers());
  m_timeline->m_copyMarkersAtTickZero = true;
  m_timeline->m_noRangeDrag = true;
  m_timeline->m_backgroundColor = ZVKParentBackgroundColor(m_timeline->GetSafeHwnd());
  m_timeline->Invalidate();
  // The returned strip isn't needed here; the call is made so that the strips exist, in this
  // order, before the first refresh asks for their markers.
  for (int kind : kStripKinds) m_timeline->StripForEntityType(kind);

  // Inactive until the dock bar shows the window.
  KillTimer(kRefreshTimer);
  // Zero means that no timer runs. SetActive relies on it to decide whether to start one, and
  // SetDirty to decide whether there is a period to restart.
  m_refreshTimer = 0;
  RegisterSink(false);
  return TRUE;
}

void CMarloTimelineDlg::InitButtons() {
  const COLORREF background = ZVKParentBackgroundColor(GetSafeHwnd());
  // One row of the table below. A pressedIcon of 0 means that the button has no separate checked
  // look, and SetCheckedIcon is then skipped.
  struct ButtonLook {
    CZVKThemeBitmapButton* button;
    int icon;
    int pressedIcon;
    UINT tip;
  };
  const ButtonLook looks[] = {
      {&m_playButton, kPlayIcon, kPlayPressedIcon, kPlayTip},
      {&m_stopButton, kStopIcon, 0, kStopTip},
      {&m_positionButton, kPositionIcon, 0, kPositionTip},
      {&m_rotationButton, kRotationIcon, 0, kRotationTip},
      {&m_scaleButton, kScaleIcon, 0, kScaleTip},
      {&m_ikButton, kIkIcon, kIkPressedIcon, kIkTip},
      {&m_fitButton, kFitIcon, 0, kFitTip},
  };
  for (const ButtonLook& look : looks) {
    look.button->DrawBorder(TRUE, FALSE);
    look.button->SetBackgroundColor(background);
    look.button->SetIcon(look.icon);
    if (look.pressedIcon != 0) look.button->SetCheckedIcon(look.pressedIcon);
    look.button->SetTooltipText(MarloUI().LocalizedString(look.tip).AsWide());
  }
  // The animate button is set up apart from the table because it has no icon; its colour comes
  // from the application settings in OnInitDialog.
  m_animateButton.SetTooltipText(MarloUI().LocalizedString(kAnimateTip).AsWide(), TRUE);
}

// ---- What other parts of the plug-in call

void CMarloTimelineDlg::SetDirty(bool pending, unsigned bits) {
  if (pending) {
    // A refresh that becomes due starts the period again: it still comes at
    // most once in 100 ms, and a host that goes idle waits for it.
    if (!m_refreshPending && m_refreshTimer != 0 && GetSafeHwnd() != nullptr)
      m_refreshTimer = SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
    // While a refresh is pending, further calls add their bits without touching the timer. A
    // steady stream of changes therefore can't keep pushing the refresh back.
    m_refreshPending = true;
    m_dirtyBits |= bits;
  } else {
    m_refreshPending = false;
    m_dirtyBits = 0;
  }
}

void CMarloTimelineDlg::Mark(unsigned bits) { SetDirty(true, bits); }

double CMarloTimelineDlg::CurrentTick() {
  return static_cast<double>(m_timeline->CurrentTickInt());
}

// The larger of the displayed end and the animation limit: with a display up to 99 and a limit of
// 240 it returns 240.
int CMarloTimelineDlg::LastTick() {
  int start = 0, end = 0;
  m_timeline->GetLimits(start, end);
  return std::max(m_timeline->DisplayEndInt(), end);
}

void CMarloTimelineDlg::GetDisplayRange(double& start, double& end) {
  m_timeline->GetDisplayRange(start, end);
}

void CMarloTimelineDlg::SetDisplayRange(double start, double end) {
  m_timeline->SetDisplayStart(start);
  m_timeline->SetDisplayEnd(end);
}

// The height the dock bar should give the window. Before the controls exist it falls back on fixed
// values; after that the control's own height for the current width counts, plus the row of
// controls in the normal layout. DeferredRefresh compares two results of this method to see
// whether the bar must be laid out again.
int CMarloTimelineDlg::IdealHeight() {
  if (GetSafeHwnd() == nullptr || ::GetDlgItem(GetSafeHwnd(), kXLabelId) == nullptr ||
      m_timeline == nullptr)
    return m_compactLayout ? kIdealHeightCompact : kIdealHeightNormal;
  CRect client;
  GetClientRect(&client);
  const int height = m_timeline->GetIdealHeight(client.Width());
  return m_compactLayout ? height : height + kControlsRowHeight;
}

void CMarloTimelineDlg::SetCompactLayout(bool compact) {
  m_compactLayout = compact;
  if (GetSafeHwnd() != nullptr) {
    CRect client;
    GetClientRect(&client);
    // The controls are rearranged first; the dock bar then adapts to the height that IdealHeight
    // reports for the new mode.
    Layout(client.Width());
  }
  RelayoutDockBar();
}

// ---- Layout

void CMarloTimelineDlg::OnSize(UINT nType, int cx, int cy) {
  CZVKQv_OrvexUiDockBarDialog::OnSize(nType, cx, cy);
  Layout(cx);
}

// Places the children from fixed offsets: the axis edits run from the left edge, the tick and fit
// controls are measured back from the animate button. It may be called at any width, so controls
// that would collide are hidden at the end and not squeezed.
void CMarloTimelineDlg::Layout(int width) {
  // WM_SIZE can arrive while the window is still being created, before the members are attached to
  // their controls or the timeline is made.
  if (GetSafeHwnd() == nullptr || m_xLabel.GetSafeHwnd() == nullptr || m_timeline == nullptr)
    return;
  CWnd* const small[] = {&m_xEdit,    &m_yEdit,     &m_zEdit,          &m_ticksEdit,
                         &m_xLabel,   &m_yLabel,    &m_zLabel,         &m_ticksLabel,
                         &m_playButton, &m_stopButton, &m_positionButton, &m_rotationButton,
                         &m_scaleButton, &m_ikButton, &m_fitButton};
  Show(m_animateButton, true);
  // Everything is shown again first, since an earlier pass at a smaller width may have hidden some
  // of it; the fit tests below then hide what has no room now.
  for (CWnd* control : small) Show(*control, !m_compactLayout);

  CRect client;
  GetClientRect(&client);
  const int height = m_timeline->GetIdealHeight(width);
  const int animateLeft = client.right - kAnimateWidth;
  // In the compact layout the button is as tall as the timeline; otherwise it spans the full
  // client height, beside the row of controls too.
  Place(m_animateButton, animateLeft, 0, kAnimateWidth,
        m_compactLayout ? height : client.Height());
  Place(*m_timeline, 0, 0, width - kTimelineRightGap, height);
  if (m_compactLayout) return;

  const int row = height + kRowGap;
  Place(m_playButton, 0, row, kButtonSize, kButtonSize);
  Place(m_stopButton, 25, row, kButtonSize, kButtonSize);
  Place(m_positionButton, 60, row, kButtonSize, kButtonSize);
  Place(m_rotationButton, 85, row, kButtonSize, kButtonSize);
  Place(m_scaleButton, 110, row, kButtonSize, kButtonSize);

  // Each axis takes 15 pixels of label, the edit width and a gap of 2. With w = 115 the edits
  // start at 155, 172 + 115 = 287 and 189 + 230 = 419, and the last one ends at 189 + 345 = 534.
  const int w = width < kNarrowWindow ? kNarrowEditWidth : kWideEditWidth;
  Place(m_xLabel, 140, row, kAxisLabelWidth, kEditHeight);
  Place(m_xEdit, 155, row, w, kEditHeight);
  Place(m_yLabel, 157 + w, row, kAxisLabelWidth, kEditHeight);
  Place(m_yEdit, 172 + w, row, w, kEditHeight);
  Place(m_zLabel, 174 + 2 * w, row, kAxisLabelWidth, kEditHeight);
  Place(m_zEdit, 189 + 2 * w, row, w, kEditHeight);

  // At a client width of 1000 the animate button starts at 930, so the ticks label lands at 820,
  // the ticks edit at 865, the fit button at 792 and the IK button at 766.
  const int ticksLabelLeft = animateLeft - 110;
  Place(m_ticksLabel, ticksLabelLeft, row, 50, kEditHeight);
  Place(m_ticksEdit, animateLeft - 65, row, 60, kEditHeight);
  const int fitLeft = ticksLabelLeft - 28;
  const int ikLeft = fitLeft - 26;
  Place(m_fitButton, fitLeft, row, kButtonSize, kButtonSize);
  Place(m_ikButton, ikLeft, row, kButtonSize, kButtonSize);

  // The right edge of the Z edit, from its left edge 189 + 2 * w plus its own width w. At a width
  // of 1000 this is 534, left of the IK button at 766, so that button stays visible.
  const int zEditRight = 189 + 3 * w;
  Show(m_ikButton, zEditRight < ikLeft);
  Show(m_fitButton, ikLeft + kButtonSize < fitLeft);
  const struct {
    CWnd* edit;
    CWnd* label;
  } axes[] = {{&m_xEdit, &m_xLabel}, {&m_yEdit, &m_yLabel}, {&m_zEdit, &m_zLabel}};
  for (const auto& axis : axes) {
    // The real window position is used and not the computed one. With narrow edits the Z edit ends
    // at 189 + 150 = 339, so it and its label disappear once the animate button starts left of
    // that.
    const bool fits = WindowRectIn(*axis.edit, *this).right <= animateLeft;
    Show(*axis.edit, fits);
    Show(*axis.label, fits);
  }
  Invalidate();
}

// ---- Activation and the deferred refresh

void CMarloTimelineDlg::OnDockBarShown(bool shown) {
  m_refreshPending = shown;
  m_dirtyBits = shown ? static_cast<unsigned>(kDirtyAll) : 0u;
  SetActive(shown);
  if (shown) return;
  // Hiding the window also ends animate mode, as its button is then out of reach. The mode is read
  // through a handle of its own that is closed again first, so an undo record is made only when
  // there is something to switch off.
  bool animating = false;
  {
    CMarloDocument document;
    animating = DocumentPropertiesOf(document).AnimateMode();
  }
  if (!animating) return;
  // Declared before the document handle: C++ destroys locals in reverse order, so the handle goes
  // first and its change still falls inside the record. The other scopes of this kind below depend
  // on the same order.
  CMarloUndoRecordScope record(kAnimateModeText);
  CMarloDocument document;
  document.SetSourceOfChange(kOwnSourceOfChange);
  DocumentPropertiesOf(document).SetAnimateMode(false);
}

// Starts or stops the refresh timer and the sink together. Calling it again in the same state is
// harmless for the timer: a running one isn't started a second time.
void CMarloTimelineDlg::SetActive(bool active) {
  if (active) {
    if (m_refreshTimer == 0 && GetSafeHwnd() != nullptr)
      m_refreshTimer = SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
  } else {
    if (GetSafeHwnd() != nullptr) KillTimer(kRefreshTimer);
    m_refreshTimer = 0;
  }
  RegisterSink(active);
}

void CMarloTimelineDlg::OnTimer(UINT_PTR id) {
  if (id == kRefreshTimer) DeferredRefresh();
}

// Does the work that the Mark calls have collected. While the window isn't visible it returns with
// the bits intact, so they are handled at a later tick. Strips are rebuilt before the keyframe
// selection is applied, because the selection has to land on the new markers.
void CMarloTimelineDlg::DeferredRefresh() {
  if (!m_refreshPending || !IsWindowVisible()) return;
  // Holds back RelayoutDockBar while parts of the window are being rebuilt; the height check at
  // the end asks for a single layout if one is needed.
  m_refreshing = true;
  const int idealHeight = IdealHeight();
  const unsigned bits = m_dirtyBits;
  // Taken over and cleared before the work starts. A Mark that arrives during the rebuild then
  // sets up a new refresh; clearing at the end would lose it.
  m_dirtyBits = 0;
  m_refreshPending = false;
  CMarloFocusPreserver focus;

  if ((bits & kDirtyTransformEdits) != 0) UpdateTransformEdits();
  for (const StripBit& strip : kStripRebuildOrder) {
    if ((bits & strip.bit) != 0) m_timeline->RebuildStripMarkers(strip.kind);
  }
  // The selection is left alone while the window itself is in the middle of a write that raised
  // the counter.
  if ((bits & kDirtyStrips) != 0 && m_reentrance <= 0)
    m_timeline->SelectMarkersOfKeyframeSelection(*MarloUI().KeyframeSelectionStorage());
  if ((bits & kDirtyFromDocument) != 0) UpdateFromDocument();
  if ((bits & kDirtyLimitMarkers) != 0) {
    m_timeline->UpdateObjectLimitMarkers();
    m_timeline->UpdateLightLimitMarkers();
  }
  UpdateTransformControls();

  m_refreshing = false;
  // Must follow the reset of m_refreshing, or RelayoutDockBar would return at once.
  if (IdealHeight() != idealHeight) RelayoutDockBar();
}

// Copies the document's state into the control and the buttons without writing to the document.
// The display range comes after the current tick, because the last step compares the two.
void CMarloTimelineDlg::UpdateFromDocument() {
  CMarloDocument document;
  IMarloDocumentProperties& properties = DocumentPropertiesOf(document);
  // The values taken from the document are passed on with false here and in the sink;
  // OnControl1196Clicked, where the change starts in the window, passes true.
  m_timeline->SetCurrentTick(properties.CurrentTick(), false);
  m_timeline->SetLoopMode(properties.LoopEnabled());
  int start = 0, stop = 0;
  LimitsOf(properties, start, stop);
  m_timeline->SetLimits(start, stop);

  const bool animate = properties.AnimateMode();
  m_animateButton.m_pressed = animate ? 1 : 0;
  m_animateButton.Invalidate();
  m_ikButton.SetCheck(properties.IkEnabled() ? 1 : 0);
  m_timeline->SetAnimateMode(animate);

  double displayStart = 0, displayEnd = 0;
  CMarloUiDocument().Properties()->GetTimelineTicks(displayStart, displayEnd);
  ApplyStoredDisplayRange(displayStart, displayEnd);
  EnsureCurrentTickVisible();
}

void CMarloTimelineDlg::ApplyStoredDisplayRange(double start, double end) {
  // The range comes from the UI document (a model file may hold any): it is
  // shown within the ticks the control has, and not written back there.
  const double last = m_timeline->MaximumTick();
  // Bounds each end on its own: with a last tick of 1000, a stored -5000 to 200 is shown as -1000
  // to 200. If both ends lie beyond the same bound they fall together, which the next test
  // catches.
  double shownStart = std::clamp(start, -last, last);
  double shownEnd = std::clamp(end, -last, last);
  // Written as a negated comparison so that NaN ends are caught as well as empty or reversed
  // ranges. The default is the application's animation length from tick 0, for example 0 to 99 for
  // a length of 100.
  if (!(shownEnd > shownStart)) {
    shownStart = 0.0;
    shownEnd = Marlo2SDK::MarloApp().AppSettings()->AnimationLengthInTicks() - 1.0;
  }
  if (shownStart != start || shownEnd != end) {
    // Once for each range read: every refresh reads it again.
    if (!m_reportedStoredRange || m_reportedStart != start || m_reportedEnd != end) {
      OrvexApp().Print((ZVKFormat(MarloUI().LocalizedString(kStoredRangeText).AsWide(), start,
                                  end, shownStart, shownEnd) +
                        L"\n")
                           .AsWide());
    }
    m_reportedStoredRange = true;
    m_reportedStart = start;
    m_reportedEnd = end;
  } else {
    // A range that can be shown as stored clears the memory, so the same unusable range is
    // reported anew if it comes back later.
    m_reportedStoredRange = false;
  }
  // Tells OnDisplayRangeChanged not to store the range. It has to cover both ends, since
  // SetDisplayRange sets them one after the other and the state in between isn't a range to keep.
  m_applyingStoredRange = true;
  SetDisplayRange(shownStart, shownEnd);
  m_applyingStoredRange = false;
  m_ticksEdit.SetValue(TickCount(std::trunc(shownEnd - shownStart) + 1.0));
}

int CMarloTimelineDlg::TickCount(double ticks) {
  // Turns a count in doubles into an int from 0 to INT_MAX. The negated test also sends NaN to 0,
  // and the upper bound is checked before the cast because converting a double outside int's range
  // is undefined.
  if (!(ticks > 0.0)) return 0;
  return ticks < static_cast<double>(INT_MAX) ? static_cast<int>(ticks) : INT_MAX;
}

void CMarloTimelineDlg::EnsureCurrentTickVisible() {
  const double tick = m_timeline->CurrentTick();
  double start = 0, end = 0;
  GetDisplayRange(start, end);
  // Moves the range so that it begins at the tick and keeps its length: with 0 to 99 shown and the
  // tick at 150, it becomes 150 to 249. A tick on either end counts as visible.
  if (tick < start || tick > end) m_timeline->SetDisplayRange(tick, tick + (end - start));
}

// ---- The edit transaction

void CMarloTimelineDlg::BeginTransaction(UINT textId) {
  if (m_transactionDocument != nullptr) return;
  m_transactionRecord = new CMarloUndoRecordScope(textId);
  m_transactionDocument = new CMarloDocument;
}

void CMarloTimelineDlg::EndTransaction() {
  // The handle commits before its record ends.
  delete m_transactionDocument;
  // Null is how the other methods recognise that no transaction is open, so ending twice does no
  // harm.
  m_transactionDocument = nullptr;
  delete m_transactionRecord;
  m_transactionRecord = nullptr;
}

// ---- The control's hooks

void CMarloTimelineDlg::SetCurrentTick(int tick) {
  ++m_reentrance;
  const bool ownTransaction = m_transactionDocument == nullptr;
  if (ownTransaction) BeginTransaction(kCurrentTickText);
  DocumentPropertiesOf(*m_transactionDocument).SetCurrentTickAsDouble(tick);
  m_transactionDocument->RefreshScene();
  if (ownTransaction) EndTransaction();
  UpdateTransformEdits();
  --m_reentrance;
}

void CMarloTimelineDlg::BeginTickGesture() { BeginTransaction(kTickGestureText); }

// Opens the transaction that SetScrubTick writes into and EndSliderDrag closes. Preview mode is on
// for that time, and OnEntityPropertiesChanged ignores document changes that carry it.
void CMarloTimelineDlg::BeginSliderDrag() {
  BeginTransaction(kCurrentTickText);
  IMarloDocumentProperties& properties = DocumentPropertiesOf(*m_transactionDocument);
  properties.SetPreviewMode(true);
  m_transactionDocument->SetSourceOfChange(kOwnSourceOfChange);
  if (properties.LoopEnabled() && properties.EntityAnimationLimitsEnabled()) {
    // Looped playback with entity limits needs the selected objects on each move of the slider.
    // They are wrapped once here, and VirtualSliderTick uses these in place of the current
    // selection until EndSliderDrag deletes them.
    CMarloObjectList selection;
    for (int i = 0; i < selection.Count(); ++i)
      m_transactionObjects.Append(new Marlo2SDK::CMarloSmartObject(selection.HostObject(i)));
  }
}

// Takes a double, so the slider can pass positions between whole ticks. Outside a transaction
// nothing is written. The flag and the counter both make OnSmoothScrubbingPositionChanged ignore
// the position that this call itself produces.
void CMarloTimelineDlg::SetScrubTick(double tick) {
  m_timeline->m_scrubPushing = true;
  ++m_reentrance;
  if (m_transactionDocument != nullptr) {
    DocumentPropertiesOf(*m_transactionDocument).SetCurrentTickAsDouble(tick);
    m_transactionDocument->RefreshScene();
  }
  --m_reentrance;
  m_timeline->m_scrubPushing = false;
}

void CMarloTimelineDlg::EndSliderDrag() {
  for (int i = 0; i < m_transactionObjects.Count(); ++i) delete m_transactionObjects[i];
  m_transactionObjects.Empty();
  // Preview mode is switched off through the same handle before that handle is deleted, so the
  // drag doesn't leave the document in preview.
  if (m_transactionDocument != nullptr)
    DocumentPropertiesOf(*m_transactionDocument).SetPreviewMode(false);
  EndTransaction();
}

// Gives the tick at which the selected objects really stand when they have limits of their own. It
// returns the plain tick if entity limits are off, nothing is selected or the objects disagree.
// Two objects at 12.7 give 12; one at 12.7 and one at 30 give the tick unchanged.
double CMarloTimelineDlg::VirtualSliderTick(double tick) {
  {
    CMarloDocument document;
    if (!DocumentPropertiesOf(document).EntityAnimationLimitsEnabled()) return tick;
  }
  XG_SimpleArray<double> positions;
  if (m_transactionObjects.Count() > 0) {
    for (int i = 0; i < m_transactionObjects.Count(); ++i)
      positions.Append(m_transactionObjects[i]->VirtualSliderPos(tick));
  } else {
    CMarloObjectList selection;
    for (int i = 0; i < selection.Count(); ++i)
      positions.Append(selection.SmartObject(i)->VirtualSliderPos(tick));
  }
  if (positions.Count() == 0) return tick;
  for (int i = 1; i < positions.Count(); ++i) {
    if (positions[i] != positions[0]) return tick;
  }
  return std::trunc(positions[0]);
}

// Stores a range changed in this window in the UI document and brings the ticks edit up to date.
// While a stored range is being applied it does just the second part, so a range that was adjusted
// for display doesn't overwrite the stored one.
void CMarloTimelineDlg::OnDisplayRangeChanged() {
  if (!m_applyingStoredRange) {
    double start = 0, end = 0;
    GetDisplayRange(start, end);
    // The window's own change: it ignores the announcement (flag 128).
    CMarloUiDocument uiDocument;
    uiDocument.AddChangeFlags(kOwnSourceOfChange);
    uiDocument.Properties()->SetTimelineTicks(start, end);
  }
  double shownStart = 0, shownEnd = 0;
  GetDisplayRange(shownStart, shownEnd);
  // In doubles: rounded ends far apart would overflow an int sum.
  m_ticksEdit.SetValue(TickCount(std::round(shownEnd) - std::round(shownStart) + 1.0));
}

// Asks the dock bar that holds this window to take up the current ideal height. If the bar isn't
// registered, or is of another class, nothing happens.
void CMarloTimelineDlg::RelayoutDockBar() {
  if (m_refreshing) return;
  const COrvexDockBar* record = OrvexDockBarManager().FindDockBar(CMarloTimelineDockBar::DockBarId());
  if (record == nullptr) return;
  if (auto* bar = dynamic_cast<CMarloTimelineDockBar*>(record->UiDockBar())) bar->Relayout();
}

// ---- The window's own buttons and edits

void CMarloTimelineDlg::OnAnimateClicked() {
  ++m_reentrance;
  // The button toggled itself on the press.
  const bool animate = m_animateButton.m_pressed != 0;
  m_timeline->SetAnimateMode(animate);
  {
    // The inner block closes the record and the handle before UpdateTransformControls runs, so the
    // controls are updated after the change is finished.
    CMarloUndoRecordScope record(kAnimateModeText);
    CMarloDocument document;
    document.SetSourceOfChange(kOwnSourceOfChange);
    DocumentPropertiesOf(document).SetAnimateMode(animate);
  }
  UpdateTransformControls();
  --m_reentrance;
}

void CMarloTimelineDlg::OnControl1195Clicked() {
  ++m_reentrance;
  {
    CMarloUndoRecordScope record(kIkText);
    CMarloDocument document;
    document.SetSourceOfChange(kOwnSourceOfChange);
    // Takes the state from the button and doesn't invert the document's value, so the two agree
    // afterwards even if they had drifted apart.
    DocumentPropertiesOf(document).SetIkEnabled(m_ikButton.GetCheck() != 0);
  }
  --m_reentrance;
}

// Fits the display to the animation limits and then brings the current tick inside them: with
// limits 10 to 50, a tick of 70 moves to 50 and a tick of 3 to 10. Ends that already match aren't
// set again.
void CMarloTimelineDlg::OnControl1196Clicked() {
  int first = 0, last = 0;
  m_timeline->GetLimits(first, last);
  double start = 0, end = 0;
  GetDisplayRange(start, end);
  if (start != first) m_timeline->SetDisplayStart(first);
  if (end != last) m_timeline->SetDisplayEnd(last);
  const int tick = m_timeline->CurrentTickInt();
  if (tick < first)
    m_timeline->SetCurrentTick(first, true);
  else if (tick > last)
    m_timeline->SetCurrentTick(last, true);
}

// Handles a change in one of the number edits: lParam carries the edit's window, wParam points to
// the operation. It returns 1 when the change was taken and 0 when the sender is unknown, the
// operation is missing or nothing was written.
LRESULT CMarloTimelineDlg::OnRegisteredMessage(WPARAM wParam, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  const auto* change = reinterpret_cast<const ZVKNumberEditOperation*>(wParam);
  std::unique_ptr<CMarloUndoRecordScope> record;
  // An edit made during an open transaction belongs to that transaction's record. Otherwise this
  // one lives until the method returns and so includes the scene refresh.
  if (m_transactionDocument == nullptr) record = std::make_unique<CMarloUndoRecordScope>(kValueEditText);

  // The null test matters: an edit that has no window yet has a null handle too and would match a
  // message without a sender.
  if (from != nullptr && from == m_ticksEdit.GetSafeHwnd()) {
    if (m_ticksEdit.IsUndefined()) return 1;
    const int count = m_ticksEdit.GetIntegerValue();
    double start = 0, end = 0;
    GetDisplayRange(start, end);
    m_timeline->SetDisplayStart(start);
    // The edit holds a count, so the end is one less than start plus count: start 10 and count 50
    // give 59. The start stays where it is.
    m_timeline->SetDisplayEnd(start + count - 1);
    // Ends a transaction that is still open, so the refresh that follows works through a fresh
    // document handle.
    EndTransaction();
    RefreshSceneAfterEdit();
    return 1;
  }

  int axis = -1;
  if (from != nullptr && from == m_xEdit.GetSafeHwnd()) axis = 0;
  if (from != nullptr && from == m_yEdit.GetSafeHwnd()) axis = 1;
  if (from != nullptr && from == m_zEdit.GetSafeHwnd()) axis = 2;
  if (axis < 0 || change == nullptr) return 0;
  const CMarloTimelineRealNumberEdit* edits[] = {&m_xEdit, &m_yEdit, &m_zEdit};
  if (WriteTransformValue(axis, *change, edits[axis]->GetValue()) == 0) return 0;
  RefreshSceneAfterEdit();
  return 1;
}

// Redraws through the open transaction's handle if there is one, discarding its preview cache
// first so that the new value shows; otherwise a short-lived handle does. The counter is raised so
// that notifications from the redraw aren't taken for outside changes.
void CMarloTimelineDlg::RefreshSceneAfterEdit() {
  ++m_reentrance;
  if (m_transactionDocument != nullptr) {
    m_transactionDocument->HosePreviewCache();
    m_transactionDocument->RefreshScene();
  } else {
    CMarloDocument document;
    document.RefreshScene();
  }
  --m_reentrance;
}

void CMarloTimelineDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CZVKQv_OrvexUiDockBarDialog::OnLButtonDblClk(nFlags, point);
}

BOOL CMarloTimelineDlg::OnHelpInfo(HELPINFO*) {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
  return TRUE;
}

BOOL CMarloTimelineDlg::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  // TRUE tells Windows that the cursor has been set and stops further handling of the message.
  return TRUE;
}

// ---- Core sink

void CMarloTimelineDlg::OnEntityAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  Mark(kDirtyTransformEdits);
}

void CMarloTimelineDlg::OnEntityConstraintsChanged(const UUID&,
                                                   const Marlo2SDK::IMarloConstraints&,
                                                   const Marlo2SDK::IMarloConstraints&,
                                                   const CMarloEntity::eEntityType&) {
  Mark(kDirtyTransformEdits);
}

void CMarloTimelineDlg::OnEntityUnAnimated(const UUID&, const CMarloEntity::eEntityType&) {
  Mark(kDirtyTransformEdits | 0x03F);
}

void CMarloTimelineDlg::OnEntityPropertiesChanged(const UUID&,
                                                  const Marlo2SDK::IMarloProperties& oldProperties,
                                                  const Marlo2SDK::IMarloProperties& newProperties,
                                                  const CMarloEntity::eEntityType& type) {
  // Loop settings are compared for entities of any type, before the filter below lets just the
  // document through.
  if (oldProperties.LoopEnabled() != newProperties.LoopEnabled() ||
      oldProperties.LoopStartTick() != newProperties.LoopStartTick() ||
      oldProperties.LoopStopTick() != newProperties.LoopStopTick())
    Mark(kDirtyLimitMarkers);
  // The casts that follow are valid only for the document's own properties, so this type test must
  // stay ahead of them. A counter other than zero means that the window is making the change
  // itself.
  if (type != CMarloEntity::Document || m_reentrance != 0 || m_timeline == nullptr) return;
  // The document passes its own settings; their getters of the animation
  // properties are not const.
  auto& before = const_cast<IMarloDocumentProperties&>(
      static_cast<const IMarloDocumentProperties&>(oldProperties));
  auto& after = const_cast<IMarloDocumentProperties&>(
      static_cast<const IMarloDocumentProperties&>(newProperties));
  // During a slider drag the control is what sets the tick; following the document here would pull
  // against it.
  if (after.PreviewMode()) return;

  if (before.CurrentTick() != after.CurrentTick())
    m_timeline->SetCurrentTick(after.CurrentTick(), false);
  if (before.LoopEnabled() != after.LoopEnabled()) m_timeline->SetLoopMode(after.LoopEnabled());
  int oldStart = 0, oldStop = 0, newStart = 0, newStop = 0;
  LimitsOf(before, oldStart, oldStop);
  LimitsOf(after, newStart, newStop);
  // The raw ticks are compared but the sorted ones are passed on. If start and stop merely change
  // places, the limits are set again to the same pair.
  if (before.AnimationProperties()->StartTick() != after.AnimationProperties()->StartTick() ||
      before.AnimationProperties()->StopTick() != after.AnimationProperties()->StopTick())
    m_timeline->SetLimits(newStart, newStop);
  if (before.AnimateMode() != after.AnimateMode()) {
    m_animateButton.m_pressed = after.AnimateMode() ? 1 : 0;
    m_animateButton.Invalidate();
    m_timeline->SetAnimateMode(after.AnimateMode());
  }
  if (before.IkEnabled() != after.IkEnabled()) m_ikButton.SetCheck(after.IkEnabled() ? 1 : 0);
  if (before.EntityAnimationLimitsEnabled() != after.EntityAnimationLimitsEnabled())
    Mark(kDirtyLimitMarkers);
  if (before.AnimateInsideBlocks() != after.AnimateInsideBlocks()) Mark(kDirtyObjectStrip);
}

void CMarloTimelineDlg::OnEntityKeyframesChanged(const UUID& entityId,
                                                 const Marlo2SDK::IMarloKeyframes&,
                                                 const Marlo2SDK::IMarloKeyframes&,
                                                 const CMarloEntity::eEntityType& type) {
  const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
  // The entity may no longer be found by its id, and then there is nothing to look up or mark.
  if (!entity) return;
  // Changes that carry the keyframe editor's mark update the transform edits and leave the strips
  // as they are, so no markers are rebuilt on its account.
  if (entity->SourceOfChange() == static_cast<DWORD>(kKeyframeEditorSourceOfChange)) {
    Mark(kDirtyTransformEdits);
    return;
  }
  switch (static_cast<int>(type)) {
    case 1: Mark(kDirtyTransformEdits | kDirtyObjectStrip); break;
    case 2: Mark(kDirtyViewStrip); break;
    case 3: Mark(kDirtyNamedViewStrip); break;
    case 4: Mark(kDirtyLayerStrip); break;
    case 6: Mark(kDirtyDocumentStrip); break;
    case 7: Mark(kDirtyLightStrip); break;
    case 8: Mark(kDirtyContentStrip); break;
    default: break;
  }
}

void CMarloTimelineDlg::OnAddOrvexEntity(COrvexDoc&, const UUID& entityId,
                                         const CMarloEntity::eEntityType& type) {
  const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
  // An added entity without animation has no keyframes to show, so adding ordinary geometry
  // doesn't cause a refresh.
  if (!!entity && entity->IsAnimated()) Mark(kDirtyAll);
}

void CMarloTimelineDlg::OnDeleteOrvexEntity(COrvexDoc&, const UUID&,
                                            const CMarloEntity::eEntityType&) {
  // All parts are marked without looking at the entity or its type, which are left unnamed here.
  Mark(kDirtyAll);
}

void CMarloTimelineDlg::OnDocumentChanged(const bool&, const bool&) { Mark(kDirtyAll); }

void CMarloTimelineDlg::OnEntitySelectionChanged(const CMarloEntity::eEntityType& type) {
  if (m_timeline == nullptr) return;
  // Objects and lights also mark the limit markers and the transform edits, since those depend on
  // what is selected; for the other types the entity's own strip is enough.
  switch (static_cast<int>(type)) {
    case 1: Mark(kDirtyLimitMarkers | kDirtyTransformEdits | kDirtyObjectStrip); break;
    case 2: Mark(kDirtyViewStrip); break;
    case 3: Mark(kDirtyNamedViewStrip); break;
    case 4: Mark(kDirtyLayerStrip); break;
    case 6: Mark(kDirtyDocumentStrip); break;
    case 7: Mark(kDirtyLimitMarkers | kDirtyTransformEdits | kDirtyLightStrip); break;
    case 8: Mark(kDirtyContentStrip); break;
    default: break;
  }
}

void CMarloTimelineDlg::OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                                    const Marlo2SDK::CMarloAnimations& newSets) {
  if (oldSets.ActiveAnimation() != newSets.ActiveAnimation()) Mark(kDirtyAll);
}

void CMarloTimelineDlg::OnSmoothScrubbingPositionChanged(const double&, const double& newTick) {
  // Follows a position set from elsewhere and ignores those that SetScrubTick or another of the
  // window's own writes produced.
  if (m_timeline == nullptr || m_timeline->m_scrubPushing || m_reentrance > 0) return;
  // The control gets a whole tick: 12.6 + 0.5 is 13.1 and is cut to 13, while 12.4 becomes 12.
  m_timeline->SetCurrentTick(static_cast<int>(newTick + 0.5), false);
}

void CMarloTimelineDlg::OnAppSettingsChanged(const Marlo2SDK::IMarloAppSettings& oldSettings) {
  if (m_timeline == nullptr) return;
  const Marlo2SDK::IMarloAppSettings& now = *Marlo2SDK::MarloApp().AppSettings();
  if (oldSettings.AnimationModeColor() != now.AnimationModeColor()) {
    const COLORREF color = now.AnimationModeColor().ColorRef();
    m_timeline->m_animateBandColor = color;
    m_timeline->Invalidate();
    m_animateButton.SetColor(color);
  }
  using Getter = CQvVukColor (Marlo2SDK::IMarloAppSettings::*)() const;
  // Each row joins a colour getter to the strip it belongs to. The loop calls the same getter on
  // the old and the new settings and touches a strip only if its colour differs. A new coloured
  // strip needs a row here.
  const struct {
    Getter color;
    int kind;
  } strips[] = {
      {&Marlo2SDK::IMarloAppSettings::ObjectForUiDisplayColor, 1},
      {&Marlo2SDK::IMarloAppSettings::ViewForUiDisplayColor, 2},
      {&Marlo2SDK::IMarloAppSettings::LightForUiDisplayColor, 7},
      {&Marlo2SDK::IMarloAppSettings::ContentForUiDisplayColor, 8},
      {&Marlo2SDK::IMarloAppSettings::DocForUiDisplayColor, 6},
      {&Marlo2SDK::IMarloAppSettings::LayerForUiDisplayColor, 4},
  };
  for (const auto& strip : strips) {
    const CQvVukColor color = (now.*strip.color)();
    if ((oldSettings.*strip.color)() == color) continue;
    ZVKQvTimeline::CStrip* row = m_timeline->StripForEntityType(strip.kind);
    row->SetLimitMarkerColor(color.ColorRef());
    row->SetColor(color.ColorRef());
  }
}

// ---- UI sink

void CMarloTimelineDlg::OnKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage) {
  // Applied at once and not through a dirty bit; after a strip rebuild DeferredRefresh makes the
  // same call again for the new markers.
  if (m_timeline != nullptr) m_timeline->SelectMarkersOfKeyframeSelection(storage);
}

void CMarloTimelineDlg::OnUiDocumentDataChanged(CMarloUiDocument&, CMarloUiDocument& now) {
  // The counterpart of the mark set in OnDisplayRangeChanged. Without it, a range that the user is
  // just changing would be read back and applied again.
  if (now.ChangeFlags() == static_cast<DWORD>(kOwnSourceOfChange) || m_timeline == nullptr) return;
  double start = 0, end = 0;
  now.Properties()->GetTimelineTicks(start, end);
  ApplyStoredDisplayRange(start, end);
}

void CMarloTimelineDlg::OnUiSettingsChanged(const CMarloUiSettings& previous) {
  if (m_timeline == nullptr) return;
  const CMarloUiSettings& now = *MarloUI().Settings();
  if (previous.AnimationLimitMarkerColor() != now.AnimationLimitMarkerColor()) {
    m_timeline->m_rulerColor = now.AnimationLimitMarkerColor().ColorRef();
    m_timeline->Invalidate();
  }
  if (previous.SmoothTracking() != now.SmoothTracking())
    m_timeline->m_smoothSlider = now.SmoothTracking();
  if (previous.ShowFrameNumbers() != now.ShowFrameNumbers())
    m_timeline->SetShowFrameNumbers(now.ShowFrameNumbers());
  // The settings above reach the control directly; this one marks everything, so the strips and
  // their markers are built anew at the next refresh.
  if (previous.RenderContentSelection() != now.RenderContentSelection()) Mark(kDirtyAll);
}
