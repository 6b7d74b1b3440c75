// The page's constraint section on a real host and core: the rows of the
// first selected object when the selection agrees, none when it does not; a
// deleted target is not listed; an invalid target is drawn grey; removing a
// last constraint takes the keyframes that only served it; renaming a row
// renames the target; the add menu's entries and the look-along type, and
// its second entry through the command to the constraint stored.

#include <COrvexCommandManager.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "ObjectPropertiesPageTestSupport.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "panels/CMarloObjectPropertiesConstraintSection.h"

namespace {

using namespace object_page_testing;
using Constraints = CMarloObjectPropertiesConstraintSection;

constexpr GUID kLookAt = kMarloConstraintLookAt;
constexpr GUID kToPivot = kMarloConstraintToPivot;

class ObjectPropertiesPageConstraint : public ObjectPropertiesPageTest {
 protected:
  // An animated box with simple constraints (transform type 2), constrained
  // to the targets with the types.
  GUID Constrained(std::vector<std::pair<GUID, GUID>> targets) {
    return AddAnimated([&](CMarloSmartObject& h) {
      h.ObjectProperties()->SetTransformType(2);
      for (const auto& [target, type] : targets) h.ObjectConstraints()->AddConstraint(target, type);
    });
  }
  Constraints& ShowConstraints() {
    Page& page = ShowPage();
    Wait(Page::kRefreshMs);
    return *static_cast<Constraints*>(page.Section(Page::kConstraint));
  }
  static std::vector<std::wstring> Names(Constraints& section) {
    std::vector<std::wstring> names;
    for (int i = 0; i < section.List().GetItemCount(); ++i)
      names.push_back(section.List().GetItemText(i, 0).GetString());
    return names;
  }
  static int ConstraintCount(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) { return h.ObjectConstraints()->ConstraintCount(); });
  }
  static int KeyframeCount(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) { return h.Keyframes()->KeyframeCount(GUID{}); });
  }
  std::wstring NameOf(const GUID& id) { return Doc().LookupObject(id)->Attributes().Name().Array(); }
};

TEST_F(ObjectPropertiesPageConstraint, ListsTheFirstObjectsRowsOnlyWhenTheSelectionAgrees) {
  const GUID a = AddUnanimated();
  const GUID b = AddUnanimated();
  const GUID first = Constrained({{a, kLookAt}, {b, kToPivot}});
  const GUID same = Constrained({{b, kToPivot}, {a, kLookAt}});
  const GUID fewer = Constrained({{a, kLookAt}});
  const GUID extra = Constrained({{a, kLookAt}, {b, kLookAt}});
  const GUID unanimated = AddUnanimated();
  struct Case {
    const char* what;
    std::vector<GUID> selected;
    std::vector<std::wstring> rows;  // empty: the section is disabled
  };
  const std::vector<std::wstring> both = {L"Box1", L"Box2"};
  const Case cases[] = {
      {"one object", {first}, both},
      {"the same constraints in another order", {first, same}, both},
      {"the second has fewer", {first, fewer}, both},
      {"the second has one the first lacks", {first, extra}, {}},
      {"the second is not animated", {first, unanimated}, {}},
  };
  Constraints& section = ShowConstraints();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectOnly(c.selected);
    Reread();
    EXPECT_EQ(c.rows, Names(section));
    EXPECT_EQ(!c.rows.empty(), IsEnabled(section, Constraints::kAddButton));
    EXPECT_EQ(!c.rows.empty(), section.List().IsWindowEnabled() != 0);
  }
  // The kinds' texts, and the row data.
  SelectOnly({first});
  Reread();
  EXPECT_EQ(UiText(6402), std::wstring(section.List().GetItemText(0, 1).GetString()));
  EXPECT_EQ(UiText(6405), std::wstring(section.List().GetItemText(1, 1).GetString()));
  ASSERT_NE(nullptr, section.Row(0));
  EXPECT_TRUE(IsEqualGUID(a, section.Row(0)->target));
  EXPECT_EQ(Constraints::RowKey(a, kLookAt), section.Row(0)->key);
  // The remove button waits for a selected row.
  EXPECT_FALSE(IsEnabled(section, Constraints::kRemoveButton));
  section.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(IsEnabled(section, Constraints::kRemoveButton));
  EXPECT_FALSE(IsVisible(section, Constraints::kSpareButton));
}

