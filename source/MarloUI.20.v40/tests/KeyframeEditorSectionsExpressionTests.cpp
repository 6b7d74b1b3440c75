// The keyframe editor's expression section over expressions of the real
// core: what it shows for the selected properties (common values, cue texts,
// enabling), what its controls write (one undo record, commits tagged as the
// editor's own), the syntax check and the result that follows scrubbing, the
// edit's own undo, and completion in its pop-up lists, with a picture of the
// object list open under the caret.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <PngPixels.h>
#include <XG_3dPoint.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloEventSink.h"
#include "CMarloObject.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "KeyframeEditorSectionsTestSupport.h"
#include "UiCommandFixture.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "keyframeeditor/CMarloKfpExpSection.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
namespace input = orvex::input;
using Marlo2SDK::CMarloEntity;
using Exp = CMarloKfpExpSection;
using Completion = CMarloExpressionCompletion;

using sections_testing::kToPivot;
using sections_testing::PictureFolder;
using sections_testing::Pump;
using sections_testing::UiText;

// Gives a std::wstring, so that comparisons go by content and a failed check prints the text.
std::wstring TextOf(const CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return text.GetString();
}

// Whether the window's picture holds a pixel of about the colour (text is
// smoothed at its edges, not in its strokes).
bool PaintsInColour(CWnd& window, COLORREF colour) {
  // The file name is fixed; each call writes its picture anew and removes it once the pixels are
  // read.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "syntax-field.png";
  // A failed capture counts as "not painted", so a check that expects the colour fails with it.
  if (!orvex::CaptureWindowToPng(window.GetSafeHwnd(), file.wstring())) return false;
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = orvex::testing::PngRgbPixels(file, &width, &height);
  std::filesystem::remove(file);
  // A COLORREF keeps red in its lowest byte, while the picture's pixels keep it in bits 16 to 23.
  // Both are split into red, green and blue before they are compared.
  const int want[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  for (std::uint32_t pixel : pixels) {
    const int got[3] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                        static_cast<int>(pixel & 0xFF)};
    bool near = true;
    // Each channel may be off by up to 24: a wanted 200 accepts 176 to 224. All three must fit in
    // the same pixel.
    for (int c = 0; c < 3; ++c) near = near && std::abs(got[c] - want[c]) <= 24;
    if (near) return true;
  }
  return false;
}

// A visible, active pop-up that holds the section window, as the holder would.
class CSectionParent : public CWnd {
 public:
  CSectionParent() {
    EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), L"SectionParent", WS_POPUP | WS_VISIBLE,
                         CRect(0, 0, 420, 320), nullptr, 0));
    // Active, so that focus changes and typed keys reach the controls of the section inside it.
    SetActiveWindow();
  }
  // Destroyed while the object is still whole. The fixture's destructor has closed the section by
  // then, so no section window is left inside.
  ~CSectionParent() override { DestroyWindow(); }
};

// An expression to store on a property.
struct Stored {
  GUID property;
  const wchar_t* equation;
  // These defaults equal what the section's defaults button writes. Usage and space count from 1,
  // whereas the combo boxes count from 0, so a stored 2 shows as index 1.
  int weight = 100;
  int usage = 1;
  int space = 1;
};

// What a property's expression holds; empty without one.
struct Held {
  // A copy of the text, which stays valid after the object handle it was read through is gone.
  std::wstring equation;
  int weight;
  int usage;
  int space;
};

// The source of change of every expression commit, as the sinks see it (the
// core tells of an expression change as a constraints change).
class SourceRecorder : public Marlo2SDK::CMarloEventSink {
 public:
  // Recording starts with construction; a case makes the recorder after its boxes so that their
  // set-up is not counted.
  SourceRecorder() { RegisterSink(true); }
  ~SourceRecorder() override { RegisterSink(false); }
  void OnEntityConstraintsChanged(const UUID& entityId, const Marlo2SDK::IMarloConstraints&,
                                  const Marlo2SDK::IMarloConstraints&,
                                  const CMarloEntity::eEntityType& type) override {
    const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
    // Read during the notification, when the entity still carries the source of this commit. An
    // entity that can't be found gives 0.
    sources.push_back(!entity ? 0 : entity->SourceOfChange());
  }
  std::vector<DWORD> sources;
};

// Owns the records and the section window. The usual order in a case is Box, Select, Open: the
// records must be filled before the section shows them, and NewRecords or CloseSection must come
// before another Open.
class KeyframeEditorSectionsExpression : public marloui_testing::UiCommandTest {
 protected:
  KeyframeEditorSectionsExpression() {
    // The input state is reset before and after each case, so a held key or moved pointer does not
    // carry over into the next one.
    input::ResetInput();
    NewRecords();
  }
  ~KeyframeEditorSectionsExpression() override {
    // The section reads the records: it goes first.
    CloseSection();
    input::ResetInput();
  }

