/*
 * Shows the current view's animation settings as check boxes, with buttons to animate the view or
 * drop its animation and to delete its keyframes. One table ties each box to a getter and a
 * setter, and display, clicks and defaults all work through it. Changes run through a shared
 * helper that wraps them in an undo record and then refreshes the scene. Core events do not
 * refresh the controls directly: they start a one-shot timer, whose tick refreshes this section
 * and the constraint section beside it. The simple constraints box also decides whether that other
 * section is visible.
 */
#include "panels/CMarloViewPropertiesGeneralSection.h"

#include <COrvexApp.h>
#include <CQvVukExpandingSectionHolder.h>

#include <iterator>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloView.h"
#include "IMarloKeyframes.h"
#include "IMarloViewProperties.h"
#include "panels/CMarloExpandingSection.h"
#include "panels/CMarloViewDockBarCustomSectionManager.h"
#include "panels/CMarloViewPropertiesConstraintSection.h"
#include "panels/MarloPanelHelpers.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloView;
using Marlo2SDK::IMarloViewProperties;
using Section = CMarloViewPropertiesGeneralSection;

constexpr int kButtonIconSize = 16;
// The header: defaults, then help.
constexpr int kHeaderButtons = 2;

// A view setting shown by a box: how it is read and written.
struct Setting {
  // The control id, which SettingOf searches by.
  int box;
  // Plain function pointers: the table's lambdas must stay without captures to convert to them.
  bool (*read)(const IMarloViewProperties&);
  void (*write)(IMarloViewProperties&, bool);
};

// In the order the defaults are written.
const Setting kSettings[] = {
    {Section::kEnabledBox, [](const IMarloViewProperties& p) { return p.Enabled(); },
     [](IMarloViewProperties& p, bool on) { p.SetEnabled(on); }},
    {Section::kShowCameraPathBox, [](const IMarloViewProperties& p) { return p.ShowCameraPath(); },
     [](IMarloViewProperties& p, bool on) { p.SetShowCameraPath(on); }},
    {Section::kCameraPathPointsBox,
     [](const IMarloViewProperties& p) { return p.ShowCameraPathPoints(); },
     [](IMarloViewProperties& p, bool on) { p.SetShowCameraPathPoints(on); }},
    {Section::kShowTargetPathBox, [](const IMarloViewProperties& p) { return p.ShowTargetPath(); },
     [](IMarloViewProperties& p, bool on) { p.SetShowTargetPath(on); }},
    {Section::kTargetPathPointsBox,
     [](const IMarloViewProperties& p) { return p.ShowTargetPathPoints(); },
     [](IMarloViewProperties& p, bool on) { p.SetShowTargetPathPoints(on); }},
    {Section::kSphericalBox, [](const IMarloViewProperties& p) { return p.Spherical(); },
     [](IMarloViewProperties& p, bool on) { p.SetSpherical(on); }},
    {Section::kSimpleConstraintsBox,
     [](const IMarloViewProperties& p) { return p.TransformType() == Section::kSimpleConstraintsType; },
     [](IMarloViewProperties& p, bool on) {
       // The transform type is narrowed to on or off: only kSimpleConstraintsType reads as
       // checked, and clearing the box writes kNoConstraintsType whatever type was there before.
       p.SetTransformType(on ? Section::kSimpleConstraintsType : Section::kNoConstraintsType);
     }},
};

// Null for an id without a table row, which is how ApplyBox turns down foreign controls.
const Setting* SettingOf(int box) {
  for (const Setting& setting : kSettings)
    if (setting.box == box) return &setting;
  return nullptr;
}

// Views (kind 2) and the kind next to them (3) are what the bar shows.
bool IsViewEvent(const CMarloEntity::eEntityType& type) {
  // The id of the changed entity plays no part here, so a change to any view counts, not just to
  // the one shown.
  return type == CMarloEntity::View || static_cast<int>(type) == 3;
}

// The result indexes m_boxes as well as kBoxes, because DoDataExchange binds both in the same
// order; -1 for any other control.
int BoxIndex(int box) {
  for (int i = 0; i < Section::kBoxCount; ++i)
    if (Section::kBoxes[i] == box) return i;
  return -1;
}

}  // namespace

const wchar_t CMarloViewPropertiesGeneralSection::kHelpTopic[] =
    L"view_animation_properties.htm#Marlo_View_Properties";

