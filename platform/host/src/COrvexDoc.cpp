/*
 * Holds a model document's objects, lights, views and settings. Edits follow one path: check that
 * the object belongs here, note its state for undo, make the change, then tell the watchers.
 * Objects and lights sit in separate lists but share one id index, which has to follow an entry
 * whenever it moves. Transforming an object puts a new one in its place; the old one goes to a
 * retired list, so pointers that callers still hold stay good until the purge. That purge also
 * salvages meshes, which later moves fill again. Undo and redo are passed on to the undo helper.
 */
#include "COrvexDoc.h"

#include <XG_Math.h>
#include <XG_Mesh.h>
#include <XG_UUID.h>
#include <XG_UserData.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "COrvexApp.h"
#include "COrvexDocUndo.h"
#include "COrvexGripObject.h"
#include "COrvexInstanceObject.h"
#include "COrvexLight.h"
#include "COrvexPointObject.h"
#include "COrvexView.h"
#include "HostConduits.h"
#include "HostEvents.h"
#include "MainFrameWindow.h"
#include "UserDataCopy.h"

namespace {

// Serials start at 1, since the counter is raised before it is returned. The atomic keeps two
// documents created on different threads from getting the same number.
unsigned int NextDocumentSerial() {
  static std::atomic<unsigned int> serial{0};
  return ++serial;
}

// Hands the transform to every user data on the object: geometry (done by the
// toolkit with the geometry), attributes and the object itself.
bool TransformCopy(COrvexObject& copy, const XG_Xform& xform) {
  if (XG_Geometry* geometry = copy.ModifiableGeometry()) {
    // The geometry goes first because it can refuse. On false, neither the attributes' nor the
    // object's own user data has been transformed, which MoveObject relies on when it gives the
    // data back.
    if (!geometry->Transform(xform)) return false;
  } else if (auto* instance = COrvexInstanceObject::Cast(&copy)) {
    // An instance is moved through its placement matrix. Matrix products depend on order: the new
    // transform is the left factor, the placement it had the right one.
    instance->SetInstanceXform(xform * instance->InstanceXform());
  } else {
    // With neither geometry nor an instance there is nothing to transform, and the callers throw
    // the copy away.
    return false;
  }
  copy.ModifiableAttributes().TransformUserData(xform);
  copy.TransformUserData(xform);
  return true;
}

}  // namespace

// Held while the object is copied without its user data.
struct COrvexDoc::HeldUserData {
  XG_Object geometry;
  XG_Object attributes;
  XG_Object object;
};

// Strips the three places that can carry user data. An object without geometry leaves
// held.geometry as it was.
void COrvexDoc::TakeUserData(COrvexObject& from, HeldUserData& held) {
  if (from.m_geometry != nullptr) HostCopy::MoveUserData(*from.m_geometry, held.geometry);
  HostCopy::MoveUserData(from.m_attributes, held.attributes);
  HostCopy::MoveUserData(from, held.object);
}

// Reverses TakeUserData and serves both ways: onto the copy, or back onto the live object after a
// failure. If the target has no geometry, the held geometry data stays in held and ends with it,
// so a copy must have geometry wherever its source had.
void COrvexDoc::GiveUserData(HeldUserData& held, COrvexObject& to) {
  if (to.m_geometry != nullptr) HostCopy::MoveUserData(held.geometry, *to.m_geometry);
  HostCopy::MoveUserData(held.attributes, to.m_attributes);
  HostCopy::MoveUserData(held.object, to);
}

namespace {

// Gives the position of the last slash or backslash, or npos for a bare file name. For
// C:\jobs\part.kmf that is 7.
std::size_t LastSeparator(const CString& path) {
  const std::wstring text(static_cast<const wchar_t*>(path));
  return text.find_last_of(L"/\\");
}

}  // namespace

// The tables and the undo helper get this document while it is still being built, so their
// constructors may not use members that are initialised after them.
COrvexDoc::COrvexDoc()
    : m_serial(NextDocumentSerial()),
      m_layers(*this),
      m_lights(*this),
      m_idefs(*this),
      m_materials(*this),
      m_groups(*this),
      m_properties(this),
      m_undo(std::make_unique<COrvexDocUndo>(*this)) {}

// The undo records go first: destroying them can run the destructors of custom event handlers,
// which then still find the views and tables in place. The views go next, ahead of the tables, as
// each was made with a reference to this document.
COrvexDoc::~COrvexDoc() {
  m_undo.reset();
  m_views.clear();
}

// ---- Objects

