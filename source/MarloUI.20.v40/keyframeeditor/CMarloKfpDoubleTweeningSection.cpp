/*
 * Lets a person view and edit the real-number tweening settings of many selected keyframes at once
 * through one set of controls. One table, kSettings, pairs each control with a read and a write
 * function, and everything passes through it as double. UpdateControls gathers the values from the
 * records, shows the common or mixed state and then derives which controls are enabled. A user's
 * change travels the other way: handler, ApplyControlValue, WriteSetting into the tweenings, then
 * UpdateControls again, so the controls show what was actually stored. The enabling rules read the
 * controls and m_gathered, so they must run after the values have been shown.
 */
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"

#include <COrvexApp.h>

#include <cassert>
#include <iterator>
#include <memory>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "IMarloKeyframeParameterTweening.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "module/MarloUIModuleObjects.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

namespace {

using Section = CMarloKfpDoubleTweeningSection;
using Tweening = Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using Setting = Section::CSetting<Tweening>;

// Tangent type by combo position; both conversion functions work from this one table. The order
// must stay in step with kTypeTexts, because InitControls inserts those texts at the same
// positions.
constexpr int kComboTypes[] = {1, 2, 3, 5, 4};

// Check box settings are carried as 0 or 1, so that one value collection and one pair of function
// signatures serve check boxes, combos and number edits alike.
double Flag(bool on) { return on ? 1.0 : 0.0; }

// What each control shows and writes. While matched the outgoing controls
// read the incoming settings, and while ease-matched ease out reads ease in;
// a write changes only the setting the control names.
const Setting kSettings[] = {
    {Section::kEaseInId, Section::kNumberEdit, [](const Tweening& t) { return t.EaseIn(); },
     [](Tweening& t, double v) { t.SetEaseIn(v); }},
    {Section::kEaseOutId, Section::kNumberEdit,
     [](const Tweening& t) { return t.MatchEaseInOut() ? t.EaseIn() : t.EaseOut(); },
     [](Tweening& t, double v) { t.SetEaseOut(v); }},
    {Section::kIncomingTypeId, Section::kComboBox,
     [](const Tweening& t) { return double(TweeningTypeToComboIndex(t.IncomingTangentType())); },
     [](Tweening& t, double v) { t.SetIncomingTangentType(static_cast<int>(v)); }},
    {Section::kInBiasId, Section::kNumberEdit, [](const Tweening& t) { return t.InputBias(); },
     [](Tweening& t, double v) { t.SetInputBias(v); }},
    {Section::kInContinuityId, Section::kNumberEdit,
     [](const Tweening& t) { return t.InputContinuity(); },
     [](Tweening& t, double v) { t.SetInputContinuity(v); }},
    {Section::kInTensionId, Section::kNumberEdit, [](const Tweening& t) { return t.InputTension(); },
     [](Tweening& t, double v) { t.SetInputTension(v); }},
    {Section::kEaseMatchId, Section::kCheckBox,
     [](const Tweening& t) { return Flag(t.MatchEaseInOut()); },
     [](Tweening& t, double v) { t.SetMatchEaseInOut(v != 0.0); }},
    {Section::kMatchIncomingId, Section::kCheckBox,
     [](const Tweening& t) { return Flag(t.MatchInputOutput()); },
     [](Tweening& t, double v) { t.SetMatchInputOutput(v != 0.0); }},
    {Section::kOutgoingTypeId, Section::kComboBox,
     [](const Tweening& t) {
       // The choice is made per tweening. One with incoming type 3 and outgoing type 5 gives item
       // 2 while matched and item 3 once unmatched; the stored outgoing type is not touched by
       // matching.
       return double(TweeningTypeToComboIndex(t.MatchInputOutput() ? t.IncomingTangentType()
                                                                    : t.OutgoingTangentType()));
     },
     [](Tweening& t, double v) { t.SetOutgoingTangentType(static_cast<int>(v)); }},
    {Section::kOutBiasId, Section::kNumberEdit,
     [](const Tweening& t) { return t.MatchInputOutput() ? t.InputBias() : t.OutputBias(); },
     [](Tweening& t, double v) { t.SetOutputBias(v); }},
    {Section::kOutContinuityId, Section::kNumberEdit,
     [](const Tweening& t) {
       return t.MatchInputOutput() ? t.InputContinuity() : t.OutputContinuity();
     },
     [](Tweening& t, double v) { t.SetOutputContinuity(v); }},
    {Section::kOutTensionId, Section::kNumberEdit,
     [](const Tweening& t) { return t.MatchInputOutput() ? t.InputTension() : t.OutputTension(); },
     [](Tweening& t, double v) { t.SetOutputTension(v); }},
    {Section::kAutoEasingId, Section::kCheckBox,
     [](const Tweening& t) { return Flag(t.AutoThreshold()); },
     [](Tweening& t, double v) { t.SetAutoThreshold(v != 0.0); }},
};

// Every control and label, as EnableAllControls switches them.
constexpr int kAllControls[] = {
    Section::kMatchIncomingId,  Section::kEaseMatchId,         Section::kIncomingTypeId,
    Section::kOutgoingTypeId,   Section::kIncomingHeadingId,   Section::kOutgoingHeadingId,
    Section::kInTensionId,      Section::kInBiasId,            Section::kInContinuityId,
    Section::kInTensionLabelId, Section::kInBiasLabelId,       Section::kInContinuityLabelId,
    Section::kOutTensionId,     Section::kOutTensionLabelId,   Section::kOutBiasId,
    Section::kOutBiasLabelId,   Section::kOutContinuityId,     Section::kOutContinuityLabelId,
    Section::kEaseInId,         Section::kEaseInLabelId,       Section::kEaseOutId,
    Section::kEaseOutLabelId,   Section::kAutoEasingId,        Section::kEasingHeadingId,
};

// The order is significant: Edit finds a control's member by the position of its id here, so a new
// or moved entry needs the same change in the array inside Edit.
constexpr int kEdits[] = {Section::kInTensionId,  Section::kInBiasId,  Section::kInContinuityId,
                          Section::kOutTensionId, Section::kOutBiasId, Section::kOutContinuityId,
                          Section::kEaseInId,     Section::kEaseOutId};

// Quarters one to four of a row.
#define ROW(a, b, c, d) \
  Section::Quarter(a, 0), Section::Quarter(b, 1), Section::Quarter(c, 2), Section::Quarter(d, 3)

// Laid out on a four-column grid. In a ROW, the second entry is quarter 1 and spans band lines -4
// to -3, while the third spans -3 to -2. Quarters 2 and 3 together cover -3 to -1, the same span
// as RightHalf, so the outgoing edits line up under the outgoing combo. The position in this table
// is also passed on to the layout calls.
const Section::CPlacement kPlacements[] = {
    Section::RightHalf(Section::kMatchIncomingId),
    Section::LeftHalf(Section::kIncomingHeadingId),
    Section::RightHalf(Section::kOutgoingHeadingId),
    Section::LeftHalf(Section::kIncomingTypeId),
    Section::RightHalf(Section::kOutgoingTypeId),
    ROW(Section::kInTensionLabelId, Section::kInTensionId, Section::kOutTensionLabelId,
        Section::kOutTensionId),
    ROW(Section::kInBiasLabelId, Section::kInBiasId, Section::kOutBiasLabelId, Section::kOutBiasId),
    ROW(Section::kInContinuityLabelId, Section::kInContinuityId, Section::kOutContinuityLabelId,
        Section::kOutContinuityId),
    ROW(Section::kEaseInLabelId, Section::kEaseInId, Section::kEaseOutLabelId, Section::kEaseOutId),
    Section::FullWidth(Section::kAutoEasingId),
    Section::FullWidth(Section::kEaseMatchId),
    Section::FullWidth(Section::kEasingHeadingId),
};

#undef ROW


}  // namespace

