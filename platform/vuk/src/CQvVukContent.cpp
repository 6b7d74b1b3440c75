/*
 * Keeps trees of contents, each with named fields, owned children and user data. Only the root of
 * a tree holds the document, so a content finds its document by walking up, and one outside a
 * document changes without firing events. SetInstanceName and SetField journal first, then change,
 * then notify, while PutField does neither. User data is held either as a live object or as stored
 * bytes. Every content is in the live set from constructor to destructor, and StoreAll and
 * ReviveAll walk that set to switch between the two forms.
 */
#include "CQvVukContent.h"

#include <XG_BinaryMemoryArchive.h>
#include <XG_CRC.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "CQvVukContentFactories.h"
#include "CQvVukContentField.h"
#include "IQvVukAutomaticUI.h"
#include "IQvVukParamBlock.h"
#include "IQvVukParamTransport.h"
#include "QvVukKit.h"

namespace {

using UserDataEntry = QvVukContentAccess::UserDataEntry;

bool SameName(const CString& a, const wchar_t* b) { return std::wcscmp(a.GetString(), b) == 0; }

// The generated section of a content's declared fields.
class DeclaredFieldsTransport : public IQvVukParamTransport {
 public:
  // Only a reference is kept, so the content must outlive the section that owns this transport.
  explicit DeclaredFieldsTransport(CQvVukContent& content) : m_content(content) {}
  CString Caption() override { return m_content.InstanceName(); }
  void BuildParameterControls(IQvVukParamBlock& block) override { m_content.GetParameters(block); }
  void ApplyParameterValues(IQvVukParamBlock& block) override {
    m_content.SetParameters(block, CQvVukContent::ccUI);
  }
  void* Command(const wchar_t*, void*) override { return nullptr; }

 private:
  CQvVukContent& m_content;
};

// Chains the UTF-8 bytes of the text, terminator included, onto crc: "ab" feeds three bytes. An
// empty text, or one that cannot be converted, still feeds a single zero byte, so an empty value
// leaves its mark.
std::uint32_t CrcOfText(std::uint32_t crc, const CString& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return XG_CRC32(crc, 1, "");
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, narrow.data(), size, nullptr, nullptr);
  // The terminating zero keeps "ab"+"c" apart from "a"+"bc".
  return XG_CRC32(crc, narrow.size(), narrow.data());
}

}  // namespace

CQvVukContent::CQvVukContent(const GUID& typeId, const wchar_t* kind)
    : m_typeId(typeId), m_kind(kind != nullptr ? kind : L"") {
  UuidCreate(&m_instanceId);
  qvvuk::LiveContents().insert(this);
}

CQvVukContent::~CQvVukContent() {
  // Children go first, so that none outlives the parent it points to.
  m_children.clear();
  m_userData.clear();
  // Leaving the set keeps the walks over live contents from reaching a freed one.
  qvvuk::LiveContents().erase(this);
}

void CQvVukContent::SetInstanceName(const wchar_t* name) {
  const wchar_t* text = name != nullptr ? name : L"";
  // An unchanged name, compared with regard to case, leaves no journal entry and fires nothing.
  if (SameName(m_name, text)) return;
  // Runs while the content still has its old name.
  qvvuk::JournalName(*this);
  m_name = text;
  if (Document() != nullptr) qvvuk::FireRenamed(*this);
}

CQvVukContent* CQvVukContent::Top() const {
  const CQvVukContent* top = this;
  while (top->m_parent != nullptr) top = top->m_parent;
  return const_cast<CQvVukContent*>(top);
}

// Only the root's m_document is read. AddChild refuses a child that has one of its own, so the two
// cannot disagree.
COrvexDoc* CQvVukContent::Document() const { return Top()->m_document; }

CQvVukContent* CQvVukContent::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[static_cast<std::size_t>(index)].get();
}

