#include "motion/CMarloIKPoseRecord.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_3dPoint.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloIKHeldEntities.h"
#include "shared/MarloHostLookups.h"

namespace {

// The record of the evaluation under way (host main thread only).
CMarloIKPoseRecord* g_recording = nullptr;
bool g_switchedOn = true;
bool g_keeps = true;
long long g_resumed = 0;

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool IsFinite(const XG_Xform& xform) {
  for (const auto& row : xform.m_xform) {
    for (double entry : row) {
      if (!std::isfinite(entry)) return false;
    }
  }
  return true;
}

// Makes the record the recording one for its lifetime.
class RecordingScope {
 public:
  explicit RecordingScope(CMarloIKPoseRecord& record) : m_previous(g_recording) {
    g_recording = &record;
  }
  ~RecordingScope() { g_recording = m_previous; }
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;

 private:
  CMarloIKPoseRecord* m_previous;
};

}  // namespace

CMarloIKPoseRecord* CMarloIKPoseRecord::Recording() { return g_recording; }

CMarloIKPoseRecord::Shape CMarloIKPoseRecord::ShapeOf(const XG_Xform& m) {
  // Compared as numbers: -0 is a zero, NaN is none.
  const double(*t)[4] = m.m_xform;
  if (t[3][0] != 0.0 || t[3][1] != 0.0 || t[3][2] != 0.0 || t[3][3] != 1.0) return Shape::kAny;
  const bool moves = t[0][3] != 0.0 || t[1][3] != 0.0 || t[2][3] != 0.0;
  bool linearOnly = false;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (t[i][k] != (i == k ? 1.0 : 0.0)) linearOnly = true;
    }
  }
  if (!linearOnly) return moves ? Shape::kTranslation : Shape::kIdentity;
  return moves ? Shape::kAny : Shape::kLinear;
}

void CMarloIKPoseRecord::Multiply(const XG_Xform& m, Shape shape, XG_Xform& x) {
  // Both read into locals before any entry is written: m may be x, and the
  // rows then go through in vector registers.
  double(*r)[4] = x.m_xform;
  double w[4];
  for (int j = 0; j < 4; ++j) w[j] = r[3][j];
  if (shape == Shape::kAny || shape == Shape::kLinear) {
    // XG_Xform's product, row by row: each entry summed from 0.0 over the
    // columns of m in order. A linear step's fourth term, 0 * w, adds a
    // zero to a sum that is never -0 (see below), and its fourth row gives
    // 0.0 + w; where x is not finite, its column keeps an entry that is not
    // finite in either product.
    double t[4][4];
    std::memcpy(t, m.m_xform, sizeof t);
    double a[3][4];
    std::memcpy(a, r, sizeof a);
    const bool full = shape == Shape::kAny;
    for (int i = 0; i < 3; ++i) {
      double row[4];
      for (int j = 0; j < 4; ++j) {
        double sum = 0.0;
        sum += t[i][0] * a[0][j];
        sum += t[i][1] * a[1][j];
        sum += t[i][2] * a[2][j];
        row[j] = sum;
      }
      if (full) {
        for (int j = 0; j < 4; ++j) row[j] += t[i][3] * w[j];
      }
      for (int j = 0; j < 4; ++j) r[i][j] = row[j];
    }
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      if (full) {
        sum += t[3][0] * a[0][j];
        sum += t[3][1] * a[1][j];
        sum += t[3][2] * a[2][j];
        sum += t[3][3] * w[j];
      } else {
        sum += w[j];
      }
      r[3][j] = sum;
    }
    return;
  }
  // XG_Xform's product sums each entry from 0.0 over the columns of m in
  // order. For a finite x, a term whose factor from m is zero adds a zero
  // to a sum that is never -0 (a round-to-nearest sum is -0 only when both
  // sides are), which leaves the sum as it is, and a factor 1 gives the
  // entry itself: entry = (0.0 + x) + t * w is the same number. Where x is
  // not finite neither product is, and as m has no column of zeros, no
  // later step makes it finite again: the replay refuses it either way.
  const double move[3] = {m.m_xform[0][3], m.m_xform[1][3], m.m_xform[2][3]};
  const bool moves = shape != Shape::kIdentity;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double entry = 0.0 + r[i][j];
      if (moves) entry += move[i] * w[j];
      r[i][j] = entry;
    }
  }
  for (int j = 0; j < 4; ++j) r[3][j] = 0.0 + w[j];
}

