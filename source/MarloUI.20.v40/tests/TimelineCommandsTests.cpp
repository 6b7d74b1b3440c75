// The timeline commands run from scripts and through the command objects:
// where keyframes sit after ticks are deleted or inserted (the questions asked
// once and before anything moves, a No changing nothing, targets past the
// last tick dropped), the
// command constants and table rows, and the commands that need the timeline
// window failing without one.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexUiDockBarManager.h>
#include <XG_3dVector.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <cmath>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CZVKNumberEdit.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "UiCommandFixture.h"
#include "commands/CMarloTimelineCmds.h"
#include "commands/CMarloWindowToggleCmds.h"
#include "commands/MarloCommandTable.h"
#include "dialogs/CMarloAnimationLimitsDlg.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Keyframe tick -> the tick whose keyframe's contents it holds.
using Keys = std::map<int, int>;
// A question's text id and the button that answered it.
using Asked = std::vector<std::pair<int, int>>;

// Text ids of the yes/no questions the shifts can ask. Questions() maps a recorded message box
// back to one of these by comparing its full text, so two ids must not resolve to the same
// wording.
constexpr int kInsertDrop = 11403;
constexpr int kInsertOverwrite = 11404;
constexpr int kDeleteDrop = 11503;
constexpr int kDeleteOverwrite = 11504;

// Looks the text up without the second argument that the option-name case passes as true, so the
// result can be compared with what the dialogs and message boxes show.
std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

// The buffer starts zeroed, so a window without text gives an empty string. Text beyond 255
// characters is cut, which is enough for the captions compared here.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// FromHandlePermanent finds a control just when a C++ object is already attached to its window, so
// the cast reaches the dialog's own edit and not a temporary wrapper. The edit belongs to the
// dialog and is gone once the dialog closes.
CZVKNumberEdit& NumberEdit(HWND dialog, int id) {
  auto* edit = dynamic_cast<CZVKNumberEdit*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
  EXPECT_NE(nullptr, edit) << id;
  return *edit;
}

// Fixture for shifts of keyframes without a timeline window. A case builds boxes with KeyedBox,
// runs a command, and compares KeysOf with the expected map and Questions with the expected
// prompts. The two shift commands are members, so they exist before the case's body runs and
// answer for the menu throughout it.
class TimelineTickShift : public marloui_testing::UiCommandTest {
 protected:
  // A box whose keyframes each hold their own tick as the x of the
  // translation, so that a keyframe's contents tell where they came from.
  GUID KeyedBox(const std::wstring& name, const std::vector<int>& ticks) const {
    // The boxes all have the same geometry; the returned id is what tells them apart in later
    // calls.
    const GUID box =
        host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name.c_str())->ModelObjectId();
    CMarloSmartObject handle(box);
    EXPECT_TRUE(handle.Animate());
    // For the ticks 3, 7 and 12 this stores the translations (3,0,0), (7,0,0) and (12,0,0). If 12
    // later replaces 7, the keyframe at 7 reads x = 12.
    for (int tick : ticks)
      handle.SetParameter(Ids::Translation, tick, CQvVukVariant(XG_3dVector(tick, 0, 0)), false);
    return box;
  }

  // The shift reaches every animated entity of the document: a case's boxes
  // leave it afterwards.
  static void Unanimate(const GUID& box) { CMarloSmartObject(box).DestroyAnimation(true); }

  // The core rebuilds its list of animated entities when it is next read
  // after a change, and redraws then; read here, that redraw counts for no
  // run.
  static void SettleAnimatedEntities() {
    // The list is thrown away; the call is made for its side effect. Without it a run that changes
    // nothing could still raise the redraw count and look like a refresh.
    XG_SimpleArray<GUID> animated;
    Marlo2SDK::CMarloDocument().AnimatedEntities(Marlo2SDK::CMarloEntity::Object, animated);
  }

  // Reads the keyframes back as a map from present tick to original tick. An object without
  // animation gives an empty map, the same as one whose keyframes were all dropped, so a case that
  // must tell them apart asks IsAnimated itself.
  static Keys KeysOf(const GUID& object) {
    CMarloSmartObject handle(object);
    Keys keys;
    if (!handle.IsAnimated()) return keys;
    XG_SimpleArray<int> ticks;
    handle.Keyframes()->KeyframeTicks(GUID{}, ticks, true);
    for (int i = 0; i < ticks.Count(); ++i) {
      CQvVukVariant value;
      EXPECT_TRUE(handle.Parameter(Ids::Translation, ticks[i], value)) << ticks[i];
      // The x coordinate is a double, so it is rounded rather than truncated. Ticks up to
      // 2147483647 are represented exactly in a double, so the cases near the end of the range
      // read back unchanged.
      keys[ticks[i]] = static_cast<int>(std::lround(value.AsVector3d().x));
    }
    return keys;
  }

  // The expected map when nothing moved: the ticks 9, 10, 15 give 9 to 9, 10 to 10 and 15 to 15.
  static Keys Unmoved(const std::vector<int>& ticks) {
    Keys keys;
    for (int tick : ticks) keys[tick] = tick;
    return keys;
  }

  // The product's questions since the last reset of the user input.
  static Asked Questions() {
    // Turns the input log into pairs in the order asked, so a comparison checks the number and
    // sequence of the questions as well as the answers.
    Asked asked;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      // The log also holds other kinds of prompts, such as dialogs; those are not questions about
      // dropping or overwriting.
      if (record.question.kind != orvex::UserQuestionKind::MessageBox) continue;
      EXPECT_EQ(L"Marlo", record.question.caption);
      EXPECT_EQ(static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION), record.question.style);
      // Stays 0 when the text is none of the four, which makes the comparison with the expected
      // list fail instead of hiding an unknown question.
      int id = 0;
      for (int candidate : {kInsertDrop, kInsertOverwrite, kDeleteDrop, kDeleteOverwrite}) {
        if (record.question.text == Text(candidate)) id = candidate;
      }
      asked.emplace_back(id, record.answer);
    }
    return asked;
  }

  // A running total, not a count for one command: a case reads it before and after the run and
  // compares the two.
  int Refreshes() const { return host.Doc().DeferredRedrawCount(); }

  // The commands scripts reach, as the plug-in's module makes them.
  CMarloTimelineDeleteTicksCmd deleteTicks;
  // Built with the fixture, ahead of objects a case makes for itself. The menu cases rely on that,
  // because the first object made is the one TheTimelineInsertTicksCmd() hands out.
  CMarloTimelineInsertTicksCmd insertTicks;
};