  // Seven empty records, as the editor has them.
  void NewRecords() {
    // The section reads the records, and the array holds bare pointers into m_owned. So the
    // section goes first, then the pointers, then the objects they point to.
    CloseSection();
    records.Empty();
    m_owned.clear();
    for (int kind : CMarloKeyframeEditorData::kKindOrder) {
      m_owned.push_back(std::make_unique<CMarloKeyframeEditorData>(kind));
      records.Append(m_owned.back().get());
    }
  }

  void CloseSection() {
    // Makes a repeated call harmless, which NewRecords and the destructor rely on when no section
    // is open.
    if (section == nullptr) return;
    // The window is destroyed before the object, and the pointer is cleared so that the next Open
    // starts clean.
    section->DestroyWindow();
    delete section;
    section = nullptr;
  }

  // An animated box with the expressions.
  GUID Box(const wchar_t* name, const std::vector<Stored>& expressions = {}) {
    const GUID id =
        host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name)->ModelObjectId();
    Marlo2SDK::CMarloObject object(id);
    // Animated whether or not it gets expressions, because completion offers the names of animated
    // objects only.
    EXPECT_TRUE(object.Animate());
    for (const Stored& s : expressions) {
      Marlo2SDK::IMarloExpression* expression = object.Expressions()->AddExpression(s.property);
      EXPECT_NE(nullptr, expression);
      expression->SetEquation(s.equation);
      expression->SetWeight(s.weight);
      expression->SetUsage(s.usage);
      expression->SetSpace(s.space);
    }
    return id;
  }

  // An empty optional means that no expression exists; an expression with an empty equation gives
  // a Held with empty text. Several cases depend on this difference.
  static std::optional<Held> Expression(const GUID& id, const GUID& property) {
    Marlo2SDK::CMarloObject object(id);
    Marlo2SDK::IMarloExpression* expression = object.Expressions()->Expression(property);
    if (expression == nullptr) return std::nullopt;
    return Held{expression->Equation().Array(), expression->Weight(), expression->Usage(),
                expression->Space()};
  }

  // Selects the objects with the built-in and the registered properties.
  void Select(const std::vector<GUID>& objects, const std::vector<GUID>& builtIn,
              const std::vector<GUID>& registered = {}) {
    // The first record is the one for objects; the other kinds stay empty in this file.
    CMarloKeyframeEditorData& record = *m_owned[0];
    // Adds to the selection that is already there. A case that needs a fresh one calls NewRecords
    // before.
    for (const GUID& id : objects) record.AddEntityId(id, true);
    for (const GUID& id : builtIn) record.AddParameterId(id, true);
    for (const GUID& id : registered) record.AddRegisteredParameterId(id, true);
  }

  Exp& Open() {
    // Allocated here and deleted by CloseSection. An open section must be closed first, or its
    // pointer would be overwritten.
    section = new Exp(records);
    // Switches to the section's own module for the rest of the function, so that the dialog
    // template is looked up in that module's resources.
    AFX_MANAGE_STATE(section->GetModuleState());
    EXPECT_TRUE(section->Create(section->TemplateId(), &parent));
    // Shown at a fixed size: the pictures, the focus and the following of the current tick all
    // need a visible window.
    section->SetWindowPos(nullptr, 0, 0, 360, 260, SWP_NOZORDER | SWP_SHOWWINDOW);
    Pump();
    return *section;
  }

  CEditExpressions& Edit() { return section->ExpressionEdit(); }

  // Replaces the edit's text as typing would: modified, then the edit's
  // update (the cue text goes, the syntax is checked).
  void Retype(const wchar_t* text) {
    // The whole text is selected and then replaced. SetWindowText would not do here, as it clears
    // the modified flag that storing on leaving depends on.
    Edit().SetSel(0, -1);
    Edit().ReplaceSel(text, TRUE);
  }
  // Enter as the edit reports it.
  void PressEnter() { Edit().SendMessage(WM_KEYDOWN, VK_RETURN, 0); }

  COrvexDoc& Doc() { return *OrvexApp().ActiveDoc(); }
  // One document handle from the first use to the end of the case: the next
  // case has a core of its own.
  Marlo2SDK::IMarloDocumentProperties& Properties() {
    if (!m_document) m_document.emplace();
    return *m_document->DocumentProperties();
  }

  // As the first member it is in place before the parent window is made, and it outlives that
  // window.
  orvex::VirtualClockScope clock{1000};
  CSectionParent parent;
  CMarloKeyframeEditorDataArray records;
  // Null while no section is open.
  Exp* section = nullptr;

 private:
  std::vector<std::unique_ptr<CMarloKeyframeEditorData>> m_owned;
  // As the last member it is released first, and before the base class is taken down.
  std::optional<Marlo2SDK::CMarloDocument> m_document;
};

