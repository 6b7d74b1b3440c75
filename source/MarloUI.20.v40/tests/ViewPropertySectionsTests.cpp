// The view properties bar's two sections, made by the plug-in's section
// manager inside the render kit's bar, over the real core.

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <COrvexView.h>
#include <CQvVukExpandingSectionHolder.h>
#include <QvVukViewPropertiesBar.h>
#include <XG_SimpleArray.h>
#include <XG_Viewport.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "CMarloView.h"
#include "IMarloKeyframes.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloViewDockBarCustomSectionManager.h"
#include "panels/CMarloViewPropertiesConstraintSection.h"
#include "panels/CMarloViewPropertiesGeneralSection.h"
#include "shell/CMarloUI20v40PlugIn.h"
#include "shell/CMarloUIVukPlugIn.h"

namespace {

using namespace object_sections_testing;
using Marlo2SDK::CMarloView;
using Marlo2SDK::IMarloViewConstraint;
using Marlo2SDK::IMarloViewProperties;
using General = CMarloViewPropertiesGeneralSection;
using Constraints = CMarloViewPropertiesConstraintSection;

// The table is indexed from 0, while AddConstraint and the kinds menu number the same kinds from
// 1. Index 1 is therefore item 2, and index 4 is item 5.
const GUID kCameraToPivot = Constraints::kKinds[1].type;
const GUID kTargetToPath = Constraints::kKinds[4].type;

// Stands in for a view constraint command: writes down that it ran and on
// which view.
class StandInViewCommand : public COrvexTestCommand {
 public:
  // Keeps the pointer and not a copy, so the name must outlive the command. A string literal does.
  explicit StandInViewCommand(const wchar_t* name) : m_name(name) {}
  GUID CommandGuid() override {
    return {0x6C0D5A11, 0x2B7E, 0x4C93, {0x8E, 0x40, 0x1F, 0x9A, 0x55, 0x3D, 0x07, 0xB2}};
  }
  const wchar_t* EnglishCommandName() override { return m_name; }
  result Run(const COrvexCommandContext&) override {
    // Taken while the command runs, because the section may change the active view before and
    // after it. Having no active view is recorded as an empty id, so the run still counts.
    const COrvexView* view = OrvexApp().ActiveView();
    ranOn.push_back(view != nullptr ? view->ViewId() : GUID{});
    return success;
  }
  // One entry per run, so the size also tells how often the command was started.
  std::vector<GUID> ranOn;

 private:
  const wchar_t* m_name;
};

// Opens the real bar with both sections and finds them by position. Tests change the view either
// through handles (Edit) or through the controls, and compare what is stored (Stored) with what
// the controls show. Stored changes reach the controls by a timer, so LetTimersRun has to come
// between an Edit and a look at the controls.
class ViewSectionsTest : public ObjectSectionsTest {
 protected:
  void SetUp() override {
    ObjectSectionsTest::SetUp();
    // The kit is initialised before the bar is shown, since the bar's sections come from the
    // plug-in's side of it.
    ASSERT_TRUE(kit.Initialize());
    ASSERT_TRUE(QvVukShowViewPropertiesBar(true));
    Pump();
    holder = QvVukViewPropertiesBarHolder();
    ASSERT_NE(holder, nullptr);
    // Makes sure that the indexes 0 and 1 used next exist and that no third section has joined
    // them.
    ASSERT_EQ(holder->SectionCount(), 2);
    // The cast gives null if another section stands at this position, and the ASSERT below stops
    // the test before the pointer is used.
    general = dynamic_cast<General*>(holder->SectionAt(0));
    constraints = dynamic_cast<Constraints*>(holder->SectionAt(1));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(constraints, nullptr);
    view = OrvexApp().ActiveView();
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the bar with the plug-in's sections goes while the kit is
    // still initialised.
    QvVukDestroyViewPropertiesBar();
    kit.Uninitialize();
    ObjectSectionsTest::TearDown();
  }

