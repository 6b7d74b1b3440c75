#pragma once

// Undo of one document, as a journal of changes.
//
// While a record is open, the document's mutators note what they are about to
// change (NoteObject, NoteLayer, ...): the first note of a thing makes a
// change entry that keeps the thing's state before the record; later notes of
// the same thing add nothing. Nested records fold into the outermost one. At
// the outermost End every entry takes the thing's state after the record, and
// entries whose thing came back to the state it had are dropped; a record
// left with no entry and no custom event is not kept. So a record costs what
// it changed, whatever the size of the document.
//
// Undo puts back the state before of every entry of a record, redo the state
// after; only those things, so changes made outside the record stay. All is
// put back first and the watchers are told afterwards, part by part in the
// order of Part (within a part by the entries' places; objects in their order
// in the document), so what they look up is the restored document. Table
// entries that a record added stay as deleted ones after its undo, so indices
// stay stable; objects a record added leave the object list.
//
// Objects are compared in the model file's object form (WriteObjectRecord in
// ModelFile.h), their records without user data first, so that a moved object
// costs its geometry; the user data are compared only when the rest is the
// same. The journal keeps copies with all their user data, or, for an object
// replaced by another, the replaced object itself, so undo gives back exactly
// what was there. What changes a document object's records
// without going through the document (a const_cast) is not journaled.
//
// The plug-ins' document data changes without the document knowing: each
// record asks every plug-in for its undo data (COrvexFileWriteOptions::
// undo_snapshot_mode) at its begin and again at its end, and keeps both when
// they differ.
// A plug-in whose data may not be swapped under the pointers others hold (the
// render kit's contents and values) keeps none there and journals its own
// changes as custom undo events instead.
//
// Adding a table: a table whose entries keep their indices (deleted ones kept
// in place) plugs in with one traits struct, declared below beside LayerEntry
// and defined beside it in COrvexDocUndo.cpp, where it reaches the table's
// private parts (the table befriends COrvexDocUndo). MaterialEntry is the
// smallest one:
//
//   struct COrvexDocUndo::MaterialEntry {
//     static constexpr Part kPart = Part::materials;  // where it plays back
//     using Event = COrvexEventWatcher::material_event;
//     static constexpr TableEvents<Event> kEvents{added, deleted, undeleted, modified};
//     struct State {                         // one entry, copied with all its user data
//       std::shared_ptr<XG_Material> material;
//       bool deleted = false;
//     };
//     static int Count(const COrvexDoc&);
//     static State Take(const COrvexDoc&, int index);      // index < Count
//     // Its settings without the deleted mark, to compare; false when it
//     // cannot be written (then it counts as changed).
//     static bool Write(XG_BinaryArchive&, const State&);
//     // Puts the state at index; index == Count appends. What callers may
//     // still hold of the old entry goes to out.replaced.
//     static void Put(COrvexDoc&, int index, const State&, Restoration& out);
//     // Tells the watchers; old is the entry's state before, for modified.
//     static void Tell(COrvexDoc&, Event, int index, const State* old);
//   };
//   void NoteMaterial(int index) { NoteTableEntry<MaterialEntry>(index); }
//
// The table's mutators call NoteMaterial(index) before they change entry
// index, or, adding, before the entry is appended. Keeping the states, the
// comparison, undo and redo, the deleted-entry rule and the watchers' notices
// come from TableChange<MaterialEntry>. Things that are not entries of such a
// table (the current layer, the properties) derive from Change directly.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "COrvexEventWatcher.h"
#include "COrvexUndoEventHandler.h"

class COrvexDoc;
class COrvexObject;
class COrvexView;
class XG_BinaryArchive;

class COrvexDocUndo {
 public:
  explicit COrvexDocUndo(COrvexDoc& doc);
  ~COrvexDocUndo();
  COrvexDocUndo(const COrvexDocUndo&) = delete;
  COrvexDocUndo& operator=(const COrvexDocUndo&) = delete;

  unsigned int Begin(const wchar_t* name);
  bool End(unsigned int record_sn);
  unsigned int CurrentRecord() const;
  bool UndoActive() const { return m_undo_active || m_redo_active; }
  bool RedoActive() const { return m_redo_active; }
  bool AddCustomEvent(COrvexUndoEventHandler* handler);
  bool Undo();
  bool Redo();
  int UndoCount() const { return static_cast<int>(m_undo.size()); }
  int RedoCount() const { return static_cast<int>(m_redo.size()); }
  void Clear();

  // The entries of the newest undo record and the bytes of their states in
  // the model file's forms.
  int NewestRecordEntries() const;
  std::size_t NewestRecordBytes() const;
  const wchar_t* NewestRecordName() const;

  // The most records kept; the oldest go first.
  static constexpr std::size_t kMaxRecords = 100;

  // What the records kept (undo and redo) may cost together, as their
  // estimated sizes count it (RecordSize). A finished record that takes the
  // total past the limit drops the oldest undo records, whole, until it fits
  // again; the newest record stays even when it alone is larger. A lower
  // limit trims at once.
  static constexpr std::size_t kDefaultMemoryLimit = std::size_t{256} << 20;
  std::size_t MemoryLimit() const { return m_memory_limit; }
  void SetMemoryLimit(std::size_t bytes);
  // The estimated bytes the kept records hold together.
  std::size_t MemoryInUse() const;
  // The estimated size of the newest undo record; 0 without one.
  std::size_t NewestRecordSize() const;

