#pragma once

// What the object property sections' cases share:
// - TestSectionHolder: the kit's automatic UI (style 2) filling a visible
//   pop-up, as the object properties page holds its sections; tall enough
//   that the stack never scrolls;
// - StandInSection, ConstraintStandIn: empty sections with the id of a
//   section that is not at hand (the constraint section's), so that the
//   sections that steer the page find it;
// - ObjectSectionsTest: the UI plug-in alive over a host document with the
//   real core, a virtual clock, boxes made animated or not and selected,
//   their stored settings read back, and the document's undo records
//   counted;
// - button and edit probes, and the folder pictures go to.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSection.h>
#include <CQvVukExpandingSectionHolder.h>
#include <IQvVukAutomaticUI.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "shell/CMarloUI.h"

namespace object_sections_testing {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

// The constraint section's id, which the pivot section looks for.
inline constexpr UUID kConstraintSectionId = {
    0xDED0CFDE, 0x64D9, 0x4158, {0x8A, 0xDC, 0x5B, 0x74, 0xC4, 0x7D, 0xE6, 0x0B}};

inline std::wstring UiText(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

using marloui_testing::Pump;

// Where pictures go: the folder ORVEX_TEST_PICTURES names (a relative one
// from the source tree's root, where a person runs ctest), else the test's
// temporary folder.
inline std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "object-sections";
#ifdef ORVEX_SOURCE_DIR
  if (folder.is_relative()) folder = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
#endif
  std::filesystem::create_directories(folder);
  return folder;
}

// ---- Sections in a holder

// A stand-in for a section that is not at hand: an empty body with the
// section's id.
class StandInSection : public CQvVukExpandingSection {
 public:
  // The keyframe weight section's small template: any body will do.
  static constexpr UINT kTemplate = 14116;
  StandInSection(const UUID& id, const wchar_t* caption)
      : CQvVukExpandingSection(kTemplate), m_id(id), m_caption(caption) {}
  void Uuid(UUID& id) const override { id = m_id; }
  AFX_MODULE_STATE* GetModuleState() override { return AfxGetStaticModuleState(); }
  CString Caption() override { return m_caption; }

 private:
  UUID m_id;
  CString m_caption;
};

// The constraint section's stand-in.
class ConstraintStandIn : public StandInSection {
 public:
  ConstraintStandIn() : StandInSection(kConstraintSectionId, L"Constraint") {}
};

// The automatic UI in a visible pop-up at the screen's origin, the holder
// over the pop-up's whole client area.
class TestSectionHolder {
 public:
  static constexpr int kWidth = 340;
  static constexpr int kHeight = 2000;

  explicit TestSectionHolder(int width = kWidth, int height = kHeight) {
    EXPECT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"ObjectSectionsHost",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  CRect(0, 0, width, height), nullptr, 0));
    m_parent.SetActiveWindow();
    m_ui = QvVukNewAutomaticUI(&m_parent, 2);
    EXPECT_NE(nullptr, m_ui);
    Resize(width, height);
  }
  ~TestSectionHolder() {
    if (m_ui != nullptr) m_ui->Release();
    if (m_parent.GetSafeHwnd() != nullptr) m_parent.DestroyWindow();
    Pump();
  }
  TestSectionHolder(const TestSectionHolder&) = delete;
  TestSectionHolder& operator=(const TestSectionHolder&) = delete;

  // Adds the section (the holder owns it from here on) and answers it; the
  // case fails when the holder refused it.
  template <class Section>
  Section& Add(Section* section, bool expanded = true) {
    const bool added = m_ui->AddSection(section, expanded);
    EXPECT_TRUE(added) << "the holder refused the section";
    Pump();
    return *section;
  }

  // The pop-up and the holder both take the size.
  void Resize(int width, int height) {
    m_parent.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    m_parent.GetClientRect(&client);
    m_ui->GetWnd()->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Pump();
  }

  IQvVukAutomaticUI& Ui() { return *m_ui; }
  CQvVukExpandingSectionHolder& Holder() {
    return *static_cast<CQvVukExpandingSectionHolder*>(m_ui->GetWnd());
  }
  CWnd& Parent() { return m_parent; }

  // The section with the id; null when the holder has none.
  CQvVukExpandingSection* Find(const UUID& id) { return Holder().FindSection(id); }
  // Whether the holder shows the section with the id (false without one).
  bool IsShown(const UUID& id) {
    CQvVukExpandingSection* section = Find(id);
    return section != nullptr && Holder().IsSectionShown(Holder().SectionIndex(section));
  }

 private:
  CWnd m_parent;
  IQvVukAutomaticUI* m_ui = nullptr;
};

