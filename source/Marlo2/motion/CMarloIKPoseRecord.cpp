#include "motion/CMarloIKPoseRecord.h"

#include <XG_3dPoint.h>

#include <cmath>

#include "IMarloObjectConstraints.h"
#include "motion/CMarloCalculateXform.h"
#include "shared/MarloHostLookups.h"

namespace {

// The record of the evaluation under way (host main thread only).
CMarloIKPoseRecord* g_recording = nullptr;
bool g_switchedOn = true;

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool IsFinite(const XG_Xform& xform) {
  for (const auto& row : xform.m_xform) {
    for (double entry : row) {
      if (!std::isfinite(entry)) return false;
    }
  }
  return true;
}

double Component(const XG_3dPoint& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }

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

bool CMarloIKPoseRecord::SwitchedOn() { return g_switchedOn; }
void CMarloIKPoseRecord::Switch(bool on) { g_switchedOn = on; }

void CMarloIKPoseRecord::Clear() {
  m_steps.clear();
  m_entities.clear();
  m_open.clear();
  m_parentFollows = false;
  m_recorded = false;
  m_refused = false;
}

bool CMarloIKPoseRecord::Record(const GUID& objectId, double tick, XG_Xform& world) {
  Clear();
  m_recorded = true;
  world = XG_Xform::IdentityTransformation;
  bool evaluated = false;
  {
    const RecordingScope scope(*this);
    CMarloCalculateXform evaluator(objectId, false, false);
    evaluated = evaluator.Calculate(tick, world);
  }
  if (!evaluated || !m_open.empty() || !ResolveEntities()) m_refused = true;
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
  if (kind == Step::kFixed) step.matrix = m;
  if (kind == Step::kIkRotation) {
    for (int i = 0; i < 3; ++i) {
      step.order[i] = m_pendingOrder[i];
      step.axes[i] = m_pendingAxes[i];
    }
  }
}

bool CMarloIKPoseRecord::ResolveEntities() {
  for (const StepRecord& step : m_steps) {
    if (step.kind == Step::kFixed) continue;
    Entity& entity = m_entities[static_cast<std::size_t>(step.entity)];
    if (entity.constraints != nullptr) continue;
    if (LookupObjectById(entity.id) == nullptr) return false;
    entity.constraints = entity.handle.emplace(entity.id).ObjectConstraints();
    if (entity.constraints == nullptr) return false;
  }
  return true;
}

bool CMarloIKPoseRecord::Replay(XG_Xform& world) const {
  if (!m_recorded || m_refused) return false;
  // X <- M * X in the recorded order, as the evaluator applies its steps.
  XG_Xform x = XG_Xform::IdentityTransformation;
  for (const StepRecord& step : m_steps) {
    if (step.kind == Step::kFixed) {
      x = step.matrix * x;
      continue;
    }
    const Marlo2SDK::IMarloObjectConstraints& constraints =
        *m_entities[static_cast<std::size_t>(step.entity)].constraints;
    switch (step.kind) {
      case Step::kIkScaling: {
        XG_3dPoint factors = constraints.IkScaling();
        if (factors.x == 0.0) factors.x = 1.0;
        if (factors.y == 0.0) factors.y = 1.0;
        if (factors.z == 0.0) factors.z = 1.0;
        XG_Xform scale;
        scale.Scale(factors.x, factors.y, factors.z);
        x = scale * x;
        break;
      }
      case Step::kIkRotation: {
        const XG_3dPoint angles = constraints.IkRotation();
        if (angles.x == 0.0 && angles.y == 0.0 && angles.z == 0.0) break;
        XG_Xform rotation;
        for (const int axis : step.order) {
          XG_Xform turn;
          turn.Rotation(Component(angles, axis) * kRadiansPerDegree, step.axes[axis],
                        XG_3dPoint(0.0, 0.0, 0.0));
          rotation = turn * rotation;
        }
        x = rotation * x;
        break;
      }
      case Step::kIkTranslation:
      case Step::kIkTranslationInverse: {
        const XG_3dPoint offset = constraints.IkTranslation();
        XG_Xform translation;
        translation.Translation(offset.x, offset.y, offset.z);
        if (step.kind == Step::kIkTranslation) {
          x = translation * x;
          break;
        }
        bool inverted = false;
        const XG_Xform inverse = translation.Inverse(&inverted);
        if (inverted) x = inverse * x;
        break;
      }
      case Step::kFixed:
        break;
    }
  }
  if (!IsFinite(x)) return false;
  world = x;
  return true;
}
