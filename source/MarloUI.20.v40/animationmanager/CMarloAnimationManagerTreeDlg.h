#pragma once

// The entity tree of the animation manager page: the objects and lights
// nested by their parents and host groups, every view and the document, the
// other kinds' animated entities; items can be renamed, and those of objects
// selected in the host are marked.

#include "animationmanager/CMarloEntityTreeDlg.h"

class CMarloAnimationManagerTreeDlg : public CMarloEntityTreeDlg {
 public:
  explicit CMarloAnimationManagerTreeDlg(CWnd* pParent)
      : CMarloEntityTreeDlg(pParent), m_parent(pParent) {}
  ~CMarloAnimationManagerTreeDlg() override = default;

  bool AllowsRename() const override { return true; }
  bool MarksHostSelection() const override { return true; }
  // Kind 6: the document's id; kind 2: the main viewport of every model view,
  // animated or not; other kinds: the document's animated entities. Nothing
  // without an active document.
  void CollectEntities(XG_SimpleArray<GUID>& ids, int kind) override;

 private:
  // Kept as given; the base reaches its parent through the window.
  CWnd* m_parent;
};
