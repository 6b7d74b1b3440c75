/*
 * Maps container formats, names and preset numbers to fixed lists of codecs, and turns a chosen
 * codec plus its options into settings on a libavcodec context. A caller finds a container first,
 * then looks up a code within it, since the same encoder goes by different codes in different
 * containers. Default options come from the container's first codec and can be changed before they
 * reach the encoder setup. The tables are constant and there is no other shared state, so returned
 * entries stay valid for the life of the program and are not the caller's to free.
 */
#include "PxmCodecTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <strings.h>

#include <cmath>

#include "libpxm.h"

namespace {

// The array length of 5 is four characters and the terminator, so a literal of another length does
// not compile.
constexpr unsigned int Code(const char (&text)[5]) {
  return PXM_FOURCC(text[0], text[1], text[2], text[3]);
}

// The quantiser codecs' values: 31 is the coarsest, 2 the finest; 97 gives 3.
// H.264's rate factor: 51 the coarsest, 0 lossless; 61 gives 20. Theora's
// quality runs 0 .. 10; 70 gives 7.
const PxmCodecEntry kAviCodecs[] = {
    {PXM_CODEC_DIB, "Uncompressed (DIB)", "rawvideo", "bgr24", PxmQualityScale::kNone, 0, 0, 100,
     "", -1, false},
    {Code("FMP4"), "MPEG-4 part 2", "mpeg4", "yuv420p", PxmQualityScale::kQuantiser, 31, 2, 97,
     "", -1, true},
    {Code("H264"), "H.264", "libx264", "yuv420p", PxmQualityScale::kRateFactor, 51, 0, 61,
     "preset=medium", -1, true},
};
const PxmCodecEntry kMpgCodecs[] = {
    {Code("mpg2"), "MPEG-2", "mpeg2video", "yuv420p", PxmQualityScale::kQuantiser, 31, 2, 97, "",
     2, true},
    {Code("mpg1"), "MPEG-1", "mpeg1video", "yuv420p", PxmQualityScale::kQuantiser, 31, 2, 97, "",
     2, true},
};
const PxmCodecEntry kMp4Codecs[] = {
    {Code("avc1"), "H.264", "libx264", "yuv420p", PxmQualityScale::kRateFactor, 51, 0, 61,
     "preset=medium", -1, true},
    {Code("mp4v"), "MPEG-4 part 2", "mpeg4", "yuv420p", PxmQualityScale::kQuantiser, 31, 2, 97, "",
     -1, true},
};
const PxmCodecEntry kWmvCodecs[] = {
    {Code("WMV2"), "WMV version 2", "wmv2", "yuv420p", PxmQualityScale::kQuantiser, 31, 2, 97, "",
     -1, true},
    {Code("WMV1"), "WMV version 1", "wmv1", "yuv420p", PxmQualityScale::kQuantiser, 31, 2, 97, "",
     -1, true},
};
const PxmCodecEntry kOgvCodecs[] = {
    {Code("theo"), "Theora", "libtheora", "yuv420p", PxmQualityScale::kQuantiser, 0, 10, 70, "",
     -1, true},
};

// N is deduced from the array itself, so a codec added to a list is counted without further edits;
// a plain pointer would not compile.
template <int N>
constexpr int CountOf(const PxmCodecEntry (&)[N]) {
  return N;
}

const PxmContainerEntry kContainers[] = {
    {PXM_FORMAT_AVI, "AVI", "avi", 4, kAviCodecs, CountOf(kAviCodecs)},
    {PXM_FORMAT_MPG, "MPG", "mpeg", 6, kMpgCodecs, CountOf(kMpgCodecs)},
    {PXM_FORMAT_MP4, "MP4", "mp4", 7, kMp4Codecs, CountOf(kMp4Codecs)},
    {PXM_FORMAT_WMV, "WMV", "asf", 8, kWmvCodecs, CountOf(kWmvCodecs)},
    {PXM_FORMAT_OGV, "OGV", "ogg", 0, kOgvCodecs, CountOf(kOgvCodecs)},
};

}  // namespace

const PxmContainerEntry* PxmContainerOfFormat(int format) {
  for (const PxmContainerEntry& container : kContainers) {
    if (container.format == format) return &container;
  }
  return nullptr;
}

const PxmContainerEntry* PxmContainerNamed(const std::string& name) {
  for (const PxmContainerEntry& container : kContainers) {
    // The whole name has to match apart from case: "avi" finds AVI, ".avi" finds nothing.
    if (::strcasecmp(name.c_str(), container.name) == 0) return &container;
  }
  return nullptr;
}

