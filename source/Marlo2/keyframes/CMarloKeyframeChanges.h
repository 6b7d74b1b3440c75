#pragma once

// Which properties the changes of a "keyframes" element touched. A kept
// curve of a property reads, of the keys, only their ticks and the
// parameters (or constraint parameters) held under the property's id with
// what lies below them; so when the keyframes themselves stayed as they were
// (the element's ChildGeneration), the curves of an id that no changed
// parameter is held under, before or after the change, still hold.
//
// The record keeps, for one element, each keyframe element (address and
// generations) and each of its children (address, generation and the ids it
// is held under: "type" and "id", as a keyframe reads them). Catching up
// with the element as it is now compares them and names the ids of every
// child that changed, came or went. The keyframe elements are compared by
// address only while the element's direct children are as they were, which
// keeps them alive; a new node never shows the generation of one freed at its
// address. Not shared between threads.

#include <windows.h>

#include <cstdint>
#include <vector>

class CZVK_XMLNode;

class CMarloKeyframeChanges {
 public:
  // Brings the record up to the element as it is now, with the list's
  // bindings at `binding`. True when the record held this element with the
  // same keyframes under the same bindings: `from` is the element's
  // generation the record held, and Changed names the ids the changes since
  // touched (none when `from` is its generation now). False when there was
  // nothing to compare with: the record is made afresh.
  bool CatchUp(const CZVK_XMLNode& keyframes, std::uint64_t binding, std::uint64_t& from);
  // Whether the changes the last CatchUp caught up with touched the id.
  bool Changed(const GUID& id) const;
  // Whether the record was made of the element under these bindings (at
  // whatever generation it was caught up to).
  bool Follows(const CZVK_XMLNode& keyframes, std::uint64_t binding) const {
    return m_made && m_node == &keyframes && m_binding == binding;
  }
  // Whether the record holds the element as it was at this generation under
  // these bindings.
  bool Holds(const CZVK_XMLNode& keyframes, std::uint64_t generation,
             std::uint64_t binding) const {
    return m_made && m_node == &keyframes && m_generation == generation && m_binding == binding;
  }
  // The bindings went from `before` to `after` while the element stayed at
  // `generation` (reading makes bindings): a record held then holds still.
  void FollowBinding(const CZVK_XMLNode& keyframes, std::uint64_t generation,
                     std::uint64_t before, std::uint64_t after);

 private:
  static constexpr std::uint32_t kNoId = UINT32_MAX;
  struct Keyframe {
    const CZVK_XMLNode* element;  // compared, read while the keyframes stay
    std::uint64_t generation;
    std::uint64_t childGeneration;
    std::uint32_t first;  // its children in m_children, first to end
    std::uint32_t end;
  };
  struct Child {
    const CZVK_XMLNode* element;  // compared, read while its keyframe's children stay
    std::uint64_t generation;
    std::uint32_t type;  // in m_ids, or kNoId
    std::uint32_t id;
  };

  // Reads the element whole.
  void Make(const CZVK_XMLNode& keyframes, std::uint64_t binding);
  // Compares a keyframe's children as they are now with those kept; false
  // where children came or went (marked, but not kept).
  bool CatchUpChildren(Keyframe& keyframe);
  void ReadIds(const CZVK_XMLNode& child, Child& kept);
  std::uint32_t Intern(const GUID& id);
  void Mark(std::uint32_t id);

  bool m_made = false;
  const CZVK_XMLNode* m_node = nullptr;  // compared, never read through
  std::uint64_t m_generation = 0;
  std::uint64_t m_childGeneration = 0;
  std::uint64_t m_binding = 0;

  std::vector<Keyframe> m_keyframes;
  std::vector<Child> m_children;
  // The ids the children are held under, each once.
  std::vector<GUID> m_ids;
  // The ids the last catching up touched, and a mark per id in m_ids.
  std::vector<GUID> m_changed;
  std::vector<bool> m_marked;
};