  // Changes the active view's animation through a handle (committed when it
  // goes).
  void Edit(const std::function<void(CMarloView&)>& change) {
    // The handle is destroyed when this method returns, so the change is already committed when
    // the caller goes on. The controls still show the old state at that point.
    CMarloView handle(view);
    change(handle);
  }
  template <class Read>
  auto Stored(Read read) {
    // Opens a new handle for each read, so the answer is the view's stored state and never what a
    // control happens to show. The return type follows that of the callable.
    CMarloView handle(view);
    return read(handle);
  }
  // Takes a pointer to a getter, which lets a table of cases name the property that belongs to
  // each box.
  bool StoredFlag(bool (IMarloViewProperties::*flag)() const) {
    return Stored([&](CMarloView& h) { return (h.ViewProperties()->*flag)(); });
  }
  // Lets the refresh timer fire.
  void LetTimersRun(DWORD ms = General::kRefreshMs) {
    // Tests run on a clock that is moved by hand. Advancing it makes the timer due, and Pump then
    // delivers it. Both steps are needed before the controls change.
    orvex::Clock::Advance(ms);
    Pump();
  }
  void AnimateView() {
    // An ASSERT inside the lambda only leaves the lambda. The failure is recorded, but the test
    // that called this method continues.
    Edit([](CMarloView& h) { ASSERT_TRUE(h.Animate()); });
    LetTimersRun();
  }
  // The holder answers by index, so the id is first turned into the section and the section into
  // its index.
  bool SectionShown(const UUID& id) { return holder->IsSectionShown(holder->SectionIndex(holder->FindSection(id))); }
  // What the cell editor sends its list's parent when the person presses
  // Enter after typing the text.
  void TypeInCell(int row, int column, const wchar_t* text) {
    // The notification structure takes a writable buffer, so the text is copied into a string that
    // lives until the message has been handled.
    std::wstring typed = text;
    NMLVDISPINFOW info{};
    info.hdr.hwndFrom = constraints->List().GetSafeHwnd();
    info.hdr.idFrom = Constraints::kList;
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = typed.data();
    // SendMessage returns only after the section has handled the edit. No cell editor is opened,
    // so this covers the section's handling and not the typing itself.
    constraints->SendMessage(WM_NOTIFY, Constraints::kList, reinterpret_cast<LPARAM>(&info));
    Pump();
  }
  std::wstring Cell(int row, int column) {
    return constraints->List().GetItemText(row, column).GetString();
  }

