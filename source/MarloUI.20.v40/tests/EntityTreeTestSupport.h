#pragma once

// What the entity tree's and the animation manager's cases share: the tree
// as lines of text, objects keyed through the real core, and entity trees
// made as children of the host's main window.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "animationmanager/CMarloEntityTreeDlg.h"
#include "base/CMarloCoreContext.h"
#include "shell/CMarloUI.h"

namespace marloui_testing {

// The subtree below an item, one line per item: two blanks per level, then
// the text; with images, " [image]" and " +overlay" for the disabled overlay.
inline void AppendLines(CZVKNewTreeCtrl& tree, HTREEITEM first, int level, bool images,
                        std::vector<std::wstring>& lines) {
  for (HTREEITEM item = first; item != nullptr; item = tree.GetNextSiblingItem(item)) {
    std::wstring line(static_cast<std::size_t>(2 * level), L' ');
    line += tree.GetItemText(item).GetString();
    if (images) {
      TVITEMW record{};
      record.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_STATE;
      record.hItem = item;
      record.stateMask = TVIS_OVERLAYMASK;
      tree.GetItem(&record);
      line += L" [" + std::to_wstring(record.iImage) + L"]";
      if ((record.state & TVIS_OVERLAYMASK) != 0) line += L" +overlay";
    }
    lines.push_back(line);
    AppendLines(tree, tree.GetChildItem(item), level + 1, images, lines);
  }
}

// The whole tree from its root item.
inline std::vector<std::wstring> TreeLines(CZVKNewTreeCtrl& tree, bool images = false) {
  std::vector<std::wstring> lines;
  AppendLines(tree, tree.GetRootItem(), 0, images, lines);
  return lines;
}

// The children of the root's child with the text, one level less deep.
inline std::vector<std::wstring> SectionLines(CZVKNewTreeCtrl& tree, const wchar_t* heading,
                                              bool images = false) {
  std::vector<std::wstring> lines;
  for (HTREEITEM item = tree.GetChildItem(tree.GetRootItem()); item != nullptr;
       item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemText(item) == heading)
      AppendLines(tree, tree.GetChildItem(item), 0, images, lines);
  }
  return lines;
}

// The item with the text anywhere in the tree; null when none.
inline HTREEITEM FindItem(CZVKNewTreeCtrl& tree, const wchar_t* text) {
  for (HTREEITEM item = tree.GetRootItem(); item != nullptr;
       item = tree.GetNextTraversalItem(item)) {
    if (tree.GetItemText(item) == text) return item;
  }
  return nullptr;
}

// The active animation set's name, which the root item shows.
inline std::wstring ActiveSetName() {
  Marlo2SDK::CMarloAnimations sets;
  CZVKString name;
  sets.AnimationName(sets.ActiveAnimation(), name);
  return name.AsWide();
}

inline std::wstring UiText(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// The core's lists of animated entities read the case's own document anew
// (the core outlives the documents of earlier cases).
inline void ReadDocumentAnew() {
  CoreContext().MarkEntityCacheDirty();
  XG_SimpleArray<GUID> ids;
  Marlo2SDK::CMarloDocument().AnimatedEntities(Marlo2SDK::CMarloEntity::Object, ids);
}

// Makes the object animated with an empty keyframe at tick 0.
inline void Animate(const GUID& id) {
  Marlo2SDK::CMarloObject object(id);
  ASSERT_TRUE(object.Animate());
  ASSERT_NE(nullptr, object.Keyframes()->AddKeyframe(0));
}

inline void SetParent(const GUID& child, const GUID& parent) {
  Marlo2SDK::CMarloObject object(child);
  ASSERT_TRUE(object.ObjectProperties()->SetParentUuid(parent));
}

// A host group of the objects; answers its index.
inline int AddGroup(COrvexDoc& doc, const wchar_t* name, const std::vector<GUID>& members) {
  XG_Group group;
  group.SetName(name);
  for (const GUID& member : members) group.AddMember(member);
  return doc.GroupTable().AddGroup(group);
}

// An entity tree dialog of the class, made as a child of the main window at
// 300 x 600 and built.
template <class Dialog>
std::unique_ptr<Dialog> MakeTree() {
  CWnd* parent = CWnd::FromHandle(OrvexApp().MainWnd());
  auto dialog = std::make_unique<Dialog>(parent);
  EXPECT_TRUE(dialog->Create(CMarloEntityTreeDlg::kTemplateId, parent));
  dialog->SetWindowPos(nullptr, 0, 0, 300, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return dialog;
}

}  // namespace marloui_testing
