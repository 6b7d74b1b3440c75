#pragma once

// The keyframe editor's real-number tweening section (template 129): the
// incoming and outgoing tangent types of the selected keyframes, tension,
// bias and continuity of each side, and easing.
//
// What it edits: for each record, each entity with a handle, the keyframe at
// each of the record's ticks (ticks without one are skipped), and there the
// tweening of each selected built-in and registered parameter and of each
// selected constraint parameter (constraint parameters are real-number
// tweened). Whatever cannot be reached is skipped.
//
// - Shown: per control the common value of everything it edits; where they
//   differ the mixed state (an edit without value, a combo without
//   selection, a check box in its third state). While "Match incoming" is set
//   on a tweening, the outgoing controls read its incoming settings, and
//   while its ease match is set, ease out reads ease in.
// - Nothing gathered (no selected keyframe has a selected parameter): the
//   settings of a fresh tweening, every control greyed.
// - One control changed writes that one setting into everything, in one undo
//   record (UI text 7900); each entity's commit carries source of change 16,
//   so the editor does not rebuild under the person; the section shows the
//   new values itself. A control left in the mixed state writes nothing.
// - Defaults (header button): every tweening, constraint parameters
//   included, takes the settings of a fresh one, in one undo record.
//
// The 3-D point section (CMarloKfp3dPointTweeningSection) works the same
// way; the machinery both use is the "Shared" group below.

#include <afx.h>
#include <windows.h>

#include <cstddef>
#include <functional>

#include "CMarloEntity.h"
#include "CZVKSimpleTypeCollection.h"
#include "CZVKStaticTextBar.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "controls/CMarloNumberEdits.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "panels/CMarloExpandingSection.h"

// Tangent types (1 linear, 2 cardinal, 3 Kochanek-Bartels, 4 custom, 5 step)
// and the items of the tangent-type combos, which list linear, cardinal,
// Kochanek-Bartels, step, custom in that order: 1 -> 0, 2 -> 1, 3 -> 2,
// 5 -> 3, 4 -> 4. Any other type gives -1 (no selection); any other index
// gives 0 (no type).
int TweeningTypeToComboIndex(int type);
int ComboIndexToTweeningType(int index);

class CMarloKfpDoubleTweeningSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloKfpDoubleTweeningSection)

 public:
  static constexpr UINT kTemplateId = 129;
  static constexpr UINT kCaptionText = 7901;
  static constexpr UINT kUndoRecordText = 7900;
  // Combo item texts: linear, cardinal, Kochanek-Bartels, step, custom.
  static constexpr UINT kTypeTexts[5] = {8002, 8003, 8004, 8006, 8005};

  // Controls.
  enum : int {
    kMatchIncomingId = 1196,
    kEaseMatchId = 1197,
    kIncomingTypeId = 1198,
    kOutgoingTypeId = 1199,
    kIncomingHeadingId = 1200,
    kOutgoingHeadingId = 1201,
    kInTensionId = 1202,
    kInBiasId = 1203,
    kInContinuityId = 1204,
    kInTensionLabelId = 1205,
    kInBiasLabelId = 1206,
    kInContinuityLabelId = 1207,
    kOutTensionId = 1208,
    kOutTensionLabelId = 1209,
    kOutBiasId = 1210,
    kOutBiasLabelId = 1211,
    kOutContinuityId = 1212,
    kOutContinuityLabelId = 1213,
    kEaseInId = 1214,
    kEaseInLabelId = 1215,
    kEaseOutId = 1216,
    kEaseOutLabelId = 1217,
    kAutoEasingId = 14083,
    kEasingHeadingId = 14141,
  };

  // The property whose fresh tweening is shown when nothing was gathered (on
  // a temporary smart object), and the one whose fresh tweening the defaults
  // button copies (on a temporary object): scale along X and rotation about X.
  static const GUID kShownDefaultsProperty;
  static const GUID kDefaultsButtonProperty;

  // The section's id, by which the editor finds it in its holder.
  static void SectionUuid(UUID& id);

  // The editor's records, read on every use; the editor keeps them alive for
  // as long as the section is in its holder.
  explicit CMarloKfpDoubleTweeningSection(const CMarloKeyframeEditorDataArray& records);
  ~CMarloKfpDoubleTweeningSection() override;

  // Reads the selection into the controls, then enables them (see above).
  // Nothing before the window exists.
  void UpdateControls();
  // Enables or disables every control and label; enabling then applies the
  // rules of EnableDisableControls. Nothing before the window exists.
  void EnableAllControls(bool on);
  // Writes the control's value into every selected tweening, in one undo
  // record, and shows the result. A control in the mixed state, or a window
  // that is none of the section's controls, writes nothing. The handlers
  // call it only for a control that shows a value, so that a change that
  // writes nothing leaves no undo record.
  void ApplyControlValue(CWnd* control);
  // Whether the last UpdateControls found anything to show.
  bool Gathered() const { return m_gathered; }

  CMarloRealNumberEdit& Edit(int id);
  CComboBox& Combo(int id);
  CButton& Check(int id);

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  BOOL DestroyWindow() override;
  // The enabling rules, from what the controls show:
  // in, out = the types of the combos' items (0 without selection),
  // matched = "Match incoming" ticked, auto = automatic easing ticked,
  // custom = in is custom or the effective outgoing type (in while
  // matched) is.
  // - outgoing type: unless matched; "Outgoing" heading: only while the
  //   match box is clear;
  // - incoming tension: in is cardinal or Kochanek-Bartels; bias and
  //   continuity: in is Kochanek-Bartels; outgoing likewise with out, and
  //   never while matched;
  // - automatic easing: unless custom; ease match and ease in: unless auto
  //   or custom; ease out: unless auto, custom or the ease match is ticked.
  // Nothing was gathered: everything stays greyed.
  void EnableDisableControls() override;

  // ---- Shared with the 3-D point section
  // Cardinal and Kochanek-Bartels tangents have a tension.
  static bool IsSplineType(int type) { return type == 2 || type == 3; }
  enum eControlKind { kCheckBox, kComboBox, kNumberEdit };
  // One control and the setting it edits on a tweening of type T. A check
  // reads and writes 0 or 1, a combo its item index (read) and tangent type
  // (written), an edit its number.
  template <class T>
  struct CSetting {
    int controlId;
    eControlKind kind;
    double (*read)(const T&);
    void (*write)(T&, double);
  };
  // Calls visit(tweening) for every tweening the records select: keyframe
  // parameters, and constraint parameters when withConstraints; done(entity)
  // after each entity, before its handle goes (deleting the handle commits).
  template <class Visit, class Done>
  static void ForEachSelectedTweening(const CMarloKeyframeEditorDataArray& records,
                                      bool withConstraints, Visit visit, Done done);
  // Shows the values of one control: the common one, else the mixed state
  // (also when there is none).
  static void ShowValues(CWnd& section, int controlId, eControlKind kind,
                         const CZVKSimpleTypeCollection<double>& values);
  // The value the control stands for; false while it shows the mixed state.
  static bool ControlValue(CWnd& section, int controlId, eControlKind kind, double& value);
  // Runs use() on the fresh tweening of the property on keyframe 0 of a
  // temporary smart object (onSmartObject) or object with a nil id; its
  // changes are dropped afterwards. False, use not run, when there is none.
  static bool WithFreshTweening(bool onSmartObject, const GUID& property,
                                const std::function<void(Marlo2SDK::IMarloKeyframeParameterTweening&)>& use);
  // The number edit of the section whose changed message this is, when it
  // shows a value; null for an undefined edit (the values differ and a typed
  // operation would have to be applied to each: nothing is written, and the
  // answer 0 flashes the box) or a window that is none of the section's.
  static CZVKNumberEdit* DefinedEditOf(CWnd& section, LPARAM changedMessageLParam);
  // A person's click on a three-state box lands on a definite state: ticked
  // becomes clear, clear and mixed become ticked.
  static void ToggleCheck(CButton& box);
  // Gathers the settings of T over the selection (or of the fresh tweening
  // when nothing is selected) into the controls; true when something was
  // selected.
  template <class T, std::size_t N>
  static bool GatherAndShow(CWnd& section, const CSetting<T> (&settings)[N],
                            const CMarloKeyframeEditorDataArray& records, bool withConstraints,
                            bool defaultsOnSmartObject, const GUID& defaultsProperty);
  // Writes the setting of the control into every selected tweening of T,
  // each entity's commit tagged as the editor's own (TagOwnChange); nothing
  // when the control is none of the settings or shows the mixed state.
  template <class T, std::size_t N>
  static void WriteSetting(CWnd& section, const CSetting<T> (&settings)[N], CWnd* control,
                           const CMarloKeyframeEditorDataArray& records, bool withConstraints);
  // One control's place in the resizing layout: its left and right band
  // codes (CQvVukResizingDialog), top kept from the template.
  struct CPlacement {
    int controlId;
    int left;
    int right;
  };
  static constexpr CPlacement FullWidth(int id) { return {id, -1, -1}; }
  static constexpr CPlacement LeftHalf(int id) { return {id, -1, -3}; }
  static constexpr CPlacement RightHalf(int id) { return {id, -3, -1}; }
  // Quarters 0 to 3, from the left.
  static constexpr CPlacement Quarter(int id, int quarter) {
    constexpr int kLines[5] = {-1, -4, -3, -2, -1};
    return {id, kLines[quarter], kLines[quarter + 1]};
  }
  // Registers (firstTime) or places again each control, in table order.
  static void PlaceControls(CQvVukResizingDialog& dialog, const CPlacement* placements, int count,
                            bool firstTime);
  // Enables or disables the section's control with the id, when it has one.
  static void EnableControl(CWnd& section, int controlId, bool on);
  // Tags the entity's coming commit as the keyframe editor's own (16).
  static void TagOwnChange(Marlo2SDK::CMarloEntity& entity);
  // Copies the fresh tweening of the property (on a temporary object) into
  // every selected tweening, each entity's commit tagged as the editor's own.
  static void CopyFreshTweening(const GUID& property, const CMarloKeyframeEditorDataArray& records,
                                bool withConstraints);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnMatchIncomingClicked();
  afx_msg void OnEaseInOutMatchClicked();
  afx_msg void OnAutomaticEasingEnabledClicked();
  afx_msg void OnControl1198SelChange();
  afx_msg void OnControl1199SelChange();
  // The number edits' changed message: writes the edit's value; answers 0.
  afx_msg LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  void OnCheckClicked(CButton& box);

  const CMarloKeyframeEditorDataArray& m_records;
  bool m_gathered = false;
  CZVKStaticTextBar m_easingHeading;
  CZVKStaticTextBar m_incomingHeading;
  CZVKStaticTextBar m_outgoingHeading;
  CButton m_matchIncoming;
  CButton m_easeMatch;
  CButton m_autoEasing;
  CComboBox m_incomingType;
  CComboBox m_outgoingType;
  CMarloRealNumberEdit m_inTension;
  CMarloRealNumberEdit m_inBias;
  CMarloRealNumberEdit m_inContinuity;
  CMarloRealNumberEdit m_easeIn;
  CMarloRealNumberEdit m_outTension;
  CMarloRealNumberEdit m_outBias;
  CMarloRealNumberEdit m_outContinuity;
  CMarloRealNumberEdit m_easeOut;
};

