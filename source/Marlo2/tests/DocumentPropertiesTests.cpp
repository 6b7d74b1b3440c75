// The document settings: defaults of a new set, the stop tick that follows
// the application setting, the value rules, the rounded current tick, the
// nested preview state with its events, run-time changes that leave the
// undo history alone, and the comparison.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <OrvexHostFixture.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloApp.h"
#include "CMarloEventSink.h"
#include "ScopedTempFolder.h"
#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentProperties.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloTempDocumentDataLocation.h"
#include "model/MarloPreviewState.h"

namespace {

using Marlo2SDK::IMarloDocumentProperties;
using marlo_testing::AnimationXmlBinding;

// Document data of their own with a wrapper that records no undo; the
// settings reach the data through it as the document's do.
class OwnDocument {
 public:
  // The wrapper reaches the data through the location, so a setting changed through Settings() can
  // be checked in Data() without a host document.
  OwnDocument() : m_location(m_data), m_wrapper(m_location, L"", false) {}

  IMarloDocumentProperties& Settings() {
    // The result of the cast is dereferenced unchecked, so this holds as long as the object behind
    // Properties() implements IMarloDocumentProperties.
    return *dynamic_cast<IMarloDocumentProperties*>(m_wrapper.Properties());
  }
  CMarloDocumentUserData& Data() { return m_data; }
  CMarloDocumentWrapper& Wrapper() { return m_wrapper; }
  // The stored text of a key of the current set's "properties" element, as
  // the file holds it.
  std::wstring Stored(const wchar_t* key) {
    // Looks in the tree itself, past the settings object, so a test can tell what a setter wrote
    // from what a getter makes of it. The current set and its "properties" element must exist; a
    // key that is absent is answered with "<missing>".
    const CZVK_XMLNode* properties =
        m_data.FindAnimationNode(m_data.CurrentAnimationId())->GetNamedChild(L"properties");
    const CZVK_XMLNode* child = properties->GetNamedChild(key);
    if (child == nullptr) return L"<missing>";
    const std::wstring xml = child->WriteToString(false).AsWide();
    // Cuts out what stands between the end of the opening tag and the start of the closing one.
    // For <pivot_size>int:9</pivot_size> the first '>' is at 11, so begin is 12, the last '<' is
    // at 17, and the five characters "int:9" remain. This suits leaf elements; nested ones would
    // come back with their tags.
    const std::size_t begin = xml.find(L'>') + 1;
    return xml.substr(begin, xml.rfind(L'<') - begin);
  }

 private:
  // The order of these three members matters: they are built from top to bottom, the location from
  // the data and the wrapper from the location, and destroyed the other way round. Moving one up
  // would hand an object to a constructor before it exists.
  CMarloDocumentUserData m_data;
  CMarloTempDocumentDataLocation m_location;
  CMarloDocumentWrapper m_wrapper;
};

class DocumentPropertiesTest : public ::testing::Test {
 protected:
  // The host is a member, so it is already built when this runs and still there when TearDown
  // resets again.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // The core's document data and the preview state are shared by all tests in the process.
  // Resetting on both sides keeps a test from seeing what an earlier one left and from leaving
  // anything itself, even if it stopped at a failed ASSERT.
  static void Reset() {
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    EndAllPreviews();
  }

