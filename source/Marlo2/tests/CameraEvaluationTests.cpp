// The camera of an animated view at a tick: small scenes of keys, named
// views and view constraints evaluated into a copy of the view's viewport,
// the parallel camera's distance, cameras that are not finite, the cache's
// part in the evaluation, and the scene box's cameras.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <OrvexHostFixture.h>
#include <XG_BoundingBox.h>
#include <XG_Viewport.h>
#include <XG_Xform.h>
#include <XG_kmfView.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloView.h"
#include "CQvVukVariant.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/MarloMotionMath.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloSceneBoundingBox.h"
#include "motion/CMarloCurveCaches.h"
#include "shell/CMarloCalculateViewport.h"
#include "shell/CMarloNamedView.h"
#include "shell/CMarloViewportCache.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloView;

// An absolute tolerance, small enough to tell the 1e-7 nudge of a target lying on the camera from
// no nudge at all.
constexpr double kTolerance = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// The view constraint types.
constexpr GUID kCameraToPath = kMarloViewCameraToPath;
constexpr GUID kCameraToPivot = kMarloViewCameraToPivot;
constexpr GUID kLookAlongPath = kMarloViewLookAlongPath;
constexpr GUID kTargetToPath = kMarloViewTargetToPath;
constexpr GUID kTargetToPivot = kMarloViewTargetToPivot;

