// The keyframe editor's sections and what every section of the plug-in
// shares: the header buttons of the section base and of the transports'
// handler (icons, tooltips, places, clicks, self-deletion), the weight
// section over keyframes of the real core (common weighting, varies, none,
// one undo record, defaults, the 0 to 255 range, help), and the IK sections'
// background while IK is off.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukParamBlock.h>
#include <IQvVukAutomaticUI.h>
#include <IQvVukParamTransport.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Help.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloEventSink.h"
#include "CMarloObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "UiCommandFixture.h"
#include "UiManagerFixture.h"
#include "ZVKRegistryKey.h"
#include "keyframeeditor/CMarloEntityParamSectionButtonHandler.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKfeGeneralSection.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "panels/CMarloExpandingSection.h"
#include "shell/CMarloUI.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
namespace input = orvex::input;
using Marlo2SDK::CMarloEntity;
using Section = CMarloExpandingSection;
using Weight = CMarloKfpWeightSection;

// Expected texts are read through the UI's own localized strings, so the comparisons hold in
// whatever language the resources are loaded.
std::wstring UiText(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

using marloui_testing::Pump;

// A visible, active pop-up that holds a section window, as the holder would.
class CSectionParent : public CWnd {
 public:
  // The check is an EXPECT because ASSERT returns from the enclosing function and so cannot be
  // used in a constructor.
  CSectionParent() {
    EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), L"SectionParent", WS_POPUP | WS_VISIBLE,
                         CRect(0, 0, 400, 200), nullptr, 0));
    // The keyboard focus can only rest in a window of the active top-level window, so typed input
    // needs this pop-up active before an edit in it takes the focus.
    SetActiveWindow();
  }
  // Destroying a parent window also destroys its children, so a section window still open here
  // would go with it. The tests destroy the section first, while its C++ object is intact.
  ~CSectionParent() override { DestroyWindow(); }
};

// Makes the section's window from its template in this parent, 300 pixels
// wide, and lays it out; the caller destroys it.
void CreateSectionWindow(CQvVukExpandingSection& section, CWnd& parent) {
  // The dialog template is looked up in the current MFC module, so the section's module has to be
  // current while Create runs. The previous state comes back when this function returns.
  AFX_MANAGE_STATE(section.GetModuleState());
  // A failed ASSERT leaves only this function, and the calling test runs on. A caller that needs
  // the window has to check its handle itself.
  ASSERT_TRUE(section.Create(section.TemplateId(), &parent));
  // The width of 300 is what the picture test measures against, with 150 as the middle.
  section.SetWindowPos(nullptr, 0, 0, 300, 40, SWP_NOZORDER | SWP_SHOWWINDOW);
  Pump();
}

// The help topic the action shows, from the help file of an install folder
// of the call's own ("Help: <file>::/<topic>" on the command line); empty
// when no help was shown.
std::wstring HelpTopicShownBy(const std::function<void()>& action) {
  // The folder has to outlive the action, since help is looked up in it while the action runs.
  // Each call gets a fresh one.
  const orvex::testing::ScopedTempFolder install("sections-help");
  EXPECT_TRUE(marloui_testing::InstallHelpFileIn(install.Path()));
  // A lambda that captures nothing can still reach a static variable, which is why the text is
  // kept in one. It survives between calls, so it is cleared before each use.
  static std::wstring printed;
  printed.clear();
  orvex::SetCommandLineWriter([](const wchar_t* text) { printed += text; });
  action();
  // The writer is taken off before the text is read, so later output no longer lands in it.
  orvex::SetCommandLineWriter(nullptr);
  const std::size_t topic = printed.find(L"::/");
  if (topic == std::wstring::npos) return L"";
  std::wstring shown = printed.substr(topic + 3);
  if (!shown.empty() && shown.back() == L'\n') shown.pop_back();
  return shown;
}

// ---- Header buttons

