#include "CZVKQv_XMLUserData.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kChunkVersion = 2;
constexpr int kWideStringVersion = 1;

bool IsHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Wide text from the UTF-16LE units of an archive wide string; a surrogate
// without its partner stays as it is (the text then simply does not parse).
std::wstring FromUtf16LE(const std::vector<unsigned char>& bytes) {
  std::wstring text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t c = bytes[i] | (bytes[i + 1] << 8);
    if (IsHighSurrogate(c) && i + 3 < bytes.size()) {
      const std::uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      if (IsLowSurrogate(low)) {
        c = (((c & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
        i += 2;
      }
    }
    text.push_back(static_cast<wchar_t>(c));
  }
  return text;
}

}  // namespace

CZVKQv_XMLUserData::CZVKQv_XMLUserData() {
  SetApplicationId(GUID{});
  SetCopyCount(1);
}

CZVKQv_XMLUserData::CZVKQv_XMLUserData(const XG_UserData& source) {
  SetApplicationId(source.ApplicationId());
  SetCopyCount(source.CopyCount());
}

CZVKQv_XMLUserData::CZVKQv_XMLUserData(const CZVKQv_XMLUserData& source)
    : CZVKQv_XMLUserData(static_cast<const XG_UserData&>(source)) {}

CZVKQv_XMLUserData& CZVKQv_XMLUserData::operator=(const CZVKQv_XMLUserData& source) {
  CopyFrom(source);
  return *this;
}

CZVKQv_XMLUserData::~CZVKQv_XMLUserData() = default;

bool CZVKQv_XMLUserData::Archive() const { return true; }

bool CZVKQv_XMLUserData::CopyFrom(const Base& source) {
  if (&source == this) return true;
  Base::CopyFrom(source);
  SetApplicationId(source.ApplicationId());
  const auto* other = dynamic_cast<const CZVKQv_XMLUserData*>(&source);
  if (other != nullptr && other->m_unread != nullptr) {
    m_unread = std::make_unique<UnreadChunk>(*other->m_unread);
  } else {
    m_unread.reset();
  }
  return true;
}

void CZVKQv_XMLUserData::DropUnreadText() { m_unread.reset(); }

bool CZVKQv_XMLUserData::Write(XG_BinaryArchive& archive) const {
  if (m_unread != nullptr) {
    return archive.WriteInt(m_unread->version) && archive.WriteInt(m_unread->count) &&
           archive.WriteBytes(m_unread->bytes.size(), m_unread->bytes.data());
  }

  // Made whole before anything is written, so that the length written is
  // the length of the bytes that follow it.
  std::string bytes;
  if (!Root().WriteToUtf8(bytes, true, false, false)) return false;
  const std::size_t length = bytes.size();
  if (length > static_cast<std::size_t>(INT_MAX)) return false;

  return archive.WriteInt(kChunkVersion) && archive.WriteInt(static_cast<int>(length)) &&
         archive.WriteBytes(length, bytes.data());
}

bool CZVKQv_XMLUserData::Read(XG_BinaryArchive& archive) {
  int version = 0;
  if (!archive.ReadInt(version)) return false;
  if (version > kChunkVersion) {
    OnNewerVersion();
    return false;
  }

  Root().Clear();
  DropUnreadText();

  // Version 1 stores a wide string (a count of UTF-16 units, then the units);
  // every other version a byte count and UTF-8 bytes. Both counts are checked
  // against what the archive still holds before anything is allocated.
  int count = 0;
  if (!archive.ReadInt(count) || count < 0) return false;
  const std::uint64_t size =
      static_cast<std::uint64_t>(count) * (version == kWideStringVersion ? 2 : 1);
  if (size > archive.BytesLeft()) return false;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (!bytes.empty() && !archive.ReadBytes(bytes.size(), bytes.data())) return false;
  if (bytes.empty()) return true;

  // Bytes that give no text (bad UTF-8 converts to an empty text) or a text
  // that does not parse are kept as they are instead of a half-built tree.
  std::int64_t read;
  if (version == kWideStringVersion) {
    read = Root().ReadFromStreamSafe(FromUtf16LE(bytes).c_str(), false, true);
  } else {
    read = Root().ReadFromUtf8Safe(reinterpret_cast<const char*>(bytes.data()), bytes.size(), false,
                                   true);
  }
  if (read < 0) {
    Root().Clear();
    m_unread = std::make_unique<UnreadChunk>();
    m_unread->version = version;
    m_unread->count = count;
    m_unread->bytes = std::move(bytes);
  }
  return true;
}
