/*
 * Binds the libpxm library by name at run time and wraps one session of it, chiefly to choose,
 * keep and report a video file's codec options. A wrapper built for a video opens the session,
 * draws a small placeholder picture and makes it the frame list that the option methods require.
 * Options travel from the library's dialog into the registry, under a key per container, and back
 * again over that container's defaults. The image library lock is held from a successful open
 * until destruction. Without the library, methods answer false, zero or a message text.
 */
#include "render/CPXMWrapper.h"

#include <COrvexApp.h>
#include <COrvexUiDib.h>
// Bound by name at run time, never linked.
#define PXM_BIND_BY_NAME
#include <libpxm.h>
#include <PxmStoredOptions.h>
#include <afx.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZVKAllocator.h"
#include "ZVKNumberedFileSequence.h"
#include "ZVKRegistryKey.h"
#include "module/MarloUIModuleObjects.h"
#include "shell/CMarloUI.h"

namespace {

constexpr UINT kCodecNotListedText = 13026;
constexpr UINT kNoLibraryText = 13063;
constexpr UINT kNoFramesText = 13064;

// The placeholder frame of a video's codec options: the frame's shape at most
// this many pixels a side; and the frames' colour depth.
constexpr int kLargestPlaceholderSide = 64;
constexpr int kFrameBitsPerPixel = 24;

// The library: one handle for the module, tried once.
// The name is copied: a caller's string need not outlive the first use.
std::wstring& LibraryName() {
  // A local static is constructed on the first call, so the name can be set or read even while
  // other files' globals are still being initialised.
  static std::wstring name = L"libpxm-6.4.0.dll";
  return name;
}
bool g_libraryTried = false;
HMODULE g_library = nullptr;

// The tried flag is set before loading, so a failed load is not repeated on later calls. The
// handle is never released here, which keeps the bound entry points valid.
HMODULE Library() {
  if (!g_libraryTried) {
    g_libraryTried = true;
    g_library = LoadLibraryW(LibraryName().c_str());
  }
  return g_library;
}

// An entry point, looked up the first time it is called; what the lookup found
// (possibly nothing) stays bound.
template <class Fn>
struct Entry {
  const char* name;
  Fn fn = nullptr;
  bool looked = false;