std::size_t COrvexDoc::IdHash::operator()(const GUID& id) const noexcept {
  // Ids are random in most of their bits: folding the two halves is enough.
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  // Makes sure that the two copies below cover the whole id. They use memcpy because a GUID need
  // not be aligned for a 64-bit read.
  static_assert(sizeof(GUID) == sizeof a + sizeof b);
  std::memcpy(&a, &id, sizeof a);
  std::memcpy(&b, reinterpret_cast<const unsigned char*>(&id) + sizeof a, sizeof b);
  // Multiplying one half first keeps equal halves from cancelling out: with a and b both 1, a
  // plain a ^ b gives 0, while this gives 0x9E3779B97F4A7C14. The product is unsigned, so wrapping
  // round is well defined.
  return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
}

// Finds lights as well as other objects, and deleted ones too, because DeleteObject only sets a
// flag and leaves the id in the index. A caller that needs a live object has to test IsDeleted
// itself.
const COrvexObject* COrvexDoc::LookupObject(const GUID& id) const {
  auto it = m_ids.find(id);
  return it != m_ids.end() ? it->second.object : nullptr;
}

// A deleted object still occupies its id, so undo can bring it back without meeting a newcomer
// under the same id.
bool COrvexDoc::IdIsUsed(const GUID& id) const { return m_ids.find(id) != m_ids.end(); }

void COrvexDoc::FreshId(GUID& id) const {
  // An id the caller chose is kept if it is neither nil nor taken. Otherwise new ones are drawn
  // until one is free.
  if (XG_UuidIsNotNil(id) && !IdIsUsed(id)) return;
  do {
    XG_CreateUuid(id);
  } while (IdIsUsed(id));
}

// Objects and lights are numbered separately but share the map, so the light flag decides which
// list an index belongs to. The id of a light gives -1 here, just as an unknown id does;
// LightIndex is the mirror image.
int COrvexDoc::ObjectIndex(const GUID& id) const {
  auto it = m_ids.find(id);
  return it != m_ids.end() && !it->second.light ? it->second.index : -1;
}

int COrvexDoc::LightIndex(const GUID& id) const {
  auto it = m_ids.find(id);
  return it != m_ids.end() && it->second.light ? it->second.index : -1;
}

int COrvexDoc::IndexOfObject(const COrvexObject* object) const {
  if (object == nullptr) return -1;
  const int index = ObjectIndex(object->ModelObjectId());
  // After a replacement the old object still has the id that now leads to its successor. Comparing
  // the pointers keeps such a stale object from being taken for the live one.
  if (index < 0 || m_objects[static_cast<std::size_t>(index)].get() != object) return -1;
  return index;
}

// Accepts lights too, since it goes through the shared id index and not through one list. A
// replaced object fails the last test, because its id leads to the new object; a deleted one
// passes.
bool COrvexDoc::Holds(const COrvexObject* object) const {
  if (object == nullptr || object->m_document != this) return false;
  return LookupObject(object->ModelObjectId()) == object;
}

// Leaves an empty slot instead of erasing, so the indices of the other objects stay right during a
// restore. The id leaves the index at once. PutObjectIn may refill the slot; otherwise
// CloseObjectGaps must run before code such as UnselectAll, which expects an object in each slot.
// The index must be valid.
std::unique_ptr<COrvexObject> COrvexDoc::TakeObjectOut(int index) {
  const auto at = static_cast<std::size_t>(index);
  std::unique_ptr<COrvexObject> object = std::move(m_objects[at]);
  if (object) m_ids.erase(object->ModelObjectId());
  // Only the lowest gap is remembered, as CloseObjectGaps has nothing to shift before it.
  m_first_gap = std::min(m_first_gap, at);
  ++m_gaps;
  return object;
}

void COrvexDoc::PutObjectIn(int index, std::unique_ptr<COrvexObject> object) {
  COrvexObject& put = *object;
  // A negative index means that the object has no slot yet, so it is appended. Any other index
  // must be a slot that TakeObjectOut emptied, or the gap count goes wrong.
  if (index < 0) {
    index = static_cast<int>(m_objects.size());
    m_objects.push_back(std::move(object));
  } else {
    m_objects[static_cast<std::size_t>(index)] = std::move(object);
    --m_gaps;
  }
  IndexId(put, false, index);
}

