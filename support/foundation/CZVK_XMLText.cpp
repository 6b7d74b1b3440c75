// The text form of the XML tree: the writer and the reader of CZVK_XMLNode.
//
// The reader reads each tag once, straight from the text (UTF-8 bytes or wide
// characters) into the tree, keeps names once per process and values as
// compact text with their type (converted when asked for), and builds the
// nodes below the one it reads without locks, each taking its generation once
// it is complete: no other thread sees them until the read is over. The
// writer goes through the tree once, escaping while it copies, into a sink: a
// wide buffer, or bytes that a file or a chunk takes in large blocks.

#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CZVKException.h"
#include "CZVK_UTF.h"
#include "CZVK_XMLNode.h"
#include "ZVKAllocator.h"

std::atomic<bool> ZVKTypedXmlValues{false};

namespace {

constinit std::atomic<int> g_readDepth{0};

// Counts one read in progress for IsReading, also when it throws.
class ReadingScope {
 public:
  ReadingScope() { g_readDepth.fetch_add(1); }
  ~ReadingScope() { g_readDepth.fetch_sub(1); }
  ReadingScope(const ReadingScope&) = delete;
  ReadingScope& operator=(const ReadingScope&) = delete;
};

[[noreturn]] void Fail(ZVKXmlErrorType code, const CZVKString& context) {
  throw CZVK_XMLException(code, context);
}

bool IsAsciiSpace(std::uint32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// White space as the support library's "C" locale has it (CZVKString's
// trimming).
bool IsCSpace(std::uint32_t c) { return c < 0x80 ? IsAsciiSpace(c) : ZVKXmlIsSpace(c); }

// White space as the process locale has it (what follows an attribute value).
bool IsLocaleSpace(std::uint32_t c) {
  if (c < 0x80) return IsAsciiSpace(c);
  return c <= 0x7FFFFFFF && iswspace(static_cast<wint_t>(c)) != 0;
}

// Access to the text being read: UTF-8 bytes (valid throughout) or wide text.
const char* Find(const char* from, const char* end, char c) {
  return from < end ? static_cast<const char*>(std::memchr(from, c, end - from)) : nullptr;
}
const wchar_t* Find(const wchar_t* from, const wchar_t* end, wchar_t c) {
  return from < end ? std::wmemchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
}

CZVKString WideOf(const char* from, const char* end) {
  CZVKString text;
  ZVKXmlAssignWide(from, static_cast<std::size_t>(end - from), text);
  return text;
}
CZVKString WideOf(const wchar_t* from, const wchar_t* end) {
  CZVKString text;
  text.AppendCount(from, static_cast<int>(std::min<std::ptrdiff_t>(end - from, INT32_MAX)));
  return text;
}

// Appends text in compact form; false when it is not clean.
bool AppendCompact(std::string& out, const char* from, const char* end) {
  out.append(from, static_cast<std::size_t>(end - from));
  return true;
}
bool AppendCompact(std::string& out, const wchar_t* from, const wchar_t* end) {
  return ZVKXmlAppendWide(from, static_cast<std::size_t>(end - from), out);
}

std::uint32_t CharAt(const char* at, std::size_t& size) {
  const auto b = static_cast<unsigned char>(*at);
  if (b < 0x80) {
    size = 1;
    return b;
  }
  return ZVKXmlCharAt(at, size);
}
std::uint32_t CharAt(const wchar_t* at, std::size_t& size) {
  size = 1;
  return static_cast<std::uint32_t>(*at);
}

// The character that ends at `end` (never before `begin`), and its size.
std::uint32_t CharBefore(const char* begin, const char* end, std::size_t& size) {
  const char* at = end - 1;
  while (at > begin && (static_cast<unsigned char>(*at) & 0xC0) == 0x80) --at;
  const std::uint32_t c = CharAt(at, size);
  size = static_cast<std::size_t>(end - at);
  return c;
}
std::uint32_t CharBefore(const wchar_t*, const wchar_t* end, std::size_t& size) {
  size = 1;
  return static_cast<std::uint32_t>(end[-1]);
}

// Trims white space at both ends, as CZVKString's TrimLeft and TrimRight do.
template <class T>
void TrimSpaces(const T*& begin, const T*& end) {
  while (begin < end) {
    std::size_t size;
    if (!IsCSpace(CharAt(begin, size))) break;
    begin += size;
  }
  while (end > begin) {
    std::size_t size;
    if (!IsCSpace(CharBefore(begin, end, size))) break;
    end -= size;
  }
}

// The first occurrence of "?>" or "-->" from `from`.
template <class Char>
const Char* FindCloser(const Char* from, const Char* end, const char* closer, std::size_t n) {
  for (const Char* at = Find(from, end, static_cast<Char>(closer[0])); at != nullptr;
       at = Find(at + 1, end, static_cast<Char>(closer[0]))) {
    if (static_cast<std::size_t>(end - at) < n) return nullptr;
    std::size_t i = 1;
    while (i < n && at[i] == static_cast<Char>(closer[i])) ++i;
    if (i == n) return at;
  }
  return nullptr;
}

// Bytes the plain tag reader stops at.
struct ByteTables {
  bool plainName[256] = {};
  bool valueStop[256] = {};
  constexpr ByteTables() {
    for (int c = 0; c < 256; ++c)
      plainName[c] = ZVKXmlIsPlainNameByte(static_cast<unsigned char>(c));
    for (unsigned char c : {'<', '>', '&'}) valueStop[c] = true;
  }
};
constexpr ByteTables kBytes;

// The first '"', '<', '>' or '&' in [from, end), or end.
const char* FindValueStop(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i less = _mm_set1_epi8('<');
  const __m128i greater = _mm_set1_epi8('>');
  const __m128i ampersand = _mm_set1_epi8('&');
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, less)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, greater), _mm_cmpeq_epi8(bytes, ampersand)));
    const int mask = _mm_movemask_epi8(stops);
    if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
    from += 16;
  }
#endif
  while (from < end && *from != '"' && !kBytes.valueStop[static_cast<unsigned char>(*from)]) ++from;
  return from;
}

// The end of the run of plain name bytes (ZVKXmlIsPlainNameByte) from `from`.
[[gnu::always_inline]] inline const char* PlainNameEnd(const char* from, const char* end) {
#if defined(__SSE2__)
  // Letters folded to lower case, digits with ':', and '-' with '.' each as
  // one range: a byte is in a range when its distance from the start is at
  // most the range's width.
  auto inRange = [](__m128i distance, char width) {
    return _mm_cmpeq_epi8(_mm_min_epu8(distance, _mm_set1_epi8(width)), distance);
  };
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i letter =
        inRange(_mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 25);
    const __m128i digitOrColon = inRange(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), 10);
    const __m128i dashOrDot = inRange(_mm_sub_epi8(bytes, _mm_set1_epi8('-')), 1);
    const __m128i underscore = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
    const __m128i plain =
        _mm_or_si128(_mm_or_si128(letter, digitOrColon), _mm_or_si128(dashOrDot, underscore));
    const unsigned stops = ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & 0xFFFFu;
    if (stops != 0) return from + __builtin_ctz(stops);
    from += 16;
  }
#endif
  while (from < end && kBytes.plainName[static_cast<unsigned char>(*from)]) ++from;
  return from;
}

// The first byte from `from` that is not ASCII white space.
[[gnu::always_inline]] inline const char* AsciiSpaceEnd(const char* from, const char* end) {
#if defined(__SSE2__)
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i control = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    const __m128i space =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(control, _mm_set1_epi8(4)), control),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
    const unsigned stops = ~static_cast<unsigned>(_mm_movemask_epi8(space)) & 0xFFFFu;
    if (stops != 0) return from + __builtin_ctz(stops);
    from += 16;
  }
#endif
  while (from < end && IsAsciiSpace(static_cast<unsigned char>(*from))) ++from;
  return from;
}

// The same `count` bytes at both places: words that overlap instead of a
// loop over the last few bytes.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t count) {
  auto word64 = [](const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
  };
  auto word32 = [](const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
  };
  if (count >= 8) {
    for (std::size_t i = 0; i + 8 < count; i += 8) {
      if (word64(a + i) != word64(b + i)) return false;
    }
    return word64(a + count - 8) == word64(b + count - 8);
  }
  if (count >= 4) return word32(a) == word32(b) && word32(a + count - 4) == word32(b + count - 4);
  // The first, middle and last of up to three bytes.
  return count == 0 ||
         (a[0] == b[0] && a[count / 2] == b[count / 2] && a[count - 1] == b[count - 1]);
}

// The six entities, as CZVKString::DecodeXml reads them.
struct Entity {
  const char* text;
  std::size_t length;
  char character;
};
constexpr Entity kEntities[] = {
    {"&quot;", 6, '"'}, {"&apos;", 6, '\''}, {"&lt;", 4, '<'},
    {"&gt;", 4, '>'},   {"&amp;", 5, '&'},   {"&#10;", 5, '\n'},
};

// Decodes the entities of compact text in place (one pass, case-sensitive);
// the new length.
std::size_t DecodeEntities(char* text, std::size_t length) {
  char* const end = text + length;
  char* in = static_cast<char*>(std::memchr(text, '&', length));
  if (in == nullptr) return length;
  char* out = in;
  while (in < end) {
    if (*in == '&') {
      const Entity* found = nullptr;
      for (const Entity& entity : kEntities) {
        if (static_cast<std::size_t>(end - in) >= entity.length &&
            std::memcmp(in, entity.text, entity.length) == 0) {
          found = &entity;
          break;
        }
      }
      if (found != nullptr) {
        *out++ = found->character;
        in += found->length;
        continue;
      }
    }
    *out++ = *in++;
  }
  return static_cast<std::size_t>(out - text);
}

