// The timeline control's strips and markers without a window: adding and
// finding tick markers, the filters, selection and its reports, moving with
// the limit markers' rule, deletion and the OnMarkerDeleting report of every
// destroyed marker.

#include <afx.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"

namespace {

using timeline_test::CRecordingTimeline;
using timeline_test::Describe;
using ZVKQvTimeline::CLimitMarker;
using ZVKQvTimeline::CMarker;
using ZVKQvTimeline::CMarkerArray;
using ZVKQvTimeline::CStrip;
using ZVKQvTimeline::CTickMarker;
using Log = std::vector<std::string>;

// Tests that never add kStripB use it as the key of an absent strip, for lookups that have to
// fail.
constexpr UUID kStripA = {0xAAAAAAAA, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr UUID kStripB = {0xBBBBBBBB, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};

// googletest builds a new fixture for each test, so every test starts with its own control holding
// one strip with no tick markers and limits 0 and 99.
class TimelineStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = control_.AddStrip(kStripA);
    // TakeLog returns the entries so far and empties the log, so each later comparison covers only
    // what was reported since the previous call.
    control_.TakeLog();
  }
  // Tick markers at the ticks, the log emptied.
  void AddTicks(CStrip* strip, std::initializer_list<int> ticks) {
    // ASSERT_NE returns from AddTicks only, not from the calling test: after a refused tick, such
    // as a duplicate in the list, the test runs on with the remaining ticks not added and the log
    // not emptied.
    for (int tick : ticks) ASSERT_NE(strip->AddTickMarker(tick), nullptr) << tick;
    control_.TakeLog();
  }
  // Gives null when the strip has no marker at that tick, and most callers dereference the result
  // unchecked, so ask only for ticks added before. The lookup goes by the current tick: after
  // SetTick(8) the marker once at 5 is found under 8 only.
  CTickMarker* Tick(int tick, CStrip* strip = nullptr) {
    return (strip != nullptr ? strip : a_)->FindTickMarker(tick);
  }

  CRecordingTimeline control_;
  // Borrowed from control_ and not to be deleted here. DeleteAllStrips ends the strip's life, so
  // the pointer must not be used after that call.
  CStrip* a_ = nullptr;
};

TEST_F(TimelineStrip, NewStripHasVisibleLimitMarkersAtZeroAnd99) {
  CLimitMarker* start = a_->StartLimitMarker();
  CLimitMarker* end = a_->EndLimitMarker();
  EXPECT_EQ(Describe(start), "start 0");
  EXPECT_EQ(Describe(end), "end 99");
  EXPECT_EQ(start->Partner(), end);
  EXPECT_EQ(end->Partner(), start);
  // The casts give both elements one type, without which the braced list could not be deduced in
  // the range-for.
  for (CMarker* marker : {static_cast<CMarker*>(start), static_cast<CMarker*>(end)}) {
    SCOPED_TRACE(Describe(marker));
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_TRUE(marker->IsEnabled());
    EXPECT_FALSE(marker->IsSelected());
    EXPECT_FALSE(marker->CanDelete());
    EXPECT_FALSE(marker->CanCopy());
    EXPECT_EQ(marker->Strip(), a_);
  }
  EXPECT_TRUE(::IsEqualGUID(a_->Uuid(), kStripA));
  EXPECT_EQ(a_->Type(), 0);
  EXPECT_EQ(a_->Color(), 0x808080u);
  EXPECT_EQ(a_->LimitMarkerColor(), 0u);
  EXPECT_TRUE(a_->IsEnabled());
  EXPECT_TRUE(a_->IsVisible());
  EXPECT_EQ(a_->TickMarkers().Count(), 0);
  EXPECT_FALSE(a_->LabelsStale());
}

