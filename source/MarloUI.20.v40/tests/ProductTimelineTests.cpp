// The product's timeline layer on a document of the host: the strip of each
// entity kind, a marker per keyframe tick naming the entities counted as
// selected, looping ranges shown only when every entity agrees, and the
// marker selection going into the keyframe selection storage and back.

#include <afx.h>
#include <gdiplus.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexInstanceObject.h>
#include <COrvexLayerTable.h>
#include <COrvexObject.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Messages.h>

#include <map>
#include <memory>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloLayer.h"
#include "CMarloObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "TimelineTestSupport.h"
#include "UiCommandFixture.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiSettings.h"
#include "timeline/CMarloTimeline.h"

namespace {

using Marlo2SDK::CMarloEntity;
using ZVKQvTimeline::CMarker;
using ZVKQvTimeline::CStrip;
using ZVKQvTimeline::CTickMarker;

// Markers are addressed by tick and strip uuid, not by entity kind, so the tests pass this uuid to
// SelectMarker and FindTickMarker. The kind table below checks that the strip of kind 1 carries
// it.
constexpr GUID kObjectStrip = {
    0xBA3FC7C8, 0x9EC0, 0x4C7E, {0x9A, 0xB2, 0x8B, 0xF9, 0x4F, 0xE6, 0xB6, 0xCD}};

// What a strip shows: tick -> (enabled, the ids of the marker).
struct Shown {
  bool enabled;
  std::vector<GUID> ids;
  // The ids are compared in order and with repeats, so {box, box} differs from {box}. The
  // comparison of two Markers maps goes through this operator.
  bool operator==(const Shown& other) const { return enabled == other.enabled && ids == other.ids; }
};
using Markers = std::map<int, Shown>;

// Lets a failed comparison of two Markers maps print readable values. Data1 is enough to tell
// generated ids apart, and the stream is put back to decimal so that ticks printed afterwards
// don't come out in hex.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  out << (shown.enabled ? "enabled" : "faint") << " [";
  for (const GUID& id : shown.ids) out << std::hex << id.Data1 << std::dec << " ";
  return out << "]";
}

// Takes a copy of what the strip shows, which stays valid when a later rebuild replaces the
// markers. Entries are keyed by tick: two markers on one tick would fold into one entry, with both
// id lists joined and the enabled flag of the later one.
Markers MarkersOf(const CStrip& strip) {
  Markers markers;
  for (int i = 0; i < strip.TickMarkers().Count(); ++i) {
    const CMarker* marker = strip.TickMarkers()[i];
    Shown& shown = markers[marker->Tick()];
    shown.enabled = marker->IsEnabled();
    const CMarloEntityIdList* ids = CMarloTimeline::EntityIdsOf(marker);
    // A faint marker is expected to carry an empty list, not a null one, and the map alone could
    // not tell these apart. EXPECT is used because ASSERT needs a function returning void; the
    // loop then goes on with the next marker.
    EXPECT_NE(nullptr, ids) << "every marker of a rebuild carries a list, at " << marker->Tick();
    if (ids == nullptr) continue;
    for (int k = 0; k < ids->Count(); ++k) shown.ids.push_back((*ids)[k]);
  }
  return markers;
}

// Gives an empty vector for a missing list as well as for an empty one, so a caller that must tell
// the two apart has to look at OwnerData itself.
std::vector<GUID> IdsOf(const CMarker* marker) {
  std::vector<GUID> ids;
  const CMarloEntityIdList* list = CMarloTimeline::EntityIdsOf(marker);
  if (list != nullptr) {
    for (int k = 0; k < list->Count(); ++k) ids.push_back((*list)[k]);
  }
  return ids;
}

// Counts the keyframe selection events and what the storage held at each.
class SelectionListener : public CMarloUiEventSinkBase {
 public:
  // The event machine is given this object's address, so the listener has to be removed before it
  // dies. A copy would not be registered, yet its destructor would call RemoveSink, hence the
  // deleted copy operations.
  SelectionListener() { MarloUI().UiEventMachine()->AddSink(this); }
  ~SelectionListener() override { MarloUI().UiEventMachine()->RemoveSink(this); }
  SelectionListener(const SelectionListener&) = delete;
  SelectionListener& operator=(const SelectionListener&) = delete;

