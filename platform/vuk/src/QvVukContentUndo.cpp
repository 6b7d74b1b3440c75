// Undo of a document's contents. Contents are put back in place: a renamed or
// changed content is the same object after undo, and a deleted one comes back
// as the very object it was, since plug-ins hold pointers to contents. A
// content that undo takes out of its document (undoing its addition) lives on
// in the record, free, for redo to put back.

#include <COrvexDoc.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "QvVukKit.h"

namespace {

using UserDataEntry = QvVukContentAccess::UserDataEntry;

// Steps remember ids and look the content up here each time they run, since a content may have
// left the document between two runs. Null covers both a document with no contents and an id that
// no list finds, and callers then leave the document alone.
CQvVukContent* FindIn(COrvexDoc& doc, const GUID& instanceId) {
  qvvuk::DocumentContents* contents = qvvuk::FindDocumentContents(doc.RuntimeSerialNumber());
  if (contents == nullptr) return nullptr;
  for (const auto& list : contents->lists) {
    if (CQvVukContent* found = list->Find(instanceId)) return found;
  }
  return nullptr;
}

// The constructor reads the name, so the step has to be made before the rename. For a rename from
// A to B it holds A; Undo saves B and puts A, and Redo puts B.
class NameStep : public qvvuk::UndoStep {
 public:
  explicit NameStep(const CQvVukContent& content)
      : m_id(content.InstanceId()), m_before(content.InstanceName()) {}

  void Undo(COrvexDoc& doc) override {
    // The new name was not known when the step was made, so it has to be read here, before Put
    // overwrites it.
    if (CQvVukContent* content = FindIn(doc, m_id)) m_after = content->InstanceName();
    Put(doc, m_before);
  }
  void Redo(COrvexDoc& doc) override { Put(doc, m_after); }

 private:
  void Put(COrvexDoc& doc, const CString& name) {
    CQvVukContent* content = FindIn(doc, m_id);
    // With the name already right there is nothing to set, and no sink hears of a rename that did
    // not happen.
    if (content == nullptr || content->InstanceName() == name) return;
    QvVukContentAccess::SetName(*content, name);
    qvvuk::FireRenamed(*content);
  }

  GUID m_id;
  CString m_before;
  CString m_after;
};

// Works like NameStep for one field: the old value is taken at construction, before the change,
// and the new one at Undo. An empty optional means that the content had no such field, which
// differs from a field holding an empty value.
class FieldStep : public qvvuk::UndoStep {
 public:
  FieldStep(const CQvVukContent& content, const wchar_t* name)
      : m_id(content.InstanceId()), m_name(name), m_before(Take(content, name)) {}

  void Undo(COrvexDoc& doc) override {
    if (CQvVukContent* content = FindIn(doc, m_id)) m_after = Take(*content, m_name);
    Put(doc, m_before);
  }
  void Redo(COrvexDoc& doc) override { Put(doc, m_after); }

 private:
  static std::optional<CQvVukVariant> Take(const CQvVukContent& content, const wchar_t* name) {
    CQvVukVariant value;
    if (!content.GetField(name, value)) return std::nullopt;
    return value;
  }
  void Put(COrvexDoc& doc, const std::optional<CQvVukVariant>& value) {
    CQvVukContent* content = FindIn(doc, m_id);
    if (content == nullptr) return;
    // A field that was absent is passed on as a null pointer rather than as a default variant, so
    // the two cases stay distinct.
    QvVukContentAccess::PutField(*content, m_name, value ? &*value : nullptr);
    qvvuk::FireChanged(*content, CQvVukContent::ccProgram);
  }

  GUID m_id;
  CString m_name;
  std::optional<CQvVukVariant> m_before;
  std::optional<CQvVukVariant> m_after;
};

// A datum in its stored form, with its place among the content's data.
struct StoredDatum {
  GUID plugInId = GUID();
  std::vector<unsigned char> bytes;
  std::size_t place = 0;
};

// Keeps a datum as bytes, not as an object. After undo or redo the content therefore holds a newly
// revived datum, unlike contents themselves, which come back as the same object.
class UserDataStep : public qvvuk::UndoStep {
 public:
  UserDataStep(const CQvVukContent& content, const GUID& dataId)
      : m_id(content.InstanceId()), m_dataId(dataId), m_before(Take(content, dataId)) {}

  void Undo(COrvexDoc& doc) override {
    if (CQvVukContent* content = FindIn(doc, m_id)) m_after = Take(*content, m_dataId);
    Put(doc, m_before);
  }
  void Redo(COrvexDoc& doc) override { Put(doc, m_after); }

