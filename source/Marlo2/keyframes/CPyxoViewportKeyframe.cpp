/*
 * Reads one camera keyframe field by field; the number passed with each field is the first version
 * that has it. The order of the calls is the layout of the stream, so moving one gives wrong
 * values to the fields behind it.
 */
#include "keyframes/CPyxoViewportKeyframe.h"

#include <XG_3dVector.h>

#include "keyframes/CPyxoStreamReader.h"

namespace {

// A weight byte and a double.
constexpr std::size_t kRecordBytes = 9;

void ReadTweening(CPyxoStreamReader& in, CPyxoViewportKeyframe::Tweening& tweening) {
  in.Int(8, tweening.bias);
  in.Int(8, tweening.continuity);
  in.Int(8, tweening.smoothness);
}

}  // namespace

CPyxoViewportKeyframe::CPyxoViewportKeyframe() {
  m_angle_tweening.smoothness = 20;
  m_lens_tweening.smoothness = 20;
}

bool CPyxoViewportKeyframe::ConstraintRecord(int index, char& weight, double& parameter) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) return false;
  weight = m_records[static_cast<std::size_t>(index)].weight;
  parameter = m_records[static_cast<std::size_t>(index)].parameter;
  return true;
}

int CPyxoViewportKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  // Without this, a second Read would append to the earlier records.
  m_records.clear();
  XG_3dVector reserved_vector;
  in.Double(6, m_time);
  in.Point(6, m_camera_direction);
  in.Point(6, m_camera_location);
  // The older engine kept the view angle in the direction's second component.
  m_angle = m_camera_direction.y;
  // Not kept, but it has to be read so that the target is taken from the right place.
  in.Vector(6, reserved_vector);
  in.Point(6, m_target);
  in.Double(6, m_lens_length);
  in.Double(6, m_reserved1);
  in.Double(6, m_reserved2);
  ReadTweening(in, m_camera_tweening);
  ReadTweening(in, m_target_tweening);
  ReadTweening(in, m_angle_tweening);
  ReadTweening(in, m_lens_tweening);
  // The ease values come in another order than the tweening above: lens first, then camera, target
  // and angle.
  in.Int(15, m_lens_tweening.ease_in);
  in.Int(15, m_camera_tweening.ease_in);
  in.Int(15, m_target_tweening.ease_in);
  in.Int(15, m_angle_tweening.ease_in);
  in.Int(15, m_lens_tweening.ease_out);
  in.Int(15, m_camera_tweening.ease_out);
  in.Int(15, m_target_tweening.ease_out);
  in.Int(15, m_angle_tweening.ease_out);
  int count = 0;
  in.Count(17, count, kRecordBytes);
  for (int i = 0; i < count && in.Ok(); ++i) {
    CONSTRAINT_KF record;
    in.DigitChar(17, 20, record.weight);
    in.Double(17, record.parameter);
    // A record that failed halfway is still added; the loop then ends.
    m_records.push_back(record);
  }
  in.Int(18, m_reserved_int1);
  in.Int(18, m_reserved_int2);
  // Older views had their two constraints weighted fully, the parameters in
  // the reserved doubles.
  if (version < 17) {
    // With 0.25 and 0.5 in the reserved doubles, this gives the records {100, 0.25} and {100,
    // 0.5}.
    m_records.push_back(CONSTRAINT_KF{100, m_reserved1});
    m_records.push_back(CONSTRAINT_KF{100, m_reserved2});
  }
  return in.Ok() ? 1 : 0;
}
