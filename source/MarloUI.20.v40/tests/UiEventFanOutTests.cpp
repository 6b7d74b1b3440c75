// The UI event fan-out (listeners coming and going during an event, the
// document-changed event emptying the keyframe selection) and the UI's host
// watcher: the wake rule, sleep and wake through product commands, the
// recount of default animation-set names after nested commands, and what
// opening, importing and referencing a model do to the UI document data.

#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexFileOptions.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "UiManagerFixture.h"
#include "commands/CMarloHelpCommands.h"
#include "commands/MarloCommandTable.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiOrvexEventWatcher.h"

namespace {

using marloui_testing::UiManagerTest;

// Writes its name into a shared log on every document-changed event and runs
// what the case gives it.
class LoggingListener : public CMarloUiEventSink {
 public:
  // The log is kept by reference and must outlive the listener, so the cases declare it first; the
  // name is copied.
  LoggingListener(std::vector<std::string>& log, std::string name) : m_log(log), m_name(name) {}
  void OnDocumentChanged(const bool&, const bool&) override {
    m_log.push_back(m_name);
    // The name is logged before the callback runs because the callback may destroy this very
    // listener, as the leaving one does. No member is read after the call.
    if (onEvent) onEvent();
  }
  std::function<void()> onEvent;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

// Both flags are false since the listeners here ignore them and only log that the event came.
void FireDocumentChanged() { MarloUI().UiEventMachine()->FireDocumentChanged(false, false); }

using UiEventFanOut = UiManagerTest;

TEST_F(UiEventFanOut, AListenerThatLeavesDuringAnEventDoesNotStopTheOthers) {
  // The UI's own windows listen too.
  const int others = MarloUI().UiEventMachine()->SinkCount();
  std::vector<std::string> log;
  LoggingListener first(log, "first");
  auto leaving = std::make_unique<LoggingListener>(log, "leaving");
  LoggingListener last(log, "last");
  // The listener goes away while the event machine is still walking its listeners. A plain index
  // loop would then step over "last", because every later entry moves down by one.
  leaving->onEvent = [&leaving] { leaving.reset(); };
  ASSERT_EQ(others + 3, MarloUI().UiEventMachine()->SinkCount());

  FireDocumentChanged();
  EXPECT_EQ((std::vector<std::string>{"first", "leaving", "last"}), log);
  EXPECT_EQ(others + 2, MarloUI().UiEventMachine()->SinkCount());

  log.clear();
  FireDocumentChanged();
  EXPECT_EQ((std::vector<std::string>{"first", "last"}), log);
}

TEST_F(UiEventFanOut, AListenerThatJoinsDuringAnEventHearsIt) {
  std::vector<std::string> log;
  LoggingListener first(log, "first");
  std::unique_ptr<LoggingListener> joined;
  first.onEvent = [&] {
    // The null check makes the newcomer once only. It takes its place behind "first" while the
    // event is running, and that same event still has to reach it, so the log ends with "joined".
    if (joined == nullptr) joined = std::make_unique<LoggingListener>(log, "joined");
  };
  FireDocumentChanged();
  EXPECT_EQ((std::vector<std::string>{"first", "joined"}), log);
}

TEST_F(UiEventFanOut, AnEventInsideAnEventLosesNoListenerWhenOneLeaves) {
  const int others = MarloUI().UiEventMachine()->SinkCount();
  std::vector<std::string> log;
  LoggingListener outer(log, "outer");
  auto leaving = std::make_unique<LoggingListener>(log, "leaving");
  LoggingListener last(log, "last");
  bool nested = false;
  // The outer event reaches "outer", which removes "leaving" and fires again. In the nested event
  // "outer" logs and returns at the flag, then "last" logs; back in the outer event "last" logs
  // once more. That gives outer, outer, last, last, and "leaving" is never heard because it went
  // before its turn. Without the flag the events would nest without end.
  outer.onEvent = [&] {
    if (nested) return;
    nested = true;
    leaving.reset();
    FireDocumentChanged();
  };
  FireDocumentChanged();
  // The nested event went to those left; the outer one still reached the last.
  EXPECT_EQ((std::vector<std::string>{"outer", "outer", "last", "last"}), log);
  EXPECT_EQ(others + 2, MarloUI().UiEventMachine()->SinkCount());
}

TEST_F(UiEventFanOut, ADisabledMachineSendsNothing) {
  std::vector<std::string> log;
  LoggingListener listener(log, "listener");
  MarloUI().UiEventMachine()->SetEnabled(false);
  FireDocumentChanged();
  EXPECT_TRUE(log.empty());
  MarloUI().UiEventMachine()->SetEnabled(true);
  // An event fired while the machine is disabled is dropped, not held back: after switching on,
  // one more event gives one log entry, not two.
  FireDocumentChanged();
  EXPECT_EQ(1u, log.size());
}

TEST_F(UiEventFanOut, ADocumentChangeEmptiesTheKeyframeSelectionAfterTheListeners) {
  const GUID entity = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  CMarloKeyframeSelectionStorage& selection = *MarloUI().KeyframeSelectionStorage();
  selection.Select(entity, 10, true);
  std::vector<std::string> log;
  LoggingListener listener(log, "listener");
  bool selectedDuringEvent = false;
  // The selection is read from inside the event, which is the only way to see the order: it must
  // still be there for the listeners and be emptied once they have run.
  listener.onEvent = [&] { selectedDuringEvent = selection.IsSelected(entity, 10); };

  // As the core tells its sinks, the manager passes it on.
  MarloUI().OnDocumentChanged(true, false);
  EXPECT_EQ(1u, log.size());
  EXPECT_TRUE(selectedDuringEvent);
  EXPECT_FALSE(selection.IsSelected(entity, 10));
  EXPECT_EQ(0u, selection.EntityCount());
}

TEST_F(UiEventFanOut, AListenerOutlivingTheManagersShutdownLeavesQuietly) {
  std::vector<std::string> log;
  auto listener = std::make_unique<LoggingListener>(log, "listener");
  MarloUI().Shutdown();
  // The listener's destructor runs when the event machine is already gone. It must neither reach
  // for the old machine nor cause a new one to be made, which the null answer below confirms.
  listener.reset();
  EXPECT_EQ(nullptr, MarloUI().ExistingUiEventMachine());
}

// ---- the host watcher

struct WakeCase {
  const wchar_t* englishName;
  bool wakes;
};

TEST(UiWatcherWakeRule, AProductCommandOtherThanPlayDeadWakesTheCore) {
  // The rule looks for "marlo" anywhere in the name and ignores case. The exception compares the
  // whole name, also without case, so "MarloPlayDeadly" still wakes the core while "MARLOPLAYDEAD"
  // does not.
  const WakeCase cases[] = {
      {L"Marlo", true},
      {L"marlo", true},
      {L"MarloAbout", true},
      {L"TestMARLOthing", true},
      {L"MarloPlayDeadly", true},
      {L"MarloPlayDead", false},
      {L"marloplaydead", false},
      {L"MARLOPLAYDEAD", false},
      {L"Marl", false},
      {L"Line", false},
      {L"", false},
  };
  for (const WakeCase& c : cases) {
    EXPECT_EQ(c.wakes, CMarloUiOrvexEventWatcher::WakesCore(c.englishName)) << c.englishName;
  }
  // A command without a name is allowed as input and does not wake the core.
  EXPECT_FALSE(CMarloUiOrvexEventWatcher::WakesCore(nullptr));
}

// A command of the case, made outside any plug-in file.
class CaseCommand : public COrvexCommand {
 public:
  CaseCommand(const wchar_t* name, const GUID& id, std::function<void()> body = {})
      : m_name(name), m_id(id), m_body(std::move(body)) {}
  GUID CommandGuid() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name.c_str(); }
  result Run(const COrvexCommandContext&) override {
    // A case that needs only the command's name and its begin and end gives no body; the command
    // then just succeeds.
    if (m_body) m_body();
    return success;
  }

