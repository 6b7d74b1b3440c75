#pragma once

// The kit's process-wide state of contents: documents' content lists and
// selections, event sinks, initialised plug-ins, the user-data factories they
// registered, and the value form in which contents are stored. Everything runs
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

class CQvVukEventSink;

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
// Every document that has contents.
std::vector<DocumentContents*> AllDocumentContents();

// Every content that exists, free ones included.
std::set<CQvVukContent*>& LiveContents();

// Makes the kit's host plug-in and its document watcher once.
void EnsureKitHost();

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
