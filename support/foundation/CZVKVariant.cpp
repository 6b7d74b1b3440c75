/*
 * Stores one typed value, converts it between types and writes it as text. Setters drop any shared
 * buffer, then record the type and the value; getters switch on the recorded type and convert. A
 * text marked pending is turned into the first type it is asked for, through ResolvePendingType,
 * which calls the same getters and then a setter. Points and matrices pass through Doubles, which
 * picks the storage or a shared block of zeros, while text output passes through FormatText and
 * the character helpers. Getters can write to the variant even when it is const, because they
 * resolve pending text, fill the number area or cache the text form.
 */
#include "CZVKVariant.h"

#include <wchar.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "CZVKBase64.h"
#include "CZVKException.h"
#include "XG_3dPoint.h"
#include "ZVKAllocator.h"
#include "ZVKCLocale.h"
#include "ZVKHelpers.h"
#include "ZVKTimeStamp.h"

namespace {

// Handed out where a type does not convert to a point or matrix. Constant, so
// no caller can change what another caller holds, and threads can share it.
constexpr double kZeros[16] = {};

constexpr wchar_t kBase64Prefix[] = L"base64:";
// Counts the characters of the prefix without its terminator. FromText compares and skips exactly
// this many, so it must change together with kBase64Prefix.
constexpr int kBase64PrefixLength = 7;

// One table serves both directions of lookup and also IsKnown. A type code without an entry is
// written as "null", and assignment from a variant that carries it throws.
struct TypeName {
  ZVKVariantType type;
  const wchar_t* name;
};

// In the order that names are looked up.
constexpr TypeName kTypeNames[] = {
    {ZVKVariantType::Int, L"int"},       {ZVKVariantType::Float, L"float"},
    {ZVKVariantType::Double, L"double"}, {ZVKVariantType::String, L"string"},
    {ZVKVariantType::Bool, L"bool"},     {ZVKVariantType::Matrix, L"matrix"},
    {ZVKVariantType::Uuid, L"uuid"},     {ZVKVariantType::Time, L"time"},
    {ZVKVariantType::Buffer, L"buffer"}, {ZVKVariantType::Color, L"color"},
    {ZVKVariantType::Array2d, L"2da"},   {ZVKVariantType::Array3d, L"3da"},
    {ZVKVariantType::Array4d, L"4da"},   {ZVKVariantType::Null, L"null"},
};

bool IsKnown(ZVKVariantType type) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.type == type) return true;
  }
  return false;
}

// "true" or "t", ignoring case (as CZVKString::EqualsNoCase compares).
bool IsTrueText(const wchar_t* text) {
  // Comparing in a fixed locale keeps the result independent of the locale the process has set.
  return wcscasecmp_l(text, L"true", ZVKCLocale()) == 0 ||
         wcscasecmp_l(text, L"t", ZVKCLocale()) == 0;
}

