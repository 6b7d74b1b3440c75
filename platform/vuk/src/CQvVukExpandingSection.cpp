/*
 * A dialog shown as one section inside a holder window, painted in a background colour of its own.
 * The message handlers pass straight on to CtlColor and EraseBackground, which both ask
 * GetBackgroundColor, so controls and client area match. The brush is made at first need and kept
 * until the colour changes or the section is destroyed.
 */
#include "CQvVukExpandingSection.h"

#include <afx.h>

#include "CQvVukExpandingSectionHolder.h"

IMPLEMENT_DYNAMIC(CQvVukExpandingSection, CQvVukResizingDialog)

BEGIN_MESSAGE_MAP(CQvVukExpandingSection, CQvVukResizingDialog)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CQvVukExpandingSection::CQvVukExpandingSection(UINT nIDTemplate)
    : CQvVukResizingDialog(nIDTemplate, nullptr),
      m_templateId(nIDTemplate),
      m_backgroundColor(::GetSysColor(COLOR_BTNFACE), 1.0f) {}

CQvVukExpandingSection::~CQvVukExpandingSection() {
  if (m_backgroundBrush != nullptr) ::DeleteObject(m_backgroundBrush);
}

void CQvVukExpandingSection::SetBackgroundColor(const CQvVukColor& color) {
  m_backgroundColor = color;
  if (m_backgroundBrush != nullptr) {
    ::DeleteObject(m_backgroundBrush);
    m_backgroundBrush = nullptr;
  }
  // Before the window exists there is nothing to repaint; the stored colour is picked up at the
  // first paint.
  if (GetSafeHwnd() != nullptr) Invalidate();
}

HBRUSH CQvVukExpandingSection::CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Edit boxes, list boxes and the other kinds go to the base class and keep its colours.
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_BTN) {
    const COLORREF color = GetBackgroundColor().ColorRef();
    if (pDC != nullptr) pDC->SetBkColor(color);
    // Made once per colour; SetBackgroundColor drops it.
    if (m_backgroundBrush == nullptr) m_backgroundBrush = ::CreateSolidBrush(color);
    return m_backgroundBrush;
  }
  return CQvVukResizingDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CQvVukExpandingSection::EraseBackground(CDC* pDC) {
  if (pDC == nullptr) return FALSE;
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetBackgroundColor().ColorRef());
  return TRUE;
}

bool CQvVukExpandingSection::IsExpanded() const {
  return m_holder != nullptr && m_holder->IsSectionExpanded(m_holder->SectionIndex(this));
}

BOOL CQvVukExpandingSection::CreateInHolder(CQvVukExpandingSectionHolder* holder) {
  if (holder == nullptr || holder->GetSafeHwnd() == nullptr) return FALSE;
  // Create looks for the dialog template in the resources of the current module, so the module
  // state is switched until this method returns.
  AFX_MANAGE_STATE(GetModuleState());
  // Set before Create, since messages sent while the window is being made may already need the
  // holder; a failed Create takes it back.
  m_holder = holder;
  if (!Create(m_templateId, holder)) {
    m_holder = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CQvVukExpandingSection::OnInitDialog() { return CQvVukResizingDialog::OnInitDialog(); }

HBRUSH CQvVukExpandingSection::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return CtlColor(pDC, pWnd, nCtlColor);
}

BOOL CQvVukExpandingSection::OnEraseBkgnd(CDC* pDC) { return EraseBackground(pDC); }
