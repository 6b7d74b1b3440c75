#pragma once

// The handles a chain's solves keep from one solve to the next: the objects
// of the chain, their goals' targets and the parents above them. A solve
// evaluates them a few dozen times; without these handles every solve makes
// their wrappers again, with the settings they parse and the curves they
// compile, and lets them go at its end.
//
// A held handle never changes its object, and its reference on the wrapper
// is marked held: the last of the other handles still writes what they
// changed, as it would if nothing were held, so edits reach the document
// and its undo at the same moment as before.
//
// Nothing held is trusted longer than what it was bound to:
// - each solve first lets go of a handle whose object is gone or deleted,
//   whose wrapper is bound to anything but the live object's attributes
//   (the object was replaced and nobody bound it again), or shows another
//   animation set than the active one; and of all of them when another
//   document is active;
// - an object replaced, deleted or given new attributes is let go of at once
//   when no other handle holds its wrapper: nobody would bind it again, or
//   tell its members to read the new data, before the old is freed;
// - a document closed, made or opened, the host closing and the core
//   shutting down let go of everything (LetGoOfAll).
//
// Host main thread only.

#include <windows.h>

#include <COrvexEventWatcher.h>

#include <memory>
#include <optional>
#include <vector>

#include "CMarloSmartObject.h"

class COrvexObject;
class CMarloObjectWrapper;

class CMarloIKHeldEntities : public COrvexEventWatcher {
 public:
  CMarloIKHeldEntities() = default;
  ~CMarloIKHeldEntities() override;
  CMarloIKHeldEntities(const CMarloIKHeldEntities&) = delete;
  CMarloIKHeldEntities& operator=(const CMarloIKHeldEntities&) = delete;

  // Lets go of what can no longer be trusted (see above) and starts a new
  // round of Hold calls.
  void BeginRound();
  // Holds the object of the active document with the id (unless it is
  // missing, deleted or a light) for this round and the next ones. The
  // handle, null when nothing is held; null too when the id was held in this
  // round already, so that walks up the parents end where they meet.
  Marlo2SDK::CMarloSmartObject* Hold(const GUID& id);
  // Lets go of what this round did not hold.
  void EndRound();
  // The handle held in this round for the object, bound to it as a new
  // handle of the object would be; null when there is none. For a solve
  // after its round: nothing it does lets go of a handle.
  Marlo2SDK::CMarloSmartObject* HeldThisRound(const COrvexObject& object) const;
  // What the handle's IsAnimated answers, for a handle HeldThisRound gave:
  // read through the wrapper held with it rather than found again.
  bool IsAnimated(const Marlo2SDK::CMarloSmartObject& held) const;
  void LetGo();
  // The objects held now.
  int Count() const;

  // Lets go of what every holder holds: before the wrapper maps go.
  static void LetGoOfAll();
  // Whether solves hold their objects (on unless switched off, as the
  // differential tests do to compare). Switching off lets go of all.
  static bool SwitchedOn();
  static void Switch(bool on);

  void OnCloseOrvex(COrvexApp& app) override;
  void OnCloseDocument(COrvexDoc& doc) override;
  void OnNewDocument(COrvexDoc& doc) override;
  void OnBeginOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                           bool reference) override;
  void OnDeleteObject(COrvexDoc& doc, COrvexObject& object) override;
  void OnReplaceObject(COrvexDoc& doc, COrvexObject& old_object,
                       COrvexObject& new_object) override;
  // New attributes bring user data of their own: what the wrapper's members
  // found in the old data goes with it.
  void OnModifyObjectAttributes(COrvexDoc& doc, COrvexObject& object,
                                const COrvexObjectAttributes& old_attributes) override;

 private:
  struct Held {
    GUID id = GUID();
    std::optional<Marlo2SDK::CMarloSmartObject> handle;
    CMarloObjectWrapper* wrapper = nullptr;
    bool thisRound = false;
  };
  // Whether the held handle still stands for the live object of the document.
  static bool StillBound(const Held& held, const COrvexDoc& doc, const GUID& animationId);
  void Release(Held& held);
  // Releases the entries marked empty (no handle), keeping the order.
  void Compact();
  // Lets go of the object's handle when no other handle holds its wrapper.
  void LetGoIfAlone(const COrvexObject& object);

  // Each entry made once and kept in place: a handle never moves.
  std::vector<std::unique_ptr<Held>> m_held;
  // Entries let go of are kept for later holds.
  std::vector<std::unique_ptr<Held>> m_spare;
  unsigned int m_docSerial = 0;
};
