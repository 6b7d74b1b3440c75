/*
 * Fills one selection record: each Add method hands its array to one shared helper, which appends
 * the value, after a linear search for an equal one when the caller asks for uniqueness. KindIndex
 * turns an entity kind into the position of its record by searching kKindOrder.
 */
#include "keyframeeditor/CMarloKeyframeEditorData.h"

namespace {

template <class T>
bool Holds(const XG_SimpleArray<T>& values, const T& value) {
  for (int i = 0; i < values.Count(); ++i) {
    if (values[i] == value) return true;
  }
  return false;
}

template <class T>
void Add(XG_SimpleArray<T>& values, const T& value, bool unique) {
  if (unique && Holds(values, value)) return;
  values.Append(value);
}

}  // namespace

// Kind 6 stands fourth in kKindOrder and gives 3; kind 5 is not listed and gives -1.
int CMarloKeyframeEditorData::KindIndex(int kind) {
  for (int i = 0; i < kKindCount; ++i) {
    if (kKindOrder[i] == kind) return i;
  }
  return -1;
}

CMarloKeyframeEditorData::CMarloKeyframeEditorData(int entityType) : m_entityType(entityType) {}

void CMarloKeyframeEditorData::AddEntityId(const GUID& id, bool unique) {
  Add(m_entityIds, id, unique);
}

void CMarloKeyframeEditorData::AddTick(int tick, bool unique) { Add(m_ticks, tick, unique); }

void CMarloKeyframeEditorData::AddConstraintId(const GUID& id, bool unique) {
  Add(m_constraintIds, id, unique);
}

void CMarloKeyframeEditorData::AddParameterId(const GUID& id, bool unique) {
  Add(m_parameterIds, id, unique);
}

void CMarloKeyframeEditorData::AddRegisteredParameterId(const GUID& id, bool unique) {
  Add(m_registeredParameterIds, id, unique);
}