// Reads leading digits and ignores what follows, so "12abc" gives 12 and text without a number
// gives 0. Values outside the int range are clamped: "3000000000" gives 2147483647, whether long
// is wide enough to hold the number or wcstol has already saturated.
int ParseInteger(const wchar_t* text) {
  long value = wcstol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The fixed locale makes '.' the decimal separator whatever the user's settings are.
double ParseDouble(const wchar_t* text) { return wcstod_l(text, nullptr, ZVKCLocale()); }

// Number texts as CZVKString::Set writes them ("%d", "%.4f", "%.15g" in the
// "C" locale): std::to_chars with a precision writes exactly what printf does,
// without the locale switch and the wide formatting.
constexpr std::size_t kNumberRoom = 400;  // a double in full, with its sign

// std::to_chars writes no terminator, so this helper and the ones below return a length that the
// caller has to carry along with the characters.
std::size_t IntChars(int value, char* out, char* end) {
  return static_cast<std::size_t>(std::to_chars(out, end, value).ptr - out);
}
// Always four decimals: 0.5f gives "0.5000". The largest float has 39 digits before the point, so
// with sign, point and decimals the text takes at most 45 characters.
std::size_t FloatChars(float value, char* out, char* end) {
  return static_cast<std::size_t>(
      std::to_chars(out, end, static_cast<double>(value), std::chars_format::fixed, 4).ptr - out);
}
// At most 22 characters: a sign, 15 digits, the point and an exponent such as "e-308".
std::size_t DoubleChars(double value, char* out, char* end) {
  return static_cast<std::size_t>(
      std::to_chars(out, end, value, std::chars_format::general, 15).ptr - out);
}

// ZVKFormatNumberList's text: every number followed by ',', the trailing
// commas trimmed.
std::size_t ListChars(const double* values, int count, char* out, char* end) {
  std::size_t length = 0;
  for (int i = 0; i < count; ++i) {
    // The limit passed on covers the number only; the comma is stored without a check, so the
    // caller's room must include one more character per number. The values 1, 0.5 and -2 first
    // give "1,0.5,-2," with length 9, and trimming leaves 8.
    length += DoubleChars(values[i], out + length, end);
    out[length++] = ',';
  }
  while (length > 0 && out[length - 1] == ',') --length;
  return length;
}

// ZVKUuidToString: 36 upper-case characters without braces.
std::size_t UuidChars(const UUID& uuid, char* out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t n = 0;
  // Writes the highest hex digit first and keeps leading zeros: 0x1A2B with 4 digits is shifted by
  // 12, 8, 4 and 0 and gives "1A2B". Working on values rather than memory keeps the result
  // independent of byte order.
  auto put = [&](std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
      out[n++] = kHex[(value >> shift) & 0xF];
  };
  put(uuid.Data1, 8);
  out[n++] = '-';
  put(uuid.Data2, 4);
  out[n++] = '-';
  put(uuid.Data3, 4);
  out[n++] = '-';
  // The first two bytes of Data4 form the fourth group and the other six the last one, which gives
  // 8-4-4-4-12 digits and four dashes.
  put(uuid.Data4[0], 2);
  put(uuid.Data4[1], 2);
  out[n++] = '-';
  for (int i = 2; i < 8; ++i) put(uuid.Data4[i], 2);
  return n;
}

// Widening each character by a plain cast is correct only for ASCII, which is all that the
// formatting helpers produce. The copy also adds the terminator that they leave out and that Set
// needs to find the end.
void SetAscii(CZVKString& text, const char* chars, std::size_t count) {
  std::vector<wchar_t> wide(count + 1);
  for (std::size_t i = 0; i < count; ++i) wide[i] = static_cast<wchar_t>(chars[i]);
  wide[count] = L'\0';
  text.Set(wide.data());
}

}  // namespace

const wchar_t* ZVKVariantTypeName(ZVKVariantType type) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.type == type) return entry.name;
  }
  return L"null";
}

// The table has an entry for "null" too, so a Null result does not tell a caller whether the name
// was that word or an unknown one.
ZVKVariantType ZVKVariantTypeFromName(const wchar_t* name) {
  if (name == nullptr) return ZVKVariantType::Null;
  for (const TypeName& entry : kTypeNames) {
    if (wcscasecmp(name, entry.name) == 0) return entry.type;
  }
  return ZVKVariantType::Null;
}

CZVKString ZVKFormatNumberList(const double* values, int count) {
  CZVKString list;
  if (count <= 0) return list;
  // Reserves room for the longest number plus its comma for each value, which is what ListChars
  // relies on.
  std::vector<char> chars(static_cast<std::size_t>(count) * (kNumberRoom + 1));
  SetAscii(list, chars.data(), ListChars(values, count, chars.data(), chars.data() + chars.size()));
  return list;
}

void ZVKParseNumberList(const wchar_t* text, double* values, int count) {
  // A null text is treated as an empty one, so every value becomes 0.
  const wchar_t* field = text != nullptr ? text : L"";
  for (int i = 0; i < count; ++i) {
    if (*field == 0) {
      values[i] = 0;
      continue;
    }
    wchar_t* end = nullptr;
    // Parsing stops at the first character that is not part of the number, and the rest of the
    // field up to the comma is ignored. With count 4, "1,x,3" gives 1, 0, 3, 0: "x" moves the end
    // pointer nowhere, and the fourth field is missing.
    const double value = wcstod_l(field, &end, ZVKCLocale());
    values[i] = end == field ? 0 : value;
    const wchar_t* comma = wcschr(field, L',');
    // Without a further comma the position moves to the terminator, so the remaining rounds take
    // the branch that stores 0.
    field = comma != nullptr ? comma + 1 : field + wcslen(field);
  }
}

// CZVKVariantBuffer

