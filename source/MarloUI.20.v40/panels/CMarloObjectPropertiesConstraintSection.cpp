/*
 * Lists the constraints of the selected objects and lets the user add, remove and rename through
 * the list. FillList rebuilds the rows from the current selection, giving each row a
 * heap-allocated RowData that lives until the list reports the row's deletion. Edits find their
 * constraint again by a key computed from target and type, because the rows hold no pointers into
 * the model and one row can stand for constraints on several objects. Adding runs a host command
 * by name, while removing works directly on each object's constraints. The m_filling flag keeps
 * the list's own notifications from being taken for user edits during a rebuild.
 */
#include "panels/CMarloObjectPropertiesConstraintSection.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexCommandManager.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <XG_SimpleArray.h>
#include <XG_UUID.h>

#include <cstring>
#include <optional>
#include <vector>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "ZVKCrcBuilder.h"
#include "commands/CMarloCommand.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "commands/CMarloObjectList.h"
#include "panels/MarloPanelHelpers.h"
#include "shared/CMarloIntByteMap.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloConstraint;
using Marlo2SDK::IMarloObjectConstraints;
using Section = CMarloObjectPropertiesConstraintSection;

constexpr int kIconSize = 16;

// The constraint of an object with the row key; null when it has none.
IMarloConstraint* ConstraintWithKey(IMarloObjectConstraints& constraints, std::uint32_t key) {
  // The enumeration position lives in the constraints object, so it has to be rewound first. A
  // caller that is itself enumerating the same object would lose its place.
  constraints.ResetConstraintEnumerator();
  while (IMarloConstraint* constraint = constraints.NextConstraint()) {
    if (Section::RowKey(constraint->Target(), constraint->Type()) == key) return constraint;
  }
  return nullptr;
}

}  // namespace

// The array order is the menu order, and AddConstraint relies on it: the first two entries name
// the same command and differ only in the type set on it before it runs. Moving them away from the
// front would break that test.
const Section::Kind CMarloObjectPropertiesConstraintSection::kKinds[kKindCount] = {
    {kMarloConstraintLookAlong, 6403, L"MarloConstrainObjectLookAlong"},
    {kMarloConstraintLookAlongNormal, 6411, L"MarloConstrainObjectLookAlong"},
    {kMarloConstraintLookAt, 6402, L"MarloConstrainObjectLookAt"},
    {kMarloConstraintToPath, 6404, L"MarloConstrainObjectToPath"},
    {kMarloConstraintToPivot, 6405, L"MarloConstrainObjectToPivot"},
};

const wchar_t CMarloObjectPropertiesConstraintSection::kHelpTopic[] = L"object_properties.htm";

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesConstraintSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesConstraintSection, CMarloExpandingSection)
  ON_BN_CLICKED(kAddButton, &CMarloObjectPropertiesConstraintSection::OnAddClicked)
  ON_BN_CLICKED(kRemoveButton, &CMarloObjectPropertiesConstraintSection::OnRemoveClicked)
  ON_NOTIFY(NM_CUSTOMDRAW, kList, &CMarloObjectPropertiesConstraintSection::OnListCustomDraw)
  ON_NOTIFY(LVN_ITEMCHANGED, kList, &CMarloObjectPropertiesConstraintSection::OnListItemChanged)
  ON_NOTIFY(LVN_DELETEITEM, kList, &CMarloObjectPropertiesConstraintSection::OnListDeleteItem)
END_MESSAGE_MAP()

std::uint32_t CMarloObjectPropertiesConstraintSection::RowKey(const GUID& target,
                                                              const GUID& type) {
  // The size given up front matches what is added, two 16-byte ids or 32 bytes. The key holds
  // nothing about the constrained object, so the same target and type on two objects give the same
  // key, which is how one row reaches both.
  ZVKCrcBuilder crc(2 * sizeof(GUID));
  crc.AddBytes(&target, sizeof target);
  crc.AddBytes(&type, sizeof type);
  return crc.Crc();
}