// A section of the base with a chosen button count, noting its slots.
class CTestSection : public CMarloExpandingSection {
 public:
  // Any valid dialog template will do for the header tests, so the weight section's serves as the
  // default. With it the section can also be created as a real window.
  explicit CTestSection(int count, UINT templateId = Weight::kTemplateId)
      : CMarloExpandingSection(templateId), m_count(count) {}
  // Every instance answers the same id, so the holder test below addresses its sections by index
  // and not by id.
  void Uuid(UUID& id) const override { id = GUID{0x5EC7, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  CString Caption() override { return L"Test"; }
  int HeaderButtonCount() const override { return m_count; }
  // The slots only note their names. A test can then compare which ones ran, in which order and
  // how often.
  void OnDefaultsButton() override { ran.push_back(L"defaults"); }
  void OnHelpButton() override { ran.push_back(L"help"); }
  std::vector<std::wstring> ran;

 private:
  int m_count;
};

// A transport that notes the commands it gets.
class CCommandTransport : public IQvVukParamTransport {
 public:
  CString Caption() override { return L"Transport"; }
  void BuildParameterControls(IQvVukParamBlock&) override {}
  void ApplyParameterValues(IQvVukParamBlock&) override {}
  // The name is copied into a string, so it must not be null. The header buttons are expected to
  // send no data along with it.
  void* Command(const wchar_t* command, void* data) override {
    commands.push_back(command);
    EXPECT_EQ(nullptr, data);
    return nullptr;
  }
  std::vector<std::wstring> commands;
};

// The handler with a chosen count, counting its deletions.
class CCountedHandler : public CMarloEntityParamSectionButtonHandler {
 public:
  // The counter belongs to the test and must outlive the handler. Handlers that live on the stack
  // pass null, as nobody counts them.
  CCountedHandler(IQvVukParamTransport* transport, int count, int* deleted)
      : CMarloEntityParamSectionButtonHandler(transport), m_count(count), m_deleted(deleted) {}
  // Counting in the destructor shows a deletion without touching the handler afterwards, when its
  // pointer is no longer valid.
  ~CCountedHandler() override {
    if (m_deleted != nullptr) ++*m_deleted;
  }
  int ButtonCount() const override { return m_count; }

 private:
  int m_count;
  int* m_deleted;
};

using KeyframeEditorWindowHeaderButtons = marloui_testing::UiCommandTest;

TEST_F(KeyframeEditorWindowHeaderButtons, SectionsAndTheTransportsHandlerShowTheSameButtons) {
  struct Case {
    int count;
    int index;
    bool exists;
    UINT icon;
    UINT tooltip;
    LONG left;  // in a header from 0 to 200
  };
  // The expected left edge is 204 - 24 * (count - index): buttons 20 wide with gaps of 4, the last
  // one ending at 200. For count 2 and index 0 that is 204 - 48 = 156. The place is computed even
  // where no button exists. Which button it is depends on the distance from the right: one step is
  // help, two is defaults, and a third, as with count 3 and index 0, does not exist.
  const Case cases[] = {
      {2, 0, true, 14154, 13101, 156}, {2, 1, true, 14134, 13100, 180},
      {2, 2, false, 0, 0, 204},        {2, -1, false, 0, 0, 132},
      {1, 0, true, 14134, 13100, 180}, {1, 1, false, 0, 0, 204},
      {0, 0, false, 0, 0, 204},        {3, 0, false, 0, 0, 132},
  };
  CCommandTransport transport;
  // The top is 3 and not 0, so a button that ignored the header's own top and bottom would show
  // up.
  const RECT header{0, 3, 200, 23};
  // The first answer for each resource; later ones give the same icon.
  std::map<UINT, HICON> icons;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", index " << c.index);
    CTestSection section(c.count);
    CCountedHandler handler(&transport, c.count, nullptr);
    IQvVukHeaderButtonHandler* handlers[] = {section.HeaderButtonHandler(), &handler};
    EXPECT_EQ(static_cast<IQvVukHeaderButtonHandler*>(&section), handlers[0])
        << "a section is its own handler";
    for (IQvVukHeaderButtonHandler* h : handlers) {
      // Both outputs start with marks that no real answer would give. They show below that a
      // refused index leaves the caller's variables alone.
      HICON icon = reinterpret_cast<HICON>(1);
      CString tooltip = L"untouched";
      ASSERT_EQ(c.exists, h->GetButtonInfo(c.index, icon, tooltip));
      if (c.exists) {
        ASSERT_NE(nullptr, icon);
        ICONINFO info{};
        // GetIconInfo hands out copies of the icon's bitmaps that the caller has to delete, hence
        // the two DeleteObject calls. The icon itself is shared and is not destroyed here.
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP picture{};
        ::GetObjectW(info.hbmColor, sizeof picture, &picture);
        EXPECT_EQ(16, picture.bmWidth);
        EXPECT_EQ(16, picture.bmHeight);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        // Looking up a resource for the first time inserts a null entry, which the line after the
        // check fills. From then on the same handle has to come back, from the section and the
        // handler alike.
        if (icons[c.icon] != nullptr) {
          EXPECT_EQ(icons[c.icon], icon) << "one icon per resource, as shared icons are";
        }
        icons[c.icon] = icon;
        EXPECT_EQ(UiText(c.tooltip), tooltip.GetString());
      } else {
        EXPECT_EQ(reinterpret_cast<HICON>(1), icon);
        EXPECT_EQ(std::wstring(L"untouched"), tooltip.GetString());
      }
      RECT button{};
      h->GetButtonRect(c.index, header, button);
      EXPECT_EQ(c.left, button.left);
      EXPECT_EQ(c.left + 20, button.right);
      EXPECT_EQ(3, button.top);
      EXPECT_EQ(23, button.bottom);
    }
  }
  // Two entries mean that all existing buttons of the table drew on just the two resources. The
  // last check makes sure these are not one and the same icon.
  ASSERT_EQ(2u, icons.size());
  EXPECT_NE(icons[14154], icons[14134]);
}

// The section runs its own slot, while the handler turns the same click into a command for its
// transport. Each case therefore asks both and expects the same yes or no.
TEST_F(KeyframeEditorWindowHeaderButtons, ClicksRunTheirSlotAndNothingBeyondTheCount) {
  struct Case {
    int count;
    int index;
    const wchar_t* slot;  // null: not run, answers false
    const wchar_t* command;
  };
  // The slot follows from the distance to the right end, as the icons do: index 0 is defaults with
  // two buttons but help with one.
  const Case cases[] = {
      {2, 0, L"defaults", L"MarloDefaultsButton"},
      {2, 1, L"help", L"MarloHelpButton"},
      {2, 2, nullptr, nullptr},
      {1, 0, L"help", L"MarloHelpButton"},
      {1, 1, nullptr, nullptr},
      {2, -1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", index " << c.index);
    CTestSection section(c.count);
    EXPECT_EQ(c.slot != nullptr, section.OnButtonClicked(c.index));
    CCommandTransport transport;
    CCountedHandler handler(&transport, c.count, nullptr);
    EXPECT_EQ(c.slot != nullptr, handler.OnButtonClicked(c.index));
    if (c.slot == nullptr) {
      EXPECT_TRUE(section.ran.empty());
      EXPECT_TRUE(transport.commands.empty());
    } else {
      EXPECT_EQ(std::vector<std::wstring>{c.slot}, section.ran);
      EXPECT_EQ(std::vector<std::wstring>{c.command}, transport.commands);
    }
  }
  // A handler without a transport has nothing to tell.
  CMarloEntityParamSectionButtonHandler lone(nullptr);
  EXPECT_EQ(2, lone.ButtonCount());
  // The button exists, so the click counts as handled although no command can be sent.
  EXPECT_TRUE(lone.OnButtonClicked(0));
}

