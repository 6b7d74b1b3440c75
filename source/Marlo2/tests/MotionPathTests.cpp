// Motion paths: the samples that the main display conduit caches for the
// pivot path of an animated object and the camera and target paths of an
// animated view, over the render range; the cache kept between drawing
// passes and emptied by every change that can move a path; and what a
// captured frame draws of them.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_3dPoint.h>
#include <XG_4dPoint.h>
#include <XG_BoundingBox.h>
#include <XG_Color.h>
#include <XG_Viewport.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "DisplayConduitFixture.h"
#include "IMarloAnimationProperties.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "IMarloViewProperties.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloSceneBoundingBox.h"
#include "shell/CMarloDisplayConduit.h"
#include "shell/CMarloViewportCache.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using CPath = CMarloPathCache::CPath;
using CPathData = CMarloPathCache::CPathData;

// Keyed positions are reproduced exactly at their ticks, up to the rounding
// of a few products of the pivot frame.
constexpr double kTolerance = 1e-9;

::testing::AssertionResult Near(const XG_3dPoint& expected, const XG_3dPoint& actual) {
  return marlo_motion_testing::PointsNear(expected, actual, kTolerance);
}

XG_3dPoint Xyz(const XG_4dPoint& p) { return XG_3dPoint(p.x, p.y, p.z); }

std::vector<int> Ticks(const XG_SimpleArray<XG_4dPoint>& points) {
  std::vector<int> ticks;
  for (int i = 0; i < points.Count(); ++i) ticks.push_back(static_cast<int>(points[i].w));
  return ticks;
}

std::vector<int> Every(int from, int below, int step) {
  std::vector<int> ticks;
  for (int t = from; t < below; t += step) ticks.push_back(t);
  return ticks;
}

// Every marker and keyframe point that falls in the range lies on the
// polyline at its tick: the three lists are sampled in step.
void ExpectInStep(const CPathData& data, int first) {
  for (const XG_SimpleArray<XG_4dPoint>* points : {&data.m_markers, &data.m_keyframePoints}) {
    for (int i = 0; i < points->Count(); ++i) {
      const int index = static_cast<int>((*points)[i].w) - first;
      if (index < 0 || index >= data.m_polyline.Count()) continue;
      SCOPED_TRACE("tick " + std::to_string(static_cast<int>((*points)[i].w)));
      EXPECT_TRUE(Near(data.m_polyline[index], Xyz((*points)[i])));
    }
  }
}

class MotionPathTest : public marlo_motion_testing::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    ClearViewportCache();
  }
  void TearDown() override {
    ClearViewportCache();
    MotionTest::TearDown();
  }

  // The render range and the marker gap that paths are sampled with.
  static void Sampling(int start, int stop, int gap) {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
    settings->AnimationProperties()->SetStartTick(start);
    settings->AnimationProperties()->SetStopTick(stop);
    settings->SetPathMarkerGap(gap);
  }

  // A unit box keyed to x = tick at each of the ticks (its pivot then sits
  // at (tick, 0, 0) there).
  GUID KeyedBox(std::initializer_list<int> ticks) {
    const GUID id = BoxAt(0, 0, 0);
    for (int t : ticks) KeyPosition(id, t, t, 0, 0);
    return id;
  }

  const CPathData& ObjectPathData(const GUID& id) {
    Marlo2SDK::CMarloSmartObject handle(id);
    CPath& path = conduit.ObjectPath(host.Doc(), handle);
    EXPECT_EQ(1, path.PathDataCount());
    return path.PathData(0);
  }

  CMarloDisplayConduit conduit;
};

// One render range and marker gap, and the path they give a box keyed at
// ticks 0, 10, 50, 89 and 100 (each range starts on a key, where the point
// is known).
struct RangeCase {
  const char* name;
  int start;
  int stop;
  int gap;
  int first;  // first tick of the polyline
  int count;  // its number of points
  std::vector<int> markers;
};

