#include "CZVK_XMLNode.h"

#include "CZVK_XMLNodeEnds.h"

#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <iterator>
#include <optional>
#include <string>
#include <typeinfo>

#include "CZVKException.h"
#include "ZVKAllocator.h"
#include "ZVKHelpers.h"
#include "ZVKScratch.h"

namespace {

constinit std::atomic<int> g_checkedReads{0};

// The clock of node generations.
constinit std::atomic<std::uint64_t> g_generationClock{0};

// Nodes ended (ZVKXmlNodeEndCount).
constinit std::atomic<std::uint64_t> g_nodeEnds{0};

// UUIDs held by properties, one of each value: every key of a keyed object
// names its parameters' types by the same few UUIDs. A property's text
// pointer points at the entry, whose first bytes are the UUID; entries go
// when their last holder does. Taking another reference needs one in hand
// (a copy), so only interning and the last release take the lock, and no
// count rises from zero outside it.
struct SharedUuid {
  UUID value;
  SharedUuid* next;
  std::atomic<std::uint64_t> holders;
};
static_assert(offsetof(SharedUuid, value) == 0, "the entry's address is the UUID's");

constinit ZVKLock g_uuidLock;
constinit SharedUuid** g_uuidBuckets = nullptr;
constinit std::size_t g_uuidBucketCount = 0;  // a power of two, or 0 before the first
constinit std::size_t g_uuidCount = 0;

std::size_t UuidBucket(const UUID& id, std::size_t bucketCount) {
  std::uint64_t halves[2];
  std::memcpy(halves, &id, sizeof halves);
  const std::uint64_t mixed = (halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ULL)) * 0xFF51AFD7ED558CCDULL;
  return static_cast<std::size_t>(mixed >> 32) & (bucketCount - 1);
}

// Under the lock: twice the buckets, when the allocation succeeds (longer
// chains otherwise, until the next entry tries again).
void GrowUuidBuckets() {
  const std::size_t count = g_uuidBucketCount == 0 ? 256 : 2 * g_uuidBucketCount;
  auto** buckets = static_cast<SharedUuid**>(ZVKMalloc(count * sizeof(SharedUuid*)));
  if (buckets == nullptr) {
    if (g_uuidBucketCount == 0) throw std::bad_alloc();
    return;
  }
  std::fill_n(buckets, count, nullptr);
  for (std::size_t b = 0; b < g_uuidBucketCount; ++b) {
    for (SharedUuid* entry = g_uuidBuckets[b]; entry != nullptr;) {
      SharedUuid* next = entry->next;
      SharedUuid*& head = buckets[UuidBucket(entry->value, count)];
      entry->next = head;
      head = entry;
      entry = next;
    }
  }
  ZVKFree(g_uuidBuckets);
  g_uuidBuckets = buckets;
  g_uuidBucketCount = count;
}

void ShareUuid(const char* bytes);
void ReleaseUuid(const char* bytes);

// The shared UUID of the value, with one more holder, found under the lock.
const char* InternUuidLocked(const UUID& id) {
  ZVKLockScope<ZVKLock> lock(g_uuidLock);
  if (g_uuidBucketCount != 0) {
    for (SharedUuid* entry = g_uuidBuckets[UuidBucket(id, g_uuidBucketCount)]; entry != nullptr;
         entry = entry->next) {
      if (std::memcmp(&entry->value, &id, sizeof id) == 0) {
        entry->holders.fetch_add(1, std::memory_order_relaxed);
        return reinterpret_cast<const char*>(entry);
      }
    }
  }
  if (g_uuidCount >= g_uuidBucketCount) GrowUuidBuckets();
  void* block = ZVKMalloc(sizeof(SharedUuid));
  if (block == nullptr) throw std::bad_alloc();
  SharedUuid*& head = g_uuidBuckets[UuidBucket(id, g_uuidBucketCount)];
  head = ::new (block) SharedUuid{id, head, {1}};
  ++g_uuidCount;
  return static_cast<const char*>(block);
}

// Each thread keeps a holder of the UUIDs it interned last, a few slots
// chosen by value, so that a key's parameters (the same few types over and
// over) find theirs without the lock. Given back when the thread ends; a
// thread that interns after that goes to the table each time.
constexpr std::size_t kUuidSlots = 16;
enum class UuidSlotsState : unsigned char { kUnused, kInUse, kEnded };
struct UuidSlots {
  const char* slots[kUuidSlots];
  UuidSlotsState state;
};
constinit thread_local UuidSlots t_uuidSlots{};

struct UuidSlotsReturn {
  UuidSlotsReturn() = default;
  UuidSlotsReturn(const UuidSlotsReturn&) = delete;
  UuidSlotsReturn& operator=(const UuidSlotsReturn&) = delete;
  ~UuidSlotsReturn() {
    UuidSlots& own = t_uuidSlots;
    own.state = UuidSlotsState::kEnded;
    for (const char*& slot : own.slots) {
      if (slot != nullptr) ReleaseUuid(slot);
      slot = nullptr;
    }
  }
};

const char* InternUuid(const UUID& id) {
  UuidSlots& own = t_uuidSlots;
  if (own.state == UuidSlotsState::kEnded) return InternUuidLocked(id);
  if (own.state == UuidSlotsState::kUnused) {
    static thread_local UuidSlotsReturn giveBack;
    (void)giveBack;
    own.state = UuidSlotsState::kInUse;
  }
  const char*& slot = own.slots[UuidBucket(id, kUuidSlots)];
  if (slot != nullptr && std::memcmp(slot, &id, sizeof id) == 0) {
    ShareUuid(slot);
    return slot;
  }
  const char* shared = InternUuidLocked(id);
  ShareUuid(shared);
  const char* old = slot;
  slot = shared;
  if (old != nullptr) ReleaseUuid(old);
  return shared;
}

// One more holder of a shared UUID that the caller holds already.
void ShareUuid(const char* bytes) {
  reinterpret_cast<SharedUuid*>(const_cast<char*>(bytes))
      ->holders.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseUuid(const char* bytes) {
  auto* entry = reinterpret_cast<SharedUuid*>(const_cast<char*>(bytes));
  std::uint64_t holders = entry->holders.load(std::memory_order_relaxed);
  while (holders > 1) {
    if (entry->holders.compare_exchange_weak(holders, holders - 1, std::memory_order_release,
                                             std::memory_order_relaxed)) {
      return;
    }
  }
  // Perhaps the last: decided under the lock, where interning may take it up again.
  ZVKLockScope<ZVKLock> lock(g_uuidLock);
  if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  SharedUuid** link = &g_uuidBuckets[UuidBucket(entry->value, g_uuidBucketCount)];
  while (*link != entry) link = &(*link)->next;
  *link = entry->next;
  --g_uuidCount;
  entry->~SharedUuid();
  ZVKFree(entry);
}

// The default property first, then names ignoring case.
bool NameBefore(const CZVK_XMLProperty* a, const CZVK_XMLProperty* b) {
  if (b->IsDefault()) return false;
  if (a->IsDefault()) return true;
  return wcscasecmp(a->GetName().AsWide(), b->GetName().AsWide()) < 0;
}

bool HoldsLineBreak(const char* bytes, std::size_t count) {
  return std::memchr(bytes, '\n', count) != nullptr || std::memchr(bytes, '\r', count) != nullptr;
}

// Copies like memcpy, without a call for the short texts that most values
// are: two copies that overlap.
inline void CopyText(char* to, const char* from, std::size_t count) {
  auto copy = [&](std::size_t at, auto word) {
    std::memcpy(&word, from + at, sizeof word);
    std::memcpy(to + at, &word, sizeof word);
  };
  if (count >= 8 && count <= 16) {
    copy(0, std::uint64_t{});
    copy(count - 8, std::uint64_t{});
  } else if (count >= 4 && count < 8) {
    copy(0, std::uint32_t{});
    copy(count - 4, std::uint32_t{});
  } else if (count > 0 && count < 4) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  } else {
    std::memcpy(to, from, count);
  }
}

// Blocks of the fixed-size allocator in steps of 16 bytes, so that texts of
// nearby lengths share one free list.
constexpr std::size_t BlockSize(std::size_t size) { return (size + 15) & ~std::size_t{15}; }

