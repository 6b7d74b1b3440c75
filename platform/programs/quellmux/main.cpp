// quellmux "<first image>" "<video file>" <fps> <first number> <last number> [/d|/xxx] [/c]
//
// The video encoder that the core plug-in starts after rendering an
// animation's frames: encodes the numbered images into the video file (see
// kQuellmuxUsage). The video is written under a temporary name beside the
// target and renamed when complete, so the target's name never shows a
// partial video; the frames are deleted (with /d) only after that.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuellmuxArguments.h"
#include "QuellmuxEncoder.h"
#include "QuellmuxFrameReader.h"
#include "QuellmuxFrameSeries.h"
#include "QuellmuxStill.h"

namespace {

enum ExitStatus { kWritten = 0, kFailed = 1, kBadCommandLine = 2 };

// The temporary file, for the signal handler to remove: a stopped encoder
// leaves nothing behind.
char g_temporary[4096] = "";

void RemoveTemporaryAndExit(int signal_number) {
  if (g_temporary[0] != '\0') ::unlink(g_temporary);
  ::_exit(128 + signal_number);
}

sigset_t StopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, signal_number);
  return stop;
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndExit;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

int BadCommandLine(const std::string& message) {
  std::fprintf(stderr, "quellmux: %s\n\n%s", message.c_str(), kQuellmuxUsage);
  return kBadCommandLine;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quellmux: %s\n", message.c_str());
  return kFailed;
}

// A new, empty file beside the video, with the permissions a new file gets
// (mkstemp makes it private). False with the reason in error.
bool CreateTemporary(const std::string& video, mode_t mode, std::string& path,
                     std::string& error) {
  std::string pattern = video + ".XXXXXX.part";
  // The handler must know the name as soon as the file exists.
  const sigset_t stop = StopSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stop, &previous);
  const int fd = ::mkstemps(pattern.data(), 5);
  const int saved = errno;
  if (fd >= 0 && pattern.size() < sizeof g_temporary) {
    std::memcpy(g_temporary, pattern.c_str(), pattern.size() + 1);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) {
    error = "cannot create a file beside " + video + ": " + std::strerror(saved);
    return false;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  path = pattern;
  return true;
}

void RemoveTemporary(const std::string& path) {
  ::unlink(path.c_str());
  g_temporary[0] = '\0';
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  // The mode of new files, read while no other thread can change the mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t new_file_mode = 0666 & ~mask;

  QuellmuxArguments arguments;
  std::string error;
  if (!ParseQuellmuxArguments(std::vector<std::string>(argv + 1, argv + argc), arguments, error)) {
    return BadCommandLine(error);
  }
  if (arguments.help) {
    std::fputs(kQuellmuxUsage, stdout);
    return kWritten;
  }
  const QuellmuxContainer* container = FindQuellmuxContainer(arguments.video);
  QuellmuxFrameSeries series;
  if (container == nullptr) {
    return BadCommandLine("the video file \"" + arguments.video +
                          "\" must end in .mp4, .avi, .mpg, .wmv or .ogv");
  }
  if (!series.Parse(arguments.first_image, error)) return BadCommandLine(error);
  const QuellmuxStillFormat* still = FindQuellmuxStillFormat(arguments.first_image);
  if (still == nullptr) {
    return BadCommandLine("the images \"" + arguments.first_image +
                          "\" must end in .bmp, .jpg, .tif, .tga or .png");
  }

  // The frames to encode. The numbers are the whole animation's; a render of
  // a range or of listed frames names the image of its first frame, where
  // the series then starts, and stops before the last number: the video ends
  // with the last frame of that run. A frame missing before a later one is
  // an error, and every frame is there before anything is written.
  const long long first =
      series.Number() >= arguments.first_number && series.Number() <= arguments.last_number
          ? series.Number()
          : arguments.first_number;
  long long last = first - 1;
  while (last < arguments.last_number && IsRegularFile(series.FramePath(last + 1))) ++last;
  if (last < first) {
    return Fail("frame " + std::to_string(first) + " is missing: " + series.FramePath(first));
  }
  for (long long number = last + 2; number <= arguments.last_number; ++number) {
    if (IsRegularFile(series.FramePath(number))) {
      return Fail("frame " + std::to_string(last + 1) + " is missing: " +
                  series.FramePath(last + 1));
    }
  }
  if (last < arguments.last_number) {
    std::fprintf(stderr, "quellmux: no frames after %s; the video ends there\n",
                 series.FramePath(last).c_str());
  }
  const long long count = last - first + 1;

  // The libraries' own notes would bury the progress; their errors stay.
  av_log_set_level(AV_LOG_ERROR);
  // The reader's thread inherits a mask that keeps the stop signals on this one.
  const sigset_t stop = StopSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stop, &previous);
  QuellmuxFrameReader reader(series, *still, first, last);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  const AVFrame* picture = nullptr;
  if (!reader.Next(picture, error)) return Fail(error);
  const int width = QuellmuxEvenSize(picture->width);
  const int height = QuellmuxEvenSize(picture->height);
  if (width != picture->width || height != picture->height) {
    std::fprintf(stderr, "quellmux: the frames are %dx%d; the video is %dx%d (even sizes)\n",
                 picture->width, picture->height, width, height);
  }

  CatchStopSignals();
  std::string temporary;
  if (!CreateTemporary(arguments.video, new_file_mode, temporary, error)) return Fail(error);
  QuellmuxEncoder encoder;
  bool encoded = encoder.Open(temporary, *container, width, height, arguments.fps, error);
  for (long long number = first; encoded && number <= last; ++number) {
    if (number != first && !reader.Next(picture, error)) {
      encoded = false;
    } else if (!encoder.AddFrame(*picture, error)) {
      error = "cannot encode " + series.FramePath(number) + ": " + error;
      encoded = false;
    } else {
      std::fprintf(stderr, "quellmux: frame %lld of %lld\n", number - first + 1, count);
    }
  }
  if (encoded) encoded = encoder.Finish(error);
  if (encoded && ::rename(temporary.c_str(), arguments.video.c_str()) != 0) {
    error = "cannot write " + arguments.video + ": " + std::strerror(errno);
    encoded = false;
  }
  if (!encoded) {
    RemoveTemporary(temporary);
    return Fail(error);
  }
  g_temporary[0] = '\0';
  std::fprintf(stderr, "quellmux: wrote %s (%lld frames, %dx%d, %d per second)\n",
               arguments.video.c_str(), count, width, height, arguments.fps);

  if (arguments.delete_frames) {
    int status = kWritten;
    for (long long number = first; number <= last; ++number) {
      const std::string path = series.FramePath(number);
      if (::unlink(path.c_str()) != 0) {
        status = Fail("cannot delete " + path + ": " + std::strerror(errno));
      }
    }
    return status;
  }
  return kWritten;
}