TEST_F(MotionPathTest, ObjectPathsCoverTheRenderRangeWithMarkersEveryGap) {
  const std::vector<int> keys = {0, 10, 50, 89, 100};
  const RangeCase cases[] = {
      {"gap 10 over 0..99", 0, 100, 10, 0, 100, Every(0, 100, 10)},
      {"start after stop covers stop..start-1", 90, 10, 10, 10, 80, Every(10, 90, 10)},
      {"start equal to stop samples nothing", 50, 50, 10, 50, 0, {}},
      {"a gap that does not divide the range", 10, 37, 7, 10, 27, {10, 17, 24, 31}},
      {"gap 1 marks every tick", 50, 54, 1, 50, 4, {50, 51, 52, 53}},
      {"gap 0 gives no markers", 0, 100, 0, 0, 100, {}},
      {"a negative gap gives no markers", 0, 100, -5, 0, 100, {}},
  };
  const GUID box = KeyedBox({0, 10, 50, 89, 100});
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sampling(c.start, c.stop, c.gap);
    conduit.PathCache().Clear();
    const CPathData& data = ObjectPathData(box);

    EXPECT_EQ(c.count, data.m_polyline.Count());
    EXPECT_EQ(c.markers, Ticks(data.m_markers));
    // Every keyframe, inside the range or not, in ascending order.
    EXPECT_EQ(keys, Ticks(data.m_keyframePoints));
    for (int i = 0; i < data.m_keyframePoints.Count(); ++i) {
      const int tick = static_cast<int>(data.m_keyframePoints[i].w);
      EXPECT_TRUE(Near(XG_3dPoint(tick, 0, 0), Xyz(data.m_keyframePoints[i]))) << "key " << tick;
    }
    if (c.count > 0) {
      EXPECT_TRUE(Near(XG_3dPoint(c.first, 0, 0), data.m_polyline[0]));
    }
    ExpectInStep(data, c.first);
  }
}

TEST_F(MotionPathTest, ThePivotFrameCarriesThePathAlong) {
  // A box centred at (5, 5, 0): its pivot frame is the translation there, so
  // the path runs through the centre as the keys move it.
  const GUID box = Box(XG_3dPoint(4.5, 4.5, -0.5), XG_3dPoint(5.5, 5.5, 0.5));
  KeyPosition(box, 0, 0, 0, 0);
  KeyRotation(box, 0, 0, 0, 0);
  KeyPosition(box, 20, 0, 0, 3);
  KeyRotation(box, 20, 0, 0, 90);
  Sampling(0, 21, 10);
  const CPathData& data = ObjectPathData(box);
  ASSERT_EQ(21, data.m_polyline.Count());
  EXPECT_TRUE(Near(XG_3dPoint(5, 5, 0), data.m_polyline[0]));
  // The keyed rotation turns about the pivot, which stays on the path.
  EXPECT_TRUE(Near(XG_3dPoint(5, 5, 3), data.m_polyline[20]));
}

TEST_F(MotionPathTest, APathIsBuiltOnceAndKeptUntilTheCacheIsCleared) {
  const GUID box = KeyedBox({0, 100});
  Sampling(0, 100, 10);
  Marlo2SDK::CMarloSmartObject handle(box);
  CPath& first = conduit.ObjectPath(host.Doc(), handle);
  EXPECT_EQ(&first, conduit.PathCache().FindPath(box));
  EXPECT_EQ(&first, &conduit.ObjectPath(host.Doc(), handle));
  EXPECT_EQ(100, first.PathData(0).m_polyline.Count());

  // The range read again once the cache was emptied.
  Sampling(0, 50, 10);
  conduit.PathCache().Clear();
  EXPECT_EQ(50, conduit.ObjectPath(host.Doc(), handle).PathData(0).m_polyline.Count());
}

// Each event that tells of a change that can move a path, as the event
// machine fans it out (when each is raised is the machine's and the
// entities' business, tested with them).
struct Change {
  const char* name;
  std::function<void(CMarloEventMachine&, Marlo2SDK::CMarloSmartObject&)> raise;
};