CZVKVariantBuffer::CZVKVariantBuffer() = default;

// Private, so that a buffer cannot live on the stack or be deleted directly; it goes away through
// Release.
CZVKVariantBuffer::~CZVKVariantBuffer() { ZVKFree(m_bytes); }

// Relaxed order is enough here because the caller already holds a reference, which keeps the
// buffer alive.
void CZVKVariantBuffer::AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }

void CZVKVariantBuffer::Release() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  // The acquire-release order makes writes done by other holders before their release visible
  // before the bytes are freed.
  if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void CZVKVariantBuffer::SetSize(std::int64_t size) {
  if (size < 0) size = 0;
  if (size == m_count) return;
  // Pointer and count are reset before the new allocation, so a failed one leaves a consistent
  // empty buffer. The count is set only once there are bytes behind it.
  ZVKFree(m_bytes);
  m_bytes = nullptr;
  m_count = 0;
  if (size == 0) return;
  m_bytes = static_cast<BYTE*>(ZVKMalloc(static_cast<std::size_t>(size)));
  if (m_bytes != nullptr) m_count = size;
}

CZVKString CZVKVariantBuffer::AsText() const {
  CZVKString text(kBase64Prefix);
  if (m_bytes != nullptr && m_count > 0) {
    CZVKBase64::Encode(m_bytes, static_cast<size_t>(m_count), text, true);
  }
  return text;
}

// The old content is dropped first, so text without the prefix, or with nothing behind it, ends as
// an empty buffer.
void CZVKVariantBuffer::FromText(const wchar_t* text) {
  SetSize(0);
  if (text == nullptr || wcsncasecmp(text, kBase64Prefix, kBase64PrefixLength) != 0) return;
  const wchar_t* encoded = text + kBase64PrefixLength;
  const std::int64_t room = static_cast<std::int64_t>(wcslen(encoded));
  if (room == 0) return;
  // The text's length is an upper bound of the bytes it holds.
  SetSize(room);
  if (m_bytes == nullptr) return;
  // The count is lowered directly to the number of bytes decoded, since SetSize would free them.
  // The allocation stays larger than the count: 8 Base64 characters reserve 8 bytes but hold at
  // most 6.
  m_count =
      static_cast<std::int64_t>(CZVKBase64::Decode(m_bytes, encoded, static_cast<size_t>(room)));
}

// CZVKVariant

// A property whose value was asked for holds one, so it stays small.
static_assert(sizeof(CZVKVariant) <= 112, "a variant holds no more than four numbers inline");

CZVKVariant::CZVKVariant() = default;

CZVKVariant::CZVKVariant(int value) { SetInt(value); }

CZVKVariant::CZVKVariant(double value) { SetDouble(value); }

CZVKVariant::CZVKVariant(bool value) { SetBool(value); }

CZVKVariant::CZVKVariant(const UUID& value) { SetUuid(value); }

CZVKVariant::CZVKVariant(const CZVKString& value) { SetString(value); }

CZVKVariant::CZVKVariant(const wchar_t* value) { SetString(value); }

CZVKVariant::CZVKVariant(float value) { SetFloat(value); }

CZVKVariant::CZVKVariant(const double* values, int count) { SetDoubleArray(values, count); }

CZVKVariant::CZVKVariant(const CZVKVariant& other) : CZVKFixAlloc() { *this = other; }

CZVKVariant::~CZVKVariant() {
  ClearBuffer();
  // The block came from CZVKFixAlloc::Alloc in Values, so it has to go back through the matching
  // Free.
  CZVKFixAlloc::Free(m_matrix);
}

// Up to four numbers fit in the variant itself. Any larger count gets the same block of sixteen,
// so count must not exceed 16. The block is zeroed when made and then reused until the variant is
// destroyed, even if the type changes.
double* CZVKVariant::Values(int count) const {
  if (count <= kInlineValues) return m_doubles;
  if (m_matrix == nullptr) {
    m_matrix = static_cast<double*>(CZVKFixAlloc::Alloc(16 * sizeof(double)));
    std::memset(m_matrix, 0, 16 * sizeof(double));
  }
  return m_matrix;
}