  orvex::testing::OrvexHostFixture m_host;
};

TEST_F(DocumentPropertiesTest, NewSetAnswersTheDocumentDefaults) {
  // Set before the settings are read, because the three IK errors below are expected to equal this
  // tolerance.
  ASSERT_TRUE(m_host.Doc().SetAbsoluteTolerance(0.02));
  OwnDocument document;
  const IMarloDocumentProperties& settings = document.Settings();

  // Each getter is a pointer to a member function held in a std::function, which calls it on the
  // settings passed in. The name just labels a failure.
  const struct {
    const char* name;
    std::function<bool(const IMarloDocumentProperties&)> get;
    bool expected;
  } flags[] = {
      {"entity_animation_limits_enabled", &IMarloDocumentProperties::EntityAnimationLimitsEnabled,
       true},
      {"animation_continuous", &IMarloDocumentProperties::AnimationContinuous, true},
      {"acts_on_childs_pivot", &IMarloDocumentProperties::ActsOnChildsPivot, false},
      {"controls_motion", &IMarloDocumentProperties::ControlsMotion, true},
      {"controls_rotation", &IMarloDocumentProperties::ControlsRotation, true},
      {"controls_scaling", &IMarloDocumentProperties::ControlsScaling, true},
      {"controls_looping", &IMarloDocumentProperties::ControlsLooping, true},
      {"animate_inside_blocks", &IMarloDocumentProperties::AnimateInsideBlocks, false},
      {"use_proxy_for_object_animation", &IMarloDocumentProperties::UseProxyForObjectAnimation,
       false},
      {"use_smart_object_dragging", &IMarloDocumentProperties::UseSmartObjectDragging, true},
      {"show_reticle_in_animated_viewport",
       &IMarloDocumentProperties::ShowReticleInAnimatedViewport, true},
      {"show_parent_child_links", &IMarloDocumentProperties::ShowParentChildLinks, true},
      {"show_pivot", &IMarloDocumentProperties::ShowPivot, true},
      {"show_pivots_for_all_objects", &IMarloDocumentProperties::ShowPivotsForAllObjects, false},
      {"show_constraint_heading", &IMarloDocumentProperties::ShowConstraintHeading, true},
      {"show_pivot_and_view_path", &IMarloDocumentProperties::ShowPivotAndViewPath, true},
      {"precalculate_ik", &IMarloDocumentProperties::PrecalculateIk, true},
      {"ik_enabled", &IMarloDocumentProperties::IkEnabled, true},
      {"show_ik_tag", &IMarloDocumentProperties::ShowIkTag, true},
      {"show_hidden_deco", &IMarloDocumentProperties::ShowHiddenDeco, true},
      // The document loops by default; entities do not.
      {"loop_enabled", &IMarloDocumentProperties::LoopEnabled, true},
      {"enabled", &IMarloDocumentProperties::Enabled, true},
      {"looping allowed", &IMarloDocumentProperties::LoopingAllowed, true},
      {"animate mode", &IMarloDocumentProperties::AnimateMode, false},
      {"preview mode", &IMarloDocumentProperties::PreviewMode, false},
  };
  // EXPECT lets the loop run on after a wrong flag, so one run reports every default that differs.
  for (const auto& flag : flags) EXPECT_EQ(flag.expected, flag.get(settings)) << flag.name;

  // The stop ticks are the last tick of a range counted from 0, so 99 goes with a length of 100
  // ticks. For animation_stop_tick that length comes from the application setting, as
  // StopTicksFollowTheApplicationSetting shows with 250 and 249.
  const struct {
    const char* name;
    std::function<int(const IMarloDocumentProperties&)> get;
    int expected;
  } numbers[] = {
      {"animation_start_tick", &IMarloDocumentProperties::AnimationStartTick, 0},
      {"animation_stop_tick", &IMarloDocumentProperties::AnimationStopTick, 99},
      {"animation_mode", &IMarloDocumentProperties::AnimationMode, 0},
      {"animation_length", &IMarloDocumentProperties::AnimationLength, 10},
      {"pivot_size", &IMarloDocumentProperties::PivotSize, 5},
      {"path_marker_type", &IMarloDocumentProperties::PathMarkerType, 0},
      {"path_marker_gap", &IMarloDocumentProperties::PathMarkerGap, 10},
      {"ik_precalc_samples", &IMarloDocumentProperties::IkPrecalcSamples, 100},
      {"loop_start_tick", &IMarloDocumentProperties::LoopStartTick, 0},
      {"loop_stop_tick", &IMarloDocumentProperties::LoopStopTick, 99},
      {"loops", &IMarloDocumentProperties::Loops, 0},
      {"current tick", &IMarloDocumentProperties::CurrentTick, 0},
  };
  for (const auto& number : numbers)
    EXPECT_EQ(number.expected, number.get(settings)) << number.name;

  // The tolerances follow the active document until one is stored.
  EXPECT_EQ(0.02, settings.IkTransError());
  EXPECT_EQ(0.02, settings.IkRotError());
  EXPECT_EQ(0.02, settings.IkScaleError());
  ASSERT_TRUE(m_host.Doc().SetAbsoluteTolerance(0.005));
  // The same settings object answers with the new tolerance, so the earlier reads neither kept
  // 0.02 nor, as the next check shows, wrote a value into the data.
  EXPECT_EQ(0.005, settings.IkRotError());
  EXPECT_EQ(L"<missing>", document.Stored(L"ik_rot_error"));
}

// A registry folder of the test's own; the application object is made again
// inside it, so that it reads its settings from there, and goes with it.
class OwnRegistry {
 public:
  OwnRegistry() {
    // The folder is switched first and the application object deleted second. The object made at
    // the next use then reads its settings from the new folder; the old one would go on answering
    // with values it had already read.
    orvex::SetRegistryFolder(m_folder.Path());
    Marlo2SDK::DeleteMarloApp();
  }
  ~OwnRegistry() {
    // Drops the object that read the test's settings before the shared folder is put back, so
    // later tests get one made from the shared settings. The temporary folder is a member and goes
    // after this body, when the registry no longer points to it.
    Marlo2SDK::DeleteMarloApp();
    orvex::SetRegistryFolder(m_shared);
  }
  // A copy would delete the application object and switch the folder back a second time, while the
  // first was still in use.
  OwnRegistry(const OwnRegistry&) = delete;
  OwnRegistry& operator=(const OwnRegistry&) = delete;

