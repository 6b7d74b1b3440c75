/*
 * Edits the tweening of 3-D point keyframes through a dialog of combos, number edits and check
 * boxes. One table ties each value control to a getter and a setter, and the shared helpers use it
 * both to show the gathered records and to write a changed control back. User input ends in
 * ApplyControlValue, which writes inside an undo record, gathers again and refreshes the scene.
 * Enabling is worked out from what the controls show, so it has to follow the gathering.
 * m_gathered remembers whether the records supplied any tweening; without one the section is
 * greyed.
 */
#include "keyframeeditor/CMarloKfp3dPointTweeningSection.h"

#include <cassert>
#include <iterator>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "IMarloKeyframeParameterTweening.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "module/MarloUIModuleObjects.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

namespace {

using Section = CMarloKfp3dPointTweeningSection;
using Shared = CMarloKfpDoubleTweeningSection;
using Tweening = Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Setting = Shared::CSetting<Tweening>;

// These are stored tweening types, not combo indexes. The two number ranges differ, so a value
// read from a combo must pass through ComboIndexToTweeningType before it is compared with them.
constexpr int kStep = 5;
constexpr int kLinear = 1;
constexpr int kCustom = 4;

double Flag(bool on) { return on ? 1.0 : 0.0; }

// The combo index of a type in a combo of `items` items; -1 for a type the
// combo does not list.
double Index(int type, int items) {
  // The limit matters because the combos differ in length: index 3 is valid among the four travel
  // items, but gives -1, no selection, among the three curve-path items.
  const int index = TweeningTypeToComboIndex(type);
  return index < items ? index : -1;
}

// A step on a curve-path side is shown as a linear path with a step of
// travel on that side.
int CurvePathIn(const Tweening& t) {
  // With 5 stored on the incoming side, this gives 1 and TravelIn gives 5. The two functions must
  // keep agreeing, or the step would vanish from the display.
  const int type = t.IncomingCurvePathTangentType();
  return type == kStep ? kLinear : type;
}
int CurvePathOut(const Tweening& t) {
  const int type = t.OutgoingCurvePathTangentType();
  return type == kStep ? kLinear : type;
}
// The curve-path type is looked at first, so a stored travel type of 3 is hidden while the same
// side's curve path is a step.
int TravelIn(const Tweening& t) {
  return t.IncomingCurvePathTangentType() == kStep ? kStep : t.IncomingTravelTangentType();
}
int TravelOut(const Tweening& t) {
  return t.OutgoingCurvePathTangentType() == kStep ? kStep : t.OutgoingTravelTangentType();
}

// What each control shows and writes; while a block is matched its outgoing
// controls read the incoming settings, while ease-matched ease out reads
// ease in.
const Setting kSettings[] = {
    {Section::kCurvePathMatchId, Shared::kCheckBox,
     [](const Tweening& t) { return Flag(t.MatchCurvePathInputOutput()); },
     [](Tweening& t, double v) { t.SetMatchCurvePathInputOutput(v != 0.0); }},
    {Section::kCurvePathInTypeId, Shared::kComboBox,
     [](const Tweening& t) { return Index(CurvePathIn(t), Section::kCurvePathItems); },
     [](Tweening& t, double v) { t.SetIncomingCurvePathTangentType(static_cast<int>(v)); }},
    {Section::kCurvePathInTensionId, Shared::kNumberEdit,
     [](const Tweening& t) { return t.CurvePathInputTension(); },
     [](Tweening& t, double v) { t.SetCurvePathInputTension(v); }},
    {Section::kCurvePathInBiasId, Shared::kNumberEdit,
     [](const Tweening& t) { return t.CurvePathInputBias(); },
     [](Tweening& t, double v) { t.SetCurvePathInputBias(v); }},
    {Section::kCurvePathInContinuityId, Shared::kNumberEdit,
     [](const Tweening& t) { return t.CurvePathInputContinuity(); },
     [](Tweening& t, double v) { t.SetCurvePathInputContinuity(v); }},
    {Section::kCurvePathOutTypeId, Shared::kComboBox,
     [](const Tweening& t) {
       // A matched block goes through the incoming mapping too, so a step stored on the incoming
       // curve path also reads as linear here. The stored outgoing type is left untouched and
       // shows again once matching is turned off.
       return Index(t.MatchCurvePathInputOutput() ? CurvePathIn(t) : CurvePathOut(t),
                    Section::kCurvePathItems);
     },
     [](Tweening& t, double v) { t.SetOutgoingCurvePathTangentType(static_cast<int>(v)); }},
    {Section::kCurvePathOutTensionId, Shared::kNumberEdit,
     [](const Tweening& t) {
       // The getter follows the match flag but the setter writes the outgoing value regardless.
       // EnableDisableControls greys this edit while the block is matched, which keeps the shown
       // incoming value from being typed over into the outgoing one.
       return t.MatchCurvePathInputOutput() ? t.CurvePathInputTension() : t.CurvePathOutputTension();
     },
     [](Tweening& t, double v) { t.SetCurvePathOutputTension(v); }},
    {Section::kCurvePathOutBiasId, Shared::kNumberEdit,
     [](const Tweening& t) {
       return t.MatchCurvePathInputOutput() ? t.CurvePathInputBias() : t.CurvePathOutputBias();
     },
     [](Tweening& t, double v) { t.SetCurvePathOutputBias(v); }},
    {Section::kCurvePathOutContinuityId, Shared::kNumberEdit,
     [](const Tweening& t) {
       return t.MatchCurvePathInputOutput() ? t.CurvePathInputContinuity()
                                            : t.CurvePathOutputContinuity();
     },
     [](Tweening& t, double v) { t.SetCurvePathOutputContinuity(v); }},
    {Section::kTravelMatchId, Shared::kCheckBox,
     [](const Tweening& t) { return Flag(t.MatchTravelInputOutput()); },
     [](Tweening& t, double v) { t.SetMatchTravelInputOutput(v != 0.0); }},
    {Section::kEaseMatchId, Shared::kCheckBox,
     [](const Tweening& t) { return Flag(t.MatchTravelEaseInOut()); },
     [](Tweening& t, double v) { t.SetMatchTravelEaseInOut(v != 0.0); }},
    {Section::kTravelInTypeId, Shared::kComboBox,
     [](const Tweening& t) { return Index(TravelIn(t), Section::kTravelItems); },
     [](Tweening& t, double v) { t.SetIncomingTravelTangentType(static_cast<int>(v)); }},
    {Section::kTravelInTensionId, Shared::kNumberEdit,
     [](const Tweening& t) { return t.TravelInputTension(); },
     [](Tweening& t, double v) { t.SetTravelInputTension(v); }},
    {Section::kTravelInBiasId, Shared::kNumberEdit,
     [](const Tweening& t) { return t.TravelInputBias(); },
     [](Tweening& t, double v) { t.SetTravelInputBias(v); }},
    {Section::kTravelInContinuityId, Shared::kNumberEdit,
     [](const Tweening& t) { return t.TravelInputContinuity(); },
     [](Tweening& t, double v) { t.SetTravelInputContinuity(v); }},
    {Section::kEaseInId, Shared::kNumberEdit, [](const Tweening& t) { return t.TravelEaseIn(); },
     [](Tweening& t, double v) { t.SetTravelEaseIn(v); }},
    {Section::kTravelOutTypeId, Shared::kComboBox,
     [](const Tweening& t) {
       // The travel flag is separate from the curve-path flag, so one block can mirror its
       // incoming side while the other shows two different sides.
       return Index(t.MatchTravelInputOutput() ? TravelIn(t) : TravelOut(t), Section::kTravelItems);
     },
     [](Tweening& t, double v) { t.SetOutgoingTravelTangentType(static_cast<int>(v)); }},
    {Section::kTravelOutTensionId, Shared::kNumberEdit,
     [](const Tweening& t) {
       return t.MatchTravelInputOutput() ? t.TravelInputTension() : t.TravelOutputTension();
     },
     [](Tweening& t, double v) { t.SetTravelOutputTension(v); }},
    {Section::kTravelOutBiasId, Shared::kNumberEdit,
     [](const Tweening& t) {
       return t.MatchTravelInputOutput() ? t.TravelInputBias() : t.TravelOutputBias();
     },
     [](Tweening& t, double v) { t.SetTravelOutputBias(v); }},
    {Section::kTravelOutContinuityId, Shared::kNumberEdit,
     [](const Tweening& t) {
       return t.MatchTravelInputOutput() ? t.TravelInputContinuity() : t.TravelOutputContinuity();
     },
     [](Tweening& t, double v) { t.SetTravelOutputContinuity(v); }},
    {Section::kEaseOutId, Shared::kNumberEdit,
     [](const Tweening& t) {
       // Easing has its own match flag. With ease in at 0.3, ease out at 0.7 and the flag set,
       // both edits show 0.3 and the 0.7 stays stored.
       return t.MatchTravelEaseInOut() ? t.TravelEaseIn() : t.TravelEaseOut();
     },
     [](Tweening& t, double v) { t.SetTravelEaseOut(v); }},
    {Section::kAutoEasingId, Shared::kCheckBox,
     [](const Tweening& t) { return Flag(t.AutoThreshold()); },
     [](Tweening& t, double v) { t.SetAutoThreshold(v != 0.0); }},
};

// The controls and labels without the "Easing" heading, as EnableAllControls
// switches them.
constexpr int kSwitched[] = {
    Section::kCurvePathMatchId,         Section::kCurvePathInTypeId,
    Section::kCurvePathOutTypeId,       Section::kCurvePathInHeadingId,
    Section::kCurvePathOutHeadingId,    Section::kCurvePathInTensionId,
    Section::kCurvePathInBiasId,        Section::kCurvePathInContinuityId,
    Section::kCurvePathInTensionLabelId, Section::kCurvePathInBiasLabelId,
    Section::kCurvePathInContinuityLabelId, Section::kCurvePathOutTensionId,
    Section::kCurvePathOutTensionLabelId, Section::kCurvePathOutBiasId,
    Section::kCurvePathOutBiasLabelId,  Section::kCurvePathOutContinuityId,
    Section::kCurvePathOutContinuityLabelId, Section::kTravelMatchId,
    Section::kEaseMatchId,              Section::kTravelInTypeId,
    Section::kTravelOutTypeId,          Section::kTravelInHeadingId,
    Section::kTravelOutHeadingId,       Section::kTravelInTensionId,
    Section::kTravelInTensionLabelId,   Section::kTravelInBiasId,
    Section::kTravelInBiasLabelId,      Section::kTravelInContinuityId,
    Section::kTravelInContinuityLabelId, Section::kTravelOutTensionId,
    Section::kTravelOutTensionLabelId,  Section::kTravelOutBiasId,
    Section::kTravelOutBiasLabelId,     Section::kTravelOutContinuityId,
    Section::kTravelOutContinuityLabelId, Section::kEaseInId,
    Section::kEaseInLabelId,            Section::kEaseOutId,
    Section::kEaseOutLabelId,           Section::kCurvePathHeadingId,
    Section::kTravelHeadingId,          Section::kAutoEasingId,
};

// One row of the four-column grid: incoming label, incoming edit, outgoing label, outgoing edit.
// The second number given to Quarter is the column, 0 to 3 from the left.
#define ROW(a, b, c, d) \
  Shared::Quarter(a, 0), Shared::Quarter(b, 1), Shared::Quarter(c, 2), Shared::Quarter(d, 3)

// Incoming controls take the left half and outgoing ones the right, so the two sides of a setting
// share a row. A control added to the dialog needs an entry here to be placed by
// RepositionControls, besides its entries in the tables above and in the enabling rules.
const Shared::CPlacement kPlacements[] = {
    Shared::FullWidth(Section::kCurvePathHeadingId),
    Shared::FullWidth(Section::kTravelHeadingId),
    Shared::RightHalf(Section::kCurvePathMatchId),
    Shared::LeftHalf(Section::kCurvePathInHeadingId),
    Shared::RightHalf(Section::kCurvePathOutHeadingId),
    Shared::LeftHalf(Section::kCurvePathInTypeId),
    Shared::RightHalf(Section::kCurvePathOutTypeId),
    ROW(Section::kCurvePathInTensionLabelId, Section::kCurvePathInTensionId,
        Section::kCurvePathOutTensionLabelId, Section::kCurvePathOutTensionId),
    ROW(Section::kCurvePathInBiasLabelId, Section::kCurvePathInBiasId,
        Section::kCurvePathOutBiasLabelId, Section::kCurvePathOutBiasId),
    ROW(Section::kCurvePathInContinuityLabelId, Section::kCurvePathInContinuityId,
        Section::kCurvePathOutContinuityLabelId, Section::kCurvePathOutContinuityId),
    Shared::RightHalf(Section::kTravelMatchId),
    Shared::LeftHalf(Section::kTravelInHeadingId),
    Shared::RightHalf(Section::kTravelOutHeadingId),
    Shared::LeftHalf(Section::kTravelInTypeId),
    Shared::RightHalf(Section::kTravelOutTypeId),
    ROW(Section::kTravelInTensionLabelId, Section::kTravelInTensionId,
        Section::kTravelOutTensionLabelId, Section::kTravelOutTensionId),
    ROW(Section::kTravelInBiasLabelId, Section::kTravelInBiasId, Section::kTravelOutBiasLabelId,
        Section::kTravelOutBiasId),
    ROW(Section::kTravelInContinuityLabelId, Section::kTravelInContinuityId,
        Section::kTravelOutContinuityLabelId, Section::kTravelOutContinuityId),
    ROW(Section::kEaseInLabelId, Section::kEaseInId, Section::kEaseOutLabelId, Section::kEaseOutId),
    Shared::FullWidth(Section::kAutoEasingId),
    Shared::FullWidth(Section::kEaseMatchId),
    Shared::FullWidth(Section::kEasingHeadingId),
};

#undef ROW

}  // namespace

