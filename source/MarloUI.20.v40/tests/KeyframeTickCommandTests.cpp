// The keyframe tick commands run from scripts: where an object's keyframes
// sit before and after each run, which keyframe's contents ended where, the
// questions asked with their answers, and the refresh. Scaling every entity
// also scales the loop ranges and the render range.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_3dVector.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloKeyframeTickCmds.h"
#include "commands/MarloCommandTable.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Keyframe tick -> the tick whose keyframe's contents it holds.
using Keys = std::map<int, int>;
// A question's text id and the button that answered it.
using Asked = std::vector<std::pair<int, int>>;

// Text ids of the three yes/no questions. Questions() recognises a question by comparing its text
// with these localized strings, so their texts must differ from one another.
constexpr int kLeavesRange = 11204;
constexpr int kLandsOnKeyframe = 11205;
constexpr int kBelowZero = 11304;
// The largest int, and so the last tick a keyframe can have. Adding an offset to a tick near it
// would overflow an int.
constexpr int kLastTick = 2147483647;

// Leaves out the second argument, so the text is in the form the commands show, not the English
// one that the option-name test asks for with true.
std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

// The cases build keyed boxes, run a command as a script, then read the keyframes back through
// KeysOf and the questions through Questions(). Boxes are passed around as GUIDs, and each helper
// opens its own handle from the id.
class KeyframeTickCommand : public marloui_testing::UiCommandTest {
 protected:
  // The table's defaults take the current tick as 0; the core keeps it from
  // the document before, since these cases load no core plug-in whose
  // new-document step would reset it.
  KeyframeTickCommand() {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(0);
  }

  // A box whose keyframes each hold their own tick as the x of the
  // translation, so that a keyframe's contents tell where they came from. Its
  // id: a commit replaces the host object.
  GUID KeyedBox(const std::wstring& name, const std::vector<int>& ticks) const {
    const GUID box =
        host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name.c_str())->ModelObjectId();
    // A box without ticks is returned before Animate() is called. That gives the tests an object
    // that is not animated at all, which differs from an animated one whose keyframes are gone.
    if (ticks.empty()) return box;
    CMarloSmartObject handle(box);
    EXPECT_TRUE(handle.Animate());
    for (int tick : ticks) {
      handle.SetParameter(Ids::Translation, tick, CQvVukVariant(XG_3dVector(tick, 0, 0)), false);
    }
    return box;
  }

  // The key is where a keyframe sits now and the value is the tick it was created at: {20, 10}
  // means that the contents made at 10 are now at 20. An object that is not animated gives an
  // empty map, just like one without keyframes.
  static Keys KeysOf(const GUID& object) {
    CMarloSmartObject handle(object);
    Keys keys;
    if (!handle.IsAnimated()) return keys;
    XG_SimpleArray<int> ticks;
    handle.Keyframes()->KeyframeTicks(GUID{}, ticks, true);
    for (int i = 0; i < ticks.Count(); ++i) {
      CQvVukVariant value;
      EXPECT_TRUE(handle.Parameter(Ids::Translation, ticks[i], value)) << ticks[i];
      // The x was stored as a double, so it is rounded to the nearest integer. A plain cast would
      // turn 9.999 into 9 and report the wrong origin.
      keys[ticks[i]] = static_cast<int>(std::lround(value.AsVector3d().x));
    }
    return keys;
  }

  // The expected map for keyframes that stayed put: each tick holds its own contents.
  static Keys Unmoved(const std::vector<int>& ticks) {
    Keys keys;
    for (int tick : ticks) keys[tick] = tick;
    return keys;
  }

  // The product's questions since the last reset of the user input.
  static Asked Questions() {
    Asked asked;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      // The log also holds other kinds of user input; those are passed over so that the result
      // lists message boxes alone, in the order they were asked.
      if (record.question.kind != orvex::UserQuestionKind::MessageBox) continue;
      EXPECT_EQ(L"Marlo", record.question.caption);
      EXPECT_EQ(static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION), record.question.style);
      // The id stays 0 when the text matches none of the three. No expected list contains 0, so an
      // unknown question makes the comparison fail instead of being dropped.
      int id = 0;
      for (int candidate : {kLeavesRange, kLandsOnKeyframe, kBelowZero}) {
        if (record.question.text == Text(candidate)) id = candidate;
      }
      asked.emplace_back(id, record.answer);
    }
    return asked;
  }

  // A running count for the document, not one per command. Callers must take it before a run and
  // compare afterwards.
  int Refreshes() const { return host.Doc().DeferredRedrawCount(); }

  CMarloCopyKeyframeCmd copy;
  CMarloDeleteKeyframeCmd remove;
  CMarloMoveKeyframeCmd move;
  CMarloObjectRemoveAnimationCmd removeAll;
  CMarloScaleKeyframeCmd scale;
};

