#pragma once

// The tweening that every object keyframe of the older keyframe engine
// carries: bias, continuity and smoothness on a scale of 100, and the two ease
// flags. The kinds differ in their defaults and in where the fields sit in
// their streams.

#include "Marlo2Export.h"

class CPyxoStreamReader;
class CPyxoStreamWriter;

class MARLO2_EXPORT CPyxoKeyframeTweening {
 public:
  int GetSmoothness() const { return m_smoothness; }
  void SetSmoothness(int smoothness) { m_smoothness = smoothness; }
  int GetContinuity() const { return m_continuity; }
  void SetContinuity(int continuity) { m_continuity = continuity; }
  int GetBias() const { return m_bias; }
  void SetBias(int bias) { m_bias = bias; }
  int GetEaseInFlag() const { return m_ease_in; }
  void SetEaseInFlag(int flag) { m_ease_in = flag; }
  int GetEaseOutFlag() const { return m_ease_out; }
  void SetEaseOutFlag(int flag) { m_ease_out = flag; }

 protected:
  CPyxoKeyframeTweening(int smoothness, int continuity, int bias)
      : m_smoothness(smoothness), m_continuity(continuity), m_bias(bias) {}

  bool SameTweening(const CPyxoKeyframeTweening& other) const;

  // Bias, continuity and smoothness, in that order.
  void WriteTcb(CPyxoStreamWriter& out) const;
  void ReadTcb(CPyxoStreamReader& in, int since);
  // The ease-in and ease-out flags, which came with version 14.
  void WriteEase(CPyxoStreamWriter& out) const;
  void ReadEase(CPyxoStreamReader& in);
  // Records before version 13 kept bias and continuity on a scale from 0 to
  // 100 with 50 as neutral; later ones from -50 to 50. Run after every read,
  // whatever its status.
  void ShiftOldTweening(int version);

 private:
  int m_smoothness;
  int m_continuity;
  int m_bias;
  int m_ease_in = 0;
  int m_ease_out = 0;
};
