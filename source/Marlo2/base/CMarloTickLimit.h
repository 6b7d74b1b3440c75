#pragma once

// A bound on the ticks that one computation samples, for the costs that a
// model file's render range can make unbounded (a range of -2^31 .. 2^31-1
// would pose the scene four billion times). Each computation names its own
// limit with the reason for its value; real files never reach it, so a cut
// only ever meets a damaged or crafted file, and the user is told where.

#include <cstdint>
#include <mutex>
#include <optional>

// The whole ticks from first up to, not including, end. 64 bits, so that a
// span reaching the int limits, and a step past them, do not overflow.
struct MarloTickSpan {
  std::int64_t first = 0;
  std::int64_t end = 0;

  // 0 for an empty span (end at or before first).
  std::int64_t Count() const { return end > first ? end - first : 0; }
  bool operator==(const MarloTickSpan& other) const {
    return first == other.first && end == other.end;
  }
};

class CMarloTickLimit {
 public:
  // most: the ticks a span keeps (at least 1). textId: the core's text that
  // reports a cut, formatted with three long long values: the limit, the
  // first and the last tick kept.
  CMarloTickLimit(std::int64_t most, int textId);
  CMarloTickLimit(const CMarloTickLimit&) = delete;
  CMarloTickLimit& operator=(const CMarloTickLimit&) = delete;

  std::int64_t Most() const { return m_most; }

  // The span itself when it holds no more than Most() ticks, else its first
  // Most() ticks. A cut is printed on the host's command line the first time
  // that span is cut: the same cut again (every redraw or evaluation of the
  // same settings) prints nothing, until a span within the limit or another
  // cut span comes along. Safe from any thread.
  MarloTickSpan Apply(const MarloTickSpan& span);

 private:
  const std::int64_t m_most;
  const int m_textId;
  std::mutex m_mutex;
  // The cut span last reported; empty while the spans fit.
  std::optional<MarloTickSpan> m_reported;
};