// Searches by value, since the types are not in numeric order in the combo: type 5 is found at
// position 3, type 4 at position 4.
int TweeningTypeToComboIndex(int type) {
  for (int i = 0; i < static_cast<int>(std::size(kComboTypes)); ++i) {
    if (kComboTypes[i] == type) return i;
  }
  // CB_SETCURSEL takes -1 as a request to clear the selection, so a type outside the table looks
  // the same as differing types.
  return -1;
}

int ComboIndexToTweeningType(int index) {
  // Also catches the -1 that GetCurSel returns without a selection. The resulting 0 equals none of
  // the types tested in EnableDisableControls, so type-dependent controls such as tension stay
  // off.
  if (index < 0 || index >= static_cast<int>(std::size(kComboTypes))) return 0;
  return kComboTypes[index];
}

// {0DBC0647-EFE0-4C40-867E-D229B28D11D9}, {7921E881-6664-4D7A-AAE4-2ECD8B8EF60C}
const GUID CMarloKfpDoubleTweeningSection::kShownDefaultsProperty =
    Marlo2SDK::MarloPropertyIds::ScaleX;
const GUID CMarloKfpDoubleTweeningSection::kDefaultsButtonProperty =
    Marlo2SDK::MarloPropertyIds::RotationX;

IMPLEMENT_DYNAMIC(CMarloKfpDoubleTweeningSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloKfpDoubleTweeningSection, CMarloExpandingSection)
  ON_BN_CLICKED(kMatchIncomingId, &CMarloKfpDoubleTweeningSection::OnMatchIncomingClicked)
  ON_BN_CLICKED(kEaseMatchId, &CMarloKfpDoubleTweeningSection::OnEaseInOutMatchClicked)
  ON_BN_CLICKED(kAutoEasingId, &CMarloKfpDoubleTweeningSection::OnAutomaticEasingEnabledClicked)
  ON_CBN_SELCHANGE(kIncomingTypeId, &CMarloKfpDoubleTweeningSection::OnControl1198SelChange)
  ON_CBN_SELCHANGE(kOutgoingTypeId, &CMarloKfpDoubleTweeningSection::OnControl1199SelChange)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage,
                        &CMarloKfpDoubleTweeningSection::OnRegisteredMessage)
