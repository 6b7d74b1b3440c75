// The viewport wrapper: reads from the live viewport until a write makes a
// working copy, commits only its own data into the live viewport, finds a
// host view's viewport by id, and keeps a detached viewport by address.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <OrvexHostFixture.h>
#include <XG_BinaryArchive.h>
#include <XG_UserData.h>
#include <XG_Viewport.h>

#include "CZVKQvViewWrapper.h"

// A small registered data class: a number, 7 for the default tree. Written
// with its owner, so that undo records keep it.
class ViewWrapperTestData : public XG_UserData {
  // The declaration pairs with XG_OBJECT_IMPLEMENT below the class; the two must name the same
  // class.
  XG_OBJECT_DECLARE(ViewWrapperTestData);

 public:
  static const GUID kUserDataId;
  ViewWrapperTestData() {
    SetUserDataId(kUserDataId);
    SetCopyCount(1);
  }
  // Sets 7 where the member initialiser gives 0, so a test that reads 7 knows that this function
  // ran and not just the constructor.
  void InitDefaults() { value = 7; }
  bool Archive() const override { return true; }
  // Write and Read must handle the same fields in the same order. A field added to one alone would
  // shift or lose values when an undo record is read back.
  bool Write(XG_BinaryArchive& archive) const override { return archive.WriteInt(value); }
  bool Read(XG_BinaryArchive& archive) override { return archive.ReadInt(value); }
  int value = 0;
};

const GUID ViewWrapperTestData::kUserDataId = {
    0x6D2F91A4, 0x3B7E, 0x4C05, {0x9A, 0x18, 0xE4, 0x52, 0x0C, 0xB7, 0x3F, 0x61}};

XG_OBJECT_IMPLEMENT(ViewWrapperTestData, XG_UserData, "{0F4C8E27-51A9-4B3D-8C62-9E7D15A0B4F3}")

namespace {

using Wrapper = CZVKQvViewWrapper<ViewWrapperTestData>;

// Looks the data up on the viewport itself, past the wrapper, so a test sees what a commit really
// stored. The tests expect null when the viewport carries no such data.
ViewWrapperTestData* DataOn(const XG_Viewport& viewport) {
  return ViewWrapperTestData::Cast(viewport.GetUserData(ViewWrapperTestData::kUserDataId));
}

class ViewWrapperTest : public ::testing::Test {
 protected:
  COrvexView& NewView() {
    // EXPECT is used because an ASSERT returns without a value, which a function returning a
    // reference can't do.
    COrvexView* view = host.Doc().NewView();
    EXPECT_NE(nullptr, view);
    return *view;
  }

