/*
 * Reads the codec and options stored for a container in the current user's registry. The stored
 * codec decides: without one the container's defaults apply and nothing else is read; with one,
 * that codec's defaults are filled in and each stored value found replaces its own. Key wraps the
 * registry key for these reads.
 */
#include "QuellmuxStoredOptions.h"

#include <windows.h>

#include <PxmStoredOptions.h>

#include <string>
#include <vector>

namespace {

// A key that cannot be opened stays null and every read from it returns false, so a missing key
// acts like missing values.
class Key {
 public:
  explicit Key(const std::wstring& path) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  // value is written only on success, so a caller's earlier value survives a missing or wrongly
  // typed entry.
  bool Number(const wchar_t* name, DWORD& value) const {
    DWORD type = 0;
    DWORD size = sizeof value;
    DWORD read = 0;
    if (key_ == nullptr ||
        RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof read) {
      return false;
    }
    value = read;
    return true;
  }
  // Up to at most bytes.
  bool Bytes(const wchar_t* name, DWORD most, std::string& bytes) const {
    // Asks for the size first, then for the data. Empty data succeeds without the second call, and
    // bytes is assigned only on success.
    DWORD type = 0;
    DWORD size = 0;
    if (key_ == nullptr ||
        RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY) {
      return false;
    }
    std::vector<BYTE> data(size);
    if (size != 0 && RegQueryValueExW(key_, name, nullptr, &type, data.data(), &size) !=
                         ERROR_SUCCESS) {
      return false;
    }
    bytes.assign(reinterpret_cast<const char*>(data.data()), size < most ? size : most);
    return true;
  }

 private:
  HKEY key_ = nullptr;
};

// Caps instead of wrapping: 0xFFFFFFFF becomes 0x7FFFFFFF, not -1.
int AsInt(DWORD value) { return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(value); }

}  // namespace

bool ReadQuellmuxOptions(const PxmContainerEntry& container, PxmCodecOptions& options,
                         const PxmCodecEntry*& codec, std::string& error) {
  std::wstring path = kPxmStoredOptionsKey;
  for (const char* c = container.name; *c != '\0'; ++c) path += static_cast<wchar_t>(*c);
  const Key key(path);
  DWORD code = 0;
  if (!key.Number(kPxmStoredCodec, code)) {
    options = PxmDefaultOptions(container);
    codec = &container.codecs[0];
    return true;
  }
  codec = PxmCodecOf(container, code);
  // A code the container does not list is an error; it is not replaced by a default.
  if (codec == nullptr) {
    error = std::string("the stored codec \"") + PxmCodeText(code) + "\" is none that " +
            container.name + " files can hold";
    return false;
  }
  options = PxmCodecOptions();
  PxmApplyCodecDefaults(*codec, options);
  DWORD value = 0;
  if (key.Number(kPxmStoredQuality, value)) options.quality = value > 100 ? 100 : value;
  if (key.Number(kPxmStoredKeyframeRate, value)) options.keyFrameRate = AsInt(value);
  DWORD minimum = 0;
  DWORD maximum = 0;
  // The three rates are taken together or not at all, so stored and default limits never mix.
  if (key.Number(kPxmStoredBitRate, value) && key.Number(kPxmStoredBitRateMin, minimum) &&
      key.Number(kPxmStoredBitRateMax, maximum)) {
    options.bitRate = AsInt(value);
    options.bitRateMin = AsInt(minimum);
    options.bitRateMax = AsInt(maximum);
  }
  if (key.Number(kPxmStoredAspectRatio, value)) options.aspectRatio = AsInt(value);
  if (key.Number(kPxmStoredKeepDuration, value)) options.keepDuration = static_cast<int>(value);
  DWORD size = 0;
  if (key.Number(kPxmStoredPrivateDataSize, size)) {
    // A stored size, even 0, discards the codec's default data; without one the default stays.
    options.privateData.clear();
    if (size != 0) key.Bytes(kPxmStoredPrivateData, size, options.privateData);
  }
  return true;
}