TEST_F(MotionPathTest, EveryChangeThatCanMoveAPathEmptiesTheCache) {
  using Kind = Marlo2SDK::CMarloEntity::eEntityType;
  static const Kind kObject = Marlo2SDK::CMarloEntity::Object;
  const GUID box = KeyedBox({0, 100});
  const GUID other = KeyedBox({0, 50});
  Sampling(0, 20, 10);
  const Change changes[] = {
      {"properties",
       [](CMarloEventMachine& m, Marlo2SDK::CMarloSmartObject& h) {
         m.OnEntityPropertiesChanged(h.EntityId(), *h.Properties(), *h.Properties(), kObject);
       }},
      {"keyframes",
       [](CMarloEventMachine& m, Marlo2SDK::CMarloSmartObject& h) {
         m.OnEntityKeyframesChanged(h.EntityId(), *h.Keyframes(), *h.Keyframes(), kObject);
       }},
      {"constraints",
       [](CMarloEventMachine& m, Marlo2SDK::CMarloSmartObject& h) {
         m.OnEntityConstraintsChanged(h.EntityId(), *h.Constraints(), *h.Constraints(), kObject);
       }},
      {"expressions",
       [](CMarloEventMachine& m, Marlo2SDK::CMarloSmartObject& h) {
         m.OnEntityExpressionsChanged(h.EntityId(), *h.Expressions(), *h.Expressions(), kObject);
       }},
      {"document changed",
       [](CMarloEventMachine& m, Marlo2SDK::CMarloSmartObject&) { m.OnDocumentChanged(false, true); }},
      {"sleep", [](CMarloEventMachine& m, Marlo2SDK::CMarloSmartObject&) { m.OnMarloSleep(); }},
      {"animated-entity list",
       [](CMarloEventMachine& m, Marlo2SDK::CMarloSmartObject&) { m.OnAnimatedEntityListChanged(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    conduit.PathCache().Clear();
    ObjectPathData(box);
    ObjectPathData(other);
    ASSERT_NE(nullptr, conduit.PathCache().FindPath(other));
    Marlo2SDK::CMarloSmartObject handle(box);
    change.raise(CoreContext().EventMachine(), handle);
    EXPECT_TRUE(conduit.PathCache().IsEmpty());
  }
}

class ViewPathTest : public MotionPathTest {
 protected:
  COrvexView* NewView() {
    XG_Viewport vp = COrvexViewport::DefaultViewport();
    COrvexView* view = host.Doc().NewView(false, &vp);
    EXPECT_NE(nullptr, view);
    return view;
  }
  static void EditView(COrvexView* view,
                       const std::function<void(Marlo2SDK::CMarloView&)>& edit) {
    Marlo2SDK::CMarloView handle(view);
    handle.Animate();
    edit(handle);
  }
  static void KeyCamera(COrvexView* view, int tick, const XG_3dPoint& location,
                        const XG_3dPoint& target) {
    EditView(view, [&](Marlo2SDK::CMarloView& handle) {
      Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(tick);
      for (const auto& [property, p] : {std::pair{Ids::CameraLocation, location},
                                        std::pair{Ids::SphericalCameraLocation, location},
                                        std::pair{Ids::Target, target}}) {
        keyframe->AddParameter(property)->SetValue(CQvVukVariant(XG_3dVector(p.x, p.y, p.z)));
      }
    });
  }
  static void ShowPaths(COrvexView* view, bool enabled, bool camera, bool target) {
    EditView(view, [&](Marlo2SDK::CMarloView& handle) {
      Marlo2SDK::IMarloViewProperties& p = *handle.ViewProperties();
      p.SetEnabled(enabled);
      p.SetShowCameraPath(camera);
      p.SetShowTargetPath(target);
    });
  }
  // Builds (or finds) the view paths as a drawing pass of the view does;
  // outside a frame nothing is drawn.
  void DrawPass(COrvexView* view) {
    COrvexDisplayPipeline pipeline(view->MainViewport());
    conduit.DrawViewPaths(pipeline);
  }
};

TEST_F(ViewPathTest, AViewPathHoldsTheCameraThenTheTarget) {
  COrvexView* view = NewView();
  KeyCamera(view, 0, XG_3dPoint(0, -50, 10), XG_3dPoint(0, 0, 0));
  KeyCamera(view, 40, XG_3dPoint(0, -50, 30), XG_3dPoint(0, 0, 20));
  ShowPaths(view, true, false, true);
  Sampling(40, 0, 10);
  DrawPass(view);

  const CPath* path = conduit.PathCache().FindPath(view->ViewId());
  ASSERT_NE(nullptr, path);
  ASSERT_EQ(2, path->PathDataCount());
  const CPathData& camera = path->PathData(0);
  const CPathData& target = path->PathData(1);
  for (const CPathData* data : {&camera, &target}) {
    EXPECT_EQ(40, data->m_polyline.Count());
    EXPECT_EQ(Every(0, 40, 10), Ticks(data->m_markers));
    EXPECT_EQ((std::vector<int>{0, 40}), Ticks(data->m_keyframePoints));
    ExpectInStep(*data, 0);
  }
  EXPECT_TRUE(Near(XG_3dPoint(0, -50, 10), camera.m_polyline[0]));
  EXPECT_TRUE(Near(XG_3dPoint(0, 0, 0), target.m_polyline[0]));
  EXPECT_TRUE(Near(XG_3dPoint(0, -50, 30), Xyz(camera.m_keyframePoints[1])));
  EXPECT_TRUE(Near(XG_3dPoint(0, 0, 20), Xyz(target.m_keyframePoints[1])));

  // The next pass finds the same path.
  DrawPass(view);
  EXPECT_EQ(path, conduit.PathCache().FindPath(view->ViewId()));
}

TEST_F(ViewPathTest, ViewsThatShowNoPathGetNone) {
  const struct {
    const char* name;
    bool enabled;
    bool camera;
    bool target;
    bool built;
  } cases[] = {
      {"camera path only", true, true, false, true},
      {"target path only", true, false, true, true},
      {"neither path", true, false, false, false},
      {"animation switched off", false, true, true, false},
  };
  Sampling(0, 10, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COrvexView* view = NewView();
    KeyCamera(view, 0, XG_3dPoint(0, -50, 10), XG_3dPoint(0, 0, 0));
    ShowPaths(view, c.enabled, c.camera, c.target);
    conduit.PathCache().Clear();
    DrawPass(view);
    EXPECT_EQ(c.built, conduit.PathCache().FindPath(view->ViewId()) != nullptr);
  }
}

// ---- Paths in a frame

using marlo_conduit_testing::CapturedFrame;
using orvex::OrvexDrawRecord;

constexpr unsigned int kOverlay = COrvexDisplayConduit::overlay;

// What a frame drew of one kind of path record, compared with a row.
struct Drawn {
  OrvexDrawRecord::Kind kind;
  XG_Color color;
  std::wstring text;  // dots only
};

bool operator==(const Drawn& a, const Drawn& b) {
  return a.kind == b.kind && a.color == b.color && a.text == b.text;
}

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  std::string text(d.text.begin(), d.text.end());
  return out << "{kind " << d.kind << ", colour 0x" << std::hex << d.color.Value() << std::dec
             << (text.empty() ? "" : ", \"" + text + "\"") << "}";
}

// Colours of their own for each part of a path, so that a record tells
// which part drew it.
constexpr XG_Color kPath{200, 10, 10};
constexpr XG_Color kCamera{10, 200, 10};
constexpr XG_Color kTarget{10, 10, 200};
constexpr XG_Color kMarker{200, 200, 10};
constexpr XG_Color kObjectKey{200, 10, 200};
constexpr XG_Color kViewKey{10, 200, 200};

class PathFrameTest : public marlo_conduit_testing::DisplayConduitTest {
 protected:
  PathFrameTest() {
    // Paths alone: no tripods, IK tags or reticle.
    DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) {
      p.SetShowPivot(false);
      p.SetShowIkTag(false);
      p.SetShowReticleInAnimatedViewport(false);
      p.SetShowPivotAndViewPath(true);
    });
    Marlo2SDK::IMarloAppSettings& app = AppSettings();
    app.SetPivotPathColor(CQvVukColor(kPath));
    app.SetCameraPathColor(CQvVukColor(kCamera));
    app.SetTargetPathColor(CQvVukColor(kTarget));
    app.SetDotsOnPathColor(CQvVukColor(kMarker));
    app.SetObjectForUiDisplayColor(CQvVukColor(kObjectKey));
    app.SetViewForUiDisplayColor(CQvVukColor(kViewKey));
    LookAt(XG_3dPoint(5, -60, 20), XG_3dPoint(5, 0, 0));
  }

  static void Sampling(int start, int stop, int gap, int markerType) {
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) {
      p.AnimationProperties()->SetStartTick(start);
      p.AnimationProperties()->SetStopTick(stop);
      p.SetPathMarkerGap(gap);
      p.SetPathMarkerType(markerType);
    });
  }

  // A box whose pivot travels from the origin at tick 0 to (10, 0, 0) at 100,
  // its path and (when asked) its points shown.
  GUID TravellingBox(bool showPoints) {
    const GUID box = AnimatedBox(XG_3dPoint(0, 0, 0), {0});
    KeyPosition(box, 100, 10, 0, 0);
    ObjectSettings(box, [&](Marlo2SDK::IMarloObjectProperties& p) {
      p.SetShowPivotPath(true);
      p.SetShowPivotPathPoints(showPoints);
    });
    return box;
  }

  static std::vector<Drawn> Summary(const CapturedFrame& frame) {
    std::vector<Drawn> drawn;
    for (const OrvexDrawRecord& r : frame.InChannel(kOverlay)) {
      drawn.push_back({r.kind, r.color, r.text});
    }
    return drawn;
  }
};

