// The document event watcher driven through the host: opens from a running
// command and from no command, imports with their animation sets, files with
// and without product data or with data of the older format, new documents,
// undo, and the event machine's silence while a document is pending.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <COrvexPlugIn.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_BinaryArchive.h>
#include <XG_Viewport.h>
#include <win32/UserInput.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloEventSink.h"
#include "CMarloObject.h"
#include "IMarloKeyframes.h"
#include "PyxoStreamFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloPreviewState.h"
#include "motion/CIKCache.h"
#include "shell/CMarloCommandStack.h"
#include "shell/CMarloDisplayConduit.h"
#include "shell/CMarloEventWatcher.h"
#include "shell/CMarloMessageWnd.h"
#include "shell/CMarloPreviewDisplayConduit.h"
#include "shell/CMarloViewportCache.h"

namespace {

using Marlo2SDK::CMarloAnimations;
using Marlo2SDK::CMarloEntity;
namespace Ids = Marlo2SDK::MarloPropertyIds;

using Log = std::vector<std::string>;

// Used as the id of the second set in both files and documents, so an imported set and an existing
// one can meet under the same id. The reset and guard tests also pass it as an arbitrary non-nil
// id for cache entries and raised events.
constexpr GUID kWalk = {
    0x3E1F7A20, 0x55C1, 0x4B6A, {0x91, 0x0D, 0x2C, 0x7B, 0x44, 0xE8, 0x19, 0x06}};
// The two command ids differ because the nesting test has both commands running at once. The other
// commands made inside tests share kOuterId, which works since no test has two of those alive
// together.
constexpr GUID kOpenInsideId = {
    0x7A0C2E55, 0x1D34, 0x4F88, {0xA2, 0x61, 0x5B, 0x0E, 0x93, 0xC4, 0x7D, 0x12}};
constexpr GUID kOuterId = {
    0x7A0C2E56, 0x1D34, 0x4F88, {0xA2, 0x61, 0x5B, 0x0E, 0x93, 0xC4, 0x7D, 0x12}};

// Dereferences the data pointer without a check, so it may be called only while a core exists. The
// plug-in calls it while writing a chunk, after the fixture has started the core.
CMarloDocumentUserData& LiveData() { return *CoreContext().DocumentDataLocation().Data(); }

// Reduces an id to nil or not nil, so the expected logs need no concrete ids. An event raised with
// an empty GUID reads "add nil", one with any other id "add id".
std::string Name(const GUID& id) { return id == GUID() ? "nil" : "id"; }

// Logs the events the watcher raises and those the pending guard drops.
class LoggingSink : public Marlo2SDK::CMarloEventSink {
 public:
  // Registration happens during construction, so the fixture makes the sink after CoreInitialise
  // and drops it before CoreShutdown. The log must outlive the sink because only a reference is
  // kept.
  explicit LoggingSink(Log& log) : m_log(log) { RegisterSink(true); }

  void OnDocumentChanged(const bool& merged, const bool& undone) override {
    // Both flags go into one entry, so a test that compares the whole log checks the number of
    // events, their order and their flags together.
    m_log.push_back(std::string("changed merged=") + (merged ? "1" : "0") +
                    " undone=" + (undone ? "1" : "0"));
  }
  void OnAddOrvexEntity(COrvexDoc&, const GUID& id,
                        const CMarloEntity::eEntityType& type) override {
    // The entity type is logged as its plain number, which is why the expected entries carry
    // kind=6 instead of a name.
    m_log.push_back("add " + Name(id) + " kind=" + std::to_string(type));
  }
  void OnMarloWakeUp() override { m_log.push_back("wake"); }
  void OnMarloSleep() override { m_log.push_back("sleep"); }

 private:
  Log& m_log;
};

// Runs an action as a host command, logging where the command's body ends.
class ActionCommand : public COrvexCommand {
 public:
  // Only the name's pointer is kept, so the text must outlive the command; the tests pass string
  // literals.
  ActionCommand(const wchar_t* name, const GUID& id) : m_name(name), m_id(id) {}

  GUID CommandGuid() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name; }
  // The result is success whatever the action did, and a command without an action does nothing.
  // Failures inside an action therefore show through the test's own assertions and not through
  // RunCommand's result. A fatal assertion there leaves only the action, and the test goes on.
  result Run(const COrvexCommandContext&) override {
    if (action) action();
    return success;
  }

  std::function<void()> action;

 private:
  const wchar_t* m_name;
  GUID m_id;
};

// The core's chunk as the plug-in object keeps it, reduced to the watcher's
// part: no chunk while the document holds no product data; reading asks the
// watcher whether the file is imported and tells it what was read.
class ChunkPlugIn : public COrvexPlugIn {
 public:
  GUID PlugInID() const override { return PlugInId(); }
  const wchar_t* PlugInName() const override { return L"Marlo core (watcher tests)"; }
  const wchar_t* PlugInVersion() const override { return L"2.0"; }