  // The counters are updated before the echo, so they describe the storage as it was when the
  // event came in. If the echo raised a further event, heard would rise again and the expected
  // counts would fail.
  void OnKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage) override {
    ++heard;
    entitiesAtLastEvent = storage.EntityCount();
    // As a timeline window does: the storage's selection shown again.
    if (echoInto != nullptr) echoInto->SelectMarkersOfKeyframeSelection(storage);
  }

  // Not owned, and null when no echo is wanted. The timeline must outlive the events that this
  // listener hears.
  CMarloTimeline* echoInto = nullptr;
  int heard = 0;
  // Zero before the first event too, so a zero says something about the storage only together with
  // a risen heard.
  std::uint64_t entitiesAtLastEvent = 0;
};

// gtest builds a new fixture for each test, so every test starts with a timeline without strips;
// these come into being when StripForEntityType is first asked for a kind.
class ProductTimeline : public marloui_testing::UiCommandTest {
 protected:
  // The selection storage is reached through MarloUI() and is not part of the fixture, so entries
  // of an earlier test could still be in it and spoil the entity counts checked below.
  ProductTimeline() { MarloUI().KeyframeSelectionStorage()->RemoveAll(); }

  // A box keyed at the ticks (an empty keyframe each).
  GUID KeyedBox(const std::vector<int>& ticks, bool selected = false) const {
    // The boxes may all lie in the same place, since the tests tell them apart by id. The id is
    // what the marker lists are expected to contain.
    const GUID box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
    Key(Marlo2SDK::CMarloObject(box), ticks);
    if (selected) Select(box, true);
    return box;
  }
  // AddLayer gives an index into the layer table, while handles and marker lists work with the
  // layer's id, so the id is looked up before keying.
  GUID KeyedLayer(const std::vector<int>& ticks) const {
    const GUID layer = host.Doc().LayerTable()[host.AddLayer(L"Keyed")].Id();
    Key(Marlo2SDK::CMarloLayer(layer), ticks);
    return layer;
  }
  // Takes an rvalue so that a temporary handle can be passed; it dies after the call, and the
  // keyframes are later found through other handles. It returns void because of the ASSERTs, and a
  // failed one leaves just this helper, not the calling test.
  static void Key(CMarloEntity&& entity, const std::vector<int>& ticks) {
    ASSERT_TRUE(entity.Animate());
    for (int tick : ticks) ASSERT_NE(nullptr, entity.Keyframes()->AddKeyframe(tick));
  }
  void Select(const GUID& object, bool on) const {
    ASSERT_TRUE(host.Doc().LookupObject(object)->Select(on));
  }
  // The start and stop ticks are written even when looping is turned off. A disabled loop can thus
  // hold the same range as the enabled ones, which leaves the flag as the sole difference in the
  // "one loop off" row.
  static void Loop(const GUID& box, bool enabled, int start, int stop) {
    Marlo2SDK::CMarloObject handle(box);
    handle.Properties()->SetLoopEnabled(enabled);
    handle.Properties()->SetLoopStartTick(start);
    handle.Properties()->SetLoopStopTick(stop);
  }

  // Asking for the strip makes it if needed and otherwise returns the same one. The reference
  // therefore stays usable across rebuilds, which exchange the markers but not the strip.
  CStrip& Objects() { return *timeline.StripForEntityType(CMarloEntity::Object); }

  // The control's window, 800 pixels wide at its ideal height, in a shown
  // pop-up of that size.
  void ShowTimeline() {
    // The height of 120 is provisional. The timeline is created first, then asked for its ideal
    // height at 800 pixels, and both windows are moved to that size before the pending messages
    // are handled.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Timeline parent",
                                WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 120), nullptr, 0));
    ASSERT_TRUE(timeline.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 120), &parent, 1));
    const int height = timeline.GetIdealHeight(800);
    parent.MoveWindow(0, 0, 800, height);
    timeline.MoveWindow(0, 0, 800, height);
    orvex::PumpPendingMessages();
  }
  // The colour inside a tick marker's left half, as painted now.
  COLORREF MarkerPixel(int tick) {
    // Needs a shown window and a tick that has a marker on the object strip, as the found marker
    // is used directly. Two pixels in from the left edge at half height lies inside the marker,
    // away from its border and middle.
    CRect rect;
    timeline.FindTickMarker(tick, kObjectStrip)->GetRect(rect);
    // With its default flags RedrawWindow invalidates and paints before it returns, so the pixel
    // read next shows the current selection without a round of the message loop.
    timeline.RedrawWindow();
    HDC dc = ::GetDC(timeline.GetSafeHwnd());
    const COLORREF colour = ::GetPixel(dc, rect.left + 2, (rect.top + rect.bottom) / 2);
    ::ReleaseDC(timeline.GetSafeHwnd(), dc);
    return colour;
  }

  // Members are built in this order and destroyed in reverse: GDI+ is up before the timeline
  // exists and shut down after it has gone, and the parent window object outlives its child.
  marloui_testing::GdiplusSession gdiplus;
  CWnd parent;
  CMarloTimeline timeline;
};

