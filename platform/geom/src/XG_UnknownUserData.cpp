/*
 * Carries user data as an uninterpreted block of bytes, together with a stored class id and two
 * pairs of version numbers. Read takes whatever remains in the current chunk, and Write puts the
 * same bytes back without interpreting them. Neither touches the class id or the versions, which
 * have to be set separately.
 */
#include "XG_UnknownUserData.h"

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_UnknownUserData, XG_UserData, "042900E0-80BB-40AD-A175-1D9956DCB67C")

XG_UnknownUserData::XG_UnknownUserData() : m_stored_class_id{} {}

XG_UnknownUserData::XG_UnknownUserData(const XG_UnknownUserData& source)
    : XG_UserData(source),
      m_stored_class_id(source.m_stored_class_id),
      m_data_major_version(source.m_data_major_version),
      m_data_minor_version(source.m_data_minor_version),
      m_chunk_major_version(source.m_chunk_major_version),
      m_chunk_minor_version(source.m_chunk_minor_version),
      m_data(source.m_data) {}

XG_UnknownUserData& XG_UnknownUserData::operator=(const XG_UnknownUserData& source) {
  if (this != &source) {
    // The base assignment does not change the owner, so an attached object stays attached where it
    // was.
    XG_UserData::operator=(source);
    m_stored_class_id = source.m_stored_class_id;
    m_data_major_version = source.m_data_major_version;
    m_data_minor_version = source.m_data_minor_version;
    m_chunk_major_version = source.m_chunk_major_version;
    m_chunk_minor_version = source.m_chunk_minor_version;
    m_data = source.m_data;
  }
  return *this;
}

XG_UnknownUserData::~XG_UnknownUserData() = default;

namespace {

// Both numbers must fit in 16 unsigned bits, 0 to 65535.
bool IsChunkVersion(int major_version, int minor_version) {
  return major_version >= 0 && major_version <= 0xFFFF && minor_version >= 0 &&
         minor_version <= 0xFFFF;
}

}  // namespace

bool XG_UnknownUserData::SetDataVersion(int major_version, int minor_version) {
  // Both numbers are checked before either is stored, so a refused call leaves the old pair
  // intact.
  if (!IsChunkVersion(major_version, minor_version)) return false;
  m_data_major_version = major_version;
  m_data_minor_version = minor_version;
  return true;
}

bool XG_UnknownUserData::SetChunkVersion(int major_version, int minor_version) {
  if (!IsChunkVersion(major_version, minor_version)) return false;
  m_chunk_major_version = major_version;
  m_chunk_minor_version = minor_version;
  return true;
}

void XG_UnknownUserData::SetData(const void* bytes, std::size_t count) {
  const auto* first = static_cast<const unsigned char*>(bytes);
  // A null pointer clears the data whatever count says.
  if (first == nullptr) count = 0;
  m_data.assign(first, first + count);
}

bool XG_UnknownUserData::Archive() const { return true; }

bool XG_UnknownUserData::Write(XG_BinaryArchive& archive) const {
  return archive.WriteBytes(m_data.size(), m_data.data());
}

bool XG_UnknownUserData::Read(XG_BinaryArchive& archive) {
  // Reading into a local buffer keeps the old bytes when the archive fails.
  std::vector<unsigned char> bytes;
  if (!archive.ReadRestOfChunk(bytes)) return false;
  m_data.swap(bytes);
  return true;
}