// The expected names, numbers, help topics and GUIDs are written out as literals instead of being
// read from the commands, so changing a command's constant by accident shows up here.
TEST_F(KeyframeTickCommand, EachCommandHasItsConstantsAndItsTableRow) {
  const marloui_testing::CommandIdentity cases[] = {
      {&copy,
       L"MarloCopyKeyframe",
       11100,
       L"keyframes.htm#MarloCopyKeyframe_command",
       {0x57A19B92, 0xFC0C, 0x460F, {0x85, 0xB8, 0x26, 0x3C, 0xA1, 0xB4, 0x9E, 0xDA}}},
      {&remove,
       L"MarloDeleteKeyframe",
       11000,
       L"keyframes.htm#MarloDeleteKeyframe_command",
       {0xBA524DA5, 0xE71D, 0x435E, {0xAB, 0x78, 0xF0, 0xFD, 0x45, 0xE9, 0x9D, 0x1F}}},
      {&move,
       L"MarloMoveKeyframe",
       11200,
       L"keyframes.htm#MarloMoveKeyframe_command",
       {0x8E3A2DD5, 0x5E46, 0x4359, {0x83, 0xB0, 0xB6, 0xB4, 0x63, 0xED, 0x5D, 0xA6}}},
      {&removeAll,
       L"MarloRemoveKeyframes",
       9800,
       L"object_properties.htm#MarloRemoveKeyframes_command",
       {0xAFB2DEC5, 0x890F, 0x4725, {0x81, 0x64, 0x8A, 0x0B, 0xF8, 0x26, 0x18, 0x22}}},
      {&scale,
       L"MarloScaleKeyframes",
       11300,
       L"timeline_overview.htm#MarloScaleKeyframes_command",
       {0x7410A8D4, 0x84B5, 0x4BA6, {0xB7, 0x89, 0x2C, 0x2C, 0x2A, 0x11, 0x5B, 0xFC}}},
  };
  for (const marloui_testing::CommandIdentity& c : cases) {
    marloui_testing::ExpectCommandIdentity(c);
  }
}

TEST_F(KeyframeTickCommand, ScriptsGiveTheEnglishOptionNamesAndEveryTextIsThere) {
  // Scripts type these names, whatever the UI language.
  const std::pair<int, const wchar_t*> options[] = {
      {11003, L"All"}, {11306, L"Before"}, {11307, L"After"}, {11308, L"Both"}};
  for (const auto& [id, english] : options) {
    EXPECT_STREQ(english, MarloUI().LocalizedString(static_cast<UINT>(id), true).AsWide()) << id;
  }
  // Checks just that a text exists, so the wording can change freely. The list includes the three
  // question texts that Questions() compares against.
  for (int id : {9801, 11001, 11002, 11101, 11102, 11201, 11202, 11203, 11204, 11205, 11301, 11302,
                 11303, 11304}) {
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(id), true).Length()) << id;
  }
}

