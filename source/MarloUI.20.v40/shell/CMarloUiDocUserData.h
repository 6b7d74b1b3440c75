#pragma once

// The UI plug-in's own document data: a small XML tree with the range of
// ticks that the timeline and the curve editor show,
//
//   xml > marlo_ui_document_data > version (1)
//                                > properties > timeline_start_tick (double)
//                                             > timeline_stop_tick (double)
//
// held by the UI manager for the active document (never attached to a host
// object) and stored in the UI plug-in's block of the model file as
//
//   chunk 0x40000000, version 1.0:
//     int32  UI data version, 1
//     the tree as a CZVKQv_XMLUserData body (form 2: byte count, UTF-8 text)
//
// Reading accepts UI data versions below 2 and body forms 1 and 2; a newer
// version or body form shows the newer-version message once and is refused.
// A read that answers false leaves the defaults.
//
// Besides the tree it carries a change-flag word, not stored: editors OR in
// their own bit before they change the range so that they can tell the
// change events they caused.

#include <windows.h>

#include "CZVKQv_XMLUserData.h"

class CMarloUiDocUserData : public CZVKQv_XMLUserData {
 public:
  static constexpr unsigned int kChunkTypeCode = 0x40000000u;
  static constexpr int kDataVersion = 1;

  // The defaults.
  CMarloUiDocUserData();
  CMarloUiDocUserData(const CMarloUiDocUserData& source);
  // The tree, the host fields (class id, copy count) and the change flags.
  CMarloUiDocUserData& operator=(const CMarloUiDocUserData& source);
  ~CMarloUiDocUserData() override;

  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  // "Marlo UI 1 document user data".
  bool GetDescription(XG_wString& description) override;
  void InitDefaults() override { SetDefaults(); }
  void OnNewerVersion() override { ShowNewerVersionMessage(); }

  // Change flags 0; the tree above without the two ticks.
  void SetDefaults();
  // The information box that asks for a newer Marlo UI.
  static void ShowNewerVersionMessage();

  DWORD ChangeFlags() const { return m_changeFlags; }
  // ORs the flags in; 0 clears the word.
  void AddChangeFlags(DWORD flags) { m_changeFlags = flags == 0 ? 0 : m_changeFlags | flags; }

 private:
  DWORD m_changeFlags = 0;
};
