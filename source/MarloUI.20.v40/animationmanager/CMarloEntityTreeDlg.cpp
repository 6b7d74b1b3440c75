/*
 * Runs a dialog whose one child control is a tree of entities, object groups and their detail
 * rows, with a record behind the items. Selection and expansion are remembered under a checksum
 * key built from each record, so they can be put back on items that are created anew. Selection
 * flows from the tree to the active document, and a selection change made in the document clears
 * the tree's own. Three flags, m_rebuilding, m_mirroring and m_clearing, keep these paths from
 * triggering one another. Entity events refresh single rows in place through maps from ids to tree
 * items.
 */
#include "animationmanager/CMarloEntityTreeDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukContent.h>

#include "CMarloAnimations.h"
#include "CMarloApp.h"
#include "CMarloEntityHolder.h"
#include "IMarloProperties.h"
#include "ZVKCrcBuilder.h"
#include "ZVKWindowHelpers.h"
#include "shared/CMarloChildListMap.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Marlo2SDK::CMarloEntity;

bool IsNil(const GUID& id) { return id == GUID(); }

// The commands after which host groups or blocks may have changed the tree.
constexpr const wchar_t* kGroupingCommands[] = {L"UnGroup", L"Block", L"Explode", L"AddToGroup",
                                                L"RemoveFromGroup"};

// The block instances' type code; the toolkit has no extrusion type, which
// would otherwise have its own image.
constexpr unsigned kExtrusionObjectType = 0x40000000;

// One picture for the image list. The mask colour matters only for bitmaps, where pixels of that
// colour become transparent; icons bring their own mask. An entry's position in kImages is its
// index in the image list, so entries must keep step with the kImage constants.
struct ImageResource {
  UINT id;
  bool icon;
  COLORREF mask;
};

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The image list's pictures in index order.
constexpr ImageResource kImages[CMarloEntityTreeDlg::kImageCount] = {
    {500, false, kMagenta},   {508, false, kMagenta},   {514, false, kMagenta},
    {504, false, kMagenta},   {509, false, kMagenta},   {503, false, kMagenta},
    {507, false, kMagenta},   {505, false, kMagenta},   {515, false, kMagenta},
    {14117, false, kMagenta}, {512, false, kMagenta},   {513, false, kMagenta},
    {511, false, kMagenta},   {502, false, kMagenta},   {501, false, kMagenta},
    {506, false, kMagenta},   {14066, false, kMagenta}, {14118, false, kMagenta},
    {14067, false, kBlack},   {14068, false, kBlack},   {14080, true, 0},
    {14081, true, 0},         {14082, true, 0},         {14084, true, 0},
    {14085, true, 0},         {14087, true, 0},         {14086, true, 0},
    {14083, true, 0},         {14089, true, 0},
};

}  // namespace

// ---- The item record

std::int32_t CMarloEntityTreeDlg::CTreeItemData::ComputeKey(const wchar_t* text) const {
  // The fields and then the text go into one running checksum, so the same record with the same
  // text gets the same key after a rebuild and finds its saved state. Changing the seed, the order
  // or the set of fields changes the keys. Two items alike in all of these share one key and
  // therefore one state.
  ZVKCrcBuilder crc(100);
  crc.AddBytes(&m_entityKind, sizeof m_entityKind);
  crc.AddBytes(&m_entityId, sizeof m_entityId);
  crc.AddBytes(&m_subId, sizeof m_subId);
  crc.AddBytes(&m_groupIndex, sizeof m_groupIndex);
  crc.AddBytes(&m_subKind, sizeof m_subKind);
  crc.AddBytes(&m_itemClass, sizeof m_itemClass);
  crc.AddString(text);
  return static_cast<std::int32_t>(crc.Crc());
}

// ---- Construction

BEGIN_MESSAGE_MAP(CMarloEntityTreeDlg, COrvexUiDialog)
  ON_WM_SIZE()
  ON_WM_CONTEXTMENU()
  ON_WM_ERASEBKGND()
  ON_WM_HELPINFO()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CMarloEntityTreeDlg::CMarloEntityTreeDlg(CWnd* pParent)
    : COrvexUiDialog(kTemplateId, pParent), m_tree(this) {}

CMarloEntityTreeDlg::~CMarloEntityTreeDlg() {
  // The tree's records go while the tree's hooks are still in force.
  if (m_tree.GetSafeHwnd() != nullptr) m_tree.DestroyWindow();
  // The item states are freed after both windows are gone, as window messages handled during
  // teardown may still look them up.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  ForgetItemStates();
  delete m_childLists;
  m_childLists = nullptr;
}