void CMarloIKPoseRecord::Turn(double angle, const XG_3dVector& k, XG_Xform& turn) {
  // XG_Xform::Rotation's numbers, step by step; a centre at the origin
  // leaves its translation at +0 (0.0 less a sum of zeros).
  const bool unit = k.x != 0.0 || k.y != 0.0 || k.z != 0.0;
  if (!std::isfinite(angle) || !unit) {
    turn = XG_Xform::IdentityTransformation;
    return;
  }
  double s = std::sin(angle), c = std::cos(angle);
  if (std::fabs(s) <= 1.0e-15) {
    s = 0.0;
    c = c < 0.0 ? -1.0 : 1.0;
  } else if (std::fabs(c) <= 1.0e-15) {
    c = 0.0;
    s = s < 0.0 ? -1.0 : 1.0;
  }
  const double t = 1.0 - c;
  double(*m)[4] = turn.m_xform;
  m[0][0] = t * k.x * k.x + c;
  m[0][1] = t * k.x * k.y - s * k.z;
  m[0][2] = t * k.x * k.z + s * k.y;
  m[1][0] = t * k.x * k.y + s * k.z;
  m[1][1] = t * k.y * k.y + c;
  m[1][2] = t * k.y * k.z - s * k.x;
  m[2][0] = t * k.x * k.z - s * k.y;
  m[2][1] = t * k.y * k.z + s * k.x;
  m[2][2] = t * k.z * k.z + c;
  m[0][3] = m[1][3] = m[2][3] = 0.0;
  m[3][0] = m[3][1] = m[3][2] = 0.0;
  m[3][3] = 1.0;
}

bool CMarloIKPoseRecord::SwitchedOn() { return g_switchedOn; }
void CMarloIKPoseRecord::Switch(bool on) { g_switchedOn = on; }

void CMarloIKPoseRecord::Clear() {
  m_steps.clear();
  m_holes.clear();
  m_entities.clear();
  m_open.clear();
  m_parentFollows = false;
  m_recorded = false;
  m_refused = false;
  m_replayed = false;
  m_readAll = true;
  m_stamped.clear();
  m_keepable = false;
}

long long CMarloIKPoseRecord::ResumedCount() { return g_resumed; }
bool CMarloIKPoseRecord::KeepsAcrossSolves() { return g_keeps; }
void CMarloIKPoseRecord::SwitchKeeping(bool on) { g_keeps = on; }

void CMarloIKPoseRecord::StampForKeeping(const GUID& objectId) {
  m_keepable = false;
  m_stamped.clear();
  if (!g_keeps || !Replayable() || !TakeDocumentStamp(m_document)) return;
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  for (GUID id = objectId; id != GUID();) {
    // Parents that loop end the walk where it meets an object again.
    for (const Stamped& seen : m_stamped) {
      if (seen.id == id) {
        m_keepable = true;
        return;
      }
    }
    Stamped& stamped = m_stamped.emplace_back();
    stamped.id = id;
    stamped.object = LookupObjectById(id);
    stamped.live = LookupLiveObject(*doc, id) != nullptr;
    // The evaluation goes no further than an object without animation.
    if (stamped.object == nullptr) break;
    Marlo2SDK::CMarloSmartObject handle(stamped.object);
    stamped.stamped = CMarloCalculateXform::StampOf(handle, stamped.stamp);
    if (!stamped.stamped) break;
    // Keys make steps of the tick (the only other sources, expressions and
    // constraints, refuse the record).
    Marlo2SDK::IMarloKeyframes* keys = handle.Keyframes();
    if (keys != nullptr && keys->KeyframeCount(GUID()) > 0) return;
    const Marlo2SDK::IMarloObjectProperties* settings = handle.ObjectProperties();
    if (settings == nullptr) return;
    id = settings->ParentUuid();
  }
  m_keepable = true;
}

