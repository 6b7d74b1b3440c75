/*
 * Streams and compares a position with its list of constraint records, and brings older layouts
 * into the present one. Read empties the list, takes the fixed fields and then a counted run of
 * records; versions without that run get one record built from the old parameter. Write emits the
 * present layout alone, so an old record that is read and written again comes out in the new form.
 */
#include "keyframes/CPyxoPositionKeyframe.h"

#include "keyframes/CPyxoStreamReader.h"
#include "keyframes/CPyxoStreamWriter.h"

namespace {

// A weight byte and a double.
constexpr std::size_t kRecordBytes = 9;

}  // namespace

bool CPyxoPositionKeyframe::operator==(const CPyxoPositionKeyframe& other) const {
  return m_x == other.m_x && m_y == other.m_y && m_z == other.m_z &&
         m_old_constraint_parameter == other.m_old_constraint_parameter &&
         m_reserved == other.m_reserved && m_weighting == other.m_weighting &&
         SameTweening(other) && m_records == other.m_records;
}

bool CPyxoPositionKeyframe::ConstraintRecord(int index, char& weight, double& parameter) const {
  // On false, weight and parameter are left untouched.
  if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) return false;
  weight = m_records[static_cast<std::size_t>(index)].weight;
  parameter = m_records[static_cast<std::size_t>(index)].parameter;
  return true;
}

int CPyxoPositionKeyframe::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Double(m_x);
  out.Double(m_y);
  out.Double(m_z);
  out.Double(m_old_constraint_parameter);
  WriteTcb(out);
  out.Int(m_reserved);
  WriteEase(out);
  out.Int(static_cast<int>(m_records.size()));
  for (const CONSTRAINT_KF& record : m_records) {
    out.Char(record.weight);
    out.Double(record.parameter);
  }
  out.Int(m_weighting);
  return out.Ok() ? 1 : 0;
}

int CPyxoPositionKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  m_records.clear();
  in.Double(6, m_x);
  in.Double(6, m_y);
  in.Double(6, m_z);
  in.Double(6, m_old_constraint_parameter);
  ReadTcb(in, 6);
  in.Int(13, m_reserved);
  ReadEase(in);
  int count = 0;
  // With 100 bytes left, 100 / 9 allows 11 records; a count of 12 fails and leaves 0, so the loop
  // does not run.
  in.Count(15, count, kRecordBytes);
  for (int i = 0; i < count && in.Ok(); ++i) {
    CONSTRAINT_KF record;
    // Version 15 stores a weight of 7 as the character '7', version 16 and later as the byte 7.
    in.DigitChar(15, 16, record.weight);
    in.Double(15, record.parameter);
    m_records.push_back(record);
  }
  in.Int(18, m_weighting);
  // Older records had one implicit constraint weighted fully.
  if (version < 15) m_records.push_back(CONSTRAINT_KF{100, m_old_constraint_parameter});
  ShiftOldTweening(version);
  return in.Ok() ? 1 : 0;
}
