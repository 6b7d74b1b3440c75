#include "base/CMarloUserDataXmlImpl.h"

#include <algorithm>
#include <cstddef>

#include "base/MarloXmlElements.h"

CMarloUserDataXmlImpl::CMarloUserDataXmlImpl() = default;

CMarloUserDataXmlImpl::~CMarloUserDataXmlImpl() = default;

CZVK_XMLNode* CMarloUserDataXmlImpl::ChildNode(int list) const {
  if (list < 0 || list >= kListCount) return nullptr;
  if (m_nodes[list] != nullptr) return m_nodes[list];
  if (m_parent == nullptr) return nullptr;
  m_nodes[list] = m_parent->FindChildNode(Key(list), list);
  return m_nodes[list];
}

void CMarloUserDataXmlImpl::NotifyModification() {
  if (m_parent != nullptr) m_parent->NotifyModification();
}

void CMarloUserDataXmlImpl::ForgetNodes() {
  for (int list = 0; list < kListCount; ++list) m_nodes[list] = nullptr;
  for (const RecordList& records : m_records) {
    for (const auto& record : records) {
      if (record->child) record->child->ForgetNodes();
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
    // The search for each id starts after the record taken last, so that
    // records still in their stored order are found at once.
    std::size_t next = 0;
    for (const CQvVukVariant& id : ids) {
      // Moved records leave null entries behind, so that each record is
      // taken once even when two stored children share an id.
      const auto matches = [&id](const auto& record) { return record && record->id == id; };
      auto kept =
          std::find_if(records.begin() + static_cast<std::ptrdiff_t>(next), records.end(), matches);
      if (kept == records.end()) {
        kept = std::find_if(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(next),
                            matches);
        if (kept == records.begin() + static_cast<std::ptrdiff_t>(next)) kept = records.end();
      }
      if (kept != records.end()) {
        next = static_cast<std::size_t>(kept - records.begin()) + 1;
        stored.push_back(std::move(*kept));
      } else {
        stored.push_back(std::make_unique<ChildRecord>(ChildRecord{id, nullptr}));
      }
    }
    // The records no longer stored go here, with their children.
    records.swap(stored);
  }
  for (const RecordList& records : m_records) {
    for (const auto& record : records) {
      if (record->child) record->child->ReadAgain();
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
  records->push_back(std::make_unique<ChildRecord>(ChildRecord{id, std::move(owned)}));
}

bool CMarloUserDataXmlImpl::ReplaceChildObject(const CQvVukVariant& id,
                                               CMarloUserDataXmlImpl* child, int list) {
  ChildRecord* record = FindRecord(id, list);
  if (record == nullptr) return false;
  // Handing in the record's own child again must not delete it.
  if (record->child.get() == child) return true;
  if (child != nullptr) child->m_parent = this;
  record->child.reset(child);
  return true;
}

bool CMarloUserDataXmlImpl::RemoveChildRecord(const CQvVukVariant& id, int list) {
  RecordList* records = Records(list);
  if (records == nullptr) return false;
  for (auto it = records->begin(); it != records->end(); ++it) {
    if ((*it)->id == id) {
      records->erase(it);
      return true;
    }
  }
  return false;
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
  id = (*records)[position]->id;
  ++position;
  return true;
}

CZVK_XMLNode::ChildIterator CMarloUserDataXmlImpl::FirstChildNode(int list) const {
  const CZVK_XMLNode* node = ChildNode(list);
  return CZVK_XMLNode::ChildIterator(node != nullptr ? node->GetFirstChild() : nullptr);
}

const CMarloUserDataXmlImpl::ChildRecord* CMarloUserDataXmlImpl::FindChildRecord(
    const CQvVukVariant& id, int list) const {
  const RecordList* records = Records(list);
  if (records == nullptr) return nullptr;
  for (const auto& record : *records) {
    if (record->id == id) return record.get();
  }
  return nullptr;
}

const CMarloUserDataXmlImpl::ChildRecord* CMarloUserDataXmlImpl::ChildRecordAt(int index,
                                                                               int list) const {
  const RecordList* records = Records(list);
  if (records == nullptr || index < 0 || index >= static_cast<int>(records->size())) return nullptr;
  return (*records)[index].get();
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

const CZVKVariant& CMarloUserDataXmlImpl::KeyValue(const wchar_t* key) const {
  const CZVK_XMLNode* node = ChildNode(0);
  if (node == nullptr || key == nullptr) return NullVariant();
  const CZVKVariant* text = ElementText(node->GetNamedChild(key));
  return text != nullptr ? *text : NullVariant();
}

bool CMarloUserDataXmlImpl::SetKeyValue(const wchar_t* key, const CZVKVariant& value) {
  if (key == nullptr || *key == L'\0') return false;
  NotifyModification();
  CZVK_XMLNode* node = ChildNode(0);
  if (node == nullptr) return false;
  CZVK_XMLNode* child = node->GetNamedChild(key);
  if (child == nullptr) child = AppendChildElement(*node, key);
  SetElementText(*child, value);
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
