#pragma once

// The selection of contents in one of the kit's editors (material editor,
// environment editor, texture palette) for one document, as a list of instance
// ids. The kit has no editors: the selection is what was last set.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class COrvexDoc;

inline constexpr GUID uuidMaterialEditor = {
    0x12A8D1F5, 0x39C0, 0x4C6B, {0xB5, 0xA2, 0xE2, 0x94, 0xDA, 0xD6, 0x08, 0x51}};
inline constexpr GUID uuidEnvironmentEditor = {
    0x7378CFF5, 0x9775, 0x4BAA, {0xB1, 0x75, 0x69, 0x93, 0x65, 0x32, 0xBD, 0xDB}};
inline constexpr GUID uuidTexturePalette = {
    0xABB87514, 0x78D7, 0x495F, {0xB4, 0x53, 0x58, 0xB9, 0xDA, 0x5C, 0xAF, 0x13}};

class ORVEX_EXPORT CQvVukSdkContentSelector {
 public:
  CQvVukSdkContentSelector(const GUID& editorId, const COrvexDoc& doc);

  // The editor's selection in the document; empty for an unknown editor or a
  // closed document.
  std::vector<GUID> GetSelection() const;
  // Selects the document's contents with those ids and tells the event sinks
  // (OnContentSelected with the first selected content, or null when none is)
  // when the selection changed. False, and nothing changes, for an unknown
  // editor, a closed document or an id that names no content of the
  // document of the editor's kind.
  bool SetSelection(const std::vector<GUID>& instanceIds);

 private:
  GUID m_editorId;
  unsigned int m_docSerialNumber;
};
