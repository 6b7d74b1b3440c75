/*
 * Converts wide text to and from a byte form that extends UTF-8, and keeps a process-wide hash
 * table of reference-counted names in that form. Interning hashes the bytes, searches one bucket
 * under the table's lock, and either counts one more reference or links a new name. Each Intern of
 * a non-empty name must be balanced by one Release; a release that may be the last goes through
 * the table, which unlinks and frees the name under the same lock. ZVKXmlNameQuery encodes and
 * hashes a sought name once, so that most mismatches are settled by comparing two folded hashes.
 */
#include "CZVK_XMLName.h"

#include <wctype.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <new>

#include "ZVKAllocator.h"
#include "ZVKCLocale.h"
#include "ZVKFastLock.h"

namespace {

// The same range that ZVKXmlCleanUtf8Prefix accepts, so U+10FFFE and U+10FFFF count as not clean
// although they have an ordinary four-byte form.
bool IsCleanChar(std::uint32_t c) { return c <= 0x10FFFD && (c < 0xD800 || c > 0xDFFF); }

// The compact form of one character past ASCII; the number of bytes.
std::size_t EncodeChar(std::uint32_t c, char* out) {
  auto byte = [](std::uint32_t v) { return static_cast<char>(v); };
  if (c < 0x800) {
    out[0] = byte(0xC0 | (c >> 6));
    out[1] = byte(0x80 | (c & 0x3F));
    return 2;
  }
  // Unpaired surrogates come through here too: D800 is written as ED A0 80.
  if (c < 0x10000) {
    out[0] = byte(0xE0 | (c >> 12));
    out[1] = byte(0x80 | ((c >> 6) & 0x3F));
    out[2] = byte(0x80 | (c & 0x3F));
    return 3;
  }
  if (c < 0x200000) {
    out[0] = byte(0xF0 | (c >> 18));
    out[1] = byte(0x80 | ((c >> 12) & 0x3F));
    out[2] = byte(0x80 | ((c >> 6) & 0x3F));
    out[3] = byte(0x80 | (c & 0x3F));
    return 4;
  }
  // Values that no UTF-8 text holds, in the longer forms of the same pattern.
  std::size_t count;
  if (c < 0x4000000) {
    out[0] = byte(0xF8 | (c >> 24));
    count = 5;
  } else if (c < 0x80000000) {
    out[0] = byte(0xFC | (c >> 30));
    count = 6;
  } else {
    // Six continuation bytes carry 36 bits, enough for the whole value, so the lead byte holds
    // none of it.
    out[0] = byte(0xFE);
    count = 7;
  }
  // Fills from the last byte backwards, six bits at a time, and stops before the lead byte.
  // 0x200000 becomes F8 88 80 80 80.
  for (std::size_t i = count - 1, shift = 0; i >= 1; --i, shift += 6) {
    out[i] = byte(0x80 | ((c >> shift) & 0x3F));
  }
  return count;
}

// Start value and prime of the 32-bit FNV-1a hash; the products wrap modulo 2^32.
constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

}  // namespace

bool ZVKXmlAppendWide(const wchar_t* text, std::size_t count, std::string& out) {
  const std::size_t start = out.size();
  // Room for the case that everything is ASCII, one byte a character, written without growing the
  // string again.
  out.resize(start + count);
  char* p = out.data() + start;
  std::size_t i = 0;
  for (; i < count; ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    if (c >= 0x80) break;
    p[i] = static_cast<char>(c);
  }
  if (i == count) return true;
  // Cuts off the part not filled, so that the longer forms are appended right behind the ASCII
  // run.
  out.resize(start + i);
  bool clean = true;
  for (; i < count; ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char bytes[7];
    out.append(bytes, EncodeChar(c, bytes));
    // One unclean character settles the answer, but encoding goes on, since the caller gets the
    // whole text either way.
    clean = clean && IsCleanChar(c);
  }
  return clean;
}