std::uint32_t CMarloObjectPropertiesConstraintSection::AgreementKey(const GUID& target,
                                                                    const GUID& type,
                                                                    bool validTarget) {
  // Widened to a fixed four bytes, so the checksum runs over 36 bytes, and the same target and
  // type give different input when one object finds the target valid and another does not.
  const std::int32_t valid = validTarget ? 1 : 0;
  ZVKCrcBuilder crc(2 * sizeof(GUID) + sizeof valid);
  crc.AddBytes(&target, sizeof target);
  crc.AddBytes(&type, sizeof type);
  crc.AddBytes(&valid, sizeof valid);
  return crc.Crc();
}

UINT CMarloObjectPropertiesConstraintSection::KindText(const GUID& type) {
  for (const Kind& kind : kKinds)
    if (IsEqualGUID(kind.type, type)) return kind.text;
  // FillList turns this 0 into an empty kind cell, so a constraint of a type outside the table is
  // still listed.
  return 0;
}

void CMarloObjectPropertiesConstraintSection::SectionUuid(UUID& id) {
  // {DED0CFDE-64D9-4158-8ADC-5B74C47DE60B}
  id = {0xDED0CFDE, 0x64D9, 0x4158, {0x8A, 0xDC, 0x5B, 0x74, 0xC4, 0x7D, 0xE6, 0x0B}};
}

CMarloObjectPropertiesConstraintSection::CMarloObjectPropertiesConstraintSection()
    : CMarloExpandingSection(kTemplateId) {}

CMarloObjectPropertiesConstraintSection::~CMarloObjectPropertiesConstraintSection() = default;

CString CMarloObjectPropertiesConstraintSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void CMarloObjectPropertiesConstraintSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

const Section::RowData* CMarloObjectPropertiesConstraintSection::Row(int row) const {
  if (m_list.GetSafeHwnd() == nullptr || row < 0 || row >= m_list.GetItemCount()) return nullptr;
  // The pointer belongs to the row and dies with it. Code that goes on to change the document
  // should copy what it needs first, as RenameTarget does.
  return reinterpret_cast<const RowData*>(m_list.GetItemData(row));
}

// ---- Showing

void CMarloObjectPropertiesConstraintSection::UpdateFromSelection() { FillList(); }

void CMarloObjectPropertiesConstraintSection::DisableAll() {
  m_addButton.EnableWindow(FALSE);
  m_removeButton.EnableWindow(FALSE);
  m_list.EnableWindow(FALSE);
}

