/*
 * Keeps the point list common to Hermite curves and turns each point's generators into the
 * tangents it answers. Insertion and removal only change the list and clear the sorted and built
 * flags; sorting is left to the derived class and happens when a tangent or a distinct x is asked
 * for. Tangents depend on neighbours by array index, so the list has to be in order before they
 * are computed. Points dropped by a clear wait in a spare list, from which insertion draws before
 * it allocates.
 */
#include "CZVKQvHermiteInterpolator.h"

#include <cmath>

#include "XG_CRC.h"

namespace {

template <class T>
std::uint32_t CrcOf(std::uint32_t crc, const T& value) {
  return XG_CRC32(crc, sizeof value, &value);
}

}  // namespace

CZVKQvHermitePoint::~CZVKQvHermitePoint() {
  delete m_outgoing;
  delete m_incoming;
  m_incoming = nullptr;
  m_outgoing = nullptr;
}

CZVKQvHermiteInterpolator::~CZVKQvHermiteInterpolator() {
  for (int i = 0; i < m_points.Count(); ++i) delete m_points[i];
  m_points.Empty();
  for (int i = 0; i < m_sparePoints.Count(); ++i) delete m_sparePoints[i];
  m_sparePoints.Empty();
}

void CZVKQvHermiteInterpolator::RemoveAllPoints() {
  for (int i = 0; i < m_points.Count(); ++i) {
    CZVKQvHermitePoint* point = m_points[i];
    // A spare point holds no generators: insertion overwrites both pointers without deleting what
    // they held.
    delete point->m_incoming;
    delete point->m_outgoing;
    point->m_incoming = nullptr;
    point->m_outgoing = nullptr;
    // When the spare list can't grow, the point is freed here, since emptying m_points drops the
    // last pointer to it.
    if (!m_sparePoints.Append(point)) delete point;
  }
  m_points.Empty();
  m_sorted = false;
  m_built = false;
  // Ids start again at 0, so an id kept from before the clear may name a different point
  // afterwards.
  m_nextId = 0;
}

double CZVKQvHermiteInterpolator::Evaluate(double) { return 0.0; }

double CZVKQvHermiteInterpolator::FreeX(double x, int) { return x; }

std::uint32_t CZVKQvHermiteInterpolator::PointCRC(std::uint32_t crc, const CZVKQvHermitePoint& p) {
  crc = CrcOf(crc, p.m_position.x);
  crc = CrcOf(crc, p.m_position.y);
  crc = CrcOf(crc, p.m_position.z);
  // A side without a generator adds nothing to the sum.
  if (p.m_incoming != nullptr) crc = p.m_incoming->DataCRC(crc);
  if (p.m_outgoing != nullptr) crc = p.m_outgoing->DataCRC(crc);
  crc = CrcOf(crc, p.m_easeIn);
  crc = CrcOf(crc, p.m_easeOut);
  // Summed as one byte of 0 or 1, so the result doesn't hang on how bool is stored.
  const unsigned char plateau = p.m_plateau ? 1 : 0;
  crc = CrcOf(crc, plateau);
  return CrcOf(crc, p.m_plateauThreshold);
}

std::uint32_t CZVKQvHermiteInterpolator::DataCRC() const {
  std::uint32_t crc = 0x354B1150u;
  // Points enter in their current array order; with no points the seed itself is the answer.
  for (int i = 0; i < m_points.Count(); ++i) crc = PointCRC(crc, *m_points[i]);
  return crc;
}

double CZVKQvHermiteInterpolator::DistinctX(double x) {
  if (!m_sorted) SortPoints();
  return FreeX(x, 0);
}

int CZVKQvHermiteInterpolator::InsertPoint(double x, double y, double z,
                                           IZVKQvHermiteTangentGenerator* incoming,
                                           IZVKQvHermiteTangentGenerator* outgoing, double easeIn,
                                           double easeOut, bool plateau, double plateauThreshold) {
  // Each generator belongs to one side of one point.
  if (incoming != nullptr && incoming == outgoing) {
    // Deleted once and refused, because the point's destructor would delete the same object twice.
    delete incoming;
    return -1;
  }
  if (RequiresDistinctX()) x = DistinctX(x);
  CZVKQvHermitePoint* point = nullptr;
  if (m_sparePoints.Count() > 0) {
    point = m_sparePoints[m_sparePoints.Count() - 1];
    m_sparePoints.Remove(m_sparePoints.Count() - 1);
  } else {
    point = new CZVKQvHermitePoint;
  }
  // A spare point still carries its former values, so every field is set anew.
  point->m_position = {x, y, z};
  point->m_owner = this;
  point->m_incoming = incoming;
  point->m_outgoing = outgoing;
  point->m_id = m_nextId;
  point->m_easeIn = easeIn;
  point->m_easeOut = easeOut;
  point->m_plateau = plateau;
  point->m_plateauThreshold = plateauThreshold;
  if (!m_points.Append(point)) {
    // The point's destructor deletes both generators too, which keeps the promise that a failed
    // insertion consumes them.
    delete point;
    return -1;
  }
  ++m_nextId;
  m_sorted = false;
  m_built = false;
  return point->m_id;
}