// Reads the source through the getter of its own type and stores the result with the matching
// setter. The type is checked before anything is written, which is why an unknown code leaves the
// target untouched.
CZVKVariant& CZVKVariant::operator=(const CZVKVariant& other) {
  if (this == &other) return *this;
  const ZVKVariantType type = other.m_type;
  if (!IsKnown(type)) {
    throw CZVK_XMLException(ZVKXmlBadType, CZVKString(L"Source has unknown type"));
  }
  // Reading the source clears its pending flag; both keep the state it had.
  const std::uint8_t pending = other.m_pending;
  // Large enough for a matrix; the Get functions copy into it, so the target receives its own
  // numbers and not a pointer into the source.
  double values[16];
  switch (type) {
    case ZVKVariantType::Int:
      SetInt(other.AsInteger());
      break;
    case ZVKVariantType::Float:
      SetFloat(other.AsFloat());
      break;
    case ZVKVariantType::Double:
      SetDouble(other.AsDouble());
      break;
    case ZVKVariantType::Bool:
      SetBool(other.AsBool());
      break;
    case ZVKVariantType::Array3d:
      other.Get3dPoint(values);
      SetDoubleArray(values, 3);
      break;
    case ZVKVariantType::Array2d:
      other.Get2dPoint(values);
      SetDoubleArray(values, 2);
      break;
    case ZVKVariantType::Color:  // the type is set below
    case ZVKVariantType::Array4d:
      other.Get4dPoint(values);
      SetDoubleArray(values, 4);
      break;
    case ZVKVariantType::Matrix:
      other.GetMatrix(values);
      SetDoubleArray(values, 16);
      break;
    case ZVKVariantType::String:
      SetString(other.AsString());
      break;
    case ZVKVariantType::Uuid:
      SetUuid(other.AsUuid());
      break;
    case ZVKVariantType::Time:
      SetTime(other.AsTime());
      break;
    case ZVKVariantType::Buffer:
      // Only the reference is copied. Both variants then see the same bytes, and a change made
      // through one shows in the other.
      SetBuffer(other.m_buffer);
      break;
    case ZVKVariantType::Null:
      ClearBuffer();
      break;
  }
  // SetDoubleArray has marked a colour as Array4d, and the Null branch has set no type, so the
  // source's type is written here for all cases.
  m_type = type;
  // The setters clear the flag, so it can be restored only after them.
  m_pending = pending;
  // Written only when it changed, so copying from a shared variant never writes to it.
  if (other.m_pending != pending) other.m_pending = pending;
  return *this;
}

// Like the other setters for values that are not text, this leaves m_text as it was. No old text
// can show through, because AsString rewrites the field from the current value on each call.
void CZVKVariant::SetInt(int value) {
  ClearBuffer();
  m_type = ZVKVariantType::Int;
  m_int = value;
  m_pending = 0;
}

void CZVKVariant::SetFloat(float value) {
  ClearBuffer();
  m_type = ZVKVariantType::Float;
  m_float = value;
  m_pending = 0;
}

void CZVKVariant::SetDouble(double value) {
  ClearBuffer();
  m_type = ZVKVariantType::Double;
  m_doubles[0] = value;
  m_pending = 0;
}

void CZVKVariant::SetString(const wchar_t* value) {
  ClearBuffer();
  m_type = ZVKVariantType::String;
  m_pending = 0;
  const wchar_t* own = m_text.AsWide();
  // The upper bound includes the terminator, so a pointer to the empty tail of the own text is
  // recognised as well.
  if (value != nullptr && value >= own && value <= own + m_text.Length()) {
    // Part of the variant's own text: copied aside before the text changes.
    CZVKString copy(value);
    m_text.Set(copy.AsWide());
    return;
  }
  m_text.Set(value);
}

void CZVKVariant::SetString(const CZVKString& value) {
  // The value may be this variant's own text.
  if (&value == &m_text) {
    // The text is already in place and only the type changes. For a variant holding the int 5,
    // passing in the result of its own AsString leaves the string "5".
    ClearBuffer();
    m_type = ZVKVariantType::String;
    m_pending = 0;
    return;
  }
  SetString(value.AsWide());
}

void CZVKVariant::SetBool(bool value) {
  ClearBuffer();
  m_type = ZVKVariantType::Bool;
  m_bool = value;
  m_pending = 0;
}