BOOL CMarloEntityTreeDlg::OnInitDialog() {
  // A child dialog: no remembered placement of the host's.
  const UUID dialogId = m_dialogId;
  // The id is cleared just for the base class call and put back afterwards, so the base sees a nil
  // id while it initialises.
  m_dialogId = UUID{};
  COrvexUiDialog::OnInitDialog();
  m_dialogId = dialogId;
  SetAllowEscapeAndEnter(false);
  CreateTreeCtrl();
  BuildImageList();
  m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
  m_tree.SetItemHeight(kItemHeight);
  RebuildTree();
  // Registered last, so that events find a tree that is already built and has its images.
  RegisterSink(true);
  return TRUE;
}

void CMarloEntityTreeDlg::CreateTreeCtrl() {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x1000 | TVS_SHOWSELALWAYS | TVS_HASBUTTONS;
  if (AllowsDragDrop()) style |= 0x10;
  // In-place editing is switched on at creation; PreTranslateMessage then handles Enter and Escape
  // for the edit box.
  if (AllowsRename()) style |= TVS_EDITLABELS;
  // The rectangle is empty, 10 to 10 both ways; FitTreeToWindow gives the control its real size.
  m_tree.Create(style, CRect(10, 10, 10, 10), this, kTreeCtrlId);
  m_tree.SetTriangleButtons(TRUE);
  m_tree.SetSelectionNotifyMode(TRUE);
}

void CMarloEntityTreeDlg::BuildImageList() {
  // Dropping the old list first lets this be called again without pictures piling up behind the
  // expected indexes.
  m_imageList.DeleteImageList();
  m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
  const HINSTANCE module = AfxGetResourceHandle();
  for (const ImageResource& image : kImages) {
    if (image.icon) {
      // LR_SHARED leaves the icon owned by the system, so it must not be destroyed here.
      const auto icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(image.id),
                                                        IMAGE_ICON, 16, 16, LR_SHARED));
      m_imageList.Add(icon);
    } else {
      // The image list copies the bits, so the bitmap can be released at the end of each pass.
      CBitmap bitmap;
      bitmap.LoadBitmap(image.id);
      m_imageList.Add(static_cast<HBITMAP>(bitmap.GetSafeHandle()), image.mask);
    }
  }
  // Registers the picture as overlay number 1. It must come after the loop, since the picture has
  // to be in the list already.
  m_imageList.SetOverlayImage(kImageDisabledOverlay, 1);
}

// ---- The tree

void CMarloEntityTreeDlg::SetTreeMode(int mode) {
  if (mode == m_treeMode) return;
  m_treeMode = mode;
  RebuildTree();
  // Sent after the rebuild and handled synchronously, so the parent's handler already sees the
  // rows of the new mode.
  if (CWnd* parent = GetParent()) parent->SendMessage(kTreeModeChangedMessage, 0, 0);
}

// The item's data value is the address of its record. It can be null, so callers test the result
// before using it.
CMarloEntityTreeDlg::CTreeItemData* CMarloEntityTreeDlg::Record(HTREEITEM item) const {
  return reinterpret_cast<CTreeItemData*>(m_tree.GetItemData(item));
}

// Starts a walk over the selected items, skipping those without a record. The position is kept in
// m_selectedCursor, so there can be one such walk at a time, and GetNextSelectedItemData continues
// from wherever this left it.
CMarloEntityTreeDlg::CTreeItemData* CMarloEntityTreeDlg::GetFirstSelectedItemData() {
  m_selectedCursor = m_tree.GetFirstSelectedItem();
  while (m_selectedCursor != nullptr && Record(m_selectedCursor) == nullptr)
    m_selectedCursor = m_tree.GetNextSelectedItem(m_selectedCursor);
  return Record(m_selectedCursor);
}

CMarloEntityTreeDlg::CTreeItemData* CMarloEntityTreeDlg::GetNextSelectedItemData() {
  // The walk has ended or never began; the cursor stays null until GetFirstSelectedItemData starts
  // another.
  if (m_selectedCursor == nullptr) return nullptr;
  do {
    m_selectedCursor = m_tree.GetNextSelectedItem(m_selectedCursor);
  } while (m_selectedCursor != nullptr && Record(m_selectedCursor) == nullptr);
  return Record(m_selectedCursor);
}

