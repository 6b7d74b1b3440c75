#pragma once

// A file descriptor that closes itself, and whole reads and writes over one.

#include <string>
#include <string_view>
#include <utility>

namespace orvex::win32 {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes the descriptor held and takes fd in its place.
  void Reset(int fd = -1);
  // Hands the descriptor to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Writes every byte, retrying after interruptions; false with errno set.
bool WriteAll(int fd, std::string_view bytes);

// Appends everything up to the end of the file; false with errno set.
bool ReadAll(int fd, std::string* bytes);

}  // namespace orvex::win32
