// The IK commands: the document's IK menu and when it empties the IK cache,
// what the object menus show for objects that differ and what they write,
// the top menu's cancel taking a run back, the IK pose reset and the one
// pre-calculation, and the page scripts of the interactive forms.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexCommandManager.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <XG_UUID.h>
#include <win32/UserInput.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloIkCmds.h"
#include "commands/CMarloObjectList.h"
#include "motion/CIKCache.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;
using marloui_testing::CommandIdentity;

// A chain root no document holds: its store in the IK cache shows whether a
// run emptied the cache.
constexpr GUID kMarkerChain = {0x1C0FFEE1, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
// A global-constraint target no document holds.
constexpr GUID kElsewhere = {0x2C0FFEE2, 0x0003, 0x0004, {8, 7, 6, 5, 4, 3, 2, 1}};

// ASSERT_TRUE returns from this helper alone: a failed store is recorded as a fatal failure, but
// the calling test runs on. Callers mark the cache after their own setup and just before the run,
// so that the setup cannot be what removed the marker.
void MarkIkCache() { ASSERT_TRUE(CIKCache::Process().CreateChainCache(kMarkerChain, 0, 9, 10)); }
// Tells something only after MarkIkCache: without a marker stored first, the null lookup would
// read as an emptied cache.
bool IkCacheKept() { return CIKCache::Process().ChainCache(kMarkerChain) != nullptr; }

// The IK values of one object that the object menus touch.
struct IkState {
  // The defaults describe a plain object, so a case sets just the fields it is about. Type 1 is
  // the one the transform type menu shows at index 0.
  int transformType = 1;
  bool bounds = false;
  int priority = 0;
  // The rotation joint's axes, x y z.
  bool rotationAxes[3] = {false, false, false};
  // The translation limits x min, x max, y min, y max.
  double limits[4] = {0, 0, 0, 0};
  int targetType = 1;
  GUID target = XG_nil_uuid;

  // Lets EXPECT_EQ compare whole vectors of states. The doubles are compared exactly, which holds
  // because the tests use small whole numbers that are stored and read back without arithmetic.
  // The z limits are not part of a state and so are not compared.
  bool operator==(const IkState& other) const {
    return transformType == other.transformType && bounds == other.bounds &&
           priority == other.priority && rotationAxes[0] == other.rotationAxes[0] &&
           rotationAxes[1] == other.rotationAxes[1] && rotationAxes[2] == other.rotationAxes[2] &&
           limits[0] == other.limits[0] && limits[1] == other.limits[1] &&
           limits[2] == other.limits[2] && limits[3] == other.limits[3] &&
           targetType == other.targetType && IsEqualGUID(target, other.target);
  }
};

// GoogleTest finds this operator when an EXPECT_EQ on states fails and prints both sides with it.
// The target is shown as nil or set, so two states with different non-nil targets print alike
// although they compare unequal.
std::ostream& operator<<(std::ostream& out, const IkState& s) {
  return out << "{type " << s.transformType << ", bounds " << s.bounds << ", priority "
             << s.priority << ", rotation axes " << s.rotationAxes[0] << s.rotationAxes[1]
             << s.rotationAxes[2] << ", limits " << s.limits[0] << " " << s.limits[1] << " "
             << s.limits[2] << " " << s.limits[3] << ", target type " << s.targetType << ", target "
             << (XG_UuidIsNil(s.target) ? "nil" : "set") << "}";
}

// Fixture for the IK command tests. A test typically writes known values through Objects or
// WithDocument, runs a command with scripted words, then reads the values back through States or
// WithDocument. Handles are built anew for each write and read, so the results come from what the
// document holds and not from a handle kept across the run.
class IkCommands : public marloui_testing::UiCommandTest,
                   protected marloui_testing::CommandRuns {
 protected:
  // The base fixture is set up first and the cache reset after it, so that a test starts without
  // entries left by an earlier one. The cache is reached through CIKCache::Process(), not owned by
  // the fixture, and would otherwise carry a marker from test to test.
  void SetUp() override {
    UiCommandTest::SetUp();
    ResetIkSolutionCache();
  }
  // Runs in the reverse order of SetUp: the cache is emptied while the base fixture is still up.
  void TearDown() override {
    ResetIkSolutionCache();
    UiCommandTest::TearDown();
  }

  // New animated boxes named Box1, Box2, ..., selected alone.
  std::vector<GUID> Boxes(int count) {
    // Clears the selection so that boxes from an earlier call in the same test do not stay
    // selected beside the new ones.
    host.Doc().UnselectAll();
    std::vector<GUID> boxes;
    for (int i = 0; i < count; ++i) {
      // The counter goes up here, before the name is built from it: the first box stands at x = 0
      // and is named Box1, the second at x = 4 and is named Box2. Boxes are 2 wide, which leaves a
      // gap of 2. The counter runs on over calls, so a second Boxes(2) gives Box3 and Box4, and
      // scripts can pick objects by name without ambiguity.
      const double x = 4.0 * static_cast<double>(m_made++);
      const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2),
                                            (L"Box" + std::to_wstring(m_made)).c_str());
      box->Select(true);
      boxes.push_back(box->ModelObjectId());
      CMarloSmartObject handle(boxes.back());
      // A failed Animate is reported but does not end the loop, so the returned list still has one
      // id for every box asked for.
      EXPECT_TRUE(handle.Animate());
    }
    return boxes;
  }

  // Puts a whole state on one object, overwriting whatever it had. Read is its counterpart: a
  // field added to IkState has to be added in both, and in the comparison, to be tested at all.
  static void Write(const GUID& id, const IkState& s) {
    CMarloSmartObject handle(id);
    handle.ObjectProperties()->SetTransformType(s.transformType);
    IMarloObjectConstraints* c = handle.ObjectConstraints();
    c->SetJointBoundsEnabled(s.bounds);
    c->SetJointPriority(s.priority);
    c->SetJointRotationAxis(s.rotationAxes[0], s.rotationAxes[1], s.rotationAxes[2]);
    // The z limits are fixed at -1 and 1 because IkState has no place for them. The test of the
    // shown limits relies on these two numbers.
    c->SetJointTranslationBounds(s.limits[0], s.limits[1], s.limits[2], s.limits[3], -1, 1);
    c->SetGlobalConstraintTargetType(s.targetType);
    c->SetGlobalConstraintTarget(s.target);
  }

  static IkState Read(const GUID& id) {
    CMarloSmartObject handle(id);
    IkState s;
    s.transformType = handle.ObjectProperties()->TransformType();
    const IMarloObjectConstraints* c = handle.ObjectConstraints();
    s.bounds = c->JointBoundsEnabled();
    s.priority = c->JointPriority();
    c->JointRotationAxis(s.rotationAxes[0], s.rotationAxes[1], s.rotationAxes[2]);
    // The getter fills all six limits; z goes into locals that are dropped, matching Write, which
    // gives every object the same z range.
    double zMin = 0, zMax = 0;
    c->JointTranslationBounds(s.limits[0], s.limits[1], s.limits[2], s.limits[3], zMin, zMax);
    s.targetType = c->GlobalConstraintTargetType();
    s.target = c->GlobalConstraintTarget();
    return s;
  }

  // Ids come back in the order of the states, so that the result of States can be compared with an
  // expected list index by index.
  std::vector<GUID> Objects(const std::vector<IkState>& states) {
    std::vector<GUID> boxes = Boxes(static_cast<int>(states.size()));
    for (std::size_t i = 0; i < states.size(); ++i) Write(boxes[i], states[i]);
    return boxes;
  }

  static std::vector<IkState> States(const std::vector<GUID>& boxes) {
    std::vector<IkState> states;
    for (const GUID& box : boxes) states.push_back(Read(box));
    return states;
  }

  // The document handle lives as long as the call, so the callback must not keep the reference it
  // is given. A later call goes through a new handle, which is how the tests read back what a
  // command wrote.
  static void WithDocument(const std::function<void(IMarloDocumentProperties&)>& use) {
    Marlo2SDK::CMarloDocument document;
    use(*document.DocumentProperties());
  }

  // A running count that is not reset between cases: take it before a run and compare afterwards.
  int Refreshes() const { return host.Doc().DeferredRedrawCount(); }

  // Gives an empty string for an id the document does not hold. Scripts use the name to pick the
  // object.
  std::wstring Name(const GUID& id) const {
    const COrvexObject* object = host.Doc().LookupObject(id);
    return object != nullptr ? std::wstring(object->Attributes().Name().Array()) : std::wstring();
  }

  // GoogleTest builds a new fixture object for each test, so the commands start fresh there, while
  // the cases within one test share the same command object.
  CMarloIkPropertiesCmd documentIk;
  CMarloObjectIKPropertiesCmd objectIk;
  CMarloObjectResetIKCmd resetIk;
  CMarloPreCalculateIk preCalculate;

 private:
  int m_made = 0;
};