END_MESSAGE_MAP()

void CMarloKfpDoubleTweeningSection::SectionUuid(UUID& id) {
  // The id comes from the section list, so there is a single definition of it for the lookup and
  // for Uuid.
  id = CMarloKeyframeEditorSectionList::SectionId(CMarloKeyframeEditorSectionList::kDoubleTweening);
}

CMarloKfpDoubleTweeningSection::CMarloKfpDoubleTweeningSection(
    const CMarloKeyframeEditorDataArray& records)
    : CMarloExpandingSection(kTemplateId), m_records(records) {}

CMarloKfpDoubleTweeningSection::~CMarloKfpDoubleTweeningSection() = default;

CString CMarloKfpDoubleTweeningSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

CMarloRealNumberEdit& CMarloKfpDoubleTweeningSection::Edit(int id) {
  // Must list the members in the order of kEdits: kEaseInId is at position 6 there and m_easeIn at
  // position 6 here.
  CMarloRealNumberEdit* edits[] = {&m_inTension,  &m_inBias,  &m_inContinuity, &m_outTension,
                                   &m_outBias,    &m_outContinuity, &m_easeIn, &m_easeOut};
  for (int i = 0; i < static_cast<int>(std::size(kEdits)); ++i) {
    if (kEdits[i] == id) return *edits[i];
  }
  // An id outside kEdits is a caller's mistake. With asserts compiled out, the incoming tension
  // edit is returned, because a reference has to refer to something.
  assert(false && "not a number edit of the section");
  return m_inTension;
}

CComboBox& CMarloKfpDoubleTweeningSection::Combo(int id) {
  assert((id == kIncomingTypeId || id == kOutgoingTypeId) && "not a combo of the section");
  return id == kOutgoingTypeId ? m_outgoingType : m_incomingType;
}

CButton& CMarloKfpDoubleTweeningSection::Check(int id) {
  switch (id) {
    case kEaseMatchId:
      return m_easeMatch;
    case kAutoEasingId:
      return m_autoEasing;
    default:
      // The match box doubles as the default, so the function returns a reference on every path;
      // the assert catches other ids in debug builds.
      assert(id == kMatchIncomingId && "not a check box of the section");
      return m_matchIncoming;
  }
}