  // The UI plug-in's side of the kit, as the plug-in's load makes it.
  CMarloUIVukPlugIn kit;
  // This pointer and the next three don't own what they point to. SetUp fills them in, and the
  // sections must not be used once TearDown has destroyed the bar.
  CQvVukExpandingSectionHolder* holder = nullptr;
  General* general = nullptr;
  Constraints* constraints = nullptr;
  COrvexView* view = nullptr;
};

TEST_F(ViewSectionsTest, TheManagerMakesBothSectionsWithTheirIdentities) {
  CMarloViewDockBarCustomSectionManager manager;
  // The answer is a pointer used as yes or no: non-null for a question the manager knows, null for
  // any other.
  EXPECT_NE(manager.EVF(L"DoesNotSupportNamedViews", nullptr), nullptr);
  EXPECT_EQ(manager.EVF(L"SomethingElse", nullptr), nullptr);
  EXPECT_TRUE(IsEqualGUID(manager.RenderEngineId(), OrvexApp().GetDefaultRenderApp()));
  EXPECT_TRUE(IsEqualGUID(manager.PlugInId(), CMarloUI20v40PlugIn::kPlugInId));

  struct Case {
    CQvVukViewDockBarCustomSection* section;
    UINT caption;
    const wchar_t* english;
    int headerButtons;
  };
  // The header button counts match the indexes that OnButtonClicked refuses in a later test: 2 for
  // the general section and 1 for the constraint section.
  const Case cases[] = {{general, 2404, L"Marlo View Properties", 2},
                        {constraints, 2511, L"Marlo View Constraints", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(std::wstring(c.section->Caption().GetString()), UiText(c.caption));
    EXPECT_STREQ(static_cast<const wchar_t*>(c.section->EVF(L"englishcaption", nullptr)),
                 c.english);
    // The width of the icon answered for a packed size; 0 without an icon.
    const auto iconWidth = [&](void* size) -> LONG {
      ICONINFO info{};
      // Yields 0 when no icon was answered, so a missing icon shows up as a wrong width and the
      // bitmaps below are never touched.
      if (!::GetIconInfo(static_cast<HICON>(c.section->EVF(L"GetIcon", size)), &info)) return 0;
      BITMAP picture{};
      ::GetObjectW(info.hbmColor, sizeof picture, &picture);
      ::DeleteObject(info.hbmColor);
      ::DeleteObject(info.hbmMask);
      // GetIconInfo hands out new copies of both bitmaps, which the caller has to delete. The
      // width was copied into picture before that, so it is still valid here.
      return picture.bmWidth;
    };
    // The size travels inside the pointer argument, with the width in the low word and the height
    // in the high word. 16 by 16 is 0x00100010.
    EXPECT_EQ(iconWidth(reinterpret_cast<void*>(static_cast<UINT_PTR>(MAKELONG(16, 16)))), 16);
    EXPECT_EQ(iconWidth(nullptr), 24) << "24 x 24 without a size";
    EXPECT_EQ(c.section->EVF(L"geticon", nullptr), nullptr) << "GetIcon is matched exactly";
    EXPECT_EQ(holder->HeaderButtonCount(holder->SectionIndex(c.section)), c.headerButtons);
  }
  // The English caption without blanks names the page.
  ASSERT_TRUE(OrvexApp().RunScript(L"-_ViewPropertiesPage _MarloViewConstraints", 0));
  // The script named the page MarloViewConstraints, which is the English caption of the second
  // section with its blanks taken out.
  EXPECT_EQ(holder->CurrentSection(), 1);
}

TEST_F(ViewSectionsTest, AFreshViewShowsTheCoreDefaultsGreyUntilAnimated) {
  struct Box {
    int id;
    bool checked;
  };
  // Spherical tweening and simple constraints are on by default.
  const Box defaults[] = {{General::kEnabledBox, false},          {General::kShowCameraPathBox, false},
                          {General::kCameraPathPointsBox, false}, {General::kShowTargetPathBox, false},
                          {General::kTargetPathPointsBox, false}, {General::kSphericalBox, true},
                          {General::kSimpleConstraintsBox, true}};
  // Box state and greying are checked together: a view that is not animated already shows its
  // values but lets none of them be changed.
  for (const Box& box : defaults) {
    SCOPED_TRACE(box.id);
    EXPECT_EQ(CheckState(*general, box.id), box.checked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_FALSE(IsEnabled(*general, box.id));
  }
  // True means that a click would animate the view. After the animation is there, the same button
  // removes it.
  EXPECT_TRUE(general->AnimateMode());
  EXPECT_TRUE(IsEnabled(*general, General::kAnimateButton));
  EXPECT_FALSE(IsEnabled(*general, General::kDeleteKeyframesButton));

  // The animate button animates, in one record; the section follows.
  UndoCounter undo(Doc());
  Click(*general, General::kAnimateButton);
  // The click writes to the view at once, so this holds before any timer has run. The enabled
  // state of the controls needs the refresh below.
  EXPECT_TRUE(Stored([](CMarloView& h) { return h.IsAnimated(); }));
  EXPECT_EQ(undo.Added(), 1);
  EXPECT_EQ(undo.Newest(), UiText(General::kUndoRecordText));
  LetTimersRun();
  EXPECT_FALSE(general->AnimateMode()) << "the button now removes the animation";
  for (const Box& box : defaults) EXPECT_TRUE(IsEnabled(*general, box.id));
  EXPECT_FALSE(IsEnabled(*general, General::kDeleteKeyframesButton)) << "no keyframe yet";

  // A keyframe enables deleting; deleting takes every keyframe.
  Edit([](CMarloView& h) {
    h.Keyframes()->AddKeyframe(0);
    h.Keyframes()->AddKeyframe(10);
  });
  LetTimersRun();
  EXPECT_TRUE(IsEnabled(*general, General::kDeleteKeyframesButton));
  Click(*general, General::kDeleteKeyframesButton);
  EXPECT_EQ(Stored([](CMarloView& h) { return h.Keyframes()->KeyframeCount(GUID{}); }), 0);

  // Removing the animation.
  Click(*general, General::kAnimateButton);
  EXPECT_FALSE(Stored([](CMarloView& h) { return h.IsAnimated(); }));
}

TEST_F(ViewSectionsTest, EachBoxWritesItsPropertyInOneRecord) {
  // The boxes are grey on a view without animation, so a click needs an animated view to have any
  // effect.
  AnimateView();
  struct Case {
    int box;
    bool (IMarloViewProperties::*flag)() const;
  };
  // The Simple constraints box is not in this table because it stores a transform type and not a
  // flag. The next test covers it.
  const Case cases[] = {
      {General::kEnabledBox, &IMarloViewProperties::Enabled},
      {General::kShowCameraPathBox, &IMarloViewProperties::ShowCameraPath},
      {General::kCameraPathPointsBox, &IMarloViewProperties::ShowCameraPathPoints},
      {General::kShowTargetPathBox, &IMarloViewProperties::ShowTargetPath},
      {General::kTargetPathPointsBox, &IMarloViewProperties::ShowTargetPathPoints},
      {General::kSphericalBox, &IMarloViewProperties::Spherical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Read from the view instead of assumed, because the defaults differ: spherical tweening
    // starts on and goes off and on again, while the others start off.
    const bool before = StoredFlag(c.flag);
    UndoCounter undo(Doc());
    Click(*general, c.box);
    EXPECT_EQ(StoredFlag(c.flag), !before);
    EXPECT_EQ(undo.Added(), 1);
    // The second click shows that the box also works in the other direction and leaves the view as
    // it was for the next case.
    Click(*general, c.box);
    EXPECT_EQ(StoredFlag(c.flag), before);
  }
}

TEST_F(ViewSectionsTest, TheSimpleConstraintsBoxStoresTheTypeAndShowsTheConstraintSection) {
  AnimateView();
  UUID constraintId;
  Constraints::SectionUuid(constraintId);
  const auto type = [&] { return Stored([](CMarloView& h) { return h.ViewProperties()->TransformType(); }); };
  ASSERT_TRUE(SectionShown(constraintId));
  // The box starts ticked, so the first click clears it. That stores type 1 and hides the
  // constraint section, and the second click brings back type 2 and the section.
  Click(*general, General::kSimpleConstraintsBox);
  EXPECT_EQ(type(), 1);
  EXPECT_FALSE(SectionShown(constraintId));
  Click(*general, General::kSimpleConstraintsBox);
  EXPECT_EQ(type(), 2);
  EXPECT_TRUE(SectionShown(constraintId));
  // A view stored with type 1 hides the section when it is displayed.
  Edit([](CMarloView& h) { h.ViewProperties()->SetTransformType(1); });
  LetTimersRun();
  EXPECT_FALSE(SectionShown(constraintId));
}

TEST_F(ViewSectionsTest, TheDefaultsButtonRestoresTheCoreDefaults) {
  AnimateView();
  // Each value here differs from its default, so a property that the button forgot to restore
  // would be noticed.
  Edit([](CMarloView& h) {
    IMarloViewProperties* p = h.ViewProperties();
    p->SetEnabled(true);
    p->SetSpherical(false);
    p->SetShowTargetPath(true);
    p->SetTransformType(1);
  });
  // Counting starts after the edit above, so only the button's own record is seen. Four properties
  // go back to their defaults in a single record.
  UndoCounter undo(Doc());
  ASSERT_TRUE(general->OnButtonClicked(0));
  EXPECT_FALSE(StoredFlag(&IMarloViewProperties::Enabled));
  EXPECT_TRUE(StoredFlag(&IMarloViewProperties::Spherical));
  EXPECT_FALSE(StoredFlag(&IMarloViewProperties::ShowTargetPath));
  EXPECT_EQ(Stored([](CMarloView& h) { return h.ViewProperties()->TransformType(); }), 2);
  EXPECT_EQ(undo.Added(), 1);
  EXPECT_EQ(undo.Newest(), UiText(General::kUndoRecordText));
  // Index 2 is past the header's two buttons.
  EXPECT_FALSE(general->OnButtonClicked(2));
  EXPECT_FALSE(constraints->OnButtonClicked(1));
}

TEST_F(ViewSectionsTest, ViewEventsRefreshOnceAfterABurstAndObjectEventsNothing) {
  AnimateView();
  // AnimateView has already let the timer fire. A refresh still pending from it would make the
  // check after the object's change meaningless.
  ASSERT_FALSE(general->IsRefreshPending());
  // An object's change: nothing to show again.
  const GUID box = AddAnimated();
  {
    // The handle sits in a block so that its change is committed, and the event sent, before the
    // check that follows.
    CMarloSmartObject object(box);
    object.Properties()->SetEnabled(false);
  }
  EXPECT_FALSE(general->IsRefreshPending());

  // Three changes of the view in a burst: one pending refresh, which shows
  // the last state.
  Edit([](CMarloView& h) { h.ViewProperties()->SetShowCameraPath(true); });
  EXPECT_TRUE(general->IsRefreshPending());
  // Only half the delay has passed, so the first change is still waiting to be shown.
  LetTimersRun(General::kRefreshMs / 2);
  EXPECT_TRUE(general->IsRefreshPending());
  // These two changes come halfway through the delay. They neither start a second refresh nor push
  // the first one back, because the refresh still runs one full delay after the first change.
  Edit([](CMarloView& h) { h.ViewProperties()->SetShowCameraPath(false); });
  Edit([](CMarloView& h) { h.ViewProperties()->SetShowTargetPath(true); });
  // The target path is stored as shown by now, but the box stays unticked until the timer fires.
  EXPECT_EQ(CheckState(*general, General::kShowTargetPathBox), BST_UNCHECKED);
  LetTimersRun(General::kRefreshMs / 2);
  EXPECT_FALSE(general->IsRefreshPending());
  EXPECT_EQ(CheckState(*general, General::kShowTargetPathBox), BST_CHECKED);
  // The camera path went on and off again within the burst. Only its last state is displayed,
  // since the refresh reads the view when it runs.
  EXPECT_EQ(CheckState(*general, General::kShowCameraPathBox), BST_UNCHECKED);
  // Nothing more is due.
  LetTimersRun(10 * General::kRefreshMs);
  EXPECT_FALSE(general->IsRefreshPending());
}

// ---- The constraint section

class ViewConstraintSectionTest : public ViewSectionsTest {
 protected:
  // Adds three constraints to the animated view: a named point, a curve and a target id that no
  // object has. The list is therefore one row shorter than what is stored, which the tests about
  // listing and removing rely on.
  void SetUp() override {
    ViewSectionsTest::SetUp();
    AnimateView();
    pivot = host.AddPoint(XG_3dPoint(0, 0, 5), L"Pivot")->ModelObjectId();
    path = host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0), L"")->ModelObjectId();
    Edit([&](CMarloView& h) {
      Marlo2SDK::IMarloViewConstraints* list = h.ViewConstraints();
      ASSERT_NE(list->AddConstraint(pivot, kCameraToPivot), nullptr);
      // AddViewConstraint is used here because the look-along length can only be set on the view's
      // own kind of constraint.
      IMarloViewConstraint* along = list->AddViewConstraint(path, Constraints::kLookAlongType);
      ASSERT_NE(along, nullptr);
      along->SetLookAlongLength(12.5);
      // A target that is not in the document is not listed.
      ASSERT_NE(list->AddConstraint(GUID{1, 2, 3, {4}}, kTargetToPath), nullptr);
      // This keyframe holds no constraint parameter. The removal test uses it to see when such
      // bare keyframes are taken away.
      h.Keyframes()->AddKeyframe(0);
    });
    LetTimersRun();
  }
  double StoredLength() {
    return Stored([](CMarloView& h) {
      Marlo2SDK::IMarloViewConstraints* list = h.ViewConstraints();
      // The position belongs to the list, so the walk is started from the front each time.
      list->ResetConstraintEnumerator();
      while (IMarloViewConstraint* c = list->NextViewConstraint())
        if (IsEqualGUID(c->Type(), Constraints::kLookAlongType)) return c->LookAlongLength();
      // Tells that no look-along constraint is stored. It is written as -1.0 because all returns
      // of a lambda must have the same type, here double.
      return -1.0;
    });
  }

  GUID pivot{};
  GUID path{};
};

TEST_F(ViewConstraintSectionTest, ListsTheConstraintsWithExistingTargets) {
  CMarloListCtrlX& list = constraints->List();
  // Three constraints are stored, but the one with the missing target gets no row.
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(Cell(0, 0), L"Pivot");
  EXPECT_EQ(Cell(0, 1), UiText(2503));
  EXPECT_EQ(Cell(0, 2), L"");
  EXPECT_EQ(Cell(1, 0), UiText(Constraints::kNoNameText)) << "an unnamed target";
  EXPECT_EQ(Cell(1, 1), UiText(2504));
  EXPECT_EQ(Cell(1, 2), L"12.500");
  EXPECT_TRUE(list.IsEditableCell(0, 0));
  // The length cell can be edited only on a look-along row. The pivot row leaves it empty and
  // locked, while its name cell can be changed.
  EXPECT_FALSE(list.IsEditableCell(0, 2));
  EXPECT_TRUE(list.IsEditableCell(1, 2));
  // Column titles.
  wchar_t title[64] = {};
  // GetColumn copies each title into the buffer given here, so title is overwritten on every pass
  // of the loop.
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = title;
  column.cchTextMax = 64;
  const UINT titles[] = {2509, 2510, 2514};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(list.GetColumn(i, &column));
    EXPECT_EQ(std::wstring(title), UiText(titles[i]));
  }
  EXPECT_TRUE(IsEnabled(*constraints, Constraints::kAddButton));
  EXPECT_FALSE(IsEnabled(*constraints, Constraints::kRemoveButton)) << "no row selected";
  // Selecting a row enables the Remove button straight away, with no timer in between.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(IsEnabled(*constraints, Constraints::kRemoveButton));
  EXPECT_FALSE(IsVisible(*constraints, Constraints::kSpareButton));
}

TEST_F(ViewConstraintSectionTest, LookAlongLengthsBelowOneRestoreTheCell) {
  // A refused length puts the stored one back at once; an accepted one stays
  // as typed until the list is filled again.
  struct Case {
    const wchar_t* typed;
    double stored;
    const wchar_t* cell;
    const wchar_t* refilled;
  };
  // Each case starts from the length the previous one left, so the order matters. 0.5 is refused
  // and 12.5 stays; 2 is stored; abc is refused and the cell returns to 2.000; 1 is accepted, so
  // the limit is inclusive; -4 is refused and 1 stays; 7.25 is stored.
  const Case cases[] = {
      {L"0.5", 12.5, L"12.500", L"12.500"}, {L"2", 2.0, L"2", L"2.000"},
      {L"abc", 2.0, L"2.000", L"2.000"},     {L"1", 1.0, L"1", L"1.000"},
      {L"-4", 1.0, L"1.000", L"1.000"},      {L"7.25", 7.25, L"7.25", L"7.250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.typed, c.typed + wcslen(c.typed)));
    TypeInCell(1, Constraints::kLengthColumn, c.typed);
    EXPECT_DOUBLE_EQ(StoredLength(), c.stored);
    EXPECT_EQ(Cell(1, 2), c.cell);
    // Fills the list again from the view, which turns an accepted entry such as 2 into 2.000.
    QvVukRefreshViewPropertiesBar();
    EXPECT_EQ(Cell(1, 2), c.refilled);
  }
}

TEST_F(ViewConstraintSectionTest, RenamingARowRenamesTheTargetObject) {
  TypeInCell(0, Constraints::kTargetColumn, L"Hub");
  // Looked up after the edit, by the id kept from SetUp, to read the object as the document holds
  // it now.
  const COrvexObject* target = Doc().LookupObject(pivot);
  ASSERT_NE(target, nullptr);
  EXPECT_STREQ(target->Attributes().Name().Array(), L"Hub");
}

TEST_F(ViewConstraintSectionTest, ParallelProjectionGreysTheRows) {
  // Plays the list control's part in custom drawing. The section must first ask for item
  // notifications in the prepaint stage, and only then would a real list send the item stage, in
  // which the text colour can be changed.
  const auto itemColour = [&] {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = constraints->List().GetSafeHwnd();
    draw.nmcd.hdr.idFrom = Constraints::kList;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    const LRESULT prepaint =
        constraints->SendMessage(WM_NOTIFY, Constraints::kList, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(prepaint, CDRF_NOTIFYITEMDRAW);
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    // An unlikely colour is put in first, so getting it back proves that the section left the
    // colour alone.
    draw.clrText = RGB(1, 2, 3);
    constraints->SendMessage(WM_NOTIFY, Constraints::kList, reinterpret_cast<LPARAM>(&draw));
    return draw.clrText;
  };
  EXPECT_EQ(itemColour(), RGB(1, 2, 3));
  // Changes a copy, so the view turns parallel only with SetVP. The bar is then refreshed
  // explicitly instead of waiting for the timer.
  XG_Viewport parallel = view->MainViewport().VP();
  ASSERT_TRUE(parallel.SetProjection(XG_ParallelProjection));
  ASSERT_TRUE(view->MainViewport().SetVP(parallel));
  QvVukRefreshViewPropertiesBar();
  EXPECT_TRUE(constraints->IsParallelProjection());
  EXPECT_EQ(itemColour(), Constraints::kParallelColor);
}

TEST_F(ViewConstraintSectionTest, RemovingTheLastConstraintsTakesTheBareKeyframes) {
  CMarloListCtrlX& list = constraints->List();
  // The list selects one row at a time.
  for (int left = 1; left >= 0; --left) {
    // Row 0 is selected both times, because the remaining row moves up after the first removal.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    UndoCounter undo(Doc());
    // Called directly and not through the Remove button. Each call must leave one undo record of
    // its own.
    constraints->RemoveSelectedRows();
    EXPECT_EQ(undo.Added(), 1);
    EXPECT_EQ(undo.Newest(), UiText(Constraints::kUndoRecordText));
    EXPECT_EQ(list.GetItemCount(), left);
  }
  // The constraint whose target is missing stays, and so do the keyframes.
  EXPECT_EQ(Stored([](CMarloView& h) { return h.ViewConstraints()->ConstraintCount(); }), 1);
  // Keyframes go only together with the last stored constraint. The hidden one still counts, so an
  // empty list is not enough to remove them.
  EXPECT_EQ(Stored([](CMarloView& h) { return h.Keyframes()->KeyframeCount(GUID{}); }), 1);

  // With no constraint left, keyframes holding no parameter go too.
  const GUID again = host.AddPoint(XG_3dPoint(1, 1, 1), L"Again")->ModelObjectId();
  Edit([&](CMarloView& h) {
    Marlo2SDK::IMarloViewConstraints* all = h.ViewConstraints();
    all->ResetConstraintEnumerator();
    // Exactly one constraint is stored at this point, the one without a target, so the first one
    // returned is the right one. A listed constraint takes its place in the same edit.
    all->RemoveConstraint(all->NextConstraint()->Id());
    ASSERT_NE(all->AddConstraint(again, kCameraToPivot), nullptr);
  });
  LetTimersRun();
  ASSERT_EQ(list.GetItemCount(), 1);
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  constraints->RemoveSelectedRows();
  EXPECT_EQ(Stored([](CMarloView& h) { return h.ViewConstraints()->ConstraintCount(); }), 0);
  // The keyframe from SetUp held no parameter, so it leaves with the last constraint.
  EXPECT_EQ(Stored([](CMarloView& h) { return h.Keyframes()->KeyframeCount(GUID{}); }), 0);
}

TEST_F(ViewConstraintSectionTest, AddingRunsTheKindsCommandOnTheSectionsView) {
  // Answers to the name of the real command, so the test sees which command the section starts and
  // on which view, without any picking.
  StandInViewCommand command(L"MarloConstrainViewportCameraToPath");
  // Kinds are numbered from 1, so 0 lies below the range and 6 above it. Neither may start a
  // command.
  EXPECT_FALSE(constraints->AddConstraint(0));
  EXPECT_FALSE(constraints->AddConstraint(6));
  // Another view is active by the time the button is used: the section's
  // own view is made active for the command, and again after it.
  const GUID sectionView = view->ViewId();
  COrvexView* other = Doc().NewView();
  ASSERT_NE(other, nullptr);
  // The bar is hidden before the active view changes. A visible bar would follow the host to the
  // new view, and the sections would no longer name the old one.
  QvVukShowViewPropertiesBar(false);
  ASSERT_TRUE(OrvexApp().SetActiveView(other));

  orvex::ResetUserInput();
  // Queued before the click, because the menu asks for its answer while the click is still being
  // handled. Item 3 is kKinds[2], the kind whose command was registered above.
  orvex::QueueUserAnswer(3);  // the third kind, by its item id
  Click(*constraints, Constraints::kAddButton);
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::PopupMenu);
  std::vector<std::wstring> offered;
  for (const std::wstring& text : log[0].question.choiceTexts)
    if (!text.empty()) offered.push_back(text);  // the empty one dismisses the menu
  std::vector<std::wstring> kinds;
  for (const Constraints::Kind& kind : Constraints::kKinds) kinds.push_back(UiText(kind.text));
  // Compares texts and order, since the chosen item id only means the right kind if the menu
  // follows the table.
  EXPECT_EQ(offered, kinds);
  ASSERT_EQ(command.ranOn.size(), 1u);
  // The command saw the section's view as active although the other view was active when the
  // button was clicked.
  EXPECT_TRUE(IsEqualGUID(command.ranOn[0], sectionView));
  EXPECT_EQ(OrvexApp().ActiveView(), view);

  // A dismissed menu runs nothing.
  orvex::QueueUserAnswer(0);
  Click(*constraints, Constraints::kAddButton);
  // The count is still 1 from the first click, so dismissing the menu started no command.
  EXPECT_EQ(command.ranOn.size(), 1u);
}

TEST_F(ViewConstraintSectionTest, AViewThatWentLeavesEverythingGreyAndUnchanged) {
  // The hidden bar does not follow the host to another view, so the
  // sections still name the closed one.
  COrvexView* other = Doc().NewView();
  ASSERT_NE(other, nullptr);
  // Hiding comes first here as well, so that the sections keep naming the view that is about to be
  // closed.
  QvVukShowViewPropertiesBar(false);
  ASSERT_TRUE(OrvexApp().SetActiveView(other));
  ASSERT_TRUE(Doc().DestroyView(view));
  // The fixture's pointer would otherwise refer to a destroyed view, and Edit and Stored open
  // their handles on it.
  view = other;
  ASSERT_EQ(general->GetCurrentView(), nullptr);
  // Remembered before the sections are displayed again, because without a view the box is expected
  // to keep whatever it showed.
  const int enabledBefore = CheckState(*general, General::kEnabledBox);
  // The four calls are made directly, so the result doesn't depend on a timer or an event
  // arriving.
  general->DisplayData();
  general->EnableDisableControls();
  constraints->DisplayData();
  constraints->EnableDisableControls();
  EXPECT_EQ(CheckState(*general, General::kEnabledBox), enabledBefore) << "nothing to show";
  for (int box : General::kBoxes) EXPECT_FALSE(IsEnabled(*general, box));
  EXPECT_FALSE(IsEnabled(*general, General::kAnimateButton));
  EXPECT_FALSE(IsEnabled(*general, General::kDeleteKeyframesButton));
  // The constraint section empties its list, unlike the general section, whose boxes keep their
  // last state and only turn grey.
  EXPECT_EQ(constraints->List().GetItemCount(), 0);
  EXPECT_FALSE(IsEnabled(*constraints, Constraints::kAddButton));
  EXPECT_FALSE(IsEnabled(*constraints, Constraints::kRemoveButton));
  EXPECT_FALSE(IsEnabled(*constraints, Constraints::kList));
  // Nothing to change either.
  UndoCounter undo(Doc());
  // Enabled controls are not the only guard: the methods behind them must also refuse when the
  // view is gone, and must not open an undo record.
  EXPECT_FALSE(general->ApplyBox(General::kEnabledBox, true));
  EXPECT_FALSE(constraints->AddConstraint(1));
  EXPECT_EQ(undo.Added(), 0);
}

TEST_F(ViewConstraintSectionTest, PictureOfTheBar) {
  Edit([](CMarloView& h) { h.ViewProperties()->SetShowCameraPath(true); });
  LetTimersRun();
  // Selects the look-along row, so the picture shows a selection and an enabled Remove button.
  constraints->List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  // Lets the windows take in the selection before they are captured.
  Pump();
  const HWND bar = orvex::FindWindowByTitleOrClass(L"View Properties");
  ASSERT_NE(bar, nullptr);
  const std::filesystem::path file = PictureFolder() / "view-properties-bar.png";
  // Only the capture itself is checked. Whether the bar looks right is for a person to judge from
  // the file, whose path is printed below.
  ASSERT_TRUE(orvex::CaptureWindowToPng(bar, file.wstring()));
  std::cout << "Picture of the view properties bar: " << file.string() << std::endl;
}

}  // namespace
