/*
 * Writes the two field kinds that need the full archive types, skipping each once an earlier write
 * has failed.
 */
#include "keyframes/CPyxoStreamWriter.h"

#include <XG_Color.h>
#include <XG_Xform.h>

#include <cstdint>

void CPyxoStreamWriter::Xform(const XG_Xform& value) { m_ok = m_ok && m_archive.WriteXform(value); }

void CPyxoStreamWriter::Color(const CQvVukColor& value) {
  m_ok = m_ok && m_archive.WriteColor(XG_Color(static_cast<std::uint32_t>(value.ColorRefAlpha())));
}
