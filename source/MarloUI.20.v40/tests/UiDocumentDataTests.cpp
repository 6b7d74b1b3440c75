// The UI document data: the timeline range with its defaults, changes through
// nested handles (one undo step, one event), undo and redo, the no-data flag,
// and the chunk in the model file with what a reader refuses.

#include <XG_BinaryMemoryArchive.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "IMarloAppSettings.h"
#include "UiManagerFixture.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiOrvexEventWatcher.h"

namespace {

using marloui_testing::UiManagerTest;

struct Range {
  double start = 0.0;
  double stop = 0.0;
};

// Reads through the handle it is given, so it sees changes made under that handle before it
// closes.
Range RangeOf(CMarloUiDocument& doc) {
  Range range;
  doc.Properties()->GetTimelineTicks(range.start, range.stop);
  return range;
}

// Opens a handle of its own for one read and closes it on return. A handle that only reads leaves
// no undo record, so the cases can call this between their steps.
Range CurrentRange() {
  CMarloUiDocument doc;
  return RangeOf(doc);
}

// Ticks count from zero, so the last one is the length less one: a length of 100 ticks gives the
// range 0 to 99. It is taken from the settings at each call, so the cases hold for whatever length
// is set there.
double DefaultStop() {
  return Marlo2SDK::MarloApp().AppSettings()->AnimationLengthInTicks() - 1.0;
}

// Keeps each change event's ranges before and now, and the change flags the
// data carried.
class RangeListener : public CMarloUiEventSink {
 public:
  // Copies the values out while the event runs. The flags are cleared once it is over, so reading
  // them later would give 0.
  void OnUiDocumentDataChanged(CMarloUiDocument& before, CMarloUiDocument& now) override {
    befores.push_back(RangeOf(before));
    nows.push_back(RangeOf(now));
    flags.push_back(now.ChangeFlags());
  }
  std::vector<Range> befores;
  std::vector<Range> nows;
  std::vector<DWORD> flags;
};

// Counts over the whole input log, so a case that wants only its own messages must call
// ResetUserInput first.
int NewerVersionMessages() {
  int count = 0;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
    if (record.question.kind == orvex::UserQuestionKind::MessageBox &&
        record.question.text.find(L"more recent version of Marlo UI") != std::wstring::npos)
      ++count;
  }
  return count;
}

// The UI chunk as a writer of another build would store it; more bytes may
// follow the chunk in the stream.
std::vector<unsigned char> UiChunk(int dataVersion, int form, const std::string& text,
                                   std::optional<int> count = std::nullopt,
                                   std::size_t bytesAfter = 0) {
  XG_BinaryMemoryArchive archive;
  EXPECT_TRUE(archive.BeginWriteChunk(CMarloUiDocUserData::kChunkTypeCode, 1, 0));
  archive.WriteInt(dataVersion);
  archive.WriteInt(form);
  // A given count replaces only the stored number; the text is still written in full. A count of
  // -5 therefore stands before a complete text.
  archive.WriteInt(count.value_or(static_cast<int>(text.size())));
  archive.WriteBytes(text.size(), text.data());
  EXPECT_TRUE(archive.EndWriteChunk());
  // These bytes go in after the chunk is closed, so they lengthen the stream without being part of
  // the chunk's length.
  const std::vector<unsigned char> after(bytesAfter, 0x20);
  if (!after.empty()) archive.WriteBytes(after.size(), after.data());
  // Copied out because the buffer belongs to the archive, which ends with this function.
  return {archive.Buffer(), archive.Buffer() + archive.Size()};
}

// The ticks are taken as text so that a case can store what no number would print, such as
// "1e999".
std::string RangeText(const char* start, const char* stop) {
  return std::string("<xml><marlo_ui_document_data><version>1</version><properties>") +
         "<timeline_start_tick>" + start + "</timeline_start_tick><timeline_stop_tick>" + stop +
         "</timeline_stop_tick></properties></marlo_ui_document_data></xml>";
}

// The handle closes on return, so by the time the caller looks, the event has been sent and the
// undo record made.
bool ReadChunk(const std::vector<unsigned char>& bytes) {
  XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
  CMarloUiDocument doc;
  return doc.ReadFromArchive(archive);
}

class UiDocumentData : public UiManagerTest {
 protected:
  COrvexDoc& Doc() { return host.Doc(); }
  CMarloUiOrvexEventWatcher& Watcher() { return *MarloUI().UiWatcher(); }

