// Feeds arbitrary names to the video encoder's frame series, as the name of
// the first frame with its number: the first eight bytes are the number
// (little-endian), the rest the name. A name that is taken must give itself
// back as the file of that number (for a number of 0 or more, whose digits
// the name holds as written), and the files of the numbers after it are made.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QuellmuxArguments.h"
#include "QuellmuxFrameSeries.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int64_t number = 0;
  std::memcpy(&number, data, 8);
  const std::string name(reinterpret_cast<const char*>(data + 8), size - 8);
  QuellmuxFrameSeries series;
  std::string error;
  if (!series.Parse(name, number, error)) {
    Check(!error.empty());
    return 0;
  }
  Check(number >= -kQuellmuxLargestNumber && number <= kQuellmuxLargestNumber);
  if (number >= 0) Check(series.FramePath(number) == name);
  for (long long next = number; next <= number + 2 && next <= kQuellmuxLargestNumber; ++next) {
    series.FramePath(next);
  }
  QuellmuxFileExtension(name);
  return 0;
}