void CZVKVariant::SetDoubleArray(const double* values, int count) {
  // The room first: should it fail, the variant is as it was.
  double* area = count == 16 ? Values(count) : m_doubles;
  ClearBuffer();
  m_pending = 0;
  ZVKVariantType type;
  switch (count) {
    case 2:
      type = ZVKVariantType::Array2d;
      break;
    case 3:
      type = ZVKVariantType::Array3d;
      break;
    case 4:
      type = ZVKVariantType::Array4d;
      break;
    case 16:
      type = ZVKVariantType::Matrix;
      break;
    default:
      // An unsupported count leaves here before type and numbers are touched.
      return;
  }
  m_type = type;
  // The source may overlap the destination, which memcpy does not allow. Passing As4dPoint() + 1
  // of the same variant with count 3 moves elements 1 to 3 down to 0 to 2.
  std::memmove(area, values, count * sizeof(double));
}

void CZVKVariant::SetColor(const CZVKColor4d& value) {
  ClearBuffer();
  m_type = ZVKVariantType::Color;
  m_doubles[0] = value.Red();
  m_doubles[1] = value.Green();
  m_doubles[2] = value.Blue();
  m_doubles[3] = value.Alpha();
  m_pending = 0;
}

void CZVKVariant::SetUuid(const UUID& value) {
  ClearBuffer();
  m_type = ZVKVariantType::Uuid;
  m_uuid = value;
  m_pending = 0;
}

void CZVKVariant::SetTime(std::int64_t value) {
  ClearBuffer();
  m_type = ZVKVariantType::Time;
  m_time = value;
  m_pending = 0;
}

void CZVKVariant::SetBuffer(CZVKVariantBuffer* buffer) {
  // The new reference is taken before the old one is dropped. If the variant is given the buffer
  // it already holds, releasing first could free it.
  if (buffer != nullptr) buffer->AddRef();
  ClearBuffer();
  m_buffer = buffer;
  m_type = ZVKVariantType::Buffer;
  m_pending = 0;
}

CZVKVariant::operator XG_3dPoint() const {
  const double* values = As3dPoint();
  return XG_3dPoint(values[0], values[1], values[2]);
}

void CZVKVariant::SetBuffer(const void* bytes, std::int64_t count) {
  ClearBuffer();
  m_type = ZVKVariantType::Buffer;
  m_pending = 0;
  // ClearBuffer has just emptied the pointer, so this creates a fresh buffer, and variants that
  // shared the previous one keep their bytes.
  CZVKVariantBuffer* buffer = Buffer();
  if (bytes == nullptr || count < 1) return;
  buffer->SetSize(count);
  std::memcpy(buffer->Data(), bytes, static_cast<std::size_t>(count));
}

// The stored value, text and buffer reference stay; the buffer is released later by another
// setter, ClearBuffer or the destructor.
void CZVKVariant::SetNull() { m_type = ZVKVariantType::Null; }

CZVKVariantBuffer* CZVKVariant::Buffer() {
  // A new buffer starts with a count of one, and that reference is the variant's own, which
  // ClearBuffer later releases.
  if (m_buffer == nullptr) m_buffer = new CZVKVariantBuffer;
  return m_buffer;
}

// Resetting the pointer lets every setter and the destructor call this freely without releasing a
// reference twice.
void CZVKVariant::ClearBuffer() {
  if (m_buffer != nullptr) {
    m_buffer->Release();
    m_buffer = nullptr;
  }
}

