#pragma once

// The keyframe editor's generated parameter section: a parameter transport
// that hands the kit one row per selected property (its value over the
// selected keyframes, its range, its name and the extra requirements of the
// row) and writes the values the person edits back into those keyframes.
//
// One section serves one selection record and either its built-in or its
// registered properties. It reads the record's arrays through pointers (the
// editor removes its sections before it deletes the records).
//
// What a row shows (BuildParameterControls):
// - The value the keyframes at the selected ticks hold when all agree; when
//   they differ, the property's default (or the least stored value when it
//   has no default) marked varies. With no keyframe holding the property at
//   those ticks, the tweened value there (the un-animated value where nothing
//   is tweened) when all agree, else the default marked varies.
// - Units 2 (radians) shows value and range in degrees; units 1 shows its
//   range × 100 in the label only (the kit gets the stored limits).
// - Colours get full alpha. The named view shows as a combo: its value is the
//   index of the named view of that name, 0 marked varies when the views
//   differ or the name has no view.
// - A registered section puts a heading row before each category; a built-in
//   section of any kind but View ends the block with EndParameters(1).
//
// What an edit does (ApplyParameterValues): inside one undo record (UI text
// 8200), the edited value goes to the parameter of the property in every
// existing keyframe at the selected ticks of every entity; each entity's
// commit carries source of change 16. Degrees go back to radians; a 3-D
// vector keeps the components not edited; the named view's index becomes
// its name; the geometry property stores the tweened geometry, never the
// edited value. A value the core refuses is not stored. A varying or null
// value writes nothing. Afterwards the kit shows the sections' values again
// ("DisplayData"), so the rows show what was stored.
//
// Header buttons (CMarloEntityParamSectionButtonHandler): "MarloDefaultsButton"
// puts every addressed parameter back to its property's default, in one undo
// record (UI text 8200), and has the kit show the values again;
// "MarloHelpButton" opens the keyframe editor's help topic.
//
// Made with new by the editor and handed to the automatic UI, which owns and
// deletes it. The requirements objects of its rows belong to it.

#include <CQvVukVariant.h>
#include <IQvVukParamTransport.h>
#include <XG_SimpleArray.h>
#include <afx.h>
#include <windows.h>

#include "CZVKString.h"

class IQvVukAutomaticUI;
class CMarloEntityAutoUIExtraRequirements;

class CMarloEntityParamSection : public IQvVukParamTransport {
 public:
  // The built-in property whose value is a named view's name.
  static const GUID NamedViewPropertyId;
  // The geometry keyframes' property.
  static const GUID GeometryPropertyId;

  static constexpr UINT kUndoRecordText = 8200;
  // Unit texts of the range in a row's label: percent, degrees.
  static constexpr UINT kPercentRangeText = 13103;
  static constexpr UINT kDegreeRangeText = 13102;
  // The range appended to a number row's label: minimum, maximum, unit text.
  static const wchar_t kRangeFormat[];
  static const wchar_t kHelpTopic[];
  // The requirement names of a row.
  static const wchar_t kNamedViewRequirements[];
  static const wchar_t kPropertyRequirements[];

  // Radians to degrees and back, by the value's own precision.
  static constexpr float kFloatToDegrees = 57.29578f;
  static constexpr double kDoubleToDegrees = 57.29577951308232;
  static constexpr float kFloatToRadians = 0.017453292f;
  static constexpr double kDoubleToRadians = 0.017453292519943295;

  // sectionUi: the editor's automatic UI (not owned; the requirements objects
  // reach the editor's other sections through its window). The arrays are
  // the record's, kept by pointer. caption: the section's caption text.
  // registered: a section of render-kit registered properties.
  CMarloEntityParamSection(IQvVukAutomaticUI* sectionUi, const XG_SimpleArray<GUID>& entityIds,
                           int entityKind, const XG_SimpleArray<GUID>& parameterIds,
                           const XG_SimpleArray<int>& ticks, const CZVKString& caption,
                           bool registered);
  ~CMarloEntityParamSection() override;
  CMarloEntityParamSection(const CMarloEntityParamSection&) = delete;
  CMarloEntityParamSection& operator=(const CMarloEntityParamSection&) = delete;

  // ---- IQvVukParamTransport
  CString Caption() override;
  // One parameter per property (see above); nothing without an active document.
  void BuildParameterControls(IQvVukParamBlock& block) override;
  // Writes the block's edited values (see above); nothing without an active
  // document.
  void ApplyParameterValues(IQvVukParamBlock& block) override;
  // "MarloDefaultsButton" and "MarloHelpButton" (any case); anything else
  // nothing. Always null.
  void* Command(const wchar_t* command, void* data) override;

  // ---- Reading
  int EntityKind() const { return m_entityKind; }
  bool IsRegistered() const { return m_registered; }
  // The requirements objects made so far: one per row of the largest build.
  // A rebuild hands the same objects to the same rows again (they hold only
  // the record, so any object answers for any row of the section).
  int RequirementsObjectCount() const { return m_requirements.Count(); }

  // The range text of a label: " (min..max unit)" by kRangeFormat, with the
  // numbers in the kit's text form; empty when either limit is null. Units 1
  // shows float and double limits × 100. The numbers are the row's (in
  // degrees for units 2).
  static CString RangeText(const CQvVukVariant& minimum, const CQvVukVariant& maximum, int units);

 private:
  // Restores every addressed parameter's default value.
  void RestoreDefaults();
  // The requirements object for the row `index` of this build.
  CMarloEntityAutoUIExtraRequirements* RequirementsFor(int index);

  int m_entityKind;
  const XG_SimpleArray<GUID>* m_entityIds;     // not owned
  const XG_SimpleArray<GUID>* m_parameterIds;  // not owned
  const XG_SimpleArray<int>* m_ticks;          // not owned
  CZVKString m_caption;
  bool m_registered;
  IQvVukAutomaticUI* m_sectionUi;  // not owned
  XG_SimpleArray<CMarloEntityAutoUIExtraRequirements*> m_requirements;  // owned
};
