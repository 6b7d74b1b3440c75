/*
 * Holds one object's animation settings, transforms, owned keyframe groups and constraint records,
 * and moves them to and from a binary archive. Write puts out a version number and then a fixed
 * run of fields. Read takes the number first and walks the same fields in the same order, each
 * with the version it came in with, so a field added or moved in one method must change in the
 * other too. Constraints from before version 15 become records on reading, so callers see one
 * form.
 */
#include "keyframes/CPyxoData.h"

#include <XG_BinaryArchive.h>
#include <XG_wString.h>

#include "keyframes/CPyxoStreamReader.h"
#include "keyframes/CPyxoStreamWriter.h"

XG_OBJECT_IMPLEMENT(CPyxoData, XG_UserData, "53114529-1CD7-4872-818E-311CB19101FA")

const GUID CPyxoData::kUserDataId = {
    0x7BFF6551, 0xD40F, 0x4690, {0xBA, 0x16, 0xE3, 0x85, 0x85, 0x75, 0x73, 0xCA}};

namespace {

// The newest layout, written by the last release of the older engine.
constexpr int kLastVersion = 25;
// Every group starts with its slider position (a double).
constexpr std::size_t kGroupBytes = 8;
// A kind byte and a target id.
constexpr std::size_t kRecordBytes = 17;

// Constraint kinds that records before version 15 kept in reserved ids.
constexpr char kKindFromU2 = 5;
constexpr char kKindFromU4 = 2;
constexpr char kKindFromU3 = 6;

}  // namespace

CPyxoData::CPyxoData() {
  SetUserDataId(kUserDataId);
  SetCopyCount(1);
}

CPyxoData::CPyxoData(const CPyxoData& source) : XG_UserData(source) { *this = source; }

CPyxoData::~CPyxoData() = default;

CPyxoData& CPyxoData::operator=(const CPyxoData& source) {
  // The groups are cleared before the source's are cloned, so without this test assigning an
  // object to itself would lose them.
  if (this == &source) return *this;
  XG_UserData::operator=(source);
  m_enabled = source.m_enabled;
  m_show_pivot = source.m_show_pivot;
  m_reserved_flag1 = source.m_reserved_flag1;
  m_locked_to_pivot = source.m_locked_to_pivot;
  m_reserved_flag2 = source.m_reserved_flag2;
  m_reserved_flag3 = source.m_reserved_flag3;
  m_show_pivot_path = source.m_show_pivot_path;
  m_show_pivot_path_points = source.m_show_pivot_path_points;
  m_inherited_from_parent = source.m_inherited_from_parent;
  m_acts_on_childs_pivot = source.m_acts_on_childs_pivot;
  m_controls_motion = source.m_controls_motion;
  m_controls_rotation = source.m_controls_rotation;
  m_controls_scaling = source.m_controls_scaling;
  m_controls_looping = source.m_controls_looping;
  m_reserved_int1 = source.m_reserved_int1;
  m_loop_enabled = source.m_loop_enabled;
  m_scale_in_world = source.m_scale_in_world;
  m_rotate_in_world = source.m_rotate_in_world;
  m_parent_id = source.m_parent_id;
  m_reserved_int2 = source.m_reserved_int2;
  m_reserved_int3 = source.m_reserved_int3;
  m_reserved_int4 = source.m_reserved_int4;
  m_version = source.m_version;
  m_rotation_order = source.m_rotation_order;
  m_loop_start = source.m_loop_start;
  m_loop_stop = source.m_loop_stop;
  m_loops = source.m_loops;
  m_object_xform = source.m_object_xform;
  m_animation_xform = source.m_animation_xform;
  m_constraint_xform = source.m_constraint_xform;
  m_groups.clear();
  for (const auto& group : source.m_groups) {
    m_groups.push_back(std::make_unique<CPyxoKeyframeGroup>(*group));
  }
  m_records = source.m_records;
  // The copy goes on enumerating where the source stood; a caller that wants every group sets
  // position 0 first.
  m_enumeration_position = source.m_enumeration_position;
  return *this;
}

bool CPyxoData::GetDescription(XG_wString& description) {
  description = L"MarloData";
  return true;
}

bool CPyxoData::Archive() const { return false; }

int CPyxoData::ReservedInt(int index) const {
  switch (index) {
    case 1:
      return m_reserved_int1;
    case 2:
      return m_reserved_int2;
    case 3:
      return m_reserved_int3;
    case 4:
      return m_reserved_int4;
    default:
      return 0;
  }
}