void CZVKVariant::ResolvePendingType(ZVKVariantType asked) const {
  if (m_pending == 0) return;
  // Cleared before any conversion, because the getters called below start by calling this method
  // again. With the flag at 0 that inner call returns at once and the getter reads the value as a
  // string. A pending "42" asked for as Int is thus parsed to 42 by AsInteger and then stored by
  // SetInt.
  m_pending = 0;
  if (m_type != ZVKVariantType::String) return;
  CZVKVariant* self = Self();
  double values[16];
  switch (asked) {
    case ZVKVariantType::Int:
      self->SetInt(AsInteger());
      break;
    case ZVKVariantType::Float:
      self->SetFloat(AsFloat());
      break;
    case ZVKVariantType::Double:
      self->SetDouble(AsDouble());
      break;
    case ZVKVariantType::Bool:
      self->SetBool(AsBool());
      break;
    case ZVKVariantType::Array3d:
      // The result of the Get call is ignored: if the text is not accepted as a number list, the
      // variant becomes an array of zeros for good.
      Get3dPoint(values);
      self->SetDoubleArray(values, 3);
      break;
    case ZVKVariantType::Array2d:
      Get2dPoint(values);
      self->SetDoubleArray(values, 2);
      break;
    case ZVKVariantType::Array4d:
      Get4dPoint(values);
      self->SetDoubleArray(values, 4);
      break;
    case ZVKVariantType::Matrix:
      GetMatrix(values);
      self->SetDoubleArray(values, 16);
      break;
    case ZVKVariantType::Color:
      self->SetColor(AsColor());
      break;
    case ZVKVariantType::Uuid:
      self->SetUuid(AsUuid());
      break;
    case ZVKVariantType::Time:
      self->SetTime(AsTime());
      break;
    case ZVKVariantType::Buffer: {
      CZVKVariantBuffer* buffer = AsBuffer();
      self->SetBuffer(buffer);
      // AsBuffer returns a reference for this method and SetBuffer adds one for the variant, so
      // the count goes from 1 to 2. This release brings it back to 1, held by the variant.
      buffer->Release();
      break;
    }
    default:  // string, null and unknown codes keep the text
      break;
  }
}

int CZVKVariant::AsInteger() const {
  ResolvePendingType(ZVKVariantType::Int);
  switch (m_type) {
    case ZVKVariantType::Int:
      return m_int;
    case ZVKVariantType::Float:
      return ZVKTruncateToInt(m_float);
    case ZVKVariantType::Double:
      return ZVKTruncateToInt(m_doubles[0]);
    case ZVKVariantType::String:
      return IntegerFromText(m_text.AsWide());
    case ZVKVariantType::Bool:
      return m_bool ? 1 : 0;
    default:
      return 0;
  }
}

float CZVKVariant::AsFloat() const {
  ResolvePendingType(ZVKVariantType::Float);
  switch (m_type) {
    case ZVKVariantType::Int:
      return static_cast<float>(m_int);
    case ZVKVariantType::Float:
      return m_float;
    case ZVKVariantType::Double:
      return static_cast<float>(m_doubles[0]);
    case ZVKVariantType::String:
      return static_cast<float>(ParseDouble(m_text.AsWide()));
    case ZVKVariantType::Bool:
      return m_bool ? 1.0f : 0.0f;
    default:
      return 0;
  }
}

double CZVKVariant::AsDouble() const {
  ResolvePendingType(ZVKVariantType::Double);
  switch (m_type) {
    case ZVKVariantType::Int:
      return m_int;
    case ZVKVariantType::Float:
      return m_float;
    case ZVKVariantType::Double:
      return m_doubles[0];
    case ZVKVariantType::String:
      return DoubleFromText(m_text.AsWide());
    case ZVKVariantType::Bool:
      return m_bool ? 1.0 : 0.0;
    default:
      return 0;
  }
}

bool CZVKVariant::AsBool() const {
  ResolvePendingType(ZVKVariantType::Bool);
  switch (m_type) {
    case ZVKVariantType::Int:
      return m_int != 0;
    case ZVKVariantType::String:
      return BoolFromText(m_text.AsWide());
    case ZVKVariantType::Bool:
      return m_bool;
    default:  // floats and doubles read as false, whatever their value
      return false;
  }
}

UUID CZVKVariant::AsUuid() const {
  ResolvePendingType(ZVKVariantType::Uuid);
  if (m_type == ZVKVariantType::Uuid) return m_uuid;
  if (m_type == ZVKVariantType::String) return ZVKUuidFromCZVKString(m_text);
  return ZVKUuidNil();
}

std::int64_t CZVKVariant::AsTime() const {
  ResolvePendingType(ZVKVariantType::Time);
  if (m_type == ZVKVariantType::Time) return m_time;
  if (m_type == ZVKVariantType::String) return ZVKTimeFromString(m_text.AsWide());
  return 0;
}

// Both paths hand the caller exactly one reference. A buffer variant shares its own buffer,
// created empty if there is none yet; other types get a separate one, filled only from a string,
// and the variant does not keep it.
CZVKVariantBuffer* CZVKVariant::AsBuffer() const {
  ResolvePendingType(ZVKVariantType::Buffer);
  if (m_type == ZVKVariantType::Buffer) {
    CZVKVariantBuffer* buffer = Self()->Buffer();
    buffer->AddRef();
    return buffer;
  }
  auto* buffer = new CZVKVariantBuffer;
  if (m_type == ZVKVariantType::String) buffer->FromText(m_text.AsWide());
  return buffer;
}

