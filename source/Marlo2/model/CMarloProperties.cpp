/*
 * Keeps the settings common to animation sets as keys of one XML element, with a small cache in
 * front. Getters go through ReadBool and ReadInt, which read a key once and then serve the cached
 * value; setters go through WriteBool and WriteInt, which store first and refresh the cache only
 * on success. Whatever replaces or drops the element, such as CopyFrom and ForgetNodes, must also
 * call InvalidateCache, or the getters would go on serving values of the old element. The text is
 * not cached.
 */
#include "model/CMarloProperties.h"

#include <cwchar>

#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"

using namespace MarloStoredNames;

namespace {

const wchar_t kLoopEnabled[] = L"loop_enabled";
const wchar_t kLoopStartTick[] = L"loop_start_tick";
const wchar_t kLoopStopTick[] = L"loop_stop_tick";
const wchar_t kLoops[] = L"loops";
const wchar_t kText[] = L"text";

// Built on first use and then shared, so that Key does not make a new variant on each call.
const CQvVukVariant& PropertiesKey() {
  static const CQvVukVariant key(kProperties);
  return key;
}

}  // namespace

CMarloProperties::CMarloProperties(CMarloUserDataXmlImpl* parent) { SetParent(parent); }

CMarloProperties::~CMarloProperties() = default;

CQvVukVariant CMarloProperties::Key(int) const { return PropertiesKey(); }

CZVK_XMLNode* CMarloProperties::FindChildNode(const CQvVukVariant&, int) { return nullptr; }

void CMarloProperties::ForgetNodes() {
  CMarloUserDataXmlImpl::ForgetNodes();
  InvalidateCache();
}

bool CMarloProperties::operator==(const Marlo2SDK::IMarloProperties& other) const {
  if (&other == this) return true;
  if (other.Enabled() != Enabled() || other.LoopingAllowed() != LoopingAllowed() ||
      other.LoopEnabled() != LoopEnabled() || other.LoopStartTick() != LoopStartTick() ||
      other.LoopStopTick() != LoopStopTick() || other.Loops() != Loops()) {
    return false;
  }
  // Only a settings object of this kind has a text to compare.
  const auto* properties = dynamic_cast<const CMarloProperties*>(&other);
  // Settings of another kind count as having an empty text, so they can be equal only while this
  // object's text is empty too.
  const XG_wString otherText = properties != nullptr ? properties->Text() : XG_wString();
  return std::wcscmp(otherText.Array(), Text().Array()) == 0;
}

bool CMarloProperties::operator!=(const Marlo2SDK::IMarloProperties& other) const {
  return !(*this == other);
}

bool CMarloProperties::CopyFrom(const Marlo2SDK::IMarloProperties& other) {
  const auto* source = dynamic_cast<const CMarloProperties*>(&other);
  if (source == nullptr) return false;
  if (source == this) return true;
  // Both elements must be there before anything is written; otherwise the copy fails and this
  // object stays as it was. The whole element is taken over, so keys beyond the common ones come
  // along.
  const CZVK_XMLNode* from = source->ChildNode(0);
  CZVK_XMLNode* to = ChildNode(0);
  if (from == nullptr || to == nullptr) return false;
  to->CopyFrom(*from);
  InvalidateCache();
  return true;
}

bool CMarloProperties::Enabled() const { return ReadBool(kEnabled, true, m_enabled); }

void CMarloProperties::SetEnabled(bool enabled) { WriteBool(kEnabled, enabled, m_enabled); }

bool CMarloProperties::LoopingAllowed() const { return true; }

void CMarloProperties::SetLoopEnabled(bool enabled) {
  WriteBool(kLoopEnabled, enabled, m_loopEnabled);
}

bool CMarloProperties::LoopEnabled() const {
  // The default is worked out on every call but used only while the cache is to be read. Once
  // cached, a later change of the default is not seen until the cache is invalidated.
  return ReadBool(kLoopEnabled, DefaultLoopEnabled(), m_loopEnabled);
}

void CMarloProperties::SetLoopStartTick(int tick) {
  WriteInt(kLoopStartTick, tick, m_loopStartTick);
}

int CMarloProperties::LoopStartTick() const { return ReadInt(kLoopStartTick, 0, m_loopStartTick); }

void CMarloProperties::SetLoopStopTick(int tick) { WriteInt(kLoopStopTick, tick, m_loopStopTick); }

int CMarloProperties::LoopStopTick() const { return ReadInt(kLoopStopTick, 99, m_loopStopTick); }

void CMarloProperties::SetLoops(int loops) { WriteInt(kLoops, loops, m_loops); }

int CMarloProperties::Loops() const { return ReadInt(kLoops, 0, m_loops); }

void* CMarloProperties::EVF(const wchar_t*, void*) { return nullptr; }

void CMarloProperties::SetText(const XG_wString& text) {
  SetValue(kText, CZVKVariant(text.Array()));
}

XG_wString CMarloProperties::Text() const {
  const CZVKVariant& value = Value(kText);
  if (value.IsNull()) return XG_wString();
  return XG_wString(value.AsString().AsWide());
}

const CZVKVariant& CMarloProperties::Value(const wchar_t* key) const { return KeyValue(key); }

bool CMarloProperties::SetValue(const wchar_t* key, const CZVKVariant& value) {
  return SetKeyValue(key, value);
}

void CMarloProperties::InvalidateCache() {
  // Only the flags are set; the old values stay in place but are not served again before a new
  // read or a successful write. A new cached setting needs its flag here too.
  m_enabled.toBeRead = true;
  m_loopEnabled.toBeRead = true;
  m_loopStartTick.toBeRead = true;
  m_loopStopTick.toBeRead = true;
  m_loops.toBeRead = true;
}

bool CMarloProperties::ReadBool(const wchar_t* key, bool fallback, CachedBool& cache) const {
  if (cache.toBeRead) {
    const CZVKVariant& value = Value(key);
    // A missing key caches the fallback without writing it to the XML. LoopStopTick with nothing
    // stored answers 99 from then on, until a setter or InvalidateCache intervenes.
    cache.value = value.IsNull() ? fallback : value.AsBool();
    cache.toBeRead = false;
  }
  return cache.value;
}

int CMarloProperties::ReadInt(const wchar_t* key, int fallback, CachedInt& cache) const {
  if (cache.toBeRead) {
    const CZVKVariant& value = Value(key);
    cache.value = value.IsNull() ? fallback : value.AsInteger();
    cache.toBeRead = false;
  }
  return cache.value;
}

void CMarloProperties::WriteBool(const wchar_t* key, bool value, CachedBool& cache) {
  if (SetValue(key, CZVKVariant(value))) {
    cache.value = value;
    cache.toBeRead = false;
  } else {
    // After a failed write the cache may not match the XML, so the next read goes back to it: if 1
    // is stored and SetLoops(3) fails, Loops answers 1, not 3.
    cache.toBeRead = true;
  }
}

void CMarloProperties::WriteInt(const wchar_t* key, int value, CachedInt& cache) {
  if (SetValue(key, CZVKVariant(value))) {
    cache.value = value;
    cache.toBeRead = false;
  } else {
    cache.toBeRead = true;
  }
}
