/*
 * Answers the automatic UI's questions about how a property's row looks and behaves, and carries
 * out its enable box. Display answers come from the property's units, the settings or constants,
 * while the box's state is tallied over the chosen entities and ticks. Ticking or clearing the box
 * edits keyframe parameters on those same entities and ticks, then refreshes the scene. A state
 * gathered elsewhere can be handed in beforehand to spare one tally; it serves the next enable
 * query at most.
 */
#include "keyframeeditor/CMarloEntityAutoUIExtraRequirements.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukExpandingSectionHolder.h>
#include <IQvVukAutomaticUI.h>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;

const wchar_t CMarloEntityAutoUIExtraRequirements::kDecimalPlacesAmount[] =
    L"fixed-decimal-places-amount";
const wchar_t CMarloEntityAutoUIExtraRequirements::kEnableOn[] = L"enable-on";
const wchar_t CMarloEntityAutoUIExtraRequirements::kComboBoxContents[] = L"combo-box-contents";
const wchar_t CMarloEntityAutoUIExtraRequirements::kSpinnerDelta[] = L"fixed-spinner-delta";
const wchar_t CMarloEntityAutoUIExtraRequirements::kRollingDelta[] = L"linear-rolling-delta";
const wchar_t CMarloEntityAutoUIExtraRequirements::kControlKeyScaling[] = L"control-key-scaling";
const wchar_t CMarloEntityAutoUIExtraRequirements::kPercentile[] = L"percentile";
const wchar_t CMarloEntityAutoUIExtraRequirements::kSuffixString[] = L"suffix-string";
const wchar_t CMarloEntityAutoUIExtraRequirements::kSimpleArithmetic[] = L"simple-arithmetic";

namespace {

// Ignores case, and a null name matches no requirement.
bool Is(const wchar_t* name, const wchar_t* requirement) {
  return name != nullptr && CString(name).CompareNoCase(requirement) == 0;
}

// Calls visit(entity, keyframes) for every entity of the ids that has a
// handle and keyframes; the handle goes afterwards (which commits).
template <class Visit>
void ForEachEntity(const XG_SimpleArray<GUID>& ids, int kind, Visit visit) {
  // The entity and its keyframes live only for the duration of visit, so a visitor must not keep
  // pointers to either. Ids that yield no entity are skipped.
  for (int e = 0; e < ids.Count(); ++e) {
    CMarloEntity* entity = Marlo2SDK::Entity(ids[e], static_cast<CMarloEntity::eEntityType>(kind));
    if (entity == nullptr) continue;
    if (Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes()) visit(*entity, *keyframes);
    delete entity;
  }
}

bool Contains(const XG_SimpleArray<GUID>& ids, const GUID& id) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

}  // namespace

// Only the addresses of the id and tick lists are kept: both must outlive this object, and later
// changes to them are seen by the next query. The view property ids, in contrast, are fetched once
// here.
CMarloEntityAutoUIExtraRequirements::CMarloEntityAutoUIExtraRequirements(
    IQvVukAutomaticUI* sectionUi, const XG_SimpleArray<GUID>& entityIds, int entityKind,
    const XG_SimpleArray<int>& ticks)
    : m_sectionUi(sectionUi), m_entityIds(&entityIds), m_entityKind(entityKind), m_ticks(&ticks) {
  Marlo2SDK::CMarloAnimatableProperties().Properties(m_viewPropertyIds, CMarloEntity::View,
                                                     CMarloAnimatableProperty::BuiltIn, true, true);
}

CMarloEntityAutoUIExtraRequirements::~CMarloEntityAutoUIExtraRequirements() = default;

