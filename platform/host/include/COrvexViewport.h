#pragma once

// A viewport of a view: the toolkit's camera record with its user data, which
// the host changes only through SetVP and SetTarget.

#include <XG_Viewport.h>
#include <win32/OrvexExport.h>

class COrvexView;

class ORVEX_EXPORT COrvexViewport {
 public:
  // A standard perspective camera: at (100, -100, 100) looking at the origin,
  // +Z up, 50 mm lens, near 0.1, far 10000, an 800 x 600 pixel port, named
  // "Perspective", with a new id.
  COrvexViewport();
  ~COrvexViewport();
  COrvexViewport(const COrvexViewport&) = delete;
  COrvexViewport& operator=(const COrvexViewport&) = delete;

  // The camera values every new default viewport gets.
  static XG_Viewport DefaultViewport();

  COrvexView* ParentView() const { return m_view; }

  const XG_Viewport& VP() const { return m_vp; }
  // Access for the viewport's user data; camera changes go through SetVP.
  // Whatever is changed through it while an undo record is open is undone
  // with the record.
  XG_Viewport& ModifiableVP();
  const GUID& ViewportId() const { return m_vp.ViewportId(); }
  const XG_wString& Name() const { return m_vp.Name(); }

  // Takes the camera, projection, frustum, port and target of vp; the
  // viewport's id, name and user data stay. With keep_target false the target
  // follows vp. False (nothing changed) for an invalid vp.
  bool SetVP(const XG_Viewport& vp, bool keep_target = false);
  // Sets the target point; with move_camera the camera keeps its distance and
  // turns to look at it.
  bool SetTarget(const XG_3dPoint& target, bool move_camera = false);

  // Counts every SetVP and SetTarget, so callers can tell the camera changed.
  unsigned int ChangeCounter() const { return m_change_counter; }

 private:
  friend class COrvexView;
  friend class COrvexDocUndo;
  // Undo notes the change about to be made.
  void Changing();
  COrvexView* m_view = nullptr;
  XG_Viewport m_vp;
  unsigned int m_change_counter = 0;
};