// Whether the text form of a value (not pending) gives that very value back
// when it is read, as a value read from XML is converted: integers, flags and
// UUIDs always do; numbers and lists of them when every number is finite and
// reads back to the bit ("%.15g" keeps 15 digits, a double may need 17).
bool ReadsBackExactly(const CZVKVariant& value, const char* text, std::size_t length) {
  double numbers[16];
  int count = 0;
  switch (value.Type()) {
    case ZVKVariantType::Int:
    case ZVKVariantType::Bool:
    case ZVKVariantType::Uuid:
      return true;
    case ZVKVariantType::Double:
      numbers[0] = value.AsDouble();
      count = 1;
      break;
    case ZVKVariantType::Array2d:
      count = value.Get2dPoint(numbers) ? 2 : 0;
      break;
    case ZVKVariantType::Array3d:
      count = value.Get3dPoint(numbers) ? 3 : 0;
      break;
    case ZVKVariantType::Array4d:
    case ZVKVariantType::Color:
      count = value.Get4dPoint(numbers) ? 4 : 0;
      break;
    case ZVKVariantType::Matrix:
      count = value.GetMatrix(numbers) ? 16 : 0;
      break;
    default:
      return false;
  }
  if (count == 0) return false;
  const char* at = text;
  const char* const end = text + length;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(numbers[i])) return false;
    double read = 0.0;
    const auto [stop, error] = std::from_chars(at, end, read);
    if (error != std::errc() || std::memcmp(&read, &numbers[i], sizeof read) != 0) return false;
    at = stop;
    if (i + 1 < count) {
      if (at == end || *at != ',') return false;
      ++at;
    }
  }
  return at == end;
}

// Whether a copy of a property may hold the compact text alone, without the
// variant: a typed value (not a string, which has a rule of its own) that the
// text stands for and gives back. A variant built from the text is built the
// same again; a variant that was given kept its text form, which gives it
// back where ReadsBackExactly says so. Copies of a tree whose values were
// asked for so stay as small as the tree was before.
bool TextGivesBack(bool textForm, ZVKVariantType compactType, const CZVKVariant& value,
                   const char* text, std::size_t length) {
  return textForm && compactType != ZVKVariantType::String && value.Type() == compactType &&
         !value.IsPending() && ReadsBackExactly(value, text, length);
}

// The compact text as wide text for the variant's own readers of text: in a
// buffer on the stack when it is short, so that a typed read allocates
// nothing.
class WideValueText {
 public:
  WideValueText(const char* bytes, std::size_t count) {
    if (count >= std::size(m_chars)) {
      ZVKXmlAssignWide(bytes, count, m_long);
      m_text = m_long.AsWide();
      return;
    }
    ZVKXmlWidenInto(bytes, count, m_chars);
    m_text = m_chars;
  }
  WideValueText(const WideValueText&) = delete;
  WideValueText& operator=(const WideValueText&) = delete;

  const wchar_t* Text() const { return m_text; }

 private:
  wchar_t m_chars[64];
  CZVKString m_long;
  const wchar_t* m_text;
};

}  // namespace

// CZVK_XMLProperty

CZVK_XMLProperty::CZVK_XMLProperty() : m_name(CZVK_XMLName::Empty()) {}

CZVK_XMLProperty::CZVK_XMLProperty(const CZVKString& name, const CZVKVariant& value)
    : m_name(CZVK_XMLName::InternTrimmed(name.AsWide())) {
  try {
    TakeValue(value);
  } catch (...) {
    m_name->Release();
    throw;
  }
}

CZVK_XMLProperty::CZVK_XMLProperty(const CZVKVariant& value) : m_name(CZVK_XMLName::Empty()) {
  TakeValue(value);
}

CZVK_XMLProperty::CZVK_XMLProperty(const CZVK_XMLProperty& other)
    : m_name(other.m_name),
      m_typeCode(other.m_typeCode),
      m_flags(other.m_flags & ~(kOwnsText | kInlineValue)) {
  m_name->AddRef();
  try {
    const CZVKVariant* value = other.m_value.load(std::memory_order_acquire);
    if (value != nullptr && other.StringStands(*value)) {
      // A string whose text stands for it is copied as the text alone.
      value = nullptr;
      m_flags = CompactStringFlags(other, *other.m_value.load(std::memory_order_relaxed));
    } else if (value != nullptr && IsExactForm(*value)) {
      TakeExact(*value);
      return;
    } else if (value != nullptr && other.HoldsText() &&
               TextGivesBack((other.m_flags & kTextForm) != 0, other.CompactType(), *value,
                             other.TextBytes(), other.m_length)) {
      value = nullptr;
    }
    if (value != nullptr) m_value.store(new CZVKVariant(*value), std::memory_order_relaxed);
    CopyCompact(other, nullptr);
  } catch (...) {
    delete m_value.load(std::memory_order_relaxed);
    m_name->Release();
    throw;
  }
}

CZVK_XMLProperty::CZVK_XMLProperty(const CZVK_XMLName* name, const char* text, std::size_t length,
                                   ZVKVariantType type, std::uint8_t flags)
    : m_name(name),
      m_text(text),
      m_length(static_cast<std::uint32_t>(length)),
      m_typeCode(static_cast<std::uint8_t>(type)),
      m_flags(flags) {}

CZVK_XMLProperty* CZVK_XMLProperty::MakeCompact(const CZVK_XMLName* name, const char* text,
                                                std::size_t length, ZVKVariantType type,
                                                std::uint8_t flags, CZVKFixAlloc::Batch* batch) {
  if (length > UINT32_MAX) {
    name->Release();
    throw std::bad_alloc();
  }
  void* block;
  const std::size_t behind = length > kShortTextBytes ? length : 0;
  try {
    const std::size_t size = BlockSize(sizeof(CZVK_XMLProperty) + behind);
    block = batch != nullptr ? batch->Alloc(size) : CZVKFixAlloc::Alloc(size);
  } catch (...) {
    name->Release();
    throw;
  }
  auto* property = ::new (block)
      CZVK_XMLProperty(name, "", 0, type, (flags & ~(kOwnsText | kInlineValue)) | kTextForm);
  property->PlaceText(text, length, static_cast<char*>(block) + sizeof(CZVK_XMLProperty));
  return property;
}

CZVK_XMLProperty* CZVK_XMLProperty::MakeCopy(const CZVK_XMLProperty& other,
                                             CZVKFixAlloc::Batch* batch) {
  const CZVKVariant* value = other.m_value.load(std::memory_order_acquire);
  if (value != nullptr && other.StringStands(*value)) {
    other.m_name->AddRef();
    return MakeCompact(other.m_name, other.TextBytes(), other.m_length, ZVKVariantType::String,
                       CompactStringFlags(other, *value), batch);
  }
  if (value != nullptr ? IsExactForm(*value) : !other.HoldsText()) {
    // A double or UUID, given or asked for: the number, or the UUID behind
    // the object, stands for it.
    const std::size_t room = value != nullptr ? ExactRoom(*value) : CompactRoom(other);
    const std::size_t size = BlockSize(sizeof(CZVK_XMLProperty) + room);
    void* block = batch != nullptr ? batch->Alloc(size) : CZVKFixAlloc::Alloc(size);
    other.m_name->AddRef();
    char* behind = static_cast<char*>(block) + sizeof(CZVK_XMLProperty);
    auto* property = ::new (block) CZVK_XMLProperty(other.m_name, "", 0, other.CompactType(),
                                                    other.m_flags & ~(kOwnsText | kInlineValue));
    if (value != nullptr) {
      property->TakeExact(*value, behind);
    } else {
      property->CopyCompact(other, behind);
    }
    return property;
  }
  if (value != nullptr &&
      !(other.HoldsText() &&
        TextGivesBack((other.m_flags & kTextForm) != 0, other.CompactType(), *value,
                      other.TextBytes(), other.m_length))) {
    // Property, variant and the text of the value in one block, side by side.
    static_assert(sizeof(CZVK_XMLProperty) % alignof(CZVKVariant) == 0);
    static_assert(sizeof(CZVK_XMLProperty) == 48, "a property and a short text share 64 bytes");
    const std::size_t length =
        (other.m_flags & kTextForm) != 0 && other.HoldsText() ? other.m_length : 0;
    const std::size_t behind = length > kShortTextBytes ? length : 0;
    const std::size_t size = BlockSize(sizeof(CZVK_XMLProperty) + sizeof(CZVKVariant) + behind);
    void* block = batch != nullptr ? batch->Alloc(size) : CZVKFixAlloc::Alloc(size);
    other.m_name->AddRef();
    char* text = static_cast<char*>(block) + sizeof(CZVK_XMLProperty) + sizeof(CZVKVariant);
    auto* property = ::new (block) CZVK_XMLProperty(other.m_name, "", 0, other.CompactType(),
                                                    other.m_flags & ~(kOwnsText | kInlineValue));
    property->PlaceText(other.TextBytes(), length, text);
    try {
      property->m_value.store(::new (property + 1) CZVKVariant(*value), std::memory_order_relaxed);
    } catch (...) {
      property->~CZVK_XMLProperty();
      CZVKFixAlloc::Free(block);
      throw;
    }
    property->m_flags |= kInlineValue;
    return property;
  }
  other.m_name->AddRef();
  return MakeCompact(other.m_name, other.TextBytes(), other.m_length, other.CompactType(),
                     other.m_flags, batch);
}

