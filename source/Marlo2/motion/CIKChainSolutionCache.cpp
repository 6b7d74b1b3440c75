/*
 * Converts between ticks and evenly spaced sample indices, and blends stored vectors between
 * neighbouring samples. A store rounds its tick to the nearest index and passes the vector to the
 * core, which is made at the first store. A lookup blends the two samples around the tick and
 * turns to the nearest one only where no such pair exists.
 */
#include "motion/CIKChainSolutionCache.h"

#include <cmath>
#include <cstddef>

bool CIKChainSolutionCache::SampleCountAllowed(int sampleCount) {
  return sampleCount >= 1 && sampleCount <= kMaxSamples;
}

double CIKChainSolutionCache::SampleTick(int index) const {
  if (m_sampleCount <= 1) return m_startTick;
  // With ticks 0 to 100 and 5 samples, index 3 gives 3 * 100 / 4 + 0 = 75.
  return index * (m_endTick - m_startTick) / (m_sampleCount - 1) + m_startTick;
}

int CIKChainSolutionCache::NearestIndex(double tick) const {
  const double span = m_endTick - m_startTick;
  if (span < kTinySpan) return tick < (m_startTick + m_endTick) / 2 ? 0 : m_sampleCount - 1;
  // Adding 0.5 before the floor rounds to the nearest index: over 0 to 100 with 5 samples, tick 40
  // gives floor(1.6 + 0.5) = 2.
  const double position = std::floor((tick - m_startTick) / span * (m_sampleCount - 1) + 0.5);
  // Clamped as a double first: a tick far outside the range must not
  // overflow the conversion.
  if (!(position > 0)) return 0;
  if (position >= m_sampleCount - 1) return m_sampleCount - 1;
  return static_cast<int>(position);
}

bool CIKChainSolutionCache::StoreNearest(double tick, const std::vector<double>& values) {
  return SetSample(NearestIndex(tick), values);
}

bool CIKChainSolutionCache::SetSample(int index, const std::vector<double>& values) {
  if (!m_core) {
    if (values.empty() || !SampleCountAllowed(m_sampleCount)) return false;
    m_core = std::make_unique<CIKChainSolutionCacheCore>(m_sampleCount);
  }
  return m_core->SetSample(index, values);
}

bool CIKChainSolutionCache::LookupNearest(double tick, std::vector<double>& out) const {
  if (!m_core || m_sampleCount < 1) return false;
  return m_core->GetSample(NearestIndex(tick), out);
}

bool CIKChainSolutionCache::Lookup(double tick, std::vector<double>& out) const {
  const double span = m_endTick - m_startTick;
  if (span >= kTinySpan && m_sampleCount > 1) {
    const double steps = m_sampleCount - 1;
    const double below = std::floor((tick - m_startTick) / span * steps);
    // Both neighbours must be valid indices. At the end tick, below is normally the last index and
    // has no successor, so the lookup goes to LookupNearest.
    if (below >= 0 && below + 1 < m_sampleCount) {
      const int d = static_cast<int>(below);
      const std::vector<double>* first = m_core ? m_core->Sample(d) : nullptr;
      const std::vector<double>* second = m_core ? m_core->Sample(d + 1) : nullptr;
      if (first == nullptr || second == nullptr || first->size() != second->size()) return false;
      const double firstTick = d * span / steps + m_startTick;
      const double gap = (d + 1) * span / steps + m_startTick - firstTick;
      if (gap < kTinySpan) return false;
      // Tick 40 between samples at 25 and 50 gives u = 15 / 25 = 0.6.
      const double u = (tick - firstTick) / gap;
      out.resize(first->size());
      for (std::size_t i = 0; i < first->size(); ++i)
        out[i] = ((*second)[i] - (*first)[i]) * u + (*first)[i];
      return true;
    }
  }
  return LookupNearest(tick, out);
}
