/*
 * Keeps the contents of each document in three lists, one per kind, along with the selections that
 * editors have in them. The record for a document is made on first demand, found by the document's
 * runtime serial number and released by FreeDocumentContents. Adding hands a content to a list,
 * which settles its ids before reporting it; deleting reports first, then takes the content out of
 * the list and the selections and passes it to the journal. A selector holds just an editor id and
 * a serial number, so it looks the record up at each call.
 */
#include "CQvVukPersistentContentList.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include <algorithm>
#include <cwchar>

#include "CQvVukSdkContentSelector.h"
#include "QvVukKit.h"

namespace {

// Depth first, the content itself before its children, so a search through a list also reaches
// nested contents.
const CQvVukContent* FindIn(const CQvVukContent& content, const GUID& instanceId) {
  if (content.InstanceId() == instanceId) return &content;
  for (int i = 0; i < content.ChildCount(); ++i) {
    if (const CQvVukContent* found = FindIn(*content.Child(i), instanceId)) return found;
  }
  return nullptr;
}

bool AnyIdInUse(const CQvVukContent& content) {
  if (QvVukFindContentInstance(content.InstanceId()) != nullptr) return true;
  for (int i = 0; i < content.ChildCount(); ++i) {
    if (AnyIdInUse(*content.Child(i))) return true;
  }
  return false;
}

// New ids for the content and its children wherever theirs are in use.
void MakeIdsUnique(CQvVukContent& content) {
  // An id that is not in use is kept, so whatever refers to the content by it still finds it.
  if (QvVukFindContentInstance(content.InstanceId()) != nullptr) {
    GUID id;
    do {
      UuidCreate(&id);
    } while (QvVukFindContentInstance(id) != nullptr);
    QvVukContentAccess::SetInstanceId(content, id);
  }
  for (int i = 0; i < content.ChildCount(); ++i) MakeIdsUnique(*content.Child(i));
}

}  // namespace

CQvVukPersistentContentList::CQvVukPersistentContentList(COrvexDoc& doc, const wchar_t* kind)
    : m_doc(doc), m_kind(kind) {}

CQvVukContent* CQvVukPersistentContentList::Content(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_contents[static_cast<std::size_t>(index)].get();
}

CQvVukContent* CQvVukPersistentContentList::Find(const GUID& instanceId) const {
  for (const auto& content : m_contents) {
    if (const CQvVukContent* found = FindIn(*content, instanceId)) {
      // The list owns its contents as non-const; the cast gives back the access that FindIn's
      // const signature took away.
      return const_cast<CQvVukContent*>(found);
    }
  }
  return nullptr;
}

bool CQvVukPersistentContentList::Add(CQvVukContent* content) { return Add(content, true); }

bool CQvVukPersistentContentList::Add(CQvVukContent* content, bool tell) {
  // Accepts just a top-level content that belongs to no document and has this list's kind. When it
  // is refused the caller still owns it; from the emplace_back below on, the list does.
  if (content == nullptr || content->Parent() != nullptr || content->Document() != nullptr ||
      !(content->Kind() == m_kind)) {
    return false;
  }
  if (AnyIdInUse(*content)) MakeIdsUnique(*content);
  QvVukContentAccess::SetDocument(*content, &m_doc);
  m_contents.emplace_back(content);
  // With tell false, neither the journal nor the sinks hear of the new content.
  if (tell) {
    qvvuk::JournalAdded(*this, *content, Count() - 1);
    qvvuk::FireAdded(*content);
  }
  return true;
}

bool CQvVukPersistentContentList::Delete(const GUID& id) {
  // A copy: the caller's id may be the content's own, which goes here.
  const GUID instanceId = id;
  // Only top-level contents are matched: the id of a child gives false here, although Find would
  // reach it.
  auto it = std::find_if(m_contents.begin(), m_contents.end(),
                         [&](const auto& content) { return content->InstanceId() == instanceId; });
  if (it == m_contents.end()) return false;
  // Told while the content is still in the list, so that a sink can still look it up.
  qvvuk::FireDeleting(**it);
  // A sink may have changed the list while it was told.
  it = std::find_if(m_contents.begin(), m_contents.end(),
                    [&](const auto& content) { return content->InstanceId() == instanceId; });
  // A sink has removed it already; the content is gone as asked, so this is a success.
  if (it == m_contents.end()) return true;
  const int index = static_cast<int>(it - m_contents.begin());
  // Moved out before the erase, which would otherwise destroy the content while Unselect and the
  // journal still need it.
  std::unique_ptr<CQvVukContent> gone = std::move(*it);
  m_contents.erase(it);
  // Looked up without creating: a document with no record has no selections to clean.
  if (qvvuk::DocumentContents* contents =
          qvvuk::FindDocumentContents(m_doc.RuntimeSerialNumber())) {
    qvvuk::Unselect(*contents, *gone);
  }
  // Within an undo record the content is kept, to come back on undo.
  qvvuk::JournalDeleted(*this, gone, index);
  return true;
}