const GUID CMarloKfp3dPointTweeningSection::kDefaultsProperty =
    Marlo2SDK::MarloPropertyIds::Translation;

// The handlers below are thin: check boxes go to OnCheckClicked, combos to OnComboChanged, and
// number edits report through a message registered at run time, hence the separate macro.
IMPLEMENT_DYNAMIC(CMarloKfp3dPointTweeningSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloKfp3dPointTweeningSection, CMarloExpandingSection)
  ON_BN_CLICKED(kTravelMatchId, &CMarloKfp3dPointTweeningSection::OnMatchIncomingClicked)
  ON_BN_CLICKED(kCurvePathMatchId, &CMarloKfp3dPointTweeningSection::OnMatchIncomingClicked2)
  ON_BN_CLICKED(kEaseMatchId, &CMarloKfp3dPointTweeningSection::OnEaseInOutMatchClicked)
  ON_BN_CLICKED(kAutoEasingId, &CMarloKfp3dPointTweeningSection::OnAutomaticEasingEnabledClicked)
  ON_CBN_SELCHANGE(kCurvePathInTypeId, &CMarloKfp3dPointTweeningSection::OnControl1198SelChange)
  ON_CBN_SELCHANGE(kCurvePathOutTypeId, &CMarloKfp3dPointTweeningSection::OnControl1199SelChange)
  ON_CBN_SELCHANGE(kTravelInTypeId, &CMarloKfp3dPointTweeningSection::OnControl1220SelChange)
  ON_CBN_SELCHANGE(kTravelOutTypeId, &CMarloKfp3dPointTweeningSection::OnControl1221SelChange)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage,
                        &CMarloKfp3dPointTweeningSection::OnRegisteredMessage)
