#pragma once

// The curve editor's tree pane: the entity tree of the selected animated
// things that have keyframes, each kind on its own, entity rows with their
// property and constraint rows. Value types that make no curve are left
// out. A change of its selection makes the window's curves dirty.

#include "animationmanager/CMarloEntityTreeDlg.h"

class CMarloCurveEditorDlg;

class CMarloCurveEditorTreeDlg : public CMarloEntityTreeDlg {
 public:
  // The window is the parent and stays the pane's owner for its whole life.
  explicit CMarloCurveEditorTreeDlg(CMarloCurveEditorDlg* window);
  ~CMarloCurveEditorTreeDlg() override = default;
  CMarloCurveEditorTreeDlg(const CMarloCurveEditorTreeDlg&) = delete;
  CMarloCurveEditorTreeDlg& operator=(const CMarloCurveEditorTreeDlg&) = delete;

  // ---- The tree's hooks
  bool ShowsObjectHierarchy() const override { return false; }
  bool ShowsEntityDetails() const override { return true; }
  // False for the value types no curve shows (0, 6, 8, 9, 10, 11, 13, 14).
  bool AcceptsPropertyValueType(int valueType) const override;
  bool AllowsDragDrop() const override { return false; }
  bool MirrorsHostSelection() const override { return false; }
  // The animated entities of the kind in the active document that have
  // keyframes: selected objects and lights, the active view, every layer,
  // the document, render contents (only the selected ones with the UI's
  // content selection on). Nothing for other kinds or without an active
  // document.
  void CollectEntities(XG_SimpleArray<GUID>& ids, int kind) override;
  // The window's curves become dirty.
  void OnTreeSelectionChanged() override;

  // Adds every entity item the tree lists to the selection (an entity item
  // shows the curves of all its rows); true when there was one. No
  // selection hook runs.
  bool SelectListedEntities();

 private:
  CMarloCurveEditorDlg* m_window;  // not owned
};
