// The event machine: registration, the order of calls, what happens when a
// handler changes the list or raises another event, the enable switch, the
// arguments each fan-out hands on, and the machine's own steps before the
// sinks hear of an event.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <OrvexHostFixture.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloApp.h"
#include "CMarloEventSink.h"
#include "IMarloDocumentProperties.h"
#include "OwnDocumentSettings.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "keyframes/CMarloExpressions.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloAppSettings.h"
#include "model/CMarloConstraints.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloProperties.h"

namespace {

using Marlo2SDK::CMarloAnimations;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloEventSink;
using Marlo2SDK::CMarloEventSinkBase;

using Log = std::vector<std::string>;

// RegisterSink attaches a sink to this machine, and the cases that use it share it. A sink or an
// empty slot left by one case is still there for the next, which is why the cases on it compare
// against a list taken beforehand.
CMarloEventMachine& CoreMachine() { return CoreContext().EventMachine(); }

// The list as it stands, nulls included.
std::vector<const CMarloEventSinkBase*> Entries(const CMarloEventMachine& machine) {
  // Taken by index up to Count, so a slot emptied by a removal shows up as nullptr. The cases rely
  // on that to tell a list with holes from a compacted one.
  std::vector<const CMarloEventSinkBase*> entries;
  for (int i = 0; i < machine.Sinks().Count(); ++i) entries.push_back(machine.Sinks()[i]);
  return entries;
}

// A sink of the core's machine that logs "<event>:<name>" for wake-up and
// sleep, and runs its action once, on its first wake-up call.
class ScriptedSink : public CMarloEventSink {
 public:
  // Keeps a reference to the log, so the log has to outlive the sink.
  ScriptedSink(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

  // Holds one action at a time; it is used up by the first wake-up call, so a case needing it
  // again would have to set it anew.
  void SetAction(std::function<void()> action) { m_action = std::move(action); }

  void OnMarloWakeUp() override {
    // Logged before the action runs, so whatever a nested event logs comes after this entry. With
    // the action already taken out, a wake-up raised from inside it finds none and does not
    // recurse. Nothing may touch a member once the action has returned, since the object may be
    // gone by then.
    m_log.push_back("wake:" + m_name);
    // Moved out first: the action may delete this sink.
    if (std::function<void()> action = std::exchange(m_action, nullptr)) action();
  }
  void OnMarloSleep() override { m_log.push_back("sleep:" + m_name); }

 private:
  std::string m_name;
  Log& m_log;
  std::function<void()> m_action;
};

// The core machine's sinks after a compaction: those of earlier cases are
// gone, and what stays registered for the process (the context's entity
// cache, once made) comes first.
std::vector<const CMarloEventSinkBase*> CompactedCoreEntries() {
  // Raised only for its side effect: a finished event pass closes the empty slots. ScriptedSink
  // does not override this handler, so the call leaves no trace in a log.
  CoreMachine().OnAnimatedEntityListChanged();
  // Copied after the event, so a nullptr in the copy means that the compaction did not happen, and
  // the loop below reports it.
  std::vector<const CMarloEventSinkBase*> entries = Entries(CoreMachine());
  for (const CMarloEventSinkBase* entry : entries) EXPECT_NE(nullptr, entry);
  return entries;
}

// Three registered sinks a, b and c, and d, made but not registered, after
// the sinks that were there before.
struct Scene {
  // The snapshot is taken in the initialiser, ahead of the body that registers a, b and c. Taken
  // later, it would contain the scene's own sinks and the expected lists would count them twice.
  Scene() : before(CompactedCoreEntries()) {
    for (const char* name : {"a", "b", "c", "d"}) {
      sinks.push_back(std::make_unique<ScriptedSink>(name, log));
    }
    // Stops at 3 so that d exists but stays out of the list until a case registers it from inside
    // a handler.
    for (int i = 0; i < 3; ++i) sinks[i]->RegisterSink(true);
  }
  ~Scene() {
    // Destroying a registered sink empties its slot, and the event that follows closes the slots.
    // The explicit clear is needed because members are otherwise destroyed only after this body,
    // which would leave the compaction nothing to remove and the holes to the next case.
    sinks.clear();
    CoreMachine().OnAnimatedEntityListChanged();
  }

