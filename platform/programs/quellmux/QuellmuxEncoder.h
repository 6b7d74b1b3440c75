#pragma once

// Frames into a video file with libavformat, libavcodec and libswscale. The
// container comes from the video file's extension, its codec and options from
// the codec table (platform/pxm); every frame is converted to the codec's
// colour and scaled to the video's size.

#include <string>

#include "PxmCodecTable.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// The container of a video file's extension (any case); null for any other.
const PxmContainerEntry* FindQuellmuxContainer(const std::string& video_path);

// What MP4's default options come to (the codec table's H.264 row at its
// default quality), for the benchmark that hands the same to the ffmpeg
// program; the tests read them back from the video.
inline constexpr const char kQuellmuxH264Preset[] = "medium";
inline constexpr const char kQuellmuxH264Crf[] = "20";

// Video width or height for a frame's: codecs of 4:2:0 colour need even sizes.
inline int QuellmuxEvenSize(int size) { return size + (size & 1); }
// The video's width or height for a frame's, as the codec needs it.
inline int QuellmuxVideoSize(const PxmCodecEntry& codec, int size) {
  return codec.evenSize ? QuellmuxEvenSize(size) : size;
}

class QuellmuxEncoder {
 public:
  QuellmuxEncoder() = default;
  // Frees what is open; a file left unfinished stays as it is (the caller
  // removes it).
  ~QuellmuxEncoder();
  QuellmuxEncoder(const QuellmuxEncoder&) = delete;
  QuellmuxEncoder& operator=(const QuellmuxEncoder&) = delete;

  // Creates (or truncates) the file at path and writes the container's header.
  // width and height must suit the codec (QuellmuxVideoSize). False with the
  // reason in error, which names a codec this system's FFmpeg lacks.
  [[nodiscard]] bool Open(const std::string& path, const PxmContainerEntry& container,
                          const PxmCodecEntry& codec, const PxmCodecOptions& options, int width,
                          int height, int fps, std::string& error);
  // Appends one decoded picture of any size and pixel format; it is converted
  // and scaled to the video's (its alpha, if any, left out).
  [[nodiscard]] bool AddFrame(const AVFrame& picture, std::string& error);
  // Flushes the encoder, writes the container's trailer and closes the file;
  // false when any of it, the closing included, failed.
  [[nodiscard]] bool Finish(std::string& error);

 private:
  // Writes the packets the encoder has ready; after the flush, all of them.
  bool WritePackets(std::string& error);
  void Close();

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  // What scaler_ was set up for: the pictures' size, format and range.
  int scaler_width_ = 0;
  int scaler_height_ = 0;
  int scaler_format_ = -1;
  bool scaler_full_range_ = false;
  long long next_pts_ = 0;
};
