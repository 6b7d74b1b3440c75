#pragma once

// Walks a document's objects with the filters callers use: state, category,
// lights, phantoms, selected, visible. It takes the list when First is called,
// so objects replaced while walking do not disturb the walk.

#include <win32/OrvexExport.h>

#include <vector>

class COrvexDoc;
class COrvexObject;

class ORVEX_EXPORT COrvexObjectIterator {
 public:
  enum object_state : unsigned int {
    normal_objects = 1,
    locked_objects = 2,
    hidden_objects = 4,
    deleted_objects = 8,
    normal_or_locked_objects = normal_objects | locked_objects,
    undeleted_objects = normal_objects | locked_objects | hidden_objects,
    all_objects = undeleted_objects | deleted_objects,
  };
  enum object_category : unsigned int {
    active_objects = 1,
    reference_objects = 2,
    active_and_reference_objects = active_objects | reference_objects,
  };

  explicit COrvexObjectIterator(const COrvexDoc& doc, object_state state = normal_or_locked_objects,
                                object_category category = active_and_reference_objects);

  // Lights (the light table's objects) and phantoms are left out unless asked for.
  void IncludeLights(bool include = true) { m_lights = include; }
  void IncludePhantoms(bool include = true) { m_phantoms = include; }
  // Only selected objects; with check_visible also only visible ones.
  void EnableSelectedFilter(bool enable = true, bool check_visible = false);
  void EnableVisibilityFilter(bool enable = true) { m_visible_only = enable; }

  const COrvexObject* First();
  // Null at the end.
  const COrvexObject* Next();

 private:
  bool Passes(const COrvexObject& object) const;

  const COrvexDoc& m_doc;
  unsigned int m_state;
  unsigned int m_category;
  bool m_lights = false;
  bool m_phantoms = false;
  bool m_selected_only = false;
  bool m_visible_only = false;
  std::vector<const COrvexObject*> m_list;
  std::size_t m_next = 0;
};
