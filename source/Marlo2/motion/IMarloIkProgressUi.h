#pragma once

// What the IK solve reports while it pre-calculates chains, and how it learns
// that the user cancelled. Numbers from 1 are for people (chain, sample);
// the priority level is an index from 0.
//
// Called from the host's main thread only; IsCancelled may change under the
// caller at any time (another thread may cancel).

class IMarloIkProgressUi {
 public:
  virtual ~IMarloIkProgressUi() = default;

  // Begins the display for that many chains.
  virtual void Start(int chainCount) = 0;
  virtual void SetChain(int chain) = 0;
  virtual void SetSampleCount(int sampleCount) = 0;
  virtual void SetSample(int sample) = 0;
  virtual void SetPriorityLevelCount(int levelCount) = 0;
  virtual void SetPriorityLevel(int level) = 0;
  virtual void SetIterationLimit(int limit) = 0;
  // The least-squares loop's iteration; the display may refresh here.
  virtual void SetIteration(int iteration) = 0;
  // Once true, true until the display is deleted.
  virtual bool IsCancelled() = 0;
};
