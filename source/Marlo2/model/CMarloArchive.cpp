#include "CMarloArchive.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"  // placeholder bodies

CMarloArchive::CMarloArchive(XG_ArchiveMode mode) : XG_BinaryArchive(mode) {}
CMarloArchive::CMarloArchive(XG_ArchiveMode mode, const void* bytes, std::size_t count)
    : XG_BinaryArchive(mode) {}
CMarloArchive::~CMarloArchive() = default;
std::uint64_t CMarloArchive::CurrentPosition() const { return std::uint64_t(); }
bool CMarloArchive::SeekFromCurrentPosition(int offset) { return bool(); }
bool CMarloArchive::SeekFromStart(std::uint64_t offset) { return bool(); }
bool CMarloArchive::AtEnd() const { return bool(); }
std::uint64_t CMarloArchive::StreamBytesLeft() const { return std::uint64_t(); }
std::size_t CMarloArchive::Read(std::size_t count, void* buffer) { return std::size_t(); }
std::size_t CMarloArchive::Write(std::size_t count, const void* buffer) { return std::size_t(); }
bool CMarloArchive::Flush() { return bool(); }
void CMarloArchive::ToVariant(CQvVukVariant& variant) const {}
bool CMarloArchive::ReadObjectGeometry(COrvexObject* object, const XG_Xform& xform) {
  return bool();
}
bool CanSnapshotGeometry(const COrvexObject* object) { return false; }
bool WriteObjectGeometry(const COrvexObject* object, CMarloArchive& archive,
                         const XG_Xform& xform) {
  return false;
}