END_MESSAGE_MAP()

void CMarloKfp3dPointTweeningSection::SectionUuid(UUID& id) {
  id = CMarloKeyframeEditorSectionList::SectionId(CMarloKeyframeEditorSectionList::k3dPointTweening);
}

CMarloKfp3dPointTweeningSection::CMarloKfp3dPointTweeningSection(
    const CMarloKeyframeEditorDataArray& records)
    : CMarloExpandingSection(kTemplateId), m_records(records) {}

CMarloKfp3dPointTweeningSection::~CMarloKfp3dPointTweeningSection() = default;

CString CMarloKfp3dPointTweeningSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

// The position in kEditIds is also the position in m_edits. DoDataExchange binds them by the same
// index, so reordering the ids moves both together. For an unknown id the assertion fires, and
// where assertions are compiled out the first edit is returned.
CMarloRealNumberEdit& CMarloKfp3dPointTweeningSection::Edit(int id) {
  for (int i = 0; i < static_cast<int>(std::size(kEditIds)); ++i) {
    if (kEditIds[i] == id) return m_edits[i];
  }
  assert(false && "not a number edit of the section");
  return m_edits[0];
}

// The incoming curve-path combo is served by the default branch, so that a reference is returned
// on all paths; the assertion there catches ids that belong to no combo.
CComboBox& CMarloKfp3dPointTweeningSection::Combo(int id) {
  switch (id) {
    case kCurvePathOutTypeId:
      return m_curvePathOutType;
    case kTravelInTypeId:
      return m_travelInType;
    case kTravelOutTypeId:
      return m_travelOutType;
    default:
      assert(id == kCurvePathInTypeId && "not a combo of the section");
      return m_curvePathInType;
  }
}

