#pragma once

// A section of the content editor (QvVukEditContent) for one texture: an
// expanding section made from the texture's own template, which a texture
// makes in its UI-sections operation and hands to the editor's stack.
//
// The section keeps the content it edits; it never owns it. The editor
// closes (and so deletes its sections) before the content goes, so the
// pointer stays valid while the section has a window.
//
// A section shows the content's values from its own OnInitDialog; the editor
// calls DisplayData, then EnableDisableControls, whenever the content changed
// (a field set from anywhere, the section's own writes included), once per
// burst of changes. Both do nothing before the window exists.
// A section with header buttons answers them from HeaderButtonHandler (the
// expanding section's hook; a section that is its own handler returns itself).

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukExpandingSection.h"

class CQvVukContent;

class ORVEX_EXPORT CQvVukTextureUISection : public CQvVukExpandingSection {
  DECLARE_DYNAMIC(CQvVukTextureUISection)

 public:
  // A section on template `nIDTemplate` for `content` (not owned; null makes
  // a section that shows nothing).
  CQvVukTextureUISection(UINT nIDTemplate, CQvVukContent* content);
  ~CQvVukTextureUISection() override;

  // The content the section edits; null when it was made without one.
  CQvVukContent* Content() const { return m_content; }

  // ---- Hooks of the editor
  // Shows the content's current values in the controls. The default does nothing.
  virtual void DisplayData() {}
  // Enables and disables the controls for those values (the resizing
  // dialog's hook, named here for the sections).
  void EnableDisableControls() override {}

 private:
  CQvVukContent* m_content;
};
