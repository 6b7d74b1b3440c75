#pragma once

// The render kit's colour button: an owner-drawn push button (BS_OWNERDRAW)
// that shows its colour as a swatch. A click asks the person for a colour
// (the host's colour prompt, "R,G,B"); a colour other than the shown one is
// taken and the parent is sent the changed message, a registered window
// message with the same number in every module of the process:
//   wParam the button's control id, lParam the button's window.
// A colour set by the program (SetColor) is never reported. The colour's
// alpha is kept as set; the person's answer keeps it too.
//
// A dialog binds the button to its control with DDX_Control.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukColor.h"

class ORVEX_EXPORT CQvVukColorButton : public CButton {
 public:
  // The number of the colour-changed message.
  static UINT ChangedMessageNumber();

  CQvVukColorButton();
  ~CQvVukColorButton() override;

  const CQvVukColor& GetColor() const { return m_color; }
  // Shows the colour (redraws); tells nobody.
  void SetColor(const CQvVukColor& color);

  // What a click does: asks for the colour; true when the person gave one
  // other than the shown one (taken and reported).
  bool ChooseColor();

  // The swatch inside a sunken frame; a disabled button shows its frame only.
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  afx_msg void OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  CQvVukColor m_color;
};
