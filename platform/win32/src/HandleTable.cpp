#include "HandleTable.h"

namespace orvex::win32 {

HANDLE HandleTable::Add(std::shared_ptr<HandleObject> object) {
  std::lock_guard<std::mutex> lock(mutex_);
  next_ += 4;  // Windows handle values are multiples of 4, too
  live_.emplace(next_, std::move(object));
  return reinterpret_cast<HANDLE>(next_);
}

bool HandleTable::Close(HANDLE handle) {
  std::shared_ptr<HandleObject> closed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = live_.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == live_.end() || !it->second->ClosesWithCloseHandle()) return false;
    closed = std::move(it->second);
    live_.erase(it);
  }
  // Destroyed outside the lock: a file's close may take its time.
  return true;
}

HandleTable& Handles() {
  // Never destroyed: handles may still be closed while the process exits.
  static auto* table = new HandleTable;
  return *table;
}

}  // namespace orvex::win32
