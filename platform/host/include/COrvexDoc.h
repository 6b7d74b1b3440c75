#pragma once

// A document: objects, the layer, material, light, group and block-definition
// tables, the document properties (render settings, named views), views, undo, and the
// model file's path. Every change tells the event watchers in the host's order.

#include <XG_Geometry.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>
#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "COrvexDocProperties.h"
#include "COrvexGroupTable.h"
#include "COrvexInstanceDefinitionTable.h"
#include "COrvexLayerTable.h"
#include "COrvexLightTable.h"
#include "COrvexMaterialTable.h"
#include "COrvexObject.h"

class COrvexDocUndo;
class XG_Mesh;
class COrvexFileReadOptions;
class COrvexLight;
class COrvexFileWriteOptions;
class COrvexUndoEventHandler;
class COrvexView;

// The chunk of a plug-in that is not loaded, kept as read so that a save
// writes it back untouched.
struct ORVEX_EXPORT COrvexUnknownPlugInChunk {
  GUID plugin_id = GUID();
  int major_version = 0;
  int minor_version = 0;
  std::vector<unsigned char> bytes;
};

class ORVEX_EXPORT COrvexDoc {
 public:
  // Documents are made and closed by the application (COrvexApp::NewDocument,
  // COrvexApp::CloseDocument).
  ~COrvexDoc();
  COrvexDoc(const COrvexDoc&) = delete;
  COrvexDoc& operator=(const COrvexDoc&) = delete;

  // Unique within the process, never 0; COrvexApp::GetDocument finds it.
  unsigned int RuntimeSerialNumber() const { return m_serial; }

  // ---- Objects

  // Any object with the id, in every state (deleted ones too); lights of the
  // light table included. Null when none has it.
  const COrvexObject* LookupObject(const GUID& id) const;

  // Adds an object outside any document and takes ownership (also when it
  // fails, then it is deleted; an object of a document is refused untouched). A nil id, or one the
  // document already uses, gets a new id; the object's mode is kept. A layer the document does not
  // have gives the current layer, a material it does not have none (-1). Lights belong to the
  // light table and are refused. Fires add.
  bool AddObject(COrvexObject* object, bool reference = false);
  // Adds the geometry (owned from here) as a new object; null on failure.
  const COrvexObject* AddObject(XG_Geometry* geometry,
                                const COrvexObjectAttributes* attributes = nullptr,
                                bool reference = false);
  const COrvexObject* AddPointObject(const XG_3dPoint& point,
                                     const COrvexObjectAttributes* attributes = nullptr);

  // Marks the object deleted (it stays findable for undo). Locked or hidden
  // objects need ignore_modes. Fires delete; a light fires the light table's
  // delete instead.
  bool DeleteObject(const COrvexObject* object, bool quiet = true, bool ignore_modes = false);

  // Puts new_object (owned from here, also on failure) in the old one's place
  // with the old id and attributes' id. Fires replace, delete (old), add (new).
  bool ReplaceObject(const COrvexObject* old_object, COrvexObject* new_object);
  // As above with a new object made of the geometry (owned from here) and the
  // old object's attributes; null on failure.
  const COrvexObject* ReplaceObject(const COrvexObject* old_object, XG_Geometry* geometry);

  // Transforms a copy of the object and its user data. With delete_original
  // the copy replaces the object (same id; replace, delete, add events);
  // without it, the copy is added as a new object (add event). Locked and
  // hidden objects need ignore_modes. A light is always moved: the copy takes
  // its place in the light table (replace, delete, add events, then the light
  // table's modify event with the old settings). add_history is accepted for
  // callers; this host keeps no construction history. Returns the new object
  // or null.
  // A moved object (delete_original) is the same thing: all its user data
  // goes with it. Unless the open undo record is about to keep the object as
  // it stands (its first change in the record), the user data is handed over
  // rather than copied: the very same user data objects end on the new
  // object, transformed, and the replaced object is left with none. Watchers
  // that need what the replaced object's user data held read it from the new
  // object's (XG_UserData::Transform saw the change).
  const COrvexObject* TransformObject(const COrvexObject* object, const XG_Xform& xform,
                                      bool delete_original = true, bool ignore_modes = false,
                                      bool add_history = false);

  // Takes the attributes (id kept, user data as given). False for a layer
  // that is missing or deleted, or a material index that is neither -1 nor a
  // live material. Fires modify attributes with the old attributes.
  bool ModifyObjectAttributes(const COrvexObject* object, const COrvexObjectAttributes& attributes,
                              bool quiet = false);

