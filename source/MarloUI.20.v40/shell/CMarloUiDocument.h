#pragma once

// Handles on the UI document data (see CMarloUiDocUserData.h).
//
// A CMarloUiDocument made on the stack holds one reference on the one
// process-wide wrapper over the UI manager's data. The wrapper's first change
// keeps a copy of the data as they were (the before-copy) and clears the UI
// watcher's no-data flag: the document now has UI data worth writing. When
// the last handle goes after a change, listeners hear of it when the range
// differs from the before-copy's, and the wrapper records one host undo step
// named "MarloUI_Document" whose undo puts the before-copy back (leaving a
// redo step). So nested handles make one undo step and one event.
//
// A handle made over a given copy of the data has a wrapper of its own
// ("Temp") that records nothing; the change event hands listeners such a
// handle over the before-copy.

#include <windows.h>

#include <memory>
#include <optional>

#include "CZVKQvDocumentDataWrapper.h"
#include "CZVK_XMLNode.h"
#include "shell/CMarloUiDocUserData.h"

class XG_BinaryArchive;

// Where the UI document data lives: the UI manager's own data, or a given
// copy.
class CMarloUiDocumentDataLocation : public CZVKQvDocumentDataLocation<CMarloUiDocUserData> {
 public:
  // Owns data with the defaults.
  CMarloUiDocumentDataLocation();
  // Over a copy that stays the caller's.
  explicit CMarloUiDocumentDataLocation(CMarloUiDocUserData& data) : m_data(&data) {}
  CMarloUiDocumentDataLocation(const CMarloUiDocumentDataLocation&) = delete;
  CMarloUiDocumentDataLocation& operator=(const CMarloUiDocumentDataLocation&) = delete;
  ~CMarloUiDocumentDataLocation() override;

  CMarloUiDocUserData* Data() override { return m_data; }
  // The wrapper puts the data back itself.
  bool CustomUndo(COrvexDoc&, unsigned int, CMarloUiDocUserData&, CMarloUiDocUserData&) override {
    return false;
  }
  // The tree was replaced: a living wrapper looks its elements up again.
  void AfterUndo() override;

 private:
  std::unique_ptr<CMarloUiDocUserData> m_own;
  CMarloUiDocUserData* m_data;
};

// The XML access shared by the wrapper and its properties object: each part
// finds its element through its owner and caches it until the data are about
// to change.
class CMarloUiUserDataXmlImpl {
 public:
  explicit CMarloUiUserDataXmlImpl(CMarloUiUserDataXmlImpl* owner) : m_owner(owner) {}
  CMarloUiUserDataXmlImpl(const CMarloUiUserDataXmlImpl&) = delete;
  CMarloUiUserDataXmlImpl& operator=(const CMarloUiUserDataXmlImpl&) = delete;
  virtual ~CMarloUiUserDataXmlImpl();

  // The element of a part this one owns; null when missing (never made).
  virtual CZVK_XMLNode* FindChildElement() { return nullptr; }
  // This part's element, asked of the owner on first use; null without one.
  virtual CZVK_XMLNode* Element() const;
  // Told before the data change; passed on to the owner.
  virtual void AboutToChange();
  // Drops the cached element; the next use looks it up again.
  virtual void ForgetElements() { m_element = nullptr; }

 private:
  CMarloUiUserDataXmlImpl* m_owner;
  mutable CZVK_XMLNode* m_element = nullptr;
};

// Typed access to "marlo_ui_document_data/properties".
class CMarloUiDocProperties : public CMarloUiUserDataXmlImpl {
 public:
  explicit CMarloUiDocProperties(CMarloUiUserDataXmlImpl& owner) : CMarloUiUserDataXmlImpl(&owner) {}

  // start: "timeline_start_tick", 0 when missing; stop: "timeline_stop_tick",
  // the core's AnimationLengthInTicks - 1 when missing. A value that is not
  // a finite number reads as its default.
  void GetTimelineTicks(double& start, double& stop) const;
  // Writes both; nothing without the "properties" element.
  void SetTimelineTicks(double start, double stop);
  // False for the same object; else true unless both starts and both stops
  // differ by less than 1e-10.
  bool Differs(const CMarloUiDocProperties& other) const;
};

class CMarloUiDocumentWrapper : public CZVKQvDocumentDataWrapper<CMarloUiDocUserData>,
                                public CMarloUiUserDataXmlImpl {
 public:
  CMarloUiDocumentWrapper(CZVKQvDocumentDataLocation<CMarloUiDocUserData>& location, const wchar_t* undoName, bool recordUndo);
  ~CMarloUiDocumentWrapper() override;

  // Document data have no id.
  GUID Id() const override { return GUID(); }
  // Names the undo step "MarloUI_Document" when nobody named it.
  CMarloUiDocUserData* ModifiableUserData() override;
  // The first change: the elements are looked up again, and the UI manager's
  // data clear the watcher's no-data flag.
  void OnBeforeModification() override;

  CMarloUiDocProperties& Properties();
  // "marlo_ui_document_data/properties" of the data.
  CZVK_XMLNode* FindChildElement() override;
  void AboutToChange() override { ModifiableUserData(); }
  void ForgetElements() override;

 private:
  std::unique_ptr<CMarloUiDocProperties> m_properties;
};

// A reference on the process-wide wrapper over the UI manager's data, which
// it makes when none lives (no undo name yet, undo recorded).
class CMarloUiDocumentWrapperRef
    : public CZVKQvDocumentDataWrapperRef<CMarloUiDocumentWrapper, CMarloUiDocUserData> {
 public:
  CMarloUiDocumentWrapperRef();
};

class CMarloUiDocument {
 public:
  // On the UI manager's data.
  CMarloUiDocument();
  // On a given copy, with a wrapper of its own.
  explicit CMarloUiDocument(CMarloUiDocUserData& data);
  // The end-of-change step (see above), then the reference goes.
  ~CMarloUiDocument();
  CMarloUiDocument(const CMarloUiDocument&) = delete;
  CMarloUiDocument& operator=(const CMarloUiDocument&) = delete;

  CMarloUiDocProperties* Properties() { return &Wrapper().Properties(); }
  DWORD ChangeFlags() const;
  // ORs the flags into the data's word (0 clears it); no before-copy.
  void AddChangeFlags(DWORD flags);
  // A change: the data take the defaults.
  void ResetToDefaults();
  bool WriteToArchive(XG_BinaryArchive& archive) const;
  // The end-of-change step of what came before, then a change: defaults,
  // then what the archive holds.
  bool ReadFromArchive(XG_BinaryArchive& archive);

  // The number for the next default animation-set name.
  static int NextAnimationSetNumber();

 private:
  CMarloUiDocumentWrapper& Wrapper() const;
  // When the wrapper is modified and this handle holds its last reference:
  // tells listeners when the range differs from the before-copy's, and
  // clears the change flags.
  void EndOfChange();

  std::optional<CMarloUiDocumentWrapperRef> m_reference;
  std::unique_ptr<CMarloUiDocumentDataLocation> m_ownLocation;
  std::unique_ptr<CMarloUiDocumentWrapper> m_ownWrapper;
};
