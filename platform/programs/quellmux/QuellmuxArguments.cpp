#include "QuellmuxArguments.h"

#include <charconv>
#include <strings.h>

const char kQuellmuxUsage[] =
    "Usage: quellmux \"<first image>\" \"<video file>\" <fps> <first number> <last number> "
    "[/d|/xxx] [/c]\n"
    "\n"
    "Encodes the numbered images <first number>..<last number> into a video. The frame number\n"
    "is the run of digits at the end of the first image's name (before its extension), and its\n"
    "width, zeros included, is used for every frame: \"walk_000.png\" 0 99 reads walk_000.png to\n"
    "walk_099.png. A first image numbered within the range starts the video (a render of part of\n"
    "an animation names its first frame): \"walk_010.png\" 0 99 starts at walk_010.png. When the\n"
    "frames stop before the last number, the video ends with the last one there; a frame missing\n"
    "before a later one fails. Images may be BMP, JPG, TIF, TGA or PNG; every frame is scaled to\n"
    "the size of the first, rounded up to even dimensions when needed.\n"
    "\n"
    "The video file's extension chooses the format: MP4 (H.264), AVI (MPEG-4 part 2), MPG\n"
    "(MPEG-2), WMV (WMV2) or OGV (Theora), in any case. The video is written beside its final\n"
    "name and renamed when complete; an existing file of that name is replaced.\n"
    "\n"
    "  /d    delete the frames after the video was written\n"
    "  /xxx  keep the frames (the default)\n"
    "  /c    close when done; accepted for compatibility: quellmux always exits when done,\n"
    "        it has no window to keep open\n"
    "\n"
    "Progress goes to standard error. Exit status: 0 when the video was written (and the\n"
    "frames deleted with /d), 1 when encoding failed (nothing is left under the video's name),\n"
    "2 on a bad command line.\n";

namespace {

// A whole argument as a decimal integer within [low, high].
bool ReadNumber(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() && value >= low && value <= high;
}

bool IsSwitch(const std::string& arg, const char* name) {
  return ::strcasecmp(arg.c_str(), name) == 0;
}

}  // namespace

bool ParseQuellmuxArguments(const std::vector<std::string>& args, QuellmuxArguments& arguments,
                            std::string& error) {
  arguments = QuellmuxArguments{};
  if (args.size() == 1 && args[0] == "--help") {
    arguments.help = true;
    return true;
  }
  if (args.size() < 5) {
    error = "expected at least 5 arguments, got " + std::to_string(args.size());
    return false;
  }
  arguments.first_image = args[0];
  arguments.video = args[1];
  if (arguments.first_image.empty() || arguments.video.empty()) {
    error = "the first image and the video file must be named";
    return false;
  }
  long long fps = 0;
  // Limits far above any frame rate in use, far below where a codec's time base overflows.
  if (!ReadNumber(args[2], 1, 1000, fps)) {
    error = "the frame rate must be a whole number from 1 to 1000, not \"" + args[2] + "\"";
    return false;
  }
  arguments.fps = static_cast<int>(fps);
  // Frame numbers stay in int range: the series' names are built from them.
  const long long kMaxNumber = 2147483647;
  if (!ReadNumber(args[3], 0, kMaxNumber, arguments.first_number)) {
    error = "the first number must be a whole number of 0 or more, not \"" + args[3] + "\"";
    return false;
  }
  if (!ReadNumber(args[4], 0, kMaxNumber, arguments.last_number)) {
    error = "the last number must be a whole number of 0 or more, not \"" + args[4] + "\"";
    return false;
  }
  if (arguments.last_number < arguments.first_number) {
    error = "the last number (" + args[4] + ") is below the first (" + args[3] + ")";
    return false;
  }
  bool keep = false;
  for (std::size_t i = 5; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsSwitch(arg, "/d")) {
      arguments.delete_frames = true;
    } else if (IsSwitch(arg, "/xxx")) {
      keep = true;
    } else if (!IsSwitch(arg, "/c")) {
      error = "unknown switch \"" + arg + "\"";
      return false;
    }
  }
  if (keep && arguments.delete_frames) {
    error = "/d and /xxx contradict each other";
    return false;
  }
  return true;
}
