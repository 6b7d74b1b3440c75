#pragma once

// A host with a document for tests of the transform evaluator and posing:
// boxes animated through the SDK, keys and settings written through short-
// lived handles (which commit as they go), hand-made matrices to compare
// with, and a comparison that prints both transforms in full.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>
#include <XG_Xform.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloXformCache.h"
#include "shared/MarloHostLookups.h"

namespace marlo_motion_testing {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// Entries of products of a few rotations and translations of size 10 agree
// to about 1e-14; 1e-9 leaves room and still catches a wrong angle or pivot.
constexpr double kXformTolerance = 1e-9;

constexpr double kPi = 3.14159265358979323846;

inline std::string XformText(const XG_Xform& x) {
  std::ostringstream text;
  text.precision(12);
  for (const auto& row : x.m_xform) {
    text << "\n  ";
    for (double entry : row) text << entry << "  ";
  }
  return text.str();
}

inline ::testing::AssertionResult XformsNear(const XG_Xform& expected, const XG_Xform& actual,
                                             double tolerance = kXformTolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!(std::fabs(expected[r][c] - actual[r][c]) <= tolerance)) {
        return ::testing::AssertionFailure()
               << "entry [" << r << "][" << c << "] differs"
               << "\nexpected:" << XformText(expected) << "\nactual:" << XformText(actual);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The same transform to the last bit: a cache or a replay must give what the
// evaluation gives.
inline ::testing::AssertionResult SameBits(const XG_Xform& expected, const XG_Xform& actual) {
  if (std::memcmp(expected.m_xform, actual.m_xform, sizeof expected.m_xform) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected\n"
                                       << XformText(expected) << "\nactual\n"
                                       << XformText(actual);
}

inline std::string PointText(const XG_3dPoint& p) {
  std::ostringstream out;
  out.precision(12);
  out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

// Each coordinate within the tolerance.
inline ::testing::AssertionResult PointsNear(const XG_3dPoint& expected, const XG_3dPoint& actual,
                                             double tolerance = kXformTolerance) {
  if (std::fabs(expected.x - actual.x) <= tolerance &&
      std::fabs(expected.y - actual.y) <= tolerance &&
      std::fabs(expected.z - actual.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected " << PointText(expected) << ", actual " << PointText(actual);
}

// Hand-made matrices, written out entry by entry rather than through the
// toolkit's rotation, so that a fault there shows.
inline XG_Xform Rx(double degrees) {
  const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
  const double m[4][4] = {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}};
  return XG_Xform(m);
}
inline XG_Xform Ry(double degrees) {
  const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
  const double m[4][4] = {{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}};
  return XG_Xform(m);
}
inline XG_Xform Rz(double degrees) {
  const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
  const double m[4][4] = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  return XG_Xform(m);
}
inline XG_Xform Tr(double x, double y, double z) {
  const double m[4][4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}};
  return XG_Xform(m);
}
inline XG_Xform Sc(double x, double y, double z) {
  const double m[4][4] = {{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}};
  return XG_Xform(m);
}

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearTransformCache(); }
  void TearDown() override { ClearTransformCache(); }

  // An animated box between the corners: its pivot frame is the translation
  // to the box's centre, its animation transform the identity.
  GUID Box(const XG_3dPoint& min, const XG_3dPoint& max) {
    const COrvexObject* box = host.AddBox(min, max);
    EXPECT_NE(nullptr, box);
    const GUID id = box->ModelObjectId();
    Edit(id, [](Marlo2SDK::CMarloSmartObject&) {});
    return id;
  }
  // A unit box centred on the point.
  GUID BoxAt(double x, double y, double z) {
    return Box(XG_3dPoint(x - 0.5, y - 0.5, z - 0.5), XG_3dPoint(x + 0.5, y + 0.5, z + 0.5));
  }

  // Runs the edit on a fresh animated handle, committed when it goes.
  void Edit(const GUID& id, const std::function<void(Marlo2SDK::CMarloSmartObject&)>& edit) {
    Marlo2SDK::CMarloSmartObject handle(id);
    handle.Animate();
    edit(handle);
  }
  void Settings(const GUID& id,
                const std::function<void(Marlo2SDK::IMarloObjectProperties&)>& edit) {
    Edit(id, [&](Marlo2SDK::CMarloSmartObject& handle) { edit(*handle.ObjectProperties()); });
  }
  void Key(const GUID& id, int tick, const GUID& property, double value, int weighting = 0) {
    Edit(id, [&](Marlo2SDK::CMarloSmartObject& handle) {
      Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
      if (keyframe == nullptr) keyframe = keyframes->AddKeyframe(tick);
      Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(property);
      if (parameter == nullptr) parameter = keyframe->AddParameter(property);
      parameter->SetValue(CQvVukVariant(value));
      parameter->SetWeighting(weighting);
    });
  }
  void KeyPosition(const GUID& id, int tick, double x, double y, double z) {
    Key(id, tick, Ids::TranslationX, x);
    Key(id, tick, Ids::TranslationY, y);
    Key(id, tick, Ids::TranslationZ, z);
  }
  void KeyRotation(const GUID& id, int tick, double x, double y, double z) {
    Key(id, tick, Ids::RotationX, x);
    Key(id, tick, Ids::RotationY, y);
    Key(id, tick, Ids::RotationZ, z);
  }
  void KeyScale(const GUID& id, int tick, double x, double y, double z) {
    Key(id, tick, Ids::ScaleX, x);
    Key(id, tick, Ids::ScaleY, y);
    Key(id, tick, Ids::ScaleZ, z);
  }
  void Link(const GUID& child, const GUID& parent) {
    Settings(child, [&](Marlo2SDK::IMarloObjectProperties& p) { p.SetParentUuid(parent); });
  }

  // The evaluator's result from the identity; fails the test when it
  // refuses.
  XG_Xform Evaluate(const GUID& id, double tick, bool useCache = false) {
    XG_Xform xform;
    CMarloCalculateXform evaluator(id, useCache, false);
    EXPECT_TRUE(evaluator.Calculate(tick, xform));
    return xform;
  }

  orvex::testing::OrvexHostFixture host;
};

}  // namespace marlo_motion_testing
