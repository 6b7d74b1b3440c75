#pragma once

// The base of every collapsible section of the plug-in (the object
// properties page's sections and the keyframe editor's): a render-kit
// expanding section that is its own header-button handler. It gives every
// section a defaults and a help button in its header (or help only), two
// refresh hooks its owner calls, and the section conventions:
// - initialisation runs with the host dialog's id nil, so no remembered
//   placement moves the section (the holder places it);
// - the plug-in module's state answers for the section's resources;
// - F1 (WM_HELPINFO) does what the help button does, and answers handled.
//
// Sections are made with new, without a window, and handed to a kit holder,
// which creates their windows and deletes them.
//
// CMarloIkExpandingSection adds the background of the IK sections: while the
// active document's IK is off they paint in a colour of their own (the
// button face shifted towards the middle), so that the person sees at once
// that the settings have no effect.

#include <CQvVukColor.h>
#include <CQvVukExpandingSection.h>
#include <IQvVukHeaderButtonHandler.h>
#include <afx.h>
#include <windows.h>

class CMarloExpandingSection : public CQvVukExpandingSection, public IQvVukHeaderButtonHandler {
  DECLARE_DYNAMIC(CMarloExpandingSection)

 public:
  // ---- The header buttons of the plug-in's sections and transports
  // Count 2: defaults then help; count 1: help. Buttons are right-aligned in
  // the header, kHeaderButtonWidth wide on a kHeaderButtonPitch pitch.
  static constexpr UINT kDefaultsIcon = 14154;
  static constexpr UINT kDefaultsTooltipText = 13101;
  static constexpr UINT kHelpIcon = 14134;
  static constexpr UINT kHelpTooltipText = 13100;
  static constexpr int kHeaderButtonWidth = 20;
  static constexpr int kHeaderButtonPitch = 24;
  static constexpr int kHeaderButtonIconSize = 16;

  // What button `index` of a header with `count` buttons does.
  enum eHeaderButton { kNoButton = 0, kDefaultsButton = 1, kHelpButton = 2 };
  static eHeaderButton HeaderButtonAt(int count, int index);
  // Icon (the module's shared 16 x 16 icon) and tooltip (UI text) of that
  // button; false, both untouched, when there is none.
  static bool DescribeHeaderButton(int count, int index, HICON& icon, CString& tooltip);
  // left = header right + (index - count) x pitch + 4, right = left + width,
  // top and bottom those of the header. Any index is placed.
  static void PlaceHeaderButton(int count, int index, const RECT& header, RECT& button);
  // Runs the owner's OnDefaultsButton or OnHelpButton for that button; false,
  // nothing run, when there is none.
  template <class Owner>
  static bool ClickHeaderButton(Owner& owner, int count, int index);

  explicit CMarloExpandingSection(UINT templateId);
  ~CMarloExpandingSection() override;
  CMarloExpandingSection(const CMarloExpandingSection&) = delete;
  CMarloExpandingSection& operator=(const CMarloExpandingSection&) = delete;

  // ---- The plug-in's section slots, with their defaults
  // 2 (defaults and help); a section with nothing to restore answers 1.
  virtual int HeaderButtonCount() const { return 2; }
  virtual void OnDefaultsButton() {}
  virtual void OnHelpButton() {}
  // Re-reads the selection into the controls; the owner calls it.
  virtual void UpdateFromSelection() {}
  // Enables the controls for the selection; the owner calls it.
  virtual void UpdateEnabledState() {}

  // ---- Kit
  // The plug-in module's state: its resources hold every section template.
  AFX_MODULE_STATE* GetModuleState() override;
  // The section itself.
  IQvVukHeaderButtonHandler* HeaderButtonHandler() override { return this; }

  // ---- Header buttons, from HeaderButtonCount
  bool GetButtonInfo(int index, HICON& icon, CString& tooltip) override;
  // Runs the button's slot; false, nothing run, at or beyond the count.
  bool OnButtonClicked(int index) override;
  void GetButtonRect(int index, const RECT& header, RECT& button) override;

  // While a modal window of the section runs, only the section's own window
  // is disabled, not the window that holds it.
  virtual void BeginModalState();
  virtual void EndModalState();

 protected:
  // The kit's initialisation with m_dialogId nil, restored afterwards.
  BOOL OnInitDialog() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
};

template <class Owner>
bool CMarloExpandingSection::ClickHeaderButton(Owner& owner, int count, int index) {
  switch (HeaderButtonAt(count, index)) {
    case kDefaultsButton:
      owner.OnDefaultsButton();
      return true;
    case kHelpButton:
      owner.OnHelpButton();
      return true;
    case kNoButton:
      break;
  }
  return false;
}

class CMarloIkExpandingSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloIkExpandingSection)

 public:
  // The shift of the own colour on each of red, green and blue (of 255).
  static constexpr int kIkOffShift = 20;
  // From this luminance up the shift darkens, below it lightens.
  static constexpr float kLightLuminance = 0.7f;
  // The theme data of the tab pane's fill colour, preferred to the button
  // face when the host draws with a theme.
  static constexpr int kTabPanePart = 9;
  static constexpr int kTabPaneState = 0;
  static constexpr int kFillColorHintProperty = 3821;

  // The colour a section shows with IK off, for a base colour: shifted by
  // kIkOffShift per channel (clamped), darker for light colours.
  static COLORREF IkOffColor(COLORREF base);

  explicit CMarloIkExpandingSection(UINT templateId);
  ~CMarloIkExpandingSection() override;

  // The colour used while IK is off, computed once at construction.
  COLORREF OwnBackgroundColor() const { return m_ownColor; }
  // Whether the active document's IK is on (the core's document defaults
  // without an active document).
  static bool IsIkEnabled();

  // ---- Kit colouring
  // The kit's colour while IK is on, the own colour otherwise.
  CQvVukColor GetBackgroundColor() const override;
  // Sets the kit's colour and makes its brush again.
  void SetBackgroundColor(const CQvVukColor& color) override;
  // The kit's answer, except: labels (static controls that are not edits)
  // draw transparently on the current brush, and disabled controls get the
  // current brush.
  HBRUSH CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  // The kit's erase, then the background colour around the visible children.
  BOOL EraseBackground(CDC* pDC) override;

 private:
  // The kit-colour brush while IK is on, the own-colour brush otherwise.
  CBrush& CurrentBrush();

  COLORREF m_ownColor = 0;
  CBrush m_ownBrush;
  CBrush m_kitBrush;
};