// ---- Shared machinery

void CMarloKfpDoubleTweeningSection::ShowValues(CWnd& section, int controlId, eControlKind kind,
                                                const CZVKSimpleTypeCollection<double>& values) {
  CWnd* control = section.GetDlgItem(controlId);
  if (control == nullptr) return;
  double value = 0.0;
  // Both conditions are needed: the values must agree and there must be at least one. Two ease
  // values of 0.2 show 0.2; 0.2 and 0.5, or no value at all, show the mixed state.
  const bool common = values.AllSame() && values.First(value);
  switch (kind) {
    case kCheckBox:
      // Setting the state by message raises no BN_CLICKED, and CB_SETCURSEL below raises no
      // CBN_SELCHANGE, so showing check box and combo values does not run the handlers that write
      // them.
      control->SendMessage(BM_SETCHECK,
                           !common ? BST_INDETERMINATE : value != 0.0 ? BST_CHECKED : BST_UNCHECKED);
      break;
    case kComboBox:
      // For a combo the value is already an item index, converted by the read function in the
      // settings table, so it must not be converted again here.
      control->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(common ? static_cast<int>(value) : -1));
      break;
    case kNumberEdit:
      if (auto* edit = dynamic_cast<CZVKNumberEdit*>(control)) {
        if (common) edit->SetValue(value);
        else edit->SetUndefined(true);
      }
      break;
  }
}

bool CMarloKfpDoubleTweeningSection::ControlValue(CWnd& section, int controlId, eControlKind kind,
                                                  double& value) {
  CWnd* control = section.GetDlgItem(controlId);
  if (control == nullptr) return false;
  switch (kind) {
    case kCheckBox: {
      const LRESULT check = control->SendMessage(BM_GETCHECK);
      // An indeterminate box stands for differing values, so there is no single value to write and
      // the output is left alone.
      if (check == BST_INDETERMINATE) return false;
      value = check == BST_CHECKED ? 1.0 : 0.0;
      return true;
    }
    case kComboBox: {
      const int index = static_cast<int>(control->SendMessage(CB_GETCURSEL));
      // CB_GETCURSEL answers CB_ERR, which is negative, when nothing is selected.
      if (index < 0) return false;
      // Reading back yields a tangent type, not an index, because the write functions hand the
      // value straight to the tweening. Step is shown as item 3 and comes back from here as type
      // 5.
      value = ComboIndexToTweeningType(index);
      return true;
    }
    case kNumberEdit: {
      const auto* edit = dynamic_cast<const CZVKNumberEdit*>(control);
      if (edit == nullptr || edit->IsUndefined()) return false;
      value = edit->GetValue();
      return true;
    }
  }
  return false;
}

bool CMarloKfpDoubleTweeningSection::WithFreshTweening(
    bool onSmartObject, const GUID& property,
    const std::function<void(Marlo2SDK::IMarloKeyframeParameterTweening&)>& use) {
  // A nil id binds the handle to a temporary object of its own, so the fresh
  // keyframe reaches no document; its changes are dropped all the same.
  std::unique_ptr<Marlo2SDK::CMarloEntity> temporary;
  // The two handle classes are chosen by the caller to suit the property; the rest of the function
  // works through their common base.
  if (onSmartObject) temporary = std::make_unique<Marlo2SDK::CMarloSmartObject>(GUID());
  else temporary = std::make_unique<Marlo2SDK::CMarloObject>(GUID());
  Marlo2SDK::IMarloKeyframeParameterTweening* fresh = nullptr;
  if (Marlo2SDK::IMarloKeyframes* keyframes = temporary->Keyframes()) {
    if (Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(0)) {
      if (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(property))
        fresh = parameter->Tweening();
    }
  }
  if (fresh != nullptr) use(*fresh);
  // Has to happen before the handle is destroyed, since destroying a handle commits its pending
  // changes. The fresh tweening belongs to this handle, so use must not keep a reference to it.
  temporary->UndoModification();
  // Only the pointer's being set is reported; the object behind it is not to be used after the
  // undo.
  return fresh != nullptr;
}

