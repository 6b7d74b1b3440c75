#pragma once

// The entity tree dialog: a child dialog (template 101) holding the tree of
// the active document's animated entities, a root named after the active
// animation set, a section per kind (or one section of objects and lights
// nested by their parents and host groups), entity items and, where a
// subclass asks for them, property and constraint rows. In its second mode
// it shows the document's inverse-kinematic chains.
//
// The animation manager, the curve editor and the keyframe editor derive
// their trees from it and steer it through the virtual hooks below; the
// owners decide when to rebuild (RebuildTree), the dialog itself only keeps
// item images, texts and the selection in step with the core's events.
//
// Item states: every item has a key (CTreeItemData::ComputeKey) and the
// dialog remembers {selected, expanded} per key across rebuilds, so an item
// whose kind, ids and text stay the same keeps its expansion and selection.
// A new or opened document forgets them (UI OnDocumentChanged with both flags
// false); a merge does not.
//
// Selection mirror: a change of the tree selection selects the items'
// objects in the host (MirrorsHostSelection); a host selection change clears
// the tree selection. Two flags keep either direction from echoing.
//
// Building lives in CMarloEntityTreeBuild.cpp, the commands on items in
// CMarloEntityTreeCommands.cpp; the rest here.
//
// Commands on items: a double click acts on the item under the cursor, the
// context menu depends on the kind of the selected items, objects dragged
// onto an object become its children (onto their section heading: roots),
// and an edited label renames the entity. Each change runs inside one host
// undo record and ends with a scene refresh; a command object or script
// that is called reports its own failures. Without an active document the
// commands do nothing.

#include <COrvexDialog.h>
#include <XG_SimpleArray.h>
#include <afx.h>

#include <cstdint>

#include "CMarloEventSink.h"
#include "CZVKString.h"
#include "animationmanager/CMarloTreeCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shared/CMarloIntIntMap.h"
#include "shared/CMarloIntPtrMap.h"
#include "shared/CMarloUuidMap.h"
#include "shell/CMarloUiEventMachine.h"

class COrvexDoc;
class COrvexObject;
class CMarloChildListMap;

namespace Marlo2SDK {
class CMarloEntity;
class IMarloIkJoint;
}  // namespace Marlo2SDK

