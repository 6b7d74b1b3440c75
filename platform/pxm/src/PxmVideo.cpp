// Instances, the options of their video, codec lists, frame lists and texts.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "PxmObjects.h"

namespace {

// Held for the whole of each access to the texts map, so PxmTranslate can add an entry on one
// thread while PxmText looks one up on another.
std::mutex g_textsMutex;
std::map<std::string, std::string>& Texts() {
  // Allocated on first use and never deleted, so a text can still be looked up while static
  // objects are being destroyed at exit.
  static auto* texts = new std::map<std::string, std::string>;
  return *texts;
}

// Picks the container from the text after the path's last dot; the file itself is not opened. Null
// when the path is null or its last part has no dot.
const PxmContainerEntry* ContainerOfPath(const char* path) {
  if (path == nullptr) return nullptr;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  // A dot before the last slash belongs to a folder: in "take.1/out" the dot is at 4 and the slash
  // at 6, so the path has no extension.
  if (dot == nullptr || (slash != nullptr && dot < slash)) return nullptr;
  return PxmContainerNamed(dot + 1);
}

}  // namespace

// Returns a copy made while the lock is held, so a later PxmTranslate cannot change a string the
// caller already has. A text without an entry comes back unchanged.
std::string PxmText(const std::string& english) {
  std::lock_guard<std::mutex> lock(g_textsMutex);
  const auto found = Texts().find(english);
  return found != Texts().end() ? found->second : english;
}

