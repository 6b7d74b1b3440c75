#pragma once

// A small set of UUIDs in the order they were added: for lists that stay short
// (a handful of ids) and must not hold an id twice.

#include "XG_SimpleArray.h"
#include "XG_UUID.h"

class XG_UuidList {
 public:
  int Count() const { return m_ids.Count(); }
  bool IsEmpty() const { return m_ids.IsEmpty(); }
  void Empty() { m_ids.Empty(); }
  const XG_UUID& operator[](int index) const { return m_ids[index]; }

  // The index of the id, or -1.
  int Find(const XG_UUID& id) const {
    for (int i = 0; i < m_ids.Count(); ++i) {
      if (IsEqualGUID(m_ids[i], id)) return i;
    }
    return -1;
  }
  bool Contains(const XG_UUID& id) const { return Find(id) >= 0; }
  // True when the id was added; false when it was there already.
  bool AddUuid(const XG_UUID& id) { return !Contains(id) && m_ids.Append(id); }
  // True when the id was there; the others keep their order.
  bool RemoveUuid(const XG_UUID& id) {
    const int index = Find(id);
    return index >= 0 && m_ids.Remove(index);
  }

 private:
  XG_SimpleArray<XG_UUID> m_ids;
};
