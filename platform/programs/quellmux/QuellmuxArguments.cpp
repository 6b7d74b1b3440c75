/*
 * Turns the words after the program name into a QuellmuxArguments, or into a one-line reason for
 * refusing them. ParseQuellmuxArguments takes the five positional arguments first, because the /f:
 * list is checked against the series they give, and then the switches in whatever order they come.
 * Frame runs leave here rising and apart, which is why QuellmuxFrameCount can simply add up their
 * lengths.
 */
#include "QuellmuxArguments.h"

#include <strings.h>

#include <charconv>
#include <string_view>

// Repeats rules that the code below enforces, such as the 18 digits of kQuellmuxLargestNumber, so
// a change to either needs the other changed too.
const char kQuellmuxUsage[] =
    "Usage: quellmux \"<first image>\" \"<video file>\" <fps> <first number> <last number> "
    "[/d|/xxx] [/c] [/f:<frames>]\n"
    "\n"
    "Encodes the numbered images <first number>..<last number> into a video, in the order of\n"
    "their numbers. The first image is the file of the first number, and its name gives the\n"
    "name of every frame: the number at the end of the name (before its extension) is written\n"
    "with zeros before it to the width it has there, so \"walk_000.png\" 0 99 reads walk_000.png\n"
    "to walk_099.png. A negative number is written as that many zeros, a minus sign and its\n"
    "digits: \"walk_0-2.png\" -2 1 reads walk_0-2.png, walk_0-1.png, walk_0.png and walk_1.png.\n"
    "Numbers are whole, of either sign, up to 18 digits. Every frame must be there. Images may\n"
    "be BMP, JPG, TIF, TGA or PNG; every frame is scaled to the size of the first, rounded up\n"
    "to even dimensions when the codec needs them.\n"
    "\n"
    "The video file's extension chooses the format: MP4, AVI, MPG, WMV or OGV, in any case.\n"
    "Its codec and the codec's options are those the product's codec dialog stored for that\n"
    "format (HKEY_CURRENT_USER\\Software\\Tarrow\\Marlo\\Version 2.0x64\\\n"
    "AviCompressionOptions\\<format>); without them MP4 is H.264 (libx264, medium, crf 20),\n"
    "AVI uncompressed (DIB), MPG MPEG-2, WMV WMV2 and OGV Theora. The video is written beside\n"
    "its final name and renamed when complete; an existing file of that name is replaced.\n"
    "\n"
    "  /f:<frames>  encode only these frames of the series, in rising order: numbers and runs\n"
    "               a..b separated by commas, as in /f:-3..-1,4,7..9\n"
    "  /d           delete the frames after the video was written\n"
    "  /xxx         keep the frames (the default)\n"
    "  /c           close when done (accepted for compatibility: quellmux always exits when done,\n"
    "               having no window to keep open)\n"
    "\n"
    "At a terminal, standard error shows the progress on one line; elsewhere quellmux prints\n"
    "nothing unless it fails. Errors go to standard error, with the messages of the FFmpeg\n"
    "libraries that led to them. Exit status: 0 when the video was written (and the frames\n"
    "deleted with /d), 1 when encoding failed (nothing is left under the video's name), 2 on a\n"
    "bad command line.\n";

