#pragma once

// Outside animate mode the host moves or rotates only what is selected. The
// record keeps the first animated object such a command transformed (with
// its object transform before) and the objects transformed after it; at the
// command's end the animated children of those objects follow by the same
// change D, and the first object's geometry keys are transformed by D.

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>
#include <windows.h>

#include <vector>

class CMarloPlainTransformRecord {
 public:
  CMarloPlainTransformRecord() { Reset(); }
  virtual ~CMarloPlainTransformRecord() = default;

  // Nothing recorded: first-object flag set, no ids, nil id, identity.
  void Reset();
  // An object the command transformed. Nothing is recorded until an
  // animated object comes (its object transform as it was before the
  // command); from it on every object's id is listed.
  void AddObject(const COrvexObject& before, const COrvexObject& after);
  // Carries the animated, unselected children of the listed objects along,
  // in an undo record of its own.
  void Apply(COrvexDoc& doc);
  // Transforms the animated, unselected descendants of the object (the
  // children's children first) by xform, each once and the object itself
  // never, also where parent links loop (as a file may hold them).
  void MoveChildren(COrvexDoc& doc, const COrvexObject& object, const XG_Xform& xform);

  bool IsEmpty() const { return m_firstObject; }
  const GUID& FirstObjectId() const { return m_firstObjectId; }
  const XG_SimpleArray<GUID>& ObjectIds() const { return m_objectIds; }

 private:
  // MoveChildren, passing over the objects already in placed (moved by the
  // command or carried before) and adding each one it carries.
  void CarryChildren(COrvexDoc& doc, const COrvexObject& object, const XG_Xform& xform,
                     std::vector<GUID>& placed);

  XG_Xform m_startXform;
  GUID m_firstObjectId = GUID();
  XG_SimpleArray<GUID> m_objectIds;
  bool m_firstObject = true;
};