 private:
  // This initializer runs before the constructor's body, so it captures the folder in force before
  // the switch.
  std::filesystem::path m_shared = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder m_folder{"document-stop-tick"};
};

TEST_F(DocumentPropertiesTest, StopTicksFollowTheApplicationSetting) {
  // Comes first so that the write below lands in the test's folder, and so that the document,
  // declared later, is destroyed before the folder is switched back.
  const OwnRegistry registry;
  ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER,
                                         L"Software\\Tarrow\\Marlo\\Version 2.0x64\\",
                                         L"AnimationLengthInTicks", 250));
  // Made after the value is written, so nothing here asks for the application setting before it is
  // in place. A length of 250 ticks starting at 0 ends at tick 249.
  OwnDocument document;
  EXPECT_EQ(249, document.Settings().AnimationStopTick());
  EXPECT_EQ(249, document.Settings().AnimationProperties()->StopTick());
  // A stored stop tick no longer follows.
  document.Settings().SetAnimationStopTick(40);
  // The application setting is still 250 here, so 40 can come from the stored value alone.
  EXPECT_EQ(40, document.Settings().AnimationStopTick());
}

TEST_F(DocumentPropertiesTest, ChoicesOutsideTheirRangeAreStoredAndReadAsZero) {
  OwnDocument document;
  IMarloDocumentProperties& settings = document.Settings();
  // The rows run in order on one document. The third starts from a stored mode of 2, so its
  // "int:0" shows that an out-of-range value replaces the earlier one instead of being ignored.
  // Mode accepts 2 but not 7 or -1; the marker type accepts 1 but not 2.
  const struct {
    const wchar_t* key;
    std::function<void(IMarloDocumentProperties&, int)> set;
    std::function<int(const IMarloDocumentProperties&)> get;
    int given;
    const wchar_t* stored;
    int read;
  } cases[] = {
      {L"animation_mode", &IMarloDocumentProperties::SetAnimationMode,
       &IMarloDocumentProperties::AnimationMode, 7, L"int:0", 0},
      {L"animation_mode", &IMarloDocumentProperties::SetAnimationMode,
       &IMarloDocumentProperties::AnimationMode, 2, L"int:2", 2},
      {L"animation_mode", &IMarloDocumentProperties::SetAnimationMode,
       &IMarloDocumentProperties::AnimationMode, -1, L"int:0", 0},
      {L"path_marker_type", &IMarloDocumentProperties::SetPathMarkerType,
       &IMarloDocumentProperties::PathMarkerType, 2, L"int:0", 0},
      {L"path_marker_type", &IMarloDocumentProperties::SetPathMarkerType,
       &IMarloDocumentProperties::PathMarkerType, 1, L"int:1", 1},
      // Plain values are stored as given.
      {L"animation_length", &IMarloDocumentProperties::SetAnimationLength,
       &IMarloDocumentProperties::AnimationLength, -3, L"int:-3", -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.given);
    c.set(settings, c.given);
    // Stored text and getter are checked apart, because the getter corrects values too: a setter
    // that let 7 through to the file would go unnoticed if only the getter were asked.
    EXPECT_EQ(std::wstring(c.stored), document.Stored(c.key));
    EXPECT_EQ(c.read, c.get(settings));
  }

  // A value the setter would not store, written by someone else.
  CZVK_XMLNode* properties = document.Data()
                                 .FindAnimationNode(document.Data().CurrentAnimationId())
                                 ->GetNamedChild(L"properties");
  // Writes to the node directly, past the setter's check. The rows above have stored both keys, so
  // both nodes are there to be found.
  properties->GetNamedChild(L"animation_mode")->GetDefaultProperty()->SetValue(CZVKVariant(5));
  properties->GetNamedChild(L"path_marker_type")->GetDefaultProperty()->SetValue(CZVKVariant(3));
  EXPECT_EQ(0, settings.AnimationMode());
  // The marker type last stored through the setter was 1, so 0 here is the getter's correction of
  // the 3 and not a leftover value.
  EXPECT_EQ(0, settings.PathMarkerType());
}

