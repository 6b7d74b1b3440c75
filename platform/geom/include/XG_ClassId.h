#pragma once

// The run-time class record of the toolkit and the process-wide class registry.
//
// Every class derived from XG_Object that is written to archives has one static
// XG_ClassId (made by XG_OBJECT_IMPLEMENT, see XG_Object.h). Constructing the
// record registers the class under its class id; destroying it (a plug-in being
// unloaded) takes it out again. Archives re-create objects by class id through
// the registry, which is why plug-in classes register themselves at load.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include <win32/OrvexExport.h>

class XG_Object;

class ORVEX_EXPORT XG_ClassId {
 public:
  // A new default instance of the class, or null for a class that cannot be made.
  using CreateFunction = XG_Object* (*)();
  // Copies source into destination; false (nothing copied) when either is not
  // of the class.
  using CopyFunction = bool (*)(const XG_Object* source, XG_Object* destination);

  // class_id_text: the 36-character form, with or without braces, either case.
  // A malformed text, or a class id or class name that another record already
  // holds, leaves the record unregistered (IsRegistered false).
  XG_ClassId(const char* class_name, const char* base_class_name, CreateFunction create,
             CopyFunction copy, const char* class_id_text);
  ~XG_ClassId();
  XG_ClassId(const XG_ClassId&) = delete;
  XG_ClassId& operator=(const XG_ClassId&) = delete;

  const char* ClassName() const { return m_class_name.c_str(); }
  const char* BaseClassName() const { return m_base_class_name.c_str(); }
  const GUID& Uuid() const { return m_uuid; }
  bool IsRegistered() const { return m_registered; }

  // The registered record named by BaseClassName; null for the root or when
  // the base is not registered. Looked up by name once per change of the
  // registry and kept, so that class checks take no lock and compare no
  // names while the registry stays as it is.
  const XG_ClassId* BaseClass() const;
  // True for the class itself and for every class it derives from.
  bool IsDerivedFrom(const XG_ClassId* potential_base) const;

  XG_Object* Create() const { return m_create ? m_create() : nullptr; }
  bool Copy(const XG_Object* source, XG_Object* destination) const;

  // Registry lookups; null when nothing is registered under the name or id.
  static const XG_ClassId* ClassId(const char* class_name);
  static const XG_ClassId* ClassId(const GUID& class_uuid);

 private:
  std::string m_class_name;
  std::string m_base_class_name;
  CreateFunction m_create;
  CopyFunction m_copy;
  GUID m_uuid;
  bool m_registered;
  // BaseClass as looked up at registry generation m_base_generation (0:
  // never). Written under the registry's lock, the base before the
  // generation, so a reader that sees the current generation sees its base.
  mutable std::atomic<const XG_ClassId*> m_base{nullptr};
  mutable std::atomic<std::uint64_t> m_base_generation{0};
};
