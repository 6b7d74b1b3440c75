// The values of registered properties that the kit keeps for each document,
// journaled in its undo records and carried in the model file by a host
// plug-in of the kit's own.
//
// Document data (version 1): int32 format version 1, int32 count, then per
// value: int32 category (of CQvVukRegisteredProperty), uuid property id, uuid
// thing id, int32 component, the value in the kit's value form (see
// QvVukContentStore.cpp). Only values of things the document has are written;
// values of properties nobody registers now are kept and written too.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexFileOptions.h>
#include <COrvexLayerTable.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexPlugIn.h>
#include <COrvexView.h>
#include <XG_BinaryArchive.h>
#include <XG_kmfView.h>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "CQvVukContent.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "QvVukKit.h"

namespace {

using qvvuk::PropertyValueKey;

struct StoredValue {
  DWORD category = 0;
  CQvVukVariant value;
};
using DocumentValues = std::map<PropertyValueKey, StoredValue>;

std::map<unsigned int, DocumentValues>& Documents() {
  static auto* documents = new std::map<unsigned int, DocumentValues>();
  return *documents;
}

const StoredValue* Find(unsigned int docSerialNumber, const PropertyValueKey& key) {
  const auto doc = Documents().find(docSerialNumber);
  if (doc == Documents().end()) return nullptr;
  const auto found = doc->second.find(key);
  return found != doc->second.end() ? &found->second : nullptr;
}

// Sets the value as it is, told to no one.
void Set(unsigned int docSerialNumber, const PropertyValueKey& key, DWORD category,
         const CQvVukVariant& value) {
  if (value.IsNull()) {
    const auto doc = Documents().find(docSerialNumber);
    if (doc != Documents().end()) doc->second.erase(key);
    return;
  }
  Documents()[docSerialNumber][key] = StoredValue{category, value};
}

// Puts a value back for undo or redo; the sinks hear of it as of a change
// when the property is registered.
void PutBack(COrvexDoc& doc, const PropertyValueKey& key, DWORD category,
             const CQvVukVariant& value) {
  const CQvVukRegisteredProperty* property =
      QvVukRegisteredPropertiesManager().FindProperty(key.property);
  if (property != nullptr && property->Category() != category) property = nullptr;
  const CQvVukVariant old =
      property != nullptr ? QvVukPropertyAccess::Load(*property, doc, key.thing, key.component)
                          : CQvVukVariant();
  Set(doc.RuntimeSerialNumber(), key, category, value);
  if (property == nullptr) return;
  const CQvVukVariant now = QvVukPropertyAccess::Load(*property, doc, key.thing, key.component);
  if (now != old) QvVukPropertyAccess::TellChanged(*property, doc, key.thing, key.component, old);
}

class ValueStep : public qvvuk::UndoStep {
 public:
  ValueStep(const PropertyValueKey& key, DWORD category, const CQvVukVariant& before)
      : m_key(key), m_category(category), m_before(before) {}

  void Undo(COrvexDoc& doc) override {
    const StoredValue* now = Find(doc.RuntimeSerialNumber(), m_key);
    m_after = now != nullptr ? now->value : CQvVukVariant();
    PutBack(doc, m_key, m_category, m_before);
  }
  void Redo(COrvexDoc& doc) override { PutBack(doc, m_key, m_category, m_after); }

 private:
  PropertyValueKey m_key;
  DWORD m_category;
  CQvVukVariant m_before;
  CQvVukVariant m_after;
};

// ---- The model file

constexpr GUID kValuesPlugInId = {
    0x12EAE9B7, 0xF403, 0x4A21, {0xA1, 0x4D, 0x8F, 0x71, 0xEB, 0xF2, 0x26, 0x3E}};
constexpr int kFormatVersion = 1;

struct Written {
  const PropertyValueKey* key;
  const StoredValue* stored;
};

// The values of things the document has.
std::vector<Written> ValuesToWrite(const COrvexDoc& doc) {
  std::vector<Written> values;
  const auto found = Documents().find(doc.RuntimeSerialNumber());
  if (found == Documents().end()) return values;
  for (const auto& [key, stored] : found->second) {
    if (qvvuk::ThingExists(stored.category, doc, key.thing)) values.push_back({&key, &stored});
  }
  return values;
}

class PropertyValuesPlugIn : public COrvexPlugIn {
 public:
  GUID PlugInID() const override { return kValuesPlugInId; }
  const wchar_t* PlugInName() const override { return L"Render kit properties"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }

  bool ShouldWriteDocumentData(const COrvexDoc& doc,
                               const COrvexFileWriteOptions& options) override {
    // The kit's own undo steps take care of undo.
    if (options.Mode(COrvexFileWriteOptions::undo_snapshot_mode)) return false;
    return !ValuesToWrite(doc).empty();
  }

  bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions& options) override {
    if (options.Mode(COrvexFileWriteOptions::undo_snapshot_mode)) return false;
    const std::vector<Written> values = ValuesToWrite(doc);
    if (!archive.WriteInt(kFormatVersion) || !archive.WriteInt(static_cast<int>(values.size()))) {
      return false;
    }
    for (const Written& v : values) {
      if (!archive.WriteInt(static_cast<int>(v.stored->category)) ||
          !archive.WriteUuid(v.key->property) || !archive.WriteUuid(v.key->thing) ||
          !archive.WriteInt(v.key->component) || !qvvuk::WriteValue(archive, v.stored->value)) {
        return false;
      }
    }
    return true;
  }