TEST_F(IkCommands, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const marloui_testing::ScriptCommandIdentity scriptIdentities[] = {
      {&documentIk,
       L"MarloIkProperties",
       10900,
       L"inversekinematics.htm",
       {0xAE0346BF, 0xB067, 0x4592, {0xB5, 0x04, 0xA5, 0x18, 0x1A, 0xD9, 0x6E, 0x9D}}},
      {&objectIk,
       L"MarloObjectIkProperties",
       6800,
       L"inversekinematics.htm#MarloIkProperties_command",
       {0xCDD37C63, 0x11E9, 0x459A, {0xBE, 0x35, 0x69, 0xC9, 0xBF, 0x66, 0x2B, 0xA6}}},
  };
  for (const auto& identity : scriptIdentities) marloui_testing::ExpectCommandIdentity(identity);
  const CommandIdentity identities[] = {
      {&resetIk,
       L"MarloObjectResetIk",
       9900,
       L"inversekinematics.htm#MarloObjectResetIK_command",
       {0xCEF612CF, 0x070D, 0x4F20, {0xBC, 0x8D, 0x13, 0x3E, 0xFA, 0x98, 0xDA, 0x93}}},
      {&preCalculate,
       L"MarloPreCalculateIk",
       10100,
       L"inversekinematics.htm#MarloPrecalculateIK_command",
       {0x69C1BA13, 0x682E, 0x489E, {0xBA, 0xF3, 0xB4, 0xCD, 0xA0, 0xB6, 0x96, 0x71}}},
  };
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
  // Option names and values are single words scripts can type.
  for (int id = 6803; id <= 6838; ++id) {
    // These two ids inside the range are exempt from both checks below.
    if (id == 6806 || id == 6815) continue;
    const std::wstring english = MarloUI().LocalizedString(static_cast<UINT>(id), true).AsWide();
    EXPECT_FALSE(english.empty()) << id;
    // An empty text has no space either and would pass here, which is why emptiness is checked
    // separately.
    EXPECT_EQ(std::wstring::npos, english.find(L' ')) << id << " " << english.c_str();
  }
  for (int id = 10902; id <= 10907; ++id) {
    const std::wstring english = MarloUI().LocalizedString(static_cast<UINT>(id), true).AsWide();
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_EQ(std::wstring::npos, english.find(L' ')) << id << " " << english.c_str();
  }
}

