#pragma once

// One chain's pre-calculated solutions: N samples spread evenly over the
// tick range start .. end, sample i at SampleTick(i). A lookup between two
// stored samples blends them linearly; before the first sample it gives the
// first, at or after the last the last. Vectors hold the chain's joint
// parameters in the solver's order; the cache never looks inside them.

#include <memory>
#include <vector>

#include "motion/CIKChainSolutionCacheCore.h"

class CIKChainSolutionCache {
 public:
  // The most samples a store takes: a sample count read from a file cannot
  // make the cache allocate without bound.
  static constexpr int kMaxSamples = 100000;
  // Ranges shorter than this count as one tick; blends need neighbours at
  // least this far apart.
  static constexpr double kTinySpan = 1e-6;

  CIKChainSolutionCache(double startTick, double endTick, int sampleCount)
      : m_startTick(startTick), m_endTick(endTick), m_sampleCount(sampleCount) {}

  // Whether a store can be made for that many samples (1 .. kMaxSamples).
  static bool SampleCountAllowed(int sampleCount);

  double StartTick() const { return m_startTick; }
  double EndTick() const { return m_endTick; }
  int SampleCount() const { return m_sampleCount; }

  // start + i * (end - start) / (N - 1); with one sample the start tick.
  double SampleTick(int index) const;
  // The sample nearest to the tick, clamped to 0 .. N - 1; over a range
  // shorter than kTinySpan the first before its middle, else the last.
  int NearestIndex(double tick) const;

  // Stores the vector at the sample nearest to the tick. False for an empty
  // vector, a sample count outside SampleCountAllowed, or an index outside
  // the samples.
  [[nodiscard]] bool StoreNearest(double tick, const std::vector<double>& values);
  [[nodiscard]] bool SetSample(int index, const std::vector<double>& values);

  // Sets out to the nearest sample's values. False, out untouched, when
  // nothing was stored or that sample is missing.
  [[nodiscard]] bool LookupNearest(double tick, std::vector<double>& out) const;
  // Sets out to the blend of the two samples around the tick (u from the
  // earlier one), or to the nearest sample before the first, at or after the
  // last, with one sample or a tiny range. False, out untouched, when a
  // sample needed is missing or the two differ in length: no fallback.
  [[nodiscard]] bool Lookup(double tick, std::vector<double>& out) const;

 private:
  double m_startTick;
  double m_endTick;
  int m_sampleCount;
  std::unique_ptr<CIKChainSolutionCacheCore> m_core;
};
