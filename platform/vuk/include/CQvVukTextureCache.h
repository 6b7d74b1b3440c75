#pragma once

// The kit's cache of texture pictures made at some cost (a frame taken out of
// a video, say): one PNG file per key and size in the cache folder, kept
// between runs. The key stands for everything the picture depends on; a
// caller that changes what a picture would show changes the key.
//
//   CQvVukTextureCache cache;
//   cache.Open(key, CSize());
//   if (!cache.HasTexture()) cache.AddBitmap(bitmap);
//   use(cache.FileName());

#include <afx.h>
#include <mfc/CRect.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class COrvexUiDib;

class ORVEX_EXPORT CQvVukTextureCache {
 public:
  CQvVukTextureCache() = default;

  // $XDG_CACHE_HOME/orvex/textures when that variable is set and not empty,
  // else ~/.cache/orvex/textures.
  static CString Folder();

  // Opens the entry of the key for a picture of that size; an empty size
  // stands for "whatever size the picture has". Always succeeds; nothing is
  // made on disk until AddBitmap.
  bool Open(DWORD key, const CSize& size);
  bool IsOpen() const { return m_open; }
  // Whether the open entry's file exists.
  bool HasTexture() const;
  // Writes the bitmap as the open entry's file (replacing an older one whole,
  // never leaving half a file); makes the folder when needed. False when no
  // entry is open, the bitmap is empty or the file cannot be written.
  bool AddBitmap(const COrvexUiDib& bitmap);
  // The open entry's file (whether it exists yet or not); empty when no entry is open.
  CString FileName() const;

 private:
  bool m_open = false;
  DWORD m_key = 0;
  CSize m_size;
};
