/*
 * Turns the keyframe editor's records and selection state into an ordered list of section choices,
 * without creating a window. Decide drops the previous list, then walks the records once, adding
 * parameter sections as it goes and gathering property and constraint ids into three pools. The
 * remaining sections are chosen from those pools and from the count of selected markers.
 * CommonTweeningType picks between the two tweening sections or neither, and BlankTextId serves a
 * caller whose list came out empty.
 */
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"

#include "CMarloAnimatableProperty.h"

using Marlo2SDK::CMarloAnimatableProperty;

// {5313BB52-68DD-4608-9142-5ED84A91483D}, {E72784CC-3251-4F13-9ED7-D4767E9B236F},
// {BD611FF4-F1FF-47DD-8908-787EFFB94767}, {7F8E02FD-791A-46F6-B6DC-A07AE764E8DA},
// {3CDB6C1C-680A-4FEA-A78A-8F32BC786934}
const GUID CMarloKeyframeEditorSectionList::kFixedSectionIds[kFixedSectionCount] = {
    {0x5313BB52, 0x68DD, 0x4608, {0x91, 0x42, 0x5E, 0xD8, 0x4A, 0x91, 0x48, 0x3D}},
    {0xE72784CC, 0x3251, 0x4F13, {0x9E, 0xD7, 0xD4, 0x76, 0x7E, 0x9B, 0x23, 0x6F}},
    {0xBD611FF4, 0xF1FF, 0x47DD, {0x89, 0x08, 0x78, 0x7E, 0xFF, 0xB9, 0x47, 0x67}},
    {0x7F8E02FD, 0x791A, 0x46F6, {0xB6, 0xDC, 0xA0, 0x7A, 0xE7, 0x64, 0xE8, 0xDA}},
    {0x3CDB6C1C, 0x680A, 0x4FEA, {0xA7, 0x8A, 0x8F, 0x32, 0xBC, 0x78, 0x69, 0x34}},
};

namespace {

void AppendAll(XG_SimpleArray<GUID>& to, const XG_SimpleArray<GUID>& from) {
  for (int i = 0; i < from.Count(); ++i) to.Append(from[i]);
}

// True for an empty list as well, so Decide tests for emptiness before it asks.
bool AllSupportExpressions(const XG_SimpleArray<GUID>& ids) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (!CMarloAnimatableProperty(ids[i]).SupportsExpressions()) return false;
  }
  return true;
}

}  // namespace

// The indexes here have to match the order of kFixedSectionIds; reordering that array means
// changing this switch too.
GUID CMarloKeyframeEditorSectionList::SectionId(eSection section) {
  switch (section) {
    case k3dPointTweening:
      return kFixedSectionIds[0];
    case kDoubleTweening:
      return kFixedSectionIds[1];
    case kConstraints:
      return kFixedSectionIds[2];
    case kExpressions:
      return kFixedSectionIds[3];
    case kWeight:
      return kFixedSectionIds[4];
    default:
      return GUID();
  }
}

const wchar_t* CMarloKeyframeEditorSectionList::SectionName(eSection section) {
  switch (section) {
    case kGeneral:
      return L"general";
    case kParameters:
      return L"parameters";
    case kRegisteredParameters:
      return L"registered parameters";
    case kExpressions:
      return L"expressions";
    case kWeight:
      return L"weight";
    case kConstraints:
      return L"constraints";
    case k3dPointTweening:
      return L"3-D point tweening";
    case kDoubleTweening:
      return L"real-number tweening";
  }
  return L"?";
}

int CMarloKeyframeEditorSectionList::CommonTweeningType(const XG_SimpleArray<GUID>& parameterIds,
                                                        const XG_SimpleArray<GUID>& constraintIds) {
  // Stays 0 when there are no parameters, so constraints alone end up as 1, real-number tweening.
  int common = 0;
  for (int i = 0; i < parameterIds.Count(); ++i) {
    const int kind = static_cast<int>(CMarloAnimatableProperty(parameterIds[i]).TweeningType());
    if (i == 0) {
      common = kind;
    } else if (kind != common) {
      return 0;
    }
  }
  if (constraintIds.IsEmpty()) return common;
  // Constraint parameters are real-number tweened.
  return common == 2 ? 0 : 1;
}

