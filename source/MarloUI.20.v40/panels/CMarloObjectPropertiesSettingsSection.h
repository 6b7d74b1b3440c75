#pragma once

// The object settings section of the object properties page: the per-object
// animation settings of the selected objects (animation enabled, pivot shown
// and locked, pivot path and its points, looping, rotation in world space,
// 3-D tweening, rotation order).
//
// - Shown: the values of the animated selected objects, each box plain
//   (two-state) with the common value or three-state and indeterminate when
//   they differ; the rotation order selected, or nothing when it differs.
//   Without an animated object the core's defaults (the nil id's values);
//   with an empty selection every box unchecked, the list left as it was.
// - A click writes the box's state to every selected object, animated or
//   not (indeterminate counts as off), in one undo record (UI text 13301);
//   every box but "3D tweening" is a plain box again afterwards. Choosing a
//   rotation order writes it the same way.
// - Defaults (header button): the core's defaults on the animated objects.
// - The boxes and the list are enabled while an animated object is
//   selected; "Draw points on pivot path" also needs "Show pivot path"
//   checked or indeterminate.
// - "3D tweening" hides while its right edge lies beyond the section's.

#include <afx.h>
#include <mfc/CButton.h>
#include <mfc/CComboBox.h>
#include <windows.h>

#include "panels/CMarloExpandingSection.h"

namespace Marlo2SDK {
class IMarloObjectProperties;
}

class CMarloObjectPropertiesSettingsSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloObjectPropertiesSettingsSection)

 public:
  static constexpr UINT kTemplateId = 14137;
  // Check boxes, in the order of the property table.
  static constexpr int kEnabledBox = 1147;
  static constexpr int kShowPivotBox = 1148;
  static constexpr int kLockedToPivotBox = 1149;
  static constexpr int kShowPathBox = 1150;
  static constexpr int kShowPathPointsBox = 1151;
  static constexpr int kLoopBox = 1152;
  static constexpr int kRotateInWorldBox = 1153;
  static constexpr int kTweening3dBox = 1159;
  static constexpr int kRotationOrderList = 1154;
  static constexpr int kRotationOrderGroup = 1155;
  static constexpr int kBoxCount = 8;

  static constexpr UINT kCaptionText = 13300;
  static constexpr UINT kUndoRecordText = 13301;
  // Texts of the rotation orders XYZ ... ZYX, in the stored order.
  static constexpr UINT kFirstRotationOrderText = 13302;
  static constexpr int kRotationOrderCount = 6;
  static const wchar_t kHelpTopic[];

  // The section's id, by which its page finds it in the holder.
  static void SectionUuid(UUID& id);

  CMarloObjectPropertiesSettingsSection();
  ~CMarloObjectPropertiesSettingsSection() override;

  // The box ids, in the order of the property table.
  static const int kBoxes[kBoxCount];
  // Writes the value of the box's property to every selected object, in
  // one undo record; false, nothing written, for an id that is no box.
  static bool WriteBox(int boxId, bool value);
  // Writes the rotation order (0 to 5) the same way; false, nothing written,
  // outside that range.
  static bool WriteRotationOrder(int order);

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  // Shows the values, then UpdateEnabledState.
  void UpdateFromSelection() override;
  void UpdateEnabledState() override;
  BOOL DestroyWindow() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Every control keeps its template margins and stretches with the width.
  void RepositionControls(bool firstTime) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnBoxClicked(UINT id);
  afx_msg void OnRotationOrderChosen();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowValues();
  CButton& Box(int index) { return m_boxes[index]; }

  CButton m_boxes[kBoxCount];
  CComboBox m_rotationOrder;
  CButton m_rotationOrderGroup;
};