std::string Text(const XG_3dPoint& p) {
  std::ostringstream out;
  // The default six digits would print 5.0000001 as 5 and show two equal points in the message of
  // a failed comparison.
  out.precision(12);
  out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

::testing::AssertionResult Near(const XG_3dPoint& expected, const XG_3dPoint& actual,
                                double tolerance = kTolerance) {
  // Each axis is compared on its own. A coordinate that is not a number fails its comparison, so
  // such a point is not near anything, itself included.
  if (std::fabs(expected.x - actual.x) <= tolerance &&
      std::fabs(expected.y - actual.y) <= tolerance &&
      std::fabs(expected.z - actual.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected " << Text(expected) << ", actual " << Text(actual);
}

::testing::AssertionResult Near(const XG_3dVector& expected, const XG_3dVector& actual,
                                double tolerance = kTolerance) {
  // Lengths count as well as directions: a unit vector is not near a longer one that points the
  // same way.
  return Near(XG_3dPoint(expected.x, expected.y, expected.z),
              XG_3dPoint(actual.x, actual.y, actual.z), tolerance);
}

double Lens(const XG_Viewport& vp) {
  double lens = 0.0;
  // A viewport that gives no lens length yields -1, which no expected lens in these tests equals,
  // so the comparison fails instead of passing on a leftover value.
  return vp.GetCamera35mmLensLength(lens) ? lens : -1.0;
}

// Locations and targets are stored in keys as vectors, so points are converted here before they go
// into a variant.
CQvVukVariant PointValue(const XG_3dPoint& p) { return CQvVukVariant(XG_3dVector(p.x, p.y, p.z)); }

class CameraEvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both caches outlive the fixture. A camera or curve left by an earlier test could be returned
    // here, and the tests that count cache entries need to start from none.
    ClearViewportCache();
    ClearCurveCaches();
  }
  void TearDown() override { ClearViewportCache(); }

  // A perspective view (50 mm) at the location looking at the target, up Z.
  COrvexView* NewView(const XG_3dPoint& location, const XG_3dPoint& target) {
    // The direction is set at its full length, so location plus direction is the target. The two
    // points must differ and must not lie one above the other, or the direction would be zero or
    // parallel to the up vector.
    XG_Viewport vp = COrvexViewport::DefaultViewport();
    vp.SetCameraLocation(location);
    vp.SetCameraDirection(target - location);
    vp.SetCameraUp(XG_3dVector(0, 0, 1));
    vp.SetTargetPoint(target);
    COrvexView* view = host.Doc().NewView(false, &vp);
    // ASSERT_NE needs a function returning void, so a failure is recorded here and the null
    // pointer still goes back to the caller.
    EXPECT_NE(nullptr, view);
    return view;
  }

  // Runs the edit on a fresh animated handle, committed when it goes.
  static void Edit(COrvexView* view, const std::function<void(CMarloView&)>& edit) {
    // The change takes effect when this handle is destroyed, so anything that reads the animation
    // has to wait until Edit has returned.
    CMarloView handle(view);
    // Called on every edit, also for a view that is animated already; keys from earlier edits
    // stay, which is what lets KeyCamera build one camera out of several edits.
    handle.Animate();
    edit(handle);
  }
  static Marlo2SDK::IMarloKeyframe* KeyframeAt(CMarloView& handle, int tick) {
    // Looks for the tick's keyframe before adding one, so properties keyed by separate calls end
    // up in the same keyframe.
    Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
    Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
    return keyframe != nullptr ? keyframe : keyframes->AddKeyframe(tick);
  }
  static void Key(COrvexView* view, int tick, const GUID& property, const CQvVukVariant& value,
                  int weighting = 0) {
    Edit(view, [&](CMarloView& handle) {
      Marlo2SDK::IMarloKeyframe* keyframe = KeyframeAt(handle, tick);
      // Keying a property twice at one tick overwrites its value and weighting. The cache test
      // uses this to move a key that exists.
      Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(property);
      if (parameter == nullptr) parameter = keyframe->AddParameter(property);
      parameter->SetValue(value);
      parameter->SetWeighting(weighting);
    });
  }
  // The weighting goes to both location properties: the pair shares its
  // value, not its weighting.
  static void KeyCamera(COrvexView* view, int tick, const XG_3dPoint& location,
                        const XG_3dPoint& target, int weighting = 0) {
    // With location and target both keyed, the view's own camera supplies only what is left
    // unkeyed, such as the lens and the roll.
    Key(view, tick, Ids::CameraLocation, PointValue(location), weighting);
    Key(view, tick, Ids::SphericalCameraLocation, PointValue(location), weighting);
    Key(view, tick, Ids::Target, PointValue(target), weighting);
  }
  static void Settings(COrvexView* view,
                       const std::function<void(Marlo2SDK::IMarloViewProperties&)>& edit) {
    Edit(view, [&](CMarloView& handle) { edit(*handle.ViewProperties()); });
  }
  // A constraint of the type on the target object; its id.
  static GUID Constrain(COrvexView* view, const COrvexObject* target, const GUID& type) {
    return Constrain(view, target->ModelObjectId(), type);
  }
  // Taking the bare id lets a test constrain a view to an object that the document does not hold.
  static GUID Constrain(COrvexView* view, const GUID& target, const GUID& type) {
    // A failed ASSERT inside the lambda leaves only the lambda, so the id is zeroed first and has
    // a defined value even then.
    GUID id{};
    Edit(view, [&](CMarloView& handle) {
      Marlo2SDK::IMarloViewConstraint* constraint =
          handle.ViewConstraints()->AddViewConstraint(target, type);
      ASSERT_NE(nullptr, constraint);
      // The id is copied out because the constraint is reached through the handle, which goes when
      // the edit ends. Later edits find the constraint again by this id.
      id = constraint->Id();
    });
    return id;
  }
  // The constraint must have been added to the view first. The weight runs from 0 to 100 and the
  // param is the fraction along the path: on a path from y -10 to 10, 0.5 is y 0 and 0.75 is y 5.
  static void KeyConstraint(COrvexView* view, int tick, const GUID& constraint, int weight,
                            double param) {
    Edit(view, [&](CMarloView& handle) {
      Marlo2SDK::IMarloKeyframe* keyframe = KeyframeAt(handle, tick);
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          keyframe->ConstraintParameter(constraint);
      if (parameter == nullptr) parameter = keyframe->AddConstraintParameter(constraint);
      parameter->SetWeight(weight);
      parameter->SetParam(param);
    });
  }

  // The view's camera at the tick, evaluated into a copy of its viewport.
  static bool Evaluate(COrvexView* view, double tick, XG_Viewport& out) {
    // A fresh handle reads what the edits have committed.
    CMarloView handle(view);
    const XG_Viewport& reference = view->MainViewport().VP();
    // The result starts as a copy of the view's viewport, so what the evaluation does not set,
    // such as the projection, is the view's. The view itself is not changed.
    out = reference;
    return CMarloCalculateViewport(reference).Calculate(handle, out, tick);
  }

  // Each test gets a host and document of its own, while the caches cleared in SetUp are shared by
  // all of them.
  orvex::testing::OrvexHostFixture host;
};

// One small scene: a view and what is keyed on it, the tick, and the camera
// expected there (the up vector and lens only where given).
struct Scene {
  const char* name;
  // The view's own camera before any key. Where a scene expects a different camera, the two are
  // kept well apart, so that a fallback to the view is not taken for the keyed result.
  XG_3dPoint viewLocation;
  XG_3dPoint viewTarget;
  std::function<void(CameraEvaluationTest&, COrvexView*)> build;
  double tick;
  XG_3dPoint location;
  XG_3dPoint target;
  // An empty value means that the scene makes no claim about the up vector or the lens, and Run
  // skips that check.
  std::optional<XG_3dVector> up;
  std::optional<double> lens;
};

class CameraScenes : public CameraEvaluationTest {
 protected:
  void Run(const std::vector<Scene>& scenes) {
    for (const Scene& scene : scenes) {
      SCOPED_TRACE(scene.name);
      // Every scene gets a new view, so keys do not leak from one to the next. Named views and
      // objects added before Run are shared by all its scenes.
      COrvexView* view = NewView(scene.viewLocation, scene.viewTarget);
      scene.build(*this, view);
      XG_Viewport out;
      // A scene without a camera ends the whole run, since the checks below would read a viewport
      // that was not evaluated.
      ASSERT_TRUE(Evaluate(view, scene.tick, out));
      EXPECT_TRUE(Near(scene.location, out.CameraLocation()));
      EXPECT_TRUE(Near(scene.target, out.TargetPoint()));
      // The expected direction is worked out from the scene's two points at unit length, which is
      // how a perspective camera's direction comes back.
      XG_3dVector direction = scene.target - scene.location;
      direction.Unitize();
      EXPECT_TRUE(Near(direction, out.CameraDirection()));
      if (scene.up) {
        EXPECT_TRUE(Near(*scene.up, out.CameraUp()));
      }
      if (scene.lens) {
        EXPECT_NEAR(*scene.lens, Lens(out), kTolerance);
      }
    }
  }
};

const XG_3dVector kUpZ(0, 0, 1);

TEST_F(CameraScenes, KeysAndNamedViews) {
  // Added once for all the scenes below, and before any of them runs, because a key refers to it
  // only by name.
  host.AddNamedView(L"Top", XG_3dPoint(0, 0, 50), XG_3dPoint(1, 2, 0));
  // Halfway along the quarter circle of radius 10 from (10, 0, 0) to (0, 10, 0), at 45 degrees:
  // both coordinates are 10 / sqrt(2), about 7.07.
  const double s = 10.0 / std::sqrt(2.0);
  Run({
      {"unkeyed properties come from the view's own camera", XG_3dPoint(30, -40, 10),
       XG_3dPoint(0, 0, 10),
       [](CameraEvaluationTest&, COrvexView* v) {
         // Recorded with every key, never read.
         Key(v, 0, Ids::CameraDirection, CQvVukVariant(XG_3dVector(1, 0, 0)));
       },
       3.0, XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10), kUpZ, 50.0},
      {"a target on the camera is nudged along +X", XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [](CameraEvaluationTest&, COrvexView* v) {
         // Location and target coincide, so there is no viewing direction to unitize. Moving the
         // target 1e-7 along +X gives the direction (1, 0, 0), for which Z can still be the up.
         KeyCamera(v, 0, XG_3dPoint(5, 5, 5), XG_3dPoint(5, 5, 5));
       },
       0.0, XG_3dPoint(5, 5, 5), XG_3dPoint(5 + 1e-7, 5, 5), kUpZ, std::nullopt},
      {"looking straight down takes world X for the up", XG_3dPoint(100, -100, 100),
       XG_3dPoint(0, 0, 0),
       [](CameraEvaluationTest&, COrvexView* v) {
         // The viewing direction is parallel to Z, so Z cannot serve as the up vector and X takes
         // its place.
         KeyCamera(v, 0, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0));
         // The roll is keyed as 0 because an unkeyed roll would bring in the twist of the view's
         // own camera.
         Key(v, 0, Ids::CameraAngle, CQvVukVariant(0.0));
       },
       0.0, XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0), XG_3dVector(1, 0, 0), std::nullopt},
      {"a spherical location moves over the sphere", XG_3dPoint(100, -100, 100),
       XG_3dPoint(0, 0, 0),
       [](CameraEvaluationTest&, COrvexView* v) {
         KeyCamera(v, 0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
         // Only one of the two location properties is keyed here. They share their value, so the
         // spherical location follows too and the camera keeps its distance of 10 from the target.
         Key(v, 10, Ids::CameraLocation, PointValue(XG_3dPoint(0, 10, 0)));
       },
       5.0, XG_3dPoint(s, s, 0), XG_3dPoint(0, 0, 0), kUpZ, std::nullopt},
      {"a location that is not spherical moves along its path", XG_3dPoint(100, -100, 100),
       XG_3dPoint(0, 0, 0),
       [](CameraEvaluationTest&, COrvexView* v) {
         // Spherical movement is on unless it is turned off. Without it the camera takes the
         // straight line, and its distance from the target falls to about 7.07 halfway.
         Settings(v, [](Marlo2SDK::IMarloViewProperties& p) { p.SetSpherical(false); });
         KeyCamera(v, 0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
         Key(v, 10, Ids::CameraLocation, PointValue(XG_3dPoint(0, 10, 0)));
       },
       5.0, XG_3dPoint(5, 5, 0), XG_3dPoint(0, 0, 0), kUpZ, std::nullopt},
      {"a key naming a named view takes its camera", XG_3dPoint(100, -100, 100),
       XG_3dPoint(0, 0, 0),
       [](CameraEvaluationTest&, COrvexView* v) {
         // Nothing else is keyed, so location, target and lens all have to come from the named
         // view's record.
         Key(v, 0, Ids::NamedView, CQvVukVariant(L"Top"));
       },
       0.0, XG_3dPoint(0, 0, 50), XG_3dPoint(1, 2, 0), std::nullopt, 50.0},
      {"a key naming a missing named view contributes nothing", XG_3dPoint(30, -40, 10),
       XG_3dPoint(0, 0, 10),
       [](CameraEvaluationTest&, COrvexView* v) {
         // The name is looked up when the camera is evaluated. A name that is not found counts as
         // no key, and the camera falls back to the view's own.
         Key(v, 0, Ids::NamedView, CQvVukVariant(L"Nowhere"));
       },
       0.0, XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10), kUpZ, 50.0},
      {"the lens is tweened between its keys", XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10),
       [](CameraEvaluationTest&, COrvexView* v) {
         // Halfway between the keys: (24 + 48) / 2 = 36.
         Key(v, 0, Ids::LensLength, CQvVukVariant(24.0));
         Key(v, 10, Ids::LensLength, CQvVukVariant(48.0));
       },
       5.0, XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10), kUpZ, 36.0},
      // Looking along -X with the up turned 90 degrees about the viewing
      // direction (right-handed, as the camera's twist is measured): the
      // natural up Z becomes +Y.
      {"a keyed roll turns the up about the viewing direction", XG_3dPoint(100, -100, 100),
       XG_3dPoint(0, 0, 0),
       [](CameraEvaluationTest&, COrvexView* v) {
         KeyCamera(v, 0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
         Key(v, 0, Ids::CameraAngle, CQvVukVariant(90.0));
       },
       0.0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0), XG_3dVector(0, 1, 0), std::nullopt},
  });
}

