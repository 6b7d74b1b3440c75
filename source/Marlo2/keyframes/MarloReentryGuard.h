#pragma once

// Keeps a rule that keyframes and parameters apply after a change from running
// again through the changes it makes itself: each rule has a process-wide flag
// of its own, set while the rule runs.

class CMarloReentryGuard {
 public:
  explicit CMarloReentryGuard(bool& running) : m_running(running), m_entered(!running) {
    m_running = true;
  }
  ~CMarloReentryGuard() {
    if (m_entered) m_running = false;
  }
  CMarloReentryGuard(const CMarloReentryGuard&) = delete;
  CMarloReentryGuard& operator=(const CMarloReentryGuard&) = delete;

  // False when the rule already runs further up the stack.
  bool Entered() const { return m_entered; }

 private:
  bool& m_running;
  bool m_entered;
};