TEST_F(KeyframeEditorWindowHeaderButtons, TheHandlerDeletesItselfOnDeleteThisOnly) {
  CCommandTransport transport;
  // The three spellings show that the command is matched without regard to case.
  for (const wchar_t* name : {L"DeleteThis", L"deletethis", L"DELETETHIS"}) {
    SCOPED_TRACE(testing::Message() << std::string(name, name + std::wcslen(name)));
    int deleted = 0;
    // The handler has to come from new because it deletes itself. One on the stack must not be
    // sent this command.
    auto* handler = new CCountedHandler(&transport, 2, &deleted);
    // A prefix, a longer name and an empty one are near misses that must not delete the handler.
    // The null name below is tried for the same reason.
    for (const wchar_t* other : {L"Delete", L"DeleteThisNow", L""}) {
      EXPECT_EQ(nullptr, handler->EVF(other, nullptr));
      EXPECT_EQ(0, deleted);
    }
    EXPECT_EQ(nullptr, handler->EVF(nullptr, nullptr));
    EXPECT_EQ(0, deleted);
    // After this call the pointer is dangling, so only the counter in the test is looked at.
    EXPECT_EQ(nullptr, handler->EVF(name, nullptr));
    EXPECT_EQ(1, deleted);
  }
  // The deletion is a matter between the kit and the handler, and the transport hears nothing of
  // it.
  EXPECT_TRUE(transport.commands.empty());
}