TEST_F(TimelineTickShift, EachCommandHasItsConstantsAndItsTableRow) {
  CMarloSetCurrentTickCmd setTick;
  CMarloTimelineDisplayRangeCmd range;
  CMarloPreviewCmd preview;
  // Points at live command objects, so those must outlive the loop below; each entry pairs one
  // with its expected name, number, help topic and GUID.
  const marloui_testing::CommandIdentity cases[] = {
      {&setTick,
       L"MarloSetCurrentTick",
       4803,
       L"timeline_overview.htm#MarloTimelineSetCurrentTick_command",
       {0x8F624D0B, 0xAD27, 0x427A, {0x9F, 0xBB, 0x84, 0xD7, 0xED, 0xC4, 0x51, 0x06}}},
      {&deleteTicks,
       L"MarloTimelineDeleteTicks",
       11500,
       L"timeline_overview.htm#MarloTimelineDeleteTicks_command",
       {0x1A834658, 0x1D32, 0x4094, {0xA6, 0xDF, 0xDD, 0x31, 0x05, 0xF2, 0x93, 0x9D}}},
      {&range,
       L"MarloSetTimelineDisplayRange",
       4203,
       L"timeline_overview.htm#MarloSetTimelineDisplayRange_command",
       {0xF86872D0, 0x0850, 0x49AA, {0x90, 0xA3, 0x03, 0x26, 0x47, 0x48, 0x27, 0xE8}}},
      {&insertTicks,
       L"MarloTimelineInsertTicks",
       11400,
       L"timeline_overview.htm#MarloTimelineInsertTicks_command",
       {0xC4E88F0F, 0x9649, 0x4CB4, {0xBC, 0x43, 0x49, 0xC4, 0x69, 0xE3, 0xE5, 0x5E}}},
      {&preview,
       L"MarloPreviewAnimation",
       5404,
       L"timeline_overview.htm#MarloPreviewAnimation_command",
       {0x2D930C35, 0x9121, 0x47D4, {0xB5, 0xF0, 0x06, 0x7C, 0x99, 0x56, 0x44, 0x37}}},
  };
  for (const marloui_testing::CommandIdentity& c : cases) {
    marloui_testing::ExpectCommandIdentity(c);
  }

  // The test command: the host's own names, listed apart, not repeated.
  CMarloRefreshSceneCmd refresh;
  EXPECT_TRUE(IsEqualGUID(
      GUID{0x6453D629, 0xEB15, 0x444A, {0x97, 0xC7, 0x21, 0x96, 0x93, 0xD8, 0xE6, 0xF8}},
      refresh.CommandGuid()));
  EXPECT_STREQ(L"MarloRefreshScene", refresh.LocalCommandName());
  EXPECT_TRUE(refresh.IsTestCommand());
  EXPECT_FALSE(refresh.IsRepeatable());
  EXPECT_FALSE(refresh.IsTransparent());
  const MarloCommandRow* rows = MarloCommandTable();
  for (int i = 0; i < kMarloCommandCount; ++i) {
    // The rows are searched by English name, so the check does not depend on where the command
    // stands in the table.
    if (std::wstring(rows[i].englishName) != L"MarloRefreshScene") continue;
    ASSERT_NE(nullptr, rows[i].make);
    // The row's function hands over a new object that the caller owns, hence the delete below.
    COrvexCommand* command = rows[i].make();
    // Applied to the dereferenced pointer, typeid gives the type of the object itself and not that
    // of the base class, so a row that makes the wrong command is noticed.
    EXPECT_EQ(typeid(refresh), typeid(*command));
    delete command;
  }

  // The first objects made answer for the timeline control's menu, as long
  // as they live; those made from the rows above did not take their place.
  EXPECT_EQ(&deleteTicks, TheTimelineDeleteTicksCmd());
  EXPECT_EQ(&insertTicks, TheTimelineInsertTicksCmd());
  {
    // Made while the first object still lives, so the lookup must go on returning the first one.
    const CMarloTimelineDeleteTicksCmd later;
    EXPECT_EQ(&deleteTicks, TheTimelineDeleteTicksCmd());
  }
}