 private:
  std::optional<StoredDatum> Take(const CQvVukContent& content, const GUID& dataId) {
    const std::vector<UserDataEntry>& data = QvVukContentAccess::UserData(content);
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i].dataId != dataId) continue;
      // Starts from the bytes the entry already keeps, which is all there is for a datum that was
      // never revived. The index is noted so that Put can restore the order.
      StoredDatum stored{data[i].plugInId, data[i].stored, i};
      // A datum that cannot give its value is left as it is by undo.
      if (data[i].data && !QvVukContentAccess::StoreBytes(*data[i].data, stored.bytes)) {
        m_unknowable = true;
        return std::nullopt;
      }
      return stored;
    }
    return std::nullopt;
  }
  void Put(COrvexDoc& doc, const std::optional<StoredDatum>& stored) {
    CQvVukContent* content = FindIn(doc, m_id);
    if (content == nullptr || m_unknowable) return;
    std::vector<UserDataEntry>& data = QvVukContentAccess::UserData(*content);
    // Removing the present datum first lets one path serve every case: an added datum just goes, a
    // deleted one is inserted below, and a changed one is replaced.
    std::erase_if(data, [&](const UserDataEntry& entry) { return entry.dataId == m_dataId; });
    if (!stored) return;
    UserDataEntry entry;
    entry.dataId = m_dataId;
    entry.plugInId = stored->plugInId;
    // The factory is looked up now and not when the step was made, because the registered
    // factories can differ by the time undo runs.
    const auto* factory = qvvuk::FindUserDataFactory(m_dataId);
    if (factory != nullptr) entry.data = QvVukContentAccess::Revive(*factory, stored->bytes);
    // Without a factory (or readable bytes) the datum stays stored.
    if (!entry.data) entry.stored = stored->bytes;
    // With data A, B, C and B deleted, the place is 1 and the insertion into A, C gives A, B, C
    // again. If the list has become shorter than the place, the datum goes to the end.
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(std::min(stored->place, data.size())),
                std::move(entry));
  }

  GUID m_id;
  GUID m_dataId;
  std::optional<StoredDatum> m_before;
  std::optional<StoredDatum> m_after;
  bool m_unknowable = false;
};

// A top-level content added to or deleted from a list. Out of the list, the
// step holds it.
class ListStep : public qvvuk::UndoStep {
 public:
  // For an addition the held pointer is null, as the list still owns the content; for a deletion
  // the step owns it from the start.
  ListStep(int kind, int index, const GUID& id, bool added, std::unique_ptr<CQvVukContent> held)
      : m_kind(kind), m_index(index), m_id(id), m_added(added), m_held(std::move(held)) {}

  // Undoing an addition and redoing a deletion are the same act, as are the two opposites, so two
  // helpers serve both kinds of step.
  void Undo(COrvexDoc& doc) override { m_added ? TakeOut(doc) : PutIn(doc); }
  void Redo(COrvexDoc& doc) override { m_added ? PutIn(doc) : TakeOut(doc); }

 private:
  CQvVukPersistentContentList& List(COrvexDoc& doc) const {
    return *qvvuk::EnsureDocumentContents(doc).lists[m_kind];
  }
  void PutIn(COrvexDoc& doc) {
    // Nothing is held when an earlier TakeOut did not find the content; the step then does
    // nothing.
    if (!m_held) return;
    auto& contents = QvVukContentAccess::Contents(List(doc));
    // The list may have shrunk since: with index 3 and two contents left, the content is appended
    // at 2.
    const auto at = std::min(static_cast<std::size_t>(m_index), contents.size());
    // The reference is taken before the pointer moves into the list, because m_held is null
    // afterwards and FireAdded still needs the content.
    CQvVukContent& content = *m_held;
    QvVukContentAccess::SetDocument(content, &doc);
    contents.insert(contents.begin() + static_cast<std::ptrdiff_t>(at), std::move(m_held));
    qvvuk::FireAdded(content);
  }
  void TakeOut(COrvexDoc& doc) {
    auto& contents = QvVukContentAccess::Contents(List(doc));
    const auto find = [&] {
      return std::find_if(contents.begin(), contents.end(),
                          [&](const auto& content) { return content->InstanceId() == m_id; });
    };
    auto it = find();
    if (it == contents.end()) return;
    // Sinks are told while the content is still in the list and belongs to the document.
    qvvuk::FireDeleting(**it);
    // A sink may have changed the list while it was told.
    it = find();
    if (it == contents.end()) return;
    // The place is noted anew, as it may differ from the one journalled; PutIn uses it next time.
    m_index = static_cast<int>(it - contents.begin());
    m_held = std::move(*it);
    contents.erase(it);
    QvVukContentAccess::SetDocument(*m_held, nullptr);
    // The content lives on in the step, so the selection would otherwise go on naming a content
    // outside the document.
    if (qvvuk::DocumentContents* kit = qvvuk::FindDocumentContents(doc.RuntimeSerialNumber())) {
      qvvuk::Unselect(*kit, *m_held);
    }
  }