TEST_F(KeyframeEditorWindowHeaderButtons, SectionConventions) {
  CSectionParent parent;
  CTestSection section(2);
  EXPECT_EQ(AfxGetStaticModuleState(), section.GetModuleState());
  // Initialisation runs with the dialog id nil and gives it back.
  const UUID kept = {0x1D, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // The id is set before the window is created, so that the creation has something to save and
  // restore.
  section.m_dialogId = kept;
  CreateSectionWindow(section, parent);
  ASSERT_NE(nullptr, section.GetSafeHwnd());
  EXPECT_TRUE(IsEqualGUID(kept, section.m_dialogId));

  // F1 does what the help button does, and is answered.
  EXPECT_EQ(TRUE, section.SendMessage(WM_HELP, 0, 0));
  EXPECT_EQ(std::vector<std::wstring>{L"help"}, section.ran);

  // A modal state disables the section only.
  section.BeginModalState();
  EXPECT_FALSE(section.IsWindowEnabled());
  EXPECT_TRUE(parent.IsWindowEnabled());
  section.EndModalState();
  EXPECT_TRUE(section.IsWindowEnabled());
  // Destroying the window while the section is still a complete object lets its overrides see the
  // messages that come with it. The locals would otherwise be torn down in reverse order, the
  // section before its parent.
  section.DestroyWindow();
}

TEST_F(KeyframeEditorWindowHeaderButtons, InTheKitsHolderTheyLieAtTheHeadersRightAndAnswerClicks) {
  CSectionParent parent;
  IQvVukAutomaticUI* ui = QvVukNewAutomaticUI(&parent, 2);
  ASSERT_NE(nullptr, ui);
  ui->GetWnd()->SetWindowPos(nullptr, 0, 0, 200, 190, SWP_NOZORDER | SWP_SHOWWINDOW);
  // Sections handed to the interface are allocated with new, as it deletes them when it is
  // released. The pointers kept here are good for looking at until then.
  auto* section = new CTestSection(2);
  ASSERT_TRUE(ui->AddSection(section, true));
  auto* helpOnly = new CTestSection(1);
  ASSERT_TRUE(ui->AddSection(helpOnly, false));
  // A transport section with the handler given for it; the kit owns both.
  int deleted = 0;
  auto* transport = new CCommandTransport;
  // The handler is handed over before the transport's section is added, and that section then
  // picks it up. Its count of 2 is what the holder reports for the third section.
  ui->EVF(L"SetHeaderButtonHandler", new CCountedHandler(transport, 2, &deleted));
  ASSERT_TRUE(ui->AddSection(7, transport, true));
  auto* holder = dynamic_cast<CQvVukExpandingSectionHolder*>(ui->GetWnd());
  ASSERT_NE(nullptr, holder);
  ASSERT_EQ(3, holder->SectionCount());
  Pump();

  // One entry per section in the order they were added: two buttons, help only, and the two of the
  // transport's handler.
  const int counts[] = {2, 1, 2};
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(testing::Message() << "section " << index);
    RECT header{};
    ASSERT_TRUE(holder->GetHeaderRect(index, header));
    EXPECT_EQ(0, header.left);
    EXPECT_EQ(200, header.right);
    ASSERT_EQ(counts[index], holder->HeaderButtonCount(index));
    for (int button = 0; button < counts[index]; ++button) {
      RECT rect{};
      ASSERT_TRUE(holder->GetHeaderButtonRect(index, button, rect));
      // The header runs from 0 to 200 as in the table test, so the same edges apply: 156 for the
      // first of two buttons, 180 for the last or only one.
      const LONG left = counts[index] == 2 && button == 0 ? 156 : 180;
      EXPECT_EQ(left, rect.left);
      EXPECT_EQ(left + 20, rect.right);
      EXPECT_EQ(header.top, rect.top);
      EXPECT_EQ(header.bottom, rect.bottom);
    }
  }

  // Clicks at the buttons' middles reach the slots and the transport.
  const auto click = [&](int index, int button) {
    RECT rect{};
    ASSERT_TRUE(holder->GetHeaderButtonRect(index, button, rect));
    holder->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                        MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    holder->SendMessage(WM_LBUTTONUP, 0,
                        MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    Pump();
  };
  click(0, 0);
  click(0, 1);
  click(1, 0);
  click(2, 0);
  click(2, 1);
  EXPECT_EQ((std::vector<std::wstring>{L"defaults", L"help"}), section->ran);
  EXPECT_EQ(std::vector<std::wstring>{L"help"}, helpOnly->ran);
  EXPECT_EQ((std::vector<std::wstring>{L"MarloDefaultsButton", L"MarloHelpButton"}),
            transport->commands);
  EXPECT_TRUE(holder->IsSectionExpanded(0)) << "a button click does not collapse the section";

  // The handler is still alive after serving its clicks, so only the release below can account for
  // the deletion.
  EXPECT_EQ(0, deleted);
  // The sections and the transport go with the interface. None of the pointers to them may be used
  // after this, and the counter is a local of the test for that reason.
  ui->Release();
  EXPECT_EQ(1, deleted) << "the handler deletes itself once, when its section goes";
}

// ---- The weight section over keyframes of the real core

// The source of change of every keyframe commit, as the sinks see it.
class SourceRecorder : public Marlo2SDK::CMarloEventSink {
 public:
  // The recorder listens for exactly as long as it lives. Without the deregistration in the
  // destructor, the core would go on calling an object that is gone.
  SourceRecorder() { RegisterSink(true); }
  ~SourceRecorder() override { RegisterSink(false); }
  void OnEntityKeyframesChanged(const UUID& entityId, const Marlo2SDK::IMarloKeyframes&,
                                const Marlo2SDK::IMarloKeyframes&,
                                const CMarloEntity::eEntityType& type) override {
    // The entity is looked up by id and type while the change is being reported, as the source of
    // change is asked of the entity itself. An entity that cannot be found is noted as 0, which no
    // test expects.
    const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
    sources.push_back(!entity ? 0 : entity->SourceOfChange());
  }
  std::vector<DWORD> sources;
};

// A weighting keyed on a box: its rotation about X at the tick.
struct Keyed {
  int tick;
  int weighting;
};

class KeyframeEditorWindowWeight : public marloui_testing::UiCommandTest {
 protected:
  KeyframeEditorWindowWeight() {
    input::ResetInput();
    // The member initialisers have run by now, so the section pointer is null and the CloseSection
    // inside does nothing the first time.
    NewRecords();
  }
  ~KeyframeEditorWindowWeight() override {
    // The section reads the records: it goes first.
    CloseSection();
    input::ResetInput();
  }

  // Seven empty records, as the editor has them.
  void NewRecords() {
    // The order matters: the section reads the records and the array holds plain pointers into the
    // owned ones. So the section goes first, then the pointers, then the objects.
    CloseSection();
    records.Empty();
    m_owned.clear();
    // The records follow the editor's own order of kinds, one per kind. Select fills the first of
    // them.
    for (int kind : CMarloKeyframeEditorData::kKindOrder) {
      m_owned.push_back(std::make_unique<CMarloKeyframeEditorData>(kind));
      records.Append(m_owned.back().get());
    }
  }

  void CloseSection() {
    // The pointer is null before the first Open and after each close, so closing twice is
    // harmless. Both NewRecords and the destructor rely on that.
    if (section == nullptr) return;
    section->DestroyWindow();
    delete section;
    section = nullptr;
  }

  // An animated box with a keyframe per entry, each with a rotation about X
  // of that weighting.
  GUID Box(const wchar_t* name, const std::vector<Keyed>& keys) {
    // The object is animated before its keyframes are asked for. No tick or weighting is checked
    // here, so the values of the table reach the core as they are.
    const GUID id =
        host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name)->ModelObjectId();
    Marlo2SDK::CMarloObject object(id);
    EXPECT_TRUE(object.Animate());
    for (const Keyed& key : keys) {
      Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->AddKeyframe(key.tick);
      EXPECT_NE(nullptr, keyframe);
      Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(Ids::RotationX);
      EXPECT_NE(nullptr, parameter);
      parameter->SetWeighting(key.weighting);
    }
    return id;
  }

  // The stored weighting; -1 without such a parameter.
  static int Weighting(const GUID& id, int tick, const GUID& property = Ids::RotationX) {
    // The value is read from the core through a fresh object and not from the section, so it shows
    // what was really stored. As weightings lie within 0 to 255, -1 cannot be mistaken for one.
    Marlo2SDK::CMarloObject object(id);
    Marlo2SDK::IMarloKeyframe* keyframe = object.Keyframes()->Keyframe(tick);
    if (keyframe == nullptr) return -1;
    Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(property);
    return parameter == nullptr ? -1 : parameter->Weighting();
  }

  // Selects the objects, their rotation about X and the ticks.
  void Select(std::initializer_list<GUID> objects, std::initializer_list<int> ticks) {
    // This only fills the record and tells no section about it, so the tests select first and open
    // the section afterwards.
    CMarloKeyframeEditorData& record = *m_owned[0];
    for (const GUID& id : objects) record.AddEntityId(id, true);
    record.AddParameterId(Ids::RotationX, true);
    for (int tick : ticks) record.AddTick(tick, false);
  }

  Weight& Open() {
    // The pointer is overwritten without closing an earlier section. Call this only when none is
    // open, after NewRecords or at the start of a test.
    section = new Weight(records);
    CreateSectionWindow(*section, parent);
    return *section;
  }

  const CMarloIntegerNumberEdit& Edit() const { return section->WeightEdit(); }
  bool LabelEnabled() const { return section->GetDlgItem(Weight::kLabelId)->IsWindowEnabled(); }

  void Type(const wchar_t* text) {
    // The accessor gives a const edit, but taking the focus changes it, hence the cast. The return
    // key then ends the entry, and the last Pump lets the resulting messages run before a test
    // looks at the core.
    const_cast<CMarloIntegerNumberEdit&>(Edit()).SetFocus();
    Pump();
    input::TypeText(text);
    input::TypeKey(VK_RETURN);
    Pump();
  }

  COrvexDoc& Doc() { return *OrvexApp().ActiveDoc(); }

  orvex::VirtualClockScope clock{1000};
  // The parent outlives the section because the fixture's destructor closes the section in its
  // body, before any member is destroyed.
  CSectionParent parent;
  // The section is built over this array. Its plain pointers stay valid as long as the owned
  // records below are not cleared.
  CMarloKeyframeEditorDataArray records;
  Weight* section = nullptr;

 private:
  std::vector<std::unique_ptr<CMarloKeyframeEditorData>> m_owned;
};

