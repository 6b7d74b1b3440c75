#pragma once

// A typed value: number, text, vector, matrix, colour, UUID, time or shared
// byte buffer. Its text form is what the XML tree stores; text read from XML
// without a type is marked pending and takes the type that it is first read as.

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "CZVKFixAlloc.h"
#include "CZVKString.h"

class XG_3dPoint;

// The support library's type codes. A scoped enumeration, so that it cannot be
// mixed up silently with the render kit's own numbering of value types.
enum class ZVKVariantType : std::int32_t {
  Int = 6,
  Float = 16,
  Double = 17,
  Array3d = 19,
  String = 20,
  Bool = 21,
  Matrix = 22,
  Null = 23,
  Array2d = 24,
  Color = 25,
  Uuid = 26,
  Time = 27,
  Buffer = 28,
  Array4d = 29,
};

// "null" for codes outside the table.
const wchar_t* ZVKVariantTypeName(ZVKVariantType type);
// Ignores case; Null for any text that names no type.
ZVKVariantType ZVKVariantTypeFromName(const wchar_t* name);

// Numbers as "%.15g" in the "C" locale, joined by ',' without spaces.
CZVKString ZVKFormatNumberList(const double* values, int count);
// Reads count comma-separated numbers in the "C" locale; a field that does not
// begin with a number, and a missing field, reads as 0.
void ZVKParseNumberList(const wchar_t* text, double* values, int count);

// Byte buffer shared between variants by reference count.
class CZVKVariantBuffer {
 public:
  // Empty, with one reference held by the creator.
  CZVKVariantBuffer();
  CZVKVariantBuffer(const CZVKVariantBuffer&) = delete;
  CZVKVariantBuffer& operator=(const CZVKVariantBuffer&) = delete;

  void AddRef();
  // Frees the buffer with its last reference.
  void Release();
  std::int32_t RefCount() const { return m_refs.load(); }

  BYTE* Data() { return m_bytes; }
  const BYTE* Data() const { return m_bytes; }
  std::int64_t Size() const { return m_count; }
  // Reallocates only when the size changes; the content is not kept. 0 frees.
  void SetSize(std::int64_t size);

  // "base64:" followed by the Base64 text of the bytes.
  CZVKString AsText() const;
  // Takes the bytes of a text that begins with "base64:" (any case); any other
  // text leaves the buffer empty.
  void FromText(const wchar_t* text);

 private:
  ~CZVKVariantBuffer();

  BYTE* m_bytes = nullptr;
  std::int64_t m_count = 0;
  std::atomic<std::int32_t> m_refs{1};
};

class CZVKColor4d {
 public:
  CZVKColor4d() = default;
  CZVKColor4d(double red, double green, double blue, double alpha)
      : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) {}

  double Red() const { return m_red; }
  double Green() const { return m_green; }
  double Blue() const { return m_blue; }
  double Alpha() const { return m_alpha; }

 private:
  double m_red = 0;
  double m_green = 0;
  double m_blue = 0;
  double m_alpha = 0;
};

class CZVKVariant : public CZVKFixAlloc {
 public:
  // An empty string.
  CZVKVariant();
  CZVKVariant(int value);
  CZVKVariant(double value);
  CZVKVariant(bool value);
  CZVKVariant(const UUID& value);
  CZVKVariant(const CZVKString& value);
  CZVKVariant(const wchar_t* value);
  CZVKVariant(float value);
  // 2, 3, 4 or 16 doubles (SetDoubleArray); any other count leaves an empty
  // string.
  CZVKVariant(const double* values, int count);
  CZVKVariant(const CZVKVariant& other);
  // Throws CZVK_XMLException (bad type) when the source's type code is unknown;
  // the target is then unchanged.
  CZVKVariant& operator=(const CZVKVariant& other);
  virtual ~CZVKVariant();

  ZVKVariantType Type() const { return m_type; }
  bool IsNull() const { return m_type == ZVKVariantType::Null; }
  bool IsPending() const { return m_pending != 0; }
  void SetPending(bool pending) { m_pending = pending ? 1 : 0; }

