#pragma once

// The command line of quellmux, as the core plug-in starts it:
//   quellmux "<first image>" "<video file>" <fps> <first number> <last number>
//            [/d|/xxx] [/c] [/f:<frames>]
// Each path arrives as one argument (UTF-8), blanks and all.

#include <string>
#include <vector>

// Frame numbers first..last, both included, first <= last.
struct QuellmuxFrameRun {
  long long first = 0;
  long long last = 0;
};

// The largest frame number, in size: any number of a render's frames fits,
// and the count of a series can never overflow.
inline constexpr long long kQuellmuxLargestNumber = 999999999999999999;

struct QuellmuxArguments {
  std::string first_image;  // the file of the first number; its name gives the series
  std::string video;        // the video file; its extension names the container
  int fps = 0;              // frames per second, > 0
  // The series runs first_number..last_number, first <= last, either of any
  // sign up to kQuellmuxLargestNumber in size.
  long long first_number = 0;
  long long last_number = 0;
  // The frames to encode, in order: rising runs within the series, apart
  // from each other; the whole series without /f.
  std::vector<QuellmuxFrameRun> frames;
  bool delete_frames = false;  // /d: delete the frames once the video is complete
  bool help = false;           // --help alone: print the usage and exit
};

// The number of frames in the runs.
long long QuellmuxFrameCount(const std::vector<QuellmuxFrameRun>& frames);

// The usage text printed by --help and after a bad command line.
extern const char kQuellmuxUsage[];

// Reads the arguments after the program name. False with the reason in error
// (one line, without the program name) on a bad command line; arguments is
// then unspecified.
[[nodiscard]] bool ParseQuellmuxArguments(const std::vector<std::string>& args,
                                          QuellmuxArguments& arguments, std::string& error);
