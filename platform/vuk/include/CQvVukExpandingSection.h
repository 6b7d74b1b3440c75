#pragma once

// A collapsible section of a section holder (CQvVukExpandingSectionHolder): a
// resizing dialog made from the section's template, shown under a header with
// its caption, an expand glyph and the header buttons.
//
// A section object is made with new, without a window, and handed to the
// holder (IQvVukAutomaticUI::AddSection), which owns it from then on: it
// creates the window from the template in the module whose state
// GetModuleState answers, as a child of the holder, and deletes the section
// when it is removed.
//
// Every section supplies its id (Uuid), its module's state and its caption.
// The holder asks HeaderButtonHandler for the header's buttons (none by
// default). The background colour is the kit's button-face colour unless the
// section changes it; CtlColor and EraseBackground are the kit's colouring and
// erasing, which a section may refine (the WM_CTLCOLOR and WM_ERASEBKGND
// entries of the section call them).

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukColor.h"
#include "CQvVukResizingDialog.h"

class CQvVukExpandingSectionHolder;
class IQvVukHeaderButtonHandler;
struct AFX_MODULE_STATE;

class ORVEX_EXPORT CQvVukExpandingSection : public CQvVukResizingDialog {
  DECLARE_DYNAMIC(CQvVukExpandingSection)

 public:
  explicit CQvVukExpandingSection(UINT nIDTemplate);
  ~CQvVukExpandingSection() override;

  // ---- What every section supplies
  // The section's fixed id, written into `id`.
  virtual void Uuid(UUID& id) const = 0;
  // The state of the module whose resources hold the section's template.
  virtual AFX_MODULE_STATE* GetModuleState() = 0;
  // The caption shown in the header.
  virtual CString Caption() = 0;

  // ---- Hooks with defaults
  // The handler of the header's buttons; null (no buttons) by default. Not
  // owned by the kit.
  virtual IQvVukHeaderButtonHandler* HeaderButtonHandler() { return nullptr; }
  // The colour the section's background is painted in.
  virtual CQvVukColor GetBackgroundColor() const { return m_backgroundColor; }
  virtual void SetBackgroundColor(const CQvVukColor& color);
  // The brush for a child control (WM_CTLCOLOR*): the background colour's
  // brush for static controls and dialogs, the default one otherwise.
  virtual HBRUSH CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // Fills the client area with the background colour; TRUE.
  virtual BOOL EraseBackground(CDC* pDC);

  // ---- Place in the holder
  // The holder the section was added to; null before.
  CQvVukExpandingSectionHolder* Holder() const { return m_holder; }
  // Expanded (its body shown) in its holder; false before it was added.
  bool IsExpanded() const;
  UINT TemplateId() const { return m_templateId; }
  // A section that is not collapsible shows no expand glyph, and a click on
  // its header does not collapse it. Collapsible by default.
  void SetCollapsable(bool collapsable) { m_collapsable = collapsable; }
  bool IsCollapsable() const { return m_collapsable; }

  // The holder makes the window (under GetModuleState's module state) as its
  // child; FALSE when the template is missing or creation failed.
  // Virtual: the kit's generated sections have no template and make their
  // window in their own way.
  virtual BOOL CreateInHolder(CQvVukExpandingSectionHolder* holder);

 protected:
  // The resizing dialog's initialisation; a section runs it with the host
  // dialog's id nil (m_dialogId) so that no remembered place moves it.
  BOOL OnInitDialog() override;
  // A section is a body in a stack, not a dialog to end: Enter and Escape in
  // one of its controls must not close (hide) it while the holder still
  // counts it as expanded.
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_templateId;
  CQvVukExpandingSectionHolder* m_holder = nullptr;
  CQvVukColor m_backgroundColor;
  HBRUSH m_backgroundBrush = nullptr;
  bool m_collapsable = true;
};