  // A message box pumps the messages. On the real clock a slow run finds the
  // timeline's refresh due there, and the timeline, showing a range the case
  // set, moves it to show the current tick and stores that in the data being
  // read. The windows' timers wait for the case.
  const orvex::VirtualClockScope clock;
};

// Looking at the range must not count as having data: the no-data flag is still set after the
// read.
TEST_F(UiDocumentData, NewDataShowTheDefaultRange) {
  const Range range = CurrentRange();
  EXPECT_EQ(0.0, range.start);
  EXPECT_EQ(DefaultStop(), range.stop);
  EXPECT_TRUE(Watcher().HasNoData());
}

// Only the outermost handle's closing records the undo step and sends the event. The two changes,
// 10 to 20 and then 30 to 40, therefore show up as one step from the defaults to 30 to 40.
TEST_F(UiDocumentData, NestedHandlesMakeOneUndoStepAndOneEvent) {
  RangeListener listener;
  const int records = Doc().UndoRecordCount();
  {
    CMarloUiDocument outer;
    outer.AddChangeFlags(128);
    outer.Properties()->SetTimelineTicks(10, 20);
    {
      CMarloUiDocument inner;
      inner.Properties()->SetTimelineTicks(30, 40);
      // Both handles work on the same data, so the outer one sees the inner one's change at once.
      EXPECT_EQ(30.0, RangeOf(outer).start);
    }
    // The inner handle has closed by now, but the outer one is still open, so nothing is announced
    // or recorded yet.
    EXPECT_TRUE(listener.nows.empty());
    EXPECT_EQ(records, Doc().UndoRecordCount());
  }
  ASSERT_EQ(1u, listener.nows.size());
  // The before-copy was taken at the first change.
  EXPECT_EQ(0.0, listener.befores[0].start);
  EXPECT_EQ(DefaultStop(), listener.befores[0].stop);
  EXPECT_EQ(30.0, listener.nows[0].start);
  EXPECT_EQ(40.0, listener.nows[0].stop);
  // The timeline's flag travels with the event and is cleared after it.
  EXPECT_EQ(128u, listener.flags[0]);
  EXPECT_EQ(0u, CMarloUiDocument().ChangeFlags());

  EXPECT_EQ(records + 1, Doc().UndoRecordCount());
  EXPECT_STREQ(L"MarloUI_Document", Doc().NewestUndoRecordName());
  EXPECT_FALSE(Watcher().HasNoData());
}

// The stop moves by 1e-12, less than the 1e-10 that Differs lets pass, so no event is sent. The
// undo record depends on the call to set the range and not on how far it moved.
TEST_F(UiDocumentData, TheSameRangeAgainIsAnUndoStepWithoutAnEvent) {
  CMarloUiDocument().Properties()->SetTimelineTicks(5, 50);
  RangeListener listener;
  const int records = Doc().UndoRecordCount();
  CMarloUiDocument().Properties()->SetTimelineTicks(5, 50 + 1e-12);
  EXPECT_TRUE(listener.nows.empty());
  EXPECT_EQ(records + 1, Doc().UndoRecordCount());
}

// Adding a change flag is not a change of the data: without a call that sets the range, the
// closing handle records nothing.
TEST_F(UiDocumentData, AHandleThatOnlyReadsChangesNothing) {
  const int records = Doc().UndoRecordCount();
  {
    CMarloUiDocument doc;
    RangeOf(doc);
    doc.AddChangeFlags(64);
  }
  EXPECT_EQ(records, Doc().UndoRecordCount());
  EXPECT_TRUE(Watcher().HasNoData());
}

// Each temporary handle closes at the end of its statement, so the two statements make two steps.
// The start goes 30, 10, 0 on undo and 10, 30 on redo.
TEST_F(UiDocumentData, UndoPutsTheRangeBackAndRedoTheChange) {
  CMarloUiDocument().Properties()->SetTimelineTicks(10, 20);
  CMarloUiDocument().Properties()->SetTimelineTicks(30, 40);

  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(10.0, CurrentRange().start);
  EXPECT_EQ(20.0, CurrentRange().stop);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(0.0, CurrentRange().start);
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(10.0, CurrentRange().start);
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(30.0, CurrentRange().start);
  EXPECT_EQ(40.0, CurrentRange().stop);
}

TEST_F(UiDocumentData, ANewDocumentResetsTheRangeAndHasNoDataAgain) {
  CMarloUiDocument().Properties()->SetTimelineTicks(10, 20);
  ASSERT_FALSE(Watcher().HasNoData());
  OrvexApp().RunScript(L"_New", 0);
  EXPECT_TRUE(Watcher().HasNoData());
  // The reset is no change a person would be asked to save.
  EXPECT_FALSE(OrvexApp().ActiveDoc()->IsModified());
  EXPECT_EQ(0.0, CurrentRange().start);
  EXPECT_EQ(DefaultStop(), CurrentRange().stop);
}