TEST_F(TimelineTickShift, ScriptsGiveTheEnglishOptionNamesAndEveryTextIsThere) {
  // Scripts type these names, whatever the UI language.
  const std::pair<int, const wchar_t*> options[] = {
      {4801, L"Previous"}, {4802, L"Next"}, {4201, L"Start"}, {4202, L"End"},
      {5401, L"Play"},     {5402, L"Stop"}, {5403, L"Pause"}};
  // The second argument asks for the English text whatever the UI language; these strings are what
  // scripts have to match.
  for (const auto& [id, english] : options)
    EXPECT_STREQ(english, MarloUI().LocalizedString(static_cast<UINT>(id), true).AsWide()) << id;
  // Checks that each id has some text without fixing the wording, so a reworded prompt does not
  // break the case.
  for (int id : {4200, 4204, 4800, 5400, 11401, 11402, 11403, 11404, 11501, 11502, 11503, 11504})
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(id), true).Length()) << id;
}

// One scripted run over a fresh box: the command's words, the message-box
// answers queued, and the outcome.
struct ShiftCase {
  const char* name;
  // Ticks that get a keyframe, each holding its own number as contents.
  std::vector<int> before;
  const wchar_t* script;
  // Replies to the message boxes, used up in order. The tick and count come from the script text
  // instead.
  std::vector<const wchar_t*> answers;
  COrvexApp::script_result result;
  // Present tick to original tick: the pair 7, 12 means that the keyframe now at 7 is the one that
  // stood at 12.
  Keys after;
  Asked asked;
  // True by default because a completed shift redraws. The entries that end with script_failed set
  // it to false, since they must leave the document untouched.
  bool refreshed = true;
};

