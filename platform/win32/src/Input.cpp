#include "win32/Input.h"

#include <array>
#include <atomic>

namespace {

constexpr int kKeyCount = 256;

// Read from any thread, so each entry is atomic on its own.
std::array<std::atomic<bool>, kKeyCount> g_keyDown{};

bool IsKeyCode(int vKey) { return vKey >= 0 && vKey < kKeyCount; }

}  // namespace

SHORT WINAPI GetAsyncKeyState(int vKey) {
  if (!IsKeyCode(vKey)) return 0;
  return g_keyDown[vKey].load(std::memory_order_relaxed) ? static_cast<SHORT>(0x8000) : 0;
}

namespace orvex {

void SetAsyncKeyDown(int vKey, bool down) {
  if (IsKeyCode(vKey)) g_keyDown[vKey].store(down, std::memory_order_relaxed);
}

void ReleaseAllKeys() {
  for (auto& key : g_keyDown) key.store(false, std::memory_order_relaxed);
}

}  // namespace orvex