void CMarloEntityTreeDlg::SelectFirstItem() {
  const HTREEITEM root = m_tree.GetRootItem();
  // Prefers the item after the root and falls back to the root's first child. With neither, the
  // selection is left alone.
  HTREEITEM item = m_tree.GetNextSiblingItem(root);
  if (item == nullptr) item = m_tree.GetChildItem(root);
  if (item != nullptr) m_tree.SelectItem(item, TRUE);
}

// Gathers the records an operation on the selection applies to: the selected entity rows plus what
// lies unselected beneath them. The root, group rows and rows of kind 0 do not start a branch.
void CMarloEntityTreeDlg::CollectSelectedItemData(XG_SimpleArray<CTreeItemData*>& records) {
  const HTREEITEM root = m_tree.GetRootItem();
  for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item != nullptr;
       item = m_tree.GetNextSelectedItem(item)) {
    CTreeItemData* record = Record(item);
    if (record == nullptr || item == root || record->m_groupIndex >= 0 ||
        record->m_entityKind == 0)
      continue;
    records.Append(record);
    // The unselected descendants, depth first.
    const HTREEITEM end = m_tree.GetNextSiblingItem(item);
    for (HTREEITEM below = m_tree.GetChildItem(item); below != nullptr;) {
      // A selected descendant is left to the outer loop, which applies its own tests to it.
      if (m_tree.GetItemState(below, TVIS_SELECTED) == 0) {
        if (CTreeItemData* child = Record(below)) records.Append(child);
      }
      below = m_tree.GetNextTraversalItem(below);
      // Left the item's branch: its next sibling, or an ancestor's.
      if (below == end) break;
      // Needed when the item has no next sibling and end is null. If A is the last child of P and
      // Q follows P, the traversal steps from A's last descendant to Q; climbing from Q never
      // meets A, so the walk stops there.
      HTREEITEM up = below;
      while (up != nullptr && up != item) up = m_tree.GetParentItem(up);
      if (up == nullptr) break;
    }
  }
}

// Selects the rows of the given properties under one entity, or the entity's own row when details
// are not shown or no ids are given. With clearFirst false the rows are added to the present
// selection. An entity without a row selects nothing, though the clearing has already happened.
void CMarloEntityTreeDlg::SelectEntityItems(const CMarloKeyframeEditorDlg::CData& item,
                                            const XG_SimpleArray<GUID>& propertyIds,
                                            bool clearFirst) {
  if (clearFirst) m_tree.ClearSelection(FALSE);
  const HTREEITEM entityItem = EntityItem(item.m_entityId);
  if (entityItem == nullptr) return;
  if (!ShowsEntityDetails() || propertyIds.IsEmpty()) {
    m_tree.SelectItem(entityItem, TRUE);
    return;
  }
  // Only below the entity item: a later entity may have a row of the same id.
  const HTREEITEM firstRow = m_tree.GetChildItem(entityItem);
  // Ids with no row below this entity are passed over.
  for (int i = 0; i < propertyIds.Count(); ++i) {
    if (const HTREEITEM row = FindItemBySubId(propertyIds[i], firstRow))
      m_tree.SelectItem(row, TRUE);
  }
}

// Compares the whole name without regard to case: "explode" matches, while a longer name that
// merely contains it does not.
bool CMarloEntityTreeDlg::IsGroupingCommand(const wchar_t* englishName) {
  const CZVKString name(englishName);
  for (const wchar_t* grouping : kGroupingCommands) {
    if (name.CompareNoCase(grouping) == 0) return true;
  }
  return false;
}

// The map holds bare tree handles, so an entry is good only as long as its item exists. Callers
// must expect null for an id that has no row.
HTREEITEM CMarloEntityTreeDlg::EntityItem(const GUID& id) const {
  return static_cast<HTREEITEM>(m_entityItems.Lookup(id));
}

HTREEITEM CMarloEntityTreeDlg::GroupItem(int groupIndex) const {
  return static_cast<HTREEITEM>(m_groupItems.Lookup(groupIndex));
}

HTREEITEM CMarloEntityTreeDlg::KeyedItem(std::int32_t key) const {
  return static_cast<HTREEITEM>(m_keyedItems.Lookup(key));
}

