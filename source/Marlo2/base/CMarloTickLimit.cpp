/*
 * Cuts a span of ticks to a fixed maximum and prints a message when a new cut occurs, remembering
 * the last one under a mutex.
 */
#include "base/CMarloTickLimit.h"

#include <COrvexApp.h>

#include <algorithm>
#include <cassert>

#include "CZVKString.h"
#include "base/LocalizedStrings.h"

// A limit of zero or less becomes 1, so a cut span is never empty.
CMarloTickLimit::CMarloTickLimit(std::int64_t most, int textId)
    : m_most(std::max<std::int64_t>(most, 1)), m_textId(textId) {}

MarloTickSpan CMarloTickLimit::Apply(const MarloTickSpan& span) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (span.Count() <= m_most) {
    m_reported.reset();
    return span;
  }
  // With a limit of 100, the span 5 to 1000 becomes 5 to 105, reported as ticks 5 to 104.
  const MarloTickSpan kept{span.first, span.first + m_most};
  if (m_reported != span) {
    m_reported = span;
    CZVKString text;
    text.Format(LocalizedStrings().LookupString(m_textId).AsWide(), static_cast<long long>(m_most),
                static_cast<long long>(kept.first), static_cast<long long>(kept.end - 1));
    OrvexApp().Print(text.AsWide());
  }
  assert(kept.Count() == m_most && "a cut keeps exactly the limit");
  return kept;
}