bool CMarloIKPoseRecord::StampsHold(const CMarloIKHeldEntities* held) const {
  MarloDocumentStamp document;
  if (!TakeDocumentStamp(document) || !(document == m_document)) return false;
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return false;
  for (const Stamped& stamped : m_stamped) {
    const COrvexObject* object = LookupObjectById(stamped.id);
    if (object != stamped.object) return false;
    if ((LookupLiveObject(*doc, stamped.id) != nullptr) != stamped.live) return false;
    if (object == nullptr) continue;
    std::optional<Marlo2SDK::CMarloSmartObject> made;
    Marlo2SDK::CMarloSmartObject* handle = held != nullptr ? held->HeldThisRound(*object) : nullptr;
    if (handle == nullptr) handle = &made.emplace(object);
    CMarloEntityStamp stamp;
    const bool hasStamp = CMarloCalculateXform::StampOf(*handle, stamp);
    if (hasStamp != stamped.stamped || (hasStamp && !(stamp == stamped.stamp))) return false;
  }
  return true;
}

void CMarloIKPoseRecord::EndSolve() {
  if (!m_keepable) {
    Clear();
    return;
  }
  // The handles go with the solve; the next one makes them again.
  for (Entity& entity : m_entities) {
    entity.handle.reset();
    entity.constraints = nullptr;
  }
  m_readAll = true;
  m_open.clear();
  m_parentFollows = false;
}

bool CMarloIKPoseRecord::ResumeKept(const GUID& objectId, const CMarloIKHeldEntities* held) {
  if (!m_keepable || !m_recorded || m_refused || !g_switchedOn || !g_keeps || m_stamped.empty() ||
      m_stamped.front().id != objectId || !StampsHold(held) || !ResolveEntities(held)) {
    Clear();
    return false;
  }
  // The IK values may have been written anywhere since the solve before.
  m_readAll = true;
  ++g_resumed;
  return true;
}

bool CMarloIKPoseRecord::Record(const GUID& objectId, double tick, XG_Xform& world,
                                const CMarloIKHeldEntities* held) {
  Clear();
  m_recorded = true;
  world = XG_Xform::IdentityTransformation;
  bool evaluated = false;
  {
    const RecordingScope scope(*this);
    CMarloCalculateXform evaluator(objectId, false, false);
    evaluated = evaluator.Calculate(tick, world);
  }
  if (!evaluated || !m_open.empty() || !ResolveEntities(held)) m_refused = true;
  return evaluated;
}

void CMarloIKPoseRecord::Refuse() { m_refused = true; }

void CMarloIKPoseRecord::BeginEvaluation(const GUID& entityId) {
  // Only the parent chain of the first evaluation is a chain of steps.
  if (!m_open.empty() && !m_parentFollows) m_refused = true;
  m_parentFollows = false;
  m_open.push_back(static_cast<int>(m_entities.size()));
  m_entities.emplace_back().id = entityId;
}

void CMarloIKPoseRecord::EndEvaluation(bool succeeded) {
  if (!succeeded) m_refused = true;
  m_parentFollows = false;
  if (!m_open.empty()) m_open.pop_back();
}

void CMarloIKPoseRecord::SetRotationAxes(const int (&order)[3], const XG_3dVector (&axes)[3]) {
  for (int i = 0; i < 3; ++i) {
    m_pendingOrder[i] = order[i];
    m_pendingAxes[i] = axes[i];
  }
}

void CMarloIKPoseRecord::Add(Step kind, const XG_Xform& m) {
  if (m_open.empty()) {
    m_refused = true;
    return;
  }
  StepRecord& step = m_steps.emplace_back();
  step.kind = kind;
  step.entity = m_open.back();
  if (kind == Step::kFixed) {
    step.matrix = m;
    step.shape = ShapeOf(m);
    return;
  }
  step.hole = static_cast<int>(m_holes.size());
  HoleRecord& hole = m_holes.emplace_back();
  hole.step = m_steps.size() - 1;
  if (kind == Step::kIkRotation) {
    for (int i = 0; i < 3; ++i) {
      hole.order[i] = m_pendingOrder[i];
      // Unitized once, as every turn about it would unitize it again.
      hole.axes[i] = m_pendingAxes[i];
      if (!hole.axes[i].Unitize()) hole.axes[i] = XG_3dVector::ZeroVector;
    }
  }
}