CZVK_XMLProperty* CZVK_XMLProperty::MakeDefault(CZVKFixAlloc::Batch& batch) {
  return ::new (batch.Alloc(sizeof(CZVK_XMLProperty))) CZVK_XMLProperty;
}

CZVK_XMLProperty* CZVK_XMLProperty::Implicit() {
  // Never destroyed, and outside the fixed-size allocator, whose plexes go at
  // process end: nodes may still point at it while statics go away.
  alignas(CZVK_XMLProperty) static unsigned char storage[sizeof(CZVK_XMLProperty)];
  static CZVK_XMLProperty* const implicit = ::new (storage) CZVK_XMLProperty;
  return implicit;
}

CZVK_XMLProperty* CZVK_XMLProperty::GetNext() const {
  CZVK_XMLProperty* next = m_next;
  if (next == nullptr || !next->IsImplicit()) return next;
  return m_owner->RealAfter(this);
}

CZVK_XMLProperty::~CZVK_XMLProperty() {
  CZVKVariant* value = m_value.load(std::memory_order_relaxed);
  if ((m_flags & kInlineValue) != 0) {
    value->~CZVKVariant();
  } else {
    delete value;
  }
  FreeCompact();
  m_name->Release();
}

void CZVK_XMLProperty::BuildValue(CZVKVariant& value) const {
  if (m_form == kNumber) {
    value.SetDouble(m_number);
    return;
  }
  if (m_form == kUuidBytes) {
    value.SetUuid(HeldUuid());
    return;
  }
  if (m_form == kPoints) {
    value.SetDoubleArray(HeldPoints(), static_cast<int>(m_length));
    return;
  }
  CZVKString text;
  ZVKXmlAssignWide(TextBytes(), m_length, text);
  value.SetString(text);
  if (CompactType() == ZVKVariantType::String) {
    value.SetPending((m_flags & kPending) != 0);
    return;
  }
  // As the reader converted typed values: a pending text resolved to the type.
  value.SetPending(true);
  value.ResolvePendingType(CompactType());
  // A typed value keeps no copy of its text: the property has it, and the
  // variant's text form is made again when it is asked for.
  if (value.Type() != ZVKVariantType::String && value.m_text.Capacity() != 0) {
    ZVKFree(value.m_text.Detach());
  }
}

ZVKVariantType CZVK_XMLProperty::ReadType() const {
  if (m_value.load(std::memory_order_acquire) != nullptr) return ZVKVariantType::Null;
  switch (const ZVKVariantType type = CompactType()) {
    case ZVKVariantType::String:
      return (m_flags & kPending) != 0 ? ZVKVariantType::Null : type;
    case ZVKVariantType::Int:
    case ZVKVariantType::Float:
    case ZVKVariantType::Double:
    case ZVKVariantType::Bool:
    case ZVKVariantType::Uuid:
    case ZVKVariantType::Array2d:
    case ZVKVariantType::Array3d:
    case ZVKVariantType::Array4d:
    case ZVKVariantType::Matrix:
    case ZVKVariantType::Color:
    case ZVKVariantType::Time:
    case ZVKVariantType::Buffer:
      return type;
    default:  // null and unknown codes resolve to the text itself
      return ZVKVariantType::String;
  }
}

// Each typed read follows the variant: the text resolved to the compact type
// (ResolvePendingType), then the getter's conversion from that type.

int CZVK_XMLProperty::AsInteger() const {
  const ZVKVariantType type = ReadType();
  if (type == ZVKVariantType::Null) return GetValue().AsInteger();
  if (m_form == kNumber) return ZVKTruncateToInt(m_number);
  if (m_form == kUuidBytes) return 0;
  if (m_form == kPoints) {
    // A variant of its own on the stack, so that the read adds nothing.
    CZVKVariant value;
    BuildValue(value);
    return value.AsInteger();
  }
  const WideValueText text(TextBytes(), m_length);
  switch (type) {
    case ZVKVariantType::String:
    case ZVKVariantType::Int:
      return CZVKVariant::IntegerFromText(text.Text());
    case ZVKVariantType::Float:
      return ZVKTruncateToInt(static_cast<float>(CZVKVariant::DoubleFromText(text.Text())));
    case ZVKVariantType::Double:
      return ZVKTruncateToInt(CZVKVariant::DoubleFromText(text.Text()));
    case ZVKVariantType::Bool:
      return CZVKVariant::BoolFromText(text.Text()) ? 1 : 0;
    default:
      return 0;
  }
}

double CZVK_XMLProperty::AsDouble() const {
  const ZVKVariantType type = ReadType();
  if (type == ZVKVariantType::Null) return GetValue().AsDouble();
  if (m_form == kNumber) return m_number;
  if (m_form == kUuidBytes) return 0;
  if (m_form == kPoints) {
    // A variant of its own on the stack, so that the read adds nothing.
    CZVKVariant value;
    BuildValue(value);
    return value.AsDouble();
  }
  const WideValueText text(TextBytes(), m_length);
  switch (type) {
    case ZVKVariantType::String:
    case ZVKVariantType::Double:
      return CZVKVariant::DoubleFromText(text.Text());
    case ZVKVariantType::Int:
      return CZVKVariant::IntegerFromText(text.Text());
    case ZVKVariantType::Float:
      return static_cast<float>(CZVKVariant::DoubleFromText(text.Text()));
    case ZVKVariantType::Bool:
      return CZVKVariant::BoolFromText(text.Text()) ? 1.0 : 0.0;
    default:
      return 0;
  }
}

UUID CZVK_XMLProperty::AsUuid() const {
  const ZVKVariantType type = ReadType();
  if (type == ZVKVariantType::Null) return GetValue().AsUuid();
  if (m_form == kUuidBytes) return HeldUuid();
  if (m_form == kPoints) {
    // A variant of its own on the stack, so that the read adds nothing.
    CZVKVariant value;
    BuildValue(value);
    return value.AsUuid();
  }
  UUID uuid = ZVKUuidNil();
  if (m_form != kNumber && (type == ZVKVariantType::String || type == ZVKVariantType::Uuid)) {
    const WideValueText text(TextBytes(), m_length);
    ZVKUuidFromString(text.Text(), uuid);
  }
  return uuid;
}

const CZVKVariant& CZVK_XMLProperty::Materialize() const {
  // The compact value stays, so this variant is only a reading of it: most
  // go with a working copy of the tree, and their room must serve the
  // tree's other sizes afterwards.
  auto* fresh = ::new (CZVKFixAlloc::AllocFromHeap(sizeof(CZVKVariant))) CZVKVariant;
  try {
    BuildValue(*fresh);
  } catch (...) {
    delete fresh;
    throw;
  }
  CZVKVariant* expected = nullptr;
  if (!m_value.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
    // Another thread was first.
    delete fresh;
    return *expected;
  }
  return *fresh;
}

CZVKString CZVK_XMLProperty::TextForm(bool settle) const {
  if (const CZVKVariant* value = m_value.load(std::memory_order_acquire)) {
    const bool pending = value->IsPending();
    CZVKString text(value->AsString());
    if (!settle) const_cast<CZVKVariant*>(value)->SetPending(pending);
    return CZVKString(text, CZVKString::movable{});
  }
  CZVKString text{CZVKString::movable{}};
  if (IsCanonicalText()) {
    char scratch[CZVKVariant::kTextRoom];
    const char* bytes;
    const std::size_t length = CompactText(scratch, bytes);
    ZVKXmlAssignWide(bytes, length, text);
    // Written only when it changes: the implicit default property is read
    // by many threads at once.
    if (settle && (m_flags & kPending) != 0) m_flags &= ~kPending;
    return text;
  }
  CZVKVariant value;
  BuildValue(value);
  text = value.AsString();
  return text;
}