TEST_F(CameraScenes, ViewConstraints) {
  // A path along Y at height 5, halfway at (0, 0, 5), heading +Y; a box
  // whose pivot (its centre) is (3, 4, 5).
  const COrvexObject* path = host.AddCurve(XG_3dPoint(0, -10, 5), XG_3dPoint(0, 10, 5));
  const COrvexObject* box = host.AddBox(XG_3dPoint(2, 3, 4), XG_3dPoint(4, 5, 6));
  ASSERT_NE(nullptr, path);
  ASSERT_NE(nullptr, box);
  // The weighting is the keyed camera's share against the constraints. At 0 a constraint of weight
  // 100 takes over completely; with no constraint in effect the keyed camera holds even at 0, as
  // the last two scenes show.
  auto keyed = [](COrvexView* v, int weighting) {
    KeyCamera(v, 0, XG_3dPoint(20, 0, 0), XG_3dPoint(0, 0, 0), weighting);
  };
  Run({
      {"camera to path", XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 0);
         // Only the location is constrained, so the camera moves to the middle of the path while
         // the target stays at its keyed place.
         KeyConstraint(v, 0, Constrain(v, path, kCameraToPath), 100, 0.5);
       },
       0.0, XG_3dPoint(0, 0, 5), XG_3dPoint(0, 0, 0), std::nullopt, std::nullopt},
      {"target to object pivot", XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 0);
         // A pivot is a single point, so the param has nothing to choose here and is left at 0.
         KeyConstraint(v, 0, Constrain(v, box, kTargetToPivot), 100, 0.0);
       },
       0.0, XG_3dPoint(20, 0, 0), XG_3dPoint(3, 4, 5), std::nullopt, std::nullopt},
      {"camera to object pivot", XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 0);
         KeyConstraint(v, 0, Constrain(v, box, kCameraToPivot), 100, 0.0);
       },
       0.0, XG_3dPoint(3, 4, 5), XG_3dPoint(0, 0, 0), std::nullopt, std::nullopt},
      {"target to path", XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 0);
         // Three quarters of the 20 units from y -10 is y 5. The camera's location stays as keyed.
         KeyConstraint(v, 0, Constrain(v, path, kTargetToPath), 100, 0.75);
       },
       0.0, XG_3dPoint(20, 0, 0), XG_3dPoint(0, 5, 5), std::nullopt, std::nullopt},
      // The camera on the path, looking the look-along length (10 unless
      // set) ahead along it.
      {"look along path", XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 0);
         // This one constraint sets both ends: the camera at (0, 0, 5) and the target 10 further
         // along +Y, at (0, 10, 5). The keyed target is not used.
         KeyConstraint(v, 0, Constrain(v, path, kLookAlongPath), 100, 0.5);
       },
       0.0, XG_3dPoint(0, 0, 5), XG_3dPoint(0, 10, 5), std::nullopt, std::nullopt},
      // Weights 0 to 100 over ticks 0 to 10 tween straight: 50 at tick 5,
      // against the keyed camera's weighting of 50.
      {"keyed weights are tweened", XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 50);
         // The constraint is added once and its id is keyed at both ticks; a second call to
         // Constrain would add another constraint instead of a second key. At tick 5 the equal
         // weights give the mean of (20, 0, 0) and (0, 0, 5), which is (10, 0, 2.5).
         const GUID id = Constrain(v, path, kCameraToPath);
         KeyConstraint(v, 0, id, 0, 0.5);
         KeyConstraint(v, 10, id, 100, 0.5);
       },
       5.0, XG_3dPoint(10, 0, 2.5), XG_3dPoint(0, 0, 0), std::nullopt, std::nullopt},
      {"a weight-0 constraint keeps the keyed camera", XG_3dPoint(100, -100, 100),
       XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         // The weights are shares of their sum: 50 against 0 leaves the keyed camera whole at (20,
         // 0, 0), not halved to (10, 0, 0).
         keyed(v, 50);
         KeyConstraint(v, 0, Constrain(v, path, kCameraToPath), 0, 0.5);
       },
       0.0, XG_3dPoint(20, 0, 0), XG_3dPoint(0, 0, 0), std::nullopt, std::nullopt},
      {"transform type other than 2 ignores the constraints", XG_3dPoint(100, -100, 100),
       XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 0);
         KeyConstraint(v, 0, Constrain(v, path, kCameraToPath), 100, 0.5);
         // The other scenes leave the transform type alone and their constraints work, so 2 is
         // what a new view has. Here the constraint stays keyed at full weight and is still passed
         // over.
         Settings(v, [](Marlo2SDK::IMarloViewProperties& p) { p.SetTransformType(1); });
       },
       0.0, XG_3dPoint(20, 0, 0), XG_3dPoint(0, 0, 0), std::nullopt, std::nullopt},
      {"a constraint on an object the document does not hold adds nothing",
       XG_3dPoint(100, -100, 100), XG_3dPoint(0, 0, 0),
       [&](CameraEvaluationTest&, COrvexView* v) {
         keyed(v, 0);
         // An id that belongs to no object. The constraint can be added and keyed all the same; it
         // is the evaluation that finds no target and leaves it out.
         const GUID nowhere = {0x600DF00D, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
         KeyConstraint(v, 0, Constrain(v, nowhere, kCameraToPath), 100, 0.5);
       },
       0.0, XG_3dPoint(20, 0, 0), XG_3dPoint(0, 0, 0), std::nullopt, std::nullopt},
  });
}

