#pragma once

// The framework's control bar: the base of the bars that dock along a frame
// window (tool bars, the host's dock bars).
//
// A bar belongs to a dock site (m_pDockSite, the frame it docks to) and sits
// either docked along one of the site's edges or floating in a small pop-up
// frame of its own. The bar's layout operations answer its size for a given
// length; what the site does with a docked bar is the bar's to say (the host's
// dock bars lay themselves out), so the frame here keeps only the floating
// bookkeeping (CFrameWnd::FloatControlBar).

#include "mfc/CWnd.h"

class CFrameWnd;
class CControlBar;

// Bar styles (GetBarStyle) and dock styles (EnableDocking).
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_SIZE_FIXED 0x0004L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_SIZE_DYNAMIC 0x0080L

// Modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// The dock sites of a frame, by their ids.
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

// What a drag of the bar is doing; only the hit-test code is kept.
class ORVEX_EXPORT CDockContext {
 public:
  explicit CDockContext(CControlBar* pBar) : m_pBar(pBar) {}
  virtual ~CDockContext() = default;

  CControlBar* m_pBar;
  // The part of the bar a drag started on; 0 when none (a move, not a size).
  int m_nHitTest = 0;
};

class ORVEX_EXPORT CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;

  // The size of the bar docked along an edge (bHorz: a horizontal one) or
  // stretched over it (bStretch). None here: a bar says its own.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // The size of the bar for a length (nLength, -1 for the last one) in a
  // mode (LM_*); by default the fixed layout.
  virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  // The edges the bar may dock to (CBRS_ALIGN_*); a docking context is made
  // for a bar that may dock at all.
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetDockStyle() const { return m_dwDockStyle; }

  // Whether the bar sits in a floating frame of its own.
  BOOL IsFloating() const;
  // The frame the bar sits in: its floating frame while it floats, else the
  // dock site; null for a bar without a dock site.
  CFrameWnd* GetDockingFrame() const;

  // The frame the bar docks to.
  CFrameWnd* m_pDockSite = nullptr;
  // Made by EnableDocking; null for a bar that does not dock.
  CDockContext* m_pDockContext = nullptr;

 protected:
  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;

 private:
  friend class CFrameWnd;
  // The pop-up frame the bar floats in, made by CFrameWnd::FloatControlBar;
  // null while the bar is docked.
  CFrameWnd* m_pFloatingFrame = nullptr;
};
