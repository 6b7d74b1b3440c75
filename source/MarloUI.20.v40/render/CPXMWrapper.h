#pragma once

// The UI plug-in's binding of the image and video library libpxm-6.4.0: it
// reads images and video information, and lets the user choose and store the
// codec options of a render's video (per container type, in the registry;
// the video encoder starts its codec with them). The library is loaded by name
// at first use and never linked; without it every call does nothing and
// answers 0, so reads fail, frame counts are 0 and the codec name says the
// library is missing.
//
// A wrapper that opened a library instance holds the module-wide library lock
// until it is destroyed: one instance exists in the process at a time. The
// lock is re-entrant, so one thread may hold two wrappers.

#include <windows.h>

#include "CZVKString.h"

class COrvexUiDib;
struct PxmInstance;
struct PxmList;

class CPXMWrapper {
 public:
  // A wrapper for reading images and video information.
  CPXMWrapper();
  // A wrapper for choosing the codec options of the video file at the frame
  // rate and size: the frame list holds one placeholder frame of the frame's
  // shape, at most 64 pixels a side whatever the size, made anew in a
  // temporary folder of its own. A size that is not positive makes no
  // placeholder, so no frame list.
  CPXMWrapper(const wchar_t* videoFile, int frameRate, int width, int height);
  // Frees the frame list and the library instance, leaves the lock, and
  // removes the placeholder and its folder.
  ~CPXMWrapper();
  CPXMWrapper(const CPXMWrapper&) = delete;
  CPXMWrapper& operator=(const CPXMWrapper&) = delete;

  // Reads frame frameIndex of a video, or an image, into a 24-bit bitmap of
  // its size. False without the library or when the file cannot be read.
  bool ReadImage(const wchar_t* file, int frameIndex, COrvexUiDib& bitmap);
  // The video's frame count; 0 without the library or for an unreadable file.
  int VideoFrameCount(const wchar_t* file);
  // The frame size (and, when asked, bits per pixel): for a wrapper made for a
  // video, the size it was made with and 24 bits, once its placeholder exists;
  // otherwise that of the first frame file, read. False when there is none.
  bool ImageInfo(int& width, int& height, int* third = nullptr);

  // The library's container format of the video file; when it recognises none,
  // the format of the file's extension; else the no-format number.
  int ContainerFormat();
  // "AVI", "MPG", "MP4", "WMV" or "OGV" for the format the library reports
  // for the video file; empty otherwise.
  CZVKString ContainerName();

  // Applies the container's defaults, then the options stored for it.
  bool LoadOptions();
  // Shows the library's codec dialog and stores what the person chose.
  bool EditOptions(bool loadFirst);
  // The name of the codec the current options select; a text that says why
  // when there is none to say.
  CZVKString CodecName();
  // Whether the library lists any codec for the container at the frame size.
  bool IsCodecListed();
  // The list's name of the codec the instance has.
  bool CurrentCodecListName(CZVKString& name);

 private:
  bool Open();
  void TranslateTexts();
  bool BuildFrameList();
  CZVKString MakePlaceholderImage(int width, int height);
  void ApplyFormatDefaults();
  unsigned int OgvDefaultCodec();
  CZVKString OptionsKey();
  void StoreOptions();
  void RemovePlaceholder();

  CZVKString m_firstFrameFile;
  CZVKString m_secondName;
  int m_frameRate = 0;
  int m_firstFrame = 0;
  int m_lastFrame = 0;
  // Frame n's file: the placeholder for every n (the list holds one frame).
  CZVKString m_frameNamePattern;
  CZVKString m_videoFile;
  PxmInstance* m_pxm = nullptr;
  PxmList* m_frameList = nullptr;
  // The folder this wrapper made for its placeholder; empty when none.
  CZVKString m_placeholderFolder;
  // The frame size of a wrapper made for a video; 0 otherwise.
  int m_frameWidth = 0;
  int m_frameHeight = 0;
};

// The library's name as the wrapper loads it; tests in a process of their own
// may name another (missing) one before the first use. The name is copied.
void MarloSetPxmLibraryName(const wchar_t* name);
