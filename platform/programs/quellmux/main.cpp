// quellmux "<first image>" "<video file>" <fps> <first number> <last number> [/d|/xxx] [/c]
//          [/f:<frames>]
//
// The video encoder that the core plug-in starts after rendering an
// animation's frames: encodes the numbered images into the video file (see
// kQuellmuxUsage). The video is written under a temporary name beside the
// target and renamed when complete, so the target's name never shows a
// partial video; the frames are deleted (with /d) only after that. It is
// quiet unless it fails, but for a progress line at a terminal.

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
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "QuellmuxArguments.h"
#include "QuellmuxEncoder.h"
#include "QuellmuxFrameReader.h"
#include "QuellmuxFrameSeries.h"
#include "QuellmuxStill.h"
#include "QuellmuxStoredOptions.h"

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

// Standard error is a terminal: the progress shows there, on one line.
bool g_at_terminal = false;
// The progress line is on the screen, not yet ended.
bool g_progress_open = false;

// The FFmpeg libraries' messages of error level, kept until the end: a run
// that fails prints them before its own error, one that succeeds drops them
// (muxers report trouble they get over as errors, "buffer underflow" among
// them). The libraries log from their own threads too.
std::mutex g_library_mutex;
std::string g_library_messages;
// Whether the next message starts a line, as the libraries' formatter keeps it.
int g_library_line_start = 1;
// Far more than a failure says; a flood beyond it is dropped.
constexpr std::size_t kMostLibraryText = 64 * 1024;

void KeepLibraryMessage(void* context, int level, const char* format, va_list args) {
  if (level > av_log_get_level()) return;
  char line[1024];
  std::lock_guard<std::mutex> lock(g_library_mutex);
  av_log_format_line2(context, level, format, args, line, sizeof line, &g_library_line_start);
  if (g_library_messages.size() < kMostLibraryText) g_library_messages += line;
}

// Ends the progress line, so that what follows starts a line of its own.
void EndProgress() {
  if (!g_progress_open) return;
  std::fputc('\n', stderr);
  g_progress_open = false;
}

void ShowProgress(long long done, long long count) {
  if (!g_at_terminal) return;
  std::fprintf(stderr, "\rquellmux: frame %lld of %lld", done, count);
  std::fflush(stderr);
  g_progress_open = true;
}

// A note for the person watching; nothing when no one is.
void Note(const std::string& message) {
  if (!g_at_terminal) return;
  EndProgress();
  std::fprintf(stderr, "quellmux: %s\n", message.c_str());
}

int BadCommandLine(const std::string& message) {
  std::fprintf(stderr, "quellmux: %s\n\n%s", message.c_str(), kQuellmuxUsage);
  return kBadCommandLine;
}

int Fail(const std::string& message) {
  EndProgress();
  {
    std::lock_guard<std::mutex> lock(g_library_mutex);
    std::fputs(g_library_messages.c_str(), stderr);
    g_library_messages.clear();
  }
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
  const PxmContainerEntry* container = FindQuellmuxContainer(arguments.video);
  QuellmuxFrameSeries series;
  if (container == nullptr) {
    return BadCommandLine("the video file \"" + arguments.video +
                          "\" must end in .mp4, .avi, .mpg, .wmv or .ogv");
  }
  if (!series.Parse(arguments.first_image, arguments.first_number, error)) {
    return BadCommandLine(error);
  }
  const QuellmuxStillFormat* still = FindQuellmuxStillFormat(arguments.first_image);
  if (still == nullptr) {
    return BadCommandLine("the images \"" + arguments.first_image +
                          "\" must end in .bmp, .jpg, .tif, .tga or .png");
  }

  // Every frame is there before anything is written: a video that misses
  // one would show the animation jump.
  for (const QuellmuxFrameRun& run : arguments.frames) {
    for (long long number = run.first; number <= run.last; ++number) {
      if (!IsRegularFile(series.FramePath(number))) {
        return Fail("frame " + std::to_string(number) + " is missing: " +
                    series.FramePath(number));
      }
    }
  }
  const long long count = QuellmuxFrameCount(arguments.frames);
  // The codec and its options: what the codec dialog stored for the container,
  // else the container's defaults.
  PxmCodecOptions options;
  const PxmCodecEntry* codec = nullptr;
  if (!ReadQuellmuxOptions(*container, options, codec, error)) return Fail(error);

  g_at_terminal = ::isatty(STDERR_FILENO) == 1;
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(KeepLibraryMessage);
  // The reader's thread inherits a mask that keeps the stop signals on this one.
  const sigset_t stop = StopSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stop, &previous);
  QuellmuxFrameReader reader(series, *still, arguments.frames);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  const AVFrame* picture = nullptr;
  if (!reader.Next(picture, error)) return Fail(error);
  const int width = QuellmuxVideoSize(*codec, picture->width);
  const int height = QuellmuxVideoSize(*codec, picture->height);
  if (width != picture->width || height != picture->height) {
    Note("the frames are " + std::to_string(picture->width) + "x" +
         std::to_string(picture->height) + "; the video is " + std::to_string(width) + "x" +
         std::to_string(height) + " (even sizes)");
  }

  CatchStopSignals();
  std::string temporary;
  if (!CreateTemporary(arguments.video, new_file_mode, temporary, error)) return Fail(error);
  QuellmuxEncoder encoder;
  bool encoded =
      encoder.Open(temporary, *container, *codec, options, width, height, arguments.fps, error);
  long long done = 0;
  for (const QuellmuxFrameRun& run : arguments.frames) {
    for (long long number = run.first; encoded && number <= run.last; ++number) {
      if (done != 0 && !reader.Next(picture, error)) {
        encoded = false;
      } else if (!encoder.AddFrame(*picture, error)) {
        error = "cannot encode " + series.FramePath(number) + ": " + error;
        encoded = false;
      } else {
        ShowProgress(++done, count);
      }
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
  Note("wrote " + arguments.video + " (" + std::to_string(count) + " frames, " +
       std::to_string(width) + "x" + std::to_string(height) + ", " +
       std::to_string(arguments.fps) + " per second)");

  if (arguments.delete_frames) {
    int status = kWritten;
    for (const QuellmuxFrameRun& run : arguments.frames) {
      for (long long number = run.first; number <= run.last; ++number) {
        const std::string path = series.FramePath(number);
        if (::unlink(path.c_str()) != 0) {
          status = Fail("cannot delete " + path + ": " + std::strerror(errno));
        }
      }
    }
    return status;
  }
  return kWritten;
}