TEST_F(TimelineStrip, AddTickMarkerRefusesADuplicateTick) {
  CTickMarker* five = a_->AddTickMarker(5);
  ASSERT_NE(five, nullptr);
  // The first tick marker may give the strip a row of its own.
  EXPECT_EQ(control_.TakeLog(), Log{"OnLayoutChanged"});
  // A refused tick yields null and leaves the first marker in place. The empty log below covers
  // this call and the one for tick 6: only the strip's first tick marker reports a layout change.
  EXPECT_EQ(a_->AddTickMarker(5), nullptr);
  EXPECT_NE(a_->AddTickMarker(6), nullptr);
  EXPECT_TRUE(control_.TakeLog().empty());
  ASSERT_EQ(a_->TickMarkers().Count(), 2);
  EXPECT_EQ(a_->TickMarkers()[0], five);
  EXPECT_EQ(a_->FindTickMarker(5), five);
  EXPECT_EQ(a_->FindTickMarker(7), nullptr);
  // Through the control a marker is named by tick and strip key together, so the same tick under
  // another key finds nothing.
  EXPECT_EQ(control_.FindTickMarker(5, kStripA), five);
  EXPECT_EQ(control_.FindTickMarker(5, kStripB), nullptr);
  EXPECT_TRUE(a_->LabelsStale());

  EXPECT_FALSE(five->IsSelected());
  EXPECT_TRUE(five->IsVisible());
  EXPECT_TRUE(five->IsEnabled());
  // Adding a marker at tick 5 does not set its drag position; both drawn values stay 0 until
  // SyncPosition copies the tick. That is why the tests which move or measure markers call
  // SyncPosition first.
  EXPECT_EQ(five->DragPosition(), 0.0);
  EXPECT_EQ(five->DrawnTick(), 0);
  EXPECT_EQ(five->OwnerData(), nullptr);
  EXPECT_TRUE(five->CanDelete());
  EXPECT_TRUE(five->CanCopy());
}

// One strip with a marker in each state; every filter against every kind.
TEST_F(TimelineStrip, FiltersTimesKinds) {
  // Each tick marker differs from the default in one state only, so a filter that looked at the
  // wrong flag would show up as a wrong list. The selected start marker gives the selection filter
  // a hit among the limit markers too.
  AddTicks(a_, {1, 2, 3, 4});
  Tick(1)->Select(true);
  Tick(2)->SetEnabled(false);
  Tick(3)->SetVisible(false);
  Tick(4)->SetMoving(true);
  a_->StartLimitMarker()->Select(true);

  // The expected lists are in Describe's format; an empty string means that no marker matches and
  // that GetMarkers has to return false.
  struct Row {
    int filter;
    const char* ticks;   // kinds 4
    const char* limits;  // kinds 8
  };
  // The flags are independent: the disabled tick 2 still passes the visible filter, and the hidden
  // tick 3 still passes the enabled one. Filter values 6 and -1 match no marker, instead of
  // falling back to all.
  const Row rows[] = {
      {ZVKQvTimeline::kFilterAll, "tick 1, tick 2, tick 3, tick 4", "start 0, end 99"},
      {ZVKQvTimeline::kFilterEnabled, "tick 1, tick 3, tick 4", "start 0, end 99"},
      {ZVKQvTimeline::kFilterDisabled, "tick 2", ""},
      {ZVKQvTimeline::kFilterSelected, "tick 1", "start 0"},
      {ZVKQvTimeline::kFilterVisible, "tick 1, tick 2, tick 4", "start 0, end 99"},
      {ZVKQvTimeline::kFilterMoving, "tick 4", ""},
      {6, "", ""},
      {-1, "", ""},
  };
  for (const Row& row : rows) {
    // Tick markers come before limit markers, and the separator is added only between two
    // non-empty lists: the selected row gives "tick 1, start 0", the disabled row plain "tick 2".
    const std::string both = std::string(row.ticks) +
                             (*row.ticks != '\0' && *row.limits != '\0' ? ", " : "") + row.limits;
    // The kinds argument is a set of bits, so 0 asks for no kind and gives an empty result
    // whatever the filter.
    const std::pair<int, std::string> kinds[] = {
        {ZVKQvTimeline::kTickMarkers, row.ticks},
        {ZVKQvTimeline::kLimitMarkers, row.limits},
        {ZVKQvTimeline::kAllMarkers, both},
        {0, ""},
    };
    for (const auto& [kind, expected] : kinds) {
      SCOPED_TRACE("filter " + std::to_string(row.filter) + ", kinds " + std::to_string(kind));
      // GetMarkers appends, so each call needs a fresh array. Starting from empty also makes the
      // strip's and the control's return values agree; the next test shows where they differ.
      CMarkerArray markers;
      EXPECT_EQ(a_->GetMarkers(row.filter, markers, kind), !expected.empty());
      EXPECT_EQ(Describe(markers), expected);
      CMarkerArray viaControl;
      EXPECT_EQ(control_.GetMarkers(row.filter, viaControl, kind), !expected.empty());
      EXPECT_EQ(Describe(viaControl), expected);
    }
  }
}