// Undoes EncodeChar. The lead byte alone sets the size and nothing is checked against an end, so
// the bytes must hold a whole sequence.
std::uint32_t ZVKXmlCharAt(const char* bytes, std::size_t& size) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  const std::uint32_t lead = p[0];
  if (lead < 0x80) {
    size = 1;
    return lead;
  }
  std::uint32_t c;
  if (lead < 0xE0) {
    size = 2;
    c = lead & 0x1F;
  } else if (lead < 0xF0) {
    size = 3;
    c = lead & 0x0F;
  } else if (lead < 0xF8) {
    size = 4;
    c = lead & 0x07;
  } else if (lead < 0xFC) {
    size = 5;
    c = lead & 0x03;
  } else if (lead < 0xFE) {
    size = 6;
    c = lead & 0x01;
  } else {
    size = 7;
    c = 0;
  }
  for (std::size_t i = 1; i < size; ++i) c = (c << 6) | (p[i] & 0x3F);
  return c;
}

void ZVKXmlAssignWide(const char* bytes, std::size_t count, CZVKString& out) {
  if (count == 0) {
    out.Set(L"");
    return;
  }
  // A character takes at least one byte, so count + 1 wide characters are enough for text and
  // terminator.
  auto* wide = static_cast<wchar_t*>(ZVKMalloc((count + 1) * sizeof(wchar_t)));
  if (wide == nullptr) throw std::bad_alloc();
  const std::size_t n = ZVKXmlWidenInto(bytes, count, wide);
  // The string takes the buffer over, so it is not freed here.
  out.Attach(wide, static_cast<std::int64_t>(n));
}

std::size_t ZVKXmlWidenInto(const char* bytes, std::size_t count, wchar_t* wide) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < count;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      wide[n++] = static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    std::size_t size;
    wide[n++] = static_cast<wchar_t>(ZVKXmlCharAt(bytes + i, size));
    i += size;
  }
  wide[n] = L'\0';
  return n;
}

std::size_t ZVKXmlWideLength(const char* bytes, std::size_t count) {
  // Every byte but a continuation byte (10xxxxxx) starts a character.
  std::size_t continuations = 0;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    // A continuation byte has bit 7 set and bit 6 clear; the shift brings bit 6 under bit 7 for
    // the test. The sum is at most 8 and fits the top byte. For E2 82 AC two bytes are marked,
    // leaving 3 - 2 = 1 character.
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    // One bit a continuation byte, summed into the top byte.
    const std::uint64_t marks = (word & ~(word << 1) & 0x8080808080808080ull) >> 7;
    continuations += static_cast<std::size_t>((marks * 0x0101010101010101ull) >> 56);
  }
  for (; i < count; ++i) continuations += (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
  return count - continuations;
}

// Stops at the first byte of the sequence that fails, so the prefix does not end inside a
// character. A block that is not pure ASCII falls through to the narrower steps and at last to
// single bytes.
std::size_t ZVKXmlCleanUtf8Prefix(const char* bytes, std::size_t count, bool toNull) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < count) {
    // ASCII 64, 32 and 8 bytes at a time.
#if defined(__SSE2__)
    if (i + 64 <= count) {
      const auto* block = reinterpret_cast<const __m128i*>(p + i);
      const __m128i a = _mm_loadu_si128(block), b = _mm_loadu_si128(block + 1);
      const __m128i c = _mm_loadu_si128(block + 2), d = _mm_loadu_si128(block + 3);
      const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
      // A null byte makes its lane's minimum zero.
      const __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
      const int nulls = toNull ? _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) : 0;
      if ((_mm_movemask_epi8(any) | nulls) == 0) {
        i += 64;
        continue;
      }
    }