 private:
  // EnglishCommandName hands out a pointer into this string, so the pointer is good only as long
  // as the command lives.
  std::wstring m_name;
  GUID m_id;
  std::function<void()> m_body;
};

// The number goes into the first field and the first byte of the last one, so different numbers
// give different ids: CaseId(3) starts with 0x5EED0003.
GUID CaseId(unsigned char n) { return {0x5EED0000u + n, 0x1, 0x2, {n, 1, 2, 3, 4, 5, 6, 7}}; }

COrvexCommand::result RunCommandOf(COrvexCommand& command) {
  // The context is built anew for each run from the document active at that moment, which matters
  // where an earlier command has replaced the document.
  return OrvexApp().RunCommand(command, COrvexCommandContext(OrvexApp().ActiveDoc()));
}

class UiWatcher : public UiManagerTest {
 protected:
  CMarloUiOrvexEventWatcher& Watcher() { return *MarloUI().UiWatcher(); }
  static bool CoreSleeps() { return Marlo2SDK::MarloApp().IsSleeping(); }
};

TEST_F(UiWatcher, PlayDeadPutsTheCoreToSleepAndAProductCommandWakesIt) {
  // The product's own commands.
  CMarloPlayDeadCmd playDead;
  CMarloCmd marlo;
  CaseCommand line(L"CaseLine", CaseId(3));
  // Starts from an awake core whatever state was left behind; the fixture's destructor puts the
  // earlier state back.
  Marlo2SDK::MarloApp().Sleep(false);

  RunCommandOf(playDead);
  EXPECT_TRUE(CoreSleeps());
  EXPECT_TRUE(MarloUI().IsAsleep());
  // "CaseLine" has no "marlo" in it, so the core sleeps on. The second play-dead run shows that
  // the command sets sleep and does not toggle it.
  RunCommandOf(line);
  EXPECT_TRUE(CoreSleeps());
  RunCommandOf(playDead);
  EXPECT_TRUE(CoreSleeps());
  RunCommandOf(marlo);
  EXPECT_FALSE(CoreSleeps());
  EXPECT_FALSE(MarloUI().IsAsleep());
}

TEST_F(UiWatcher, NestedCommandsDelayTheRecountToTheLastOneTheHostKnows) {
  // A document whose first animation set has no default name recounts to 0.
  int numberInsideOuter = 0;
  // Making a new document inside the inner command is what asks for a recount. The outer command
  // is still running when the inner one ends, so the recount has to wait.
  CaseCommand inner(L"CaseInner", CaseId(4), [] { OrvexApp().NewDocument(); });
  CaseCommand outer(L"CaseOuter", CaseId(5), [&] {
    RunCommandOf(inner);
    EXPECT_TRUE(Watcher().IsResetPending());
    // Taken after the inner command has ended: getting the next number in the old sequence proves
    // that the counter has not been reset yet.
    numberInsideOuter = NextAnimationSetNumber();
  });
  NextAnimationSetNumber();
  // Each call moves the counter on by one and returns the new number, so two calls give at least
  // 2. The result of a recount, 1, can then not be mistaken for the old sequence going on.
  const int before = NextAnimationSetNumber();
  ASSERT_GE(before, 2);

  RunCommandOf(outer);
  EXPECT_EQ(before + 1, numberInsideOuter);
  EXPECT_FALSE(Watcher().IsResetPending());
  EXPECT_EQ(1, NextAnimationSetNumber());
  // Both functions draw on one counter: the free function has just returned 1, so the document's
  // own gives 2.
  EXPECT_EQ(2, CMarloUiDocument::NextAnimationSetNumber());
}

TEST_F(UiWatcher, ARecountIsNotHeldByACommandTheHostNoLongerKnows) {
  auto gone = std::make_unique<CaseCommand>(L"CaseGone", CaseId(6));
  COrvexCommandContext context(OrvexApp().ActiveDoc());
  // The watcher is told by hand that this command begins, and no end ever follows because the
  // object is destroyed below. If the watcher waited for it, the recount would stay pending for
  // good.
  Watcher().OnBeginCommand(*gone, context);
  CaseCommand closing(L"CaseClosing", CaseId(7), [] {});
  Watcher().OnBeginCommand(closing, context);
  Watcher().OnCloseDocument(host.Doc());
  gone.reset();
  // Moves the counter off zero, so that the 1 expected at the end can only come from a recount.
  NextAnimationSetNumber();
  Watcher().OnEndCommand(closing, context, 0);
  EXPECT_FALSE(Watcher().IsResetPending());
  EXPECT_EQ(1, NextAnimationSetNumber());
}

TEST_F(UiWatcher, TheRecountCountsLeadingSetsWithDefaultNames) {
  {
    Marlo2SDK::CMarloAnimations sets;
    GUID id = GUID();
    CZVKString name;
    sets.ResetAnimationEnumerator();
    ASSERT_TRUE(sets.GetNextAnimation(id, name));
    // The lower-case name still counts as a default one, so the comparison ignores case.
    ASSERT_TRUE(sets.RenameAnimation(id, L"animation 0"));
    sets.AddAnimation(L"Animation 1", GUID());
    // "Walk" ends the run of default names. Two sets are counted before it and the next number is
    // 3; were "Animation 2" behind it counted as well, the next would be 4.
    sets.AddAnimation(L"Walk", GUID());
    sets.AddAnimation(L"Animation 2", GUID());
  }
  RecountDefaultAnimationSetNames();
  EXPECT_EQ(3, NextAnimationSetNumber());
}

class UiWatcherWithModel : public UiWatcher {
 protected:
  // The model is written before the timeline is set, and the 10 serves as the mark: a case that
  // still reads 10 has kept its UI data, one that reads 0 has gone back to the default.
  UiWatcherWithModel() {
    host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
    CString error;
    EXPECT_TRUE(host.Doc().WriteFile(m_path.c_str(), COrvexFileWriteOptions(), &error))
        << error.GetString();
    CMarloUiDocument().Properties()->SetTimelineTicks(10, 20);
  }
  static double Start() {
    // Starts at -1, which is neither the mark nor the default, so a call that leaves the values
    // alone would show.
    double start = -1, stop = -1;
    CMarloUiDocument().Properties()->GetTimelineTicks(start, stop);
    return start;
  }
  bool Import(COrvexFileReadOptions::read_mode mode) {
    COrvexFileReadOptions options;
    options.SetMode(mode, true);
    CString error;
    const bool imported = host.Doc().ImportFile(m_path.c_str(), options, &error);
    EXPECT_TRUE(imported) << error.GetString();
    return imported;
  }