TEST_F(TimelineStrip, TheControlCollectsStripAfterStripAndSaysWhetherItAddedAny) {
  CStrip* b = control_.AddStrip(kStripB);
  AddTicks(a_, {7});
  AddTicks(b, {3});
  CMarkerArray markers;
  EXPECT_TRUE(control_.GetMarkers(ZVKQvTimeline::kFilterAll, markers, ZVKQvTimeline::kAllMarkers));
  // Strips come in the order they were added, and within each strip the tick markers precede the
  // start and end markers. Tick 7 therefore stands before tick 3.
  EXPECT_EQ(Describe(markers), "tick 7, start 0, end 99, tick 3, start 0, end 99");
  // Nothing more to add: false, though the array is not empty.
  EXPECT_FALSE(
      control_.GetMarkers(ZVKQvTimeline::kFilterSelected, markers, ZVKQvTimeline::kAllMarkers));
  // The strip's answer is about the array.
  EXPECT_TRUE(a_->GetMarkers(ZVKQvTimeline::kFilterSelected, markers, ZVKQvTimeline::kAllMarkers));
}

TEST_F(TimelineStrip, ALimitMarkerStopsOneTickFromItsPartnerUnlessThatMovesToo) {
  ASSERT_TRUE(a_->SetLimits(10, 40));
  CLimitMarker* start = a_->StartLimitMarker();
  CLimitMarker* end = a_->EndLimitMarker();
  struct Row {
    const char* what;
    bool moveStart;      // else the end marker moves
    bool partnerMoving;  // the other one is dragged too
    double delta;
    double position;
    int drawn;
  };
  // Worked from limits 10 and 40: start plus 50 would be 60, past the end, so it is held at 40 - 1
  // = 39; with the end marker dragged too, the same delta gives the full 60. End minus 45 would be
  // -5 and is held at 10 + 1 = 11. A position of 65.5 is drawn at 66.
  const Row rows[] = {
      {"start right past the end stops at end - 1", true, false, 50, 39, 39},
      {"start right short of the end is free", true, false, 20.4, 30.4, 30},
      {"start right, both dragged: free", true, true, 50, 60, 60},
      {"start left is free, drawn rounded half up", true, false, -10.5, -0.5, 0},
      {"end left past the start stops at start + 1", false, false, -45, 11, 11},
      {"end left, both dragged: free", false, true, -45, -5, -4},
      {"end right is free", false, false, 25.5, 65.5, 66},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // MoveBy adds to the current drag position, so both markers have to be put back on their
    // ticks, 10 and 40, or a row would start from where the last one ended.
    start->SyncPosition();
    end->SyncPosition();
    CLimitMarker* moved = row.moveStart ? start : end;
    // Both moving flags have to be set before MoveBy, because whether the partner is moving
    // decides if the limit applies.
    moved->SetMoving(true);
    moved->Partner()->SetMoving(row.partnerMoving);
    moved->MoveBy(row.delta);
    // Exact comparison holds even for 30.4: 20.4 and 30.4 lie between the same powers of two, so
    // adding 10 loses no bits.
    EXPECT_EQ(moved->DragPosition(), row.position);
    EXPECT_EQ(moved->DrawnTick(), row.drawn);
    // Moving changes neither tick.
    EXPECT_EQ(start->Tick(), 10);
    EXPECT_EQ(end->Tick(), 40);
    start->SetMoving(false);
    end->SetMoving(false);
  }
}

