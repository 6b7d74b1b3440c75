#pragma once

// The numbered image files of one render: "<folder>/<base><number>.<ext>",
// numbered as the core plug-in names its frames. A number of 0 or more is
// padded with zeros to the series' width; a negative one is written as width
// zeros, a minus sign and its digits ("walk_0-5" in a series of width 1).

#include <string>

class QuellmuxFrameSeries {
 public:
  // Takes the series from the name of the file of its frame first_number. The
  // number is the run of digits right before the extension (or at the end of
  // a name without one); for a negative number, the digits after the minus
  // sign, and the zeros right before that sign give the width. False with the
  // reason in error when the name does not end in that number.
  [[nodiscard]] bool Parse(const std::string& first_image, long long first_number,
                           std::string& error);

  // The file of frame number n; a number with more digits than the width is
  // written whole.
  std::string FramePath(long long number) const;

  int Width() const { return width_; }

 private:
  std::string head_;  // folder and base name
  std::string tail_;  // "." and extension, or empty
  int width_ = 0;
};

// The extension of the file's name, without its dot; empty when it has none.
std::string QuellmuxFileExtension(const std::string& path);