#endif
    // This step has no test for zero bytes, so it is left out when they matter.
    if (i + 32 <= count && !toNull) {
      std::uint64_t words[4];
      std::memcpy(words, p + i, 32);
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
        i += 32;
        continue;
      }
    }
    if (i + 8 <= count) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      // High bits, and (when asked) a byte that is zero.
      const std::uint64_t zeros =
          toNull ? (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull : 0;
      // A zero byte shows because 0x00 - 0x01 borrows into its top bit. The borrow may mark the
      // byte above it as well, which does no harm: only whether there is a mark counts.
      if (((word & 0x8080808080808080ull) | zeros) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned lead = p[i];
    if (lead < 0x80) {
      if (lead == 0 && toNull) return i;
      ++i;
      continue;
    }
    // The bound is tested before the read, so a sequence cut off by the end is refused and not
    // read past.
    auto continuation = [&](std::size_t at, unsigned low, unsigned high) {
      return at < count && p[at] >= low && p[at] <= high;
    };
    std::size_t size;
    // C0 and C1 could only start overlong forms of ASCII, so they fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      if (!continuation(i + 1, 0x80, 0xBF)) return i;
      size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      // After E0 a second byte below A0 would be overlong; after ED one above 9F would give a
      // surrogate, as ED A0 80 gives D800.
      const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned high = lead == 0xED ? 0x9F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2, 0x80, 0xBF)) return i;
      size = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
      // U+10FFFF.
      const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2, 0x80, 0xBF) ||
          !continuation(i + 3, 0x80, 0xBF)) {
        return i;
      }
      // U+10FFFE and U+10FFFF have no wide form in the support library.
      if (lead == 0xF4 && p[i + 1] == 0x8F && p[i + 2] == 0xBF && p[i + 3] >= 0xBE) return i;
      size = 4;
    } else {
      return i;
    }
    i += size;
  }
  return count;
}

bool ZVKXmlIsSpace(std::uint32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  // The range test comes first, so that values outside Unicode, which compact text can hold, do
  // not reach iswspace_l.
  return c <= 0x10FFFF && iswspace_l(static_cast<wint_t>(c), ZVKCLocale()) != 0;
}

// Hashing and comparing must fold alike: EqualsNoCase rejects names on differing folded hashes
// before it looks at the text.
std::uint32_t ZVKXmlFold(std::uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(c), ZVKCLocale()));
}

ZVKXmlHashes ZVKXmlHash(const char* bytes, std::size_t count) {
  std::uint32_t exact = kFnvOffset;
  std::uint32_t folded = kFnvOffset;
  for (std::size_t i = 0; i < count;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      exact = (exact ^ b) * kFnvPrime;
      const unsigned lower = b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
      folded = (folded ^ lower) * kFnvPrime;
      ++i;
      continue;
    }
    std::size_t size;
    const std::uint32_t c = ZVKXmlCharAt(bytes + i, size);
    for (std::size_t k = 0; k < size; ++k) {
      exact = (exact ^ static_cast<unsigned char>(bytes[i + k])) * kFnvPrime;
    }
    // One step a character, not a byte, so that texts equal ignoring case agree even when their
    // byte lengths differ: U+0130 takes two bytes but folds to 'i'.
    folded = (folded ^ ZVKXmlFold(c)) * kFnvPrime;
    i += size;
  }
  return {exact, folded};
}

bool ZVKXmlEqualsNoCase(const char* a, std::size_t aCount, const char* b, std::size_t bCount) {
  if (aCount == bCount && std::memcmp(a, b, aCount) == 0) return true;
  // Equal characters may differ in size, so each text has its own position and unequal byte counts
  // prove nothing.
  std::size_t i = 0, j = 0;
  while (i < aCount && j < bCount) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[j]);
    if (x < 0x80 && y < 0x80) {
      if (x != y && (x | 0x20) != (y | 0x20)) return false;
      // Setting bit 0x20 also makes '@' (0x40) equal to '`' (0x60); only letters may match this
      // way.
      if (x != y && ((x | 0x20) < 'a' || (x | 0x20) > 'z')) return false;
      ++i;
      ++j;
      continue;
    }
    std::size_t xSize, ySize;
    const std::uint32_t cx = ZVKXmlCharAt(a + i, xSize);
    const std::uint32_t cy = ZVKXmlCharAt(b + j, ySize);
    if (cx != cy && ZVKXmlFold(cx) != ZVKXmlFold(cy)) return false;
    i += xSize;
    j += ySize;
  }
  return i == aCount && j == bCount;
}

// The process-wide table of names. Never destroyed, so that names released
// during static clean-up still find it; the names themselves live on the heap
// (not in plexes, which the clean-up may give back).
struct CZVK_XMLNameTable {
  // Guards the buckets, both counts and the chain links of the names.
  static constinit inline ZVKLock lock;
  static constinit inline CZVK_XMLName** buckets = nullptr;
  static constinit inline std::size_t bucketCount = 0;
  static constinit inline std::size_t count = 0;

