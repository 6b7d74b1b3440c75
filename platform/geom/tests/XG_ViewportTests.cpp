/*
 * Tests the viewport's camera, frustum, port and coordinate transforms, with short checks of the
 * point cloud and the light at the end. A helper builds one oblique view of the origin in either
 * projection; tests then map points between world, clip and screen space and compare them with
 * positions that can be worked out by hand. The other concern is refusal: a setter or a Read that
 * is given values no view can be made from must return false and leave the earlier state in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "XG_BinaryMemoryArchive.h"
#include "XG_Light.h"
#include "XG_PointCloud.h"
#include "XG_TestUserData.h"
#include "XG_Viewport.h"

namespace {

// The tolerance applies to each coordinate by itself, not to the distance between the points.
void ExpectNear(const XG_3dPoint& a, const XG_3dPoint& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera off every axis, looking at the origin, with an 800 x 600 port.
XG_Viewport LookingAtTheOrigin(XG_ViewProjection projection) {
  // The projection is set before the frustum because a perspective view refuses a near plane that
  // is not ahead of the camera, while the parallel frustum below starts at -100. EXPECT is used
  // throughout since ASSERT needs a function returning void.
  XG_Viewport v;
  EXPECT_TRUE(v.SetProjection(projection));
  const XG_3dPoint eye(30, -40, 25);
  EXPECT_TRUE(v.SetCameraLocation(eye));
  // The direction is (-30, 40, -25), about 55.9 long, so the origin lies between the near and far
  // planes in both projections.
  EXPECT_TRUE(v.SetCameraDirection(XG_3dPoint::Origin - eye));
  EXPECT_TRUE(v.SetCameraUp(XG_3dVector(0, 0, 1)));
  if (projection == XG_PerspectiveProjection) {
    // The frustum is 0.8 by 0.6 and the parallel one 40 by 30, both 4:3 like the 800 by 600 port,
    // so the picture is not stretched.
    EXPECT_TRUE(v.SetFrustum(-0.4, 0.4, -0.3, 0.3, 1.0, 200.0));
  } else {
    EXPECT_TRUE(v.SetFrustum(-20, 20, -15, 15, -100.0, 200.0));
  }
  // The arguments are left, right, bottom, top. With the bottom at 600 and the top at 0, pixel y
  // grows downwards.
  EXPECT_TRUE(v.SetScreenPort(0, 800, 600, 0));
  return v;
}

// An empty fixture: it exists to run every test of the suite once for each projection.
class XG_ViewportProjection : public ::testing::TestWithParam<XG_ViewProjection> {};

TEST_P(XG_ViewportProjection, WorldToScreenToWorldRoundTrip) {
  const XG_Viewport v = LookingAtTheOrigin(GetParam());
  XG_Xform to_screen, to_world;
  ASSERT_TRUE(v.GetXform(XG_WorldCS, XG_ScreenCS, to_screen));
  ASSERT_TRUE(v.GetXform(XG_ScreenCS, XG_WorldCS, to_world));

  // What the camera looks at lands in the middle of the port.
  const XG_3dPoint centre = to_screen * XG_3dPoint::Origin;
  // The frustum is symmetric about the line of sight, so the point looked at falls at half of 800
  // and half of 600.
  EXPECT_NEAR(centre.x, 400.0, 1e-9);
  EXPECT_NEAR(centre.y, 300.0, 1e-9);
  EXPECT_GT(centre.z, 0.0);
  EXPECT_LT(centre.z, 1.0);

  const XG_3dPoint points[] = {{0, 0, 0}, {3, 2, 1}, {-5, 4, -2}, {1e-3, -7, 6}, {10, 10, 10}};
  for (const XG_3dPoint& p : points) {
    const XG_3dPoint s = to_screen * p;
    ExpectNear(to_world * s, p, 1e-9);
  }
  // Screen points at a fixed depth (as overlays place them) go back to world and return.
  for (const XG_3dPoint& s : {XG_3dPoint(0, 0, 0.999), XG_3dPoint(800, 600, 0.5)}) {
    // The tolerance is wider than above because perspective depth is far from linear. With near 1
    // and far 200, depth 0.5 is about 2 units from the camera and 0.999 about 167.
    ExpectNear(to_screen * (to_world * s), s, 1e-6);
  }
}

TEST_P(XG_ViewportProjection, ScreenAxesFollowTheCameraFrameAndThePort) {
  const XG_Viewport v = LookingAtTheOrigin(GetParam());
  XG_Xform to_screen;
  ASSERT_TRUE(v.GetXform(XG_WorldCS, XG_ScreenCS, to_screen));
  const XG_3dPoint centre = to_screen * XG_3dPoint::Origin;
  // Camera X goes right on the screen, camera Y up, which is towards smaller y
  // pixels for this port.
  const XG_3dPoint right = to_screen * (XG_3dPoint::Origin + v.CameraX());
  // A step along a camera axis from the origin keeps the distance to the camera plane. One screen
  // coordinate changes and the other must stay put, which also shows that the picture is not
  // rolled.
  const XG_3dPoint up = to_screen * (XG_3dPoint::Origin + v.CameraY());
  EXPECT_GT(right.x, centre.x);
  EXPECT_NEAR(right.y, centre.y, 1e-9);
  EXPECT_LT(up.y, centre.y);
  EXPECT_NEAR(up.x, centre.x, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Projections, XG_ViewportProjection,
                         ::testing::Values(XG_ParallelProjection, XG_PerspectiveProjection),
                         [](const ::testing::TestParamInfo<XG_ViewProjection>& info) {
                           // The returned text becomes part of the test name, where googletest
                           // allows no spaces or punctuation.
                           return info.param == XG_ParallelProjection ? "Parallel" : "Perspective";
                         });

TEST(XG_Viewport, NearAndFarPlanesMapToDepthZeroAndOne) {
  XG_Viewport v;  // the default camera at (0, 0, 100) looking down -Z, near 1, far 1000
  XG_Xform to_screen;
  ASSERT_TRUE(v.GetXform(XG_WorldCS, XG_ScreenCS, to_screen));
  // From z = 100 looking down, the near plane is at 100 - 1 = 99 and the far plane at 100 - 1000 =
  // -900.
  EXPECT_NEAR((to_screen * XG_3dPoint(0, 0, 99)).z, 0.0, 1e-12);
  EXPECT_NEAR((to_screen * XG_3dPoint(0, 0, -900)).z, 1.0, 1e-12);
}

TEST(XG_Viewport, TargetsStartUnset) {
  XG_Viewport v;
  EXPECT_EQ(v.TargetPoint().x, -1.23432101234321e308);
  EXPECT_EQ(v.TargetPoint(), XG_3dPoint::UnsetPoint);
  EXPECT_EQ(v.StoredTarget(), XG_3dPoint::UnsetPoint);
  EXPECT_FALSE(v.StoredTarget().IsValid());
  // An unset target takes no part in the box or a transform.
  XG_Xform t;
  t.Translation(1, 0, 0);
  ASSERT_TRUE(v.Transform(t));
  EXPECT_EQ(v.TargetPoint(), XG_3dPoint::UnsetPoint);
  // The default camera at (0, 0, 100), moved by 1 along X, gives this corner.
  EXPECT_EQ(v.BoundingBox().Max(), XG_3dPoint(1, 0, 100));
}

TEST(XG_Viewport, CopyCameraFromTakesTheCameraAndKeepsIdNameAndUserData) {
  // Parallel is chosen because the default viewport is a perspective one, so the copy has to
  // change its projection to match.
  XG_Viewport source = LookingAtTheOrigin(XG_ParallelProjection);
  source.SetViewportId(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
  source.SetName(L"Source");
  source.SetTargetPoint(XG_3dPoint(1, 2, 3));
  source.SetStoredTarget(XG_3dPoint(4, 5, 6));
  auto* sourceData = new XG_TestUserData;
  sourceData->number = 1;
  ASSERT_TRUE(source.AttachUserData(sourceData));

  XG_Viewport copy;
  const GUID id{9, 8, 7, {6, 5, 4, 3, 2, 1, 0, 1}};
  copy.SetViewportId(id);
  copy.SetName(L"Kept");
  auto* keptData = new XG_TestUserData;
  keptData->number = 2;
  ASSERT_TRUE(copy.AttachUserData(keptData));

  copy.CopyCameraFrom(source);
  EXPECT_EQ(copy.ViewportId(), id);
  EXPECT_STREQ(copy.Name().Array(), L"Kept");
  // The kept item must be first and have nothing after it: the source's item is neither moved nor
  // added. The source still holding its own item is checked as well.
  EXPECT_EQ(copy.FirstUserData(), keptData);
  EXPECT_EQ(keptData->Next(), nullptr);
  EXPECT_EQ(source.FirstUserData(), sourceData);

  EXPECT_EQ(copy.Projection(), XG_ParallelProjection);
  EXPECT_EQ(copy.CameraLocation(), source.CameraLocation());
  EXPECT_EQ(copy.CameraDirection(), source.CameraDirection());
  EXPECT_EQ(copy.CameraUp(), source.CameraUp());
  EXPECT_EQ(copy.TargetPoint(), XG_3dPoint(1, 2, 3));
  EXPECT_EQ(copy.StoredTarget(), XG_3dPoint(4, 5, 6));
  int left = 0, right = 0, bottom = 0, top = 0;
  ASSERT_TRUE(copy.GetScreenPort(left, right, bottom, top));
  EXPECT_EQ(right - left, 800);
  EXPECT_EQ(bottom - top, 600);
  // Frustum, port and camera together: the same world-to-screen mapping.
  XG_Xform fromSource, fromCopy;
  ASSERT_TRUE(source.GetXform(XG_WorldCS, XG_ScreenCS, fromSource));
  ASSERT_TRUE(copy.GetXform(XG_WorldCS, XG_ScreenCS, fromCopy));
  // The frustum is not compared number by number. A difference in it would shift this off-centre
  // point on the screen.
  ExpectNear(fromCopy * XG_3dPoint(3, -7, 11), fromSource * XG_3dPoint(3, -7, 11), 1e-9);
}

TEST(XG_Viewport, CameraFrameIsOrthonormalAndNeedsAnUpAcrossTheDirection) {
  XG_Viewport v = LookingAtTheOrigin(XG_PerspectiveProjection);
  const XG_3dVector x = v.CameraX(), y = v.CameraY(), z = v.CameraZ();
  EXPECT_NEAR(x.Length(), 1.0, 1e-12);
  EXPECT_NEAR(y.Length(), 1.0, 1e-12);
  EXPECT_NEAR(XG_DotProduct(x, y), 0.0, 1e-12);
  // The cross product of x and y against z gives 1 for a right-handed frame and -1 for a
  // left-handed one.
  EXPECT_NEAR(XG_DotProduct(XG_CrossProduct(x, y), z), 1.0, 1e-12);
  // Camera Z points back towards the viewer, against the direction of view.
  EXPECT_LT(XG_DotProduct(z, v.CameraDirection()), 0.0);

  // The setter accepts an up vector along the direction; the fault shows when the camera is judged
  // as a whole. No X axis can be derived then, so it comes back as zero and GetXform returns
  // false.
  ASSERT_TRUE(v.SetCameraUp(v.CameraDirection() * 2.0));
  EXPECT_FALSE(v.IsValidCamera());
  XG_Xform any;
  EXPECT_FALSE(v.GetXform(XG_WorldCS, XG_ScreenCS, any));
  EXPECT_TRUE(v.CameraX().IsZero());
}

TEST(XG_Viewport, LensLengthIsAPerspectiveMatter) {
  XG_Viewport v;
  double lens = 0;
  ASSERT_TRUE(v.GetCamera35mmLensLength(lens));
  EXPECT_NEAR(lens, 50.0, 1e-12);
  ASSERT_TRUE(v.SetCamera35mmLensLength(35.0));
  ASSERT_TRUE(v.GetCamera35mmLensLength(lens));
  EXPECT_NEAR(lens, 35.0, 1e-12);
  EXPECT_FALSE(v.SetCamera35mmLensLength(0.0));
  ASSERT_TRUE(v.SetProjection(XG_ParallelProjection));
  EXPECT_FALSE(v.GetCamera35mmLensLength(lens));
}

TEST(XG_Viewport, RefusesFrustumsPortsAndCamerasThatMakeNoView) {
  XG_Viewport v;
  // In turn: left beyond right, a near plane at 0, near equal to far, and a far plane at infinity.
  EXPECT_FALSE(v.SetFrustum(1, -1, -1, 1, 1, 10));
  EXPECT_FALSE(v.SetFrustum(-1, 1, -1, 1, 0, 10)) << "perspective needs a near plane ahead";
  EXPECT_FALSE(v.SetFrustum(-1, 1, -1, 1, 10, 10));
  EXPECT_FALSE(v.SetFrustum(-1, 1, -1, 1, 1, INFINITY));
  EXPECT_FALSE(v.SetScreenPort(0, 0, 100, 0));
  EXPECT_FALSE(v.SetCameraDirection(XG_3dVector(0, 0, 0)));
  EXPECT_FALSE(v.SetCameraLocation(XG_3dPoint::UnsetPoint));
  EXPECT_FALSE(v.SetProjection(XG_UnknownProjection));
  EXPECT_TRUE(v.IsValid()) << "nothing was changed";

  ASSERT_TRUE(v.SetProjection(XG_ParallelProjection));
  // A near plane at -5 is fine for a parallel view but not for perspective. Switching the
  // projection has to repair the frustum, so near must come out above 0.
  ASSERT_TRUE(v.SetFrustum(-1, 1, -1, 1, -5, 10));
  ASSERT_TRUE(v.SetProjection(XG_PerspectiveProjection));
  double l, r, b, t, n, f;
  ASSERT_TRUE(v.GetFrustum(l, r, b, t, n, f));
  EXPECT_GT(n, 0.0);
}

// A port whose sides do not fit an int would overflow wherever its size is
// taken (the screen transform, a view's client rectangle): set or stored, it is
// refused, and the viewport keeps the port it had.
TEST(XG_Viewport, PortsWhoseSidesDoNotFitAnIntAreRefused) {
  struct Case {
    const char* what;
    int left, right, bottom, top;
    bool taken;
  };
  // The limit is a side of 2^31 - 1 in either direction. From INT_MIN to -1 is exactly that and is
  // taken; from INT_MIN to 0 is 2^31, one too many. Such a difference has to be worked out in a
  // wider type than int, or the check itself would overflow.
  const Case cases[] = {
      {"an ordinary port", 0, 800, 600, 0, true},
      {"flipped and off the origin", 900, -100, -50, 550, true},
      {"the widest that fits", INT_MIN, -1, INT_MAX, 0, true},
      {"the widest that fits, other way", INT_MAX, 0, -1, INT_MIN, true},
      {"no width", 5, 5, 600, 0, false},
      {"no height", 0, 800, 7, 7, false},
      {"width past INT_MAX", INT_MIN, 800, 600, 0, false},
      {"width of exactly 2^31", INT_MIN, 0, 600, 0, false},
      {"width past INT_MAX, other way", INT_MAX, -1, 600, 0, false},
      {"height past INT_MAX", 0, 800, INT_MAX, INT_MIN, false},
      {"height past INT_MAX, other way", 0, 800, -2, INT_MAX, false},
  };
  const std::vector<int> kept = {0, 800, 600, 0};
  // A stored viewport whose port the cases put in place of this one.
  XG_Viewport stored = LookingAtTheOrigin(XG_PerspectiveProjection);
  // Four unusual numbers make the port easy to find in the written bytes. The search relies on the
  // archive storing them side by side, as left, right, bottom, top, in the byte order of the
  // machine.
  ASSERT_TRUE(stored.SetScreenPort(12345, 23456, 34567, 45678));
  XG_BinaryMemoryArchive out;
  ASSERT_TRUE(stored.Write(out));
  const std::vector<unsigned char> written(out.Buffer(), out.Buffer() + out.Size());
  const int marker[4] = {12345, 23456, 34567, 45678};
  const auto* marker_bytes = reinterpret_cast<const unsigned char*>(marker);
  const auto port_at =
      std::search(written.begin(), written.end(), marker_bytes, marker_bytes + sizeof marker) -
      written.begin();
  // When nothing is found the search returns the end, so the offset equals the size. Stopping here
  // keeps the memcpy below from writing past the buffer.
  ASSERT_LT(static_cast<std::size_t>(port_at), written.size());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> port = {c.left, c.right, c.bottom, c.top};
    const auto port_of = [](const XG_Viewport& v) {
      int l = 0, r = 0, b = 0, t = 0;
      EXPECT_TRUE(v.GetScreenPort(l, r, b, t));
      return std::vector<int>{l, r, b, t};
    };

    XG_Viewport set = LookingAtTheOrigin(XG_PerspectiveProjection);
    EXPECT_EQ(set.SetScreenPort(c.left, c.right, c.bottom, c.top), c.taken);
    EXPECT_EQ(port_of(set), c.taken ? port : kept);

    std::vector<unsigned char> bytes = written;
    // The new port takes up the same number of bytes, so the rest of the stored viewport is
    // unchanged and a refusal can be put down to the port.
    std::memcpy(bytes.data() + port_at, port.data(), sizeof marker);
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    // The viewport read into already has a port, which shows that a refused Read leaves it as it
    // was.
    XG_Viewport read = LookingAtTheOrigin(XG_PerspectiveProjection);
    EXPECT_EQ(read.Read(in), c.taken);
    EXPECT_EQ(port_of(read), c.taken ? port : kept);

    if (!c.taken) continue;
    // The port's corners are where the clip cube's corners land.
    XG_Xform to_screen;
    ASSERT_TRUE(set.GetXform(XG_ClipCS, XG_ScreenCS, to_screen));
    // The ordinary port has to give (0, 600) for the low corner and (800, 0) for the high one. A
    // double holds every int exactly, so even the widest ports can be compared this closely.
    const XG_3dPoint low = to_screen * XG_3dPoint(-1, -1, 0);
    const XG_3dPoint high = to_screen * XG_3dPoint(1, 1, 0);
    EXPECT_DOUBLE_EQ(low.x, c.left);
    EXPECT_DOUBLE_EQ(high.x, c.right);
    EXPECT_DOUBLE_EQ(low.y, c.bottom);
    EXPECT_DOUBLE_EQ(high.y, c.top);
  }
}

TEST(XG_PointCloud, NearestPoint) {
  XG_PointCloud cloud;
  int index = -1;
  // An empty cloud has no nearest point, so the search fails, and the cloud does not count as
  // valid.
  EXPECT_FALSE(cloud.GetClosestPoint(XG_3dPoint::Origin, index));
  EXPECT_FALSE(cloud.IsValid());
  for (double x : {5.0, -1.0, 3.0}) cloud.AppendPoint(XG_3dPoint(x, 0, 0));
  // The points have indices 0, 1 and 2 at x = 5, -1 and 3. A maximum of 0 means no limit: the
  // origin finds index 1 at distance 1. From (4.2, 1, 0) the distances to x = 5 and x = 3 are
  // about 1.28 and 1.56, so index 0 wins. From x = 10 the nearest is 5 away, beyond the limit of
  // 2.
  struct Case {
    XG_3dPoint p;
    double maximum;
    bool found;
    int index;
  } cases[] = {
      {{0, 0, 0}, 0.0, true, 1},
      {{4.2, 1, 0}, 0.0, true, 0},
      {{10, 0, 0}, 2.0, false, -1},
      {{3, 0, 1.5}, 2.0, true, 2},
  };
  for (const Case& c : cases) {
    index = -1;
    EXPECT_EQ(cloud.GetClosestPoint(c.p, index, c.maximum), c.found);
    if (c.found) {
      EXPECT_EQ(index, c.index);
    }
  }
}

TEST(XG_Light, DefaultsAndTransform) {
  XG_Light light;
  EXPECT_EQ(light.TableIndex(), -1);
  EXPECT_TRUE(light.IsEnabled());
  EXPECT_EQ(light.ObjectType(), XG_LightObject);
  EXPECT_TRUE(light.IsValid());
  XG_Xform r;
  // A quarter turn about the X axis through (0, 0, 1). The light starts at the origin, 1 below
  // that centre, and swings to (0, 1, 1); its direction turns from -Z to +Y.
  ASSERT_TRUE(r.Rotation(XG_PI / 2, XG_3dVector(1, 0, 0), XG_3dPoint(0, 0, 1)));
  ASSERT_TRUE(light.Transform(r));
  ExpectNear(light.Location(), XG_3dPoint(0, 1, 1), 1e-12);
  EXPECT_NEAR(light.Direction().y, 1.0, 1e-12);
  light.SetStyle(XG_DirectionalLight);
  // A directional light depends on its direction, so a zero vector is accepted by the setter but
  // makes the light invalid.
  light.SetDirection(XG_3dVector(0, 0, 0));
  EXPECT_FALSE(light.IsValid());
}

}  // namespace