// Takes ownership of the child only when the answer is true; after false it is still the caller's.
bool CQvVukContent::AddChild(CQvVukContent* child) {
  if (child == nullptr || child == this || child->m_parent != nullptr ||
      child->m_document != nullptr) {
    return false;
  }
  // A content cannot become a child of its own descendant.
  for (const CQvVukContent* up = this; up != nullptr; up = up->m_parent) {
    // With B under a root A that has no document, B.AddChild(A) passes the checks above, but the
    // walk up from B meets A and refuses what would be a cycle.
    if (up == child) return false;
  }
  // Instance ids stay unique among a document's contents.
  if (Document() != nullptr && QvVukFindContentInstance(child->m_instanceId) != nullptr) {
    return false;
  }
  // Set before the events, so that a watcher asking the new child for its document gets an answer
  // through the parent.
  child->m_parent = this;
  m_children.emplace_back(child);
  if (Document() != nullptr) {
    qvvuk::JournalChildAdded(*this, *child);
    qvvuk::FireAdded(*child);
  }
  return true;
}

// True means the field now has the value, also when it already had it; false is only for a null or
// empty name. A new name is appended, and that position counts in RenderCRC.
bool CQvVukContent::SetField(const wchar_t* name, const CQvVukVariant& value,
                             eChangeContext context) {
  if (name == nullptr || *name == 0) return false;
  auto it = std::find_if(m_fields.begin(), m_fields.end(),
                         [name](const Field& field) { return SameName(field.name, name); });
  // Setting an equal value stops here, without a journal entry or a change event.
  if (it != m_fields.end() && it->value == value) return true;
  qvvuk::JournalField(*this, name);
  if (it == m_fields.end()) {
    m_fields.push_back(Field{CString(name), value});
  } else {
    it->value = value;
  }
  Changed(context);
  return true;
}

// When the field is missing, value is left as the caller passed it.
bool CQvVukContent::GetField(const wchar_t* name, CQvVukVariant& value) const {
  if (name == nullptr) return false;
  for (const Field& field : m_fields) {
    if (SameName(field.name, name)) {
      value = field.value;
      return true;
    }
  }
  return false;
}

// The pointer leads into the stored name, so it must not be used after the field is gone.
const wchar_t* CQvVukContent::FieldName(int index) const {
  if (index < 0 || index >= FieldCount()) return nullptr;
  return m_fields[static_cast<std::size_t>(index)].name.GetString();
}

void CQvVukContent::Changed(eChangeContext context) const {
  if (Document() != nullptr) qvvuk::FireChanged(*this, context);
}

CQvVukContentField* CQvVukContent::DeclaredField(int index) const {
  if (index < 0 || index >= DeclaredFieldCount()) return nullptr;
  return m_declaredFields[static_cast<std::size_t>(index)];
}

CQvVukContentField* CQvVukContent::FindDeclaredField(const wchar_t* internalName) const {
  if (internalName == nullptr) return nullptr;
  for (CQvVukContentField* field : m_declaredFields) {
    if (SameName(field->InternalName(), internalName)) return field;
  }
  return nullptr;
}

bool CQvVukContent::GetParameters(IQvVukParamBlock& block) const {
  for (const CQvVukContentField* field : m_declaredFields) {
    // The internal name is the row's key: SetParameters gets it back with the edit and finds the
    // field by it. The two null variants leave numbers without limits.
    block.AddParameter(field->InternalName(), L"", field->EnglishName(), field->Value(),
                       CQvVukVariant(), CQvVukVariant(), L"", nullptr);
  }
  block.EndParameters(1);
  return true;
}

// Names that match no declared field are skipped and do not make the answer false; neither does an
// empty set of edits.
bool CQvVukContent::SetParameters(IQvVukParamBlock& block, eChangeContext context) {
  bool all = true;
  CQvVukParamEnumeration* edits = block.BeginEditedValues();
  CString name;
  CQvVukVariant value;
  while (block.NextEditedValue(edits, name, value)) {
    if (CQvVukContentField* field = FindDeclaredField(name)) {
      // SetValue stands first so that it still runs after an earlier field has failed; with all in
      // front, the remaining edits would be lost.
      all = field->SetValue(value, context) && all;
    }
  }
  block.DeleteEnumeration(edits);
  return all;
}