void CZVK_XMLProperty::SetName(const wchar_t* name) {
  const CZVK_XMLName* old = m_name;
  m_name = CZVK_XMLName::InternTrimmed(name);
  old->Release();
  if (m_owner != nullptr) m_owner->TouchOwn();
}

void CZVK_XMLProperty::SetValue(const CZVKVariant& value) {
  std::optional<ZVKLockScope<ZVKRecursiveLock>> lock;
  if (m_owner != nullptr) lock.emplace(m_owner->m_lock);
  if (Holds(value)) return;
  if (CZVKVariant* own = m_value.load(std::memory_order_acquire)) {
    *own = value;
    if (own->Type() == ZVKVariantType::String) {
      KeepTextForm(*own);
    } else {
      // Values set again and again (transforms moved at every pose) are
      // formatted only when written, as the writer formats any variant
      // without a text form: the same characters, made once per save.
      DropText();
    }
  } else {
    TakeValue(value);
  }
  if (m_owner != nullptr) m_owner->TouchOwn();
}

bool CZVK_XMLProperty::Holds(const CZVKVariant& value) const {
  if (value.m_pending != 0 || value.m_buffer != nullptr) return false;
  const ZVKVariantType type = value.m_type;
  const CZVKVariant* own = m_value.load(std::memory_order_acquire);
  // The flags that setting a value gives the compact text besides the
  // block it lies in (and the one a string gets when UTF-8 carries it).
  constexpr std::uint8_t kPlaced = kOwnsText | kInlineValue;
  constexpr std::uint8_t kSetFlags = kTextForm | kCanonical | kChecked;
  const auto sameBytes = [](const void* a, const void* b, std::size_t size) {
    return std::memcmp(a, b, size) == 0;
  };
  if (type == ZVKVariantType::String) {
    // Kept as its compact text, beside a variant holding the same characters
    // where there is one.
    if (own != nullptr && (own->m_type != ZVKVariantType::String || own->m_pending != 0 ||
                           own->m_text.Length() != value.m_text.Length() ||
                           std::wmemcmp(own->m_text.AsWide(), value.m_text.AsWide(),
                                        static_cast<std::size_t>(value.m_text.Length())) != 0)) {
      return false;
    }
    if (!HoldsText() || CompactType() != ZVKVariantType::String) return false;
    const CZVKScratch<std::string> scratch;
    std::string& bytes = *scratch;
    bytes.clear();
    const bool clean = ZVKXmlAppendWide(value.m_text.AsWide(),
                                        static_cast<std::size_t>(value.m_text.Length()), bytes);
    return (m_flags & ~kPlaced) == (kSetFlags | (clean ? kClean : 0)) && m_length == bytes.size() &&
           sameBytes(TextBytes(), bytes.data(), bytes.size());
  }
  std::size_t size = 0;  // of the value's bits
  switch (type) {
    case ZVKVariantType::Double:
      size = sizeof(double);
      break;
    case ZVKVariantType::Array2d:
    case ZVKVariantType::Array3d:
    case ZVKVariantType::Array4d:
      size = PointCount(type) * sizeof(double);
      break;
    case ZVKVariantType::Uuid:
      size = sizeof(UUID);
      break;
    case ZVKVariantType::Int:
      size = sizeof(int);
      break;
    case ZVKVariantType::Bool:
      size = sizeof(bool);
      break;
    case ZVKVariantType::Float:
      size = sizeof(float);
      break;
    default:
      return false;
  }
  if (own != nullptr) {
    // Setting a variant that the property has made its own drops the compact
    // text: the same value stays as it is with none, or with the text that
    // is its text form (the characters the writer makes of the variant).
    if (own->m_type != type || own->m_pending != 0 || own->m_buffer != nullptr ||
        !sameBytes(&own->m_doubles, &value.m_doubles, size)) {
      return false;
    }
    if ((m_flags & kTextForm) == 0)
      return (m_flags & kOwnsText) == 0 && m_form == kTextBytes && m_length == 0;
    return CompactType() == type && (m_flags & (kCanonical | kChecked)) == (kCanonical | kChecked);
  }
  if ((m_flags & ~kPlaced) != (kSetFlags | kClean) || CompactType() != type) return false;
  switch (type) {
    case ZVKVariantType::Double:
      return m_form == kNumber && sameBytes(&m_number, &value.m_doubles, size);
    case ZVKVariantType::Uuid:
      return m_form == kUuidBytes && sameBytes(m_text, &value.m_uuid, size);
    case ZVKVariantType::Float:
      // Set, it goes into a variant of the property's own.
      return false;
    case ZVKVariantType::Int:
    case ZVKVariantType::Bool: {
      // Held as the text they are formatted to.
      char chars[CZVKVariant::kTextRoom];
      std::size_t length = 0;
      return HoldsText() && value.FormatText(chars, length) && m_length == length &&
             sameBytes(TextBytes(), chars, length);
    }
    default:
      return m_form == kPoints && m_length == PointCount(type) &&
             sameBytes(m_text, &value.m_doubles, size);
  }
}

void CZVK_XMLProperty::SetText(wchar_t* buffer, std::int64_t length) {
  std::optional<ZVKLockScope<ZVKRecursiveLock>> lock;
  if (m_owner != nullptr) lock.emplace(m_owner->m_lock);
  CZVKVariant* own = m_value.load(std::memory_order_acquire);
  // The taken-over text is the value from now on.
  m_flags &= ~kTextForm;
  if (own == nullptr) {
    own = new CZVKVariant;
    m_value.store(own, std::memory_order_release);
  }
  own->SetString(L"");
  own->m_text.Attach(buffer, length);
  if (m_owner != nullptr) m_owner->TouchOwn();
}

void CZVK_XMLProperty::TakeValue(const CZVKVariant& value) {
  if (value.Type() == ZVKVariantType::String) {
    // Kept as the compact text alone, as a value read from XML is.
    const bool clean = KeepStringText(value);
    m_typeCode = static_cast<std::uint8_t>(ZVKVariantType::String);
    m_flags = static_cast<std::uint8_t>((m_flags & kOwnsText) | kTextForm | kCanonical | kChecked |
                                        (clean ? kClean : 0) | (value.IsPending() ? kPending : 0));
    return;
  }
  if (IsExactForm(value)) {
    TakeExact(value);
    return;
  }
  char chars[CZVKVariant::kTextRoom];
  std::size_t length = 0;
  if (!value.IsPending() && value.FormatText(chars, length) &&
      ReadsBackExactly(value, chars, length)) {
    // The text alone, as a value read from XML: a variant is made from it
    // only when the value is asked for.
    KeepText(chars, length);
    m_typeCode = static_cast<std::uint8_t>(value.Type());
    m_flags = static_cast<std::uint8_t>((m_flags & kOwnsText) | kTextForm | kCanonical | kChecked |
                                        kClean);
    return;
  }
  auto* fresh = new CZVKVariant(value);
  try {
    KeepTextForm(*fresh);
  } catch (...) {
    delete fresh;
    throw;
  }
  m_value.store(fresh, std::memory_order_release);
}

void CZVK_XMLProperty::KeepTextForm(const CZVKVariant& value) {
  // Cleared first: should keeping the text fail, the variant alone is the value.
  m_flags &= ~kTextForm;
  std::uint8_t flags = kCanonical | kChecked | kClean;
  if (value.Type() == ZVKVariantType::String) {
    if (!KeepStringText(value)) flags &= ~kClean;
  } else {
    char chars[CZVKVariant::kTextRoom];
    std::size_t length = 0;
    // Times and buffers have no such text: they are written from the variant.
    if (!value.FormatText(chars, length)) return;
    KeepText(chars, length);
  }
  m_typeCode = static_cast<std::uint8_t>(value.Type());
  m_flags = static_cast<std::uint8_t>((m_flags & (kOwnsText | kInlineValue)) | flags | kTextForm);
}

void CZVK_XMLProperty::DropText() {
  m_flags &= ~kTextForm;
  FreeCompact();
}

