/*
 * Keeps an animation element in memory, answers child lookups from it and counts lookups and
 * modification notices. A notice that finds the copy flag set clears it, replaces the element's
 * children by copies, and then has the nodes forgotten; other notices are only counted.
 */
#include "AnimationXmlFixture.h"

#include <cwchar>
#include <vector>

namespace marlo_testing {

AnimationXmlBinding::AnimationXmlBinding(Skeleton skeleton)
    : m_animation(CZVKString(L"animation")) {
  if (skeleton != Skeleton::WithoutProperties) {
    CZVK_XMLNode* enabled = m_animation.NodeAtPath(L"properties/enabled", true);
    enabled->GetDefaultProperty()->SetValue(CZVKVariant(true));
  }
  m_animation.NodeAtPath(L"constraints/properties", true);
  if (skeleton != Skeleton::WithoutConstraintTo) {
    m_animation.NodeAtPath(L"constraints/constraint_to", true);
  }
}

CQvVukVariant AnimationXmlBinding::Key(int) const { return CQvVukVariant(L"animation"); }

CZVK_XMLNode* AnimationXmlBinding::FindChildNode(const CQvVukVariant& key, int) {
  ++m_lookups;
  if (key.Type() != CQvVukVariant::vtString) return nullptr;
  return m_animation.GetNamedChild(key.AsString().GetString());
}

void AnimationXmlBinding::NotifyModification() {
  ++m_notices;
  if (!m_copyOnNextNotice) return;
  m_copyOnNextNotice = false;
  // The copies are complete before the first child is detached, because the iterator walks the
  // same list that the next loop empties.
  std::vector<CZVK_XMLNode*> copies;
  auto originals = m_animation.GetChildIterator();
  while (const CZVK_XMLNode* original = originals.GetNextChild()) {
    copies.push_back(new CZVK_XMLNode(*original));
  }
  // Detaching is what moves GetFirstChild on to the next child and ends the loop; m_retired then
  // holds the old nodes.
  while (CZVK_XMLNode* child = m_animation.GetFirstChild()) {
    m_retired.AttachChildNode(m_animation.DetachChild(child));
  }
  for (CZVK_XMLNode* copy : copies) m_animation.AttachChildNode(copy);
  ForgetNodes();
}

void AnimationXmlBinding::Load(const wchar_t* xml) {
  // A failed ASSERT leaves only Load, so the calling test goes on.
  ASSERT_GT(m_animation.ReadFromStream(xml), 0) << "bad test XML";
}

::testing::AssertionResult TextHolds(const CZVKString& text, const wchar_t* fragment) {
  if (std::wcsstr(text.AsWide(), fragment) != nullptr) return ::testing::AssertionSuccess();
  const CZVKString wanted(fragment);
  return ::testing::AssertionFailure()
         << "\"" << wanted.MakeNarrow() << "\" not in " << text.MakeNarrow();
}

GUID Uuid(const wchar_t* text) {
  GUID id{};
  UuidFromStringW(reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(text)), &id);
  return id;
}

}  // namespace marlo_testing
