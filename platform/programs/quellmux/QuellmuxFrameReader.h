#pragma once

// Reads the frames of a series in order on a thread of its own, a few ahead of
// the encoder, so that decoding the next image overlaps encoding this one. The
// images are decoded with libavcodec into a small ring of frames that are
// reused, as is the decoder.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QuellmuxArguments.h"
#include "QuellmuxFrameSeries.h"
#include "QuellmuxStill.h"

struct AVFrame;

class QuellmuxFrameReader {
 public:
  // Starts reading the frames of the runs (at least one), in order, from the
  // series, whose images are of the format given; the series must outlive
  // the reader.
  QuellmuxFrameReader(const QuellmuxFrameSeries& series, const QuellmuxStillFormat& format,
                      std::vector<QuellmuxFrameRun> frames);
  // Stops the thread, also in the middle of the series.
  ~QuellmuxFrameReader();
  QuellmuxFrameReader(const QuellmuxFrameReader&) = delete;
  QuellmuxFrameReader& operator=(const QuellmuxFrameReader&) = delete;

  // The next frame's picture in order, valid until the following call. False
  // with the reason in error (naming the file) when it could not be read, and
  // for every call after that; no call after the last frame.
  [[nodiscard]] bool Next(const AVFrame*& picture, std::string& error);

 private:
  static constexpr int kSlots = 4;  // frames read ahead, plus the one in use

  void Read();

  const QuellmuxFrameSeries& series_;
  const QuellmuxStillFormat& format_;
  const std::vector<QuellmuxFrameRun> frames_;
  QuellmuxStillDecoder decoder_;  // the thread's alone
  AVFrame* pictures_[kSlots] = {};

  std::mutex mutex_;
  std::condition_variable changed_;
  long long read_ = 0;   // frames the thread has finished (guarded)
  long long taken_ = 0;  // frames handed out by Next, the one in use included (guarded)
  bool failed_ = false;  // the frame at read_ could not be read (guarded)
  std::string error_;    // why (guarded)
  bool stop_ = false;    // (guarded)
  std::thread thread_;   // last: starts when everything else exists
};
