#pragma once

// The kit's process-wide state: documents' content lists and selections, the
// values of registered properties the kit keeps for documents, its undo steps,
// event sinks, initialised plug-ins, the user-data factories they registered,
// and the value form in which contents and values are stored. Everything runs
// on the host's main thread.

#include <COrvexDoc.h>
#include <XG_BinaryArchive.h>
#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CQvVukContent.h"
#include "CQvVukPersistentContentList.h"
#include "CQvVukPlugIn.h"
#include "CQvVukRegisteredProperty.h"

class CQvVukEventSink;
class CQvVukRegisteredPropertiesManager;

namespace qvvuk {

// The three content kinds, in the order the lists are stored.
inline constexpr const wchar_t* kContentKinds[3] = {L"material", L"environment", L"texture"};
// The list index of a kind; -1 for anything else.
int KindIndex(const wchar_t* kind);

struct DocumentContents {
  explicit DocumentContents(COrvexDoc& doc);
  COrvexDoc& doc;
  std::unique_ptr<CQvVukPersistentContentList> lists[3];
  // Instance ids selected, by editor id.
  std::map<GUID, std::vector<GUID>> selections;
  // The document data of newer kits, as the host keeps a chunk it cannot hand
  // over (its version and body), read back from the kit's own data: written
  // again with it, so that no save loses what a newer kit stored.
  std::vector<COrvexUnknownPlugInChunk> keptNewer;
};

// Null when the document has no contents yet.
DocumentContents* FindDocumentContents(unsigned int docSerialNumber);
DocumentContents& EnsureDocumentContents(COrvexDoc& doc);
// Frees the document's contents without telling anyone (the document closes).
void FreeDocumentContents(unsigned int docSerialNumber);
// Closes the content editors of the document's contents (before they are freed).
void CloseContentEditorsOf(unsigned int docSerialNumber);
// Every document that has contents.
std::vector<DocumentContents*> AllDocumentContents();

// Every content that exists, free ones included.
std::set<CQvVukContent*>& LiveContents();
// Takes the content and its children out of the editors' selections.
void Unselect(DocumentContents& contents, const CQvVukContent& content);

// ---- Undo of contents (QvVukContentUndo.cpp). Each journals a change of a
// document's content in the open undo record; none does anything when
// nothing is journaled.

// Before the content's name changes.
void JournalName(const CQvVukContent& content);
// Before the field is set.
void JournalField(const CQvVukContent& content, const wchar_t* name);
// Before user data of the id is attached or detached.
void JournalUserData(const CQvVukContent& content, const GUID& dataId);
// After the content joined the list at index.
void JournalAdded(const CQvVukPersistentContentList& list, const CQvVukContent& content, int index);
// After the child joined its parent.
void JournalChildAdded(const CQvVukContent& parent, const CQvVukContent& child);
// A content that left the list from index: the journal keeps it, the very
// object, to put back on undo. Without a record it stays with the caller.
void JournalDeleted(CQvVukPersistentContentList& list, std::unique_ptr<CQvVukContent>& content,
                    int index);

// Makes the kit's host plug-ins and its document watcher once.
void EnsureKitHost();

// ---- Registered properties (QvVukPropertyValues.cpp, QvVukInternalProperties.cpp)

// Registers the kit's own properties (QvRcmInternalPropertyIds.h).
void RegisterInternalProperties(CQvVukRegisteredPropertiesManager& manager);
// Whether the document has a thing of that kind (a category of
// CQvVukRegisteredProperty) with the id: objects other than lights that are
// not deleted, lights, views and named views (by viewport id), layers,
// contents; the nil id stands for the document itself.
bool ThingExists(DWORD category, const COrvexDoc& doc, const GUID& thingId);
// Whether the number is one of the categories of CQvVukRegisteredProperty.
bool IsPropertyCategory(DWORD category);

// A value the kit keeps: a property's value on one thing (component -1: the
// whole thing) of a document.
struct PropertyValueKey {
  GUID property;
  GUID thing;
  int component;
  bool operator<(const PropertyValueKey& other) const;
};
// Null when the document holds no value under the key.
const CQvVukVariant* FindPropertyValue(unsigned int docSerialNumber, const PropertyValueKey& key);
// Sets the value (a null one removes it) of a property of the category,
// telling no one; the change is journaled in the document's open undo record.
void PutPropertyValue(COrvexDoc& doc, const PropertyValueKey& key, DWORD category,
                      const CQvVukVariant& value);
// The document closes.
void FreePropertyValues(unsigned int docSerialNumber);
// Every document forgets every value.
void ForgetAllPropertyValues();
// Makes the kit's host plug-in that carries the values in the model file.
void MakePropertyValuesPlugIn();

// ---- Undo (QvVukUndo.cpp)

// One change of the kit's state that an undo record keeps. Undo takes the
// state the change left (so that redo gives back what was there when undo
// ran) and puts the state before back; redo puts that state again.
class UndoStep {
 public:
  virtual ~UndoStep() = default;
  virtual void Undo(COrvexDoc& doc) = 0;
  virtual void Redo(COrvexDoc& doc) = 0;
};
// Whether a change of the document now goes into an undo record: one is open
// and no undo or redo runs.
bool Journaling(const COrvexDoc& doc);
// Keeps the step in the document's open undo record (with the kit's other
// steps of it, played back in reverse order on undo); false, and the step
// dropped, when nothing is journaled now.
bool Journal(COrvexDoc& doc, std::unique_ptr<UndoStep> step);
// The document closes.
void ForgetUndo(unsigned int docSerialNumber);

// Event sinks, in the order they were made.
std::vector<CQvVukEventSink*>& EventSinks();
void FireAdded(const CQvVukContent& content);  // the content and its children
void FireDeleting(const CQvVukContent& content);
void FireRenamed(const CQvVukContent& content);
void FireSelected(const CQvVukContent* content, const GUID& editorId);
void FireChanged(const CQvVukContent& content, CQvVukContent::eChangeContext context);

// Initialised (and initialising) plug-ins.
std::vector<CQvVukPlugIn*>& PlugIns();
// The registered factory of that data id; null when there is none.
const CQvVukContent::CCustomUserDataFactory* FindUserDataFactory(const GUID& dataId);

// The stored form of a value (type number, varies mark, value); a pointer is
// stored as null, since it means nothing outside the process.
bool WriteValue(XG_BinaryArchive& archive, const CQvVukVariant& value);
bool ReadValue(XG_BinaryArchive& archive, CQvVukVariant& value);

}  // namespace qvvuk

