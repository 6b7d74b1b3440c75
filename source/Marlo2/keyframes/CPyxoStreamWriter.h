#pragma once

// Writing of the older keyframe-engine streams: every write after the first
// failed one is skipped, so a record stops at its first failure.

#include <windows.h>

#include <XG_BinaryArchive.h>

#include "CQvVukColor.h"

class XG_Xform;

class CPyxoStreamWriter {
 public:
  explicit CPyxoStreamWriter(XG_BinaryArchive& archive) : m_archive(archive) {}
  CPyxoStreamWriter(const CPyxoStreamWriter&) = delete;
  CPyxoStreamWriter& operator=(const CPyxoStreamWriter&) = delete;

  XG_BinaryArchive& Archive() const { return m_archive; }
  bool Ok() const { return m_ok; }
  void SetOk(bool ok) { m_ok = ok; }

  void Int(int value) { m_ok = m_ok && m_archive.WriteInt(value); }
  void Long(ULONG value) { m_ok = m_ok && m_archive.WriteLong(value); }
  void Bool(bool value) { m_ok = m_ok && m_archive.WriteBool(value); }
  void Char(char value) { m_ok = m_ok && m_archive.WriteChar(value); }
  void Double(double value) { m_ok = m_ok && m_archive.WriteDouble(value); }
  void Uuid(const GUID& value) { m_ok = m_ok && m_archive.WriteUuid(value); }
  void Xform(const XG_Xform& value);
  // Stored in the render kit's DWORD form.
  void Color(const CQvVukColor& value);

 private:
  XG_BinaryArchive& m_archive;
  bool m_ok = true;
};
