/*
 * Reads, sets and adds the text and child elements of stored XML, with an element's default
 * property standing for its text.
 */
#include "base/MarloXmlElements.h"

const CZVKVariant* ElementText(const CZVK_XMLNode* element) {
  const CZVK_XMLProperty* text = element != nullptr ? element->GetDefaultProperty() : nullptr;
  return text != nullptr ? &text->GetValue() : nullptr;
}

void SetElementText(CZVK_XMLNode& element, const CZVKVariant& value) {
  // Reusing the property keeps one text per element.
  if (CZVK_XMLProperty* text = element.GetDefaultProperty()) {
    text->SetValue(value);
  } else {
    element.AddProperty(CZVK_XMLProperty(value));
  }
}

CZVK_XMLNode* AppendChildElement(CZVK_XMLNode& parent, const wchar_t* tag) {
  return parent.AttachChildNode(new CZVK_XMLNode(CZVKString(tag)));
}