// On the chosen side the expected tick is pivot + (tick - pivot) * factor, plus 0.5, with the
// fraction cut off. 15 about 10 by 2 gives 20.5, so 20; 2 about 10 by 2 gives -6, reported as -1.
// The last tick scaled by 1 must come back unchanged: the added half must not push it out of
// range.
TEST(KeyframeTickScaling, TheScaledTickRoundsHalfUpAndGivesMinusOneOutsideTheTickRange) {
  using Cmd = CMarloScaleKeyframeCmd;
  struct Case {
    int tick;
    int pivot;
    double factor;
    int side;
    int scaled;
  };
  const Case cases[] = {
      {15, 10, 2.0, Cmd::After, 20},
      {20, 10, 2.0, Cmd::After, 30},
      // 10 - 3.5 = 6.5, and half goes up.
      {3, 10, 0.5, Cmd::Before, 7},
      {2, 10, 2.0, Cmd::Before, -1},
      // -0.3 + 0.5 is truncated to 0: still a tick.
      {9, 10, 10.3, Cmd::Before, 0},
      // On the pivot or on the other side: unchanged.
      {10, 10, 2.0, Cmd::Before, 10},
      {10, 10, 2.0, Cmd::After, 10},
      {15, 10, 2.0, Cmd::Before, 15},
      {5, 10, 2.0, Cmd::After, 5},
      // Too large for an int counts as below 0.
      {2000000000, 0, 2.0, Cmd::After, -1},
      {kLastTick, 0, 1.0, Cmd::After, kLastTick},
      {1, 0, std::numeric_limits<double>::infinity(), Cmd::After, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.tick << " about " << c.pivot << " by " << c.factor << " side " << c.side);
    EXPECT_EQ(c.scaled, Cmd::ScaledTick(c.tick, c.pivot, c.factor, c.side));
  }
}

// One scripted run on a fresh box: the command and its words after the box
// is picked, the message-box answers queued, and the outcome.
struct TickCase {
  const char* name;
  std::vector<int> before;
  const wchar_t* command;
  // Answers to the prompts that follow the pick, in the command's own order: first tick, last tick
  // and offset for move; source and target for copy; start and end, or _All, for delete; pivot,
  // factor and side for scale. A refused value is followed by the one that is taken.
  const wchar_t* words;
  // Must hold exactly as many answers as the run asks questions, because the loop checks that none
  // is left over.
  std::vector<const wchar_t*> answers;
  COrvexApp::script_result result;
  Keys after;
  Asked asked;
  // False where the run fails, and also for a copy onto the same tick, which succeeds. A run
  // stopped by No at a collision counts as failed too, so there is no refresh even though some
  // keyframes have already moved.
  bool refreshed = true;
};