// A shift moves the keyframes at or after the given tick and leaves earlier ones. Deleting 5 at 10
// sends 12 to 7, where it replaces the keyframe there; deleting 5 at 0 sends 2 to -3, which is
// dropped. Inserting 5 at 10 sends 15 to 20 and 10 to 15; done in the other order, 10 would land
// on 15 before that one had left.
TEST_F(TimelineTickShift, EachRunLeavesTheKeyframesWhereTheTableSays) {
  // 47 below the largest int, so adding 100 cannot be held in an int. The code under test has to
  // see that the target is past the end without computing it in plain int arithmetic.
  constexpr int kNearLast = 2147483600;
  const ShiftCase cases[] = {
      // ---- delete
      {"delete 5 at 10 over 3, 7, 12: 12 replaces 7 after the question, 3 stays",
       {3, 7, 12},
       L"-_MarloTimelineDeleteTicks 10 5",
       {L"Yes"},
       COrvexApp::script_success,
       {{3, 3}, {7, 12}},
       {{kDeleteOverwrite, IDYES}}},
      {"delete 5 at 0 over 2, 12: 2 is dropped after the question, 12 goes to 7",
       {2, 12},
       L"-_MarloTimelineDeleteTicks 0 5",
       {L"Yes"},
       COrvexApp::script_success,
       {{7, 12}},
       {{kDeleteDrop, IDYES}}},
      {"a No to the overwrite changes nothing, not even a keyframe that would move first",
       {9, 10, 15},
       L"-_MarloTimelineDeleteTicks 10 6",
       {L"No"},
       COrvexApp::script_failed,
       Unmoved({9, 10, 15}),
       {{kDeleteOverwrite, IDNO}},
       false},
      {"a Yes to the drop and a No to the overwrite drop nothing either",
       {1, 4, 6},
       L"-_MarloTimelineDeleteTicks 3 5",
       {L"Yes", L"No"},
       COrvexApp::script_failed,
       Unmoved({1, 4, 6}),
       {{kDeleteDrop, IDYES}, {kDeleteOverwrite, IDNO}},
       false},
      {"both asked before anything moves, then both done",
       {1, 4, 6},
       L"-_MarloTimelineDeleteTicks 3 5",
       {L"Yes", L"Yes"},
       COrvexApp::script_success,
       {{1, 6}},
       {{kDeleteDrop, IDYES}, {kDeleteOverwrite, IDYES}}},
      {"a No to the drop changes nothing",
       {2, 12},
       L"-_MarloTimelineDeleteTicks 0 5",
       {L"No"},
       COrvexApp::script_failed,
       Unmoved({2, 12}),
       {{kDeleteDrop, IDNO}},
       false},
      {"keyframes before the tick stay, the span between is not filled",
       {0, 4, 20, 30},
       L"-_MarloTimelineDeleteTicks 10 5",
       {},
       COrvexApp::script_success,
       {{0, 0}, {4, 4}, {15, 20}, {25, 30}},
       {}},
      {"a count of 0 is refused and 1 taken",
       {5, 6},
       L"-_MarloTimelineDeleteTicks 6 0 1",
       {L"Yes"},
       COrvexApp::script_success,
       {{5, 6}},
       {{kDeleteOverwrite, IDYES}}},
      {"no count: nothing changes",
       {5, 6},
       L"-_MarloTimelineDeleteTicks 6",
       {},
       COrvexApp::script_failed,
       Unmoved({5, 6}),
       {},
       false},
      // ---- insert
      {"insert 5 at 10 over 10, 15: 15 to 20 first, then 10 to 15, nothing asked",
       {10, 15},
       L"-_MarloTimelineInsertTicks 10 5",
       {},
       COrvexApp::script_success,
       {{15, 10}, {20, 15}},
       {}},
      {"insert past the last tick: asked once, dropped, no overflow",
       {5, kNearLast, kNearLast + 40},
       L"-_MarloTimelineInsertTicks 0 100",
       {L"Yes"},
       COrvexApp::script_success,
       {{105, 5}},
       {{kInsertDrop, IDYES}}},
      {"insert the largest count at the last tick: dropped",
       {1, 2147483647},
       L"-_MarloTimelineInsertTicks 2 2147483647",
       {L"Yes"},
       COrvexApp::script_success,
       {{1, 1}},
       {{kInsertDrop, IDYES}}},
      {"a No to the drop of an insert changes nothing",
       {5, kNearLast},
       L"-_MarloTimelineInsertTicks 0 100",
       {L"No"},
       COrvexApp::script_failed,
       Unmoved({5, kNearLast}),
       {{kInsertDrop, IDNO}},
       false},
      {"no tick: nothing changes",
       {5},
       L"-_MarloTimelineInsertTicks _Enter",
       {},
       COrvexApp::script_failed,
       Unmoved({5}),
       {},
       false},
  };
  // Numbers the boxes so that each run gets a name of its own: Box1, Box2 and so on.
  int boxes = 0;
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GUID box = KeyedBox(L"Box" + std::to_wstring(++boxes), c.before);
    // Has to come after the box is animated and before the redraw count is read, or the pending
    // redraw would be credited to the command.
    SettleAnimatedEntities();
    // Starts a fresh log, so that Questions() reports this run and not the ones before it in the
    // table.
    orvex::ResetUserInput();
    for (const wchar_t* answer : c.answers) orvex::QueueUserTextAnswer(answer);
    // Read after the setup above, which may itself ask for redraws.
    const int refreshesBefore = Refreshes();
    EXPECT_EQ(c.result, OrvexApp().RunScriptEx(c.script, 0)) << host.Printed();
    EXPECT_EQ(c.after, KeysOf(box));
    EXPECT_EQ(c.asked, Questions());
    // An answer still queued means that an expected question was never asked; left there, it would
    // also be at hand for a later run.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
    // Compares whether there was a redraw, not how many, so a shift is free to redraw more than
    // once.
    EXPECT_EQ(c.refreshed, Refreshes() > refreshesBefore);
    // Must follow the reading of the keyframes. If the box stayed animated, the next run would
    // shift it too, and it could raise questions which that table entry does not expect.
    Unanimate(box);
  }
}

TEST_F(TimelineTickShift, EveryAnimatedEntityShiftsAndEachQuestionIsAskedOncePerRun) {
  // Both boxes' 12 lands on their 7; the run asks once. The unpicked,
  // unanimated box has nothing to shift.
  const GUID first = KeyedBox(L"First", {3, 7, 12});
  // The same ticks as the first box, so that both meet the same collision. Asking per entity would
  // give two questions where one is expected.
  const GUID second = KeyedBox(L"Second", {3, 7, 12});
  const GUID plain =
      host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Plain")->ModelObjectId();
  orvex::QueueUserTextAnswer(L"Yes");
  // The single Yes queued above has to serve both boxes: 12 - 5 = 7 in each, and the keyframe at 3
  // lies before tick 10 and stays.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloTimelineDeleteTicks 10 5", 0));
  const Keys moved = {{3, 3}, {7, 12}};
  EXPECT_EQ(moved, KeysOf(first));
  EXPECT_EQ(moved, KeysOf(second));
  EXPECT_FALSE(CMarloSmartObject(plain).IsAnimated());
  EXPECT_EQ((Asked{{kDeleteOverwrite, IDYES}}), Questions());
}

