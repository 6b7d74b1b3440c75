/*
 * Shows and edits what the keyframes at the selected ticks hold for the selected constraints:
 * whether anything is stored, plus a parameter and a weight. Reading and writing share one walk,
 * ForEachSelectedConstraint, which opens an entity handle, calls a visitor per constraint and
 * deletes the handle. UpdateControls collects values through it and reduces them to one common
 * value or an undefined state. The writing methods open an undo record, change keyframes through
 * the same walk, then call UpdateControls and refresh the scene. An undefined edit is never
 * written back, so differing values survive an edit of something else.
 */
#include "keyframeeditor/CMarloEntityConstraintsSection.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include <iterator>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CZVKSimpleTypeCollection.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "module/MarloUIModuleObjects.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

using Marlo2SDK::CMarloEntity;
using Shared = CMarloKfpDoubleTweeningSection;

// The array bound is repeated in the class declaration, so another type without a parameter needs
// both places changed.
const GUID CMarloEntityConstraintsSection::kTypesWithoutParameter[2] = {kMarloConstraintToPivot,
                                                                        kMarloConstraintLookAt};

IMPLEMENT_DYNAMIC(CMarloEntityConstraintsSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloEntityConstraintsSection, CMarloExpandingSection)
  ON_BN_CLICKED(kStoreId, &CMarloEntityConstraintsSection::OnStoreConstrainInformationClicked)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage,
                        &CMarloEntityConstraintsSection::OnRegisteredMessage)
END_MESSAGE_MAP()

bool CMarloEntityConstraintsSection::HasParameter(const GUID& constraintType) {
  // A type not listed here counts as having a parameter, so a new constraint type gets a working
  // parameter field by default.
  for (const GUID& without : kTypesWithoutParameter) {
    if (IsEqualGUID(without, constraintType)) return false;
  }
  return true;
}

void CMarloEntityConstraintsSection::SectionUuid(UUID& id) {
  id = CMarloKeyframeEditorSectionList::SectionId(CMarloKeyframeEditorSectionList::kConstraints);
}

int CMarloEntityConstraintsSection::DefaultWeight(int entityKind) {
  // Without application settings, objects and views fall through to the constant 100 as well.
  const Marlo2SDK::IMarloAppSettings* settings = Marlo2SDK::MarloApp().AppSettings();
  if (settings != nullptr && entityKind == CMarloEntity::Object)
    return settings->ObjectDefaultWeight();
  if (settings != nullptr && entityKind == CMarloEntity::View)
    return settings->CameraDefaultWeight();
  return kOtherDefaultWeight;
}

CMarloEntityConstraintsSection::CMarloEntityConstraintsSection(
    const CMarloKeyframeEditorDataArray& records)
    : CMarloExpandingSection(kTemplateId), m_records(records) {}

CMarloEntityConstraintsSection::~CMarloEntityConstraintsSection() = default;

CString CMarloEntityConstraintsSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

// Every constraint id of a record is tried on every entity of that record, so an entity that lacks
// one of them is simply passed over. The entity reference dies with the delete after the inner
// loop; a visitor may copy values out but must not keep the entity or anything reached through it.
template <class Visit>
void CMarloEntityConstraintsSection::ForEachSelectedConstraint(bool writing, Visit visit) const {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  for (int r = 0; r < m_records.Count(); ++r) {
    const CMarloKeyframeEditorData* record = m_records[r];
    if (record == nullptr || record->ConstraintIds().IsEmpty()) continue;
    for (int e = 0; e < record->EntityIds().Count(); ++e) {
      CMarloEntity* entity = Marlo2SDK::Entity(
          record->EntityIds()[e], static_cast<CMarloEntity::eEntityType>(record->EntityType()));
      if (entity == nullptr) continue;
      Marlo2SDK::IMarloConstraints* constraints = entity->Constraints();
      for (int c = 0; constraints != nullptr && c < record->ConstraintIds().Count(); ++c) {
        const GUID& id = record->ConstraintIds()[c];
        const Marlo2SDK::IMarloConstraint* constraint = constraints->FindConstraint(id);
        // A constraint whose target left the document counts nowhere.
        if (constraint == nullptr || LookupLiveObject(*doc, constraint->Target()) == nullptr)
          continue;
        visit(*entity, *record, id, HasParameter(constraint->Type()));
      }
      if (writing) Shared::TagOwnChange(*entity);
      delete entity;
    }
  }
}

