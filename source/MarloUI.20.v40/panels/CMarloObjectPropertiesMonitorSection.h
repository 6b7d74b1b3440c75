#pragma once

// The object monitor section of the object properties page: where the
// selected objects are at the current tick (the scrubbing position while the
// timeline scrubs): position, rotation angles and scale factors, absolute or
// relative to the objects' placement at the start of their animation.
//
// - Each of the nine read-only edits shows the common value of the selected
//   objects (animated or not), rounded to the UI's decimals; the undefined
//   state when they differ or some object has none; "n/a" when no object has
//   one. A sheared transform has no angles and no scale; in relative space a
//   scale factor of the start placement that is 0 has no ratio, and no value
//   that is not finite is shown.
// - Relative: translation less the start's, angle differences brought into
//   -180..180, scale factors divided by the start's.
// - The space is chosen for every monitor of the process at once.
// - An empty selection leaves the values shown. The section follows the
//   core's property changes and the scrubbing position while it is visible.
// - Header: help only.

#include <afx.h>
#include <mfc/CComboBox.h>
#include <mfc/CStatic.h>
#include <windows.h>

#include "CMarloEventSink.h"
#include "CZVKQvControlLayoutManager.h"
#include "panels/CMarloExpandingSection.h"
#include "panels/CMarloRealNumberEditExt.h"
#include "shared/CMarloTooltipStatic.h"

class CMarloObjectPropertiesMonitorSection : public CMarloExpandingSection,
                                             public Marlo2SDK::CMarloEventSink {
  DECLARE_DYNAMIC(CMarloObjectPropertiesMonitorSection)

 public:
  static constexpr UINT kTemplateId = 14129;
  static constexpr int kSpaceLabelId = 14101;
  static constexpr int kSpaceListId = 14072;
  // Rows: position, rotation, scale.
  enum eRow { kPositionRow = 0, kRotationRow, kScaleRow, kRowCount };
  static constexpr int kAxisCount = 3;
  static constexpr int kRowIconIds[kRowCount] = {14117, 1152, 1172};
  static constexpr int kLabelIds[kRowCount][kAxisCount] = {
      {14118, 14121, 14123}, {14119, 1037, 1039}, {1035, 1043, 1045}};
  static constexpr int kEditIds[kRowCount][kAxisCount] = {
      {14120, 14122, 14124}, {1036, 1038, 1040}, {1042, 1044, 1046}};
  static constexpr UINT kRowIcons[kRowCount] = {402, 403, 409};
  static constexpr int kRowIconSize = 24;
  static constexpr UINT kRowTooltipTexts[kRowCount] = {12804, 12805, 12806};
  static constexpr UINT kCaptionText = 12800;
  static constexpr UINT kAbsoluteText = 12801;
  static constexpr UINT kRelativeText = 12802;
  // What an edit shows when no selected object has its value.
  static constexpr const wchar_t* kNoValueText = L"n/a";
  static const wchar_t kHelpTopic[];

  // Spaces of the list, shared by every monitor of the process.
  enum eSpace { kAbsolute = 0, kRelative = 1 };
  static int Space();
  static void SetSpace(int space);

  static void SectionUuid(UUID& id);

  CMarloObjectPropertiesMonitorSection();
  ~CMarloObjectPropertiesMonitorSection() override;

  // Reads the selection into the edits (see above).
  void ShowValues();
  const CMarloRealNumberEditExt& Edit(int row, int axis) const { return m_edits[row][axis]; }

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  int HeaderButtonCount() const override { return 1; }
  void OnHelpButton() override;
  void UpdateFromSelection() override { ShowValues(); }
  BOOL DestroyWindow() override;

  // ---- Core events: shown again while the section is visible
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnSmoothScrubbingPositionChanged(const double& oldTick, const double& newTick) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSpaceChosen();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowValuesIfVisible();

  CStatic m_spaceLabel;
  CComboBox m_spaceList;
  CMarloTooltipStatic m_rowIcons[kRowCount];
  CStatic m_labels[kRowCount][kAxisCount];
  CMarloRealNumberEditExt m_edits[kRowCount][kAxisCount];
  // The space row, then one per value row.
  CZVKQvControlLayoutManager m_spaceLayout;
  CZVKQvControlLayoutManager m_rowLayouts[kRowCount];
};