// The order of moves decides which collisions appear. With 0, 10, 20 moved by +10, starting at 20
// frees each target in time; starting at 0 would land on 10. With 0 and 5 moved by +15 beside a
// keyframe at 15, 5 goes to 20 first, then 0 meets 15 and the question comes up. No leaves 5's
// contents at 20 and the other two in place. No to keyframes leaving the tick range, by contrast,
// leaves these cases unchanged.
TEST_F(KeyframeTickCommand, EachRunLeavesTheKeyframesWhereTheTableSays) {
  // Shrinking towards the pivot works from the nearest keyframe outwards, growing from the
  // farthest inwards. Take 10 to 14 about 10 by 0.5: 11 gives 10.5 and rounds back to 11, so 12,
  // which also gives 11, collides and asks. After Yes, 13 goes to the vacated 12 and 14 replaces
  // it there without a second question. That leaves the contents of 10, 12 and 14 at ticks 10, 11
  // and 12.
  const TickCase cases[] = {
      // ---- move
      {"move by +10 of 0, 10 and 20: the later ones go first, nothing asked",
       {0, 10, 20},
       L"MarloMoveKeyframe",
       L"0 20 10",
       {},
       COrvexApp::script_success,
       {{10, 0}, {20, 10}, {30, 20}},
       {}},
      {"a keyframe at 30 outside the range: asked once, Yes replaces it",
       {0, 10, 20, 30},
       L"MarloMoveKeyframe",
       L"0 20 10",
       {L"Yes"},
       COrvexApp::script_success,
       {{10, 0}, {20, 10}, {30, 20}},
       {{kLandsOnKeyframe, IDYES}}},
      {"No to a collision ends the run; the move before it stays",
       {0, 5, 15},
       L"MarloMoveKeyframe",
       L"0 5 15",
       {L"No"},
       COrvexApp::script_failed,
       {{0, 0}, {15, 15}, {20, 5}},
       {{kLandsOnKeyframe, IDNO}},
       false},
      {"offset 0 asks once and moves nothing",
       {5, 6, 7},
       L"MarloMoveKeyframe",
       L"5 7 0",
       {L"Yes"},
       COrvexApp::script_success,
       Unmoved({5, 6, 7}),
       {{kLandsOnKeyframe, IDYES}}},
      {"a negative offset moves the earlier ones first",
       {10, 20, 30},
       L"MarloMoveKeyframe",
       L"10 30 -10",
       {},
       COrvexApp::script_success,
       {{0, 10}, {10, 20}, {20, 30}},
       {}},
      {"first tick 10: the offset prompt refuses -11 and takes -10",
       {10, 20},
       L"MarloMoveKeyframe",
       L"10 20 -11 -10",
       {},
       COrvexApp::script_success,
       {{0, 10}, {10, 20}},
       {}},
      {"Enter at the last tick moves the first tick only",
       {10, 20},
       L"MarloMoveKeyframe",
       L"10 _Enter 5",
       {},
       COrvexApp::script_success,
       {{15, 10}, {20, 20}},
       {}},
      {"past the last tick: asked once, Yes deletes them",
       {0, 2147483600, 2147483640},
       L"MarloMoveKeyframe",
       L"0 2147483647 100",
       {L"Yes"},
       COrvexApp::script_success,
       {{100, 0}},
       {{kLeavesRange, IDYES}}},
      {"past the last tick, No: nothing changes",
       {0, 2147483600},
       L"MarloMoveKeyframe",
       L"0 2147483647 100",
       {L"No"},
       COrvexApp::script_failed,
       Unmoved({0, 2147483600}),
       {{kLeavesRange, IDNO}},
       false},
      {"an unanswered offset changes nothing",
       {0, 10},
       L"MarloMoveKeyframe",
       L"0 10",
       {},
       COrvexApp::script_failed,
       Unmoved({0, 10}),
       {},
       false},
      // ---- copy
      {"copy onto a keyframe replaces its contents",
       {0, 10},
       L"MarloCopyKeyframe",
       L"0 10",
       {},
       COrvexApp::script_success,
       {{0, 0}, {10, 0}},
       {}},
      {"copy from an empty tick changes nothing",
       {0, 10},
       L"MarloCopyKeyframe",
       L"5 20",
       {},
       COrvexApp::script_success,
       Unmoved({0, 10}),
       {}},
      {"Enter at the source takes the current tick",
       {0, 10},
       L"MarloCopyKeyframe",
       L"_Enter 30",
       {},
       COrvexApp::script_success,
       {{0, 0}, {10, 10}, {30, 0}},
       {}},
      {"copy onto the same tick: success without a refresh",
       {0, 10},
       L"MarloCopyKeyframe",
       L"10 10",
       {},
       COrvexApp::script_success,
       Unmoved({0, 10}),
       {},
       false},
      // ---- delete
      {"delete from 3 to 12",
       {0, 5, 10, 15},
       L"MarloDeleteKeyframe",
       L"3 12",
       {},
       COrvexApp::script_success,
       Unmoved({0, 15}),
       {}},
      {"delete from 0 to 2147483647 at once",
       {0, 7, kLastTick},
       L"MarloDeleteKeyframe",
       L"0 2147483647",
       {},
       COrvexApp::script_success,
       {},
       {}},
      {"delete all",
       {0, 5},
       L"MarloDeleteKeyframe",
       L"_All",
       {},
       COrvexApp::script_success,
       {},
       {}},
      {"an end before the start is refused",
       {3, 5, 7},
       L"MarloDeleteKeyframe",
       L"5 3 5",
       {},
       COrvexApp::script_success,
       Unmoved({3, 7}),
       {}},
      {"Enter at the end deletes the start tick",
       {3, 5, 7},
       L"MarloDeleteKeyframe",
       L"5 _Enter",
       {},
       COrvexApp::script_success,
       Unmoved({3, 7}),
       {}},
      {"an unanswered end changes nothing",
       {3, 5},
       L"MarloDeleteKeyframe",
       L"3",
       {},
       COrvexApp::script_failed,
       Unmoved({3, 5}),
       {},
       false},
      // ---- scale
      {"by 2 after pivot 10: the later ones first",
       {10, 15, 20},
       L"MarloScaleKeyframes",
       L"10 2 _After",
       {},
       COrvexApp::script_success,
       {{10, 10}, {20, 15}, {30, 20}},
       {}},
      {"by 0.5 before pivot 10: 3 lands on 6.5 rounded up",
       {3, 10},
       L"MarloScaleKeyframes",
       L"10 0.5 _Before",
       {},
       COrvexApp::script_success,
       {{7, 3}, {10, 10}},
       {}},
      {"by 2 before pivot 10: below 0 asked once, Yes deletes",
       {1, 2, 6, 10},
       L"MarloScaleKeyframes",
       L"10 2 _Before",
       {L"Yes"},
       COrvexApp::script_success,
       {{2, 6}, {10, 10}},
       {{kBelowZero, IDYES}}},
      {"below 0, No: nothing changes",
       {1, 2, 6, 10},
       L"MarloScaleKeyframes",
       L"10 2 _Before",
       {L"No"},
       COrvexApp::script_failed,
       Unmoved({1, 2, 6, 10}),
       {{kBelowZero, IDNO}},
       false},
      {"beyond the last tick counts as below 0",
       {10, 2000000000},
       L"MarloScaleKeyframes",
       L"0 2 _After",
       {L"Yes"},
       COrvexApp::script_success,
       {{20, 10}},
       {{kBelowZero, IDYES}}},
      {"crowding onto kept keyframes asks once; Yes replaces them",
       {10, 11, 12, 13, 14},
       L"MarloScaleKeyframes",
       L"10 0.5 _After",
       {L"Yes"},
       COrvexApp::script_success,
       {{10, 10}, {11, 12}, {12, 14}},
       {{kLandsOnKeyframe, IDYES}}},
      {"crowding, No: what was done stays",
       {10, 12, 13, 14},
       L"MarloScaleKeyframes",
       L"10 0.5 _After",
       {L"No"},
       COrvexApp::script_failed,
       {{10, 10}, {11, 12}, {12, 13}, {14, 14}},
       {{kLandsOnKeyframe, IDNO}},
       false},
      {"Enter at the side scales both",
       {5, 10, 15},
       L"MarloScaleKeyframes",
       L"10 2 _Enter",
       {},
       COrvexApp::script_success,
       {{0, 5}, {10, 10}, {20, 15}},
       {}},
      {"No on the before side leaves the after side alone",
       {2, 15},
       L"MarloScaleKeyframes",
       L"10 2 _Both",
       {L"No"},
       COrvexApp::script_failed,
       Unmoved({2, 15}),
       {{kBelowZero, IDNO}},
       false},
      {"a factor below 1e-6 is asked again",
       {10, 15},
       L"MarloScaleKeyframes",
       L"10 0.0000001 2 _After",
       {},
       COrvexApp::script_success,
       {{10, 10}, {20, 15}},
       {}},
  };
  int boxes = 0;
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one document and the boxes of earlier cases stay in it, so each case needs a
    // name of its own for the script to pick the right box.
    const std::wstring name = L"Box" + std::to_wstring(++boxes);
    const GUID box = KeyedBox(name, c.before);
    // Comes after the box is built and before the answers are queued, so that the log read by
    // Questions() covers this run alone.
    orvex::ResetUserInput();
    for (const wchar_t* answer : c.answers) orvex::QueueUserTextAnswer(answer);
    const int refreshesBefore = Refreshes();
    // For the first case this gives "-_MarloMoveKeyframe _Object Box1 _Enter 0 20 10": _Object
    // chooses the kind of entity, the name picks the box, _Enter ends the picking, and the
    // remaining words answer the command's prompts.
    const std::wstring script =
        std::wstring(L"-_") + c.command + L" _Object " + name + L" _Enter " + c.words;
    EXPECT_EQ(c.result, OrvexApp().RunScriptEx(script.c_str(), 0)) << host.Printed();
    EXPECT_EQ(c.after, KeysOf(box));
    EXPECT_EQ(c.asked, Questions());
    // An answer still queued means that the run asked fewer questions than the case provides for.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
    // Compares just whether the count rose, so a command may request more than one redraw without
    // failing the case.
    EXPECT_EQ(c.refreshed, Refreshes() > refreshesBefore);
  }
}