class CMarloEntityTreeDlg : public COrvexUiDialog,
                            public Marlo2SDK::CMarloEventSink,
                            public CMarloUiEventSink {
 public:
  static constexpr UINT kTemplateId = 101;
  static constexpr UINT kTreeCtrlId = 14021;
  // Sent to the parent (both parameters 0) when the tree mode changed.
  static constexpr UINT kTreeModeChangedMessage = 0x0901;
  static constexpr int kEntityMode = 1;
  static constexpr int kIkChainMode = 2;
  static constexpr int kItemHeight = 18;

  // Image list indexes (see BuildImageList).
  enum : int {
    kImageSurface = 0,
    kImageMesh = 1,
    kImagePoint = 2,
    kImageCurve = 3,
    kImagePolysurface = 4,
    kImageBlock = 5,
    kImageLight = 6,
    kImageGroup = 7,
    kImagePointCloud = 8,
    kImageExtrusion = 9,
    kImageUnresolved = 13,
    kImageView = 14,
    kImageViewDisabled = 15,
    kImageDocument = 16,
    kImageAnimationSet = 17,
    kImageLayer = 18,
    kImageLayerDisabled = 19,
    kImageMaterial = 20,
    kImageEnvironment = 21,
    kImageTexture = 22,
    kImageJointWithGoal = 23,
    kImageJoint1 = 24,
    kImageJoint2 = 25,
    kImageJoint3 = 26,
    kImageJoint4 = 27,
    kImageDisabledOverlay = 28,
    kImageCount = 29,
  };
  // The item state bits of the disabled overlay (overlay image 1).
  static constexpr UINT kOverlayMask = 0x0F00;
  static constexpr UINT kDisabledOverlay = 0x0100;

  // The data of every tree item; the dialog makes it with new when it inserts
  // the item and the tree deletes it in OnDeleteItem.
  class CTreeItemData {
   public:
    enum eItemClass : std::int32_t { kNone = 0, kEntity = 1, kHeading = 2, kRow = 3 };
    enum eSubKind : std::int32_t { kNoSub = 0, kPropertyRow = 1, kConstraintRow = 2 };

    // 0 none, 1 entity item, 2 heading, 3 property or constraint row.
    std::int32_t m_itemClass = kNone;
    // Index of a host group shown as one item; -1 otherwise.
    std::int32_t m_groupIndex = -1;
    // The entity; nil for the root and the section headings.
    GUID m_entityId = GUID();
    // Property id of a property row, constraint id of a constraint row.
    GUID m_subId = GUID();
    std::int32_t m_subKind = kNoSub;
    // The entity's kind (1, 2, 3, 4, 6, 7, 8); a section's kind; 0 for the root.
    std::int32_t m_entityKind = 0;
    // ComputeKey of the record with its item's text.
    std::int32_t m_key = 0;

    // The CRC-32 of kind, entity id, sub id, group index, sub kind, class
    // and text, in this order: the same item across rebuilds has the same
    // key; a new text gives a new key.
    std::int32_t ComputeKey(const wchar_t* text) const;
  };

  explicit CMarloEntityTreeDlg(CWnd* pParent);
  ~CMarloEntityTreeDlg() override;
  CMarloEntityTreeDlg(const CMarloEntityTreeDlg&) = delete;
  CMarloEntityTreeDlg& operator=(const CMarloEntityTreeDlg&) = delete;

  // ---- Hooks of the owning editors, in slot order
  virtual bool ShowsObjectHierarchy() const { return true; }
  virtual bool ShowsEntityDetails() const { return false; }
  virtual bool AcceptsPropertyValueType(int /*valueType*/) const { return true; }
  virtual bool ShowsUnanimatedProperties() const { return false; }
  virtual bool ShowsPropertiesWithExpressions() const { return true; }
  virtual bool AllowsDragDrop() const { return true; }
  virtual bool AllowsRename() const { return false; }
  virtual bool AllowsCommands() const { return true; }
  virtual bool MirrorsHostSelection() const { return true; }
  virtual bool MarksHostSelection() const { return false; }
  virtual bool WantsMenuItem(CMenu* /*menu*/, UINT /*flags*/, UINT /*commandId*/,
                             UINT /*textId*/) const {
    return true;
  }
  // Appends the ids of the entities of one kind the tree shows.
  virtual void CollectEntities(XG_SimpleArray<GUID>& ids, int kind) = 0;
  // After each change of the tree selection.
  virtual void OnTreeSelectionChanged() {}

  // ---- The tree
  // Empties and rebuilds the whole tree, keeping expansion, selection and
  // the keyboard focus.
  void RebuildTree();
  int GetTreeMode() const { return m_treeMode; }
  // A new mode: rebuild, then message 0x0901 to the parent.
  void SetTreeMode(int mode);
  CMarloTreeCtrl& Tree() { return m_tree; }
  const CMarloTreeCtrl& Tree() const { return m_tree; }
  CImageList& ImageList() { return m_imageList; }
  // The records of the selected items in tree order; null at the end.
  CTreeItemData* GetFirstSelectedItemData();
  CTreeItemData* GetNextSelectedItemData();
  // Selects the root's next sibling, else its first child.
  void SelectFirstItem();
  // For every selected item with a record that is not the root, no group
  // and of a kind: its record, then those of its unselected descendants.
  void CollectSelectedItemData(XG_SimpleArray<CTreeItemData*>& records);
  // Selects the record's entity item, or with entity details its rows of the
  // given property ids (each found below the entity item), expanding their
  // ancestors; with clearFirst the selection is cleared first. No selection
  // hook runs. Nothing when the tree has no item of the entity.
  void SelectEntityItems(const CMarloKeyframeEditorDlg::CData& item,
                         const XG_SimpleArray<GUID>& propertyIds, bool clearFirst);
  // A successful host command of this English name (any case) may have
  // changed host groups or blocks, and so what an entity tree lists.
  static bool IsGroupingCommand(const wchar_t* englishName);
  // The item of an entity id; null when the tree has none.
  HTREEITEM EntityItem(const GUID& id) const;
  // The item that shows a host group; null when none.
  HTREEITEM GroupItem(int groupIndex) const;
  // The item of a key in the current tree; null when none.
  HTREEITEM KeyedItem(std::int32_t key) const;
  // The objects heading of the current tree; null when none.
  HTREEITEM HierarchyItem() const { return m_hierarchyItem; }
  // Places the tree at (0, 0) with the dialog's window size.
  void FitTreeToWindow();
  // Depth first from the item over its following siblings and their
  // descendants: the first whose record has the sub id.
  HTREEITEM FindItemBySubId(const GUID& subId, HTREEITEM start);
  // The remembered state of a key: false when none is remembered.
  [[nodiscard]] bool RememberedState(std::int32_t key, bool& selected, bool& expanded) const;
  std::uint64_t RememberedStateCount() const { return m_itemStates.Count(); }

  // ---- What the tree control forwards
  // Marks items of host-selected objects (MarksHostSelection); an editor's
  // tree adds its own marks over it.
  virtual void ItemColors(HTREEITEM item, COLORREF& background, COLORREF& selectionBackground,
                          COLORREF& text, COLORREF& selectedText);
  void OnItemExpanded(HTREEITEM item, UINT action);
  void MirrorSelectionToHost();
  // The image of an entity item's record (the table of the images).
  int ItemImage(const CTreeItemData& record) const;
  // The same with the record's entity at hand (no second handle is made).
  int ItemImage(const CTreeItemData& record, Marlo2SDK::CMarloEntity* entity) const;

  // ---- Commands on items (CMarloEntityTreeCommands.cpp)
  // The double click: acts on the item under the mouse cursor (its icon,
  // label or state icon), not on the item given. The root runs the animation
  // sets command, the objects heading the document-wide hierarchy settings;
  // an object or light is selected in the host and opened in the keyframe
  // editor; any other entity is switched on or off. Always false, so the
  // tree never expands or collapses the item.
  bool OnItemActivated(HTREEITEM item);
  // The selected items are entity items of one kind (objects with lights,
  // views with named views); false when the first has no record.
  bool SelectionIsCompatible();
  // May a drag start: drag and drop allowed, entity mode, and every selected
  // item belongs to an object, or every one to a light (no headings). An
  // empty selection passes.
  bool SelectionIsObjectsOfOneKind();
  // Links the dragged items' objects (mouse button 1 left, 2 right) under
  // the target object, or unlinks them when the target is the objects' or
  // the lights' heading. A right drop onto an object first asks how: snap
  // to the parent's motion, keep each child's place, or cancel. False (the
  // tree moves nothing) for another target, a cancel, no active document,
  // or a target that is a dragged object or below one, which would make an
  // object its own ancestor.
  bool DropOnItem(int mouseButton, const XG_SimpleArray<HTREEITEM>& items, HTREEITEM target);
  // The label editor ended: the item's text (already on it) renames its
  // entity. False puts the old text back.
  bool RenameItem(HTREEITEM item);
  // Gives the item's entity or host group the name. False without an active
  // document, for an item of no entity and no group, for a kind that has no
  // name, when the host thing is missing or refuses the name.
  bool RenameEntity(HTREEITEM item, const wchar_t* text);
  // Gives the document's named view of the old name the new one. False when
  // there is no such view, and, with a line on the command line, when
  // another named view has the new name (compared without regard to case):
  // both views stay as they are.
  static bool RenameNamedView(COrvexDoc& doc, const wchar_t* oldName, const wchar_t* newName);

  // Context menus at a screen point; each answers whether the caller should
  // refresh the scene (a dismissed menu: false).
  bool ShowAnimationSetMenu(CPoint point);
  bool ShowHierarchyMenu(CPoint point);
  // The clicked item decides whether an expand entry is offered.
  bool ShowDocumentMenu(CPoint point, HTREEITEM clicked);
  bool ShowContentMenu(CPoint point);
  bool ShowLayerMenu(CPoint point);
  bool ShowViewMenu(CPoint point);
  bool ShowObjectMenu(CPoint point);
  // On empty tree space: switches between entities and IK chains.
  bool ShowModeMenu(CPoint point);
  // The context menu open at the moment (what a person sees); null when
  // none is.
  const CMenu* TrackedMenu() const { return m_trackedMenu; }

  // ---- Item states
  void RememberSelection();
  void SaveItemStates();
  void RestoreItemStates();
  void ForgetItemStates();

  // ---- Core and UI events
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                           const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnRenameOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                           const Marlo2SDK::CMarloEntity::eEntityType& type,
                           const wchar_t* oldName, const wchar_t* newName) override;
  void OnEntitySelectionChanged(const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnAnimationSetRenamed(const Marlo2SDK::CMarloAnimations& oldSets,
                             const Marlo2SDK::CMarloAnimations& newSets,
                             const UUID& setId) override;
  // Both the core's and the UI machine's (the UI relays the core's flags).
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  void CreateTreeCtrl();
  void BuildImageList();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()

 private:
  struct ItemState {
    unsigned char selected = 0;
    unsigned char expanded = 0;
  };

  // ---- Building (CMarloEntityTreeBuild.cpp)
  void AddRootItem();
  void AddKindSection(const XG_SimpleArray<GUID>& ids, int kind);
  HTREEITEM AddEntityItem(Marlo2SDK::CMarloEntity& entity, HTREEITEM parent);
  HTREEITEM AddHostObjectItem(HTREEITEM parent, const COrvexObject* object);
  HTREEITEM AddHostObjectItem(HTREEITEM parent, const COrvexObject* object,
                              XG_SimpleArray<GUID>& ancestors);
  bool GroupIsAnimatedUnit(const COrvexObject* object);
  void AddPropertyRows(Marlo2SDK::CMarloEntity& entity, int source, HTREEITEM entityItem);
  void AddConstraintRows(Marlo2SDK::CMarloEntity& entity, HTREEITEM entityItem);
  void AddIkChainItems();
  void AddIkJointItem(Marlo2SDK::IMarloIkJoint* joint, HTREEITEM parent);
  void AttachItemData(HTREEITEM item, CTreeItemData* record, const wchar_t* text);
  // A heading or row inserted last under the parent, expanded, with its record.
  HTREEITEM AddHeading(const wchar_t* text, int image, HTREEITEM parent, CTreeItemData* record);
  void SetDisabledOverlay(HTREEITEM item, bool disabled);

  // ---- Commands (CMarloEntityTreeCommands.cpp)
  // The chosen command of the menu tracked at the point; 0 when dismissed.
  UINT TrackMenu(CMenu& menu, CPoint point);
  // Layers and render contents share one menu.
  bool ShowKindMenu(CPoint point, int kind);
  // The entity ids of the selected items, each once; with objects, host
  // groups give their members.
  void CollectSelectedIds(XG_SimpleArray<GUID>& ids, bool objects);
  void ExpandSelectedBranches();
  // Makes the item's objects (its own, or its group's members) children of
  // the parent, or roots for a nil parent.
  void ReparentItemObjects(HTREEITEM item, const GUID& parentId, bool snap);

  CTreeItemData* Record(HTREEITEM item) const;
  ItemState* State(std::int32_t key) const;
  ItemState* StateFor(std::int32_t key);
  void DeleteStates();

  CMarloTreeCtrl m_tree;
  unsigned char m_mirroring = 0;
  unsigned char m_clearing = 0;
  HTREEITEM m_selectedCursor = nullptr;
  // Key to owned ItemState.
  CMarloIntPtrMap m_itemStates;
  // Entity id to tree item.
  CMarloUuidMap m_entityItems;
  // Host group index to tree item.
  CMarloIntPtrMap m_groupItems;
  // Host groups found not to form one unit during the current rebuild.
  CMarloIntIntMap m_rejectedGroups;
  // Item key to tree item.
  CMarloIntPtrMap m_keyedItems;
  int m_treeMode = kEntityMode;
  unsigned char m_rebuilding = 0;
  HTREEITEM m_hierarchyItem = nullptr;
  // Made on first need during a rebuild, deleted at its end.
  CMarloChildListMap* m_childLists = nullptr;
  CImageList m_imageList;
  CMenu* m_trackedMenu = nullptr;
};