bool CMarloIKPoseRecord::ResolveEntities(const CMarloIKHeldEntities* held) {
  for (const StepRecord& step : m_steps) {
    if (step.kind == Step::kFixed) continue;
    Entity& entity = m_entities[static_cast<std::size_t>(step.entity)];
    if (entity.constraints != nullptr) continue;
    const COrvexObject* object = LookupObjectById(entity.id);
    if (object == nullptr) return false;
    Marlo2SDK::CMarloSmartObject* handle = held != nullptr ? held->HeldThisRound(*object) : nullptr;
    entity.constraints = (handle != nullptr ? *handle : entity.handle.emplace(entity.id))
                             .ObjectConstraints();
    if (entity.constraints == nullptr) return false;
  }
  return true;
}

void CMarloIKPoseRecord::HoleValues(const StepRecord& step, double (&values)[3]) const {
  const Marlo2SDK::IMarloObjectConstraints& constraints =
      *m_entities[static_cast<std::size_t>(step.entity)].constraints;
  XG_3dPoint read;
  switch (step.kind) {
    case Step::kIkScaling:
      read = constraints.IkScaling();
      break;
    case Step::kIkRotation:
      read = constraints.IkRotation();
      break;
    default:
      read = constraints.IkTranslation();
      break;
  }
  values[0] = read.x;
  values[1] = read.y;
  values[2] = read.z;
}

void CMarloIKPoseRecord::MakeHole(StepRecord& step, HoleRecord& hole) {
  const double* v = hole.values;
  step.applies = true;
  switch (step.kind) {
    case Step::kIkScaling:
      step.matrix.Scale(v[0] == 0.0 ? 1.0 : v[0], v[1] == 0.0 ? 1.0 : v[1],
                        v[2] == 0.0 ? 1.0 : v[2]);
      break;
    case Step::kIkRotation: {
      step.applies = v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0;
      if (!step.applies) break;
      // The evaluator's product, turn by turn in the order: the turns and
      // products up to the first changed angle are those it would make
      // again from the same numbers.
      // The product so far: the identity, or the one kept at that turn.
      int at = -1;
      Shape shape = Shape::kIdentity;
      bool changed = false;
      for (int k = 0; k < 3; ++k) {
        const int axis = hole.order[k];
        // Compared by their bits, as the values are.
        const bool same =
            hole.turnsMade && std::memcmp(&hole.turnAngles[k], &v[axis], sizeof(double)) == 0;
        if (same && !changed) {
          at = hole.turnProductAt[k];
          shape = hole.turnProductShapes[k];
          continue;
        }
        if (!same) {
          // Made in a new matrix, as the evaluator's is.
          XG_Xform& turn = hole.turns[k];
          Turn(v[axis] * kRadiansPerDegree, hole.axes[axis], turn);
          hole.turnShapes[k] = ShapeOf(turn);
          hole.turnAngles[k] = v[axis];
        }
        changed = true;
        const XG_Xform& turn = hole.turns[k];
        // A turn that does nothing leaves the product as it is: the identity,
        // or a product, which holds no -0 (see Multiply).
        if (hole.turnShapes[k] != Shape::kIdentity) {
          XG_Xform& product = hole.turnProducts[k];
          if (at < 0 && IsFinite(turn)) {
            // A finite turn times the identity: each entry is the turn's
            // own, 0.0 + it, and so is the shape.
            for (int i = 0; i < 4; ++i) {
              for (int j = 0; j < 4; ++j) product.m_xform[i][j] = 0.0 + turn.m_xform[i][j];
            }
            shape = hole.turnShapes[k];
          } else {
            product = at < 0 ? XG_Xform::IdentityTransformation
                             : hole.turnProducts[static_cast<std::size_t>(at)];
            Multiply(turn, hole.turnShapes[k], product);
            shape = ShapeOf(product);
          }
          at = k;
        }
        hole.turnProductAt[k] = at;
        hole.turnProductShapes[k] = shape;
      }
      hole.turnsMade = true;
      step.matrix = at < 0 ? XG_Xform::IdentityTransformation
                           : hole.turnProducts[static_cast<std::size_t>(at)];
      step.shape = shape;
      hole.made = true;
      return;
    }
    case Step::kIkTranslation:
      step.matrix.Translation(v[0], v[1], v[2]);
      break;
    case Step::kIkTranslationInverse: {
      XG_Xform translation;
      translation.Translation(v[0], v[1], v[2]);
      step.matrix = translation.Inverse(&step.applies);
      break;
    }
    case Step::kFixed:
      break;
  }
  step.shape = ShapeOf(step.matrix);
  hole.made = true;
}

