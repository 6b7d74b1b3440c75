#pragma once

// The host face of the wrappers of table entries: the lights of a document's
// light table and the layers of its layer table. The wrapper binds to one
// entry of the table, keeps a working copy of the entry while its user data
// is edited, and writes the copy back into the table.
// CZVKQvTableRecordWrapper<T, R> adds what depends on the record class; the
// light and layer wrappers are its two forms.
//
// The table gives a modified entry a new record (the host moves a light, undo
// puts one back), so an entry of a table is found again by its document and
// index on every use instead of being held by its address.
//
// An entry outside any table (table index -1) is a temporary record that its
// handle owns: committing copies the working copy into it and nothing reaches
// a document.
//
// T is the user-data class of the product's data on an entry: it needs a
// default constructor, InitDefaults() and Cast(XG_UserData*); the table's
// default object gives the user-data id that finds it on an entry.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_Layer.h>
#include <XG_Light.h>
#include <XG_UserData.h>
#include <windows.h>

#include "CZVKQvWrapperRef.h"
#include "IZVKQvWrapper.h"

template <class W>
using CZVKQvTableObjectWrapperRef = CZVKQvWrapperRef<W>;
template <class W>
using CZVKQvLightWrapperRef = CZVKQvWrapperRef<W>;
template <class W>
using CZVKQvLayerWrapperRef = CZVKQvWrapperRef<W>;

template <class T>
class CZVKQvTableObjectWrapper : public IZVKQvWrapper<T> {
 public:
  ~CZVKQvTableObjectWrapper() override { DropWorkingCopy(); }
  CZVKQvTableObjectWrapper(const CZVKQvTableObjectWrapper&) = delete;
  CZVKQvTableObjectWrapper& operator=(const CZVKQvTableObjectWrapper&) = delete;

  const void* HostObject() const override { return CurrentEntry(); }
  GUID Id() const override { return m_id; }
  const void* BoundObject() const override { return BoundEntry(); }
  bool IsModified() const override { return m_workingCopy != nullptr; }
  bool IsSoleReference() const override { return m_references == 1; }
  int Kind() const override { return m_kind; }
  void OnBeforeModification() override {}
  // An entry of a table is looked up afresh on every use; there is nothing
  // to find again.
  void Rebind() override {}

  T* UserData(bool noDefault) const override {
    T* data = DataOf(CurrentEntry());
    if (data != nullptr || noDefault) return data;
    return DefaultUserData();
  }

  T* ModifiableUserData() override {
    if (BoundEntry() == nullptr) return nullptr;
    if (T* data = DataOf(m_workingCopy)) return data;
    const bool justMade = m_workingCopy == nullptr;
    XG_Object* current = WorkingCopy();
    if (current == nullptr) return nullptr;
    if (T* data = DataOf(current)) {
      if (justMade) this->OnBeforeModification();
      return data;
    }
    T* data = new T;
    if (!current->AttachUserData(data)) {
      delete data;
      return nullptr;
    }
    data->InitDefaults();
    this->OnBeforeModification();
    return data;
  }

  bool RemoveUserData() override {
    if (!this->HasUserData()) return true;
    const bool justMade = m_workingCopy == nullptr;
    XG_Object* current = WorkingCopy();
    if (current == nullptr) return false;
    // The data the copy carries, taken as it is: going through the kind's
    // writable access would first set up the shown set (and name a light)
    // on data that is about to go.
    T* data = DataOf(current);
    if (data == nullptr || !current->DetachUserData(data)) {
      if (justMade) DropWorkingCopy();
      return false;
    }
    this->OnBeforeModification();
    delete data;
    return true;
  }

  void UndoModification() override { DropWorkingCopy(); }

  // A new entry of the table's record class copied from the given one, with
  // every user data it carries; null for a record of another class.
  virtual XG_Object* CopyEntry(const XG_Object& entry) const = 0;
  // What readers of entries without data see; never written.
  virtual T* DefaultUserData() const = 0;

  // The entry as its table stores it now, or the temporary record; null when
  // the document was closed.
  const XG_Object* BoundEntry() const {
    if (m_tableIndex < 0) return m_temporary;
    COrvexDoc* doc = Document();
    return doc != nullptr ? TableEntry(*doc, m_tableIndex) : nullptr;
  }
  // The entry's index in its table; -1 for a temporary record.
  int TableIndex() const { return m_tableIndex; }
  // The document whose table holds the entry; null for a temporary record or
  // when the document was closed.
  COrvexDoc* Document() const { return OrvexApp().GetDocument(m_docSerial); }

