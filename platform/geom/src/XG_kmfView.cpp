/*
 * Stores a view as one chunk holding its viewport object, name and target, read back in that same
 * order and only from major version 1.
 */
#include "XG_kmfView.h"

#include "XG_BinaryArchive.h"

bool XG_kmfView::Write(XG_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(XG_CHUNK_KMF_VIEW, 1, 0)) return false;
  const bool written =
      archive.WriteObject(m_vp) && archive.WriteString(m_name) && archive.WritePoint(m_target);
  // EndWriteChunk comes first so that a failed field still closes the chunk; the failure is
  // reported all the same.
  return archive.EndWriteChunk() && written;
}

bool XG_kmfView::Read(XG_BinaryArchive& archive) {
  int major = 0;
  int minor = 0;
  if (!archive.BeginReadChunk(XG_CHUNK_KMF_VIEW, major, minor)) return false;
  XG_wString name;
  XG_3dPoint target;
  const bool read = major == 1 && archive.ReadObject(m_vp) && archive.ReadString(name) &&
                    archive.ReadPoint(target);
  if (!archive.EndReadChunk() || !read) return false;
  m_name = name;
  m_target = target;
  return true;
}