TEST_F(ObjectPropertiesPageConstraint, ADeletedTargetIsNotListedAndAnInvalidOneIsGrey) {
  const GUID gone = AddUnanimated();
  const GUID mutual = AddUnanimated();
  const GUID object = Constrained({{gone, kLookAt}, {mutual, kLookAt}});
  // The target constrains the object back: no valid target for it.
  {
    CMarloSmartObject handle(mutual);
    ASSERT_TRUE(handle.Animate());
    handle.ObjectProperties()->SetTransformType(2);
    handle.ObjectConstraints()->AddConstraint(object, kLookAt);
  }
  ASSERT_TRUE(Doc().DeleteObject(Doc().LookupObject(gone)));
  SelectOnly({object});
  Constraints& section = ShowConstraints();
  ASSERT_EQ(std::vector<std::wstring>{NameOf(mutual)}, Names(section));
  EXPECT_EQ(0, section.Row(0)->validTarget);

  // The row's text colour as the list asks for it when it paints.
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = section.List().GetSafeHwnd();
  draw.nmcd.hdr.idFrom = Constraints::kList;
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  EXPECT_EQ(CDRF_NOTIFYITEMDRAW,
            section.SendMessage(WM_NOTIFY, Constraints::kList, reinterpret_cast<LPARAM>(&draw)));
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  draw.nmcd.dwItemSpec = 0;
  draw.clrText = RGB(0, 0, 0);
  section.SendMessage(WM_NOTIFY, Constraints::kList, reinterpret_cast<LPARAM>(&draw));
  EXPECT_EQ(RGB(200, 200, 200), draw.clrText);
}

