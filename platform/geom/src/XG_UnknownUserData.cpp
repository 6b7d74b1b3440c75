#include "XG_UnknownUserData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_UnknownUserData, XG_UserData, "042900E0-80BB-40AD-A175-1D9956DCB67C")

namespace {
// The bytes are read in pieces of this size, so that storage grows only as
// data really arrives and a damaged chunk length never reserves a huge block.
constexpr std::size_t kReadPiece = 64 * 1024;
}  // namespace

XG_UnknownUserData::XG_UnknownUserData() : m_stored_class_id{} {}

XG_UnknownUserData::XG_UnknownUserData(const XG_UnknownUserData& source)
    : XG_UserData(source),
      m_stored_class_id(source.m_stored_class_id),
      m_data_major_version(source.m_data_major_version),
      m_data_minor_version(source.m_data_minor_version),
      m_data(source.m_data) {}

XG_UnknownUserData& XG_UnknownUserData::operator=(const XG_UnknownUserData& source) {
  if (this != &source) {
    XG_UserData::operator=(source);
    m_stored_class_id = source.m_stored_class_id;
    m_data_major_version = source.m_data_major_version;
    m_data_minor_version = source.m_data_minor_version;
    m_data = source.m_data;
  }
  return *this;
}

XG_UnknownUserData::~XG_UnknownUserData() = default;

bool XG_UnknownUserData::SetDataVersion(int major_version, int minor_version) {
  if (major_version < 0 || major_version > 0xFFFF || minor_version < 0 || minor_version > 0xFFFF) {
    return false;
  }
  m_data_major_version = major_version;
  m_data_minor_version = minor_version;
  return true;
}

void XG_UnknownUserData::SetData(const void* bytes, std::size_t count) {
  const auto* first = static_cast<const unsigned char*>(bytes);
  if (first == nullptr) count = 0;
  m_data.assign(first, first + count);
}

bool XG_UnknownUserData::Archive() const { return true; }

bool XG_UnknownUserData::Write(XG_BinaryArchive& archive) const {
  return archive.WriteBytes(m_data.size(), m_data.data());
}

bool XG_UnknownUserData::Read(XG_BinaryArchive& archive) {
  const std::uint64_t left = archive.ChunkBytesLeft();
  // Outside any chunk there is no end to read up to.
  if (left == std::numeric_limits<std::uint64_t>::max()) return false;
  std::vector<unsigned char> bytes;
  std::uint64_t done = 0;
  while (done < left) {
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, left - done));
    bytes.resize(static_cast<std::size_t>(done) + piece);
    if (!archive.ReadBytes(piece, bytes.data() + done)) return false;
    done += piece;
  }
  m_data.swap(bytes);
  return true;
}
