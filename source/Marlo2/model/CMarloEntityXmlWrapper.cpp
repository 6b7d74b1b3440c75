#include "model/CMarloEntityXmlWrapper.h"

CMarloEntityXmlWrapper::CMarloEntityXmlWrapper(CZVK_XMLNode* element) : m_element(element) {}

CMarloEntityXmlWrapper::~CMarloEntityXmlWrapper() = default;

CQvVukVariant CMarloEntityXmlWrapper::Key(int) const { return CQvVukVariant(); }

CZVK_XMLNode* CMarloEntityXmlWrapper::FindChildNode(const CQvVukVariant& key, int) {
  if (m_element == nullptr) return nullptr;
  const CString tag = key.AsString();
  return m_element->GetNamedChild(tag.GetString());
}

// The element is written in place: there is no host thing to copy.
void CMarloEntityXmlWrapper::NotifyModification() {}