// The order sets the index in m_boxes and the one handed to the layout. It differs from kSettings:
// kShowCameraPathBox is 0 here but 1 there, so rows are matched by id, never by index. A new box
// needs an entry in both tables, since DisplayData uses the row it finds without a null check.
const int CMarloViewPropertiesGeneralSection::kBoxes[kBoxCount] = {
    kShowCameraPathBox, kCameraPathPointsBox, kShowTargetPathBox, kTargetPathPointsBox,
    kSphericalBox,      kEnabledBox,          kSimpleConstraintsBox};

IMPLEMENT_DYNAMIC(CMarloViewPropertiesGeneralSection, CQvVukViewDockBarCustomSection)

BEGIN_MESSAGE_MAP(CMarloViewPropertiesGeneralSection, CQvVukViewDockBarCustomSection)
  ON_CONTROL_RANGE(BN_CLICKED, CMarloViewPropertiesGeneralSection::kShowCameraPathBox,
                   CMarloViewPropertiesGeneralSection::kEnabledBox,
                   &CMarloViewPropertiesGeneralSection::OnBoxClicked)
  ON_CONTROL_RANGE(BN_CLICKED, CMarloViewPropertiesGeneralSection::kSimpleConstraintsBox,
                   CMarloViewPropertiesGeneralSection::kSimpleConstraintsBox,
                   &CMarloViewPropertiesGeneralSection::OnBoxClicked)
  ON_BN_CLICKED(CMarloViewPropertiesGeneralSection::kAnimateButton,
                &CMarloViewPropertiesGeneralSection::OnAnimateClicked)
  ON_BN_CLICKED(CMarloViewPropertiesGeneralSection::kDeleteKeyframesButton,
                &CMarloViewPropertiesGeneralSection::OnDeleteKeyframesClicked)
  ON_WM_TIMER()
  ON_WM_HELPINFO()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CMarloViewPropertiesGeneralSection::SectionUuid(UUID& id) {
  // {64E21408-DBDD-487D-8F40-C63862DEFD4F}
  id = {0x64E21408, 0xDBDD, 0x487D, {0x8F, 0x40, 0xC6, 0x38, 0x62, 0xDE, 0xFD, 0x4F}};
}

CMarloViewPropertiesGeneralSection::CMarloViewPropertiesGeneralSection()
    : CQvVukViewDockBarCustomSection(kTemplateId) {}

CMarloViewPropertiesGeneralSection::~CMarloViewPropertiesGeneralSection() {
  // Runs even if the window was never created or OnDestroy has already unregistered, so
  // RegisterSink(false) has to accept a section that is not registered.
  RegisterSink(false);
}

AFX_MODULE_STATE* CMarloViewPropertiesGeneralSection::GetModuleState() {
  return AfxGetStaticModuleState();
}

CString CMarloViewPropertiesGeneralSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void* CMarloViewPropertiesGeneralSection::EVF(const wchar_t* name, void* data) {
  // This flag, not the returned pointer, tells whether the name was dealt with, so a null answer
  // can still be final. Unhandled names go on to the base class.
  bool handled = false;
  void* answer = CMarloViewDockBarCustomSectionManager::SectionExtension(
      name, data, kCaptionText, kIcon, m_englishCaption, handled);
  return handled ? answer : CQvVukViewDockBarCustomSection::EVF(name, data);
}

// ---- Showing

void CMarloViewPropertiesGeneralSection::ShowAnimateMode(bool animate) {
  // True means the next click animates, false that it removes the animation. The flag is stored
  // before the window check, so it is right even while there is no button to update.
  m_animateMode = animate;
  if (m_animateButton.GetSafeHwnd() == nullptr) return;
  m_animateButton.SetTooltipText(
      MarloUI().LocalizedString(animate ? kAnimateTooltip : kRemoveAnimationTooltip).AsWide());
  m_animateButton.SetIcon(LoadModuleIcon(animate ? kAnimateIcon : kRemoveAnimationIcon,
                                         kButtonIconSize, kButtonIconSize));
}

