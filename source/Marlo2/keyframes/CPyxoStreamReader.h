#pragma once

// Field-by-field reading of the older keyframe-engine streams. Each record
// reads its fields through one reader: a field is read only when the record's
// version carries it and every earlier read of the record succeeded, and it is
// stored only when its own read succeeded, so that after a failure the
// remaining fields keep their defaults.

#include <windows.h>

#include <XG_BinaryArchive.h>

#include <climits>
#include <cstddef>

#include "CQvVukColor.h"
#include "CZVKString.h"

class XG_3dPoint;
class XG_3dVector;
class XG_Xform;

// The `since` of a field that every version carries.
inline constexpr int kPyxoAlways = INT_MIN;

class CPyxoStreamReader {
 public:
  CPyxoStreamReader(XG_BinaryArchive& archive, int version)
      : m_archive(archive), m_version(version) {}
  CPyxoStreamReader(const CPyxoStreamReader&) = delete;
  CPyxoStreamReader& operator=(const CPyxoStreamReader&) = delete;

  XG_BinaryArchive& Archive() const { return m_archive; }
  int Version() const { return m_version; }
  bool Ok() const { return m_ok; }
  // Whether the next field of version `since` is to be read.
  bool Carries(int since) const { return m_ok && m_version >= since; }
  void Fail() { m_ok = false; }

  // Each reads the field when Carries(since); the value changes only when the
  // read succeeded. Answer: whether the field was read.
  bool Int(int since, int& value);
  bool Long(int since, ULONG& value);
  bool Bool(int since, bool& value);
  bool Char(int since, char& value);
  bool Double(int since, double& value);
  bool Uuid(int since, GUID& value);
  bool Xform(int since, XG_Xform& value);
  bool Point(int since, XG_3dPoint& value);
  bool Vector(int since, XG_3dVector& value);
  bool Color(int since, CQvVukColor& value);
  bool String(int since, CZVKString& value);

  // A count of at most `most` elements that each take at least
  // min_element_bytes of the stream; elements of 0 bytes are bounded by
  // `most` alone. A negative count means none. A count above `most`, or one
  // that the bytes left cannot hold, is damage: the read fails and the count
  // stays 0, so a hostile count never drives a loop past the end of the data
  // nor past what the caller is prepared to hold.
  bool Count(int since, int& count, std::size_t min_element_bytes, int most = INT_MAX);

  // A kind or weight byte: below digit_version it was stored as a decimal
  // digit character (any other byte gives 0), from then on as the value.
  bool DigitChar(int since, int digit_version, char& value);

 private:
  XG_BinaryArchive& m_archive;
  int m_version;
  bool m_ok = true;
};
