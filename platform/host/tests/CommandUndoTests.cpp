#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_Point.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TestCommands.h"

namespace {

using host_test::TestCommand;

GUID CommandId(unsigned char n) {
  return GUID{0x2F7B90C4, 0x61D2, 0x4E0A, {0xA3, 0x18, 0, 0, 0, 0, 0, n}};
}

class CommandUndoTest : public ::testing::Test {
 protected:
  CommandUndoTest() { orvex::ResetUserInput(); }
  ~CommandUndoTest() override { orvex::ResetUserInput(); }

  COrvexApp::script_result Run(const std::wstring& script) {
    return OrvexApp().RunScriptEx(script.c_str(), 0);
  }
  COrvexDoc& Doc() const { return host_.Doc(); }
  std::wstring Newest() const { return Doc().NewestUndoRecordName(); }

  const COrvexObject* Object(const wchar_t* name) const {
    COrvexObjectIterator it(Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->Attributes().Name() == name) return object;
    }
    return nullptr;
  }
  XG_3dPoint Where(const wchar_t* name) const {
    const COrvexObject* object = Object(name);
    return object != nullptr ? XG_Point::Cast(object->Geometry())->Point() : XG_3dPoint::UnsetPoint;
  }

  orvex::testing::OrvexHostFixture host_;
};

// What a plug-in sees at the end of a command, and what it does then: it
// records a change of its own, which must be a step of its own.
struct Follower : COrvexEventWatcher {
  Follower() {
    Register();
    Enable();
  }
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int) override {
    COrvexDoc& doc = *context.Document();
    open_at_end = doc.CurrentUndoRecordSerialNumber();
    records_at_end = doc.UndoRecordCount();
    newest_at_end = doc.NewestUndoRecordName();
    if (std::wstring(command.EnglishCommandName()) != L"Move") return;
    const unsigned int record = doc.BeginUndoRecordEx(L"Follow");
    COrvexObjectAttributes attributes;
    attributes.SetName(L"follower");
    doc.AddPointObject(XG_3dPoint(7, 7, 7), &attributes);
    doc.EndUndoRecord(record);
  }
  unsigned int open_at_end = 1;
  int records_at_end = -1;
  std::wstring newest_at_end;
};

TEST_F(CommandUndoTest, ACommandIsOneRecordClosedBeforeWatchersHearItsEnd) {
  host_.AddPoint(XG_3dPoint(0, 0, 0), L"p");
  Doc().ClearUndoRecords();
  Follower follower;

  ASSERT_EQ(Run(L"_Move p _Enter 0,0,0 1,0,0"), COrvexApp::script_success);
  EXPECT_EQ(follower.open_at_end, 0u);
  EXPECT_EQ(follower.records_at_end, 1);
  EXPECT_EQ(follower.newest_at_end, L"Move");
  ASSERT_EQ(Doc().UndoRecordCount(), 2);
  EXPECT_EQ(Newest(), L"Follow");

  // One undo takes back the follower's step only, the next the move.
  ASSERT_TRUE(Run(L"_Undo") == COrvexApp::script_success);
  EXPECT_EQ(Object(L"follower"), nullptr);
  EXPECT_EQ(Where(L"p"), XG_3dPoint(1, 0, 0));
  ASSERT_TRUE(Run(L"_Undo") == COrvexApp::script_success);
  EXPECT_EQ(Where(L"p"), XG_3dPoint(0, 0, 0));
  // Undo runs outside any record: it leaves none of its own.
  EXPECT_EQ(Doc().UndoRecordCount(), 0);
  EXPECT_EQ(Doc().RedoRecordCount(), 2);
  ASSERT_TRUE(Run(L"_Redo") == COrvexApp::script_success);
  EXPECT_EQ(Where(L"p"), XG_3dPoint(1, 0, 0));
}

struct RecordCase {
  const wchar_t* script;
  // The newest record's name afterwards; null: the run left no record.
  const wchar_t* record;
};

// The record takes the command's English name, also where the command opens
// a record of its own (it folds into the command's); a run that changes
// nothing, or is cancelled before it changes anything, leaves none.
TEST_F(CommandUndoTest, RecordsAreNamedByTheCommandAndOnlyKeptForChanges) {
  const RecordCase cases[] = {
      {L"_Box _Enter", L"Box"},
      {L"_Point 1,1,1", L"Point"},
      {L"_Scale p _Enter 0,0,0 2", L"Scale"},
      {L"_Delete p _Enter", L"Delete"},
      {L"_ListObjects", nullptr},
      {L"_SelectAll", nullptr},
      {L"_Move p _Enter 1,1,1 1,1,1", nullptr},
      {L"_Move p _Enter 0,0,0", nullptr},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.script);
    host_.AddPoint(XG_3dPoint(1, 2, 3), L"p");
    Doc().ClearUndoRecords();
    Run(c.script);
    EXPECT_EQ(Doc().CurrentUndoRecordSerialNumber(), 0u);
    if (c.record == nullptr) {
      EXPECT_EQ(Doc().UndoRecordCount(), 0);
    } else {
      EXPECT_EQ(Doc().UndoRecordCount(), 1);
      EXPECT_EQ(Newest(), c.record);
    }
    Doc().UnselectAll();
    if (const COrvexObject* p = Object(L"p")) {
      ASSERT_TRUE(Doc().DeleteObject(p));
    }
  }
}

// A command run by another folds into the outer command's record.
TEST_F(CommandUndoTest, ANestedCommandFoldsIntoTheOutermostRecord) {
  host_.AddPoint(XG_3dPoint(0, 0, 0), L"p");
  Doc().ClearUndoRecords();
  TestCommand outer(CommandId(1), L"TestOuter", [&](const COrvexCommandContext& context) {
    context.Document()->AddPointObject(XG_3dPoint(5, 5, 5));
    EXPECT_TRUE(OrvexApp().RunScript(L"_Move p _Enter 0,0,0 0,1,0", 0));
    return COrvexCommand::success;
  });
  ASSERT_EQ(Run(L"_TestOuter"), COrvexApp::script_success);
  ASSERT_EQ(Doc().UndoRecordCount(), 1);
  EXPECT_EQ(Newest(), L"TestOuter");
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Where(L"p"), XG_3dPoint(0, 0, 0));
  EXPECT_EQ(Doc().ObjectCount(), 1);
}

// A command that closes its document takes the record with it; the host does
// not reach for it afterwards.
TEST_F(CommandUndoTest, ACommandThatClosesItsDocumentLeavesTheNewOneWithoutRecords) {
  TestCommand closing(CommandId(2), L"TestClose", [&](const COrvexCommandContext& context) {
    COrvexDoc* doc = context.Document();
    doc->AddPointObject(XG_3dPoint(1, 1, 1));
    OrvexApp().NewDocument();
    OrvexApp().CloseDocument(doc);
    return COrvexCommand::success;
  });
  ASSERT_EQ(Run(L"_TestClose"), COrvexApp::script_success);
  ASSERT_NE(OrvexApp().ActiveDoc(), nullptr);
  EXPECT_EQ(OrvexApp().ActiveDoc()->UndoRecordCount(), 0);
}

}  // namespace