// The kit's access to what registered properties keep private.
struct QvVukPropertyAccess {
  static CQvVukVariant Load(const CQvVukRegisteredProperty& property, const COrvexDoc& doc,
                            const GUID& thingId, int component) {
    return property.LoadValue(doc, thingId, component);
  }
  static void TellChanged(const CQvVukRegisteredProperty& property, COrvexDoc& doc,
                          const GUID& thingId, int component, const CQvVukVariant& old) {
    property.TellChanged(doc, thingId, component, old);
  }
};

// The kit's access to what contents and lists keep private.
struct QvVukContentAccess {
  using UserDataEntry = CQvVukContent::UserDataEntry;

  static std::vector<UserDataEntry>& UserData(CQvVukContent& content) { return content.m_userData; }
  static const std::vector<UserDataEntry>& UserData(const CQvVukContent& content) {
    return content.m_userData;
  }
  static std::vector<std::unique_ptr<CQvVukContent>>& Children(CQvVukContent& content) {
    return content.m_children;
  }
  static void SetInstanceId(CQvVukContent& content, const GUID& id) { content.m_instanceId = id; }
  static void SetDocument(CQvVukContent& content, COrvexDoc* doc) { content.m_document = doc; }
  static void SetParent(CQvVukContent& content, CQvVukContent* parent) {
    content.m_parent = parent;
  }
  // Sets the name, telling no one.
  static void SetName(CQvVukContent& content, const CString& name) { content.m_name = name; }
  // Sets the field (null: removes it), telling no one.
  static void PutField(CQvVukContent& content, const wchar_t* name, const CQvVukVariant* value);
  static std::vector<std::unique_ptr<CQvVukContent>>& Contents(CQvVukPersistentContentList& list) {
    return list.m_contents;
  }
  static bool AddToList(CQvVukPersistentContentList& list, CQvVukContent* content, bool tell) {
    return list.Add(content, tell);
  }
  static std::unique_ptr<CQvVukPersistentContentList> NewList(COrvexDoc& doc, const wchar_t* kind) {
    return std::unique_ptr<CQvVukPersistentContentList>(new CQvVukPersistentContentList(doc, kind));
  }

  static const std::vector<IQvVukCustomPlugIn*>& Customs(const CQvVukPlugIn& plugin) {
    return plugin.m_customs;
  }

  // The stored bytes of a live datum (its value in the stored form).
  static bool StoreBytes(const CQvVukContent::ICustomUserData& data,
                         std::vector<unsigned char>& bytes);
  // A live datum made by the factory from stored bytes; null when they do not read.
  static std::unique_ptr<CQvVukContent::ICustomUserData> Revive(
      const CQvVukContent::CCustomUserDataFactory& factory,
      const std::vector<unsigned char>& bytes);
  // Turns every live datum of the data id into stored bytes (its factory goes away).
  static void StoreAll(const GUID& dataId);
  // Turns stored bytes of the data id into live data (its factory has come).
  static void ReviveAll(const CQvVukContent::CCustomUserDataFactory& factory);
};