void COrvexDoc::CloseObjectGaps() {
  // The gaps may all have been refilled, which leaves m_first_gap stale. Resetting it is then
  // enough.
  if (m_gaps == 0) {
    m_first_gap = kNoGap;
    return;
  }
  // Slides the objects down over the gaps, keeping their order. With A, gap, C, gap, E and the
  // first gap at 1, C goes to 1 and E to 2, both are indexed anew, and the list shrinks to 3.
  std::size_t kept = m_first_gap;
  for (std::size_t i = m_first_gap; i < m_objects.size(); ++i) {
    if (!m_objects[i]) continue;
    // The two are still equal when the slot remembered as the first gap has been refilled; nothing
    // needs moving or indexing then.
    if (kept != i) {
      m_objects[kept] = std::move(m_objects[i]);
      IndexId(*m_objects[kept], false, static_cast<int>(kept));
    }
    ++kept;
  }
  m_objects.resize(kept);
  m_first_gap = kNoGap;
  m_gaps = 0;
}

// With ignore_modes an object outside the normal mode may be changed, but still not a deleted one
// or one that this document does not hold.
bool COrvexDoc::CanChange(const COrvexObject* object, bool ignore_modes) const {
  if (!Holds(object) || object->IsDeleted()) return false;
  return ignore_modes || object->IsNormal();
}

// Keeps an object alive after it has left the document, since watchers and callers may still have
// raw pointers to it. PurgeRetiredObjects ends that.
void COrvexDoc::Retire(std::shared_ptr<COrvexObject> object) {
  if (object) m_retired.push_back(std::move(object));
}

// False means that it was too early and nothing was released, so the call has to be made again
// later.
bool COrvexDoc::ReleaseReplacedObjects() {
  // Inside a command, and while its end is heard, callers may still hold
  // what was replaced.
  const COrvexApp& app = OrvexApp();
  if (app.InCommand() > 0 || app.EndingCommand()) return false;
  PurgeRetiredObjects();
  return true;
}

void COrvexDoc::PurgeRetiredObjects() {
  // Spares the moves since the last purge did not take are not needed.
  m_spare_meshes.clear();
  for (auto& object : m_retired) {
    // Undo records may keep a retired object; its grips are of no more use.
    object->m_grips.clear();
    // A mesh only this list holds is about to go: it is kept for a copy.
    XG_Geometry* geometry = object->m_geometry;
    // Salvages only a mesh that would die with this list: a count of 1 means that no undo record
    // shares the object. The typeid test asks for exactly XG_Mesh, as a derived mesh could hold
    // more than a plain mesh assignment replaces. A mesh with user data is passed over, so none of
    // it turns up in a later copy.
    if (object.use_count() != 1 || !object->m_owns_geometry || geometry == nullptr ||
        typeid(*geometry) != typeid(XG_Mesh) || geometry->FirstUserData() != nullptr) {
      continue;
    }
    // Detaches the mesh, so that the object's destructor does not free what the spare list now
    // owns.
    object->m_geometry = nullptr;
    m_spare_meshes.emplace_back(static_cast<XG_Mesh*>(geometry));
  }
  m_retired.clear();
}

// Takes ownership of the object unless it is null or already in a document: from the unique_ptr
// on, a refusal deletes it. Lights are refused because they live in the light table. The object
// may end up with another id, layer or material than it came with.
bool COrvexDoc::AddObject(COrvexObject* object, bool reference) {
  if (object == nullptr) return false;
  // An object of another document is not ours to delete.
  if (object->m_document != nullptr) return false;
  std::unique_ptr<COrvexObject> owned(object);
  if (COrvexLight::Cast(object) != nullptr) return false;
  GUID id = object->ModelObjectId();
  FreshId(id);
  // The id has to be final before it is noted. Undo finds no object under it yet and records it as
  // absent, so undoing takes the object out again.
  m_undo->NoteObject(id);
  object->m_attributes.SetObjectId(id);
  const int layer = object->m_attributes.LayerIndex();
  if (layer < 0 || layer >= m_layers.LayerCount() || m_layers.IsDeleted(layer)) {
    object->m_attributes.SetLayerIndex(m_layers.CurrentLayerIndex());
  }
  if (!m_materials.IsLive(object->m_attributes.MaterialIndex())) {
    // Unlike a layer, a material may be missing, and -1 stands for none.
    object->m_attributes.SetMaterialIndex(-1);
  }
  object->m_document = this;
  object->m_reference = reference;
  object->m_deleted = false;
  object->m_selected = 0;
  // The size of the list is the index the object is about to get, so this has to come before
  // push_back.
  IndexId(*object, false, static_cast<int>(m_objects.size()));
  m_objects.push_back(std::move(owned));
  m_modified = true;
  // Told last, so a watcher that looks the object up finds it indexed and complete.
  HostEvents::AddObject(*this, *object);
  return true;
}