TEST_F(TimelineTickShift, ANoForALaterEntityLeavesAnEarlierOneUnmovedToo) {
  // The document lists its animated objects in the order they were animated.
  const GUID moved = KeyedBox(L"Moved", {20});
  // Its keyframe at 2 would go to -3 and so raises the drop question, while the earlier box's 20
  // could go to 15 without one.
  const GUID kept = KeyedBox(L"Kept", {2, 30});
  orvex::QueueUserTextAnswer(L"No");
  EXPECT_EQ(COrvexApp::script_failed, OrvexApp().RunScriptEx(L"-_MarloTimelineDeleteTicks 0 5", 0));
  // A command that moved entities as it went would have put this keyframe at 15 before the No
  // arrived. The targets of all entities therefore have to be examined before the first change.
  EXPECT_EQ(Unmoved({20}), KeysOf(moved));
  EXPECT_EQ(Unmoved({2, 30}), KeysOf(kept));
  EXPECT_EQ((Asked{{kDeleteDrop, IDNO}}), Questions());
}

TEST_F(TimelineTickShift, TheMenuRunsTheShiftThroughTheCommandObjects) {
  const GUID box = KeyedBox(L"Box", {10, 15});
  // Asserted rather than expected, because the returned pointer is used on the next line.
  ASSERT_EQ(&insertTicks, TheTimelineInsertTicksCmd());
  // Called directly, without a script or prompts for tick and count. 0 means the shift was done:
  // 15 goes to 20 and 10 to 15.
  EXPECT_EQ(0, TheTimelineInsertTicksCmd()->InsertTicks(10, 5));
  EXPECT_EQ((Keys{{15, 10}, {20, 15}}), KeysOf(box));
  ASSERT_EQ(&deleteTicks, TheTimelineDeleteTicksCmd());
  // Here the count is a signed offset, so a deletion passes a negative number. With -5 from tick
  // 15, 15 goes back to 10 and 20 to 15, which restores the starting state.
  EXPECT_EQ(0, TheTimelineDeleteTicksCmd()->DeleteTicks(15, -5));
  EXPECT_EQ((Keys{{10, 10}, {15, 15}}), KeysOf(box));
  // A No stops the run with 1.
  orvex::QueueUserTextAnswer(L"No");
  // With -12 from tick 0 the keyframe at 10 would land on -2, so the drop question comes. The one
  // at 15 could go to 3 but must stay as well after the No.
  EXPECT_EQ(1, TheTimelineDeleteTicksCmd()->DeleteTicks(0, -12));
  EXPECT_EQ((Keys{{10, 10}, {15, 15}}), KeysOf(box));
  // The log is not reset in this case, so a single entry also shows that the two shifts before it
  // asked nothing.
  EXPECT_EQ((Asked{{kDeleteDrop, IDNO}}), Questions());
}

TEST_F(TimelineTickShift, TheCurrentTickAndTheAnimationLimitsStayAsTheyWere) {
  {
    // The three values differ from each other and all lie after tick 0, where the insertion
    // starts. If they followed the shift of 50 they would read 62, 55 and 90.
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(12);
    document.DocumentProperties()->SetAnimationStartTick(5);
    document.DocumentProperties()->SetAnimationStopTick(40);
  }
  KeyedBox(L"Box", {10, 15});
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloTimelineInsertTicks 0 50", 0));
  // A new document object, so the values are read back from the document and not from the one that
  // set them.
  Marlo2SDK::CMarloDocument document;
  EXPECT_EQ(12, document.DocumentProperties()->CurrentTick());
  EXPECT_EQ(5, document.DocumentProperties()->AnimationStartTick());
  EXPECT_EQ(40, document.DocumentProperties()->AnimationStopTick());
}

// ---- Without the timeline window

TEST_F(TimelineTickShift, CommandsThatNeedTheTimelineWindowFailWithoutIt) {
  // The precondition of the whole case: with a window present the commands would go on to prompt
  // or act.
  ASSERT_EQ(nullptr, MarloUI().TimelineDlg());
  CMarloSetCurrentTickCmd setTick;
  CMarloTimelineDisplayRangeCmd range;
  CMarloPreviewCmd preview;
  CMarloRefreshSceneCmd refresh;
  for (COrvexCommand* command : std::vector<COrvexCommand*>{&setTick, &range, &preview, &refresh}) {
    SCOPED_TRACE(testing::Message() << command->EnglishCommandName());
    // Cleared per command, so the message found below was printed by this command and not by one
    // before it.
    host.ClearPrinted();
    // Both styles are tried because they take different paths, prompts or a dialog, and each has
    // to stop before reaching its own.
    for (const auto style : {COrvexCommandContext::script, COrvexCommandContext::interactive}) {
      EXPECT_EQ(COrvexCommand::failure, command->Run(COrvexCommandContext(&host.Doc(), style)));
    }
    EXPECT_NE(std::wstring::npos, host.Printed().find(L"the timeline window is not there"));
    // Nothing was asked.
    EXPECT_TRUE(orvex::UserInputLog().empty());
  }
  // A failed preview must not leave an action or a timer behind that would act later, after a
  // window has been opened.
  EXPECT_EQ(0, preview.PendingAction());
  EXPECT_EQ(0u, preview.PreviewTimer());
}

// ---- On the timeline window

// The UI manager initialised: its timeline dock bar and window exist.
class TimelineWindowCommand : public marloui_testing::UiManagerTest {
 protected:
  // Sets a known starting tick for each case, as the cases that step, wrap or compare ticks need
  // one.
  TimelineWindowCommand() { SetDocumentTick(0); }