CZVKNumberEdit* CMarloKfpDoubleTweeningSection::DefinedEditOf(CWnd& section,
                                                              LPARAM changedMessageLParam) {
  // FromHandle gives back the C++ object attached to the window. A window without one gets a plain
  // temporary CWnd, which fails the cast and so counts as no edit.
  auto* edit = dynamic_cast<CZVKNumberEdit*>(
      CWnd::FromHandle(reinterpret_cast<HWND>(changedMessageLParam)));
  if (edit == nullptr || edit->GetParent() != &section || edit->IsUndefined()) return nullptr;
  return edit;
}

void CMarloKfpDoubleTweeningSection::ToggleCheck(CButton& box) {
  box.SetCheck(box.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

void CMarloKfpDoubleTweeningSection::PlaceControls(CQvVukResizingDialog& dialog,
                                                   const CPlacement* placements, int count,
                                                   bool firstTime) {
  for (int i = 0; i < count; ++i) {
    const CPlacement& p = placements[i];
    // Both calls must receive the same arguments, including the table index i, so the order and
    // length of a placement table must not change between the first call and later ones.
    if (firstTime) dialog.InitControl(p.controlId, p.left, CQvVukResizingDialog::BandEdge, p.right, 0, 0, i);
    else dialog.SizeControl(p.controlId, p.left, CQvVukResizingDialog::BandEdge, p.right, 0, 0, i);
  }
}

void CMarloKfpDoubleTweeningSection::EnableControl(CWnd& section, int controlId, bool on) {
  if (CWnd* control = section.GetDlgItem(controlId)) control->EnableWindow(on);
}

// Passed as the done callback of ForEachSelectedTweening, which runs it after the entity's last
// change and before the delete that commits; set any later, the tag would miss the commit.
void CMarloKfpDoubleTweeningSection::TagOwnChange(Marlo2SDK::CMarloEntity& entity) {
  entity.SetSourceOfChange(CMarloKeyframeEditorDlg::kKeyframeEditorSourceOfChange);
}

void CMarloKfpDoubleTweeningSection::CopyFreshTweening(const GUID& property,
                                                       const CMarloKeyframeEditorDataArray& records,
                                                       bool withConstraints) {
  (void)WithFreshTweening(false, property, [&](Marlo2SDK::IMarloKeyframeParameterTweening& fresh) {
    // The whole walk over the selection runs inside the callback, because the fresh tweening
    // exists only for that long. CopyFrom is called on the general interface, so unlike
    // WriteSetting this needs no cast to a tweening type. When no fresh tweening can be made, the
    // callback does not run and the selection stays unchanged.
    ForEachSelectedTweening(
        records, withConstraints,
        [&](Marlo2SDK::IMarloKeyframeParameterTweening& tweening) { tweening.CopyFrom(fresh); },
        TagOwnChange);
  });
}

// ---- The section

void CMarloKfpDoubleTweeningSection::UpdateControls() {
  if (GetSafeHwnd() == nullptr) return;
  // The two flags include constraint parameters and take the fallback defaults from a temporary
  // smart object. The result must be stored before the next call, which greys everything when it
  // is false.
  m_gathered = GatherAndShow(*this, kSettings, m_records, true, true, kShownDefaultsProperty);
  EnableDisableControls();
}

void CMarloKfpDoubleTweeningSection::ApplyControlValue(CWnd* control) {
  // Opened before the first write and closed on return, so the commits of all entities, made as
  // their handles are deleted, fall into one record.
  CMarloUndoRecordScope undo(kUndoRecordText);
  WriteSetting(*this, kSettings, control, m_records, true);
  // Reads everything again, not just the changed control, because one write can alter what others
  // show: ticking the match box makes the outgoing controls display the incoming settings.
  UpdateControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloKfpDoubleTweeningSection::OnDefaultsButton() {
  CMarloUndoRecordScope undo(kUndoRecordText);
  // Works on whole tweenings rather than on single settings, so the controls' current states,
  // mixed ones included, play no part.
  CopyFreshTweening(kDefaultsButtonProperty, m_records, true);
  UpdateControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloKfpDoubleTweeningSection::OnHelpButton() {
  // The help page is the one of the weight section.
  Marlo2SDK::MarloApp().DoHelp(CMarloKfpWeightSection::kHelpTopic);
}

BOOL CMarloKfpDoubleTweeningSection::DestroyWindow() {
  // Makes the module state returned by GetModuleState current while MFC destroys the window; the
  // macro restores the previous state on return.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

void CMarloKfpDoubleTweeningSection::EnableAllControls(bool on) {
  if (GetSafeHwnd() == nullptr) return;
  for (int id : kAllControls) EnableControl(*this, id, on);
  // Enabling everything is only the first step: the rules then grey what does not apply, and grey
  // all of it again when nothing was gathered.
  if (on) EnableDisableControls();
}

void CMarloKfpDoubleTweeningSection::EnableDisableControls() {
  if (GetSafeHwnd() == nullptr) return;
  if (!m_gathered) {
    // The defaults of a fresh tweening are shown for reference only.
    for (int id : kAllControls) EnableControl(*this, id, false);
    return;
  }
  // The types come from what the combos show, not from the tweenings. Keyframes with differing
  // types leave no selection, hence type 0, and the controls for a particular type go grey.
  const int in = ComboIndexToTweeningType(m_incomingType.GetCurSel());
  const int out = ComboIndexToTweeningType(m_outgoingType.GetCurSel());
  // The box has three states, and mixed counts as not matched here. The outgoing type then stays
  // enabled, while the outgoing heading, which tests for a clear box, is greyed.
  const bool matched = m_matchIncoming.GetCheck() == BST_CHECKED;
  // Only the outgoing type in effect matters. With in 2 and out 4, custom is true when unmatched
  // and false when matched, since the incoming type then applies to both sides.
  const bool custom = in == 4 || (matched ? in : out) == 4;
  const bool automatic = m_autoEasing.GetCheck() == BST_CHECKED;
  const bool easeMatched = m_easeMatch.GetCheck() == BST_CHECKED;
  const struct {
    int id;
    bool on;
  } rules[] = {
      {kMatchIncomingId, true},
      {kIncomingTypeId, true},
      {kIncomingHeadingId, true},
      {kEasingHeadingId, true},
      {kOutgoingTypeId, !matched},
      {kInTensionId, IsSplineType(in)},
      {kInTensionLabelId, IsSplineType(in)},
      {kInBiasId, in == 3},
      {kInBiasLabelId, in == 3},
      {kInContinuityId, in == 3},
      {kInContinuityLabelId, in == 3},
      {kOutTensionId, IsSplineType(out) && !matched},
      {kOutTensionLabelId, IsSplineType(out) && !matched},
      {kOutBiasId, out == 3 && !matched},
      {kOutBiasLabelId, out == 3 && !matched},
      {kOutContinuityId, out == 3 && !matched},
      {kOutContinuityLabelId, out == 3 && !matched},
      {kOutgoingHeadingId, m_matchIncoming.GetCheck() == BST_UNCHECKED},
      {kAutoEasingId, !custom},
      {kEaseMatchId, !automatic && !custom},
      {kEaseInId, !automatic && !custom},
      {kEaseInLabelId, !automatic && !custom},
      {kEaseOutLabelId, !custom && !automatic && !easeMatched},
      {kEaseOutId, !custom && !automatic && !easeMatched},
  };
  // The rules name the same 24 ids as kAllControls, so whatever the early branch greyed is set
  // again once something is gathered. A control added to one list belongs in the other too.
  for (const auto& rule : rules) EnableControl(*this, rule.id, rule.on);
}

BOOL CMarloKfpDoubleTweeningSection::OnInitDialog() {
  // Must come first: the base class's data exchange attaches the member objects to their windows,
  // and InitControls works through those members.
  CMarloExpandingSection::OnInitDialog();
  InitControls();
  UpdateControls();
  // FALSE tells Windows not to move the keyboard focus to the first control.
  return FALSE;
}

void CMarloKfpDoubleTweeningSection::InitControls() {
  // Inserted at their indexes: the template's sorting style does not apply
  // to insertion, so the order stays that of the tangent types.
  for (CComboBox* combo : {&m_incomingType, &m_outgoingType}) {
    // The loop index is both the item position and the index into kComboTypes, which is what makes
    // item 3 mean type 5.
    for (int i = 0; i < static_cast<int>(std::size(kTypeTexts)); ++i)
      combo->InsertString(i, MarloUI().LocalizedString(kTypeTexts[i]).AsWide());
  }
  for (int id : kEdits) {
    CMarloRealNumberEdit& edit = Edit(id);
    edit.SetStep(0.1);
    // The general range, for tension, bias and continuity; with a step of 0.1 it takes 20 steps
    // from end to end.
    edit.SetLimits(-1.0, 1.0);
    edit.SetZeroBelowPrecision(true);
  }
  // Easing has no negative values. These calls must follow the loop, which gives the ease edits
  // the wider range first.
  m_easeIn.SetLimits(0.0, 1.0);
  m_easeOut.SetLimits(0.0, 1.0);
}

void CMarloKfpDoubleTweeningSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  DDX_Control(pDX, kEasingHeadingId, m_easingHeading);
  DDX_Control(pDX, kIncomingHeadingId, m_incomingHeading);
  DDX_Control(pDX, kOutgoingHeadingId, m_outgoingHeading);
  DDX_Control(pDX, kMatchIncomingId, m_matchIncoming);
  DDX_Control(pDX, kEaseMatchId, m_easeMatch);
  DDX_Control(pDX, kAutoEasingId, m_autoEasing);
  DDX_Control(pDX, kIncomingTypeId, m_incomingType);
  DDX_Control(pDX, kOutgoingTypeId, m_outgoingType);
  // Attaches each edit through Edit, so the id and member pairing is defined in one place and an
  // entry added to kEdits is attached here as well.
  for (int id : kEdits) DDX_Control(pDX, id, Edit(id));
}

void CMarloKfpDoubleTweeningSection::RepositionControls(bool firstTime) {
  PlaceControls(*this, kPlacements, static_cast<int>(std::size(kPlacements)), firstTime);
}

void CMarloKfpDoubleTweeningSection::OnCheckClicked(CButton& box) {
  // Comes before the write because WriteSetting reads the new state back from the box. The box is
  // definite afterwards, so there is always a value to write.
  ToggleCheck(box);
  ApplyControlValue(&box);
}

void CMarloKfpDoubleTweeningSection::OnMatchIncomingClicked() { OnCheckClicked(m_matchIncoming); }
void CMarloKfpDoubleTweeningSection::OnEaseInOutMatchClicked() { OnCheckClicked(m_easeMatch); }
void CMarloKfpDoubleTweeningSection::OnAutomaticEasingEnabledClicked() {
  OnCheckClicked(m_autoEasing);
}

void CMarloKfpDoubleTweeningSection::OnControl1198SelChange() {
  if (m_incomingType.GetCurSel() >= 0) ApplyControlValue(&m_incomingType);
}

// With a mixed match box this combo stays enabled and the choice is stored in every selected
// real-number tweening. Matched ones still show their incoming type, so picking step while one of
// them has a linear incoming type leaves the combo without a selection afterwards.
void CMarloKfpDoubleTweeningSection::OnControl1199SelChange() {
  if (m_outgoingType.GetCurSel() >= 0) ApplyControlValue(&m_outgoingType);
}

// One handler serves all eight edits; the sender is found from the window handle in lParam, and
// its control id then selects the setting to write.
LRESULT CMarloKfpDoubleTweeningSection::OnRegisteredMessage(WPARAM, LPARAM lParam) {
  if (CZVKNumberEdit* edit = DefinedEditOf(*this, lParam)) ApplyControlValue(edit);
  return 0;
}
