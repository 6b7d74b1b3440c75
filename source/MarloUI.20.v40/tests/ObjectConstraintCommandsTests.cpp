// The object constraint commands on the initialised UI (the curve commands
// key the timeline window's last tick): the records and keyframes written,
// which end of a curve the objects start from, a record reused by a second
// run, the look-along type that does not carry over, self targets refused,
// the heading from a point or an object's own axis, the zero heading refused,
// and the manager.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_3dVector.h>
#include <XG_Xform.h>
#include <win32/UserInput.h>

#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

#include "CMarloApp.h"
#include "CMarloEntityHolder.h"
#include "CMarloEventSink.h"
#include "CMarloSmartObject.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloConstraint;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloObjectProperties;
using marloui_testing::CommandIdentity;

// Headings are unit vectors made from picked points.
constexpr double kHeadingTolerance = 1e-9;

// Reads the text through the UI's own lookup, so a test that searches printed output for a message
// compares it in whatever language the UI runs in.
std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

// One constraint record and its keyframed param and weight at tick 0 and at
// the last tick (-1 where the keyframe holds none).
struct Record {
  GUID target;
  GUID type;
  // The -1 defaults stay when a tick has no keyframe or its keyframe has no parameter for this
  // constraint. A stored 0 is a real value, the start of a curve, so 0 could not mark "not keyed".
  double paramAtStart = -1;
  int weightAtStart = -1;
  double paramAtEnd = -1;
  int weightAtEnd = -1;
};

// The source of change of every constraint commit, as the sinks see it.
class SourceRecorder : public Marlo2SDK::CMarloEventSink {
 public:
  // Registration lasts as long as the object lives, so where a test declares the recorder decides
  // which commits are counted. Declared after the setup and just before the run, it sees the
  // command's commits alone.
  SourceRecorder() { RegisterSink(true); }
  ~SourceRecorder() override { RegisterSink(false); }
  void OnEntityConstraintsChanged(const UUID& entityId, const Marlo2SDK::IMarloConstraints&,
                                  const Marlo2SDK::IMarloConstraints&,
                                  const CMarloEntity::eEntityType& type) override {
    // The event carries only an id and a type, so the entity is opened here to ask it for its
    // source. An entity that cannot be opened is recorded as 0, which keeps one entry per event
    // and makes a comparison fail instead of going through an empty holder.
    const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
    sources.push_back(!entity ? 0 : entity->SourceOfChange());
  }
  std::vector<DWORD> sources;
};