void CMarloEntityTreeDlg::FitTreeToWindow() {
  // A size message can arrive before OnInitDialog has created the tree.
  if (m_tree.GetSafeHwnd() == nullptr) return;
  CRect rect;
  GetWindowRect(&rect);
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // Only the size of the screen rectangle is used, as the tree is placed in the dialog's own
  // coordinates. A dialog at 300,200 to 500,600 gives a tree of 200 by 400 at 0,0.
  m_tree.MoveWindow(0, 0, rect.Width(), rect.Height());
}

// Searches the start item, its later siblings and all their branches, each parent before its
// children, and returns the first match. Earlier siblings and the parent are not looked at, which
// lets a caller confine the search to one branch by passing its first child. A null start finds
// nothing.
HTREEITEM CMarloEntityTreeDlg::FindItemBySubId(const GUID& subId, HTREEITEM start) {
  for (HTREEITEM item = start; item != nullptr; item = m_tree.GetNextSiblingItem(item)) {
    const CTreeItemData* record = Record(item);
    if (record != nullptr && record->m_subId == subId) return item;
    if (HTREEITEM found = FindItemBySubId(subId, m_tree.GetChildItem(item))) return found;
  }
  return nullptr;
}

// ---- Item states

CMarloEntityTreeDlg::ItemState* CMarloEntityTreeDlg::State(std::int32_t key) const {
  return static_cast<ItemState*>(m_itemStates.Lookup(key));
}

// Gives the state for a key, creating it on first use. The map stores a plain pointer, so the new
// state belongs to this dialog until DeleteStates frees it.
CMarloEntityTreeDlg::ItemState* CMarloEntityTreeDlg::StateFor(std::int32_t key) {
  ItemState* state = State(key);
  if (state == nullptr) {
    state = new ItemState;
    m_itemStates.SetAt(key, state);
  }
  return state;
}

// When the key is unknown this returns false and leaves both outputs untouched, so the caller's
// defaults survive.
bool CMarloEntityTreeDlg::RememberedState(std::int32_t key, bool& selected,
                                          bool& expanded) const {
  const ItemState* state = State(key);
  if (state == nullptr) return false;
  selected = state->selected != 0;
  expanded = state->expanded != 0;
  return true;
}

// Updates the selected flag of states that already exist. Unlike SaveItemStates it creates none
// and leaves the expanded flags as they were.
void CMarloEntityTreeDlg::RememberSelection() {
  for (HTREEITEM item = m_tree.GetRootItem(); item != nullptr;
       item = m_tree.GetNextTraversalItem(item)) {
    const CTreeItemData* record = Record(item);
    if (record == nullptr) continue;
    if (ItemState* state = State(record->m_key))
      state->selected = m_tree.GetItemState(item, TVIS_SELECTED) != 0 ? 1 : 0;
  }
}

// Records both flags for the items that have a record, creating states as needed. It has to run
// while the old items still exist, since the flags are read from the control.
void CMarloEntityTreeDlg::SaveItemStates() {
  for (HTREEITEM item = m_tree.GetRootItem(); item != nullptr;
       item = m_tree.GetNextTraversalItem(item)) {
    const CTreeItemData* record = Record(item);
    if (record == nullptr) continue;
    ItemState* state = StateFor(record->m_key);
    state->selected = m_tree.GetItemState(item, TVIS_SELECTED) != 0 ? 1 : 0;
    state->expanded = m_tree.GetItemState(item, TVIS_EXPANDED) != 0 ? 1 : 0;
  }
}

void CMarloEntityTreeDlg::RestoreItemStates() {
  // Selected items are collected here and marked after the loop, because collapsing a branch in a
  // tree control can move the selection out of it.
  XG_SimpleArray<HTREEITEM> selected;
  for (HTREEITEM item = m_tree.GetRootItem(); item != nullptr;
       item = m_tree.GetNextTraversalItem(item)) {
    const CTreeItemData* record = Record(item);
    const ItemState* state = record != nullptr ? State(record->m_key) : nullptr;
    if (state == nullptr) continue;
    if (m_tree.ItemHasChildren(item))
      m_tree.Expand(item, state->expanded != 0 ? TVE_EXPAND : TVE_COLLAPSE, FALSE);
    if (state->selected != 0) selected.Append(item);
  }
  // State bits only: nothing is mirrored to the host.
  for (int i = 0; i < selected.Count(); ++i)
    m_tree.SetItemState(selected[i], TVIS_SELECTED, TVIS_SELECTED);
  // The root ends up expanded whatever its remembered state says.
  m_tree.Expand(m_tree.GetRootItem(), TVE_EXPAND, FALSE);
}

