#pragma once

// User data whose class this process does not know (its plug-in is not
// loaded). The archive reader keeps it in this form so that nothing is lost:
// the stored class id, ids, copy count and host transform, and the bytes of
// its data chunk exactly as they were stored. Writing it produces the same
// user-data chunk again, byte for byte, so a model passes through a session
// without the plug-in unharmed.
//
// User data that came in a user-data chunk of a newer layout (a major version
// other than 1), whose record this reader cannot take apart, is kept whole:
// the chunk's version and its whole body are the data, and it is written back
// as that same chunk. It has no stored class id; its user-data id is a new one
// that only tells it apart on its owner, and it travels with copies.

#include <windows.h>

#include <cstddef>
#include <vector>

#include <win32/OrvexExport.h>

#include "XG_UserData.h"

class ORVEX_EXPORT XG_UnknownUserData : public XG_UserData {
  XG_OBJECT_DECLARE(XG_UnknownUserData);

 public:
  // Nil stored class id, data chunk version 1.0, no bytes.
  XG_UnknownUserData();
  XG_UnknownUserData(const XG_UnknownUserData& source);
  XG_UnknownUserData& operator=(const XG_UnknownUserData& source);
  ~XG_UnknownUserData() override;

  // The class id the data was stored under; written in place of this class's
  // own id.
  const GUID& StoredClassId() const { return m_stored_class_id; }
  void SetStoredClassId(const GUID& id) { m_stored_class_id = id; }

  // The version of the data chunk it came in (0 to 65535 each).
  int DataMajorVersion() const { return m_data_major_version; }
  int DataMinorVersion() const { return m_data_minor_version; }
  // False (nothing changed) for a version outside 0 to 65535.
  bool SetDataVersion(int major_version, int minor_version);

  // The version of the user-data chunk it came in: 1.0, or a newer layout's
  // version, and then the data is the whole body of that chunk.
  int ChunkMajorVersion() const { return m_chunk_major_version; }
  int ChunkMinorVersion() const { return m_chunk_minor_version; }
  bool KeepsWholeChunk() const { return m_chunk_major_version != 1; }
  // False (nothing changed) for a version outside 0 to 65535.
  bool SetChunkVersion(int major_version, int minor_version);

  // The body of the data chunk as stored (of the whole user-data chunk when
  // KeepsWholeChunk).
  const std::vector<unsigned char>& Data() const { return m_data; }
  void SetData(const void* bytes, std::size_t count);

  // Always kept with its owner.
  bool Archive() const override;
  // The stored bytes as they are.
  bool Write(XG_BinaryArchive& archive) const override;
  // Everything left in the open chunk; false when no chunk is open.
  bool Read(XG_BinaryArchive& archive) override;

 private:
  GUID m_stored_class_id;
  int m_data_major_version = 1;
  int m_data_minor_version = 0;
  int m_chunk_major_version = 1;
  int m_chunk_minor_version = 0;
  std::vector<unsigned char> m_data;
};