TEST_F(KeyframeTickCommand, EveryPickedEntityIsChangedAndAQuestionIsAskedOncePerRun) {
  // Both boxes' 20 lands on their 30; the run asks once.
  const GUID first = KeyedBox(L"First", {10, 20, 30});
  const GUID second = KeyedBox(L"Second", {10, 20, 30});
  // Picked between the two keyed boxes: an entity without animation must neither stop the run nor
  // gain keyframes.
  const GUID plain = KeyedBox(L"Plain", {});
  // One answer for two collisions. The Yes given for the first box has to carry over to the
  // second, since nothing is queued for another question.
  orvex::QueueUserTextAnswer(L"Yes");
  EXPECT_EQ(
      COrvexApp::script_success,
      OrvexApp().RunScriptEx(L"-_MarloMoveKeyframe _Object First Plain Second _Enter 10 20 10", 0));
  // In each box 20 replaces the contents at 30 and then 10 moves to the freed 20. The contents
  // made at 30 are gone.
  const Keys moved = {{20, 10}, {30, 20}};
  EXPECT_EQ(moved, KeysOf(first));
  EXPECT_EQ(moved, KeysOf(second));
  EXPECT_EQ(Keys{}, KeysOf(plain));
  EXPECT_EQ((Asked{{kLandsOnKeyframe, IDYES}}), Questions());
}

