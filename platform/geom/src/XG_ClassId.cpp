#include "XG_ClassId.h"

#include <cstring>
#include <map>
#include <mutex>

#include "XG_Object.h"

namespace {

// The registry is made on first use and never destroyed, so records of other
// translation units and modules may register and unregister in any order
// during static construction and destruction.
struct Registry {
  std::mutex lock;
  std::map<GUID, XG_ClassId*> by_uuid;
  std::map<std::string, XG_ClassId*> by_name;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Counts the changes of the registry, starting above 0 (a kept base's
// "never"); changed under the registry's lock. Constant-initialised, so it
// is ready for records constructed before any dynamic initialisation.
std::atomic<std::uint64_t> g_generation{1};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 8-4-4-4-12 form, optionally in braces; false for anything else.
bool ParseUuid(const char* text, GUID& uuid) {
  if (text == nullptr) return false;
  std::size_t length = std::strlen(text);
  if (length == 38 && text[0] == '{' && text[37] == '}') {
    ++text;
    length = 36;
  }
  if (length != 36) return false;
  unsigned char bytes[16];
  int n = 0;
  for (int i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    const int hi = HexValue(text[i]);
    const int lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[n++] = static_cast<unsigned char>(hi * 16 + lo);
    i += 2;
  }
  uuid.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
               (std::uint32_t{bytes[2]} << 8) | bytes[3];
  uuid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  uuid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(uuid.Data4, bytes + 8, 8);
  return true;
}

}  // namespace

XG_ClassId::XG_ClassId(const char* class_name, const char* base_class_name, CreateFunction create,
                       CopyFunction copy, const char* class_id_text)
    : m_class_name(class_name ? class_name : ""),
      m_base_class_name(base_class_name ? base_class_name : ""),
      m_create(create),
      m_copy(copy),
      m_uuid{},
      m_registered(false) {
  if (m_class_name.empty() || !ParseUuid(class_id_text, m_uuid)) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (registry.by_uuid.count(m_uuid) != 0 || registry.by_name.count(m_class_name) != 0) return;
  registry.by_uuid[m_uuid] = this;
  registry.by_name[m_class_name] = this;
  m_registered = true;
  // A record registered later may be the base some other record names.
  g_generation.fetch_add(1, std::memory_order_release);
}

XG_ClassId::~XG_ClassId() {
  if (!m_registered) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto u = registry.by_uuid.find(m_uuid);
  if (u != registry.by_uuid.end() && u->second == this) registry.by_uuid.erase(u);
  auto n = registry.by_name.find(m_class_name);
  if (n != registry.by_name.end() && n->second == this) registry.by_name.erase(n);
  // Records that named this one as their base must not keep it.
  g_generation.fetch_add(1, std::memory_order_release);
}

const XG_ClassId* XG_ClassId::BaseClass() const {
  if (m_base_class_name.empty()) return nullptr;
  if (m_base_generation.load(std::memory_order_acquire) ==
      g_generation.load(std::memory_order_acquire)) {
    return m_base.load(std::memory_order_relaxed);
  }
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.by_name.find(m_base_class_name);
  const XG_ClassId* base = it == registry.by_name.end() ? nullptr : it->second;
  m_base.store(base, std::memory_order_relaxed);
  m_base_generation.store(g_generation.load(std::memory_order_relaxed),
                          std::memory_order_release);
  return base;
}

bool XG_ClassId::IsDerivedFrom(const XG_ClassId* potential_base) const {
  if (potential_base == nullptr) return false;
  // The chain is followed by name; the depth limit stops a record that names
  // itself (or a loop of records) as its base.
  const XG_ClassId* c = this;
  for (int depth = 0; c != nullptr && depth < 256; ++depth) {
    if (c == potential_base) return true;
    c = c->BaseClass();
  }
  return false;
}

bool XG_ClassId::Copy(const XG_Object* source, XG_Object* destination) const {
  if (m_copy == nullptr || source == nullptr || destination == nullptr) return false;
  return m_copy(source, destination);
}

const XG_ClassId* XG_ClassId::ClassId(const char* class_name) {
  if (class_name == nullptr) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.by_name.find(class_name);
  return it == registry.by_name.end() ? nullptr : it->second;
}

const XG_ClassId* XG_ClassId::ClassId(const GUID& class_uuid) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.by_uuid.find(class_uuid);
  return it == registry.by_uuid.end() ? nullptr : it->second;
}