  // Dereferences without a check, so it must not be asked for a sink that a case has already
  // deleted with reset().
  ScriptedSink& Sink(int i) { return *sinks[i]; }

  const std::vector<const CMarloEventSinkBase*> before;
  // Declared before the sinks, which hold references to it, so that it is destroyed after them.
  Log log;
  std::vector<std::unique_ptr<ScriptedSink>> sinks;
};

// Each case raises one wake-up on the core machine, lets one sink interfere from inside its
// handler, then compares both the order of calls and the list left behind. Together they pin down
// a pass that walks the live list by position, skips emptied slots, reaches sinks appended on the
// way and compacts only when the outermost pass is over.
TEST(EventMachine, HandlersThatChangeTheListOrRaiseEvents) {
  // A disabled machine calls no handler, so the logs would stay empty and the failures would point
  // at the wrong cause.
  ASSERT_TRUE(CoreMachine().IsEnabled());
  struct Case {
    const char* name;
    int actor;  // the sink whose first call runs the action
    std::function<void(Scene&)> action;
    // The full log in order, including entries from events raised inside the action.
    Log calls;
    std::vector<int> after;  // the sinks left registered, in order
  };
  // Example, "registers a new sink": b registers d while the pass stands at b, so d is appended
  // behind c and still gets its wake-up in the same pass. Example, "raises the same event again":
  // a logs, its action starts an inner pass that logs a, b and c, and then the outer pass goes on
  // with b and c.
  const Case cases[] = {
      {"unregisters itself",
       1,
       [](Scene& s) { s.Sink(1).RegisterSink(false); },
       {"wake:a", "wake:b", "wake:c"},
       {0, 2}},
      {"unregisters one not yet called",
       0,
       [](Scene& s) { s.Sink(2).RegisterSink(false); },
       {"wake:a", "wake:b"},
       {0, 1}},
      {"unregisters one already called",
       2,
       [](Scene& s) { s.Sink(0).RegisterSink(false); },
       {"wake:a", "wake:b", "wake:c"},
       {1, 2}},
      {"registers a new sink",
       1,
       [](Scene& s) { s.Sink(3).RegisterSink(true); },
       {"wake:a", "wake:b", "wake:c", "wake:d"},
       {0, 1, 2, 3}},
      {"deletes itself",
       1,
       [](Scene& s) { s.sinks[1].reset(); },
       {"wake:a", "wake:b", "wake:c"},
       {0, 2}},
      {"raises another event",
       1,
       [](Scene&) { CoreMachine().OnMarloSleep(); },
       {"wake:a", "wake:b", "sleep:a", "sleep:b", "sleep:c", "wake:c"},
       {0, 1, 2}},
      // A nested pass that compacted would move c under the outer pass,
      // which would then miss it.
      {"unregisters itself and raises another event",
       1,
       [](Scene& s) {
         // Leaves a, an empty slot and c. The inner sleep pass therefore logs a and c but not b,
         // and the outer pass, still standing at the second slot, moves on to c in the third. The
         // hole is closed only afterwards, giving {0, 2}.
         s.Sink(1).RegisterSink(false);
         CoreMachine().OnMarloSleep();
       },
       {"wake:a", "wake:b", "sleep:a", "sleep:c", "wake:c"},
       {0, 2}},
      {"raises the same event again",
       0,
       [](Scene&) { CoreMachine().OnMarloWakeUp(); },
       {"wake:a", "wake:a", "wake:b", "wake:c", "wake:b", "wake:c"},
       {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case gives it an empty log and fresh sinks; its destructor restores the
    // core machine's list before the next one is built.
    Scene scene;
    // Captured by reference, which works because the event is raised within this same iteration,
    // while scene and c are alive.
    scene.Sink(c.actor).SetAction([&scene, &c] { c.action(scene); });

    CoreMachine().OnMarloWakeUp();
    EXPECT_EQ(c.calls, scene.log);

    // The sinks that were there earlier keep their places at the front, followed by the survivors
    // in the order given by c.after. Comparing addresses, not names, also shows up a leftover
    // nullptr, as it would make the lists differ in length.
    std::vector<const CMarloEventSinkBase*> expected = scene.before;
    for (const int i : c.after) expected.push_back(scene.sinks[i].get());
    EXPECT_EQ(expected, Entries(CoreMachine()));
  }
}

// The three cases below look at the list itself, so they use a machine of
// their own.
class LoggingSink : public CMarloEventSinkBase {
 public:
  // Derived from the base class, so a case attaches it with AddSink to whichever machine it wants.
  // The log is held by reference and must outlive the sink.
  LoggingSink(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  void OnMarloWakeUp() override { m_log.push_back(m_name); }

 private:
  std::string m_name;
  Log& m_log;
};

TEST(EventMachine, DisabledCallsNoHandlerButStillCompacts) {
  Log log;
  // Declared ahead of the machine so that they outlive it: the list holds plain pointers to them.
  LoggingSink a("a", log), b("b", log);
  CMarloEventMachine machine;
  ASSERT_TRUE(machine.IsEnabled());
  machine.AddSink(&a);
  machine.AddSink(&b);
  // The answer is the position at which the sink was found, here 0 because a was added first. The
  // slot is emptied, not erased, which gives the next event something to compact.
  EXPECT_EQ(0, machine.RemoveSink(&a));
  machine.Enable(false);

  // The switch suppresses the calls to the handlers only. The hole left by a is closed all the
  // same, so the list goes from {nullptr, b} to {b}.
  machine.OnMarloWakeUp();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(std::vector<const CMarloEventSinkBase*>{&b}, Entries(machine));

  machine.Enable(true);
  machine.OnMarloWakeUp();
  // A single entry shows two things: b stayed registered while the machine was off, and the event
  // raised in that time was dropped, not kept for later.
  EXPECT_EQ(Log{"b"}, log);
}

TEST(EventMachine, RegisteringTwiceKeepsOneEntry) {
  Log log;
  LoggingSink a("a", log), b("b", log);
  CMarloEventMachine machine;
  // Adding a for the second time neither duplicates it nor moves it behind b, and adding nullptr
  // is ignored. Since Entries reports empty slots as well, a stored nullptr would show up as a
  // third entry.
  machine.AddSink(&a);
  machine.AddSink(&b);
  machine.AddSink(&a);
  machine.AddSink(nullptr);
  EXPECT_EQ((std::vector<const CMarloEventSinkBase*>{&a, &b}), Entries(machine));

  machine.OnMarloWakeUp();
  EXPECT_EQ((Log{"a", "b"}), log);
  // Removing one that is not there changes nothing and answers the count.
  LoggingSink stranger("stranger", log);
  EXPECT_EQ(2, machine.RemoveSink(&stranger));
  EXPECT_EQ((std::vector<const CMarloEventSinkBase*>{&a, &b}), Entries(machine));
}

TEST(EventMachine, ReRegisteredSinkMovesToTheEndAndIsCalledOnce) {
  Log log;
  LoggingSink a("a", log), b("b", log);
  CMarloEventMachine machine;
  machine.AddSink(&a);
  machine.AddSink(&b);
  // Empties slot 0 but keeps it in the list. The AddSink that follows does not reuse the slot: it
  // appends, so a gives up its place in the call order and ends up behind b.
  machine.RemoveSink(&a);
  machine.AddSink(&a);
  EXPECT_EQ((std::vector<const CMarloEventSinkBase*>{nullptr, &b, &a}), Entries(machine));

  // The pass skips the empty slot, calls b and then a once each, and closes the slot at the end,
  // so three entries become two.
  machine.OnMarloWakeUp();
  EXPECT_EQ((Log{"b", "a"}), log);
  EXPECT_EQ((std::vector<const CMarloEventSinkBase*>{&b, &a}), Entries(machine));
}

// Covers the sink's side of registration: RegisterSink switches it on and off at the core machine,
// and the destructor takes a sink that is still registered off the list.
TEST(EventSink, RegistersWithTheCoreMachineAndLeavesItWhenDestroyed) {
  const std::vector<const CMarloEventSinkBase*> before = CompactedCoreEntries();
  Log log;
  auto sink = std::make_unique<ScriptedSink>("s", log);
  sink->RegisterSink(true);
  CoreMachine().OnMarloWakeUp();
  sink->RegisterSink(false);
  CoreMachine().OnMarloWakeUp();
  // Two wake-ups were raised but only the first fell while the sink was registered, hence one
  // entry.
  EXPECT_EQ(Log{"wake:s"}, log);

  sink->RegisterSink(true);
  // Kept only to compare with; the object behind it is gone after the reset, so it must not be
  // dereferenced.
  const CMarloEventSinkBase* const address = sink.get();
  sink.reset();
  // Checked before any further event is raised, because a pass over an entry that still pointed at
  // the destroyed sink would call into freed memory.
  for (const CMarloEventSinkBase* entry : Entries(CoreMachine())) EXPECT_NE(address, entry);
  CoreMachine().OnMarloWakeUp();
  EXPECT_EQ(before, Entries(CoreMachine()));
}

// Records the arguments of every handler it overrides as text, naming the
// objects it knows.
class ArgumentSink : public CMarloEventSink {
 public:
  // The callback turns an address into a short name, so an entry shows whether a handler received
  // the very object that was passed in.
  explicit ArgumentSink(std::function<std::string(const void*)> nameOf)
      : m_nameOf(std::move(nameOf)) {}

  void OnEntityAnimated(const UUID& id, const CMarloEntity::eEntityType& type) override {
    Add("animated", Id(id), type);
  }
  void OnEntityUnAnimated(const UUID& id, const CMarloEntity::eEntityType& type) override {
    Add("unanimated", Id(id), type);
  }
  void OnEntityPropertiesChanged(const UUID& id, const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const CMarloEntity::eEntityType& type) override {
    // The addresses are taken from the interface references, so they convert to void pointers of
    // the interface part of each object. The callback has to compare against that same part.
    Add("properties", Id(id), m_nameOf(&oldProperties), m_nameOf(&newProperties), type);
  }
  void OnEntityKeyframesChanged(const UUID& id, const Marlo2SDK::IMarloKeyframes& oldKeyframes,
                                const Marlo2SDK::IMarloKeyframes& newKeyframes,
                                const CMarloEntity::eEntityType& type) override {
    Add("keyframes", Id(id), m_nameOf(&oldKeyframes), m_nameOf(&newKeyframes), type);
  }
  void OnEntityConstraintsChanged(const UUID& id,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
                                  const CMarloEntity::eEntityType& type) override {
    Add("constraints", Id(id), m_nameOf(&oldConstraints), m_nameOf(&newConstraints), type);
  }
  void OnEntityExpressionsChanged(const UUID& id,
                                  const Marlo2SDK::IMarloExpressions& oldExpressions,
                                  const Marlo2SDK::IMarloExpressions& newExpressions,
                                  const CMarloEntity::eEntityType& type) override {
    Add("expressions", Id(id), m_nameOf(&oldExpressions), m_nameOf(&newExpressions), type);
  }
  void OnActiveAnimationSetChanged(const CMarloAnimations& oldSets,
                                   const CMarloAnimations& newSets) override {
    Add("active set", m_nameOf(&oldSets), m_nameOf(&newSets));
  }
  void OnAnimationSetAdded(const CMarloAnimations& oldSets, const CMarloAnimations& newSets,
                           const UUID& setId) override {
    Add("set added", m_nameOf(&oldSets), m_nameOf(&newSets), Id(setId));
  }
  void OnAnimationSetDeleted(const CMarloAnimations& oldSets, const CMarloAnimations& newSets,
                             const UUID& setId) override {
    Add("set deleted", m_nameOf(&oldSets), m_nameOf(&newSets), Id(setId));
  }
  void OnAnimationSetRenamed(const CMarloAnimations& oldSets, const CMarloAnimations& newSets,
                             const UUID& setId) override {
    Add("set renamed", m_nameOf(&oldSets), m_nameOf(&newSets), Id(setId));
  }
  void OnAppSettingsChanged(const Marlo2SDK::IMarloAppSettings& oldSettings) override {
    Add("settings", m_nameOf(&oldSettings));
  }
  void OnAddOrvexEntity(COrvexDoc& doc, const UUID& id,
                        const CMarloEntity::eEntityType& type) override {
    Add("add", m_nameOf(&doc), Id(id), type);
  }
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& id,
                           const CMarloEntity::eEntityType& type) override {
    Add("delete", m_nameOf(&doc), Id(id), type);
  }
  void OnRenameOrvexEntity(COrvexDoc& doc, const UUID& id, const CMarloEntity::eEntityType& type,
                           const wchar_t* oldName, const wchar_t* newName) override {
    Add("rename", m_nameOf(&doc), Id(id), type, Narrow(oldName), Narrow(newName));
  }
  void OnEntitySelectionChanged(const CMarloEntity::eEntityType& type) override {
    Add("selection", type);
  }
  void OnSmoothScrubbingPositionChanged(const double& oldTick, const double& newTick) override {
    Add("scrub", oldTick, newTick);
  }
  void OnPreviewModeChanged(const bool& on) override { Add("preview", on); }
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override {
    Add("document", setsMerged, undone);
  }
  void OnAnimationFrameWritten(const wchar_t* fileName, const int& frame,
                               const double& time) override {
    Add("frame", Narrow(fileName), frame, time);
  }
  void OnEncodingFinished(const wchar_t* videoFileName) override {
    Add("encoded", Narrow(videoFileName));
  }
  void OnAnimatedEntityListChanged() override { Add("animated list"); }
  void OnRenderAnimationWillStart() override { Add("render start"); }
  void OnRenderAnimationFinished() override { Add("render finished"); }
  void OnRenderAnimationCanceled() override { Add("render canceled"); }
  void OnEncodingWillStart() override { Add("encoding start"); }
  void OnMarloWakeUp() override { Add("wake"); }
  void OnMarloSleep() override { Add("sleep"); }

  // Public so that a case can empty it between events and compare it as a whole.
  Log log;

 private:
  // Only the first field is written, so ids used with this sink have to differ there to be told
  // apart.
  static std::string Id(const UUID& id) { return std::to_string(id.Data1); }
  // A null text gives an empty string. Each wide character is cut down to one char, which is
  // lossless only for plain ASCII such as the file names used here.
  static std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; text != nullptr && *text != L'\0'; ++text) narrow += static_cast<char>(*text);
    return narrow;
  }
  static std::string Text(const std::string& part) { return part; }
  // Without this overload a C string would turn into a bool, since that built-in conversion is
  // preferred to building a std::string, and would be logged as "true".
  static std::string Text(const char* part) { return part; }
  static std::string Text(bool part) { return part ? "true" : "false"; }
  static std::string Text(int part) { return std::to_string(part); }
  // Writes the number of the enumerator, which is what the expected texts contain: Object gives 1,
  // Document 6 and Light 7.
  static std::string Text(CMarloEntity::eEntityType part) {
    return std::to_string(static_cast<int>(part));
  }
  // std::to_string writes six decimals, so 2.5 becomes "2.500000" and 0.125 becomes "0.125000".
  static std::string Text(double part) { return std::to_string(part); }

  // Appends the parts from left to right, each after a space, with the Text overload picked by its
  // type. "animated", id 42 and Light give "animated 42 7"; with no parts the entry is just the
  // event's name, without a trailing space.
  template <class... Parts>
  void Add(const char* event, const Parts&... parts) {
    std::string entry = event;
    ((entry += " " + Text(parts)), ...);
    log.push_back(entry);
  }

  std::function<std::string(const void*)> m_nameOf;
};

// Stand-ins for the animation sets as stored and as committed. The machine
// only hands them on by reference and nothing here reads them, so two
// distinct addresses are all a case needs.
struct SetsStandIns {
  const CMarloAnimations& Old() const { return *reinterpret_cast<const CMarloAnimations*>(&m_old); }
  const CMarloAnimations& New() const { return *reinterpret_cast<const CMarloAnimations*>(&m_new); }

