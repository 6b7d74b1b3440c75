// The view commands on the initialised UI (the curve commands key the
// timeline window's last tick): the records and keyframes the constraining
// commands write into the active view, which end of a curve the camera
// starts from, the look-along length with and without a target, refused and
// cancelled picks, the flag twins and the path display, the manager's script
// by host, and every command failing without an active view before it asks.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <XG_Viewport.h>
#include <win32/UserInput.h>

#include <optional>
#include <string>
#include <vector>

#include "CMarloApp.h"
#include "CMarloEntityHolder.h"
#include "CMarloEventSink.h"
#include "CMarloView.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "HostCommandLog.h"
#include "IMarloViewProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloViewCmds.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloView;
using Marlo2SDK::IMarloConstraint;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloViewProperties;
using marloui_testing::CommandIdentity;
using marloui_testing::CommandLog;
using marloui_testing::StandInCommand;

// Lengths are distances between points given exactly.
constexpr double kLengthTolerance = 1e-9;

// One constraint record of the active view and its keyframed param and
// weight at tick 0 and at the last tick (-1 where the keyframe holds none).
struct Record {
  GUID target;
  GUID type;
  double lookAlongLength = -1;
  double paramAtStart = -1;
  int weightAtStart = -1;
  double paramAtEnd = -1;
  int weightAtEnd = -1;
};

// The source of change of every constraint commit of a view.
class SourceRecorder : public Marlo2SDK::CMarloEventSink {
 public:
  // Registers in the constructor and unregisters in the destructor, so it hears exactly the
  // commits made while it is in scope. A recorder declared inside a loop starts each case with an
  // empty list.
  SourceRecorder() { RegisterSink(true); }
  ~SourceRecorder() override { RegisterSink(false); }
  void OnEntityConstraintsChanged(const UUID& entityId, const Marlo2SDK::IMarloConstraints&,
                                  const Marlo2SDK::IMarloConstraints&,
                                  const CMarloEntity::eEntityType& type) override {
    // Constraint commits of other entity types reach the sink as well and are dropped here.
    if (type != CMarloEntity::View) return;
    // The entity is looked up by id at the moment of the event. If it can't be found, a 0 is
    // recorded instead of nothing, so the commit still counts and a comparison with the expected
    // source fails visibly.
    const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
    sources.push_back(!entity ? 0 : entity->SourceOfChange());
  }
  std::vector<DWORD> sources;
};

