#pragma once

// The wire glyphs that mark the joints of IK chains in the views: what kind
// of joint it is, its free axis and, with joint bounds on, its allowed range
// around the current joint value.
//
// Each glyph is made in a local frame whose main axis is +Z, turned so that
// the main axis follows the joint's free axis, and placed by the entity's
// pivot frame M (lengths are local units, so a scaled M scales the glyph).
// The Make* functions build a glyph as a list of world-space primitives; the
// Draw* functions build it and draw it with the viewport's operations in the
// current draw colour, which the caller sets.
//
// Axis codes: 0 x, 1 y, 2 z. The code turns the glyph:
//   0   90 degrees about +Y (scaling glyph: 90 about +Z first, then 90 about +Y)
//   1   90 degrees about -X
//   2   no turn
// Any other code makes an empty glyph (the ball glyph has no axis).
//
// Round parts (arcs, circles, cylinders, spheres) stay round only under a
// pivot frame that scales all directions alike; under any other frame they
// are left out and the lines are drawn alone.

#include <XG_Arc.h>
#include <XG_Circle.h>
#include <XG_Cylinder.h>
#include <XG_Line.h>
#include <XG_Sphere.h>
#include <XG_Xform.h>

#include <cassert>
#include <cstddef>

class COrvexViewport;
namespace Marlo2SDK {
class IMarloObjectConstraints;
}

// One drawing step of a glyph, in world coordinates; only the member of its
// kind is meaningful.
struct CMarloGlyphPrimitive {
  enum eKind { Line, Arc, Circle, Cylinder, Sphere };
  eKind kind = Line;
  XG_Line line;
  XG_Arc arc;
  XG_Circle circle;
  // May have height 0 (translation bounds equal to the value); such a
  // cylinder draws nothing.
  XG_Cylinder cylinder;
  XG_Sphere sphere;
};

// The primitives of one glyph in drawing order. Fixed capacity, so building a
// glyph for every joint of every frame allocates nothing.
class CMarloIkJointGlyph {
 public:
  // The largest glyph: the rotation glyph with bounds (two arcs, ten lines).
  static constexpr std::size_t kCapacity = 12;

  std::size_t Count() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  const CMarloGlyphPrimitive& operator[](std::size_t i) const {
    assert(i < m_count && "glyph primitive out of range");
    return m_primitives[i];
  }
  const CMarloGlyphPrimitive* begin() const { return m_primitives; }
  const CMarloGlyphPrimitive* end() const { return m_primitives + m_count; }
  void Clear() { m_count = 0; }

  // Each takes local geometry and the local-to-world transform; round parts
  // that the transform does not keep round are left out.
  void AddLine(const XG_Xform& toWorld, const XG_3dPoint& from, const XG_3dPoint& to);
  void AddArc(const XG_Xform& toWorld, const XG_Arc& arc);
  void AddCircle(const XG_Xform& toWorld, const XG_Circle& circle);
  void AddCylinder(const XG_Xform& toWorld, const XG_Circle& base, double height);
  void AddSphere(const XG_Xform& toWorld, const XG_Sphere& sphere);

 private:
  CMarloGlyphPrimitive& Next();

  CMarloGlyphPrimitive m_primitives[kCapacity];
  std::size_t m_count = 0;
};

// A joint's bounds and current value of one kind, as the object constraints
// hold them: degrees for rotation, local units for translation.
struct CMarloJointGlyphRange {
  // JointBoundsEnabled; when off the bounds and value are not used.
  bool boundsEnabled = false;
  // x min, x max, y min, y max, z min, z max.
  double bounds[6] = {-100.0, 100.0, -100.0, 100.0, -100.0, 100.0};
  // IkRotation or IkTranslation: x, y, z.
  XG_3dPoint value{0.0, 0.0, 0.0};

  static CMarloJointGlyphRange Rotation(const Marlo2SDK::IMarloObjectConstraints& constraints);
  static CMarloJointGlyphRange Translation(const Marlo2SDK::IMarloObjectConstraints& constraints);
};

// The axis code of a joint's axis mask (bit 0 x, bit 1 y, bit 2 z): exactly
// y gives 1, exactly z gives 2, any other mask 0.
int JointGlyphAxis(int axisMask);

// ---- Building (the glyph is emptied first)
// A cylinder of radius 0.5 and height 2.5 on the origin, its two end circles
// and an indicator line at radius 1. With bounds on, the ends become arcs from
// (min - v) to (max - v) degrees of the axis, v its current rotation, with
// spokes from the centres to the arcs' ends and lines joining the two ends.
void MakeRotationJointGlyph(int axis, const XG_Xform& pivotFrame,
                            const CMarloJointGlyphRange& range, CMarloIkJointGlyph& glyph);
// Two cylinders (radius 0.25 from z 1 down to 0.5, radius 0.5 from 0 up to
// 0.5) and two circles of radius 1 at z 1 and 0. With bounds on, the circles
// move to (max - x) and (min - x), x the current translation, and both
// cylinders reach from them to the origin.
void MakeTranslationJointGlyph(int axis, const XG_Xform& pivotFrame,
                               const CMarloJointGlyphRange& range, CMarloIkJointGlyph& glyph);
// Four half circles of radius 0.5 across +Y and +Z (two at z 0 bending down,
// two at z 2.5 bending up, the second pair moved 0.5 along x) and eight lines
// joining their ends.
void MakeScalingJointGlyph(int axis, const XG_Xform& pivotFrame, CMarloIkJointGlyph& glyph);
// A sphere of radius 1 on the origin, placed by the pivot frame.
void MakeBallJointSphere(const XG_Xform& pivotFrame, CMarloIkJointGlyph& glyph);

// ---- Drawing into the frame of the viewport's view (nothing outside one)
void DrawJointGlyph(COrvexViewport& viewport, const CMarloIkJointGlyph& glyph);
// The glyphs above with the bounds and value of the object constraints.
void DrawRotationJointGlyph(COrvexViewport& viewport, int axis, const XG_Xform& pivotFrame,
                            const Marlo2SDK::IMarloObjectConstraints& constraints);
void DrawTranslationJointGlyph(COrvexViewport& viewport, int axis, const XG_Xform& pivotFrame,
                               const Marlo2SDK::IMarloObjectConstraints& constraints);
void DrawScalingJointGlyph(COrvexViewport& viewport, int axis, const XG_Xform& pivotFrame);
void DrawBallJointGlyph(COrvexViewport& viewport, const XG_Xform& pivotFrame);