// Googletest builds a new fixture for each test, so the commands below start every test with fresh
// state. Within one test they are shared by all its cases, and the carry-over tests depend on
// that.
class ObjectConstraintCommands : public marloui_testing::UiManagerTest,
                                 protected marloui_testing::CommandRuns {
 protected:
  ObjectConstraintCommands() {
    // The weight belongs to the application's settings and outlives the fixture. It is saved
    // before it is changed, and the destructor puts it back so that later tests do not run with
    // 70.
    m_weight = Marlo2SDK::MarloApp().AppSettings()->ObjectDefaultWeight();
    // Not the built-in weight, to see the setting taken.
    Marlo2SDK::MarloApp().AppSettings()->SetObjectDefaultWeight(70);
  }
  ~ObjectConstraintCommands() override {
    Marlo2SDK::MarloApp().AppSettings()->SetObjectDefaultWeight(m_weight);
  }

  // A box named so, at x, and its id.
  GUID Box(const wchar_t* name, double x) const {
    return host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2), name)->ModelObjectId();
  }
  // A straight curve along x from 0 to 10.
  GUID Curve(const wchar_t* name) const {
    // The length of 10 puts the middle at x = 5, so the picks used below fall clearly on one side
    // or exactly on the tie.
    return host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0), name)->ModelObjectId();
  }
  // Clears the selection first, because the cases of a test share one document and objects from an
  // earlier case would otherwise be constrained too. Every id must name an object that is in the
  // document.
  void SelectOnly(const std::vector<GUID>& ids) const {
    host.Doc().UnselectAll();
    for (const GUID& id : ids) host.Doc().LookupObject(id)->Select(true);
  }

  // Opens its own handle on the object instead of asking the command, so it shows what the run
  // left on the object. The result has one entry per constraint, in enumeration order, and is
  // empty for an object without constraints.
  static std::vector<Record> Records(const GUID& id, int lastTick) {
    std::vector<Record> records;
    CMarloSmartObject handle(id);
    Marlo2SDK::IMarloObjectConstraints* constraints = handle.ObjectConstraints();
    // The enumerator's position is kept in the constraints object, so it is reset before the first
    // NextConstraint; the walk ends at null.
    constraints->ResetConstraintEnumerator();
    for (IMarloConstraint* c = constraints->NextConstraint(); c != nullptr;
         c = constraints->NextConstraint()) {
      Record record{c->Target(), c->Type()};
      // Writes to param and weight only when both the keyframe and its entry for this constraint
      // exist; otherwise the record keeps its -1 values.
      const auto read = [&](int tick, double& param, int& weight) {
        IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(tick);
        // A keyframe holds its parameters by constraint id, so two constraints keyed at the same
        // tick are read apart.
        IMarloKeyframeConstraintParameter* p =
            keyframe != nullptr ? keyframe->ConstraintParameter(c->Id()) : nullptr;
        if (p == nullptr) return;
        param = p->Param();
        weight = p->Weight();
      };
      read(0, record.paramAtStart, record.weightAtStart);
      read(lastTick, record.paramAtEnd, record.weightAtEnd);
      records.push_back(record);
    }
    return records;
  }

  static XG_3dVector Heading(const GUID& id) {
    CMarloSmartObject handle(id);
    return handle.ObjectProperties()->ConstraintHeading();
  }

  static int LastTick() { return MarloUI().TimelineDlg()->LastTick(); }

  // Constructing a command also makes it the one its accessor returns, as the identity test checks
  // for heading and lookAlong. The look commands run the heading command by name, so heading has
  // to exist even in tests that never mention it.
  CMarloObjectConstraintHeadingCmd heading;
  CMarloObjectConstraintLookAlongCmd lookAlong;
  CMarloObjectConstraintLookAtCmd lookAt;
  CMarloObjectConstraintManagerCmd manager;
  CMarloObjectConstraintToPathCmd toPath;
  CMarloObjectConstraintToPivotCmd toPivot;

 private:
  // The constructor overwrites this with the setting's real value before the destructor can use
  // it.
  int m_weight = 100;
};

