/*
 * Walks a document's objects, and its lights if asked, that pass a set of filters. First collects
 * every match into a list and Next steps through it, so filters must be set before First is
 * called.
 */
#include "COrvexObjectIterator.h"

#include "COrvexDoc.h"
#include "COrvexPhantomObject.h"

COrvexObjectIterator::COrvexObjectIterator(const COrvexDoc& doc, object_state state,
                                           object_category category)
    : m_doc(doc), m_state(state), m_category(category) {}

void COrvexObjectIterator::EnableSelectedFilter(bool enable, bool check_visible) {
  m_selected_only = enable;
  if (enable && check_visible) m_visible_only = true;
}

bool COrvexObjectIterator::Passes(const COrvexObject& object) const {
  unsigned int state = 0;
  // Each object counts as one state, with deleted ahead of hidden and hidden ahead of locked. A
  // deleted object that is also locked passes only if deleted objects are wanted.
  if (object.IsDeleted()) {
    state = deleted_objects;
  } else if (object.IsHidden()) {
    state = hidden_objects;
  } else if (object.IsLocked()) {
    state = locked_objects;
  } else {
    state = normal_objects;
  }
  if ((m_state & state) == 0) return false;
  if ((m_category & (object.IsReference() ? reference_objects : active_objects)) == 0) {
    return false;
  }
  if (!m_phantoms && object.ObjectType() == ORVEX_PHANTOM_OBJECT) return false;
  if (m_selected_only && object.IsSelected() == 0) return false;
  if (m_visible_only && !object.IsVisible()) return false;
  return true;
}

const COrvexObject* COrvexObjectIterator::First() {
  m_list.clear();
  m_next = 0;
  // The list is fixed here: later additions or state changes do not show until First runs again.
  // It holds bare pointers, so listed objects must stay alive during the walk.
  for (const auto& object : m_doc.m_objects) {
    if (Passes(*object)) m_list.push_back(object.get());
  }
  if (m_lights) {
    const COrvexLightTable& lights = m_doc.LightTable();
    for (int i = 0; i < lights.LightCount(); ++i) {
      if (Passes(lights[i])) m_list.push_back(&lights[i]);
    }
  }
  return Next();
}

const COrvexObject* COrvexObjectIterator::Next() {
  if (m_next >= m_list.size()) return nullptr;
  return m_list[m_next++];
}
