#pragma once

// The host's dock bar: a window that a plug-in makes through the dock-bar
// manager (COrvexUiDockBarManager::CreateOrvexDockBar) from the run-time class
// of its own subclass, and that carries one client dialog.
//
// Docked, the bar is a child of the main frame with a small caption, laid
// along its dock site (the frame's top or bottom edge) at the frame's client
// width and the height its dynamic layout gives. Floating, it sits in a pop-up
// frame of its own (CFrameWnd::FloatControlBar) that carries the caption.
//
// Sizes: the layout operations answer the bar's outer size at its location
// (the docked bar's window, or the floating frame's window) for a length of
// its content; the non-client borders of a location (CalculateNCBorders) are
// what lies between the two: the docked bar's caption and edges, or the
// floating frame's.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <set>

class COrvexUiDockBarDialog;
class COrvexUiDockBarManager;

class ORVEX_EXPORT COrvexUiDockBar : public CControlBar {
  DECLARE_DYNAMIC(COrvexUiDockBar)

 public:
  COrvexUiDockBar();
  ~COrvexUiDockBar() override;

  // ---- What a bar says of itself
  // The bar's id, by which the manager finds it.
  virtual UUID BarGuid() const = 0;
  // The caption shown on the bar and its floating frame.
  virtual CString BarCaption() const = 0;
  // Makes the bar's content once its window exists (usually through
  // CreateDockBarClientDialog); false fails the bar's creation.
  virtual bool CreateBarContent() = 0;
  // Help asked for on the bar; none by default.
  virtual void OnBarHelp() {}
  // After the bar moved between docked (true) and floating (false).
  virtual void OnToggleDocking(bool /*docked*/) {}
  // After the bar was shown or hidden.
  virtual void OnBarShown(bool /*shown*/) {}
  // The bar's size docked (see CControlBar::CalcFixedLayout): the floating
  // size, stretched to the frame's client width when bStretch and bHorz.
  virtual CSize OnCalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // The bar's size for a content length (see above): horizontally the length
  // plus the location's side borders, at the floating height; with length -1
  // or LM_MRUWIDTH the floating size.
  virtual CSize OnCalcDynamicLayout(int nLength, DWORD dwMode);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // OnCalcDynamicLayout; while the bar floats, a size computed for a length
  // becomes its floating size (which FloatControlBar then takes).
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;

  // ---- Helpers for subclasses
  // The floating size before the bar first floats; 200 x 100 by default.
  void SetInitialSizeFloating(CSize size) { m_sizeFloating = size; }
  CSize FloatingSize() const { return m_sizeFloating; }
  // Makes the client dialog from its run-time class (a COrvexUiDockBarDialog)
  // and its template, in a module's state (null: the current one), from the
  // resources of hResource (null: the module AfxFindResourceHandle finds).
  // False, with no client, when the class is no dock-bar dialog, the bar has
  // no window or the dialog was not made.
  bool CreateDockBarClientDialog(UINT nIDTemplate, HINSTANCE hResource,
                                 CRuntimeClass* pDialogClass,
                                 AFX_MODULE_STATE* pModuleState);
  // The client dialog's window; null before it is made.
  CWnd* DockBarClientWnd() const;
  // Shows or hides a caption button (by the host's number); kept for the
  // caption to draw.
  void ShowCaptionButton(int button, bool show);
  bool IsCaptionButtonShown(int button) const { return m_captionButtons.count(button) != 0; }
  // The widths of the non-client borders at a location (AFX_IDW_DOCKBAR_*),
  // left, top, right, bottom.
  void CalculateNCBorders(CRect& borders, UINT nDockLocation) const;
  // Their sums: cx left + right, cy top + bottom.
  CSize CalculateNCBorderSize(UINT nDockLocation) const;

  // ---- Where the bar is
  // AFX_IDW_DOCKBAR_FLOAT while it floats, else its dock site.
  UINT DockLocation() const;
  // Floats a docked bar at its place, or docks a floating one at its dock
  // site; then OnToggleDocking (the host does this on a double click on the
  // caption).
  void ToggleDocking();
  const UUID& PlugInId() const { return m_plugInId; }

  // The style of a docked bar's window.
  static constexpr DWORD kDockedStyle = WS_CHILD | WS_CAPTION | WS_CLIPCHILDREN;
  static constexpr DWORD kDockedExStyle = WS_EX_TOOLWINDOW;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

 private:
  friend class COrvexUiDockBarManager;
  void FitClient();

  // The manager that made the bar; it lays out the dock sites.
  COrvexUiDockBarManager* m_pManager = nullptr;
  COrvexUiDockBarDialog* m_pClient = nullptr;
  CSize m_sizeFloating{200, 100};
  // The edge the bar docks to when it does not float.
  UINT m_nDockSite = AFX_IDW_DOCKBAR_BOTTOM;
  UUID m_plugInId{};
  std::set<int> m_captionButtons;
};