TEST_F(KeyframeEditorWindowWeight, ShowsTheCommonWeightingVariesWhenTheyDifferAnd100WhenNone) {
  struct Case {
    const char* what;
    std::vector<std::vector<Keyed>> boxes;
    std::vector<int> ticks;
    bool unknownEntity;
    bool secondList;  // the property is selected in the second list instead
    bool undefined;
    int shown;
    bool enabled;
  };
  // Without any matching parameter the edit shows 100 and is disabled. With 30 and 70, or 30 and
  // 40 on two ticks of one box, there is no common value, so the edit is undefined but stays
  // enabled for typing. The shown value of 0 in those rows is a filler and is not compared.
  const Case cases[] = {
      {"nothing selected", {}, {}, false, false, false, 100, false},
      {"no keyframe at the tick", {{{10, 30}}}, {20}, false, false, false, 100, false},
      {"an entity without a handle", {}, {10}, true, false, false, 100, false},
      {"one parameter", {{{10, 30}}}, {10}, false, false, false, 30, true},
      {"equal over boxes and ticks", {{{10, 70}, {20, 70}}, {{10, 70}}}, {10, 20}, false, false,
       false, 70, true},
      {"30 and 70", {{{10, 30}}, {{10, 70}}}, {10}, false, false, true, 0, true},
      {"one tick of two differs", {{{10, 30}, {20, 40}}}, {10, 20}, false, false, true, 0, true},
      {"the second list", {{{10, 42}}}, {10}, false, true, false, 42, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This also closes the section of the previous case, which Open needs.
    NewRecords();
    CMarloKeyframeEditorData& record = *records[0];
    // The count starts anew with each case, so box names repeat within the document. The records
    // refer to the boxes by id, which keeps them apart.
    int n = 0;
    for (const auto& keys : c.boxes)
      record.AddEntityId(Box((L"Box" + std::to_wstring(++n)).c_str(), keys), true);
    // No object has this id. The section has to cope with an entity it cannot find and treat it
    // like an empty selection.
    if (c.unknownEntity) record.AddEntityId(GUID{0xDEAD, 1, 2, {3}}, true);
    if (c.secondList) record.AddRegisteredParameterId(Ids::RotationX, true);
    else record.AddParameterId(Ids::RotationX, true);
    for (int tick : c.ticks) record.AddTick(tick, false);

    Open();
    EXPECT_EQ(c.undefined, Edit().IsUndefined());
    if (!c.undefined) {
      EXPECT_EQ(c.shown, Edit().GetIntegerValue());
    }
    EXPECT_EQ(c.enabled, Edit().IsWindowEnabled() != FALSE);
    EXPECT_EQ(c.enabled, LabelEnabled());
    // The range and step are checked in every case, so they hold for a disabled or undefined edit
    // too.
    EXPECT_EQ(0.0, Edit().GetMinimum());
    EXPECT_EQ(255.0, Edit().GetMaximum());
    EXPECT_EQ(1.0, Edit().GetStep());
  }
}

TEST_F(KeyframeEditorWindowWeight, TypingAWeightOverMixedOnesWritesAllInOneUndoRecord) {
  const GUID a = Box(L"A", {{10, 30}});
  // The second key at tick 20 is a control: it is not selected and has to come through unchanged.
  const GUID b = Box(L"B", {{10, 70}, {20, 70}});
  Select({a, b}, {10});
  Open();
  ASSERT_TRUE(Edit().IsUndefined());
  // This local is a number and hides the fixture's array of the same name for the rest of the
  // test.
  const int records = Doc().UndoRecordCount();
  // The recorder is made after the boxes, so the commits of their setup are not among the sources.
  SourceRecorder recorder;

  Type(L"50");
  EXPECT_EQ(50, Weighting(a, 10));
  EXPECT_EQ(50, Weighting(b, 10));
  EXPECT_EQ(70, Weighting(b, 20)) << "a tick not selected keeps its weighting";
  EXPECT_FALSE(Edit().IsUndefined());
  EXPECT_EQ(50, Edit().GetIntegerValue());
  EXPECT_EQ(records + 1, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(Weight::kUndoRecordText), Doc().NewestUndoRecordName());
  // The round brackets make a list of two entries of 16, one per entity. Braces would make a list
  // of the numbers 2 and 16.
  EXPECT_EQ(std::vector<DWORD>(2, 16), recorder.sources)
      << "each entity commits once, tagged as the editor's own change";

  // One undo puts both back.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(30, Weighting(a, 10));
  EXPECT_EQ(70, Weighting(b, 10));
}

TEST_F(KeyframeEditorWindowWeight, AnOperationOverMixedWeightsWritesNothingAndIsRefused) {
  const GUID a = Box(L"A", {{10, 30}});
  const GUID b = Box(L"B", {{10, 70}});
  Select({a, b}, {10});
  Open();
  const int records = Doc().UndoRecordCount();
  // Adding 5 needs one value to start from, which 30 and 70 do not give. The operation is sent
  // straight to the section as the edit's change message, with no typing involved.
  ZVKNumberEditOperation add{CZVKNumberEdit::kAdd, 5};
  // The message carries the address of a local. That works because SendMessage returns only after
  // the section has dealt with it.
  EXPECT_EQ(0, section->SendMessage(CZVKNumberEdit::ChangedMessage(),
                                    reinterpret_cast<WPARAM>(&add),
                                    reinterpret_cast<LPARAM>(Edit().GetSafeHwnd())))
      << "an answer of 0 makes the edit flash";
  EXPECT_EQ(30, Weighting(a, 10));
  EXPECT_EQ(70, Weighting(b, 10));
  EXPECT_EQ(records, Doc().UndoRecordCount());
  EXPECT_TRUE(Edit().IsUndefined());
}

TEST_F(KeyframeEditorWindowWeight, DefaultsSetEveryWeightingTo100AndShowIt) {
  const GUID a = Box(L"A", {{10, 30}});
  const GUID b = Box(L"B", {{10, 70}});
  Select({a, b}, {10});
  Open();
  const int records = Doc().UndoRecordCount();
  // Index 0 of two buttons is the defaults slot, as the table of clicks above shows.
  EXPECT_TRUE(section->OnButtonClicked(0));
  EXPECT_EQ(100, Weighting(a, 10));
  EXPECT_EQ(100, Weighting(b, 10));
  EXPECT_FALSE(Edit().IsUndefined());
  EXPECT_EQ(100, Edit().GetIntegerValue());
  // Both boxes change within a single record, so one undo would take the defaults back for all of
  // them.
  EXPECT_EQ(records + 1, Doc().UndoRecordCount());
}

TEST_F(KeyframeEditorWindowWeight, WeightsStayWithin0To255) {
  const GUID a = Box(L"A", {{10, 30}});
  Select({a}, {10});
  Open();
  struct Case {
    const wchar_t* typed;  // null: set by the program
    int given;
    int stored;
  };
  // Typed and given values are held to the same limits: 300 and 999 end at 255, -7 and -1 at 0,
  // and 120 passes unchanged. The cases share one box and one open section, so each starts from
  // the weighting the last one stored.
  const Case cases[] = {
      {L"300", 0, 255}, {L"-7", 0, 0}, {L"255", 0, 255}, {nullptr, 999, 255}, {nullptr, -1, 0},
      {nullptr, 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.typed ? "typed" : "given") << " " << c.given);
    if (c.typed != nullptr) Type(c.typed);
    else section->SetWeights(c.given);
    EXPECT_EQ(c.stored, Weighting(a, 10));
  }
}