void CPyxoData::SetReservedInt(int index, int value) {
  switch (index) {
    case 1:
      m_reserved_int1 = value;
      break;
    case 2:
      m_reserved_int2 = value;
      break;
    case 3:
      m_reserved_int3 = value;
      break;
    case 4:
      m_reserved_int4 = value;
      break;
    default:
      break;
  }
}

const CPyxoKeyframeGroup* CPyxoData::KeyframeGroup(int index) const {
  if (index < 0 || index >= KeyframeGroupCount()) return nullptr;
  return m_groups[static_cast<std::size_t>(index)].get();
}

// The pointer goes into a unique_ptr, so the group must come from new and the caller must not
// delete it.
bool CPyxoData::AppendKeyframeGroup(CPyxoKeyframeGroup* group) {
  if (group == nullptr) return false;
  m_groups.emplace_back(group);
  return true;
}

CPyxoKeyframeGroup* CPyxoData::NextKeyframeGroup() {
  // With three groups, position 2 answers the last one and moves to 3; further calls give null
  // until the position is set back.
  if (m_enumeration_position < 0 || m_enumeration_position >= KeyframeGroupCount()) return nullptr;
  return m_groups[static_cast<std::size_t>(m_enumeration_position++)].get();
}

int CPyxoData::ConstraintRecordCount() const {
  return m_records.empty() ? -1 : static_cast<int>(m_records.size());
}

bool CPyxoData::ConstraintRecord(int index, GUID& target, char& kind) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) return false;
  target = m_records[static_cast<std::size_t>(index)].target;
  kind = m_records[static_cast<std::size_t>(index)].kind;
  return true;
}

// The 0.0 fills a member that neither Write nor Read carries through the stream.
void CPyxoData::AddConstraintRecord(const GUID& target, char kind) {
  m_records.push_back(CONSTRAINT_DATA{target, kind, 0.0});
}

bool CPyxoData::Write(XG_BinaryArchive& archive) const {
  const XG_Xform identity;
  const GUID nil{};
  CPyxoStreamWriter out(archive);
  // Version 18 goes out whatever m_version holds, because the fields below follow that layout; an
  // object read from version 25 is written as 18.
  out.Int(kWriteVersion);
  out.Xform(m_animation_xform);
  // Read takes seven transforms in a row, so the unused places are filled with identity to keep
  // the later fields aligned.
  out.Xform(identity);  // T2 to T5
  out.Xform(identity);
  out.Xform(identity);
  out.Xform(identity);
  out.Xform(m_object_xform);
  out.Xform(identity);  // T7
  out.Uuid(m_parent_id);
  // From version 15 on Read ignores these three ids and uses the records written further down, so
  // nil loses nothing.
  out.Uuid(nil);  // U2 to U4
  out.Uuid(nil);
  out.Uuid(nil);
  out.Bool(m_enabled);
  out.Bool(!m_scale_in_world);
  out.Bool(!m_rotate_in_world);
  out.Bool(m_show_pivot);
  out.Bool(m_reserved_flag1);
  out.Bool(m_locked_to_pivot);
  out.Bool(m_reserved_flag2);
  out.Int(m_loop_enabled);
  out.Int(m_inherited_from_parent);
  out.Int(m_acts_on_childs_pivot);
  out.Int(m_controls_motion);
  out.Int(m_controls_rotation);
  out.Int(m_controls_scaling);
  out.Int(m_controls_looping);
  out.Int(m_reserved_int1);
  out.Int(m_reserved_int2);
  out.Int(m_reserved_int3);
  out.Int(m_reserved_int4);
  out.Int(static_cast<int>(m_groups.size()));
  // The groups go out whatever came before; the last one decides what follows.
  for (const auto& group : m_groups) out.SetOk(group->Write(archive) != 0);
  out.Bool(m_reserved_flag3);
  out.Bool(m_show_pivot_path);
  out.Bool(m_show_pivot_path_points);
  out.Long(m_loop_start);
  out.Long(m_loop_stop);
  out.Long(m_loops);
  // Takes the vector's size, not ConstraintRecordCount, whose -1 for no records would end up in
  // the stream.
  out.Int(static_cast<int>(m_records.size()));
  for (const CONSTRAINT_DATA& record : m_records) {
    out.Char(record.kind);
    out.Uuid(record.target);
  }
  out.Xform(m_constraint_xform);
  out.Char(m_rotation_order);
  return out.Ok();
}