void CMarloEntityConstraintsSection::UpdateControls() {
  if (GetSafeHwnd() == nullptr) return;
  CZVKSimpleTypeCollection<double> parameters;
  CZVKSimpleTypeCollection<int> weights;
  CZVKSimpleTypeCollection<bool> stored;
  CZVKSimpleTypeCollection<bool> parameterEnabled;
  ForEachSelectedConstraint(false, [&](CMarloEntity& entity, const CMarloKeyframeEditorData& record,
                                const GUID& id, bool hasParameter) {
    // Added once per constraint, outside the tick loop, so whether the parameter field applies
    // does not depend on any keyframe being there.
    parameterEnabled.Add(hasParameter);
    Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
    for (int t = 0; keyframes != nullptr && t < record.Ticks().Count(); ++t) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(record.Ticks()[t]);
      // A tick without a keyframe adds nothing, while a keyframe without the information adds
      // false. With ticks 0, 10 and 20, keyframes at 0 and 10 and information only at 0, the
      // collection holds true and false and the box turns mixed; tick 20 has no say.
      if (keyframe == nullptr) continue;
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter = keyframe->ConstraintParameter(id);
      if (parameter == nullptr) {
        stored.Add(false);
        continue;
      }
      if (hasParameter) parameters.Add(parameter->Param());
      weights.Add(parameter->Weight());
      stored.Add(true);
    }
  });
  // A weight is added together with each stored true, so an empty weight list means nothing is
  // stored. The extra false gives the box a definite clear state even when no keyframe was met and
  // the list would otherwise be empty.
  if (weights.IsEmpty()) {
    // No keyframe stores the information: what the constraints do there.
    stored.Add(false);
    ForEachSelectedConstraint(false, [&](CMarloEntity& entity, const CMarloKeyframeEditorData& record,
                                  const GUID& id, bool) {
      for (int t = 0; t < record.Ticks().Count(); ++t) {
        int weight = 0;
        double parameter = 0.0;
        if (!entity.TweenedConstraint(record.Ticks()[t], id, weight, parameter)) continue;
        parameters.Add(parameter);
        weights.Add(weight);
      }
    });
  }
  double parameter = 0.0;
  // Differing values, or none, make the edit undefined. Besides leaving no single number to show,
  // that state is what WriteControlValue and OnRegisteredMessage test before they store anything.
  if (parameters.AllSame() && parameters.First(parameter)) m_parameter.SetValue(parameter);
  else m_parameter.SetUndefined(true);
  int weight = 0;
  if (weights.AllSame() && weights.First(weight)) m_weight.SetValue(weight);
  else m_weight.SetUndefined(true);
  bool all = false;
  if (!stored.AllSame() || !stored.First(all)) m_store.SetCheck(BST_INDETERMINATE);
  else m_store.SetCheck(all ? BST_CHECKED : BST_UNCHECKED);
  bool enabled = false;
  // The field applies only when at least one constraint was visited and each of them has a
  // parameter. It must be set before EnableDisableControls, which reads it.
  m_parameterEnabled = parameterEnabled.AllSame() && parameterEnabled.First(enabled) && enabled;
  EnableDisableControls();
}

// The control's address selects what is written: an edit writes its own value, the box writes
// both. For example, ticking a mixed box over weights 50 and 100 leaves the weight edit undefined,
// so both weights stay, while a common parameter of 0.5 is written everywhere.
void CMarloEntityConstraintsSection::WriteControlValue(
    CWnd* control, Marlo2SDK::IMarloKeyframeConstraintParameter& parameter) {
  const bool box = control == &m_store;
  if ((box || control == &m_parameter) && !m_parameter.IsUndefined())
    parameter.SetParam(m_parameter.GetValue());
  if ((box || control == &m_weight) && !m_weight.IsUndefined())
    parameter.SetWeight(m_weight.GetIntegerValue());
}

// The undo record is opened before the walk so that the commits made when the entity handles are
// deleted fall inside it. The controls are not refreshed until the walk is over: they are the
// source of the values being written, and UpdateControls opens handles of its own that should see
// the committed state.
void CMarloEntityConstraintsSection::ApplyControlValue(CWnd* control) {
  CMarloUndoRecordScope undo(kUndoRecordText);
  ForEachSelectedConstraint(true, [&](CMarloEntity& entity, const CMarloKeyframeEditorData& record,
                                const GUID& id, bool) {
    Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
    for (int t = 0; keyframes != nullptr && t < record.Ticks().Count(); ++t) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(record.Ticks()[t]);
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          keyframe != nullptr ? keyframe->AddConstraintParameter(id) : nullptr;
      if (parameter != nullptr) WriteControlValue(control, *parameter);
    }
  });
  UpdateControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