 private:
  // Each buffer has its own storage and therefore its own address. The strict alignment keeps the
  // cast pointers suitable for the type they claim to point to.
  alignas(std::max_align_t) unsigned char m_old[16] = {};
  alignas(std::max_align_t) unsigned char m_new[16] = {};
};

TEST(EventMachine, HandsTheArgumentsOn) {
  orvex::testing::OrvexHostFixture host;
  CMarloProperties oldProperties, newProperties;
  CMarloConstraints oldConstraints, newConstraints;
  // Declared before the keyframes and expressions below, which are built on pointers to these
  // bindings and are therefore destroyed first.
  marlo_testing::AnimationXmlBinding oldBinding, newBinding;
  oldBinding.Animation().NodeAtPath(L"keyframes", true);
  newBinding.Animation().NodeAtPath(L"keyframes", true);
  CMarloKeyframes oldKeyframes(&oldBinding), newKeyframes(&newBinding);
  CMarloExpressions oldExpressions(&oldBinding), newExpressions(&newBinding);
  const SetsStandIns sets;
  // A copy of the application's settings, which stores nothing when it goes.
  const CMarloAppSettings oldSettings(
      *dynamic_cast<const CMarloAppSettings*>(Marlo2SDK::MarloApp().AppSettings()));
  const auto nameOf = [&](const void* object) -> std::string {
    if (object == &host.Doc()) return "doc";
    // The cast matters: an interface part may lie at another address than the whole object, and
    // comparing void pointers makes no adjustment. Without it, a correctly passed object could be
    // reported as unknown.
    if (object == static_cast<const Marlo2SDK::IMarloProperties*>(&oldProperties)) return "oldP";
    if (object == static_cast<const Marlo2SDK::IMarloProperties*>(&newProperties)) return "newP";
    if (object == static_cast<const Marlo2SDK::IMarloConstraints*>(&oldConstraints)) {
      return "oldC";
    }
    if (object == static_cast<const Marlo2SDK::IMarloConstraints*>(&newConstraints)) {
      return "newC";
    }
    if (object == static_cast<const Marlo2SDK::IMarloKeyframes*>(&oldKeyframes)) return "oldK";
    if (object == static_cast<const Marlo2SDK::IMarloKeyframes*>(&newKeyframes)) return "newK";
    if (object == static_cast<const Marlo2SDK::IMarloExpressions*>(&oldExpressions)) {
      return "oldE";
    }
    if (object == static_cast<const Marlo2SDK::IMarloExpressions*>(&newExpressions)) {
      return "newE";
    }
    if (object == &sets.Old()) return "oldS";
    if (object == &sets.New()) return "newS";
    if (object == static_cast<const Marlo2SDK::IMarloAppSettings*>(&oldSettings)) return "oldA";
    // Reached when the machine hands on a copy or some other object, which makes the entry differ
    // from the expected text.
    return "?";
  };
  ArgumentSink sink(nameOf);
  sink.RegisterSink(true);
  CMarloEventMachine& machine = CoreMachine();
  // Only the first field is set, as that is the one the sink writes; it appears as 42 in the
  // expected entries.
  const UUID id{42, 0, 0, {}};

  // Old and new arguments have different names or values, so a swapped pair fails, and the entity
  // type varies between the cases, so a fixed one would be noticed.
  const struct {
    std::function<void()> raise;
    const char* expected;
  } cases[] = {
      {[&] { machine.OnEntityAnimated(id, CMarloEntity::Light); }, "animated 42 7"},
      {[&] { machine.OnEntityUnAnimated(id, CMarloEntity::Object); }, "unanimated 42 1"},
      {[&] {
         machine.OnEntityPropertiesChanged(id, oldProperties, newProperties,
                                           CMarloEntity::Document);
       },
       "properties 42 oldP newP 6"},
      {[&] {
         machine.OnEntityKeyframesChanged(id, oldKeyframes, newKeyframes, CMarloEntity::Object);
       },
       "keyframes 42 oldK newK 1"},
      {[&] {
         machine.OnEntityConstraintsChanged(id, oldConstraints, newConstraints, CMarloEntity::View);
       },
       "constraints 42 oldC newC 2"},
      {[&] {
         machine.OnEntityExpressionsChanged(id, oldExpressions, newExpressions,
                                            CMarloEntity::Content);
       },
       "expressions 42 oldE newE 8"},
      {[&] { machine.OnActiveAnimationSetChanged(sets.Old(), sets.New()); },
       "active set oldS newS"},
      {[&] { machine.OnAnimationSetAdded(sets.Old(), sets.New(), id); }, "set added oldS newS 42"},
      {[&] { machine.OnAnimationSetDeleted(sets.Old(), sets.New(), id); },
       "set deleted oldS newS 42"},
      {[&] { machine.OnAnimationSetRenamed(sets.Old(), sets.New(), id); },
       "set renamed oldS newS 42"},
      {[&] { machine.OnAppSettingsChanged(oldSettings); }, "settings oldA"},
      {[&] { machine.OnAddOrvexEntity(host.Doc(), id, CMarloEntity::Layer); }, "add doc 42 4"},
      {[&] { machine.OnDeleteOrvexEntity(host.Doc(), id, CMarloEntity::Light); },
       "delete doc 42 7"},
      {[&] { machine.OnRenameOrvexEntity(host.Doc(), id, CMarloEntity::Content, L"old", L"new"); },
       "rename doc 42 8 old new"},
      {[&] { machine.OnEntitySelectionChanged(CMarloEntity::View); }, "selection 2"},
      {[&] { machine.OnSmoothScrubbingPositionChanged(2.5, 7.25); }, "scrub 2.500000 7.250000"},
      {[&] { machine.OnPreviewModeChanged(true); }, "preview true"},
      {[&] { machine.OnDocumentChanged(true, false); }, "document true false"},
      {[&] { machine.OnAnimationFrameWritten(L"frame_0003.png", 3, 0.125); },
       "frame frame_0003.png 3 0.125000"},
      {[&] { machine.OnEncodingFinished(L"movie.mp4"); }, "encoded movie.mp4"},
      {[&] { machine.OnAnimatedEntityListChanged(); }, "animated list"},
      {[&] { machine.OnRenderAnimationWillStart(); }, "render start"},
      {[&] { machine.OnRenderAnimationFinished(); }, "render finished"},
      {[&] { machine.OnRenderAnimationCanceled(); }, "render canceled"},
      {[&] { machine.OnEncodingWillStart(); }, "encoding start"},
      {[&] { machine.OnMarloWakeUp(); }, "wake"},
      {[&] { machine.OnMarloSleep(); }, "sleep"},
  };
  for (const auto& c : cases) {
    // A pre-step that reads a stale entity cache has it rebuilt, which sinks
    // hear of too; here only the raised event counts.
    CoreContext().EntityCache().Contains(GUID());
    // Has to come after the cache was read, because a rebuild at that point may log entries of its
    // own. It also drops the entry of the previous case.
    sink.log.clear();
    c.raise();
    // Compares the whole log, so the event must reach the sink exactly once and bring no second
    // event with it.
    EXPECT_EQ(Log{c.expected}, sink.log);
  }
}

// What the cache's dirty mark was when each active-set event reached a sink.
class DirtyMarkSink : public CMarloEventSinkBase {
 public:
  explicit DirtyMarkSink(const CMarloEntityCache& cache) : m_cache(cache) {}
  void OnActiveAnimationSetChanged(const CMarloAnimations&, const CMarloAnimations&) override {
    // Sampled inside the handler, since reading the mark after the event could not tell whether it
    // was set before or after the sinks were called.
    seen.push_back(m_cache.IsDirty());
  }
  std::vector<bool> seen;

