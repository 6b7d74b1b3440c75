#pragma once

// The object that answers for the extra requirements of one row of a
// keyframe editor parameter section (CMarloEntityParamSection): the kit asks
// it for the requirements' values by name and tells it when the person ticks
// or clears the row's enable box.
//
// It knows the section's selection record (entities of one kind, selected
// ticks) and the property by the row's parameter name (the property id as
// text), so one object can answer for any row of its section.
//
// Answers (names in any letter case):
// - "fixed-decimal-places-amount": 0 for units 1, else the UI's edit digits;
// - "enable-on": 1 when every keyframe at the selected ticks holds an
//   enabled parameter of the property, 0 when none does (or there is no
//   keyframe), 0 marked varies when they differ;
// - "combo-box-contents": every named view of the active document followed
//   by ";", empty without a document;
// - "fixed-spinner-delta" 1.0, "linear-rolling-delta" 0.1,
//   "control-key-scaling" 0.1, "simple-arithmetic" true;
// - "percentile": true for units 1;
// - "suffix-string": UI text 6102 for units 2 and 3; other units keep the
//   value given (still answered);
// - anything else: not answered (false).
//
// Setting "enable-on" (a value neither null nor varying), in one undo record
// (UI text 8400), at every selected tick of every entity:
// - above 0: the keyframe and the property's parameter are made where
//   missing and enabled; a View property enabled this way disables the
//   parameters it excludes (the named view against the other view values),
//   and then the editor shows its sections' values again;
// - 0 or less: the property's parameter is removed from existing keyframes;
//   no keyframe is made.
// The tweening and weight sections of the editor are enabled or disabled
// with the box. Commits carry source of change 16.

#include <IAutoUIExtraRequirements.h>
#include <XG_SimpleArray.h>
#include <afx.h>
#include <windows.h>

class IQvVukAutomaticUI;
namespace Marlo2SDK {
class IMarloKeyframe;
}

class CMarloEntityAutoUIExtraRequirements : public IAutoUIExtraRequirements {
 public:
  static constexpr UINT kEnableUndoRecordText = 8400;
  static constexpr UINT kAngleSuffixText = 6102;

  // The requirement names (compared without case).
  static const wchar_t kDecimalPlacesAmount[];
  static const wchar_t kEnableOn[];
  static const wchar_t kComboBoxContents[];
  static const wchar_t kSpinnerDelta[];
  static const wchar_t kRollingDelta[];
  static const wchar_t kControlKeyScaling[];
  static const wchar_t kPercentile[];
  static const wchar_t kSuffixString[];
  static const wchar_t kSimpleArithmetic[];

  // The "enable-on" aggregate: each keyframe at a selected tick adds whether
  // it holds an enabled parameter of the property; the answer is 1 when all
  // did, 0 when none did or nothing was added, else 0 marked varies.
  class CEnabledTally {
   public:
    void Add(bool enabled) {
      if (m_count++ == 0) m_first = enabled;
      else if (enabled != m_first) m_same = false;
    }
    CQvVukVariant Answer() const;

   private:
    int m_count = 0;
    bool m_first = false;
    bool m_same = true;
  };

  // sectionUi: the editor's automatic UI (not owned; may be null, then no
  // other section is enabled or disabled). The arrays are the record's, kept
  // by pointer.
  CMarloEntityAutoUIExtraRequirements(IQvVukAutomaticUI* sectionUi,
                                      const XG_SimpleArray<GUID>& entityIds, int entityKind,
                                      const XG_SimpleArray<int>& ticks);
  ~CMarloEntityAutoUIExtraRequirements() override;
  CMarloEntityAutoUIExtraRequirements(const CMarloEntityAutoUIExtraRequirements&) = delete;
  CMarloEntityAutoUIExtraRequirements& operator=(const CMarloEntityAutoUIExtraRequirements&) =
      delete;

  // ---- IAutoUIExtraRequirements
  bool GetExtraRequirementParameter(const wchar_t* parameterName, const wchar_t* requirement,
                                    CQvVukVariant& value) override;
  bool SetExtraRequirementParameter(const wchar_t* parameterName, const wchar_t* requirement,
                                    const CQvVukVariant& value, int setContext) override;
  bool ExtraRequirementsActive() override { return true; }
  void* EVF(const wchar_t* name, void* data) override;

  // On one keyframe, for the View property just enabled: enabling the named
  // view disables every other enabled View parameter; enabling another View
  // property disables an enabled named-view parameter. True when a parameter
  // changed. viewIds: the built-in View property ids.
  static bool ApplyNamedViewExclusion(Marlo2SDK::IMarloKeyframe& keyframe, const GUID& enabled,
                                      const XG_SimpleArray<GUID>& viewIds);

  // Enables or disables the controls of the editor's 3-D point tweening,
  // real-number tweening and weight sections, where the holder has them.
  void EnableTimingSections(bool enable);

  // The "enable-on" answer for the property, as the section found it while
  // it gathered the rows' values from the same keyframes: the next question
  // about that property answers it without visiting them again, once (the
  // kit asks right after the section built its rows). Setting "enable-on"
  // forgets it.
  void SetGatheredEnabledState(const GUID& propertyId, const CQvVukVariant& state);

 private:
  // The aggregate of the property's enabled flags (see above).
  CQvVukVariant EnabledState(const GUID& propertyId) const;
  // Writes the box's state; true (it always acts once called).
  bool SetEnabled(const GUID& propertyId, int value);

  IQvVukAutomaticUI* m_sectionUi;          // not owned
  const XG_SimpleArray<GUID>* m_entityIds;  // not owned
  int m_entityKind;
  const XG_SimpleArray<int>* m_ticks;  // not owned
  // The built-in View property ids.
  XG_SimpleArray<GUID> m_viewPropertyIds;
  // SetGatheredEnabledState's answer, until asked once.
  bool m_hasGathered = false;
  GUID m_gatheredProperty = GUID();
  CQvVukVariant m_gatheredState;
};
