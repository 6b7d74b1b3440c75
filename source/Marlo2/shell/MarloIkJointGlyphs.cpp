/*
 * Builds the marks that show how an IK joint can rotate, translate, scale or turn as a ball, and
 * draws them in a viewport. A glyph with a direction is laid out along local Z, turned to the
 * joint's axis, placed by the pivot frame and stored as world-space primitives. Building needs no
 * viewport; the draw functions build a glyph on the stack, from freshly read constraints where
 * bounds matter, and send its primitives out, so nothing is kept between draws.
 */
#include "shell/MarloIkJointGlyphs.h"

#include <COrvexViewport.h>
#include <XG_Interval.h>
#include <XG_Plane.h>

#include <cmath>

#include "IMarloObjectConstraints.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesToRadians = kPi / 180.0;

// A cylinder whose axis leans off its base's normal is no right cylinder;
// relative to its length.
constexpr double kLeanTolerance = 1.0e-9;

// The local-to-world transform M x O of a glyph whose main axis is turned
// to the axis code; false for a code that names no axis.
bool GlyphToWorld(int axis, bool scalingGlyph, const XG_Xform& pivotFrame, XG_Xform& toWorld) {
  XG_Xform turn;
  switch (axis) {
    case 0: {
      // A quarter turn about +Y takes local Z to the frame's X and local X to its -Z.
      turn.Rotation(0.5 * kPi, XG_3dVector(0.0, 1.0, 0.0), XG_3dPoint(0.0, 0.0, 0.0));
      if (scalingGlyph) {
        XG_Xform first;
        first.Rotation(0.5 * kPi, XG_3dVector(0.0, 0.0, 1.0), XG_3dPoint(0.0, 0.0, 0.0));
        // The right-hand factor acts first. Together the two turns take X, Y, Z to Y, Z, X, so the
        // scaling glyph's arcs, drawn in local YZ, end up in the frame's ZX plane.
        turn = turn * first;
      }
      break;
    }
    case 1:
      // About -X the quarter turn takes Z to +Y; about +X it would take it to -Y.
      turn.Rotation(0.5 * kPi, XG_3dVector(-1.0, 0.0, 0.0), XG_3dPoint(0.0, 0.0, 0.0));
      break;
    case 2:
      break;
    default:
      return false;
  }
  // The turn acts before the pivot frame, so the axis code means the frame's own axes, not the
  // world's.
  toWorld = pivotFrame * turn;
  return true;
}

// A circle parallel to the local XY plane.
XG_Circle FlatCircle(double z, double radius) {
  return XG_Circle(XG_3dPoint(0.0, 0.0, z), radius);
}

// An arc across +Y and +Z (its normal +X), angles in degrees.
XG_Arc UprightArc(const XG_3dPoint& centre, double fromDegrees, double toDegrees) {
  XG_Arc arc;
  arc.Create(XG_Plane(centre, XG_3dVector(0.0, 1.0, 0.0), XG_3dVector(0.0, 0.0, 1.0)), 0.5,
             XG_Interval(fromDegrees * kDegreesToRadians, toDegrees * kDegreesToRadians));
  return arc;
}

}  // namespace

// ---- CMarloIkJointGlyph ----------------------------------------------------

CMarloGlyphPrimitive& CMarloIkJointGlyph::Next() {
  // The fullest glyphs take 12 primitives: the bounded rotation glyph (6 for its two ends, 3
  // joining lines, 3 for the indicator) and the scaling glyph (4 arcs, 8 lines). A builder that
  // adds more must stay within kCapacity.
  assert(m_count < kCapacity && "a glyph has at most kCapacity primitives");
  return m_primitives[m_count++];
}

void CMarloIkJointGlyph::AddLine(const XG_Xform& toWorld, const XG_3dPoint& from,
                                 const XG_3dPoint& to) {
  CMarloGlyphPrimitive& p = Next();
  p.kind = CMarloGlyphPrimitive::Line;
  p.line = XG_Line(toWorld * from, toWorld * to);
}