  int m_kind;
  int m_index;
  GUID m_id;
  bool m_added;
  // Set only while the content is out of the list; exactly one of list and step owns it.
  std::unique_ptr<CQvVukContent> m_held;
};

// A child added to a content of the document.
class ChildStep : public qvvuk::UndoStep {
 public:
  ChildStep(const CQvVukContent& parent, const CQvVukContent& child)
      : m_parent(parent.InstanceId()), m_child(child.InstanceId()) {}

  // Moves the child from its parent into the step and notes its place for Redo. If parent or child
  // is not found, nothing is held and Redo does nothing either.
  void Undo(COrvexDoc& doc) override {
    CQvVukContent* parent = FindIn(doc, m_parent);
    if (parent == nullptr) return;
    auto& children = QvVukContentAccess::Children(*parent);
    const auto find = [&] {
      return std::find_if(children.begin(), children.end(),
                          [&](const auto& child) { return child->InstanceId() == m_child; });
    };
    auto it = find();
    if (it == children.end()) return;
    qvvuk::FireDeleting(**it);
    // Searched again because a sink may have changed the children, which would leave the old
    // iterator invalid.
    it = find();
    if (it == children.end()) return;
    m_index = static_cast<std::size_t>(it - children.begin());
    m_held = std::move(*it);
    children.erase(it);
    QvVukContentAccess::SetParent(*m_held, nullptr);
    if (qvvuk::DocumentContents* kit = qvvuk::FindDocumentContents(doc.RuntimeSerialNumber())) {
      qvvuk::Unselect(*kit, *m_held);
    }
  }
  void Redo(COrvexDoc& doc) override {
    CQvVukContent* parent = FindIn(doc, m_parent);
    if (parent == nullptr || !m_held) return;
    auto& children = QvVukContentAccess::Children(*parent);
    CQvVukContent& child = *m_held;
    // The parent is set before the insertion and the event, so sinks find the child already
    // attached.
    QvVukContentAccess::SetParent(child, parent);
    children.insert(
        children.begin() + static_cast<std::ptrdiff_t>(std::min(m_index, children.size())),
        std::move(m_held));
    qvvuk::FireAdded(child);
  }

 private:
  GUID m_parent;
  GUID m_child;
  std::size_t m_index = 0;
  std::unique_ptr<CQvVukContent> m_held;
};

}  // namespace

namespace qvvuk {

// Has to be called before the name changes, since the step reads the old name. A free content has
// no document and so is not journalled.
void JournalName(const CQvVukContent& content) {
  COrvexDoc* doc = content.Document();
  if (doc != nullptr && Journaling(*doc)) Journal(*doc, std::make_unique<NameStep>(content));
}

// Like JournalName, to be called before the field is set or removed.
void JournalField(const CQvVukContent& content, const wchar_t* name) {
  COrvexDoc* doc = content.Document();
  if (doc != nullptr && Journaling(*doc)) Journal(*doc, std::make_unique<FieldStep>(content, name));
}

void JournalUserData(const CQvVukContent& content, const GUID& dataId) {
  COrvexDoc* doc = content.Document();
  if (doc != nullptr && Journaling(*doc)) {
    Journal(*doc, std::make_unique<UserDataStep>(content, dataId));
  }
}

// The content is already in the list and stays there; the step records its id and place only.
void JournalAdded(const CQvVukPersistentContentList& list, const CQvVukContent& content,
                  int index) {
  COrvexDoc& doc = list.Document();
  if (!Journaling(doc)) return;
  Journal(doc, std::make_unique<ListStep>(KindIndex(list.Kind().GetString()), index,
                                          content.InstanceId(), true, nullptr));
}

void JournalChildAdded(const CQvVukContent& parent, const CQvVukContent& child) {
  COrvexDoc* doc = parent.Document();
  if (doc != nullptr && Journaling(*doc)) {
    Journal(*doc, std::make_unique<ChildStep>(parent, child));
  }
}

// The content is already out of its list when this is called. Ownership passes to the step only if
// the document is journalling; otherwise the caller's pointer is left untouched and the caller
// still owns the content.
void JournalDeleted(CQvVukPersistentContentList& list, std::unique_ptr<CQvVukContent>& content,
                    int index) {
  COrvexDoc& doc = list.Document();
  if (!content || !Journaling(doc)) return;
  const GUID id = content->InstanceId();
  QvVukContentAccess::SetDocument(*content, nullptr);
  Journal(doc, std::make_unique<ListStep>(KindIndex(list.Kind().GetString()), index, id, false,
                                          std::move(content)));
}

}  // namespace qvvuk