// What an object's path draws: its line, then a dot (marker type 0) or the
// tick as text (type 1) at each marker tick and then at each key tick.
std::vector<Drawn> ObjectPathDrawn(int markerType, const std::vector<int>& markers,
                                   const std::vector<int>& keys) {
  std::vector<Drawn> drawn = {{OrvexDrawRecord::polyline, kPath, L""}};
  const auto add = [&](const std::vector<int>& ticks, const XG_Color& color) {
    for (int tick : ticks) {
      if (markerType == 1) {
        drawn.push_back({OrvexDrawRecord::dot, color, std::to_wstring(tick)});
      } else {
        drawn.push_back({OrvexDrawRecord::point, color, L""});
      }
    }
  };
  add(markers, kMarker);
  add(keys, kObjectKey);
  return drawn;
}

TEST_F(PathFrameTest, AnObjectPathIsALineWithDotsOrTickNumbersAtMarkersAndKeys) {
  const auto polyline = OrvexDrawRecord::polyline;
  const auto point = OrvexDrawRecord::point;
  // The render range is 30..0, the box keyed at 0 and 100.
  const struct {
    const char* name;
    int markerType;
    int gap;
    bool showPoints;
    std::vector<Drawn> drawn;
  } cases[] = {
      // The marker at 0 lies under the key's dot there, which covers it.
      {"dots", 0, 10, true, ObjectPathDrawn(0, {10, 20}, {0, 100})},
      {"tick numbers", 1, 10, true, ObjectPathDrawn(1, {0, 10, 20}, {0, 100})},
      {"points not shown", 1, 10, false, {{polyline, kPath, L""}}},
      {"gap 0: keys only", 0, 0, true, ObjectPathDrawn(0, {}, {0, 100})},
      {"gap -5: keys only", 1, -5, true, ObjectPathDrawn(1, {}, {0, 100})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GUID box = TravellingBox(c.showPoints);
    Sampling(30, 0, c.gap, c.markerType);
    const CapturedFrame frame = DrawFrame(320, 180);
    EXPECT_EQ(c.drawn, Summary(frame));

    const std::vector<OrvexDrawRecord> lines = frame.OfKind(polyline, kOverlay);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(30u, lines[0].world.size());
    EXPECT_EQ(1, lines[0].thickness);
    EXPECT_EQ(0xFFFFFFFFu, lines[0].pattern);
    EXPECT_TRUE(Near(XG_3dPoint(0, 0, 0), lines[0].world.front()));
    // Dots take the point values of the display attributes.
    const COrvexDisplayAttributes display;
    for (const OrvexDrawRecord& r : frame.OfKind(point, kOverlay)) {
      EXPECT_EQ(display.m_point_size * display.m_point_scale / 100, r.height);
    }
    // The key at 100 lies beyond the range, at the end of the travel.
    const std::vector<OrvexDrawRecord> last = frame.InChannel(kOverlay);
    if (c.showPoints) {
      EXPECT_TRUE(Near(XG_3dPoint(10, 0, 0), last.back().world[0]));
    }
    // Out of the next row's frame.
    ObjectSettings(box, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetShowPivotPath(false); });
  }
}

