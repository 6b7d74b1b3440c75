#include "CZVK_XMLNode.h"

#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <atomic>

#include "CZVKException.h"

namespace {

constinit std::atomic<int> g_checkedReads{0};

// The clock of node generations.
constinit std::atomic<std::uint64_t> g_generationClock{0};

std::uint64_t NextGeneration() { return g_generationClock.fetch_add(1, std::memory_order_relaxed) + 1; }

CZVKString Trimmed(const wchar_t* text) {
  CZVKString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  return trimmed;
}

bool HoldsLineBreak(const CZVKString& text) { return text.FindOneOf(L"\r\n") >= 0; }

// Copied into every node that needs a default property; never freed, so
// nodes made or cleared during static clean-up can still use it.
const CZVK_XMLProperty& DefaultPropertyTemplate() {
  static const CZVK_XMLProperty* property = ::new CZVK_XMLProperty();
  return *property;
}

// The default property first, then names ignoring case.
bool NameBefore(const CZVK_XMLProperty* a, const CZVK_XMLProperty* b) {
  if (b->IsDefault()) return false;
  if (a->IsDefault()) return true;
  return wcscasecmp(a->GetName().AsWide(), b->GetName().AsWide()) < 0;
}

}  // namespace

// CZVK_XMLProperty

CZVK_XMLProperty::CZVK_XMLProperty() = default;

CZVK_XMLProperty::CZVK_XMLProperty(const CZVKString& name, const CZVKVariant& value)
    : m_value(value) {
  SetName(name.AsWide());
}

CZVK_XMLProperty::CZVK_XMLProperty(const CZVKVariant& value) : m_value(value) {}

CZVK_XMLProperty::CZVK_XMLProperty(const CZVK_XMLProperty& other)
    : m_name(other.m_name), m_value(other.m_value) {}

CZVK_XMLProperty::~CZVK_XMLProperty() = default;

void CZVK_XMLProperty::SetName(const wchar_t* name) {
  m_name = Trimmed(name);
  if (m_owner != nullptr) m_owner->Touch();
}

void CZVK_XMLProperty::SetValue(const CZVKVariant& value) {
  m_value = value;
  if (m_owner != nullptr) m_owner->Touch();
}

void CZVK_XMLProperty::SetText(wchar_t* buffer, std::int64_t length) {
  m_value.SetString(L"");
  m_value.m_text.Attach(buffer, length);
  if (m_owner != nullptr) m_owner->Touch();
}

const CZVKString* CZVK_XMLProperty::TextWithLineBreak() const {
  if (HoldsLineBreak(m_name)) return &m_name;
  // Only a string's text is checked: the text forms of other types hold no
  // line breaks, and making one would change the value's cache.
  if (m_value.Type() == ZVKVariantType::String && HoldsLineBreak(m_value.m_text)) {
    return &m_value.m_text;
  }
  return nullptr;
}

// Iterators

CZVK_XMLNode* CZVK_XMLNode::ChildIterator::GetNextChild() {
  CZVK_XMLNode* child = m_current;
  if (child != nullptr) {
    CSingleLock lock(&child->m_lock, TRUE);
    m_current = child->m_nextSibling;
  }
  return child;
}

CZVK_XMLNode::PropertyIterator::PropertyIterator(const CZVK_XMLNode* node, bool sorted)
    : m_node(node), m_sorted(sorted) {}

CZVK_XMLNode::PropertyIterator::PropertyIterator(PropertyIterator&& other) noexcept
    : m_node(other.m_node),
      m_sorted(other.m_sorted),
      m_started(other.m_started),
      m_current(other.m_current),
      m_copies(std::move(other.m_copies)),
      m_index(other.m_index) {
  other.m_copies.clear();
}

CZVK_XMLNode::PropertyIterator::~PropertyIterator() {
  for (CZVK_XMLProperty* copy : m_copies) delete copy;
}

CZVK_XMLProperty* CZVK_XMLNode::PropertyIterator::GetNextProperty() {
  if (!m_started) {
    m_started = true;
    CSingleLock lock(&m_node->m_lock, TRUE);
    if (m_sorted && m_node->PropertyCount() >= 2) {
      for (auto* p = m_node->m_firstProperty; p != nullptr; p = p->m_next) {
        m_copies.push_back(new CZVK_XMLProperty(*p));
      }
      std::stable_sort(m_copies.begin(), m_copies.end(), NameBefore);
    } else {
      m_current = m_node->m_firstProperty;
    }
  }
  if (!m_copies.empty()) return m_index < m_copies.size() ? m_copies[m_index++] : nullptr;
  CZVK_XMLProperty* property = m_current;
  if (property != nullptr) {
    CSingleLock lock(&m_node->m_lock, TRUE);
    m_current = property->m_next;
  }
  return property;
}

// Checked reads

CZVK_XMLNode::CheckedReadScope::CheckedReadScope() { g_checkedReads.fetch_add(1); }

CZVK_XMLNode::CheckedReadScope::~CheckedReadScope() { g_checkedReads.fetch_sub(1); }

