#pragma once

// What the automatic UI tests hand the kit, each writing down what the kit
// did with it into a log that the test keeps (the kit owns and deletes the
// objects themselves):
// - TestSection: an expanding section made from template 4100 of
//   tests/resources/AutomaticUi.orc (a label, an edit on the far band line,
//   a button between the middle and the third quarter), laid out through the
//   resizing dialog;
// - TestButtonHandler: header buttons placed from the header's right edge,
//   24 pixels apart, 20 wide (in a 200-pixel header: 156-176 and 180-200);
// - TestTransport: a parameter transport whose parameters the test sets and
//   changes, recording every call;
// - RecordingRequirements: a requirements object answering from a table and
//   recording every question and setting;
// and a fixture with a visible top-level parent window, a message pump and
// the folder pictures go to.

#include <CQvVukExpandingSection.h>
#include <CQvVukParamBlock.h>
#include <CQvVukVariant.h>
#include <IAutoUIExtraRequirements.h>
#include <IQvVukHeaderButtonHandler.h>
#include <IQvVukParamTransport.h>
#include <afx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace autoui_test {

// ---- Resources of tests/resources/AutomaticUi.orc
inline constexpr UINT kSectionTemplate = 4100;
inline constexpr int kLabelId = 4101;
inline constexpr int kEditId = 4102;   // left edge fixed, right edge on the far band line
inline constexpr int kButtonId = 4103;  // between the middle and the third quarter
inline constexpr UINT kRedIcon = 4110;
inline constexpr UINT kBlueIcon = 4111;
// A template the resources do not have: creating the section fails.
inline constexpr UINT kMissingTemplate = 4199;

inline constexpr UUID kSectionId = {
    0x6A1F0C32, 0x5E7B, 0x4C19, {0x9D, 0x42, 0x0B, 0x7E, 0x13, 0xA5, 0xC8, 0x61}};

// ---- Sections

struct SectionLog {
  int live = 0;                // sections of this log not yet deleted
  int firstLayouts = 0;        // RepositionControls(true)
  int laterLayouts = 0;        // RepositionControls(false)
  bool lastPlacementsOk = true;  // every InitControl/SizeControl answered TRUE
};

class TestSection : public CQvVukExpandingSection {
 public:
  TestSection(SectionLog& log, const wchar_t* caption, UINT templateId = kSectionTemplate,
              const UUID& id = kSectionId)
      : CQvVukExpandingSection(templateId), m_log(log), m_caption(caption), m_id(id) {
    ++m_log.live;
  }
  ~TestSection() override {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    --m_log.live;
  }

  // Header buttons answered by this handler (not owned); none by default.
  IQvVukHeaderButtonHandler* handler = nullptr;

  void Uuid(UUID& id) const override { id = m_id; }
  AFX_MODULE_STATE* GetModuleState() override { return AfxGetStaticModuleState(); }
  CString Caption() override { return m_caption; }
  IQvVukHeaderButtonHandler* HeaderButtonHandler() override { return handler; }

  void RepositionControls(bool firstTime) override {
    ++(firstTime ? m_log.firstLayouts : m_log.laterLayouts);
    using R = CQvVukResizingDialog;
    const auto place = [&](int id, int left, int right, int order) {
      const BOOL ok = firstTime ? InitControl(id, left, -1, right, 0, 0, order)
                                : SizeControl(id, left, -1, right, 0, 0, order);
      if (!ok) m_log.lastPlacementsOk = false;
    };
    place(kLabelId, R::BandEdge, R::BandTemplate, 0);
    place(kEditId, R::BandTemplate, R::BandEdge, 1);
    place(kButtonId, R::BandMiddle, R::BandThirdQuarter, 2);
  }

 private:
  SectionLog& m_log;
  CString m_caption;
  UUID m_id;
};

// ---- Header buttons

struct HandlerLog {
  int live = 0;
  std::vector<int> clicks;  // indexes, in click order
  int deleteThis = 0;       // EVF("DeleteThis") calls
};

