#pragma once

// The limits of the selected objects' IK joints for one kind of motion
// (rotation, translation or scaling): the lowest and highest value of each
// axis, as six number edits in rows x, y, z. The object properties page holds
// three of these (kinds 1, 3, 2) beside the universal section; the joint
// section shows the one that matches the joint type while limits are on.
//
// - Shown: per edit the common value of the animated selected objects, the
//   undefined state when they differ, the core's defaults (-100, 100 and the
//   rotation z axis) with no animated object, an empty selection included.
//   A row is enabled only when every animated object's joint moves along
//   that axis (or, with none, the default joint does).
// - A typed limit must stay strictly on its side of its partner (minimum
//   below maximum): a refused or undefined value is not written and the
//   selection's value comes back. An accepted value replaces only that one
//   limit on every selected object (un-animated ones become transform type
//   12 first), in one undo record (UI text 6103), and the scene is refreshed
//   with IK pre-calculation suspended.
// - Defaults (header button): the default axes and limits of all three
//   kinds on every animated selected object, whatever the section's kind.
// Rotation limits are degrees; the rotation edits carry the unit suffix of
// UI text 6102, the others a space. The edits notify only when an edit ends
// (no live notification), so a drag is one change.
//
// The static helpers below read and write one kind of an object's axes and
// limits; the universal section and the joint section use them too.

#include <afx.h>
#include <windows.h>

#include <functional>

#include <mfc/CStatic.h>

#include "controls/CMarloNumberEdits.h"
#include "panels/CMarloExpandingSection.h"
#include "shared/CMarloTooltipStatic.h"

namespace Marlo2SDK {
class CMarloSmartObject;
class IMarloObjectConstraints;
}

class CMarloObjPropJointLimitsSection : public CMarloIkExpandingSection {
  DECLARE_DYNAMIC(CMarloObjPropJointLimitsSection)

 public:
  // Kinds of motion.
  enum eKind { kRotation = 1, kTranslation = 2, kScaling = 3 };
  // Limits of one kind, in this order.
  enum eLimit { kXMin = 0, kXMax, kYMin, kYMax, kZMin, kZMax, kLimitCount };
  // Axis mask bits.
  enum eAxisBit { kAxisX = 1, kAxisY = 2, kAxisZ = 4 };

  static constexpr UINT kTemplateId = 14131;
  static constexpr UINT kUndoRecordText = 6103;
  static constexpr UINT kRotationSuffixText = 6102;
  // Captions: kind 2, kind 1, any other kind.
  static constexpr UINT kTranslationCaptionText = 6113;
  static constexpr UINT kRotationCaptionText = 6114;
  static constexpr UINT kScalingCaptionText = 6115;
  // Heading texts by kind.
  static constexpr UINT kRotationHeadingText = 6118;
  static constexpr UINT kTranslationHeadingText = 6117;
  static constexpr UINT kScalingHeadingText = 6119;
  static constexpr int kHeadingId = 14125;
  // Edits in the order of eLimit, and their labels.
  static constexpr int kEditIds[kLimitCount] = {14127, 14129, 14132, 14136, 14133, 14137};
  static constexpr int kLabelIds[kLimitCount] = {14126, 14128, 14130, 14134, 14131, 14135};
  static const wchar_t kHelpTopic[];
  // Posted to a limit section to show the selection's values again once a
  // refused value's notification is over (an edit keeps its own value while
  // it notifies).
  static constexpr UINT kShowAgainMessage = WM_APP + 119;

  // The section's id for a kind: {CD37A759-...} for kind 2, {0D8EAEBA-...}
  // for kind 1, {E411CCA5-...} for any other kind.
  static void SectionUuid(int kind, UUID& id);
  // {95A2222A-...}: the universal section's.
  static void UniversalSectionUuid(UUID& id);

  // ---- One kind of an object's joint (kinds of eKind; any other kind reads
  // the scaling kind, as the section's id and caption do)
  static void ReadAxes(const Marlo2SDK::IMarloObjectConstraints& constraints, int kind,
                       bool axes[3]);
  static void WriteAxes(Marlo2SDK::IMarloObjectConstraints& constraints, int kind,
                        const bool axes[3]);
  static void ReadLimits(const Marlo2SDK::IMarloObjectConstraints& constraints, int kind,
                         double limits[kLimitCount]);
  static void WriteLimits(Marlo2SDK::IMarloObjectConstraints& constraints, int kind,
                          const double limits[kLimitCount]);