// Draws one object's cached path with every marker, those under a key's dot
// too, and unites the animation's box into the scene's as the conduit does:
// the frame to compare the conduit's picture with.
class EveryMarkerConduit : public COrvexDisplayConduit {
 public:
  explicit EveryMarkerConduit(const GUID& id)
      : COrvexDisplayConduit(bounding_box | overlay), m_id(id) {
    Register();
    Enable();
  }
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel, bool&) override {
    if (channel == bounding_box) {
      XG_BoundingBox box;
      CoreContext().SceneBoundingBox().BoundingBox(box, *pipeline.Document());
      pipeline.ChannelAttributes().m_bounding_box.Grow(box);
      return true;
    }
    const CPath* path = CoreContext().DisplayConduit().PathCache().FindPath(m_id);
    if (path == nullptr) return true;
    const CPathData& data = path->PathData(0);
    pipeline.DrawPolyline(data.m_polyline, kPath, 1, 0xFFFFFFFF);
    const COrvexDisplayAttributes& display = pipeline.DisplayAttributes();
    for (const auto& [points, color] : {std::pair{&data.m_markers, kMarker},
                                        std::pair{&data.m_keyframePoints, kObjectKey}}) {
      for (int i = 0; i < points->Count(); ++i) {
        pipeline.DrawPoint(Xyz((*points)[i]), display.m_point_size, display.m_point_scale, color);
      }
    }
    return true;
  }

 private:
  GUID m_id;
};