void CMarloIkJointGlyph::AddArc(const XG_Xform& toWorld, const XG_Arc& arc) {
  XG_Arc placed = arc;
  // Transforming a copy before Next is called means that a shape the transform refuses takes no
  // slot, and the glyph's other primitives are still added.
  if (!placed.Transform(toWorld)) return;
  CMarloGlyphPrimitive& p = Next();
  p.kind = CMarloGlyphPrimitive::Arc;
  p.arc = placed;
}

void CMarloIkJointGlyph::AddCircle(const XG_Xform& toWorld, const XG_Circle& circle) {
  XG_Circle placed = circle;
  if (!placed.Transform(toWorld)) return;
  CMarloGlyphPrimitive& p = Next();
  p.kind = CMarloGlyphPrimitive::Circle;
  p.circle = placed;
}

// The toolkit's own cylinder transform refuses height 0, which a glyph needs
// when a bound meets the value; so the base and the top centre are placed
// separately.
void CMarloIkJointGlyph::AddCylinder(const XG_Xform& toWorld, const XG_Circle& base,
                                     double height) {
  XG_Circle bottom = base;
  if (!bottom.Transform(toWorld)) return;
  const XG_3dPoint top = toWorld * (base.plane.origin + base.plane.zaxis * height);
  const XG_3dVector axis = top - bottom.plane.origin;
  const double length = axis.Length();
  // With a unit normal, the cross product's length is the cylinder's length times the sine of the
  // lean, so the limit does not depend on size. At height 0 both sides are 0, and the strict
  // comparison lets the cylinder through.
  if (XG_CrossProduct(axis, bottom.plane.zaxis).Length() > kLeanTolerance * length) return;
  CMarloGlyphPrimitive& p = Next();
  p.kind = CMarloGlyphPrimitive::Cylinder;
  p.cylinder.circle = bottom;
  // A negative height must stay negative: the translation glyph uses one to reach back from its
  // upper bound.
  p.cylinder.height = XG_DotProduct(axis, bottom.plane.zaxis) < 0.0 ? -length : length;
}

void CMarloIkJointGlyph::AddSphere(const XG_Xform& toWorld, const XG_Sphere& sphere) {
  XG_Sphere placed = sphere;
  if (!placed.Transform(toWorld)) return;
  CMarloGlyphPrimitive& p = Next();
  p.kind = CMarloGlyphPrimitive::Sphere;
  p.sphere = placed;
}

// ---- Inputs ----------------------------------------------------------------

CMarloJointGlyphRange CMarloJointGlyphRange::Rotation(
    const Marlo2SDK::IMarloObjectConstraints& constraints) {
  CMarloJointGlyphRange range;
  range.boundsEnabled = constraints.JointBoundsEnabled();
  // The six values are used as lower and upper pairs by axis: axis 1 has bounds[2] and bounds[3].
  double* b = range.bounds;
  constraints.JointRotationBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
  range.value = constraints.IkRotation();
  return range;
}

CMarloJointGlyphRange CMarloJointGlyphRange::Translation(
    const Marlo2SDK::IMarloObjectConstraints& constraints) {
  CMarloJointGlyphRange range;
  range.boundsEnabled = constraints.JointBoundsEnabled();
  double* b = range.bounds;
  constraints.JointTranslationBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
  range.value = constraints.IkTranslation();
  return range;
}

// Only the exact masks 2 and 4 are singled out; 0, 1 and combined masks such as 6 give axis 0.
int JointGlyphAxis(int axisMask) {
  if (axisMask == 2) return 1;
  if (axisMask == 4) return 2;
  return 0;
}

// ---- Building --------------------------------------------------------------

