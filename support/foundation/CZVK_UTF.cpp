/*
 * Converts text between wide characters, UTF-8 and UTF-16LE. GetUtf8 works in two steps:
 * DeriveCodePoints joins surrogate pairs into 32-bit values, then DeriveUtf8 encodes them, and
 * each step leaves its buffer in CZVK_UTFData. Both setters free these buffers through DropDerived
 * before they replace the wide text. Reading UTF-8 skips the code points and decodes straight into
 * the wide string.
 */
#include "CZVK_UTF.h"

#include <cstring>

#include "CZVKString.h"
#include "ZVKAllocator.h"

struct CZVK_UTFData {
  char* m_utf8 = nullptr;
  size_t m_utf8Count = 0;
  CZVKString m_wide;
  std::uint32_t* m_codePoints = nullptr;
  size_t m_codePointCount = 0;

  // A null pointer marks a form as not derived yet, which GetUtf8 tests, so the pointers must be
  // reset along with the frees.
  void DropDerived() {
    ZVKFree(m_utf8);
    m_utf8 = nullptr;
    m_utf8Count = 0;
    ZVKFree(m_codePoints);
    m_codePoints = nullptr;
    m_codePointCount = 0;
  }
};

namespace {

std::uint32_t Unit(wchar_t c) { return static_cast<std::uint32_t>(c); }

// The code points of the wide text, 0-terminated, into data; false for an
// unpaired surrogate.
bool DeriveCodePoints(CZVK_UTFData& data) {
  const wchar_t* text = data.m_wide.AsWide();
  const size_t length = static_cast<size_t>(data.m_wide.Length());
  // A surrogate pair merges two units into one value, so the count can only shrink, and length + 1
  // leaves room for the terminator.
  auto* points = static_cast<std::uint32_t*>(ZVKMalloc((length + 1) * sizeof(std::uint32_t)));
  if (points == nullptr) return false;
  size_t count = 0;
  for (size_t i = 0; i < length; ++i) {
    std::uint32_t c = Unit(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && Unit(text[i + 1]) >= 0xDC00 &&
        Unit(text[i + 1]) <= 0xDFFF) {
      // D83D DE00 gives ((0x3D << 10) | 0x200) + 0x10000 = 0x1F600; the ++i steps over the low
      // half.
      c = (((c & 0x3FF) << 10) | (Unit(text[++i]) & 0x3FF)) + 0x10000;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      ZVKFree(points);
      return false;
    }
    points[count++] = c;
  }
  points[count] = 0;
  data.m_codePoints = points;
  data.m_codePointCount = count;
  return true;
}

size_t Utf8Size(std::uint32_t c) {
  if (c <= 0x7F) return 1;
  if (c <= 0x7FF) return 2;
  if (c <= 0xFFFF) return 3;
  return 4;
}

// Validates and measures in a first pass, so that the second can fill a buffer of the exact size
// without checks. A failure keeps the code points, and the next GetUtf8 repeats this step alone.
bool DeriveUtf8(CZVK_UTFData& data) {
  size_t size = 0;
  for (size_t i = 0; i < data.m_codePointCount; ++i) {
    if (!ZVKIsWideCodePoint(data.m_codePoints[i])) return false;
    size += Utf8Size(data.m_codePoints[i]);
  }
  auto* out = static_cast<unsigned char*>(ZVKMalloc(size + 1));
  if (out == nullptr) return false;
  unsigned char* p = out;
  for (size_t i = 0; i < data.m_codePointCount; ++i) {
    const std::uint32_t c = data.m_codePoints[i];
    switch (Utf8Size(c)) {
      case 1:
        *p++ = static_cast<unsigned char>(c);
        break;
      case 2:
        *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
      // U+20AC splits into 2, 2 and 0x2C and is written as E2 82 AC.
      case 3:
        *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
      default:
        *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
        *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    }
  }
  *p = 0;
  data.m_utf8 = reinterpret_cast<char*>(out);
  data.m_utf8Count = size;
  return true;
}

// Decodes null-terminated UTF-8 into wide text by the lax rules; false for a
// code point without a wide form.
bool DecodeUtf8(const unsigned char* p, CZVKString& wide) {
  const size_t bytes = std::strlen(reinterpret_cast<const char*>(p));
  // Each decoded character uses up at least one byte, so the byte count bounds the characters
  // written.
  wchar_t* out = wide.GetBufferExact(static_cast<int>(bytes));
  if (out == nullptr) return false;
  const unsigned char* end = p + bytes;
  size_t count = 0;
  while (p < end) {
    const std::uint32_t c = ZVKLaxUtf8CodePoint(p, end);
    if (!ZVKIsWideCodePoint(c)) {
      // Discards the characters decoded so far, so a failure leaves no partial text.
      out[0] = L'\0';
      wide.ReleaseBuffer();
      return false;
    }
    out[count++] = static_cast<wchar_t>(c);
  }
  out[count] = L'\0';
  wide.ReleaseBuffer();
  return true;
}

}  // namespace

