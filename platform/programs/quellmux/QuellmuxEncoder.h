#pragma once

// Frames into a video file with libavformat, libavcodec and libswscale. The
// container and its codec come from the video file's extension; every frame is
// converted to the codec's 4:2:0 colour and scaled to the video's size.

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// One container of the system's video types and the codec written into it.
struct QuellmuxContainer {
  const char* extension;  // upper case, as the core names video files
  const char* muxer;      // libavformat's name of the container
  const char* encoder;    // libavcodec's name of the encoder
};

// The container of a video file's extension (any case); null for any other.
const QuellmuxContainer* FindQuellmuxContainer(const std::string& video_path);

// The H.264 settings. Fixed rather than chosen by the caller: the core's command
// line has no quality, and a fixed rate factor keeps quality even across
// renders whatever their length. The benchmark hands the same to the ffmpeg
// program.
inline constexpr const char kQuellmuxH264Preset[] = "medium";
inline constexpr const char kQuellmuxH264Crf[] = "20";
// The fixed quantiser of the MPEG-4 part 2, MPEG-2 and WMV2 encoders (2 best .. 31).
inline constexpr int kQuellmuxQuantiser = 3;
// Theora's quality (0 .. 10).
inline constexpr int kQuellmuxTheoraQuality = 7;

// Video width or height for a frame's: codecs of 4:2:0 colour need even sizes.
inline int QuellmuxEvenSize(int size) { return size + (size & 1); }

class QuellmuxEncoder {
 public:
  QuellmuxEncoder() = default;
  // Frees what is open; a file left unfinished stays as it is (the caller
  // removes it).
  ~QuellmuxEncoder();
  QuellmuxEncoder(const QuellmuxEncoder&) = delete;
  QuellmuxEncoder& operator=(const QuellmuxEncoder&) = delete;

  // Creates (or truncates) the file at path and writes the container's header.
  // width and height must be even. False with the reason in error.
  [[nodiscard]] bool Open(const std::string& path, const QuellmuxContainer& container, int width,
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