TEST_F(ObjectConstraintCommands, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const CommandIdentity identities[] = {
      {&heading,
       L"MarloChangeConstraintHeading",
       2000,
       L"object_properties.htm#MarloChangeConstraintHeading_command",
       {0x53D6797C, 0xBD92, 0x4ADF, {0xBB, 0x5D, 0xA7, 0xA4, 0x5B, 0xB1, 0xF1, 0x24}}},
      {&lookAlong,
       L"MarloConstrainObjectLookAlong",
       7705,
       L"object_properties.htm#MarloConstrainObjectLookAlong_command",
       {0xFB99B90B, 0x23DE, 0x4FA2, {0xB5, 0x05, 0x36, 0xE9, 0x40, 0x7F, 0x63, 0xE0}}},
      {&lookAt,
       L"MarloConstrainObjectLookAt",
       7605,
       L"object_properties.htm#MarloConstrainObjectLookAt_command",
       {0xDC3C5F99, 0x47B0, 0x4AAB, {0xBA, 0xF4, 0xC2, 0x6A, 0x8A, 0x64, 0xA3, 0xB0}}},
      {&toPath,
       L"MarloConstrainObjectToPath",
       7402,
       L"object_properties.htm#MarloConstrainObjectToPath_command",
       {0x8C3C2A0F, 0xE3EA, 0x45F7, {0x99, 0x79, 0x3B, 0xAC, 0xAA, 0x33, 0xE0, 0x8A}}},
      {&toPivot,
       L"MarloConstrainObjectToPivot",
       7303,
       L"object_properties.htm#MarloConstrainObjectToPivot_command",
       {0x7701CBAE, 0x5F8C, 0x4278, {0xB1, 0x5D, 0xAD, 0xCC, 0xA6, 0xCF, 0xAE, 0x9E}}},
  };
  // The table's commands share one check; the manager is checked apart below because it needs the
  // script command form of the identity.
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
  marloui_testing::ExpectCommandIdentity(marloui_testing::ScriptCommandIdentity{
      &manager,
      L"MarloObjectConstraintsManager",
      9700,
      L"object_properties.htm#MarloObjectConstraintsManager_command",
      {0xBF142CCE, 0x2C85, 0x46EF, {0x8E, 0x54, 0xC7, 0x69, 0x78, 0x24, 0x65, 0x20}}});
  // Other code reaches these two through their accessors, so the accessors must give the very
  // objects constructed here, not merely commands of the same class.
  EXPECT_EQ(&heading, TheObjectConstraintHeadingCmd());
  EXPECT_EQ(&lookAlong, TheObjectConstraintLookAlongCmd());
  // These texts are read in English, must exist and must hold no space. The scripted answers are
  // English words such as _ObjectAxis, and a space would split one into two answers.
  for (int id :
       {2002, 2003, 2005, 2006, 2007, 2008, 7600, 7601, 7602, 7700, 7701, 7702, 7706, 7707, 7708}) {
    const std::wstring english = MarloUI().LocalizedString(static_cast<UINT>(id), true).AsWide();
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_EQ(std::wstring::npos, english.find(L' ')) << id << " " << english.c_str();
  }
}

// ---- Look along and to path

TEST_F(ObjectConstraintCommands, CurveObjectsStartFromTheEndNearerThePick) {
  // Later reads use the literal 99 as the last tick. Should the timeline have another length, the
  // test stops here instead of reporting missing keyframes in every case.
  ASSERT_EQ(99, LastTick());
  struct Case {
    const char* name;
    CMarloCommand* command;
    // What follows the curve's name in the pick; the objects are the
    // selection.
    const wchar_t* pick;
    GUID type;
    // 0 is the start of the curve and 1 its end. The value expected at the last tick is 1 minus
    // this, since the objects travel to the opposite end.
    double paramAtStart;
  };
  // The curve runs from (0,0,0) to (10,0,0). A pick at x = 6 is 6 from the start and 4 from the
  // end, so tick 0 gets 1 and tick 99 gets 0. The pick (9,-3,0) lies off the curve but is still
  // nearer the end, about 3.2 against 9.5. At x = 5 the distances tie and the start wins; a bare
  // name with no point also gives the start.
  const Case cases[] = {
      {"to path, the start", &toPath, L"", kMarloConstraintToPath, 0},
      {"to path, near the start", &toPath, L"@2,1,0", kMarloConstraintToPath, 0},
      {"to path, the middle goes from the start", &toPath, L"@5,0,0", kMarloConstraintToPath, 0},
      {"to path, nearer the end", &toPath, L"@6,0,0", kMarloConstraintToPath, 1},
      {"look along, nearer the end", &lookAlong, L"@9,-3,0", kMarloConstraintLookAlong, 1},
      {"look along, the middle", &lookAlong, L"@5,0,0", kMarloConstraintLookAlong, 0},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier curves stay in the document, so each case needs its own name for the typed pick to
    // find its curve. The boxes can all be A and B because they are followed by id.
    const std::wstring name = L"Path" + std::to_wstring(++made);
    const GUID path = Curve(name.c_str());
    const GUID a = Box(L"A", 20);
    const GUID b = Box(L"B", 30);
    SelectOnly({a, b});
    SourceRecorder sources;
    std::vector<std::wstring> words;
    // The look commands run the heading command first: leave the heading.
    if (c.command == &lookAlong) words.push_back(L"_Leave");
    words.push_back(name + c.pick);
    ASSERT_EQ(COrvexCommand::success, RunScripted(*c.command, words));
    for (const GUID& id : {a, b}) {
      const std::vector<Record> records = Records(id, 99);
      ASSERT_EQ(1u, records.size());
      EXPECT_TRUE(IsEqualGUID(path, records[0].target));
      EXPECT_TRUE(IsEqualGUID(c.type, records[0].type));
      EXPECT_EQ(c.paramAtStart, records[0].paramAtStart);
      EXPECT_EQ(1 - c.paramAtStart, records[0].paramAtEnd);
      // 70 is the fixture's setting, not the built-in weight, so finding it at both ticks shows
      // that each keyframe took the default from the settings.
      EXPECT_EQ(70, records[0].weightAtStart);
      EXPECT_EQ(70, records[0].weightAtEnd);
    }
    // Two entries for two objects mean that each object was committed once. A second commit for
    // either, or one with another source, would change the list.
    EXPECT_EQ(std::vector<DWORD>({256, 256}), sources.sources);
  }
}

