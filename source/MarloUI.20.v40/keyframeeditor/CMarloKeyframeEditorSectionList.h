#pragma once

// Which sections the keyframe editor's stack shows for a selection, in
// which order and under which keys, and the text an empty stack shows: the
// decision of the section rebuild, as plain data, apart from the windows
// that carry it out.
//
// Order: general, then per record (kind order) its built-in and its
// registered parameter section, expressions, weight, constraints, tweening.
// Keys: 7 x i for record i's built-in parameters, 7 x i + 1 for its
// registered ones, 110 for the general section; the other sections are added
// without a key and found by their section ids.

#include <windows.h>

#include <XG_SimpleArray.h>

#include "keyframeeditor/CMarloKeyframeEditorData.h"

class CMarloKeyframeEditorSectionList {
 public:
  enum eSection : int {
    kGeneral = 1,
    kParameters = 2,
    kRegisteredParameters = 3,
    kExpressions = 4,
    kWeight = 5,
    kConstraints = 6,
    k3dPointTweening = 7,
    kDoubleTweening = 8,
  };

  // One section of the stack.
  struct CChoice {
    eSection m_section = kGeneral;
    // The key it is added under; kNoKey for the fixed sections.
    int m_key = -1;
    // The record a parameter section edits; -1 for the others.
    int m_recordIndex = -1;
    // The caption's UI text of a parameter section; 0 for the others.
    UINT m_captionTextId = 0;
  };

  // What the decision looks at besides the records.
  struct CSelectionState {
    bool m_rootSelected = false;
    bool m_anyTreeSelection = false;
    // Tick markers shown on the strip, and selected on it.
    bool m_anyVisibleMarker = false;
    int m_selectedMarkerCount = 0;
  };

  static constexpr int kNoKey = -1;
  static constexpr int kGeneralKey = 110;
  // Keys whose expanded state is kept across rebuilds: 0 to 14 and 110.
  static constexpr int kLastSavedRecordKey = 14;
  static constexpr UINT kBuiltInCaptionText = 8103;
  static constexpr UINT kRegisteredCaptionText = 8101;
  // The blank texts of an empty stack.
  static constexpr UINT kNothingSelectedText = 8111;
  static constexpr UINT kNoKeyframeShownText = 8112;
  static constexpr UINT kNoKeyframeSelectedText = 8102;
  static constexpr UINT kNoSectionAppliesText = 8113;

  // The ids of the sections added without a key, in the order their states
  // are saved: 3-D point tweening, real-number tweening, constraints,
  // expressions, weight.
  static constexpr int kFixedSectionCount = 5;
  static const GUID kFixedSectionIds[kFixedSectionCount];
  // The fixed section's id; nil for the keyed sections.
  static GUID SectionId(eSection section);

  static int ParameterKey(int recordIndex) { return 7 * recordIndex; }
  static int RegisteredParameterKey(int recordIndex) { return 7 * recordIndex + 1; }
  static bool IsSavedKey(int key) {
    return (key >= 0 && key <= kLastSavedRecordKey) || key == kGeneralKey;
  }

  // Decides for the records (null or empty: no active document, so no
  // section that needs records) and the tree and strip state. Property facts
  // (tweening kind, expression support) come from the core.
  void Decide(const CMarloKeyframeEditorDataArray* records, const CSelectionState& state);

  const XG_SimpleArray<CChoice>& Choices() const { return m_choices; }
  bool Has(eSection section) const;

  // 0 mixed, 1 real-number, 2 3-D point: the tweening kind the properties
  // share (the first decides; another kind later gives 0). Constraints are
  // real-number tweened: with any, 0 and 1 give 1 and 2 gives 0.
  static int CommonTweeningType(const XG_SimpleArray<GUID>& parameterIds,
                                const XG_SimpleArray<GUID>& constraintIds);

  // The text an empty stack shows for that tree and strip state.
  static UINT BlankTextId(const CSelectionState& state);

  // English name of a section, for messages of tests.
  static const wchar_t* SectionName(eSection section);

 private:
  void Add(eSection section, int key, int recordIndex = -1, UINT captionTextId = 0);

  XG_SimpleArray<CChoice> m_choices;
};