  // Marks the entry as looked up before trying, so an absent library or function costs one lookup
  // and then stays null.
  Fn Get() {
    if (!looked) {
      looked = true;
      if (HMODULE library = Library()) fn = reinterpret_cast<Fn>(GetProcAddress(library, name));
    }
    return fn;
  }
};

// Calls the entry point; a missing one does nothing and answers 0.
template <class R, class... Params, class... Args>
R Call(Entry<R (*)(Params...)>& entry, Args... args) {
  // The arguments convert to the entry's own parameter types here. The fallback R() is null for a
  // pointer, 0 for a number and nothing for void, which is why a missing PxmCreate makes Open fail
  // cleanly instead of crashing.
  if (auto fn = entry.Get()) return fn(args...);
  return R();
}

// Makes a variable with the function's own name, typed by the header's matching Fn type and looked
// up by that same spelling. A library function used through Call needs its line in this list.
#define PXM_ENTRY(name) Entry<name##Fn> name{#name};
PXM_ENTRY(PxmCreate)
PXM_ENTRY(PxmFree)
PXM_ENTRY(PxmTranslate)
PXM_ENTRY(PxmSetFormatPreset)
PXM_ENTRY(PxmGetFileFmt)
PXM_ENTRY(PxmGetFileInfo)
PXM_ENTRY(PxmImgCreate)
PXM_ENTRY(PxmImgFree)
PXM_ENTRY(PxmImgGetInfo)
PXM_ENTRY(PxmImgGetPixelRGB)
PXM_ENTRY(PxmSimpleReadImage)
PXM_ENTRY(PxmSimpleWriteImage)
PXM_ENTRY(PxmDIBToImg)
PXM_ENTRY(PxmListCreate)
PXM_ENTRY(PxmListAdd)
PXM_ENTRY(PxmListFree)
PXM_ENTRY(PxmListGetFrameCount)
PXM_ENTRY(PxmCodecsVideoCreate)
PXM_ENTRY(PxmCodecsGetCount)
PXM_ENTRY(PxmCodecsGetInfo)
PXM_ENTRY(PxmCodecsFree)
PXM_ENTRY(PxmVideoSetFileName)
PXM_ENTRY(PxmVideoSetFileFormat)
PXM_ENTRY(PxmVideoSetFormat)
PXM_ENTRY(PxmVideoSetFrameRate)
PXM_ENTRY(PxmVideoGetFrameRate)
PXM_ENTRY(PxmVideoSetKeepDuration)
PXM_ENTRY(PxmVideoGetKeepDuration)
PXM_ENTRY(PxmVideoSetCodec)
PXM_ENTRY(PxmVideoGetCodec)
PXM_ENTRY(PxmVideoGetCodecName)
PXM_ENTRY(PxmVideoSetCodecData)
PXM_ENTRY(PxmVideoGetCodecData)
PXM_ENTRY(PxmVideoSetBitRate)
PXM_ENTRY(PxmVideoGetBitRate)
PXM_ENTRY(PxmVideoSetQuality)
PXM_ENTRY(PxmVideoGetQuality)
PXM_ENTRY(PxmVideoSetKeyFrameRate)
PXM_ENTRY(PxmVideoGetKeyFrameRate)
PXM_ENTRY(PxmVideoSetAspectRatio)
PXM_ENTRY(PxmVideoGetAspectRatio)
PXM_ENTRY(PxmVideoHasCodecDlg)
PXM_ENTRY(PxmVideoShowCodecDlg)
#undef PXM_ENTRY

struct Container {
  int format;
  const wchar_t* name;
};

// The names serve twice: as file extensions to compare with, and as the end of the registry key
// the options are stored under. Renaming one therefore also detaches the options already stored
// for that container.
const Container kContainers[] = {
    {PXM_FORMAT_AVI, L"AVI"}, {PXM_FORMAT_MPG, L"MPG"}, {PXM_FORMAT_MP4, L"MP4"},
    {PXM_FORMAT_WMV, L"WMV"}, {PXM_FORMAT_OGV, L"OGV"},
};

const wchar_t* ContainerNameOf(int format) {
  for (const Container& container : kContainers) {
    if (container.format == format) return container.name;
  }
  return nullptr;
}

// The container of a file's extension (ignoring case); MPEG is MPG's too.
int FormatOfExtension(const CZVKString& file) {
  // Searches from the right, so "clip.old.mp4" counts as MP4. A dot in a folder name does no harm:
  // "a.b/clip" yields "b/clip", which matches no container.
  const int dot = file.ReverseFind(L'.');
  if (dot < 0) return PXM_NO_FORMAT;
  const CZVKString extension = file.Mid(dot + 1, file.Length());
  if (extension.EqualsNoCase(L"MPEG")) return PXM_FORMAT_MPG;
  for (const Container& container : kContainers) {
    if (extension.EqualsNoCase(container.name)) return container.format;
  }
  return PXM_NO_FORMAT;
}

// Lines of a bitmap, for the placeholder's cross.
void DrawLine(COrvexUiDib& bitmap, int x0, int y0, int x1, int y1, COLORREF color) {
  // Integer error stepping that handles every direction, with both end points drawn. From (0,0) to
  // (3,1), dx is 3, dy is -1 and the error starts at 2; the pixels are (0,0), (1,0), (2,1) and
  // (3,1). Equal end points draw one pixel and return, as happens with a side one pixel long.
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    bitmap.SetPixel(x0, y0, color);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// A folder of this process's own in the temporary folder, made for one
// wrapper: another process, or another wrapper, never shares its files.
CZVKString MakePrivateFolder() {
  wchar_t temp[MAX_PATH] = L"";
  // A result of MAX_PATH or more means the path did not fit and the buffer cannot be used; 0 means
  // the call failed.
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return CZVKString();
  CZVKString base(temp);
  base.TrimRightAny(L"\\/");
  // Kept across calls, so wrappers of one process get different numbers. A leftover folder with
  // the same name just moves on to the next number, up to 100 tries, while another kind of error
  // gives up at once with an empty path.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    CZVKString folder;
    folder.Format(L"%S/marlo-pxm-%u-%u", base.AsWide(), static_cast<unsigned>(::getpid()),
                  ++counter);
    if (CreateDirectoryW(folder.AsWide(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return CZVKString();
  }
  return CZVKString();
}

}  // namespace

// Takes effect only before the first library call: from then on the handle, or the failure to get
// one, is kept and the name is not read again.
void MarloSetPxmLibraryName(const wchar_t* name) { LibraryName() = name != nullptr ? name : L""; }

CPXMWrapper::CPXMWrapper() { Open(); }

// The order matters: Open needs the video file and frame rate already set, the placeholder is
// written through the opened library, and the frame list is built from the placeholder. If a step
// fails the object still exists, but without a frame list, and the option methods refuse to work.
CPXMWrapper::CPXMWrapper(const wchar_t* videoFile, int frameRate, int width, int height)
    : m_frameRate(frameRate), m_videoFile(videoFile), m_frameWidth(width), m_frameHeight(height) {
  if (!Open()) return;
  m_firstFrameFile = MakePlaceholderImage(width, height);
  m_frameNamePattern = m_firstFrameFile;
  if (m_firstFrameFile.Length() != 0) BuildFrameList();
}

CPXMWrapper::~CPXMWrapper() {
  // The list goes before the session it was made for, and the lock is released last. A null m_pxm
  // means Open already gave the lock back, so unlocking here again would unbalance it.
  if (m_pxm != nullptr) {
    if (m_frameList != nullptr) Call(PxmListFree, m_frameList);
    m_frameList = nullptr;
    Call(PxmFree, m_pxm);
    m_pxm = nullptr;
    g_marloImageLibraryLock.Unlock();
  }
  RemovePlaceholder();
}

bool CPXMWrapper::Open() {
  // An open session is left alone, so the lock is taken once per wrapper and the destructor's
  // single unlock matches it.
  if (m_pxm != nullptr) return false;
  g_marloImageLibraryLock.Lock();
  m_pxm = Call(PxmCreate);
  if (m_pxm == nullptr) {
    g_marloImageLibraryLock.Unlock();
    return false;
  }
  TranslateTexts();
  Call(PxmSetFormatPreset, m_pxm, 0, 1);
  Call(PxmVideoSetKeepDuration, m_pxm, -1);
  // Paths reach the library as UTF-8, as they reach the file system.
  Call(PxmVideoSetFileName, m_pxm, m_videoFile.AsNarrow());
  Call(PxmVideoSetFrameRate, m_pxm, static_cast<double>(m_frameRate));
  return true;
}

void CPXMWrapper::TranslateTexts() {
  // The library finds a text by its exact English spelling, leading space included, so " h" and
  // "h" need separate entries although they share one translation.
  static const struct {
    const char* english;
    UINT id;
  } kTexts[] = {{"Clear List", 13028}, {" d", 13031},    {" h", 13032}, {" min", 13033},
                {" sec", 13034},       {" msec", 13059}, {"h", 13032},  {"m", 13060},
                {"s", 13061},          {"ms", 13062}};
  for (const auto& text : kTexts) {
    const CZVKString localised = MarloUI().LocalizedString(text.id);
    Call(PxmTranslate, text.english, localised.AsNarrow());
  }
}

// Passes the frame size to the library, then adds the frames from m_firstFrame to m_lastFrame,
// both included. A last frame below the first gives an empty list and still answers true, so
// EditOptions and CodecName check the frame count themselves.
bool CPXMWrapper::BuildFrameList() {
  if (m_pxm == nullptr) return false;
  int width = 0;
  int height = 0;
  if (!ImageInfo(width, height)) return false;
  Call(PxmVideoSetFormat, m_pxm, width, height, 24);
  m_frameList = Call(PxmListCreate);
  if (m_frameList == nullptr) return false;
  const ZVKNumberedFileSequence frames(m_frameNamePattern.AsWide());
  for (int n = m_firstFrame; n <= m_lastFrame; ++n) {
    CZVKString frame;
    frames.GetExistingFileName(n, frame);
    Call(PxmListAdd, m_frameList, frame.AsNarrow(), 8, 0, 0);
  }
  return true;
}

CZVKString CPXMWrapper::MakePlaceholderImage(int frameWidth, int frameHeight) {
  // Made anew every time, in a folder of this wrapper's own: a file left by
  // another process or planted there never decides anything.
  m_placeholderFolder = MakePrivateFolder();
  // Returning here or later with an empty path leaves m_placeholderFolder set, so the destructor
  // still removes the folder.
  if (m_placeholderFolder.Length() == 0 || frameWidth <= 0 || frameHeight <= 0)
    return CZVKString();
  // The frame's shape, at most kLargestPlaceholderSide pixels a side: the
  // frame size is the wrapper's own (ImageInfo), so a frame of any size costs
  // a small picture.
  const int longer = std::max(frameWidth, frameHeight);
  // Scales a side by 64 over the longer one: 1920 x 1080 becomes 64 x 36. The product is taken in
  // long long so that a huge side cannot overflow, and the minimum of 1 keeps a very flat frame
  // drawable: 4000 x 10 would otherwise get a height of 0.
  const auto side = [longer](int frameSide) {
    if (longer <= kLargestPlaceholderSide) return frameSide;
    return std::max(1, static_cast<int>(static_cast<long long>(frameSide) *
                                        kLargestPlaceholderSide / longer));
  };
  const int width = side(frameWidth);
  const int height = side(frameHeight);
  COrvexUiDib bitmap;
  if (!bitmap.CreateDib(width, height, 24, 0, nullptr)) return CZVKString();
  const COLORREF black = RGB(0, 0, 0);
  const int right = width - 1;
  const int top = height - 1;
  DrawLine(bitmap, 0, 0, right, 0, black);
  DrawLine(bitmap, right, 0, right, top, black);
  DrawLine(bitmap, right, top, 0, top, black);
  DrawLine(bitmap, 0, top, 0, 0, black);
  // Bitmap rows run bottom-up: row 0 is the bottom.
  DrawLine(bitmap, 0, 0, right, top, black);
  DrawLine(bitmap, right, 0, 0, top, black);
  // RemovePlaceholder deletes this same name. The two must stay equal, because a folder that still
  // holds a file cannot be removed.
  const CZVKString path = m_placeholderFolder + L"/zvktemp00.bmp";
  PxmImage* image = Call(PxmImgCreate);
  // Stops at the first failing step, and the image is freed afterwards in either case. The path is
  // returned only when the picture was really written.
  const bool written =
      image != nullptr &&
      Call(PxmDIBToImg, image, width, height, 24, static_cast<const void*>(bitmap.Bits())) ==
          PXM_OK &&
      Call(PxmSimpleWriteImage, image, path.AsNarrow(), PXM_NO_FORMAT, 2147483647.0) == PXM_OK;
  if (image != nullptr) Call(PxmImgFree, image);
  return written ? path : CZVKString();
}

void CPXMWrapper::RemovePlaceholder() {
  if (m_placeholderFolder.Length() == 0) return;
  DeleteFileW((m_placeholderFolder + L"/zvktemp00.bmp").AsWide());
  RemoveDirectoryW(m_placeholderFolder.AsWide());
  // The emptied path makes a second call return at once.
  m_placeholderFolder.Truncate(0);
}

// Replaces the bitmap with the given frame of the file, as 24-bit pixels. On a failed read the
// bitmap is untouched; a read that reports no size also leaves it untouched but answers true.
bool CPXMWrapper::ReadImage(const wchar_t* file, int frameIndex, COrvexUiDib& bitmap) {
  if (m_pxm == nullptr) return false;
  PxmImage* image = Call(PxmImgCreate);
  if (image == nullptr) return false;
  if (Call(PxmSimpleReadImage, CZVKString(file).AsNarrow(), frameIndex, image) != PXM_OK) {
    Call(PxmImgFree, image);
    return false;
  }
  PxmImageInfo info{};
  Call(PxmImgGetInfo, image, &info);
  if (info.width > 0 && info.height > 0) {
    bitmap.DestroyDib();
    bitmap.CreateDib(info.width, info.height, 24, 0, nullptr);
    // Library rows run top-down, bitmap rows bottom-up.
    for (int y = 0; y < info.height; ++y) {
      for (int x = 0; x < info.width; ++x) {
        const unsigned int rgb = Call(PxmImgGetPixelRGB, image, x, y);
        // In a picture 10 rows high, library row 0 goes to bitmap row 9 and row 9 to row 0. The
        // library's pixel carries red in its lowest byte, then green, then blue.
        bitmap.SetPixel(x, info.height - 1 - y,
                        RGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF), -1);
      }
    }
  }
  Call(PxmImgFree, image);
  return true;
}

int CPXMWrapper::VideoFrameCount(const wchar_t* file) {
  if (m_pxm == nullptr) return 0;
  // Zeroed first, so the count is 0 when the entry point is missing.
  PxmFileInfo info{};
  Call(PxmGetFileInfo, CZVKString(file).AsNarrow(), 0, &info, 0, 0);
  return info.frameCount;
}

// A wrapper given a frame size answers with that size, not the placeholder's: a 1920 x 1080 video
// reports exactly that although its picture is 64 x 36. Otherwise the first frame's file is read.
// On false the outputs may be unchanged, so callers set them to 0 beforehand.
bool CPXMWrapper::ImageInfo(int& width, int& height, int* third) {
  if (m_frameWidth > 0 && m_frameHeight > 0) {
    // Without its placeholder the wrapper has no frame list to describe.
    if (m_firstFrameFile.Length() == 0) return false;
    width = m_frameWidth;
    height = m_frameHeight;
    if (third != nullptr) *third = kFrameBitsPerPixel;
    return true;
  }
  PxmImage* image = Call(PxmImgCreate);
  if (image == nullptr) return false;
  bool read = Call(PxmSimpleReadImage, m_firstFrameFile.AsNarrow(), 0, image) == PXM_OK;
  if (read) {
    PxmImageInfo info{};
    read = Call(PxmImgGetInfo, image, &info) == PXM_OK;
    width = info.width;
    height = info.height;
    if (third != nullptr) *third = info.bitsPerPixel;
  }
  Call(PxmImgFree, image);
  return read;
}

// The library's own answer comes first; the file's extension decides only when the library reports
// no format.
int CPXMWrapper::ContainerFormat() {
  const int format = Call(PxmGetFileFmt, m_pxm, m_videoFile.AsNarrow());
  if (format == PXM_NO_FORMAT) return FormatOfExtension(m_videoFile);
  // Without the library the answer is 0, which names no container either.
  return format == 0 ? PXM_NO_FORMAT : format;
}

// Relies on the library's answer alone, without ContainerFormat's fallback to the extension. The
// name can thus be empty while ContainerFormat still finds a container; LoadOptions then stays
// with the defaults and EditOptions answers false.
CZVKString CPXMWrapper::ContainerName() {
  const wchar_t* name = ContainerNameOf(Call(PxmGetFileFmt, m_pxm, m_videoFile.AsNarrow()));
  return name != nullptr ? CZVKString(name) : CZVKString();
}

CZVKString CPXMWrapper::OptionsKey() { return CZVKString(kPxmStoredOptionsKey) + ContainerName(); }

// Takes the first codec the library lists for OGV at this frame size, or 0 when there is none.
unsigned int CPXMWrapper::OgvDefaultCodec() {
  int width = 0;
  int height = 0;
  ImageInfo(width, height);
  unsigned int codec = 0;
  PxmCodecs* codecs = Call(PxmCodecsVideoCreate, PXM_FORMAT_OGV, width, height, 24);
  PxmCodecInfo info{};
  if (Call(PxmCodecsGetCount, codecs) > 0 && Call(PxmCodecsGetInfo, codecs, 0, &info) == PXM_OK) {
    codec = info.codec;
  }
  if (codecs != nullptr) Call(PxmCodecsFree, codecs);
  return codec;
}

void CPXMWrapper::ApplyFormatDefaults() {
  const int format = ContainerFormat();
  Call(PxmVideoSetFileFormat, m_pxm, format);
  switch (format) {
    case PXM_FORMAT_AVI:
      Call(PxmSetFormatPreset, m_pxm, 4, 1);
      Call(PxmVideoSetCodec, m_pxm, PXM_CODEC_DIB);
      break;
    case PXM_FORMAT_MPG: Call(PxmSetFormatPreset, m_pxm, 6, 1); break;
    case PXM_FORMAT_MP4: Call(PxmSetFormatPreset, m_pxm, 7, 1); break;
    case PXM_FORMAT_WMV: Call(PxmSetFormatPreset, m_pxm, 8, 1); break;
    case PXM_FORMAT_OGV: Call(PxmVideoSetCodec, m_pxm, OgvDefaultCodec()); break;
    default: break;
  }
  int width = 0;
  int height = 0;
  // Set after the preset, so the wrapper's frame size is what remains.
  if (ImageInfo(width, height)) Call(PxmVideoSetFormat, m_pxm, width, height, 24);
}

// Sets the container's defaults first and lays the stored values over them, so a value missing
// from the registry keeps its default. True means the library is set up for a known container, not
// that stored options were found.
bool CPXMWrapper::LoadOptions() {
  if (m_pxm == nullptr || m_frameList == nullptr) return false;
  const int format = ContainerFormat();
  if (format == PXM_NO_FORMAT) return false;
  ApplyFormatDefaults();
  const CZVKString name = ContainerName();
  DWORD codec = 0;
  // The stored codec marks whether options exist at all; without it the other values are not read.
  if (name.Length() == 0 || !ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, OptionsKey(),
                                                   kPxmStoredCodec, codec)) {
    return true;
  }
  const CZVKString key = OptionsKey();
  Call(PxmVideoSetFileFormat, m_pxm, format);
  Call(PxmVideoSetCodec, m_pxm, static_cast<unsigned int>(codec));
  DWORD rate = 0;
  DWORD minimum = 0;
  DWORD maximum = 0;
  // The three bit rates are applied together or not at all, so a partly stored set never mixes
  // with the defaults.
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredBitRate, rate) &&
      ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredBitRateMin, minimum) &&
      ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredBitRateMax, maximum)) {
    Call(PxmVideoSetBitRate, m_pxm, static_cast<int>(rate), static_cast<int>(minimum),
         static_cast<int>(maximum));
  }
  int width = 0;
  int height = 0;
  ImageInfo(width, height);
  Call(PxmVideoSetFormat, m_pxm, width, height, 24);
  // The rate comes from the wrapper, not from the frame rate text that StoreOptions writes.
  Call(PxmVideoSetFrameRate, m_pxm, static_cast<double>(m_frameRate));
  DWORD value = 0;
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredKeepDuration, value)) {
    Call(PxmVideoSetKeepDuration, m_pxm, static_cast<int>(value));
  }
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredAspectRatio, value)) {
    Call(PxmVideoSetAspectRatio, m_pxm, static_cast<int>(value));
  }
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredQuality, value)) {
    Call(PxmVideoSetQuality, m_pxm, static_cast<double>(value));
  }
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredKeyframeRate, value)) {
    Call(PxmVideoSetKeyFrameRate, m_pxm, static_cast<int>(value));
  }
  DWORD size = 0;
  BYTE* data = nullptr;
  DWORD count = 0;
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, kPxmStoredPrivateDataSize, size) &&
      size != 0 &&
      ZVKRegistryKey::ReadBinary(HKEY_CURRENT_USER, key, kPxmStoredPrivateData, data, count)) {
    // The stored size may claim more than the stored bytes hold.
    Call(PxmVideoSetCodecData, m_pxm, static_cast<const void*>(data),
         static_cast<int>(size < count ? size : count));
  }
  // Tested apart from the reads above, so a buffer is released whether or not the condition held.
  if (data != nullptr) ZVKFree(data);
  return true;
}