// The first pick, at x = 1, keys 0 then 1; the second, at x = 9, keys 1 then 0. One record shows
// that no duplicate was added for the same target and type, and the swapped values show that the
// old keyframes were overwritten.
TEST_F(ObjectConstraintCommands, ASecondLookAlongReusesTheRecordAndRewritesItsKeyframes) {
  const GUID path = Curve(L"Path");
  const GUID a = Box(L"A", 20);
  SelectOnly({a});
  ASSERT_EQ(COrvexCommand::success, RunScripted(lookAlong, {L"_Leave", L"Path@1,0,0"}));
  // Selected afresh so that the curve cannot be among the objects: if the first run left it
  // selected, it would be a self target and the second run would be refused.
  SelectOnly({a});
  ASSERT_EQ(COrvexCommand::success, RunScripted(lookAlong, {L"_Leave", L"Path@9,0,0"}));
  const std::vector<Record> records = Records(a, 99);
  ASSERT_EQ(1u, records.size());
  EXPECT_TRUE(IsEqualGUID(path, records[0].target));
  EXPECT_EQ(1.0, records[0].paramAtStart);
  EXPECT_EQ(0.0, records[0].paramAtEnd);
}

TEST_F(ObjectConstraintCommands, TheSecondLookAlongTypeDoesNotCarryOver) {
  const GUID path = Curve(L"Path");
  struct Case {
    const char* name;
    // Set on the command before the run, as the constraint section does.
    bool sectionSetsSecond;
    // "<object>" stands for the name of the case's own box, which is known only inside the loop.
    std::vector<std::wstring> words;
    GUID type;
  };
  // The order matters. The second case checks that the type chosen in the first is gone, so it
  // means something only straight after it. The last two set the second type from outside, first
  // keeping it and then overriding it with the option. With nothing selected, the heading step is
  // switched off by an option of the objects prompt instead of being answered with _Leave.
  const Case cases[] = {
      {"the list's second entry",
       false,
       {L"_ChangeHeading=_No", L"_Type=_PathUp", L"<object>", L"_Enter", L"Path"},
       kMarloConstraintLookAlongNormal},
      {"the next run starts at the first",
       false,
       {L"_ChangeHeading=_No", L"<object>", L"_Enter", L"Path"},
       kMarloConstraintLookAlong},
      {"the section's second type",
       true,
       {L"_ChangeHeading=_No", L"<object>", L"_Enter", L"Path"},
       kMarloConstraintLookAlongNormal},
      {"the list back at the first",
       true,
       {L"_ChangeHeading=_No", L"_Type=_WorldUp", L"<object>", L"_Enter", L"Path"},
       kMarloConstraintLookAlong},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name = L"Box" + std::to_wstring(++made);
    // Every case gets a new box, so the single record found on it comes from this run and not from
    // an earlier one. The step of 4 leaves a gap between boxes that are 2 wide.
    const GUID box = Box(name.c_str(), 20.0 + 4.0 * made);
    // Nothing selected: the objects prompt is asked, with its options.
    host.Doc().UnselectAll();
    if (c.sectionSetsSecond)
      TheObjectConstraintLookAlongCmd()->SetConstraintType(kMarloConstraintLookAlongNormal);
    std::vector<std::wstring> words;
    for (const std::wstring& word : c.words) words.push_back(word == L"<object>" ? name : word);
    ASSERT_EQ(COrvexCommand::success, RunScripted(lookAlong, words));
    const std::vector<Record> records = Records(box, 99);
    ASSERT_EQ(1u, records.size());
    EXPECT_TRUE(IsEqualGUID(path, records[0].target));
    EXPECT_TRUE(IsEqualGUID(c.type, records[0].type));
    // Checked after every run: the command is back at its first type whether the second came from
    // the option or from SetConstraintType.
    EXPECT_TRUE(IsEqualGUID(kMarloConstraintLookAlong, lookAlong.ConstraintType()));
  }
}