void CMarloViewPropertiesGeneralSection::DisplayData() {
  // Without a view or a window the controls keep what they last showed.
  const XG_Viewport* viewport = GetCurrentView();
  if (viewport == nullptr || GetSafeHwnd() == nullptr) return;
  bool animated = false;
  {
    CMarloView view(viewport);
    if (const IMarloViewProperties* properties = view.ViewProperties()) {
      for (int i = 0; i < kBoxCount; ++i) {
        const Setting* setting = SettingOf(kBoxes[i]);
        // SetCheck sends no BN_CLICKED, so filling the boxes does not write the values back to the
        // view.
        m_boxes[i].SetCheck(setting->read(*properties) ? BST_CHECKED : BST_UNCHECKED);
      }
    }
    animated = view.IsAnimated();
  }
  // The button offers the opposite of the present state: an animated view gives false here, and
  // the next click destroys the animation.
  ShowAnimateMode(!animated);
  // Must follow the loop above, because the visibility is read from the simple constraints box and
  // not from the view.
  ApplyConstraintSectionVisibility();
}

// Works in steps: without a view everything is disabled; a view that is not animated enables just
// the animate button; an animated one also enables the boxes; and deleting needs at least one
// keyframe on top of that.
void CMarloViewPropertiesGeneralSection::EnableDisableControls() {
  if (GetSafeHwnd() == nullptr) return;
  const XG_Viewport* viewport = GetCurrentView();
  bool animated = false;
  bool keyed = false;
  if (viewport != nullptr) {
    CMarloView view(viewport);
    animated = view.IsAnimated();
    // Keyframes are asked for only when the view is animated, so the delete button cannot be
    // enabled while the boxes are disabled.
    Marlo2SDK::IMarloKeyframes* keyframes = animated ? view.Keyframes() : nullptr;
    keyed = keyframes != nullptr && keyframes->KeyframeCount(GUID{}) > 0;
  }
  m_animateButton.EnableWindow(viewport != nullptr ? TRUE : FALSE);
  m_deleteKeyframesButton.EnableWindow(keyed ? TRUE : FALSE);
  for (CButton& box : m_boxes) box.EnableWindow(animated ? TRUE : FALSE);
}

void CMarloViewPropertiesGeneralSection::ApplyConstraintSectionVisibility() {
  CQvVukExpandingSectionHolder* holder = Holder();
  if (holder == nullptr || GetSafeHwnd() == nullptr) return;
  UUID id;
  CMarloViewPropertiesConstraintSection::SectionUuid(id);
  const int index = holder->SectionIndex(holder->FindSection(id));
  // A negative index is taken to mean that the holder has no constraint section, which leaves
  // nothing to show or hide.
  if (index < 0) return;
  holder->ShowSection(index,
                      m_boxes[BoxIndex(kSimpleConstraintsBox)].GetCheck() == BST_CHECKED);
}

// ---- Changing

template <class Change>
bool CMarloViewPropertiesGeneralSection::ChangeView(Change change) {
  // The common path of all changes made here. The result tells that there was a current view, not
  // that the change altered anything.
  const XG_Viewport* viewport = GetCurrentView();
  if (viewport == nullptr) return false;
  {
    // Declared before the view handle, so it is destroyed after it: the record spans the handle's
    // whole life. Both are gone before the scene is refreshed.
    CMarloUndoRecordScope undo(kUndoRecordText);
    CMarloView view(viewport);
    change(view);
  }
  Marlo2SDK::CMarloDocument().RefreshScene();
  return true;
}

bool CMarloViewPropertiesGeneralSection::ApplyBox(int controlId, bool checked) {
  const Setting* setting = SettingOf(controlId);
  if (setting == nullptr) return false;
  // A view without properties still counts as changed, as the callback then simply does nothing.
  const bool changed = ChangeView([&](CMarloView& view) {
    if (IMarloViewProperties* properties = view.ViewProperties()) setting->write(*properties, checked);
  });
  if (changed && controlId == kSimpleConstraintsBox) ApplyConstraintSectionVisibility();
  return changed;
}

void CMarloViewPropertiesGeneralSection::OnAnimateButton() {
  // The mode the button last showed decides, even if the view has changed since and the refresh is
  // still waiting on its timer.
  const bool animate = m_animateMode;
  ChangeView([animate](CMarloView& view) {
    if (animate)
      view.Animate();
    else
      view.DestroyAnimation(false);
  });
}

void CMarloViewPropertiesGeneralSection::OnDeleteKeyframesButton() {
  ChangeView([](CMarloView& view) {
    // DeleteAllKeyframes is skipped when the view has no keyframes object; the undo record and
    // scene refresh happen all the same.
    if (Marlo2SDK::IMarloKeyframes* keyframes = view.Keyframes()) DeleteAllKeyframes(*keyframes);
  });
}

