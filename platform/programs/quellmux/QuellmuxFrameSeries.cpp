/*
 * Splits the path of a series' first image into the parts around its number and builds the path of
 * any other frame from them. Parse must succeed before FramePath is of use: "out/walk_0007.png"
 * with first number 7 gives head "out/walk_", width 4 and tail ".png".
 */
#include "QuellmuxFrameSeries.h"

#include <string>

#include "QuellmuxArguments.h"

bool QuellmuxFrameSeries::Parse(const std::string& first_image, long long first_number,
                                std::string& error) {
  const std::size_t slash = first_image.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = first_image.rfind('.');
  // A dot in a folder's name starts no extension: in "a.b/walk5" the digits run to the end.
  if (dot == std::string::npos || dot < name) dot = first_image.size();
  std::size_t digits = dot;
  while (digits > name && first_image[digits - 1] >= '0' && first_image[digits - 1] <= '9') {
    --digits;
  }
  if (digits == dot) {
    error = "the name of the first image \"" + first_image +
            "\" has no frame number before its extension";
    return false;
  }
  // The digits' value, as far as a frame number can go: a longer run names
  // none.
  long long value = 0;
  for (std::size_t i = digits; i < dot && value >= 0; ++i) {
    const int digit = first_image[i] - '0';
    // Checked before the step, which would overflow past the largest.
    value = value > (kQuellmuxLargestNumber - digit) / 10 ? -1 : value * 10 + digit;
  }
  std::size_t head = digits;
  // The caller's number decides whether a minus sign counts: "walk-5" is frame 5 with head
  // "walk-", or frame -5 with head "walk" and width 0.
  const bool negative = first_number < 0;
  if (negative) {
    if (head > name && first_image[head - 1] == '-') {
      --head;
      while (head > name && first_image[head - 1] == '0') --head;
      // In "walk_0-5" digits is 7 and head ends at 5, so the width is 7 - 1 - 5 = 1.
      width_ = static_cast<int>(digits - 1 - head);
    } else {
      value = -1;
    }
  } else {
    width_ = static_cast<int>(dot - digits);
  }
  if (value < 0 || (negative ? -value : value) != first_number) {
    error = "the name of the first image \"" + first_image + "\" does not end in the first number " +
            std::to_string(first_number);
    return false;
  }
  head_ = first_image.substr(0, head);
  tail_ = first_image.substr(dot);
  return true;
}

std::string QuellmuxFrameSeries::FramePath(long long number) const {
  if (number < 0) {
    return head_ + std::string(static_cast<std::size_t>(width_), '0') + "-" +
           std::to_string(-number) + tail_;
  }
  std::string digits = std::to_string(number);
  // At width 4, 37 becomes "0037" and 12345 stays whole.
  if (static_cast<int>(digits.size()) < width_) {
    digits.insert(0, static_cast<std::size_t>(width_) - digits.size(), '0');
  }
  return head_ + digits + tail_;
}

std::string QuellmuxFileExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}