// ---- MarloIkProperties

TEST_F(IkCommands, DocumentMenuWritesOnEnterAndEmptiesTheCacheOnlyForNewSampling) {
  // Local mirror of the four document settings. The defaulted comparison covers every member, so a
  // setting added here is compared without further work.
  struct Settings {
    bool enabled;
    bool precalculate;
    int samples;
    bool showTag;
    bool operator==(const Settings&) const = default;
  };
  const Settings before = {true, false, 10, false};
  struct Case {
    const char* name;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    Settings after;
    bool cacheKept;
  };
  // The cache is expected to go for a changed sample count and for pre-calculation switched on,
  // and to stay for the tag and for IK on or off. An option typed without a value toggles:
  // _Enabled turns on to off, then _Enabled=_On restores it, so that case ends with the values it
  // began with.
  const Case cases[] = {
      {"Enter keeps every value and the cache", {L"_Enter"}, COrvexCommand::success, before, true},
      {"only the sample count",
       {L"_Samples=20", L"_Enter"},
       COrvexCommand::success,
       {true, false, 20, false},
       false},
      {"only the IK tag",
       {L"_ShowTag", L"_Enter"},
       COrvexCommand::success,
       {true, false, 10, true},
       true},
      {"pre-calculation switched on",
       {L"_PreCalculate", L"_Enter"},
       COrvexCommand::success,
       {true, true, 10, false},
       false},
      {"IK switched off and on again",
       {L"_Enabled", L"_Enabled=_On", L"_Enter"},
       COrvexCommand::success,
       before,
       true},
      {"IK switched off",
       {L"_Enabled=_Off", L"_Enter"},
       COrvexCommand::success,
       {false, false, 10, false},
       true},
      {"cancel writes nothing",
       {L"_Samples=20", L"_ShowTag", L"!"},
       COrvexCommand::cancel,
       before,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one document, so every setting is written back first; otherwise the 20
    // samples of one case would be the starting value of the next.
    WithDocument([&](IMarloDocumentProperties& p) {
      p.SetIkEnabled(before.enabled);
      p.SetPrecalculateIk(before.precalculate);
      p.SetIkPrecalcSamples(before.samples);
      p.SetShowIkTag(before.showTag);
    });
    // The IK model rebuilt after the new settings, so that only the run can
    // empty the cache from here on.
    Marlo2SDK::CMarloDocument().RefreshScene();
    // Must follow the refresh above: a marker stored earlier could be removed by the rebuild and
    // make a run look as if it had emptied the cache.
    MarkIkCache();
    EXPECT_EQ(c.result, RunScripted(documentIk, c.words));
    Settings after{};
    WithDocument([&](IMarloDocumentProperties& p) {
      after = {p.IkEnabled(), p.PrecalculateIk(), p.IkPrecalcSamples(), p.ShowIkTag()};
    });
    EXPECT_TRUE(c.after == after) << after.enabled << after.precalculate << " " << after.samples
                                  << " " << after.showTag;
    EXPECT_EQ(c.cacheKept, IkCacheKept());
    // Cases that keep the cache leave the marker in it. Emptying it here keeps that marker from
    // answering for the next case.
    ResetIkSolutionCache();
  }
}

TEST_F(IkCommands, DocumentMenuRefusesASampleCountBelowOne) {
  // 10 is a valid value different from the refused 0, so the last check can tell a kept value from
  // a written one.
  WithDocument([](IMarloDocumentProperties& p) { p.SetIkPrecalcSamples(10); });
  host.ClearPrinted();
  // The refusal is reported and the menu asked again.
  EXPECT_EQ(COrvexCommand::success, RunScripted(documentIk, {L"_Samples=0", L"_Enter"}));
  // The refusal does not end the command: the _Enter after it closes the menu with success, and
  // the count stays at 10.
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"must lie from 1")) << host.Printed().c_str();
  WithDocument([](IMarloDocumentProperties& p) { EXPECT_EQ(10, p.IkPrecalcSamples()); });
}