// Covers the type id, the fields in their order and the children, recursively. Instance name,
// instance id and user data are left out, so renaming a content does not alter the result, but the
// same fields added in another order do.
DWORD CQvVukContent::RenderCRC() const {
  std::uint32_t crc = XG_CRC32(0, sizeof(m_typeId), &m_typeId);
  for (const Field& field : m_fields) {
    crc = CrcOfText(crc, field.name);
    // The kind goes in beside the text, so values of different kinds that read the same still feed
    // different bytes.
    const int type = field.value.Type();
    crc = XG_CRC32(crc, sizeof(type), &type);
    crc = CrcOfText(crc, field.value.AsString());
  }
  for (const auto& child : m_children) {
    const DWORD childCrc = child->RenderCRC();
    crc = XG_CRC32(crc, sizeof(childCrc), &childCrc);
  }
  return crc;
}

void CQvVukContent::AddUISections(IQvVukAutomaticUI& ui) {
  if (m_declaredFields.empty()) return;
  // The UI owns the transport from this call on and deletes it even if adding fails, so the answer
  // needs no handling.
  ui.AddSection(new DeclaredFieldsTransport(*this), true);
}

// On true the content owns the data; on false the caller still does. Null, a nil data id and an
// object already attached to some live content are refused.
bool CQvVukContent::AttachCustomUserData(ICustomUserData* data) {
  if (data == nullptr) return false;
  const GUID id = data->DataId();
  if (id == GUID()) return false;
  // The same object attached twice would be freed twice.
  for (const CQvVukContent* content : qvvuk::LiveContents()) {
    for (const UserDataEntry& entry : content->m_userData) {
      if (entry.data.get() == data) return false;
    }
  }
  qvvuk::JournalUserData(*this, id);
  auto it = std::find_if(m_userData.begin(), m_userData.end(),
                         [&id](const UserDataEntry& entry) { return entry.dataId == id; });
  if (it == m_userData.end()) it = m_userData.insert(m_userData.end(), UserDataEntry());
  // Whatever stood under the id (a datum or its stored bytes) gives way, in its place.
  it->dataId = id;
  it->plugInId = data->PlugInId();
  // Deletes any earlier datum under this id. Clearing the stored bytes next keeps an entry to one
  // form, live or stored.
  it->data.reset(data);
  it->stored.clear();
  return true;
}

// Also null when the id is present only as stored bytes. The content keeps ownership of what it
// returns.
CQvVukContent::ICustomUserData* CQvVukContent::FindCustomUserData(const GUID& dataId) const {
  for (const UserDataEntry& entry : m_userData) {
    if (entry.dataId == dataId) return entry.data.get();
  }
  return nullptr;
}

// Hands ownership to the caller. An entry that has only stored bytes is not detached and stays in
// place.
CQvVukContent::ICustomUserData* CQvVukContent::DetachCustomUserData(const GUID& dataId) {
  for (auto it = m_userData.begin(); it != m_userData.end(); ++it) {
    if (it->dataId == dataId && it->data) {
      qvvuk::JournalUserData(*this, dataId);
      // Released before the erase, which would otherwise delete the object being returned.
      ICustomUserData* data = it->data.release();
      m_userData.erase(it);
      return data;
    }
  }
  return nullptr;
}

// Builds a separate tree that the caller owns, with no parent set at its top. The instance id is
// not copied. Members are written directly, so copying fields and children makes no journal
// entries or change events here.
CQvVukContent* CQvVukContent::MakeCopy() const {
  std::unique_ptr<CQvVukContent> copy(QvVukContentFactories().NewContentFromType(m_typeId));
  // Without a factory result of the same kind, a plain CQvVukContent carries the type id, fields
  // and children instead.
  if (!copy || !SameName(copy->m_kind, m_kind.GetString())) {
    copy = std::make_unique<CQvVukContent>(m_typeId, m_kind.GetString());
  }
  copy->m_name = m_name;
  copy->m_fields = m_fields;
  // Drops whatever user data the newly made object came with, so only the source's entries remain.
  copy->m_userData.clear();
  for (const UserDataEntry& entry : m_userData) {
    UserDataEntry made;
    made.dataId = entry.dataId;
    made.plugInId = entry.plugInId;
    if (entry.data) {
      const CCustomUserDataFactory* factory = qvvuk::FindUserDataFactory(entry.dataId);
      if (factory != nullptr) {
        std::unique_ptr<ICustomUserData> data(factory->NewCustomUserData());
        if (data && data->DataId() == entry.dataId && data->CopyFrom(*entry.data)) {
          made.data = std::move(data);
        }
      }
      // Data that cannot be made again is kept in its stored form.
      if (!made.data && !QvVukContentAccess::StoreBytes(*entry.data, made.stored)) continue;
    } else {
      made.stored = entry.stored;
    }
    copy->m_userData.push_back(std::move(made));
  }
  // Children the factory's object already had would otherwise stand beside the copied ones.
  copy->m_children.clear();
  for (const auto& child : m_children) {
    std::unique_ptr<CQvVukContent> child_copy(child->MakeCopy());
    child_copy->m_parent = copy.get();
    copy->m_children.push_back(std::move(child_copy));
  }
  return copy.release();
}