  // Replaces the target's user data by copies of all the source's, whatever
  // their copy count: the working copy goes back into the table whole, so
  // data of other applications must not be lost on the way.
  static void CopyAllUserData(const XG_Object& source, XG_Object& target) {
    if (&source == &target) return;
    target.PurgeUserData();
    for (const XG_UserData* u = source.FirstUserData(); u != nullptr; u = u->Next()) {
      XG_Object* duplicate = u->DuplicateObject();
      XG_UserData* copy = XG_UserData::Cast(duplicate);
      if (copy == nullptr || !target.AttachUserData(copy)) delete duplicate;
    }
  }

  void AddReference() { ++m_references; }
  // Answers the references left.
  int ReleaseReference() { return --m_references; }

 protected:
  // An entry of the table at index of the document: tableIndex of 0 or more
  // and the serial number of that document. A temporary record: tableIndex -1;
  // the caller keeps the record alive as long as the wrapper.
  CZVKQvTableObjectWrapper(XG_Object* temporary, int tableIndex, unsigned int docSerial,
                           const GUID& id, int kind)
      : m_temporary(tableIndex < 0 ? temporary : nullptr),
        m_tableIndex(tableIndex < 0 ? -1 : tableIndex),
        m_docSerial(tableIndex < 0 ? 0 : docSerial),
        m_id(id),
        m_kind(kind) {}

  // The record at the index of the document's table; null outside the table.
  virtual const XG_Object* TableEntry(COrvexDoc& doc, int index) const = 0;

  XG_Object* CurrentEntryForWriting() { return m_workingCopy; }
  XG_Object* TemporaryRecord() const { return m_temporary; }
  void DropWorkingCopy() {
    delete m_workingCopy;
    m_workingCopy = nullptr;
  }

 private:
  const XG_Object* CurrentEntry() const {
    return m_workingCopy != nullptr ? m_workingCopy : BoundEntry();
  }
  T* DataOf(const XG_Object* entry) const {
    if (entry == nullptr) return nullptr;
    return T::Cast(entry->GetUserData(DefaultUserData()->UserDataId()));
  }
  XG_Object* WorkingCopy() {
    if (m_workingCopy == nullptr) {
      if (const XG_Object* bound = BoundEntry()) m_workingCopy = CopyEntry(*bound);
    }
    return m_workingCopy;
  }

  XG_Object* m_temporary;
  int m_tableIndex;
  unsigned int m_docSerial;
  GUID m_id;
  int m_kind;
  XG_Object* m_workingCopy = nullptr;
  int m_references = 0;
};

// How each table keeps its records: the kind code of its wrappers, the record
// at an index, and the table's own operation that replaces a record.
template <class R>
struct CZVKQvTableTraits;

template <>
struct CZVKQvTableTraits<XG_Light> {
  static constexpr int kKind = IWrapperBase::kLightKind;
  static const XG_Object* Entry(COrvexDoc& doc, int index) {
    const COrvexLightTable& table = doc.LightTable();
    return index < table.LightCount() ? &table[index].Light() : nullptr;
  }
  static bool Modify(COrvexDoc& doc, const XG_Light& light, int index) {
    return doc.LightTable().ModifyLight(light, index, true, false);
  }
  static int Find(const COrvexDoc& doc, const GUID& id) {
    return doc.LightTable().FindLight(id, true);
  }
  // A new light outside the table starts as a default light.
  static void FillDefaults(const COrvexDoc&, XG_Light&) {}
};

template <>
struct CZVKQvTableTraits<XG_Layer> {
  static constexpr int kKind = IWrapperBase::kLayerKind;
  static const XG_Object* Entry(COrvexDoc& doc, int index) {
    const COrvexLayerTable& table = doc.LayerTable();
    return index < table.LayerCount() ? &table[index] : nullptr;
  }
  static bool Modify(COrvexDoc& doc, const XG_Layer& layer, int index) {
    return doc.LayerTable().ModifyLayer(layer, index, true);
  }
  static int Find(const COrvexDoc& doc, const GUID& id) {
    return doc.LayerTable().FindLayer(id, true);
  }
  static void FillDefaults(const COrvexDoc& doc, XG_Layer& layer) {
    doc.LayerTable().GetDefaultLayerProperties(layer);
  }
};

