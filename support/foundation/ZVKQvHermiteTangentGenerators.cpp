/*
 * Computes the tangents of a Hermite curve at a point by several rules: the step to one neighbour,
 * a scaled chord between both, a weighted mix of the two steps, fixed vectors, or zero. The
 * incoming and outgoing sides are asked for separately, so a point can be smooth or have a corner.
 * The DataCRC methods chain settings into a running checksum, each result being the start value of
 * the next.
 */
#include "ZVKQvHermiteTangentGenerators.h"

#include "XG_CRC.h"

namespace {

// The generators without settings fingerprint the running value itself, seeded
// with a constant of their own, so that the two kinds still differ.
std::uint32_t CrcOfRunningValue(std::uint32_t seed, std::uint32_t crc) {
  // Here `crc` is the data and not the start value: its bytes are hashed on top of the seed, so
  // the result still depends on what was folded in before.
  return XG_CRC32(seed, sizeof crc, &crc);
}

std::uint32_t CrcOfDouble(std::uint32_t crc, double value) {
  return XG_CRC32(crc, sizeof value, &value);
}

// Goes component by component, so the memory layout of XG_3dVector has no influence on the
// checksum.
std::uint32_t CrcOfVector(std::uint32_t crc, const XG_3dVector& v) {
  crc = CrcOfDouble(crc, v.x);
  crc = CrcOfDouble(crc, v.y);
  return CrcOfDouble(crc, v.z);
}

}  // namespace

// The two sides differ when the steps do: with points at 0, 2 and 3 the incoming tangent is 2 and
// the outgoing one 1.
XG_3dVector CZVKQvLinearHermiteTangentGenerator::IncomingTangent(const XG_3dPoint& previous,
                                                                 const XG_3dPoint& own,
                                                                 const XG_3dPoint&) const {
  return own - previous;
}

XG_3dVector CZVKQvLinearHermiteTangentGenerator::OutgoingTangent(const XG_3dPoint&,
                                                                 const XG_3dPoint& own,
                                                                 const XG_3dPoint& next) const {
  return next - own;
}

std::uint32_t CZVKQvLinearHermiteTangentGenerator::DataCRC(std::uint32_t crc) const {
  return CrcOfRunningValue(0xC767D5BAu, crc);
}

XG_3dVector CZVKQvCardinalSplineHermiteTangentGenerator::IncomingTangent(
    const XG_3dPoint& previous, const XG_3dPoint&, const XG_3dPoint& next) const {
  // With neighbours at 0 and 4, tension 0 gives 2 and tension 0.5 gives 1; the own point does not
  // matter.
  return (next - previous) * ((1.0 - m_tension) * 0.5);
}

XG_3dVector CZVKQvCardinalSplineHermiteTangentGenerator::OutgoingTangent(
    const XG_3dPoint& previous, const XG_3dPoint& own, const XG_3dPoint& next) const {
  // Both sides share one vector, so the tangent does not break at the point.
  return IncomingTangent(previous, own, next);
}

std::uint32_t CZVKQvCardinalSplineHermiteTangentGenerator::DataCRC(std::uint32_t crc) const {
  return CrcOfDouble(crc, m_tension);
}

// With all three settings at 0 both weights are 0.5, which is the cardinal tangent of tension 0.
// With only continuity at -1 the weights are 1 and 0, which is the linear incoming tangent.
XG_3dVector CZVKQvKochanekBartelsSplineHermiteTangentGenerator::IncomingTangent(
    const XG_3dPoint& previous, const XG_3dPoint& own, const XG_3dPoint& next) const {
  const double t = m_tension, b = m_bias, c = m_continuity;
  return (own - previous) * ((1.0 - t) * (1.0 - c) * (1.0 + b) * 0.5) +
         (next - own) * ((1.0 - t) * (1.0 + c) * (1.0 - b) * 0.5);
}

XG_3dVector CZVKQvKochanekBartelsSplineHermiteTangentGenerator::OutgoingTangent(
    const XG_3dPoint& previous, const XG_3dPoint& own, const XG_3dPoint& next) const {
  const double t = m_tension, b = m_bias, c = m_continuity;
  // The signs of `c` are swapped against IncomingTangent, so the two sides agree at continuity 0
  // and can part otherwise.
  return (own - previous) * ((1.0 - t) * (1.0 + c) * (1.0 + b) * 0.5) +
         (next - own) * ((1.0 - t) * (1.0 - c) * (1.0 - b) * 0.5);
}

std::uint32_t CZVKQvKochanekBartelsSplineHermiteTangentGenerator::DataCRC(std::uint32_t crc) const {
  // The order is part of the fingerprint: folding the same values in another order gives another
  // checksum.
  crc = CrcOfDouble(crc, m_tension);
  crc = CrcOfDouble(crc, m_bias);
  return CrcOfDouble(crc, m_continuity);
}

XG_3dVector CZVKQvCustomHermiteTangentGenerator::IncomingTangent(const XG_3dPoint&,
                                                                 const XG_3dPoint&,
                                                                 const XG_3dPoint&) const {
  return m_incoming;
}

XG_3dVector CZVKQvCustomHermiteTangentGenerator::OutgoingTangent(const XG_3dPoint&,
                                                                 const XG_3dPoint&,
                                                                 const XG_3dPoint&) const {
  return m_outgoing;
}

std::uint32_t CZVKQvCustomHermiteTangentGenerator::DataCRC(std::uint32_t crc) const {
  return CrcOfVector(CrcOfVector(crc, m_incoming), m_outgoing);
}

XG_3dVector CZVKQvDiscontinuityGenerator::IncomingTangent(const XG_3dPoint&, const XG_3dPoint&,
                                                          const XG_3dPoint&) const {
  // Zero alone does not mark a step, since a cardinal tangent of tension 1 is zero too;
  // IsDiscontinuity tells them apart.
  return XG_3dVector::ZeroVector;
}

XG_3dVector CZVKQvDiscontinuityGenerator::OutgoingTangent(const XG_3dPoint&, const XG_3dPoint&,
                                                          const XG_3dPoint&) const {
  return XG_3dVector::ZeroVector;
}

std::uint32_t CZVKQvDiscontinuityGenerator::DataCRC(std::uint32_t crc) const {
  return CrcOfRunningValue(0xBE644506u, crc);
}