// ---- MarloObjectIkProperties: what the menus show

TEST_F(IkCommands, ObjectMenusShowTheCommonValueOrTheirRuleForObjectsThatDiffer) {
  // The three lists hold one entry per object and must be equally long. The last three members are
  // what the menu should show for those objects together.
  struct Case {
    const char* name;
    std::vector<int> transformTypes;
    std::vector<int> priorities;
    std::vector<int> targetTypes;
    int typeIndex;
    int priorityEntry;
    int targetType;
  };
  // Priorities map to entries with borders after 25 and after 75. Differing values are not mapped
  // one by one: 76 and 100 both belong to the third entry, yet together they show as 0 and so as
  // the first. Types 4 and 8 fall back to type 1 at index 0, unlike type 0, which has no entry and
  // gives -1.
  const Case cases[] = {
      {"all alike", {8, 8}, {50, 50}, {3, 3}, 3, 1, 3},
      {"types differ: type 1", {4, 8}, {0, 0}, {1, 1}, 0, 0, 1},
      {"type 0 alone: no entry", {0}, {0}, {1}, -1, 0, 1},
      {"priority 25: the first entry", {1}, {25}, {1}, 0, 0, 1},
      {"priority 26: the second", {1}, {26}, {1}, 0, 1, 1},
      {"priority 75: the second", {1}, {75}, {1}, 0, 1, 1},
      {"priority 76: the third", {1}, {76}, {1}, 0, 2, 1},
      {"priorities differ: 0", {1, 1}, {76, 100}, {1, 1}, 0, 0, 1},
      {"target types differ: 2", {1, 1}, {0, 0}, {1, 3}, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sized by the transform types; the other two lists are read with the same index.
    std::vector<IkState> states(c.transformTypes.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
      states[i].transformType = c.transformTypes[i];
      states[i].priority = c.priorities[i];
      states[i].targetType = c.targetTypes[i];
    }
    const std::vector<GUID> boxes = Objects(states);
    XG_SimpleArray<XG_UUID> ids;
    for (const GUID& box : boxes) ids.Append(box);
    CMarloObjectList list(ids);
    EXPECT_EQ(c.typeIndex, CMarloObjectIKPropertiesCmd::ShownTransformTypeIndex(list));
    EXPECT_EQ(c.priorityEntry, CMarloObjectIKPropertiesCmd::ShownPriorityEntry(list));
    EXPECT_EQ(c.targetType, CMarloObjectIKPropertiesCmd::ShownTargetType(list));
  }
}

// The shown range is the overlap of the objects' ranges: the largest minimum and the smallest
// maximum. For x, -100 to 50 and -20 to 100 give -20 to 50; for y, 0 to 0 and -5 to 5 give 0 to 0.
TEST_F(IkCommands, LimitsShowTheRangeEveryObjectAllows) {
  IkState first;
  first.limits[0] = -100;
  first.limits[1] = 50;
  IkState second;
  second.limits[0] = -20;
  second.limits[1] = 100;
  second.limits[2] = -5;
  second.limits[3] = 5;
  const std::vector<GUID> boxes = Objects({first, second});
  XG_SimpleArray<XG_UUID> ids;
  for (const GUID& box : boxes) ids.Append(box);
  CMarloObjectList list(ids);
  // Filled with 7, which is not among the expected values, so an element left unwritten would be
  // noticed.
  double shown[6] = {7, 7, 7, 7, 7, 7};
  CMarloObjectIKPropertiesCmd::ShownJointLimits(list, CMarloObjectIKPropertiesCmd::kTranslation,
                                                shown);
  const double expected[6] = {-20, 50, 0, 0, -1, 1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(expected[k], shown[k]) << k;
  // Despite its name the array is expected to change: for joint index 3, which the function does
  // not know, all six sevens must become zeros.
  double untouched[6] = {7, 7, 7, 7, 7, 7};
  CMarloObjectIKPropertiesCmd::ShownJointLimits(list, 3, untouched);
  for (double value : untouched) EXPECT_EQ(0.0, value);
  // Indexes outside the known ones, above as well as below, must be answered with false by the
  // editors.
  EXPECT_FALSE(CMarloObjectIKPropertiesCmd::EditJointLimits(list, 3));
  EXPECT_FALSE(CMarloObjectIKPropertiesCmd::EditJointAxes(list, -1));
  EXPECT_FALSE(CMarloObjectIKPropertiesCmd::EditGlobalConstraintAxes(list, 3));
}

// ---- MarloObjectIkProperties: what the menus write

TEST_F(IkCommands, ScriptedObjectMenusWriteWhatWasChosenAndTheTopCancelTakesItBack) {
  // Two objects that differ in type, bounds, priority, the rotation joint's
  // x axis and their translation limits.
  IkState a;
  // Type 4 is also what _Joint writes, so in the first case the change shows on the second object,
  // from 8 to 4.
  a.transformType = 4;
  a.bounds = true;
  // With 90 on the other object, the two priorities lie in the first and the third entry, so
  // writing 50 for the second entry changes both.
  a.priority = 20;
  a.rotationAxes[0] = true;
  a.rotationAxes[2] = true;
  a.limits[0] = -100;
  a.limits[1] = 50;
  a.limits[3] = 10;
  IkState b;
  b.transformType = 8;
  b.priority = 90;
  b.rotationAxes[1] = true;
  b.limits[0] = -20;
  b.limits[1] = 100;
  b.limits[3] = 30;
  // The first object keeps target type 1 and a nil target. As 1 and 3 differ, the menu starts from
  // type 2.
  b.targetType = 3;
  b.target = kElsewhere;
  // Takes the state by value and returns the changed copy, so a and b stay as they are and an
  // expected state reads as the original plus one change.
  auto with = [](IkState s, const std::function<void(IkState&)>& change) {
    change(s);
    return s;
  };
  // The expected states come from a function because the boxes, and with them the ids a target can
  // have, are made anew for each case.
  struct Case {
    const char* name;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    // Given the two objects' ids.
    std::function<std::vector<IkState>(const GUID&, const GUID&)> after;
  };
  const Case cases[] = {
      {"a transform type for both",
       {L"_TransformType=_Joint", L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         return std::vector<IkState>{with(a, [](IkState& s) { s.transformType = 4; }),
                                     with(b, [](IkState& s) { s.transformType = 4; })};
       }},
      {"the second priority entry writes 50",
       {L"_Joint", L"_Priority=_Medium", L"_Enter", L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         return std::vector<IkState>{with(a, [](IkState& s) { s.priority = 50; }),
                                     with(b, [](IkState& s) { s.priority = 50; })};
       }},
      {"bounds toggled twice write the shown value (off)",
       {L"_Joint", L"_Bounds", L"_Bounds", L"_Enter", L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         // The first object has bounds on and the second off, so the menu shows off. Two toggles
         // lead back to off, yet the value counts as chosen and is written: the first object loses
         // its bounds, the second has nothing to lose.
         return std::vector<IkState>{with(a, [](IkState& s) { s.bounds = false; }), b};
       }},
      {"an axis toggled twice writes the shown value, the others stay each object's",
       {L"_Joint", L"_Rotation", L"_Axes", L"_X", L"_X", L"_Enter", L"_Enter", L"_Enter",
        L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         // Only x was touched, so z of the first object and y of the second survive. The four
         // Enters close the axes, rotation, joint and top menus in turn.
         return std::vector<IkState>{with(a, [](IkState& s) { s.rotationAxes[0] = false; }), b};
       }},
      {"only y max written; each object keeps its own x limits",
       {L"_Joint", L"_Translation", L"_Limits", L"_YMax=70", L"_Enter", L"_Enter", L"_Enter",
        L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         // The menu shows x as -20 to 50, but that overlap must not be written back: the objects
         // keep -100 to 50 and -20 to 100, while y max becomes 70 on both.
         return std::vector<IkState>{with(a, [](IkState& s) { s.limits[3] = 70; }),
                                     with(b, [](IkState& s) { s.limits[3] = 70; })};
       }},
      {"a nested cancel leaves only its menu",
       {L"_Joint", L"_Priority=_High", L"!", L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         // The cancel ends the joint menu and drops the priority chosen there; the Enter then
         // answers the top menu, so the command still succeeds.
         return std::vector<IkState>{a, b};
       }},
      {"a target type for both",
       {L"_GlobalConstraint", L"_TargetType=_KeepLocation", L"_Enter", L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         // Type 2 is already shown because the objects differ, and choosing it explicitly must
         // still write it to both.
         return std::vector<IkState>{with(a, [](IkState& s) { s.targetType = 2; }),
                                     with(b, [](IkState& s) { s.targetType = 2; })};
       }},
      {"an edited object as target: the other gets it, it gets nil",
       {L"_GlobalConstraint", L"_Target", L"<first>", L"_Enter", L"_Enter"},
       COrvexCommand::success,
       [&](const GUID& first, const GUID&) {
         // An object is not made its own target. The first one's target was nil before, so its
         // state stays equal to a.
         return std::vector<IkState>{a, with(b, [&](IkState& s) { s.target = first; })};
       }},
      {"Enter at the target: nil for both",
       {L"_GlobalConstraint", L"_Target", L"_Enter", L"_Enter", L"_Enter"},
       COrvexCommand::success,
       [&](const GUID&, const GUID&) {
         // The first Enter answers the request for a target, the other two close the menus. The
         // second object's earlier target is cleared.
         return std::vector<IkState>{a, with(b, [](IkState& s) { s.target = XG_nil_uuid; })};
       }},
      {"the top menu's cancel takes every change back",
       {L"_TransformType=_Joint", L"_Joint", L"_Priority=_High", L"_Enter", L"_GlobalConstraint",
        L"_Target", L"<second>", L"_Enter", L"!"},
       COrvexCommand::cancel,
       [&](const GUID&, const GUID&) {
         // The nested menus were closed with Enter, so their values had been accepted when the top
         // menu was cancelled. Everything must return, including the second object's target
         // outside the document.
         return std::vector<IkState>{a, b};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New boxes for every case, so no case starts from values an earlier one wrote.
    const std::vector<GUID> boxes = Objects({a, b});
    // The two objects by name, then the menus.
    std::vector<std::wstring> words = {Name(boxes[0]), Name(boxes[1]), L"_Enter"};
    // Box names are known only once the boxes exist, so the placeholders in the script are
    // replaced here.
    for (const std::wstring& word : c.words) {
      if (word == L"<first>")
        words.push_back(Name(boxes[0]));
      else if (word == L"<second>")
        words.push_back(Name(boxes[1]));
      else
        words.push_back(word);
    }
    const int refreshes = Refreshes();
    EXPECT_EQ(c.result, RunScripted(objectIk, words));
    const std::vector<IkState> expected = c.after(boxes[0], boxes[1]);
    EXPECT_EQ(expected, States(boxes));
    // Compares two truth values and so checks both ways: a successful run must raise the redraw
    // count, a cancelled one must not.
    EXPECT_EQ(c.result == COrvexCommand::success, Refreshes() > refreshes);
  }
}

TEST_F(IkCommands, InteractiveFormsHandOverToThePropertyPages) {
  Boxes(1);
  orvex::ResetUserInput();
  host.ClearPrinted();
  const COrvexCommandContext interactive(OrvexApp().ActiveDoc(), COrvexCommandContext::interactive);
  // The host has no document properties page: the command answers cancel.
  EXPECT_EQ(COrvexCommand::cancel, documentIk.Run(interactive));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"DocumentPropertiesPage"))
      << host.Printed().c_str();
  // Nothing picked: the page is not asked for.
  host.Doc().UnselectAll();
  // The first run printed DocumentPropertiesPage, which contains PropertiesPage; without clearing,
  // the search below would find it.
  host.ClearPrinted();
  // Answers are queued before Run because the command asks for its objects during the call.
  orvex::QueueUserTextAnswer(L"!");
  EXPECT_EQ(COrvexCommand::cancel, objectIk.Run(interactive));
  EXPECT_EQ(std::wstring::npos, host.Printed().find(L"PropertiesPage")) << host.Printed().c_str();
  // Objects picked: the object properties page, where the host has it.
  host.ClearPrinted();
  orvex::QueueUserTextAnswer(L"Box1");
  orvex::QueueUserTextAnswer(L"_Enter");
  // The result depends on whether the host has the page's command. The page's name must be printed
  // either way, which shows that the command got as far as asking for it.
  const bool hostHasPage =
      OrvexApp().CommandManager().LookupEnglishCommandName(L"PropertiesPage") != nullptr;
  EXPECT_EQ(hostHasPage ? COrvexCommand::success : COrvexCommand::cancel,
            objectIk.Run(interactive));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"PropertiesPage")) << host.Printed().c_str();
}

