#include "keyframes/CPyxoViewportUserData.h"

#include <XG_3dPoint.h>

#include "keyframes/CPyxoStreamReader.h"

namespace {

// Every keyframe starts with its time (a double).
constexpr std::size_t kKeyframeBytes = 8;
// A kind byte, a target id and a double.
constexpr std::size_t kRecordBytes = 25;

// Constraint kinds of views before version 17, which kept the targets of the
// camera (B) and of the view's target (A) in two ids.
constexpr char kCameraOnPath = 3;
constexpr char kCameraOnObject = 1;
constexpr char kTargetOnPath = 4;
constexpr char kTargetOnObject = 0;

}  // namespace

const CPyxoViewportKeyframe* CPyxoViewportUserData::Keyframe(int index) const {
  if (index < 0 || index >= KeyframeCount()) return nullptr;
  return m_keyframes[static_cast<std::size_t>(index)].get();
}

int CPyxoViewportUserData::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  GUID target_a{};
  GUID camera_b{};
  int reserved_int = 0;
  double reserved_double = 0.0;
  in.String(6, m_view_name);
  in.Uuid(6, target_a);
  in.Uuid(6, camera_b);
  in.Int(6, reserved_int);
  in.Bool(6, m_enabled);
  in.Double(6, reserved_double);
  int count = 0;
  in.Count(6, count, kKeyframeBytes);
  // Nothing after a keyframe that failed can be trusted: it is kept as far as
  // it was read, and reading stops there.
  for (int i = 0; i < count && in.Ok(); ++i) {
    auto keyframe = std::make_unique<CPyxoViewportKeyframe>();
    if (keyframe->Read(archive, version) == 0) in.Fail();
    m_keyframes.push_back(std::move(keyframe));
  }
  bool b_is_path = true;
  bool a_is_path = true;
  in.Bool(9, b_is_path);
  in.Bool(9, a_is_path);
  in.Bool(11, m_show_camera_path_points);
  in.Bool(11, m_show_target_path_points);
  in.Bool(11, m_show_camera_path);
  in.Bool(11, m_show_target_path);
  GUID reserved_id{};
  XG_3dPoint reserved_point;
  in.Uuid(13, reserved_id);
  in.Point(13, reserved_point);
  in.Bool(16, m_spherical);
  int record_count = 0;
  in.Count(17, record_count, kRecordBytes);
  for (int i = 0; i < record_count && in.Ok(); ++i) {
    CONSTRAINT_DATA record;
    in.DigitChar(17, 20, record.kind);
    in.Uuid(17, record.target);
    in.Double(17, record.parameter);
    m_records.push_back(record);
  }
  if (version < 17) {
    const GUID nil{};
    if (camera_b != nil) {
      m_records.push_back(
          CONSTRAINT_DATA{camera_b, b_is_path ? kCameraOnPath : kCameraOnObject, 0.0});
    }
    if (target_a != nil) {
      m_records.push_back(
          CONSTRAINT_DATA{target_a, a_is_path ? kTargetOnPath : kTargetOnObject, 0.0});
    }
  }
  return in.Ok() ? 1 : 0;
}