TEST_F(KeyframeEditorWindowWeight, IdCaptionAndHelp) {
  UUID id{};
  // The id is available without a section, which the holder test below uses to find one. The
  // object's own answer has to agree with it.
  Weight::SectionUuid(id);
  const GUID expected = {0x3CDB6C1C, 0x680A, 0x4FEA, {0xA7, 0x8A, 0x8F, 0x32, 0xBC, 0x78, 0x69, 0x34}};
  EXPECT_TRUE(IsEqualGUID(expected, id));
  Weight& weight = Open();
  UUID own{};
  weight.Uuid(own);
  EXPECT_TRUE(IsEqualGUID(expected, own));
  EXPECT_EQ(UiText(12400), weight.Caption().GetString());
  EXPECT_EQ(2, weight.HeaderButtonCount());

  // The button's slot and the F1 message have to end at the same topic. Each round installs its
  // own help file, so the second cannot live on what the first printed.
  for (const char* how : {"button", "F1"}) {
    SCOPED_TRACE(how);
    EXPECT_EQ(L"keyframes.htm#Keyframe_Editor", HelpTopicShownBy([&] {
                if (std::string(how) == "button") EXPECT_TRUE(weight.OnButtonClicked(1));
                else EXPECT_EQ(TRUE, weight.SendMessage(WM_HELP, 0, 0));
              }));
  }
}

TEST_F(KeyframeEditorWindowWeight, InTheKitsHolderItIsFoundByItsIdAndItsDefaultsButtonWorks) {
  const GUID a = Box(L"A", {{10, 30}});
  const GUID b = Box(L"B", {{10, 70}});
  Select({a, b}, {10});
  IQvVukAutomaticUI* ui = QvVukNewAutomaticUI(&parent, 2);
  ASSERT_NE(nullptr, ui);
  ui->GetWnd()->SetWindowPos(nullptr, 0, 0, 300, 190, SWP_NOZORDER | SWP_SHOWWINDOW);
  // This section belongs to the interface and not to the fixture. The fixture's own pointer stays
  // null, so its CloseSection leaves it alone.
  ASSERT_TRUE(ui->AddSection(new Weight(records), true));
  auto* holder = dynamic_cast<CQvVukExpandingSectionHolder*>(ui->GetWnd());
  ASSERT_NE(nullptr, holder);
  UUID id{};
  Weight::SectionUuid(id);
  // The holder answers with the base type. The cast proves that the section found is the weight
  // section and gives access to its edit.
  auto* weight = dynamic_cast<Weight*>(holder->FindSection(id));
  ASSERT_NE(nullptr, weight);
  EXPECT_EQ(holder, weight->Holder());
  EXPECT_EQ(holder->GetSafeHwnd(), ::GetParent(weight->GetSafeHwnd()));
  EXPECT_TRUE(weight->WeightEdit().IsUndefined());
  EXPECT_TRUE(weight->IsExpanded());

  RECT button{};
  ASSERT_TRUE(holder->GetHeaderButtonRect(0, 0, button));
  // The click goes to the holder, since the header and its buttons belong to it and not to the
  // section's window.
  const LPARAM middle = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  holder->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
  holder->SendMessage(WM_LBUTTONUP, 0, middle);
  Pump();
  EXPECT_EQ(100, Weighting(a, 10));
  EXPECT_EQ(100, Weighting(b, 10));
  EXPECT_EQ(100, weight->WeightEdit().GetIntegerValue());
  // The release has to come before the test ends, because the section still reads the fixture's
  // records and sits in its parent window.
  ui->Release();
}

// Where pictures go: the folder ORVEX_TEST_PICTURES names, else the test's
// temporary folder.
std::filesystem::path PictureFolder() {
  // A variable that is set but empty counts as not set.
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  // A relative folder is resolved against the current directory at once, so the path printed by
  // the test can be found from elsewhere.
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::absolute(named)
                                     : std::filesystem::path(::testing::TempDir()) / "sections";
  // Existing folders are no error here. A folder that cannot be made throws and so fails the test.
  std::filesystem::create_directories(folder);
  return folder;
}

TEST_F(KeyframeEditorWindowWeight, APictureShowsLabelAndEditAcrossTheWidth) {
  const GUID a = Box(L"A", {{10, 30}});
  Select({a}, {10});
  Open();
  const std::filesystem::path file = PictureFolder() / "keyframe-weight-section.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(section->GetSafeHwnd(), file.wstring()));
  std::printf("picture: %s\n", file.string().c_str());
  // Label on the left half, edit on the right half, each with its margin.
  CRect label, edit;
  section->GetDlgItem(Weight::kLabelId)->GetWindowRect(&label);
  section->GetDlgItem(Weight::kEditId)->GetWindowRect(&edit);
  // GetWindowRect answers in screen coordinates, so both rectangles are moved into the section's
  // before they are compared with its width.
  section->ScreenToClient(&label);
  section->ScreenToClient(&edit);
  // The section is 300 wide, so 150 is the middle. The edit has to end between 270 and 300, which
  // leaves it a right margin, but one of less than 30.
  EXPECT_LT(label.right, 150);
  EXPECT_GT(edit.left, 150);
  EXPECT_GT(edit.right, 270);
  EXPECT_LT(edit.right, 300);
}

