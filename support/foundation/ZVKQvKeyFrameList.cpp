/*
 * Turns timed 3-D keys into two curves: a path through the values and a travel curve from time to
 * distance along that path. AddKey collects keys and owns their generators. Build, run by the
 * first Evaluate, merges neighbouring keys at one value into one path point, measures the path up
 * to each key and hands the generators to the curves. Evaluate then maps a time to a distance, and
 * Evaluate3dPoint maps that distance to a point. Clear goes back to collecting keys.
 */
#include "ZVKQvKeyFrameList.h"

#include <algorithm>
#include <cmath>

namespace {

// The path's points take no ease and no plateau of their own.
constexpr double kPathPlateauThreshold = 0.1;

// The limits are inclusive, so identical points coincide even at tolerance 0. The tests per axis
// turn down distant points before the squares are summed.
bool Coincident(const XG_3dPoint& a, const XG_3dPoint& b, double tolerance) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::fabs(dx) <= tolerance && std::fabs(dy) <= tolerance && std::fabs(dz) <= tolerance &&
         dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
}

void DeleteAndClear(IZVKQvHermiteTangentGenerator*& generator) {
  delete generator;
  generator = nullptr;
}

}  // namespace

ZVKQvKeyFrameList::ZVKQvKeyFrameList(double plateauThreshold, double coincidenceTolerance)
    : m_plateauThreshold(plateauThreshold), m_coincidenceTolerance(coincidenceTolerance) {}

ZVKQvKeyFrameList::~ZVKQvKeyFrameList() {
  // After Build the keys hold no generators any more; before it they own all four.
  for (int i = 0; i < m_keys.Count(); ++i) DeleteGenerators(m_keys[i]);
  delete m_travel;
  delete m_path;
}

void ZVKQvKeyFrameList::Clear() {
  for (int i = 0; i < m_keys.Count(); ++i) DeleteGenerators(m_keys[i]);
  m_keys.Empty();
  if (m_path != nullptr) m_path->RemoveAllPoints();
  if (m_travel != nullptr) m_travel->RemoveAllPoints();
  // Build sets the times only when there are keys. An old time range left here would make an
  // emptied list build a travel curve without points.
  m_startTime = m_endTime = m_totalLength = 0.0;
  m_static = true;
  m_built = false;
}

void ZVKQvKeyFrameList::DeleteGenerators(CZVKQvKeyFramePoint& key) {
  IZVKQvHermiteTangentGenerator** generators[] = {&key.m_travelIncoming, &key.m_travelOutgoing,
                                                  &key.m_pathIncoming, &key.m_pathOutgoing};
  // One object handed in twice is deleted once.
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      // Later copies of the pointer are cleared before the object is deleted, or the outer loop
      // would reach it again and delete it twice.
      if (*generators[j] == *generators[i]) *generators[j] = nullptr;
    }
    DeleteAndClear(*generators[i]);
  }
}

bool ZVKQvKeyFrameList::HasSharedGenerator(const CZVKQvKeyFramePoint& key) {
  const IZVKQvHermiteTangentGenerator* generators[] = {key.m_travelIncoming, key.m_travelOutgoing,
                                                       key.m_pathIncoming, key.m_pathOutgoing};
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      // Null is skipped because two sides without a generator share nothing.
      if (generators[i] != nullptr && generators[i] == generators[j]) return true;
    }
  }
  return false;
}

bool ZVKQvKeyFrameList::AddKey(double time, double x, double y, double z,
                               IZVKQvHermiteTangentGenerator* travelIncoming,
                               IZVKQvHermiteTangentGenerator* travelOutgoing,
                               IZVKQvHermiteTangentGenerator* pathIncoming,
                               IZVKQvHermiteTangentGenerator* pathOutgoing, double easeIn,
                               double easeOut, bool plateau) {
  // The key is filled before anything is checked, so that a refusal can release all four
  // generators through DeleteGenerators.
  CZVKQvKeyFramePoint key;
  key.m_value = {x, y, z};
  key.m_time = time;
  key.m_travelIncoming = travelIncoming;
  key.m_travelOutgoing = travelOutgoing;
  key.m_pathIncoming = pathIncoming;
  key.m_pathOutgoing = pathOutgoing;
  key.m_easeIn = easeIn;
  key.m_easeOut = easeOut;
  key.m_plateau = plateau;
  // Once the curves are made a key could never take part. Each generator
  // belongs to one side of one key, so an object handed in twice is refused too.
  if (m_built || HasSharedGenerator(key)) {
    DeleteGenerators(key);
    return false;
  }

  if (key.m_pathIncoming != nullptr && key.m_pathIncoming->IsDiscontinuity()) {
    DeleteAndClear(key.m_pathIncoming);
    key.m_pathIncoming = new CZVKQvLinearHermiteTangentGenerator;
    // The step replaces whatever travel generator the caller gave for this side.
    delete key.m_travelIncoming;
    key.m_travelIncoming = new CZVKQvDiscontinuityGenerator;
  }
  if (key.m_pathOutgoing != nullptr && key.m_pathOutgoing->IsDiscontinuity()) {
    DeleteAndClear(key.m_pathOutgoing);
    key.m_pathOutgoing = new CZVKQvLinearHermiteTangentGenerator;
    delete key.m_travelOutgoing;
    key.m_travelOutgoing = new CZVKQvDiscontinuityGenerator;
  }

  // The key struct frees nothing by itself: after a failed Append the generators must be deleted
  // here, after a successful one they belong to the entry in m_keys.
  if (!m_keys.Append(key)) {
    DeleteGenerators(key);
    return false;
  }
  return true;
}