CMarloIKPoseRecord::IkPart CMarloIKPoseRecord::PartOf(Step kind) {
  switch (kind) {
    case Step::kIkScaling:
      return IkPart::kScaling;
    case Step::kIkRotation:
      return IkPart::kRotation;
    default:
      return IkPart::kTranslation;
  }
}

void CMarloIKPoseRecord::IkValuesWritten(const GUID& entityId, IkPart part,
                                         const XG_3dPoint& values) {
  const auto p = static_cast<std::size_t>(part);
  for (Entity& entity : m_entities) {
    if (entity.id != entityId) continue;
    entity.written[p] = true;
    entity.writtenValues[p][0] = values.x;
    entity.writtenValues[p][1] = values.y;
    entity.writtenValues[p][2] = values.z;
  }
}

bool CMarloIKPoseRecord::Replay(XG_Xform& world) { return ReplayReading(world, false); }

bool CMarloIKPoseRecord::ReplayWithNotedWrites(XG_Xform& world) {
  const bool onlyWritten = !m_readAll;
  m_readAll = false;
  return ReplayReading(world, onlyWritten);
}

bool CMarloIKPoseRecord::ReplayReading(XG_Xform& world, bool onlyWritten) {
  if (!m_recorded || m_refused) return false;
  // The first hole whose values changed since its matrix was made.
  std::size_t from = m_steps.size();
  for (HoleRecord& hole : m_holes) {
    StepRecord& step = m_steps[hole.step];
    double values[3];
    if (onlyWritten) {
      const Entity& entity = m_entities[static_cast<std::size_t>(step.entity)];
      const auto part = static_cast<std::size_t>(PartOf(step.kind));
      if (!entity.written[part]) continue;
      std::memcpy(values, entity.writtenValues[part], sizeof values);
    } else {
      HoleValues(step, values);
    }
    if (hole.made && std::memcmp(values, hole.values, sizeof values) == 0) continue;
    if (from == m_steps.size()) from = hole.step;
    if (hole.made && hole.earlierMade &&
        std::memcmp(values, hole.earlierValues, sizeof values) == 0) {
      // Back to the values before: their matrix, made from the same numbers.
      std::swap(hole.values, hole.earlierValues);
      std::swap(step.matrix, hole.earlierMatrix);
      std::swap(step.shape, hole.earlierShape);
      std::swap(step.applies, hole.earlierApplies);
      continue;
    }
    if (hole.made) {
      std::memcpy(hole.earlierValues, hole.values, sizeof values);
      hole.earlierMatrix = step.matrix;
      hole.earlierShape = step.shape;
      hole.earlierApplies = step.applies;
      hole.earlierMade = true;
    }
    std::memcpy(hole.values, values, sizeof values);
    hole.made = false;
  }
  for (Entity& entity : m_entities) {
    for (bool& written : entity.written) written = false;
  }
  XG_Xform x = XG_Xform::IdentityTransformation;
  if (m_replayed && from == m_steps.size()) {
    x = m_lastReplay;
  } else {
    std::size_t i = 0;
    if (m_replayed) {
      i = from;
      x = m_holes[static_cast<std::size_t>(m_steps[from].hole)].before;
    }
    // X <- M * X in the recorded order, as the evaluator applies its steps.
    for (; i < m_steps.size(); ++i) {
      StepRecord& step = m_steps[i];
      if (step.hole >= 0) {
        HoleRecord& hole = m_holes[static_cast<std::size_t>(step.hole)];
        hole.before = x;
        if (!hole.made) MakeHole(step, hole);
        if (!step.applies) continue;
      }
      // A step that does nothing gives x as it is: x holds no -0 (see
      // Multiply; it starts as the identity or as a product), the only
      // entry 0.0 + it would change.
      if (step.shape == Shape::kIdentity) continue;
      Multiply(step.matrix, step.shape, x);
    }
    m_lastReplay = x;
    m_replayed = true;
  }
  if (!IsFinite(x)) return false;
  world = x;
  return true;
}
