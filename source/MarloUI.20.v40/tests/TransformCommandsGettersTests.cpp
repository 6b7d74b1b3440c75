// The interactive transform getters fed with mouse answers in the active
// view: the rotation getter's angle tracking (a sweep, the reference
// direction crossed, points off the plane), its axis choice, the step
// applied to the value an object has between keys, the scale getter's net
// factor, the orientation getter's fixed point, what they draw, preview
// mode around their life, and one frame shown per mouse move on a display.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <OrvexDrawLog.h>
#include <win32/Display.h>
#include <win32/Messages.h>
#include <win32/UserInput.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "XvfbServer.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloTransformGetters.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloSmartObject;

constexpr double kPi = 3.141592653589793;
// Mouse points are whole pixels: about 0.2 units at the origin here, so an
// angle on a radius of 20 is good to a degree.
constexpr double kDegreesByPixels = 1.5;

class TransformCommandsGetters : public marloui_testing::UiPointCommandTest {
 protected:
  COrvexView& View() const { return *OrvexApp().ActiveView(); }

  // An animated box round the origin; its id.
  GUID AnimatedBox(const XG_3dPoint& centre = XG_3dPoint(0, 0, 0)) {
    const COrvexObject* box = host.AddBox(centre - XG_3dVector(1, 1, 1),
                                          centre + XG_3dVector(1, 1, 1), L"Box");
    CMarloSmartObject handle(box);
    EXPECT_TRUE(handle.Animate());
    return box->ModelObjectId();
  }

  static double Keyed(const GUID& object, const GUID& parameter, int tick) {
    CMarloSmartObject handle(object);
    CQvVukVariant value;
    if (!handle.Parameter(parameter, tick, value)) return std::nan("");
    return value.AsDouble();
  }

  static void SetTick(int tick) {
    CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(tick);
  }

  static XG_Plane WorldXY() {
    return XG_Plane(XG_3dPoint(0, 0, 0), XG_3dVector(1, 0, 0), XG_3dVector(0, 1, 0));
  }

  // The rotation getter about world Z through the origin, reference on +X.
  static void AboutZ(CMarloGetRotationXform& get, double radius) {
    get.SetBasePoint(XG_3dPoint(0, 0, 0), true);
    get.Constrain(WorldXY());
    get.SetRotationPlane(WorldXY());
    get.SetRotationNormal(XG_3dVector(0, 0, 1));
    get.SetReferencePoint(XG_3dPoint(radius, 0, 0));
    get.AcceptNothing(true);
  }
};

TEST_F(TransformCommandsGetters, OneSweepRoundTheCentreAddsAFullTurnInSmallSteps) {
  const GUID box = AnimatedBox();
  SetTick(0);
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  CMarloObjectList list(ids);
  CMarloDocument document;
  CMarloGetRotationXform get(document, list);
  AboutZ(get, 20.0);
  // Counter-clockwise in 30 degree steps back to the reference direction,
  // then across it: the crossing is a small step too.
  std::vector<double> totals;
  for (int degrees = 30; degrees <= 390; degrees += 30) {
    const double a = degrees * kPi / 180.0;
    orvex::QueueUserTextAnswer(L"<move " + Pixel(XG_3dPoint(20 * std::cos(a), 20 * std::sin(a), 0)) + L">");
  }
  orvex::QueueUserTextAnswer(L"_Enter");
  std::vector<double> steps;
  EXPECT_EQ(COrvexGet::nothing, get.GetXform(nullptr));
  EXPECT_NEAR(390.0, get.TotalAngle(), kDegreesByPixels);
  EXPECT_NEAR(390.0, OrvexApp().StatusBarNumberPane(), kDegreesByPixels);
  EXPECT_LE(std::fabs(get.LastStep()), 180.0);
  EXPECT_NEAR(30.0, get.LastStep(), kDegreesByPixels);
  // Only the Z rotation moved, by as much as the sweep.
  EXPECT_NEAR(390.0, Keyed(box, kMarloRotationIds[2], 0), kDegreesByPixels);
  EXPECT_EQ(0.0, Keyed(box, kMarloRotationIds[0], 0));
  EXPECT_EQ(0.0, Keyed(box, kMarloRotationIds[1], 0));

  // Back the other way across the reference direction: small steps down.
  COrvexViewport& viewport = View().ActiveViewport();
  get.OnMouseMove(viewport, 0, XG_3dPoint(20, -1, 0), nullptr);
  EXPECT_LT(get.LastStep(), 0.0);
  EXPECT_GT(get.LastStep(), -180.0);
  EXPECT_NEAR(360.0 - std::atan2(1.0, 20.0) * 180.0 / kPi, get.TotalAngle(), kDegreesByPixels);
}