extern "C" {

PxmInstance* PxmCreate(void) { return new PxmInstance; }

void PxmFree(PxmInstance* pxm) { delete pxm; }

// Both strings are copied into the map, so the caller may release them afterwards. A second call
// for the same English text replaces the first.
int PxmTranslate(const char* english, const char* localised) {
  if (english == nullptr || localised == nullptr) return PXM_ERROR_ARGUMENT;
  std::lock_guard<std::mutex> lock(g_textsMutex);
  Texts()[english] = localised;
  return PXM_OK;
}

// Preset 0 clears the format and resets every option, keepDuration included. Another preset takes
// its container's format and default options but carries keepDuration over. File name, size and
// frame rate stay as they were in both cases.
int PxmSetFormatPreset(PxmInstance* pxm, int preset, int variant) {
  if (pxm == nullptr || variant != 1) return PXM_ERROR_ARGUMENT;
  if (preset == 0) {
    pxm->format = PXM_NO_FORMAT;
    pxm->options = PxmCodecOptions();
    return PXM_OK;
  }
  const PxmContainerEntry* container = PxmContainerOfPreset(preset);
  if (container == nullptr) return PXM_ERROR_ARGUMENT;
  // Read before the options are overwritten as a whole below; otherwise the caller's choice would
  // be lost.
  const int keep = pxm->options.keepDuration;
  pxm->format = container->format;
  pxm->options = PxmDefaultOptions(*container);
  pxm->options.keepDuration = keep;
  return PXM_OK;
}

// Answers from the path alone: the instance is only tested for null and its own format does not
// change.
int PxmGetFileFmt(PxmInstance* pxm, const char* path) {
  if (pxm == nullptr) return 0;
  const PxmContainerEntry* container = ContainerOfPath(path);
  return container != nullptr ? container->format : PXM_NO_FORMAT;
}

PxmList* PxmListCreate(void) { return new PxmList; }

// Frames keep the order of the calls and duplicates are kept. The path is copied; flags, first and
// last are stored as given.
int PxmListAdd(PxmList* list, const char* path, int flags, int first, int last) {
  if (list == nullptr || path == nullptr) return PXM_ERROR_ARGUMENT;
  list->frames.push_back({path, flags, first, last});
  return PXM_OK;
}

void PxmListFree(PxmList* list) { delete list; }

int PxmListGetFrameCount(PxmList* list) {
  return list != nullptr ? static_cast<int>(list->frames.size()) : 0;
}

// Never null: an unknown format, an empty size or a depth other than 24 gives an empty list, which
// the caller still frees with PxmCodecsFree. For example, 640 x 480 at 32 bits gives a count of 0.
PxmCodecs* PxmCodecsVideoCreate(int format, int width, int height, int bitsPerPixel) {
  auto* codecs = new PxmCodecs;
  const PxmContainerEntry* container = PxmContainerOfFormat(format);
  // Frames of 24 bits, of any size (the encoder rounds sizes up where needed).
  if (container == nullptr || width < 1 || height < 1 || bitsPerPixel != 24) return codecs;
  for (int i = 0; i < container->codecCount; ++i) {
    const PxmCodecEntry& codec = container->codecs[i];
    // Skipping makes the list's indexes differ from the container's: with three codecs and the
    // second unavailable, records 0 and 1 are the first and the third.
    if (!PxmCodecAvailable(codec)) continue;
    // The braces zero the record, so copying at most one byte less than the name's size always
    // leaves a terminator.
    PxmCodecInfo info{};
    info.format = format;
    std::strncpy(info.name, codec.name, sizeof info.name - 1);
    info.codec = codec.code;
    codecs->records.push_back(info);
  }
  return codecs;
}

int PxmCodecsGetCount(PxmCodecs* codecs) {
  return codecs != nullptr ? static_cast<int>(codecs->records.size()) : 0;
}

int PxmCodecsGetInfo(PxmCodecs* codecs, int index, PxmCodecInfo* info) {
  // Valid indexes run from 0 to the count less 1. On refusal the caller's record is left
  // untouched.
  if (codecs == nullptr || info == nullptr || index < 0 ||
      index >= static_cast<int>(codecs->records.size())) {
    return PXM_ERROR_ARGUMENT;
  }
  *info = codecs->records[static_cast<std::size_t>(index)];
  return PXM_OK;
}

void PxmCodecsFree(PxmCodecs* codecs) { delete codecs; }

int PxmVideoSetFileName(PxmInstance* pxm, const char* path) {
  if (pxm == nullptr || path == nullptr) return PXM_ERROR_ARGUMENT;
  pxm->fileName = path;
  return PXM_OK;
}

// Changes the format only. Unlike PxmSetFormatPreset it leaves the options alone, so the codec set
// earlier stays until PxmVideoSetCodec or a preset replaces it. PXM_NO_FORMAT is accepted and
// clears the format.
int PxmVideoSetFileFormat(PxmInstance* pxm, int format) {
  if (pxm == nullptr) return PXM_ERROR_ARGUMENT;
  if (format != PXM_NO_FORMAT && PxmContainerOfFormat(format) == nullptr) {
    return PXM_ERROR_ARGUMENT;
  }
  pxm->format = format;
  return PXM_OK;
}

int PxmVideoSetFormat(PxmInstance* pxm, int width, int height, int bitsPerPixel) {
  if (pxm == nullptr || width < 1 || height < 1) return PXM_ERROR_ARGUMENT;
  pxm->width = width;
  pxm->height = height;
  pxm->bitsPerPixel = bitsPerPixel;
  return PXM_OK;
}

// Each output may be null when the caller does not want it. A new instance answers zeros until
// PxmVideoSetFormat succeeds.
int PxmVideoGetFormat(PxmInstance* pxm, int* width, int* height, int* bitsPerPixel) {
  if (pxm == nullptr) return PXM_ERROR_ARGUMENT;
  if (width != nullptr) *width = pxm->width;
  if (height != nullptr) *height = pxm->height;
  if (bitsPerPixel != nullptr) *bitsPerPixel = pxm->bitsPerPixel;
  return PXM_OK;
}

int PxmVideoSetFrameRate(PxmInstance* pxm, double rate) {
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with negative rates. A rate of 0 is accepted.
  if (pxm == nullptr || !(rate >= 0)) return PXM_ERROR_ARGUMENT;
  pxm->frameRate = rate;
  return PXM_OK;
}

double PxmVideoGetFrameRate(PxmInstance* pxm) { return pxm != nullptr ? pxm->frameRate : 0; }

int PxmVideoSetKeepDuration(PxmInstance* pxm, int keep) {
  if (pxm == nullptr) return PXM_ERROR_ARGUMENT;
  pxm->options.keepDuration = keep;
  return PXM_OK;
}

int PxmVideoGetKeepDuration(PxmInstance* pxm) {
  return pxm != nullptr ? pxm->options.keepDuration : 0;
}

int PxmVideoSetCodec(PxmInstance* pxm, unsigned int codec) {
  if (pxm == nullptr) return PXM_ERROR_ARGUMENT;
  // Another codec of the container starts from its own quality and settings.
  const PxmContainerEntry* container = PxmContainerOfFormat(pxm->format);
  const PxmCodecEntry* entry = container != nullptr ? PxmCodecOf(*container, codec) : nullptr;
  // Compared with the old codec before it is overwritten. Setting the same codec again must not
  // reset the options: a quality of 80 chosen after the first call survives the second.
  if (entry != nullptr && codec != pxm->options.codec) {
    PxmApplyCodecDefaults(*entry, pxm->options);
  }
  // Stored even when the container does not list the codec; PxmVideoGetCodecName then answers
  // "Unknown Codec".
  pxm->options.codec = codec;
  return PXM_OK;
}

unsigned int PxmVideoGetCodec(PxmInstance* pxm) { return pxm != nullptr ? pxm->options.codec : 0; }

// Answers the length written, without the terminator. With size 5, "Unknown Codec" becomes "Unkn"
// and the answer is 4.
int PxmVideoGetCodecName(PxmInstance* pxm, char* name, int size) {
  if (pxm == nullptr || name == nullptr || size < 1) return 0;
  const PxmContainerEntry* container = PxmContainerOfFormat(pxm->format);
  const PxmCodecEntry* codec =
      container != nullptr ? PxmCodecOf(*container, pxm->options.codec) : nullptr;
  const char* text = codec != nullptr ? codec->name : "Unknown Codec";
  std::strncpy(name, text, static_cast<std::size_t>(size) - 1);
  // strncpy adds no terminator when the text fills the space it was given.
  name[size - 1] = '\0';
  return static_cast<int>(std::strlen(name));
}

int PxmVideoSetCodecData(PxmInstance* pxm, const void* data, int size) {
  // Null data is accepted only with size 0, which empties the stored data.
  if (pxm == nullptr || size < 0 || (data == nullptr && size > 0)) return PXM_ERROR_ARGUMENT;
  pxm->options.privateData.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
  return PXM_OK;
}

// Answers the full stored length however much was copied, so a caller can ask with null data first
// and then allocate. With 10 bytes stored and size 4, it copies 4 and answers 10.
int PxmVideoGetCodecData(PxmInstance* pxm, void* data, int size) {
  if (pxm == nullptr) return 0;
  const std::string& stored = pxm->options.privateData;
  if (data != nullptr && size > 0) {
    std::memcpy(data, stored.data(), std::min(stored.size(), static_cast<std::size_t>(size)));
  }
  return static_cast<int>(stored.size());
}

int PxmVideoSetBitRate(PxmInstance* pxm, int rate, int minimum, int maximum) {
  // All three are checked before the first is stored, so a refused call changes none of them.
  if (pxm == nullptr || rate < 0 || minimum < 0 || maximum < 0) return PXM_ERROR_ARGUMENT;
  pxm->options.bitRate = rate;
  pxm->options.bitRateMin = minimum;
  pxm->options.bitRateMax = maximum;
  return PXM_OK;
}

int PxmVideoGetBitRate(PxmInstance* pxm, int* rate, int* minimum, int* maximum) {
  if (pxm == nullptr) return PXM_ERROR_ARGUMENT;
  if (rate != nullptr) *rate = pxm->options.bitRate;
  if (minimum != nullptr) *minimum = pxm->options.bitRateMin;
  if (maximum != nullptr) *maximum = pxm->options.bitRateMax;
  return PXM_OK;
}

int PxmVideoSetQuality(PxmInstance* pxm, double quality) {
  // Accepts 0 and 100 themselves; the negated form also refuses NaN.
  if (pxm == nullptr || !(quality >= 0 && quality <= 100)) return PXM_ERROR_ARGUMENT;
  pxm->options.quality = quality;
  return PXM_OK;
}

double PxmVideoGetQuality(PxmInstance* pxm) { return pxm != nullptr ? pxm->options.quality : 0; }

int PxmVideoSetKeyFrameRate(PxmInstance* pxm, int rate) {
  if (pxm == nullptr || rate < 0) return PXM_ERROR_ARGUMENT;
  pxm->options.keyFrameRate = rate;
  return PXM_OK;
}

int PxmVideoGetKeyFrameRate(PxmInstance* pxm) {
  return pxm != nullptr ? pxm->options.keyFrameRate : 0;
}

int PxmVideoSetAspectRatio(PxmInstance* pxm, int ratio) {
  if (pxm == nullptr || ratio < 0) return PXM_ERROR_ARGUMENT;
  pxm->options.aspectRatio = ratio;
  return PXM_OK;
}

int PxmVideoGetAspectRatio(PxmInstance* pxm) {
  return pxm != nullptr ? pxm->options.aspectRatio : 0;
}

// Applies the same availability test as PxmCodecsVideoCreate and stops at the first codec that
// passes. An instance without a known format answers 0.
int PxmVideoHasCodecDlg(PxmInstance* pxm) {
  if (pxm == nullptr) return 0;
  const PxmContainerEntry* container = PxmContainerOfFormat(pxm->format);
  if (container == nullptr) return 0;
  for (int i = 0; i < container->codecCount; ++i) {
    if (PxmCodecAvailable(container->codecs[i])) return 1;
  }
  return 0;
}

}  // extern "C"