TEST_F(TimelineStrip, OnlyMarkersThatCountAsVisibleAndEnabledMove) {
  AddTicks(a_, {10, 20, 30});
  struct Row {
    int tick;
    bool enabled, visible;
    double position;
    int drawn;
  };
  // Two moves of 1.25 add up for tick 10: 10 + 2.5 = 12.5, drawn at 13. The disabled and the
  // hidden marker keep the position that SyncPosition gave them.
  const Row rows[] = {
      {10, true, true, 12.5, 13}, {20, false, true, 20, 20}, {30, true, false, 30, 30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tick);
    CTickMarker* marker = Tick(row.tick);
    marker->SetEnabled(row.enabled);
    marker->SetVisible(row.visible);
    marker->SyncPosition();
    EXPECT_EQ(marker->DrawnTick(), row.tick);
    marker->MoveBy(1.25);
    marker->MoveBy(1.25);
    EXPECT_EQ(marker->DragPosition(), row.position);
    EXPECT_EQ(marker->DrawnTick(), row.drawn);
    EXPECT_EQ(marker->Tick(), row.tick);
  }
  // Hidden limit markers stay where they are too.
  a_->ShowLimitMarkers(false);
  a_->EndLimitMarker()->SyncPosition();
  // A visible end marker would be held at 1, one tick from the start marker at 0. Staying at 99
  // shows that the move was ignored altogether, not merely limited.
  a_->EndLimitMarker()->MoveBy(-120);
  EXPECT_EQ(a_->EndLimitMarker()->DragPosition(), 99.0);
}

TEST_F(TimelineStrip, DeleteDeletableSparesLimitMarkers) {
  AddTicks(a_, {1, 2, 3});
  CMarkerArray markers;
  a_->GetMarkers(ZVKQvTimeline::kFilterAll, markers, ZVKQvTimeline::kAllMarkers);
  markers.Append(Tick(2));  // twice in the array: both entries go
  // The array holds tick 2 twice, yet the log below has it once: the marker is destroyed a single
  // time and both entries leave the array, so no dangling pointer remains in it. Reports follow
  // the array's order.
  markers.DeleteDeletable();
  EXPECT_EQ(Describe(markers), "start 0, end 99");
  EXPECT_EQ(a_->TickMarkers().Count(), 0);
  EXPECT_EQ(control_.TakeLog(),
            (Log{"OnMarkerDeleting tick 1", "OnMarkerDeleting tick 2", "OnMarkerDeleting tick 3"}));
  // A limit marker's Delete does nothing.
  a_->StartLimitMarker()->Delete();
  EXPECT_EQ(a_->StartLimitMarker()->Tick(), 0);
  EXPECT_TRUE(control_.TakeLog().empty());
}

TEST_F(TimelineStrip, ADisabledMarkerIgnoresSelectionAndKeepsItsState) {
  AddTicks(a_, {5, 6});
  CTickMarker* five = Tick(5);
  ASSERT_TRUE(five->Select(true));
  // Disabling an enabled selected marker deselects it first.
  five->SetEnabled(false);
  EXPECT_FALSE(five->IsSelected());
  EXPECT_FALSE(five->IsEnabled());

  // Select answers whether the state changed, so a disabled marker gives false. The control's
  // SelectMarker answers whether a marker was found, and gives true for the same marker.
  EXPECT_FALSE(five->Select(true));
  EXPECT_TRUE(control_.SelectMarker(5, kStripA, true));  // there is such a marker
  control_.SelectMarkers(true, ZVKQvTimeline::kAllMarkers);
  // The copied array holds pointers to the strip's own markers, so this is a third way to reach
  // tick 5, after the lookup by key and the selection of all kinds.
  CMarkerArray own = a_->TickMarkers();
  own.SelectAll(true);
  EXPECT_FALSE(five->IsSelected());
  EXPECT_TRUE(Tick(6)->IsSelected());
  EXPECT_TRUE(a_->EndLimitMarker()->IsSelected());

  // Enabled again, it takes part once more.
  five->SetEnabled(true);
  EXPECT_TRUE(five->Select(true));
  EXPECT_FALSE(control_.SelectMarker(8, kStripA, true));
  EXPECT_FALSE(control_.SelectMarker(5, kStripB, true));
}