  // Adds a copy with a new id; the copy carries the user data whose copy
  // count is positive. Fires add.
  const COrvexObject* DuplicateObject(const COrvexObject* object);

  // Selection (see COrvexObject::Select); unselecting everything answers the
  // number of objects unselected. Persistent selections stay with
  // ignore_persistent false.
  int UnselectAll(bool ignore_persistent_selections = true);

  // Turns the object's control points (grips, COrvexGripObject) on or off.
  // Grip i stands for control vertex i of a NURBS curve, vertex (i / n, i % n)
  // of a NURBS surface with n = CVCount(1), vertex i of a mesh, point i of a
  // point cloud. Any other geometry (lines, arcs, polylines, polysurfaces,
  // points, lights, block instances), and locked or hidden objects, are
  // refused: false. On when on already answers true; turning off unselects
  // the selected grips (the selection watchers hear of them). A replacing
  // object takes over the grips at its own control points, selected as they
  // were; deleting, locking or hiding the object turns them off.
  bool EnableGrips(const COrvexObject* object, bool on);

  // Objects (lights excluded, deleted ones included), in the order they were
  // added; a replacement takes the old one's place.
  int ObjectCount() const { return static_cast<int>(m_objects.size()); }

  // Replaced objects stay alive, so that pointers callers hold stay good,
  // until the outermost command ends. Outside a command this frees them now:
  // for a caller that has finished a batch of replacements (a scene posed at
  // a tick) and holds no pointer to an object it replaced. Inside a command
  // it frees nothing and answers false.
  bool ReleaseReplacedObjects();
  // How many replaced objects are kept alive for callers.
  int ReplacedObjectCount() const { return static_cast<int>(m_retired.size()); }

  // Whether moved objects hand their user data over instead of copying it
  // (see TransformObject). On by default; off, every move copies, as for
  // comparisons of the two ways.
  bool HandsOverUserData() const { return m_hand_over_user_data; }
  void SetHandsOverUserData(bool on) { m_hand_over_user_data = on; }

  // ---- Tables and properties

  COrvexLayerTable& LayerTable() { return m_layers; }
  const COrvexLayerTable& LayerTable() const { return m_layers; }
  COrvexLightTable& LightTable() { return m_lights; }
  const COrvexLightTable& LightTable() const { return m_lights; }
  COrvexMaterialTable& MaterialTable() { return m_materials; }
  const COrvexMaterialTable& MaterialTable() const { return m_materials; }
  COrvexGroupTable& GroupTable() { return m_groups; }
  const COrvexGroupTable& GroupTable() const { return m_groups; }
  COrvexInstanceDefinitionTable& InstanceDefinitionTable() { return m_idefs; }
  const COrvexInstanceDefinitionTable& InstanceDefinitionTable() const { return m_idefs; }
  COrvexDocProperties& Properties() { return m_properties; }
  const COrvexDocProperties& Properties() const { return m_properties; }

  // 0.001 by default.
  double AbsoluteTolerance() const { return m_absolute_tolerance; }
  bool SetAbsoluteTolerance(double tolerance);

  // ---- Views

  // Appends the views of the kinds asked for; answers how many were appended.
  int GetViewList(XG_SimpleArray<COrvexView*>& views, bool standard_views = true,
                  bool page_views = false) const;
  // A new view with a default viewport, or with a copy of vp (its id, name and
  // user data too; a nil or used id gets a new one). Fires create view.
  COrvexView* NewView(bool page_view = false, const XG_Viewport* vp = nullptr);
  // Fires destroy view, then deletes the view. When it was the active view,
  // another view of the document becomes active (none after the last).
  bool DestroyView(COrvexView* view);
  // Names the view's main viewport; fires rename view.
  bool RenameView(COrvexView* view, const wchar_t* name);

  // ---- Model file

