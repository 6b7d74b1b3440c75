#include "base/CMarloUserDataXmlImpl.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "CZVK_XMLNodeEnds.h"
#include "base/MarloXmlElements.h"

namespace {

// The clock of binding generations.
constinit std::atomic<std::uint64_t> g_bindingClock{0};

std::uint64_t NextBindingGeneration() {
  return g_bindingClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Short lists are searched in turn; an index pays from this length on.
constexpr std::size_t kIndexedFrom = 16;

// Plain (not varying) integers and UUIDs, which equal only ids of their own
// type and value: what a record id keeps as it is, and an index holds.
bool IsPlain(const CQvVukVariant& id, CQvVukVariant::Types type) {
  return !id.Varies() && id.Type() == type;
}

bool IsIndexable(const CQvVukVariant& id) {
  return IsPlain(id, CQvVukVariant::vtInteger) || IsPlain(id, CQvVukVariant::vtUuid);
}

}  // namespace

// RecordId

static_assert(sizeof(CMarloUserDataXmlImpl::RecordId) == 16, "a record id stays small");
static_assert(sizeof(GUID) == 16);

namespace {

// The two halves of a UUID as a record id keeps them, and back.
void Halves(const GUID& uuid, std::uint64_t& first, std::uint64_t& second) {
  std::uint64_t halves[2];
  std::memcpy(halves, &uuid, sizeof halves);
  first = halves[0];
  second = halves[1];
}

}  // namespace

CMarloUserDataXmlImpl::RecordId::RecordId(const CQvVukVariant& id) : m_first(0) {
  m_mark = kIntegerMark;
  if (IsPlain(id, CQvVukVariant::vtInteger)) {
    m_integer = id.AsInteger();
    return;
  }
  if (IsPlain(id, CQvVukVariant::vtUuid)) {
    std::uint64_t first = 0, second = 0;
    Halves(id.AsUuid(), first, second);
    if (second != kIntegerMark && second != kOtherMark) {
      m_first = first;
      m_mark = second;
      return;
    }
  }
  m_other = new CQvVukVariant(id);
  m_mark = kOtherMark;
}

CMarloUserDataXmlImpl::RecordId::RecordId(RecordId&& other) noexcept : m_first(0) {
  TakeFrom(other);
}

CMarloUserDataXmlImpl::RecordId& CMarloUserDataXmlImpl::RecordId::operator=(
    RecordId&& other) noexcept {
  if (this == &other) return *this;
  if (IsOther()) delete m_other;
  TakeFrom(other);
  return *this;
}

void CMarloUserDataXmlImpl::RecordId::TakeFrom(RecordId& other) {
  // The kept variant, if any, changes hands with the bytes.
  m_first = other.m_first;
  m_mark = other.m_mark;
  if (other.IsOther()) {
    other.m_first = 0;
    other.m_mark = kIntegerMark;
  }
}

CMarloUserDataXmlImpl::RecordId::~RecordId() {
  if (IsOther()) delete m_other;
}

bool CMarloUserDataXmlImpl::RecordId::IsUuid() const {
  if (IsInteger()) return false;
  // A UUID that ends in a mark is kept apart, and is a UUID all the same.
  return !IsOther() || IsPlain(*m_other, CQvVukVariant::vtUuid);
}

GUID CMarloUserDataXmlImpl::RecordId::Uuid() const {
  if (IsOther()) return m_other->AsUuid();
  const std::uint64_t halves[2] = {m_first, m_mark};
  GUID uuid;
  std::memcpy(&uuid, halves, sizeof uuid);
  return uuid;
}

bool CMarloUserDataXmlImpl::RecordId::Equals(const CQvVukVariant& id) const {
  if (IsPlain(id, CQvVukVariant::vtInteger)) return IsInteger() && m_integer == id.AsInteger();
  if (IsPlain(id, CQvVukVariant::vtUuid)) return IsUuid() && Uuid() == id.AsUuid();
  return IsOther() && !IsPlain(*m_other, CQvVukVariant::vtUuid) && *m_other == id;
}

int CMarloUserDataXmlImpl::RecordId::AsInteger() const {
  return IsInteger() ? m_integer : Variant().AsInteger();
}

GUID CMarloUserDataXmlImpl::RecordId::AsUuid() const {
  return IsUuid() ? Uuid() : Variant().AsUuid();
}

CQvVukVariant CMarloUserDataXmlImpl::RecordId::Variant() const {
  if (IsInteger()) return CQvVukVariant(m_integer);
  if (IsOther()) return *m_other;
  return CQvVukVariant(Uuid());
}

// CMarloUserDataXmlImpl

CMarloUserDataXmlImpl::CMarloUserDataXmlImpl() : m_generation(NextBindingGeneration()) {}

std::size_t CMarloUserDataXmlImpl::GuidHash::operator()(const GUID& id) const {
  std::uint64_t halves[2];
  static_assert(sizeof halves == sizeof id);
  std::memcpy(halves, &id, sizeof halves);
  return std::hash<std::uint64_t>()(halves[0] * 0x9E3779B97F4A7C15ull ^ halves[1]);
}

void CMarloUserDataXmlImpl::Touch() {
  const std::uint64_t generation = NextBindingGeneration();
  for (CMarloUserDataXmlImpl* binding = this; binding != nullptr; binding = binding->m_parent) {
    binding->m_generation = generation;
  }
}

void CMarloUserDataXmlImpl::IndexRecord(int list, std::size_t position) const {
  const RecordId& id = m_records[list][position].id;
  RecordIndex& index = *m_indexes[list];
  // The first record of an id is the one found: a later one is not entered.
  if (id.IsInteger()) {
    index.integers.emplace(id.Integer(), position);
  } else if (id.IsUuid()) {
    index.uuids.emplace(id.Uuid(), position);
  }
}

void CMarloUserDataXmlImpl::InvalidateIndex(int list) {
  if (m_indexes[list] != nullptr) m_indexes[list]->valid = false;
}

const CMarloUserDataXmlImpl::RecordIndex& CMarloUserDataXmlImpl::Index(int list) const {
  if (m_indexes[list] == nullptr) m_indexes[list] = std::make_unique<RecordIndex>();
  RecordIndex& index = *m_indexes[list];
  if (!index.valid) {
    index.integers.clear();
    index.uuids.clear();
    for (std::size_t position = 0; position < m_records[list].size(); ++position) {
      IndexRecord(list, position);
    }
    index.valid = true;
  }
  return index;
}

CMarloUserDataXmlImpl::~CMarloUserDataXmlImpl() = default;

CZVK_XMLNode* CMarloUserDataXmlImpl::ChildNode(int list) const {
  if (list < 0 || list >= kListCount) return nullptr;
  // A cached node is used only while no node has ended since it was cached:
  // one that ended unnoticed (its tree replaced, its element removed) may
  // have left its memory to another node. A binding without a parent was
  // bound by its caller, who answers for its node.
  const std::uint64_t ends = ZVKXmlNodeEndCount();
  if (m_nodes[list] != nullptr && (m_nodeEnds[list] == ends || m_parent == nullptr)) {
    return m_nodes[list];
  }
  m_nodes[list] = nullptr;
  if (m_parent == nullptr) return nullptr;
  CZVK_XMLNode* node = m_parent->FindChildNode(Key(list), list);
  // The count read before the lookup: a node ending during it shows next time.
  m_nodes[list] = node;
  m_nodeEnds[list] = ends;
  return node;
}

void CMarloUserDataXmlImpl::CacheChildNode(int list, CZVK_XMLNode* node) {
  if (list < 0 || list >= kListCount) return;
  m_nodes[list] = node;
  m_nodeEnds[list] = ZVKXmlNodeEndCount();
}

void CMarloUserDataXmlImpl::NotifyModification() {
  if (m_parent != nullptr) m_parent->NotifyModification();
}

void CMarloUserDataXmlImpl::ForgetNodes() {
  Touch();
  for (int list = 0; list < kListCount; ++list) m_nodes[list] = nullptr;
  for (const RecordList& records : m_records) {
    for (const ChildRecord& record : records) {
      if (record.child) record.child->ForgetNodes();
    }
  }
}

void CMarloUserDataXmlImpl::ReadAgain() {
  ForgetNodes();
  for (int list = 0; list < kListCount; ++list) {
    std::vector<CQvVukVariant> ids;
    if (!StoredChildIds(list, ids)) continue;
    RecordList& records = m_records[list];
    RecordList stored;
    stored.reserve(ids.size());
    // Each record is taken once, even when two stored children share an id.
    std::vector<bool> taken(records.size(), false);
    // The search for each id starts after the record taken last, so that
    // records still in their stored order are found at once.
    std::size_t next = 0;
    for (const CQvVukVariant& id : ids) {
      const auto matches = [&](std::size_t position) {
        return !taken[position] && records[position].id.Equals(id);
      };
      std::size_t kept = records.size();
      for (std::size_t position = next; position < records.size(); ++position) {
        if (matches(position)) {
          kept = position;
          break;
        }
      }
      for (std::size_t position = 0; kept == records.size() && position < next; ++position) {
        if (matches(position)) kept = position;
      }
      if (kept != records.size()) {
        next = kept + 1;
        taken[kept] = true;
        stored.push_back(std::move(records[kept]));
      } else {
        stored.push_back(ChildRecord{RecordId(id), nullptr});
      }
    }
    // The records no longer stored go here, with their children.
    records.swap(stored);
    InvalidateIndex(list);
  }
  Touch();
  for (const RecordList& records : m_records) {
    for (const ChildRecord& record : records) {
      if (record.child) record.child->ReadAgain();
    }
  }
}

bool CMarloUserDataXmlImpl::StoredChildIds(int, std::vector<CQvVukVariant>&) const { return false; }

void CMarloUserDataXmlImpl::AddChildRecord(const CQvVukVariant& id, CMarloUserDataXmlImpl* child,
                                           int list) {
  std::unique_ptr<CMarloUserDataXmlImpl> owned(child);
  RecordList* records = Records(list);
  if (records == nullptr) return;  // the child was handed over, so it goes
  if (child != nullptr) child->m_parent = this;
  records->push_back(ChildRecord{RecordId(id), std::move(owned)});
  if (m_indexes[list] != nullptr && m_indexes[list]->valid) IndexRecord(list, records->size() - 1);
  Touch();
}

void CMarloUserDataXmlImpl::ReserveChildRecords(std::size_t count, int list) {
  if (RecordList* records = Records(list)) records->reserve(count);
}

bool CMarloUserDataXmlImpl::ReplaceChildObject(const CQvVukVariant& id,
                                               CMarloUserDataXmlImpl* child, int list) {
  ChildRecord* record = FindRecord(id, list);
  if (record == nullptr) return false;
  // Handing in the record's own child again must not delete it.
  if (record->child.get() == child) return true;
  if (child != nullptr) child->m_parent = this;
  record->child.reset(child);
  Touch();
  return true;
}

bool CMarloUserDataXmlImpl::RemoveChildRecord(const CQvVukVariant& id, int list) {
  const std::ptrdiff_t position = FindPosition(id, list);
  if (position < 0) return false;
  RecordList& records = m_records[list];
  records.erase(records.begin() + position);
  InvalidateIndex(list);
  Touch();
  return true;
}

int CMarloUserDataXmlImpl::ChildCount(int list) const {
  const RecordList* records = Records(list);
  return records != nullptr ? static_cast<int>(records->size()) : 0;
}

void CMarloUserDataXmlImpl::ResetChildEnumerator(int list) {
  if (list >= 0 && list < kListCount) m_positions[list] = 0;
}

bool CMarloUserDataXmlImpl::NextChildId(CQvVukVariant& id, int list) {
  const RecordList* records = Records(list);
  if (records == nullptr) return false;
  int& position = m_positions[list];
  if (position < 0 || position >= static_cast<int>(records->size())) return false;
  id = (*records)[position].id.Variant();
  ++position;
  return true;
}

CZVK_XMLNode::ChildIterator CMarloUserDataXmlImpl::FirstChildNode(int list) const {
  const CZVK_XMLNode* node = ChildNode(list);
  return CZVK_XMLNode::ChildIterator(node != nullptr ? node->GetFirstChild() : nullptr);
}

std::ptrdiff_t CMarloUserDataXmlImpl::FindPosition(const CQvVukVariant& id, int list) const {
  const RecordList* records = Records(list);
  if (records == nullptr) return -1;
  if (records->size() >= kIndexedFrom && IsIndexable(id)) {
    const RecordIndex& index = Index(list);
    if (id.Type() == CQvVukVariant::vtInteger) {
      const auto found = index.integers.find(id.AsInteger());
      return found != index.integers.end() ? static_cast<std::ptrdiff_t>(found->second) : -1;
    }
    const auto found = index.uuids.find(id.AsUuid());
    return found != index.uuids.end() ? static_cast<std::ptrdiff_t>(found->second) : -1;
  }
  for (std::size_t position = 0; position < records->size(); ++position) {
    if ((*records)[position].id.Equals(id)) return static_cast<std::ptrdiff_t>(position);
  }
  return -1;
}

const CMarloUserDataXmlImpl::ChildRecord* CMarloUserDataXmlImpl::FindChildRecord(
    const CQvVukVariant& id, int list) const {
  const std::ptrdiff_t position = FindPosition(id, list);
  return position >= 0 ? &m_records[list][static_cast<std::size_t>(position)] : nullptr;
}

const CMarloUserDataXmlImpl::ChildRecord* CMarloUserDataXmlImpl::ChildRecordAt(int index,
                                                                               int list) const {
  const RecordList* records = Records(list);
  if (records == nullptr || index < 0 || index >= static_cast<int>(records->size())) return nullptr;
  return &(*records)[index];
}

CMarloUserDataXmlImpl::RecordList* CMarloUserDataXmlImpl::Records(int list) {
  return list >= 0 && list < kListCount ? &m_records[list] : nullptr;
}

const CMarloUserDataXmlImpl::RecordList* CMarloUserDataXmlImpl::Records(int list) const {
  return list >= 0 && list < kListCount ? &m_records[list] : nullptr;
}

CMarloUserDataXmlImpl::ChildRecord* CMarloUserDataXmlImpl::FindRecord(const CQvVukVariant& id,
                                                                      int list) {
  return const_cast<ChildRecord*>(FindChildRecord(id, list));
}

namespace {

// The key elements of the node last read or written by key on this thread:
// a binding's settings (a tweening's dozens) are read one after another, so
// one walk over its elements serves them all. One per thread, so that it
// needs no guard and its storage is made once.
CZVK_XMLChildIndex& KeyIndex() {
  static thread_local CZVK_XMLChildIndex index;
  return index;
}

}  // namespace

const CZVKVariant& CMarloUserDataXmlImpl::KeyValue(const wchar_t* key) const {
  const CZVK_XMLNode* node = ChildNode(0);
  if (node == nullptr || key == nullptr) return NullVariant();
  const CZVKVariant* text = ElementText(KeyIndex().Find(*node, key));
  return text != nullptr ? *text : NullVariant();
}

bool CMarloUserDataXmlImpl::SetKeyValue(const wchar_t* key, const CZVKVariant& value) {
  if (key == nullptr || *key == L'\0') return false;
  NotifyModification();
  CZVK_XMLNode* node = ChildNode(0);
  if (node == nullptr) return false;
  CZVK_XMLChildIndex& index = KeyIndex();
  const std::uint64_t before = node->ChildGeneration();
  if (CZVK_XMLNode* child = index.Find(*node, key)) {
    SetElementText(*child, value);
    // Only the element's text changed: the same elements, so settings
    // written one after another keep the index.
    index.Keep(*node, before);
    return true;
  }
  SetElementText(*AppendChildElement(*node, key), value);
  return true;
}

bool CMarloUserDataXmlImpl::KeyBool(const wchar_t* key, bool fallback) const {
  const CZVKVariant& value = KeyValue(key);
  return value.IsNull() ? fallback : value.AsBool();
}

int CMarloUserDataXmlImpl::KeyInt(const wchar_t* key, int fallback) const {
  const CZVKVariant& value = KeyValue(key);
  return value.IsNull() ? fallback : value.AsInteger();
}

double CMarloUserDataXmlImpl::KeyDouble(const wchar_t* key, double fallback) const {
  const CZVKVariant& value = KeyValue(key);
  return value.IsNull() ? fallback : value.AsDouble();
}
