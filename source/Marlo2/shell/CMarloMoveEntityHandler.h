#pragma once

// Turns a host Move or Drag made in animate mode into keyframes: each moved
// object gets a translation key at the current tick (a first key away from
// tick 0 brings the unmoved value at tick 0 with it). How a drag is keyed
// depends on what was selected when it began (the drag modes below); a group
// of unanimated objects may instead get one animated proxy point that
// carries them. The entity event watcher owns one handler; its state lives
// from the start of one Move or Drag to its end.

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_3dVector.h>
#include <XG_BoundingBox.h>
#include <XG_SimpleArray.h>
#include <windows.h>

namespace Marlo2SDK {
class CMarloEntity;
class CMarloSolidEntity;
}  // namespace Marlo2SDK

class CMarloMoveEntityHandler {
 public:
  // Drag modes.
  enum : int {
    kNoMode = 0,
    // Animate mode on, nothing selected when the command began: every moved
    // object is keyed.
    kKeyUnselected = 1,
    // Animate mode off: nothing is keyed.
    kNotAnimating = 2,
    // One selected object, or several without a smart drag or proxy: every
    // moved object is keyed.
    kKeyEach = 3,
    // Several unanimated objects, proxy setting on: one proxy carries them.
    kProxy = 4,
    // Several objects, some animated, smart dragging on: the listed ones are
    // keyed, once each.
    kSmartDrag = 5,
  };

  // One object of a proxy drag: its tight boxes before and after the move.
  struct CDataProxy {
    XG_BoundingBox before;
    XG_BoundingBox after;
    GUID id = GUID();
  };

  CMarloMoveEntityHandler();
  virtual ~CMarloMoveEntityHandler();
  CMarloMoveEntityHandler(const CMarloMoveEntityHandler&) = delete;
  CMarloMoveEntityHandler& operator=(const CMarloMoveEntityHandler&) = delete;

  // Mode 0, no move vector, no smart-drag list, no proxy records.
  void Reset();
  // Sets the mode for a Move or Drag of the document that begins now, and
  // fills the smart-drag list.
  void Classify(COrvexDoc& doc);
  // An object that the running Move or Drag moved; entity is its handle.
  void OnMoved(Marlo2SDK::CMarloEntity& entity, COrvexDoc& doc, const COrvexObject& before,
               const COrvexObject& after);
  // Keys the move vector at the current tick (the entity becomes animated
  // first when it is not), and re-keys the path parameters of its curve
  // constraints at the moved pivot.
  void KeyMove(Marlo2SDK::CMarloEntity& entity, COrvexDoc& doc, const COrvexObject& before,
               const COrvexObject& after);
  // Appends a proxy record; true (handled).
  bool RecordProxyData(COrvexDoc& doc, const COrvexObject& before, const COrvexObject& after);
  // True when the object was listed (and is taken off the list): the caller
  // keys it. False: handled, nothing to key.
  bool TakeFromList(COrvexDoc& doc, const COrvexObject& before, const COrvexObject& after);
  // End of a proxy drag: the proxy point, keyed, made the parent of the
  // recorded objects, the scene refreshed in an undo record of its own.
  void CreateProxy();
  // End of a smart drag: keys the listed objects not moved yet.
  void KeyRemaining();

  int Mode() const { return m_mode; }
  const XG_3dVector& MoveVector() const { return m_moveVector; }
  const XG_SimpleArray<GUID>& SmartDragList() const { return m_smartDragList; }
  int ProxyRecordCount() const { return m_proxyRecords.Count(); }

 private:
  // Keys, at the tick, the parameter of each constraint to a curve at the
  // curve point closest to the pivot.
  void KeyCurveParameters(Marlo2SDK::CMarloSolidEntity& entity, COrvexDoc& doc, int tick,
                          const XG_3dPoint& pivot);

  XG_3dVector m_moveVector;
  int m_mode = kNoMode;
  XG_SimpleArray<GUID> m_smartDragList;
  // Owned.
  XG_SimpleArray<CDataProxy*> m_proxyRecords;
};
