#pragma once

// A handle's counted reference on the wrapper of one host thing (an object,
// a light, a layer or a render content). Every reference of the same id meets
// the same wrapper through the wrapper map; the first one makes the wrapper,
// the last one to go removes it from the map, which deletes it (and so
// commits what is pending).
//
// Handles of things that do not resolve are bound to temporary things of
// their own, and those carry the nil id. They must not meet in one map entry,
// each with a different temporary thing behind one wrapper: a nil id gets a
// wrapper of its own, outside the map, owned by the reference.
//
// W is a wrapper class with Id(), AddReference() and ReleaseReference()
// (answering the references left).

#include <afx.h>
#include <windows.h>

#include "CZVKQvWrapperMap.h"

template <class W>
class CZVKQvWrapperRef {
 public:
  // make() answers a new wrapper for the thing; it is called only when the map
  // has none for the id (always for the nil id).
  template <class Make>
  CZVKQvWrapperRef(IZVKQvWrapperMap<W>& map, const GUID& id, Make&& make) : m_id(id), m_map(&map) {
    CSingleLock lock(&m_section, TRUE);
    if (IsNil(id)) {
      m_wrapper = make();
      m_private = true;
    } else {
      m_wrapper = map.Find(id);
      if (m_wrapper == nullptr) {
        m_wrapper = make();
        if (m_wrapper != nullptr && !map.Add(m_wrapper)) m_private = true;
      }
    }
    if (m_wrapper != nullptr) m_wrapper->AddReference();
  }
  ~CZVKQvWrapperRef() {
    CSingleLock lock(&m_section, TRUE);
    if (m_wrapper == nullptr || m_wrapper->ReleaseReference() > 0) return;
    if (m_private) {
      delete m_wrapper;
    } else {
      m_map->Remove(m_id);
    }
    m_wrapper = nullptr;
  }
  CZVKQvWrapperRef(const CZVKQvWrapperRef&) = delete;
  CZVKQvWrapperRef& operator=(const CZVKQvWrapperRef&) = delete;

  // Null only when the wrapper could not be made.
  W* Wrapper() const { return m_wrapper; }
  const GUID& Id() const { return m_id; }

 private:
  static bool IsNil(const GUID& id) {
    static const GUID nil = GUID();
    return std::memcmp(&id, &nil, sizeof(GUID)) == 0;
  }

  GUID m_id;
  IZVKQvWrapperMap<W>* m_map;
  W* m_wrapper = nullptr;
  // The wrapper is not in the map (nil id, or the map could not take it).
  bool m_private = false;
  CCriticalSection m_section;
};