TEST_F(ProductTimeline, EachKindHasItsStripWithUuidColourAndRow) {
  // A COLORREF is laid out as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue. Row keys don't
  // follow the kind numbers: kind 6 has key 3 and comes before kind 4 with key 4. Kind 5 has no
  // entry and gets the nil uuid and key -1.
  const struct {
    int kind;
    GUID uuid;
    COLORREF color;
    int rowKey;
  } rows[] = {
      {1, kObjectStrip, 0x0000FF, 0},
      {2,
       {0x5889EF79, 0xDDFC, 0x4F1A, {0x87, 0x26, 0xC8, 0xC3, 0xF4, 0x4F, 0xA9, 0x8C}},
       0x00FFFF,
       1},
      {3,
       {0x14A02B6C, 0x36DB, 0x4812, {0x89, 0xEA, 0x40, 0x64, 0x95, 0x21, 0xA8, 0x94}},
       0xFFFFFF,
       2},
      {6,
       {0x8498C969, 0xDDDB, 0x4D9E, {0x8F, 0x34, 0xF2, 0xA1, 0x27, 0x23, 0x46, 0xE7}},
       0x00FF00,
       3},
      {4,
       {0xEC5FD271, 0x2542, 0x439B, {0xB1, 0xDF, 0xD4, 0xED, 0x50, 0x87, 0x71, 0x4C}},
       0xFF0000,
       4},
      {7,
       {0x1A3B9CE4, 0xA2C4, 0x453F, {0xBB, 0x79, 0xED, 0xA4, 0x3D, 0x4C, 0xFE, 0x0A}},
       0xFFFF00,
       5},
      {8,
       {0x5B0F39BF, 0x4957, 0x4898, {0x93, 0xDD, 0x19, 0xC3, 0xBA, 0xE9, 0x3B, 0x72}},
       0xFF00FF,
       6},
      {5, GUID{}, 0x0000FF, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    CStrip* strip = timeline.StripForEntityType(row.kind);
    ASSERT_NE(nullptr, strip);
    EXPECT_TRUE(::IsEqualGUID(row.uuid, strip->Uuid()));
    EXPECT_EQ(row.kind, strip->Type());
    EXPECT_EQ(row.color, strip->Color());
    EXPECT_EQ(row.color, strip->LimitMarkerColor());
    EXPECT_EQ(row.rowKey, strip->RowKey());
    // Both limit markers exist as soon as the strip does, but stay hidden until
    // UpdateStripLimitMarkers finds a range to show.
    EXPECT_FALSE(strip->StartLimitMarker()->IsVisible());
    EXPECT_FALSE(strip->EndLimitMarker()->IsVisible());
    EXPECT_EQ(strip, timeline.StripForEntityType(row.kind)) << "made once";
  }
  // Kinds without an entry share the nil strip.
  const int strips = timeline.StripCount();
  // The strip count was read before kind 99 is asked for, so the next check proves that 99 added
  // nothing. The 8 strips are the seven kinds with an entry plus the one nil strip.
  EXPECT_EQ(timeline.StripForEntityType(5), timeline.StripForEntityType(99));
  EXPECT_EQ(strips, timeline.StripCount());
  EXPECT_EQ(8, strips);
}

TEST_F(ProductTimeline, KindsCountingAsSelectedFollowTheRenderContentSetting) {
  // The answer concerns the kind alone. False for kind 1 does not keep objects from being counted:
  // those go by their selection in the host. Kind 8 is the one row whose answer changes with the
  // setting.
  const struct {
    int kind;
    bool counted;
    bool countedWithContentSelection;
  } rows[] = {{1, false, false}, {2, false, false}, {3, true, true},  {4, true, true},
              {6, false, false}, {7, false, false}, {8, true, false}, {99, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    MarloUI().Settings()->SetRenderContentSelection(false);
    EXPECT_EQ(row.counted, timeline.KindCountsAsSelected(row.kind));
    MarloUI().Settings()->SetRenderContentSelection(true);
    EXPECT_EQ(row.countedWithContentSelection, timeline.KindCountsAsSelected(row.kind));
  }
  // The settings are shared through MarloUI() and outlast this fixture. Left on, the setting would
  // change how kind 8 counts in later tests.
  MarloUI().Settings()->SetRenderContentSelection(false);
}

TEST_F(ProductTimeline, MarkersAreStrongWhereACountedEntityHasAKeyframe) {
  const GUID chosen = KeyedBox({0, 10}, true);
  const GUID other = KeyedBox({10, 20});
  const GUID third = KeyedBox({20});
  (void)other;
  (void)third;
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  // Tick 10 is keyed in two boxes but its list names just the selected one; tick 20 has two
  // unselected owners and gets a single faint marker with an empty list. The extra parentheses
  // keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Markers{{0, {true, {chosen}}}, {10, {true, {chosen}}}, {20, {false, {}}}}),
            MarkersOf(Objects()));
  for (int i = 0; i < Objects().TickMarkers().Count(); ++i) {
    const CMarker* marker = Objects().TickMarkers()[i];
    const auto* data = static_cast<const CMarloTickMarkerData*>(marker->OwnerData());
    EXPECT_EQ(marker->Tick(), data->m_lastAppliedTick) << "starts at the marker's tick";
  }

  // The keyframe strip of the editor leaves the unselected entities out.
  timeline.SetScrollMode(true);
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  // Tick 20 has no marker at all now, while 10 stays because the selected box has a keyframe there
  // as well.
  EXPECT_EQ((Markers{{0, {true, {chosen}}}, {10, {true, {chosen}}}}), MarkersOf(Objects()));

  // Nothing selected: all faint in timeline mode, nothing in scroll mode.
  Select(chosen, false);
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  EXPECT_EQ(Markers{}, MarkersOf(Objects()));
  timeline.SetScrollMode(false);
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  EXPECT_EQ((Markers{{0, {false, {}}}, {10, {false, {}}}, {20, {false, {}}}}),
            MarkersOf(Objects()));
}

TEST_F(ProductTimeline, AFaintMarkerTurnsStrongWhenALaterCountedEntityHasTheTick) {
  // The unselected box is added first, so that tick 30 already has an owner that doesn't count
  // when the selected one is reached. The result must be one enabled marker, not a faint and a
  // strong one.
  KeyedBox({30});
  const GUID chosen = KeyedBox({30}, true);
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  EXPECT_EQ((Markers{{30, {true, {chosen}}}}), MarkersOf(Objects()));
}

TEST_F(ProductTimeline, AKeyedLayerCountsAsSelected) {
  // Nothing is selected in the host here. The marker is strong nevertheless, and it also remains
  // in scroll mode, which drops entities that don't count as selected.
  const GUID layer = KeyedLayer({5});
  timeline.RebuildStripMarkers(CMarloEntity::Layer);
  CStrip* layers = timeline.StripForEntityType(CMarloEntity::Layer);
  EXPECT_EQ((Markers{{5, {true, {layer}}}}), MarkersOf(*layers));
  timeline.SetScrollMode(true);
  timeline.RebuildStripMarkers(CMarloEntity::Layer);
  EXPECT_EQ((Markers{{5, {true, {layer}}}}), MarkersOf(*layers));
}

TEST_F(ProductTimeline, TheSelectionSurvivesARebuildByTick) {
  // A rebuild replaces the marker objects, so the selection can be carried over by tick only.
  // Ticks 30 and 40 are selected, 40 loses its keyframe, and the rebuild leaves 30 as the one
  // selected tick.
  const GUID chosen = KeyedBox({10, 30, 40}, true);
  const GUID other = KeyedBox({50});
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  for (int tick : {30, 40}) ASSERT_TRUE(timeline.SelectMarker(tick, kObjectStrip, true));
  // 40 goes away; 50 is faint and cannot be selected.
  {
    Marlo2SDK::CMarloObject handle(chosen);
    ASSERT_TRUE(handle.Keyframes()->DeleteKeyframe(40));
  }
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  XG_SimpleArray<int> ticks;
  timeline.GetSelectedTicks(CMarloEntity::Object, ticks);
  ASSERT_EQ(1, ticks.Count());
  EXPECT_EQ(30, ticks[0]);
  // Counts over the whole timeline, so this would also notice an entry kept for the marker of tick
  // 40 that went away.
  EXPECT_EQ(1, timeline.SelectedMarkerCount());

  // A tick selected while strong is dropped once only faint keys are left.
  Select(other, true);
  // Selecting the box in the host does not by itself change the markers. The rebuild makes tick 50
  // strong, and SelectMarker succeeds only after that.
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  ASSERT_TRUE(timeline.SelectMarker(50, kObjectStrip, true));
  Select(other, false);
  Select(chosen, false);
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  EXPECT_EQ(0, timeline.SelectedMarkerCount());
  // The markers of 50 and 30 still exist, now faint, since their boxes keep the keyframes; what
  // they lose is the selection.
  EXPECT_FALSE(timeline.FindTickMarker(50, kObjectStrip)->IsSelected());
  EXPECT_FALSE(timeline.FindTickMarker(30, kObjectStrip)->IsSelected());
}

TEST_F(ProductTimeline, NoEntitiesEmptyTheStrip) {
  KeyedBox({10});
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  ASSERT_EQ(1, Objects().TickMarkers().Count());
  // FillStrip works on the entities it is handed, whereas RebuildStripMarkers gathers them itself.
  // The box is still keyed, yet an empty array clears the strip.
  timeline.FillStrip(&Objects(), CMarloTimeline::EntityArray());
  EXPECT_EQ(0, Objects().TickMarkers().Count());
}

TEST_F(ProductTimeline, SelectedTicksOfAKindWithoutAStripMakeItsEmptyStrip) {
  XG_SimpleArray<int> ticks;
  ticks.Append(-1);  // appended to, never emptied
  timeline.GetSelectedTicks(CMarloEntity::Light, ticks);
  ASSERT_EQ(1, ticks.Count());
  EXPECT_EQ(-1, ticks[0]);
  // The timeline had no strips before, so the one counted here was made by the query for the light
  // kind.
  EXPECT_EQ(1, timeline.StripCount());
  EXPECT_EQ(CMarloEntity::Light, timeline.GetStrip(0)->Type());
  EXPECT_EQ(0, timeline.SelectedMarkerCount());
}

TEST_F(ProductTimeline, LoopRangesShowOnlyWhenAllAgree) {
  const GUID a = KeyedBox({0}, true);
  const GUID b = KeyedBox({0});
  const GUID c = KeyedBox({0}, true);
  const GUID plain = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
  Select(plain, true);
  struct Range {
    bool enabled;
    int start, stop;
  };
  // The range has to be the same for a, b and c, although b is not selected: with b stopping at 50
  // against 48 nothing is shown. Agreement is not enough either, as 7..7 has no length, while 5..6
  // is the shortest range that shows.
  const struct {
    const char* what;
    Range a, b, c;
    bool shown;
  } rows[] = {
      {"all 0..48", {true, 0, 48}, {true, 0, 48}, {true, 0, 48}, true},
      {"one stops at 50", {true, 0, 48}, {true, 0, 50}, {true, 0, 48}, false},
      {"one starts at 2", {true, 0, 48}, {true, 0, 48}, {true, 2, 48}, false},
      {"one loop off", {true, 0, 48}, {false, 0, 48}, {true, 0, 48}, false},
      {"all off", {false, 0, 48}, {false, 0, 48}, {false, 0, 48}, false},
      {"all 5..6", {true, 5, 6}, {true, 5, 6}, {true, 5, 6}, true},
      {"all 7..7, no range", {true, 7, 7}, {true, 7, 7}, {true, 7, 7}, false},
  };
  CStrip& strip = Objects();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Loop(a, row.a.enabled, row.a.start, row.a.stop);
    Loop(b, row.b.enabled, row.b.start, row.b.stop);
    Loop(c, row.c.enabled, row.c.start, row.c.stop);
    // The unanimated box is left out though it is selected.
    CMarloTimeline::EntityArray entities;
    // The array holds plain pointers, so the test deletes the handles itself. The unanimated box
    // stands between the others, which shows that it is skipped and doesn't end the walk before c.
    for (const GUID& id : {a, b, plain, c}) entities.Append(new Marlo2SDK::CMarloObject(id));
    timeline.UpdateStripLimitMarkers(&strip, entities);
    for (int i = 0; i < entities.Count(); ++i) delete entities[i];

    EXPECT_EQ(row.shown, strip.StartLimitMarker()->IsVisible());
    EXPECT_EQ(row.shown, strip.EndLimitMarker()->IsVisible());
    if (row.shown) {
      EXPECT_EQ(row.a.start, strip.StartLimitMarker()->Tick());
      EXPECT_EQ(row.a.stop, strip.EndLimitMarker()->Tick());
    }
    // The handles are already deleted, so the marker's list must hold ids and not refer to them.
    // In the row with every loop off the list is still {a, c}: it does not depend on the enabled
    // flag.
    EXPECT_EQ((std::vector<GUID>{a, c}), IdsOf(strip.StartLimitMarker()))
        << "the selected ones that allow looping, whether shown or not";
    // Only the start limit marker carries a list; the count of three in the last marker test
    // relies on this.
    EXPECT_EQ(nullptr, strip.EndLimitMarker()->OwnerData());
  }
  // No entity: hidden, with an empty list.
  timeline.UpdateStripLimitMarkers(&strip, CMarloTimeline::EntityArray());
  EXPECT_FALSE(strip.StartLimitMarker()->IsVisible());
  EXPECT_EQ(std::vector<GUID>{}, IdsOf(strip.StartLimitMarker()));
}

