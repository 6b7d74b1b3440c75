// What an object pick brings beside the object: the other members of its
// group when group selection is on, and the point where it was picked
// ("Name@x,y,z"), which on a curve is the closest curve point with its
// parameter, or the curve's start without a point.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XG_Group.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "TestCommands.h"

namespace {

using host_test::TestCommand;

constexpr GUID kPickCommandId = {0x5C41D7E0, 0x33AA, 0x4B1C, {0x8D, 0x02, 0, 0, 0, 0, 0, 0x70}};

// What a pick answered, per object: its name, and its point and curve
// parameter when it has them.
struct Pick {
  std::wstring name;
  bool hasPoint = false;
  XG_3dPoint point;
  bool onCurve = false;
  double parameter = 0.0;
};

struct Picked {
  // Starts at no_result, so a script that did not run the command cannot be taken for a pick.
  COrvexGet::result result = COrvexGet::no_result;
  std::vector<Pick> picks;
};

// Runs a command whose getter takes objects until Enter (group selection as
// given) from the scripted words.
Picked RunPick(const std::vector<std::wstring>& words, bool groups) {
  Picked picked;
  // The lambda writes to picked and reads groups by reference, which works because RunScript runs
  // the command before this function returns.
  TestCommand command(kPickCommandId, L"TestPickWithPoints", [&](const COrvexCommandContext&) {
    COrvexGetObject get;
    get.EnableGroupSelect(groups);
    get.EnableSubObjectSelect(false);
    // At least one object and no upper limit, so the getter goes on asking until it meets the
    // empty word that stands for Enter. The word lists in the tests therefore end in L"".
    picked.result = get.GetObjects(1, 0);
    for (int i = 0; i < get.ObjectCount(); ++i) {
      Pick pick;
      pick.name = get.Object(i)->Attributes().Name().Array();
      pick.hasPoint = get.PickPoint(i, pick.point);
      pick.onCurve = get.CurveParameter(i, pick.parameter);
      picked.picks.push_back(pick);
    }
    return COrvexCommand::success;
  });
  // Leftover answers would be read as the first words of this run. All words are queued before the
  // script starts, because the getter takes them while RunScript is running.
  orvex::ResetUserInput();
  for (const std::wstring& word : words) orvex::QueueUserTextAnswer(word);
  OrvexApp().RunScript(L"_TestPickWithPoints", 0);
  orvex::ResetUserInput();
  return picked;
}

std::vector<std::wstring> Names(const Picked& picked) {
  std::vector<std::wstring> names;
  for (const Pick& pick : picked.picks) names.push_back(pick.name);
  return names;
}

class ObjectGetterPicks : public ::testing::Test {
 protected:
  ObjectGetterPicks() {
    // The picks go by name, so each box has its own. The fourth name contains @ and three numbers,
    // so it looks like a name with a point.
    host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Ball");
    host.AddBox(XG_3dPoint(2, 0, 0), XG_3dPoint(3, 1, 1), L"Crate");
    host.AddBox(XG_3dPoint(4, 0, 0), XG_3dPoint(5, 1, 1), L"Lid");
    host.AddBox(XG_3dPoint(6, 0, 0), XG_3dPoint(7, 1, 1), L"Odd@1,2,3");
    // A rail from (0,0,0) to (10,0,0): its parameter runs 0 to 1.
    host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0), L"Rail");
    // Group "Box": Lid first, then Crate.
    XG_Group group;
    group.SetName(L"Box");
    // Added in the reverse of the order in which the document got them, so the tests can tell the
    // group's order from the document's.
    group.AddMember(Id(L"Lid"));
    group.AddMember(Id(L"Crate"));
    EXPECT_GE(host.Doc().GroupTable().AddGroup(group), 0);
  }

  GUID Id(const wchar_t* name) const {
    COrvexObjectIterator it(host.Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->Attributes().Name() == name) return object->ModelObjectId();
    }
    // Marks the test as failed but does not leave the function, so a return value is still needed.
    ADD_FAILURE() << "no object named that";
    return GUID();
  }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(ObjectGetterPicks, GroupSelectionBringsTheWholeGroupInItsOrder) {
  struct Case {
    const char* name;
    std::vector<std::wstring> words;
    bool groups;
    std::vector<std::wstring> picked;
  };
  // Picking Crate gives Lid and then Crate, the group's order. After Ball, the word Lid puts Lid
  // and its fellow member Crate behind what is already picked.
  const Case cases[] = {
      {"a member brings the group, in the group's order", {L"Crate", L""}, true,
       {L"Lid", L"Crate"}},
      {"members picked already are left out", {L"Ball", L"Lid", L""}, true,
       {L"Ball", L"Lid", L"Crate"}},
      {"an object in no group comes alone", {L"Ball", L""}, true, {L"Ball"}},
      {"group selection off: the member alone", {L"Crate", L""}, false, {L"Crate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picked picked = RunPick(c.words, c.groups);
    EXPECT_EQ(COrvexGet::object, picked.result);
    EXPECT_EQ(c.picked, Names(picked));
  }
}

TEST_F(ObjectGetterPicks, AWordEndingInAPointGivesThePickPoint) {
  struct Case {
    const char* name;
    std::wstring word;
    std::wstring object;
    bool hasPoint;
    XG_3dPoint point;
  };
  // The whole word is tried as a name before it is split, so Odd@1,2,3 has no point. With @7,0,1
  // behind it, the split comes at the last @.
  const Case cases[] = {
      {"a name alone has no point", L"Ball", L"Ball", false, XG_3dPoint()},
      {"name@x,y,z", L"Ball@0.5,1,0.25", L"Ball", true, XG_3dPoint(0.5, 1, 0.25)},
      {"name@x,y lies at z 0", L"Crate@2,3", L"Crate", true, XG_3dPoint(2, 3, 0)},
      {"a whole word that is a name is the name", L"Odd@1,2,3", L"Odd@1,2,3", false,
       XG_3dPoint()},
      {"a name holding @ and a point", L"Odd@1,2,3@7,0,1", L"Odd@1,2,3", true,
       XG_3dPoint(7, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picked picked = RunPick({c.word, L""}, false);
    ASSERT_EQ(1u, picked.picks.size());
    EXPECT_EQ(c.object, picked.picks[0].name);
    EXPECT_EQ(c.hasPoint, picked.picks[0].hasPoint);
    // Without a pick point the value is not compared: the flag alone tells whether it means
    // something.
    if (c.hasPoint) {
      EXPECT_TRUE(picked.picks[0].point == c.point);
    }
    EXPECT_FALSE(picked.picks[0].onCurve);
  }
}

TEST_F(ObjectGetterPicks, TextAfterTheAtThatIsNoPointIsRefusedAndAskedAgain) {
  host.ClearPrinted();
  // Each refused word uses up one answer and the getter asks again, so the third word gives the
  // one pick.
  const Picked picked = RunPick({L"Ball@up", L"Ball@1,2,x", L"Crate", L""}, false);
  EXPECT_EQ(std::vector<std::wstring>{L"Crate"}, Names(picked));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"Not a point (x,y,z) after @: up"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"Not a point (x,y,z) after @: 1,2,x"));
  // A name that is no object stays refused as a name.
  host.ClearPrinted();
  const Picked unknown = RunPick({L"Nobody@1,2,3", L"Ball", L""}, false);
  EXPECT_EQ(std::vector<std::wstring>{L"Ball"}, Names(unknown));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"No object is named Nobody."));
}