void MakeRotationJointGlyph(int axis, const XG_Xform& pivotFrame,
                            const CMarloJointGlyphRange& range, CMarloIkJointGlyph& glyph) {
  // Clearing comes before the axis test, so a bad code leaves an empty glyph and not the previous
  // one.
  glyph.Clear();
  XG_Xform toWorld;
  if (!GlyphToWorld(axis, false, pivotFrame, toWorld)) return;

  constexpr double kRadius = 0.5, kHeight = 2.5;
  const XG_3dPoint bottomCentre(0.0, 0.0, 0.0), topCentre(0.0, 0.0, kHeight);
  const XG_3dPoint indicatorBottom(2.0 * kRadius, 0.0, 0.0);
  const XG_3dPoint indicatorTop(2.0 * kRadius, 0.0, kHeight);

  if (range.boundsEnabled) {
    const double v = range.value[axis];
    // With bounds of -30 and 90 degrees and a value of 20, the arc runs from -50 to 70: the wedge
    // shifts against the fixed indicator as the value changes.
    const double from = range.bounds[2 * axis] - v, to = range.bounds[2 * axis + 1] - v;
    // Angle 0 lies on +X, under the indicator: the current value.
    XG_Arc ends[2];
    for (XG_Arc& end : ends) {
      end.Create(FlatCircle(0.0, kRadius),
                 XG_Interval(from * kDegreesToRadians, to * kDegreesToRadians));
    }
    // Both arcs were made at z = 0. Lifting the first makes ends[0] the top and ends[1] the
    // bottom.
    ends[0].plane.SetOrigin(topCentre);
    for (const XG_Arc& end : ends) {
      glyph.AddLine(toWorld, end.Center(), end.StartPoint());
      glyph.AddLine(toWorld, end.Center(), end.EndPoint());
      glyph.AddArc(toWorld, end);
    }
    glyph.AddLine(toWorld, ends[0].Center(), ends[1].Center());
    glyph.AddLine(toWorld, ends[0].StartPoint(), ends[1].StartPoint());
    glyph.AddLine(toWorld, ends[0].EndPoint(), ends[1].EndPoint());
  } else {
    glyph.AddCylinder(toWorld, FlatCircle(0.0, kRadius), kHeight);
  }
  glyph.AddLine(toWorld, indicatorBottom, indicatorTop);
  glyph.AddLine(toWorld, topCentre, indicatorTop);
  glyph.AddLine(toWorld, bottomCentre, indicatorBottom);
}

void MakeTranslationJointGlyph(int axis, const XG_Xform& pivotFrame,
                               const CMarloJointGlyphRange& range, CMarloIkJointGlyph& glyph) {
  glyph.Clear();
  XG_Xform toWorld;
  if (!GlyphToWorld(axis, false, pivotFrame, toWorld)) return;

  // Without bounds the circles stand for the bounds at 0 and 1 around a
  // value at 0.5.
  double lower = 0.0, upper = 1.0, thinHeight = -0.5, thickHeight = 0.5;
  if (range.boundsEnabled) {
    const double x = range.value[axis];
    const double min = range.bounds[2 * axis], max = range.bounds[2 * axis + 1];
    lower = min - x;
    upper = max - x;
    // Both cylinders end at local 0, the current value. For bounds 0 and 10 and a value of 3, the
    // thin one starts at 7 with height -7 and the thick one at -3 with height 3.
    thinHeight = x - max;
    thickHeight = x - min;
  }
  glyph.AddCylinder(toWorld, FlatCircle(upper, 0.25), thinHeight);
  glyph.AddCylinder(toWorld, FlatCircle(lower, 0.5), thickHeight);
  glyph.AddCircle(toWorld, FlatCircle(upper, 1.0));
  glyph.AddCircle(toWorld, FlatCircle(lower, 1.0));
}