void CZVK_XMLProperty::FreeCompact() {
  if ((m_flags & kOwnsText) != 0) ZVKFree(const_cast<char*>(m_text));
  if (m_form == kUuidBytes) ReleaseUuid(m_text);
  m_flags &= ~kOwnsText;
  m_form = kTextBytes;
  m_text = "";
  m_length = 0;
}

void CZVK_XMLProperty::KeepText(const char* bytes, std::size_t length) {
  if (length > UINT32_MAX) throw std::bad_alloc();
  char* text = nullptr;
  if (length > kShortTextBytes) {
    text = static_cast<char*>(ZVKMalloc(length));
    if (text == nullptr) throw std::bad_alloc();
    std::memcpy(text, bytes, length);
  }
  FreeCompact();
  if (text != nullptr) {
    m_text = text;
    m_length = static_cast<std::uint32_t>(length);
    m_form = kTextBytes;
    m_flags |= kOwnsText;
  } else {
    PlaceText(bytes, length, nullptr);
  }
}

void CZVK_XMLProperty::PlaceText(const char* bytes, std::size_t length, char* behind) {
  if (length <= kShortTextBytes) {
    CopyText(m_chars, bytes, length);
    m_form = kShortText;
  } else {
    char* text = behind;
    if (text == nullptr) {
      text = static_cast<char*>(ZVKMalloc(length));
      if (text == nullptr) throw std::bad_alloc();
      m_flags |= kOwnsText;
    }
    CopyText(text, bytes, length);
    m_text = text;
    m_form = kTextBytes;
  }
  m_length = static_cast<std::uint32_t>(length);
}

std::size_t CZVK_XMLProperty::PointCount(ZVKVariantType type) {
  switch (type) {
    case ZVKVariantType::Array2d:
      return 2;
    case ZVKVariantType::Array3d:
      return 3;
    case ZVKVariantType::Array4d:
      return 4;
    default:
      return 0;
  }
}

std::size_t CZVK_XMLProperty::ExactRoom(const CZVKVariant& value) {
  // A UUID is shared, not held behind the object.
  return PointCount(value.Type()) * sizeof(double);
}

bool CZVK_XMLProperty::IsExactForm(const CZVKVariant& value) {
  return !value.IsPending() &&
         (value.Type() == ZVKVariantType::Double || value.Type() == ZVKVariantType::Uuid ||
          PointCount(value.Type()) != 0);
}

void CZVK_XMLProperty::TakeExact(const CZVKVariant& value, char* behind) {
  if (value.Type() == ZVKVariantType::Double) {
    const double number = value.AsDouble();
    FreeCompact();
    m_number = number;
    m_form = kNumber;
  } else if (const std::size_t count = PointCount(value.Type())) {
    char* bytes = behind;
    if (bytes == nullptr) {
      bytes = static_cast<char*>(ZVKMalloc(count * sizeof(double)));
      if (bytes == nullptr) throw std::bad_alloc();
    }
    // Read before the old value goes: the variant may be the property's own.
    std::memcpy(bytes, value.m_doubles, count * sizeof(double));
    FreeCompact();
    if (behind == nullptr) m_flags |= kOwnsText;
    m_text = bytes;
    m_length = static_cast<std::uint32_t>(count);
    m_form = kPoints;
  } else {
    // Taken before the old value goes, which may hold the same.
    const char* shared = InternUuid(value.AsUuid());
    FreeCompact();
    m_text = shared;
    m_form = kUuidBytes;
  }
  m_typeCode = static_cast<std::uint8_t>(value.Type());
  m_flags = static_cast<std::uint8_t>((m_flags & (kOwnsText | kInlineValue)) | kTextForm |
                                      kCanonical | kChecked | kClean);
}

void CZVK_XMLProperty::CopyCompact(const CZVK_XMLProperty& other, char* behind) {
  switch (other.m_form) {
    case kNumber:
      m_number = other.m_number;
      m_form = kNumber;
      m_length = 0;
      return;
    case kUuidBytes:
      ShareUuid(other.m_text);
      m_text = other.m_text;
      m_form = kUuidBytes;
      m_length = 0;
      return;
    case kPoints: {
      const std::size_t size = other.m_length * sizeof(double);
      char* bytes = behind;
      if (bytes == nullptr) {
        bytes = static_cast<char*>(ZVKMalloc(size));
        if (bytes == nullptr) throw std::bad_alloc();
        m_flags |= kOwnsText;
      }
      std::memcpy(bytes, other.m_text, size);
      m_text = bytes;
      m_form = kPoints;
      m_length = other.m_length;
      return;
    }
    default:
      PlaceText(other.TextBytes(), other.m_length, behind);
  }
}

std::size_t CZVK_XMLProperty::CompactRoom(const CZVK_XMLProperty& other) {
  switch (other.m_form) {
    case kTextBytes:
      return other.m_length > kShortTextBytes ? other.m_length : 0;
    case kPoints:
      return other.m_length * sizeof(double);
    default:
      return 0;
  }
}

std::size_t CZVK_XMLProperty::CompactText(char* scratch, const char*& bytes) const {
  switch (m_form) {
    case kNumber:
      bytes = scratch;
      return CZVKVariant::FormatDouble(m_number, scratch);
    case kUuidBytes:
      bytes = scratch;
      return CZVKVariant::FormatUuid(HeldUuid(), scratch);
    case kPoints:
      bytes = scratch;
      return CZVKVariant::FormatList(HeldPoints(), static_cast<int>(m_length), scratch);
    default:
      bytes = TextBytes();
      return m_length;
  }
}

bool CZVK_XMLProperty::KeepStringText(const CZVKVariant& value) {
  const CZVKScratch<std::string> scratch;
  std::string& bytes = *scratch;
  bytes.clear();
  const bool clean = ZVKXmlAppendWide(value.m_text.AsWide(),
                                      static_cast<std::size_t>(value.m_text.Length()), bytes);
  KeepText(bytes.data(), bytes.size());
  return clean;
}

bool CZVK_XMLProperty::StringStands(const CZVKVariant& value) const {
  return (m_flags & kTextForm) != 0 && value.Type() == ZVKVariantType::String &&
         CompactType() == ZVKVariantType::String;
}

std::uint8_t CZVK_XMLProperty::CompactStringFlags(const CZVK_XMLProperty& other,
                                                  const CZVKVariant& value) {
  return static_cast<std::uint8_t>(kTextForm | kCanonical | kChecked | (other.m_flags & kClean) |
                                   (value.IsPending() ? kPending : 0));
}

const CZVKString* CZVK_XMLProperty::TextWithLineBreak(CZVKString& scratch) const {
  const CZVKString& name = GetName();
  if (name.FindOneOf(L"\r\n") >= 0) return &name;
  // Only a string's text is checked: the text forms of other types hold no
  // line breaks, and making one would change the value's cache.
  if (const CZVKVariant* value = m_value.load(std::memory_order_acquire)) {
    if (value->Type() == ZVKVariantType::String && value->m_text.FindOneOf(L"\r\n") >= 0) {
      return &value->m_text;
    }
    return nullptr;
  }
  if (CompactType() == ZVKVariantType::String && HoldsText() &&
      HoldsLineBreak(TextBytes(), m_length)) {
    ZVKXmlAssignWide(TextBytes(), m_length, scratch);
    return &scratch;
  }
  return nullptr;
}

// Iterators

CZVK_XMLNode* CZVK_XMLNode::ChildIterator::GetNextChild() {
  CZVK_XMLNode* child = m_current;
  if (child != nullptr) {
    LockScope lock(child->m_lock);
    m_current = child->m_nextSibling;
  }
  return child;
}

CZVK_XMLNode::PropertyIterator::PropertyIterator(const CZVK_XMLNode* node, bool sorted)
    : m_node(node), m_sorted(sorted) {}

CZVK_XMLNode::PropertyIterator::PropertyIterator(PropertyIterator&& other) noexcept
    : m_node(other.m_node),
      m_sorted(other.m_sorted),
      m_started(other.m_started),
      m_current(other.m_current),
      m_copies(std::move(other.m_copies)),
      m_index(other.m_index) {
  other.m_copies.clear();
}

CZVK_XMLNode::PropertyIterator::~PropertyIterator() {
  for (CZVK_XMLProperty* copy : m_copies) delete copy;
}

