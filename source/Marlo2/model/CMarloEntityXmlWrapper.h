#pragma once

// The smallest top of a binding tree: it hands the children of one XML
// element to the bindings below it (a keyframe list, a constraint list), so
// that they can work on any element, outside an entity wrapper. Changes are
// written straight into the element; no modification is tracked.

#include "CZVK_XMLNode.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloEntityXmlWrapper : public CMarloUserDataXmlImpl {
 public:
  // The element is not owned and must outlive the wrapper.
  explicit CMarloEntityXmlWrapper(CZVK_XMLNode* element);
  ~CMarloEntityXmlWrapper() override;

  // The null variant: nothing sits above this binding.
  CQvVukVariant Key(int list) const override;
  // The child of the element whose tag is the key's text, ignoring case.
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;
  void NotifyModification() override;

 private:
  CZVK_XMLNode* m_element;
};
