#pragma once

// The named animation sets of a document. Every animated entity keeps, per
// set, its own "animation" element; exactly one set is active, and every read
// or write of entity data concerns it. A handle lists, adds, renames,
// duplicates, deletes and activates sets in place, in the document data
// ("marlo_document_data" > "animations", each "animation" with
// "animation_id" and "animation_name"; the active set is
// "current_animation").
//
// Changes are raised to the event sinks when the outermost handle goes (the
// wrapper is then modified, referenced once and holds the snapshot taken at
// the first change): for each set of the snapshot, OnAnimationSetRenamed
// when its name changed (also in letter case only) or OnAnimationSetDeleted
// when it is gone; then OnAnimationSetAdded for each new set; then
// OnActiveAnimationSetChanged when the active set differs. A handle that only
// reads raises nothing.
//
// Every operation answers false, nil or nothing when the data lack
// "marlo_document_data" or "animations", when a set is missing or a name is
// empty; no message is shown.

#include <windows.h>

#include "CMarloSdkBase.h"
#include "CZVKString.h"
#include "Marlo2Export.h"

class XG_BinaryArchive;

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloAnimations : public CMarloSdkBase {
 public:
  // The handle's binding; defined where the sets are implemented.
  class Impl;

  // On the active document's live data, with undo recording: the first
  // change takes the snapshot that the events and the undo step compare
  // with. Makes the process-wide document wrapper when none lives.
  CMarloAnimations();
  // Internal: another model's sets, read from a document-data chunk of its
  // archive (format int, then the tree) into data of the handle's own; the
  // live document is not touched. read tells whether the chunk was read
  // whole into a tree of sets; a chunk cut short, of a newer format, whose
  // text does not parse, or whose active set is none of its sets (a damaged
  // text) answers false and leaves the handle on the default sets of a new
  // document.
  CMarloAnimations(XG_BinaryArchive& archive, bool& read);
  // Internal: over a given binding, which stays the caller's.
  explicit CMarloAnimations(const Impl& binding);
  // Raises the events of the changes (see above), then lets an owned binding
  // go; the last reference on the process-wide wrapper records the undo step.
  ~CMarloAnimations() override;
  CMarloAnimations(const CMarloAnimations&) = delete;
  CMarloAnimations& operator=(const CMarloAnimations&) = delete;

  // Reading.
  // The document data's "current_animation".
  GUID ActiveAnimation() const;
  // A set of the id exists and carries "animation_name".
  bool FindAnimation(const GUID& id) const;
  // False (name untouched) when the set or its name is missing.
  bool AnimationName(const GUID& id, CZVKString& name) const;
  // The next GetNextAnimation starts again at the first set.
  void ResetAnimationEnumerator();
  // The sets in their order. False at the end (and on every call after it,
  // until ResetAnimationEnumerator), and for a set lacking its id or name:
  // the next call goes on with the following set.
  bool GetNextAnimation(GUID& id, CZVKString& name);

  // Changing. The enumerator is not moved unless said.
  // Adds a set with the default content and answers its id. An empty name
  // answers nil and changes nothing; a nil id is replaced by a new one; the
  // id of an existing set is answered at once, the set keeping its name.
  // Entities get data for the set when they first use it.
  GUID AddAnimation(const wchar_t* name, const GUID& id);
  // False for an empty name and for a name that another set has, compared
  // without regard to case; the set's own name in other letter case is
  // taken. Resets the enumerator.
  bool RenameAnimation(const GUID& id, const wchar_t* name);
  // Copies the data of set "from" to set "to": the document's own (a new
  // set "to" is named after "from" with "_1"), then that of every object,
  // view, layer, light and render content animated in the active set (those
  // the entity cache lists). Equal ids answer true at once; false when the
  // document's copy fails (no set "from").
  bool DuplicateAnimation(const GUID& fromId, const GUID& toId);
  // Deletes the set and every entity's data of it; the last set and an
  // unknown one are refused (false). Deleting the active set activates the first remaining one;
  // deleting another keeps the active set and the current tick. No sink
  // hears the entities lose their data. Resets the enumerator.
  bool DeleteAnimation(const GUID& id);
  // Activates the set: the scene goes to tick 0 of the old set, the set
  // changes, and the scene is posed at the same tick in the new one (its
  // current tick becomes the old set's). Nothing for nil, for the active set
  // and for an id that names no set.
  void SetActiveAnimation(const GUID& id);
  // The document data become those of a new document. Resets the
  // enumerator.
  void SetToDefaults();
  // Drops the changes not yet committed: the data are as before them, and
  // the handle's end raises no event for them. Resets the enumerator.
  void UndoModification();

  // Internal: the document data in a model-file chunk (int 204, then the
  // tree); false at the first write that fails.
  bool Write(XG_BinaryArchive& archive) const;
  // Internal: pending changes are written, then the handle binds anew to the
  // live document data without undo recording, resets them to a new
  // document's and reads them from the archive; the read's result.
  bool Read(XG_BinaryArchive& archive);

 private:
  // Raises the set events, see above.
  void CommitChanges();

  Impl* m_impl = nullptr;
  // The handle made its binding and frees it.
  bool m_owned = false;
};

}  // namespace Marlo2SDK
