/*
 * Writes and reads x, y, z, the TCB values and the ease values in one shared order; a field moved
 * in one method has to move in the other.
 */
#include "keyframes/CPyxoTransformKeyframe.h"

#include "keyframes/CPyxoStreamReader.h"
#include "keyframes/CPyxoStreamWriter.h"

bool CPyxoTransformKeyframe::operator==(const CPyxoTransformKeyframe& other) const {
  return m_x == other.m_x && m_y == other.m_y && m_z == other.m_z && SameTweening(other);
}

int CPyxoTransformKeyframe::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Double(m_x);
  out.Double(m_y);
  out.Double(m_z);
  WriteTcb(out);
  WriteEase(out);
  return out.Ok() ? 1 : 0;
}

int CPyxoTransformKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  in.Double(6, m_x);
  in.Double(6, m_y);
  in.Double(6, m_z);
  ReadTcb(in, 6);
  ReadEase(in);
  // Runs whatever the stream's status, as Ok() is asked only afterwards.
  ShiftOldTweening(version);
  return in.Ok() ? 1 : 0;
}
