/*
 * Sets up, compares and streams a keyframe of three colours, gloss, transparency and a visibility
 * value on top of the shared tweening. Write and Read walk the fields in one fixed order through a
 * stream helper that stops at the first failure, so a change to one must be matched in the other.
 * Read then converts the tweening of old versions.
 */
#include "keyframes/CPyxoGeneralObjectKeyframe.h"

#include "keyframes/CPyxoStreamReader.h"
#include "keyframes/CPyxoStreamWriter.h"

namespace {

const CQvVukColor kWhite(1.0f, 1.0f, 1.0f);

}  // namespace

CPyxoGeneralObjectKeyframe::CPyxoGeneralObjectKeyframe()
    : CPyxoKeyframeTweening(20, 50, 50),
      m_material_color(kWhite),
      m_object_color(kWhite),
      m_gloss_color(kWhite) {}

CPyxoGeneralObjectKeyframe::CPyxoGeneralObjectKeyframe(const CPyxoGeneralObjectKeyframe& source) =
    default;

CPyxoGeneralObjectKeyframe::~CPyxoGeneralObjectKeyframe() = default;

CPyxoGeneralObjectKeyframe& CPyxoGeneralObjectKeyframe::operator=(
    const CPyxoGeneralObjectKeyframe& source) = default;

bool CPyxoGeneralObjectKeyframe::operator==(const CPyxoGeneralObjectKeyframe& other) const {
  return m_material_color == other.m_material_color && m_object_color == other.m_object_color &&
         m_gloss_color == other.m_gloss_color && m_gloss == other.m_gloss &&
         m_transparency == other.m_transparency && m_visibility == other.m_visibility &&
         SameTweening(other);
}

int CPyxoGeneralObjectKeyframe::Write(XG_BinaryArchive& archive) const {
  CPyxoStreamWriter out(archive);
  out.Color(m_gloss_color);
  out.Color(m_material_color);
  out.Color(m_object_color);
  out.Double(m_gloss);
  out.Double(m_transparency);
  out.Int(m_visibility);
  WriteTcb(out);
  WriteEase(out);
  return out.Ok() ? 1 : 0;
}

int CPyxoGeneralObjectKeyframe::Read(XG_BinaryArchive& archive, int version) {
  CPyxoStreamReader in(archive, version);
  in.Color(10, m_gloss_color);
  in.Color(10, m_material_color);
  in.Color(10, m_object_color);
  in.Double(10, m_gloss);
  // Transparency came one version before its neighbours: a version 9 record holds this double
  // alone, and the reads around it are skipped.
  in.Double(9, m_transparency);
  in.Int(10, m_visibility);
  ReadTcb(in, 10);
  ReadEase(in);
  // A new keyframe read from version 9 still has the constructor's 50 for bias and continuity,
  // which this turns into 0.
  ShiftOldTweening(version);
  return in.Ok() ? 1 : 0;
}