CQvVukPersistentContentList* QvVukPersistentContentList(COrvexDoc& doc, const wchar_t* kind) {
  const int index = qvvuk::KindIndex(kind);
  if (index < 0) return nullptr;
  return qvvuk::EnsureDocumentContents(doc).lists[index].get();
}

// ---- The documents' contents

namespace qvvuk {

// The result is also the index into DocumentContents::lists, which its constructor fills in the
// order of kContentKinds. Case must match exactly.
int KindIndex(const wchar_t* kind) {
  if (kind == nullptr) return -1;
  for (int i = 0; i < 3; ++i) {
    if (std::wcscmp(kind, kContentKinds[i]) == 0) return i;
  }
  return -1;
}

DocumentContents::DocumentContents(COrvexDoc& document) : doc(document) {
  for (int i = 0; i < 3; ++i) lists[i] = QvVukContentAccess::NewList(doc, kContentKinds[i]);
}

namespace {

std::map<unsigned int, std::unique_ptr<DocumentContents>>& Documents() {
  // Allocated once and not destroyed at exit, so code that runs during static destruction can
  // still use the map.
  static auto* documents = new std::map<unsigned int, std::unique_ptr<DocumentContents>>();
  return *documents;
}

}  // namespace

DocumentContents* FindDocumentContents(unsigned int docSerialNumber) {
  auto it = Documents().find(docSerialNumber);
  return it != Documents().end() ? it->second.get() : nullptr;
}

DocumentContents& EnsureDocumentContents(COrvexDoc& doc) {
  EnsureKitHost();
  // A serial number met for the first time gets an empty slot, which the next line fills.
  auto& slot = Documents()[doc.RuntimeSerialNumber()];
  if (!slot) slot = std::make_unique<DocumentContents>(doc);
  return *slot;
}

void FreeDocumentContents(unsigned int docSerialNumber) {
  auto it = Documents().find(docSerialNumber);
  if (it == Documents().end()) return;
  // Taken off the map first, so that nothing finds the contents while they go.
  std::unique_ptr<DocumentContents> gone = std::move(it->second);
  Documents().erase(it);
}

std::vector<DocumentContents*> AllDocumentContents() {
  std::vector<DocumentContents*> all;
  for (auto& [serial, contents] : Documents()) all.push_back(contents.get());
  return all;
}

std::set<CQvVukContent*>& LiveContents() {
  static auto* contents = new std::set<CQvVukContent*>();
  return *contents;
}

// Children are taken out too, since a selection may hold nested contents: SetSelection accepts any
// id that Find reaches.
void Unselect(DocumentContents& contents, const CQvVukContent& content) {
  for (auto& [editor, ids] : contents.selections) std::erase(ids, content.InstanceId());
  for (int i = 0; i < content.ChildCount(); ++i) Unselect(contents, *content.Child(i));
}

}  // namespace qvvuk

// ---- Editor selections

namespace {

// These numbers must follow the order of kContentKinds, because SetSelection uses them to pick the
// list.
int EditorKindIndex(const GUID& editorId) {
  if (editorId == uuidMaterialEditor) return 0;
  if (editorId == uuidEnvironmentEditor) return 1;
  if (editorId == uuidTexturePalette) return 2;
  return -1;
}

}  // namespace

CQvVukSdkContentSelector::CQvVukSdkContentSelector(const GUID& editorId, const COrvexDoc& doc)
    : m_editorId(editorId), m_docSerialNumber(doc.RuntimeSerialNumber()) {}

std::vector<GUID> CQvVukSdkContentSelector::GetSelection() const {
  const qvvuk::DocumentContents* contents = qvvuk::FindDocumentContents(m_docSerialNumber);
  if (contents == nullptr || EditorKindIndex(m_editorId) < 0) return {};
  auto it = contents->selections.find(m_editorId);
  return it != contents->selections.end() ? it->second : std::vector<GUID>();
}

bool CQvVukSdkContentSelector::SetSelection(const std::vector<GUID>& instanceIds) {
  const int kind = EditorKindIndex(m_editorId);
  COrvexDoc* doc = OrvexApp().GetDocument(m_docSerialNumber);
  if (kind < 0 || doc == nullptr) return false;
  qvvuk::DocumentContents& contents = qvvuk::EnsureDocumentContents(*doc);
  std::vector<GUID> selection;
  for (const GUID& id : instanceIds) {
    // One id that is not in the editor's list refuses the whole selection before anything is
    // stored. Repeats are dropped and the first place kept: A, B, A becomes A, B.
    if (contents.lists[kind]->Find(id) == nullptr) return false;
    if (std::find(selection.begin(), selection.end(), id) == selection.end()) {
      selection.push_back(id);
    }
  }
  std::vector<GUID>& current = contents.selections[m_editorId];
  // The same ids in the same order fire no event. Order counts: B, A after A, B is a change.
  if (current == selection) return true;
  current = selection;
  // The event carries just the first selected content, or null when the selection was emptied.
  const CQvVukContent* first =
      selection.empty() ? nullptr : contents.lists[kind]->Find(selection.front());
  qvvuk::FireSelected(first, m_editorId);
  return true;
}