void CMarloObjectPropertiesConstraintSection::FillList() {
  if (m_list.GetSafeHwnd() == nullptr) return;
  // Deleting the rows makes the list send notifications. The flag silences OnListItemChanged,
  // while OnListDeleteItem ignores it and frees each row's data.
  m_filling = true;
  m_list.DeleteAllItems();
  m_list.DeleteEditableCells();
  m_filling = false;

  CMarloObjectList list;
  if (list.Count() == 0) {
    // The list is already empty here, so only the controls remain to be disabled. A later FillList
    // that reaches UpdateEnabledState enables them again.
    DisableAll();
    return;
  }
  if (list.Count() > 1) {
    // Every selected object must agree with the first: the same animated
    // state, and no constraint the first one lacks.
    CMarloIntByteMap keys;
    CMarloSmartObject first(list.HostObject(0));
    const bool firstAnimated = first.IsAnimated();
    // When the first object is not animated the set stays empty, so another unanimated object
    // agrees only if it yields no constraint.
    if (firstAnimated) {
      if (IMarloObjectConstraints* constraints = first.ObjectConstraints()) {
        constraints->ResetConstraintEnumerator();
        while (IMarloConstraint* c = constraints->NextConstraint()) {
          const bool valid = constraints->IsValidConstraintTarget(c->Target(), c->Type());
          // The map serves as a set: the stored 1 has no meaning, and only the presence of the key
          // is tested below.
          keys.SetAt(static_cast<std::int32_t>(AgreementKey(c->Target(), c->Type(), valid)), 1);
        }
      }
    }
    for (int i = 1; i < list.Count(); ++i) {
      CMarloSmartObject other(list.HostObject(i));
      // A different animated state settles the matter, so the constraints are then not looked at.
      // The check runs one way only: if the first object has constraints A and B, an object with
      // just A agrees, while one with A and C empties the list.
      bool agrees = other.IsAnimated() == firstAnimated;
      IMarloObjectConstraints* constraints = agrees ? other.ObjectConstraints() : nullptr;
      if (constraints != nullptr) {
        constraints->ResetConstraintEnumerator();
        while (agrees) {
          IMarloConstraint* c = constraints->NextConstraint();
          if (c == nullptr) break;
          const bool valid = constraints->IsValidConstraintTarget(c->Target(), c->Type());
          agrees = keys.Find(static_cast<std::int32_t>(
                       AgreementKey(c->Target(), c->Type(), valid))) != nullptr;
        }
      }
      if (!agrees) {
        DisableAll();
        return;
      }
    }
  }

  CMarloSmartObject first(list.HostObject(0));
  if (IMarloObjectConstraints* constraints = first.ObjectConstraints()) {
    m_filling = true;
    constraints->ResetConstraintEnumerator();
    while (IMarloConstraint* c = constraints->NextConstraint()) {
      const GUID target = c->Target();
      // A deleted target stays findable (for undo) but is no longer there.
      const COrvexDoc* doc = OrvexApp().ActiveDoc();
      const COrvexObject* object = doc != nullptr ? LookupLiveObject(*doc, target) : nullptr;
      if (object == nullptr) continue;
      // Ownership passes to the row with SetItemData below; from then on OnListDeleteItem is what
      // frees it.
      auto* data = new RowData{target, c->Type(),
                               static_cast<BYTE>(
                                   constraints->IsValidConstraintTarget(target, c->Type()) ? 1 : 0),
                               RowKey(target, c->Type())};
      CString name = object->Attributes().Name().Array();
      if (name.IsEmpty()) name = MarloUI().LocalizedString(kNoNameText).AsWide();
      // The index returned by the insertion is used from here on, so data, editable cell and kind
      // text land on the same row.
      const int row = m_list.InsertItem(m_list.GetItemCount(), name);
      m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(data));
      m_list.AddEditableCell(row, 0);
      const UINT kind = KindText(data->type);
      m_list.SetItemText(row, 1, kind != 0 ? MarloUI().LocalizedString(kind).AsWide() : L"");
    }
    m_filling = false;
  }
  UpdateEnabledState();
}

void CMarloObjectPropertiesConstraintSection::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  // Counts the selection afresh instead of relying on what FillList saw, since a change of
  // selected rows also leads here.
  const bool any = CMarloObjectList().Count() > 0;
  m_addButton.EnableWindow(any ? TRUE : FALSE);
  m_list.EnableWindow(any ? TRUE : FALSE);
  m_removeButton.EnableWindow(any && m_list.GetSelectedCount() > 0 ? TRUE : FALSE);
}

// ---- Editing

bool CMarloObjectPropertiesConstraintSection::AddConstraint(int menuPosition) {
  // Positions count from 1, so position 3 picks kKinds[2], the look-at constraint.
  if (menuPosition < 1 || menuPosition > kKindCount) return false;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return false;
  const Kind& kind = kKinds[menuPosition - 1];
  COrvexCommand* found = OrvexApp().CommandManager().LookupEnglishCommandName(kind.command);
  // A name that is not found gives null, and the cast keeps it null, so this one test covers both
  // a missing command and one of another class.
  auto* command = dynamic_cast<CMarloCommandBase<COrvexCommand>*>(found);
  if (command == nullptr) return false;
  // Positions 1 and 2 run the same command, so the type has to be set on it each time; otherwise
  // it would keep the type of an earlier run.
  if (menuPosition <= 2) {
    auto* lookAlong = dynamic_cast<CMarloObjectConstraintLookAlongCmd*>(found);
    if (lookAlong == nullptr) return false;
    lookAlong->SetConstraintType(kind.type);
  }
  // One refresh at the end, inside the record.
  command->SetRefreshScene(false);
  // The objects are collected in an inner scope, so the list is gone before the command runs and
  // may change the selection.
  std::vector<const COrvexObject*> selected;
  {
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) selected.push_back(list.HostObject(i));
  }
  // Ids are taken before the command runs because object pointers may not outlive a change to the
  // document. Afterwards each id is looked up anew, and one that no longer resolves is skipped.
  std::vector<GUID> ids;
  for (const COrvexObject* object : selected) ids.push_back(object->ModelObjectId());
  // Stays open until the function returns, so the command, the reselection and the refresh all
  // fall inside it.
  CMarloUndoRecordScope undo(kUndoRecordText);
  const COrvexCommandContext context(doc);
  command->Execute(context);
  // The command may have changed the selection: the saved one comes back.
  for (const GUID& id : ids) {
    if (const COrvexObject* object = doc->LookupObject(id)) object->Select(true);
  }
  Marlo2SDK::CMarloDocument().RefreshScene();
  return true;
}

