/*
 * Finds which parameter and constraint ids changed below a keyframes element since the last look,
 * by comparing kept generation numbers with those of the tree. CatchUp goes down only into
 * keyframes whose number moved, and CatchUpChildren marks the ids of the children that differ. The
 * children of all keyframes lie in one flat array, with a range for each keyframe, and refer to
 * their ids by index into a shared table. When the structure no longer matches, Make reads
 * everything again.
 */
#include "keyframes/CMarloKeyframeChanges.h"

#include <algorithm>

#include "CZVK_XMLNode.h"
#include "base/MarloStoredNames.h"

using namespace MarloStoredNames;

namespace {

// Read for every child of each changed keyframe: made into queries once.
const ZVKXmlNameQuery& TypeName() {
  static const ZVKXmlNameQuery query(kType);
  return query;
}

const ZVKXmlNameQuery& IdName() {
  static const ZVKXmlNameQuery query(kId);
  return query;
}

}  // namespace

bool CMarloKeyframeChanges::CatchUp(const CZVK_XMLNode& keyframes, std::uint64_t binding,
                                    std::uint64_t& from) {
  m_changed.clear();
  const std::uint64_t children = keyframes.ChildGeneration();
  // False means that no comparison was possible: the changed list is empty, `from` is untouched,
  // and the caller cannot take any id as unchanged. This test also comes before the kept element
  // pointers are followed.
  if (!m_made || m_node != &keyframes || m_childGeneration != children || m_binding != binding) {
    Make(keyframes, binding);
    return false;
  }
  from = m_generation;
  const std::uint64_t now = keyframes.Generation();
  if (now == m_generation) return true;
  m_marked.assign(m_ids.size(), false);
  bool kept = true;
  for (Keyframe& keyframe : m_keyframes) {
    const std::uint64_t generation = keyframe.element->Generation();
    if (generation == keyframe.generation) continue;
    keyframe.generation = generation;
    // The loop goes on after a failure, so that changes in the remaining keyframes are marked
    // before the record is read again.
    if (!CatchUpChildren(keyframe)) kept = false;
  }
  // Children came or went: the ids are marked, the record is read again.
  if (!kept) Make(keyframes, binding);
  m_generation = now;
  return true;
}

bool CMarloKeyframeChanges::CatchUpChildren(Keyframe& keyframe) {
  const std::uint64_t childGeneration = keyframe.element->ChildGeneration();
  if (childGeneration == keyframe.childGeneration) {
    // The same children with the same ids: only what lies below them changed.
    for (std::uint32_t i = keyframe.first; i < keyframe.end; ++i) {
      Child& child = m_children[i];
      const std::uint64_t generation = child.element->Generation();
      if (generation == child.generation) continue;
      child.generation = generation;
      Mark(child.type);
      Mark(child.id);
    }
    return true;
  }
  keyframe.childGeneration = childGeneration;
  const CZVK_XMLNode* element = keyframe.element->GetFirstChild();
  std::uint32_t i = keyframe.first;
  // Walks the old and new children in step up to the first difference. When B is removed from A,
  // B, C, A matches and the walk stops at B against C; B and C are then marked, C although it did
  // not change. The old pointer is compared but not followed, as its node may be gone.
  for (; element != nullptr && i < keyframe.end; element = element->GetNextSibling(), ++i) {
    Child& child = m_children[i];
    if (child.element != element) break;
    const std::uint64_t generation = element->Generation();
    if (generation == child.generation) continue;
    // Its own attributes may have changed, the ids among them.
    Mark(child.type);
    Mark(child.id);
    child.generation = generation;
    ReadIds(*element, child);
    Mark(child.type);
    Mark(child.id);
  }
  if (element == nullptr && i == keyframe.end) return true;
  for (; i < keyframe.end; ++i) {
    Mark(m_children[i].type);
    Mark(m_children[i].id);
  }
  for (; element != nullptr; element = element->GetNextSibling()) {
    Child child{element, 0, kNoId, kNoId};
    ReadIds(*element, child);
    Mark(child.type);
    Mark(child.id);
  }
  return false;
}

bool CMarloKeyframeChanges::Changed(const GUID& id) const {
  return std::find(m_changed.begin(), m_changed.end(), id) != m_changed.end();
}

void CMarloKeyframeChanges::FollowBinding(const CZVK_XMLNode& keyframes, std::uint64_t generation,
                                          std::uint64_t before, std::uint64_t after) {
  // Otherwise the old number stays, and a CatchUp with a different binding reads everything again.
  if (Holds(keyframes, generation, before)) m_binding = after;
}

void CMarloKeyframeChanges::Make(const CZVK_XMLNode& keyframes, std::uint64_t binding) {
  m_keyframes.clear();
  m_children.clear();
  m_ids.clear();
  m_marked.clear();
  for (const CZVK_XMLNode* element = keyframes.GetFirstChild(); element != nullptr;
       element = element->GetNextSibling()) {
    // Each range is half-open: keyframes with 2 and 3 children get 0 to 2 and 2 to 5.
    const auto first = static_cast<std::uint32_t>(m_children.size());
    for (const CZVK_XMLNode* child = element->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
      Child kept{child, child->Generation(), kNoId, kNoId};
      ReadIds(*child, kept);
      m_children.push_back(kept);
    }
    m_keyframes.push_back(Keyframe{element, element->Generation(), element->ChildGeneration(),
                                   first, static_cast<std::uint32_t>(m_children.size())});
  }
  m_made = true;
  m_node = &keyframes;
  m_generation = keyframes.Generation();
  m_childGeneration = keyframes.ChildGeneration();
  m_binding = binding;
}

void CMarloKeyframeChanges::ReadIds(const CZVK_XMLNode& child, Child& kept) {
  const CZVK_XMLProperty* type = child.GetNamedProperty(TypeName());
  kept.type = type != nullptr ? Intern(type->AsUuid()) : kNoId;
  const CZVK_XMLProperty* id = child.GetNamedProperty(IdName());
  kept.id = id != nullptr ? Intern(id->AsUuid()) : kNoId;
}

std::uint32_t CMarloKeyframeChanges::Intern(const GUID& id) {
  const auto found = std::find(m_ids.begin(), m_ids.end(), id);
  if (found != m_ids.end()) return static_cast<std::uint32_t>(found - m_ids.begin());
  m_ids.push_back(id);
  // Grows in step with m_ids, because Mark uses the same index for both.
  m_marked.push_back(false);
  return static_cast<std::uint32_t>(m_ids.size() - 1);
}

void CMarloKeyframeChanges::Mark(std::uint32_t id) {
  // The mark keeps an id from being listed twice, however many keyframes hold it.
  if (id == kNoId || m_marked[id]) return;
  m_marked[id] = true;
  m_changed.push_back(m_ids[id]);
}
