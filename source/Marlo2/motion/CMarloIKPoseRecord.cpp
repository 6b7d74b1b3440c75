#include "motion/CMarloIKPoseRecord.h"

#include <XG_3dPoint.h>

#include <cmath>
#include <cstring>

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
  m_replayed = false;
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

void CMarloIKPoseRecord::MakeHole(StepRecord& step) {
  const double* v = step.values;
  step.applies = true;
  switch (step.kind) {
    case Step::kIkScaling:
      step.matrix.Scale(v[0] == 0.0 ? 1.0 : v[0], v[1] == 0.0 ? 1.0 : v[1],
                        v[2] == 0.0 ? 1.0 : v[2]);
      break;
    case Step::kIkRotation: {
      step.applies = v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0;
      if (!step.applies) break;
      XG_Xform rotation;
      for (const int axis : step.order) {
        XG_Xform turn;
        turn.Rotation(v[axis] * kRadiansPerDegree, step.axes[axis], XG_3dPoint(0.0, 0.0, 0.0));
        rotation = turn * rotation;
      }
      step.matrix = rotation;
      break;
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
  step.made = true;
}

bool CMarloIKPoseRecord::Replay(XG_Xform& world) {
  if (!m_recorded || m_refused) return false;
  // The first hole whose values changed since its matrix was made.
  std::size_t from = m_steps.size();
  for (std::size_t i = 0; i < m_steps.size(); ++i) {
    StepRecord& step = m_steps[i];
    if (step.kind == Step::kFixed) continue;
    double values[3];
    HoleValues(step, values);
    if (step.made && std::memcmp(values, step.values, sizeof values) == 0) continue;
    std::memcpy(step.values, values, sizeof values);
    step.made = false;
    if (from == m_steps.size()) from = i;
  }
  XG_Xform x = XG_Xform::IdentityTransformation;
  if (m_replayed && from == m_steps.size()) {
    x = m_lastReplay;
  } else {
    std::size_t i = 0;
    if (m_replayed) {
      i = from;
      x = m_steps[from].before;
    }
    // X <- M * X in the recorded order, as the evaluator applies its steps.
    for (; i < m_steps.size(); ++i) {
      StepRecord& step = m_steps[i];
      if (step.kind != Step::kFixed) {
        step.before = x;
        if (!step.made) MakeHole(step);
        if (!step.applies) continue;
      }
      x = step.matrix * x;
    }
    m_lastReplay = x;
    m_replayed = true;
  }
  if (!IsFinite(x)) return false;
  world = x;
  return true;
}