  // GoogleTest builds a new fixture object for each test, so a view destroyed or a document closed
  // in one test doesn't carry over through this member.
  orvex::testing::OrvexHostFixture host;
};

TEST_F(ViewWrapperTest, ReadsTheSharedEmptyDataUntilAWriteMakesAWorkingCopy) {
  COrvexView& view = NewView();
  Wrapper wrapper(view.MainViewport().ViewportId());
  EXPECT_EQ(IWrapperBase::kViewKind, wrapper.Kind());
  // The addresses are compared, not the contents: before a write the wrapper reads the live
  // viewport itself and has made no copy.
  EXPECT_EQ(&view.MainViewport().VP(), wrapper.ThingToRead());
  EXPECT_FALSE(wrapper.HasUserData());
  // The argument true asks only for data that is really there and gives null without it; false
  // falls back on the shared default.
  EXPECT_EQ(nullptr, wrapper.UserData(true));
  // Readers without data see the shared default, with its default tree.
  ASSERT_EQ(&Wrapper::SharedEmptyUserData(), wrapper.UserData(false));
  EXPECT_EQ(7, wrapper.UserData(false)->value);

  ViewWrapperTestData* data = wrapper.ModifiableUserData();
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(7, data->value);
  EXPECT_TRUE(wrapper.IsModified());
  // After the write, reads go to the working copy, while the live viewport stays without data
  // until Commit.
  EXPECT_NE(&view.MainViewport().VP(), wrapper.ThingToRead());
  EXPECT_EQ(data, wrapper.UserData(true));
  EXPECT_EQ(nullptr, DataOn(view.MainViewport().VP()));
  // A second write finds the same data.
  EXPECT_EQ(data, wrapper.ModifiableUserData());

  // The change goes straight through the pointer with no further call on the wrapper, and Commit
  // still has to carry the 12 over.
  data->value = 12;
  ASSERT_TRUE(wrapper.Commit());
  EXPECT_FALSE(wrapper.IsModified());
  ASSERT_NE(nullptr, DataOn(view.MainViewport().VP()));
  EXPECT_EQ(12, DataOn(view.MainViewport().VP())->value);
}

TEST_F(ViewWrapperTest, ACommitMovesTheDataAndLeavesACameraMovedMeanwhile) {
  COrvexView& view = NewView();
  Wrapper wrapper(view.MainViewport().ViewportId());
  wrapper.ModifiableUserData()->value = 3;
  // The camera moves after the working copy was made, so that copy holds an outdated camera. A
  // commit that wrote the whole copy back would lose (5, 6, 7).
  XG_Viewport moved = view.MainViewport().VP();
  ASSERT_TRUE(moved.SetCameraLocation(XG_3dPoint(5, 6, 7)));
  ASSERT_TRUE(view.MainViewport().SetVP(moved));

  // The record opens only after SetVP, so the Undo below takes back the commit alone: the data
  // goes and the camera stays at (5, 6, 7).
  const unsigned int record = host.Doc().BeginUndoRecordEx(L"commit");
  ASSERT_TRUE(wrapper.Commit());
  host.Doc().EndUndoRecord(record);
  const XG_Viewport& live = view.MainViewport().VP();
  EXPECT_EQ(XG_3dPoint(5, 6, 7), live.CameraLocation());
  ASSERT_NE(nullptr, DataOn(live));
  EXPECT_EQ(3, DataOn(live)->value);

  // The commit is one step of the record it ran in.
  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ(nullptr, DataOn(view.MainViewport().VP()));
  EXPECT_EQ(XG_3dPoint(5, 6, 7), view.MainViewport().VP().CameraLocation());
}

TEST_F(ViewWrapperTest, RemovingDataWorksOnTheCopyAndDiscardingPutsNothingBack) {
  COrvexView& view = NewView();
  {
    Wrapper wrapper(view.MainViewport().ViewportId());
    EXPECT_TRUE(wrapper.RemoveUserData());  // nothing to remove
    EXPECT_FALSE(wrapper.IsModified());
    wrapper.ModifiableUserData()->value = 5;
    ASSERT_TRUE(wrapper.Commit());
  }
  Wrapper wrapper(view.MainViewport().ViewportId());
  // Removal happens on a working copy, so the live viewport still has its data three lines on.
  // UndoModification drops that copy and reads find the live value 5 again.
  ASSERT_TRUE(wrapper.RemoveUserData());
  EXPECT_TRUE(wrapper.IsModified());
  EXPECT_EQ(nullptr, wrapper.UserData(true));
  EXPECT_NE(nullptr, DataOn(view.MainViewport().VP()));
  wrapper.UndoModification();
  EXPECT_FALSE(wrapper.IsModified());
  ASSERT_NE(nullptr, wrapper.UserData(true));
  EXPECT_EQ(5, wrapper.UserData(true)->value);

  ASSERT_TRUE(wrapper.RemoveUserData());
  ASSERT_TRUE(wrapper.Commit());
  EXPECT_EQ(nullptr, DataOn(view.MainViewport().VP()));
}

TEST_F(ViewWrapperTest, AClosedViewLeavesNoLiveViewportAndACommitWithoutADocumentWaits) {
  COrvexView& view = NewView();
  // The id is copied because the view, and the reference to it, can't be used once DestroyView has
  // run.
  const GUID id = view.MainViewport().ViewportId();
  Wrapper wrapper(id);
  ASSERT_NE(nullptr, wrapper.ModifiableUserData());
  ASSERT_TRUE(host.Doc().DestroyView(&view));
  EXPECT_EQ(nullptr, wrapper.LiveViewport());
  EXPECT_EQ(nullptr, wrapper.BoundObject());
  // Nothing left to write into: the copy goes, and nothing new can be made.
  EXPECT_FALSE(wrapper.Commit());
  EXPECT_FALSE(wrapper.IsModified());
  EXPECT_EQ(nullptr, wrapper.ModifiableUserData());
  EXPECT_EQ(&Wrapper::SharedEmptyUserData(), wrapper.UserData(false));

  XG_Viewport detached;
  Wrapper outside(&detached);
  ASSERT_NE(nullptr, outside.ModifiableUserData());
  outside.ModifiableUserData()->value = 9;
  ASSERT_TRUE(OrvexApp().CloseDocument(&host.Doc()));
  // Without a document the commit fails but keeps the working copy, unlike the commit for a closed
  // view above, which drops it. The same wrapper can therefore commit its 9 once a new document is
  // active.
  EXPECT_FALSE(outside.Commit());
  EXPECT_TRUE(outside.IsModified());
  ASSERT_NE(nullptr, OrvexApp().NewDocument());
  ASSERT_NE(nullptr, OrvexApp().ActiveDoc());
  ASSERT_TRUE(outside.Commit());
  ASSERT_NE(nullptr, DataOn(detached));
  EXPECT_EQ(9, DataOn(detached)->value);
}

TEST_F(ViewWrapperTest, ADetachedViewportIsItsOwnLiveViewportAndCommitsOnDestruction) {
  XG_Viewport detached;
  detached.SetViewportId(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
  {
    // The wrapper keeps the viewport's address, so it must go before the viewport does. No Commit
    // is called in this block; the data that appears on the viewport afterwards comes from the
    // destructor.
    Wrapper wrapper(&detached);
    EXPECT_FALSE(wrapper.InHostView());
    EXPECT_EQ(&detached, wrapper.LiveViewport());
    EXPECT_TRUE(wrapper.Id() == detached.ViewportId());
    wrapper.ModifiableUserData()->value = 4;
    EXPECT_EQ(nullptr, DataOn(detached));
  }
  ASSERT_NE(nullptr, DataOn(detached));
  EXPECT_EQ(4, DataOn(detached)->value);

  // The cast names the pointer constructor explicitly. A wrapper around null has nothing to read
  // or copy, so a write gets null as well.
  Wrapper none(static_cast<XG_Viewport*>(nullptr));
  EXPECT_EQ(nullptr, none.ThingToRead());
  EXPECT_EQ(nullptr, none.ModifiableUserData());
  // Either result of the removal is accepted; only a reported success together with a modified
  // state would fail.
  EXPECT_FALSE(none.RemoveUserData() && none.IsModified());
}

TEST_F(ViewWrapperTest, CountsItsReferences) {
  XG_Viewport detached;
  Wrapper wrapper(&detached);
  // A new wrapper starts without references, so the first AddReference makes it the sole one.
  // ReleaseReference returns what remains: 2 - 1 = 1.
  wrapper.AddReference();
  EXPECT_TRUE(wrapper.IsSoleReference());
  wrapper.AddReference();
  EXPECT_FALSE(wrapper.IsLastReference());
  EXPECT_EQ(1, wrapper.ReleaseReference());
  EXPECT_TRUE(wrapper.IsLastReference());
}

}  // namespace