TEST_F(TimelineStrip, SelectingReportsNothingToTheOwner) {
  CStrip* b = control_.AddStrip(kStripB);
  AddTicks(a_, {5, 6});
  AddTicks(b, {7});
  EXPECT_TRUE(control_.SelectMarker(5, kStripA, true));
  control_.SelectMarkers(true, ZVKQvTimeline::kLimitMarkers);
  b->SelectMarkers(true, ZVKQvTimeline::kTickMarkers);
  EXPECT_TRUE(Tick(6)->Select(true));
  EXPECT_FALSE(Tick(6)->Select(true));  // no change
  CMarkerArray some;
  some.Append(Tick(6));
  // SelectAll returns true only if some marker's state changed; tick 6 is already selected, so
  // nothing does.
  EXPECT_FALSE(some.SelectAll(true));
  EXPECT_TRUE(control_.TakeLog().empty());
  // Selection changes are still counted as strip changes, even though no selection callback
  // reaches the log.
  EXPECT_GT(control_.m_stripChanges, 0);

  // Reporting is the marker's own step, one marker at a time.
  Tick(5)->NotifySelection();
  b->EndLimitMarker()->NotifySelection();
  EXPECT_EQ(control_.TakeLog(),
            (Log{"OnTickMarkerSelectionChanged tick 5", "OnLimitMarkerSelectionChanged end 99"}));
}

TEST_F(TimelineStrip, DeselectAllReportsEachKindOnceWithAllItsMarkers) {
  CStrip* b = control_.AddStrip(kStripB);
  AddTicks(a_, {5, 6});
  AddTicks(b, {7});
  // With nothing selected, neither kind is reported.
  control_.DeselectAllMarkers();
  EXPECT_TRUE(control_.TakeLog().empty());

  Tick(5)->Select(true);
  Tick(7, b)->Select(true);
  control_.DeselectAllMarkers();
  // One selected marker is enough to have its whole kind reported, across all strips: tick 6 was
  // never selected but is listed with 5 and 7. The limit markers are left out because none of them
  // was selected.
  EXPECT_EQ(control_.TakeLog(), Log{"OnTickMarkerSelectionChanged tick 5, tick 6, tick 7"});
  EXPECT_FALSE(Tick(5)->IsSelected());

  b->StartLimitMarker()->Select(true);
  control_.DeselectAllMarkers();
  EXPECT_EQ(control_.TakeLog(),
            Log{"OnLimitMarkerSelectionChanged start 0, end 99, start 0, end 99"});

  Tick(6)->Select(true);
  a_->EndLimitMarker()->Select(true);
  control_.DeselectAllMarkers();
  // When both kinds had a selection, the tick markers' report comes first.
  EXPECT_EQ(control_.TakeLog(),
            (Log{"OnTickMarkerSelectionChanged tick 5, tick 6, tick 7",
                 "OnLimitMarkerSelectionChanged start 0, end 99, start 0, end 99"}));
}

TEST_F(TimelineStrip, HidingASelectedMarkerDeselectsIt) {
  AddTicks(a_, {5});
  Tick(5)->Select(true);
  Tick(5)->SetVisible(false);
  EXPECT_FALSE(Tick(5)->IsSelected());
  EXPECT_FALSE(Tick(5)->IsVisible());
  // Showing the marker again does not bring back the selection it lost when hidden.
  Tick(5)->SetVisible(true);
  EXPECT_FALSE(Tick(5)->IsSelected());

  a_->StartLimitMarker()->Select(true);
  a_->ShowLimitMarkers(false);
  a_->ShowLimitMarkers(false);  // already hidden: nothing
  EXPECT_FALSE(a_->StartLimitMarker()->IsSelected());
  EXPECT_FALSE(a_->EndLimitMarker()->IsVisible());
  a_->ShowLimitMarkers(true);
  // The second hide adds no entry, and the deselection caused by hiding is not reported as a
  // selection change.
  EXPECT_EQ(control_.TakeLog(), (Log{"OnLimitMarkersShown false", "OnLimitMarkersShown true"}));
  EXPECT_TRUE(a_->StartLimitMarker()->IsVisible());
}