TEST_F(DocumentPropertiesTest, TheIntCurrentTickRoundsHalfUp) {
  OwnDocument document;
  IMarloDocumentProperties& settings = document.Settings();
  // The expected values match adding 0.5 and cutting the fraction off toward zero: 4.5 gives 5.0
  // and so 5, 4.49 gives 4.99 and so 4, -0.7 gives -0.2 and so 0, -1.6 gives -1.1 and so -1. A
  // tick too large for an int is held at the largest int, 2147483647.
  const struct {
    double tick;
    int rounded;
  } cases[] = {{4.5, 5}, {4.49, 4}, {-0.7, 0}, {-1.6, -1}, {1e300, 2147483647}};
  for (const auto& c : cases) {
    settings.SetCurrentTickAsDouble(c.tick);
    // The data keep the tick unrounded, hence the exact comparison; rounding happens when the int
    // getter is asked.
    EXPECT_EQ(c.tick, document.Data().CurrentTick());
    EXPECT_EQ(c.rounded, settings.CurrentTick()) << c.tick;
  }
  settings.SetCurrentTick(12);
  EXPECT_EQ(12.0, settings.CurrentTickAsDouble());
}

// Logs the preview events of the core's machine in the order they come.
class PreviewSink : public Marlo2SDK::CMarloEventSinkBase {
 public:
  // The machine is given the address of this object, so the destructor must take it out again
  // before the object goes; otherwise later events would be sent to a dead sink.
  PreviewSink() { CoreContext().EventMachine().AddSink(this); }
  ~PreviewSink() override { CoreContext().EventMachine().RemoveSink(this); }

  void OnPreviewModeChanged(const bool& on) override {
    log.push_back(on ? "switch on" : "switch off");
  }
  void OnSmoothScrubbingPositionChanged(const double& oldTick, const double& newTick) override {
    // A stream writes doubles without trailing zeros, which gives the short texts the scenarios
    // expect, such as "scrub 0 to 12.25".
    std::ostringstream text;
    text << "scrub " << oldTick << " to " << newTick;
    log.push_back(text.str());
  }

