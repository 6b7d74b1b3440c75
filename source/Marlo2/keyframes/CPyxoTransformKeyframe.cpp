#include "CPyxoTransformKeyframe.h"

#include "CPyxoStreamReader.h"
#include "CPyxoStreamWriter.h"
#include "PyxoKeyframeTweening.h"

bool CPyxoTransformKeyframe::operator==(const CPyxoTransformKeyframe& other) const {
  return m_x == other.m_x && m_y == other.m_y && m_z == other.m_z &&
         m_smoothness == other.m_smoothness && m_continuity == other.m_continuity &&
         m_bias == other.m_bias && m_ease_in == other.m_ease_in && m_ease_out == other.m_ease_out;
}

int CPyxoTransformKeyframe::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Double(m_x);
  out.Double(m_y);
  out.Double(m_z);
  out.Int(m_bias);
  out.Int(m_continuity);
  out.Int(m_smoothness);
  out.Int(m_ease_in);
  out.Int(m_ease_out);
  return out.Ok() ? 1 : 0;
}

int CPyxoTransformKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  in.Double(6, m_x);
  in.Double(6, m_y);
  in.Double(6, m_z);
  in.Int(6, m_bias);
  in.Int(6, m_continuity);
  in.Int(6, m_smoothness);
  in.Int(14, m_ease_in);
  in.Int(14, m_ease_out);
  PyxoShiftOldTweening(version, m_bias, m_continuity);
  return in.Ok() ? 1 : 0;
}