namespace {

// A whole text as a decimal integer within [low, high].
bool ReadNumber(std::string_view text, long long low, long long high, long long& value) {
  // from_chars takes a minus sign but no plus sign or leading blank, and stops at the first
  // character that does not fit. Comparing ptr with end therefore refuses "25fps", which stops at
  // the f. A number outside low..high is still stored in value, so value means nothing after
  // false.
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() && value >= low && value <= high;
}

bool ReadFrameNumber(std::string_view text, long long& value) {
  // 1000000000000000000, with 19 digits, would fit a long long but is refused here, which keeps
  // later sums over the series from overflowing.
  return ReadNumber(text, -kQuellmuxLargestNumber, kQuellmuxLargestNumber, value);
}

// The whole argument must match apart from case: "/D" is "/d", but "/dx" is not.
bool IsSwitch(const std::string& arg, const char* name) {
  return ::strcasecmp(arg.c_str(), name) == 0;
}

// "/f:" in any case.
bool IsFrameListSwitch(const std::string& arg) {
  // A bare "/f:" counts as well, so that ParseFrameList can refuse it as an empty list.
  return arg.size() >= 3 && ::strncasecmp(arg.c_str(), "/f:", 3) == 0;
}

// The frame list of /f: numbers and runs a..b separated by commas, rising and
// apart, each within first..last.
bool ParseFrameList(std::string_view list, long long first, long long last,
                    std::vector<QuellmuxFrameRun>& frames, std::string& error) {
  const std::string quoted = "the frame list \"" + std::string(list) + "\"";
  if (list.empty()) {
    error = quoted + " is empty";
    return false;
  }
  frames.clear();
  std::size_t begin = 0;
  // The comparison includes list.size() so that a trailing comma is refused: in "4," the second
  // item begins at 2, the size, and is read as an empty number. After the last item begin is size
  // + 1, which ends the loop.
  while (begin <= list.size()) {
    std::size_t end = list.find(',', begin);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view item = list.substr(begin, end - begin);
    QuellmuxFrameRun run;
    const std::size_t dots = item.find("..");
    // A single number is read into both ends, so 4 becomes the run 4..4. Otherwise the item is
    // split at its first "..": "-3..-1" gives -3 and -1, while "1..2..3" leaves "2..3" as the
    // second half, which is no number.
    const bool read = dots == std::string_view::npos
                          ? ReadFrameNumber(item, run.first) && ReadFrameNumber(item, run.last)
                          : ReadFrameNumber(item.substr(0, dots), run.first) &&
                                ReadFrameNumber(item.substr(dots + 2), run.last);
    const std::string named = quoted + ": \"" + std::string(item) + "\"";
    if (!read || run.last < run.first) {
      error = named + " is neither a number nor a rising run a..b";
      return false;
    }
    // The run is known to rise by now, so one comparison at each end bounds all of it.
    if (run.first < first || run.last > last) {
      error = named + " lies outside the series " + std::to_string(first) + ".." +
              std::to_string(last);
      return false;
    }
    // Keeps any frame from being listed twice: after 1..3, a 3 is refused. A 4 is accepted and
    // stays a run of its own, not joined to the one before.
    if (!frames.empty() && run.first <= frames.back().last) {
      error = named + " does not come after the frames before it";
      return false;
    }
    frames.push_back(run);
    begin = end + 1;
  }
  return true;
}

}  // namespace

long long QuellmuxFrameCount(const std::vector<QuellmuxFrameRun>& frames) {
  long long count = 0;
  // Both ends count, hence the + 1: -3..-1, 4 and 7..9 give 3 + 1 + 3 = 7. The widest series has
  // 1999999999999999999 frames, which fits a long long.
  for (const QuellmuxFrameRun& run : frames) count += run.last - run.first + 1;
  return count;
}

bool ParseQuellmuxArguments(const std::vector<std::string>& args, QuellmuxArguments& arguments,
                            std::string& error) {
  // Clears whatever an earlier call left, since the switches below only ever set fields.
  arguments = QuellmuxArguments{};
  // Only a lone --help is honoured; beside other arguments it is read like any other word.
  if (args.size() == 1 && args[0] == "--help") {
    arguments.help = true;
    return true;
  }
  // The first five are taken by position, so a switch placed among them would be read as a path or
  // a number.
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
  // The range check above makes this narrowing lossless.
  arguments.fps = static_cast<int>(fps);
  if (!ReadFrameNumber(args[3], arguments.first_number)) {
    error = "the first number must be a whole number of up to 18 digits, not \"" + args[3] + "\"";
    return false;
  }
  if (!ReadFrameNumber(args[4], arguments.last_number)) {
    error = "the last number must be a whole number of up to 18 digits, not \"" + args[4] + "\"";
    return false;
  }
  // Equal numbers pass and make a series of one frame.
  if (arguments.last_number < arguments.first_number) {
    error = "no frames to encode: the last number (" + args[4] + ") is below the first (" +
            args[3] + ")";
    return false;
  }
  // /xxx changes nothing by itself, as keeping the frames is the default; it is remembered only
  // for the check against /d.
  bool keep = false;
  bool listed = false;
  for (std::size_t i = 5; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsSwitch(arg, "/d")) {
      arguments.delete_frames = true;
    } else if (IsSwitch(arg, "/xxx")) {
      keep = true;
    } else if (IsFrameListSwitch(arg)) {
      if (listed) {
        error = "the frame list is given twice";
        return false;
      }
      listed = true;
      // Skips the three characters of "/f:". On failure error already holds the reason.
      if (!ParseFrameList(std::string_view(arg).substr(3), arguments.first_number,
                          arguments.last_number, arguments.frames, error)) {
        return false;
      }
    } else if (!IsSwitch(arg, "/c")) {
      // /c passes without effect; any other word, such as a stray extra path, ends up here.
      error = "unknown switch \"" + arg + "\"";
      return false;
    }
  }
  // Checked after the loop so that the order of the two switches does not matter.
  if (keep && arguments.delete_frames) {
    error = "/d and /xxx contradict each other";
    return false;
  }
  // Gives the encoder one form to work with: after success without --help, frames holds at least
  // one run.
  if (!listed) arguments.frames.push_back({arguments.first_number, arguments.last_number});
  return true;
}