  static CZVK_XMLName* Make(const char* bytes, std::size_t n, bool clean,
                            const ZVKXmlHashes& hashes, bool immortal) {
    // Object and text share one block, so a single free returns both.
    void* block = ZVKMalloc(sizeof(CZVK_XMLName) + n + 1);
    if (block == nullptr) throw std::bad_alloc();
    char* copy = static_cast<char*>(block) + sizeof(CZVK_XMLName);
    std::memcpy(copy, bytes, n);
    copy[n] = '\0';
    try {
      return ::new (block) CZVK_XMLName(copy, n, clean, hashes, immortal);
    } catch (...) {
      // The constructor allocates the wide form and may throw; placement new would not give the
      // block back.
      ZVKFree(block);
      throw;
    }
  }

  // Runs under the lock. The bucket count stays a power of two, 256, 512 and so on, which the
  // masks rely on. The new array is allocated before anything changes, so a failure leaves the
  // table as it was.
  static void Grow() {
    const std::size_t newCount = bucketCount == 0 ? 256 : bucketCount * 2;
    auto** fresh = static_cast<CZVK_XMLName**>(ZVKMalloc(newCount * sizeof(CZVK_XMLName*)));
    if (fresh == nullptr) throw std::bad_alloc();
    std::memset(fresh, 0, newCount * sizeof(CZVK_XMLName*));
    for (std::size_t i = 0; i < bucketCount; ++i) {
      for (CZVK_XMLName* name = buckets[i]; name != nullptr;) {
        CZVK_XMLName* next = name->m_nextInBucket;
        CZVK_XMLName*& head = fresh[name->m_hashes.exact & (newCount - 1)];
        name->m_nextInBucket = head;
        head = name;
        name = next;
      }
    }
    ZVKFree(buckets);
    buckets = fresh;
    bucketCount = newCount;
  }

  static const CZVK_XMLName* Intern(const char* bytes, std::size_t n, bool clean,
                                    const ZVKXmlHashes& hashes) {
    ZVKLockScope<ZVKLock> scope(lock);
    if (bucketCount != 0) {
      for (CZVK_XMLName* name = buckets[hashes.exact & (bucketCount - 1)]; name != nullptr;
           name = name->m_nextInBucket) {
        if (name->m_length == n && std::memcmp(name->m_bytes, bytes, n) == 0) {
          // The count is at least 1 here, because the step to zero and the unlinking happen under
          // this same lock.
          name->m_refs.fetch_add(1, std::memory_order_relaxed);
          return name;
        }
      }
    }
    // Also makes the first buckets, as 0 >= 0. It must come before the bucket is chosen, since
    // growing changes the mask.
    if (count >= bucketCount) Grow();
    CZVK_XMLName* name = Make(bytes, n, clean, hashes, false);
    CZVK_XMLName*& head = buckets[hashes.exact & (bucketCount - 1)];
    name->m_nextInBucket = head;
    head = name;
    ++count;
    return name;
  }

  // Gives up the caller's reference, and unlinks and frees the name if it was the last.
  static void Remove(const CZVK_XMLName* name) {
    ZVKLockScope<ZVKLock> scope(lock);
    // Another thread may have found the name meanwhile and counted it again.
    if (name->m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    for (CZVK_XMLName** link = &buckets[name->m_hashes.exact & (bucketCount - 1)]; *link != nullptr;
         link = &(*link)->m_nextInBucket) {
      if (*link == name) {
        *link = name->m_nextInBucket;
        break;
      }
    }
    --count;
    CZVK_XMLName* owned = const_cast<CZVK_XMLName*>(name);
    // Built by placement new in a ZVKMalloc block, so it is destroyed and freed in two steps, not
    // by delete.
    owned->~CZVK_XMLName();
    ZVKFree(owned);
  }
};

// Keeps the pointer, not a copy: the bytes must live as long as the name, as the copy that Make
// places behind it does.
CZVK_XMLName::CZVK_XMLName(const char* bytes, std::size_t count, bool clean,
                           const ZVKXmlHashes& hashes, bool immortal)
    : m_hashes(hashes),
      m_length(static_cast<std::uint32_t>(count)),
      m_clean(clean),
      m_plain(true),
      m_immortal(immortal),
      m_bytes(bytes) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!ZVKXmlIsPlainNameByte(static_cast<unsigned char>(bytes[i]))) m_plain = false;
  }
  ZVKXmlAssignWide(bytes, count, m_wide);
}