TEST_F(ProductTimeline, TheSelectionIsStoredWithEachMarkersTick) {
  const GUID first = KeyedBox({10, 20}, true);
  const GUID second = KeyedBox({10}, true);
  const GUID layer = KeyedLayer({20});
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  timeline.RebuildStripMarkers(CMarloEntity::Layer);
  ASSERT_TRUE(timeline.SelectMarker(10, kObjectStrip, true));
  ASSERT_TRUE(
      timeline.SelectMarker(20, timeline.StripForEntityType(CMarloEntity::Layer)->Uuid(), true));
  // Left over from before: emptied by the store.
  CMarloKeyframeSelectionStorage& storage = *MarloUI().KeyframeSelectionStorage();
  // The first box does have a keyframe at 20, but its marker is not selected. If the store merely
  // added to the storage, this entry would remain and the check for (first, 20) would fail.
  storage.Select(first, 20, true);

  SelectionListener listener;
  timeline.StoreKeyframeSelection();
  EXPECT_EQ(1, listener.heard);
  // The object marker at 10 names both boxes and the layer marker at 20 names the layer, which
  // makes three entities from two selected markers.
  EXPECT_EQ(3u, storage.EntityCount());
  EXPECT_TRUE(storage.IsSelected(first, 10));
  EXPECT_FALSE(storage.IsSelected(first, 20));
  EXPECT_TRUE(storage.IsSelected(second, 10));
  EXPECT_TRUE(storage.IsSelected(layer, 20));

  // Nothing selected: emptied and still told.
  timeline.SelectMarkers(false, ZVKQvTimeline::kTickMarkers);
  timeline.StoreKeyframeSelection();
  // One event more than before, so SelectMarkers sent none of its own and the store sent exactly
  // one, even though it had nothing to store.
  EXPECT_EQ(2, listener.heard);
  EXPECT_EQ(0u, listener.entitiesAtLastEvent);
}