// Each case stores expressions on new boxes, selects properties and compares every control with
// the values it should show after opening. Usage and space are given as combo box indexes, one
// below the stored numbers.
TEST_F(KeyframeEditorSectionsExpression, ShowsCommonValuesCueTextsAndEnabling) {
  constexpr int kUndefined = -1;
  struct Case {
    const char* what;
    std::vector<std::vector<Stored>> boxes;
    std::vector<GUID> builtIn;
    std::vector<GUID> registered;
    int check;
    const wchar_t* text;
    UINT cue;  // 0: none
    int weight;
    // -1 is what a combo box reports when nothing is selected, here because the usages differ.
    int usage;
    int space;
    bool spaceEnabled;
    bool editEnabled;
    bool weightEnabled;
  };
  const GUID rx = Ids::RotationX, tx = Ids::TranslationX, ty = Ids::TranslationY;
  // The two cue texts stand for different things: 12311 for an empty common equation or none at
  // all, 12310 for equations that differ. The last two cases select the same pair of properties;
  // the space is offered only where the rotation is a registered property and not a built-in one.
  const Case cases[] = {
      {"no expression", {{}}, {rx}, {}, BST_UNCHECKED, L"", 12311, 100, 0, 0, false, false, false},
      {"equal equations", {{{rx, L"t*2", 50}}, {{rx, L"t*2", 50}}}, {rx}, {}, BST_CHECKED,
       L"t*2", 0, 50, 0, 0, false, true, true},
      {"different equations", {{{rx, L"t"}}, {{rx, L"t*3"}}}, {rx}, {}, BST_CHECKED, L"", 12310,
       100, 0, 0, false, true, true},
      {"stored on one box of two", {{{rx, L"t"}}, {}}, {rx}, {}, BST_INDETERMINATE, L"t", 0, 100,
       0, 0, false, false, false},
      {"weights and usages differ", {{{rx, L"t", 10, 1}}, {{rx, L"t", 20, 2}}}, {rx}, {},
       BST_CHECKED, L"t", 0, kUndefined, -1, 0, false, true, true},
      {"usage 2 disables the weight", {{{rx, L"t", 30, 2}}}, {rx}, {}, BST_CHECKED, L"t", 0, 30, 1,
       0, false, true, false},
      {"an equal empty equation", {{{rx, L""}}}, {rx}, {}, BST_CHECKED, L"", 12311, 100, 0, 0,
       false, true, true},
      {"translations take a space", {{{tx, L"t", 100, 1, 2}, {ty, L"t", 100, 1, 2}}}, {tx, ty}, {},
       BST_CHECKED, L"t", 0, 100, 0, 1, true, true, true},
      {"a rotation beside a translation takes none", {{{tx, L"t"}, {rx, L"t"}}}, {tx, rx}, {},
       BST_CHECKED, L"t", 0, 100, 0, 0, false, true, true},
      {"registered properties take no part in the space", {{{tx, L"t"}, {rx, L"t"}}}, {tx}, {rx},
       BST_CHECKED, L"t", 0, 100, 0, 0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also closes the section of the previous case, which has to happen before Open makes a new
    // one.
    NewRecords();
    std::vector<GUID> boxes;
    for (const auto& stored : c.boxes)
      boxes.push_back(Box((L"Box" + std::to_wstring(boxes.size())).c_str(), stored));
    Select(boxes, c.builtIn, c.registered);
    Open();
    EXPECT_EQ(c.check, section->StoreCheck().GetCheck());
    // The low four bits of the style hold the button's type. The third state is available only
    // while the values are mixed; otherwise the box switches between two states.
    EXPECT_EQ(c.check == BST_INDETERMINATE ? BS_AUTO3STATE : BS_AUTOCHECKBOX,
              section->StoreCheck().GetButtonStyle() & 0xF);
    EXPECT_EQ(std::wstring(c.text), TextOf(Edit()));
    // The cue text is kept apart from the window text, which stays empty while a cue shows.
    EXPECT_EQ(c.cue == 0 ? std::wstring() : UiText(c.cue), Edit().CueText.AsWide());
    EXPECT_EQ(c.weight == kUndefined, section->WeightEdit().IsUndefined());
    if (c.weight != kUndefined) {
      EXPECT_EQ(c.weight, section->WeightEdit().GetIntegerValue());
    }
    EXPECT_EQ(c.usage, section->UsageCombo().GetCurSel());
    EXPECT_EQ(c.space, section->SpaceCombo().GetCurSel());
    // The combo box needs both conditions, a selection that takes a space and an enabled edit,
    // whereas IsSpaceEnabled reports on the selection alone.
    EXPECT_EQ(c.spaceEnabled && c.editEnabled, section->SpaceCombo().IsWindowEnabled() != FALSE);
    EXPECT_EQ(c.spaceEnabled, section->IsSpaceEnabled());
    EXPECT_EQ(c.editEnabled, Edit().IsWindowEnabled() != FALSE);
    EXPECT_EQ(c.weightEnabled, section->WeightEdit().IsWindowEnabled() != FALSE);
    EXPECT_EQ(TextOf(Edit()), Edit().UndoText.AsWide()) << "undo starts from the shown text";
  }
}

TEST_F(KeyframeEditorSectionsExpression, EnterStoresTheTypedEquationForEveryPropertyInOneUndoRecord) {
  // Of the four pairs of box and property three have an expression, all with different equations,
  // and B has none for RotationY. The write must therefore both change and create.
  const GUID a = Box(L"A", {{Ids::RotationX, L"t"}, {Ids::RotationY, L"t/2"}});
  const GUID b = Box(L"B", {{Ids::RotationX, L"t*3"}});
  Select({a, b}, {Ids::RotationX, Ids::RotationY});
  Open();
  ASSERT_EQ(UiText(12310), Edit().CueText.AsWide());
  const int before = Doc().UndoRecordCount();
  SourceRecorder recorder;

  Retype(L"t+1");
  EXPECT_EQ(0, Edit().CueText.Length()) << "typing takes the cue text away";
  PressEnter();
  for (const GUID& property : {Ids::RotationX, Ids::RotationY}) {
    for (const GUID& id : {a, b}) {
      const std::optional<Held> held = Expression(id, property);
      ASSERT_TRUE(held.has_value()) << "created where missing";
      EXPECT_EQ(L"t+1", held->equation);
    }
  }
  EXPECT_EQ(before + 1, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(Exp::kUndoRecordText), Doc().NewestUndoRecordName());
  // Four expressions are written but only two commits arrive: both properties of a box go into one
  // commit.
  EXPECT_EQ(std::vector<DWORD>(2, 16), recorder.sources)
      << "each entity commits once, tagged as the editor's own change";

  // One undo takes everything back, including the expression that was created on B.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(L"t", Expression(a, Ids::RotationX)->equation);
  EXPECT_EQ(L"t*3", Expression(b, Ids::RotationX)->equation);
  EXPECT_FALSE(Expression(b, Ids::RotationY).has_value());
}

TEST_F(KeyframeEditorSectionsExpression, NothingIsAppliedWhileACueTextShows) {
  struct Case {
    const char* what;
    const wchar_t* first;
    const wchar_t* second;
  };
  const Case cases[] = {
      {"differing equations", L"t", L"t*3"},
      {"no equation", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewRecords();
    // The second case stores empty equations, so the expressions do exist; it is the empty text
    // that calls up the cue.
    const GUID a = Box(L"A", {{Ids::RotationX, c.first}});
    const GUID b = Box(L"B", {{Ids::RotationX, c.second}});
    Select({a, b}, {Ids::RotationX});
    Open();
    ASSERT_NE(0, Edit().CueText.Length());
    // The colour is looked for in the picture because the cue is painted by the edit and can't be
    // read as its text.
    EXPECT_TRUE(PaintsInColour(Edit(), CEditExpressions::CueTextColor())) << "the cue text shows";
    const int before = Doc().UndoRecordCount();
    PressEnter();
    // Forces the modified flag and then reports the loss of focus, so both ways of storing, Enter
    // and leaving, are tried against the cue.
    Edit().SetModify(TRUE);
    section->SendMessage(CEditExpressions::kModifiedFocusLostMessage, Exp::kExpressionEditId, 0);
    // An undo record without any change would raise the count as well, so equality rules that out
    // too.
    EXPECT_EQ(before, Doc().UndoRecordCount()) << "no write, not even an empty one";
    EXPECT_EQ(c.first, Expression(a, Ids::RotationX)->equation);
    EXPECT_EQ(c.second, Expression(b, Ids::RotationX)->equation);
  }
}

TEST_F(KeyframeEditorSectionsExpression, LeavingTheEditStoresAValidChangeOnly) {
  const GUID a = Box(L"A", {{Ids::RotationX, L"t"}});
  Select({a}, {Ids::RotationX});
  Open();
  struct Case {
    const wchar_t* typed;
    const wchar_t* stored;  // after leaving the edit
  };
  // The second case builds on the first: "t*(" is refused, so the stored equation stays at the
  // "t*4" of the step before.
  const Case cases[] = {{L"t*4", L"t*4"}, {L"t*(", L"t*4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.typed, c.typed + std::wcslen(c.typed)));
    // The edit needs the focus first, since moving it to the weight field is what triggers the
    // storing.
    Edit().SetFocus();
    Retype(c.typed);
    // The edit tells of leaving only while modified; a refused text is not.
    section->WeightEdit().SetFocus();
    EXPECT_EQ(c.stored, Expression(a, Ids::RotationX)->equation);
  }
  // Enter stores even a refused equation.
  PressEnter();
  EXPECT_EQ(L"t*(", Expression(a, Ids::RotationX)->equation);
}

TEST_F(KeyframeEditorSectionsExpression, TheCheckBoxCreatesAndRemovesInOneUndoRecordEach) {
  const GUID a = Box(L"A");
  const GUID b = Box(L"B", {{Ids::RotationX, L"t*5", 40}});
  Select({a, b}, {Ids::RotationX});
  Open();
  ASSERT_EQ(BST_INDETERMINATE, section->StoreCheck().GetCheck());
  const int before = Doc().UndoRecordCount();

  // Indeterminate, clicked, becomes unchecked: every expression goes.
  section->StoreCheck().SendMessage(BM_CLICK);
  EXPECT_EQ(BST_UNCHECKED, section->StoreCheck().GetCheck());
  EXPECT_FALSE(Expression(a, Ids::RotationX).has_value());
  EXPECT_FALSE(Expression(b, Ids::RotationX).has_value());
  EXPECT_FALSE(Edit().IsWindowEnabled());
  EXPECT_EQ(before + 1, Doc().UndoRecordCount());

  // Ticked: created for both with the edit's text and weight, as shown.
  section->StoreCheck().SendMessage(BM_CLICK);
  EXPECT_EQ(BST_CHECKED, section->StoreCheck().GetCheck());
  // Nothing stored holds "t*5" and 40 any more after the removal; the values come from the
  // controls, which kept them. A, which never had an expression, receives them too.
  for (const GUID& id : {a, b}) {
    const std::optional<Held> held = Expression(id, Ids::RotationX);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(L"t*5", held->equation);
    EXPECT_EQ(40, held->weight);
  }
  EXPECT_TRUE(Edit().IsWindowEnabled());
  EXPECT_EQ(before + 2, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(Exp::kUndoRecordText), Doc().NewestUndoRecordName());
}

TEST_F(KeyframeEditorSectionsExpression, UsageSpaceAndWeightWriteTheirValue) {
  const GUID a = Box(L"A", {{Ids::TranslationX, L"t", 10, 1, 1}});
  const GUID b = Box(L"B", {{Ids::TranslationX, L"t", 20, 1, 1}});
  Select({a, b}, {Ids::TranslationX});
  Open();
  // The weights 10 and 20 differ, which the later steps need: writing an undefined weight would
  // level them.
  ASSERT_TRUE(section->WeightEdit().IsUndefined());
  const int before = Doc().UndoRecordCount();

  // SetCurSel sends no notification, so the selection change is reported by hand as the combo box
  // would do it. Index 1 is stored as 2.
  section->UsageCombo().SetCurSel(1);
  section->SendMessage(WM_COMMAND, MAKEWPARAM(Exp::kUsageComboId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(section->UsageCombo().GetSafeHwnd()));
  EXPECT_EQ(2, Expression(a, Ids::TranslationX)->usage);
  EXPECT_EQ(2, Expression(b, Ids::TranslationX)->usage);
  EXPECT_EQ(10, Expression(a, Ids::TranslationX)->weight) << "weights stay as stored";
  EXPECT_EQ(20, Expression(b, Ids::TranslationX)->weight);
  EXPECT_FALSE(section->WeightEdit().IsWindowEnabled()) << "an added expression has no weight";

  // The same by hand for the space; index 1 again becomes a stored 2.
  section->SpaceCombo().SetCurSel(1);
  section->SendMessage(WM_COMMAND, MAKEWPARAM(Exp::kSpaceComboId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(section->SpaceCombo().GetSafeHwnd()));
  EXPECT_EQ(2, Expression(a, Ids::TranslationX)->space);

  // An undefined weight is never written; a defined one is.
  EXPECT_EQ(0, section->SendMessage(CZVKNumberEdit::ChangedMessage(), 0,
                                    reinterpret_cast<LPARAM>(section->WeightEdit().GetSafeHwnd())));
  EXPECT_EQ(10, Expression(a, Ids::TranslationX)->weight);
  // Setting a value makes the weight defined, and the same message now writes 77 to both boxes.
  section->WeightEdit().SetValue(77);
  section->SendMessage(CZVKNumberEdit::ChangedMessage(), 0,
                       reinterpret_cast<LPARAM>(section->WeightEdit().GetSafeHwnd()));
  EXPECT_EQ(77, Expression(a, Ids::TranslationX)->weight);
  EXPECT_EQ(77, Expression(b, Ids::TranslationX)->weight);
  // Three records: usage, space and the weight of 77. The message with the undefined weight added
  // none.
  EXPECT_EQ(before + 3, Doc().UndoRecordCount());
}

TEST_F(KeyframeEditorSectionsExpression, SyntaxTurnsRedWithTheErrorAndGreenWithTheValue) {
  const GUID a = Box(L"A", {{Ids::RotationX, L"t"}});
  Select({a}, {Ids::RotationX});
  Open();
  // An application setting, so the old number of digits is kept and restored at the end.
  const int digits = MarloUI().Settings()->EditBoxDigits();
  MarloUI().Settings()->SetEditBoxDigits(2);
  // With the current tick at 6, "t*2" gives 12.
  Properties().SetCurrentTickAsDouble(6);
  struct Case {
    const wchar_t* equation;
    bool valid;
    const wchar_t* result;
  };
  // The result is rounded to the two digits set above and then printed with six decimals: 1/3
  // becomes 0.33 and shows as "0.330000". A refused equation shows no result.
  const Case cases[] = {
      {L"t*2", true, L"12.000000"},
      {L"1/3", true, L"0.330000"},
      {L"2*(t", false, L""},
      {L"", true, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.equation, c.equation + std::wcslen(c.equation)));
    Retype(c.equation);
    EXPECT_EQ(std::wstring(c.result), TextOf(section->ResultField()));
    // An empty equation is neither right nor wrong: both fields stay empty, so there is no colour
    // to look for.
    if (*c.equation == L'\0') {
      EXPECT_EQ(L"", TextOf(section->SyntaxField()));
      continue;
    }
    EXPECT_TRUE(PaintsInColour(section->SyntaxField(), section->SyntaxColor()))
        << "the syntax shows in its colour";
    if (c.valid) {
      EXPECT_EQ(Exp::kSyntaxOkColor, section->SyntaxColor());
      EXPECT_EQ(UiText(Exp::kSyntaxOkText), TextOf(section->SyntaxField()));
    } else {
      EXPECT_EQ(Exp::kSyntaxErrorColor, section->SyntaxColor());
      // The wording of the error is left open; it must only be there and differ from the text for
      // a correct equation.
      EXPECT_FALSE(TextOf(section->SyntaxField()).empty());
      EXPECT_NE(UiText(Exp::kSyntaxOkText), TextOf(section->SyntaxField()));
      EXPECT_FALSE(Edit().GetModify()) << "a refused change is not stored by leaving the edit";
    }
  }
  MarloUI().Settings()->SetEditBoxDigits(digits);
}

TEST_F(KeyframeEditorSectionsExpression, TheResultFollowsScrubbingWhileVisible) {
  const GUID a = Box(L"A", {{Ids::RotationX, L"t*2"}});
  Select({a}, {Ids::RotationX});
  Open();
  // Scrubbing is tried in preview mode, which is switched off again at the end of the case.
  Properties().SetPreviewMode(true);
  Properties().SetCurrentTickAsDouble(15);
  // 15 * 2 gives 30. While the section is hidden, tick 20 would give 40 but the field keeps 30;
  // shown again, tick 25 gives 50.
  EXPECT_EQ(L"30.000000", TextOf(section->ResultField()));
  section->ShowWindow(SW_HIDE);
  Properties().SetCurrentTickAsDouble(20);
  EXPECT_EQ(L"30.000000", TextOf(section->ResultField())) << "hidden: not followed";
  section->ShowWindow(SW_SHOW);
  Properties().SetCurrentTickAsDouble(25);
  EXPECT_EQ(L"50.000000", TextOf(section->ResultField()));
  Properties().SetPreviewMode(false);
}

TEST_F(KeyframeEditorSectionsExpression, DefaultsResetOnlyExistingExpressions) {
  // Weight, usage and space all differ from their defaults, so each of them has to be reset for
  // the checks to hold.
  const GUID a = Box(L"A", {{Ids::TranslationX, L"t", 10, 2, 2}});
  const GUID b = Box(L"B");
  Select({a, b}, {Ids::TranslationX});
  Open();
  const int before = Doc().UndoRecordCount();
  EXPECT_TRUE(section->OnButtonClicked(0));
  const std::optional<Held> held = Expression(a, Ids::TranslationX);
  ASSERT_TRUE(held.has_value());
  // The expression itself stays; only its equation is emptied.
  EXPECT_EQ(L"", held->equation);
  EXPECT_EQ(100, held->weight);
  EXPECT_EQ(1, held->usage);
  EXPECT_EQ(1, held->space);
  EXPECT_FALSE(Expression(b, Ids::TranslationX).has_value()) << "none is created";
  EXPECT_EQ(before + 1, Doc().UndoRecordCount());
  // The combo box moves from index 1 to 0, which shows that the section reads the values again
  // after writing them.
  EXPECT_EQ(0, section->UsageCombo().GetCurSel()) << "shown again";
}

TEST_F(KeyframeEditorSectionsExpression, TheEditsUndoKeepsTheWholeText) {
  // Starts at one character and grows by two, so it ends at 401, long enough to reveal a cut in
  // storing or undoing.
  std::wstring longEquation = L"t";
  while (longEquation.size() < 400) longEquation += L"+t";
  // The menu's undo (WM_UNDO) and Ctrl+Z typed in the edit (which the edit
  // turns into EM_UNDO) swap alike.
  struct Way {
    const char* name;
    std::function<void()> undo;
  };
  const Way ways[] = {
      {"WM_UNDO", [this] { EXPECT_EQ(1, Edit().SendMessage(WM_UNDO)); }},
      {"Ctrl+Z typed",
       [this] {
         Edit().SetFocus();
         // The last argument holds Ctrl down. The key passes through the input queue, so the edit
         // needs the focus and the messages have to be pumped.
         input::TypeKey('Z', false, true);
         Pump();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Only the section is closed; the records stay. In the second round the first box is therefore
    // selected as well, and since it ended with the long equation stored, both boxes still share
    // one text.
    CloseSection();
    const GUID a = Box(L"A", {{Ids::RotationX, longEquation.c_str()}});
    Select({a}, {Ids::RotationX});
    Open();
    ASSERT_EQ(longEquation, Edit().UndoText.AsWide());
    // Replaces the text in one step; the "+1" typed after it is a second step, so undoing the last
    // step alone would stop at "t*2".
    Retype(L"t*2");
    // Typed on: the edit's own undo would take back only this.
    Edit().SetFocus();
    input::TypeText(L"+1");
    Pump();
    ASSERT_EQ(L"t*2+1", TextOf(Edit()));
    // Undo swaps the shown text with the kept one: the first call shows the long equation, the
    // second "t*2+1" and the third the long equation again, which Enter then stores.
    way.undo();
    EXPECT_EQ(longEquation, TextOf(Edit()));
    // The text brought back counts as a change, so leaving the edit would store it too.
    EXPECT_TRUE(Edit().GetModify());
    int start = 0, end = 0;
    Edit().GetSel(start, end);
    EXPECT_EQ(static_cast<int>(longEquation.size()), end) << "the caret at the end";
    way.undo();
    EXPECT_EQ(L"t*2+1", TextOf(Edit())) << "a second undo gives back what the first replaced";
    way.undo();
    PressEnter();
    EXPECT_EQ(longEquation, Expression(a, Ids::RotationX)->equation) << "nothing cut";
  }
}

// The section's picture with the pop-up list drawn where it lies on the
// screen: each top-level window paints into its own image.
void WriteSectionWithList(CWnd& sectionWindow, CWnd& list, const std::filesystem::path& file) {
  const std::filesystem::path sectionPng = file.parent_path() / "section-part.png";
  const std::filesystem::path listPng = file.parent_path() / "list-part.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(sectionWindow.GetSafeHwnd(), sectionPng.wstring()));
  ASSERT_TRUE(orvex::CaptureWindowToPng(list.GetSafeHwnd(), listPng.wstring()));
  CRect sectionRect, listRect;
  sectionWindow.GetWindowRect(&sectionRect);
  list.GetWindowRect(&listRect);
  CRect all;
  // The smallest rectangle around both windows, in screen coordinates; its corner is the origin of
  // the picture.
  all.UnionRect(&sectionRect, &listRect);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, all.Width(), all.Height());
  cairo_t* cr = cairo_create(out);
  // White fills the areas that neither window covers.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The list comes second and is drawn over the section where they overlap.
  const std::pair<std::filesystem::path, CRect> parts[] = {{sectionPng, sectionRect},
                                                           {listPng, listRect}};
  for (const auto& [png, rect] : parts) {
    cairo_surface_t* part = cairo_image_surface_create_from_png(png.string().c_str());
    // Subtracting the corner of the common rectangle turns a screen position into one in the
    // picture.
    cairo_set_source_surface(cr, part, rect.left - all.left, rect.top - all.top);
    cairo_paint(cr);
    // The part's pixels are already loaded and painted by now, so both the surface and its file
    // can go.
    cairo_surface_destroy(part);
    std::filesystem::remove(png);
  }
  cairo_destroy(cr);
  EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(out, file.string().c_str()));
  cairo_surface_destroy(out);
}

TEST_F(KeyframeEditorSectionsExpression, CompletionOpensListsUnderTheCaretAndBuildsAReference) {
  const GUID cube = Box(L"Cube", {{Ids::RotationX, L""}});
  // Also animated, so the object list has two entries; it is not selected, which shows that the
  // list does not depend on the selection.
  Box(L"Sphere");
  Select({cube}, {Ids::RotationX});
  Open();
  Edit().SetFocus();
  Pump();
  // The "#" begins a reference and opens the object list.
  input::TypeText(L"2*#");
  Pump();
  CListBoxX* list = section->CompletionList();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(Completion::kObjectList, list->ListId());
  ASSERT_EQ(2, list->GetCount());
  CString item;
  list->GetText(1, item);
  EXPECT_EQ(std::wstring(L"Sphere"), item.GetString());
  EXPECT_EQ(0, list->GetCurSel());
  EXPECT_EQ(Edit().GetSafeHwnd(), ::GetFocus()) << "the focus stays in the edit";

  // Under the caret: left at the caret's x, top a line below it.
  CRect editRect, listRect;
  Edit().GetWindowRect(&editRect);
  list->GetWindowRect(&listRect);
  // Character 3 is the position after "2*#", where the caret is. The answer packs x into the low
  // word and y into the high word; both are signed, hence the casts to short.
  const LRESULT caret = Edit().SendMessage(EM_POSFROMCHAR, 3, 0);
  EXPECT_EQ(editRect.left + static_cast<short>(LOWORD(caret)), listRect.left);
  EXPECT_GT(listRect.top, editRect.top + static_cast<short>(HIWORD(caret)));
  EXPECT_LT(listRect.top, editRect.top + 40);

  const std::filesystem::path file = PictureFolder() / "expression-completion.png";
  WriteSectionWithList(*section, *list, file);
  std::printf("picture: %s\n", file.string().c_str());
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = orvex::testing::PngRgbPixels(file, &width, &height);
  ASSERT_FALSE(pixels.empty());
  CRect sectionRect;
  section->GetWindowRect(&sectionRect);
  // The picture's origin is the smaller left and top of the two windows, as in
  // WriteSectionWithList, so this gives the list's corner within the picture.
  const int fx = listRect.left - std::min(sectionRect.left, listRect.left);
  const int fy = listRect.top - std::min(sectionRect.top, listRect.top);
  // Pixels lie row by row, so the index is y times the width plus x. The grey has equal channels.
  EXPECT_EQ(0x969696u, pixels[static_cast<std::size_t>(fy * width + fx)])
      << "the list's grey frame at its corner";

  // Down, then Enter accepts "Sphere" and opens its parameters.
  input::TypeKey(VK_DOWN);
  input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_EQ(L"2*#Sphere.", TextOf(Edit()));
  // Fetched again, because a different list is open now.
  list = section->CompletionList();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(Completion::kParameterList, list->ListId());

  // Typing selects; Enter closes the reference.
  input::TypeText(L"worldz");
  input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_EQ(L"2*#Sphere.WorldZ#", TextOf(Edit()));
  EXPECT_EQ(nullptr, section->CompletionList());
  EXPECT_EQ(Exp::kSyntaxOkColor, section->SyntaxColor());

  // A click on an item accepts it (hot tracking selects it first).
  input::TypeText(L"+#");
  Pump();
  list = section->CompletionList();
  ASSERT_NE(nullptr, list);
  CRect second;
  list->GetItemRect(1, &second);
  // The item's rectangle is relative to the list, so the click is given as a point within that
  // window.
  input::Click(input::OnWindow(list->GetSafeHwnd(), second.CenterPoint().x,
                               second.CenterPoint().y));
  Pump();
  EXPECT_EQ(L"2*#Sphere.WorldZ#+#Sphere.", TextOf(Edit()));

  // Enter with no list open stores the text; a paste closes an open list.
  section->CloseCompletionLists();
  Retype(L"2*#Sphere.WorldZ#");
  input::TypeKey(VK_RETURN);
  Pump();
  EXPECT_EQ(L"2*#Sphere.WorldZ#", Expression(cube, Ids::RotationX)->equation);
  input::TypeText(L"#");
  Pump();
  ASSERT_NE(nullptr, section->CompletionList());
  // Only the closing of the list is checked, so the clipboard's content doesn't matter.
  Edit().SendMessage(WM_PASTE);
  EXPECT_EQ(nullptr, section->CompletionList());
}

TEST_F(KeyframeEditorSectionsExpression, WordListsComeFromTheDocumentsAnimatedObjects) {
  const GUID cube = Box(L"Cube", {{Ids::RotationX, L""}});
  // Differs from "Cube" only in case and is dropped from the names, which leaves "Cube" and
  // "Ball".
  Box(L"CUBE");
  Box(L"Ball");
  // Targets need not be animated; names equal without case count once.
  const GUID lamp = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Lamp")->ModelObjectId();
  const GUID shouting = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"LAMP")->ModelObjectId();
  ASSERT_NE(nullptr, Marlo2SDK::CMarloObject(cube).Constraints()->AddConstraint(lamp, kToPivot));
  ASSERT_NE(nullptr, Marlo2SDK::CMarloObject(cube).Constraints()->AddConstraint(shouting, kToPivot));
  Select({cube}, {Ids::RotationX});
  Open();

  const Completion& completion = section->Completion();
  ASSERT_EQ(2, completion.ObjectNames().Count()) << "animated ones, the first of equal names";
  EXPECT_STREQ(L"Cube", completion.ObjectNames()[0].AsWide());
  EXPECT_STREQ(L"Ball", completion.ObjectNames()[1].AsWide());
  GUID id{};
  EXPECT_TRUE(completion.FindObjectWithTargets(L"Cube", id));
  EXPECT_TRUE(IsEqualGUID(cube, id));
  EXPECT_FALSE(completion.FindObjectWithTargets(L"Ball", id)) << "no constraint";

  const XG_ClassArray<CZVKString>& words = completion.ParameterNames();
  ASSERT_FALSE(words.IsEmpty());
  CZVKString rotation = Marlo2SDK::CMarloAnimatableProperty(Ids::RotationX).Name(true);
  // The word list holds names without spaces, so the property's name is brought into the same form
  // before comparing.
  rotation.Remove(L' ');
  bool found = false;
  for (int i = 0; i < words.Count(); ++i) {
    // A negative position means that no space was found.
    EXPECT_LT(words[i].Find(L" "), 0) << "spaces are removed";
    found = found || words[i].EqualsNoCase(rotation.AsWide());
  }
  EXPECT_TRUE(found) << "the rotation about X can be driven";

  // The target list of the cube: its named target only.
  Edit().SetFocus();
  Retype(L"#Cube.ConstraintParameter.");
  // The text already ends where a target is expected; Ctrl+Space asks for the list at the caret.
  input::TypeKey(VK_SPACE, false, true);
  Pump();
  EXPECT_EQ(L"#Cube.ConstraintParameter.", TextOf(Edit())) << "Ctrl+Space types no space";
  ASSERT_NE(nullptr, section->CompletionList());
  EXPECT_EQ(Completion::kConstraintTargetList, section->CompletionList()->ListId());
  // The cube has two constraints, but "Lamp" and "LAMP" count as one name.
  EXPECT_EQ(1, section->CompletionList()->GetCount());
}

}  // namespace