bool CMarloEntityAutoUIExtraRequirements::GetExtraRequirementParameter(const wchar_t* parameterName,
                                                                       const wchar_t* requirement,
                                                                       CQvVukVariant& value) {
  // The parameter's name is the property's id in text form.
  const GUID propertyId = CQvVukVariant(parameterName).AsUuid();
  // A lambda, so that the property is looked up only for the requirements that depend on its
  // units.
  const auto units = [&propertyId] { return CMarloAnimatableProperty(propertyId).ParamUnits(); };
  if (Is(requirement, kDecimalPlacesAmount)) {
    // Percentages show whole numbers; other units follow the digits of the settings.
    value = CQvVukVariant(units() == CMarloAnimatableProperty::Percent
                              ? 0
                              : MarloUI().Settings()->EditBoxDigits());
    return true;
  }
  if (Is(requirement, kEnableOn)) {
    // The gathered state counts only for the property it was gathered for; any other property is
    // tallied afresh.
    if (m_hasGathered && m_gatheredProperty == propertyId) value = m_gatheredState;
    else value = EnabledState(propertyId);
    // Dropped after any enable query, even one for another property, so an old state cannot answer
    // a later question.
    m_hasGathered = false;
    return true;
  }
  if (Is(requirement, kComboBoxContents)) {
    CString names;
    if (const COrvexDoc* doc = OrvexApp().ActiveDoc()) {
      const COrvexDocProperties& properties = doc->Properties();
      for (int i = 0; i < properties.NamedViewCount(); ++i) {
        // Each name is followed by a semicolon, the last one too: views Top and Front give
        // "Top;Front;". Without an active document the list is empty, but the requirement still
        // counts as answered.
        names += properties.NamedView(i)->Name().Array();
        names += L';';
      }
    }
    value = CQvVukVariant(names);
    return true;
  }
  if (Is(requirement, kSpinnerDelta)) {
    value = CQvVukVariant(1.0);
    return true;
  }
  if (Is(requirement, kRollingDelta) || Is(requirement, kControlKeyScaling)) {
    value = CQvVukVariant(0.1);
    return true;
  }
  if (Is(requirement, kPercentile)) {
    value = CQvVukVariant(units() == CMarloAnimatableProperty::Percent);
    return true;
  }
  if (Is(requirement, kSuffixString)) {
    // Other units leave value as the caller passed it, while the answer is still true.
    const CMarloAnimatableProperty::eParamUnits u = units();
    if (u == CMarloAnimatableProperty::Radians || u == CMarloAnimatableProperty::Degrees)
      value = CQvVukVariant(MarloUI().LocalizedString(kAngleSuffixText).AsWide());
    return true;
  }
  if (Is(requirement, kSimpleArithmetic)) {
    value = CQvVukVariant(true);
    return true;
  }
  return false;
}

bool CMarloEntityAutoUIExtraRequirements::SetExtraRequirementParameter(const wchar_t* parameterName,
                                                                       const wchar_t* requirement,
                                                                       const CQvVukVariant& value,
                                                                       int setContext) {
  (void)setContext;
  // Only the enable box can be written. A null or varying value names no definite state to apply,
  // so it is refused before any keyframe is touched.
  if (!Is(requirement, kEnableOn) || value.IsNull() || value.Varies()) return false;
  return SetEnabled(CQvVukVariant(parameterName).AsUuid(), value.AsInteger());
}

void* CMarloEntityAutoUIExtraRequirements::EVF(const wchar_t* name, void* data) {
  (void)name;
  (void)data;
  return nullptr;
}

CQvVukVariant CMarloEntityAutoUIExtraRequirements::CEnabledTally::Answer() const {
  // Nothing counted reads as off.
  if (m_count == 0) return CQvVukVariant(0);
  if (m_same) return CQvVukVariant(m_first ? 1 : 0);
  // Mixed states carry the number 0 together with the varies mark, so a reader has to check Varies
  // before using the number.
  CQvVukVariant mixed(0);
  mixed.SetVaries();
  return mixed;
}

CQvVukVariant CMarloEntityAutoUIExtraRequirements::EnabledState(const GUID& propertyId) const {
  CEnabledTally tally;
  ForEachEntity(*m_entityIds, m_entityKind, [&](CMarloEntity&, Marlo2SDK::IMarloKeyframes& keyframes) {
    for (int t = 0; t < m_ticks->Count(); ++t) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes.Keyframe((*m_ticks)[t]);
      // A tick without a keyframe is left out of the tally, whereas a keyframe without the
      // parameter counts as off. With keyframes at ticks 0 and 10 but none at 20, and the
      // parameter enabled only at 0, the tally gets true and false and the answer varies.
      if (keyframe == nullptr) continue;
      const Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(propertyId);
      tally.Add(parameter != nullptr && parameter->Enabled());
    }
  });
  return tally.Answer();
}

