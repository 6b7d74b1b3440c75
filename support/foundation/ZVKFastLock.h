#pragma once

// Locks for the support library's own small objects: one compare-and-swap to
// take and one exchange to give back when nobody else holds them, a short spin
// and then a wait in the kernel when somebody does. The XML tree takes a lock
// in every accessor and the fixed-size allocator one per block, so these
// must cost a few nanoseconds, not the tens of a general critical section.

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

// Not re-entrant. Constant-initialised, never needs destroying, so it stays
// usable during the library's static clean-up.
class ZVKLock {
 public:
  constexpr ZVKLock() = default;
  ZVKLock(const ZVKLock&) = delete;
  ZVKLock& operator=(const ZVKLock&) = delete;

  void Lock() {
    std::uint32_t expected = kFree;
    if (!m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                         std::memory_order_relaxed)) {
      LockContended();
    }
  }
  void Unlock() {
    if (m_state.exchange(kFree, std::memory_order_release) == kHeldWithWaiters) {
      m_state.notify_one();
    }
  }

 private:
  static constexpr std::uint32_t kFree = 0;
  static constexpr std::uint32_t kHeld = 1;
  static constexpr std::uint32_t kHeldWithWaiters = 2;

  void LockContended() {
    for (int spin = 0; spin < 64; ++spin) {
      std::uint32_t expected = kFree;
      if (m_state.load(std::memory_order_relaxed) == kFree &&
          m_state.compare_exchange_weak(expected, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
        return;
      }
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    // From here on the state says somebody waits, so the holder wakes one.
    while (m_state.exchange(kHeldWithWaiters, std::memory_order_acquire) != kFree) {
      m_state.wait(kHeldWithWaiters, std::memory_order_relaxed);
    }
  }

  std::atomic<std::uint32_t> m_state{kFree};
};

// Re-entrant: the thread that holds it may take it again, and gives it back
// with as many unlocks. Eight bytes, since every XML node holds one: the
// holder's thread id and a flag for waiters share one word.
class ZVKRecursiveLock {
 public:
  ZVKRecursiveLock() = default;
  ZVKRecursiveLock(const ZVKRecursiveLock&) = delete;
  ZVKRecursiveLock& operator=(const ZVKRecursiveLock&) = delete;

  void Lock() {
    const std::uint32_t self = CurrentThread() << 1;
    // Only this thread ever stores its own id here, so reading it back means
    // this thread holds the lock.
    if ((m_state.load(std::memory_order_relaxed) & ~kWaiters) == self) {
      ++m_depth;
      return;
    }
    std::uint32_t expected = 0;
    if (!m_state.compare_exchange_strong(expected, self, std::memory_order_acquire,
                                         std::memory_order_relaxed)) {
      LockContended(self);
    }
    m_depth = 1;
  }
  void Unlock() {
    if (--m_depth != 0) return;
    if ((m_state.exchange(0, std::memory_order_release) & kWaiters) != 0) m_state.notify_one();
  }

 private:
  static constexpr std::uint32_t kWaiters = 1;

  // The kernel's id of the thread: the same in every deliverable that
  // compiles this header in, unique among the process's live threads, and
  // below 2^22 (the kernel's limit of ids), so it fits beside the flag. Kept
  // per thread; a forked child's thread has an id of its own, so it asks
  // again.
  static std::uint32_t& ThreadId() {
    static thread_local std::uint32_t id = 0;
    return id;
  }
  static std::uint32_t CurrentThread() {
    std::uint32_t& id = ThreadId();
    if (id == 0) {
      static const bool forgetInChild =
          pthread_atfork(nullptr, nullptr, [] { ThreadId() = 0; }) == 0;
      (void)forgetInChild;
      id = static_cast<std::uint32_t>(gettid());
    }
    return id;
  }

  void LockContended(std::uint32_t self) {
    for (int spin = 0; spin < 64; ++spin) {
      std::uint32_t expected = 0;
      if (m_state.load(std::memory_order_relaxed) == 0 &&
          m_state.compare_exchange_weak(expected, self, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
        return;
      }
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    // From here on the state says somebody waits, so the holder wakes one;
    // a waiter that takes the lock keeps the flag, as others may still wait.
    for (;;) {
      std::uint32_t state = m_state.load(std::memory_order_relaxed);
      if (state == 0) {
        if (m_state.compare_exchange_weak(state, self | kWaiters, std::memory_order_acquire,
                                          std::memory_order_relaxed)) {
          return;
        }
        continue;
      }
      if ((state & kWaiters) == 0 &&
          !m_state.compare_exchange_weak(state, state | kWaiters, std::memory_order_relaxed,
                                         std::memory_order_relaxed)) {
        continue;
      }
      m_state.wait(state | kWaiters, std::memory_order_relaxed);
    }
  }

  std::atomic<std::uint32_t> m_state{0};
  std::uint32_t m_depth = 0;
};

// Holds a lock for the lifetime of a scope.
template <class TLock>
class ZVKLockScope {
 public:
  explicit ZVKLockScope(TLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~ZVKLockScope() { m_lock.Unlock(); }
  ZVKLockScope(const ZVKLockScope&) = delete;
  ZVKLockScope& operator=(const ZVKLockScope&) = delete;

 private:
  TLock& m_lock;
};