CZVKColor4d CZVKVariant::AsColor() const {
  ResolvePendingType(ZVKVariantType::Color);
  if (m_type == ZVKVariantType::Color) {
    return CZVKColor4d(m_doubles[0], m_doubles[1], m_doubles[2], m_doubles[3]);
  }
  if (m_type == ZVKVariantType::String) {
    double values[4];
    // Unlike the point getters, this does not ask IsNumberList first, so a short text is accepted:
    // "1,0.5" gives red 1, green 0.5, and 0 for blue and alpha.
    ZVKParseNumberList(m_text.AsWide(), values, 4);
    return CZVKColor4d(values[0], values[1], values[2], values[3]);
  }
  return CZVKColor4d();
}

// The first `count` doubles of the value area as a point or matrix getter
// gives them; `converted` is false where the getter hands out zeros.
const double* CZVKVariant::Doubles(int count, bool& converted) const {
  converted = true;
  switch (m_type) {
    case ZVKVariantType::Array2d:
      if (count == 2) return m_doubles;
      if (count == 3 || count == 4) {
        // The upper slots can still hold numbers of an earlier value. After a 4-point 1,2,3,4 is
        // replaced by the 2-point 5,6, the area holds 5,6,3,4, and clearing gives 5,6,0 for a
        // 3-point.
        for (int i = 2; i < count; ++i) m_doubles[i] = 0;
        return m_doubles;
      }
      break;
    case ZVKVariantType::Array3d:
      // A shorter point is simply the first numbers of a longer one, so nothing has to be written.
      if (count == 2 || count == 3) return m_doubles;
      if (count == 4) {
        m_doubles[3] = 0;
        return m_doubles;
      }
      break;
    case ZVKVariantType::Color:
    case ZVKVariantType::Array4d:
      if (count <= 4) return m_doubles;
      break;
    case ZVKVariantType::Matrix:
      // The block exists whenever the type is Matrix, since SetDoubleArray obtains it before it
      // sets that type. FormatText relies on the same order.
      if (count == 16) return m_matrix;
      break;
    case ZVKVariantType::String:
      // The numbers fill the value area; the variant stays a string.
      if (m_text.IsNumberList(count)) {
        // Each call parses the text again into the same storage, so on a string variant the result
        // of As2dPoint is overwritten by a later As4dPoint.
        double* area = Values(count);
        ZVKParseNumberList(m_text.AsWide(), area, count);
        return area;
      }
      break;
    default:
      break;
  }
  converted = false;
  return kZeros;
}

// The pointer leads into the variant or to the shared zeros. It has to be used before the variant
// is changed or destroyed; Get2dPoint copies the numbers instead.
const double* CZVKVariant::As2dPoint() const {
  ResolvePendingType(ZVKVariantType::Array2d);
  bool converted;
  return Doubles(2, converted);
}

const double* CZVKVariant::As3dPoint() const {
  ResolvePendingType(ZVKVariantType::Array3d);
  bool converted;
  return Doubles(3, converted);
}

const double* CZVKVariant::As4dPoint() const {
  ResolvePendingType(ZVKVariantType::Array4d);
  bool converted;
  return Doubles(4, converted);
}

const double* CZVKVariant::AsMatrix() const {
  ResolvePendingType(ZVKVariantType::Matrix);
  bool converted;
  return Doubles(16, converted);
}

bool CZVKVariant::Get2dPoint(double* values) const {
  ResolvePendingType(ZVKVariantType::Array2d);
  bool converted;
  // Doubles supplies zeros when the type does not convert, so the caller's array is filled in both
  // cases and the return value tells them apart.
  std::memcpy(values, Doubles(2, converted), 2 * sizeof(double));
  return converted;
}

bool CZVKVariant::Get3dPoint(double* values) const {
  ResolvePendingType(ZVKVariantType::Array3d);
  bool converted;
  std::memcpy(values, Doubles(3, converted), 3 * sizeof(double));
  return converted;
}

bool CZVKVariant::Get4dPoint(double* values) const {
  ResolvePendingType(ZVKVariantType::Array4d);
  bool converted;
  std::memcpy(values, Doubles(4, converted), 4 * sizeof(double));
  return converted;
}