// Built like Combo, with the curve-path match box in the default branch.
CButton& CMarloKfp3dPointTweeningSection::Check(int id) {
  switch (id) {
    case kEaseMatchId:
      return m_easeMatch;
    case kTravelMatchId:
      return m_travelMatch;
    case kAutoEasingId:
      return m_autoEasing;
    default:
      assert(id == kCurvePathMatchId && "not a check box of the section");
      return m_curvePathMatch;
  }
}

void CMarloKfp3dPointTweeningSection::UpdateControls() {
  // Records can change before the dialog window exists. Nothing is shown then, and OnInitDialog
  // makes the first full update.
  if (GetSafeHwnd() == nullptr) return;
  // The result must be stored before EnableDisableControls runs, because that method reads both
  // the flag and the freshly shown control contents.
  m_gathered = Shared::GatherAndShow(*this, kSettings, m_records, false, true, kDefaultsProperty);
  EnableDisableControls();
}

void CMarloKfp3dPointTweeningSection::ApplyControlValue(CWnd* control) {
  // The scope lives until the method returns, so the changes to all selected tweenings fall into
  // one undo record.
  CMarloUndoRecordScope undo(kUndoRecordText);
  Shared::WriteSetting(*this, kSettings, control, m_records, false);
  // One write can change what other controls show: setting a match flag makes the outgoing
  // controls read the incoming values. The whole section is therefore gathered again, not just the
  // control that changed.
  UpdateControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloKfp3dPointTweeningSection::OnDefaultsButton() {
  CMarloUndoRecordScope undo(kUndoRecordText);
  // Works on whole tweenings and bypasses the settings table, so values that no control shows,
  // such as the outgoing side of a matched block, are not handled one by one here.
  Shared::CopyFreshTweening(kDefaultsProperty, m_records, false);
  UpdateControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloKfp3dPointTweeningSection::OnHelpButton() {
  // The topic is shared with the weight section, so changing it there changes this button as well.
  Marlo2SDK::MarloApp().DoHelp(CMarloKfpWeightSection::kHelpTopic);
}

BOOL CMarloKfp3dPointTweeningSection::DestroyWindow() {
  // Switches MFC to this module's state until the method returns, so that its window maps and
  // resources are the ones used while the window is torn down.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

void CMarloKfp3dPointTweeningSection::EnableAllControls(bool on) {
  if (GetSafeHwnd() == nullptr) return;
  // The easing heading is not in kSwitched, so switching off leaves it as it was.
  for (int id : kSwitched) Shared::EnableControl(*this, id, on);
  // Enabling everything is just a starting point. The rules then grey what the current types and
  // match flags rule out, or the whole section if nothing was gathered.
  if (on) EnableDisableControls();
}

void CMarloKfp3dPointTweeningSection::EnableDisableControls() {
  if (GetSafeHwnd() == nullptr) return;
  if (!m_gathered) {
    // The defaults of a fresh tweening are shown for reference only.
    for (int id : kSwitched) Shared::EnableControl(*this, id, false);
    Shared::EnableControl(*this, kEasingHeadingId, false);
    return;
  }
  // GetCurSel returns -1 for a combo without selection, as with mixed or custom types, and that
  // value is handed to the conversion unchanged.
  const int cpIn = ComboIndexToTweeningType(m_curvePathInType.GetCurSel());
  const int cpOut = ComboIndexToTweeningType(m_curvePathOutType.GetCurSel());
  const int trIn = ComboIndexToTweeningType(m_travelInType.GetCurSel());
  const int trOut = ComboIndexToTweeningType(m_travelOutType.GetCurSel());
  // A check box in the indeterminate state counts as not matched here, while the outgoing headings
  // below ask for BST_UNCHECKED. In that state the outgoing type combo is enabled and its heading
  // is grey.
  const bool cpMatched = m_curvePathMatch.GetCheck() == BST_CHECKED;
  const bool trMatched = m_travelMatch.GetCheck() == BST_CHECKED;
  // With matching on, the outgoing travel combo is ignored and the incoming type decides alone.
  // With it off, a custom type on either side is enough to grey the ease controls.
  const bool custom = trIn == kCustom || (trMatched ? trIn : trOut) == kCustom;
  const bool automatic = m_autoEasing.GetCheck() == BST_CHECKED;
  const bool easeMatched = m_easeMatch.GetCheck() == BST_CHECKED;
  // Holds for the outgoing tension, bias and continuity together. For example, incoming 1 and
  // outgoing 3 without matching leaves outgoing bias enabled; ticking the match box greys it,
  // although the combo types may still allow it.
  const bool cpOutFree = cpIn != kStep && !cpMatched;
  const bool trOutFree = trIn != kStep && !trMatched;
  // Labels repeat the condition of their edit, so a change to one needs the same change to the
  // other. Type 3 is the one that enables bias and continuity, while tension follows IsSplineType.
  // The automatic easing box stays enabled even when it greys the ease controls, as it could not
  // be turned off again otherwise.
  const struct {
    int id;
    bool on;
  } rules[] = {
      {kCurvePathHeadingId, true},
      {kTravelHeadingId, true},
      {kEasingHeadingId, true},
      {kCurvePathMatchId, true},
      {kTravelMatchId, true},
      {kAutoEasingId, true},
      {kCurvePathInTypeId, true},
      {kTravelInTypeId, true},
      {kCurvePathInHeadingId, true},
      {kTravelInHeadingId, true},
      {kCurvePathOutTypeId, !cpMatched},
      {kCurvePathInTensionId, Shared::IsSplineType(cpIn)},
      {kCurvePathInTensionLabelId, Shared::IsSplineType(cpIn)},
      {kCurvePathInBiasId, cpIn == 3},
      {kCurvePathInBiasLabelId, cpIn == 3},
      {kCurvePathInContinuityId, cpIn == 3},
      {kCurvePathInContinuityLabelId, cpIn == 3},
      {kCurvePathOutTensionId, Shared::IsSplineType(cpOut) && cpOutFree},
      {kCurvePathOutTensionLabelId, Shared::IsSplineType(cpOut) && cpOutFree},
      {kCurvePathOutBiasId, cpOut == 3 && cpOutFree},
      {kCurvePathOutBiasLabelId, cpOut == 3 && cpOutFree},
      {kCurvePathOutContinuityId, cpOut == 3 && cpOutFree},
      {kCurvePathOutContinuityLabelId, cpOut == 3 && cpOutFree},
      {kCurvePathOutHeadingId, m_curvePathMatch.GetCheck() == BST_UNCHECKED},
      {kTravelOutTypeId, !trMatched},
      {kTravelInTensionId, Shared::IsSplineType(trIn)},
      {kTravelInTensionLabelId, Shared::IsSplineType(trIn)},
      {kTravelInBiasId, trIn == 3},
      {kTravelInBiasLabelId, trIn == 3},
      {kTravelInContinuityId, trIn == 3},
      {kTravelInContinuityLabelId, trIn == 3},
      {kTravelOutTensionId, Shared::IsSplineType(trOut) && trOutFree},
      {kTravelOutTensionLabelId, Shared::IsSplineType(trOut) && trOutFree},
      {kTravelOutBiasId, trOut == 3 && trOutFree},
      {kTravelOutBiasLabelId, trOut == 3 && trOutFree},
      {kTravelOutContinuityId, trOut == 3 && trOutFree},
      {kTravelOutContinuityLabelId, trOut == 3 && trOutFree},
      {kTravelOutHeadingId, m_travelMatch.GetCheck() == BST_UNCHECKED},
      {kEaseMatchId, !automatic && !custom},
      {kEaseInId, !automatic && !custom},
      {kEaseInLabelId, !automatic && !custom},
      {kEaseOutLabelId, !custom && !automatic && !easeMatched},
      {kEaseOutId, !custom && !automatic && !easeMatched},
  };
  // The table covers all of kSwitched plus the easing heading, so the outcome does not depend on
  // what was enabled before.
  for (const auto& rule : rules) Shared::EnableControl(*this, rule.id, rule.on);
}

BOOL CMarloKfp3dPointTweeningSection::OnInitDialog() {
  // The base call comes first because it runs the data exchange that attaches the control members.
  // InitControls needs those, and UpdateControls needs the combo items it inserts.
  CMarloExpandingSection::OnInitDialog();
  InitControls();
  UpdateControls();
  // FALSE tells Windows not to move the focus to the dialog's first control.
  return FALSE;
}

void CMarloKfp3dPointTweeningSection::InitControls() {
  const struct {
    CComboBox* combo;
    int items;
  } combos[] = {{&m_curvePathInType, kCurvePathItems},
                {&m_curvePathOutType, kCurvePathItems},
                {&m_travelInType, kTravelItems},
                {&m_travelOutType, kTravelItems}};
  for (const auto& c : combos) {
    // InsertString places an item at the given index without sorting, which keeps combo index and
    // kTypeTexts index equal. The curve-path combos stop after index 2, the travel combos after
    // index 3.
    for (int i = 0; i < c.items; ++i)
      c.combo->InsertString(i, MarloUI().LocalizedString(Shared::kTypeTexts[i]).AsWide());
  }
  for (CMarloRealNumberEdit& edit : m_edits) {
    edit.SetStep(0.1);
    edit.SetLimits(-1.0, 1.0);
    edit.SetZeroBelowPrecision(true);
  }
  // The loop above has already given these two edits the range -1 to 1, so the narrower range must
  // be set after it.
  Edit(kEaseInId).SetLimits(0.0, 1.0);
  Edit(kEaseOutId).SetLimits(0.0, 1.0);
}

void CMarloKfp3dPointTweeningSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  DDX_Control(pDX, kEasingHeadingId, m_easingHeading);
  DDX_Control(pDX, kCurvePathInHeadingId, m_curvePathInHeading);
  DDX_Control(pDX, kCurvePathOutHeadingId, m_curvePathOutHeading);
  DDX_Control(pDX, kTravelHeadingId, m_travelHeading);
  DDX_Control(pDX, kCurvePathHeadingId, m_curvePathHeading);
  DDX_Control(pDX, kTravelInHeadingId, m_travelInHeading);
  DDX_Control(pDX, kTravelOutHeadingId, m_travelOutHeading);
  DDX_Control(pDX, kCurvePathMatchId, m_curvePathMatch);
  DDX_Control(pDX, kEaseMatchId, m_easeMatch);
  DDX_Control(pDX, kTravelMatchId, m_travelMatch);
  DDX_Control(pDX, kAutoEasingId, m_autoEasing);
  DDX_Control(pDX, kCurvePathInTypeId, m_curvePathInType);
  DDX_Control(pDX, kCurvePathOutTypeId, m_curvePathOutType);
  DDX_Control(pDX, kTravelInTypeId, m_travelInType);
  DDX_Control(pDX, kTravelOutTypeId, m_travelOutType);
  // Pairs ids and members by index, the same pairing that Edit relies on.
  for (int i = 0; i < static_cast<int>(std::size(kEditIds)); ++i)
    DDX_Control(pDX, kEditIds[i], m_edits[i]);
}

void CMarloKfp3dPointTweeningSection::RepositionControls(bool firstTime) {
  Shared::PlaceControls(*this, kPlacements, static_cast<int>(std::size(kPlacements)), firstTime);
}

void CMarloKfp3dPointTweeningSection::OnCheckClicked(CButton& box) {
  // The box is changed before the write, so that ApplyControlValue works with the new state.
  Shared::ToggleCheck(box);
  ApplyControlValue(&box);
}

void CMarloKfp3dPointTweeningSection::OnComboChanged(CComboBox& combo) {
  // A combo without selection stands for no type, so nothing is written and no undo record is
  // opened.
  if (combo.GetCurSel() >= 0) ApplyControlValue(&combo);
}

// The plain name belongs to the travel block; the handler ending in 2 belongs to the curve path.
void CMarloKfp3dPointTweeningSection::OnMatchIncomingClicked() { OnCheckClicked(m_travelMatch); }
void CMarloKfp3dPointTweeningSection::OnMatchIncomingClicked2() {
  OnCheckClicked(m_curvePathMatch);
}
void CMarloKfp3dPointTweeningSection::OnEaseInOutMatchClicked() { OnCheckClicked(m_easeMatch); }
void CMarloKfp3dPointTweeningSection::OnAutomaticEasingEnabledClicked() {
  OnCheckClicked(m_autoEasing);
}
// The numbers in these four names are the control ids: 1198 and 1199 are the curve-path types,
// 1220 and 1221 the travel types, incoming first.
void CMarloKfp3dPointTweeningSection::OnControl1198SelChange() { OnComboChanged(m_curvePathInType); }
void CMarloKfp3dPointTweeningSection::OnControl1199SelChange() {
  OnComboChanged(m_curvePathOutType);
}
void CMarloKfp3dPointTweeningSection::OnControl1220SelChange() { OnComboChanged(m_travelInType); }
void CMarloKfp3dPointTweeningSection::OnControl1221SelChange() { OnComboChanged(m_travelOutType); }

LRESULT CMarloKfp3dPointTweeningSection::OnRegisteredMessage(WPARAM, LPARAM lParam) {
  // A null result means there is no edit to write, and the message is then dropped without
  // touching the records.
  if (CZVKNumberEdit* edit = Shared::DefinedEditOf(*this, lParam)) ApplyControlValue(edit);
  return 0;
}