TEST_F(PathFrameTest, MarkersUnderAKeysDotAreLeftOutWithThePictureUnchanged) {
  Sampling(0, 100, 10, 0);
  const GUID box = TravellingBox(true);
  // Off the straight line, so the path bends at a key on a marker.
  KeyPosition(box, 50, 5, 0, 2);
  const auto points = [](const CapturedFrame& frame) {
    std::vector<XG_Color> colors;
    for (const OrvexDrawRecord& r : frame.OfKind(OrvexDrawRecord::point, kOverlay)) {
      colors.push_back(r.color);
    }
    return colors;
  };
  const auto times = [](int count, const XG_Color& color) {
    return std::vector<XG_Color>(count, color);
  };
  // Markers 0 .. 90 less those at the keys 0 and 50, then the three keys.
  std::vector<XG_Color> expected = times(8, kMarker);
  for (const XG_Color& c : times(3, kObjectKey)) expected.push_back(c);
  const CapturedFrame drawn = DrawFrame(320, 180);
  EXPECT_EQ(expected, points(drawn));

  Conduit().Disable();
  const EveryMarkerConduit everyMarker(box);
  const CapturedFrame reference = DrawFrame(320, 180);
  expected = times(10, kMarker);
  for (const XG_Color& c : times(3, kObjectKey)) expected.push_back(c);
  ASSERT_EQ(expected, points(reference));

  ASSERT_EQ(reference.picture.pixels.size(), drawn.picture.pixels.size());
  EXPECT_TRUE(reference.picture.pixels == drawn.picture.pixels);
  // The keys' dots are in the picture at all.
  bool keyShown = false;
  for (int y = 0; y < drawn.picture.height && !keyShown; ++y) {
    for (int x = 0; x < drawn.picture.width && !keyShown; ++x) {
      keyShown = drawn.Pixel(x, y) == std::vector<int>{200, 10, 200};
    }
  }
  EXPECT_TRUE(keyShown);
}