bool CZVK_XMLNode::IsCheckedReadActive() { return g_checkedReads.load() > 0; }

// CZVK_XMLNode

CZVK_XMLNode::CZVK_XMLNode(const CZVKString& tagName)
    : m_tagName(Trimmed(tagName.AsWide())), m_generation(NextGeneration()) {
  AddDefaultProperty();
}

CZVK_XMLNode::CZVK_XMLNode(const CZVK_XMLNode& other)
    : CZVKFixAlloc(), m_generation(NextGeneration()) {
  CopyFrom(other);
}

CZVK_XMLNode& CZVK_XMLNode::operator=(const CZVK_XMLNode& other) {
  CopyFrom(other);
  return *this;
}

CZVK_XMLNode::~CZVK_XMLNode() {
  CSingleLock lock(&m_lock, TRUE);
  RemoveAllProperties();
  RemoveAllChildren();
}

void CZVK_XMLNode::OnNodeRead(CZVK_XMLNode*) {}

void CZVK_XMLNode::Touch() {
  const std::uint64_t generation = NextGeneration();
  for (CZVK_XMLNode* n = this; n != nullptr; n = n->m_parent) {
    n->m_generation.store(generation, std::memory_order_relaxed);
  }
}

bool CZVK_XMLNode::IsInSubtreeOf(const CZVK_XMLNode* node) const {
  for (const CZVK_XMLNode* n = this; n != nullptr; n = n->m_parent) {
    if (n == node) return true;
  }
  return false;
}

void CZVK_XMLNode::CopyFrom(const CZVK_XMLNode& source) {
  if (&source == this) return;
  if (source.IsInSubtreeOf(this) || IsInSubtreeOf(&source)) {
    // Clearing this node would delete the source, or the copies appended here
    // would grow the source while it is read: copy it aside first, in its own
    // order, so the result is the same as a direct copy.
    CZVK_XMLNode aside;
    aside.CopyContent(source, false);
    CopyContent(aside, true);
    return;
  }
  CopyContent(source, true);
}

void CZVK_XMLNode::CopyContent(const CZVK_XMLNode& source, bool reverseProperties) {
  CSingleLock targetLock(&m_lock, TRUE);
  CSingleLock sourceLock(&source.m_lock, TRUE);
  RemoveAllProperties();
  RemoveAllChildren();
  m_tagName = source.m_tagName;
  Touch();
  CZVK_XMLProperty** tail = &m_firstProperty;
  for (auto* p = source.m_firstProperty; p != nullptr; p = p->m_next) {
    if (reverseProperties) {
      AddPropertyCopy(*p);
    } else {
      auto* copy = new CZVK_XMLProperty(*p);
      copy->m_owner = this;
      *tail = copy;
      tail = &copy->m_next;
    }
  }
  for (auto* child = source.m_firstChild; child != nullptr; child = child->m_nextSibling) {
    CZVK_XMLNode* copy = AttachChildNode(new CZVK_XMLNode);
    copy->CopyContent(*child, reverseProperties);
  }
}

void CZVK_XMLNode::Clear() {
  CSingleLock lock(&m_lock, TRUE);
  m_tagName.Set(L"");
  RemoveAllChildren();
  ClearProperties();
}

void CZVK_XMLNode::SetTagName(const wchar_t* tagName) {
  CSingleLock lock(&m_lock, TRUE);
  m_tagName = Trimmed(tagName);
  Touch();
}

CZVK_XMLNode* CZVK_XMLNode::AttachChildNode(CZVK_XMLNode* child) {
  if (child == nullptr) return nullptr;
  CSingleLock lock(&m_lock, TRUE);
  {
    CSingleLock childLock(&child->m_lock, TRUE);
    child->m_parent = this;
    child->m_nextSibling = nullptr;
  }
  if (m_lastChild != nullptr) {
    CSingleLock lastLock(&m_lastChild->m_lock, TRUE);
    m_lastChild->m_nextSibling = child;
  } else {
    m_firstChild = child;
  }
  m_lastChild = child;
  Touch();
  return child;
}

void CZVK_XMLNode::RemoveAllChildren() {
  CSingleLock lock(&m_lock, TRUE);
  CZVK_XMLNode* child = m_firstChild;
  if (child != nullptr) Touch();
  m_firstChild = nullptr;
  m_lastChild = nullptr;
  while (child != nullptr) {
    CZVK_XMLNode* next = child->m_nextSibling;
    delete child;
    child = next;
  }
}

CZVK_XMLNode* CZVK_XMLNode::GetNamedChild(const wchar_t* tagName) const {
  CSingleLock lock(&m_lock, TRUE);
  for (CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    CSingleLock childLock(&child->m_lock, TRUE);
    if (child->m_tagName.EqualsNoCase(tagName)) return child;
  }
  return nullptr;
}