const COrvexObject* COrvexDoc::AddObject(XG_Geometry* geometry,
                                         const COrvexObjectAttributes* attributes, bool reference) {
  if (geometry == nullptr) return nullptr;
  COrvexObject* object =
      attributes != nullptr ? new COrvexObject(geometry, *attributes) : new COrvexObject(geometry);
  // On failure AddObject has already deleted the object, so its pointer must not get out.
  return AddObject(object, reference) ? object : nullptr;
}

const COrvexObject* COrvexDoc::AddPointObject(const XG_3dPoint& point,
                                              const COrvexObjectAttributes* attributes) {
  if (!point.IsValid()) return nullptr;
  COrvexPointObject* object = attributes != nullptr ? new COrvexPointObject(point, *attributes)
                                                    : new COrvexPointObject(point);
  return AddObject(object) ? object : nullptr;
}

// Only flags the object, which keeps its slot and its id. The other indices stay as they are, and
// undo can revive it.
bool COrvexDoc::DeleteObject(const COrvexObject* object, bool /*quiet*/, bool ignore_modes) {
  if (!CanChange(object, ignore_modes)) return false;
  if (COrvexLight::Cast(object) != nullptr) {
    return m_lights.DeleteLight(m_lights.FindLight(object->ModelObjectId()));
  }
  // Unselecting comes first because SetSelection turns deleted objects away.
  if (object->m_selected != 0) SetSelection(object, 0);
  COrvexObject* live = m_objects[static_cast<std::size_t>(IndexOfObject(object))].get();
  DropGrips(*live);
  // Noted before the flag changes, as undo copies the object as it stands at this moment.
  m_undo->NoteObject(live->ModelObjectId());
  live->m_deleted = true;
  m_modified = true;
  HostEvents::DeleteObject(*this, *live);
  return true;
}

// Puts the new object into the old one's slot under the old id. From the unique_ptr on a refusal
// deletes new_object; one that already belongs to a document is left alone. Lights are refused
// here, and TransformLight does the same job for them.
bool COrvexDoc::ReplaceObject(const COrvexObject* old_object, COrvexObject* new_object) {
  if (new_object == nullptr) return false;
  if (new_object->m_document != nullptr) return false;
  std::unique_ptr<COrvexObject> owned(new_object);
  const int index = IndexOfObject(old_object);
  if (index < 0 || old_object->m_document != this || old_object->IsDeleted()) return false;
  if (COrvexLight::Cast(new_object) != nullptr) return false;

  new_object->m_attributes.SetObjectId(old_object->ModelObjectId());
  const int layer = new_object->m_attributes.LayerIndex();
  if (layer < 0 || layer >= m_layers.LayerCount()) {
    new_object->m_attributes.SetLayerIndex(old_object->m_attributes.LayerIndex());
  }
  if (!m_materials.IsLive(new_object->m_attributes.MaterialIndex())) {
    new_object->m_attributes.SetMaterialIndex(-1);
  }
  new_object->m_document = this;
  new_object->m_reference = old_object->m_reference;
  new_object->m_deleted = false;
  // The selection passes on only to an object in the normal mode, which is the rule SetSelection
  // keeps.
  new_object->m_selected = new_object->IsNormal() ? old_object->m_selected : 0;

  std::shared_ptr<COrvexObject> old = std::move(m_objects[static_cast<std::size_t>(index)]);
  // Undo keeps the replaced object itself, which no one changes from here.
  m_undo->NoteReplacedObject(old, index);
  m_objects[static_cast<std::size_t>(index)] = std::move(owned);
  IndexId(*new_object, false, index);
  // Marked only after the note above, which reads this flag for the state before. Set any earlier,
  // undo would bring the object back as a deleted one.
  old->m_deleted = true;
  old->m_selected = 0;
  // The raw pointer stays good after the move below, since the retired list holds the object while
  // the watchers are told.
  COrvexObject* old_raw = old.get();
  Retire(std::move(old));
  m_modified = true;
  CarryGrips(*old_raw, *new_object);
  HostEvents::ReplaceObject(*this, *old_raw, *new_object);
  HostEvents::DeleteObject(*this, *old_raw);
  HostEvents::AddObject(*this, *new_object);
  return true;
}

