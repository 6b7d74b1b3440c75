/*
 * Compares and streams the tweening values that the keyframe classes share, and moves old bias and
 * continuity to the present scale. A keyframe's Read calls ReadTcb before ShiftOldTweening, since
 * the shift works on whatever the members hold.
 */
#include "keyframes/CPyxoKeyframeTweening.h"

#include <climits>

#include "keyframes/CPyxoStreamReader.h"
#include "keyframes/CPyxoStreamWriter.h"

namespace {

// A damaged value near the bottom of the range stops there instead of
// wrapping round.
int LowerBy50(int value) { return value < INT_MIN + 50 ? INT_MIN : value - 50; }

}  // namespace

bool CPyxoKeyframeTweening::SameTweening(const CPyxoKeyframeTweening& other) const {
  return m_smoothness == other.m_smoothness && m_continuity == other.m_continuity &&
         m_bias == other.m_bias && m_ease_in == other.m_ease_in && m_ease_out == other.m_ease_out;
}

void CPyxoKeyframeTweening::WriteTcb(CPyxoStreamWriter& out) const {
  out.Int(m_bias);
  out.Int(m_continuity);
  out.Int(m_smoothness);
}

void CPyxoKeyframeTweening::ReadTcb(CPyxoStreamReader& in, int since) {
  in.Int(since, m_bias);
  in.Int(since, m_continuity);
  in.Int(since, m_smoothness);
}

void CPyxoKeyframeTweening::WriteEase(CPyxoStreamWriter& out) const {
  out.Int(m_ease_in);
  out.Int(m_ease_out);
}

void CPyxoKeyframeTweening::ReadEase(CPyxoStreamReader& in) {
  in.Int(14, m_ease_in);
  in.Int(14, m_ease_out);
}

void CPyxoKeyframeTweening::ShiftOldTweening(int version) {
  if (version >= 13) return;
  // A version 12 bias of 75 becomes 25, and a neutral 50 becomes 0; smoothness keeps its scale. A
  // second call would subtract 50 again, so it must run once per read.
  m_bias = LowerBy50(m_bias);
  m_continuity = LowerBy50(m_continuity);
}
