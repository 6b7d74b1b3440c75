/*
 * Publishes the fields of content types as registered properties, so that they can be animated on
 * each content. RegisterFieldProperties makes a sample content from a factory, wraps each suitable
 * field in a property whose default is the sample's value, and notes the accepted ids under the
 * plug-in so that UnregisterFieldProperties can remove them. LoadValue and StoreValue look the
 * content up by instance id at each call and go through its GetField and SetField.
 */
#include "CQvVukRegisteredContentFieldProperty.h"

#include <COrvexDoc.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "CQvVukContent.h"
#include "CQvVukContentFactory.h"
#include "CQvVukContentField.h"
#include "CQvVukPlugIn.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "QvVukFieldProperties.h"

namespace {

// FNV-1a, 64 bits, from the given start.
std::uint64_t Fnv(std::uint64_t hash, const unsigned char* bytes, std::size_t count) {
  // Xor first, then multiply; the product wraps at 64 bits, which is part of the hash. Passing an
  // earlier result as the start chains two buffers as if they were one.
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The content a property's value is on: one of the document's contents of
// the property's type.
CQvVukContent* ContentOf(const COrvexDoc& doc, const GUID& instanceId, const GUID& typeId) {
  // The lookup is not given a document, so both the document and the type are checked afterwards.
  CQvVukContent* content = QvVukFindContentInstance(instanceId);
  if (content == nullptr || content->Document() != &doc || content->TypeId() != typeId)
    return nullptr;
  return content;
}

CQvVukRegisteredPropertyInfo InfoOf(const GUID& typeId, const wchar_t* field,
                                    const CQvVukVariant& defaultValue, const wchar_t* englishName) {
  CQvVukRegisteredPropertyInfo info;
  info.id = CQvVukRegisteredContentFieldProperty::PropertyId(typeId, field);
  info.valueType = defaultValue.Type();
  info.defaultValue = defaultValue;
  // A null or empty English name falls back to the field's own name.
  info.name = englishName != nullptr && *englishName != L'\0' ? englishName : field;
  info.englishName = info.name;
  info.animatable = true;
  info.applicable = true;
  // Only contents of the type have the field.
  info.appliesTo = [typeId](const COrvexDoc& doc, const GUID& instanceId) {
    return ContentOf(doc, instanceId, typeId) != nullptr;
  };
  return info;
}

// The ids of the properties registered for each plug-in.
std::map<const CQvVukPlugIn*, std::vector<GUID>>& Registered() {
  // Not destroyed at exit, so a plug-in whose destructor runs then can still unregister its
  // properties.
  static auto* registered = new std::map<const CQvVukPlugIn*, std::vector<GUID>>();
  return *registered;
}

}  // namespace

// The id depends on nothing but the type and the field name, so a field gets the same id in each
// session. Changing the byte layout, the start values or the order of hashing would change the ids
// and break whatever has stored them.
GUID CQvVukRegisteredContentFieldProperty::PropertyId(const GUID& contentTypeId,
                                                      const wchar_t* fieldName) {
  // The name's characters as 4 bytes each, low byte first.
  std::vector<unsigned char> name;
  for (const wchar_t* c = fieldName != nullptr ? fieldName : L""; *c != L'\0'; ++c) {
    const auto code = static_cast<std::uint32_t>(*c);
    // The fixed four bytes make the result independent of the size of wchar_t, which is 2 bytes on
    // Windows and 4 on many other platforms. L'A', 0x41, gives 41 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) name.push_back(static_cast<unsigned char>(code >> shift));
  }
  unsigned char type[sizeof(GUID)];
  std::memcpy(type, &contentTypeId, sizeof type);
  const unsigned char* text = name.data();
  // Two hashes over the type and the name give the 128 bits.
  const std::uint64_t high = Fnv(Fnv(0xCBF29CE484222325ull, type, sizeof type), text, name.size());
  // Another start value and the reverse order make this half differ from the first.
  const std::uint64_t low = Fnv(Fnv(0x84222325CBF29CE4ull, text, name.size()), type, sizeof type);
  GUID id;
  id.Data1 = static_cast<unsigned long>(high >> 32);
  id.Data2 = static_cast<unsigned short>(high >> 16);
  // Marked as a name-based id of our own (version 8, RFC 4122 variant).
  id.Data3 = static_cast<unsigned short>((high & 0x0FFF) | 0x8000);
  // Highest byte first: i = 0 shifts by 56, i = 7 by 0.
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<unsigned char>(low >> (56 - 8 * i));
  // Keeps the low six bits and sets the top two to binary 10: 0xFF becomes 0xBF and 0x12 becomes
  // 0x92.
  id.Data4[0] = static_cast<unsigned char>((id.Data4[0] & 0x3F) | 0x80);
  return id;
}

// RegisterFieldProperties skips a field whose value has any other type, so such a field gets no
// property.
bool CQvVukRegisteredContentFieldProperty::IsOfferedType(CQvVukVariant::Types type) {
  switch (type) {
    case CQvVukVariant::vtBool:
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
    case CQvVukVariant::vtColor:
      return true;
    default:
      return false;
  }
}

CQvVukRegisteredContentFieldProperty::CQvVukRegisteredContentFieldProperty(
    const GUID& contentTypeId, const wchar_t* fieldName, const CQvVukVariant& defaultValue,
    const wchar_t* englishName)
    : CQvVukRegisteredContentProperty(InfoOf(contentTypeId, fieldName, defaultValue, englishName)),
      m_typeId(contentTypeId),
      m_field(fieldName != nullptr ? fieldName : L"") {}

CQvVukVariant CQvVukRegisteredContentFieldProperty::LoadValue(const COrvexDoc& doc,
                                                              const GUID& contentInstanceId,
                                                              int) const {
  const CQvVukContent* content = ContentOf(doc, contentInstanceId, m_typeId);
  CQvVukVariant value;
  // A missing content, a missing field or a value of another type all give the default, so the
  // result has the type the property was registered with.
  if (content == nullptr || !content->GetField(m_field, value) || value.Type() != ValueType())
    return DefaultValue();
  return value;
}

bool CQvVukRegisteredContentFieldProperty::StoreValue(COrvexDoc& doc,
                                                      const GUID& contentInstanceId,
                                                      int component, const CQvVukVariant& value) {
  // A field is one value: there are no components.
  if (component != -1) return false;
  CQvVukContent* content = ContentOf(doc, contentInstanceId, m_typeId);
  return content != nullptr && content->SetField(m_field, value, CQvVukContent::ccProgram);
}

namespace qvvuk {

void RegisterFieldProperties(const CQvVukPlugIn& plugin, const CQvVukContentFactory& factory) {
  // Needed just to list the fields and read their initial values; it is freed on return.
  const std::unique_ptr<CQvVukContent> sample(factory.NewContent());
  if (sample == nullptr) return;
  const GUID typeId = factory.ContentTypeId();
  CQvVukRegisteredPropertiesManager& manager = QvVukRegisteredPropertiesManager();
  for (int i = 0; i < sample->FieldCount(); ++i) {
    const wchar_t* field = sample->FieldName(i);
    CQvVukVariant value;
    if (field == nullptr || !sample->GetField(field, value) || value.Varies() ||
        !CQvVukRegisteredContentFieldProperty::IsOfferedType(value.Type())) {
      continue;
    }
    // A declared field is shown by its English name.
    const CQvVukContentField* declared = sample->FindDeclaredField(field);
    auto property = std::make_unique<CQvVukRegisteredContentFieldProperty>(
        typeId, field, value, declared != nullptr ? declared->EnglishName().GetString() : nullptr);
    // Read before the move below, which leaves property empty.
    const GUID id = property->Id();
    // Only ids the manager accepted are noted, so a refused property is not unregistered later in
    // this plug-in's name.
    if (manager.Register(std::move(property))) Registered()[&plugin].push_back(id);
  }
}

void UnregisterFieldProperties(const CQvVukPlugIn& plugin) {
  const auto found = Registered().find(&plugin);
  if (found == Registered().end()) return;
  // The ids are moved out and the entry erased before the manager is called, so that nothing those
  // calls set off can disturb the list being walked.
  const std::vector<GUID> ids = std::move(found->second);
  Registered().erase(found);
  for (const GUID& id : ids) QvVukRegisteredPropertiesManager().Unregister(id);
}

}  // namespace qvvuk
