#pragma once

// Tangent generators of the Hermite curves. A curve point does not store its
// tangents: each side of a point owns a generator that derives the tangent from
// the point and its two neighbours when the curve is built, so that moving a key
// reshapes its neighbours' segments as the chosen rule wants.

#include <cstddef>
#include <cstdint>

#include "CZVKFixAlloc.h"
#include "XG_3dPoint.h"
#include "XG_3dVector.h"

// The generator kinds as stored settings number them.
enum ZVKQvTangentKind {
  ZVKQvTangentLinear = 1,
  ZVKQvTangentCardinal = 2,
  ZVKQvTangentKochanekBartels = 3,
  ZVKQvTangentCustom = 4,
  ZVKQvTangentDiscontinuity = 5,
};

class IZVKQvHermiteTangentGenerator {
 public:
  virtual ~IZVKQvHermiteTangentGenerator() = default;

  // Curves are made with two generators a key, again at every evaluation of
  // some values (a distance travelled): they come from the fixed-size blocks.
  static void* operator new(std::size_t size) { return CZVKFixAlloc::Alloc(size); }
  static void operator delete(void* block) { CZVKFixAlloc::Free(block); }

  // The three points are always (previous, own, next); at a curve end the
  // interpolator passes a virtual neighbour.
  virtual XG_3dVector IncomingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                                      const XG_3dPoint& next) const = 0;
  virtual XG_3dVector OutgoingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                                      const XG_3dPoint& next) const = 0;
  // A step: the segment on this side is built flat.
  virtual bool IsDiscontinuity() const = 0;
  // Folds the generator's settings into a running CRC-32.
  virtual std::uint32_t DataCRC(std::uint32_t crc) const = 0;
};

class CZVKQvLinearHermiteTangentGenerator : public IZVKQvHermiteTangentGenerator {
 public:
  XG_3dVector IncomingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  XG_3dVector OutgoingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  bool IsDiscontinuity() const override { return false; }
  std::uint32_t DataCRC(std::uint32_t crc) const override;
};

// Tension 0 gives the Catmull-Rom tangent, tension 1 a zero tangent.
class CZVKQvCardinalSplineHermiteTangentGenerator : public IZVKQvHermiteTangentGenerator {
 public:
  explicit CZVKQvCardinalSplineHermiteTangentGenerator(double tension) : m_tension(tension) {}

  XG_3dVector IncomingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  XG_3dVector OutgoingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  bool IsDiscontinuity() const override { return false; }
  std::uint32_t DataCRC(std::uint32_t crc) const override;

  double Tension() const { return m_tension; }

 private:
  double m_tension;
};

class CZVKQvKochanekBartelsSplineHermiteTangentGenerator : public IZVKQvHermiteTangentGenerator {
 public:
  CZVKQvKochanekBartelsSplineHermiteTangentGenerator(double tension, double bias, double continuity)
      : m_tension(tension), m_bias(bias), m_continuity(continuity) {}

  XG_3dVector IncomingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  XG_3dVector OutgoingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  bool IsDiscontinuity() const override { return false; }
  std::uint32_t DataCRC(std::uint32_t crc) const override;

  double Tension() const { return m_tension; }
  double Bias() const { return m_bias; }
  double Continuity() const { return m_continuity; }

 private:
  double m_tension;
  double m_bias;
  double m_continuity;
};

// Explicit vectors; the points are ignored.
class CZVKQvCustomHermiteTangentGenerator : public IZVKQvHermiteTangentGenerator {
 public:
  CZVKQvCustomHermiteTangentGenerator(const XG_3dVector& incoming, const XG_3dVector& outgoing)
      : m_incoming(incoming), m_outgoing(outgoing) {}

  XG_3dVector IncomingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  XG_3dVector OutgoingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  bool IsDiscontinuity() const override { return false; }
  std::uint32_t DataCRC(std::uint32_t crc) const override;

 private:
  XG_3dVector m_incoming;
  XG_3dVector m_outgoing;
};

// A step: zero tangents, and the segment on its side is built flat.
class CZVKQvDiscontinuityGenerator : public IZVKQvHermiteTangentGenerator {
 public:
  XG_3dVector IncomingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  XG_3dVector OutgoingTangent(const XG_3dPoint& previous, const XG_3dPoint& own,
                              const XG_3dPoint& next) const override;
  bool IsDiscontinuity() const override { return true; }
  std::uint32_t DataCRC(std::uint32_t crc) const override;
};