TEST_F(CameraEvaluationTest, AParallelViewsCameraStandsTheSquareOfItsDirectionsLengthAway) {
  XG_Viewport vp = COrvexViewport::DefaultViewport();
  ASSERT_TRUE(vp.SetProjection(XG_ParallelProjection));
  vp.SetCameraLocation(XG_3dPoint(0, 0, 20));
  // The length of this direction matters: the evaluated camera's distance is worked out from these
  // 20 units, not from the distance of 50 that is keyed below.
  vp.SetCameraDirection(XG_3dVector(0, 0, -20));
  vp.SetCameraUp(XG_3dVector(0, 1, 0));
  COrvexView* view = host.Doc().NewView(false, &vp);
  ASSERT_NE(nullptr, view);
  KeyCamera(view, 0, XG_3dPoint(50, 0, 0), XG_3dPoint(0, 0, 0));
  // Keying a lens must not turn the view into a perspective one; the last check covers that.
  Key(view, 0, Ids::LensLength, CQvVukVariant(24.0));

  XG_Viewport out;
  ASSERT_TRUE(Evaluate(view, 0.0, out));
  EXPECT_EQ(2, kParallelCameraDistancePower);
  // Along the keyed viewing direction -X, 20 squared from the target.
  EXPECT_TRUE(Near(XG_3dPoint(400, 0, 0), out.CameraLocation()));
  // The direction turns to the keyed one but keeps its length of 20. Location plus direction is
  // therefore (380, 0, 0) and not the target, so code that needs a parallel view's target has to
  // ask for the target point.
  EXPECT_TRUE(Near(XG_3dVector(-20, 0, 0), out.CameraDirection()));
  EXPECT_TRUE(Near(XG_3dPoint(0, 0, 0), out.TargetPoint()));
  EXPECT_TRUE(out.IsParallelProjection());
}