TEST_F(TimelineStrip, StripLimitsRefuseAnEmptyRange) {
  EXPECT_FALSE(a_->SetLimits(10, 10));
  EXPECT_FALSE(a_->SetLimits(50, 40));
  // Still zero after two refused calls, so a refusal reports no change, and neither did adding the
  // strip in SetUp.
  EXPECT_EQ(control_.m_stripChanges, 0);
  EXPECT_TRUE(a_->SetLimits(10, 40));
  EXPECT_EQ(a_->StartLimitMarker()->Tick(), 10);
  EXPECT_EQ(a_->EndLimitMarker()->Tick(), 40);
  // Setting the limits already in force succeeds but must not count as a change.
  const int changes = control_.m_stripChanges;
  EXPECT_TRUE(a_->SetLimits(10, 40));
  EXPECT_EQ(control_.m_stripChanges, changes);
  // Past the old end: each marker takes its tick.
  EXPECT_TRUE(a_->SetLimits(120, 150));
  // The new start, 120, lies beyond the old end, 40. The two limits have to be judged against each
  // other; checking the start against the old end would refuse a valid range.
  EXPECT_EQ(a_->StartLimitMarker()->Tick(), 120);
  EXPECT_EQ(a_->EndLimitMarker()->Tick(), 150);
}