bool CZVKVariant::GetMatrix(double* values) const {
  ResolvePendingType(ZVKVariantType::Matrix);
  bool converted;
  std::memcpy(values, Doubles(16, converted), 16 * sizeof(double));
  return converted;
}

// Reads the stored type directly without resolving a pending text, so a pending variant still
// counts as a string and returns false.
bool CZVKVariant::FormatText(char* out, std::size_t& length) const {
  char* const end = out + kTextRoom;
  switch (m_type) {
    case ZVKVariantType::Int:
      length = IntChars(m_int, out, end);
      return true;
    case ZVKVariantType::Float:
      length = FloatChars(m_float, out, end);
      return true;
    case ZVKVariantType::Double:
      length = DoubleChars(m_doubles[0], out, end);
      return true;
    case ZVKVariantType::Array3d:
      length = ListChars(m_doubles, 3, out, end);
      return true;
    case ZVKVariantType::Array2d:
      length = ListChars(m_doubles, 2, out, end);
      return true;
    case ZVKVariantType::Color:
    case ZVKVariantType::Array4d:
      length = ListChars(m_doubles, 4, out, end);
      return true;
    case ZVKVariantType::Matrix:
      // The longest case: sixteen numbers of at most 22 characters, each with a comma, take 368
      // characters, well within kTextRoom.
      length = ListChars(m_matrix, 16, out, end);
      return true;
    case ZVKVariantType::Bool:
      length = m_bool ? 4 : 5;
      std::memcpy(out, m_bool ? "true" : "false", length);
      return true;
    case ZVKVariantType::Uuid:
      length = UuidChars(m_uuid, out);
      return true;
    default:
      return false;
  }
}

std::size_t CZVKVariant::FormatDouble(double value, char* out) {
  return DoubleChars(value, out, out + kShortTextRoom);
}

std::size_t CZVKVariant::FormatUuid(const UUID& value, char* out) { return UuidChars(value, out); }

std::size_t CZVKVariant::FormatList(const double* values, int count, char* out) {
  return ListChars(values, count, out, out + kTextRoom);
}

// The type stays as it is and only m_text is refreshed. The returned reference is that field, so
// its content changes when the variant's text is next set or rebuilt.
const CZVKString& CZVKVariant::AsString() const {
  ResolvePendingType(ZVKVariantType::String);
  switch (m_type) {
    case ZVKVariantType::String:
      break;
    case ZVKVariantType::Time:
      m_text = ZVKTimeToString(m_time);
      break;
    case ZVKVariantType::Buffer:
      // A variant without a buffer gives the bare prefix, the same text as one with an empty
      // buffer.
      m_text = m_buffer != nullptr ? m_buffer->AsText() : CZVKString(kBase64Prefix);
      break;
    default: {
      char chars[kTextRoom];
      std::size_t length = 0;
      // Null and unknown codes give the empty text.
      if (!FormatText(chars, length)) length = 0;
      SetAscii(m_text, chars, length);
      break;
    }
  }
  return m_text;
}

// "true" and "t" give 1. Other text is read as a decimal integer up to the first character that
// does not fit, so "3.9" gives 3 and "false" gives 0.
int CZVKVariant::IntegerFromText(const wchar_t* text) {
  return IsTrueText(text) ? 1 : ParseInteger(text);
}

// Has no special case for the truth words, so "true", which IntegerFromText reads as 1, gives 0
// here.
double CZVKVariant::DoubleFromText(const wchar_t* text) { return ParseDouble(text); }

bool CZVKVariant::BoolFromText(const wchar_t* text) {
  // Any integer other than 0 counts as true, so "2" and "-1" do, while "0.5" is read as 0 and
  // gives false.
  return IsTrueText(text) || ParseInteger(text) != 0;
}

const CZVKVariant& NullVariant() {
  // Never destroyed, so it stays valid during static clean-up.
  static const CZVKVariant* null = [] {
    // The global new is named explicitly, so an operator new from the base class is not used. The
    // static initialiser runs once, even if several threads arrive together.
    auto* variant = ::new CZVKVariant();
    // A new variant starts as an empty string, so the null type has to be set before the object is
    // shared.
    variant->SetNull();
    return variant;
  }();
  return *null;
}