// ---- Templates

template <class Visit, class Done>
void CMarloKfpDoubleTweeningSection::ForEachSelectedTweening(
    const CMarloKeyframeEditorDataArray& records, bool withConstraints, Visit visit, Done done) {
  using Marlo2SDK::CMarloEntity;
  for (int r = 0; r < records.Count(); ++r) {
    const CMarloKeyframeEditorData* record = records[r];
    if (record == nullptr) continue;
    const XG_SimpleArray<GUID>* lists[] = {&record->ParameterIds(),
                                           &record->RegisteredParameterIds()};
    for (int e = 0; e < record->EntityIds().Count(); ++e) {
      CMarloEntity* entity = Marlo2SDK::Entity(
          record->EntityIds()[e], static_cast<CMarloEntity::eEntityType>(record->EntityType()));
      if (entity == nullptr) continue;
      if (Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes()) {
        for (int t = 0; t < record->Ticks().Count(); ++t) {
          Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(record->Ticks()[t]);
          if (keyframe == nullptr) continue;
          for (const XG_SimpleArray<GUID>* ids : lists) {
            for (int p = 0; p < ids->Count(); ++p) {
              Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter((*ids)[p]);
              if (parameter == nullptr) continue;
              if (Marlo2SDK::IMarloKeyframeParameterTweening* tweening = parameter->Tweening())
                visit(*tweening);
            }
          }
          if (!withConstraints) continue;
          for (int c = 0; c < record->ConstraintIds().Count(); ++c) {
            Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
                keyframe->ConstraintParameter(record->ConstraintIds()[c]);
            if (parameter == nullptr) continue;
            if (Marlo2SDK::IMarloKeyframeParameterTweening* tweening = parameter->Tweening())
              visit(*tweening);
          }
        }
      }
      done(*entity);
      delete entity;
    }
  }
}

template <class T, std::size_t N>
bool CMarloKfpDoubleTweeningSection::GatherAndShow(CWnd& section, const CSetting<T> (&settings)[N],
                                                   const CMarloKeyframeEditorDataArray& records,
                                                   bool withConstraints, bool defaultsOnSmartObject,
                                                   const GUID& defaultsProperty) {
  CZVKSimpleTypeCollection<double> values[N];
  auto gather = [&](Marlo2SDK::IMarloKeyframeParameterTweening& any) {
    const T* tweening = dynamic_cast<const T*>(&any);
    if (tweening == nullptr) return;
    for (std::size_t i = 0; i < N; ++i) values[i].Add(settings[i].read(*tweening));
  };
  ForEachSelectedTweening(records, withConstraints, gather, [](Marlo2SDK::CMarloEntity&) {});
  const bool gathered = !values[0].IsEmpty();
  if (!gathered) (void)WithFreshTweening(defaultsOnSmartObject, defaultsProperty, gather);
  for (std::size_t i = 0; i < N; ++i)
    ShowValues(section, settings[i].controlId, settings[i].kind, values[i]);
  return gathered;
}

template <class T, std::size_t N>
void CMarloKfpDoubleTweeningSection::WriteSetting(CWnd& section, const CSetting<T> (&settings)[N],
                                                  CWnd* control,
                                                  const CMarloKeyframeEditorDataArray& records,
                                                  bool withConstraints) {
  if (control == nullptr) return;
  const int id = control->GetDlgCtrlID();
  for (const CSetting<T>& setting : settings) {
    if (setting.controlId != id) continue;
    double value = 0.0;
    if (!ControlValue(section, id, setting.kind, value)) return;
    ForEachSelectedTweening(
        records, withConstraints,
        [&](Marlo2SDK::IMarloKeyframeParameterTweening& any) {
          if (T* tweening = dynamic_cast<T*>(&any)) setting.write(*tweening, value);
        },
        TagOwnChange);
    return;
  }
}
