/*
 * Provides the root of the class hierarchy, with run-time kind checks and a list of user data on
 * each object. The list is singly linked through m_next, and m_owner points back from each item to
 * its holder. A successful attach hands the item to the object, which deletes it on destruction or
 * before taking over another object's data, while a detach gives it back to the caller.
 */
#include "XG_Object.h"

#include "XG_UserData.h"
#include "XG_Xform.h"

const XG_ClassId XG_Object::m_class_id("XG_Object", "", nullptr, nullptr,
                                       "D320ACC0-714E-4F5C-94A3-921B8A07B7E1");

XG_Object::XG_Object() = default;

XG_Object::XG_Object(const XG_Object& source) { CopyUserData(source); }

XG_Object& XG_Object::operator=(const XG_Object& source) {
  if (this != &source) CopyUserData(source);
  return *this;
}

XG_Object::~XG_Object() { PurgeUserData(); }

const XG_ClassId* XG_Object::ClassId() const { return &m_class_id; }

XG_Object* XG_Object::DuplicateObject() const { return nullptr; }

bool XG_Object::IsKindOf(const XG_ClassId* class_id) const {
  const XG_ClassId* own = ClassId();
  return own != nullptr && own->IsDerivedFrom(class_id);
}

XG_ObjectType XG_Object::ObjectType() const { return XG_UnknownObject; }

bool XG_Object::IsValid() const { return true; }

bool XG_Object::Write(XG_BinaryArchive&) const { return false; }

bool XG_Object::Read(XG_BinaryArchive&) { return false; }

// When this returns false, the item still belongs to the caller. IDs are unique within one object.
bool XG_Object::AttachUserData(XG_UserData* user_data) {
  if (user_data == nullptr || user_data->m_owner != nullptr) return false;
  // User data is itself an XG_Object with its own list, so an item attached to itself would delete
  // itself again on destruction.
  if (user_data == static_cast<XG_Object*>(this)) return false;
  if (user_data->m_userdata_id == GUID{}) return false;
  for (XG_UserData* u = m_userdata_list; u != nullptr; u = u->m_next) {
    if (u->m_userdata_id == user_data->m_userdata_id) return false;
  }
  // Appended, so that copies and archives keep the order of attachment.
  XG_UserData** tail = &m_userdata_list;
  while (*tail != nullptr) tail = &(*tail)->m_next;
  *tail = user_data;
  user_data->m_owner = this;
  user_data->m_next = nullptr;
  return true;
}

bool XG_Object::DetachUserData(XG_UserData* user_data) {
  if (user_data == nullptr || user_data->m_owner != this) return false;
  // Walks the links rather than the items, so removing the head needs no special case.
  for (XG_UserData** link = &m_userdata_list; *link != nullptr; link = &(*link)->m_next) {
    if (*link == user_data) {
      *link = user_data->m_next;
      user_data->m_owner = nullptr;
      user_data->m_next = nullptr;
      return true;
    }
  }
  return false;
}

// An item's own ID wins over a class ID, even when the class match comes earlier in the list,
// hence two passes.
XG_UserData* XG_Object::GetUserData(const GUID& id) const {
  for (XG_UserData* u = m_userdata_list; u != nullptr; u = u->m_next) {
    if (u->m_userdata_id == id) return u;
  }
  for (XG_UserData* u = m_userdata_list; u != nullptr; u = u->m_next) {
    const XG_ClassId* c = u->ClassId();
    if (c != nullptr && c->Uuid() == id) return u;
  }
  return nullptr;
}

void XG_Object::PurgeUserData() {
  while (m_userdata_list != nullptr) {
    XG_UserData* u = m_userdata_list;
    // Unlinked before the delete, so the list does not point at an item being destroyed.
    m_userdata_list = u->m_next;
    u->m_owner = nullptr;
    u->m_next = nullptr;
    delete u;
  }
}

void XG_Object::CopyUserData(const XG_Object& source, UserDataCopy which) {
  if (&source == this) return;
  PurgeUserData();
  for (const XG_UserData* u = source.m_userdata_list; u != nullptr; u = u->m_next) {
    if (which == UserDataCopy::Copyable && u->m_copy_count <= 0) continue;
    XG_Object* duplicate = u->DuplicateObject();
    XG_UserData* copy = XG_UserData::Cast(duplicate);
    // Deletes through duplicate, since copy is null when the cast fails.
    if (copy == nullptr || !AttachUserData(copy)) delete duplicate;
  }
}

void XG_Object::TransformUserData(const XG_Xform& xform) {
  for (XG_UserData* u = m_userdata_list; u != nullptr; u = u->m_next) u->Transform(xform);
}