// Looks keyframes up instead of adding them, so a tick without one is left alone. The closing
// UpdateControls then finds no stored weight and fills the edits with the interpolated values.
void CMarloEntityConstraintsSection::RemoveConstraintParameters() {
  CMarloUndoRecordScope undo(kUndoRecordText);
  ForEachSelectedConstraint(true, [&](CMarloEntity& entity, const CMarloKeyframeEditorData& record,
                                const GUID& id, bool) {
    Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
    for (int t = 0; keyframes != nullptr && t < record.Ticks().Count(); ++t) {
      if (Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(record.Ticks()[t]))
        keyframe->DeleteConstraintParameter(id);
    }
  });
  UpdateControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloEntityConstraintsSection::OnDefaultsButton() {
  CMarloUndoRecordScope undo(kUndoRecordText);
  ForEachSelectedConstraint(true, [&](CMarloEntity& entity, const CMarloKeyframeEditorData& record,
                                const GUID& id, bool) {
    // Taken per record, since one selection can mix kinds: views get the camera default while
    // objects in another record get theirs. Only the weight is set; an existing parameter value is
    // kept.
    const int weight = DefaultWeight(record.EntityType());
    Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
    for (int t = 0; keyframes != nullptr && t < record.Ticks().Count(); ++t) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(record.Ticks()[t]);
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          keyframe != nullptr ? keyframe->AddConstraintParameter(id) : nullptr;
      if (parameter != nullptr) parameter->SetWeight(weight);
    }
  });
  UpdateControls();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloEntityConstraintsSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(CMarloKfpWeightSection::kHelpTopic);
}

BOOL CMarloEntityConstraintsSection::DestroyWindow() {
  // Switches MFC to the module state returned here until the function returns, so it has to come
  // before the base class call.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

void CMarloEntityConstraintsSection::EnableDisableControls() {
  if (GetSafeHwnd() == nullptr) return;
  // A mixed box counts as not stored, so the edits stay disabled until a click gives the box a
  // definite state.
  const bool stored = m_store.GetCheck() == BST_CHECKED;
  const bool parameter = stored && m_parameterEnabled;
  m_weightLabel.EnableWindow(stored);
  m_weight.EnableWindow(stored);
  m_parameterLabel.EnableWindow(parameter);
  m_parameter.EnableWindow(parameter);
}

BOOL CMarloEntityConstraintsSection::OnInitDialog() {
  // The base call comes first because it runs the data exchange that attaches the edits to their
  // windows; steps and limits are set next, before UpdateControls puts values in. FALSE at the end
  // keeps the dialog manager from setting the default focus.
  CMarloExpandingSection::OnInitDialog();
  m_parameter.SetStep(0.1);
  m_parameter.SetMinimum(0.0);
  m_weight.SetStep(1);
  m_weight.SetLimits(kMinimumWeight, kMaximumWeight);
  UpdateControls();
  return FALSE;
}

void CMarloEntityConstraintsSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  DDX_Control(pDX, kStoreId, m_store);
  DDX_Control(pDX, kParameterLabelId, m_parameterLabel);
  DDX_Control(pDX, kParameterEditId, m_parameter);
  DDX_Control(pDX, kWeightLabelId, m_weightLabel);
  DDX_Control(pDX, kWeightEditId, m_weight);
}

void CMarloEntityConstraintsSection::RepositionControls(bool firstTime) {
  static const Shared::CPlacement kPlacements[] = {
      Shared::FullWidth(kStoreId),       Shared::LeftHalf(kParameterLabelId),
      Shared::RightHalf(kParameterEditId), Shared::LeftHalf(kWeightLabelId),
      Shared::RightHalf(kWeightEditId),
  };
  Shared::PlaceControls(*this, kPlacements, static_cast<int>(std::size(kPlacements)), firstTime);
}

void CMarloEntityConstraintsSection::OnStoreConstrainInformationClicked() {
  Shared::ToggleCheck(m_store);
  // Passing the box stores what both edits show at that moment. After a clear box these are the
  // interpolated values, so ticking it turns them into stored ones.
  if (m_store.GetCheck() == BST_CHECKED) ApplyControlValue(&m_store);
  else RemoveConstraintParameters();
}

// The message carries the sending edit's window in lParam, which is how one handler serves both
// edits. Testing for an undefined edit here avoids opening an undo record that would store no
// value.
LRESULT CMarloEntityConstraintsSection::OnRegisteredMessage(WPARAM, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  if (from == m_parameter.GetSafeHwnd() && !m_parameter.IsUndefined())
    ApplyControlValue(&m_parameter);
  else if (from == m_weight.GetSafeHwnd() && !m_weight.IsUndefined())
    ApplyControlValue(&m_weight);
  return 0;
}