// Searches the lists of all documents, so a live content that belongs to none is not found.
CQvVukContent* QvVukFindContentInstance(const GUID& instanceId) {
  for (qvvuk::DocumentContents* contents : qvvuk::AllDocumentContents()) {
    for (const auto& list : contents->lists) {
      if (CQvVukContent* found = list->Find(instanceId)) return found;
    }
  }
  return nullptr;
}

// Sets a field, or removes it when value is null, without journal or event; both are left to the
// caller. A field removed and put back lands at the end of the list, which changes RenderCRC.
void QvVukContentAccess::PutField(CQvVukContent& content, const wchar_t* name,
                                  const CQvVukVariant* value) {
  auto& fields = content.m_fields;
  auto it = std::find_if(fields.begin(), fields.end(), [name](const CQvVukContent::Field& field) {
    return SameName(field.name, name);
  });
  if (value == nullptr) {
    if (it != fields.end()) fields.erase(it);
  } else if (it == fields.end()) {
    fields.push_back(CQvVukContent::Field{CString(name), *value});
  } else {
    it->value = *value;
  }
}

// ---- Stored and live user data

bool QvVukContentAccess::StoreBytes(const CQvVukContent::ICustomUserData& data,
                                    std::vector<unsigned char>& bytes) {
  CQvVukVariant value;
  if (!data.WriteToVariant(value)) return false;
  XG_BinaryMemoryArchive archive;
  if (!qvvuk::WriteValue(archive, value)) return false;
  // Reached only when both steps worked, so on failure bytes keeps its old contents.
  bytes.assign(archive.Buffer(), archive.Buffer() + archive.Size());
  return true;
}

std::unique_ptr<CQvVukContent::ICustomUserData> QvVukContentAccess::Revive(
    const CQvVukContent::CCustomUserDataFactory& factory, const std::vector<unsigned char>& bytes) {
  XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
  CQvVukVariant value;
  // Bytes left over mean a form this kit does not know: they stay stored.
  if (!qvvuk::ReadValue(archive, value) || archive.CurrentPosition() != bytes.size()) {
    return nullptr;
  }
  std::unique_ptr<CQvVukContent::ICustomUserData> data(factory.NewCustomUserData());
  // An object with another id than its factory's, or one that rejects the value, is freed here and
  // the caller's bytes stay untouched.
  if (!data || data->DataId() != factory.DataId() || !data->ReadFromVariant(value)) return nullptr;
  return data;
}

void QvVukContentAccess::StoreAll(const GUID& dataId) {
  for (CQvVukContent* content : qvvuk::LiveContents()) {
    for (UserDataEntry& entry : content->m_userData) {
      if (entry.dataId != dataId || !entry.data) continue;
      std::vector<unsigned char> bytes;
      // Data that cannot give its value stays as it is rather than being lost.
      if (!StoreBytes(*entry.data, bytes)) continue;
      // The bytes are complete by now, so the live object can go without losing its value. The
      // entry keeps its ids, by which ReviveAll finds it again.
      entry.data.reset();
      entry.stored = std::move(bytes);
    }
  }
}

void QvVukContentAccess::ReviveAll(const CQvVukContent::CCustomUserDataFactory& factory) {
  const GUID id = factory.DataId();
  for (CQvVukContent* content : qvvuk::LiveContents()) {
    for (UserDataEntry& entry : content->m_userData) {
      if (entry.dataId != id || entry.data) continue;
      // Bytes that cannot be revived stay in the entry, so a later call can try them again.
      if (auto data = Revive(factory, entry.stored)) {
        entry.data = std::move(data);
        entry.stored.clear();
      }
    }
  }
}