// ---- Look at and to pivot

TEST_F(ObjectConstraintCommands, PointConstraintsKeyTickZeroOnly) {
  // Unlike the curve commands, these two have no travel from one end to the other, so a single
  // keyframe with param 0 is enough.
  struct Case {
    const char* name;
    CMarloCommand* command;
    // Answers before the target.
    std::vector<std::wstring> before;
    GUID type;
  };
  const Case cases[] = {
      {"look at, the heading left", &lookAt, {L"_Leave"}, kMarloConstraintLookAt},
      {"to pivot", &toPivot, {}, kMarloConstraintToPivot},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name = L"Target" + std::to_wstring(++made);
    const GUID target = Box(name.c_str(), 0);
    const GUID a = Box(L"A", 20);
    SelectOnly({a});
    std::vector<std::wstring> words = c.before;
    words.push_back(name);
    ASSERT_EQ(COrvexCommand::success, RunScripted(*c.command, words));
    const std::vector<Record> records = Records(a, 99);
    ASSERT_EQ(1u, records.size());
    EXPECT_TRUE(IsEqualGUID(target, records[0].target));
    EXPECT_TRUE(IsEqualGUID(c.type, records[0].type));
    EXPECT_EQ(0.0, records[0].paramAtStart);
    EXPECT_EQ(70, records[0].weightAtStart);
    // The -1 shows that nothing was keyed for the constraint at the last tick; a keyframe written
    // there would have brought the weight 70.
    EXPECT_EQ(-1, records[0].weightAtEnd);
  }
}

TEST_F(ObjectConstraintCommands, ASelfTargetIsRefusedWithTheCommandsMessageAndNothingWritten) {
  struct Case {
    CMarloCommand* command;
    // Answers before the target.
    std::vector<std::wstring> before;
    int message;
  };
  // The two look commands ask for the heading before the target, so they need _Leave first; the
  // other two go straight to the target.
  const Case cases[] = {
      {&lookAt, {L"_Leave"}, 7604},
      {&lookAlong, {L"_Leave"}, 7704},
      {&toPath, {}, 7401},
      {&toPivot, {}, 7302},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The curve is among the objects and is the target.
    const std::wstring name = L"Self" + std::to_wstring(++made);
    // A curve serves all four commands. The curve commands turn a box away at the pick itself, so
    // with a box the self target check would never be reached.
    const GUID self = Curve(name.c_str());
    const GUID other = Box(L"Other", 20);
    SelectOnly({other, self});
    // Output gathers over the cases, so it is cleared to keep an earlier case's text from being
    // searched.
    host.ClearPrinted();
    std::vector<std::wstring> words = c.before;
    words.push_back(name);
    // A self target ends the command with failure, unlike a cancelled or empty pick, which gives
    // cancel.
    EXPECT_EQ(COrvexCommand::failure, RunScripted(*c.command, words));
    EXPECT_NE(std::wstring::npos, host.Printed().find(Text(c.message) + L"\n"))
        << host.Printed().c_str();
    // The box alone would have been a valid object for this target. It must stay untouched too, so
    // the refusal has to come before anything is written to any of the objects.
    for (const GUID& id : {self, other}) {
      CMarloSmartObject handle(id);
      EXPECT_FALSE(handle.IsAnimated());
    }
  }
}