 private:
  const CMarloEntityCache& m_cache;
};

TEST(EventMachinePreSteps, AnActiveSetChangeMarksTheEntityCacheBeforeTheSinksHearOfIt) {
  orvex::testing::OrvexHostFixture host;
  // This is the cache of the core context, although the events below go through a local machine:
  // the step under test acts on the shared cache whichever machine raises the event.
  CMarloEntityCache& cache = CoreContext().EntityCache();
  const SetsStandIns sets;
  const UUID setId{7, 0, 0, {}};
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    // A new machine and sink for each round, so the enable switch and the recorded marks do not
    // carry over.
    CMarloEventMachine machine;
    DirtyMarkSink sink(cache);
    machine.AddSink(&sink);
    machine.Enable(enabled);

    // The other set events leave the lists as they are.
    cache.Objects();
    // The first round ends with the cache dirty. Unless reading the objects has made it clean
    // again, the later check for a dirty mark would pass without the event doing anything.
    ASSERT_FALSE(cache.IsDirty());
    machine.OnAnimationSetAdded(sets.Old(), sets.New(), setId);
    machine.OnAnimationSetDeleted(sets.Old(), sets.New(), setId);
    machine.OnAnimationSetRenamed(sets.Old(), sets.New(), setId);
    EXPECT_FALSE(cache.IsDirty());

    machine.OnActiveAnimationSetChanged(sets.Old(), sets.New());
    EXPECT_TRUE(cache.IsDirty());
    // When enabled, the sink saw the mark already set. When disabled, it was not called at all,
    // yet the check above still holds: the switch does not stop the machine's own step.
    EXPECT_EQ(enabled ? std::vector<bool>{true} : std::vector<bool>{}, sink.seen);
  }
}

TEST(EventMachinePreSteps, AnAnimateModeChangeOfTheDocumentRedrawsTheActiveDocument) {
  orvex::testing::OrvexHostFixture host;
  // The third object has the same animate mode as the second but another address, so the
  // "unchanged" case shows that the modes are compared, not the objects.
  OwnDocumentSettings off(false), on(true), alsoOn(true);
  ASSERT_TRUE(on.Settings().AnimateMode());
  ASSERT_FALSE(off.Settings().AnimateMode());
  CMarloProperties entitySettings;
  const UUID id{42, 0, 0, {}};
  // A redraw takes three things: the type is Document, the settings passed are document settings,
  // and the animate mode differs between them. The last three cases each break one of these and
  // expect 0. The disabled case still expects 1, as the redraw does not depend on the sinks being
  // called.
  const struct {
    const char* name;
    const Marlo2SDK::IMarloProperties& before;
    const Marlo2SDK::IMarloProperties& after;
    CMarloEntity::eEntityType type;
    bool enabled;
    int redraws;
  } cases[] = {
      {"switched on", off.Settings(), on.Settings(), CMarloEntity::Document, true, 1},
      {"switched off", on.Settings(), off.Settings(), CMarloEntity::Document, true, 1},
      {"switched on, machine disabled", off.Settings(), on.Settings(), CMarloEntity::Document,
       false, 1},
      {"unchanged", on.Settings(), alsoOn.Settings(), CMarloEntity::Document, true, 0},
      {"not the document", off.Settings(), on.Settings(), CMarloEntity::Object, true, 0},
      {"not document settings", entitySettings, on.Settings(), CMarloEntity::Document, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMarloEventMachine machine;
    machine.Enable(c.enabled);
    // The document's counter keeps running over the cases, so only the difference across this one
    // event is compared.
    const int before = host.Doc().DeferredRedrawCount();
    machine.OnEntityPropertiesChanged(id, c.before, c.after, c.type);
    EXPECT_EQ(before + c.redraws, host.Doc().DeferredRedrawCount());
  }

  // The document that is active gets it, not another open one.
  COrvexDoc& first = host.Doc();
  // The new document becomes the active one, as asserted below, while the first stays open. That
  // sets apart "the active document" from "the document of the fixture".
  COrvexDoc* second = OrvexApp().NewDocument();
  ASSERT_NE(nullptr, second);
  ASSERT_EQ(second, OrvexApp().ActiveDoc());
  // Both counters are read after the second document was made, so redraws caused by opening it are
  // not attributed to the event.
  const int firstBefore = first.DeferredRedrawCount();
  const int secondBefore = second->DeferredRedrawCount();
  CoreMachine().OnEntityPropertiesChanged(id, off.Settings(), on.Settings(),
                                          CMarloEntity::Document);
  EXPECT_EQ(firstBefore, first.DeferredRedrawCount());
  EXPECT_EQ(secondBefore + 1, second->DeferredRedrawCount());
  EXPECT_TRUE(OrvexApp().CloseDocument(second));

  // Without an active document there is nothing to redraw, and the sinks still
  // hear of the change.
  ArgumentSink sink([](const void*) { return std::string(); });
  sink.RegisterSink(true);
  // With the second document closed already, this leaves none active. The reference first must not
  // be used from here on.
  ASSERT_TRUE(OrvexApp().CloseDocument(&first));
  ASSERT_EQ(nullptr, OrvexApp().ActiveDoc());
  CoreMachine().OnEntityPropertiesChanged(id, off.Settings(), on.Settings(),
                                          CMarloEntity::Document);
  // The log is not emptied after the sink was registered, so exactly one entry also means that
  // closing the document brought this sink no event.
  EXPECT_EQ(1u, sink.log.size());
}

}  // namespace