TEST_F(KeyframeTickCommand, OtherKindsOfEntityAreChangedThroughTheirHandles) {
  // The document's own keyframes.
  {
    // The inner block ends this handle's life before the script runs, and the check below opens a
    // new one, so the result is not read through a handle that predates the command.
    Marlo2SDK::CMarloDocument document;
    for (int tick : {0, 5, 10}) document.Keyframes()->AddKeyframe(tick);
  }
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloDeleteKeyframe _Document 0 5", 0));
  Marlo2SDK::CMarloDocument document;
  XG_SimpleArray<int> ticks;
  document.Keyframes()->KeyframeTicks(GUID{}, ticks, true);
  // Has to be an ASSERT: if the list were empty, going on to ticks[0] would read past its end.
  ASSERT_EQ(1, ticks.Count());
  EXPECT_EQ(10, ticks[0]);
}

TEST_F(KeyframeTickCommand, RemoveKeyframesEmptiesThePickedObjectsWithoutARefresh) {
  const GUID keyed = KeyedBox(L"Keyed", {0, 10, 20});
  const GUID other = KeyedBox(L"Other", {0, 10});
  const GUID plain = KeyedBox(L"Plain", {});
  const int before = Refreshes();
  // This command takes object names directly, without the _Object word that the tick commands
  // need. Other is left out of the pick to show that its keyframes survive.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloRemoveKeyframes Keyed Plain _Enter", 0));
  EXPECT_EQ(Keys{}, KeysOf(keyed));
  EXPECT_EQ(Unmoved({0, 10}), KeysOf(other));
  EXPECT_EQ(Keys{}, KeysOf(plain));
  EXPECT_EQ(before, Refreshes());
  // The selection answers the getter.
  host.Doc().LookupObject(other)->Select(true);
  // The script holds no names this time; the object selected beforehand stands in for the pick. It
  // is looked up by id just before use, because a commit may have replaced the host object since
  // the box was made.
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_MarloRemoveKeyframes", 0));
  EXPECT_EQ(Keys{}, KeysOf(other));
  // Nothing picked: cancelled.
  host.Doc().LookupObject(other)->Select(false);
  EXPECT_EQ(COrvexApp::script_failed, OrvexApp().RunScriptEx(L"-_MarloRemoveKeyframes", 0));
}