void CMarloEntityTreeDlg::DeleteStates() {
  // The map knows its values only as untyped pointers, so the states are deleted through their
  // real type first. RemoveAll comes last because the walk needs the nodes.
  for (int bucket = 0; bucket < CMarloIntPtrMap::kBucketCount; ++bucket) {
    for (const CMarloIntPtrMap::Node* node = m_itemStates.Head(bucket); node != nullptr;
         node = node->next)
      delete static_cast<ItemState*>(node->value);
  }
  m_itemStates.RemoveAll();
}

void CMarloEntityTreeDlg::ForgetItemStates() { DeleteStates(); }

void CMarloEntityTreeDlg::OnItemExpanded(HTREEITEM item, UINT action) {
  // Expansion during a rebuild comes from the program, and recording it would overwrite the state
  // that is to be restored.
  if (m_rebuilding != 0) return;
  if (const CTreeItemData* record = Record(item))
    StateFor(record->m_key)->expanded = action == TVE_EXPAND ? 1 : 0;
}

// ---- Images and colours

int CMarloEntityTreeDlg::ItemImage(const CTreeItemData& record) const {
  return ItemImage(record, nullptr);
}

// Picks the picture from the live entity and, for objects, from the host object's type. A caller
// that already has the entity passes it to save the lookup; with null it is resolved from the
// record's id and kind.
int CMarloEntityTreeDlg::ItemImage(const CTreeItemData& record, CMarloEntity* known) const {
  // A host group has no entity of its own: it is found by its members.
  if (record.m_entityKind == CMarloEntity::Object && record.m_groupIndex >= 0 &&
      IsNil(record.m_entityId))
    return kImageGroup;
  // Declared outside the branch below so that the looked-up entity stays held while the raw
  // pointer is in use.
  Marlo2SDK::CMarloEntityHolder holder;
  CMarloEntity* entity = known;
  if (entity == nullptr) {
    holder = Marlo2SDK::Entity(record.m_entityId,
                               static_cast<CMarloEntity::eEntityType>(record.m_entityKind));
    entity = holder.Pointee();
  }
  if (entity == nullptr) return kImageUnresolved;
  const Marlo2SDK::IMarloProperties* properties = entity->Properties();
  // An entity without properties counts as enabled. Only views and layers have a separate disabled
  // picture here.
  const bool enabled = properties == nullptr || properties->Enabled();
  switch (record.m_entityKind) {
    case CMarloEntity::View:
    case 3:
      return enabled ? kImageView : kImageViewDisabled;
    case CMarloEntity::Layer:
      return enabled ? kImageLayer : kImageLayerDisabled;
    case CMarloEntity::Document:
      return kImageDocument;
    case CMarloEntity::Light:
      return kImageLight;
    case CMarloEntity::Object: {
      const COrvexObject* object = LookupObjectById(record.m_entityId);
      // A record with a group index still gets the group picture when its id names no object.
      if (object == nullptr) return record.m_groupIndex >= 0 ? kImageGroup : kImageUnresolved;
      switch (static_cast<unsigned>(object->ObjectType())) {
        case XG_PointObject:
          return kImagePoint;
        case XG_PointCloudObject:
          return kImagePointCloud;
        case XG_CurveObject:
          return kImageCurve;
        case XG_SurfaceObject:
          return kImageSurface;
        case XG_PolysurfaceObject:
          return kImagePolysurface;
        case XG_MeshObject:
          return kImageMesh;
        case XG_LightObject:
          return kImageLight;
        case ORVEX_INSTANCE_REFERENCE_OBJECT:
          return kImageBlock;
        case kExtrusionObjectType:
          return kImageExtrusion;
        default:
          return kImagePolysurface;
      }
    }
    case CMarloEntity::Content: {
      const CQvVukContent* content = QvVukFindContentInstance(record.m_entityId);
      if (content == nullptr) return kImageMaterial;
      if (content->Kind().CompareNoCase(L"environment") == 0) return kImageEnvironment;
      if (content->Kind().CompareNoCase(L"texture") == 0) return kImageTexture;
      return kImageMaterial;
    }
    default:
      return kImageUnresolved;
  }
}

