#pragma once

// The samples of one chain's pre-calculation: per sample the chain's full
// joint-parameter vector. Storage for all samples is made at the first
// store; a sample never stored stays empty and reads as missing.

#include <vector>

class CIKChainSolutionCacheCore {
 public:
  // sampleCount >= 1 (the chain's store refuses other counts first).
  explicit CIKChainSolutionCacheCore(int sampleCount) : m_sampleCount(sampleCount) {}

  int SampleCount() const { return m_sampleCount; }

  // Replaces the sample's values. False for an index outside
  // 0 .. SampleCount() - 1.
  [[nodiscard]] bool SetSample(int index, const std::vector<double>& values);
  // Sets out to the sample's values. False, out untouched, for an index
  // outside the range, before any store, or for a sample never stored.
  [[nodiscard]] bool GetSample(int index, std::vector<double>& out) const;
  // The sample's values without a copy; null where GetSample fails.
  const std::vector<double>* Sample(int index) const;

 private:
  int m_sampleCount;
  std::vector<std::vector<double>> m_samples;
};