// ---- MarloObjectResetIk and MarloPreCalculateIk

TEST_F(IkCommands, ResetForgetsTheIkPoseOfAnimatedObjectsAndLights) {
  const std::vector<GUID> boxes = Boxes(1);
  // AddLight gives an index into the light table, not an id, so the id is looked up there.
  const int lightIndex = host.AddLight(XG_3dPoint(0, 0, 5), L"Lamp");
  const GUID light = host.Doc().LightTable()[lightIndex].ModelObjectId();
  {
    CMarloSmartObject lamp(light);
    ASSERT_TRUE(lamp.Animate());
  }
  // None of the values written is the one a reset leaves, so a part of the pose that was missed
  // would show.
  for (const GUID& id : {boxes[0], light}) {
    CMarloSmartObject handle(id);
    handle.ObjectConstraints()->SetIkTranslation(XG_3dPoint(1, 2, 3));
    handle.ObjectConstraints()->SetIkRotation(XG_3dPoint(10, 20, 30));
    handle.ObjectConstraints()->SetIkScaling(XG_3dPoint(2, 2, 2));
  }
  // Marked after the pose is written, so that the writes cannot be what empties the cache.
  MarkIkCache();
  const int refreshes = Refreshes();
  EXPECT_EQ(COrvexCommand::success, RunScripted(resetIk, {}));
  for (const GUID& id : {boxes[0], light}) {
    CMarloSmartObject handle(id);
    const IMarloObjectConstraints* c = handle.ObjectConstraints();
    EXPECT_EQ(XG_3dPoint(0, 0, 0), c->IkTranslation());
    EXPECT_EQ(XG_3dPoint(0, 0, 0), c->IkRotation());
    // Scaling is a factor, so its neutral value is 1 where translation and rotation return to 0.
    EXPECT_EQ(XG_3dPoint(1, 1, 1), c->IkScaling());
  }
  EXPECT_FALSE(IkCacheKept());
  EXPECT_GT(Refreshes(), refreshes);
}