  // Three conditions must hold: the document has product data, the write is no undo snapshot and
  // it is no template. A test that needs a chunk in its file must therefore first bring product
  // data into the document or mark it as present.
  bool ShouldWriteDocumentData(const COrvexDoc&, const COrvexFileWriteOptions& options) override {
    return !Watcher().HasNoProductData() &&
           !options.Mode(COrvexFileWriteOptions::undo_snapshot_mode) &&
           !options.Mode(COrvexFileWriteOptions::template_mode);
  }
  bool WriteDocumentData(const COrvexDoc&, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions&) override {
    // The hook runs before the first byte of the chunk is written, so it sees the state the core
    // has set up for the save.
    if (duringWrite) duringWrite();
    // Either form begins with the version as a double, because ReadDocumentData chooses its path
    // by that number: 25.0 stands before the raw old-format bytes, 204.0 before the live data. The
    // && stops at the first failed write and passes the failure on.
    if (legacyBody) {
      return archive.WriteDouble(25.0) &&
             archive.WriteBytes(legacyBody->size(), legacyBody->data());
    }
    return archive.WriteDouble(204.0) && LiveData().Write(archive);
  }
  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions&) override {
    // Recorded before anything is read, so a read that fails still leaves its entry. One entry per
    // call also lets a test check that a file's chunk was read exactly once.
    reads.emplace_back(Watcher().IsImportingDocument(), Watcher().IsReferencingDocument());
    double version = 0.0;
    if (!archive.ReadDouble(version)) return false;
    // Versions above 204, the one written here, are refused before any of the body is read.
    const int v = static_cast<int>(version);
    if (v > 204) return false;
    // Import and reference take the same path. With version 204 an open reads the sets whole,
    // while a merge hands the archive to the watcher. With version 25 an open passes the body to
    // ReadLegacyData, while a merge reads no body and still succeeds.
    const bool merging = Watcher().IsImportingDocument() || Watcher().IsReferencingDocument();
    if (v > 25) {
      if (merging) {
        if (!Watcher().MergeImportedAnimations(doc, archive)) return false;
      } else if (!CMarloAnimations().Read(archive)) {
        return false;
      }
    } else if (!merging && !Watcher().ReadLegacyData(archive, v)) {
      return false;
    }
    // Reached only when no step has failed, since each failure above returns first. The watcher
    // thus never hears of product data from a chunk that was refused.
    Watcher().SetProductDataRead();
    return true;
  }

  // An old-format body written in place of the live data while set.
  const std::vector<unsigned char>* legacyBody = nullptr;
  // Called while the chunk is written, inside the save.
  std::function<void()> duringWrite;
  // What the watcher told of each read: importing, referencing.
  std::vector<std::pair<bool, bool>> reads;
  // The core's watcher, once the core is initialised.
  CMarloEventWatcher* watcher = nullptr;

 private:
  // No null check: the fixture sets the pointer right after the core's start, before it closes or
  // creates a document that could call into the plug-in.
  CMarloEventWatcher& Watcher() const { return *watcher; }
};

// Empties the thread's queue without waiting, since PeekMessageW returns at once when nothing is
// left. A message posted by a handler during the loop is taken too, because the queue is looked at
// again after each dispatch.
void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The log without the wake-up: reading a chunk through the animation sets
// handle wakes the core already, before the document step does.
Log WithoutWakeUp(const Log& log) {
  // Drops each "wake" wherever it stands and keeps the order of the rest. Tests that compare the
  // raw log instead also claim that no wake-up happened.
  Log kept;
  for (const std::string& entry : log) {
    if (entry != "wake") kept.push_back(entry);
  }
  return kept;
}

// Gives the first object of that name in the iterator's order, or null without a match. The
// pointer belongs to the document searched, so the tests look the object up again after an import
// or an open.
const COrvexObject* ObjectNamed(const COrvexDoc& doc, const wchar_t* name) {
  COrvexObjectIterator it(doc);
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (object->Attributes().Name() == name) return object;
  }
  return nullptr;
}