TEST_F(ObjectConstraintCommands, RefusedAndCancelledPicksWriteNothing) {
  const GUID a = Box(L"A", 20);
  Box(L"Crate", 40);
  struct Case {
    const char* name;
    CMarloCommand* command;
    bool selected;
    std::vector<std::wstring> words;
  };
  // A refused pick does not end the command: after Crate the target prompt still waits, so that
  // case needs "!" to finish. Enter with nothing picked counts as cancel at either prompt.
  const Case cases[] = {
      {"Enter at the objects prompt", &toPivot, false, {L"_Enter"}},
      {"Enter at the target prompt", &toPivot, true, {L"_Enter"}},
      {"cancel at the target prompt", &lookAt, true, {L"_Leave", L"!"}},
      {"a box is no curve: refused, then cancel", &toPath, true, {L"Crate", L"!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a selection the command skips the objects prompt, so this choice decides which prompt
    // the first word answers.
    if (c.selected)
      SelectOnly({a});
    else
      host.Doc().UnselectAll();
    EXPECT_EQ(COrvexCommand::cancel, RunScripted(*c.command, c.words));
    CMarloSmartObject handle(a);
    EXPECT_FALSE(handle.IsAnimated());
  }
}

// ---- MarloChangeConstraintHeading

TEST_F(ObjectConstraintCommands, HeadingFromAPointOrEachObjectsOwnAxis) {
  const GUID plain = Box(L"Plain", 0);
  const GUID turned = Box(L"Turned", 10);
  {
    // The turned object's pivot is turned a quarter about z.
    CMarloSmartObject handle(turned);
    // The inner block matters: the handle commits its changes when it goes out of scope, so the
    // command later finds the object animated and turned.
    ASSERT_TRUE(handle.Animate());
    XG_Xform quarter;
    ASSERT_TRUE(quarter.Rotation(std::numbers::pi / 2, XG_3dVector(0, 0, 1), XG_3dPoint(0, 0, 0)));
    // The quarter turn is multiplied from the left, so it applies after the object's present
    // transform. The object's X axis then points along world Y and its Y axis along world -X, as
    // the cases expect.
    handle.ObjectProperties()->SetObjectXform(quarter * handle.ObjectProperties()->ObjectXform());
  }
  {
    CMarloSmartObject handle(plain);
    ASSERT_TRUE(handle.Animate());
  }
  // Adds half of each of the two pivots, which gives their mean, the base point the command
  // measures a heading from. The pivots are read back from the handles because the turn above may
  // have moved one of them.
  XG_3dPoint base(0, 0, 0);
  for (const GUID& id : {plain, turned}) {
    CMarloSmartObject handle(id);
    const XG_3dPoint pivot = handle.Pivot();
    base = XG_3dPoint(base.x + pivot.x / 2, base.y + pivot.y / 2, base.z + pivot.z / 2);
  }
  // Typed in full, so that the base point comes back exactly.
  const auto word = [](const XG_3dPoint& p) {
    // A double in this format takes at most 24 characters, so three of them with two commas need
    // 74 and fit well within 128.
    wchar_t text[128];
    std::swprintf(text, 128, L"%.17g,%.17g,%.17g", p.x, p.y, p.z);
    return std::wstring(text);
  };
  struct Case {
    const char* name;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    XG_3dVector plainHeading;
    XG_3dVector turnedHeading;
  };
  // Headings carry over from case to case. The point 4 above the base gives (0,0,4), stored as the
  // unit vector (0,0,1), so _Remove in the next case has a real change to make to reach X. In the
  // last case the base point gives a zero vector with no direction; the prompt asks again, and the
  // point 2 lower in y gives (0,-1,0).
  const Case cases[] = {
      {"object axis X: each object's own",
       {L"_ObjectAxis", L"_X"},
       COrvexCommand::success,
       XG_3dVector(1, 0, 0),
       XG_3dVector(0, 1, 0)},
      {"object axis Y",
       {L"_ObjectAxis", L"_Y"},
       COrvexCommand::success,
       XG_3dVector(0, 1, 0),
       XG_3dVector(-1, 0, 0)},
      {"a point: the same world direction for both",
       {word(XG_3dPoint(base.x, base.y, base.z + 4))},
       COrvexCommand::success,
       XG_3dVector(0, 0, 1),
       XG_3dVector(0, 0, 1)},
      {"Enter at the axis menu goes back to the point",
       {L"_ObjectAxis", L"_Enter", L"_Remove"},
       COrvexCommand::success,
       XG_3dVector(1, 0, 0),
       XG_3dVector(1, 0, 0)},
      {"the base point itself is refused and asked again",
       {word(base), word(XG_3dPoint(base.x, base.y - 2, base.z))},
       COrvexCommand::success,
       XG_3dVector(0, -1, 0),
       XG_3dVector(0, -1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectOnly({plain, turned});
    host.ClearPrinted();
    EXPECT_EQ(c.result, RunScripted(heading, c.words));
    for (const auto& [id, expected] :
         {std::pair{plain, c.plainHeading}, std::pair{turned, c.turnedHeading}}) {
      const XG_3dVector got = Heading(id);
      EXPECT_NEAR(expected.x, got.x, kHeadingTolerance);
      EXPECT_NEAR(expected.y, got.y, kHeadingTolerance);
      EXPECT_NEAR(expected.z, got.z, kHeadingTolerance);
    }
    // Only the last case types the base point first, so only there may the refusal be printed. The
    // axis cases also have two words, which is why the first word is compared as well.
    const bool zeroRefused = host.Printed().find(Text(2010)) != std::wstring::npos;
    EXPECT_EQ(c.words.size() == 2 && c.words[0] == word(base), zeroRefused);
  }
}

TEST_F(ObjectConstraintCommands, HeadingLeaveRemoveAndCancel) {
  const GUID a = Box(L"A", 0);
  {
    CMarloSmartObject handle(a);
    ASSERT_TRUE(handle.Animate());
    // Z differs from the X that _Remove goes back to, so a heading that was kept can be told from
    // one that was reset.
    handle.ObjectProperties()->SetConstraintHeading(XG_3dVector(0, 0, 1));
  }
  struct Case {
    const char* name;
    const wchar_t* word;
    COrvexCommand::result result;
    XG_3dVector after;
  };
  // Leave and cancel come first because both must find and keep Z; remove comes last because it
  // changes the heading for good.
  const Case cases[] = {
      {"leave", L"_Leave", COrvexCommand::success, XG_3dVector(0, 0, 1)},
      {"cancel", L"!", COrvexCommand::cancel, XG_3dVector(0, 0, 1)},
      {"remove: back to x", L"_Remove", COrvexCommand::success, XG_3dVector(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectOnly({a});
    EXPECT_EQ(c.result, RunScripted(heading, {c.word}));
    const XG_3dVector got = Heading(a);
    EXPECT_NEAR(c.after.x, got.x, kHeadingTolerance);
    EXPECT_NEAR(c.after.y, got.y, kHeadingTolerance);
    EXPECT_NEAR(c.after.z, got.z, kHeadingTolerance);
  }
}

// ---- MarloObjectConstraintsManager

TEST_F(ObjectConstraintCommands, ManagerDrivesThePickedObjectsByConstraints) {
  const GUID a = Box(L"A", 0);
  const GUID b = Box(L"B", 10);
  SelectOnly({a, b});
  // No answers are needed, as the selection supplies the objects. Both boxes start without
  // animation, so the command itself must animate them before it can set their transform type.
  EXPECT_EQ(COrvexCommand::success, RunScripted(manager, {}));
  for (const GUID& id : {a, b}) {
    CMarloSmartObject handle(id);
    EXPECT_TRUE(handle.IsAnimated());
    EXPECT_EQ(IMarloObjectProperties::TransformConstrained,
              handle.ObjectProperties()->TransformType());
  }
  // Without a selection the command has to ask for objects, and Enter on that empty prompt cancels
  // it.
  host.Doc().UnselectAll();
  EXPECT_EQ(COrvexCommand::cancel, RunScripted(manager, {L"_Enter"}));
}

}  // namespace