const COrvexObject* COrvexDoc::ReplaceObject(const COrvexObject* old_object,
                                             XG_Geometry* geometry) {
  if (geometry == nullptr) return nullptr;
  // The caller has given the geometry away, so a refusal at this point has to delete it. Further
  // on the new object has it.
  if (IndexOfObject(old_object) < 0 || old_object->IsDeleted()) {
    delete geometry;
    return nullptr;
  }
  COrvexObjectAttributes attributes = old_object->Attributes();
  auto* object = new COrvexObject(geometry, attributes);
  return ReplaceObject(old_object, object) ? object : nullptr;
}

// Returns the replacement when the original is to go, the added copy when it stays, and null when
// the change is refused or fails.
const COrvexObject* COrvexDoc::TransformObject(const COrvexObject* object, const XG_Xform& xform,
                                               bool delete_original, bool ignore_modes,
                                               bool /*add_history*/) {
  if (!CanChange(object, ignore_modes) || !xform.IsValid()) return nullptr;

  if (const COrvexLight* light = COrvexLight::Cast(object)) return TransformLight(*light, xform);

  // A moved object is the same thing: it keeps all its user data. When no
  // undo record needs the object as it stands, the data is handed over, so
  // nothing of it is copied. A copy keeps only what copies carry.
  if (delete_original && m_hand_over_user_data &&
      !m_undo->WouldKeepObject(object->ModelObjectId())) {
    return MoveObject(*object, xform);
  }
  std::unique_ptr<COrvexObject> copy(delete_original ? object->DuplicateWithAllUserData()
                                                     : object->Duplicate());
  if (!copy || !TransformCopy(*copy, xform)) return nullptr;
  COrvexObject* raw = copy.get();
  // On failure the copy was already deleted by the call it was released to, so null is returned
  // and not its pointer.
  if (delete_original) {
    return ReplaceObject(object, copy.release()) ? raw : nullptr;
  }
  // A nil id makes AddObject draw a fresh one for the copy.
  raw->m_attributes.SetObjectId(GUID());
  return AddObject(copy.release()) ? raw : nullptr;
}

// The object must be live, in the object list and no light, and no open record may still need its
// state. TransformObject checks all of this before calling.
const COrvexObject* COrvexDoc::MoveObject(const COrvexObject& object, const XG_Xform& xform) {
  COrvexObject& live = *m_objects[static_cast<std::size_t>(IndexOfObject(&object))];
  // The copy is made while the data is off the object, so none of it is
  // copied; whatever fails gives the data back.
  HeldUserData held;
  TakeUserData(live, held);
  std::unique_ptr<COrvexObject> copy(DuplicateForMove(live));
  if (!copy) {
    GiveUserData(held, live);
    return nullptr;
  }
  // The copy gets the data before the transform, so that the data is transformed along with it.
  GiveUserData(held, *copy);
  if (!TransformCopy(*copy, xform)) {
    // The geometry refused the transform before any user data heard of it.
    TakeUserData(*copy, held);
    GiveUserData(held, live);
    return nullptr;
  }
  COrvexObject* raw = copy.get();
  // The object is live and no light, so the replacement cannot be refused
  // (it would take the data with it).
  const bool replaced = ReplaceObject(&live, copy.release());
  assert(replaced && "a live object's replacement is refused only for lights");
  return replaced ? raw : nullptr;
}

// Gives a duplicate whose mesh, where possible, is a spare one filled by assignment. MoveObject
// calls it while the user data is off the object, so the assignment has none to copy.
COrvexObject* COrvexDoc::DuplicateForMove(COrvexObject& live) {
  XG_Geometry* geometry = live.m_geometry;
  // Only a plain object's own mesh: other kinds copy more than the mesh.
  if (m_spare_meshes.empty() || typeid(live) != typeid(COrvexObject) || !live.m_owns_geometry ||
      geometry == nullptr || typeid(*geometry) != typeid(XG_Mesh)) {
    return live.Duplicate();
  }
  // The object is copied without its geometry, which goes into the spare;
  // the live object gets its geometry back even when the copy throws.
  struct GeometryBack {
    COrvexObject& object;
    XG_Geometry* geometry;
    ~GeometryBack() { object.m_geometry = geometry; }
  };
  COrvexObject* copy = nullptr;
  {
    GeometryBack back{live, geometry};
    live.m_geometry = nullptr;
    copy = live.Duplicate();
  }
  if (copy == nullptr) return nullptr;
  std::unique_ptr<COrvexObject> owned(copy);
  // Both the spare and the copy are owned by smart pointers here, so neither is lost if the mesh
  // assignment throws.
  std::unique_ptr<XG_Mesh> mesh = std::move(m_spare_meshes.back());
  m_spare_meshes.pop_back();
  *mesh = *static_cast<const XG_Mesh*>(geometry);
  owned->SetGeometry(mesh.release());
  return owned.release();
}

