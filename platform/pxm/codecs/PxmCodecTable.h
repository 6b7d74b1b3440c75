#pragma once

// The one table of the video containers and their codecs: the image and video
// library lists and names codecs from it, and the video encoder (quellmux)
// starts its codec from it with the options the codec dialog chose. A codec
// is offered only when this system's FFmpeg has its encoder; any frame size
// suits every codec, since the encoder rounds odd sizes up where needed.

#include <string>

struct AVCodecContext;

// How a codec's quality, 0 (smallest) .. 100 (best), reaches its encoder.
enum class PxmQualityScale {
  kNone,           // lossless: no quality
  kRateFactor,     // the encoder's "crf" option
  kQuantiser,      // a fixed quantiser (AV_CODEC_FLAG_QSCALE)
};

struct PxmCodecEntry {
  unsigned int code;       // four-character code, first character in the lowest byte
  const char* name;        // as the codec dialog and the codec line show it
  const char* encoder;     // libavcodec's name of the encoder
  const char* pixelFormat; // libavutil's name of the pixel format it is fed
  PxmQualityScale scale;
  int worst;               // the encoder's value at quality 0
  int best;                // and at quality 100
  int defaultQuality;      // 0 .. 100
  // The encoder's own settings by default, as the codec's private data.
  const char* privateData;
  int maxBFrames;          // -1: the encoder's default
  bool evenSize;           // its colour needs even sizes: the encoder rounds them up
};

struct PxmContainerEntry {
  int format;              // the library's container format number
  const char* name;        // "AVI", also the file extension
  const char* muxer;       // libavformat's name of the container
  int preset;              // PxmSetFormatPreset's number; 0 for none
  const PxmCodecEntry* codecs;  // the first is the container's default
  int codecCount;
};

// The codec options of one video, as the library keeps them and the product
// stores them per container.
struct PxmCodecOptions {
  unsigned int codec = 0;
  double quality = 0;      // 0 .. 100
  int keyFrameRate = 0;    // 0: the encoder's default
  int bitRate = 0;         // bits per second; 0 encodes by quality
  int bitRateMin = 0;
  int bitRateMax = 0;
  int keepDuration = -1;
  int aspectRatio = 0;     // pixel aspect ratio x 1000; 0 for square pixels
  std::string privateData; // "key=value" pairs separated by ':'
};

const PxmContainerEntry* PxmContainerOfFormat(int format);
// By the container's name or a file's extension, ignoring case.
const PxmContainerEntry* PxmContainerNamed(const std::string& name);
const PxmContainerEntry* PxmContainerOfPreset(int preset);
// The container's codec of that code; null when it has none.
const PxmCodecEntry* PxmCodecOf(const PxmContainerEntry& container, unsigned int code);
// Whether this system's FFmpeg can encode the codec.
bool PxmCodecAvailable(const PxmCodecEntry& codec);
// The container's default options: its first codec and that codec's defaults.
PxmCodecOptions PxmDefaultOptions(const PxmContainerEntry& container);
// A codec's defaults on top of options (quality and private data).
void PxmApplyCodecDefaults(const PxmCodecEntry& codec, PxmCodecOptions& options);
// The four characters of a code, for messages ("DIB ", "avc1").
std::string PxmCodeText(unsigned int code);

// Sets the encoder's context from the options before it is opened: pixel
// format, quality or bit rates, key frames, aspect ratio and the private
// settings. False with the reason in error for a private setting the encoder
// does not know.
bool PxmConfigureEncoder(AVCodecContext& context, const PxmCodecEntry& codec,
                         const PxmCodecOptions& options, std::string& error);
