/*
 * Holds one value of a choice of types and converts it on request. The type constants double as
 * indexes into the underlying std::variant, so their order and that of its alternatives must
 * agree. Setters replace the value and clear the varying mark. Numeric getters reduce bools,
 * numbers, times and text to a Number and then narrow it with range checks, while the other
 * getters accept only their own type or a few close ones. A getter that cannot convert returns a
 * fixed fallback and reports false through its optional ok pointer.
 */
#include "CQvVukVariant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "XG_UUID.h"

namespace {

// A number as read from a numeric value or from text: whole numbers stay exact.
struct Number {
  // Tells which of the two fields below holds the number; the other one stays 0.
  bool isInteger = true;
  std::int64_t integer = 0;
  double real = 0.0;
};

void SetOk(bool* ok, bool value) {
  // Callers that do not care about failure may pass null.
  if (ok != nullptr) *ok = value;
}

// The text as ASCII without surrounding blanks; nullopt when it holds anything else.
std::optional<std::string> AsciiTrimmed(const CString& text) {
  std::string ascii;
  ascii.reserve(static_cast<std::size_t>(text.GetLength()));
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t c = text[i];
    // The test for negative values matters where wchar_t is signed. One character outside ASCII
    // rejects the whole text, even if it is a kind of blank.
    if (c < 0 || c > 127) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // Text of nothing but blanks ends up as an empty string and not as nullopt; the number parser
  // refuses it later.
  std::size_t first = 0, last = ascii.size();
  while (first < last && blank(ascii[first])) ++first;
  while (last > first && blank(ascii[last - 1])) --last;
  return ascii.substr(first, last - first);
}

// from_chars takes no leading '+'; a sign followed by another sign is not a number.
std::string_view WithoutPlus(std::string_view text) {
  // "+5" becomes "5". "+-5" and a lone "+" are left as they are, and from_chars then refuses them.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
  text = WithoutPlus(text);
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12abc" is refused rather than read as 12. A number out of
  // range for the type is refused too.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Number> ParseNumber(const CString& text) {
  const auto ascii = AsciiTrimmed(text);
  if (!ascii) return std::nullopt;
  // Whole numbers are tried first, so large ones are not rounded through a double. "12.5" stops at
  // the point and is then read as a double, as is a whole number too large for 64 bits.
  if (const auto whole = ParseWhole<std::int64_t>(*ascii)) return Number{true, *whole, 0.0};
  if (const auto real = ParseWhole<double>(*ascii)) return Number{false, 0, *real};
  return std::nullopt;
}

// A real number truncated towards zero into [low, high]; nullopt outside or for NaN.
template <typename T>
std::optional<T> TruncateInto(double real) {
  if (!std::isfinite(real)) return std::nullopt;
  const double whole = std::trunc(real);
  // Both bounds are powers of two and so exact as doubles.
  const double low = static_cast<double>(std::numeric_limits<T>::min());
  // The upper bound is one above the largest value and therefore excluded; the largest 64-bit
  // value itself would round up as a double. For a 32-bit int, 2147483647.9 truncates to
  // 2147483647 and is accepted, while 2147483648.0 is refused.
  const double high = -low;
  if (whole < low || whole >= high) return std::nullopt;
  return static_cast<T>(whole);
}

template <typename T>
std::optional<T> IntegerInto(const Number& number) {
  if (!number.isInteger) return TruncateInto<T>(number.real);
  // The comparison is made in 64 bits before narrowing, so a value that does not fit is refused
  // and not wrapped.
  if (number.integer < std::numeric_limits<T>::min() ||
      number.integer > std::numeric_limits<T>::max())
    return std::nullopt;
  return static_cast<T>(number.integer);
}

template <typename T>
void AppendNumber(std::string& text, T value) {
  char buffer[64];
  // Without a format to_chars writes the shortest text that reads back as the same value,
  // independent of the locale. The buffer is ample for that.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

template <typename... T>
void AppendList(std::string& text, T... values) {
  // The separator goes before each value but the first, so 1, 0.5 and 0 become "1,0.5,0".
  bool first = true;
  ((text += first ? "" : ",", first = false, AppendNumber(text, values)), ...);
}

}  // namespace

// The constructors go through the setters, so each type has one place that chooses its
// alternative.
CQvVukVariant::CQvVukVariant(bool value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(int value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(float value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(double value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const CQvVukColor& value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const XG_2dVector& value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const XG_3dVector& value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const XG_4dPoint& value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const wchar_t* value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const CString& value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const GUID& value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const XG_Xform& value) { SetValue(value); }
CQvVukVariant::CQvVukVariant(const void* bytes, std::size_t byteCount) {
  SetValue(bytes, byteCount);
}

CQvVukVariant CQvVukVariant::FromTime(std::int64_t secondsSince1970) {
  CQvVukVariant variant;
  variant.SetTime(secondsSince1970);
  return variant;
}

CQvVukVariant CQvVukVariant::FromPointer(void* pointer) {
  CQvVukVariant variant;
  variant.SetPointer(pointer);
  return variant;
}

void CQvVukVariant::SetNull() {
  // Going back to null clears the varying mark as well.
  m_value.emplace<vtNull>();
  m_varies = false;
}

// The index is spelled out so that the stored alternative does not depend on implicit conversions
// between the types.
#define QVVUK_SETTER(ParamType, index)            \
  void CQvVukVariant::SetValue(ParamType value) { \
    m_value.emplace<index>(value);                \
    m_varies = false;                             \
  }
QVVUK_SETTER(bool, vtBool)
QVVUK_SETTER(int, vtInteger)
QVVUK_SETTER(float, vtFloat)
QVVUK_SETTER(double, vtDouble)
QVVUK_SETTER(const CQvVukColor&, vtColor)
QVVUK_SETTER(const XG_2dVector&, vtVector2d)
QVVUK_SETTER(const XG_3dVector&, vtVector3d)
QVVUK_SETTER(const XG_4dPoint&, vtPoint4d)
QVVUK_SETTER(const CString&, vtString)
QVVUK_SETTER(const GUID&, vtUuid)
QVVUK_SETTER(const XG_Xform&, vtMatrix)
#undef QVVUK_SETTER

void CQvVukVariant::SetValue(const wchar_t* value) {
  // A null pointer is stored as an empty string, so the type is vtString in either case.
  m_value.emplace<vtString>(value != nullptr ? value : L"");
  m_varies = false;
}

void CQvVukVariant::SetValue(const void* bytes, std::size_t byteCount) {
  // The old value is destroyed here, before the copy, so the bytes must not lie in the buffer of
  // this same variant. Null or zero bytes leave an empty buffer that still has the type vtBuffer.
  auto& buffer = m_value.emplace<vtBuffer>();
  if (bytes != nullptr && byteCount > 0) {
    const auto* first = static_cast<const unsigned char*>(bytes);
    buffer.assign(first, first + byteCount);
  }
  m_varies = false;
}

void CQvVukVariant::SetTime(std::int64_t secondsSince1970) {
  m_value.emplace<vtTime>(Time{secondsSince1970});
  m_varies = false;
}

void CQvVukVariant::SetPointer(void* pointer) {
  // Only the address is kept; the variant does not own what it points to.
  m_value.emplace<vtPointer>(Pointer{pointer});
  m_varies = false;
}

namespace {

// The number that a numeric value holds; text is parsed. Pointers are no numbers.
template <typename Value>
std::optional<Number> NumberOf(const Value& value) {
  // Bools count as 1 or 0, and floats widen to double exactly. Null, colours, vectors, ids,
  // matrices and buffers hold no number.
  switch (value.index()) {
    case CQvVukVariant::vtBool:
      return Number{true, std::get<CQvVukVariant::vtBool>(value) ? 1 : 0, 0.0};
    case CQvVukVariant::vtInteger:
      return Number{true, std::get<CQvVukVariant::vtInteger>(value), 0.0};
    case CQvVukVariant::vtFloat:
      return Number{false, 0, std::get<CQvVukVariant::vtFloat>(value)};
    case CQvVukVariant::vtDouble:
      return Number{false, 0, std::get<CQvVukVariant::vtDouble>(value)};
    case CQvVukVariant::vtTime:
      return Number{true, std::get<CQvVukVariant::vtTime>(value).seconds, 0.0};
    case CQvVukVariant::vtString:
      return ParseNumber(std::get<CQvVukVariant::vtString>(value));
    default:
      return std::nullopt;
  }
}

}  // namespace

bool CQvVukVariant::AsBool(bool* ok) const {
  // A pointer is true when it is not null. It is handled here because NumberOf refuses pointers.
  if (const auto* pointer = std::get_if<vtPointer>(&m_value)) {
    SetOk(ok, true);
    return pointer->pointer != nullptr;
  }
  if (const auto* text = std::get_if<vtString>(&m_value)) {
    // The words are tried before numbers and without regard to case, so " TRUE " is true. Other
    // text must be a number: "0" is false, "2" is true, and "yes" fails.
    if (const auto ascii = AsciiTrimmed(*text)) {
      for (const bool word : {true, false}) {
        if (CString(ascii->c_str()).CompareNoCase(word ? L"true" : L"false") == 0) {
          SetOk(ok, true);
          return word;
        }
      }
    }
  }
  const auto number = NumberOf(m_value);
  // NaN is neither true nor false and counts as a failure.
  if (!number || (!number->isInteger && std::isnan(number->real))) {
    SetOk(ok, false);
    return false;
  }
  SetOk(ok, true);
  return number->isInteger ? number->integer != 0 : number->real != 0.0;
}

int CQvVukVariant::AsInteger(bool* ok) const {
  std::optional<int> result;
  if (const auto* pointer = std::get_if<vtPointer>(&m_value)) {
    // The address is converted like a whole number and fails when it does not fit an int.
    result = IntegerInto<int>(Number{true, reinterpret_cast<std::intptr_t>(pointer->pointer), 0.0});
  } else if (const auto number = NumberOf(m_value)) {
    // Fractions are cut towards zero: 3.9 gives 3, -3.9 gives -3 and the text "7.5" gives 7.
    // Anything outside the range of int fails and returns 0.
    result = IntegerInto<int>(*number);
  }
  SetOk(ok, result.has_value());
  return result.value_or(0);
}

std::int64_t CQvVukVariant::AsTime(bool* ok) const {
  std::optional<std::int64_t> result;
  // Any number is taken as seconds, with fractions cut off. Pointers fail here, unlike in
  // AsInteger.
  if (const auto number = NumberOf(m_value)) result = IntegerInto<std::int64_t>(*number);
  SetOk(ok, result.has_value());
  return result.value_or(0);
}

double CQvVukVariant::AsDouble(bool* ok) const {
  // Text is read straight into a double, so "-0" keeps its sign.
  if (const auto* text = std::get_if<vtString>(&m_value)) {
    const auto ascii = AsciiTrimmed(*text);
    const auto value = ascii ? ParseWhole<double>(*ascii) : std::nullopt;
    SetOk(ok, value.has_value());
    return value.value_or(0.0);
  }
  const auto number = NumberOf(m_value);
  SetOk(ok, number.has_value());
  if (!number) return 0.0;
  // Whole numbers beyond 2^53 may be rounded to the nearest double and still count as converted.
  return number->isInteger ? static_cast<double>(number->integer) : number->real;
}

float CQvVukVariant::AsFloat(bool* ok) const {
  // A stored float is returned directly, without a detour through double.
  if (const auto* value = std::get_if<vtFloat>(&m_value)) {
    SetOk(ok, true);
    return *value;
  }
  // Text is read straight into a float, so it is rounded only once.
  if (const auto* text = std::get_if<vtString>(&m_value)) {
    const auto ascii = AsciiTrimmed(*text);
    const auto value = ascii ? ParseWhole<float>(*ascii) : std::nullopt;
    SetOk(ok, value.has_value());
    return value.value_or(0.0f);
  }
  const auto number = NumberOf(m_value);
  if (!number) {
    SetOk(ok, false);
    return 0.0f;
  }
  if (number->isInteger) {
    SetOk(ok, true);
    // Every 64-bit integer lies within the range of float, so only precision can be lost: 16777217
    // becomes 16777216.
    return static_cast<float>(number->integer);
  }
  const double real = number->real;
  // A finite number too large for float fails, for example 1e39. Infinity and NaN exist in float
  // and pass through.
  if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max()) {
    SetOk(ok, false);
    return 0.0f;
  }
  SetOk(ok, true);
  return static_cast<float>(real);
}

CQvVukColor CQvVukVariant::AsVukColor(bool* ok) const {
  // Only a stored colour will do; vectors and text are not converted.
  const auto* value = std::get_if<vtColor>(&m_value);
  SetOk(ok, value != nullptr);
  return value != nullptr ? *value : CQvVukColor();
}

XG_2dVector CQvVukVariant::AsVector2d(bool* ok) const {
  // Longer vectors are not cut down to two coordinates, so this accepts only its own type.
  const auto* value = std::get_if<vtVector2d>(&m_value);
  SetOk(ok, value != nullptr);
  return value != nullptr ? *value : XG_2dVector();
}

XG_3dVector CQvVukVariant::AsVector3d(bool* ok) const {
  // Success is assumed first and withdrawn only when neither type matches. A 2D vector gains a z
  // of 0, so (1, 2) becomes (1, 2, 0).
  SetOk(ok, true);
  if (const auto* value = std::get_if<vtVector3d>(&m_value)) return *value;
  if (const auto* value = std::get_if<vtVector2d>(&m_value)) return {value->x, value->y, 0.0};
  SetOk(ok, false);
  return XG_3dVector();
}

XG_4dPoint CQvVukVariant::AsPoint4d(bool* ok) const {
  SetOk(ok, true);
  if (const auto* value = std::get_if<vtPoint4d>(&m_value)) return *value;
  if (const auto* value = std::get_if<vtVector3d>(&m_value)) {
    // Vectors become points with w = 1: (1, 2, 3) gives (1, 2, 3, 1), and the 2D vector (1, 2)
    // below gives (1, 2, 0, 1).
    return {value->x, value->y, value->z, 1.0};
  }
  if (const auto* value = std::get_if<vtVector2d>(&m_value)) return {value->x, value->y, 0.0, 1.0};
  SetOk(ok, false);
  return XG_4dPoint();
}

GUID CQvVukVariant::AsUuid(bool* ok) const {
  if (const auto* value = std::get_if<vtUuid>(&m_value)) {
    SetOk(ok, true);
    return *value;
  }
  GUID id = XG_nil_uuid;
  bool parsed = false;
  if (const auto* text = std::get_if<vtString>(&m_value)) {
    if (const auto ascii = AsciiTrimmed(*text)) {
      parsed = XG_UuidFromString(CString(ascii->c_str()).GetString(), id);
    }
  }
  SetOk(ok, parsed);
  // On failure the nil id is returned, whatever the parser may have left in id.
  return parsed ? id : XG_nil_uuid;
}

XG_Xform CQvVukVariant::AsMatrix(bool* ok) const {
  const auto* value = std::get_if<vtMatrix>(&m_value);
  SetOk(ok, value != nullptr);
  // The fallback is the identity, so a caller that ignores ok gets a matrix that changes nothing.
  return value != nullptr ? *value : XG_Xform::IdentityTransformation;
}

void* CQvVukVariant::AsPointer(bool* ok) const {
  const auto* value = std::get_if<vtPointer>(&m_value);
  SetOk(ok, value != nullptr);
  return value != nullptr ? value->pointer : nullptr;
}

const void* CQvVukVariant::AsBuffer(std::size_t* byteCount) const {
  const auto* buffer = std::get_if<vtBuffer>(&m_value);
  // An empty buffer looks the same as no buffer: null and a size of 0. The pointer returned
  // otherwise leads into this variant and is valid only until its value changes or it is
  // destroyed.
  const bool filled = buffer != nullptr && !buffer->empty();
  if (byteCount != nullptr) *byteCount = filled ? buffer->size() : 0;
  return filled ? buffer->data() : nullptr;
}

std::size_t CQvVukVariant::BufferSize() const {
  const auto* buffer = std::get_if<vtBuffer>(&m_value);
  return buffer != nullptr ? buffer->size() : 0;
}

CString CQvVukVariant::AsString() const {
  std::string text;
  // Null gives empty text. The varying mark is not looked at, so the held value is written in
  // either case.
  switch (Type()) {
    case vtNull:
      break;
    case vtBool:
      text = std::get<vtBool>(m_value) ? "true" : "false";
      break;
    case vtInteger:
      AppendNumber(text, std::get<vtInteger>(m_value));
      break;
    case vtFloat:
      AppendNumber(text, std::get<vtFloat>(m_value));
      break;
    case vtDouble:
      AppendNumber(text, std::get<vtDouble>(m_value));
      break;
    case vtColor: {
      const CQvVukColor& c = std::get<vtColor>(m_value);
      // The four components are written in the order red, green, blue, alpha.
      AppendList(text, c.FRed(), c.FGreen(), c.FBlue(), c.FAlpha());
      break;
    }
    case vtVector2d: {
      const XG_2dVector& v = std::get<vtVector2d>(m_value);
      AppendList(text, v.x, v.y);
      break;
    }
    case vtVector3d: {
      const XG_3dVector& v = std::get<vtVector3d>(m_value);
      AppendList(text, v.x, v.y, v.z);
      break;
    }
    case vtPoint4d: {
      const XG_4dPoint& p = std::get<vtPoint4d>(m_value);
      AppendList(text, p.x, p.y, p.z, p.w);
      break;
    }
    case vtString:
      // Text is returned directly, since the narrow string used for the other types is meant for
      // ASCII only.
      return std::get<vtString>(m_value);
    case vtPointer: {
      // There is room for "0x", 16 digits and the terminator; a null pointer gives "0x0".
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "0x%llx",
                    static_cast<unsigned long long>(
                        reinterpret_cast<std::uintptr_t>(std::get<vtPointer>(m_value).pointer)));
      text = buffer;
      break;
    }
    case vtUuid: {
      const GUID& id = std::get<vtUuid>(m_value);
      // The text takes 36 characters and a terminator, which fits into 40.
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                    static_cast<unsigned>(id.Data1), static_cast<unsigned>(id.Data2),
                    static_cast<unsigned>(id.Data3), id.Data4[0], id.Data4[1], id.Data4[2],
                    id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
      text = buffer;
      break;
    }
    case vtMatrix: {
      const XG_Xform& m = std::get<vtMatrix>(m_value);
      for (int row = 0; row < 4; ++row) {
        // AppendList starts without a comma on each call, so the one between rows is added here.
        // The result is 16 numbers, row by row.
        if (row > 0) text += ',';
        AppendList(text, m[row][0], m[row][1], m[row][2], m[row][3]);
      }
      break;
    }
    case vtTime:
      AppendNumber(text, std::get<vtTime>(m_value).seconds);
      break;
    case vtBuffer: {
      static constexpr char kDigits[] = "0123456789abcdef";
      for (const unsigned char byte : std::get<vtBuffer>(m_value)) {
        // The high half of the byte comes first, so 0x1F gives "1f".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
      }
      break;
    }
  }
  return CString(text.c_str());
}

bool CQvVukVariant::operator==(const CQvVukVariant& other) const {
  // Values of different types are never equal, so the integer 1 differs from the double 1.0.
  // WriteValue in the property class relies on this comparison to detect a change.
  if (Type() != other.Type() || m_varies != other.m_varies) return false;
  // Two varying values of the same type are equal whatever they hold, because a varying value
  // stands for no single one.
  if (m_varies) return true;
  // Colours compare with a tolerance of their own; a value compares exactly.
  if (const auto* color = std::get_if<vtColor>(&m_value)) {
    const CQvVukColor& o = std::get<vtColor>(other.m_value);
    return color->FRed() == o.FRed() && color->FGreen() == o.FGreen() &&
           color->FBlue() == o.FBlue() && color->FAlpha() == o.FAlpha();
  }
  // A float or double NaN is unequal even to itself, so writing it again counts as a change.
  return m_value == other.m_value;
}