// CZVKString::ValidateXmlTag's test, without building the text: an even
// number of quotation marks, as many '<' as '>', and every '&' starting one of
// the six entities (ignoring case) that ends at the next ';'.
template <class T>
bool IsValidTag(const T* begin, const T* end) {
  std::size_t quotes = 0, opens = 0, closes = 0;
  for (const T* at = begin; at < end; ++at) {
    quotes += *at == '"';
    opens += *at == '<';
    closes += *at == '>';
  }
  if (quotes % 2 != 0 || opens != closes) return false;
  for (const T* at = Find(begin, end, static_cast<T>('&')); at != nullptr;
       at = Find(at + 1, end, static_cast<T>('&'))) {
    const T* semicolon = Find(at, end, static_cast<T>(';'));
    if (semicolon == nullptr) return false;
    const std::size_t length = static_cast<std::size_t>(semicolon - at + 1);
    bool known = false;
    for (const Entity& entity : kEntities) {
      if (entity.length != length) continue;
      std::size_t i = 0;
      for (; i < length; ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(at[i]);
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if (c != static_cast<unsigned char>(entity.text[i])) break;
      }
      if (i == length) {
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

// Typed values: the type names the reader knows before a ':'.
struct TypePrefix {
  const char* name;
  std::size_t length;
  ZVKVariantType type;
};
constexpr TypePrefix kTypePrefixes[] = {
    {"int", 3, ZVKVariantType::Int},       {"float", 5, ZVKVariantType::Float},
    {"double", 6, ZVKVariantType::Double}, {"string", 6, ZVKVariantType::String},
    {"bool", 4, ZVKVariantType::Bool},     {"matrix", 6, ZVKVariantType::Matrix},
    {"uuid", 4, ZVKVariantType::Uuid},     {"time", 4, ZVKVariantType::Time},
    {"buffer", 6, ZVKVariantType::Buffer}, {"color", 5, ZVKVariantType::Color},
    {"2da", 3, ZVKVariantType::Array2d},   {"3da", 3, ZVKVariantType::Array3d},
    {"4da", 3, ZVKVariantType::Array4d},   {"null", 4, ZVKVariantType::Null},
};

// Each type name with its ':' as the first bytes of a number, and the mask
// of those bytes.
struct PrefixWord {
  std::uint64_t pattern;
  std::uint64_t mask;
};
struct PrefixWords {
  PrefixWord words[std::size(kTypePrefixes)] = {};
  constexpr PrefixWords() {
    for (std::size_t k = 0; k < std::size(kTypePrefixes); ++k) {
      const TypePrefix& prefix = kTypePrefixes[k];
      std::uint64_t pattern = static_cast<std::uint64_t>(':') << (8 * prefix.length);
      for (std::size_t i = 0; i < prefix.length; ++i) {
        pattern |= static_cast<std::uint64_t>(static_cast<unsigned char>(prefix.name[i]))
                   << (8 * i);
      }
      words[k] = {pattern, ~std::uint64_t{0} >> (8 * (7 - prefix.length))};
    }
  }
  constexpr const PrefixWord& operator[](int index) const { return words[index]; }
};
constexpr PrefixWords kPrefixWords;

// The type prefix of a value as the writer writes it (the lower-case name
// and ':'), or null.
const TypePrefix* WriterPrefixOf(const char* text, std::size_t length) {
  if (length < 4) return nullptr;
  // The first eight bytes as one number, compared with "name:" under a mask.
  std::uint64_t word = 0;
  if (length >= 8) {
    std::memcpy(&word, text, 8);
  } else {
    for (std::size_t i = 0; i < length; ++i) {
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
  }
  auto matches = [&](int index) {
    const PrefixWord& prefix = kPrefixWords[index];
    return length > kTypePrefixes[index].length && (word & prefix.mask) == prefix.pattern;
  };
  int index;
  switch (text[0]) {
    case 'i':
      index = 0;
      break;
    case 'f':
      index = 1;
      break;
    case 'd':
      index = 2;
      break;
    case 's':
      index = 3;
      break;
    case 'b':
      index = text[1] == 'o' ? 4 : 8;
      break;
    case 'm':
      index = 5;
      break;
    case 'u':
      index = 6;
      break;
    case 't':
      index = 7;
      break;
    case 'c':
      index = 9;
      break;
    case '2':
      index = 10;
      break;
    case '3':
      index = 11;
      break;
    case '4':
      index = 12;
      break;
    case 'n':
      index = 13;
      break;
    default:
      return nullptr;
  }
  return matches(index) ? &kTypePrefixes[index] : nullptr;
}

// The type that a prefix before a ':' names, as the reader has always decided
// it (the type's name, looked up ignoring case, must equal the prefix
// ignoring case); false when it names none.
bool TypeOfPrefix(const char* text, std::size_t length, ZVKVariantType& type) {
  for (const TypePrefix& prefix : kTypePrefixes) {
    if (prefix.length == length && std::memcmp(text, prefix.name, length) == 0) {
      type = prefix.type;
      return true;
    }
  }
  // Any other spelling goes the long way, which depends on the locale.
  CZVKString name;
  ZVKXmlAssignWide(text, length, name);
  type = ZVKVariantTypeFromName(name.AsWide());
  return name.EqualsNoCase(ZVKVariantTypeName(type));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "%d" of the value the text converts to is the text itself.
bool IsCanonicalInt(const char* text, std::size_t length) {
  std::size_t i = 0;
  const bool negative = length > 0 && text[0] == '-';
  if (negative) i = 1;
  const std::size_t digits = length - i;
  if (digits == 0 || digits > 10) return false;
  for (std::size_t k = i; k < length; ++k) {
    if (!IsDigit(text[k])) return false;
  }
  if (text[i] == '0') return digits == 1 && !negative;
  if (digits < 10) return true;
  return std::memcmp(text + i, negative ? "2147483648" : "2147483647", 10) <= 0;
}

// "%.15g" of the value the text converts to is the text itself: plain
// decimal notation as %g chooses it (exponent from -4 to 14), no leading or
// trailing zeros, at most 15 significant digits, which a double keeps.
bool IsCanonicalDouble(const char* text, std::size_t length) {
  std::size_t i = 0;
  if (i < length && text[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < length && IsDigit(text[i])) ++i;
  const std::size_t intDigits = i - intStart;
  if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return false;
  std::size_t fracDigits = 0;
  if (i < length) {
    if (text[i] != '.') return false;
    const std::size_t fracStart = ++i;
    while (i < length && IsDigit(text[i])) ++i;
    fracDigits = i - fracStart;
    if (i != length || fracDigits == 0 || text[length - 1] == '0') return false;
  }
  const bool zeroInt = text[intStart] == '0';
  if (!zeroInt) {
    // Exponent intDigits - 1; significant digits up to the last non-zero one.
    if (intDigits > 15) return false;
    std::size_t significant = intDigits + fracDigits;
    if (fracDigits == 0) {
      std::size_t end = intStart + intDigits;
      while (end > intStart && text[end - 1] == '0') --end;
      significant = end - intStart;
    }
    return significant <= 15;
  }
  if (fracDigits == 0) return true;  // "0" and "-0"
  const char* frac = text + intStart + 2;
  std::size_t zeros = 0;
  while (zeros < fracDigits && frac[zeros] == '0') ++zeros;
  return zeros <= 3 && fracDigits - zeros <= 15;
}

// "%.4f" of the float the text converts to is the text itself.
bool IsCanonicalFloat(const char* text, std::size_t length) {
  std::size_t i = 0;
  if (i < length && text[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < length && IsDigit(text[i])) ++i;
  const std::size_t intDigits = i - intStart;
  if (intDigits == 0 || intDigits > 2 || (intDigits == 2 && text[intStart] == '0')) return false;
  if (length - i != 5 || text[i] != '.') return false;
  for (std::size_t k = i + 1; k < length; ++k) {
    if (!IsDigit(text[k])) return false;
  }
  return true;
}

bool IsCanonicalList(const char* text, std::size_t length, int count) {
  const char* field = text;
  const char* const end = text + length;
  for (int n = 0; n < count; ++n) {
    const char* comma =
        n + 1 < count ? static_cast<const char*>(std::memchr(field, ',', end - field)) : end;
    if (comma == nullptr || std::memchr(field, ',', comma - field) != nullptr) return false;
    if (!IsCanonicalDouble(field, static_cast<std::size_t>(comma - field))) return false;
    field = comma + 1;
  }
  return true;
}

bool IsUpperHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

bool IsCanonicalUuid(const char* text, std::size_t length) {
  if (length != 36) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsUpperHex(text[i])) return false;
  }
  return true;
}

bool IsCanonical(ZVKVariantType type, const char* text, std::size_t length) {
  switch (type) {
    case ZVKVariantType::String:
      return true;
    case ZVKVariantType::Int:
      return IsCanonicalInt(text, length);
    case ZVKVariantType::Float:
      return IsCanonicalFloat(text, length);
    case ZVKVariantType::Double:
      return IsCanonicalDouble(text, length);
    case ZVKVariantType::Bool:
      return (length == 4 && std::memcmp(text, "true", 4) == 0) ||
             (length == 5 && std::memcmp(text, "false", 5) == 0);
    case ZVKVariantType::Uuid:
      return IsCanonicalUuid(text, length);
    case ZVKVariantType::Array2d:
      return IsCanonicalList(text, length, 2);
    case ZVKVariantType::Array3d:
      return IsCanonicalList(text, length, 3);
    case ZVKVariantType::Array4d:
    case ZVKVariantType::Color:
      return IsCanonicalList(text, length, 4);
    case ZVKVariantType::Matrix:
      return IsCanonicalList(text, length, 16);
    default:
      return false;
  }
}

}  // namespace

bool CZVK_XMLProperty::IsCanonicalText() const {
  if ((m_flags & kChecked) == 0) {
    if (!HoldsText() || IsCanonical(CompactType(), TextBytes(), m_length)) m_flags |= kCanonical;
    m_flags |= kChecked;
  }
  return (m_flags & kCanonical) != 0;
}

namespace {

// What a decoded value text becomes: the part behind a known type prefix
// (typed values on) as a value of that type, else the whole text as a string
// of pending type.
struct ValueForm {
  std::size_t skip = 0;
  ZVKVariantType type = ZVKVariantType::String;
  std::uint8_t flags = 0;
  // Converted at once: a time depends on the time zone of the moment.
  bool now = false;
};

}  // namespace

// Reading

template <class Char>
class CZVK_XMLReader {
 public:
  CZVK_XMLReader(const Char* begin, const Char* end, bool repair)
      : m_begin(begin), m_end(end), m_repair(repair), m_typed(ZVKTypedXmlValues) {}
  CZVK_XMLReader(const CZVK_XMLReader&) = delete;
  CZVK_XMLReader& operator=(const CZVK_XMLReader&) = delete;
  ~CZVK_XMLReader() {
    for (const Attribute& attribute : m_attributes) {
      if (attribute.name != nullptr) Drop(attribute.name);
    }
    for (NameSlot& slot : m_names) Evict(slot);
  }

  // The position behind the last tag read.
  const Char* Read(CZVK_XMLNode& top, bool checking);

 private:
  static constexpr std::size_t kNameSlots = 512;

  struct Tag {
    const Char* open = nullptr;
    const Char* close = nullptr;  // the '>'
    bool repaired = false;
    CZVKString text;  // the repaired tag
  };

  struct Frame {
    CZVK_XMLNode* node;
    std::size_t textStart;
    bool textClean;
    const Char* tagOpen;
    const Char* tagClose;
    int repairedTag;  // in m_repairedTags when the start tag was repaired, else -1
    // Where the default property goes when the element ends without text.
    CZVK_XMLProperty** defaultLink;
    // The element text while it is one run of the UTF-8 text being read: it
    // goes to m_text only when a second run follows.
    const Char* run = nullptr;
    const Char* runEnd = nullptr;
  };
  bool HasText(const Frame& frame) const {
    return frame.run != nullptr || m_text.size() != frame.textStart;
  }
  Frame FrameOf(CZVK_XMLNode* node, const Tag& tag) {
    if (!tag.repaired) {
      return Frame{node, m_text.size(), true, tag.open, tag.close, -1, m_defaultLink};
    }
    m_repairedTags.push_back(tag.text);
    return Frame{node,         m_text.size(), true,
                 nullptr,      nullptr,       static_cast<int>(m_repairedTags.size() - 1),
                 m_defaultLink};
  }

  struct Attribute {
    const CZVK_XMLName* name;
    const char* text;   // the value, or null when it lies in m_values
    std::size_t value;  // its offset there
    std::size_t length;
    bool clean;
  };

  // A start tag of the plain form the writer makes: `<name( attr="value")*>`
  // or with "/>", plain names, values without '<', '>' or '"' whose every '&'
  // starts one of the six entities. It needs no check or repair, and the
  // general reading gives it no other meaning.
  bool ReadPlainStartTag(const char* open, const char*& nameEnd, const char*& close);
  bool ScanPlainStartTag(const char* open, const char*& nameEnd, const char*& close);
  // `</name>` with the node's own plain name.
  bool IsPlainEndTagOf(const char* open, const CZVK_XMLNode& node, const char*& close) const;

  CZVKString TagText(const Tag& tag) const {
    return tag.repaired ? tag.text : WideOf(tag.open, tag.close + 1);
  }
  CZVKString FrameTagText(const Frame& frame) const {
    return frame.repairedTag >= 0 ? m_repairedTags[static_cast<std::size_t>(frame.repairedTag)]
                                  : WideOf(frame.tagOpen, frame.tagClose + 1);
  }

  // The next tag from `position`, behind processing instructions and comments.
  Tag ReadTag(const Char*& position);
  template <class T>
  static void NameRange(const T*& begin, const T*& end);
  template <class T>
  bool IsEndTagOf(const T* begin, const T* end, const CZVK_XMLNode& node);
  bool IsEndTagOf(const Tag& tag, const CZVK_XMLNode& node) {
    return tag.repaired ? IsEndTagOf(tag.text.AsWide(), tag.text.AsWide() + tag.text.Length(), node)
                        : IsEndTagOf(tag.open, tag.close + 1, node);
  }
  static bool IsComplete(const Tag& tag) {
    return tag.repaired ? tag.text.GetAt(tag.text.Length() - 2) == L'/' : tag.close[-1] == '/';
  }
  void ParseTag(CZVK_XMLNode& node, const Tag& tag, bool shared);
  template <class T>
  void ParseTag(CZVK_XMLNode& node, const T* begin, const T* end, const Tag& tag, bool shared);

  // A reference to the name of the bytes. References are counted here and
  // handed to the names in one step (Flush) before anything but the reader
  // could see or drop them: before a hook runs, and when the read ends.
  const CZVK_XMLName* Name(const char* bytes, std::size_t length, bool clean);
  // Gives back a reference that Name handed out.
  void Drop(const CZVK_XMLName* name);
  void Flush();
  struct NameSlot {
    const CZVK_XMLName* name = nullptr;  // holds a reference of its own
    const char* bytes = nullptr;         // the name's, kept here to compare without a look at it
    std::uint32_t length = 0;            // 0 while the slot is empty
    std::int32_t pending = 0;            // references handed out, not yet counted
  };
  NameSlot& SlotOf(const char* bytes, std::size_t length) {
    std::uint32_t quick = static_cast<std::uint32_t>(length) * 0x9E3779B1u;
    quick ^= static_cast<unsigned char>(bytes[0]) * 0x85EBCA77u;
    quick ^= static_cast<unsigned char>(bytes[length - 1]) * 0xC2B2AE3Du;
    quick ^= static_cast<unsigned char>(bytes[length / 2]) * 0x27D4EB2Fu;
    return m_names[(quick ^ (quick >> 15)) % kNameSlots];
  }
  static void Evict(NameSlot& slot) {
    if (slot.name == nullptr) return;
    if (slot.pending != 0) slot.name->AddRef(slot.pending);
    slot.name->Release();
    slot.name = nullptr;
    slot.bytes = nullptr;
    slot.length = 0;
    slot.pending = 0;
  }
  // Generations for nodes, taken from the clock a block at a time.
  std::uint64_t TakeGeneration() {
    if (m_nextGeneration == m_generationsEnd) {
      m_nextGeneration = CZVK_XMLNode::NextGenerations(kGenerationBlock);
      m_generationsEnd = m_nextGeneration + kGenerationBlock;
    }
    return m_nextGeneration++;
  }
  // Gives the node the attributes collected in m_attributes; see ParseTag.
  void Commit(CZVK_XMLNode& node, bool shared);
  CZVK_XMLNode* NewChild(CZVK_XMLNode& top);
  // Ends a node: its element text, its generation (and its ancestors'), the
  // report to the top of the tree.
  void Finish(CZVK_XMLNode& node, bool isTop,
              std::optional<CZVK_XMLNode::CheckedReadScope>& checked);
  ValueForm FormOf(const char* text, std::size_t length) const;
  CZVK_XMLProperty* MakeProperty(const CZVK_XMLName* name, const char* text, std::size_t length,
                                 bool clean);
  void FinishText(Frame& frame, bool shared);
  // The default property of a node being built goes behind its last
  // property (`link`), as the implicit one: at once, or, while nothing but
  // the reader looks at the tree, only when the element ends without text
  // (m_defaultLink holds the place meanwhile).
  void PlaceDefault(CZVK_XMLNode& node, CZVK_XMLProperty** link) {
    m_defaultLink = link;
    if (!m_plainHook) PlaceDefaultNow(node);
  }
  void PlaceDefaultNow(CZVK_XMLNode&) {
    if (m_defaultLink == nullptr) return;
    *m_defaultLink = CZVK_XMLProperty::Implicit();
    m_defaultLink = nullptr;
  }

  const Char* const m_begin;
  const Char* const m_end;
  const bool m_repair;
  const bool m_typed;
  NameSlot m_names[kNameSlots];
  // The generation of the nodes being built, until each is complete.
  const std::uint64_t m_generation = CZVK_XMLNode::NextGeneration();
  static constexpr std::uint64_t kGenerationBlock = 1024;
  std::uint64_t m_nextGeneration = 0;
  std::uint64_t m_generationsEnd = 0;
  CZVKFixAlloc::Batch m_batch;
  // The tree's hook is the base one, which is not called.
  bool m_plainHook = false;
  CZVK_XMLProperty** m_defaultLink = nullptr;
  std::string m_scratch;
  std::string m_values;
  std::string m_text;
  std::vector<Attribute> m_attributes;
  std::vector<std::size_t> m_order;
  std::vector<const CZVK_XMLName*> m_seen;
  // The elements open from the top down; a child is refused when the stack
  // is full, so it never grows.
  struct FrameStack {
    Frame frames[CZVK_XMLNode::kMaxReadDepth + 2];
    std::size_t count = 0;
    void push_back(const Frame& frame) { frames[count++] = frame; }
    void pop_back() { --count; }
    Frame& back() { return frames[count - 1]; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
  };
  FrameStack m_frames;
  std::vector<CZVKString> m_repairedTags;
};

template <class Char>
typename CZVK_XMLReader<Char>::Tag CZVK_XMLReader<Char>::ReadTag(const Char*& position) {
  const Char* const start = position;
  const Char* open = Find(position, m_end, static_cast<Char>('<'));
  if (open == nullptr) Fail(ZVKXmlTagNotFound, WideOf(position, m_end));
  for (;;) {
    const Char* skipTo;
    if (m_end - open >= 2 && open[1] == '?') {
      const Char* close = FindCloser(open, m_end, "?>", 2);
      if (close == nullptr) Fail(ZVKXmlEndTagNotFound, WideOf(start, m_end));
      skipTo = close + 2;
    } else if (m_end - open >= 4 && open[1] == '!' && open[2] == '-' && open[3] == '-') {
      const Char* close = FindCloser(open, m_end, "-->", 3);
      if (close == nullptr) Fail(ZVKXmlEndTagNotFound, WideOf(start, m_end));
      skipTo = close + 3;
    } else {
      break;
    }
    open = Find(skipTo, m_end, static_cast<Char>('<'));
    if (open == nullptr) Fail(ZVKXmlTagNotFound, WideOf(skipTo, m_end));
  }
  const Char* close = Find(open, m_end, static_cast<Char>('>'));
  if (close == nullptr) Fail(ZVKXmlEndTagNotFound, WideOf(start, m_end));
  position = close + 1;
  Tag tag;
  tag.open = open;
  tag.close = close;
  if (m_repair && !IsValidTag(open, close + 1)) {
    tag.text = WideOf(open, close + 1);
    tag.text.RepairXmlTag();
    tag.text.ValidateXmlTag();
    tag.repaired = true;
  }
  return tag;
}

// The name of a tag text, as ZVKXmlTagNameOf gives it.
template <class Char>
template <class T>
void CZVK_XMLReader<Char>::NameRange(const T*& begin, const T*& end) {
  while (begin < end && (*begin == '<' || *begin == '/' || *begin == ' ')) ++begin;
  while (end > begin && (end[-1] == '>' || end[-1] == '/' || end[-1] == ' ')) --end;
  if (const T* space = Find(begin, end, static_cast<T>(' '))) end = space;
  TrimSpaces(begin, end);
}

template <class Char>
template <class T>
bool CZVK_XMLReader<Char>::IsEndTagOf(const T* begin, const T* end, const CZVK_XMLNode& node) {
  if (end - begin < 2 || begin[1] != '/') return false;
  NameRange(begin, end);
  m_scratch.clear();
  AppendCompact(m_scratch, begin, end);
  const CZVK_XMLName* name = node.m_tagName;
  return ZVKXmlEqualsNoCase(m_scratch.data(), m_scratch.size(), name->Bytes(), name->Length());
}

template <class Char>
const CZVK_XMLName* CZVK_XMLReader<Char>::Name(const char* bytes, std::size_t length, bool clean) {
  if (length == 0) return CZVK_XMLName::Empty();
  NameSlot& slot = SlotOf(bytes, length);
  if (slot.length == length && SameBytes(slot.bytes, bytes, length)) {
    ++slot.pending;
    return slot.name;
  }
  const CZVK_XMLName* name = CZVK_XMLName::Intern(bytes, length, clean);  // the slot's
  Evict(slot);
  slot.name = name;
  slot.bytes = name->Bytes();
  slot.length = name->Length();
  slot.pending = 1;
  return name;
}

template <class Char>
void CZVK_XMLReader<Char>::Drop(const CZVK_XMLName* name) {
  if (name->IsEmpty()) return;
  NameSlot& slot = SlotOf(name->Bytes(), name->Length());
  if (slot.name == name && slot.pending > 0) {
    --slot.pending;
  } else {
    name->Release();
  }
}

template <class Char>
void CZVK_XMLReader<Char>::Flush() {
  for (NameSlot& slot : m_names) {
    if (slot.pending == 0) continue;
    slot.name->AddRef(slot.pending);
    slot.pending = 0;
  }
}

template <class Char>
ValueForm CZVK_XMLReader<Char>::FormOf(const char* text, std::size_t length) const {
  ValueForm form;
  if (m_typed) {
    // The writer's own prefixes first, then any other text before a ':'.
    if (const TypePrefix* prefix = WriterPrefixOf(text, length)) {
      form.skip = prefix->length + 1;
      form.type = prefix->type == ZVKVariantType::Null ? ZVKVariantType::String : prefix->type;
      if (form.type == ZVKVariantType::String) {
        form.flags = CZVK_XMLProperty::kCanonical | CZVK_XMLProperty::kChecked;
      }
      form.now = form.type == ZVKVariantType::Time;
      return form;
    }
    const char* colon = static_cast<const char*>(std::memchr(text, ':', length));
    if (colon != nullptr && colon > text) {
      ZVKVariantType type;
      if (TypeOfPrefix(text, static_cast<std::size_t>(colon - text), type)) {
        form.skip = static_cast<std::size_t>(colon - text) + 1;
        const char* rest = colon + 1;
        const std::size_t restLength = length - form.skip;
        // A null prefix leaves the text a string (that is settled).
        form.type = type == ZVKVariantType::Null ? ZVKVariantType::String : type;
        if (IsCanonical(form.type, rest, restLength)) form.flags |= CZVK_XMLProperty::kCanonical;
        form.flags |= CZVK_XMLProperty::kChecked;
        form.now = form.type == ZVKVariantType::Time;
        return form;
      }
    }
  }
  form.flags =
      CZVK_XMLProperty::kPending | CZVK_XMLProperty::kCanonical | CZVK_XMLProperty::kChecked;
  return form;
}

template <class Char>
CZVK_XMLProperty* CZVK_XMLReader<Char>::MakeProperty(const CZVK_XMLName* name, const char* text,
                                                     std::size_t length, bool clean) {
  const ValueForm form = FormOf(text, length);
  std::uint8_t flags = form.flags;
  if (clean) flags |= CZVK_XMLProperty::kClean;
  CZVK_XMLProperty* property = CZVK_XMLProperty::MakeCompact(
      name, text + form.skip, length - form.skip, form.type, flags, &m_batch);
  if (form.now) {
    try {
      property->GetValue();
    } catch (...) {
      delete property;
      throw;
    }
  }
  return property;
}

template <class Char>
void CZVK_XMLReader<Char>::ParseTag(CZVK_XMLNode& node, const Tag& tag, bool shared) {
  if (tag.repaired) {
    ParseTag(node, tag.text.AsWide(), tag.text.AsWide() + tag.text.Length(), tag, shared);
  } else {
    ParseTag(node, tag.open, tag.close + 1, tag, shared);
  }
}

// The tag name and the attributes of a start tag, as the node's own: each
// attribute replaces any property of the same name ignoring case (through a
// hash when the tag has many), so the properties end in the reverse order of
// the text, and the default property goes when an attribute has the empty
// name. A malformed attribute stops the tag with code 1; those before it stay.
template <class Char>
template <class T>
void CZVK_XMLReader<Char>::ParseTag(CZVK_XMLNode& node, const T* begin, const T* end,
                                    const Tag& tag, bool shared) {
  const T* nameBegin = begin;
  const T* nameEnd = end;
  NameRange(nameBegin, nameEnd);
  m_scratch.clear();
  const bool nameClean = AppendCompact(m_scratch, nameBegin, nameEnd);
  const CZVK_XMLName* tagName = Name(m_scratch.data(), m_scratch.size(), nameClean);
  {
    std::optional<ZVKLockScope<ZVKRecursiveLock>> lock;
    if (shared) lock.emplace(node.m_lock);
    const CZVK_XMLName* old = node.m_tagName;
    node.m_tagName = tagName;
    if (shared) {
      old->Release();
    } else {
      Drop(old);
    }
  }

  // The attributes follow the first space of the text without its outer
  // '<', '/', '>' and spaces.
  while (begin < end && (*begin == '<' || *begin == '/' || *begin == ' ')) ++begin;
  while (end > begin && (end[-1] == '>' || end[-1] == '/' || end[-1] == ' ')) --end;
  const T* at = Find(begin, end, static_cast<T>(' '));
  if (at == nullptr) {
    if (!shared) PlaceDefault(node, &node.m_firstProperty);
    return;
  }
  ++at;
  m_values.clear();
  bool malformed = false;
  while (at < end) {
    const T* equals = Find(at, end, static_cast<T>('='));
    const T* open = equals != nullptr ? Find(equals, end, static_cast<T>('"')) : nullptr;
    const T* close = open != nullptr ? Find(open + 1, end, static_cast<T>('"')) : nullptr;
    if (close == nullptr) {
      malformed = true;
      break;
    }
    const T* nameFrom = at;
    const T* nameTo = equals;
    TrimSpaces(nameFrom, nameTo);
    m_scratch.clear();
    const bool clean = AppendCompact(m_scratch, nameFrom, nameTo);
    m_attributes.push_back({Name(m_scratch.data(), m_scratch.size(), clean), nullptr, 0, 0, true});
    Attribute& attribute = m_attributes.back();
    attribute.value = m_values.size();
    attribute.clean = AppendCompact(m_values, open + 1, close);
    attribute.length =
        DecodeEntities(m_values.data() + attribute.value, m_values.size() - attribute.value);
    m_values.resize(attribute.value + attribute.length);
    at = close + 1;
    while (at < end) {
      std::size_t size;
      if (!IsLocaleSpace(CharAt(at, size))) break;
      at += size;
    }
  }
  Commit(node, shared);
  if (malformed) Fail(ZVKXmlMalformedTag, TagText(tag));
}

// Each attribute replaces any property of the same name ignoring case
// (through a hash when the tag has many), so the properties end in the
// reverse order of the text, and the default property goes when an
// attribute has the empty name.
template <class Char>
void CZVK_XMLReader<Char>::Commit(CZVK_XMLNode& node, bool shared) {
  // Survivors: the last attribute of each name, taken from the end, which is
  // the order of the list from its head.
  const std::size_t count = m_attributes.size();
  if (count == 0 && !shared) {
    PlaceDefault(node, &node.m_firstProperty);
    return;
  }
  m_order.clear();
  m_seen.clear();
  bool emptyName = false;
  const bool hashed = count > 8;
  if (hashed) m_seen.assign(std::bit_ceil(count * 2), nullptr);
  for (std::size_t i = count; i-- > 0;) {
    const CZVK_XMLName* name = m_attributes[i].name;
    bool duplicate = false;
    if (hashed) {
      const std::size_t mask = m_seen.size() - 1;
      for (std::size_t slot = name->FoldedHash() & mask;; slot = (slot + 1) & mask) {
        if (m_seen[slot] == nullptr) {
          m_seen[slot] = name;
          break;
        }
        if (m_seen[slot]->EqualsNoCase(name)) {
          duplicate = true;
          break;
        }
      }
    } else {
      for (const CZVK_XMLName* other : m_seen) {
        if (other->EqualsNoCase(name)) {
          duplicate = true;
          break;
        }
      }
      if (!duplicate) m_seen.push_back(name);
    }
    if (duplicate) continue;
    m_order.push_back(i);
    if (name->IsEmpty()) emptyName = true;
  }

  std::optional<ZVKLockScope<ZVKRecursiveLock>> lock;
  if (shared) lock.emplace(node.m_lock);
  CZVK_XMLProperty* head = nullptr;
  CZVK_XMLProperty** tail = &head;
  try {
    for (std::size_t i : m_order) {
      Attribute& attribute = m_attributes[i];
      const CZVK_XMLName* name = attribute.name;
      attribute.name = nullptr;
      const char* text =
          attribute.text != nullptr ? attribute.text : m_values.data() + attribute.value;
      CZVK_XMLProperty* property = MakeProperty(name, text, attribute.length, attribute.clean);
      property->m_owner = &node;
      *tail = property;
      tail = &property->m_next;
    }
  } catch (...) {
    *tail = node.m_firstProperty;
    node.m_firstProperty = head;
    throw;
  }
  for (Attribute& attribute : m_attributes) {
    if (attribute.name != nullptr) Drop(attribute.name);
  }
  m_attributes.clear();
  if (shared) {
    // The node's list, the default property left by its clearing, loses the
    // names the tag gives it.
    for (CZVK_XMLProperty* p = head; p != nullptr; p = p->m_next) node.RemoveProperties(p->m_name);
    // The new ones go in front of a default property ahead of the list too.
    if (node.DefaultAhead()) node.RealHead();
    *tail = node.m_firstProperty;
    node.m_firstProperty = head;
    return;
  }
  node.m_firstProperty = head;
  if (!emptyName) PlaceDefault(node, head != nullptr ? tail : &node.m_firstProperty);
}

template <class Char>
bool CZVK_XMLReader<Char>::ReadPlainStartTag(const char* open, const char*& nameEnd,
                                             const char*& close) {
  // The attributes go to m_attributes; when the tag turns out not to be
  // plain, they are dropped again.
  if (!ScanPlainStartTag(open, nameEnd, close)) {
    for (const Attribute& attribute : m_attributes) Drop(attribute.name);
    m_attributes.clear();
    m_values.clear();
    return false;
  }
  return true;
}

template <class Char>
bool CZVK_XMLReader<Char>::ScanPlainStartTag(const char* open, const char*& nameEnd,
                                             const char*& close) {
  const char* p = PlainNameEnd(open + 1, m_end);
  if (p == open + 1 || p == m_end) return false;
  nameEnd = p;
  for (;;) {
    if (*p == '>') {
      close = p;
      return true;
    }
    if (*p == '/') {
      if (m_end - p < 2 || p[1] != '>') return false;
      close = p + 1;
      return true;
    }
    if (*p != ' ') return false;
    const char* name = ++p;
    p = PlainNameEnd(p, m_end);
    if (p == name || m_end - p < 2 || p[0] != '=' || p[1] != '"') return false;
    const char* nameTo = p;
    const char* value = p + 2;
    bool entities = false;
    const char* quote;
    for (p = value;; ++p) {
      p = FindValueStop(p, m_end);
      if (p == m_end || *p == '<' || *p == '>') return false;
      if (*p == '"') {
        quote = p;
        break;
      }
      // Checked as the repair check does: up to the next ';', ignoring case.
      bool known = false;
      for (const Entity& entity : kEntities) {
        if (static_cast<std::size_t>(m_end - p) < entity.length) continue;
        std::size_t i = 1;
        for (; i < entity.length; ++i) {
          unsigned x = static_cast<unsigned char>(p[i]);
          if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
          if (x != static_cast<unsigned char>(entity.text[i])) break;
        }
        if (i == entity.length) {
          known = true;
          break;
        }
      }
      if (!known) return false;
      entities = true;
    }
    m_attributes.push_back({Name(name, static_cast<std::size_t>(nameTo - name), true), value, 0,
                            static_cast<std::size_t>(quote - value), true});
    if (entities) {
      Attribute& attribute = m_attributes.back();
      attribute.text = nullptr;
      attribute.value = m_values.size();
      m_values.append(value, attribute.length);
      attribute.length = DecodeEntities(m_values.data() + attribute.value, attribute.length);
      m_values.resize(attribute.value + attribute.length);
    }
    p = quote + 1;
    if (p == m_end) return false;
  }
}

template <class Char>
bool CZVK_XMLReader<Char>::IsPlainEndTagOf(const char* open, const CZVK_XMLNode& node,
                                           const char*& close) const {
  const CZVK_XMLName* name = node.m_tagName;
  const std::size_t length = name->Length();
  const char* p = open + 2;
  if (!name->IsPlain() || static_cast<std::size_t>(m_end - p) <= length || p[length] != '>' ||
      !SameBytes(p, name->Bytes(), length)) {
    return false;
  }
  close = p + length;
  return true;
}

template <class Char>
CZVK_XMLNode* CZVK_XMLReader<Char>::NewChild(CZVK_XMLNode& top) {
  CZVK_XMLNode* parent = m_frames.back().node;
  CZVK_XMLNode* child = CZVK_XMLNode::MakeUnlinked(m_batch, CZVK_XMLName::Empty(), m_generation);
  std::optional<ZVKLockScope<ZVKRecursiveLock>> lock;
  if (parent == &top) lock.emplace(top.m_lock);
  child->m_parent = parent;
  if (CZVK_XMLNode* last = parent->LastChild()) {
    last->m_nextSibling = child;
  } else {
    parent->m_firstChild = child;
  }
  parent->SetLastChild(child);
  return child;
}

template <class Char>
void CZVK_XMLReader<Char>::Finish(CZVK_XMLNode& node, bool isTop,
                                  std::optional<CZVK_XMLNode::CheckedReadScope>& checked) {
  if (isTop) checked.reset();
  if (m_plainHook) {
    // Nothing but this reader looks at the tree until the read is over: the
    // node takes its generation, its ancestors theirs when they are complete.
    if (isTop) {
      node.Touch();
    } else {
      node.SetGenerations(TakeGeneration());
    }
    return;
  }
  // The hook may look at the node and its ancestors, and change them.
  node.Touch();
  Flush();
  node.GetRoot()->OnNodeRead(&node);
}

template <class Char>
void CZVK_XMLReader<Char>::FinishText(Frame& frame, bool shared) {
  m_defaultLink = frame.defaultLink;
  if (!HasText(frame)) {
    PlaceDefaultNow(*frame.node);
    return;
  }
  // Leading white space was never kept; trailing white space goes now.
  const char* begin = m_text.data() + frame.textStart;
  const char* end = m_text.data() + m_text.size();
  if constexpr (sizeof(Char) == 1) {
    if (frame.run != nullptr) {
      begin = frame.run;
      end = frame.runEnd;
    }
  }
  while (end > begin) {
    std::size_t size;
    if (!IsCSpace(CharBefore(begin, end, size))) break;
    end -= size;
  }
  std::size_t length = static_cast<std::size_t>(end - begin);
  if (length > 0 && std::memchr(begin, '&', length) != nullptr) {
    if (frame.run != nullptr) {
      // Entities are decoded in a copy.
      m_text.append(begin, length);
      begin = m_text.data() + frame.textStart;
    }
    length = DecodeEntities(m_text.data() + frame.textStart, length);
  }
  if (length > 0) {
    CZVK_XMLNode& node = *frame.node;
    CZVK_XMLProperty* property =
        MakeProperty(CZVK_XMLName::Empty(), begin, length, frame.textClean);
    if (shared) {
      ZVKLockScope<ZVKRecursiveLock> lock(node.m_lock);
      node.RemoveProperties(CZVK_XMLName::Empty());
      node.LinkAtHead(property);
    } else {
      // A node being built: its blocks go back to the batch.
      for (CZVK_XMLProperty** link = &node.m_firstProperty; *link != nullptr;) {
        CZVK_XMLProperty* p = *link;
        if (p->IsImplicit()) {
          *link = nullptr;
        } else if (p->IsDefault()) {
          *link = p->m_next;
          p->~CZVK_XMLProperty();
          m_batch.Free(p);
        } else {
          link = &p->m_next;
        }
      }
      node.LinkAtHead(property);
    }
    m_defaultLink = nullptr;
  }
  PlaceDefaultNow(*frame.node);
  m_text.resize(frame.textStart);
}

template <class Char>
const Char* CZVK_XMLReader<Char>::Read(CZVK_XMLNode& top, bool checking) {
  ReadingScope reading;
  std::optional<CZVK_XMLNode::CheckedReadScope> checked;
  if (checking) checked.emplace();
  top.Clear();
  m_plainHook = CZVK_XMLNode::IsOwnClass(*top.GetRoot());

  const Char* position = m_begin;
  const Tag first = ReadTag(position);
  CZVK_XMLNode* deepest = &top;
  try {
    ParseTag(top, first, true);
    if (!IsComplete(first)) {
      m_frames.push_back(FrameOf(&top, first));
    }
    while (!m_frames.empty()) {
      Frame& frame = m_frames.back();
      // The text before the next tag: white space that would lead the
      // element text is left out at once. It never passes a '<'.
      const Char* from = position;
      const bool leading = !HasText(frame);
      if (leading) {
        for (;;) {
          if constexpr (sizeof(Char) == 1) from = AsciiSpaceEnd(from, m_end);
          if (from == m_end) break;
          const auto c = static_cast<std::uint32_t>(*from);
          if (c < 0x80) {
            if (!IsAsciiSpace(c)) break;
            ++from;
            continue;
          }
          std::size_t size;
          if (!IsCSpace(CharAt(from, size))) break;
          from += size;
        }
      }
      const Char* open =
          from < m_end && *from == '<' ? from : Find(from, m_end, static_cast<Char>('<'));
      if (open == nullptr) Fail(ZVKXmlMalformedTag, FrameTagText(frame));
      if (from < open) {
        if constexpr (sizeof(Char) == 1) {
          if (leading) {
            frame.run = from;
            frame.runEnd = open;
          } else {
            if (frame.run != nullptr) {
              m_text.append(frame.run, frame.runEnd);
              frame.run = nullptr;
            }
            m_text.append(from, open);
          }
        } else if (!AppendCompact(m_text, from, open)) {
          frame.textClean = false;
        }
      }

      if constexpr (sizeof(Char) == 1) {
        const char* close;
        if (open + 1 < m_end && open[1] == '/') {
          if (IsPlainEndTagOf(open, *frame.node, close)) {
            position = close + 1;
            CZVK_XMLNode* node = frame.node;
            const bool isTop = node == &top;
            FinishText(frame, isTop);
            m_frames.pop_back();
            Finish(*node, isTop, checked);
            continue;
          }
        } else if (m_frames.size() <= static_cast<std::size_t>(CZVK_XMLNode::kMaxReadDepth)) {
          const char* nameEnd;
          if (ReadPlainStartTag(open, nameEnd, close)) {
            CZVK_XMLNode* child = NewChild(top);
            deepest = child;
            position = close + 1;
            child->m_tagName = Name(open + 1, static_cast<std::size_t>(nameEnd - open - 1), true);
            Commit(*child, false);
            m_values.clear();
            if (close[-1] == '/') {
              PlaceDefaultNow(*child);
              deepest = frame.node;
              Finish(*child, false, checked);
            } else {
              m_frames.push_back(Frame{child, m_text.size(), true, open, close, -1, m_defaultLink});
              m_defaultLink = nullptr;
            }
            continue;
          }
        }
      }

      const Char* behind = open;
      const Tag tag = ReadTag(behind);
      if (IsEndTagOf(tag, *frame.node)) {
        position = behind;
        CZVK_XMLNode* node = frame.node;
        const bool isTop = node == &top;
        FinishText(frame, isTop);
        m_frames.pop_back();
        Finish(*node, isTop, checked);
        continue;
      }
      if (m_frames.size() > static_cast<std::size_t>(CZVK_XMLNode::kMaxReadDepth)) {
        Fail(ZVKXmlMalformedTag, TagText(tag));
      }
      // A child: attached before its tag is parsed, as it always was.
      CZVK_XMLNode* parent = frame.node;
      CZVK_XMLNode* child = NewChild(top);
      deepest = child;
      position = behind;
      ParseTag(*child, tag, false);
      if (IsComplete(tag)) {
        PlaceDefaultNow(*child);
        deepest = parent;
        Finish(*child, false, checked);
        continue;
      }
      m_frames.push_back(FrameOf(child, tag));
      m_defaultLink = nullptr;
    }
  } catch (...) {
    // Whatever was built stays, with the default properties of the elements
    // still open, and with generations that show it changed.
    PlaceDefaultNow(*deepest);
    while (!m_frames.empty()) {
      CZVK_XMLNode* open = m_frames.back().node;
      m_defaultLink = m_frames.back().defaultLink;
      PlaceDefaultNow(*open);
      m_frames.pop_back();
      // Its children were being read.
      open->TouchChildren();
    }
    deepest->Touch();
    throw;
  }
  if (IsComplete(first)) {
    checked.reset();
    top.Touch();
    top.GetRoot()->OnNodeRead(&top);
  }
  return position;
}

bool CZVK_XMLNode::IsReading() { return g_readDepth.load() > 0; }

bool CZVK_XMLNode::IsEndTagOf(const CZVKString& tag) const {
  if (tag.GetAt(1) != L'/') return false;
  LockScope lock(m_lock);
  return ZVKXmlTagNameOf(tag.AsWide()).EqualsNoCase(m_tagName->Wide().AsWide());
}

template <class Char>
std::int64_t CZVK_XMLNode::ReadText(const Char* text, const Char* end, bool checking, bool repair) {
  // On the heap: its tables are too large for a small stack.
  const auto reader = std::make_unique<CZVK_XMLReader<Char>>(text, end, repair);
  return reader->Read(*this, checking) - text;
}

std::int64_t CZVK_XMLNode::ReadCleanUtf8(const char* bytes, std::size_t count, bool checking,
                                         bool repair) {
  return ReadText(bytes, bytes + count, checking, repair);
}

std::int64_t CZVK_XMLNode::ReadFromStream(const wchar_t* text, bool checking, bool repair) {
  if (text == nullptr) return 0;
  return ReadText(text, text + std::wcslen(text), checking, repair);
}

std::int64_t CZVK_XMLNode::ReadFromStreamSafe(const wchar_t* text, bool checking, bool repair) {
  if (text == nullptr || *text == L'\0') return -1;
  try {
    return ReadFromStream(text, checking, repair);
  } catch (const CZVKException&) {
    return -1;
  }
}

std::int64_t CZVK_XMLNode::ReadFromUtf8(const char* bytes, std::size_t count, bool checking,
                                        bool repair) {
  if (bytes == nullptr) return 0;
  const std::size_t clean = ZVKXmlCleanUtf8Prefix(bytes, count, true);
  if (clean == count || bytes[clean] == '\0') {
    count = clean;
    const std::int64_t read = ReadText(bytes, bytes + count, checking, repair);
    return static_cast<std::int64_t>(ZVKXmlWideLength(bytes, static_cast<std::size_t>(read)));
  }
  // Not UTF-8 throughout: decoded, up to the first null, as the support
  // library always decoded it.
  if (const void* null = std::memchr(bytes, '\0', count)) {
    count = static_cast<std::size_t>(static_cast<const char*>(null) - bytes);
  }
  const std::string terminated(bytes, count);
  CZVK_UTF utf;
  utf.SetUtf8(terminated.c_str());
  const CZVKString& wide = utf.GetWide();
  return ReadText(wide.AsWide(), wide.AsWide() + wide.Length(), checking, repair);
}

std::int64_t CZVK_XMLNode::ReadFromUtf8Safe(const char* bytes, std::size_t count, bool checking,
                                            bool repair) {
  if (bytes == nullptr || count == 0 || *bytes == '\0') return -1;
  try {
    return ReadFromUtf8(bytes, count, checking, repair);
  } catch (const CZVKException&) {
    return -1;
  }
}

// Writing

namespace {

// Wide characters into a caller's buffer, copying at most its room and
// counting what the whole text needs; or into a buffer of its own that grows.
class WideSink {
 public:
  WideSink(wchar_t* buffer, std::size_t room)
      : m_buffer(buffer), m_room(buffer != nullptr ? room : 0) {}
  // Growing.
  WideSink() : m_grows(true) {}
  ~WideSink() {
    if (m_grows) ZVKFree(m_buffer);
  }
  WideSink(const WideSink&) = delete;
  WideSink& operator=(const WideSink&) = delete;

  void Ascii(const char* text, std::size_t count) {
    wchar_t* out = Room(count);
    if (out == Full()) {
      for (std::size_t i = 0; i < count; ++i) Put(static_cast<wchar_t>(text[i]));
      return;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<wchar_t>(text[i]);
    Advance(count);
  }
  void Compact(const char* text, std::size_t count, bool) {
    wchar_t* out = Room(count);
    if (out != Full()) {
      std::size_t i = 0;
      for (; i < count && static_cast<unsigned char>(text[i]) < 0x80; ++i) {
        out[i] = static_cast<wchar_t>(text[i]);
      }
      Advance(i);
      text += i;
      count -= i;
      if (count == 0) return;
    }
    for (std::size_t i = 0; i < count;) {
      std::size_t size;
      Put(static_cast<wchar_t>(ZVKXmlCharAt(text + i, size)));
      i += size;
    }
  }
  void Wide(const wchar_t* text, std::size_t count) {
    wchar_t* out = Room(count);
    if (out != Full()) {
      std::wmemcpy(out, text, count);
      Advance(count);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) Put(text[i]);
  }

  std::size_t Needed() const { return m_needed; }
  std::size_t Written() const { return m_written; }
  wchar_t* Buffer() const { return m_buffer; }
  std::size_t Room() const { return m_room; }
  // The grown buffer, terminated, for the caller to own.
  wchar_t* Detach() {
    Reserve(1);
    m_buffer[m_written] = L'\0';
    wchar_t* buffer = m_buffer;
    if (m_room > m_written + 1) {
      if (auto* fitted =
              static_cast<wchar_t*>(ZVKRealloc(buffer, (m_written + 1) * sizeof(wchar_t)))) {
        buffer = fitted;
      }
    }
    m_buffer = nullptr;
    m_room = 0;
    return buffer;
  }

 private:
  static wchar_t* Full() { return nullptr; }

  // Room for count characters at the end, or null when they do not all fit
  // (and the buffer does not grow).
  wchar_t* Room(std::size_t count) {
    if (m_grows) Reserve(count);
    if (m_buffer == nullptr || m_room - m_written < count) return Full();
    return m_buffer + m_written;
  }
  void Advance(std::size_t count) {
    m_written += count;
    m_needed += count;
  }
  void Put(wchar_t c) {
    if (m_grows) Reserve(1);
    if (m_written < m_room) m_buffer[m_written++] = c;
    ++m_needed;
  }
  void Reserve(std::size_t count) {
    if (m_room - m_written >= count && m_buffer != nullptr) return;
    std::size_t room = std::max<std::size_t>(m_room * 2, 256);
    while (room - m_written < count) room *= 2;
    auto* grown = static_cast<wchar_t*>(ZVKRealloc(m_buffer, room * sizeof(wchar_t)));
    if (grown == nullptr) throw std::bad_alloc();
    m_buffer = grown;
    m_room = room;
  }

  wchar_t* m_buffer = nullptr;
  std::size_t m_room = 0;
  std::size_t m_written = 0;
  std::size_t m_needed = 0;
  bool m_grows = false;
};

bool IsHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Bytes in blocks: UTF-8, or UTF-16LE, handed to `Out` whenever the block is
// full. In UTF-8 a surrogate pair becomes the character it stands for and any
// other character without a UTF-8 form U+FFFD; a pair that stands for a
// character without one fails the write, as it always did.
template <class Out>
class ByteSink {
 public:
  ByteSink(Out& out, bool utf16, std::size_t block) : m_out(out), m_utf16(utf16), m_block(block) {
    m_buffer.resize(block);
  }
  ~ByteSink() = default;
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  void Ascii(const char* text, std::size_t count) {
    if (m_utf16) {
      for (std::size_t i = 0; i < count; ++i) Unit16(static_cast<unsigned char>(text[i]));
      return;
    }
    Bytes(text, count);
  }
  void Compact(const char* text, std::size_t count, bool clean) {
    if (clean && !m_utf16) {
      Bytes(text, count);
      return;
    }
    std::uint32_t pending = 0;
    for (std::size_t i = 0; i < count;) {
      std::size_t size;
      const std::uint32_t c = ZVKXmlCharAt(text + i, size);
      i += size;
      Char(c, pending);
    }
    EndChars(pending);
  }
  void Wide(const wchar_t* text, std::size_t count) {
    std::uint32_t pending = 0;
    for (std::size_t i = 0; i < count;) {
      if (!m_utf16 && static_cast<std::uint32_t>(text[i]) < 0x80) {
        // A run of ASCII, byte for byte.
        EndChars(pending);
        pending = 0;
        std::size_t run = i;
        while (run < count && static_cast<std::uint32_t>(text[run]) < 0x80) ++run;
        while (i < run) {
          if (m_used == m_block) Flush();
          const std::size_t n = std::min(run - i, m_block - m_used);
          char* out = m_buffer.data() + m_used;
          for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<char>(text[i + k]);
          m_used += n;
          i += n;
        }
        continue;
      }
      Char(static_cast<std::uint32_t>(text[i]), pending);
      ++i;
    }
    EndChars(pending);
  }

  void Flush() {
    if (m_used > 0) m_out(m_buffer.data(), m_used);
    m_used = 0;
  }
  bool Failed() const { return m_failed; }

 private:
  void Bytes(const char* text, std::size_t count) {
    if (m_block - m_used < count) {
      Flush();
      if (count > m_block) {
        m_out(text, count);
        return;
      }
    }
    std::memcpy(m_buffer.data() + m_used, text, count);
    m_used += count;
  }
  void Byte(char c) {
    if (m_used == m_block) Flush();
    m_buffer[m_used++] = c;
  }
  void Unit16(std::uint32_t unit) {
    Byte(static_cast<char>(unit & 0xFF));
    Byte(static_cast<char>(unit >> 8));
  }
  void Utf8(std::uint32_t c) {
    char bytes[4];
    std::size_t n;
    if (c < 0x80) {
      bytes[0] = static_cast<char>(c);
      n = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
      n = 2;
    } else if (c < 0x10000) {
      bytes[0] = static_cast<char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
      n = 3;
    } else {
      bytes[0] = static_cast<char>(0xF0 | (c >> 18));
      bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
      n = 4;
    }
    Bytes(bytes, n);
  }
  // One wide character; a high surrogate waits in `pending` for its partner.
  void Char(std::uint32_t c, std::uint32_t& pending) {
    if (m_utf16) {
      unsigned char unit[4];
      const std::size_t n = ZVKWideCharToUtf16LE(static_cast<wchar_t>(c), unit);
      Bytes(reinterpret_cast<const char*>(unit), n);
      return;
    }
    if (pending != 0) {
      const std::uint32_t high = pending;
      pending = 0;
      if (IsLowSurrogate(c)) {
        const std::uint32_t joined = (((high & 0x3FF) << 10) | (c & 0x3FF)) + 0x10000;
        if (joined > 0x10FFFD) m_failed = true;
        Utf8(joined);
        return;
      }
      Utf8(0xFFFD);
    }
    if (IsHighSurrogate(c)) {
      pending = c;
    } else if (IsLowSurrogate(c) || c > 0x10FFFD) {
      Utf8(0xFFFD);
    } else {
      Utf8(c);
    }
  }
  void EndChars(std::uint32_t pending) {
    if (pending != 0) Utf8(0xFFFD);
  }

  Out& m_out;
  const bool m_utf16;
  const std::size_t m_block;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
  bool m_failed = false;
};

constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

template <class Sink>
void Tabs(Sink& sink, int count) {
  while (count > 0) {
    const int n = std::min(count, 16);
    sink.Ascii(kTabs, static_cast<std::size_t>(n));
    count -= n;
  }
}

// Bytes of compact text that the writer escapes.
struct EscapeTable {
  bool special[256] = {};
  constexpr EscapeTable() {
    for (unsigned char c : {'&', '"', '\'', '<', '>', '\r', '\n'}) special[c] = true;
  }
};
constexpr EscapeTable kEscape;

const char* EntityOf(std::uint32_t c, std::size_t& length) {
  switch (c) {
    case '&':
      length = 5;
      return "&amp;";
    case '"':
      length = 6;
      return "&quot;";
    case '\'':
      length = 6;
      return "&apos;";
    case '<':
      length = 4;
      return "&lt;";
    case '>':
      length = 4;
      return "&gt;";
    default:  // CR LF, a lone CR and LF alike
      length = 5;
      return "&#10;";
  }
}

// CZVKString::EncodeXml while copying: the five markup characters as
// entities, CR LF and lone CR and LF as one line feed entity each.
template <class Sink, class T>
void Escaped(Sink& sink, const T* text, std::size_t count, bool clean) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    if (c > 0xFF || !kEscape.special[c]) continue;
    if constexpr (sizeof(T) == 1) {
      sink.Compact(text + run, i - run, clean);
    } else {
      sink.Wide(text + run, i - run);
    }
    std::size_t length;
    const char* entity = EntityOf(c, length);
    sink.Ascii(entity, length);
    if (c == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
    run = i + 1;
  }
  if constexpr (sizeof(T) == 1) {
    sink.Compact(text + run, count - run, clean);
  } else {
    sink.Wide(text + run, count - run);
  }
}

}  // namespace

// The pieces of the writer over any sink.
struct CZVK_XMLWriting {
  struct Options {
    bool pretty;
    bool keepEndTag;
    bool sorted;
    bool typed;
  };

  // A property's value as it is written: compact text as it stands, or the
  // text form of a variant. `settle` has the effect of
  // CZVKVariant::AsString on the property's own value (a pending string is
  // settled); without it the value is left as it was.
  struct Written {
    ZVKVariantType type = ZVKVariantType::String;
    const char* bytes = nullptr;
    std::size_t length = 0;
    bool clean = true;
    const CZVKString* wide = nullptr;
    CZVKString own;
    char chars[CZVKVariant::kTextRoom];

    bool Empty() const { return wide != nullptr ? wide->Length() == 0 : length == 0; }
  };

  static void ValueOf(const CZVK_XMLProperty& property, bool settle, Written& out) {
    const CZVKVariant* value = property.m_value.load(std::memory_order_acquire);
    const bool textStands =
        value == nullptr || ((property.m_flags & CZVK_XMLProperty::kTextForm) != 0 &&
                             value->Type() == property.CompactType());
    if (textStands && property.IsCanonicalText()) {
      out.length = property.CompactText(out.chars, out.bytes);
      out.clean = (property.m_flags & CZVK_XMLProperty::kClean) != 0;
      out.type = property.CompactType();
      if (settle) {
        if ((property.m_flags & CZVK_XMLProperty::kPending) != 0) {
          property.m_flags &= ~CZVK_XMLProperty::kPending;
        }
        if (value != nullptr && value->IsPending())
          const_cast<CZVKVariant*>(value)->SetPending(false);
      }
      return;
    }
    if (value != nullptr) {
      const bool pending = value->IsPending();
      // Numbers and the like are formatted here: what AsString would cache
      // in the variant nobody reads.
      if (value->Type() != ZVKVariantType::String && value->FormatText(out.chars, out.length)) {
        out.bytes = out.chars;
        out.type = value->Type();
        if (settle) const_cast<CZVKVariant*>(value)->SetPending(false);
        return;
      }
      out.wide = &value->AsString();
      out.type = value->Type();
      if (!settle) const_cast<CZVKVariant*>(value)->SetPending(pending);
      return;
    }
    CZVKVariant built;
    property.BuildValue(built);
    out.own = built.AsString();
    out.wide = &out.own;
    out.type = built.Type();
  }

  template <class Sink>
  static void Text(Sink& sink, const Written& value) {
    if (value.wide != nullptr) {
      Escaped(sink, value.wide->AsWide(), static_cast<std::size_t>(value.wide->Length()), true);
    } else {
      Escaped(sink, value.bytes, value.length, value.clean);
    }
  }

  template <class Sink>
  static void Name(Sink& sink, const CZVK_XMLName* name) {
    sink.Compact(name->Bytes(), name->Length(), name->IsClean());
  }

  template <class Sink>
  static void TypeName(Sink& sink, ZVKVariantType type) {
    const wchar_t* name = ZVKVariantTypeName(type);
    sink.Wide(name, std::wcslen(name));
    sink.Ascii(":", 1);
  }

  static const CZVK_XMLProperty* DefaultProperty(const CZVK_XMLNode& node) {
    if (node.DefaultAhead()) return CZVK_XMLProperty::Implicit();
    for (const CZVK_XMLProperty* p = node.m_firstProperty; p != nullptr; p = p->m_next) {
      if (p->IsDefault()) return p;
    }
    return nullptr;
  }

  // Whether the element text is empty, with the text's effect on the value.
  static bool TextIsEmpty(const CZVK_XMLNode& node) {
    const CZVK_XMLProperty* text = DefaultProperty(node);
    if (text == nullptr) return true;
    Written value;
    ValueOf(*text, true, value);
    return value.Empty();
  }

  template <class Sink>
  static void Header(const CZVK_XMLNode& node, int depth, const Options& options, Sink& sink) {
    if (options.pretty) Tabs(sink, depth);
    sink.Ascii("<", 1);
    Name(sink, node.m_tagName);
    std::size_t count = node.DefaultAhead() ? 1 : 0;
    for (const CZVK_XMLProperty* p = node.m_firstProperty; p != nullptr && count < 2;
         p = p->m_next) {
      ++count;
    }
    auto attribute = [&](const CZVK_XMLProperty& property, bool settle) {
      if (property.IsDefault()) return;
      Written value;
      ValueOf(property, settle, value);
      sink.Ascii(" ", 1);
      Name(sink, property.m_name);
      sink.Ascii("=\"", 2);
      if (options.typed) TypeName(sink, value.type);
      Text(sink, value);
      sink.Ascii("\"", 1);
    };
    if (options.sorted && count >= 2) {
      // Sorted writing has always read copies: the values keep their state.
      std::vector<const CZVK_XMLProperty*> sorted;
      if (node.DefaultAhead()) sorted.push_back(CZVK_XMLProperty::Implicit());
      for (const CZVK_XMLProperty* p = node.m_firstProperty; p != nullptr; p = p->m_next) {
        sorted.push_back(p);
      }
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const CZVK_XMLProperty* a, const CZVK_XMLProperty* b) {
                         if (b->IsDefault()) return false;
                         if (a->IsDefault()) return true;
                         return wcscasecmp(a->GetName().AsWide(), b->GetName().AsWide()) < 0;
                       });
      for (const CZVK_XMLProperty* p : sorted) attribute(*p, false);
    } else {
      for (const CZVK_XMLProperty* p = node.m_firstProperty; p != nullptr; p = p->m_next) {
        attribute(*p, true);
      }
    }
    Written text;
    if (const CZVK_XMLProperty* property = DefaultProperty(node)) ValueOf(*property, true, text);
    const bool hasChildren = node.m_firstChild != nullptr;
    if (!text.Empty() || hasChildren || options.keepEndTag) {
      sink.Ascii(">", 1);
      if (options.typed && !text.Empty()) TypeName(sink, text.type);
      Text(sink, text);
      if (options.pretty && hasChildren) sink.Ascii("\r\n", 2);
    }
  }

  template <class Sink>
  static void Footer(const CZVK_XMLNode& node, int depth, const Options& options, Sink& sink) {
    const bool hasChildren = node.m_firstChild != nullptr;
    if (TextIsEmpty(node) && !hasChildren && !options.keepEndTag) {
      sink.Ascii("/>", 2);
    } else {
      if (options.pretty && hasChildren) Tabs(sink, depth);
      sink.Ascii("</", 2);
      Name(sink, node.m_tagName);
      sink.Ascii(">", 1);
    }
    if (options.pretty) sink.Ascii("\r\n", 2);
  }

  template <class Sink>
  static void Node(const CZVK_XMLNode& node, int depth, const Options& options, Sink& sink) {
    CZVK_XMLNode::LockScope lock(node.m_lock);
    Header(node, depth, options, sink);
    for (const CZVK_XMLNode* child = node.m_firstChild; child != nullptr;
         child = child->m_nextSibling) {
      Node(*child, depth + 1, options, sink);
    }
    Footer(node, depth, options, sink);
  }

  static Options OptionsOf(bool pretty, bool keepEndTag, bool sorted) {
    return Options{pretty, keepEndTag, sorted, ZVKTypedXmlValues.load()};
  }
};

std::size_t CZVK_XMLNode::WriteHeader(wchar_t* buffer, std::size_t room, bool pretty,
                                      bool keepEndTag, bool sorted) const {
  LockScope lock(m_lock);
  WideSink sink(buffer, room);
  CZVK_XMLWriting::Header(*this, Depth(), CZVK_XMLWriting::OptionsOf(pretty, keepEndTag, sorted),
                          sink);
  return sink.Needed();
}

std::size_t CZVK_XMLNode::WriteChildren(wchar_t* buffer, std::size_t room, bool pretty,
                                        bool keepEndTag, bool sorted) const {
  LockScope lock(m_lock);
  WideSink sink(buffer, room);
  const auto options = CZVK_XMLWriting::OptionsOf(pretty, keepEndTag, sorted);
  const int depth = Depth() + 1;
  for (const CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    CZVK_XMLWriting::Node(*child, depth, options, sink);
  }
  // Each child's write ends the text when room is left.
  if (m_firstChild != nullptr && buffer != nullptr && sink.Written() < sink.Room()) {
    buffer[sink.Written()] = L'\0';
  }
  return sink.Needed();
}

std::size_t CZVK_XMLNode::WriteFooter(wchar_t* buffer, std::size_t room, bool pretty,
                                      bool keepEndTag, bool sorted) const {
  LockScope lock(m_lock);
  WideSink sink(buffer, room);
  CZVK_XMLWriting::Footer(*this, Depth(), CZVK_XMLWriting::OptionsOf(pretty, keepEndTag, sorted),
                          sink);
  return sink.Needed();
}

std::size_t CZVK_XMLNode::WriteToStream(wchar_t* buffer, std::size_t room, bool pretty,
                                        bool keepEndTag, bool sorted) const {
  LockScope lock(m_lock);
  WideSink sink(buffer, room);
  CZVK_XMLWriting::Node(*this, Depth(), CZVK_XMLWriting::OptionsOf(pretty, keepEndTag, sorted),
                        sink);
  if (buffer != nullptr && sink.Written() < sink.Room()) buffer[sink.Written()] = L'\0';
  return sink.Needed();
}

CZVKString CZVK_XMLNode::WriteToString(bool pretty, bool keepEndTag, bool sorted) const {
  CZVKString result{CZVKString::movable{}};
  WideSink sink;
  {
    LockScope lock(m_lock);
    CZVK_XMLWriting::Node(*this, Depth(), CZVK_XMLWriting::OptionsOf(pretty, keepEndTag, sorted),
                          sink);
  }
  const std::size_t length = sink.Written();
  if (length == 0 || length >= static_cast<std::size_t>(INT32_MAX)) return result;
  result.Attach(sink.Detach(), static_cast<std::int64_t>(length));
  return result;
}

bool CZVK_XMLNode::WriteToBytes(const std::function<void(const char*, std::size_t)>& out,
                                bool utf16, bool pretty, bool sorted, std::size_t block) const {
  ByteSink<const std::function<void(const char*, std::size_t)>> sink(
      out, utf16, std::max<std::size_t>(block, 16));
  {
    LockScope lock(m_lock);
    CZVK_XMLWriting::Node(*this, Depth(), CZVK_XMLWriting::OptionsOf(pretty, false, sorted), sink);
  }
  sink.Flush();
  return !sink.Failed();
}

bool CZVK_XMLNode::WriteToUtf8(std::string& text, bool pretty, bool keepEndTag, bool sorted) const {
  text.clear();
  auto out = [&text](const char* bytes, std::size_t count) { text.append(bytes, count); };
  ByteSink<decltype(out)> sink(out, false, 64 * 1024);
  {
    LockScope lock(m_lock);
    CZVK_XMLWriting::Node(*this, Depth(), CZVK_XMLWriting::OptionsOf(pretty, keepEndTag, sorted),
                          sink);
  }
  sink.Flush();
  return !sink.Failed();
}
