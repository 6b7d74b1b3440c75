/*
 * Keeps an image size that must be positive on both axes and stores it, with the custom-size flag,
 * as one version 1.0 chunk whose fields Write and Read take in the same order.
 */
#include "XG_kmfRenderSettings.h"

#include "XG_BinaryArchive.h"

bool XG_kmfRenderSettings::SetImageSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  m_image_width = width;
  m_image_height = height;
  return true;
}

bool XG_kmfRenderSettings::Write(XG_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(XG_CHUNK_KMF_RENDER_SETTINGS, 1, 0)) return false;
  const bool written = archive.WriteBool(m_custom_image_size) && archive.WriteInt(m_image_width) &&
                       archive.WriteInt(m_image_height);
  return archive.EndWriteChunk() && written;
}

bool XG_kmfRenderSettings::Read(XG_BinaryArchive& archive) {
  int major = 0;
  int minor = 0;
  if (!archive.BeginReadChunk(XG_CHUNK_KMF_RENDER_SETTINGS, major, minor)) return false;
  bool custom = false;
  int width = 0;
  int height = 0;
  const bool read = major == 1 && archive.ReadBool(custom) && archive.ReadInt(width) &&
                    archive.ReadInt(height) && width > 0 && height > 0;
  // The chunk is closed even when a field failed, so the archive moves on past it. Members change
  // only after this check, so a refused read keeps the old settings.
  if (!archive.EndReadChunk() || !read) return false;
  m_custom_image_size = custom;
  m_image_width = width;
  m_image_height = height;
  return true;
}
