#include "QuellmuxFrameSeries.h"

#include <string>

bool QuellmuxFrameSeries::Parse(const std::string& first_image, std::string& error) {
  const std::size_t slash = first_image.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = first_image.rfind('.');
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
  head_ = first_image.substr(0, digits);
  tail_ = first_image.substr(dot);
  width_ = static_cast<int>(dot - digits);
  // Frame numbers stay in int range: a longer run of digits names none.
  number_ = 0;
  for (std::size_t i = digits; i < dot && number_ >= 0; ++i) {
    number_ = number_ * 10 + (first_image[i] - '0');
    if (number_ > 2147483647) number_ = -1;
  }
  return true;
}

std::string QuellmuxFrameSeries::FramePath(long long number) const {
  std::string digits = std::to_string(number);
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