  // Looks the window up on each call instead of keeping a reference, because a case may destroy
  // the dock bar and the window with it.
  CMarloTimelineDlg& Timeline() const {
    CMarloTimelineDlg* timeline = MarloUI().TimelineDlg();
    EXPECT_NE(nullptr, timeline);
    return *timeline;
  }

  static void SetDocumentTick(int tick) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(tick);
  }
  static int DocumentTick() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->CurrentTick();
  }

  // The limits are doubles, but the cases set whole numbers, so comparing them exactly is sound.
  std::pair<double, double> DisplayRange() const {
    std::pair<double, double> range;
    Timeline().GetDisplayRange(range.first, range.second);
    return range;
  }

  // Runs the command's body as a script would, with the words queued.
  static COrvexCommand::result RunScripted(COrvexCommand& command,
                                           const std::vector<std::wstring>& words) {
    // All words are queued before the run starts, since the command takes them from inside its own
    // prompts and does not return in between.
    for (const std::wstring& word : words) orvex::QueueUserTextAnswer(word);
    const COrvexCommand::result result =
        command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::script));
    // Words left over mean that the command ended sooner than the case expects, for example by
    // accepting a value it should have refused.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    return result;
  }

  int Refreshes() const { return host.Doc().DeferredRedrawCount(); }

  // Commands under test, made anew with each case, so a preview left pending in one case cannot be
  // seen in the next.
  CMarloSetCurrentTickCmd setTick;
  CMarloTimelineDisplayRangeCmd range;
  CMarloPreviewCmd preview;
  CMarloRefreshSceneCmd refreshScene;
  // Timers fire only as a case passes time. On the real clock a slow run
  // found the timeline's refresh due inside a command's prompt, and the
  // refresh moved a displayed range the case had set to show the current
  // tick.
  const orvex::VirtualClockScope clock;
};