int CZVKQvHermiteInterpolator::IndexOfId(int id) const {
  // Ids are handed out in insertion order, so until a sort moves points the id is also the index.
  // The id is compared because after a sort it may not be: with x 5 then 2 sorted by x, id 0 sits
  // at index 1 and the scan finds it.
  if (id >= 0 && id < m_points.Count() && m_points[id]->m_id == id) return id;
  for (int i = 0; i < m_points.Count(); ++i) {
    if (m_points[i]->m_id == id) return i;
  }
  return -1;
}

XG_3dPoint CZVKQvHermiteInterpolator::PointPosition(int id) const {
  const int index = IndexOfId(id);
  return index < 0 ? XG_3dPoint::Origin : m_points[index]->m_position;
}

XG_3dVector CZVKQvHermiteInterpolator::PointIncomingTangent(int id) {
  // Sorting comes before the lookup, since it can change the point's index and its neighbours.
  if (!m_sorted) SortPoints();
  const int index = IndexOfId(id);
  return index < 0 ? XG_3dVector::ZeroVector : IncomingTangentAt(index);
}

XG_3dVector CZVKQvHermiteInterpolator::PointOutgoingTangent(int id) {
  if (!m_sorted) SortPoints();
  const int index = IndexOfId(id);
  return index < 0 ? XG_3dVector::ZeroVector : OutgoingTangentAt(index);
}

XG_3dPoint CZVKQvHermiteInterpolator::PreviousPosition(int index) {
  return index > 0 ? m_points[index - 1]->m_position : StartPoint();
}

XG_3dPoint CZVKQvHermiteInterpolator::NextPosition(int index) {
  return index + 1 < m_points.Count() ? m_points[index + 1]->m_position : EndPoint();
}

XG_3dVector CZVKQvHermiteInterpolator::AdjustedTangent(const CZVKQvHermitePoint& point,
                                                       XG_3dVector tangent,
                                                       const XG_3dPoint& previous,
                                                       const XG_3dPoint& next, double ease) const {
  const double y = point.m_position.y;
  // Plateau replaces ease rather than adding to it, and only y is ever altered. With y 5,
  // threshold 0.1 and a neighbour at 5.05, the tangent's y becomes 0; without plateau, an ease of
  // 0.25 turns a y of 8 into 6.
  if (point.m_plateau) {
    if (std::fabs(next.y - y) <= point.m_plateauThreshold ||
        std::fabs(previous.y - y) <= point.m_plateauThreshold) {
      tangent.y = 0.0;
    }
  } else {
    tangent.y *= 1.0 - ease;
  }
  return tangent;
}

XG_3dVector CZVKQvHermiteInterpolator::IncomingTangentAt(int index) {
  const CZVKQvHermitePoint& point = *m_points[index];
  if (point.m_incoming == nullptr) return XG_3dVector::ZeroVector;
  // At either end of the list a virtual neighbour stands in, so a lone point gets its tangent from
  // two of them.
  const XG_3dPoint previous = PreviousPosition(index), next = NextPosition(index);
  return AdjustedTangent(point, point.m_incoming->IncomingTangent(previous, point.m_position, next),
                         previous, next, point.m_easeIn);
}

XG_3dVector CZVKQvHermiteInterpolator::OutgoingTangentAt(int index) {
  const CZVKQvHermitePoint& point = *m_points[index];
  if (point.m_outgoing == nullptr) return XG_3dVector::ZeroVector;
  const XG_3dPoint previous = PreviousPosition(index), next = NextPosition(index);
  return AdjustedTangent(point, point.m_outgoing->OutgoingTangent(previous, point.m_position, next),
                         previous, next, point.m_easeOut);
}
