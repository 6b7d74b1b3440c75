#pragma once

// The host face of a render content's wrapper. The product's data travels as
// custom user data attached to the content under the data id of T; while it
// is edited the wrapper keeps a working copy of it, detached from the content,
// and the commit attaches that copy (or, when it holds no tree, takes the data
// off the content).
//
// A content of a document is freed by the kit when it is deleted or its
// document closes, while handles may still hold the wrapper: such a content
// is looked up again by its instance id on every use, so a wrapper whose
// content went sees none rather than freed memory. A free content belongs to
// whoever made it, who keeps it alive while the wrapper lives.
//
// T derives CZVKQvVukContent_XMLUserData and has a default constructor and
// InitDefaults.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukContent.h>
#include <CQvVukVariant.h>
#include <windows.h>

#include "CZVKQvWrapperRef.h"
#include "IZVKQvWrapper.h"

template <class T>
class CZVKQvVukContentWrapper : public IZVKQvWrapper<T> {
 public:
  explicit CZVKQvVukContentWrapper(CQvVukContent& content)
      : m_content(&content), m_id(content.InstanceId()) {
    if (const COrvexDoc* doc = content.Document()) m_docSerial = doc->RuntimeSerialNumber();
  }
  // Commits what is still pending; a copy that could not be written goes.
  ~CZVKQvVukContentWrapper() override {
    Commit();
    DropWorkingCopy();
  }
  CZVKQvVukContentWrapper(const CZVKQvVukContentWrapper&) = delete;
  CZVKQvVukContentWrapper& operator=(const CZVKQvVukContentWrapper&) = delete;

  // The content is reached through the handle, not through these.
  const void* HostObject() const override { return nullptr; }
  const void* BoundObject() const override { return nullptr; }
  GUID Id() const override { return m_id; }

  // The bound content; null once a document's content is gone.
  CQvVukContent* Content() const {
    if (m_docSerial == 0) return m_content;
    CQvVukContent* found = QvVukFindContentInstance(m_id);
    if (found != m_content) return nullptr;
    const COrvexDoc* doc = found->Document();
    return doc != nullptr && doc->RuntimeSerialNumber() == m_docSerial ? found : nullptr;
  }

  // The working copy when there is one (none while it holds no tree), else
  // the data attached to the content.
  T* UserData(bool noDefault) const override {
    T* data = nullptr;
    if (m_workingCopy != nullptr) {
      if (m_workingCopy->HasTree()) data = m_workingCopy;
    } else {
      data = AttachedData(Content());
    }
    if (data != nullptr || noDefault) return data;
    return DefaultUserData();
  }

  T* ModifiableUserData() override {
    if (Content() == nullptr) return nullptr;
    if (m_workingCopy != nullptr) {
      // Data removed earlier in this modification comes back as new data.
      if (!m_workingCopy->HasTree()) m_workingCopy->InitDefaults();
      return m_workingCopy;
    }
    m_workingCopy = CopyAttachedData(*Content());
    if (m_workingCopy == nullptr) {
      m_workingCopy = new T();
      m_workingCopy->InitDefaults();
    }
    this->OnBeforeModification();
    return m_workingCopy;
  }

  bool RemoveUserData() override {
    if (!this->HasUserData()) return true;
    if (m_workingCopy == nullptr) {
      CQvVukContent* content = Content();
      if (content == nullptr) return false;
      m_workingCopy = CopyAttachedData(*content);
      if (m_workingCopy == nullptr) return false;
    }
    m_workingCopy->ReadFromVariant(CQvVukVariant());
    this->OnBeforeModification();
    return true;
  }

  void UndoModification() override { DropWorkingCopy(); }

  // Attaches the working copy to the content, or takes the data off it when
  // the copy holds no tree. The content then owns the copy. A copy that
  // cannot be written (the content is gone, or refuses it) is dropped: the
  // edit is lost and the answer is false.
  bool Commit() override {
    if (m_workingCopy == nullptr) return false;
    CQvVukContent* content = Content();
    CQvVukVariant value;
    if (content == nullptr || !m_workingCopy->WriteToVariant(value)) {
      DropWorkingCopy();
      return false;
    }
    if (value.IsNull()) {
      delete content->DetachCustomUserData(DefaultUserData()->DataId());
      DropWorkingCopy();
      return true;
    }
    if (!content->AttachCustomUserData(m_workingCopy)) {
      DropWorkingCopy();
      return false;
    }
    m_workingCopy = nullptr;
    content->Changed(CQvVukContent::ccProgram);
    return true;
  }

  // The content is never replaced by another object.
  void Rebind() override {}
  bool IsModified() const override { return m_workingCopy != nullptr; }
  bool IsSoleReference() const override { return m_references == 1; }

  // Readers of contents without data see this one; it is never written.
  static T* DefaultUserData() {
    // Left to the process: user data must not outlive the XML allocator's
    // pools at exit.
    static T* data = new T();
    return data;
  }
  // A new datum holding what the content carries (through its value, as the
  // kit stores it); null when it carries no data of T.
  static T* CopyAttachedData(const CQvVukContent& content) {
    const T* attached = AttachedData(&content);
    if (attached == nullptr) return nullptr;
    CQvVukVariant value;
    T* copy = new T();
    if (!attached->WriteToVariant(value) || !copy->ReadFromVariant(value)) {
      delete copy;
      return nullptr;
    }
    return copy;
  }

  void AddReference() { ++m_references; }
  // Answers the references left.
  int ReleaseReference() { return --m_references; }

 private:
  static T* AttachedData(const CQvVukContent* content) {
    if (content == nullptr) return nullptr;
    return dynamic_cast<T*>(content->FindCustomUserData(DefaultUserData()->DataId()));
  }
  void DropWorkingCopy() {
    delete m_workingCopy;
    m_workingCopy = nullptr;
  }

  CQvVukContent* m_content = nullptr;
  T* m_workingCopy = nullptr;
  GUID m_id = GUID();
  // The document of a document's content; 0 for a free content.
  unsigned int m_docSerial = 0;
  int m_references = 0;
};

// A handle's counted reference on a content's wrapper.
template <class W>
using CZVKQvVukContentWrapperRef = CZVKQvWrapperRef<W>;