// ---- The general section, on the editor of the initialised UI

class KeyframeEditorWindowGeneral : public marloui_testing::UiManagerTest {
 protected:
  // The dialog is taken by reference from the UI, which therefore has to be up once the base class
  // is constructed. The tests work on that editor itself and set the switch they depend on first.
  KeyframeEditorWindowGeneral() : editor(*MarloUI().KeyframeEditorDlg()) {}
  CMarloKeyframeEditorDlg& editor;
};

TEST_F(KeyframeEditorWindowGeneral, GivesOneSwitchWithTheEditorsSetting) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    // The setting is made before the section is asked for its controls, and both values are tried,
    // so a fixed answer cannot pass.
    editor.SetShowOnlyAnimatedProps(on);
    CMarloKfeGeneralSection general(editor);
    EXPECT_EQ(UiText(13400), general.Caption().GetString());
    CQvVukParamBlock block;
    general.BuildParameterControls(block);
    ASSERT_EQ(1, block.ParameterCount());
    const CQvVukParamBlock::Parameter& switchRow = block.ParameterAt(0);
    // The name is written out and not taken from the section's constant, so a changed constant is
    // noticed here.
    EXPECT_EQ(std::wstring(L"B239BAC0-016A-4BE0-8E0B-24062B1233DF"), switchRow.name.GetString());
    EXPECT_TRUE(switchRow.secondText.IsEmpty());
    EXPECT_EQ(UiText(13401), switchRow.displayName.GetString());
    EXPECT_EQ(CQvVukVariant::vtBool, switchRow.value.Type());
    EXPECT_EQ(on, switchRow.value.AsBool());
    EXPECT_TRUE(switchRow.minimum.IsNull());
    EXPECT_TRUE(switchRow.maximum.IsNull());
    EXPECT_TRUE(switchRow.requirements.IsEmpty());
    EXPECT_EQ(nullptr, switchRow.requirementsObject);
    EXPECT_TRUE(block.ParametersEnded());
    EXPECT_EQ(1, block.EndFlag());
  }
}