bool ZVKIsWideCodePoint(std::uint32_t c) { return c <= 0x10FFFD && (c < 0xD800 || c > 0xDFFF); }

std::uint32_t ZVKLaxUtf8CodePoint(const unsigned char*& p, const unsigned char* end) {
  const unsigned lead = *p++;
  std::size_t length = 1;
  std::uint32_t c = lead;
  if (lead >= 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    c = lead & 0x1F;
  }
  // C3 A9 gives (3 << 6) | 0x29 = 0xE9. A stray continuation byte such as 80 has length 1, skips
  // this loop and stands for U+0080.
  for (std::size_t i = 1; i < length; ++i) {
    if (p == end || *p == 0) return 0xFFFD;
    c = (c << 6) | (*p++ & 0x3F);
  }
  return c;
}

CZVK_UTF::CZVK_UTF() : m_data(new CZVK_UTFData) {}

CZVK_UTF::~CZVK_UTF() {
  // The raw buffers have no owner that frees them when the data is deleted.
  m_data->DropDerived();
  delete m_data;
}

void CZVK_UTF::SetWide(const wchar_t* text) {
  if (text == nullptr) text = L"";
  // Setting equal text again keeps the buffers, so a pointer from GetUtf8 stays valid.
  if (m_data->m_wide.Compare(text) == 0) return;
  m_data->DropDerived();
  m_data->m_wide.Set(text);
}

const CZVKString& CZVK_UTF::GetWide() const { return m_data->m_wide; }

const char* CZVK_UTF::GetUtf8() {
  if (m_data->m_utf8 != nullptr) return m_data->m_utf8;
  if (m_data->m_codePoints == nullptr && !DeriveCodePoints(*m_data)) return nullptr;
  if (!DeriveUtf8(*m_data)) return nullptr;
  return m_data->m_utf8;
}

size_t CZVK_UTF::GetUtf8Length() { return GetUtf8() != nullptr ? m_data->m_utf8Count : 0; }

void CZVK_UTF::SetUtf8(const char* bytes) {
  // DropDerived would free these bytes before they could be decoded.
  if (bytes != nullptr && bytes == m_data->m_utf8) return;
  m_data->DropDerived();
  m_data->m_wide.Set(L"");
  if (bytes == nullptr || *bytes == '\0') return;
  DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes), m_data->m_wide);
}

size_t ZVKWideCharToUtf16LE(wchar_t c, unsigned char out[4]) {
  std::uint32_t value = static_cast<std::uint32_t>(c);
  if (value > 0x10FFFF) value = 0xFFFD;
  if (value <= 0xFFFF) {
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>(value >> 8);
    return 2;
  }
  value -= 0x10000;
  // U+1F600 leaves 0xF600 here, which gives D83D and DE00, stored as 3D D8 00 DE.
  const std::uint32_t high = 0xD800 | (value >> 10);
  const std::uint32_t low = 0xDC00 | (value & 0x3FF);
  out[0] = static_cast<unsigned char>(high & 0xFF);
  out[1] = static_cast<unsigned char>(high >> 8);
  out[2] = static_cast<unsigned char>(low & 0xFF);
  out[3] = static_cast<unsigned char>(low >> 8);
  return 4;
}