CZVK_XMLProperty* CZVK_XMLNode::PropertyIterator::GetNextProperty() {
  if (!m_started) {
    m_started = true;
    LockScope lock(m_node->m_lock);
    if (m_sorted && m_node->PropertyCount() >= 2) {
      if (m_node->DefaultAhead()) m_copies.push_back(new CZVK_XMLProperty(*CZVK_XMLProperty::Implicit()));
      for (auto* p = m_node->m_firstProperty; p != nullptr; p = p->m_next) {
        m_copies.push_back(new CZVK_XMLProperty(*p));
      }
      std::stable_sort(m_copies.begin(), m_copies.end(), NameBefore);
    } else {
      m_current = m_node->DefaultAhead() ? CZVK_XMLProperty::Implicit() : m_node->m_firstProperty;
    }
  }
  if (!m_copies.empty()) return m_index < m_copies.size() ? m_copies[m_index++] : nullptr;
  CZVK_XMLProperty* property = m_current;
  if (property != nullptr) {
    LockScope lock(m_node->m_lock);
    if (property->IsImplicit()) {
      // Ahead of the list, or at its end, where the property handed out
      // before may be gone by now: the list is searched again.
      property = m_index == 0 ? m_node->RealHeadOrFirst() : m_node->RealizeImplicit();
    }
    m_current = property != nullptr ? property->m_next : nullptr;
    ++m_index;
  }
  return property;
}

// Checked reads

CZVK_XMLNode::CheckedReadScope::CheckedReadScope() { g_checkedReads.fetch_add(1); }

CZVK_XMLNode::CheckedReadScope::~CheckedReadScope() { g_checkedReads.fetch_sub(1); }

bool CZVK_XMLNode::IsCheckedReadActive() { return g_checkedReads.load() > 0; }

// CZVK_XMLNode

CZVK_XMLNode::CZVK_XMLNode(const CZVKString& tagName)
    : m_tagName(CZVK_XMLName::InternTrimmed(tagName.AsWide())) {
  SetGenerations(NextGeneration());
  m_firstProperty = CZVK_XMLProperty::Implicit();
}

CZVK_XMLNode::CZVK_XMLNode(Unlinked, const CZVK_XMLName* tagName, std::uint64_t generation)
    : m_tagName(tagName), m_generation(generation), m_childGeneration(generation) {}

// Every keyed object holds thousands of nodes: each takes five 16-byte
// granules of the fixed-size allocator, with nothing to spare.
static_assert(sizeof(CZVK_XMLNode) == 80, "a node's fields fill 80 bytes");

CZVK_XMLNode* CZVK_XMLNode::MakeUnlinked(CZVKFixAlloc::Batch& batch, const CZVK_XMLName* tagName,
                                         std::uint64_t generation) {
  return ::new (batch.Alloc(sizeof(CZVK_XMLNode))) CZVK_XMLNode(Unlinked{}, tagName, generation);
}

CZVK_XMLNode::CZVK_XMLNode(const CZVK_XMLNode& other)
    : CZVKFixAlloc(), m_tagName(CZVK_XMLName::Empty()) {
  SetGenerations(NextGeneration());
  CopyFrom(other);
}

CZVK_XMLNode& CZVK_XMLNode::operator=(const CZVK_XMLNode& other) {
  CopyFrom(other);
  return *this;
}

std::uint64_t ZVKXmlNodeEndCount() { return g_nodeEnds.load(std::memory_order_relaxed); }

CZVK_XMLNode::~CZVK_XMLNode() {
  g_nodeEnds.fetch_add(1, std::memory_order_relaxed);
  if (m_firstProperty != nullptr || m_firstChild != nullptr) {
    // The blocks of the whole subtree go back under one lock.
    CZVKFixAlloc::Batch batch;
    LockScope lock(m_lock);
    DestroyBelow(batch);
  }
  m_tagName->Release();
}

void CZVK_XMLNode::DestroyBelow(CZVKFixAlloc::Batch& batch) {
  CZVK_XMLProperty* properties = m_firstProperty;
  CZVK_XMLNode* children = m_firstChild;
  m_firstProperty = nullptr;
  m_firstChild = nullptr;
  m_lastChildAndDefault = 0;
  DestroyLists(properties, children, batch);
}

void CZVK_XMLNode::DestroyLists(CZVK_XMLProperty* properties, CZVK_XMLNode* children,
                                CZVKFixAlloc::Batch& batch) {
  // A default property at the end of the list, where a reader puts it when
  // the element has ended, goes after what lay below the node: the blocks
  // go in the order a reader makes them.
  CZVK_XMLProperty* last = nullptr;
  for (CZVK_XMLProperty* p = properties; p != nullptr;) {
    if (p->IsImplicit()) break;
    CZVK_XMLProperty* next = p->m_next;
    if (next == nullptr && children != nullptr && p->IsDefault()) {
      last = p;
      break;
    }
    p->~CZVK_XMLProperty();
    batch.Free(p);
    p = next;
  }
  for (CZVK_XMLNode* child = children; child != nullptr;) {
    CZVK_XMLNode* next = child->m_nextSibling;
    if (IsOwnClass(*child)) {
      CZVK_XMLProperty* childProperties;
      CZVK_XMLNode* grandchildren;
      {
        LockScope childLock(child->m_lock);
        childProperties = child->m_firstProperty;
        grandchildren = child->m_firstChild;
        child->m_firstProperty = nullptr;
        child->m_firstChild = nullptr;
        child->m_lastChildAndDefault = 0;
      }
      // The node goes before what lay below it, in the order a reader makes
      // nodes, so that the next tree read takes their blocks in that order.
      child->~CZVK_XMLNode();  // empty now: it gives back its name alone
      batch.Free(child);
      DestroyLists(childProperties, grandchildren, batch);
    } else {
      delete child;
    }
    child = next;
  }
  if (last != nullptr) {
    last->~CZVK_XMLProperty();
    batch.Free(last);
  }
}

void CZVK_XMLNode::OnNodeRead(CZVK_XMLNode*) {}

bool CZVK_XMLNode::IsOwnClass(const CZVK_XMLNode& node) {
  const std::type_info& type = typeid(node);
  return type == typeid(CZVK_XMLNode) || type == typeid(CZVK_XMLRootNode);
}