void MakeScalingJointGlyph(int axis, const XG_Xform& pivotFrame, CMarloIkJointGlyph& glyph) {
  glyph.Clear();
  XG_Xform toWorld;
  if (!GlyphToWorld(axis, true, pivotFrame, toWorld)) return;

  // Angles 0 to -180 and 0 to 180 both lead from +Y to -Y, one below and one above, so joining
  // like ends gives straight sides that do not cross.
  const XG_Arc a1 = UprightArc(XG_3dPoint(0.0, 0.0, 0.0), 0.0, -180.0);
  const XG_Arc a2 = UprightArc(XG_3dPoint(0.0, 0.0, 2.5), 0.0, 180.0);
  const XG_Arc a3 = UprightArc(XG_3dPoint(0.5, 0.0, 0.0), 0.0, -180.0);
  const XG_Arc a4 = UprightArc(XG_3dPoint(0.5, 0.0, 2.5), 0.0, 180.0);
  for (const XG_Arc* arc : {&a1, &a2, &a3, &a4}) glyph.AddArc(toWorld, *arc);
  // The first two pairs close the outlines at x = 0 and x = 0.5; the last two tie them together at
  // the bottom and the top.
  const XG_Arc* const joined[4][2] = {{&a1, &a2}, {&a3, &a4}, {&a3, &a1}, {&a4, &a2}};
  for (const auto& pair : joined) {
    glyph.AddLine(toWorld, pair[0]->StartPoint(), pair[1]->StartPoint());
    glyph.AddLine(toWorld, pair[0]->EndPoint(), pair[1]->EndPoint());
  }
}

void MakeBallJointSphere(const XG_Xform& pivotFrame, CMarloIkJointGlyph& glyph) {
  glyph.Clear();
  // A sphere has no main axis, so the pivot frame is used without a turn.
  glyph.AddSphere(pivotFrame, XG_Sphere(XG_3dPoint(0.0, 0.0, 0.0), 1.0));
}

// ---- Drawing ---------------------------------------------------------------

void DrawJointGlyph(COrvexViewport& viewport, const CMarloIkJointGlyph& glyph) {
  for (const CMarloGlyphPrimitive& p : glyph) {
    // The kind tells which member was filled. A new kind needs a case here, or it is skipped
    // without notice.
    switch (p.kind) {
      case CMarloGlyphPrimitive::Line:
        viewport.DrawLine(p.line.from, p.line.to);
        break;
      case CMarloGlyphPrimitive::Arc:
        viewport.DrawArc(p.arc);
        break;
      case CMarloGlyphPrimitive::Circle:
        viewport.DrawCircle(p.circle);
        break;
      case CMarloGlyphPrimitive::Cylinder:
        viewport.DrawCylinder(p.cylinder);
        break;
      case CMarloGlyphPrimitive::Sphere:
        viewport.DrawSphere(p.sphere);
        break;
    }
  }
}

void DrawRotationJointGlyph(COrvexViewport& viewport, int axis, const XG_Xform& pivotFrame,
                            const Marlo2SDK::IMarloObjectConstraints& constraints) {
  CMarloIkJointGlyph glyph;
  MakeRotationJointGlyph(axis, pivotFrame, CMarloJointGlyphRange::Rotation(constraints), glyph);
  DrawJointGlyph(viewport, glyph);
}

void DrawTranslationJointGlyph(COrvexViewport& viewport, int axis, const XG_Xform& pivotFrame,
                               const Marlo2SDK::IMarloObjectConstraints& constraints) {
  CMarloIkJointGlyph glyph;
  MakeTranslationJointGlyph(axis, pivotFrame, CMarloJointGlyphRange::Translation(constraints),
                            glyph);
  DrawJointGlyph(viewport, glyph);
}

void DrawScalingJointGlyph(COrvexViewport& viewport, int axis, const XG_Xform& pivotFrame) {
  CMarloIkJointGlyph glyph;
  MakeScalingJointGlyph(axis, pivotFrame, glyph);
  DrawJointGlyph(viewport, glyph);
}

void DrawBallJointGlyph(COrvexViewport& viewport, const XG_Xform& pivotFrame) {
  CMarloIkJointGlyph glyph;
  MakeBallJointSphere(pivotFrame, glyph);
  DrawJointGlyph(viewport, glyph);
}
