#pragma once

// The command line of quellmux, as the core plug-in starts it:
//   quellmux "<first image>" "<video file>" <fps> <first number> <last number> [/d|/xxx] [/c]
// Each path arrives as one argument (UTF-8), blanks and all.

#include <string>
#include <vector>

struct QuellmuxArguments {
  std::string first_image;  // a file of the numbered series; its name gives the number's width
  std::string video;        // the video file; its extension names the container
  int fps = 0;              // frames per second, > 0
  long long first_number = 0;  // the series runs first_number..last_number, both >= 0
  long long last_number = 0;
  bool delete_frames = false;  // /d: delete the frames once the video is complete
  bool help = false;           // --help alone: print the usage and exit
};

// The usage text printed by --help and after a bad command line.
extern const char kQuellmuxUsage[];

// Reads the arguments after the program name. False with the reason in error
// (one line, without the program name) on a bad command line; arguments is
// then unspecified.
[[nodiscard]] bool ParseQuellmuxArguments(const std::vector<std::string>& args,
                                          QuellmuxArguments& arguments, std::string& error);