void CMarloObjectPropertiesConstraintSection::RemoveSelectedRows() {
  if (m_list.GetSafeHwnd() == nullptr || m_list.GetSelectedCount() == 0) return;
  // The keys are copied out before anything is removed, because a refill of the list would free
  // the row data they come from.
  std::vector<std::uint32_t> keys;
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_list.GetNextItem(row, LVNI_SELECTED)) {
    if (const RowData* data = Row(row)) keys.push_back(data->key);
  }
  {
    CMarloUndoRecordScope undo(kUndoRecordText);
    {
      CMarloObjectList list;
      for (std::uint32_t key : keys) {
        for (int i = 0; i < list.Count(); ++i) {
          CMarloSmartObject* object = list.SmartObject(i);
          IMarloObjectConstraints* constraints = object->ObjectConstraints();
          if (constraints == nullptr) continue;
          // Each key takes at most one constraint from each object. If an object has two with the
          // same target and type, both rows selected give the key twice, and the second pass finds
          // the one that is left.
          IMarloConstraint* constraint = ConstraintWithKey(*constraints, key);
          if (constraint == nullptr) continue;
          constraints->RemoveConstraint(constraint->Id());
          // Keyframes are considered only once the last constraint is gone. With two constraints
          // and both rows selected, the first pass leaves a count of 1 and moves on, and the
          // second reaches 0 and goes on to the keyframes.
          if (constraints->ConstraintCount() != 0) continue;
          // Keyframes that only carried the constraint go with it.
          Marlo2SDK::IMarloKeyframes* keyframes = object->Keyframes();
          if (keyframes == nullptr || AnyKeyframeHoldsAParameter(*keyframes)) continue;
          DeleteAllKeyframes(*keyframes);
        }
      }
    }
    Marlo2SDK::CMarloDocument().RefreshScene();
  }
  // Rebuilds the rows after the undo record has closed, since the old ones still show the removed
  // constraints.
  FillList();
}

bool CMarloObjectPropertiesConstraintSection::RenameTarget(int row, const wchar_t* name) {
  const RowData* data = Row(row);
  if (data == nullptr) return false;
  // Copied because changing the document can lead to a refill, which frees the row's data while
  // the loop still needs the key and the target.
  const RowData copy = *data;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  CMarloObjectList list;
  for (int i = 0; i < list.Count() && doc != nullptr; ++i) {
    CMarloSmartObject object(list.HostObject(i));
    IMarloObjectConstraints* constraints = object.ObjectConstraints();
    if (constraints == nullptr || ConstraintWithKey(*constraints, copy.key) == nullptr) continue;
    // Looked up again for each object that carries the constraint, as the change made in an
    // earlier turn may have replaced the target object.
    const COrvexObject* target = LookupLiveObject(*doc, copy.target);
    if (target == nullptr) continue;
    COrvexObjectAttributes attributes = target->Attributes();
    attributes.SetName(name != nullptr ? name : L"");
    doc->ModifyObjectAttributes(target, attributes);
  }
  // Reports that the row existed, not that a name changed: it is also true when no selected object
  // still has the constraint.
  return true;
}

BOOL CMarloObjectPropertiesConstraintSection::DestroyWindow() {
  // Emptied while both windows still exist, because the row data is freed through the delete
  // notifications that the list sends to this section.
  if (m_list.GetSafeHwnd() != nullptr) {
    m_filling = true;
    m_list.DeleteAllItems();
    m_list.DeleteEditableCells();
    m_filling = false;
  }
  return CMarloExpandingSection::DestroyWindow();
}

// ---- Window

