#pragma once

// An "animation" element as an entity wrapper would hand it to the settings,
// keyframe and constraint objects, with a binding at the top of the tree that
// answers their lookups and counts the modification notices.

#include <gtest/gtest.h>

#include "CZVKString.h"
#include "CZVK_XMLNode.h"
#include "base/CMarloUserDataXmlImpl.h"

namespace marlo_testing {

class AnimationXmlBinding : public CMarloUserDataXmlImpl {
 public:
  enum class Skeleton {
    // "properties" with "enabled" true; "constraints" with an empty
    // "properties" and an empty "constraint_to".
    Default,
    WithoutProperties,
    WithoutConstraintTo,
  };

  explicit AnimationXmlBinding(Skeleton skeleton = Skeleton::Default);

  // Answers "animation"; nothing asks it, the binding being at the top.
  CQvVukVariant Key(int list) const override;
  // The child of the animation element named by the key, ignoring case.
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;
  // Counts the notice; when armed, also does what an entity wrapper does on
  // the first notice of a change (see CopyOnNextNotice).
  void NotifyModification() override;

  // Arms the next notice to put a copy of the XML in place of the live tree
  // and make every binding below this one forget its nodes, so that a change
  // written to a node looked up before the notice is lost. The old nodes stay
  // alive, so that such a write cannot land in a new node that took their
  // memory.
  void CopyOnNextNotice() { m_copyOnNextNotice = true; }
  bool CopyPending() const { return m_copyOnNextNotice; }

  CZVK_XMLNode& Animation() { return m_animation; }
  // The child at a '/'-separated path below the animation element; null when
  // missing.
  CZVK_XMLNode* Node(const wchar_t* path) { return m_animation.NodeAtPath(path, false); }
  // Replaces the animation element by the element of the XML text.
  void Load(const wchar_t* xml);
  // The animation element as XML text, on one line.
  CZVKString Text() const { return m_animation.WriteToString(false); }

  int Notices() const { return m_notices; }
  int Lookups() const { return m_lookups; }

 private:
  CZVK_XMLNode m_animation;
  CZVK_XMLNode m_retired;
  bool m_copyOnNextNotice = false;
  int m_notices = 0;
  int m_lookups = 0;
};

// Whether the text holds the fragment.
::testing::AssertionResult TextHolds(const CZVKString& text, const wchar_t* fragment);

// The UUID of its text form. Tests write ids out as text, so that a slip in
// the code's own id tables shows.
GUID Uuid(const wchar_t* text);

}  // namespace marlo_testing