std::uint64_t CZVK_XMLNode::NextGeneration() {
  return g_generationClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t CZVK_XMLNode::NextGenerations(std::uint64_t count) {
  return g_generationClock.fetch_add(count, std::memory_order_relaxed) + 1;
}

void CZVK_XMLNode::Raise(bool own, bool children) {
  const std::uint64_t generation = NextGeneration();
  if (children) m_childGeneration.store(generation, std::memory_order_relaxed);
  if (own && m_parent != nullptr) {
    m_parent->m_childGeneration.store(generation, std::memory_order_relaxed);
  }
  for (CZVK_XMLNode* n = this; n != nullptr; n = n->m_parent) {
    n->m_generation.store(generation, std::memory_order_relaxed);
  }
}

void CZVK_XMLNode::Seal() { SetGenerations(NextGeneration()); }

bool CZVK_XMLNode::IsInSubtreeOf(const CZVK_XMLNode* node) const {
  for (const CZVK_XMLNode* n = this; n != nullptr; n = n->m_parent) {
    if (n == node) return true;
  }
  return false;
}

void CZVK_XMLNode::CopyFrom(const CZVK_XMLNode& source) {
  if (&source == this) return;
  if (source.IsInSubtreeOf(this) || IsInSubtreeOf(&source)) {
    // Clearing this node would delete the source, or the copies appended here
    // would grow the source while it is read: copy it aside first, in its own
    // order, so the result is the same as a direct copy.
    CZVK_XMLNode aside;
    aside.CopyContent(source, false);
    CopyContent(aside, true);
    return;
  }
  CopyContent(source, true);
}

void CZVK_XMLNode::CopyContent(const CZVK_XMLNode& source, bool reverseProperties) {
  LockScope targetLock(m_lock);
  LockScope sourceLock(source.m_lock);
  RemoveAllProperties();
  RemoveAllChildren();
  source.m_tagName->AddRef();
  m_tagName->Release();
  m_tagName = source.m_tagName;
  CZVKFixAlloc::Batch batch;
  CopyBelow(source, reverseProperties, batch, NextGeneration());
  Touch();
}

void CZVK_XMLNode::CopyBelow(const CZVK_XMLNode& source, bool reverseProperties,
                             CZVKFixAlloc::Batch& batch, std::uint64_t generation) {
  CZVK_XMLProperty** tail = &m_firstProperty;
  // An implicit default property stays implicit in the copy: at the end of
  // one list it heads the other, and the other way round.
  const bool aheadToEnd = source.DefaultAhead() && reverseProperties;
  if (source.DefaultAhead() && !reverseProperties) SetDefaultAhead(true);
  for (auto* p = source.m_firstProperty; p != nullptr; p = p->m_next) {
    if (p->IsImplicit()) {
      if (!reverseProperties || m_firstProperty == nullptr) {
        *tail = p;
      } else {
        SetDefaultAhead(true);
      }
      break;
    }
    CZVK_XMLProperty* copy = CZVK_XMLProperty::MakeCopy(*p, &batch);
    copy->m_owner = this;
    if (reverseProperties) {
      copy->m_next = m_firstProperty;
      if (m_firstProperty == nullptr) tail = &copy->m_next;
      m_firstProperty = copy;
    } else {
      *tail = copy;
      tail = &copy->m_next;
    }
  }
  if (aheadToEnd) *tail = CZVK_XMLProperty::Implicit();
  for (const CZVK_XMLNode* child = source.m_firstChild; child != nullptr;
       child = child->m_nextSibling) {
    LockScope childLock(child->m_lock);
    child->m_tagName->AddRef();
    CZVK_XMLNode* copy = MakeUnlinked(batch, child->m_tagName, generation);
    copy->m_parent = this;
    if (CZVK_XMLNode* last = LastChild()) {
      last->m_nextSibling = copy;
    } else {
      m_firstChild = copy;
    }
    SetLastChild(copy);
    copy->CopyBelow(*child, reverseProperties, batch, generation);
    copy->Seal();
  }
}

void CZVK_XMLNode::Clear() {
  LockScope lock(m_lock);
  m_tagName->Release();
  m_tagName = CZVK_XMLName::Empty();
  RemoveAllChildren();
  ClearProperties();
}

void CZVK_XMLNode::SetTagName(const wchar_t* tagName) {
  LockScope lock(m_lock);
  const CZVK_XMLName* old = m_tagName;
  m_tagName = CZVK_XMLName::InternTrimmed(tagName);
  old->Release();
  TouchOwn();
}

CZVK_XMLNode* CZVK_XMLNode::AttachChildNode(CZVK_XMLNode* child) {
  if (child == nullptr) return nullptr;
  LockScope lock(m_lock);
  {
    LockScope childLock(child->m_lock);
    child->m_parent = this;
    child->m_nextSibling = nullptr;
  }
  if (CZVK_XMLNode* last = LastChild()) {
    LockScope lastLock(last->m_lock);
    last->m_nextSibling = child;
  } else {
    m_firstChild = child;
  }
  SetLastChild(child);
  TouchChildren();
  return child;
}

void CZVK_XMLNode::RemoveAllChildren() {
  LockScope lock(m_lock);
  CZVK_XMLNode* child = m_firstChild;
  if (child != nullptr) TouchChildren();
  m_firstChild = nullptr;
  SetLastChild(nullptr);
  while (child != nullptr) {
    CZVK_XMLNode* next = child->m_nextSibling;
    delete child;
    child = next;
  }
}

CZVK_XMLNode* CZVK_XMLNode::GetNamedChild(const wchar_t* tagName) const {
  const ZVKXmlNameQuery query(tagName);
  LockScope lock(m_lock);
  for (CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
    LockScope childLock(child->m_lock);
    if (query.Matches(child->m_tagName)) return child;
  }
  return nullptr;
}

void CZVK_XMLNode::GetNamedChildren(const ZVKXmlNameQuery* const* queries, int count,
                                    CZVK_XMLNode** found) const {
  for (int i = 0; i < count; ++i) found[i] = nullptr;
  int left = count;
  LockScope lock(m_lock);
  for (CZVK_XMLNode* child = m_firstChild; child != nullptr && left > 0;
       child = child->m_nextSibling) {
    LockScope childLock(child->m_lock);
    const CZVK_XMLName* name = child->m_tagName;
    for (int i = 0; i < count; ++i) {
      // Only the first child of a name counts.
      if (found[i] != nullptr || !queries[i]->Matches(name)) continue;
      found[i] = child;
      --left;
    }
  }
}

CZVK_XMLNode* CZVK_XMLChildIndex::Find(const CZVK_XMLNode& node, const wchar_t* tagName) {
  const ZVKXmlNameQuery query(tagName);
  CZVK_XMLNode::LockScope lock(node.m_lock);
  // A node made later, also at the address of a freed one, never shows a
  // number an earlier node showed, so the pair names these very children.
  const std::uint64_t generation = node.ChildGeneration();
  if (m_node != &node || m_generation != generation) {
    m_node = &node;
    m_generation = generation;
    m_walks = 0;
  }
  // A node read only once or twice costs less walked than indexed.
  if (m_walks >= 0 && m_walks < 2) {
    ++m_walks;
    for (CZVK_XMLNode* child = node.m_firstChild; child != nullptr; child = child->m_nextSibling) {
      CZVK_XMLNode::LockScope childLock(child->m_lock);
      if (query.Matches(child->m_tagName)) return child;
    }
    return nullptr;
  }
  if (m_walks >= 0) Build(node);
  const std::uint32_t folded = query.FoldedHash();
  auto entry = std::lower_bound(m_entries.begin(), m_entries.end(), folded,
                                [](const Entry& e, std::uint32_t f) { return e.folded < f; });
  for (; entry != m_entries.end() && entry->folded == folded; ++entry) {
    if (ZVKXmlEqualsNoCase(query.Bytes(), query.Size(), m_bytes.data() + entry->offset,
                           entry->length)) {
      return entry->child;
    }
  }
  return nullptr;
}

void CZVK_XMLChildIndex::Build(const CZVK_XMLNode& node) {
  m_entries.clear();
  m_bytes.clear();
  std::uint32_t order = 0;
  for (CZVK_XMLNode* child = node.m_firstChild; child != nullptr; child = child->m_nextSibling) {
    CZVK_XMLNode::LockScope childLock(child->m_lock);
    const CZVK_XMLName* name = child->m_tagName;
    m_entries.push_back({name->FoldedHash(), order++, static_cast<std::uint32_t>(m_bytes.size()),
                         name->Length(), child});
    m_bytes.append(name->Bytes(), name->Length());
  }
  // Equal names have equal folded hashes: among them the earliest child comes first.
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    return a.folded != b.folded ? a.folded < b.folded : a.order < b.order;
  });
  m_walks = -1;
}

void CZVK_XMLChildIndex::Keep(const CZVK_XMLNode& node, std::uint64_t before) {
  if (m_node == &node && m_generation == before) m_generation = node.ChildGeneration();
}

CZVK_XMLNode* CZVK_XMLNode::NodeAtPath(const wchar_t* path, bool create) {
  if (path == nullptr) return this;
  // Walks the text in place, so a path of any length is read within its bounds.
  const wchar_t* step = path;
  const wchar_t* end = path + wcslen(path);
  CZVK_XMLNode* node = this;
  for (;;) {
    while (step < end && (*step == L'/' || iswspace(*step))) ++step;
    while (end > step && iswspace(end[-1])) --end;
    if (step == end) return node;
    const wchar_t* slash = std::find(step, end, L'/');
    const CZVKString tagName(step, static_cast<int>(slash - step));
    CZVK_XMLNode* child = node->GetNamedChild(tagName.AsWide());
    if (child == nullptr) {
      if (!create) return nullptr;
      child = node->AttachChildNode(new CZVK_XMLNode(tagName));
    }
    node = child;
    step = slash;
  }
}

int CZVK_XMLNode::ChildCount() const {
  LockScope lock(m_lock);
  int count = 0;
  for (CZVK_XMLNode* child = m_firstChild; child != nullptr; child = child->m_nextSibling) ++count;
  return count;
}

int CZVK_XMLNode::PropertyCount() const {
  LockScope lock(m_lock);
  int count = DefaultAhead() ? 1 : 0;
  for (auto* p = m_firstProperty; p != nullptr; p = p->m_next) ++count;
  return count;
}

int CZVK_XMLNode::Depth() const {
  int depth = 0;
  for (const CZVK_XMLNode* n = m_parent; n != nullptr; n = n->m_parent) ++depth;
  return depth;
}