TEST_F(ProductTimeline, TheStoredSelectionSelectsMarkersWithoutAnEcho) {
  const GUID first = KeyedBox({10, 20, 30}, true);
  const GUID faint = KeyedBox({40});
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  ASSERT_TRUE(timeline.SelectMarker(30, kObjectStrip, true));

  // A storage of its own, separate from the shared one, so the last check can show that selecting
  // markers from it wrote nothing back. Tick 30, selected beforehand, must give way to the stored
  // selection.
  CMarloKeyframeSelectionStorage storage;
  storage.Select(first, 20, true);
  storage.Select(first, 11, true);  // no marker there
  storage.Select(faint, 40, true);  // a faint marker names nobody
  SelectionListener listener;
  timeline.SelectMarkersOfKeyframeSelection(storage);
  XG_SimpleArray<int> ticks;
  timeline.GetSelectedTicks(CMarloEntity::Object, ticks);
  ASSERT_EQ(1, ticks.Count());
  EXPECT_EQ(20, ticks[0]);
  EXPECT_EQ(0, listener.heard);
  EXPECT_EQ(0u, MarloUI().KeyframeSelectionStorage()->EntityCount());
}

TEST_F(ProductTimeline, AnimatedBlockMembersJoinTheObjectStripWithAnimateInsideBlocks) {
  // The host's block members keep the ids of the objects they were copied
  // from, and a handle of a member shares the animation of the document's
  // object with that id while that one's handle lives (as it does during a
  // rebuild): so a member shows as its id once more at the same ticks.
  const GUID box = KeyedBox({10}, true);
  const GUID other = KeyedBox({20});
  COrvexDoc& doc = host.Doc();
  XG_SimpleArray<const COrvexObject*> members;
  members.Append(doc.LookupObject(box));
  // The index is checked before it is used to look up the definition. The definition alone puts no
  // member into the document's objects; the instance added next does that.
  const int index = doc.InstanceDefinitionTable().AddInstanceDefinition(GUID(), L"keyed", members);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(doc.AddObject(new COrvexInstanceObject(doc.InstanceDefinitionTable()[index]->Id(),
                                                     XG_Xform::IdentityTransformation)));
  (void)other;
  // With the option on, tick 10 names the box twice: once for the object itself and once for its
  // block member with the same id. The third row turns the option off again and must drop the
  // second mention.
  const struct {
    bool inside;
    Markers markers;
  } rows[] = {
      {false, {{10, {true, {box}}}, {20, {false, {}}}}},
      {true, {{10, {true, {box, box}}}, {20, {false, {}}}}},
      {false, {{10, {true, {box}}}, {20, {false, {}}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.inside);
    {
      Marlo2SDK::CMarloDocument document;
      document.DocumentProperties()->SetAnimateInsideBlocks(row.inside);
    }
    timeline.RebuildStripMarkers(CMarloEntity::Object);
    EXPECT_EQ(row.markers, MarkersOf(Objects()));
  }
}

TEST_F(ProductTimeline, ABurstOfSelectionChangesIsStoredOnce250MsAfterTheLast) {
  // Set up before the window and its timer exist, so that the wait is measured by the advances
  // below and not by real time.
  orvex::VirtualClockScope clock;
  const GUID box = KeyedBox({10, 20}, true);
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  ASSERT_TRUE(timeline.SelectMarker(20, kObjectStrip, true));
  ShowTimeline();
  SelectionListener listener;
  listener.echoInto = &timeline;
  // May stay empty: the call just restarts the wait, and what gets stored is read from the markers
  // selected when the wait ends.
  const ZVKQvTimeline::CMarkerArray changed;
  // Each change restarts the wait.
  const struct {
    ULONGLONG advance;
    bool change;
    // The steps land at 0, 200, 449, 698, 699 and 1699 ms. The last change is at 449, so 698 is
    // 249 ms later and still silent, and 699 completes the 250. The final second shows that the
    // echo started no new wait.
    int heard;
  } steps[] = {{0, true, 0},    {200, true, 0}, {249, true, 0},
               {249, false, 0}, {1, false, 1},  {1000, false, 1}};
  ULONGLONG at = 0;
  for (const auto& step : steps) {
    at += step.advance;
    SCOPED_TRACE(testing::Message() << "at " << at << " ms");
    orvex::Clock::Advance(step.advance);
    // Messages are handled before the step's change, so a timer that is already due fires first
    // and isn't put off by that change.
    orvex::PumpPendingMessages();
    if (step.change) timeline.OnTickMarkerSelectionChanged(changed);
    EXPECT_EQ(step.heard, listener.heard);
  }
  EXPECT_TRUE(MarloUI().KeyframeSelectionStorage()->IsSelected(box, 20));
  EXPECT_FALSE(MarloUI().KeyframeSelectionStorage()->IsSelected(box, 10));
  EXPECT_EQ(1, timeline.SelectedMarkerCount()) << "the echo changed nothing";
}

TEST_F(ProductTimeline, StrongFaintAndSelectedMarkersArePaintedInTheStripColour) {
  KeyedBox({10, 30}, true);
  KeyedBox({20});
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  ShowTimeline();
  ASSERT_TRUE(timeline.SelectMarker(30, kObjectStrip, true));
  const COLORREF selected = MarkerPixel(30);
  const COLORREF strong = MarkerPixel(10);
  const COLORREF faint = MarkerPixel(20);
  // Red over the grey background: the fainter, the more grey shows through;
  // the selected marker lies under the selection's fill.
  EXPECT_GT(GetRValue(selected), GetGValue(selected)) << std::hex << selected;
  EXPECT_NE(strong, selected) << std::hex << strong;
  EXPECT_GT(GetRValue(strong), GetGValue(strong)) << std::hex << strong;
  EXPECT_GT(GetRValue(faint), GetGValue(faint)) << std::hex << faint;
  // On a grey background red, green and blue are equal, and laying red over it lowers the green.
  // The more opaque strong marker therefore has less green than the faint one, whatever the exact
  // shades are.
  EXPECT_LT(GetGValue(strong), GetGValue(faint)) << std::hex << strong << " " << faint;
}

TEST_F(ProductTimeline, WithoutAWindowASelectionChangeIsStoredAtOnce) {
  const GUID box = KeyedBox({10}, true);
  timeline.RebuildStripMarkers(CMarloEntity::Object);
  ASSERT_TRUE(timeline.SelectMarker(10, kObjectStrip, true));
  // Done before the listener is added, so the storage holds one entity and the single event
  // counted below comes from DeselectAllMarkers.
  timeline.StoreKeyframeSelection();
  ASSERT_TRUE(MarloUI().KeyframeSelectionStorage()->IsSelected(box, 10));
  SelectionListener listener;
  timeline.DeselectAllMarkers();
  EXPECT_EQ(1, listener.heard);
  EXPECT_EQ(0u, MarloUI().KeyframeSelectionStorage()->EntityCount());
}

TEST_F(ProductTimeline, MarkersLetTheirIdsGoWhenTheyGo) {
  // Counts the markers that still carried ids when they went, and checks
  // that the product's hook took them.
  struct Watching : CMarloTimeline {
    // Strips deleted by the base destructor would no longer reach the override below, because
    // virtual calls made there go to the base class's version. Deleting them here keeps the checks
    // in force to the end.
    ~Watching() override { DeleteAllStrips(); }
    void OnMarkerDeleting(CMarker* marker) override {
      // Looked at before the base call, which takes the ids away; afterwards the count would stay
      // at zero.
      if (marker->OwnerData() != nullptr) ++withIds;
      CMarloTimeline::OnMarkerDeleting(marker);
      EXPECT_EQ(nullptr, marker->OwnerData());
    }
    int withIds = 0;
  };
  KeyedBox({10, 20}, true);
  auto watching = std::make_unique<Watching>();
  CStrip* strip = watching->StripForEntityType(CMarloEntity::Object);
  watching->RebuildStripMarkers(CMarloEntity::Object);
  // An empty entity array still gives the start limit marker a list, though an empty one. Without
  // this call that marker would not be among the three counted at the end.
  watching->UpdateStripLimitMarkers(strip, CMarloTimeline::EntityArray());
  EXPECT_EQ(0, watching->withIds);
  watching->RebuildStripMarkers(CMarloEntity::Object);
  EXPECT_EQ(2, watching->withIds) << "the rebuild's old markers";
  const int before = watching->withIds;
  watching->DeleteAllStrips();
  // The rebuild dropped the two old tick markers, giving 2, and left the limit markers alone.
  // Deleting the strips adds the two new tick markers and the start limit marker, giving 5.
  EXPECT_EQ(before + 3, watching->withIds) << "two tick markers and the start limit marker";
}

TEST_F(ProductTimeline, GivesTheProductsCursorsKeyAndCaptions) {
  EXPECT_STREQ(L"Software\\Tarrow\\Marlo\\Version 2.0x64\\", timeline.RegistryKeyPath().AsWide());
  const struct {
    const char* what;
    HCURSOR cursor;
    // The hot spots identify the cursors, since handle values say nothing about which resource was
    // loaded.
    DWORD hotX, hotY;
  } cursors[] = {{"drag out (14063)", timeline.DragOutCursor(), 15, 9},
                 {"pan (14064)", timeline.PanCursor(), 17, 17},
                 {"zoom (14065)", timeline.ZoomCursor(), 11, 21}};
  for (const auto& row : cursors) {
    SCOPED_TRACE(row.what);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(row.cursor, &info));
    EXPECT_EQ(row.hotX, info.xHotspot);
    EXPECT_EQ(row.hotY, info.yHotspot);
    // GetIconInfo makes new copies of both bitmaps and leaves them to the caller to delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  // Index 2 repeats the caption produced last, empty before the first.
  const struct {
    // The rows must keep their order, since an index other than 0 and 1 depends on the call before
    // it. Index 7 repeats the caption of index 1 in the same way as index 2 repeated that of index
    // 0.
    int index;
    const wchar_t* caption;
  } captions[] = {{2, L""},
                  {0, L"Show Frame &Numbers"},
                  {2, L"Show Frame &Numbers"},
                  {1, L"&Smooth Scrubbing"},
                  {7, L"&Smooth Scrubbing"}};
  for (const auto& row : captions) {
    SCOPED_TRACE(row.index);
    EXPECT_STREQ(row.caption, timeline.OptionsMenuText(row.index).AsWide());
  }
}

}  // namespace