void CMarloEntityAutoUIExtraRequirements::SetGatheredEnabledState(const GUID& propertyId,
                                                                  const CQvVukVariant& state) {
  m_hasGathered = true;
  m_gatheredProperty = propertyId;
  m_gatheredState = state;
}

// Applies one box state to every chosen tick of each entity found. Zero or less deletes the
// parameter; a positive value adds keyframe and parameter as needed and enables it.
bool CMarloEntityAutoUIExtraRequirements::SetEnabled(const GUID& propertyId, int value) {
  // The edit below makes a gathered state out of date, so the next query must tally again.
  m_hasGathered = false;
  // Lives until the function returns, so the commits of all the entities happen while it is open.
  CMarloUndoRecordScope undo(kEnableUndoRecordText);
  const bool viewProperty = Contains(m_viewPropertyIds, propertyId);
  bool excluded = false;
  ForEachEntity(*m_entityIds, m_entityKind, [&](CMarloEntity& entity, Marlo2SDK::IMarloKeyframes& keyframes) {
    for (int t = 0; t < m_ticks->Count(); ++t) {
      const int tick = (*m_ticks)[t];
      if (value <= 0) {
        // Clearing never makes a keyframe.
        if (Marlo2SDK::IMarloKeyframe* keyframe = keyframes.Keyframe(tick))
          keyframe->DeleteParameter(propertyId);
      } else if (Marlo2SDK::IMarloKeyframe* keyframe = keyframes.AddKeyframe(tick)) {
        if (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(propertyId))
          parameter->SetEnabled(true);
        // Exclusion is needed only when a view property is enabled; clearing one never switches
        // another back on.
        if (viewProperty && ApplyNamedViewExclusion(*keyframe, propertyId, m_viewPropertyIds))
          excluded = true;
      }
      // Called per tick, so an empty tick list leaves the weight controls as they are.
      EnableTimingSections(value > 0);
    }
    // Must be set before ForEachEntity deletes the entity, because the deletion commits the
    // change.
    entity.SetSourceOfChange(CMarloKeyframeEditorDlg::kKeyframeEditorSourceOfChange);
  });
  // Other rows' boxes changed under the section: the editor shows them again.
  if (excluded) {
    if (CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg())
      editor->SetDirty(true, CMarloKeyframeEditorDlg::DirtyValues);
  }
  // Runs after the loop, when the entities' changes have been committed.
  if (OrvexApp().ActiveDoc() != nullptr) Marlo2SDK::CMarloDocument().RefreshScene();
  return true;
}

// Keeps the named view and the other view values from being enabled together in one keyframe. The
// result is true only if some parameter was really switched off, which tells SetEnabled whether
// other rows need showing again.
bool CMarloEntityAutoUIExtraRequirements::ApplyNamedViewExclusion(
    Marlo2SDK::IMarloKeyframe& keyframe, const GUID& enabled, const XG_SimpleArray<GUID>& viewIds) {
  const GUID& namedView = Marlo2SDK::MarloPropertyIds::NamedView;
  bool changed = false;
  for (int i = 0; i < viewIds.Count(); ++i) {
    const GUID& id = viewIds[i];
    // Enabling the named view excludes every other view value; enabling
    // another view value excludes the named view.
    const bool excluded = enabled == namedView ? id != namedView : id == namedView;
    if (!excluded) continue;
    Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe.Parameter(id);
    // Absent or already disabled parameters do not count as a change. Excluded ones are disabled
    // rather than deleted, so they stay in the keyframe.
    if (parameter == nullptr || !parameter->Enabled()) continue;
    parameter->SetEnabled(false);
    changed = true;
  }
  return changed;
}

// Reaches the weight section through the window that holds the automatic UI. If the UI, the holder
// or the section is absent, nothing happens, so callers need not check first.
void CMarloEntityAutoUIExtraRequirements::EnableTimingSections(bool enable) {
  if (m_sectionUi == nullptr) return;
  auto* holder = dynamic_cast<CQvVukExpandingSectionHolder*>(m_sectionUi->GetWnd());
  if (holder == nullptr) return;
  using List = CMarloKeyframeEditorSectionList;
  if (auto* weight =
          dynamic_cast<CMarloKfpWeightSection*>(holder->FindSection(List::SectionId(List::kWeight))))
    weight->EnableControls(enable);
}
