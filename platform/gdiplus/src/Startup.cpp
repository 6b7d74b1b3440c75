/*
 * Keeps the set of live startup tokens, under one mutex, and answers from it whether the library
 * is started. Each successful startup adds a new token and shutdown removes it, so after startups
 * 1 and 2, shutting down 1 still leaves it started. Objects ask StateForNewObject for their first
 * status.
 */
#include "Internal.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

namespace Gdiplus {

namespace {

struct Tokens {
  std::mutex mutex;
  std::set<ULONG_PTR> live;
  ULONG_PTR next = 1;
};

Tokens& TheTokens() {
  // Never deleted, so objects destroyed during program exit can still use it.
  static Tokens* tokens = new Tokens;
  return *tokens;
}

Status WINAPI NotificationHook(ULONG_PTR* token) {
  if (token == nullptr) return InvalidParameter;
  *token = 1;
  return Ok;
}

void WINAPI NotificationUnhook(ULONG_PTR) {}

}  // namespace

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output) {
  // The checks run before any token is taken, so a failed call leaves the set unchanged.
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  if (input->SuppressBackgroundThread && output == nullptr) return InvalidParameter;
  if (output != nullptr) {
    output->NotificationHook = &NotificationHook;
    output->NotificationUnhook = &NotificationUnhook;
  }
  Tokens& tokens = TheTokens();
  std::lock_guard<std::mutex> lock(tokens.mutex);
  *token = tokens.next++;
  tokens.live.insert(*token);
  return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token) {
  Tokens& tokens = TheTokens();
  std::lock_guard<std::mutex> lock(tokens.mutex);
  // Erasing an unknown or already removed token does nothing.
  tokens.live.erase(token);
}

namespace internal {

bool Started() {
  Tokens& tokens = TheTokens();
  std::lock_guard<std::mutex> lock(tokens.mutex);
  return !tokens.live.empty();
}

Status StateForNewObject(const char* kind) {
  if (Started()) return Ok;
  static std::atomic<bool> said{false};
  // exchange lets just one thread see false, so the message is printed once.
  if (!said.exchange(true))
    std::fprintf(stderr, "GDI+: a %s was made before GdiplusStartup; it draws nothing\n", kind);
  return GdiplusNotInitialized;
}

}  // namespace internal

}  // namespace Gdiplus