CZVK_XMLNode* CZVK_XMLNode::NodeAtPath(const wchar_t* path, bool create) {
  if (path == nullptr) return this;
  // Walks the text in place, so a path of any length is read within its bounds.
  const wchar_t* step = path;
  const wchar_t* end = path + wcslen(path);
  CZVK_XMLNode* node = this;
  for (;;) {
    while (step < end && (*step == L'/' || iswspace(*step))) ++step;
    while (end > step && iswspace(end[-1])) --end;
    if (step == end) return node;
    const wchar_t* slash = std::find(step, end, L'/');
    const CZVKString tagName(step, static_cast<int>(slash - step));
    CZVK_XMLNode* child = node->GetNamedChild(tagName.AsWide());
    if (child == nullptr) {
      if (!create) return nullptr;
      child = node->AttachChildNode(new CZVK_XMLNode(tagName));
    }
    node = child;
    step = slash;
  }
}

int CZVK_XMLNode::ChildCount() const {
  CSingleLock lock(&m_lock, TRUE);
  int count = 0;
  for (CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) ++count;
  return count;
}

int CZVK_XMLNode::PropertyCount() const {
  CSingleLock lock(&m_lock, TRUE);
  int count = 0;
  for (auto* p = m_firstProperty; p != nullptr; p = p->m_next) ++count;
  return count;
}

int CZVK_XMLNode::Depth() const {
  int depth = 0;
  for (const CZVK_XMLNode* n = m_parent; n != nullptr; n = n->m_parent) ++depth;
  return depth;
}

CZVK_XMLNode* CZVK_XMLNode::GetRoot() {
  CZVK_XMLNode* node = this;
  while (node->m_parent != nullptr) node = node->m_parent;
  return node;
}

CZVK_XMLNode::ChildIterator CZVK_XMLNode::GetChildIterator() const {
  CSingleLock lock(&m_lock, TRUE);
  return ChildIterator(m_firstChild);
}

CZVK_XMLNode::PropertyIterator CZVK_XMLNode::GetPropertyIterator(bool sorted) const {
  return PropertyIterator(this, sorted);
}

void CZVK_XMLNode::LinkAtHead(CZVK_XMLProperty* property) {
  property->m_owner = this;
  property->m_next = m_firstProperty;
  m_firstProperty = property;
  Touch();
}

CZVK_XMLProperty* CZVK_XMLNode::AddProperty(const CZVK_XMLProperty& property) {
  CSingleLock lock(&m_lock, TRUE);
  if (IsCheckedReadActive()) {
    if (const CZVKString* text = property.TextWithLineBreak()) {
      throw CZVK_XMLException(ZVKXmlBadCharacters, *text);
    }
  }
  auto* copy = new CZVK_XMLProperty(property);
  while (RemoveNamedProperty(copy->m_name.AsWide())) {
  }
  LinkAtHead(copy);
  return copy;
}

CZVK_XMLProperty* CZVK_XMLNode::AddPropertyObject(const CZVK_XMLProperty* property) {
  return property != nullptr ? AddProperty(*property) : nullptr;
}

CZVK_XMLProperty* CZVK_XMLNode::AttachProperty(CZVK_XMLProperty* property) {
  if (property == nullptr) return nullptr;
  CSingleLock lock(&m_lock, TRUE);
  while (RemoveNamedProperty(property->m_name.AsWide())) {
  }
  LinkAtHead(property);
  return property;
}

CZVK_XMLProperty* CZVK_XMLNode::AddPropertyCopy(const CZVK_XMLProperty& property) {
  CSingleLock lock(&m_lock, TRUE);
  auto* copy = new CZVK_XMLProperty(property);
  LinkAtHead(copy);
  return copy;
}

CZVK_XMLProperty* CZVK_XMLNode::GetNamedProperty(const wchar_t* name) const {
  CSingleLock lock(&m_lock, TRUE);
  for (auto* p = m_firstProperty; p != nullptr; p = p->m_next) {
    if (p->m_name.EqualsNoCase(name)) return p;
  }
  return nullptr;
}

bool CZVK_XMLNode::RemoveNamedProperty(const wchar_t* name) {
  CSingleLock lock(&m_lock, TRUE);
  for (CZVK_XMLProperty** link = &m_firstProperty; *link != nullptr; link = &(*link)->m_next) {
    CZVK_XMLProperty* p = *link;
    if (p->m_name.EqualsNoCase(name)) {
      *link = p->m_next;
      delete p;
      Touch();
      return true;
    }
  }
  return false;
}

void CZVK_XMLNode::RemoveAllProperties() {
  CSingleLock lock(&m_lock, TRUE);
  CZVK_XMLProperty* p = m_firstProperty;
  if (p != nullptr) Touch();
  m_firstProperty = nullptr;
  while (p != nullptr) {
    CZVK_XMLProperty* next = p->m_next;
    delete p;
    p = next;
  }
}

void CZVK_XMLNode::ClearProperties() {
  CSingleLock lock(&m_lock, TRUE);
  RemoveAllProperties();
  AddDefaultProperty();
}

CZVK_XMLProperty* CZVK_XMLNode::AddDefaultProperty() {
  return AddProperty(DefaultPropertyTemplate());
}

// CZVK_XMLRootNode

CZVK_XMLRootNode::CZVK_XMLRootNode() : CZVK_XMLNode(CZVKString(L"xml")) {}