  // Setters drop the buffer reference (but SetBuffer and SetNull), and set type
  // and value and clear the pending flag (but SetNull, which changes the type
  // alone).
  void SetInt(int value);
  void SetFloat(float value);
  void SetDouble(double value);
  void SetString(const wchar_t* value);
  void SetString(const CZVKString& value);
  void SetBool(bool value);
  // 2, 3, 4 or 16 values; any other count keeps type and value.
  void SetDoubleArray(const double* values, int count);
  void SetColor(const CZVKColor4d& value);
  void SetUuid(const UUID& value);
  void SetTime(std::int64_t value);
  // Shares the buffer (null: none).
  void SetBuffer(CZVKVariantBuffer* buffer);
  // A new buffer of its own holding a copy of the bytes (none for a null
  // pointer or a count below 1).
  void SetBuffer(const void* bytes, std::int64_t count);
  void SetNull();

  // The variant's buffer, created empty on first use; no new reference.
  CZVKVariantBuffer* Buffer();
  void ClearBuffer();

  // Getters convert a pending text to the asked type first (for good).
  int AsInteger() const;
  float AsFloat() const;
  double AsDouble() const;
  bool AsBool() const;
  UUID AsUuid() const;
  std::int64_t AsTime() const;
  // A new reference that the caller releases.
  CZVKVariantBuffer* AsBuffer() const;
  CZVKColor4d AsColor() const;
  // 2, 3, 4 or 16 doubles: the value area, or an all-zero array where the type
  // does not convert. The zeros are constant and shared; never write to them.
  const double* As2dPoint() const;
  const double* As3dPoint() const;
  const double* As4dPoint() const;
  const double* AsMatrix() const;
  // Copies the same values; false (and zeros) where the getters give zeros.
  bool Get2dPoint(double* values) const;
  bool Get3dPoint(double* values) const;
  bool Get4dPoint(double* values) const;
  bool GetMatrix(double* values) const;
  explicit operator double() const { return AsDouble(); }
  explicit operator float() const { return AsFloat(); }
  explicit operator bool() const { return AsBool(); }
  explicit operator UUID() const { return AsUuid(); }
  explicit operator XG_3dPoint() const;

  // The text form, cached in the variant's text field for every type but
  // string (so even a const variant changes).
  const CZVKString& AsString() const;
  // The text form of a number, list of numbers, bool or UUID as ASCII into
  // `out` (kTextRoom characters), without caching it; false, with nothing
  // written, for the other types. The pending flag is left as it is.
  static constexpr std::size_t kTextRoom = 1024;
  bool FormatText(char* out, std::size_t& length) const;
  // The text forms FormatText writes for a double and for a UUID, without a
  // variant; `out` holds at least kShortTextRoom characters.
  static constexpr std::size_t kShortTextRoom = 48;
  static std::size_t FormatDouble(double value, char* out);
  static std::size_t FormatUuid(const UUID& value, char* out);
  // The text form FormatText writes for a list of 2, 3 or 4 doubles; `out`
  // holds at least kTextRoom characters.
  static std::size_t FormatList(const double* values, int count, char* out);

  // Converts a pending text to the type asked for and clears the flag.
  void ResolvePendingType(ZVKVariantType asked) const;

  // How the getters read a string's text as an integer, a double and a bool,
  // for readers that hold the text without a variant.
  static int IntegerFromText(const wchar_t* text);
  static double DoubleFromText(const wchar_t* text);
  static bool BoolFromText(const wchar_t* text);

 protected:
  // Every field is mutable: reading converts pending text and caches the text
  // form, also through a const variant.
  // Type and pending flag first, and the value area right behind the text,
  // so that reading a variant touches as few cache lines as it can.
  mutable ZVKVariantType m_type = ZVKVariantType::String;
  mutable std::uint8_t m_pending = 0;
  mutable CZVKVariantBuffer* m_buffer = nullptr;
  mutable CZVKString m_text;
  static constexpr int kInlineValues = 4;
  union {  // the value area; int, float, bool, UUID and time at its start
    mutable double m_doubles[kInlineValues] = {};
    mutable int m_int;
    mutable float m_float;
    mutable bool m_bool;
    mutable UUID m_uuid;
    mutable std::int64_t m_time;
  };
  // The sixteen numbers of a matrix (or of a text read as one) in a block of
  // their own, made when first needed and kept: variants are made by the
  // hundred thousand (one per value read from an XML tree), and few hold one.
  mutable double* m_matrix = nullptr;

 private:
  friend class CZVK_XMLProperty;

  CZVKVariant* Self() const { return const_cast<CZVKVariant*>(this); }
  // Room for `count` numbers: the value area, or the matrix block.
  double* Values(int count) const;
  const double* Doubles(int count, bool& converted) const;
};

// The shared null variant (type null), made on first use and never freed.
const CZVKVariant& NullVariant();