  // Whether the open record would keep the object's state before if it were
  // changed now: a record is open and the object not yet noted in it. When
  // it would not, nothing needs the object as it stands once it is replaced.
  bool WouldKeepObject(const GUID& id) const;

  // The notices of one table's entries.
  template <class Event>
  struct TableEvents {
    Event added, deleted, undeleted, modified;
  };

  // ---- What the document's mutators call before they change something.
  // Each does nothing unless a record is open.

  // The object (not a light) with the id, or the one about to get it.
  void NoteObject(const GUID& id);
  // The object was just taken out of the list at index, unchanged, for
  // another in its place (its deleted mark not yet set); the journal shares
  // it rather than copying it.
  void NoteReplacedObject(const std::shared_ptr<const COrvexObject>& replaced, int index);
  void NoteLayer(int index);
  void NoteCurrentLayer();
  void NoteMaterial(int index);
  void NoteLight(int index);
  void NoteGroup(int index);
  void NoteDefinition(int index);
  // Render settings, named views and the absolute tolerance.
  void NoteProperties();
  // The main viewport of the view.
  void NoteViewport(const COrvexView& view);

 private:
  // The parts of a record, in the order in which they are put back and their
  // watchers told.
  enum class Part : int {
    layers = 10,
    current_layer = 15,
    // Objects point at materials, and groups hold objects: materials come
    // back before the objects, groups after them.
    materials = 18,
    lights = 20,
    definitions = 30,
    objects = 40,
    groups = 45,
    properties = 50,
    viewports = 60,
    plugin_data = 70,
  };

  // What putting entries back hands on: the watchers' notices, given once
  // every entry is back, and the objects it replaced, retired after them.
  struct Restoration {
    std::vector<std::function<void()>> events;
    std::vector<std::unique_ptr<COrvexObject>> replaced;
  };

  // One entry of the journal: a thing's state before and after the record.
  class Change {
   public:
    explicit Change(Part part) : m_part(part) {}
    virtual ~Change() = default;
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    Part PartOf() const { return m_part; }
    // Takes the state after from the document, at the record's outermost end.
    // False when it equals the state before: the entry is dropped.
    virtual bool TakeAfter(COrvexDoc& doc) = 0;
    // Puts the state after (redo) or before (undo) back.
    virtual void PutBack(COrvexDoc& doc, bool after, Restoration& out) = 0;
    // The entry's place within its part when that side is put back.
    virtual long long Place(bool after) const = 0;
    // The bytes of both states in the model file's forms, once taken.
    virtual std::size_t ByteCount() const { return m_bytes; }
    // What the entry keeps in memory, estimated once the state after is
    // taken: the bytes of its states' forms unless it knows better.
    virtual std::size_t KeptBytes() const { return ByteCount(); }

   protected:
    std::size_t m_bytes = 0;

   private:
    Part m_part;
  };

  template <class Traits>
  class TableChange;
  struct LayerEntry;
  struct MaterialEntry;
  struct LightEntry;
  struct GroupEntry;
  struct DefinitionEntry;
  class ObjectChange;
  class CurrentLayerChange;
  class PropertiesChange;
  class ViewportChange;
  class PlugInDataChange;

  template <class Traits>
  void NoteTableEntry(int index);

  // What a change is about: its part and an index or an id.
  struct Key {
    Part part;
    int index = 0;
    GUID id = GUID();
    bool operator<(const Key& other) const;
  };
  struct Record {
    unsigned int sn = 0;
    std::wstring name;
    std::vector<std::unique_ptr<Change>> changes;
    std::vector<std::unique_ptr<COrvexUndoEventHandler>> events;
    // Estimated at the outermost End (RecordSize) and kept with the record.
    std::size_t size = 0;
  };
  // What a finished record keeps: its entries' kept bytes and its custom
  // events, at least the record itself.
  static std::size_t RecordSize(const Record& record);
  static std::size_t EventsSize(const Record& record);

  // Makes the change (with make) the first time the key is noted in the open
  // record.
  template <class Make>
  void Note(const Key& key, Make make);
  // Puts back the given side of every change of the record.
  void Restore(Record& record, bool after);
  bool Run(bool redo);
  // Drops the oldest undo records, whole, past the most records or the
  // memory limit; never the newest.
  void Trim();

  COrvexDoc& m_doc;
  std::vector<std::unique_ptr<Record>> m_undo;
  std::vector<std::unique_ptr<Record>> m_redo;
  std::unique_ptr<Record> m_open;
  // The keys noted in the open record.
  std::set<Key> m_noted;
  int m_depth = 0;
  std::size_t m_memory_limit = kDefaultMemoryLimit;
  unsigned int m_next_sn = 0;
  bool m_undo_active = false;
  bool m_redo_active = false;
  // Where custom events go while undo or redo runs.
  Record* m_target = nullptr;
};
