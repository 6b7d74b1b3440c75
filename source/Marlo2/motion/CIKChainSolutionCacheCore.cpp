/*
 * Holds one vector of values per sample index, an empty one meaning missing; GetSample copies what
 * Sample finds, so both fail in the same cases.
 */
#include "motion/CIKChainSolutionCacheCore.h"

#include <cstddef>

bool CIKChainSolutionCacheCore::SetSample(int index, const std::vector<double>& values) {
  if (index < 0 || index >= m_sampleCount) return false;
  // Sized in full once, so later stores change the values behind a pointer from Sample but not the
  // vector's address.
  if (m_samples.empty()) m_samples.resize(static_cast<std::size_t>(m_sampleCount));
  m_samples[static_cast<std::size_t>(index)] = values;
  return true;
}

const std::vector<double>* CIKChainSolutionCacheCore::Sample(int index) const {
  if (index < 0 || index >= m_sampleCount || m_samples.empty()) return nullptr;
  const std::vector<double>& sample = m_samples[static_cast<std::size_t>(index)];
  // A sample never stored is no solution; blending two of them would
  // "succeed" with nothing.
  return sample.empty() ? nullptr : &sample;
}

bool CIKChainSolutionCacheCore::GetSample(int index, std::vector<double>& out) const {
  const std::vector<double>* sample = Sample(index);
  if (sample == nullptr) return false;
  out = *sample;
  return true;
}