// ---- Controls of a section

inline CWnd& Control(CWnd& section, int id) {
  CWnd* control = section.GetDlgItem(id);
  EXPECT_NE(nullptr, control) << "no control " << id;
  return *control;
}
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
inline int CheckState(CWnd& section, int id) {
  return static_cast<int>(Control(section, id).SendMessage(BM_GETCHECK));
}
// The button kind in the style's low bits (BS_AUTOCHECKBOX, BS_AUTO3STATE,
// BS_RADIOBUTTON ...).
inline DWORD ButtonKind(CWnd& section, int id) { return Control(section, id).GetStyle() & 0x0F; }
inline bool IsEnabled(CWnd& section, int id) { return Control(section, id).IsWindowEnabled() != 0; }
inline bool IsVisible(CWnd& section, int id) {
  return (Control(section, id).GetStyle() & WS_VISIBLE) != 0;
}
// A click as a person's: the button changes its state as its kind says,
// then tells the section.
inline void Click(CWnd& section, int id) {
  Control(section, id).SendMessage(BM_CLICK);
  Pump();
}

// ---- The document

// Counts the undo records the document gained since the start (or Restart).
class UndoCounter {
 public:
  explicit UndoCounter(COrvexDoc& doc) : m_doc(doc), m_start(doc.UndoRecordCount()) {}
  int Added() const { return m_doc.UndoRecordCount() - m_start; }
  void Restart() { m_start = m_doc.UndoRecordCount(); }
  // The newest record's name; empty without one.
  std::wstring Newest() const { return m_doc.NewestUndoRecordName(); }

 private:
  COrvexDoc& m_doc;
  int m_start;
};

// The UI plug-in alive (texts, settings) over the host's document and the
// real core, on a virtual clock so that no timer fires on its own.
class ObjectSectionsTest : public marloui_testing::UiCommandTest {
 protected:
  using Setup = std::function<void(CMarloSmartObject&)>;

  COrvexDoc& Doc() { return host.Doc(); }

  // A new box, added to the selection; animated ones get the setup's
  // settings through a handle (committed when it goes), un-animated ones are
  // left as the host made them. Answers its id (a refresh of the scene may
  // replace the host's object, never its id).
  GUID AddObject(bool animated, const Setup& setup = {}) {
    const double x = 4.0 * static_cast<double>(m_made++);
    const COrvexObject* box =
        host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2),
                    (L"Box" + std::to_wstring(m_made)).c_str());
    EXPECT_NE(nullptr, box);
    box->Select(true);
    const GUID id = box->ModelObjectId();
    if (animated) {
      CMarloSmartObject handle(id);
      EXPECT_TRUE(handle.Animate());
      if (setup) setup(handle);
    }
    return id;
  }
  GUID AddAnimated(const Setup& setup = {}) { return AddObject(true, setup); }
  GUID AddUnanimated() { return AddObject(false); }

  void SelectNone() { Doc().UnselectAll(); }
  // Selects exactly these objects.
  void SelectOnly(std::initializer_list<GUID> ids) { SelectOnly(std::vector<GUID>(ids)); }
  void SelectOnly(const std::vector<GUID>& ids) {
    Doc().UnselectAll();
    for (const GUID& id : ids) {
      if (const COrvexObject* object = Doc().LookupObject(id)) object->Select(true);
    }
  }

  // What the core stores for the object, read through a fresh handle.
  template <class Read>
  static auto Stored(const GUID& id, Read read) {
    CMarloSmartObject handle(id);
    return read(handle);
  }
  static bool IsAnimated(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) { return h.IsAnimated(); });
  }
  static int TransformType(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) { return h.ObjectProperties()->TransformType(); });
  }
  static int JointType(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) {
      int type = -1;
      h.ObjectConstraints()->JointType(type);
      return type;
    });
  }

  orvex::VirtualClockScope clock{1000};

 private:
  int m_made = 0;
};

}  // namespace object_sections_testing