// The wrapper of the entries of one table, over its record class R (XG_Light
// or XG_Layer). Each record class has its own default user data.
template <class T, class R>
class CZVKQvTableRecordWrapper : public CZVKQvTableObjectWrapper<T> {
  using Traits = CZVKQvTableTraits<R>;

 public:
  // Bound to a record of the document's table, or (table index -1) to a
  // temporary record that the caller keeps alive.
  CZVKQvTableRecordWrapper(R& record, unsigned int docSerial)
      : CZVKQvTableObjectWrapper<T>(&record, record.TableIndex(), docSerial, record.Id(),
                                    Traits::kKind) {}
  // Writes what is still pending.
  ~CZVKQvTableRecordWrapper() override { Commit(); }

  bool Commit() override {
    const R* work = R::Cast(this->CurrentEntryForWriting());
    if (work == nullptr || this->BoundEntry() == nullptr) {
      this->DropWorkingCopy();
      return false;
    }
    if (R* temporary = R::Cast(this->TemporaryRecord())) {
      *temporary = *work;
      this->CopyAllUserData(*work, *temporary);
      this->DropWorkingCopy();
      return true;
    }
    COrvexDoc* doc = this->Document();
    const bool written = doc != nullptr && Traits::Modify(*doc, *work, this->TableIndex());
    this->DropWorkingCopy();
    return written;
  }

  XG_Object* CopyEntry(const XG_Object& entry) const override {
    const R* record = R::Cast(&entry);
    if (record == nullptr) return nullptr;
    auto* copy = new R(*record);
    this->CopyAllUserData(*record, *copy);
    return copy;
  }

  T* DefaultUserData() const override {
    // Left to the process: user data must not go before the pools its tree
    // lives in.
    static T* data = new T;
    return data;
  }

  const R* BoundRecord() const { return R::Cast(this->BoundEntry()); }

  // The record a handle binds, and the serial number of the document whose
  // table holds it (0 outside a table). A record the handle is to own goes
  // to temporary:
  // - null: a new record with the active document's table defaults;
  // - a record outside any table: the caller's own, which commits go into;
  // - an entry of the active document's table: that entry, through the table;
  // - a table record the active document does not hold (any more): a copy,
  //   so that nothing is written into another document.
  static R* BindRecord(const R* record, R*& temporary, unsigned int& docSerial) {
    COrvexDoc* doc = OrvexApp().ActiveDoc();
    docSerial = 0;
    if (record == nullptr) {
      temporary = new R();
      if (doc != nullptr) Traits::FillDefaults(*doc, *temporary);
      return temporary;
    }
    if (record->TableIndex() < 0) return const_cast<R*>(record);
    const int index = doc != nullptr ? Traits::Find(*doc, record->Id()) : -1;
    if (index >= 0) {
      docSerial = doc->RuntimeSerialNumber();
      return const_cast<R*>(R::Cast(Traits::Entry(*doc, index)));
    }
    temporary = new R(*record);
    CZVKQvTableObjectWrapper<T>::CopyAllUserData(*record, *temporary);
    temporary->SetTableIndex(-1);
    return temporary;
  }
  // Only entries of a table meet in the wrapper map. A record outside any
  // table gets a wrapper of its own (the nil key) even when it carries the
  // id of a table entry: otherwise handles of two different records would
  // share one wrapper bound to whichever came first.
  static GUID MapKey(const R& bound, unsigned int docSerial) {
    return docSerial != 0 ? bound.Id() : GUID();
  }
  // A copy of the committed record outside any table, for a handle that
  // shows the state before the pending change; null without a record.
  R* NewDetachedRecord() const {
    const R* bound = BoundRecord();
    if (bound == nullptr) return nullptr;
    auto* copy = static_cast<R*>(this->CopyEntry(*bound));
    copy->SetTableIndex(-1);
    return copy;
  }

 protected:
  const XG_Object* TableEntry(COrvexDoc& doc, int index) const override {
    return Traits::Entry(doc, index);
  }
};

template <class T>
using CZVKQvLightWrapper = CZVKQvTableRecordWrapper<T, XG_Light>;
template <class T>
using CZVKQvLayerWrapper = CZVKQvTableRecordWrapper<T, XG_Layer>;