void CPXMWrapper::StoreOptions() {
  const CZVKString key = OptionsKey();
  // Values are stored as unsigned 32-bit numbers. A negative one survives the trip: -1 is stored
  // as 0xFFFFFFFF, and LoadOptions' cast to int makes it -1 again.
  auto write = [&key](const wchar_t* name, long long value) {
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, name, static_cast<DWORD>(value));
  };
  write(kPxmStoredCodec, Call(PxmVideoGetCodec, m_pxm));
  // Rounds to the nearest whole number, as the registry value holds no fraction: 74.6 is stored as
  // 75.
  write(kPxmStoredQuality, static_cast<long long>(Call(PxmVideoGetQuality, m_pxm) + 0.5));
  write(kPxmStoredKeyframeRate, Call(PxmVideoGetKeyFrameRate, m_pxm));
  write(kPxmStoredKeepDuration, Call(PxmVideoGetKeepDuration, m_pxm));
  write(kPxmStoredAspectRatio, Call(PxmVideoGetAspectRatio, m_pxm));
  int rate = 0;
  int minimum = 0;
  int maximum = 0;
  Call(PxmVideoGetBitRate, m_pxm, &rate, &minimum, &maximum);
  write(kPxmStoredBitRate, rate);
  write(kPxmStoredBitRateMin, minimum);
  write(kPxmStoredBitRateMax, maximum);
  CZVKString frameRate;
  frameRate.Format(L"%f", Call(PxmVideoGetFrameRate, m_pxm));
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, key, kPxmStoredFrameRate, frameRate);
  // The first call, without a buffer, asks for the size; the second fills a buffer of that size.
  // With no data the size is stored as 0, which makes LoadOptions ignore bytes left from an
  // earlier codec.
  const int size = Call(PxmVideoGetCodecData, m_pxm, static_cast<void*>(nullptr), 0);
  write(kPxmStoredPrivateDataSize, size > 0 ? size : 0);
  if (size > 0) {
    std::vector<BYTE> data(static_cast<size_t>(size));
    Call(PxmVideoGetCodecData, m_pxm, static_cast<void*>(data.data()), size);
    ZVKRegistryKey::WriteBinary(HKEY_CURRENT_USER, key, kPxmStoredPrivateData, data.data(),
                                static_cast<DWORD>(size));
  }
}

