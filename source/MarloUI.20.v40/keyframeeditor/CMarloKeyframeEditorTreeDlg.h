#pragma once

// The keyframe editor's tree pane: the entity tree of the selected animated
// things, each kind on its own, entity rows with their property and
// constraint rows. A change of its selection asks the window for a section
// rebuild; entities with a selected keyframe on the window's strip take the
// tree-selection colour unless they are themselves selected in the tree.

#include "animationmanager/CMarloEntityTreeDlg.h"

class CMarloKeyframeEditorDlg;

class CMarloKeyframeEditorTreeDlg : public CMarloEntityTreeDlg {
 public:
  // The window is the parent and stays the pane's owner for its whole life.
  explicit CMarloKeyframeEditorTreeDlg(CMarloKeyframeEditorDlg* window);
  ~CMarloKeyframeEditorTreeDlg() override = default;
  CMarloKeyframeEditorTreeDlg(const CMarloKeyframeEditorTreeDlg&) = delete;
  CMarloKeyframeEditorTreeDlg& operator=(const CMarloKeyframeEditorTreeDlg&) = delete;

  // ---- The tree's hooks
  bool ShowsObjectHierarchy() const override { return false; }
  bool ShowsEntityDetails() const override { return true; }
  bool AcceptsPropertyValueType(int) const override { return true; }
  // The opposite of the window's show-only-animated setting.
  bool ShowsUnanimatedProperties() const override;
  bool ShowsPropertiesWithExpressions() const override { return true; }
  bool AllowsDragDrop() const override { return false; }
  bool AllowsRename() const override { return false; }
  bool AllowsCommands() const override { return true; }
  bool MirrorsHostSelection() const override { return false; }
  bool MarksHostSelection() const override { return false; }
  // Every entry but the one that opens items in this editor (text 141).
  bool WantsMenuItem(CMenu* menu, UINT flags, UINT commandId, UINT textId) const override;
  // The animated entities of the kind in the active document: selected
  // objects and lights, the active view, every layer, the document, render
  // contents (only the selected ones with the UI's content selection on).
  // Nothing for other kinds or without an active document.
  void CollectEntities(XG_SimpleArray<GUID>& ids, int kind) override;
  // The window's section rebuild.
  void OnTreeSelectionChanged() override;

  // An unselected entity item of an entity with a selected keyframe on the
  // strip takes the UI's tree-selection colour as its background.
  void ItemColors(HTREEITEM item, COLORREF& background, COLORREF& selectionBackground,
                  COLORREF& text, COLORREF& selectedText) override;

  static constexpr UINT kOpenInKeyframeEditorText = 141;

 private:
  CMarloKeyframeEditorDlg* m_window;  // not owned
};