  // An opened document takes every value; a merge only those of keys the
  // document has no value for, since merged things may have taken ids of
  // things the document holds.
  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override {
    if (options.Mode(COrvexFileReadOptions::undo_snapshot_mode)) return false;
    int version = 0;
    int count = 0;
    // A newer format is left to the host, which keeps the chunk as it is.
    if (!archive.ReadInt(version) || version != kFormatVersion || !archive.ReadInt(count) ||
        count < 0 ||
        static_cast<std::uint64_t>(count) * (4 + 16 + 16 + 4 + 5) > archive.BytesLeft()) {
      return false;
    }
    // Everything is read before the document sees any of it.
    std::vector<std::tuple<PropertyValueKey, DWORD, CQvVukVariant>> read;
    for (int i = 0; i < count; ++i) {
      int category = 0;
      PropertyValueKey key{};
      CQvVukVariant value;
      if (!archive.ReadInt(category) || !qvvuk::IsPropertyCategory(static_cast<DWORD>(category)) ||
          !archive.ReadUuid(key.property) || !archive.ReadUuid(key.thing) ||
          !archive.ReadInt(key.component) || key.component < -1 ||
          !qvvuk::ReadValue(archive, value) || value.IsNull()) {
        return false;
      }
      read.emplace_back(key, static_cast<DWORD>(category), value);
    }
    const bool merge = !options.Mode(COrvexFileReadOptions::open_mode);
    for (const auto& [key, category, value] : read) {
      if (merge && Find(doc.RuntimeSerialNumber(), key) != nullptr) continue;
      qvvuk::PutPropertyValue(doc, key, category, value);
    }
    return true;
  }
};

}  // namespace

namespace qvvuk {

bool PropertyValueKey::operator<(const PropertyValueKey& other) const {
  return std::tie(property, thing, component) <
         std::tie(other.property, other.thing, other.component);
}

const CQvVukVariant* FindPropertyValue(unsigned int docSerialNumber, const PropertyValueKey& key) {
  const StoredValue* stored = Find(docSerialNumber, key);
  return stored != nullptr ? &stored->value : nullptr;
}

void PutPropertyValue(COrvexDoc& doc, const PropertyValueKey& key, DWORD category,
                      const CQvVukVariant& value) {
  if (Journaling(doc)) {
    const StoredValue* before = Find(doc.RuntimeSerialNumber(), key);
    Journal(doc, std::make_unique<ValueStep>(key, category,
                                             before != nullptr ? before->value : CQvVukVariant()));
  }
  Set(doc.RuntimeSerialNumber(), key, category, value);
}

void FreePropertyValues(unsigned int docSerialNumber) { Documents().erase(docSerialNumber); }

void ForgetAllPropertyValues() { Documents().clear(); }

void MakePropertyValuesPlugIn() { new PropertyValuesPlugIn(); }

bool IsPropertyCategory(DWORD category) {
  switch (category) {
    case CQvVukRegisteredProperty::catObject:
    case CQvVukRegisteredProperty::catDocument:
    case CQvVukRegisteredProperty::catView:
    case CQvVukRegisteredProperty::catLayer:
    case CQvVukRegisteredProperty::catContent:
    case CQvVukRegisteredProperty::catLight:
      return true;
    default:
      return false;
  }
}

bool ThingExists(DWORD category, const COrvexDoc& doc, const GUID& thingId) {
  switch (category) {
    case CQvVukRegisteredProperty::catObject: {
      // Lights are objects to the host but have properties of their own kind.
      const COrvexObject* object = doc.LookupObject(thingId);
      return object != nullptr && !object->IsDeleted() &&
             doc.LightTable().FindLight(thingId, false) < 0;
    }
    case CQvVukRegisteredProperty::catLight:
      return doc.LightTable().FindLight(thingId) >= 0;
    case CQvVukRegisteredProperty::catView: {
      // Named views made without an id have the nil one; it names none of them.
      if (thingId == GUID()) return false;
      const COrvexView* view = OrvexApp().LookupView(thingId);
      if (view != nullptr && view->Document() == &doc) return true;
      const COrvexDocProperties& properties = doc.Properties();
      for (int i = 0; i < properties.NamedViewCount(); ++i) {
        const XG_kmfView* named = properties.NamedView(i);
        if (named != nullptr && named->Viewport().ViewportId() == thingId) return true;
      }
      return false;
    }
    case CQvVukRegisteredProperty::catLayer:
      return doc.LayerTable().FindLayer(thingId) >= 0;
    case CQvVukRegisteredProperty::catContent: {
      const CQvVukContent* content = QvVukFindContentInstance(thingId);
      return content != nullptr && content->Document() == &doc;
    }
    case CQvVukRegisteredProperty::catDocument:
      return thingId == GUID();
    default:
      return false;
  }
}

}  // namespace qvvuk