const PxmContainerEntry* PxmContainerOfPreset(int preset) {
  // 0 marks a container without a preset, as OGV has; without this check, 0 would match that
  // entry.
  if (preset == 0) return nullptr;
  for (const PxmContainerEntry& container : kContainers) {
    if (container.preset == preset) return &container;
  }
  return nullptr;
}

const PxmCodecEntry* PxmCodecOf(const PxmContainerEntry& container, unsigned int code) {
  for (int i = 0; i < container.codecCount; ++i) {
    // Codes compare exactly, case included, so "h264" does not find "H264".
    if (container.codecs[i].code == code) return &container.codecs[i];
  }
  return nullptr;
}

bool PxmCodecAvailable(const PxmCodecEntry& codec) {
  return avcodec_find_encoder_by_name(codec.encoder) != nullptr;
}

// Bit rates, key frame rate and aspect ratio stay as they were. A positive bit rate left in
// options still outranks the quality set here when the encoder is configured.
void PxmApplyCodecDefaults(const PxmCodecEntry& codec, PxmCodecOptions& options) {
  options.codec = codec.code;
  options.quality = codec.defaultQuality;
  options.privateData = codec.privateData;
}

PxmCodecOptions PxmDefaultOptions(const PxmContainerEntry& container) {
  PxmCodecOptions options;
  // Relies on every container listing at least one codec.
  PxmApplyCodecDefaults(container.codecs[0], options);
  return options;
}

std::string PxmCodeText(unsigned int code) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // Reads from the lowest byte up: 0x31637661 gives 'a', 'v', 'c', '1'. Bytes outside printable
    // ASCII become '?', so the text is always four characters long.
    const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

bool PxmConfigureEncoder(AVCodecContext& context, const PxmCodecEntry& codec,
                         const PxmCodecOptions& options, std::string& error) {
  context.pix_fmt = av_get_pix_fmt(codec.pixelFormat);
  if (options.aspectRatio > 0) {
    context.sample_aspect_ratio = AVRational{options.aspectRatio, 1000};
  } else {
    context.sample_aspect_ratio = AVRational{1, 1};
  }
  if (options.keyFrameRate > 0) context.gop_size = options.keyFrameRate;
  // 0 is a real setting, no B-frames, so only a negative number leaves the context's own value.
  if (codec.maxBFrames >= 0) context.max_b_frames = codec.maxBFrames;
  // The private settings first: a rate factor below overrides a preset's.
  std::string settings = options.privateData;
  // Takes one pair off the front per round: "preset=slow:tune=film" sets preset, then tune. Empty
  // pairs, as from a doubled or trailing ':', are skipped.
  while (!settings.empty()) {
    const std::size_t end = settings.find(':');
    const std::string pair = settings.substr(0, end);
    settings = end == std::string::npos ? std::string() : settings.substr(end + 1);
    if (pair.empty()) continue;
    // Splits at the first '=' only, so a value may contain more of them; a key without '=' is set
    // to an empty value.
    const std::size_t equals = pair.find('=');
    const std::string key = pair.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
    // A failure returns at once, but the fields and pairs set before it remain in the context.
    if (context.priv_data == nullptr ||
        av_opt_set(context.priv_data, key.c_str(), value.c_str(), 0) < 0) {
      error = "the " + std::string(codec.encoder) + " encoder has no setting \"" + pair + "\"";
      return false;
    }
  }
  // A positive bit rate takes the place of quality altogether; the minimum and maximum count only
  // alongside it.
  if (options.bitRate > 0) {
    context.bit_rate = options.bitRate;
    if (options.bitRateMin > 0) context.rc_min_rate = options.bitRateMin;
    if (options.bitRateMax > 0) {
      context.rc_max_rate = options.bitRateMax;
      // The buffer is in bits, so it holds one second at the maximum rate.
      context.rc_buffer_size = options.bitRateMax;
    }
    return true;
  }
  double quality = options.quality;
  if (quality < 0) quality = 0;
  if (quality > 100) quality = 100;
  // Works whether best lies below or above worst. At quality 50 a 31 .. 2 quantiser gives 16.5,
  // rounded to 17; the clamping above keeps the result within the codec's range.
  const int value =
      static_cast<int>(std::lround(codec.worst + (codec.best - codec.worst) * quality / 100.0));
  switch (codec.scale) {
    case PxmQualityScale::kNone: break;
    case PxmQualityScale::kRateFactor:
      av_opt_set_int(context.priv_data, "crf", value, 0);
      break;
    case PxmQualityScale::kQuantiser:
      // The flag makes the encoder work from global_quality, which is in lambda units, hence the
      // FF_QP2LAMBDA factor on the quantiser.
      context.flags |= AV_CODEC_FLAG_QSCALE;
      context.global_quality = FF_QP2LAMBDA * value;
      break;
  }
  return true;
}