void ZVKQvKeyFrameList::Build() {
  if (m_built) return;
  // Made even for a list without keys, since Evaluate3dPoint uses m_path without a check.
  if (m_path == nullptr) m_path = new CZVKQv3dHermiteInterpolator;

  // One path point for each run of keys at the same value.
  const int n = m_keys.Count();
  int pathIndex = 0;
  for (int start = 0; start < n; ++pathIndex) {
    int end = start + 1;
    // Compared with the first key of the run, not the one before, so a slow drift cannot stretch a
    // run: at tolerance 1 the values 0, 0.8 and 1.6 along one axis make two runs.
    while (end < n &&
           Coincident(m_keys[start].m_value, m_keys[end].m_value, m_coincidenceTolerance)) {
      ++end;
    }
    for (int k = start; k < end; ++k) {
      CZVKQvKeyFramePoint& key = m_keys[k];
      key.m_pathIndex = pathIndex;
      // A run keeps only its first key's incoming and its last key's outgoing generator, as it
      // becomes a single path point. Values A, A, B get the path indices 0, 0, 1.
      if (k > start) DeleteAndClear(key.m_pathIncoming);
      if (k + 1 < end) DeleteAndClear(key.m_pathOutgoing);
    }
    CZVKQvKeyFramePoint& first = m_keys[start];
    CZVKQvKeyFramePoint& last = m_keys[end - 1];
    m_path->InsertPoint(first.m_value.x, first.m_value.y, first.m_value.z, first.m_pathIncoming,
                        last.m_pathOutgoing, 0.0, 0.0, false, kPathPlateauThreshold);
    // The path owns these two now; left in the keys they would be deleted a second time by Clear
    // or the destructor.
    first.m_pathIncoming = nullptr;
    last.m_pathOutgoing = nullptr;
    start = end;
  }

  // Waits until the path is complete, because a point's tangents, and with them the segment
  // lengths, depend on the next point too.
  for (int k = 0; k < n; ++k) m_keys[k].m_pathLength = m_path->LengthAt(m_keys[k].m_pathIndex);
  if (n > 0) {
    m_totalLength = m_path->LengthAt(m_path->SegmentCount());
    m_startTime = m_keys[0].m_time;
    m_endTime = m_keys[n - 1].m_time;
  }

  // False for an empty list, a single key or keys all at one time: there is no span to travel
  // over.
  if (m_endTime > m_startTime) {
    if (m_travel == nullptr) {
      m_travel = new CZVKQv2dHermiteInterpolator(m_startTime, m_endTime,
                                                 CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                                 CZVKQv2dHermiteInterpolator::kUnboundedMax);
    } else {
      m_travel->Reset(m_startTime, m_endTime, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                      CZVKQv2dHermiteInterpolator::kUnboundedMax);
    }
    for (int k = 0; k < n; ++k) {
      CZVKQvKeyFramePoint& key = m_keys[k];
      // Time runs along the first axis and distance along the second. On straight segments, x
      // values 0, 10, 10, 4 give distances 0, 10, 10, 16: a hold is level, and moving back still
      // adds length.
      m_travel->AddPoint(key.m_time, key.m_pathLength, key.m_travelIncoming, key.m_travelOutgoing,
                         key.m_easeIn, key.m_easeOut, key.m_plateau, m_plateauThreshold);
      key.m_travelIncoming = nullptr;
      key.m_travelOutgoing = nullptr;
    }
    m_static = false;
  } else {
    m_static = true;
    for (int k = 0; k < n; ++k) {
      // No travel curve will take these over, so they are released here; after Build no key holds
      // a generator.
      DeleteAndClear(m_keys[k].m_travelIncoming);
      DeleteAndClear(m_keys[k].m_travelOutgoing);
    }
  }
  m_built = true;
}

double ZVKQvKeyFrameList::Evaluate(double time) {
  if (!m_built) Build();
  if (time < m_startTime) time = m_startTime;
  double distance = 0.0;
  if (!m_static) {
    distance = m_travel->Evaluate(std::min(time, m_endTime));
    // A Hermite curve can swing past its keys, so the distance is kept between 0 and the total
    // length. A static list stays at 0, the start of the path.
    if (distance < 0.0) distance = 0.0;
  }
  return std::min(distance, m_totalLength);
}

XG_3dPoint ZVKQvKeyFrameList::Evaluate3dPoint(double time) {
  // Must come first: it runs Build when needed, which makes m_path.
  const double distance = Evaluate(time);
  return m_path->PointAtLength(distance);
}