// Changes the background alone, and only for object, light and group rows whose counterpart is
// selected in the document. In other cases the colours passed in stay as they are.
void CMarloEntityTreeDlg::ItemColors(HTREEITEM item, COLORREF& background, COLORREF&,
                                     COLORREF&, COLORREF&) {
  if (!IsWindowEnabled() || !MarksHostSelection()) return;
  const CTreeItemData* record = Record(item);
  if (record == nullptr || record->m_itemClass != CTreeItemData::kEntity) return;
  if (record->m_entityKind != CMarloEntity::Object && record->m_entityKind != CMarloEntity::Light)
    return;
  bool marked = false;
  if (record->m_groupIndex < 0) {
    const COrvexObject* object = LookupObjectById(record->m_entityId);
    marked = object != nullptr && object->IsSelected() != 0;
  } else if (const COrvexDoc* doc = OrvexApp().ActiveDoc()) {
    // A group row is marked as soon as one member is selected; the loop stops at the first hit.
    XG_SimpleArray<const COrvexObject*> members;
    doc->GroupTable().GroupMembers(record->m_groupIndex, members);
    for (int i = 0; i < members.Count() && !marked; ++i)
      marked = members[i] != nullptr && members[i]->IsSelected() != 0;
  }
  if (marked) background = MarloUI().Settings()->TreeSelectionColor().ColorRef();
}

void CMarloEntityTreeDlg::SetDisabledOverlay(HTREEITEM item, bool disabled) {
  // The mask limits the change to the overlay bits, so the selected and expanded states are kept.
  // Passing 0 under that mask removes the overlay.
  m_tree.SetItemState(item, disabled ? kDisabledOverlay : 0, kOverlayMask);
}

// ---- The selection mirror

void CMarloEntityTreeDlg::MirrorSelectionToHost() {
  // The tree is being cleared or rebuilt by the program, so its selection is not the user's choice
  // and must not reach the document.
  if (m_clearing != 0 || m_rebuilding != 0) return;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // While this is set, OnEntitySelectionChanged ignores the document's selection events. Without
  // it, the UnselectAll below could come back as an event and clear the tree selection that is
  // about to be read.
  m_mirroring = 1;
  if (MirrorsHostSelection()) {
    doc->UnselectAll();
    // The objects are gathered completely before the first is selected. Group rows contribute
    // their members, object and light rows the object with their id.
    XG_SimpleArray<const COrvexObject*> chosen;
    for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item != nullptr;
         item = m_tree.GetNextSelectedItem(item)) {
      const CTreeItemData* record = Record(item);
      if (record == nullptr) continue;
      if (record->m_groupIndex >= 0) {
        XG_SimpleArray<const COrvexObject*> members;
        doc->GroupTable().GroupMembers(record->m_groupIndex, members);
        for (int i = 0; i < members.Count(); ++i) {
          if (members[i] != nullptr) chosen.Append(members[i]);
        }
      } else if (record->m_entityKind == CMarloEntity::Object ||
                 record->m_entityKind == CMarloEntity::Light) {
        const COrvexObject* object = LookupObjectById(record->m_entityId);
        if (object != nullptr && object->IsSelected() == 0) chosen.Append(object);
      }
    }
    for (int i = 0; i < chosen.Count(); ++i) chosen[i]->Select(true, true, true);
    doc->DeferredRedraw();
  }
  // Called even when mirroring is off, and still under the flag, so selection events raised from
  // here do not clear the tree either.
  OnTreeSelectionChanged();
  m_mirroring = 0;
}

// ---- Core and UI events

void CMarloEntityTreeDlg::OnEntityPropertiesChanged(const UUID& entityId,
                                                    const Marlo2SDK::IMarloProperties& oldProperties,
                                                    const Marlo2SDK::IMarloProperties& newProperties,
                                                    const CMarloEntity::eEntityType&) {
  // The rows show nothing else from the properties, so other changes need no work.
  if (oldProperties.Enabled() == newProperties.Enabled()) return;
  const HTREEITEM item = EntityItem(entityId);
  const CTreeItemData* record = Record(item);
  if (record == nullptr) return;
  const int image = ItemImage(*record);
  // The same picture serves the normal and the selected look; otherwise the icon would change on
  // selection.
  m_tree.SetItemImage(item, image, image);
  SetDisabledOverlay(item, !newProperties.Enabled());
}

void CMarloEntityTreeDlg::OnDeleteOrvexEntity(COrvexDoc&, const UUID&,
                                              const CMarloEntity::eEntityType&) {}

