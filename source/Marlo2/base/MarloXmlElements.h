#pragma once

// The stored data keeps each value as the text of its own element: the
// element's unnamed property.

#include "CZVKVariant.h"
#include "CZVK_XMLNode.h"

// The element's text; null when the element or its text is missing.
const CZVKVariant* ElementText(const CZVK_XMLNode* element);
// Sets the element's text, adding it when the element has none.
void SetElementText(CZVK_XMLNode& element, const CZVKVariant& value);
// A new, empty child element at the end.
CZVK_XMLNode* AppendChildElement(CZVK_XMLNode& parent, const wchar_t* tag);