TEST_F(UiDocumentData, WritesTheChunkThatItReads) {
  CMarloUiDocument().Properties()->SetTimelineTicks(12.5, 80);
  XG_BinaryMemoryArchive written;
  ASSERT_TRUE(CMarloUiDocument().WriteToArchive(written));

  // A second archive over the same bytes lets the header be read by hand here, while ReadChunk
  // below starts again from the first byte.
  XG_BinaryMemoryArchive archive(written.Buffer(), written.Size());
  unsigned int code = 0;
  int major = 0, minor = 0, version = 0, form = 0, count = 0;
  ASSERT_TRUE(archive.BeginReadAnyChunk(code, major, minor));
  // The code, versions and body form are written out as numbers, so a change to the stored layout
  // fails here even if writer and reader still agree with each other.
  EXPECT_EQ(0x40000000u, code);
  EXPECT_EQ(1, major);
  EXPECT_EQ(0, minor);
  ASSERT_TRUE(archive.ReadInt(version) && archive.ReadInt(form) && archive.ReadInt(count));
  EXPECT_EQ(1, version);
  EXPECT_EQ(2, form);
  std::string text(static_cast<std::size_t>(count), '\0');
  ASSERT_TRUE(archive.ReadBytes(text.size(), text.data()));
  EXPECT_NE(std::string::npos, text.find("marlo_ui_document_data"));
  EXPECT_NE(std::string::npos, text.find("timeline_start_tick"));
  EXPECT_TRUE(archive.EndReadChunk());

  // Puts the defaults back first, so that 12.5 and 80 can only come from the chunk.
  CMarloUiDocument().ResetToDefaults();
  ASSERT_TRUE(ReadChunk({written.Buffer(), written.Buffer() + written.Size()}));
  EXPECT_EQ(12.5, CurrentRange().start);
  EXPECT_EQ(80.0, CurrentRange().stop);
}

// Reading goes through a handle like any other change: it clears the no-data flag, sends one event
// and adds one undo record of the same name.
TEST_F(UiDocumentData, AReadIsAChangeWorthWritingAgain) {
  RangeListener listener;
  const int records = Doc().UndoRecordCount();
  ASSERT_TRUE(ReadChunk(UiChunk(1, 2, RangeText("3", "33"))));
  EXPECT_FALSE(Watcher().HasNoData());
  ASSERT_EQ(1u, listener.nows.size());
  EXPECT_EQ(3.0, listener.nows[0].start);
  EXPECT_EQ(records + 1, Doc().UndoRecordCount());
  EXPECT_STREQ(L"MarloUI_Document", Doc().NewestUndoRecordName());
}

// Form 1 stores the text as one archive string, with no count of its own before it as in form 2.
// Widening character by character is enough because the text is plain ASCII.
TEST_F(UiDocumentData, BodyForm1HoldsAWideString) {
  const std::string text = RangeText("7", "70");
  XG_BinaryMemoryArchive archive;
  archive.BeginWriteChunk(CMarloUiDocUserData::kChunkTypeCode, 1, 0);
  archive.WriteInt(1);
  archive.WriteInt(1);
  archive.WriteString(std::wstring(text.begin(), text.end()).c_str());
  archive.EndWriteChunk();
  ASSERT_TRUE(ReadChunk({archive.Buffer(), archive.Buffer() + archive.Size()}));
  EXPECT_EQ(7.0, CurrentRange().start);
  EXPECT_EQ(70.0, CurrentRange().stop);
}

// What a reader refuses: the read answers false, the defaults stay and the
// newer-version message is shown once where the data are newer.
struct RefusedChunk {
  const char* what;
  std::vector<unsigned char> bytes;
  // How many newer-version messages the read must show: 1 for a data version or body form above
  // the known ones, 0 for a chunk that is foreign or damaged.
  int messages;
};