const CZVK_XMLName* CZVK_XMLName::Empty() {
  // Made once and outside the table, so Count does not see it; being immortal, it ignores AddRef
  // and Release.
  static const CZVK_XMLName* empty = CZVK_XMLNameTable::Make("", 0, true, ZVKXmlHash("", 0), true);
  return empty;
}

std::size_t CZVK_XMLName::Count() {
  ZVKLockScope<ZVKLock> scope(CZVK_XMLNameTable::lock);
  return CZVK_XMLNameTable::count;
}

// The hashes must be those of these very bytes, or the search looks in the wrong bucket and keeps
// the name twice.
const CZVK_XMLName* CZVK_XMLName::Intern(const char* bytes, std::size_t count, bool clean,
                                         const ZVKXmlHashes& hashes) {
  if (count == 0) return Empty();
  return CZVK_XMLNameTable::Intern(bytes, count, clean, hashes);
}

const CZVK_XMLName* CZVK_XMLName::Intern(const char* bytes, std::size_t count, bool clean) {
  return Intern(bytes, count, clean, ZVKXmlHash(bytes, count));
}

const CZVK_XMLName* CZVK_XMLName::InternTrimmed(const wchar_t* text) {
  if (text == nullptr) return Empty();
  // Names are short ASCII as a rule: such a name is its own compact form,
  // trimmed in place without a copy of the text.
  char ascii[64];
  std::size_t count = 0;
  const wchar_t* at = text;
  for (; *at != L'\0' && count < sizeof ascii && static_cast<std::uint32_t>(*at) < 0x80; ++at) {
    ascii[count++] = static_cast<char>(*at);
  }
  // Reached also with all 64 places full, if the text ends there. "  tag " gives begin 2 and count
  // 5, so three bytes are interned.
  if (*at == L'\0') {
    std::size_t begin = 0;
    while (begin < count && ZVKXmlIsSpace(static_cast<unsigned char>(ascii[begin]))) ++begin;
    while (count > begin && ZVKXmlIsSpace(static_cast<unsigned char>(ascii[count - 1]))) --count;
    return Intern(ascii + begin, count - begin, true);
  }
  // Too long or not ASCII: starts over from the whole text.
  CZVKString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  std::string bytes;
  const bool clean =
      ZVKXmlAppendWide(trimmed.AsWide(), static_cast<std::size_t>(trimmed.Length()), bytes);
  return Intern(bytes.data(), bytes.size(), clean);
}

void CZVK_XMLName::Release() const {
  if (m_immortal) return;
  // Lowers the count here only while others remain. A failed exchange reloads refs, so the test is
  // made again with the current value.
  std::int32_t refs = m_refs.load(std::memory_order_relaxed);
  while (refs > 1) {
    if (m_refs.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel,
                                     std::memory_order_relaxed)) {
      return;
    }
  }
  // Perhaps the last: decided under the table's lock.
  CZVK_XMLNameTable::Remove(this);
}

ZVKXmlNameQuery::ZVKXmlNameQuery(const wchar_t* name) {
  const std::size_t count = name != nullptr ? std::wcslen(name) : 0;
  std::size_t i = 0;
  // A longer name skips the loop, leaving i at 0, and is encoded into m_bytes; a null name counts
  // as empty. Unlike InternTrimmed, nothing is trimmed.
  if (count <= kInPlace) {
    for (; i < count && static_cast<std::uint32_t>(name[i]) < 0x80; ++i) {
      m_inPlace[i] = static_cast<char>(name[i]);
    }
  }
  if (i == count) {
    m_size = count;
  } else {
    // Encodes from the first character again, as the array may hold only the ASCII start.
    ZVKXmlAppendWide(name, count, m_bytes);
    m_data = m_bytes.data();
    m_size = m_bytes.size();
  }
  m_folded = ZVKXmlHash(m_data, m_size).folded;
}