// Shows the library's codec dialog and stores what was chosen. False means that there are no
// frames, no dialog, no choice, or a container without a name. With loadFirst false the dialog
// starts from the library's current settings instead of the stored ones.
bool CPXMWrapper::EditOptions(bool loadFirst) {
  if (m_pxm == nullptr || m_frameList == nullptr ||
      Call(PxmListGetFrameCount, m_frameList) == 0) {
    return false;
  }
  if (loadFirst) LoadOptions();
  if (Call(PxmVideoHasCodecDlg, m_pxm) == 0) return false;
  int chosen = 0;
  {
    // The library's dialog runs as a library module's would.
    AFX_MODULE_STATE* state = AfxGetModuleState();
    // The flag belongs to the whole module state, so its former value is put back as soon as the
    // dialog closes.
    const BOOL wasLibrary = state->m_bDLL;
    state->m_bDLL = TRUE;
    chosen = Call(PxmVideoShowCodecDlg, m_pxm, m_frameList, static_cast<void*>(nullptr));
    state->m_bDLL = wasLibrary;
  }
  if (chosen == 0 || chosen == PXM_NO_FORMAT) return false;
  if (ContainerName().Length() == 0) return false;
  StoreOptions();
  // Reading the options back puts the library in the state that a later load will produce, and the
  // check below judges that state.
  LoadOptions();
  if (IsCodecListed()) return true;
  MessageBoxW(nullptr, MarloUI().LocalizedString(kCodecNotListedText, true).AsWide(),
              L"Marlo Video Encoder", MB_OK | MB_ICONERROR);
  // The retry starts from the container's defaults; loading the stored options would bring back
  // the choice just refused. The dialog returns until a choice passes or the user leaves it.
  ApplyFormatDefaults();
  return EditOptions(false);
}