TEST_F(UiDocumentData, RefusedChunksLeaveTheDefaults) {
  const std::string text = RangeText("3", "33");
  const int size = static_cast<int>(text.size());
  std::vector<unsigned char> otherCode = UiChunk(1, 2, text);
  // The type code is stored low byte first, so index 3 is its top byte and 0x40000000 becomes
  // 0x41000000.
  otherCode[3] = 0x41;
  std::vector<unsigned char> cutShort = UiChunk(1, 2, text);
  // The text alone is longer than 30 bytes, so the cut always loses part of it.
  cutShort.resize(30);
  const RefusedChunk cases[] = {
      {"UI data version 2", UiChunk(2, 2, text), 1},
      {"body form 3", UiChunk(1, 3, text), 1},
      {"another chunk", otherCode, 0},
      {"cut short", cutShort, 0},
      // The stream holds the bytes, the chunk does not.
      {"count past the chunk", UiChunk(1, 2, text, size + 64, 256), 0},
      {"huge count", UiChunk(1, 2, text, 0x7FFFFFFF, 0), 0},
      {"negative count", UiChunk(1, 2, text, -5, 0), 0},
  };
  for (const RefusedChunk& refused : cases) {
    SCOPED_TRACE(refused.what);
    // Starts from a range other than the default, so the checks below show that a refused read
    // puts the defaults back and does not merely leave the data alone.
    CMarloUiDocument().Properties()->SetTimelineTicks(1, 2);
    // Empties the log, so that a message from the case before is not counted again.
    orvex::ResetUserInput();
    EXPECT_FALSE(ReadChunk(refused.bytes));
    EXPECT_EQ(refused.messages, NewerVersionMessages());
    const Range range = CurrentRange();
    EXPECT_EQ(0.0, range.start);
    EXPECT_EQ(DefaultStop(), range.stop);
    // The default tree, not an emptied one: the range can be set again.
    CMarloUiDocument().Properties()->SetTimelineTicks(5, 6);
    EXPECT_EQ(5.0, CurrentRange().start);
  }
}

// A double ends near 1.8e308, so 1e999 overflows. The read still succeeds and each end falls back
// to its own default, the start to 0 and the stop to the last tick.
TEST_F(UiDocumentData, ATickThatIsNoFiniteNumberReadsAsItsDefault) {
  for (const char* tick : {"inf", "-inf", "nan", "1e999", "-1e999"}) {
    SCOPED_TRACE(tick);
    ASSERT_TRUE(ReadChunk(UiChunk(1, 2, RangeText(tick, tick))));
    const Range range = CurrentRange();
    EXPECT_EQ(0.0, range.start);
    EXPECT_EQ(DefaultStop(), range.stop);
  }
  // Finite values are kept as they are, including a negative start and one written with an
  // exponent.
  ASSERT_TRUE(ReadChunk(UiChunk(1, 2, RangeText("-4.5", "1e5"))));
  EXPECT_EQ(-4.5, CurrentRange().start);
  EXPECT_EQ(1e5, CurrentRange().stop);
}

// The read succeeds, but the tree it leaves has no place for the ticks, so setting 10 to 20 is
// lost without an error and reads go on giving the defaults.
TEST_F(UiDocumentData, WithoutPropertiesTheRangeIsTheDefaultAndWritesDoNothing) {
  ASSERT_TRUE(ReadChunk(UiChunk(1, 2, "<xml><marlo_ui_document_data/></xml>")));
  CMarloUiDocument().Properties()->SetTimelineTicks(10, 20);
  EXPECT_EQ(0.0, CurrentRange().start);
  EXPECT_EQ(DefaultStop(), CurrentRange().stop);
}

TEST_F(UiDocumentData, DiffersWithinATenBillionth) {
  // Two sets of data apart from the document's, declared before their handles so that they outlive
  // them.
  CMarloUiDocUserData a;
  CMarloUiDocUserData b;
  CMarloUiDocument first(a);
  CMarloUiDocument second(b);
  EXPECT_FALSE(first.Properties()->Differs(*first.Properties()));
  EXPECT_FALSE(first.Properties()->Differs(*second.Properties()));
  first.Properties()->SetTimelineTicks(1, 2);
  // Both ends are off by 5e-11, half the tolerance, in opposite directions.
  second.Properties()->SetTimelineTicks(1 + 5e-11, 2 - 5e-11);
  EXPECT_FALSE(first.Properties()->Differs(*second.Properties()));
  // The start is equal again, so the stop's 2e-10 alone must make the difference.
  second.Properties()->SetTimelineTicks(1, 2 + 2e-10);
  EXPECT_TRUE(first.Properties()->Differs(*second.Properties()));
}

TEST_F(UiDocumentData, TheDescriptionNamesTheVersion) {
  CMarloUiDocUserData data;
  XG_wString description;
  ASSERT_TRUE(data.GetDescription(description));
  EXPECT_STREQ(L"Marlo UI 1 document user data", static_cast<const wchar_t*>(description));
}

}  // namespace