TEST_F(PathFrameTest, APathIsSampledOnceAndDrawnAgainUntilItsObjectChanges) {
  Sampling(0, 20, 10, 0);
  const GUID box = TravellingBox(false);
  const auto firstPoint = [](const CapturedFrame& frame) {
    return frame.OfKind(OrvexDrawRecord::polyline, kOverlay).at(0).world.at(10);
  };
  const XG_3dPoint before = firstPoint(DrawFrame(64, 36));
  const CMarloPathCache::CPath* path = Conduit().PathCache().FindPath(box);
  ASSERT_NE(nullptr, path);
  EXPECT_TRUE(Near(before, firstPoint(DrawFrame(64, 36))));
  EXPECT_EQ(path, Conduit().PathCache().FindPath(box));

  // A new key moves the path: the next frame samples it again.
  KeyPosition(box, 10, 0, 0, 5);
  EXPECT_TRUE(Conduit().PathCache().IsEmpty());
  EXPECT_TRUE(Near(XG_3dPoint(0, 0, 5), firstPoint(DrawFrame(64, 36))));
}

TEST_F(PathFrameTest, AViewShowsOnlyThePathsItAsksFor) {
  // A second view, animated; the captured view stays the active one.
  COrvexView* active = View();
  XG_Viewport vp = COrvexViewport::DefaultViewport();
  COrvexView* animated = Doc().NewView(false, &vp);
  ASSERT_NE(nullptr, animated);
  ASSERT_TRUE(OrvexApp().SetActiveView(active));
  const auto key = [&](int tick, const XG_3dPoint& camera, const XG_3dPoint& target) {
    Marlo2SDK::CMarloView handle(animated);
    handle.Animate();
    Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(tick);
    for (const auto& [property, p] : {std::pair{Ids::CameraLocation, camera},
                                      std::pair{Ids::SphericalCameraLocation, camera},
                                      std::pair{Ids::Target, target}}) {
      keyframe->AddParameter(property)->SetValue(CQvVukVariant(XG_3dVector(p.x, p.y, p.z)));
    }
  };
  key(0, XG_3dPoint(0, -20, 10), XG_3dPoint(0, 0, 0));
  key(40, XG_3dPoint(10, -20, 10), XG_3dPoint(10, 0, 0));
  Sampling(0, 40, 20, 0);

  const auto polyline = OrvexDrawRecord::polyline;
  const auto point = OrvexDrawRecord::point;
  const struct {
    const char* name;
    bool camera;
    bool cameraPoints;
    bool target;
    bool targetPoints;
    std::vector<Drawn> drawn;
  } cases[] = {
      // The marker at 0 lies under the key's dot there, which covers it.
      {"target path only, with its points", false, true, true, true,
       {{polyline, kTarget, L""},
        {point, kMarker, L""},
        {point, kViewKey, L""},
        {point, kViewKey, L""}}},
      {"camera path only", true, false, false, true, {{polyline, kCamera, L""}}},
      {"both, camera first", true, false, true, false,
       {{polyline, kCamera, L""}, {polyline, kTarget, L""}}},
      {"neither", false, true, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Marlo2SDK::CMarloView handle(animated);
      Marlo2SDK::IMarloViewProperties& p = *handle.ViewProperties();
      p.SetEnabled(true);
      p.SetShowCameraPath(c.camera);
      p.SetShowCameraPathPoints(c.cameraPoints);
      p.SetShowTargetPath(c.target);
      p.SetShowTargetPathPoints(c.targetPoints);
    }
    const CapturedFrame frame = DrawFrame(320, 180);
    EXPECT_EQ(c.drawn, Summary(frame));
    for (const OrvexDrawRecord& r : frame.OfKind(polyline, kOverlay)) {
      ASSERT_EQ(40u, r.world.size());
      const XG_3dPoint start = r.color == kCamera ? XG_3dPoint(0, -20, 10) : XG_3dPoint(0, 0, 0);
      EXPECT_TRUE(Near(start, r.world.front()));
    }
  }
}

}  // namespace
