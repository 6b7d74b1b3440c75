#pragma once

// The constraint section of the object properties page: the simple
// constraints (look along, look at, path, pivot) of the selected objects
// with their targets.
//
// - Listed: the constraints of the first selected object whose target object
//   exists, one row each: the target's name (editable in place) and the
//   kind. A target that is no valid constraint target is drawn in light grey
//   (kInvalidTargetColor). Several selected objects must agree (the same
//   animated state, and every constraint of each, with its target, type and
//   validity, also one of the first's); otherwise the list stays empty and
//   everything is disabled.
// - Add: a menu of the five kinds; the chosen kind's constraint command runs
//   over the selection in one undo record (UI text 6406), with the scene
//   refreshed once at the end and the selection restored.
// - Remove: for each selected row, the first matching constraint of every
//   selected object goes; an object left without constraints loses its
//   keyframes when none of them holds a parameter (undo record 6406).
// - Renaming a row's target renames the host object (no undo record of its
//   own).

#include <afx.h>
#include <mfc/CButton.h>
#include <windows.h>

#include <cstdint>

#include "CMarloListCtrlX.h"
#include "controls/CMarloThemeBitmapButton.h"
#include "panels/CMarloExpandingSection.h"

class CMarloObjectPropertiesConstraintSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloObjectPropertiesConstraintSection)

 public:
  static constexpr UINT kTemplateId = 14077;
  static constexpr int kList = 1107;
  static constexpr int kAddButton = 1108;
  static constexpr int kRemoveButton = 1109;
  // The template's third button, kept hidden.
  static constexpr int kSpareButton = 1110;

  static constexpr UINT kCaptionText = 6400;
  static constexpr UINT kNoNameText = 6401;
  static constexpr UINT kUndoRecordText = 6406;
  static constexpr UINT kTargetColumnText = 6407;
  static constexpr UINT kKindColumnText = 6408;
  static constexpr UINT kAddTooltip = 6409;
  static constexpr UINT kRemoveTooltip = 6410;
  static constexpr UINT kAddIcon = 421;
  static constexpr UINT kRemoveIcon = 422;
  static constexpr COLORREF kInvalidTargetColor = RGB(200, 200, 200);
  static const wchar_t kHelpTopic[];

  // The kinds in the order of the add menu (positions 1 to 5): their type
  // ids, list texts and the English names of the commands that add them.
  static constexpr int kKindCount = 5;
  struct Kind {
    GUID type;
    UINT text;
    const wchar_t* command;
  };
  static const Kind kKinds[kKindCount];

  // What a row carries (owned by the row).
  struct RowData {
    GUID target;
    GUID type;
    BYTE validTarget;
    // CRC-32 of the target id then the type id.
    std::uint32_t key;
  };
  // The row key of a constraint.
  static std::uint32_t RowKey(const GUID& target, const GUID& type);
  // The key by which several selected objects must agree: the row key's
  // bytes with the 4-byte valid flag after them.
  static std::uint32_t AgreementKey(const GUID& target, const GUID& type, bool validTarget);
  // The text of a kind; 0 for any other type.
  static UINT KindText(const GUID& type);

  static void SectionUuid(UUID& id);

  CMarloObjectPropertiesConstraintSection();
  ~CMarloObjectPropertiesConstraintSection() override;

  CMarloListCtrlX& List() { return m_list; }
  // The row's data; null outside the list.
  const RowData* Row(int row) const;

  // Runs the add menu's entry (1 to 5) over the selection, as choosing it
  // does; false, nothing run, for any other entry or without a document.
  bool AddConstraint(int menuPosition);
  // Removes the constraints of the selected rows from the selected objects.
  void RemoveSelectedRows();
  // Renames the target of a row; false for a row outside the list.
  bool RenameTarget(int row, const wchar_t* name);

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  int HeaderButtonCount() const override { return 1; }
  void OnHelpButton() override;
  // Fills the list.
  void UpdateFromSelection() override;
  void UpdateEnabledState() override;
  BOOL DestroyWindow() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnAddClicked();
  afx_msg void OnRemoveClicked();
  afx_msg void OnListCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  // Empties the list and disables the section.
  void DisableAll();

  CMarloThemeBitmapButton m_addButton;
  CMarloThemeBitmapButton m_removeButton;
  CButton m_spareButton;
  CMarloListCtrlX m_list;
  // While the section itself fills or empties the list: its text changes
  // are no renames.
  bool m_filling = false;
};
