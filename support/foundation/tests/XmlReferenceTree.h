#pragma once

// A plain tree with the XML text reader and writer written the direct way:
// every tag read as a string (twice, by the parent and by the child), every
// attribute checked against the list, each value converted as it is read, and
// every piece of text built and copied on its own. Slow, but short enough to
// check by eye; the tests hold the tree's own reader and writer to it.

#include <cstdint>
#include <memory>
#include <vector>

#include "CZVKString.h"
#include "CZVKVariant.h"

struct XmlReferenceProperty {
  CZVKString name;
  CZVKVariant value;
};

class XmlReferenceNode {
 public:
  // Throws CZVK_XMLException as the tree's reader does.
  std::int64_t Read(const wchar_t* text, bool repair);
  CZVKString Write(bool pretty, bool sorted) const;

  CZVKString tag;
  // Head first, as the tree lists them.
  std::vector<XmlReferenceProperty> properties{XmlReferenceProperty{}};
  std::vector<std::unique_ptr<XmlReferenceNode>> children;

 private:
  std::int64_t ReadElement(const wchar_t* text, const wchar_t* end, bool repair, int depth);
  void ParseTag(const CZVKString& tag);
  void Attach(XmlReferenceProperty property);
  void Write(CZVKString& out, int depth, bool pretty, bool sorted) const;
  const XmlReferenceProperty* DefaultProperty() const;
};
