#pragma once

// The render kit's value: one value of fifteen types (null, numbers, colour,
// vectors, text, pointer, UUID, matrix, time, bytes) with a "varies" mark for a
// value that stands for several differing ones (a mixed selection).

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "CQvVukColor.h"
#include "XG_2dVector.h"
#include "XG_3dVector.h"
#include "XG_4dPoint.h"
#include "XG_Xform.h"

class ORVEX_EXPORT CQvVukVariant {
 public:
  // The type numbers are stored and compared by callers: never renumber.
  enum Types {
    vtNull = 0,
    vtBool = 1,
    vtInteger = 2,
    vtFloat = 3,
    vtDouble = 4,
    vtColor = 5,
    vtVector2d = 6,
    vtVector3d = 7,
    vtString = 8,
    vtPointer = 9,
    vtUuid = 10,
    vtMatrix = 11,
    vtTime = 12,
    vtBuffer = 13,
    vtPoint4d = 14,
  };

  // Null.
  CQvVukVariant() = default;
  explicit CQvVukVariant(bool value);
  explicit CQvVukVariant(int value);
  explicit CQvVukVariant(float value);
  explicit CQvVukVariant(double value);
  explicit CQvVukVariant(const CQvVukColor& value);
  explicit CQvVukVariant(const XG_2dVector& value);
  explicit CQvVukVariant(const XG_3dVector& value);
  explicit CQvVukVariant(const XG_4dPoint& value);
  // A null text gives the empty string.
  explicit CQvVukVariant(const wchar_t* value);
  explicit CQvVukVariant(const CString& value);
  explicit CQvVukVariant(const GUID& value);
  explicit CQvVukVariant(const XG_Xform& value);
  // A buffer holding a copy of the bytes.
  CQvVukVariant(const void* bytes, std::size_t byteCount);
  // Any other pointer would silently become a bool: pointers go through
  // SetPointer, narrow text through CString.
  explicit CQvVukVariant(const void*) = delete;
  explicit CQvVukVariant(const char*) = delete;

  // Times and pointers share their C++ types with other kinds, so they are made by name.
  static CQvVukVariant FromTime(std::int64_t secondsSince1970);
  static CQvVukVariant FromPointer(void* pointer);

  Types Type() const { return static_cast<Types>(m_value.index()); }
  bool IsNull() const { return Type() == vtNull; }

  // The mark survives copies and SetVaries, and is cleared by every setter.
  bool Varies() const { return m_varies; }
  void SetVaries(bool varies = true) { m_varies = varies; }

  void SetNull();
  void SetValue(bool value);
  void SetValue(int value);
  void SetValue(float value);
  void SetValue(double value);
  void SetValue(const CQvVukColor& value);
  void SetValue(const XG_2dVector& value);
  void SetValue(const XG_3dVector& value);
  void SetValue(const XG_4dPoint& value);
  void SetValue(const wchar_t* value);
  void SetValue(const CString& value);
  void SetValue(const GUID& value);
  void SetValue(const XG_Xform& value);
  void SetValue(const void* bytes, std::size_t byteCount);
  void SetValue(const void*) = delete;
  void SetValue(const char*) = delete;
  void SetTime(std::int64_t secondsSince1970);
  void SetPointer(void* pointer);

  // Getters convert where it makes sense:
  // - bool, int, float, double, time and pointer convert between each other
  //   (a float to an int truncates towards zero; a pointer gives only bool and int);
  // - text parses in the C locale as the target wants it ("true"/"false" or a
  //   number for bool, a number for the numbers and time, the 8-4-4-4-12 form
  //   with or without braces for a UUID), surrounding blanks allowed;
  // - a 2-D vector widens to a 3-D vector (z 0) or a 4-D point (z 0, w 1), a 3-D
  //   vector to a 4-D point (w 1).
  // Anything else, a number out of the target's range and text that does not
  // parse give the target's zero value, and false in *ok; a value of the
  // target's own type and every conversion above give true. ok may be null.
  bool AsBool(bool* ok = nullptr) const;
  int AsInteger(bool* ok = nullptr) const;
  float AsFloat(bool* ok = nullptr) const;
  double AsDouble(bool* ok = nullptr) const;
  // Opaque black (the default colour) when the value is no colour.
  CQvVukColor AsVukColor(bool* ok = nullptr) const;
  XG_2dVector AsVector2d(bool* ok = nullptr) const;
  XG_3dVector AsVector3d(bool* ok = nullptr) const;
  // (0, 0, 0, 1) when there is no point (the toolkit's default point).
  XG_4dPoint AsPoint4d(bool* ok = nullptr) const;
  GUID AsUuid(bool* ok = nullptr) const;
  // The identity when the value is no matrix.
  XG_Xform AsMatrix(bool* ok = nullptr) const;
  std::int64_t AsTime(bool* ok = nullptr) const;
  void* AsPointer(bool* ok = nullptr) const;
  // The buffer's bytes (null for an empty buffer or another type) and their count.
  const void* AsBuffer(std::size_t* byteCount = nullptr) const;
  std::size_t BufferSize() const;

  // The text form of any type, in the C locale: null "", bool "true"/"false",
  // numbers in their shortest exact form, colour "r,g,b,a", vectors and points
  // "x,y[,z[,w]]", a matrix its sixteen numbers row by row, a pointer "0x" and
  // hexadecimal digits, a UUID 8-4-4-4-12 in upper case, a time its seconds,
  // a buffer its bytes in two lower-case hexadecimal digits each.
  CString AsString() const;

  // Exact: the same type, the same varies mark and the same value (channels,
  // components and bytes compared exactly). Two varying values of one type are
  // equal whatever they hold: neither stands for a single value.
  bool operator==(const CQvVukVariant& other) const;
  bool operator!=(const CQvVukVariant& other) const { return !(*this == other); }

 private:
  struct Time {
    std::int64_t seconds = 0;
    bool operator==(const Time&) const = default;
  };
  struct Pointer {
    void* pointer = nullptr;
    bool operator==(const Pointer&) const = default;
  };
  // The alternatives stand in type-number order: index() is Type().
  using Value =
      std::variant<std::monostate, bool, int, float, double, CQvVukColor, XG_2dVector, XG_3dVector,
                   CString, Pointer, GUID, XG_Xform, Time, std::vector<unsigned char>, XG_4dPoint>;

  Value m_value;
  bool m_varies = false;
};