// Without a frame list, or with an empty one, the answer is a localised message in place of a
// codec name. Otherwise the stored options are loaded first, which overwrites settings made in the
// library but not stored.
CZVKString CPXMWrapper::CodecName() {
  if (m_pxm == nullptr || m_frameList == nullptr) return MarloUI().LocalizedString(kNoLibraryText);
  if (Call(PxmListGetFrameCount, m_frameList) == 0) return MarloUI().LocalizedString(kNoFramesText);
  LoadOptions();
  char buffer[256] = "";
  Call(PxmVideoGetCodecName, m_pxm, buffer, static_cast<int>(sizeof buffer));
  CZVKString name(buffer);
  // When the library cannot name the codec, the name from its codec list is used if there is one;
  // otherwise the library's own answer stands.
  if (name.Length() == 0 || name.EqualsNoCase(L"Unknown Codec")) {
    CZVKString listed;
    if (CurrentCodecListName(listed) && listed.Length() != 0) name = listed;
  }
  return name;
}

bool CPXMWrapper::IsCodecListed() {
  if (m_pxm == nullptr || m_frameList == nullptr) return false;
  const int format = ContainerFormat();
  int width = 0;
  int height = 0;
  int third = 0;
  ImageInfo(width, height, &third);
  PxmCodecs* codecs = Call(PxmCodecsVideoCreate, format, width, height, third);
  bool listed = false;
  const int count = Call(PxmCodecsGetCount, codecs);
  for (int i = 0; i < count && !listed; ++i) {
    PxmCodecInfo info{};
    listed = Call(PxmCodecsGetInfo, codecs, i, &info) == PXM_OK && info.format == format;
  }
  if (codecs != nullptr) Call(PxmCodecsFree, codecs);
  return listed;
}

// Looks up the session's current codec number in the list for this container and frame size. When
// it is not found, the name is left as it was.
bool CPXMWrapper::CurrentCodecListName(CZVKString& name) {
  if (m_pxm == nullptr || m_frameList == nullptr) return false;
  const int format = ContainerFormat();
  int width = 0;
  int height = 0;
  int third = 0;
  ImageInfo(width, height, &third);
  const unsigned int codec = Call(PxmVideoGetCodec, m_pxm);
  PxmCodecs* codecs = Call(PxmCodecsVideoCreate, format, width, height, third);
  bool found = false;
  const int count = Call(PxmCodecsGetCount, codecs);
  for (int i = 0; i < count && !found; ++i) {
    PxmCodecInfo info{};
    if (Call(PxmCodecsGetInfo, codecs, i, &info) == PXM_OK && info.codec == codec) {
      // Ends the text inside its array, so a name that fills it completely cannot be read past its
      // end.
      info.name[sizeof info.name - 1] = '\0';
      name = CZVKString(info.name);
      found = true;
    }
  }
  if (codecs != nullptr) Call(PxmCodecsFree, codecs);
  return found;
}
