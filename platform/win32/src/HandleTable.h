#pragma once

// The process's kernel handles (files, finds, threads, events) by handle
// value. Values are never reused, so a stale or made-up handle is recognised
// instead of reaching a freed object.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "win32/BaseTypes.h"

namespace orvex::win32 {

struct HandleObject {
  virtual ~HandleObject() = default;
  // Find handles close with FindClose instead, as on Windows.
  virtual bool ClosesWithCloseHandle() const { return true; }
};

class HandleTable {
 public:
  HANDLE Add(std::shared_ptr<HandleObject> object);

  template <class T>
  std::shared_ptr<T> Get(HANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = live_.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == live_.end()) return nullptr;
    return std::dynamic_pointer_cast<T>(it->second);
  }

  template <class T>
  std::shared_ptr<T> Remove(HANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = live_.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == live_.end()) return nullptr;
    auto object = std::dynamic_pointer_cast<T>(it->second);
    if (object) live_.erase(it);
    return object;
  }

  // CloseHandle: removes any handle that closes that way; false for others.
  // The object ends once its last user lets go (a thread runs on).
  bool Close(HANDLE handle);

 private:
  std::mutex mutex_;
  std::unordered_map<UINT_PTR, std::shared_ptr<HandleObject>> live_;
  UINT_PTR next_ = 0x1000;
};

HandleTable& Handles();

}  // namespace orvex::win32