  const CString& GetPathName() const { return m_path; }
  void SetPathName(const wchar_t* path);
  // The folder of the path (no trailing separator); empty without a path.
  CString ModelFolder() const;
  // The file name without folder and extension; "Untitled" without a path.
  CString GetTitle() const;

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }

  // Writes the document as a model file (a temporary file renamed over the
  // target). Fires begin and end save.
  bool WriteFile(const wchar_t* path, const COrvexFileWriteOptions& options,
                 CString* error = nullptr);
  // Merges a model file into this document.
  bool ImportFile(const wchar_t* path, const COrvexFileReadOptions& options,
                  CString* error = nullptr);

  // Chunks of plug-ins that are not loaded, kept for the next save.
  std::vector<COrvexUnknownPlugInChunk>& UnknownPlugInChunks() { return m_unknown_chunks; }
  const std::vector<COrvexUnknownPlugInChunk>& UnknownPlugInChunks() const {
    return m_unknown_chunks;
  }

  // ---- Redraw (counted: there is no screen)

  void Redraw();
  void DeferredRedraw();
  int RedrawCount() const { return m_redraw_count; }
  int DeferredRedrawCount() const { return m_deferred_redraw_count; }

  // ---- Undo

  // Opens an undo record and answers its number, or 0 when none is made
  // (recording off, undo or redo running). A record opened while another is
  // open folds into the outermost one: it answers the outermost number.
  unsigned int BeginUndoRecordEx(const wchar_t* name);
  // Closes the record the number names; the outermost end keeps the record.
  bool EndUndoRecord(unsigned int undo_record_sn);
  // The number of the open record; 0 when none is open.
  unsigned int CurrentUndoRecordSerialNumber() const;
  // True while Undo or Redo runs.
  bool UndoActive() const;
  bool RedoActive() const;
  // Answers the previous state.
  bool EnableUndoRecording(bool enable = true);
  bool UndoRecordingIsEnabled() const { return m_undo_recording; }
  // Adds the handler to the open record (or, while undo runs, to the redo
  // record being made). The document owns it on success; on failure the caller
  // keeps it.
  bool AddCustomUndoEvent(COrvexUndoEventHandler* handler);

  // Puts back what the newest record changed; false when there is none.
  bool Undo();
  bool Redo();
  int UndoRecordCount() const;
  int RedoRecordCount() const;
  void ClearUndoRecords();
  // What the newest undo record keeps: one entry per thing it changed, and
  // the bytes of their states before and after in the model file's forms. A
  // record costs what it changed, whatever the document holds.
  int NewestUndoRecordEntryCount() const;
  std::size_t NewestUndoRecordByteCount() const;
  // The newest undo record's name, as given when it was opened; empty when
  // there is no record.
  const wchar_t* NewestUndoRecordName() const;

  // The undo memory limit, a setting of the document (256 MB at first):
  // what the undo and redo records keep together, by their estimated sizes.
  // Each record's size is estimated once, when it ends, from what it keeps
  // (the model file's forms of the object and table states it holds, the
  // plug-ins' undo data, its custom events). When a record ends past the
  // limit the oldest undo records are dropped, whole, until the rest fits;
  // the newest stays even when it alone is larger. A lower limit trims at
  // once.
  std::size_t UndoMemoryLimit() const;
  void SetUndoMemoryLimit(std::size_t bytes);
  // The estimated bytes the undo and redo records hold together.
  std::size_t UndoMemoryInUse() const;
  // The estimated size of the newest undo record; 0 without one.
  std::size_t NewestUndoRecordSize() const;

 private:
  friend class COrvexApp;
  friend class COrvexDocUndo;
  friend class COrvexDocProperties;
  friend class COrvexHistoryManager;
  friend class COrvexLayerTable;
  friend class COrvexLightTable;
  friend class COrvexMaterialTable;
  friend class COrvexGroupTable;
  friend class COrvexInstanceDefinitionTable;
  friend class COrvexObject;
  friend class COrvexObjectIterator;
  friend class COrvexViewport;
  friend struct HostEventAccess;
  friend struct HostGripAccess;

  COrvexDoc();

  // Where an id lives: the object, and its index into m_objects or into the
  // light table.
  struct IdSlot {
    COrvexObject* object = nullptr;
    bool light = false;
    int index = -1;
  };
  struct IdHash {
    std::size_t operator()(const GUID& id) const noexcept;
  };

  bool IdIsUsed(const GUID& id) const;
  void FreshId(GUID& id) const;
  int IndexOfObject(const COrvexObject* object) const;
  // The index in m_objects of the object with the id; -1 when none has it.
  int ObjectIndex(const GUID& id) const;
  // The light table's index of the light with the id, deleted or not; -1 when none has it.
  int LightIndex(const GUID& id) const;
  // Files the object under its id; every object that takes a place in the
  // list or the light table (added, replacing, moved up) is filed again.
  void IndexId(COrvexObject& object, bool light, int index) {
    m_ids[object.ModelObjectId()] = IdSlot{&object, light, index};
  }
  // Undo takes objects out of the list and puts others in. Taking one out
  // leaves a gap (a null entry) until CloseObjectGaps moves the later objects
  // up; putting one in fills the gap at index, or appends with index -1.
  std::unique_ptr<COrvexObject> TakeObjectOut(int index);
  void PutObjectIn(int index, std::unique_ptr<COrvexObject> object);
  void CloseObjectGaps();
  // The object is this document's live object or light.
  bool Holds(const COrvexObject* object) const;
  bool CanChange(const COrvexObject* object, bool ignore_modes) const;
  void Retire(std::shared_ptr<COrvexObject> object);
  void PurgeRetiredObjects();
  bool SetSelection(const COrvexObject* object, int state);
  // ---- Grips (HostGrips.cpp)
  // The grip belongs to a live object of this document.
  bool HoldsGrip(const COrvexObject* object) const;
  // The replacing object takes over the grips of the one it replaces, at its
  // own control points, selected as they were. The replaced object keeps its
  // grips, so watchers of the replacement can still read them, until it is
  // purged. Outside a grip edit no grip of either reports moved.
  void CarryGrips(COrvexObject& old_object, COrvexObject& new_object);
  // Turns the object's grips off; the selection watchers hear of the
  // selected ones.
  void DropGrips(COrvexObject& object);
  const COrvexLight* TransformLight(const COrvexLight& light, const XG_Xform& xform);
  // Moves a live object (no light) by a transformed copy that takes over its
  // user data; null when the copy cannot be made or transformed (the object
  // then keeps its data).
  const COrvexObject* MoveObject(const COrvexObject& object, const XG_Xform& xform);
  // A copy of a live object whose user data is held off: a plain object
  // with a mesh of its own copies the mesh into a spare one when there is
  // one; null when the copy cannot be made.
  COrvexObject* DuplicateForMove(COrvexObject& live);
  // The user data of an object's geometry, attributes and the object
  // itself, taken off and given to another object in their order.
  struct HeldUserData;
  static void TakeUserData(COrvexObject& from, HeldUserData& held);
  static void GiveUserData(HeldUserData& held, COrvexObject& to);

  unsigned int m_serial;
  std::vector<std::unique_ptr<COrvexObject>> m_objects;
  // Every object and light by id, whatever its state, so lookups and adds
  // take the same time however large the document is.
  // Its nodes come from a pool of their own, close together, not scattered
  // among the objects.
  std::pmr::unsynchronized_pool_resource m_id_pool;
  std::pmr::unordered_map<GUID, IdSlot, IdHash> m_ids{&m_id_pool};
  // The gaps in m_objects and the first of them (kNoGap when there is none).
  static constexpr std::size_t kNoGap = static_cast<std::size_t>(-1);
  std::size_t m_first_gap = kNoGap;
  std::size_t m_gaps = 0;
  // Replaced objects stay alive for callers holding them until the outermost
  // command ends, ReleaseReplacedObjects outside a command, or the document
  // closes.
  // Shared with undo records that keep them.
  std::vector<std::shared_ptr<COrvexObject>> m_retired;
  // Meshes of plain replaced objects that nothing else held when they were
  // freed, bare of user data, for the copies later moves make: a scene posed
  // tick after tick then makes no new meshes. Each purge keeps as many as it
  // frees and lets go of those the moves since did not take.
  std::vector<std::unique_ptr<XG_Mesh>> m_spare_meshes;
  COrvexLayerTable m_layers;
  COrvexLightTable m_lights;
  COrvexInstanceDefinitionTable m_idefs;
  COrvexMaterialTable m_materials;
  COrvexGroupTable m_groups;
  COrvexDocProperties m_properties;
  std::vector<std::unique_ptr<COrvexView>> m_views;
  std::vector<COrvexUnknownPlugInChunk> m_unknown_chunks;
  // Object records of classes not registered here (a plug-in's that is not
  // loaded), kept as read so that a save writes them back untouched.
  std::vector<std::vector<unsigned char>> m_unknown_objects;
  double m_absolute_tolerance = 0.001;
  CString m_path;
  bool m_modified = false;
  int m_redraw_count = 0;
  int m_deferred_redraw_count = 0;
  int m_history_updates = 0;
  // Set while the selected grips are being moved: replacements keep what
  // the edit marked as moved.
  bool m_grip_edit = false;
  bool m_undo_recording = true;
  bool m_hand_over_user_data = true;
  std::unique_ptr<COrvexDocUndo> m_undo;
};
