#pragma once

// The host's set of ids: plug-ins remember which ids they have met.

#include <windows.h>

#include <unordered_set>

class COrvexUuidCollection {
 public:
  // True when the id was not in the set yet.
  bool AddUuid(const GUID& id) { return m_ids.insert(id).second; }
  bool FindUuid(const GUID& id) const { return m_ids.count(id) != 0; }
  // True when the id was in the set.
  bool RemoveUuid(const GUID& id) { return m_ids.erase(id) != 0; }
  int Count() const { return static_cast<int>(m_ids.size()); }
  void Empty() { m_ids.clear(); }

 private:
  std::unordered_set<GUID> m_ids;
};