const COrvexLight* COrvexDoc::TransformLight(const COrvexLight& light, const XG_Xform& xform) {
  // Lights live in the light table: a moved light is a new light object in
  // the old one's place, with the old id, as for other objects.
  const int index = LightIndex(light.ModelObjectId());
  std::unique_ptr<COrvexLight> moved(COrvexLight::Cast(light.DuplicateWithAllUserData()));
  if (index < 0 || !moved || !TransformCopy(*moved, xform)) return nullptr;
  XG_Light old_settings;
  HostCopy::AssignLight(old_settings, light.Light());
  // Noted before the table entry changes, since undo copies the entry at this moment.
  m_undo->NoteLight(index);
  moved->m_document = this;
  moved->m_selected = moved->IsNormal() ? light.m_selected : 0;
  std::unique_ptr<COrvexLight>& entry = m_lights.m_lights[static_cast<std::size_t>(index)];
  std::unique_ptr<COrvexLight> old = std::move(entry);
  entry = std::move(moved);
  // The id has to lead to the new light before the watchers are told, as they may look it up.
  IndexId(*entry, true, index);
  old->m_deleted = true;
  old->m_selected = 0;
  COrvexLight* old_raw = old.get();
  COrvexLight* new_raw = entry.get();
  Retire(std::move(old));
  m_modified = true;
  HostEvents::ReplaceObject(*this, *old_raw, *new_raw);
  HostEvents::DeleteObject(*this, *old_raw);
  HostEvents::AddObject(*this, *new_raw);
  HostEvents::LightTableEvent(COrvexEventWatcher::light_modified, m_lights, index, &old_settings);
  return new_raw;
}

// Asks only that the object is held and not deleted. It therefore works on objects outside the
// normal mode too, which is how they can be given another mode.
bool COrvexDoc::ModifyObjectAttributes(const COrvexObject* object,
                                       const COrvexObjectAttributes& attributes, bool /*quiet*/) {
  if (!Holds(object) || object->IsDeleted()) return false;
  const int layer = attributes.LayerIndex();
  // A bad layer or material is refused here, where AddObject would correct it.
  if (layer < 0 || layer >= m_layers.LayerCount() || m_layers.IsDeleted(layer)) return false;
  const int material = attributes.MaterialIndex();
  if (material != -1 && !m_materials.IsLive(material)) return false;
  auto* live = const_cast<COrvexObject*>(object);
  if (COrvexLight::Cast(live) != nullptr) {
    m_undo->NoteLight(LightIndex(live->ModelObjectId()));
  } else {
    m_undo->NoteObject(live->ModelObjectId());
  }
  // The watchers get the attributes as they were, user data and all. When the
  // live attributes are replaced, their user data moves over rather than being
  // copied; the caller's own attributes are copied in.
  const bool same = &attributes == &live->m_attributes;
  XG_Object held;
  if (!same) HostCopy::MoveUserData(live->m_attributes, held);
  COrvexObjectAttributes old_attributes = live->m_attributes;
  // When the caller passes the object's own attributes, nothing may be moved off them, since they
  // are also the source of the assignment. The old copy has its user data completed instead.
  if (same) {
    HostCopy::CompleteUserData(live->m_attributes, old_attributes);
  } else {
    HostCopy::MoveUserData(held, old_attributes);
  }
  const GUID id = live->ModelObjectId();
  live->m_attributes = attributes;
  // The incoming attributes may carry another id. Putting the old one back keeps the object
  // reachable through the id index.
  live->m_attributes.SetObjectId(id);
  if (auto* light = COrvexLight::Cast(live)) {
    // The light record's name follows the attributes.
    if (auto* record = XG_Light::Cast(light->ModifiableGeometry())) {
      record->SetName(live->m_attributes.Name());
    }
  }
  // The new attributes can take the object out of the normal mode, and it then loses its selection
  // and its grips.
  if (!live->IsNormal() && live->m_selected != 0) SetSelection(live, 0);
  if (!live->IsNormal()) DropGrips(*live);
  m_modified = true;
  HostEvents::ModifyObjectAttributes(*this, *live, old_attributes);
  return true;
}