TEST_F(ObjectGetterPicks, ACurveIsPickedAtItsClosestPointOrAtItsStart) {
  struct Case {
    const char* name;
    std::wstring word;
    XG_3dPoint point;
    double parameter;
  };
  // The rail is 10 long with a parameter from 0 to 1, so x 2.5 gives 2.5 / 10 = 0.25. A point
  // beyond the end is held at x 10, parameter 1. Unlike a box, a curve has a pick point even when
  // the word gives none.
  const Case cases[] = {
      {"no point: the start", L"Rail", XG_3dPoint(0, 0, 0), 0.0},
      {"off the curve: the closest curve point", L"Rail@2.5,4,0", XG_3dPoint(2.5, 0, 0), 0.25},
      {"beyond the end: the end", L"Rail@15,1,1", XG_3dPoint(10, 0, 0), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picked picked = RunPick({c.word, L""}, false);
    ASSERT_EQ(1u, picked.picks.size());
    const Pick& pick = picked.picks[0];
    EXPECT_TRUE(pick.hasPoint);
    EXPECT_TRUE(pick.onCurve);
    EXPECT_NEAR(c.point.x, pick.point.x, 1e-9);
    EXPECT_NEAR(c.point.y, pick.point.y, 1e-9);
    EXPECT_NEAR(c.point.z, pick.point.z, 1e-9);
    EXPECT_NEAR(c.parameter, pick.parameter, 1e-9);
  }
}

TEST(ObjectGetterPicksDeathTest, SubObjectsCannotBeTurnedOn) {
  COrvexGetObject get;
  // EXPECT_DEATH runs the call in a child process and looks for the text in its error output, so
  // the test program itself goes on.
  EXPECT_DEATH(get.EnableSubObjectSelect(true), "EnableSubObjectSelect");
}

}  // namespace