// Three runs build on one another, each starting from the ticks the last one left, so changing the
// numbers of one run shifts the expectations after it.
TEST_F(KeyframeTickCommand, ScalingAllEntitiesScalesLoopRangesAndTheRenderRange) {
  auto setLoop = [](const GUID& box, int start, int stop) {
    CMarloSmartObject handle(box);
    handle.Properties()->SetLoopStartTick(start);
    handle.Properties()->SetLoopStopTick(stop);
  };
  // Returns both ends as a pair so that one comparison covers the whole range, as render does
  // below.
  auto loop = [](const GUID& box) {
    CMarloSmartObject handle(box);
    return std::make_pair(handle.Properties()->LoopStartTick(),
                          handle.Properties()->LoopStopTick());
  };
  auto setRender = [](int start, int stop) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->AnimationProperties()->SetStartTick(start);
    document.DocumentProperties()->AnimationProperties()->SetStopTick(stop);
  };
  auto render = [] {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloAnimationProperties* p = document.DocumentProperties()->AnimationProperties();
    return std::make_pair(p->StartTick(), p->StopTick());
  };
  const GUID wide = KeyedBox(L"Wide", {0, 10, 100});
  const GUID narrow = KeyedBox(L"Narrow", {0, 50});
  setLoop(wide, 20, 40);
  // Chosen so that both ends meet when scaled about 10 by 0.1: 11 gives 10.1 and 12 gives 10.2,
  // and both round to 10.
  setLoop(narrow, 11, 12);
  setRender(0, 99);

  // Picked entities: their keyframes only.
  EXPECT_EQ(
      COrvexApp::script_success,
      OrvexApp().RunScriptEx(L"-_MarloScaleKeyframes _Object Narrow _Enter 10 0.1 _After", 0));
  // 50 gives 10 + 4 = 14, while 0 lies before the pivot and stays. The loop and render ranges
  // checked next must not have changed, because the entity was picked and not reached through
  // _All.
  EXPECT_EQ((Keys{{0, 0}, {14, 50}}), KeysOf(narrow));
  EXPECT_EQ(std::make_pair(11, 12), loop(narrow));
  EXPECT_EQ(std::make_pair(0, 99), render());

  // All: every animated entity, with the loop ranges and the render range.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloScaleKeyframes _All 10 0.1 _After", 0));
  // 100 gives 10 + 9 = 19. The keyframe at 10 is on the pivot and the one at 0 is before it, so
  // both stay.
  EXPECT_EQ((Keys{{0, 0}, {10, 10}, {19, 100}}), KeysOf(wide));
  // Starts from 14, where the first run left the contents of 50: 10.4 rounds to 10. Narrow has no
  // keyframe at 10, so there is no collision and no question to answer.
  EXPECT_EQ((Keys{{0, 0}, {10, 50}}), KeysOf(narrow));
  // 20..40 gives 11..13; 11..12 collapses onto 10 and keeps its length.
  EXPECT_EQ(std::make_pair(11, 13), loop(wide));
  EXPECT_EQ(std::make_pair(10, 11), loop(narrow));
  // The start lies before the pivot; 99 gives 18.9, rounded 19.
  EXPECT_EQ(std::make_pair(0, 19), render());

  // Before the pivot, a start scaled below 0 starts at 0 (the keyframes at
  // 0 go on Yes).
  setRender(4, 20);
  // Clears the log so that the last check sees the questions of the third run alone.
  orvex::ResetUserInput();
  orvex::QueueUserTextAnswer(L"Yes");
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloScaleKeyframes _All 10 3 _Before", 0));
  // 4 gives 10 - 18 = -8, which is held at 0 instead of being dropped as a keyframe would be. The
  // stop at 20 is after the pivot and stays.
  EXPECT_EQ(std::make_pair(0, 20), render());
  // The keyframe at 0 gives 10 - 30 = -20 and is deleted on Yes; those at 10 and 19 are not before
  // the pivot. Narrow has a keyframe at 0 as well, yet the run asks once for both boxes.
  EXPECT_EQ((Keys{{10, 10}, {19, 100}}), KeysOf(wide));
  EXPECT_EQ((Asked{{kBelowZero, IDYES}}), Questions());
}

}  // namespace