const COrvexObject* COrvexDoc::DuplicateObject(const COrvexObject* object) {
  // Lights are turned away up front, as AddObject would refuse the copy anyway.
  if (!Holds(object) || object->IsDeleted() || COrvexLight::Cast(object) != nullptr) {
    return nullptr;
  }
  COrvexObject* copy = object->Duplicate();
  if (copy == nullptr) return nullptr;
  copy->m_attributes.SetObjectId(GUID());
  return AddObject(copy) ? copy : nullptr;
}

// State 0 is unselected and other values are selected; 2 is the one UnselectAll may spare. Returns
// true only if the state changed. Going from 1 to 2 returns true but sends no notice, since
// watchers hear only of objects that enter or leave the selection.
bool COrvexDoc::SetSelection(const COrvexObject* object, int state) {
  if (!(Holds(object) || HoldsGrip(object)) || object->IsDeleted()) return false;
  if (state != 0 && !object->IsNormal()) return false;
  if (object->m_selected == state) return false;
  const bool was_selected = object->m_selected != 0;
  object->m_selected = state;
  if (was_selected == (state != 0)) return true;
  XG_SimpleArray<const COrvexObject*> selected;
  XG_SimpleArray<const COrvexObject*> unselected;
  (state != 0 ? selected : unselected).Append(object);
  HostEvents::SelectionChanged(*this, selected, unselected);
  return true;
}

// Gathers everything it unselects into one notice, where SetSelection sends one for each object.
// Objects in state 2 stay selected unless the caller asks to ignore that. Returns how many were
// unselected.
int COrvexDoc::UnselectAll(bool ignore_persistent_selections) {
  XG_SimpleArray<const COrvexObject*> selected;
  XG_SimpleArray<const COrvexObject*> unselected;
  auto unselect = [&](COrvexObject* object) {
    if (object->m_selected == 0) return;
    if (object->m_selected == 2 && !ignore_persistent_selections) return;
    object->m_selected = 0;
    unselected.Append(object);
  };
  for (auto& object : m_objects) {
    unselect(object.get());
    for (auto& grip : object->m_grips) unselect(grip.get());
  }
  for (auto& light : m_lights.m_lights) unselect(light.get());
  HostEvents::SelectionChanged(*this, selected, unselected);
  return unselected.Count();
}

// ---- Properties

bool COrvexDoc::SetAbsoluteTolerance(double tolerance) {
  // The negated comparison also turns NaN away, for which tolerance > 0.0 is false, together with
  // zero and negative values.
  if (!(tolerance > 0.0) || !XG_IsValid(tolerance)) return false;
  // Setting the value already in force succeeds without an undo entry or a notice.
  if (tolerance == m_absolute_tolerance) return true;
  m_undo->NoteProperties();
  m_absolute_tolerance = tolerance;
  m_modified = true;
  HostEvents::DocumentPropertiesChanged(*this);
  return true;
}

// ---- Views

int COrvexDoc::GetViewList(XG_SimpleArray<COrvexView*>& views, bool standard_views,
                           bool page_views) const {
  // Views are appended to whatever the array already holds, so the result counts only those added
  // here.
  int count = 0;
  for (const auto& view : m_views) {
    if (view->IsPageView() ? page_views : standard_views) {
      views.Append(view.get());
      ++count;
    }
  }
  return count;
}

COrvexView* COrvexDoc::NewView(bool page_view, const XG_Viewport* vp) {
  auto view = std::make_unique<COrvexView>(*this, page_view);
  if (vp != nullptr) {
    XG_Viewport& target = view->MainViewport().ModifiableVP();
    HostCopy::AssignViewport(target, *vp);
    // The assigned viewport may bring its source's id. A nil id, or one under which the
    // application already finds a view, is replaced, so that a lookup by id stays unambiguous.
    GUID id = target.ViewportId();
    while (XG_UuidIsNil(id) || OrvexApp().LookupView(id) != nullptr) XG_CreateUuid(id);
    target.SetViewportId(id);
  }
  COrvexView* raw = view.get();
  m_views.push_back(std::move(view));
  // The view is in the list before the watchers hear of it.
  HostEvents::CreateView(raw);
  // A new view shows a camera nobody has seen yet.
  HostConduits::CameraChanged(raw->MainViewport());
  return raw;
}

bool COrvexDoc::DestroyView(COrvexView* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(),
                         [view](const std::unique_ptr<COrvexView>& v) { return v.get() == view; });
  if (view == nullptr || it == m_views.end()) return false;
  // The watchers are told while the view is still whole and in the list.
  HostEvents::DestroyView(view);
  // Holding the view here keeps it alive until the active view has been switched away from it. It
  // is destroyed on return.
  std::unique_ptr<COrvexView> owned = std::move(*it);
  m_views.erase(it);
  COrvexApp& app = OrvexApp();
  if (app.ActiveView() == view) {
    app.SetActiveView(nullptr);
    // The first remaining view takes over, but only if this is the active document.
    if (!m_views.empty() && app.ActiveDoc() == this) app.SetActiveView(m_views.front().get());
  }
  return true;
}

