#pragma once

// The numbered image files of one render: "<folder>/<base><number>.<ext>",
// the number zero-padded to the width it has in the first image's name.

#include <string>

class QuellmuxFrameSeries {
 public:
  // Takes the series from the name of one of its files. False with the reason
  // in error when the file name has no digits right before its extension (or
  // at its end, without one).
  [[nodiscard]] bool Parse(const std::string& first_image, std::string& error);

  // The file of frame number n (n >= 0): the number is padded with zeros to
  // the width; a number with more digits than that is written whole.
  std::string FramePath(long long number) const;

  int Width() const { return width_; }
  // The number in the name Parse was given; -1 when it is too large for a
  // frame number.
  long long Number() const { return number_; }

 private:
  std::string head_;  // folder and base name
  std::string tail_;  // "." and extension, or empty
  int width_ = 0;
  long long number_ = -1;
};

// The extension of the file's name, without its dot; empty when it has none.
std::string QuellmuxFileExtension(const std::string& path);
