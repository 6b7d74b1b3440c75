#pragma once

// A dialog whose controls follow its width: the kit's sections are made from
// templates of a fixed width and shown as wide as their holder.
//
// The dialog lays its controls out in RepositionControls: the first time
// (firstTime true, on the first WM_SIZE after initialisation) it registers
// each control with InitControl, every later time it places it again with
// SizeControl, both with the same arguments:
//   (control id, left, top, right, bottom, flags, order)
// - left and right name a band line of the dialog's width; the control's edge
//   keeps the distance from that line it has in the template:
//     -1 the near edge for left, the far edge for right (the template's margin
//        is kept), -3 the middle, -4 the first quarter line, -2 the third;
//      0 leaves that edge where the template puts it.
// - top: -1 or 0 keep the template's y. bottom: 0 keeps the template's height,
//   -1 keeps the template's margin to the dialog's bottom edge.
// - flags: 0 (no other placement exists yet; anything else fails loudly).
// - order: the control's place in the layout (0, 1, 2 ...); registering
//   another control at a taken place replaces the entry.
// Widths thus follow the dialog while heights stay the template's.
//
// OnSize (WM_SIZE, which a subclass that handles the message calls) runs
// RepositionControls again, once the dialog is initialised.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <COrvexDialog.h>
#include <vector>

class ORVEX_EXPORT CQvVukResizingDialog : public COrvexUiDialog {
  DECLARE_DYNAMIC(CQvVukResizingDialog)

 public:
  // Band codes of InitControl and SizeControl.
  enum : int {
    BandTemplate = 0,
    BandEdge = -1,
    BandThirdQuarter = -2,
    BandMiddle = -3,
    BandFirstQuarter = -4,
  };

  explicit CQvVukResizingDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CQvVukResizingDialog() override;

  // Registers the control with its template rectangle (its place now, before
  // the first layout moved it) and places it for the current width. False,
  // nothing registered, when the dialog has no such control or a code is unknown.
  BOOL InitControl(int controlId, int left, int top, int right, int bottom, int flags, int order);
  // Places a registered control again for the current width. False when the
  // control was never registered (InitControl) or a code is unknown.
  BOOL SizeControl(int controlId, int left, int top, int right, int bottom, int flags, int order);

  // The client size of the dialog as its template made it (pixels), measured
  // at initialisation; {0, 0} before.
  SIZE TemplateClientSize() const { return m_templateSize; }
  // Whether the first layout (RepositionControls with true) has run.
  bool LayoutDone() const { return m_layoutDone; }

  // ---- Hooks of the sections
  // Enables and disables the controls for what the section shows.
  virtual void EnableDisableControls() {}
  // Registers (firstTime) or places again every control (see above).
  virtual void RepositionControls(bool firstTime) { (void)firstTime; }

 protected:
  // The host dialog's initialisation, then the template size is measured.
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  struct Placement {
    int controlId = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int order = 0;
    RECT templateRect{};
  };
  BOOL Place(const Placement& placement) const;
  std::vector<Placement> m_placements;
  SIZE m_templateSize{0, 0};
  bool m_initialised = false;
  bool m_layoutDone = false;
};
