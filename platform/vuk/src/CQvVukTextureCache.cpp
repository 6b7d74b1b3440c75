/*
 * Finds and writes PNG files for textures in the cache folder of the user. Open only remembers a
 * key and a size and must come first; the file name is then derived from them on each use.
 * HasTexture looks for that file and AddBitmap writes it, creating the folder when needed.
 */
#include "CQvVukTextureCache.h"

#include <COrvexUiDib.h>
#include <pwd.h>
#include <unistd.h>
#include <win32/ImageFiles.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string HomeFolder() {
  // An empty variable counts as unset. The user database comes next, and the current folder is the
  // last resort.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return ".";
}

}  // namespace

CString CQvVukTextureCache::Folder() {
  std::filesystem::path base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != 0) {
    base = cache;
  } else {
    base = std::filesystem::path(HomeFolder()) / ".cache";
  }
  return CString((base / "orvex" / "textures").wstring().c_str());
}

bool CQvVukTextureCache::Open(DWORD key, const CSize& size) {
  // Nothing on disk is touched. Opening again simply replaces the key and the size.
  m_open = true;
  m_key = key;
  m_size = size;
  return true;
}

CString CQvVukTextureCache::FileName() const {
  if (!m_open) return CString();
  char name[64];
  // Key 0x1A2B with size 256 by 128 gives 00001A2B_256x128.png. If either side is not positive the
  // size is left out, giving 00001A2B.png.
  if (m_size.cx > 0 && m_size.cy > 0) {
    std::snprintf(name, sizeof(name), "%08X_%ldx%ld.png", static_cast<unsigned>(m_key),
                  static_cast<long>(m_size.cx), static_cast<long>(m_size.cy));
  } else {
    std::snprintf(name, sizeof(name), "%08X.png", static_cast<unsigned>(m_key));
  }
  return Folder() + L"/" + CString(std::filesystem::path(name).wstring().c_str());
}

bool CQvVukTextureCache::HasTexture() const {
  if (!m_open) return false;
  // With an error code the test returns false on failure instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(FileName().GetString()), error);
}

bool CQvVukTextureCache::AddBitmap(const COrvexUiDib& bitmap) {
  if (!m_open || bitmap.Width() <= 0 || bitmap.Height() <= 0 || bitmap.Bits() == nullptr) {
    return false;
  }
  orvex::DecodedImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  const int bytesPerPixel = bitmap.ColorDepth() / 8;
  // A 32-bit bitmap keeps its alpha as a fourth channel; a 24-bit one is written as plain RGB.
  image.channels = bytesPerPixel == 4 ? 4 : 3;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * image.channels);
  // The bitmap's rows run bottom-up in blue, green, red (alpha); the file's top-down in RGB(A).
  unsigned char* out = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    // In a bitmap of 3 rows, output row 0 reads stored row 2. The step is RowBytes and not width
    // times pixel size, since rows may be padded.
    const BYTE* row = bitmap.Bits() + static_cast<std::size_t>(image.height - 1 - y) * bitmap.RowBytes();
    for (int x = 0; x < image.width; ++x) {
      const BYTE* pixel = row + static_cast<std::size_t>(x) * bytesPerPixel;
      *out++ = pixel[2];
      *out++ = pixel[1];
      *out++ = pixel[0];
      if (image.channels == 4) *out++ = pixel[3];
    }
  }
  const std::filesystem::path file(FileName().GetString());
  std::error_code error;
  // An error here is not examined, because the result of the write below decides what is returned.
  std::filesystem::create_directories(file.parent_path(), error);
  return orvex::WriteImageFile(file.string(), image, nullptr);
}