void CMarloEntityTreeDlg::OnRenameOrvexEntity(COrvexDoc&, const UUID& entityId,
                                              const CMarloEntity::eEntityType& type,
                                              const wchar_t*, const wchar_t*) {
  const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
  const HTREEITEM item = EntityItem(entityId);
  if (!entity || item == nullptr) return;
  // The text comes from the entity itself, not from the names passed with the event, and is
  // written only if it differs.
  const CZVKString name = entity->Name();
  if (!(m_tree.GetItemText(item) == name.AsWide())) m_tree.SetItemText(item, name.AsWide());
}

// When the document's selection changes by other means than this tree, the tree drops its own,
// which no longer matches. A hidden dialog, or one that does not mirror, ignores the event.
void CMarloEntityTreeDlg::OnEntitySelectionChanged(const CMarloEntity::eEntityType& type) {
  if (!IsWindowVisible() || !MirrorsHostSelection() || m_mirroring != 0) return;
  if (type != CMarloEntity::Object && type != CMarloEntity::Light) return;
  // Keeps MirrorSelectionToHost from answering the clearing by unselecting what was just selected
  // in the document.
  m_clearing = 1;
  m_tree.ClearSelection(FALSE);
  m_tree.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  m_clearing = 0;
}

void CMarloEntityTreeDlg::OnAnimationSetRenamed(const Marlo2SDK::CMarloAnimations&,
                                                const Marlo2SDK::CMarloAnimations& newSets,
                                                const UUID& setId) {
  // Only the active set names the root.
  if (setId != newSets.ActiveAnimation()) return;
  const HTREEITEM root = m_tree.GetRootItem();
  CZVKString name;
  // If no name is found for the set, the root keeps its present text.
  if (root == nullptr || !newSets.AnimationName(setId, name)) return;
  m_tree.SetItemText(root, name.AsWide());
}

// The remembered states are dropped only when both arguments are false; a merge or an undo keeps
// them, so the tree can come back as it was.
void CMarloEntityTreeDlg::OnDocumentChanged(const bool& setsMerged, const bool& undone) {
  // A new or opened document; a merge keeps what the person expanded.
  if (!setsMerged && !undone) ForgetItemStates();
}

// ---- Messages

BOOL CMarloEntityTreeDlg::PreTranslateMessage(MSG* pMsg) {
  // Returning TRUE ends normal dispatch of these two keys, so a label being edited would never get
  // them. They are therefore sent directly to the edit box when it is visible and its text was
  // changed.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    CEdit* edit = m_tree.GetEditControl();
    if (edit != nullptr && edit->IsWindowVisible() && edit->GetModify()) {
      // Cleared before sending, so one change to the text forwards one key.
      edit->SetModify(FALSE);
      edit->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
    }
    // The dialog never sees Enter or Escape.
    return TRUE;
  }
  // F5 rebuilds the tree and then still goes on to the base class.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) RebuildTree();
  return COrvexUiDialog::PreTranslateMessage(pMsg);
}

void CMarloEntityTreeDlg::OnSize(UINT nType, int cx, int cy) {
  COrvexUiDialog::OnSize(nType, cx, cy);
  FitTreeToWindow();
}

BOOL CMarloEntityTreeDlg::OnEraseBkgnd(CDC* pDC) {
  // Taking the child windows out of the clip region keeps the erase from painting over the tree,
  // which would flicker. The region is reset afterwards so that later drawing on the same context
  // is not cut off.
  ZVKExcludeChildrenFromClip(m_hWnd, pDC->GetSafeHdc());
  const BOOL erased = COrvexUiDialog::OnEraseBkgnd(pDC);
  ::SelectClipRgn(pDC->GetSafeHdc(), nullptr);
  return erased;
}

BOOL CMarloEntityTreeDlg::OnHelpInfo(HELPINFO* pHelpInfo) {
  // The parent is asked first, and a non-zero reply means it has shown the help. Without a parent,
  // or on a zero reply, the application's help is opened instead.
  CWnd* parent = GetParent();
  if (parent == nullptr ||
      parent->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(pHelpInfo)) == 0)
    Marlo2SDK::MarloApp().DoHelp(L"");
  return TRUE;
}

void CMarloEntityTreeDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  COrvexUiDialog::OnShowWindow(bShow, nStatus);
  // Selection is saved on hiding. Expansion needs no saving here, as OnItemExpanded records it
  // when it happens.
  if (!bShow) RememberSelection();
}