// The result can be null, so callers assert it before use. It lets a test ask for an animation by
// the id of its set, whichever set is active.
CMarloEntityUserData* EntityData(const COrvexObject& object) {
  return CMarloEntityUserData::Cast(
      object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
}

class EventWatcherTest : public ::testing::Test {
 protected:
  // The order of these steps matters: user input is reset, the old core deleted, the new one
  // started, the plug-in given its watcher, and only then are documents closed and created.
  EventWatcherTest() {
    orvex::ResetUserInput();
    // A core of this case alone, started as the plug-in's load starts it.
    DeleteCoreContext();
    EXPECT_TRUE(CoreInitialise(plugIn));
    // Fatal gtest assertions cannot be used in a constructor, and the next line would dereference
    // a null pointer, so the run is stopped here.
    if (CoreContext().DocumentEventWatcher() == nullptr) std::abort();
    plugIn.watcher = &Watcher();
    sink = std::make_unique<LoggingSink>(log);
    // As at host start: the first document is new and the core asleep.
    OrvexApp().CloseDocument(OrvexApp().ActiveDoc());
    // The new document stays pending even after the queue is emptied, as the guard test asserts.
    // It is settled by the end of the next command or by a document step message. Clearing the log
    // last removes what the start itself raised.
    OrvexApp().NewDocument();
    PumpMessages();
    log.clear();
    openInside.action = [this] {
      // The path is read when the command runs, so a test sets openPath first. If the open fails,
      // the assertion leaves the action and "command body ends" is missing from the log as well.
      ASSERT_NE(nullptr, OrvexApp().OpenDocument(openPath.c_str()));
      log.push_back("command body ends");
    };
  }
  // The sink goes first, while the core it registered with still exists; then the core is shut
  // down and its context deleted. The members, the host among them, are destroyed only after this
  // body.
  ~EventWatcherTest() override {
    sink.reset();
    CoreShutdown();
    DeleteCoreContext();
  }

  // The core's document event watcher, made by the core's start.
  CMarloEventWatcher& Watcher() { return *CoreContext().DocumentEventWatcher(); }

  // A document with one object animated in the active set, saved.
  std::wstring SaveAnimatedFile(const char* fileName) {
    // The animation has two keys, at ticks 0 and 20, on one property. Later tests recognise it by
    // this count of two.
    const GUID id = host.AddPoint(XG_3dPoint(1, 2, 3), L"mover")->ModelObjectId();
    {
      // The block ends the handle's life before Save, so the file is written with its changes
      // already committed.
      Marlo2SDK::CMarloObject object(id);
      EXPECT_TRUE(object.Animate());
      object.SetParameter(Ids::TranslationX, 0, CQvVukVariant(1.0), false);
      object.SetParameter(Ids::TranslationX, 20, CQvVukVariant(5.0), false);
    }
    return Save(fileName);
  }

  std::wstring Save(const char* fileName) {
    // Saving twice under one name replaces the earlier file, which the import tests use to add
    // sets after the first save. A failed write is reported, but the path is returned all the
    // same.
    const std::wstring path = temp.Wide(fileName);
    CString error;
    EXPECT_TRUE(host.Doc().WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
        << error.GetString();
    return path;
  }

  // A new document with nothing of the events before.
  void StartAfresh() {
    // The document is replaced as in the constructor: afterwards it holds no product data and is
    // still pending, even though the messages were pumped.
    OrvexApp().CloseDocument(OrvexApp().ActiveDoc());
    OrvexApp().NewDocument();
    PumpMessages();
    log.clear();
  }

  // Declared first so that the host is there before the other members and goes after them.
  // Likewise the log stands before the sink that refers to it.
  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"event-watcher"};
  ChunkPlugIn plugIn;
  Log log;
  std::unique_ptr<LoggingSink> sink;
  ActionCommand openInside{L"WatcherTestOpen", kOpenInsideId};
  std::wstring openPath;
};

TEST_F(EventWatcherTest, OpenInsideACommandRunsTheDocumentStepAtTheCommandsEnd) {
  openPath = SaveAnimatedFile("animated.kmf");
  StartAfresh();
  // The wake-up checked below proves something only if the core slept before. Saving the animated
  // file had woken it, and the fresh document put it back to sleep.
  ASSERT_TRUE(CoreContext().IsSleeping());

  ASSERT_EQ(COrvexCommand::success,
            OrvexApp().RunCommand(openInside, COrvexCommandContext(&host.Doc())));
  // The body's own entry comes first, which shows that the step waited for the command to end
  // instead of running inside OpenDocument.
  const Log expected{"command body ends", "add nil kind=6", "changed merged=0 undone=0"};
  EXPECT_EQ(expected, WithoutWakeUp(log));
  EXPECT_FALSE(Watcher().IsDocumentPending());
  EXPECT_FALSE(Watcher().HasNoProductData());
  EXPECT_FALSE(CoreContext().IsSleeping());

  // Nothing was posted for a later step.
  PumpMessages();
  // A second step would have added another "changed" entry, so an unchanged log means the one at
  // the command's end was the only one.
  EXPECT_EQ(expected, WithoutWakeUp(log));
  const COrvexObject* mover = ObjectNamed(*OrvexApp().ActiveDoc(), L"mover");
  ASSERT_NE(nullptr, mover);
  // The events alone would not show that data arrived; this checks that the saved animation is
  // attached to the reopened object.
  EXPECT_TRUE(Marlo2SDK::CMarloObject(mover->ModelObjectId()).IsAnimated());
}

TEST_F(EventWatcherTest, OpenWithNoCommandRunsTheDocumentStepOnItsMessage) {
  openPath = SaveAnimatedFile("animated.kmf");
  StartAfresh();
  HWND wnd = CoreContext().MessageWnd().GetSafeHwnd();
  ASSERT_NE(nullptr, wnd);

  // Called directly, with no command around it, so no command end can trigger the step. Until the
  // messages are pumped the document stays pending and the log holds at most wake-ups.
  ASSERT_NE(nullptr, OrvexApp().OpenDocument(openPath.c_str()));
  EXPECT_EQ(Log{}, WithoutWakeUp(log));
  EXPECT_TRUE(Watcher().IsDocumentPending());
  PumpMessages();
  const Log expected{"add nil kind=6", "changed merged=0 undone=0"};
  EXPECT_EQ(expected, WithoutWakeUp(log));
  EXPECT_FALSE(Watcher().IsDocumentPending());
  EXPECT_FALSE(CoreContext().IsSleeping());

  // Later messages find nothing pending; the watcher takes them all the same.
  EXPECT_EQ(0, SendMessageW(wnd, CMarloMessageWnd::kDocumentStepMessage, 0, 0));
  EXPECT_EQ(expected, WithoutWakeUp(log));

  // Switched off, the watcher takes the message and does nothing.
  StartAfresh();
  ASSERT_TRUE(Watcher().IsDocumentPending());
  // A message that arrives while the watcher is off must not use up the pending state. The same
  // message sent after switching on again then does the work, and the log holds one "changed"
  // entry, not two.
  Watcher().Enable(false);
  SendMessageW(wnd, CMarloMessageWnd::kDocumentStepMessage, 0, 0);
  EXPECT_TRUE(Watcher().IsDocumentPending());
  Watcher().Enable(true);
  SendMessageW(wnd, CMarloMessageWnd::kDocumentStepMessage, 0, 0);
  EXPECT_FALSE(Watcher().IsDocumentPending());
  EXPECT_EQ((Log{"changed merged=0 undone=0"}), log);
}

TEST_F(EventWatcherTest, NestedCommandsRunTheStepOnceTheOutermostEnds) {
  openPath = SaveAnimatedFile("animated.kmf");
  StartAfresh();
  // The outer command runs the open as a command of its own. Had the step run at the inner
  // command's end, "add nil kind=6" would stand before "outer body ends".
  ActionCommand outer(L"WatcherTestOuter", kOuterId);
  outer.action = [&] {
    OrvexApp().RunCommand(openInside, COrvexCommandContext(OrvexApp().ActiveDoc()));
    log.push_back("outer body ends");
  };
  ASSERT_EQ(COrvexCommand::success,
            OrvexApp().RunCommand(outer, COrvexCommandContext(&host.Doc())));
  const Log expected{"command body ends", "outer body ends", "add nil kind=6",
                     "changed merged=0 undone=0"};
  EXPECT_EQ(expected, WithoutWakeUp(log));
}

TEST_F(EventWatcherTest, FileWithoutProductDataLeavesTheCoreAsleepAndWritesNoChunk) {
  // Nothing was animated, so ShouldWriteDocumentData refuses and the file carries no chunk. The
  // open then has nothing to read that could wake the core.
  openPath = Save("plain.kmf");
  StartAfresh();
  ASSERT_EQ(COrvexCommand::success,
            OrvexApp().RunCommand(openInside, COrvexCommandContext(&host.Doc())));
  // The raw log is compared, so this also shows that neither a wake-up nor an "add" event took
  // place.
  EXPECT_EQ((Log{"command body ends", "changed merged=0 undone=0"}), log);
  EXPECT_TRUE(CoreContext().IsSleeping());
  EXPECT_TRUE(Watcher().HasNoProductData());
  COrvexFileWriteOptions options;
  // Default options request neither an undo snapshot nor a template, so the refusal comes from the
  // missing product data alone.
  EXPECT_FALSE(plugIn.ShouldWriteDocumentData(*OrvexApp().ActiveDoc(), options));
}

TEST_F(EventWatcherTest, NewDocumentResetsTheSetsWithoutAnUndoStepAndSleeps) {
  {
    // The second set is made active before the animation is saved, so both the set list and the
    // active set differ from a new document's. The returned path is not needed here; the call
    // serves to animate an object and wake the core.
    CMarloAnimations sets;
    ASSERT_EQ(kWalk, sets.AddAnimation(L"Walk", kWalk));
    sets.SetActiveAnimation(kWalk);
  }
  SaveAnimatedFile("animated.kmf");
  ASSERT_FALSE(CoreContext().IsSleeping());
  // Each piece of state is filled by hand, the preview count, a stored viewport, a chain cache and
  // the cancel flag, because the zeros checked afterwards would otherwise hold even without a
  // reset.
  PreviewState().count = 2;
  CoreContext().ViewportCache().Store(kWalk, 1.0, XG_Viewport());
  ASSERT_TRUE(CIKCache::Process().CreateChainCache(kWalk, 0.0, 10.0, 2));
  CIKCache::Process().SetPrecalcCancelled();
  log.clear();

  // The script runs as a command, so the document step comes at its end and no messages need
  // pumping. The core goes to sleep before the change is announced, and sinks hear of the new
  // document in that order.
  ASSERT_TRUE(OrvexApp().RunScript(L"_New", 0));
  EXPECT_EQ((Log{"sleep", "changed merged=0 undone=0"}), log);
  EXPECT_TRUE(Watcher().HasNoProductData());
  EXPECT_EQ(0, PreviewState().count);
  EXPECT_EQ(0, CoreContext().ViewportCache().Count());
  EXPECT_EQ(0u, CIKCache::Process().ChainCount());
  EXPECT_FALSE(CIKCache::Process().PrecalcCancelled());
  CMarloAnimations sets;
  EXPECT_FALSE(sets.FindAnimation(kWalk));
  // The sets were replaced by the document step and not by the user, so there must be nothing that
  // Undo could bring back.
  EXPECT_EQ(0, OrvexApp().ActiveDoc()->UndoRecordCount());
}

TEST_F(EventWatcherTest, OldFormatDataOfAnOpenAreConvertedAtTheCommandsEnd) {
  // Only the body is built here; the plug-in writes the version 25.0 in front of it. The vector
  // must live until the save is over, because the plug-in keeps just a pointer to it.
  pyxo_testing::PyxoStreamBuilder out(25);
  pyxo_testing::WriteDocumentBlock(out, pyxo_testing::DocumentFields{});
  const std::vector<unsigned char> body = out.Bytes();
  host.AddPoint(XG_3dPoint(0, 0, 0), L"old");
  // The document has a point but no animation, so without this mark the plug-in would write no
  // chunk and the old-format body would never reach the file.
  Watcher().MarkProductDataPresent();
  plugIn.legacyBody = &body;
  openPath = Save("old.kmf");
  // Taken back at once so that later saves would write the live data again. The reading side does
  // not look at this pointer but goes by the version in the file.
  plugIn.legacyBody = nullptr;
  StartAfresh();
  host.ClearPrinted();

  ASSERT_EQ(COrvexCommand::success,
            OrvexApp().RunCommand(openInside, COrvexCommandContext(&host.Doc())));
  // Converted at the command's end: nothing is held any more.
  EXPECT_FALSE(Watcher().HoldsLegacyData());
  EXPECT_FALSE(CoreContext().IsSleeping());
}

TEST_F(EventWatcherTest, ImportMergesTheFilesSetsUnderTheActiveSet) {
  // The file: its active set animates the mover; a second set "Walk" exists.
  openPath = SaveAnimatedFile("sets.kmf");
  GUID fileActive;
  {
    CMarloAnimations sets;
    fileActive = sets.ActiveAnimation();
    // The set is added after the first save, so the file is written again under the same name and
    // then holds both sets. The mover is still animated in the active one.
    ASSERT_EQ(kWalk, sets.AddAnimation(L"Walk", kWalk));
  }
  Save("sets.kmf");

  for (const auto mode :
       {COrvexFileReadOptions::import_mode, COrvexFileReadOptions::import_reference_mode}) {
    const bool reference = mode == COrvexFileReadOptions::import_reference_mode;
    SCOPED_TRACE(reference ? "reference" : "import");
    // The document: new, with an object of its own.
    StartAfresh();
    // The plug-in's record runs through both passes, so it is emptied to leave exactly one read
    // for each mode.
    plugIn.reads.clear();
    const GUID own = host.AddPoint(XG_3dPoint(9, 9, 9), L"own")->ModelObjectId();
    {
      Marlo2SDK::CMarloObject object(own);
      ASSERT_TRUE(object.Animate());
      object.SetParameter(Ids::TranslationY, 5, CQvVukVariant(2.0), false);
    }
    const GUID documentActive = CMarloAnimations().ActiveAnimation();
    // If both active sets had the same id, an animation that was moved could not be told from one
    // that was left alone.
    ASSERT_NE(fileActive, documentActive);
    // Animating the own object has already woken the core. With the log cleared here, the import
    // must add nothing but its single "changed" entry.
    log.clear();

    COrvexFileReadOptions options;
    options.SetMode(mode, true);
    ActionCommand import(L"WatcherTestImport", kOuterId);
    import.action = [&] { CString error;
    EXPECT_TRUE(host.Doc().ImportFile(openPath.c_str(), options, &error)) << error.GetString();
  };
  ASSERT_EQ(COrvexCommand::success,
            OrvexApp().RunCommand(import, COrvexCommandContext(&host.Doc())));

  // No new-document steps: no sleep, the document's own animation stays.
  EXPECT_EQ((Log{"changed merged=1 undone=0"}), log);
  // A reference counts as an import too: the first flag is true in both passes, and the second
  // only for the reference mode.
  EXPECT_EQ((std::vector<std::pair<bool, bool>>{{true, reference}}), plugIn.reads);
  EXPECT_TRUE(Marlo2SDK::CMarloObject(own).IsAnimated());
  CMarloAnimations sets;
  EXPECT_EQ(documentActive, sets.ActiveAnimation());
  // The file's other set joins the document, while its active set does not: that one's animations
  // go to the document's active set, so its id must not appear in the list.
  EXPECT_TRUE(sets.FindAnimation(kWalk));
  EXPECT_FALSE(sets.FindAnimation(fileActive));

  // The imported mover's animation moved from the file's active set to the
  // document's.
  const COrvexObject* mover = ObjectNamed(host.Doc(), L"mover");
  ASSERT_NE(nullptr, mover);
  CMarloEntityUserData* data = EntityData(*mover);
  ASSERT_NE(nullptr, data);
  EXPECT_NE(nullptr, data->FindAnimation(documentActive));
  EXPECT_EQ(nullptr, data->FindAnimation(fileActive));
  Marlo2SDK::CMarloObject moved(mover->ModelObjectId());
  ASSERT_TRUE(moved.IsAnimated());
  // The two keys at ticks 0 and 20 came along, so the animation was moved with its content and not
  // just created empty.
  EXPECT_EQ(2, moved.Keyframes()->KeyframeCount(GUID()));
}
}  // namespace

TEST_F(EventWatcherTest, ImportKeepsTheFilesActiveAnimationWhereTheDocumentsSetIsTaken) {
  // The file animates the mover in its active set and in "Walk", which is
  // the document's active set.
  openPath = SaveAnimatedFile("clash.kmf");
  const COrvexObject* mover = ObjectNamed(host.Doc(), L"mover");
  ASSERT_NE(nullptr, mover);
  const GUID moverId = mover->ModelObjectId();
  GUID fileActive;
  {
    CMarloAnimations sets;
    fileActive = sets.ActiveAnimation();
    ASSERT_EQ(kWalk, sets.AddAnimation(L"Walk", kWalk));
    // Walk is made active only so that the next block can put its single key, at tick 3, into that
    // set. The handle there ends before the active set changes again.
    sets.SetActiveAnimation(kWalk);
  }
  {
    Marlo2SDK::CMarloObject object(moverId);
    ASSERT_TRUE(object.Animate());
    object.SetParameter(Ids::TranslationZ, 3, CQvVukVariant(7.0), false);
  }
  // Switching back matters: the file must be saved with its first set active. With Walk active in
  // both file and document, no animation would have to move and there would be no clash.
  CMarloAnimations().SetActiveAnimation(fileActive);
  Save("clash.kmf");

  StartAfresh();
  {
    CMarloAnimations sets;
    ASSERT_EQ(kWalk, sets.AddAnimation(L"Walk", kWalk));
    // The document's active set now has the id under which the imported mover already holds an
    // animation, so moving the file's active animation there would overwrite it.
    sets.SetActiveAnimation(kWalk);
  }
  ActionCommand import(L"WatcherTestImport", kOuterId);
  import.action = [&] { CString error;
  EXPECT_TRUE(host.Doc().ImportFile(openPath.c_str(), COrvexFileReadOptions(), &error))
      << error.GetString();
};
ASSERT_EQ(COrvexCommand::success, OrvexApp().RunCommand(import, COrvexCommandContext(&host.Doc())));

const COrvexObject* imported = ObjectNamed(host.Doc(), L"mover");
ASSERT_NE(nullptr, imported);
CMarloEntityUserData* data = EntityData(*imported);
ASSERT_NE(nullptr, data);
// Walk keeps the file's Walk animation (one key); the file's active
// animation (two keys) stays under its own id instead of being lost.
Marlo2SDK::CMarloObject walk(imported->ModelObjectId());
ASSERT_TRUE(walk.IsAnimated());
// One key is the file's Walk animation with tick 3; two would mean that the file's active
// animation had replaced it.
EXPECT_EQ(1, walk.Keyframes()->KeyframeCount(GUID()));
EXPECT_NE(nullptr, data->FindAnimation(fileActive));
}

TEST_F(EventWatcherTest, ImportIntoAFreshDocumentKeepsItsAnimationThroughASave) {
  openPath = SaveAnimatedFile("single.kmf");
  StartAfresh();
  // The document starts without product data, so the plug-in would write no chunk for it. The
  // import has to change that by itself.
  ASSERT_TRUE(Watcher().HasNoProductData());
  ActionCommand import(L"WatcherTestImport", kOuterId);
  import.action = [&] { CString error;
  EXPECT_TRUE(host.Doc().ImportFile(openPath.c_str(), COrvexFileReadOptions(), &error))
      << error.GetString();
};
ASSERT_EQ(COrvexCommand::success, OrvexApp().RunCommand(import, COrvexCommandContext(&host.Doc())));
// The moved animation lives under the document's set, which only the
// core's chunk keeps.
EXPECT_FALSE(Watcher().HasNoProductData());
EXPECT_FALSE(CoreContext().IsSleeping());

// Saving and reopening is the real check: had the import not marked product data as present, this
// file would lack the chunk with the set that the animation belongs to.
openPath = Save("merged.kmf");
StartAfresh();
ASSERT_EQ(COrvexCommand::success,
          OrvexApp().RunCommand(openInside, COrvexCommandContext(&host.Doc())));
const COrvexObject* mover = ObjectNamed(*OrvexApp().ActiveDoc(), L"mover");
ASSERT_NE(nullptr, mover);
Marlo2SDK::CMarloObject reopened(mover->ModelObjectId());
ASSERT_TRUE(reopened.IsAnimated());
// Two keys as in the first file, so nothing was lost through the import, the save and the second
// open.
EXPECT_EQ(2, reopened.Keyframes()->KeyframeCount(GUID()));
}

TEST_F(EventWatcherTest, OnlyTheEndsOfUndoAndRedoCount) {
  COrvexDoc& doc = host.Doc();
  const unsigned int record = doc.BeginUndoRecordEx(L"add");
  host.AddPoint(XG_3dPoint(0, 0, 0), L"p");
  ASSERT_TRUE(doc.EndUndoRecord(record));
  // Recording a step raised nothing.
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ((Log{"changed merged=0 undone=1"}), log);
  ASSERT_TRUE(doc.Redo());
  // The log was not cleared after the undo, so the redo must have added exactly one entry. It
  // carries undone=1 as well, since the flag covers both directions.
  EXPECT_EQ((Log{"changed merged=0 undone=1", "changed merged=0 undone=1"}), log);
}

// Logs the five events the pending guard drops, and one it lets through.
TEST_F(EventWatcherTest, ASaveRunsWithBothDisplayConduitsOffAndGivesEachItsStateBack) {
  // Animating an object brings in product data; without it the plug-in would write no chunk and
  // the hook below would not be called.
  SaveAnimatedFile("first.kmf");
  COrvexDisplayConduit& main = CoreContext().DisplayConduit();
  COrvexDisplayConduit& preview = CoreContext().PreviewDisplayConduit();
  struct Case {
    bool mainOn;
    bool previewOn;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
    c.mainOn ? main.Enable() : main.Disable();
    c.previewOn ? preview.Enable() : preview.Disable();
    // Both start as true, so a hook that is never called makes the checks fail instead of letting
    // them pass unnoticed.
    bool sawMain = true, sawPreview = true;
    plugIn.duringWrite = [&] {
      sawMain = main.IsEnabled();
      sawPreview = preview.IsEnabled();
    };
    Save("again.kmf");
    // The hook refers to locals of this pass, so it is removed before they go out of scope.
    plugIn.duringWrite = nullptr;
    EXPECT_FALSE(sawMain);
    EXPECT_FALSE(sawPreview);
    // Each conduit is checked against its own earlier state. A save that switched both on again at
    // its end would fail in all three cases.
    EXPECT_EQ(main.IsEnabled(), c.mainOn);
    EXPECT_EQ(preview.IsEnabled(), c.previewOn);
  }
  main.Disable();
  preview.Disable();
}

// Registers nothing itself, unlike the logging sink above. The test adds it to the machine by hand
// and has to remove it before it is destroyed. Its log is its own, apart from the fixture's.
class GuardedEventsSink : public Marlo2SDK::CMarloEventSinkBase {
 public:
  void OnAddOrvexEntity(COrvexDoc&, const GUID&, const CMarloEntity::eEntityType&) override {
    log.push_back("add");
  }
  void OnDeleteOrvexEntity(COrvexDoc&, const GUID&, const CMarloEntity::eEntityType&) override {
    log.push_back("delete");
  }
  void OnRenameOrvexEntity(COrvexDoc&, const GUID&, const CMarloEntity::eEntityType&,
                           const wchar_t*, const wchar_t*) override {
    log.push_back("rename");
  }
  void OnEntitySelectionChanged(const CMarloEntity::eEntityType&) override {
    log.push_back("selection");
  }
  void OnActiveAnimationSetChanged(const CMarloAnimations&, const CMarloAnimations&) override {
    log.push_back("active set");
  }
  void OnAnimatedEntityListChanged() override { log.push_back("list"); }
  Log log;
};

TEST_F(EventWatcherTest, WhileADocumentIsPendingTheGuardedEventsAreDroppedWhole) {
  CMarloEventMachine& machine = CoreContext().EventMachine();
  CMarloEntityCache& cache = CoreContext().EntityCache();
  GuardedEventsSink guarded;
  GuardedEventsSink removed;
  machine.AddSink(&guarded);
  const CMarloAnimations sets;
  COrvexDoc& doc = host.Doc();
  const GUID id = kWalk;
  // Each entry calls the event machine directly with an arbitrary id, so no object needs to exist.
  // The list is run twice, once while the document is pending and once after.
  const std::function<void()> raisers[] = {
      [&] { machine.OnAddOrvexEntity(doc, id, CMarloEntity::Object); },
      [&] { machine.OnDeleteOrvexEntity(doc, id, CMarloEntity::Light); },
      [&] { machine.OnRenameOrvexEntity(doc, id, CMarloEntity::Layer, L"a", L"b"); },
      [&] { machine.OnEntitySelectionChanged(CMarloEntity::Object); },
      [&] { machine.OnActiveAnimationSetChanged(sets, sets); },
  };
  const Log all{"add", "delete", "rename", "selection", "active set"};

  // The fixture's new document waits for a command's end.
  ASSERT_TRUE(Watcher().IsDocumentPending());
  // Asking for the objects brings the cache up to date. From a clean cache, a dirty flag later on
  // can only come from the events raised here.
  cache.Objects();
  ASSERT_FALSE(cache.IsDirty());
  guarded.log.clear();
  // A removed sink leaves a null entry until a fan-out compacts the list.
  machine.AddSink(&removed);
  machine.RemoveSink(&removed);
  // Counted with the null entry still in the list. If a dropped event got as far as the fan-out,
  // the list would be compacted and the count would fall, even with nothing logged.
  const int withNull = machine.Sinks().Count();
  for (const auto& raise : raisers) raise();
  EXPECT_TRUE(guarded.log.empty());
  EXPECT_FALSE(cache.IsDirty());
  EXPECT_EQ(withNull, machine.Sinks().Count());
  // Other events go on.
  machine.OnAnimatedEntityListChanged();
  EXPECT_EQ(Log{"list"}, guarded.log);
  // The event that is let through reaches the sink and compacts the list on its way, so exactly
  // the one null entry is gone.
  EXPECT_EQ(withNull - 1, machine.Sinks().Count());

  ActionCommand nothing(L"WatcherTestNothing", kOuterId);
  // The command does nothing; its end alone runs the waiting document step and opens the guard.
  ASSERT_EQ(COrvexCommand::success, OrvexApp().RunCommand(nothing, COrvexCommandContext(&doc)));
  ASSERT_FALSE(Watcher().IsDocumentPending());
  // The document step may have raised events of its own, so the log is emptied before the list is
  // run again. All five must then arrive in the order raised, and the cache must become dirty.
  guarded.log.clear();
  for (const auto& raise : raisers) raise();
  EXPECT_EQ(all, guarded.log);
  EXPECT_TRUE(cache.IsDirty());
  // The sink is a local variable, so the machine must let go of it before the test returns.
  machine.RemoveSink(&guarded);
}

TEST(CMarloCommandStack, KeepsTheNewestLast) {
  CMarloCommandStack stack;
  GUID id = kWalk;
  // On an empty stack Newest returns false and leaves its argument as it was, and Pop returns
  // false without harm.
  EXPECT_FALSE(stack.Newest(id));
  EXPECT_EQ(kWalk, id);
  EXPECT_FALSE(stack.Pop());
  stack.Push(kOuterId);
  stack.Push(kOpenInsideId);
  ASSERT_TRUE(stack.Newest(id));
  // Of two pushed ids the later one is given. Once it is popped the earlier one is the newest
  // again, just as an outer command is once its inner one has ended.
  EXPECT_EQ(kOpenInsideId, id);
  EXPECT_TRUE(stack.Pop());
  ASSERT_TRUE(stack.Newest(id));
  EXPECT_EQ(kOuterId, id);
  EXPECT_TRUE(stack.Pop());
  EXPECT_TRUE(stack.IsEmpty());
}

}  // namespace
