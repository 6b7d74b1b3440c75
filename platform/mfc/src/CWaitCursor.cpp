/*
 * Shows the wait cursor while at least one CWaitCursor lives; the count and the former cursor are
 * shared under one mutex.
 */
#include "mfc/CWaitCursor.h"

#include <mutex>

namespace {

std::mutex g_mutex;
int g_alive = 0;
// The cursor that showed when the first wait cursor began.
HCURSOR g_before = nullptr;

HCURSOR WaitCursor() { return LoadCursorW(nullptr, IDC_WAIT); }

}  // namespace

CWaitCursor::CWaitCursor() {
  std::lock_guard<std::mutex> lock(g_mutex);
  const HCURSOR former = SetCursor(WaitCursor());
  // Nested objects would see the wait cursor itself as the former one, so the first alone saves
  // it.
  if (g_alive++ == 0) g_before = former;
}

CWaitCursor::~CWaitCursor() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (--g_alive == 0) {
    SetCursor(g_before);
    g_before = nullptr;
  }
}

void CWaitCursor::Restore() { SetCursor(WaitCursor()); }

int CWaitCursor::AliveCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_alive;
}

bool CWaitCursor::WaitCursorShows() { return GetCursor() == WaitCursor(); }
