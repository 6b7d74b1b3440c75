#pragma once

// The owner-drawn button kit's base: a push button, or a push-like check box,
// that draws itself off screen through hooks a subclass may override
// (background, border, icon) and then copies the picture to the window.
//
// - Colours: a table of six, BTNST_COLOR_BK_IN .. BTNST_COLOR_FG_FOCUS,
//   background and text for the hot state (the pointer over the button, or
//   pressed), the normal state and the focused state. All start as the
//   button face and button text colours.
// - Icons: an "in" and an "out" icon. The setter by resource ids loads them
//   from the current resource module (AfxGetResourceHandle) and remembers the
//   ids; a second id of 0 means none, BTNST_AUTO_GRAY a grey copy of the first
//   and BTNST_AUTO_DARKER a darker one. The setter by handles leaves the
//   remembered ids alone; one handle given as both is the "in" icon only. The
//   button owns the icons it holds and destroys them when they are replaced
//   and with the button.
// - Check-box mode: a BS_CHECKBOX or BS_AUTOCHECKBOX button (push-like) that
//   is subclassed keeps its own check state 0 or 1; a click flips it. The
//   window itself is made owner drawn, keeping its other style bits.
// - The focus rectangle is drawn only when DrawsFocusRect answers true.
//
// The button must be subclassed (SubclassDlgItem, DDX_Control) or created
// through this object, and its parent be a window of the framework, so that
// the parent's WM_DRAWITEM reaches DrawItem.

#include "mfc/CButton.h"
#include "mfc/CDC.h"
#include "mfc/CRect.h"
#include "mfc/CToolTipCtrl.h"

class ORVEX_EXPORT CButtonST : public CButton {
 public:
  // Indexes of the colour table.
  enum {
    BTNST_COLOR_BK_IN = 0,
    BTNST_COLOR_FG_IN = 1,
    BTNST_COLOR_BK_OUT = 2,
    BTNST_COLOR_FG_OUT = 3,
    BTNST_COLOR_BK_FOCUS = 4,
    BTNST_COLOR_FG_FOCUS = 5,
    BTNST_MAX_COLORS = 6,
  };
  // Second icon ids that ask for a copy of the first.
  enum { BTNST_AUTO_GRAY = -2, BTNST_AUTO_DARKER = -3 };
  // Answers of the setters.
  enum { BTNST_OK = 0, BTNST_INVALIDRESOURCE = 1, BTNST_INVALIDINDEX = 3 };

  CButtonST();
  ~CButtonST() override;

  // ---- Colours
  // BTNST_INVALIDINDEX for an index past the table, nothing changed.
  DWORD SetColor(BYTE byColorIndex, COLORREF crColor, BOOL bRepaint = TRUE);
  DWORD GetColor(BYTE byColorIndex, COLORREF* crpColor) const;

  // ---- Icons
  // BTNST_INVALIDRESOURCE when an icon is not among the resources: then the
  // button keeps the icons and ids it had.
  DWORD SetIcon(int nIconIn, int nIconOut = 0);
  DWORD SetIcon(HICON hIconIn, HICON hIconOut = nullptr);
  // The ids of the last setter by ids; 0 when the icons never came by id.
  int GetIconInId() const { return m_nIconInId; }
  int GetIconOutId() const { return m_nIconOutId; }
  HICON GetIconIn() const { return m_csIcons[0].hIcon; }
  HICON GetIconOut() const { return m_csIcons[1].hIcon; }

  // ---- Check-box mode
  bool IsCheckBox() const { return m_bIsCheckBox; }
  // In check-box mode: stores the state and, when it changed and bRepaint is
  // set, repaints. Does nothing otherwise.
  virtual void SetCheck(int nCheck, BOOL bRepaint = TRUE);
  int GetCheck() const { return m_nCheck; }

  // ---- Border and tooltip
  // Border drawing (on at first): a sunken edge while pressed or checked, a
  // raised one otherwise; a flat button (off at first) shows the raised edge
  // only while hot.
  void DrawBorder(BOOL bEnable = TRUE, BOOL bRepaint = TRUE);
  void SetFlat(BOOL bFlat = TRUE, BOOL bRepaint = TRUE);
  // The tooltip is made on first need; a null text changes nothing.
  void SetTooltipText(LPCWSTR lpszText, BOOL bActivate = TRUE);
  void ActivateTooltip(BOOL bActivate = TRUE);
  // Redraws the button at once.
  void Repaint();

  // Whether the pointer is over the button (its hot state).
  bool IsHot() const { return m_bMouseOnButton; }

  // ---- Framework overrides
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  // ---- Drawing hooks, in the order DrawItem calls them
  // Fills with the hot, focused or normal background colour.
  virtual DWORD OnDrawBackground(CDC* pDC, CRect* pRect);
  virtual DWORD OnDrawBorder(CDC* pDC, CRect* pRect);
  // Picks the "in" icon when pressed (a check box: checked and pressed, else
  // pressed or hot), else the "out" icon when there is one, else the "in"
  // icon; places it (ImageRect) and draws it with DrawState, disabled-looking
  // when bIsDisabled.
  virtual void OnDrawIcon(CDC* pDC, BOOL bHasTitle, RECT* rpItem, CRect* rpCaption, BOOL bIsPressed,
                          BOOL bIsDisabled);
  virtual BOOL DrawsFocusRect() const { return TRUE; }

  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The icon the icon hook picks (0 "in", 1 "out").
  int IconIndex(BOOL bIsPressed) const;
  // Where an icon of the size goes: centred in the item, or at the left of
  // the caption (whose rectangle is narrowed past it) when there is one.
  CRect ImageRect(const RECT& item, BOOL bHasTitle, CRect* rpCaption, int cx, int cy) const;
  // The second icon a setter by ids makes of its second id: none (0), a copy
  // of the first (BTNST_AUTO_GRAY, BTNST_AUTO_DARKER) or a loaded one.
  HICON DeriveIconOut(HICON hIconIn, int nIconOut) const;
  // An icon of the current resource module at its own size, or null.
  static HICON LoadIconResource(int nIconId);

  struct STRUCT_ICON {
    HICON hIcon = nullptr;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
  };
  STRUCT_ICON m_csIcons[2];
  int m_nIconInId = 0;
  int m_nIconOutId = 0;
  COLORREF m_crColors[BTNST_MAX_COLORS];
  bool m_bIsCheckBox = false;
  int m_nCheck = 0;
  bool m_bDrawBorder = true;
  bool m_bIsFlat = false;
  bool m_bMouseOnButton = false;
  // Set while DrawItem draws: the state it was asked for.
  bool m_bIsPressed = false;
  bool m_bIsFocused = false;
  bool m_bIsDisabled = false;
  CToolTipCtrl m_ToolTip;

 private:
  void FreeIcons();
  void EnsureToolTip();
};