// Owns one instance of each command under test and changes two application-wide settings, the
// default camera weight and the host version. Both are put back by the destructor, which runs even
// when an ASSERT leaves a test body early.
class ViewCommands : public marloui_testing::UiManagerTest,
                     protected marloui_testing::CommandRuns {
 protected:
  ViewCommands() {
    // Read before the setting is overwritten below, since the destructor needs the old value.
    // Swapping the two steps would leave 60 behind for later tests.
    m_weight = Marlo2SDK::MarloApp().AppSettings()->CameraDefaultWeight();
    // Not the built-in weight, to see the setting taken.
    Marlo2SDK::MarloApp().AppSettings()->SetCameraDefaultWeight(60);
  }
  ~ViewCommands() override {
    Marlo2SDK::MarloApp().AppSettings()->SetCameraDefaultWeight(m_weight);
    // The manager test runs the host as version 4 for one case, so version 5 is set again here for
    // whatever runs next.
    OrvexApp().SetExeVersion(5);
  }

  // A new view of the document that becomes the active one.
  static COrvexView* NewActiveView() {
    // Tests that loop over cases call this once per case. Constraints, keyframes and flags belong
    // to a view, so a new one keeps what an earlier case wrote out of the counts.
    COrvexView* view = OrvexApp().ActiveDoc()->NewView();
    OrvexApp().SetActiveView(view);
    return view;
  }
  GUID Box(const wchar_t* name, double x) const {
    return host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2), name)->ModelObjectId();
  }
  // A straight curve along x from 0 to 10.
  GUID Curve(const wchar_t* name) const {
    // With the ends at x = 0 and x = 10, the x of a pick point tells which end is nearer: below 5
    // the start, above 5 the end, and exactly 5 is a tie.
    return host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0), name)->ModelObjectId();
  }

  // Reads the active view back through a new handle and returns one record per constraint, in the
  // order of the enumerator. Each constraint's id is then looked up in the keyframes at tick 0 and
  // at lastTick, so lastTick must be the tick the command really keyed.
  static std::vector<Record> Records(int lastTick) {
    std::vector<Record> records;
    CMarloView view(OrvexApp().ActiveView());
    Marlo2SDK::IMarloViewConstraints* constraints = view.ViewConstraints();
    // The enumerator keeps its place in the list, so it is rewound before the walk. Without this,
    // constraints already passed would be left out.
    constraints->ResetConstraintEnumerator();
    for (Marlo2SDK::IMarloViewConstraint* c = constraints->NextViewConstraint(); c != nullptr;
         c = constraints->NextViewConstraint()) {
      Record record{c->Target(), c->Type(), c->LookAlongLength()};
      // Writes to its two outputs only when the tick has a keyframe and that keyframe has a
      // parameter for this constraint. In both other cases the -1 defaults of the record stay.
      const auto read = [&](int tick, double& param, int& weight) {
        IMarloKeyframe* keyframe = view.Keyframes()->Keyframe(tick);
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

  // Needs the timeline window to exist, which is why the fixture builds on the initialised UI.
  static int LastTick() { return MarloUI().TimelineDlg()->LastTick(); }

  CMarloViewConstraintCameraLookAlongCmd lookAlong;
  CMarloViewConstraintCameraToPathCmd cameraToPath;
  CMarloViewConstraintCameraToPivotCmd cameraToPivot;
  CMarloViewConstraintTargetToPathCmd targetToPath;
  CMarloViewConstraintTargetToPivotCmd targetToPivot;
  CMarloViewConstraintsManagerCmd manager;
  CMarloViewEnableCmd enable;
  CMarloViewSphericalTweeningCmd spherical;
  CMarloViewShowPathCmd showPath;
  CMarloNamedViewsAnimationCmd wizard;

 private:
  // The constructor replaces this value before anything reads it.
  int m_weight = 100;
};

TEST_F(ViewCommands, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const CommandIdentity identities[] = {
      {&wizard,
       L"MarloNamedViewsWizard",
       1700,
       L"view_animation_properties.htm#MarloNamedViewsAnimation_command",
       {0xE0FC2175, 0x7EE7, 0x48B5, {0x8E, 0x19, 0x73, 0xF8, 0xAC, 0xB5, 0xA2, 0xA2}}},
      {&lookAlong,
       L"MarloConstrainViewportLookAlong",
       3501,
       L"object_properties.htm#MarloConstrainObjectLookAlong_command",
       {0x2BF73C4B, 0x4BD2, 0x492A, {0xB6, 0x8F, 0x84, 0x06, 0x8A, 0x3C, 0xB1, 0xF7}}},
      {&cameraToPath,
       L"MarloConstrainViewportCameraToPath",
       3401,
       L"view_animation_properties.htm#MarloConstrainViewportCameraToPath_command",
       {0x73317DC3, 0x454B, 0x41BF, {0xA8, 0xAD, 0xFD, 0xE9, 0x31, 0x8C, 0xAE, 0xBC}}},
      {&cameraToPivot,
       L"MarloConstrainViewportCameraToObjectPivot",
       3301,
       L"view_animation_properties.htm#MarloConstrainViewportCameraToObjectPivot_command",
       {0x273A8F12, 0x87A8, 0x4778, {0xAC, 0xAB, 0x1D, 0xFD, 0x27, 0xD7, 0x0B, 0xD9}}},
      {&targetToPath,
       L"MarloConstrainViewportTargetToPath",
       3101,
       L"view_animation_properties.htm#MarloConstrainViewportTargetToPath_command",
       {0x8E73790C, 0x9677, 0x44C9, {0x90, 0x29, 0x37, 0x2B, 0xEF, 0x32, 0x9F, 0xDF}}},
      {&targetToPivot,
       L"MarloConstrainViewportTargetToObjectPivot",
       3001,
       L"view_animation_properties.htm#MarloConstrainViewportCameraToObjectPivot_command",
       {0xD6072AD6, 0x4591, 0x41FB, {0xBB, 0xDA, 0x6D, 0x99, 0x62, 0xA6, 0x9B, 0xCF}}},
      {&enable,
       L"MarloEnableView",
       2705,
       L"view_animation_properties.htm",
       {0x83C6BBB7, 0x6FD1, 0x47E9, {0xAE, 0x27, 0xF4, 0xFC, 0x90, 0x41, 0x4B, 0xDB}}},
      {&showPath,
       L"MarloShowViewPath",
       2308,
       L"document_properties.htm#MarloShowViewPath_command",
       {0x54C7323D, 0x49AD, 0x4BDA, {0xA1, 0x56, 0xCC, 0x67, 0x68, 0x54, 0x9C, 0xED}}},
      {&spherical,
       L"MarloUseSphericalTweening",
       2204,
       L"view_animation_properties.htm#MarloUseSphericalTweening_command",
       {0x5F6FB8E5, 0x741F, 0x4275, {0xAD, 0xB0, 0x52, 0xA5, 0x80, 0x14, 0x59, 0x1A}}},
  };
  // Each entry goes through the same helper. The manager is checked separately below because its
  // identity is of another type, that of a command that runs a script.
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
  marloui_testing::ExpectCommandIdentity(marloui_testing::ScriptCommandIdentity{
      &manager,
      L"MarloViewConstraintsManager",
      10600,
      L"view_animation_properties.htm#MarloViewConstraintsManager_command",
      {0x67719EF5, 0x46A6, 0x42CE, {0xB7, 0x42, 0xE5, 0xF0, 0x91, 0x06, 0x09, 0x9C}}});
  // Option names and values are single words a script can type.
  for (int id : {2200, 2201, 2202, 2205, 2300, 2301, 2304, 2305, 2306, 2307, 2309, 2700, 2701,
                 2702, 2704}) {
    // Asks for the English text explicitly, so the result doesn't depend on the language the UI
    // runs in.
    const std::wstring english = MarloUI().LocalizedString(static_cast<UINT>(id), true).AsWide();
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_EQ(std::wstring::npos, english.find(L' ')) << id << " " << english.c_str();
  }
}

TEST_F(ViewCommands, EveryCommandFailsWithoutAnActiveViewBeforeItAsks) {
  // Destroys views until the host has no active one left. A failed DestroyView ends the test
  // through the ASSERT, where a plain call would loop forever on the same view.
  while (OrvexApp().ActiveView() != nullptr)
    ASSERT_TRUE(OrvexApp().ActiveDoc()->DestroyView(OrvexApp().ActiveView()));
  // Gives the answer queued below something to match, so a command that did ask would find a curve
  // of that name and use the answer up.
  Curve(L"Path");
  COrvexCommand* commands[] = {&lookAlong, &cameraToPath, &cameraToPivot, &targetToPath,
                               &targetToPivot, &manager, &enable, &spherical, &showPath, &wizard};
  for (COrvexCommand* command : commands) {
    SCOPED_TRACE(testing::Message() << command->EnglishCommandName());
    // Clears the log and the answer left unused by the previous command. Otherwise the count
    // checked below would grow by one with each command.
    orvex::ResetUserInput();
    // An answer each prompt would take: none is asked.
    orvex::QueueUserTextAnswer(L"Path");
    EXPECT_EQ(COrvexCommand::failure,
              command->Run(COrvexCommandContext(OrvexApp().ActiveDoc(),
                                                COrvexCommandContext::interactive)));
    EXPECT_TRUE(orvex::UserInputLog().empty());
    // The answer is still in the queue, which together with the empty log shows that the command
    // gave up before its first prompt.
    EXPECT_EQ(1u, orvex::QueuedUserAnswerCount());
  }
  // Removes the last unused answer, so that no later prompt takes it.
  orvex::ResetUserInput();
}

// ---- The constraining commands

TEST_F(ViewCommands, ConstraintsKeyTheCameraWeightFromThePickedEnd) {
  // The end keyframe is read with a literal 99 further down. With another last tick, the checks
  // would look at a tick the commands never keyed.
  ASSERT_EQ(99, LastTick());
  struct Case {
    const char* name;
    CMarloCommand* command;
    // The target: the curve, or a box.
    bool curve;
    // What follows the target's name in the pick.
    const wchar_t* pick;
    GUID type;
    double paramAtStart;
    // -1: the last tick holds none.
    double paramAtEnd;
  };
  // On a curve from x = 0 to x = 10, a pick at 9.5 is 0.5 from the end, so the parameter runs from
  // 1 to 0. A pick at 5 is a tie and goes to the start. The point (6,1,0) lies off the curve,
  // about 4.1 from the end and 6.1 from the start, so the end wins. Pivot constraints have no
  // course to follow and are keyed at tick 0 only.
  const Case cases[] = {
      {"camera to path, picked at the start", &cameraToPath, true, L"", kMarloViewCameraToPath, 0,
       1},
      {"camera to path, picked near the end", &cameraToPath, true, L"@9.5,0,0",
       kMarloViewCameraToPath, 1, 0},
      {"target to path, the middle goes from the start", &targetToPath, true, L"@5,0,0",
       kMarloViewTargetToPath, 0, 1},
      {"target to path, nearer the end", &targetToPath, true, L"@6,1,0", kMarloViewTargetToPath, 1,
       0},
      {"look along, nearer the end", &lookAlong, true, L"@8,0,0", kMarloViewLookAlongPath, 1, 0},
      {"camera to pivot", &cameraToPivot, false, L"", kMarloViewCameraToPivot, 0, -1},
      {"target to pivot", &targetToPivot, false, L"", kMarloViewTargetToPivot, 0, -1},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects of earlier cases stay in the document, so each target gets its own name, from
    // Target1 to Target7. The scripted pick finds its object by that name.
    const std::wstring name = L"Target" + std::to_wstring(++made);
    const GUID target = c.curve ? Curve(name.c_str()) : Box(name.c_str(), 20);
    // Selected objects are not taken for the target.
    const GUID selected = Box(L"Selected", 40);
    // Drops the selection left by the previous case, so the box selected next is the only one.
    host.Doc().UnselectAll();
    host.Doc().LookupObject(selected)->Select(true);
    NewActiveView();
    // Made after the view and right before the command, so the list holds only what the command
    // commits.
    SourceRecorder sources;
    ASSERT_EQ(COrvexCommand::success, RunScripted(*c.command, {name + c.pick}));
    const std::vector<Record> records = Records(99);
    ASSERT_EQ(1u, records.size());
    EXPECT_TRUE(IsEqualGUID(target, records[0].target));
    EXPECT_TRUE(IsEqualGUID(c.type, records[0].type));
    EXPECT_EQ(c.paramAtStart, records[0].paramAtStart);
    // 60 is the weight set by the fixture. A command that used a fixed weight of its own would
    // fail here.
    EXPECT_EQ(60, records[0].weightAtStart);
    EXPECT_EQ(c.paramAtEnd, records[0].paramAtEnd);
    // A weight exists only where a parameter does: 60 at the last tick for the curve cases, -1 for
    // the pivot cases.
    EXPECT_EQ(c.paramAtEnd < 0 ? -1 : 60, records[0].weightAtEnd);
    // Comparing whole vectors checks the number of commits along with the value: the command must
    // commit the view's constraints once, not once for each keyframe.
    EXPECT_EQ(std::vector<DWORD>({256}), sources.sources);
  }
}

TEST_F(ViewCommands, LookAlongLengthIsTheDistanceToTheTargetOrOneDirectionAhead) {
  Curve(L"Path");
  struct Case {
    const char* name;
    XG_3dPoint camera;
    XG_3dVector direction;
    // Unset: the viewport has no target.
    XG_3dPoint target;
    double length;
  };
  // From (0,-30,40) to the origin is the root of 900 + 1600, which is 50, while the direction
  // (0,3,-4) is only 5 long. The direction points straight at the target, so only the length shows
  // which of the two was used.
  const Case cases[] = {
      {"a target", XG_3dPoint(0, -30, 40), XG_3dVector(0, 3, -4), XG_3dPoint(0, 0, 0), 50},
      {"no target: the direction's length", XG_3dPoint(5, 5, 5), XG_3dVector(0, 3, -4),
       XG_3dPoint::UnsetPoint, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COrvexView* view = NewActiveView();
    // This is a copy. The camera and target set on it reach the view only through SetVP below.
    XG_Viewport vp = view->MainViewport().VP();
    ASSERT_TRUE(vp.SetCameraLocation(c.camera));
    ASSERT_TRUE(vp.SetCameraDirection(c.direction));
    vp.SetTargetPoint(c.target);
    ASSERT_TRUE(view->MainViewport().SetVP(vp));
    const XG_3dPoint ahead = ViewportTargetOrCameraAhead(view->MainViewport().VP());
    // Without a target, the point is the camera plus the whole direction vector, not a unit step:
    // (5,5,5) + (0,3,-4) = (5,8,1).
    const XG_3dPoint expected = c.target.IsValid() ? c.target : c.camera + c.direction;
    EXPECT_NEAR(0, ahead.DistanceTo(expected), kLengthTolerance);
    ASSERT_EQ(COrvexCommand::success, RunScripted(lookAlong, {L"Path"}));
    const std::vector<Record> records = Records(99);
    ASSERT_EQ(1u, records.size());
    EXPECT_NEAR(c.length, records[0].lookAlongLength, kLengthTolerance);
  }
}

TEST_F(ViewCommands, RefusedAndCancelledPicksWriteNothing) {
  Box(L"Crate", 20);
  Curve(L"Path");
  struct Case {
    const char* name;
    CMarloCommand* command;
    std::vector<std::wstring> words;
  };
  // Enter and cancel both have to end in the cancel result. In the last case the object Crate
  // exists, so it is turned down for its kind and not for an unknown name. The prompt then stays
  // open until Enter closes it.
  const Case cases[] = {
      {"Enter at the pivot prompt", &cameraToPivot, {L"_Enter"}},
      {"cancel at the curve prompt", &targetToPath, {L"!"}},
      {"a box is no curve: refused, then Enter", &lookAlong, {L"Crate", L"_Enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewActiveView();
    EXPECT_EQ(COrvexCommand::cancel, RunScripted(*c.command, c.words));
    EXPECT_TRUE(Records(99).empty());
    CMarloView view(OrvexApp().ActiveView());
    // Constraints and keyframes are written separately, so an empty constraint list alone would
    // not show that the view was left untouched.
    EXPECT_EQ(0, view.Keyframes()->KeyframeCount(GUID()));
  }
}

// ---- MarloEnableView and MarloUseSphericalTweening

TEST_F(ViewCommands, FlagTwinsChangeAWorkingFlagUntilEnterWritesIt) {
  struct Case {
    const char* name;
    CMarloCommand* command;
    bool before;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    bool after;
  };
  // In the first case the working flag goes from on to off and back to on, and Enter writes on.
  // The cancelled case ends with a working flag of off, yet the view stays on, because only Enter
  // writes. An option name the command doesn't have ends the script as a cancel, also without
  // writing.
  const Case cases[] = {
      {"spherical toggled twice and Enter: on again",
       &spherical,
       true,
       {L"_Spherical=_Toggle", L"_Spherical=_Toggle", L"_Enter"},
       COrvexCommand::success,
       true},
      {"spherical off, then cancel: left on",
       &spherical,
       true,
       {L"_Spherical=_Off", L"!"},
       COrvexCommand::cancel,
       true},
      {"spherical off and Enter", &spherical, true, {L"_Spherical=_Off", L"_Enter"},
       COrvexCommand::success, false},
      {"Enter alone writes what was read", &spherical, false, {L"_Enter"},
       COrvexCommand::success, false},
      {"enable on and Enter", &enable, false, {L"_Enabled=_On", L"_Enter"},
       COrvexCommand::success, true},
      {"enable toggled once", &enable, true, {L"_Enabled=_Toggle", L"_Enter"},
       COrvexCommand::success, false},
      {"an unknown option cancels the script", &enable, true, {L"_Visible=_Off"},
       COrvexCommand::cancel, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewActiveView();
    // Reads the flag that belongs to the command of the case, so both commands can share the loop.
    const auto flag = [&](CMarloView& view) {
      IMarloViewProperties* p = view.ViewProperties();
      return c.command == &spherical ? p->Spherical() : p->Enabled();
    };
    {
      // The handle lives in a block of its own because its changes are committed when it goes. The
      // command below must find the starting flag already stored.
      CMarloView view(OrvexApp().ActiveView());
      ASSERT_TRUE(view.Animate());
      IMarloViewProperties* p = view.ViewProperties();
      if (c.command == &spherical) {
        p->SetSpherical(c.before);
      } else {
        p->SetEnabled(c.before);
      }
    }
    EXPECT_EQ(c.result, RunScripted(*c.command, c.words));
    // A new handle, so the flag comes from what the view now stores and not from the handle that
    // set it up.
    CMarloView view(OrvexApp().ActiveView());
    EXPECT_EQ(c.after, flag(view));
    // The same question each time: the working flag never asks anew.
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      const int prompt = c.command == &spherical ? 2203 : 2703;
      // The prompt must stand at position 0 of the question, not merely somewhere in it. A toggle
      // that reworded the question would be caught here.
      EXPECT_EQ(0u, record.question.text.find(
                        MarloUI().LocalizedString(static_cast<UINT>(prompt)).AsWide()));
    }
  }
}

// ---- MarloShowViewPath

TEST_F(ViewCommands, ShowPathTogglesThePairItShowsAndEnterWritesAllFour) {
  // Flags: camera path, camera points, target path, target points.
  using Flags = std::vector<bool>;
  struct Case {
    const char* name;
    Flags before;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    Flags after;
  };
  // The Path option chooses which pair the other two options act on. In the third case all flags
  // start off: the target path goes on, Path returns to the camera, and the camera points go on.
  // Enter then writes {false, true, true, false}, so the target's change survived the switch back.
  const Case cases[] = {
      {"target shown, its points on", {true, false, false, false},
       {L"_Path=_Target", L"_ShowPoints=_Yes", L"_Enter"}, COrvexCommand::success,
       {true, false, false, true}},
      {"camera path off", {true, true, true, true}, {L"_ShowPath=_No", L"_Enter"},
       COrvexCommand::success, {false, true, true, true}},
      {"back to the camera after the target", {false, false, false, false},
       {L"_Path=_Target", L"_ShowPath=_Yes", L"_Path=_Camera", L"_ShowPoints=_Yes", L"_Enter"},
       COrvexCommand::success, {false, true, true, false}},
      {"cancel writes nothing", {true, false, true, false}, {L"_ShowPath=_No", L"!"},
       COrvexCommand::cancel, {true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewActiveView();
    {
      // Closed before the command runs, so the four starting flags are committed and the command
      // reads them as its working values.
      CMarloView view(OrvexApp().ActiveView());
      ASSERT_TRUE(view.Animate());
      IMarloViewProperties* p = view.ViewProperties();
      p->SetShowCameraPath(c.before[0]);
      p->SetShowCameraPathPoints(c.before[1]);
      p->SetShowTargetPath(c.before[2]);
      p->SetShowTargetPathPoints(c.before[3]);
    }
    EXPECT_EQ(c.result, RunScripted(showPath, c.words));
    CMarloView view(OrvexApp().ActiveView());
    const IMarloViewProperties* p = view.ViewProperties();
    // All four flags are compared, so a command that reset the pair it was not showing would fail
    // too.
    EXPECT_EQ(c.after, (Flags{p->ShowCameraPath(), p->ShowCameraPathPoints(), p->ShowTargetPath(),
                              p->ShowTargetPathPoints()}));
  }
}

// ---- MarloViewConstraintsManager

TEST_F(ViewCommands, ManagerAnimatesTheViewAndOpensThePageTheHostHas) {
  // A version 5 host has the page command once the render kit's view bar is
  // there; the stand-in gives it when it is not.
  const bool hostHasPage =
      OrvexApp().CommandManager().LookupEnglishCommandName(L"ViewPropertiesPage") != nullptr;
  struct Case {
    const char* name;
    int version;
    bool standIn;
    // The command the script names and whether the host began it.
    const wchar_t* command;
    bool begun;
  };
  // ViewDockBar may be missing from the host, so the first case takes its expectation from a
  // lookup. The page command is expected to begin either way, since a substitute is registered
  // when the host has none.
  std::vector<Case> cases = {
      {"version 4: the view dock bar", 4, false, L"ViewDockBar",
       OrvexApp().CommandManager().LookupEnglishCommandName(L"ViewDockBar") != nullptr},
      {"version 5 with the page command", 5, !hostHasPage, L"ViewPropertiesPage", true},
  };
  // This case can only be tried on a host that really lacks the page command.
  if (!hostHasPage)
    cases.push_back({"version 5 without it: the Properties command", 5, false, L"Properties",
                     true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OrvexApp().SetExeVersion(c.version));
    std::optional<StandInCommand> standIn;
    // Lives until the end of this pass of the loop, so the next case runs without the substitute
    // command.
    if (c.standIn) standIn.emplace(L"ViewPropertiesPage");
    NewActiveView();
    // The printed text is searched below, so output of earlier cases must not be in it.
    host.ClearPrinted();
    CommandLog begun;
    EXPECT_EQ(COrvexCommand::success, RunScripted(manager, {}));
    CMarloView view(OrvexApp().ActiveView());
    EXPECT_TRUE(view.IsAnimated());
    // 2 is the same transform type that the Simple constraints box of the view properties section
    // stores when it is ticked.
    EXPECT_EQ(2, view.ViewProperties()->TransformType());
    bool ran = false;
    for (const std::wstring& name : begun.names) ran = ran || name == c.command;
    EXPECT_EQ(c.begun, ran);
    // A command the host doesn't have can't begin, so the host's printed text has to name it
    // instead. That still shows which command the script asked for.
    if (!c.begun) {
      EXPECT_NE(std::wstring::npos, host.Printed().find(c.command)) << host.Printed().c_str();
    }
  }
}

}  // namespace