void CMarloViewPropertiesGeneralSection::OnDefaultsButton() {
  // A handle of the nil id answers the core's defaults.
  bool defaults[std::size(kSettings)] = {};
  {
    // All defaults are read before the first write, and this handle is released before the undo
    // record opens. If it has no properties, the method leaves without touching the view.
    CMarloView fallback(GUID{});
    const IMarloViewProperties* properties = fallback.ViewProperties();
    if (properties == nullptr) return;
    for (std::size_t i = 0; i < std::size(kSettings); ++i)
      defaults[i] = kSettings[i].read(*properties);
  }
  ChangeView([&](CMarloView& view) {
    IMarloViewProperties* properties = view.ViewProperties();
    if (properties == nullptr) return;
    // defaults[i] belongs to kSettings[i], so both loops must run over the same table. The boxes
    // are not set here; they follow with the next DisplayData.
    for (std::size_t i = 0; i < std::size(kSettings); ++i)
      kSettings[i].write(*properties, defaults[i]);
  });
}

void CMarloViewPropertiesGeneralSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

// ---- Header buttons

bool CMarloViewPropertiesGeneralSection::GetButtonInfo(int index, HICON& icon, CString& tooltip) {
  // All three header methods pass the same count, so that an index means the same button when it
  // is described, clicked and placed.
  return CMarloExpandingSection::DescribeHeaderButton(kHeaderButtons, index, icon, tooltip);
}

bool CMarloViewPropertiesGeneralSection::OnButtonClicked(int index) {
  return CMarloExpandingSection::ClickHeaderButton(*this, kHeaderButtons, index);
}

void CMarloViewPropertiesGeneralSection::GetButtonRect(int index, const RECT& header,
                                                       RECT& button) {
  CMarloExpandingSection::PlaceHeaderButton(kHeaderButtons, index, header, button);
}

// ---- Core events

void CMarloViewPropertiesGeneralSection::OnViewEvent(const CMarloEntity::eEntityType& type) {
  // The five core event handlers below end here; events of other entity kinds are dropped.
  if (IsViewEvent(type)) StartRefreshTimer();
}

void CMarloViewPropertiesGeneralSection::OnEntityAnimated(const UUID&,
                                                          const CMarloEntity::eEntityType& type) {
  OnViewEvent(type);
}

void CMarloViewPropertiesGeneralSection::OnEntityUnAnimated(
    const UUID&, const CMarloEntity::eEntityType& type) {
  OnViewEvent(type);
}

void CMarloViewPropertiesGeneralSection::OnEntityPropertiesChanged(
    const UUID&, const Marlo2SDK::IMarloProperties&, const Marlo2SDK::IMarloProperties&,
    const CMarloEntity::eEntityType& type) {
  OnViewEvent(type);
}

void CMarloViewPropertiesGeneralSection::OnEntityKeyframesChanged(
    const UUID&, const Marlo2SDK::IMarloKeyframes&, const Marlo2SDK::IMarloKeyframes&,
    const CMarloEntity::eEntityType& type) {
  OnViewEvent(type);
}

void CMarloViewPropertiesGeneralSection::OnEntityConstraintsChanged(
    const UUID&, const Marlo2SDK::IMarloConstraints&, const Marlo2SDK::IMarloConstraints&,
    const CMarloEntity::eEntityType& type) {
  OnViewEvent(type);
}

void CMarloViewPropertiesGeneralSection::StartRefreshTimer() {
  // Events that arrive while the timer is pending are folded into it: if the seven writes of
  // OnDefaultsButton each raise an event, one refresh follows. The timer is not restarted, so the
  // delay counts from the first event, not the last. Should SetTimer fail, it returns 0 and the
  // next event tries again.
  if (GetSafeHwnd() == nullptr || m_refreshTimer != 0) return;
  m_refreshTimer = SetTimer(kRefreshTimer, kRefreshMs, nullptr);
}