TEST_F(TransformCommandsGetters, PointsOffThePlaneOrAtTheBaseChangeNothing) {
  const GUID box = AnimatedBox();
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  CMarloObjectList list(ids);
  CMarloDocument document;
  CMarloGetRotationXform get(document, list);
  AboutZ(get, 10.0);
  ASSERT_TRUE(get.ApplyRotation(XG_3dPoint(0, 10, 0)));
  const double before = get.TotalAngle();
  const struct {
    const char* name;
    XG_3dPoint point;
  } refused[] = {
      {"a typed point above the plane", {3, 4, 1}},
      {"a hair more than 1e-6 off", {3, 4, 2e-6}},
      {"the base point", {0, 0, 0}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(get.ApplyRotation(c.point));
    EXPECT_EQ(before, get.TotalAngle());
  }
  EXPECT_NEAR(90.0, Keyed(box, kMarloRotationIds[2], 0), 1e-9);
  // Within the tolerance counts as on the plane.
  EXPECT_TRUE(get.ApplyRotation(XG_3dPoint(-10, 0, 5e-7)));
  EXPECT_NEAR(180.0, get.TotalAngle(), 1e-4);
}

TEST_F(TransformCommandsGetters, ThePlanesNormalChoosesTheRotationAxis) {
  const GUID box = AnimatedBox();
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  CMarloObjectList list(ids);
  CMarloDocument document;
  CMarloGetRotationXform get(document, list);
  const struct {
    const char* name;
    XG_3dVector normal;
    int axis;
  } cases[] = {
      {"along Z", {0, 0, 1}, 2},
      {"along X", {1, 0, 0}, 0},
      {"against X", {-1, 0, 0}, 0},
      {"along Y", {0, 1, 0}, 1},
      {"half a degree off Y", {std::sin(0.5 * kPi / 180), std::cos(0.5 * kPi / 180), 0}, 1},
      {"oblique", {1, 1, 1}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XG_Plane plane(XG_3dPoint(0, 0, 0), c.normal);
    get.SetRotationPlane(plane);
    EXPECT_EQ(c.axis, get.AxisIndex());
  }
}

TEST_F(TransformCommandsGetters, AStepBetweenKeysAppliesToTheTweenedValue) {
  const GUID box = AnimatedBox();
  {
    CMarloSmartObject handle(box);
    handle.SetParameter(kMarloRotationIds[2], 0, CQvVukVariant(0.0), true);
    handle.SetParameter(kMarloRotationIds[2], 100, CQvVukVariant(100.0), true);
  }
  SetTick(50);
  const double between = CMarloSmartObject(box).TweenedValue(50, kMarloRotationIds[2]).AsDouble();
  ASSERT_GT(between, 1.0);
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  CMarloObjectList list(ids);
  CMarloDocument document;
  CMarloGetRotationXform get(document, list);
  AboutZ(get, 10.0);
  EXPECT_EQ(50, get.Tick());
  ASSERT_TRUE(get.ApplyRotation(XG_3dPoint(10 * std::cos(kPi / 18), 10 * std::sin(kPi / 18), 0)));
  // Not the rest pose plus 10: the object does not jump at the first move.
  EXPECT_NEAR(between + 10.0, Keyed(box, kMarloRotationIds[2], 50), 1e-9);
}

TEST_F(TransformCommandsGetters, BackAtTheReferenceDistanceTheScaleIsNetOne) {
  const GUID box = AnimatedBox();
  {
    CMarloSmartObject handle(box);
    for (const GUID& id : kMarloScaleIds) handle.SetParameter(id, 0, CQvVukVariant(1.5), true);
  }
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  CMarloObjectList list(ids);
  CGetScaleXform get(list, 0);
  get.SetBasePoint(XG_3dPoint(0, 0, 0), false);
  get.SetReferencePoint(XG_3dPoint(4, 0, 0));
  COrvexViewport& viewport = View().ActiveViewport();
  get.OnMouseMove(viewport, 0, XG_3dPoint(8, 0, 0), nullptr);
  EXPECT_NEAR(3.0, Keyed(box, kMarloScaleIds[0], 0), 1e-12);
  // At the base point: ignored.
  get.OnMouseMove(viewport, 0, XG_3dPoint(0, 0, 0), nullptr);
  EXPECT_NEAR(3.0, Keyed(box, kMarloScaleIds[1], 0), 1e-12);
  get.OnMouseMove(viewport, 0, XG_3dPoint(0, 4, 0), nullptr);
  for (const GUID& id : kMarloScaleIds) EXPECT_NEAR(1.5, Keyed(box, id, 0), 1e-12);
}

TEST_F(TransformCommandsGetters, AnAxisAimingAtTheMouseKeepsThePivot) {
  const GUID box = AnimatedBox();
  CMarloSmartObject handle(box);
  XG_Xform start = XG_Xform::IdentityTransformation;
  start.Translation(0, 0, 1);
  handle.ObjectProperties()->SetObjectXform(start);
  CGetOrientXform get;
  get.SetBasePoint(XG_3dPoint(0, 0, 0));
  get.SetAxisLine(XG_Line(XG_3dPoint(0, 0, 0), XG_3dPoint(5, 0, 0)));
  get.SetSmartObject(&handle);
  get.SetStartingPivotTransform(start);
  COrvexViewport& viewport = View().ActiveViewport();
  // The mouse straight along the axis: the pivot stays as it started.
  get.OnMouseMove(viewport, 0, XG_3dPoint(20, 0, 0), nullptr);
  EXPECT_TRUE(get.HaveTransform());
  EXPECT_TRUE(get.Transform().IsIdentity());
  EXPECT_TRUE(handle.ObjectProperties()->ObjectXform() == start);
  XG_Xform xform;
  // Turned to +Y: the axis end follows, the pivot point stays.
  ASSERT_TRUE(get.ComputeXform(viewport, XG_3dPoint(0, 7, 0), xform));
  EXPECT_NEAR(0.0, (xform * XG_3dPoint(5, 0, 0)).DistanceTo(XG_3dPoint(0, 5, 0)), 1e-9);
  EXPECT_NEAR(0.0, (xform * XG_3dPoint(0, 0, 0)).DistanceTo(XG_3dPoint(0, 0, 0)), 1e-9);
  // Straight back: turned round, not refused.
  ASSERT_TRUE(get.ComputeXform(viewport, XG_3dPoint(-5, 0, 0), xform));
  EXPECT_NEAR(0.0, (xform * XG_3dPoint(5, 0, 0)).DistanceTo(XG_3dPoint(-5, 0, 0)), 1e-9);
}

TEST_F(TransformCommandsGetters, TheDrawLogShowsTheArcAndThePreviewedObjects) {
  const GUID box = AnimatedBox();
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  const std::filesystem::path picture =
      std::filesystem::temp_directory_path() / ("getters-" + std::to_string(::getpid()) + ".png");
  const std::wstring capture = L"<capture " + picture.wstring() + L">";
  {
    CMarloObjectList list(ids);
    CMarloDocument document;
    CMarloGetRotationXform get(document, list);
    AboutZ(get, 20.0);
    orvex::QueueUserTextAnswer(L"<move " + Pixel(XG_3dPoint(0, 20, 0)) + L">");
    orvex::QueueUserTextAnswer(capture);
    orvex::QueueUserTextAnswer(L"_Enter");
    orvex::StartDrawLog();
    EXPECT_EQ(COrvexGet::nothing, get.GetXform(nullptr));
    const std::vector<orvex::OrvexDrawRecord> log = orvex::StopDrawLog();
    int arcs = 0;
    for (const orvex::OrvexDrawRecord& record : log) {
      if (record.kind != orvex::OrvexDrawRecord::arc) continue;
      ++arcs;
      EXPECT_NEAR(20.0, record.radius, 0.5);
      EXPECT_EQ(XG_Color(255, 255, 255), record.color);
    }
    // The capture's frame, and the view window's when it was painted.
    EXPECT_GE(arcs, 1);
  }
  {
    CMarloObjectList list(ids);
    CGetScaleXform get(list, 0);
    get.SetBasePoint(XG_3dPoint(0, 0, 0), false);
    get.SetReferencePoint(XG_3dPoint(4, 0, 0));
    get.AcceptNothing(true);
    orvex::QueueUserTextAnswer(L"<move " + Pixel(XG_3dPoint(8, 0, 0)) + L">");
    orvex::QueueUserTextAnswer(capture);
    orvex::QueueUserTextAnswer(L"_Enter");
    orvex::StartDrawLog();
    EXPECT_EQ(COrvexGet::nothing, get.GetXform(nullptr));
    const std::vector<orvex::OrvexDrawRecord> log = orvex::StopDrawLog();
    const COrvexObject* host_box = host.Doc().LookupObject(box);
    int previewed = 0;
    for (const orvex::OrvexDrawRecord& record : log) {
      if (record.kind == orvex::OrvexDrawRecord::object && record.drawn_object == host_box &&
          record.channel == COrvexDisplayConduit::overlay)
        ++previewed;
    }
    EXPECT_GE(previewed, 1);
  }
  std::filesystem::remove(picture);
}

TEST_F(TransformCommandsGetters, PreviewModeIsOnWhileARotationGetterLives) {
  const GUID box = AnimatedBox();
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  CMarloObjectList list(ids);
  CMarloDocument document;
  ASSERT_FALSE(document.DocumentProperties()->PreviewMode());
  {
    CMarloGetRotationXform get(document, list);
    EXPECT_TRUE(document.DocumentProperties()->PreviewMode());
  }
  EXPECT_FALSE(document.DocumentProperties()->PreviewMode());
  {
    CMarloGetRotationPiviotXform get(document, list);
    EXPECT_TRUE(document.DocumentProperties()->PreviewMode());
  }
  EXPECT_FALSE(document.DocumentProperties()->PreviewMode());
}

// Counts the frames drawn, by their overlay.
class FrameCounter : public COrvexDisplayConduit {
 public:
  FrameCounter() : COrvexDisplayConduit(COrvexDisplayConduit::overlay) {
    Register();
    Enable();
  }
  ~FrameCounter() override { Unregister(); }
  bool ExecConduit(COrvexDisplayPipeline&, unsigned int, bool&) override {
    ++frames;
    return true;
  }
  int frames = 0;
};

TEST_F(TransformCommandsGetters, OnADisplayEachMouseMoveShowsOneFrame) {
  orvex::testing::XvfbServer server;
  if (!server.Start()) GTEST_SKIP() << "no Xvfb";
  std::string why;
  ASSERT_TRUE(orvex::OpenDisplay(server.Name(), &why)) << why;
  const GUID box = AnimatedBox();
  // The view is laid out in the frame before its pixels are asked for.
  View().Redraw();
  XG_SimpleArray<XG_UUID> ids;
  ids.Append(box);
  CMarloObjectList list(ids);
  CMarloDocument document;
  {
    CMarloGetRotationXform get(document, list);
    AboutZ(get, 20.0);
    constexpr int kMoves = 3;
    for (int i = 1; i <= kMoves; ++i) {
      const double a = 20.0 * i * kPi / 180.0;
      orvex::QueueUserTextAnswer(L"<move " + Pixel(XG_3dPoint(20 * std::cos(a), 20 * std::sin(a), 0)) + L">");
    }
    orvex::QueueUserTextAnswer(L"_Enter");
    // What the getter's start asked for is shown first.
    orvex::PumpPendingMessages();
    const int redraws = View().RedrawCount();
    FrameCounter counter;
    EXPECT_EQ(COrvexGet::nothing, get.GetXform(nullptr));
    // Each move refreshes the scene, which redraws the view, and the host
    // redraws it after the move: the screen shows the second only.
    EXPECT_EQ(2 * kMoves, View().RedrawCount() - redraws);
    EXPECT_EQ(kMoves, counter.frames);
    EXPECT_NEAR(60.0, get.TotalAngle(), kDegreesByPixels);
  }
  orvex::CloseDisplay();
}

}  // namespace
