/*
 * Reads typed fields from an archive under one set of rules: the public field methods forward to
 * ReadField, which checks version and status, reads through the ReadOne overload for the type and
 * records a failure in the reader. Once failed, a reader does no further reads, so a caller can
 * list its fields without checking each one and ask Ok at the end. Count and DigitChar build on
 * these reads and add bounds and the conversion of old bytes.
 */
#include "keyframes/CPyxoStreamReader.h"

#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <XG_Color.h>
#include <XG_Xform.h>
#include <XG_wString.h>

#include <cstdint>

namespace {

// The overloads take non-const references, so the type must match exactly and a value cannot slip
// into the archive call for another type.
bool ReadOne(XG_BinaryArchive& a, int& v) { return a.ReadInt(v); }
bool ReadOne(XG_BinaryArchive& a, ULONG& v) { return a.ReadLong(v); }
bool ReadOne(XG_BinaryArchive& a, bool& v) { return a.ReadBool(v); }
bool ReadOne(XG_BinaryArchive& a, char& v) { return a.ReadChar(v); }
bool ReadOne(XG_BinaryArchive& a, double& v) { return a.ReadDouble(v); }
bool ReadOne(XG_BinaryArchive& a, GUID& v) { return a.ReadUuid(v); }
bool ReadOne(XG_BinaryArchive& a, XG_Xform& v) { return a.ReadXform(v); }
bool ReadOne(XG_BinaryArchive& a, XG_3dPoint& v) { return a.ReadPoint(v); }
bool ReadOne(XG_BinaryArchive& a, XG_3dVector& v) { return a.ReadVector(v); }

bool ReadOne(XG_BinaryArchive& a, CQvVukColor& v) {
  XG_Color color;
  if (!a.ReadColor(color)) return false;
  // The counterpart of CPyxoStreamWriter::Color, which turns the DWORD form back into an XG_Color.
  v = CQvVukColor(static_cast<DWORD>(color.Value()));
  return true;
}

bool ReadOne(XG_BinaryArchive& a, CZVKString& v) {
  XG_wString text;
  if (!a.ReadString(text)) return false;
  v = CZVKString(text.Array(), text.Length());
  return true;
}

// Reads into a scratch value first: a short read must not leave half a field.
template <class T>
bool ReadField(CPyxoStreamReader& reader, int since, T& value) {
  // A field the version lacks gives false without failing the reader; callers tell the two cases
  // apart with Ok.
  if (!reader.Carries(since)) return false;
  T read = value;
  if (!ReadOne(reader.Archive(), read)) {
    reader.Fail();
    return false;
  }
  value = read;
  return true;
}

}  // namespace

bool CPyxoStreamReader::Int(int since, int& value) { return ReadField(*this, since, value); }
bool CPyxoStreamReader::Long(int since, ULONG& value) { return ReadField(*this, since, value); }
bool CPyxoStreamReader::Bool(int since, bool& value) { return ReadField(*this, since, value); }
bool CPyxoStreamReader::Char(int since, char& value) { return ReadField(*this, since, value); }
bool CPyxoStreamReader::Double(int since, double& value) { return ReadField(*this, since, value); }
bool CPyxoStreamReader::Uuid(int since, GUID& value) { return ReadField(*this, since, value); }
bool CPyxoStreamReader::Xform(int since, XG_Xform& value) { return ReadField(*this, since, value); }
bool CPyxoStreamReader::Point(int since, XG_3dPoint& value) {
  return ReadField(*this, since, value);
}
bool CPyxoStreamReader::Vector(int since, XG_3dVector& value) {
  return ReadField(*this, since, value);
}
bool CPyxoStreamReader::Color(int since, CQvVukColor& value) {
  return ReadField(*this, since, value);
}
bool CPyxoStreamReader::String(int since, CZVKString& value) {
  return ReadField(*this, since, value);
}

bool CPyxoStreamReader::Count(int since, int& count, std::size_t min_element_bytes, int most) {
  count = 0;
  int stored = 0;
  if (!Int(since, stored)) return false;
  if (stored <= 0) return true;
  const bool too_many = stored > most;
  // Dividing the bytes left avoids the overflow that stored * min_element_bytes could have, and
  // the test for 0 comes first to avoid dividing by it. With 50 bytes left and 9 per element, 50 /
  // 9 is 5, so a count of 6 is too long.
  const bool too_long = min_element_bytes > 0 && static_cast<std::uint64_t>(stored) >
                                                     m_archive.BytesLeft() / min_element_bytes;
  if (too_many || too_long) {
    Fail();
    return false;
  }
  count = stored;
  return true;
}

bool CPyxoStreamReader::DigitChar(int since, int digit_version, char& value) {
  char stored = 0;
  if (!Char(since, stored)) return false;
  if (m_version < digit_version) {
    // The decimal digits are contiguous in the character set, so '7' - '0' gives 7.
    value = (stored >= '0' && stored <= '9') ? static_cast<char>(stored - '0') : 0;
  } else {
    value = stored;
  }
  return true;
}
