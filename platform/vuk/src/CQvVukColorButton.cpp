/*
 * An owner-drawn button that shows a colour and, when clicked, asks the person for another through
 * the host's colour prompt. An accepted change is stored, repainted and then sent to the parent as
 * a registered window message carrying the control id and the button's window.
 */
#include "CQvVukColorButton.h"

#include <COrvexGet.h>

BEGIN_MESSAGE_MAP(CQvVukColorButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &CQvVukColorButton::OnClicked)
END_MESSAGE_MAP()

UINT CQvVukColorButton::ChangedMessageNumber() {
  static const UINT number = ::RegisterWindowMessageW(L"QvVukColorButtonChanged");
  return number;
}

CQvVukColorButton::CQvVukColorButton() : m_color(0.0f, 0.0f, 0.0f, 1.0f) {}

CQvVukColorButton::~CQvVukColorButton() = default;

void CQvVukColorButton::SetColor(const CQvVukColor& color) {
  m_color = color;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

bool CQvVukColorButton::ChooseColor() {
  COrvexGetColor get;
  get.SetCommandPrompt(L"Colour (red, green, blue)");
  get.SetDefaultColor(m_color.ToXGColor());
  if (get.GetColor() != COrvexGet::color) return false;
  const XG_Color answer = get.Color();
  // The answer's alpha is dropped: the prompt changes red, green and blue only.
  CQvVukColor chosen(XG_Color(answer.Red(), answer.Green(), answer.Blue(),
                              m_color.ToXGColor().Alpha()));
  // Compared as bytes, so a difference too small to alter a byte counts as no change and sends no
  // message.
  if (chosen.ColorRefAlpha() == m_color.ColorRefAlpha()) return false;
  // Stored before the message goes out, because SendMessage runs the parent's handler at once and
  // it may read the colour.
  SetColor(chosen);
  CWnd* parent = GetParent();
  if (parent != nullptr)
    parent->SendMessage(ChangedMessageNumber(), static_cast<WPARAM>(GetDlgCtrlID()),
                        reinterpret_cast<LPARAM>(GetSafeHwnd()));
  return true;
}

void CQvVukColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect area(lpDrawItemStruct->rcItem);
  dc->FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
  dc->DrawEdge(&area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if ((lpDrawItemStruct->itemState & ODS_DISABLED) != 0) return;
  area.DeflateRect(2, 2);
  dc->FillSolidRect(&area, m_color.ColorRef());
}

void CQvVukColorButton::OnClicked() { ChooseColor(); }