BOOL CMarloObjectPropertiesConstraintSection::OnInitDialog() {
  CMarloExpandingSection::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect list;
  m_list.GetClientRect(&list);
  // Both columns must exist before FillList writes the kind into column 1. Each takes half the
  // client width, so 300 pixels give 150 and 150.
  m_list.InsertColumn(0, MarloUI().LocalizedString(kTargetColumnText).AsWide(), LVCFMT_LEFT,
                      list.Width() / 2);
  m_list.InsertColumn(1, MarloUI().LocalizedString(kKindColumnText).AsWide(), LVCFMT_LEFT,
                      list.Width() / 2);
  m_addButton.SetTooltipText(MarloUI().LocalizedString(kAddTooltip).AsWide());
  m_addButton.SetIcon(LoadModuleIcon(kAddIcon, kIconSize, kIconSize));
  m_removeButton.SetTooltipText(MarloUI().LocalizedString(kRemoveTooltip).AsWide());
  m_removeButton.SetIcon(LoadModuleIcon(kRemoveIcon, kIconSize, kIconSize));
  m_spareButton.ShowWindow(SW_HIDE);
  FillList();
  return TRUE;
}

void CMarloObjectPropertiesConstraintSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  DDX_Control(pDX, kAddButton, m_addButton);
  DDX_Control(pDX, kRemoveButton, m_removeButton);
  DDX_Control(pDX, kSpareButton, m_spareButton);
  DDX_Control(pDX, kList, m_list);
}

void CMarloObjectPropertiesConstraintSection::RepositionControls(bool firstTime) {
  if (firstTime) InitControl(kList, BandEdge, BandEdge, BandEdge, 0, 0, 0);
  else SizeControl(kList, BandEdge, BandEdge, BandEdge, 0, 0, 0);
}

void CMarloObjectPropertiesConstraintSection::OnAddClicked() {
  if (OrvexApp().ActiveDoc() == nullptr) return;
  CMenu menu;
  menu.CreatePopupMenu();
  // Item ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed; the id is
  // also the position AddConstraint expects.
  for (int i = 0; i < kKindCount; ++i)
    menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1),
                    MarloUI().LocalizedString(kKinds[i].text).AsWide());
  CRect button;
  // The menu is placed in screen coordinates, which GetWindowRect supplies, so it opens at the
  // button's lower left corner.
  m_addButton.GetWindowRect(&button);
  const int chosen = static_cast<int>(menu.TrackPopupMenu(
      TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, button.left, button.bottom,
      this));
  if (chosen != 0) AddConstraint(chosen);
}

void CMarloObjectPropertiesConstraintSection::OnRemoveClicked() { RemoveSelectedRows(); }

void CMarloObjectPropertiesConstraintSection::OnListCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = CDRF_DODEFAULT;
  // Drawing takes two stages: the list sends the per-item stage only if the first one asks for it.
  // There, changing clrText is enough, and the list still draws the row itself.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *pResult = CDRF_NOTIFYITEMDRAW;
  } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const RowData* data = Row(static_cast<int>(draw->nmcd.dwItemSpec));
    if (data != nullptr && data->validTarget == 0) draw->clrText = kInvalidTargetColor;
  }
}

void CMarloObjectPropertiesConstraintSection::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* changed = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  if (m_filling) return;
  // The exclusive or leaves only the state bits that changed. Going from focused (1) to focused
  // and selected (3) gives 2, the selected bit, while a mere focus change leaves the Remove button
  // alone.
  if ((changed->uChanged & LVIF_STATE) != 0 &&
      ((changed->uNewState ^ changed->uOldState) & LVIS_SELECTED) != 0)
    UpdateEnabledState();
  // Column 0 holds the target's name, so only its text counts as a rename. An item of -1 stands
  // for the whole list and names no row.
  if ((changed->uChanged & LVIF_TEXT) != 0 && changed->iSubItem == 0 && changed->iItem >= 0)
    RenameTarget(changed->iItem, m_list.GetItemText(changed->iItem, 0));
}

void CMarloObjectPropertiesConstraintSection::OnListDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* deleted = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  // Sent for single deletions and for DeleteAllItems alike, with the item data in lParam, so this
  // is where row data is released.
  delete reinterpret_cast<RowData*>(deleted->lParam);
  *pResult = 0;
}