TEST_F(CameraEvaluationTest, NothingIsWrittenForAViewWithoutAnimationOrKeys) {
  COrvexView* plain = NewView(XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10));
  COrvexView* animated = NewView(XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10));
  // An empty edit still animates the view and commits, which gives a view with animation but
  // without a single key.
  Edit(animated, [](CMarloView&) {});
  for (COrvexView* view : {plain, animated}) {
    CMarloView handle(view);
    // Starts from the default viewport and not from a copy of the view's, so that handing back the
    // view's own camera would count as writing too.
    XG_Viewport out = COrvexViewport::DefaultViewport();
    const XG_3dPoint before = out.CameraLocation();
    EXPECT_FALSE(CMarloCalculateViewport(view->MainViewport().VP()).Calculate(handle, out, 0.0));
    EXPECT_EQ(before, out.CameraLocation());
  }
  // A failed evaluation must not leave an entry that a later call could take for a camera.
  EXPECT_EQ(0, CoreContext().ViewportCache().Count());
}

TEST_F(CameraEvaluationTest, KeysThatMakeTheCameraNotFiniteLeaveTheViewportAndTheCacheAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In the first case the direction is -1e308 - 1e308, which is beyond the range of a double and
  // becomes infinite, so testing the keyed values alone would not catch it.
  const struct {
    const char* name;
    std::function<void(COrvexView*)> keys;
  } cases[] = {
      // Each value is finite; the viewing direction between them is not.
      {"overflowing direction",
       [](COrvexView* v) { KeyCamera(v, 0, XG_3dPoint(1e308, 0, 0), XG_3dPoint(-1e308, 0, 0)); }},
      {"lens not a number",
       [&](COrvexView* v) {
         // Location and target are good here, so the lens alone makes the evaluation fail.
         KeyCamera(v, 0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
         Key(v, 0, Ids::LensLength, CQvVukVariant(nan));
       }},
      {"roll not a number",
       [&](COrvexView* v) {
         KeyCamera(v, 0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
         Key(v, 0, Ids::CameraAngle, CQvVukVariant(nan));
       }},
      {"location not a number",
       [&](COrvexView* v) { KeyCamera(v, 0, XG_3dPoint(nan, 0, 0), XG_3dPoint(0, 0, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COrvexView* view = NewView(XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10));
    c.keys(view);
    CMarloView handle(view);
    XG_Viewport out = view->MainViewport().VP();
    EXPECT_FALSE(CMarloCalculateViewport(view->MainViewport().VP()).Calculate(handle, out, 0.0));
    // Location, target and lens are all checked, because an evaluation that failed at the lens
    // after writing the location would leave a viewport that is half changed.
    EXPECT_EQ(XG_3dPoint(30, -40, 10), out.CameraLocation());
    EXPECT_EQ(XG_3dPoint(0, 0, 10), out.TargetPoint());
    EXPECT_NEAR(50.0, Lens(out), kTolerance);
    EXPECT_EQ(0, CoreContext().ViewportCache().Count());
  }
}

TEST_F(CameraEvaluationTest, APosedViewWhoseKeysGiveNoFiniteCameraKeepsItsCamera) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first case is the control: the same steps with a usable lens do move the camera, so the
  // second case stands still because of its lens and not because the view was never posed.
  const struct {
    const char* name;
    double lens;
    bool moves;
  } cases[] = {{"finite keys move the camera", 24.0, true}, {"a lens not a number", nan, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COrvexView* view = NewView(XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10));
    // This test poses the view itself instead of evaluating into a copy, so the view's animation
    // is switched on first.
    Settings(view, [](Marlo2SDK::IMarloViewProperties& p) { p.SetEnabled(true); });
    KeyCamera(view, 0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
    Key(view, 0, Ids::LensLength, CQvVukVariant(c.lens));
    // Read after the keys are committed and just before the tick is set, so that only a change
    // made by posing can raise it.
    const unsigned int changes = view->MainViewport().ChangeCounter();
    CMarloView(view).SetCurrentTick(0.0);
    const XG_Viewport& camera = view->MainViewport().VP();
    if (c.moves) {
      EXPECT_TRUE(Near(XG_3dPoint(10, 0, 0), camera.CameraLocation()));
      EXPECT_NEAR(24.0, Lens(camera), kTolerance);
    } else {
      // The counter shows that the viewport was not written at all, not even with the camera it
      // had already.
      EXPECT_EQ(changes, view->MainViewport().ChangeCounter());
      EXPECT_EQ(XG_3dPoint(30, -40, 10), camera.CameraLocation());
      EXPECT_EQ(XG_3dPoint(0, 0, 10), camera.TargetPoint());
      EXPECT_NEAR(50.0, Lens(camera), kTolerance);
    }
  }
}

TEST_F(CameraEvaluationTest, AnEvaluatedCameraIsCachedAndACommittedChangeEmptiesTheCache) {
  COrvexView* view = NewView(XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10));
  KeyCamera(view, 0, XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
  // The camera moves between the two keys, so nearby ticks have slightly different cameras and a
  // cached one can be told from a fresh one.
  KeyCamera(view, 10, XG_3dPoint(0, 10, 0), XG_3dPoint(0, 0, 0));
  XG_Viewport first;
  ASSERT_TRUE(Evaluate(view, 3.00001, first));
  CMarloViewportCache& cache = CoreContext().ViewportCache();
  EXPECT_EQ(1, cache.Count());

  // 3.00004 is the same entry: the camera of 3.00001 comes back.
  XG_Viewport second;
  ASSERT_TRUE(Evaluate(view, 3.00004, second));
  // Compared exactly: the camera of 3.00004 evaluated anew would differ in its last digits, so
  // equality means that the stored one came back.
  EXPECT_EQ(first.CameraLocation(), second.CameraLocation());
  EXPECT_EQ(1, cache.Count());
  // 3.0001 counts as another tick, which fits ticks being told apart to four decimals: 3.00001 and
  // 3.00004 both round to 3.0000, this one does not.
  ASSERT_TRUE(Evaluate(view, 3.0001, second));
  EXPECT_NE(first.CameraLocation(), second.CameraLocation());
  EXPECT_EQ(2, cache.Count());

  // A committed change of the view's animation empties it.
  Key(view, 10, Ids::CameraLocation, PointValue(XG_3dPoint(0, 20, 0)));
  EXPECT_EQ(0, cache.Count());
  XG_Viewport moved;
  // The tick that was cached first is asked for again. Had its entry outlived the change of the
  // key at 10, the old camera would come back.
  ASSERT_TRUE(Evaluate(view, 3.00001, moved));
  EXPECT_NE(first.CameraLocation(), moved.CameraLocation());
}

TEST_F(CameraEvaluationTest, NamedViewsSavedFromOneViewKeepTheirOwnCameras) {
  // Both records carry the viewport id of the view they were saved from.
  COrvexView* view = NewView(XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10));
  for (const wchar_t* name : {L"First", L"Second"}) {
    XG_kmfView record;
    record.SetViewport(view->MainViewport().VP());
    // The name goes on the viewport as well as on the record; the viewport id is left as it was
    // copied from the view.
    record.Viewport().SetName(name);
    record.SetName(name);
    // A negative index means that the record was not added, and the lookups by name below would
    // then have nothing to find.
    ASSERT_GE(host.Doc().Properties().AddNamedView(record), 0);
  }
  auto keyNamed = [](const wchar_t* name, const XG_3dPoint& location) {
    // The handle goes at the end of each call, so the keys of one named view are committed before
    // the next one is opened.
    CMarloNamedView handle(name);
    handle.Animate();
    Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(0);
    keyframe->AddParameter(Ids::CameraLocation)->SetValue(PointValue(location));
    keyframe->AddParameter(Ids::Target)->SetValue(PointValue(XG_3dPoint(0, 0, 0)));
  };
  keyNamed(L"First", XG_3dPoint(10, 0, 0));
  keyNamed(L"Second", XG_3dPoint(0, 10, 0));

  auto evaluate = [&](const wchar_t* name) {
    CMarloNamedView handle(name);
    // The record must exist, since the result of the lookup is used without a test. It supplies
    // whatever the keys leave open, as the view's own viewport does for a view.
    const XG_Viewport& reference = host.Doc().Properties().NamedView(name)->Viewport();
    XG_Viewport out = reference;
    EXPECT_TRUE(CMarloCalculateViewport(reference).Calculate(handle, out, 0.0));
    return out.CameraLocation();
  };
  // The order matters: if the two shared a cache entry through their viewport id, Second would be
  // given First's camera (10, 0, 0) on the next line.
  EXPECT_TRUE(Near(XG_3dPoint(10, 0, 0), evaluate(L"First")));
  EXPECT_TRUE(Near(XG_3dPoint(0, 10, 0), evaluate(L"Second")));
  // Cached under their own ids: asked again, each gets its own.
  EXPECT_EQ(2, CoreContext().ViewportCache().Count());
  EXPECT_TRUE(Near(XG_3dPoint(10, 0, 0), evaluate(L"First")));
}

// The parts, over hand-made entries and a reference viewport.
TEST_F(CameraEvaluationTest, PartsFallBackToTheReferenceViewport) {
  XG_Viewport reference = COrvexViewport::DefaultViewport();
  CMarloCalculateViewport perspective(reference);
  // An empty list stands for a property without keys, so each part has to take its answer from the
  // reference viewport whatever the tick.
  const CMarloCalculateViewport::CKeyframesList none;
  EXPECT_EQ(reference.CameraLocation(), perspective.CameraLocationAt(none, 4.0, true));
  EXPECT_NEAR(50.0, perspective.LensLengthAt(none, 4.0), kTolerance);

  // The target: the viewport's, else its stored one, else one direction
  // ahead of the camera.
  XG_Viewport bare = reference;
  // Each source is unset in turn so that the next one shows: first the target point, leaving the
  // stored target, then that as well, leaving location plus direction.
  bare.SetTargetPoint(XG_3dPoint::UnsetPoint);
  bare.SetStoredTarget(XG_3dPoint(1, 2, 3));
  EXPECT_EQ(XG_3dPoint(1, 2, 3), CMarloCalculateViewport(bare).TargetAt(none, 0.0));
  bare.SetStoredTarget(XG_3dPoint::UnsetPoint);
  EXPECT_EQ(bare.CameraLocation() + bare.CameraDirection(),
            CMarloCalculateViewport(bare).TargetAt(none, 0.0));

  // A parallel viewport has no lens: 35.
  XG_Viewport parallel = reference;
  ASSERT_TRUE(parallel.SetProjection(XG_ParallelProjection));
  EXPECT_NEAR(35.0, CMarloCalculateViewport(parallel).LensLengthAt(none, 0.0), kTolerance);

  // One entry holds at every tick.
  CMarloCalculateViewport::CKeyframesList one(1);
  one[0].tick = 10;
  one[0].value = PointValue(XG_3dPoint(7, 8, 9));
  // The entry stands at tick 10. One tick is asked long before it and one long after, and both get
  // its value unchanged, with no fallback to the viewport.
  EXPECT_EQ(XG_3dPoint(7, 8, 9), perspective.CameraLocationAt(one, -100.0, true));
  EXPECT_EQ(XG_3dPoint(7, 8, 9), perspective.TargetAt(one, 100.0));
}

TEST_F(CameraEvaluationTest, RollsAreTweenedTheShortWayRound) {
  const XG_Viewport reference = COrvexViewport::DefaultViewport();
  CMarloCalculateViewport evaluator(reference);
  CMarloCalculateViewport::CKeyframesList rolls(2);
  rolls[0].tick = 0;
  // From 350 to 10 the short way is 20 degrees through 0, so the middle is 0. Plain averaging
  // would give 180 and swing the camera upside down.
  rolls[0].value = CQvVukVariant(350.0);
  rolls[1].tick = 10;
  rolls[1].value = CQvVukVariant(10.0);
  // The roll may come back as 0, as 360 or a hair to either side. Adding 360 before fmod folds a
  // small negative value into 0 to 360, and the check accepts both ends of that range.
  const double middle = std::fmod(evaluator.RollAt(rolls, 5.0) + 360.0, 360.0);
  EXPECT_TRUE(middle < 1e-6 || middle > 360.0 - 1e-6) << middle;
}

TEST_F(CameraEvaluationTest, TheUpFromARollGivesTheRollBack) {
  // What the camera's up is recorded as (its twist about the viewing
  // direction) turns into the same up again.
  const XG_3dPoint location(10, -20, 5);
  const XG_3dPoint target(0, 0, 0);
  // Rolls beyond 180 are included because the twist has to come back in the same range: 200, not
  // -160.
  for (double roll : {0.0, 30.0, 90.0, 200.0, 315.0}) {
    const XG_3dVector up = CMarloCalculateViewport::UpFromRoll(location, target, roll);
    // The up has unit length and stands at right angles to the viewing direction, so it can go
    // into a camera without further correction.
    EXPECT_NEAR(1.0, up.Length(), kTolerance);
    EXPECT_NEAR(0.0, XG_DotProduct(up, target - location), kTolerance);
    EXPECT_NEAR(roll, TwistAngle(target - location, up), 1e-6) << roll;
  }
}

TEST_F(CameraEvaluationTest, AnUnkeyedRollKeepsTheViewsOwnTwist) {
  // A camera turned 30 degrees about its viewing direction, keyed without a
  // roll: evaluated again and again, it keeps its up.
  const XG_3dPoint location(30, -40, 10), target(0, 0, 10);
  XG_Xform turn;
  // The rotation takes radians. The viewing direction is (-30, 40, 0), which is level, so Z is at
  // right angles to it and stays so when turned.
  ASSERT_TRUE(turn.Rotation(30.0 * kPi / 180.0, target - location, location));
  const XG_3dVector up = turn * XG_3dVector(0, 0, 1);
  XG_Viewport vp = COrvexViewport::DefaultViewport();
  vp.SetCameraLocation(location);
  vp.SetCameraDirection(target - location);
  // The view is built by hand because NewView fixes the up at Z, and the twist is what this test
  // is about.
  vp.SetCameraUp(up);
  vp.SetTargetPoint(target);
  COrvexView* view = host.Doc().NewView(false, &vp);
  ASSERT_NE(nullptr, view);
  // The keys repeat the view's own location and target, so the roll is the one thing that could
  // change the up.
  KeyCamera(view, 0, location, target);
  // One tick on the single key and one past it. The second has a cache entry of its own, so its
  // camera is worked out afresh.
  for (double tick : {0.0, 2.5}) {
    XG_Viewport out;
    ASSERT_TRUE(Evaluate(view, tick, out));
    EXPECT_TRUE(Near(up, out.CameraUp())) << tick;
  }
}

TEST_F(CameraEvaluationTest, TheSceneBoxHoldsACamerasPath) {
  *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
  {
    // The reference to the document is held in a block of its own, so that it is let go before the
    // view is keyed and the box is measured.
    CMarloDocumentWrapperRef document;
    auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
    ASSERT_NE(nullptr, settings);
    settings->AnimationProperties()->SetStartTick(0);
    settings->AnimationProperties()->SetStopTick(10);
  }
  // The camera runs from the origin at 0 to (20, 0, 0) at 10 looking at
  // (0, 10, 0); ticks 0 and 5 are sampled: (0, 0, 0) and (10, 0, 0).
  COrvexView* view = NewView(XG_3dPoint(30, -40, 10), XG_3dPoint(0, 0, 10));
  // A spherical location would swing around the target; turned off, the camera runs straight along
  // X and is at (10, 0, 0) at tick 5.
  Settings(view, [](Marlo2SDK::IMarloViewProperties& p) { p.SetSpherical(false); });
  KeyCamera(view, 0, XG_3dPoint(0, 0, 0), XG_3dPoint(0, 10, 0));
  KeyCamera(view, 10, XG_3dPoint(20, 0, 0), XG_3dPoint(0, 10, 0));
  // The view was animated after the document was set up, so the cache has to gather again for the
  // scene box to find it.
  CoreContext().MarkEntityCacheDirty();

  CMarloSceneBoundingBox sceneBox;
  XG_BoundingBox box;
  // The box takes in the target as well as the sampled cameras; that is where y 10 comes from. The
  // stop tick is not sampled, or x would reach 20. Doubling about the centre (5, 5, 0) turns a
  // half size of 5 into 10, hence -5 to 15, while z has no extent and stays 0.
  sceneBox.BoundingBox(box, host.Doc());
  // (0, 0, 0) .. (10, 10, 0), doubled about its centre.
  EXPECT_TRUE(Near(XG_3dPoint(-5, -5, 0), box.m_min, 1e-6));
  EXPECT_TRUE(Near(XG_3dPoint(15, 15, 0), box.m_max, 1e-6));
  *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
}

}  // namespace