TEST_F(TimelineWindowCommand, SetCurrentTickWritesClampsAndWrapsBothWays) {
  const int last = Timeline().LastTick();
  // The table below is written for 99 as the last tick: 100 is refused, and Next from 99 gives 0.
  ASSERT_EQ(99, last);
  struct Case {
    const char* name;
    int before;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    int after;
    bool refreshed;
  };
  const Case cases[] = {
      {"a typed tick", 5, {L"66"}, COrvexCommand::success, 66, true},
      {"the last tick", 5, {L"99"}, COrvexCommand::success, 99, true},
      {"next", 5, {L"_Next"}, COrvexCommand::success, 6, true},
      {"previous", 5, {L"_Previous"}, COrvexCommand::success, 4, true},
      {"next at the last tick wraps to 0", 99, {L"_Next"}, COrvexCommand::success, 0, true},
      {"previous at 0 wraps to the last tick", 0, {L"_Previous"}, COrvexCommand::success, 99, true},
      {"Enter changes nothing", 7, {L"_Enter"}, COrvexCommand::success, 7, false},
      {"past the last tick is refused and asked again",
       7,
       {L"100", L"_Enter"},
       COrvexCommand::success,
       7,
       false},
      {"below 0 is refused and asked again", 7, {L"-1", L"12"}, COrvexCommand::success, 12, true},
      {"cancel", 7, {L"!"}, COrvexCommand::cancel, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the redraw count is read, so a redraw caused by the setup is not taken for the
    // command's.
    SetDocumentTick(c.before);
    const int refreshesBefore = Refreshes();
    EXPECT_EQ(c.result, RunScripted(setTick, c.words)) << host.Printed();
    EXPECT_EQ(c.after, DocumentTick());
    // Entries that end on the tick they began with must not redraw, whether by Enter, by cancel or
    // after a refused value.
    EXPECT_EQ(c.refreshed, Refreshes() > refreshesBefore);
  }
}

TEST_F(TimelineWindowCommand, TheTimelinesSliderFollowsTheTickSet) {
  // Brings the slider in line with the document's tick 0 first, so the 66 read at the end can be
  // put down to the command.
  Timeline().SetDirty(true, CMarloTimelineDlg::kDirtyAll);
  Timeline().DeferredRefresh();
  ASSERT_EQ(0, Timeline().CurrentTick());
  EXPECT_EQ(COrvexCommand::success, RunScripted(setTick, {L"66"}));
  // The command writes the document's tick, and the slider takes it over when the window
  // refreshes. Time stands still in this fixture, so the case calls the refresh itself.
  Timeline().DeferredRefresh();
  EXPECT_EQ(66, Timeline().CurrentTick());
}

TEST_F(TimelineWindowCommand, TheRangeOptionsSetTheDisplayedRangeAndRefuseAnEndNotAfterTheStart) {
  ASSERT_EQ((std::pair<double, double>(0, 99)), DisplayRange());
  // Both options are given before Enter, which applies them together; the later runs show that a
  // cancelled one leaves the displayed range as it was.
  EXPECT_EQ(COrvexCommand::success, RunScripted(range, {L"_Start=10", L"_End=50", L"_Enter"}));
  EXPECT_EQ((std::pair<double, double>(10, 50)), DisplayRange());
  // An end at the start is refused; the script's option cancels the run.
  EXPECT_EQ(COrvexCommand::cancel, RunScripted(range, {L"_End=10"}));
  EXPECT_EQ((std::pair<double, double>(10, 50)), DisplayRange());
  // A start moved past the end is no range: Enter leaves the menu up.
  EXPECT_EQ(COrvexCommand::cancel, RunScripted(range, {L"_Start=60", L"_Enter", L"!"}));
  EXPECT_EQ((std::pair<double, double>(10, 50)), DisplayRange());
  // The end has no upper limit but the start's is the last tick.
  EXPECT_EQ(COrvexCommand::success, RunScripted(range, {L"_End=5000", L"_Enter"}));
  EXPECT_EQ((std::pair<double, double>(10, 5000)), DisplayRange());
  EXPECT_EQ(COrvexCommand::cancel, RunScripted(range, {L"_Start=6000"}));
  // Through the host's script, as a person types it.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloSetTimelineDisplayRange _Start=0 _End=99 _Enter", 0));
  // Also shows that the range can be brought back from 10 to 5000 to the initial one by setting
  // both ends in one run.
  EXPECT_EQ((std::pair<double, double>(0, 99)), DisplayRange());
}

TEST_F(TimelineWindowCommand, TheRangeDialogShowsTheDisplayedRangeAndOkSetsIt) {
  std::wstring caption;
  std::wstring group;
  // These start out as the opposite of what is expected, and the numbers as -1, so the checks fail
  // if the dialog never opens.
  bool repeatsShown = true;
  bool switchShown = true;
  int start = -1;
  int end = -1;
  // Runs while the dialog is up, inside the script call below. It writes to this function's locals
  // by reference, so it must have run before the case returns.
  orvex::QueueUserDialogActions([&](HWND dialog) {
    caption = TextOf(dialog);
    group = TextOf(GetDlgItem(dialog, CMarloAnimationLimitsDlg::kGroupBox));
    repeatsShown = IsWindowVisible(GetDlgItem(dialog, CMarloAnimationLimitsDlg::kRepeatsEdit));
    switchShown = IsWindowVisible(GetDlgItem(dialog, CMarloAnimationLimitsDlg::kEnableCheck));
    start = NumberEdit(dialog, CMarloAnimationLimitsDlg::kStartEdit).GetIntegerValue();
    end = NumberEdit(dialog, CMarloAnimationLimitsDlg::kStopEdit).GetIntegerValue();
    // Changed after both fields are read, so start and end hold what the dialog showed on opening.
    NumberEdit(dialog, CMarloAnimationLimitsDlg::kStartEdit).SetValue(20);
    return L"OK";
  });
  // Without the leading dash the command opens its dialog instead of prompting for options on the
  // command line.
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloSetTimelineDisplayRange", 0));
  EXPECT_EQ(Text(4204), caption);
  EXPECT_EQ(Text(4200), group);
  // The dialog has a repeats field and an enable switch that mean nothing for a displayed range,
  // so they have to be hidden here.
  EXPECT_FALSE(repeatsShown);
  EXPECT_FALSE(switchShown);
  EXPECT_EQ(0, start);
  EXPECT_EQ(99, end);
  EXPECT_EQ((std::pair<double, double>(20, 99)), DisplayRange());

  // Cancel sets nothing.
  orvex::QueueUserTextAnswer(L"Cancel");
  EXPECT_EQ(COrvexApp::script_failed, OrvexApp().RunScriptEx(L"_MarloSetTimelineDisplayRange", 0));
  // The range is still the one from the OK above, 20 to 99, and not the initial 0 to 99.
  EXPECT_EQ((std::pair<double, double>(20, 99)), DisplayRange());
}

TEST_F(TimelineWindowCommand, ThePreviewWaits100MsAfterTheCommandAndALaterOneReplacesIt) {
  // Running the command just stores the action and starts a timer. On the virtual clock this is 0
  // ms, so Pause would be due at 100.
  EXPECT_EQ(COrvexCommand::success, RunScripted(preview, {L"_Pause"}));
  EXPECT_EQ(CMarloPreviewCmd::Pause, preview.PendingAction());
  EXPECT_NE(0u, preview.PreviewTimer());
  orvex::PassUserPause(50);
  // At 50 ms Stop takes the place of Pause and starts a new wait, due at 150 ms.
  EXPECT_EQ(COrvexCommand::success, RunScripted(preview, {L"_Stop"}));
  EXPECT_EQ(CMarloPreviewCmd::Stop, preview.PendingAction());
  // The window goes before the timer fires: the tick finds none to act on.
  ASSERT_TRUE(OrvexDockBarManager().DestroyDockBar(CMarloUI::kTimelineDockBarId));
  ASSERT_EQ(nullptr, MarloUI().TimelineDlg());
  // The first preview's timer was killed: 100 ms after it nothing happens.
  orvex::PassUserPause(60);
  EXPECT_EQ(CMarloPreviewCmd::Stop, preview.PendingAction());
  EXPECT_NE(0u, preview.PreviewTimer());
  // 50 + 60 + 39 = 149 ms, one short of Stop's due time, so it must still be pending; the last
  // millisecond then fires it.
  orvex::PassUserPause(39);
  EXPECT_EQ(CMarloPreviewCmd::Stop, preview.PendingAction());
  orvex::PassUserPause(1);
  EXPECT_EQ(CMarloPreviewCmd::None, preview.PendingAction());
  // Firing has to clear the action and the timer even though there is no window left to act on.
  EXPECT_EQ(0u, preview.PreviewTimer());
}

TEST_F(TimelineWindowCommand, ThePreviewPressesStopOrPlay100MsAfterTheCommand) {
  // Counts dialogs in the log, where the play pop-up is recorded, and leaves out the option words
  // given to the command.
  const auto popUpsAsked = [] {
    int asked = 0;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
      if (record.question.kind == orvex::UserQuestionKind::Dialog) ++asked;
    return asked;
  };
  // Stop: back to the start of the render range.
  SetDocumentTick(40);
  EXPECT_EQ(COrvexCommand::success, RunScripted(preview, {L"_Stop"}));
  // Stops one millisecond short of the delay, so the two checks around the next pause pin it at
  // exactly 100 ms.
  orvex::PassUserPause(99);
  EXPECT_EQ(40, DocumentTick());
  orvex::PassUserPause(1);
  EXPECT_EQ(0, DocumentTick());
  EXPECT_EQ(CMarloPreviewCmd::None, preview.PendingAction());

  // Play: the play button is pressed and the play pop-up comes (unanswered,
  // it stops again).
  EXPECT_EQ(COrvexCommand::success, RunScripted(preview, {L"_Play"}));
  orvex::PassUserPause(99);
  EXPECT_EQ(0, popUpsAsked());
  bool pressed = false;
  // The button's state has to be read while the pop-up is open: when the pause returns, playing is
  // over and the button is up again.
  orvex::QueueUserDialogActions([&](HWND) {
    pressed = Timeline().PlayButton().GetCheck() != 0;
    return L"";
  });
  orvex::PassUserPause(1);
  EXPECT_EQ(1, popUpsAsked());
  EXPECT_TRUE(pressed);
  EXPECT_EQ(0, Timeline().PlayButton().GetCheck());
  EXPECT_EQ(CMarloPreviewCmd::None, preview.PendingAction());
}

TEST_F(TimelineWindowCommand, ThePreviewsEnterAndCancelLeaveNothingPending) {
  for (const wchar_t* word : {L"_Enter", L"!"}) {
    SCOPED_TRACE(testing::Message() << word);
    // Enter without an option counts as cancel for this command, unlike the current-tick command,
    // where it succeeds and changes nothing.
    EXPECT_EQ(COrvexCommand::cancel, RunScripted(preview, {word}));
    EXPECT_EQ(CMarloPreviewCmd::None, preview.PendingAction());
    EXPECT_EQ(0u, preview.PreviewTimer());
  }
}

TEST_F(TimelineWindowCommand, RefreshSceneWritesTheTimelinesTickAsTheDocumentsTick) {
  // The control's tick alone, as a scrub leaves it before the document follows.
  SetDocumentTick(5);
  ASSERT_TRUE(Timeline().TimelineCtrl()->SetCurrentTick(30, false));
  // Makes sure that the control and the document really disagree, 30 against 5; otherwise the
  // command could do nothing and the case would still pass.
  ASSERT_EQ(5, DocumentTick());
  const int refreshesBefore = Refreshes();
  EXPECT_EQ(COrvexCommand::success, refreshScene.Run(COrvexCommandContext(
                                        OrvexApp().ActiveDoc(), COrvexCommandContext::script)));
  // The tick goes from the control to the document, the reverse of a refresh of the window, which
  // would have put the control back to 5.
  EXPECT_EQ(30, DocumentTick());
  EXPECT_GT(Refreshes(), refreshesBefore);
}

TEST_F(TimelineWindowCommand, TheTimelineToggleShowsTheBarAndMarksTheWindowWhollyDirty) {
  CMarloTimelineCmd toggle;
  EXPECT_EQ(COrvexCommand::success, RunScripted(toggle, {L"_Visible=_No", L"_Enter"}));
  EXPECT_FALSE(OrvexDockBarManager().IsDockBarVisible(CMarloUI::kTimelineDockBarId));
  // Done between the two runs, so that the full set of bits read at the end comes from showing the
  // bar and not from earlier activity.
  Timeline().SetDirty(false, 0);
  EXPECT_EQ(
      COrvexCommand::success,
      toggle.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive)));
  EXPECT_TRUE(OrvexDockBarManager().IsDockBarVisible(CMarloUI::kTimelineDockBarId));
  // Compared for equality and not for a single bit: when the bar is shown again, all parts of the
  // window have to be marked.
  EXPECT_EQ(static_cast<unsigned>(CMarloTimelineDlg::kDirtyAll), Timeline().DirtyBits());
}

}  // namespace