void CMarloViewPropertiesGeneralSection::OnTimer(UINT_PTR nIDEvent) {
  // Other timers belong to the base class.
  if (nIDEvent != kRefreshTimer) {
    CQvVukViewDockBarCustomSection::OnTimer(nIDEvent);
    return;
  }
  // A window timer repeats until killed, so this makes it one-shot. Clearing m_refreshTimer before
  // Refresh lets an event raised during the refresh start a new timer instead of being lost.
  KillTimer(kRefreshTimer);
  m_refreshTimer = 0;
  Refresh();
  CQvVukExpandingSectionHolder* holder = Holder();
  if (holder == nullptr) return;
  UUID id;
  CMarloViewPropertiesConstraintSection::SectionUuid(id);
  // The cast gives null when the section is not found or is of another type, and then only this
  // section is refreshed.
  if (auto* constraints = dynamic_cast<CQvVukViewDockBarCustomSection*>(holder->FindSection(id)))
    constraints->Refresh();
}

// ---- Window

BOOL CMarloViewPropertiesGeneralSection::OnInitDialog() {
  // No remembered placement may move a section: the holder places it.
  const UUID id = m_dialogId;
  m_dialogId = UUID{};
  CQvVukViewDockBarCustomSection::OnInitDialog();
  // Put back at once, so that just the base initialisation sees the nil id.
  m_dialogId = id;
  // A starting look only: the first refresh calls ShowAnimateMode with the view's real state.
  m_animateButton.SetTooltipText(MarloUI().LocalizedString(kAnimateTooltip).AsWide());
  m_animateButton.SetIcon(LoadModuleIcon(kAnimateIcon, kButtonIconSize, kButtonIconSize));
  m_deleteKeyframesButton.SetTooltipText(
      MarloUI().LocalizedString(kDeleteKeyframesTooltip).AsWide());
  m_deleteKeyframesButton.SetIcon(
      LoadModuleIcon(kDeleteKeyframesIcon, kButtonIconSize, kButtonIconSize));
  // The first fill comes with the timer's tick rather than during initialisation.
  StartRefreshTimer();
  // Comes after the controls are bound and set up, so events find a finished window. OnDestroy
  // takes it back.
  RegisterSink(true);
  return TRUE;
}

void CMarloViewPropertiesGeneralSection::DoDataExchange(CDataExchange* pDX) {
  CQvVukViewDockBarCustomSection::DoDataExchange(pDX);
  DDX_Control(pDX, kAnimateButton, m_animateButton);
  DDX_Control(pDX, kDeleteKeyframesButton, m_deleteKeyframesButton);
  // This pairing of m_boxes[i] with kBoxes[i] is what BoxIndex and DisplayData rely on.
  for (int i = 0; i < kBoxCount; ++i) DDX_Control(pDX, kBoxes[i], m_boxes[i]);
}

void CMarloViewPropertiesGeneralSection::RepositionControls(bool firstTime) {
  for (int i = 0; i < kBoxCount; ++i) {
    // The first pass registers each box and later passes size it again; keep the arguments of both
    // calls alike, or the layout would shift after the first pass.
    if (firstTime)
      InitControl(kBoxes[i], BandEdge, BandEdge, BandEdge, 0, 0, i);
    else
      SizeControl(kBoxes[i], BandEdge, BandEdge, BandEdge, 0, 0, i);
  }
}

void CMarloViewPropertiesGeneralSection::OnBoxClicked(UINT controlId) {
  // The message map hands over a whole range of ids, so one that is not in kBoxes gives -1 and is
  // ignored. The box's own state is taken as the new value, so it must have toggled before the
  // click is reported, as automatic check boxes do.
  const int index = BoxIndex(static_cast<int>(controlId));
  if (index >= 0) ApplyBox(kBoxes[index], m_boxes[index].GetCheck() == BST_CHECKED);
}

void CMarloViewPropertiesGeneralSection::OnAnimateClicked() { OnAnimateButton(); }

void CMarloViewPropertiesGeneralSection::OnDeleteKeyframesClicked() { OnDeleteKeyframesButton(); }

BOOL CMarloViewPropertiesGeneralSection::OnHelpInfo(HELPINFO* /*pHelpInfo*/) {
  OnHelpButton();
  // Marks the help request as handled, so it does not go on to the parent window.
  return TRUE;
}

void CMarloViewPropertiesGeneralSection::OnDestroy() {
  // Unregistering comes first, so that no core event can start the timer again while the window
  // goes down. The timer is killed here because KillTimer needs the window handle.
  RegisterSink(false);
  if (m_refreshTimer != 0) KillTimer(kRefreshTimer);
  m_refreshTimer = 0;
  CQvVukViewDockBarCustomSection::OnDestroy();
}