TEST_F(ObjectPropertiesPageConstraint, RemovingTheLastConstraintTakesKeyframesThatHoldNoParameter) {
  struct Case {
    const char* what;
    bool parameter;  // one keyframe also holds a position
    int keyframesLeft;
  };
  const Case cases[] = {{"constraint parameters only", false, 0},
                        {"a keyframe holds a parameter", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID target = AddUnanimated();
    const GUID object = Constrained({{target, kLookAt}});
    {
      CMarloSmartObject handle(object);
      handle.ObjectConstraints()->ResetConstraintEnumerator();
      const GUID constraint = handle.ObjectConstraints()->NextConstraint()->Id();
      for (int tick : {0, 20}) {
        Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(tick);
        keyframe->AddConstraintParameter(constraint);
        if (c.parameter && tick == 20)
          keyframe->AddParameter(Marlo2SDK::MarloPropertyIds::Translation);
      }
    }
    SelectOnly({object});
    Constraints& section = ShowConstraints();
    ASSERT_EQ(1, section.List().GetItemCount());
    section.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    UndoCounter undo(Doc());
    Click(section, Constraints::kRemoveButton);
    EXPECT_EQ(0, ConstraintCount(object));
    EXPECT_EQ(c.keyframesLeft, KeyframeCount(object));
    EXPECT_EQ(UiText(Constraints::kUndoRecordText), undo.Newest());
    EXPECT_EQ(0, section.List().GetItemCount()) << "the list is filled again";
    Panel::DestroyPanel();
  }
}

TEST_F(ObjectPropertiesPageConstraint, EditingARowsNameRenamesTheTarget) {
  const GUID target = AddUnanimated();
  const GUID object = Constrained({{target, kLookAt}});
  SelectOnly({object});
  Constraints& section = ShowConstraints();
  ASSERT_EQ(1, section.List().GetItemCount());
  // An accepted in-place edit stores the text, which the list reports.
  section.List().SetItemText(0, 0, L"Renamed");
  EXPECT_EQ(L"Renamed", NameOf(target));
  EXPECT_FALSE(section.RenameTarget(5, L"Nobody"));
}

TEST_F(ObjectPropertiesPageConstraint, TheAddMenuOffersTheFiveKindsAndTheSecondRunsLookAlongOfItsType) {
  // The command the second entry runs, registered as the plug-in registers it.
  CMarloObjectConstraintLookAlongCmd registered;
  Constraints& section = ShowConstraints();
  SelectNone();
  Reread();
  EXPECT_FALSE(section.AddConstraint(0));
  EXPECT_FALSE(section.AddConstraint(6));

  orvex::ResetUserInput();
  orvex::QueueUserAnswer(0);  // the menu dismissed
  section.SendMessage(WM_COMMAND, MAKEWPARAM(Constraints::kAddButton, BN_CLICKED),
                      reinterpret_cast<LPARAM>(section.GetDlgItem(Constraints::kAddButton)->GetSafeHwnd()));
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_FALSE(log.empty());
  const orvex::UserQuestion& menu = log.front().question;
  EXPECT_EQ(orvex::UserQuestionKind::PopupMenu, menu.kind);
  std::vector<std::wstring> texts, offered;
  for (const Constraints::Kind& kind : Constraints::kKinds) texts.push_back(UiText(kind.text));
  for (const std::wstring& text : menu.choiceTexts)
    if (!text.empty()) offered.push_back(text);  // the empty one dismisses the menu
  EXPECT_EQ(texts, offered);
  EXPECT_EQ(1u, log.size()) << "nothing runs for a dismissed menu";

  COrvexCommand* command =
      OrvexApp().CommandManager().LookupEnglishCommandName(L"MarloConstrainObjectLookAlong");
  ASSERT_NE(nullptr, command);
  auto* lookAlong = static_cast<CMarloObjectConstraintLookAlongCmd*>(command);
  // Its objects prompt shows the type it runs with; nothing answers it.
  orvex::ResetUserInput();
  ASSERT_TRUE(section.AddConstraint(2));
  bool shown = false;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    shown = shown || record.question.text.find(L"=" + UiText(7708)) != std::wstring::npos;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(IsEqualGUID(kMarloConstraintLookAlong, lookAlong->ConstraintType()))
      << "the command goes back to its first type after the run";
}

// The add menu's second entry, through the look-along command it runs and the
// heading command that one runs by name, to the constraint stored: of the
// entry's type, in one undo record, with the selection back and listed.
TEST_F(ObjectPropertiesPageConstraint, TheAddMenusSecondEntryStoresALookAlongOfItsType) {
  // The curve commands key the timeline window's last tick.
  ASSERT_TRUE(MarloUI().Initialize());
  CMarloObjectConstraintLookAlongCmd lookAlong;
  CMarloObjectConstraintHeadingCmd heading;
  const GUID path =
      host.AddCurve(XG_3dPoint(0, 10, 0), XG_3dPoint(10, 10, 0), L"Path")->ModelObjectId();
  const GUID object = Constrained({});
  SelectOnly({object});
  Constraints& section = ShowConstraints();
  ASSERT_TRUE(IsEnabled(section, Constraints::kAddButton));

  orvex::ResetUserInput();
  orvex::QueueUserAnswer(2);                // the menu's second entry
  orvex::QueueUserTextAnswer(L"_Leave");   // the heading step keeps the heading
  orvex::QueueUserTextAnswer(L"Path");     // the target
  UndoCounter undo(Doc());
  Click(section, Constraints::kAddButton);
  EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
  std::vector<orvex::UserQuestionKind> asked;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    asked.push_back(record.question.kind);
  using Kind = orvex::UserQuestionKind;
  EXPECT_EQ((std::vector<Kind>{Kind::PopupMenu, Kind::Point, Kind::Object}), asked)
      << "the menu, the heading step, the target";

  const std::vector<std::pair<GUID, GUID>> stored = Stored(object, [](CMarloSmartObject& h) {
    std::vector<std::pair<GUID, GUID>> records;
    h.ObjectConstraints()->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* c = h.ObjectConstraints()->NextConstraint())
      records.emplace_back(c->Target(), c->Type());
    return records;
  });
  ASSERT_EQ(1u, stored.size());
  EXPECT_TRUE(IsEqualGUID(path, stored[0].first));
  EXPECT_TRUE(IsEqualGUID(kMarloConstraintLookAlongNormal, stored[0].second));
  EXPECT_EQ(UiText(Constraints::kUndoRecordText), undo.Newest());
  EXPECT_TRUE(Doc().LookupObject(object)->IsSelected());
  // The target picked is selected too; the object alone lists the new row.
  SelectOnly({object});
  Reread();
  ASSERT_EQ(std::vector<std::wstring>{L"Path"}, Names(section));
  EXPECT_EQ(UiText(6411), std::wstring(section.List().GetItemText(0, 1).GetString()));
}

}  // namespace