  std::vector<std::string> log;
};

TEST_F(DocumentPropertiesTest, PreviewsNestAndHandTheScrubbedTickBack) {
  enum class Op { kOn, kOff, kTick };
  struct Step {
    Op op;
    // The default lets the on and off steps be written without a tick.
    double tick = 0.0;
  };
  // The events show that the switch is not symmetric: a nested on adds no second "switch on",
  // while each off that finds a preview running logs "switch off". With on, on, tick 4, off, off
  // the count goes 1, 2, 2, 1, 0; the document's tick stays 0 after the first off and becomes 4
  // when the count reaches 0.
  const struct {
    const char* name;
    double scrubbingAtStart;
    std::vector<Step> steps;
    std::vector<std::string> events;
    int count;
    double documentTick;
  } scenarios[] = {
      {"one preview: the scrubbed tick becomes the document's",
       0.0,
       {{Op::kOn}, {Op::kTick, 12.25}, {Op::kOff}},
       {"switch on", "scrub 0 to 12.25", "switch off"},
       0,
       12.25},
      {"an inner off runs the switch but keeps previewing",
       0.0,
       {{Op::kOn}, {Op::kOn}, {Op::kTick, 4}, {Op::kOff}},
       {"switch on", "scrub 0 to 4", "switch off"},
       1,
       0.0},
      {"the outer off hands the tick back",
       0.0,
       {{Op::kOn}, {Op::kOn}, {Op::kTick, 4}, {Op::kOff}, {Op::kOff}},
       {"switch on", "scrub 0 to 4", "switch off", "switch off"},
       0,
       4.0},
      {"off at 0 runs no switch but copies the scrubbing position", 7.5, {{Op::kOff}}, {}, 0, 7.5},
      {"a tick outside preview goes to the document quietly",
       0.0,
       {{Op::kTick, 3.5}, {Op::kOn}, {Op::kOff}},
       {"switch on", "switch off"},
       0,
       3.5},
  };
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // The preview state does not belong to a document, and the second scenario ends with a count
    // of 1, so the state has to be cleared before each round.
    EndAllPreviews();
    OwnDocument document;
    IMarloDocumentProperties& settings = document.Settings();
    PreviewState().scrubbingPosition = scenario.scrubbingAtStart;
    // Registered after the clearing and the starting position, so the log holds just the events of
    // the steps. It leaves the machine at the end of each round.
    PreviewSink sink;
    for (const Step& step : scenario.steps) {
      if (step.op == Op::kOn) settings.SetPreviewMode(true);
      if (step.op == Op::kOff) settings.SetPreviewMode(false);
      if (step.op == Op::kTick) settings.SetCurrentTickAsDouble(step.tick);
    }
    EXPECT_EQ(scenario.events, sink.log);
    EXPECT_EQ(scenario.count, PreviewState().count);
    EXPECT_EQ(scenario.count > 0, settings.PreviewMode());
    // Read from the data and not through the settings, because the getter answers with the
    // scrubbing position while a preview runs.
    EXPECT_EQ(scenario.documentTick, document.Data().CurrentTick());
    // While previewing the scrubbing position stands in for the tick.
    EXPECT_EQ(scenario.count > 0 ? PreviewState().scrubbingPosition : scenario.documentTick,
              settings.CurrentTickAsDouble());
  }
}