bool COrvexDoc::RenameView(COrvexView* view, const wchar_t* name) {
  if (view == nullptr || view->Document() != this) return false;
  view->MainViewport().ModifiableVP().SetName(name != nullptr ? name : L"");
  HostEvents::RenameView(view);
  return true;
}

// ---- Model file

void COrvexDoc::SetPathName(const wchar_t* path) { m_path = path != nullptr ? path : L""; }

// A path without a separator gives an empty folder. A separator in first place is kept, so
// /part.kmf gives / while C:\jobs\part.kmf gives C:\jobs.
CString COrvexDoc::ModelFolder() const {
  const std::size_t separator = LastSeparator(m_path);
  if (separator == std::wstring::npos) return CString();
  const std::wstring text(static_cast<const wchar_t*>(m_path));
  return CString(text.substr(0, separator == 0 ? 1 : separator).c_str());
}

// Drops the folder and the last extension, so part.v2.kmf gives part.v2. A dot in first place
// starts no extension, so .part stays as it is.
CString COrvexDoc::GetTitle() const {
  if (m_path.GetLength() == 0) return CString(L"Untitled");
  const std::wstring text(static_cast<const wchar_t*>(m_path));
  const std::size_t separator = LastSeparator(m_path);
  std::wstring name = separator == std::wstring::npos ? text : text.substr(separator + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return CString(name.c_str());
}

// ---- Redraw

void COrvexDoc::Redraw() {
  ++m_redraw_count;
  for (auto& view : m_views) view->Redraw();
}

void COrvexDoc::DeferredRedraw() {
  ++m_deferred_redraw_count;
  HostMainFrame::DeferredRedraw(*this);
}

// ---- Undo

unsigned int COrvexDoc::BeginUndoRecordEx(const wchar_t* name) { return m_undo->Begin(name); }
// Expects the number that BeginUndoRecordEx returned. With nested begins, only the last matching
// end closes the record.
bool COrvexDoc::EndUndoRecord(unsigned int undo_record_sn) { return m_undo->End(undo_record_sn); }
unsigned int COrvexDoc::CurrentUndoRecordSerialNumber() const { return m_undo->CurrentRecord(); }
bool COrvexDoc::UndoActive() const { return m_undo->UndoActive(); }
bool COrvexDoc::RedoActive() const { return m_undo->RedoActive(); }

// Returns the former setting so that the caller can put it back. The undo helper reads the flag
// when a record begins, so a record that is already open goes on.
bool COrvexDoc::EnableUndoRecording(bool enable) {
  const bool previous = m_undo_recording;
  m_undo_recording = enable;
  return previous;
}

// The handler is taken over only when this returns true.
bool COrvexDoc::AddCustomUndoEvent(COrvexUndoEventHandler* handler) {
  return m_undo->AddCustomEvent(handler);
}

bool COrvexDoc::Undo() { return m_undo->Undo(); }
bool COrvexDoc::Redo() { return m_undo->Redo(); }
int COrvexDoc::UndoRecordCount() const { return m_undo->UndoCount(); }
int COrvexDoc::RedoRecordCount() const { return m_undo->RedoCount(); }
void COrvexDoc::ClearUndoRecords() { m_undo->Clear(); }
int COrvexDoc::NewestUndoRecordEntryCount() const { return m_undo->NewestRecordEntries(); }
// Writes object states out to measure them, so it costs far more than NewestUndoRecordSize, which
// reads a stored number.
std::size_t COrvexDoc::NewestUndoRecordByteCount() const { return m_undo->NewestRecordBytes(); }
const wchar_t* COrvexDoc::NewestUndoRecordName() const { return m_undo->NewestRecordName(); }
std::size_t COrvexDoc::UndoMemoryLimit() const { return m_undo->MemoryLimit(); }
void COrvexDoc::SetUndoMemoryLimit(std::size_t bytes) { m_undo->SetMemoryLimit(bytes); }
std::size_t COrvexDoc::UndoMemoryInUse() const { return m_undo->MemoryInUse(); }
std::size_t COrvexDoc::NewestUndoRecordSize() const { return m_undo->NewestRecordSize(); }