TEST_F(TimelineStrip, SettersReportAChangeOnly) {
  struct Row {
    const char* what;
    std::function<void()> change;
    int reports;
  };
  AddTicks(a_, {5});
  // The order of the rows matters: each "same" row repeats the value set just before it, and the
  // last one finds the marker at tick 8, where the previous row put it. The lambdas delay each
  // lookup until its row runs.
  const Row rows[] = {
      {"colour", [&] { a_->SetColor(0x0000FF); }, 1},
      {"same colour", [&] { a_->SetColor(0x0000FF); }, 0},
      {"limit colour", [&] { a_->SetLimitMarkerColor(0x00FF00); }, 1},
      {"same limit colour", [&] { a_->SetLimitMarkerColor(0x00FF00); }, 0},
      {"row key", [&] { a_->SetRowKey(6); }, 1},
      {"same row key", [&] { a_->SetRowKey(6); }, 0},
      {"type is the owner's", [&] { a_->SetType(4); }, 0},
      {"tick", [&] { Tick(5)->SetTick(8); }, 1},
      {"same tick", [&] { a_->FindTickMarker(8)->SetTick(8); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Only the difference is compared, so changes counted during the setup or by earlier rows do
    // not matter.
    const int before = control_.m_stripChanges;
    row.change();
    EXPECT_EQ(control_.m_stripChanges - before, row.reports);
  }
  EXPECT_EQ(a_->Color(), 0x0000FFu);
  EXPECT_EQ(a_->LimitMarkerColor(), 0x00FF00u);
  EXPECT_EQ(a_->RowKey(), 6);
  EXPECT_EQ(a_->Type(), 4);
  EXPECT_TRUE(control_.TakeLog().empty());
}

TEST_F(TimelineStrip, SetTickKeepsTheDragPosition) {
  AddTicks(a_, {5});
  CTickMarker* marker = Tick(5);
  marker->SyncPosition();
  marker->MoveBy(3.2);
  // The marker goes from 5 to 8.2 and is drawn at 8, which becomes its tick. The drag position has
  // to keep the fraction 0.2; snapping it to 8 would lose part of a movement still under way.
  marker->SetTick(marker->DrawnTick());
  EXPECT_EQ(marker->Tick(), 8);
  EXPECT_DOUBLE_EQ(marker->DragPosition(), 8.2);
  EXPECT_EQ(a_->FindTickMarker(8), marker);
  EXPECT_EQ(a_->FindTickMarker(5), nullptr);
}

TEST_F(TimelineStrip, RemoveTickMarkersReportsEveryMarkerBeforeTheStripIsCleared) {
  AddTicks(a_, {3, 1, 2});
  a_->RemoveTickMarkers();
  // Reports come in the order of adding, 3, 1, 2, not sorted by tick, and OnStripCleared follows
  // once at the end.
  EXPECT_EQ(control_.TakeLog(), (Log{"OnMarkerDeleting tick 3", "OnMarkerDeleting tick 1",
                                     "OnMarkerDeleting tick 2", "OnStripCleared"}));
  EXPECT_EQ(a_->TickMarkers().Count(), 0);
  // The next first marker re-lays the rows out again.
  ASSERT_NE(a_->AddTickMarker(4), nullptr);
  EXPECT_EQ(control_.TakeLog(), Log{"OnLayoutChanged"});
}

TEST_F(TimelineStrip, EveryDestroyedMarkerIsReportedStillWhole) {
  CStrip* b = control_.AddStrip(kStripB);
  AddTicks(a_, {1, 2});
  AddTicks(b, {3});
  Tick(2)->Delete();
  EXPECT_EQ(control_.TakeLog(), Log{"OnMarkerDeleting tick 2"});
  EXPECT_EQ(a_->TickMarkers().Count(), 1);

  // Limit markers, which their own Delete spares, do go with their strip. Each strip reports its
  // tick markers, then start and end, before the next strip's turn. Neither a_ nor b may be used
  // after this call.
  control_.DeleteAllStrips();
  EXPECT_EQ(control_.TakeLog(), (Log{"OnMarkerDeleting tick 1", "OnMarkerDeleting start 0",
                                     "OnMarkerDeleting end 99", "OnMarkerDeleting tick 3",
                                     "OnMarkerDeleting start 0", "OnMarkerDeleting end 99"}));
  EXPECT_EQ(control_.StripCount(), 0);
}

TEST_F(TimelineStrip, DrawnRangeOverVisibleEnabledMarkers) {
  // The two markers taken out below hold the lowest and highest ticks, 1 and 40. If either still
  // counted, the range would not come out as 3 to 17.
  AddTicks(a_, {3, 17, 9, 1, 40});
  CMarkerArray markers = a_->TickMarkers();
  // Without this the drawn ticks would all still be 0, since adding a marker does not set them.
  for (int i = 0; i < markers.Count(); ++i) markers[i]->SyncPosition();
  Tick(1)->SetEnabled(false);
  Tick(40)->SetVisible(false);
  // No marker is drawn at -7, so finding it unchanged after a failed call proves that the outputs
  // were not written.
  int lowest = -7, highest = -7;
  ASSERT_TRUE(markers.GetDrawnRange(lowest, highest));
  EXPECT_EQ(lowest, 3);
  EXPECT_EQ(highest, 17);
  // Any element counts for HasMarkerDrawnAt, taking part or not.
  EXPECT_TRUE(markers.HasMarkerDrawnAt(40));
  EXPECT_TRUE(markers.HasMarkerDrawnAt(9));
  EXPECT_FALSE(markers.HasMarkerDrawnAt(10));

  CMarkerArray none;
  none.Append(Tick(1));
  none.Append(Tick(40));
  lowest = highest = -7;
  EXPECT_FALSE(none.GetDrawnRange(lowest, highest));
  EXPECT_EQ(lowest, -7);
  EXPECT_EQ(highest, -7);
  EXPECT_FALSE(CMarkerArray().GetDrawnRange(lowest, highest));
  // No marker takes part, so none needs a rectangle.
  EXPECT_EQ(none.FindAt(CPoint(0, 0)), nullptr);
}

TEST_F(TimelineStrip, SplitByKindKeepsTheOrder) {
  AddTicks(a_, {8, 2});
  CMarkerArray markers;
  markers.Append(a_->EndLimitMarker());
  markers.Append(Tick(8));
  markers.Append(a_->StartLimitMarker());
  markers.Append(Tick(2));
  CMarkerArray ticks, limits;
  ticks.Append(Tick(2));  // appended to, not replaced
  markers.SplitByKind(ticks, limits);
  // The order is that of the source array, 8 before 2, not of the ticks. Tick 2 appears twice
  // because the entry already present is kept and duplicates are not filtered out.
  EXPECT_EQ(Describe(ticks), "tick 2, tick 8, tick 2");
  EXPECT_EQ(Describe(limits), "end 99, start 0");
}

}  // namespace