bool CPyxoData::Read(XG_BinaryArchive& archive) {
  int version = 0;
  if (!archive.ReadInt(version)) return false;
  m_version = version;
  // Versions up to 18 pass, and so does 25; 19 to 24 are refused. Version() still answers the
  // refused number.
  if (version > kWriteVersion && version != kLastVersion) return false;

  CPyxoStreamReader in(archive, version);
  // T2 and T4 are held back because records before version 15 may keep their constraint transform
  // there. The third variable only uses up the places of T3, T5 and T7.
  XG_Xform t2;
  XG_Xform t4;
  XG_Xform dropped;
  GUID u2{};
  GUID u3{};
  GUID u4{};
  in.Xform(6, m_animation_xform);
  in.Xform(6, t2);
  in.Xform(6, dropped);
  in.Xform(6, t4);
  in.Xform(6, dropped);
  in.Xform(6, m_object_xform);
  in.Xform(6, dropped);
  in.Uuid(6, m_parent_id);
  in.Uuid(6, u2);
  in.Uuid(6, u3);
  in.Uuid(6, u4);
  in.Bool(6, m_enabled);
  in.Bool(6, m_scale_in_world);
  in.Bool(6, m_rotate_in_world);
  // Stored negated; records without them thus scale in world co-ordinates.
  m_scale_in_world = !m_scale_in_world;
  // A record without the flags starts from the defaults, scale false and rotate true, so after the
  // negation it does not rotate in world co-ordinates.
  m_rotate_in_world = !m_rotate_in_world;
  in.Bool(6, m_show_pivot);
  in.Bool(6, m_reserved_flag1);
  in.Bool(6, m_locked_to_pivot);
  in.Bool(6, m_reserved_flag2);
  in.Int(6, m_loop_enabled);
  in.Int(7, m_inherited_from_parent);
  in.Int(7, m_acts_on_childs_pivot);
  in.Int(7, m_controls_motion);
  in.Int(7, m_controls_rotation);
  in.Int(7, m_controls_scaling);
  in.Int(11, m_controls_looping);
  in.Int(12, m_reserved_int1);
  in.Int(12, m_reserved_int2);
  in.Int(12, m_reserved_int3);
  in.Int(12, m_reserved_int4);

  int group_count = 0;
  // The limit covers groups and keyframes together: 86,400 groups leave 513,600 keyframes for the
  // loop below to share.
  in.Count(6, group_count, kGroupBytes, kMaxGroupsAndKeyframes);
  // The groups' keyframes share what the groups leave of the limit.
  int keyframes_left = kMaxGroupsAndKeyframes - group_count;
  // Nothing after a group that failed can be trusted: it is kept as far as it
  // was read, and reading stops there.
  for (int i = 0; i < group_count && in.Ok(); ++i) {
    auto group = std::make_unique<CPyxoKeyframeGroup>();
    if (group->Read(archive, version, keyframes_left) == 0) in.Fail();
    m_groups.push_back(std::move(group));
  }

  in.Bool(8, m_reserved_flag3);
  in.Bool(9, m_show_pivot_path);
  in.Bool(9, m_show_pivot_path_points);
  in.Long(9, m_loop_start);
  in.Long(9, m_loop_stop);
  in.Long(9, m_loops);
  int record_count = 0;
  in.Count(15, record_count, kRecordBytes);
  for (int i = 0; i < record_count && in.Ok(); ++i) {
    CONSTRAINT_DATA record;
    in.DigitChar(15, 16, record.kind);
    in.Uuid(15, record.target);
    m_records.push_back(record);
  }

  // Older records kept their one constraint in the reserved ids.
  if (version < 15) {
    const GUID nil{};
    // One id is taken, tried in the order U2, U4, U3. A version 12 record with U2 nil and U4 set
    // becomes one record of kind 2 with T4 as the constraint transform. With U2 set it gets kind 5
    // and the constraint transform is left alone.
    if (u2 != nil) {
      AddConstraintRecord(u2, kKindFromU2);
    } else if (u4 != nil) {
      AddConstraintRecord(u4, kKindFromU4);
      m_constraint_xform = t4;
    } else if (u3 != nil) {
      AddConstraintRecord(u3, kKindFromU3);
      m_constraint_xform = t2;
    }
  }
  // A failed read can leave groups and records in the object, so the caller has to go by the
  // return value.
  if (!in.Ok()) return false;

  // This field starts with version 15, so a transform taken from T4 or T2 above stays in place for
  // older records.
  in.Xform(15, m_constraint_xform);
  in.Char(17, m_rotation_order);
  return in.Ok();
}