// The first unmet condition wins: with a row selected and markers visible but none selected, the
// result is 8102.
UINT CMarloKeyframeEditorSectionList::BlankTextId(const CSelectionState& state) {
  if (!state.m_anyTreeSelection) return kNothingSelectedText;
  if (!state.m_anyVisibleMarker) return kNoKeyframeShownText;
  if (state.m_selectedMarkerCount <= 0) return kNoKeyframeSelectedText;
  return kNoSectionAppliesText;
}

void CMarloKeyframeEditorSectionList::Add(eSection section, int key, int recordIndex,
                                          UINT captionTextId) {
  CChoice choice;
  choice.m_section = section;
  choice.m_key = key;
  choice.m_recordIndex = recordIndex;
  choice.m_captionTextId = captionTextId;
  m_choices.Append(choice);
}

// Parameter sections can occur once per record, so this only tells that at least one is listed.
bool CMarloKeyframeEditorSectionList::Has(eSection section) const {
  for (int i = 0; i < m_choices.Count(); ++i) {
    if (m_choices[i].m_section == section) return true;
  }
  return false;
}

void CMarloKeyframeEditorSectionList::Decide(const CMarloKeyframeEditorDataArray* records,
                                             const CSelectionState& state) {
  m_choices.Empty();
  if (state.m_rootSelected) Add(kGeneral, kGeneralKey);
  // Without records (no active document) nothing else applies.
  if (records == nullptr || records->IsEmpty()) return;

  XG_SimpleArray<GUID> all;
  XG_SimpleArray<GUID> withTicks;
  XG_SimpleArray<GUID> constraints;
  for (int i = 0; i < records->Count(); ++i) {
    const CMarloKeyframeEditorData* record = (*records)[i];
    // A record without entities adds nothing, even when it holds ticks.
    if (record == nullptr || record->EntityIds().IsEmpty()) continue;
    const bool hasTicks = !record->Ticks().IsEmpty();
    if (!record->ParameterIds().IsEmpty()) {
      AppendAll(all, record->ParameterIds());
      if (hasTicks) {
        // For record 1 with ticks this gives key 7 and caption 8104, so the built-in captions must
        // follow each other in record order. The registered section of that record gets key 8 and
        // the shared caption 8101.
        Add(kParameters, ParameterKey(i), i, kBuiltInCaptionText + static_cast<UINT>(i));
        AppendAll(withTicks, record->ParameterIds());
      }
    }
    if (!record->RegisteredParameterIds().IsEmpty()) {
      AppendAll(all, record->RegisteredParameterIds());
      if (hasTicks) {
        Add(kRegisteredParameters, RegisteredParameterKey(i), i, kRegisteredCaptionText);
        AppendAll(withTicks, record->RegisteredParameterIds());
      }
    }
    AppendAll(constraints, record->ConstraintIds());
  }

  // One property without expression support hides the section. Ticks play no part here, as the
  // pool also holds parameters of records that have none.
  if (!all.IsEmpty() && AllSupportExpressions(all)) Add(kExpressions, kNoKey);
  if (!withTicks.IsEmpty()) Add(kWeight, kNoKey);
  if (state.m_selectedMarkerCount > 0) {
    if (!constraints.IsEmpty()) Add(kConstraints, kNoKey);
    // Only parameters of records with ticks count. If they are all 3-D point tweened and a
    // constraint is present, the result is 0 and neither tweening section is added.
    switch (CommonTweeningType(withTicks, constraints)) {
      case 2:
        Add(k3dPointTweening, kNoKey);
        break;
      case 1:
        Add(kDoubleTweening, kNoKey);
        break;
      default:
        break;
    }
  }
}