TEST_F(DocumentPropertiesTest, TickAndAnimateModeChangesLeaveTheUndoHistoryAlone) {
  COrvexDoc& doc = m_host.Doc();
  const int undoSteps = doc.UndoRecordCount();
  // Put to sleep on purpose, so that the check below can show that these changes wake the core
  // even though they record no undo.
  CoreContext().SetSleeping(true);
  {
    CMarloDocumentWrapperRef ref;
    auto* settings = dynamic_cast<IMarloDocumentProperties*>(ref->Properties());
    ASSERT_NE(nullptr, settings);
    for (double tick : {1.0, 2.5, 3.0}) settings->SetCurrentTickAsDouble(tick);
    settings->SetAnimateMode(true);
    EXPECT_FALSE(CoreContext().IsSleeping());
    EXPECT_FALSE(ref->IsModified());
    EXPECT_EQ(3.0, ref->UserData(true)->CurrentTick());
    EXPECT_TRUE(ref->UserData(true)->AnimateMode());
  }
  // Counted after the reference has gone out of scope, so that a record made on its release would
  // be included. The same holds for the count after the next block.
  EXPECT_EQ(undoSteps, doc.UndoRecordCount());

  // A stored setting, by contrast, is one undo step.
  {
    CMarloDocumentWrapperRef ref;
    dynamic_cast<IMarloDocumentProperties*>(ref->Properties())->SetPivotSize(8);
    EXPECT_TRUE(ref->IsModified());
  }
  EXPECT_EQ(undoSteps + 1, doc.UndoRecordCount());
}

// The cached common values and the render settings, which hang off the
// wrapper apart from the other members, read what a host undo or redo puts
// back in place of the tree they were found in.
TEST_F(DocumentPropertiesTest, HostUndoAndRedoReachTheCachedAndTheRenderValues) {
  COrvexDoc& doc = m_host.Doc();
  // Starts from an empty history, so that the count of 1 below can be compared exactly.
  doc.ClearUndoRecords();
  {
    CMarloDocumentWrapperRef ref;
    auto* settings = dynamic_cast<IMarloDocumentProperties*>(ref->Properties());
    ASSERT_NE(nullptr, settings);
    settings->SetLoopEnabled(false);
    settings->AnimationProperties()->SetFramesPerSecond(30);
  }
  // Two changes, one to the settings and one to the render settings, made under a single reference
  // amount to one undo step. The single Undo below therefore has to bring both back.
  ASSERT_EQ(1, doc.UndoRecordCount());

  // This reference and the settings pointer are kept through all the steps. Fetching them anew
  // after each one could hide a value cached from the replaced tree.
  CMarloDocumentWrapperRef ref;
  auto* settings = dynamic_cast<IMarloDocumentProperties*>(ref->Properties());
  ASSERT_NE(nullptr, settings);
  // The first row changes nothing: it checks the edited values and reads them once, so there is
  // something cached for the undo to overtake. Undoing leads back to the defaults, true and 15.
  const struct {
    const char* step;
    std::function<bool()> run;
    bool loopEnabled;
    int framesPerSecond;
  } steps[] = {
      {"edited", [] { return true; }, false, 30},
      {"undone", [&doc] { return doc.Undo(); }, true, 15},
      {"redone", [&doc] { return doc.Redo(); }, false, 30},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    // The steps build on one another, since a redo needs the undo before it, so a failed step ends
    // the test.
    ASSERT_TRUE(step.run());
    EXPECT_EQ(step.loopEnabled, settings->LoopEnabled());
    EXPECT_EQ(step.framesPerSecond, settings->AnimationProperties()->FramesPerSecond());
  }
  doc.ClearUndoRecords();
}

