/*
 * Decodes a series on a second thread into a ring of kSlots pictures, which Next hands out in
 * order. read_ counts the pictures finished and taken_ those handed out; both change only under
 * mutex_, and changed_ wakes the other side.
 */
#include "QuellmuxFrameReader.h"

#include <utility>

extern "C" {
#include <libavutil/frame.h>
}

// format is kept by reference and read on the new thread; FindQuellmuxStillFormat's entries are
// static.
QuellmuxFrameReader::QuellmuxFrameReader(const QuellmuxFrameSeries& series,
                                         const QuellmuxStillFormat& format,
                                         std::vector<QuellmuxFrameRun> frames)
    : series_(series),
      format_(format),
      frames_(std::move(frames)),
      thread_([this] { Read(); }) {}

// The thread is joined before the pictures are freed, since it may still be decoding into one.
QuellmuxFrameReader::~QuellmuxFrameReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  for (AVFrame*& picture : pictures_) av_frame_free(&picture);
}

void QuellmuxFrameReader::Read() {
  std::string error;
  bool ready = decoder_.Open(format_, error);
  for (AVFrame*& picture : pictures_) {
    if (ready && (picture = av_frame_alloc()) == nullptr) {
      error = "out of memory";
      ready = false;
    }
  }
  if (!ready) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      failed_ = true;
      error_ = error;
    }
    changed_.notify_all();
    return;
  }
  const long long count = QuellmuxFrameCount(frames_);
  std::size_t run = 0;
  long long number = frames_.front().first;
  for (long long index = 0; index < count; ++index, ++number) {
    if (number > frames_[run].last) number = frames_[++run].first;
    {
      // A slot is free once the frame kSlots - 1 before this one was passed on:
      // the one handed out last is still in use.
      std::unique_lock<std::mutex> lock(mutex_);
      // With 4 slots, indexes 0 to 2 are read at once. Index 4 reuses slot 0, so it waits until
      // taken_ is 2, when picture 0 is given back.
      changed_.wait(lock, [&] { return stop_ || index - taken_ < kSlots - 1; });
      if (stop_) return;
    }
    const std::string path = series_.FramePath(number);
    const bool read = decoder_.Decode(path, *pictures_[index % kSlots], error);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (read) {
        read_ = index + 1;
      } else {
        failed_ = true;
        error_ = "cannot read " + path + ": " + error;
      }
    }
    changed_.notify_all();
    if (!read) return;
  }
}

bool QuellmuxFrameReader::Next(const AVFrame*& picture, std::string& error) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return read_ > taken_ || failed_; });
  // Pictures finished before a failure are still handed out first.
  if (read_ <= taken_) {
    error = error_;
    return false;
  }
  picture = pictures_[taken_ % kSlots];
  ++taken_;
  lock.unlock();
  changed_.notify_all();
  return true;
}