TEST_F(KeyframeEditorWindowGeneral, TakesTheSwitchBackUnlessItIsMixedOrAnother) {
  const wchar_t* const name = CMarloKfeGeneralSection::kShowOnlyAnimatedParameter;
  // The variant holds false beneath its mixed state, while the editor starts with true. If the
  // section read the value without asking whether it varies, the switch would go off and the case
  // would fail.
  CQvVukVariant mixed(false);
  mixed.SetVaries();
  struct Case {
    const char* what;
    std::vector<std::pair<const wchar_t*, CQvVukVariant>> edited;
    bool before;
    bool after;
  };
  // Names are matched without regard to case. Where a value must be ignored the editor starts with
  // true and has to keep it, and when a name comes twice, false and then true, the later value
  // stands.
  const Case cases[] = {
      {"off", {{name, CQvVukVariant(false)}}, true, false},
      {"on", {{name, CQvVukVariant(true)}}, false, true},
      {"the name in lower case", {{L"b239bac0-016a-4be0-8e0b-24062b1233df", CQvVukVariant(false)}},
       true, false},
      {"mixed", {{name, mixed}}, true, true},
      {"null", {{name, CQvVukVariant()}}, true, true},
      {"another name", {{L"Other", CQvVukVariant(false)}}, true, true},
      {"the last pair counts", {{name, CQvVukVariant(false)}, {name, CQvVukVariant(true)}}, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.SetShowOnlyAnimatedProps(c.before);
    CMarloKfeGeneralSection general(editor);
    CQvVukParamBlock block;
    // The block is filled as if the user had edited these rows, in the order of the table. That
    // order is what the case with two pairs depends on.
    for (const auto& [edited, value] : c.edited) block.AddEditedValue(edited, value);
    general.ApplyParameterValues(block);
    EXPECT_EQ(c.after, editor.ShowOnlyAnimatedProps());
  }
}

TEST_F(KeyframeEditorWindowGeneral, ItsButtonsRestoreTheEditorsDefaultAndOpenHelp) {
  editor.SetDirty(false, 0);
  // The switch starts off, so that the default of on is a visible change when the button restores
  // it.
  editor.SetShowOnlyAnimatedProps(false);
  CMarloKfeGeneralSection general(editor);
  // The handler keeps pointing at the section on the stack, so it must be gone before the section
  // is. The last line of the test sees to that, and it has to be made with new for it.
  auto* handler = new CMarloEntityParamSectionButtonHandler(&general);
  // The click travels as a command: the handler sends it to the section as its transport, and the
  // section changes the editor.
  EXPECT_TRUE(handler->OnButtonClicked(0));
  EXPECT_TRUE(editor.ShowOnlyAnimatedProps());
  EXPECT_NE(0u, editor.DirtyBits() & CMarloKeyframeEditorDlg::DirtyTree);
  EXPECT_EQ(L"keyframes.htm#Keyframe_Editor",
            HelpTopicShownBy([&] { EXPECT_TRUE(handler->OnButtonClicked(1)); }));
  // A command the section does not know and a null one both come back as null and open no help.
  EXPECT_EQ(L"", HelpTopicShownBy([&] {
              EXPECT_EQ(nullptr, general.Command(L"MarloOtherButton", nullptr));
              EXPECT_EQ(nullptr, general.Command(nullptr, nullptr));
            }));
  EXPECT_EQ(nullptr, handler->EVF(L"DeleteThis", nullptr));
}

// ---- The IK sections' background

TEST(KeyframeEditorWindowIkSection, ColourWithIkOffIsShiftedBy20TowardsTheMiddle) {
  struct Case {
    COLORREF base;
    COLORREF shifted;
  };
  // For greys the luminance is the channel over 255: 178 gives about 0.698 and is lightened, 179
  // gives about 0.702 and is darkened. Each channel moves by 20 and is clamped on its own, so 250
  // + 20 stops at 255 and 10 - 20 at 0.
  const Case cases[] = {
      {RGB(240, 240, 240), RGB(220, 220, 220)},  // light: darker
      {RGB(64, 64, 64), RGB(84, 84, 84)},        // dark: lighter
      {RGB(255, 255, 255), RGB(235, 235, 235)},
      {RGB(0, 0, 0), RGB(20, 20, 20)},
      {RGB(178, 178, 178), RGB(198, 198, 198)},  // luminance just below 0.7
      {RGB(179, 179, 179), RGB(159, 159, 159)},  // at or above 0.7
      {RGB(250, 10, 10), RGB(255, 30, 30)},      // dark by luminance; clamped
      {RGB(10, 250, 250), RGB(0, 230, 230)},     // light by luminance; clamped
  };
  for (const Case& c : cases) {
    // A COLORREF keeps blue in the high byte and red in the low one, so the hexadecimal trace of
    // RGB(250, 10, 10) reads a0afa.
    SCOPED_TRACE(testing::Message() << std::hex << c.base);
    EXPECT_EQ(c.shifted, CMarloIkExpandingSection::IkOffColor(c.base));
  }
}

class CTestIkSection : public CMarloIkExpandingSection {
 public:
  // The weight section's template supplies the label and the edit whose colours the test below
  // asks for.
  CTestIkSection() : CMarloIkExpandingSection(Weight::kTemplateId) {}
  void Uuid(UUID& id) const override { id = GUID{0x1C, 1, 2, {3}}; }
  CString Caption() override { return L"IK"; }
};

COLORREF BrushColor(HBRUSH brush) {
  LOGBRUSH log{};
  // GetObject answers with the number of bytes it filled in. For a handle that is no brush the
  // check fails, and the colour stays that of the cleared structure.
  EXPECT_EQ(static_cast<int>(sizeof log), ::GetObjectW(brush, sizeof log, &log));
  return log.lbColor;
}

// The setting is kept by the document and not by this short-lived object, so it lasts after the
// function returns. A test that turns IK off has to turn it on again.
void SetIk(bool on) {
  Marlo2SDK::CMarloDocument document;
  document.DocumentProperties()->SetIkEnabled(on);
}

using KeyframeEditorWindowIkBackground = marloui_testing::UiCommandTest;

TEST_F(KeyframeEditorWindowIkBackground, PaintsItsOwnColourWhileIkIsOff) {
  CSectionParent parent;
  CTestIkSection section;
  CreateSectionWindow(section, parent);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // The section's own colour is derived from the system's button face, so the test computes its
  // expectation from the same colour and does not depend on the Windows theme.
  ASSERT_EQ(CMarloIkExpandingSection::IkOffColor(face), section.OwnBackgroundColor());
  CWnd* label = section.GetDlgItem(Weight::kLabelId);
  CWnd* edit = section.GetDlgItem(Weight::kEditId);
  ASSERT_NE(nullptr, label);
  ASSERT_NE(nullptr, edit);

  CClientDC client(&section);
  CDC dc;
  dc.CreateCompatibleDC(&client);
  CBitmap bitmap;
  // The bitmap is made to match the window's device context. A new memory context holds a
  // monochrome bitmap, and one made to match that could not store the colours.
  bitmap.CreateCompatibleBitmap(&client, 300, 40);
  dc.SelectObject(&bitmap);

  struct Case {
    bool ik;
    COLORREF expected;
  };
  for (const Case& c : {Case{true, face}, Case{false, section.OwnBackgroundColor()}}) {
    SCOPED_TRACE(c.ik ? "IK on" : "IK off");
    SetIk(c.ik);
    EXPECT_EQ(c.expected, section.GetBackgroundColor().ColorRef());
    // A colour that is neither of the expected ones is laid down first, so the pixel read below
    // must come from EraseBackground.
    dc.FillSolidRect(0, 0, 300, 40, RGB(1, 2, 3));
    EXPECT_TRUE(section.EraseBackground(&dc));
    EXPECT_EQ(c.expected, dc.GetPixel(4, 4)) << "beside the controls";
    EXPECT_EQ(c.expected, BrushColor(section.CtlColor(&dc, label, CTLCOLOR_STATIC)))
        << "labels";
    // An enabled edit keeps the kit's colouring, read-only or not.
    const HBRUSH kitEdit = section.CQvVukExpandingSection::CtlColor(&dc, edit, CTLCOLOR_EDIT);
    EXPECT_EQ(kitEdit, section.CtlColor(&dc, edit, CTLCOLOR_EDIT));
    const HBRUSH kitReadOnly =
        section.CQvVukExpandingSection::CtlColor(&dc, edit, CTLCOLOR_STATIC);
    EXPECT_EQ(kitReadOnly, section.CtlColor(&dc, edit, CTLCOLOR_STATIC));
    // A disabled control takes the section's brush.
    edit->EnableWindow(FALSE);
    EXPECT_EQ(c.expected, BrushColor(section.CtlColor(&dc, edit, CTLCOLOR_EDIT)));
    // The edit is enabled again, as the next round starts with the checks for an enabled one.
    edit->EnableWindow(TRUE);
  }
  // IK has to be on for the check that follows, and the document is left with the setting on.
  SetIk(true);

  // A new kit colour is the colour with IK on.
  section.SetBackgroundColor(CQvVukColor(RGB(90, 120, 150), 1.0f));
  EXPECT_EQ(RGB(90, 120, 150), BrushColor(section.CtlColor(&dc, label, CTLCOLOR_STATIC)));
  // The section's window goes before its parent, which is destroyed at the end of the test.
  section.DestroyWindow();
}

}  // namespace