TEST_F(IkCommands, PreCalculationRefreshesOnceAndLeavesTheSettingAsItWas) {
  // The core's first listing of the animated entities announces the list and
  // redraws: list them once, so that only the command's refresh is counted.
  XG_SimpleArray<GUID> ids;
  Marlo2SDK::CMarloDocument().AnimatedEntities(Marlo2SDK::CMarloEntity::Object, ids);
  // Both starting values are tried: the command must pre-calculate with the setting off, and must
  // not leave it switched on or off afterwards.
  for (const bool wasOn : {false, true}) {
    SCOPED_TRACE(wasOn ? "pre-calculation on" : "pre-calculation off");
    WithDocument([&](IMarloDocumentProperties& p) { p.SetPrecalculateIk(wasOn); });
    // The setting is written before the marker is stored and the redraws counted, so its own
    // effects are not taken for the command's.
    MarkIkCache();
    const int refreshes = Refreshes();
    EXPECT_EQ(COrvexCommand::success, RunScripted(preCalculate, {}));
    // Exactly one more: a second refresh during the run fails the test just as a missing one does.
    EXPECT_EQ(refreshes + 1, Refreshes());
    EXPECT_FALSE(IkCacheKept());
    WithDocument([&](IMarloDocumentProperties& p) { EXPECT_EQ(wasOn, p.PrecalculateIk()); });
  }
}

}  // namespace