// Answers `count` buttons: the red icon, then the blue one (then red again),
// tooltips "Button 0", "Button 1", ...; placed at header right + (i - count)
// x 24 + 4, 20 wide, 1 pixel under the header's top, 20 high. With
// `selfDeleting` it deletes itself on "DeleteThis", as a handler given by
// "SetHeaderButtonHandler" does.
class TestButtonHandler : public IQvVukHeaderButtonHandler {
 public:
  TestButtonHandler(HandlerLog& log, int count, bool selfDeleting)
      : m_log(log), m_count(count), m_selfDeleting(selfDeleting) {
    ++m_log.live;
    HINSTANCE module = AfxGetResourceHandle();
    m_icons[0] = ::LoadIconW(module, MAKEINTRESOURCEW(kRedIcon));
    m_icons[1] = ::LoadIconW(module, MAKEINTRESOURCEW(kBlueIcon));
  }
  ~TestButtonHandler() override { --m_log.live; }

  bool GetButtonInfo(int index, HICON& icon, CString& tooltip) override {
    if (index < 0 || index >= m_count) return false;
    icon = m_icons[index % 2];
    tooltip = CString(L"Button ") + std::to_wstring(index).c_str();
    return true;
  }
  bool OnButtonClicked(int index) override {
    m_log.clicks.push_back(index);
    return true;
  }
  void GetButtonRect(int index, const RECT& header, RECT& button) override {
    button.left = header.right + (index - m_count) * 24 + 4;
    button.right = button.left + 20;
    button.top = header.top + 1;
    button.bottom = button.top + 20;
  }
  void* EVF(const wchar_t* name, void* data) override {
    (void)data;
    if (name == nullptr || wcscmp(name, L"DeleteThis") != 0) return nullptr;
    ++m_log.deleteThis;
    if (m_selfDeleting) delete this;
    return nullptr;
  }

 private:
  HandlerLog& m_log;
  int m_count;
  bool m_selfDeleting;
  HICON m_icons[2] = {nullptr, nullptr};
};

// ---- Parameter transports

// One row; Make fills the usual fields, the rest stay empty.
struct TestParameter {
  static TestParameter Make(const wchar_t* name, const wchar_t* displayName,
                            const CQvVukVariant& value, const CQvVukVariant& minimum = {},
                            const CQvVukVariant& maximum = {}) {
    TestParameter p;
    p.name = name;
    p.displayName = displayName;
    p.value = value;
    p.minimum = minimum;
    p.maximum = maximum;
    return p;
  }

  CString name;
  CString displayName;
  CQvVukVariant value;
  CQvVukVariant minimum;
  CQvVukVariant maximum;
  CString secondText;
  CString requirements;
  IAutoUIExtraRequirements* requirementsObject = nullptr;
};

struct TransportLog {
  bool deleted = false;
  CString caption = L"Transport";
  // What BuildParameterControls adds, in order; a test changes these and
  // calls "DisplayData" to see them shown.
  std::vector<TestParameter> parameters;
  int endFlag = 1;
  int builds = 0;  // BuildParameterControls calls
  // Each ApplyParameterValues call: the (name, value) pairs it read.
  std::vector<std::vector<std::pair<CString, CQvVukVariant>>> applied;
  std::vector<CString> commands;
};

class TestTransport : public IQvVukParamTransport {
 public:
  explicit TestTransport(TransportLog& log) : m_log(log) {}
  ~TestTransport() override { m_log.deleted = true; }

