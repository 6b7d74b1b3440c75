#pragma once

// A host plug-in with its render-kit plug-in that registers a content
// user-data factory, the user data it makes (counted, so that tests see every
// datum freed), and an event sink that writes down what it hears.

#include <COrvexPlugIn.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukEventSink.h>
#include <CQvVukPlugIn.h>

#include <string>
#include <vector>

namespace vuktest {

inline constexpr GUID kPlugInId = {
    0x5B2C7E10, 0x4A1D, 0x4F3E, {0x8C, 0x21, 0x6D, 0x0E, 0x9A, 0x47, 0xB3, 0x12}};
// A texture type that has no factory.
inline constexpr GUID kTextureType = {
    0x2E6F4B1A, 0x9D3C, 0x4E85, {0xB7, 0x14, 0x5A, 0x08, 0xC9, 0x63, 0xF2, 0x2D}};
// Reported by both the factory and its data, which ties the two together.
inline constexpr GUID kDataId = {
    0x0F3A9C44, 0x77B2, 0x4D61, {0xA5, 0x0C, 0x31, 0xE8, 0x2B, 0x96, 0x4D, 0x70}};

// Text as its payload; a null value stands for no text.
class TestUserData : public CQvVukContent::ICustomUserData {
 public:
  // Only construction and destruction change it; CopyFrom fills an existing object and leaves the
  // count alone.
  static inline int live = 0;

  explicit TestUserData(const wchar_t* text = L"") : text(text) { ++live; }
  ~TestUserData() override { --live; }

  GUID PlugInId() const override { return kPlugInId; }
  GUID DataId() const override { return kDataId; }
  // Empty text is written as null, and ReadFromVariant turns null back into empty text, so both
  // directions agree.
  bool WriteToVariant(CQvVukVariant& value) const override {
    if (text.IsEmpty()) {
      value.SetNull();
    } else {
      value.SetValue(text);
    }
    return true;
  }
  // Null is handled before the type check, as it is a valid value here. A value of another type is
  // refused and the old text stays.
  bool ReadFromVariant(const CQvVukVariant& value) override {
    if (value.IsNull()) {
      text = L"";
      return true;
    }
    if (value.Type() != CQvVukVariant::vtString) return false;
    text = value.AsString();
    return true;
  }
  // The pointer form of dynamic_cast gives null for a foreign type, so such a source is refused
  // with the text unchanged.
  bool CopyFrom(const ICustomUserData& source) override {
    const auto* other = dynamic_cast<const TestUserData*>(&source);
    if (other == nullptr) return false;
    text = other->text;
    return true;
  }

  CString text;
};

class TestUserDataFactory : public CQvVukContent::CCustomUserDataFactory {
 public:
  static inline int live = 0;

  explicit TestUserDataFactory(const GUID& plugInId = kPlugInId) : m_plugInId(plugInId) { ++live; }
  ~TestUserDataFactory() override { --live; }

  GUID PlugInId() const override { return m_plugInId; }
  GUID DataId() const override { return kDataId; }
  // The caller gets a new object with empty text; the factory keeps no pointer to it.
  CQvVukContent::ICustomUserData* NewCustomUserData() const override { return new TestUserData(); }

 private:
  GUID m_plugInId;
};

class TestHostPlugIn : public COrvexPlugIn {
 public:
  explicit TestHostPlugIn(const GUID& id = kPlugInId) : m_id(id) {}
  GUID PlugInID() const override { return m_id; }
  const wchar_t* PlugInName() const override { return L"Kit test"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }

 private:
  GUID m_id;
};

class TestVukPlugIn : public CQvVukPlugIn {
 public:
  // Stores the host by reference, so the host plug-in has to outlive this object.
  TestVukPlugIn(COrvexPlugIn& host, const GUID& id = kPlugInId) : m_host(host), m_id(id) {}

  GUID PlugInId() const override { return m_id; }
  void VersionTriple(int& major, int& minor, int& build) const override {
    major = 4;
    minor = 50;
    build = 1;
  }
  COrvexPlugIn& OrvexPlugIn() const override { return m_host; }
  void RegisterContent(CQvVukContentFactories&) override { calls.push_back("content"); }
  void RegisterContentIOPlugIns() override { calls.push_back("io"); }
  // The call is noted before the switch is looked at, so "custom" appears even when no factory is
  // registered. Otherwise the result is that of AddCustomPlugIn.
  bool RegisterCustomPlugIns() override {
    calls.push_back("custom");
    if (!with_factory) return true;
    return AddCustomPlugIn(new TestUserDataFactory(m_id));
  }

  // Read during registration, so a change made afterwards has no effect on it.
  bool with_factory = true;
  std::vector<std::string> calls;

 private:
  COrvexPlugIn& m_host;
  GUID m_id;
};

// Each event as "<event> <content name>", "-" for no content.
class RecordingSink : public CQvVukEventSink {
 public:
  void OnContentAdded(const CQvVukContent* content) override { Note(L"added", content); }
  void OnContentRenamed(const CQvVukContent* content) override { Note(L"renamed", content); }
  void OnContentSelected(const CQvVukContent* content, const GUID& editor) override {
    Note(L"selected", content);
    // One editor per "selected" event: the second entry here belongs to the second "selected" in
    // events, not to the second event overall.
    editors.push_back(editor);
  }
  void OnContentDeleting(const CQvVukContent* content) override { Note(L"deleting", content); }
  void OnContentChanged(const CQvVukContent* content,
                        CQvVukContent::eChangeContext context) override {
    Note(L"changed", content);
    // Runs in step with the "changed" events in the same way.
    contexts.push_back(context);
  }

  std::vector<std::wstring> events;
  std::vector<GUID> editors;
  std::vector<CQvVukContent::eChangeContext> contexts;

 private:
  // Copies the name at once, so an entry such as "deleting Oak" can still be read after the
  // content is gone.
  void Note(const wchar_t* what, const CQvVukContent* content) {
    events.push_back(std::wstring(what) + L" " +
                     (content != nullptr ? content->InstanceName().GetString() : L"-"));
  }
};

}  // namespace vuktest
