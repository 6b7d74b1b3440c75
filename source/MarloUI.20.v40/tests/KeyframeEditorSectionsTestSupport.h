#pragma once

// What the cases of the keyframe editor's sections share: seven selection
// records as the editor keeps them, a visible parent that holds one section
// window made from its template, the person's typing, clicks and choices on
// its controls, and a sink that notes the source of change of every commit.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMarloEntityHolder.h"
#include "CMarloEventSink.h"
#include "CMarloObject.h"
#include "CZVKNumberEdit.h"
#include "IMarloObjectConstraints.h"
#include "IMarloViewConstraint.h"
#include "UiCommandFixture.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "shell/CMarloUI.h"

namespace sections_testing {

using Marlo2SDK::CMarloEntity;

// Constraint types of the core: to a path curve (with a parameter), to a
// pivot and looking at a pivot (without), a view's camera to a pivot.
inline constexpr GUID kToPath = kMarloConstraintToPath;
inline constexpr GUID kToPivot = kMarloConstraintToPivot;
inline constexpr GUID kLookAt = kMarloConstraintLookAt;
inline constexpr GUID kCameraToPivot = kMarloViewCameraToPivot;

inline std::wstring UiText(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

using marloui_testing::Pump;

// Where pictures go: the folder ORVEX_TEST_PICTURES names, else the case's
// temporary folder.
inline std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::absolute(named)
                                     : std::filesystem::path(::testing::TempDir()) / "sections";
  std::filesystem::create_directories(folder);
  return folder;
}

// The source of change of every keyframe commit, as the sinks see it.
class SourceRecorder : public Marlo2SDK::CMarloEventSink {
 public:
  SourceRecorder() { RegisterSink(true); }
  ~SourceRecorder() override { RegisterSink(false); }
  void OnEntityKeyframesChanged(const UUID& entityId, const Marlo2SDK::IMarloKeyframes&,
                                const Marlo2SDK::IMarloKeyframes&,
                                const CMarloEntity::eEntityType& type) override {
    const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
    sources.push_back(!entity ? 0 : entity->SourceOfChange());
  }
  std::vector<DWORD> sources;
};

// The person types into the edit and presses Enter.
inline void Type(CZVKNumberEdit& edit, const wchar_t* text) {
  edit.SetFocus();
  Pump();
  orvex::input::TypeText(text);
  orvex::input::TypeKey(VK_RETURN);
  Pump();
}

// The person clicks the box.
inline void Click(CButton& box) {
  box.SendMessage(BM_CLICK);
  Pump();
}

// A visible, active pop-up that holds a section window, as the holder would.
class SectionParent : public CWnd {
 public:
  SectionParent() {
    EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), L"SectionParent", WS_POPUP | WS_VISIBLE,
                         CRect(0, 0, 460, 600), nullptr, 0));
    SetActiveWindow();
  }
  ~SectionParent() override { DestroyWindow(); }
};

// A case with one section of type S over seven records of its own, in the
// UI plug-in with its texts, on a host document through the real core.
template <class S>
class SectionTest : public marloui_testing::UiCommandTest {
 protected:
  SectionTest() {
    orvex::input::ResetInput();
    for (int kind : CMarloKeyframeEditorData::kKindOrder) {
      m_owned.push_back(std::make_unique<CMarloKeyframeEditorData>(kind));
      records.Append(m_owned.back().get());
    }
  }
  ~SectionTest() override {
    // The section reads the records: it goes first.
    Close();
    orvex::input::ResetInput();
  }

  // The record of objects (kind 1), which most cases fill.
  CMarloKeyframeEditorData& Objects() { return *m_owned[0]; }
  CMarloKeyframeEditorData& Record(int kind) {
    return *m_owned[CMarloKeyframeEditorData::KindIndex(kind)];
  }
  // Empties the records (the section is closed first).
  void Reset() {
    Close();
    for (std::size_t i = 0; i < m_owned.size(); ++i) {
      m_owned[i] = std::make_unique<CMarloKeyframeEditorData>(CMarloKeyframeEditorData::kKindOrder[i]);
      records[static_cast<int>(i)] = m_owned[i].get();
    }
  }

  // An animated box; the caller keys it.
  GUID Box(const wchar_t* name) {
    const GUID id = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name)->ModelObjectId();
    EXPECT_TRUE(Marlo2SDK::CMarloObject(id).Animate());
    return id;
  }

  // Makes the section's window from its template in the parent, 400 pixels
  // wide, laid out.
  S& Open() {
    Close();
    section = new S(records);
    AFX_MANAGE_STATE(section->GetModuleState());
    EXPECT_TRUE(section->Create(section->TemplateId(), &parent));
    section->SetWindowPos(nullptr, 0, 0, 400, 500, SWP_NOZORDER | SWP_SHOWWINDOW);
    Pump();
    return *section;
  }
  void Close() {
    if (section == nullptr) return;
    section->DestroyWindow();
    delete section;
    section = nullptr;
  }

  // The person chooses the combo's item, which tells the section.
  void Choose(CComboBox& combo, int index) {
    combo.SetCurSel(index);
    section->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    Pump();
  }
  static bool Enabled(CWnd& section, int id) {
    return section.GetDlgItem(id) != nullptr && section.GetDlgItem(id)->IsWindowEnabled() != FALSE;
  }

  COrvexDoc& Doc() { return *OrvexApp().ActiveDoc(); }

  orvex::VirtualClockScope clock{1000};
  SectionParent parent;
  CMarloKeyframeEditorDataArray records;
  S* section = nullptr;

 private:
  std::vector<std::unique_ptr<CMarloKeyframeEditorData>> m_owned;
};

}  // namespace sections_testing
