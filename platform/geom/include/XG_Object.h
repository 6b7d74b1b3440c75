#pragma once

// The root of the toolkit's classes: run-time class information, archive
// reading and writing, and the user data attached to an object.
//
// A class that is written to archives or re-created by class id declares
// itself with XG_OBJECT_DECLARE(cls) inside its body and registers with
// XG_OBJECT_IMPLEMENT(cls, base, "class id text") in one source file
// (XG_VIRTUAL_OBJECT_IMPLEMENT for abstract classes). Together they give the
// class its static record (cls::m_class_id), ClassId, DuplicateObject, a typed
// Duplicate and Cast, and register a create function (a new default instance)
// and a copy function (assignment, when both objects are of the class).
//
// User data: an object owns the user data attached to it. Copying an object
// (copy constructor, assignment, Duplicate) copies the user data whose copy
// count is positive; the rest stays behind.

#include <windows.h>

#include <type_traits>

#include <win32/OrvexExport.h>

#include "XG_ClassId.h"

class XG_BinaryArchive;
class XG_UserData;
class XG_Xform;

// Object type codes (XG_Object::ObjectType).
enum XG_ObjectType : unsigned int {
  XG_UnknownObject = 0,
  XG_PointObject = 1,
  XG_PointCloudObject = 2,
  XG_CurveObject = 4,
  XG_SurfaceObject = 8,
  XG_PolysurfaceObject = 16,
  XG_MeshObject = 32,
  XG_LightObject = 256,
  XG_GripObject = 16384,
};

class ORVEX_EXPORT XG_Object {
 public:
  static const XG_ClassId m_class_id;

  XG_Object();
  XG_Object(const XG_Object& source);
  XG_Object& operator=(const XG_Object& source);
  virtual ~XG_Object();

  // Run-time class information.
  virtual const XG_ClassId* ClassId() const;
  // A new copy of the same class with the copyable user data; null for a class
  // that cannot be made (abstract ones).
  virtual XG_Object* DuplicateObject() const;
  XG_Object* Duplicate() const { return DuplicateObject(); }
  bool IsKindOf(const XG_ClassId* class_id) const;
  static XG_Object* Cast(XG_Object* object) { return object; }
  static const XG_Object* Cast(const XG_Object* object) { return object; }

  virtual XG_ObjectType ObjectType() const;
  virtual bool IsValid() const;

  // The object's own data. The archive frames it (class id, a chunk of its
  // own, then its user data) in XG_BinaryArchive::WriteObject; Write and Read
  // see only their own bytes. The base has no archive form and answers false.
  virtual bool Write(XG_BinaryArchive& archive) const;
  virtual bool Read(XG_BinaryArchive& archive);

  // User data. Attaching takes ownership; it fails for null, for user data that
  // already has an owner, a nil user-data id, or an id already attached here.
  bool AttachUserData(XG_UserData* user_data);
  // Gives ownership back to the caller; false when it is not attached here.
  bool DetachUserData(XG_UserData* user_data);
  // The first attached user data whose user-data id, or else class id, is the
  // given id; null when there is none.
  XG_UserData* GetUserData(const GUID& id) const;
  XG_UserData* FirstUserData() const { return m_userdata_list; }
  // Deletes all attached user data.
  void PurgeUserData();
  // Which of the source's user data a copy takes: a copied object takes the
  // items whose copy count is positive; an undo snapshot takes every item, so
  // that undo puts back exactly what was there.
  enum class UserDataCopy { Copyable, All };
  // Replaces this object's user data by copies of the source's.
  void CopyUserData(const XG_Object& source, UserDataCopy which = UserDataCopy::Copyable);
  // Hands the transform to every attached user data (XG_UserData::Transform).
  void TransformUserData(const XG_Xform& xform);

 private:
  XG_UserData* m_userdata_list = nullptr;
};

// The class record of a class, for IsKindOf and the like.
#define XG_CLASS_ID(cls) (&cls::m_class_id)

// Inside the class body; leaves the body in its public section.
#define XG_OBJECT_DECLARE(cls)                     \
 public:                                           \
  static const XG_ClassId m_class_id;              \
  static cls* Cast(XG_Object* object);             \
  static const cls* Cast(const XG_Object* object); \
  const XG_ClassId* ClassId() const override;      \
  XG_Object* DuplicateObject() const override;     \
  cls* Duplicate() const { return static_cast<cls*>(DuplicateObject()); }

#define XG_OBJECT_IMPLEMENT_COMMON_(cls, base, uuid_text, create, copy)                          \
  static_assert(std::is_base_of_v<base, cls>, #cls " must derive from " #base);                  \
  const XG_ClassId cls::m_class_id(#cls, #base, create, copy, uuid_text);                        \
  cls* cls::Cast(XG_Object* object) {                                                            \
    return (object && object->IsKindOf(&cls::m_class_id)) ? static_cast<cls*>(object) : nullptr; \
  }                                                                                              \
  const cls* cls::Cast(const XG_Object* object) {                                                \
    return (object && object->IsKindOf(&cls::m_class_id)) ? static_cast<const cls*>(object)      \
                                                          : nullptr;                             \
  }                                                                                              \
  const XG_ClassId* cls::ClassId() const { return &cls::m_class_id; }

// In one source file, at namespace scope. base is the base class (a name, not a
// text); the class needs a default and a copy constructor and an assignment.
#define XG_OBJECT_IMPLEMENT(cls, base, uuid_text)                                   \
  static XG_Object* XG_Create_##cls() { return new cls(); }                         \
  static bool XG_Copy_##cls(const XG_Object* source, XG_Object* destination) {      \
    const cls* s = cls::Cast(source);                                               \
    cls* d = cls::Cast(destination);                                                \
    if (!s || !d) return false;                                                     \
    if (s != d) *d = *s;                                                            \
    return true;                                                                    \
  }                                                                                 \
  XG_OBJECT_IMPLEMENT_COMMON_(cls, base, uuid_text, XG_Create_##cls, XG_Copy_##cls) \
  XG_Object* cls::DuplicateObject() const { return new cls(*this); }

// For abstract classes: registered for IsKindOf and base-class lookups, but
// never created, copied or duplicated through the registry.
#define XG_VIRTUAL_OBJECT_IMPLEMENT(cls, base, uuid_text)             \
  XG_OBJECT_IMPLEMENT_COMMON_(cls, base, uuid_text, nullptr, nullptr) \
  XG_Object* cls::DuplicateObject() const { return nullptr; }