CZVK_XMLNode* CZVK_XMLNode::GetRoot() {
  CZVK_XMLNode* node = this;
  while (node->m_parent != nullptr) node = node->m_parent;
  return node;
}

CZVK_XMLNode::ChildIterator CZVK_XMLNode::GetChildIterator() const {
  LockScope lock(m_lock);
  return ChildIterator(m_firstChild);
}

CZVK_XMLNode::PropertyIterator CZVK_XMLNode::GetPropertyIterator(bool sorted) const {
  return PropertyIterator(this, sorted);
}

void CZVK_XMLNode::LinkAtHead(CZVK_XMLProperty* property) {
  // The new head goes in front of the default property as well.
  if (DefaultAhead()) RealHead();
  property->m_owner = this;
  property->m_next = m_firstProperty;
  m_firstProperty = property;
}

CZVK_XMLProperty* CZVK_XMLNode::RealDefault(CZVK_XMLProperty** link) const {
  // The node's content stays as it was, so its generations do too.
  auto* own = new CZVK_XMLProperty;
  own->m_owner = const_cast<CZVK_XMLNode*>(this);
  *link = own;
  return own;
}

CZVK_XMLProperty* CZVK_XMLNode::RealAfter(const CZVK_XMLProperty* previous) const {
  // Under the lock again: another thread may have put the node's own in
  // place meanwhile.
  LockScope lock(m_lock);
  CZVK_XMLProperty* const* link = previous != nullptr ? &previous->m_next : &m_firstProperty;
  CZVK_XMLProperty* next = *link;
  return next != nullptr && next->IsImplicit() ? RealDefault(const_cast<CZVK_XMLProperty**>(link))
                                               : next;
}

CZVK_XMLProperty* CZVK_XMLNode::RealHead() const {
  auto* self = const_cast<CZVK_XMLNode*>(this);
  auto* own = new CZVK_XMLProperty;
  own->m_owner = self;
  own->m_next = m_firstProperty;
  self->m_firstProperty = own;
  self->SetDefaultAhead(false);
  return own;
}

CZVK_XMLProperty* CZVK_XMLNode::RealHeadOrFirst() const {
  LockScope lock(m_lock);
  return DefaultAhead() ? RealHead() : m_firstProperty;
}

CZVK_XMLProperty* CZVK_XMLNode::RealizeImplicit() const {
  LockScope lock(m_lock);
  CZVK_XMLProperty* const* link = &m_firstProperty;
  CZVK_XMLProperty* last = nullptr;
  for (; *link != nullptr; link = &(*link)->m_next) {
    if ((*link)->IsImplicit()) return RealDefault(const_cast<CZVK_XMLProperty**>(link));
    last = *link;
  }
  // Another thread put the node's own in place meanwhile.
  return last != nullptr && last->IsDefault() ? last : nullptr;
}

void CZVK_XMLNode::DropProperty(CZVK_XMLProperty* property) {
  if (!property->IsImplicit()) delete property;
}

int CZVK_XMLNode::RemoveProperties(const CZVK_XMLName* name) {
  int removed = 0;
  if (DefaultAhead() && name->IsEmpty()) {
    SetDefaultAhead(false);
    ++removed;
  }
  for (CZVK_XMLProperty** link = &m_firstProperty; *link != nullptr;) {
    CZVK_XMLProperty* p = *link;
    if (p->m_name->EqualsNoCase(name)) {
      *link = p->m_next;
      DropProperty(p);
      ++removed;
    } else {
      link = &p->m_next;
    }
  }
  return removed;
}

CZVK_XMLProperty* CZVK_XMLNode::AddProperty(const CZVK_XMLProperty& property) {
  LockScope lock(m_lock);
  if (IsCheckedReadActive()) {
    CZVKString scratch;
    if (const CZVKString* text = property.TextWithLineBreak(scratch)) {
      throw CZVK_XMLException(ZVKXmlBadCharacters, *text);
    }
  }
  CZVK_XMLProperty* copy = CZVK_XMLProperty::MakeCopy(property);
  RemoveProperties(copy->m_name);
  LinkAtHead(copy);
  TouchOwn();
  return copy;
}

CZVK_XMLProperty* CZVK_XMLNode::AddPropertyObject(const CZVK_XMLProperty* property) {
  return property != nullptr ? AddProperty(*property) : nullptr;
}

CZVK_XMLProperty* CZVK_XMLNode::AttachProperty(CZVK_XMLProperty* property) {
  if (property == nullptr) return nullptr;
  LockScope lock(m_lock);
  RemoveProperties(property->m_name);
  LinkAtHead(property);
  TouchOwn();
  return property;
}

CZVK_XMLProperty* CZVK_XMLNode::AddPropertyCopy(const CZVK_XMLProperty& property) {
  LockScope lock(m_lock);
  CZVK_XMLProperty* copy = CZVK_XMLProperty::MakeCopy(property);
  LinkAtHead(copy);
  TouchOwn();
  return copy;
}

CZVK_XMLProperty* CZVK_XMLNode::GetNamedProperty(const wchar_t* name) const {
  const ZVKXmlNameQuery query(name);
  return GetNamedProperty(query);
}

CZVK_XMLProperty* CZVK_XMLNode::GetNamedProperty(const ZVKXmlNameQuery& query) const {
  LockScope lock(m_lock);
  if (DefaultAhead() && query.Matches(CZVK_XMLName::Empty())) return RealHead();
  for (CZVK_XMLProperty* const* link = &m_firstProperty; *link != nullptr;
       link = &(*link)->m_next) {
    CZVK_XMLProperty* p = *link;
    if (query.Matches(p->m_name)) {
      return p->IsImplicit() ? RealDefault(const_cast<CZVK_XMLProperty**>(link)) : p;
    }
  }
  return nullptr;
}

CZVK_XMLProperty* CZVK_XMLNode::GetDefaultProperty() const {
  // Only the empty name equals the empty name ignoring case.
  LockScope lock(m_lock);
  if (DefaultAhead()) return RealHead();
  for (CZVK_XMLProperty* const* link = &m_firstProperty; *link != nullptr;
       link = &(*link)->m_next) {
    CZVK_XMLProperty* p = *link;
    if (p->m_name->IsEmpty()) {
      return p->IsImplicit() ? RealDefault(const_cast<CZVK_XMLProperty**>(link)) : p;
    }
  }
  return nullptr;
}

bool CZVK_XMLNode::RemoveNamedProperty(const wchar_t* name) {
  const ZVKXmlNameQuery query(name);
  LockScope lock(m_lock);
  if (DefaultAhead() && query.Matches(CZVK_XMLName::Empty())) {
    SetDefaultAhead(false);
    TouchOwn();
    return true;
  }
  for (CZVK_XMLProperty** link = &m_firstProperty; *link != nullptr; link = &(*link)->m_next) {
    CZVK_XMLProperty* p = *link;
    if (query.Matches(p->m_name)) {
      *link = p->m_next;
      DropProperty(p);
      TouchOwn();
      return true;
    }
  }
  return false;
}

void CZVK_XMLNode::RemoveAllProperties() {
  LockScope lock(m_lock);
  CZVK_XMLProperty* p = m_firstProperty;
  if (p != nullptr || DefaultAhead()) TouchOwn();
  m_firstProperty = nullptr;
  SetDefaultAhead(false);
  while (p != nullptr) {
    CZVK_XMLProperty* next = p->m_next;
    DropProperty(p);
    p = next;
  }
}

void CZVK_XMLNode::ClearProperties() {
  LockScope lock(m_lock);
  RemoveAllProperties();
  // Alone in the list, the default property is its end: it may stay implicit.
  m_firstProperty = CZVK_XMLProperty::Implicit();
  TouchOwn();
}

CZVK_XMLProperty* CZVK_XMLNode::AddDefaultProperty() {
  LockScope lock(m_lock);
  // The empty name and an empty string hold no line break, so the checked
  // read has nothing to refuse here.
  RemoveProperties(CZVK_XMLName::Empty());
  auto* property = new CZVK_XMLProperty;
  LinkAtHead(property);
  TouchOwn();
  return property;
}

// CZVK_XMLRootNode

CZVK_XMLRootNode::CZVK_XMLRootNode() : CZVK_XMLNode(CZVKString(L"xml")) {}