  // ---- Changing the selection, as every IK section does
  // Inside undo record `undoText` (none without an active document): for
  // every selected object (only the animated ones with `animatedOnly`),
  // gives an un-animated one `transformType` first (0: none), then runs
  // `change` on it. Then the handles go (each commits) and the scene is
  // refreshed with IK pre-calculation suspended, still inside the record.
  using ObjectChange =
      std::function<void(Marlo2SDK::CMarloSmartObject&, Marlo2SDK::IMarloObjectConstraints&)>;
  static void ChangeSelection(UINT undoText, bool animatedOnly, int transformType,
                              const ObjectChange& change);
  // The scene refresh of a change, with IK pre-calculation suspended.
  static void RefreshSceneSuspendingIk();

  // One value over the selection: the first contribution, and whether any
  // later one differed from it.
  template <class T>
  struct Common {
    int count = 0;
    T value{};
    bool differ = false;
    void Add(const T& v) {
      if (count++ == 0) value = v;
      else if (!(v == value)) differ = true;
    }
  };
  // Enables or disables a control that has a window; nothing otherwise.
  static void EnableControl(CWnd& control, bool enable);
  // Makes a row's icon static show the module icon (24 x 24, centred, no
  // text) with the tooltip text.
  static void DressRowIcon(CMarloTooltipStatic& icon, UINT iconId, UINT tooltipText);

  // What the selection shows of one kind.
  struct Shown {
    int axisMask = 0;                 // eAxisBit of the axes every joint moves along
    double limits[kLimitCount] = {};  // common value, or fallback
    bool differ[kLimitCount] = {};    // contributions differ: the edit is undefined
  };
  // Reads `count` kinds of the selection in one pass (one temporary handle
  // per object); `anySelected` tells whether any object is selected.
  static void ReadSelection(const int* kinds, int count, Shown* shown, bool& anySelected);
  // Whether a typed value may replace limit `index` (eLimit, or 0..17 over
  // several kinds) whose partner holds `partner`: minima strictly below,
  // maxima strictly above.
  static bool IsLimitAccepted(int index, double value, double partner);
  // The same rule against every selected object's own partner of limit
  // `index` (eLimit) of `kind`: the partner edit shows no value when the
  // objects differ.
  static bool IsLimitAcceptedBySelection(int kind, int index, double value);
  // Replaces limit `index` (eLimit) of `kind` by `value` on every selected
  // object, as described above.
  static void WriteLimitToSelection(int kind, int index, double value);
  // Writes the default axes and limits of every kind to every animated
  // selected object, the axes of all kinds first when `axesFirst` (the
  // universal section's order), else kind by kind (rotation, translation,
  // scaling).
  static void WriteDefaultsToSelection(bool axesFirst);

  // ---- What both limit sections do with their edits
  // A changed message from the edit `from`: edits [6k, 6k + 6) hold kind
  // kinds[k]. Ignored (0) while `busy`; otherwise busy for the call: a value
  // accepted against the partner edit's value (or, while the partner is
  // undefined, against each object's partner) is written (1), an undefined
  // or refused one posts
  // kShowAgainMessage to `section` (0); a window that is none of the edits
  // does nothing (0).
  static LRESULT OnEditChanged(CWnd& section, HWND from, CMarloRealNumberEdit* edits,
                               int editCount, const int* kinds, bool& busy);
  // Places the rows (minimum label, minimum edit, maximum label, maximum
  // edit over the four quarters; ids in pairs as in kEditIds and kLabelIds),
  // then the headings across the whole width, with the kit's placement.
  static void PlaceRows(CQvVukResizingDialog& dialog, bool firstTime, const int* labelIds,
                        const int* editIds, int editCount, const int* headingIds,
                        int headingCount);

  explicit CMarloObjPropJointLimitsSection(int kind);
  ~CMarloObjPropJointLimitsSection() override;

  int Kind() const { return m_kind; }
  int AxisMask() const { return m_axisMask; }
  // Edit `index` (eLimit).
  CMarloRealNumberEdit& Edit(int index) { return m_edits[index]; }

  // Shows the selection's values, then the enabled state.
  void UpdateControls();

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(m_kind, id); }
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  void UpdateFromSelection() override;
  void UpdateEnabledState() override;
  BOOL DestroyWindow() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  // The edits' changed message: nonzero when a value was written.
  afx_msg LRESULT OnLimitChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowAgain(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CMarloRealNumberEdit m_edits[kLimitCount];
  CStatic m_heading;
  CStatic m_labels[kLimitCount];
  bool m_busy = false;
  int m_axisMask = 0;
  int m_kind = 0;
  bool m_anySelected = false;
};