  orvex::testing::ScopedTempFolder m_folder{"ui-watcher-model"};
  // Must stay below the folder, since members are initialised in the order they are declared and
  // this path is built from it. Both are ready before the constructor's body writes the file.
  std::wstring m_path = m_folder.Wide("model.kmf");
};

TEST_F(UiWatcherWithModel, ImportingOrReferencingAModelKeepsTheUiData) {
  ASSERT_TRUE(Import(COrvexFileReadOptions::import_mode));
  EXPECT_EQ(10.0, Start());
  ASSERT_TRUE(Import(COrvexFileReadOptions::import_reference_mode));
  EXPECT_EQ(10.0, Start());
  EXPECT_FALSE(Watcher().HasNoData());
  // The watcher's stack of open documents has to be empty again once an import has ended; an entry
  // left behind would mean that begin and end did not match.
  EXPECT_EQ(0, Watcher().OpenDocStack().m_items.Count());
}

TEST_F(UiWatcherWithModel, OpeningAModelResetsTheUiData) {
  host.Doc().SetModifiedFlag(false);
  CString error;
  ASSERT_NE(nullptr, OrvexApp().OpenDocument(m_path.c_str(), &error)) << error.GetString();
  EXPECT_EQ(0.0, Start());
  // The model held no UI data: it stays without.
  EXPECT_TRUE(Watcher().HasNoData());
  EXPECT_EQ(0, Watcher().OpenDocStack().m_items.Count());
}

}  // namespace