  CString Caption() override { return m_log.caption; }
  void BuildParameterControls(IQvVukParamBlock& block) override {
    ++m_log.builds;
    for (const TestParameter& p : m_log.parameters)
      block.AddParameter(p.name, p.secondText, p.displayName, p.value, p.minimum, p.maximum,
                         p.requirements, p.requirementsObject);
    block.EndParameters(m_log.endFlag);
  }
  void ApplyParameterValues(IQvVukParamBlock& block) override {
    std::vector<std::pair<CString, CQvVukVariant>> pairs;
    CQvVukParamEnumeration* walk = block.BeginEditedValues();
    CString name;
    CQvVukVariant value;
    while (block.NextEditedValue(walk, name, value)) pairs.emplace_back(name, value);
    block.DeleteEnumeration(walk);
    m_log.applied.push_back(std::move(pairs));
  }
  void* Command(const wchar_t* command, void* data) override {
    (void)data;
    m_log.commands.push_back(CString(command != nullptr ? command : L""));
    return nullptr;
  }

 private:
  TransportLog& m_log;
};

// ---- Extra requirements

// What a RecordingRequirements object was asked and told.
struct RequirementsLog {
  // The answers, by requirement name (compared without case); a name not
  // here is not answered. A "suffix-string" answer of a null value answers
  // true and leaves the value given alone.
  std::vector<std::pair<CString, CQvVukVariant>> answers;
  // Each question: parameter name, requirement name, the value handed in.
  struct Question {
    CString parameter;
    CString requirement;
    CQvVukVariant given;
  };
  std::vector<Question> asked;
  // Each SetExtraRequirementParameter: parameter, requirement, value, context.
  struct Setting {
    CString parameter;
    CString requirement;
    CQvVukVariant value;
    int context = -1;
  };
  std::vector<Setting> sets;
  // Whether a set of "enable-on" becomes the "enable-on" answer (and the
  // call answers true).
  bool followSets = true;

  void Answer(const wchar_t* requirement, const CQvVukVariant& value) {
    for (auto& answer : answers) {
      if (answer.first.CompareNoCase(requirement) == 0) {
        answer.second = value;
        return;
      }
    }
    answers.emplace_back(requirement, value);
  }
  // The questions about one requirement.
  int AskedFor(const wchar_t* requirement) const {
    int count = 0;
    for (const Question& q : asked) count += q.requirement.CompareNoCase(requirement) == 0 ? 1 : 0;
    return count;
  }
};

// Answers from its log and writes down every call. The test owns it.
class RecordingRequirements : public IAutoUIExtraRequirements {
 public:
  explicit RecordingRequirements(RequirementsLog& log) : m_log(log) {}

  bool GetExtraRequirementParameter(const wchar_t* parameterName, const wchar_t* requirement,
                                    CQvVukVariant& value) override {
    m_log.asked.push_back({CString(parameterName), CString(requirement), value});
    for (const auto& answer : m_log.answers) {
      if (answer.first.CompareNoCase(requirement) != 0) continue;
      if (!answer.second.IsNull() || answer.first.CompareNoCase(L"suffix-string") != 0)
        value = answer.second;
      return true;
    }
    return false;
  }
  bool SetExtraRequirementParameter(const wchar_t* parameterName, const wchar_t* requirement,
                                    const CQvVukVariant& value, int setContext) override {
    m_log.sets.push_back({CString(parameterName), CString(requirement), value, setContext});
    if (!m_log.followSets || CString(requirement).CompareNoCase(L"enable-on") != 0) return false;
    m_log.Answer(L"enable-on", value);
    return true;
  }

 private:
  RequirementsLog& m_log;
};

// ---- Fixture

// Handles what is queued, paints included.
inline void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Where pictures go: the folder ORVEX_TEST_PICTURES names, else the test's
// temporary folder.
inline std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "automatic-ui";
  std::filesystem::create_directories(folder);
  return folder;
}

// A visible 400 x 300 top-level window at the screen's origin, as the
// automatic UI's parent.
class AutomaticUiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"AutomaticUiHost",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 400, 300),
                                  nullptr, 0));
    Pump();
  }
  void TearDown() override {
    if (m_parent.GetSafeHwnd() != nullptr) m_parent.DestroyWindow();
    Pump();
  }

  CWnd m_parent;
};

}  // namespace autoui_test