TEST_F(DocumentPropertiesTest, ThreeDisplayKeysStayOutOfTheComparison) {
  // Every change moves its key away from the default, so a row with equal set to true shows that
  // the comparison skips that key, not that nothing changed. The text is set through
  // CMarloProperties, hence the cast.
  const struct {
    const char* name;
    std::function<void(IMarloDocumentProperties&)> change;
    bool equal;
  } cases[] = {
      {"show_hidden_deco", [](IMarloDocumentProperties& s) { s.SetShowHiddenDeco(false); }, true},
      {"show_constraint_heading",
       [](IMarloDocumentProperties& s) { s.SetShowConstraintHeading(false); }, true},
      {"use_smart_object_dragging",
       [](IMarloDocumentProperties& s) { s.SetUseSmartObjectDragging(false); }, true},
      {"show_pivots_for_all_objects",
       [](IMarloDocumentProperties& s) { s.SetShowPivotsForAllObjects(true); }, false},
      {"ik_scale_error", [](IMarloDocumentProperties& s) { s.SetIkScaleError(0.5); }, false},
      {"render frames per second",
       [](IMarloDocumentProperties& s) { s.AnimationProperties()->SetFramesPerSecond(30); }, false},
      {"text",
       [](IMarloDocumentProperties& s) { dynamic_cast<CMarloProperties&>(s).SetText(L"x"); },
       false},
  };
  for (const auto& c : cases) {
    // A new pair for each row, so that a difference made by one row cannot decide the next.
    OwnDocument first;
    OwnDocument second;
    c.change(second.Settings());
    EXPECT_EQ(c.equal, first.Settings() == second.Settings()) << c.name;
    // The two operators are checked separately, as they must stay each other's opposite.
    EXPECT_EQ(!c.equal, first.Settings() != second.Settings()) << c.name;
  }
}

TEST_F(DocumentPropertiesTest, CopyTakesThePropertiesElementOnly) {
  OwnDocument from;
  OwnDocument to;
  // The first two values lie in the "properties" element. The frame rate lies under
  // "animation_properties" of the same set, which is why it is expected to stay behind.
  from.Settings().SetPivotSize(9);
  from.Settings().SetLoopEnabled(false);
  from.Settings().AnimationProperties()->SetFramesPerSecond(30);
  EXPECT_TRUE(to.Settings().LoopEnabled());  // cached before the copy

  EXPECT_TRUE(to.Settings().CopyFrom(from.Settings()));
  EXPECT_EQ(9, to.Settings().PivotSize());
  // The true read before the copy must not be answered again: copying has to refresh the cached
  // value as well as the element.
  EXPECT_FALSE(to.Settings().LoopEnabled());
  EXPECT_EQ(15, to.Settings().AnimationProperties()->FramesPerSecond());

  // Settings of another kind leave the document's element as it was.
  AnimationXmlBinding layer;
  auto* layerSettings = new CMarloProperties(&layer);
  layer.AddChildRecord(CQvVukVariant(L"properties"), layerSettings, 0);
  // These settings are a plain CMarloProperties bound to a layer. The copy is refused with false,
  // and the pivot size of 9 from the first copy is still stored.
  EXPECT_FALSE(to.Settings().CopyFrom(*layerSettings));
  EXPECT_EQ(L"int:9", to.Stored(L"pivot_size"));
}

TEST_F(DocumentPropertiesTest, RenderSettingsAreMadeOnceAndFollowTheData) {
  OwnDocument document;
  IMarloDocumentProperties& settings = document.Settings();
  Marlo2SDK::IMarloAnimationProperties* render = settings.AnimationProperties();
  ASSERT_NE(nullptr, render);
  // Callers may hold on to the pointer, because asking again gives the same object.
  EXPECT_EQ(render, settings.AnimationProperties());

  // Written to the data about to be replaced, so that reading 15 afterwards proves the value comes
  // from the new data.
  render->SetFramesPerSecond(24);
  // New data in place (as an undo puts them back): the wrapper makes its
  // members look their nodes up again, the render settings' included.
  document.Data() = CMarloDocumentUserData();
  // The assignment replaces the tree in which the members found their nodes, so this has to come
  // before their next use; a remembered node would belong to the old tree.
  document.Wrapper().ForgetMemberNodes();
  EXPECT_EQ(15, render->FramesPerSecond());
  // A write through the pointer obtained before the replacement must arrive in the new tree, which
  // is then looked up by path, independently of the render settings object.
  render->SetFramesPerSecond(25);
  const CZVK_XMLNode* node = document.Data()
                                 .FindAnimationNode(document.Data().CurrentAnimationId())
                                 ->NodeAtPath(L"animation_properties/frames_per_second", false);
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(25, node->GetDefaultProperty()->GetValue().AsInteger());
}

}  // namespace
