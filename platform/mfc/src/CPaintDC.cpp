/*
 * Ties a device context's life to a C++ object: the constructors obtain it with BeginPaint, GetDC
 * or GetWindowDC, and the destructors give it back with the matching call.
 */
#include "mfc/CPaintDC.h"

#include "mfc/CClientDC.h"
#include "mfc/CWindowDC.h"
#include "mfc/CWnd.h"

#include <win32/Unsupported.h>

CPaintDC::CPaintDC(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
    OrvexUnsupported("CPaintDC", "painting without a window");
  m_hWnd = pWnd->GetSafeHwnd();
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // Detached first, so the base class no longer holds the handle when EndPaint releases it.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) {
  m_hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
  // A null window makes GetDC return the context of the whole screen.
  Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
  HDC hdc = Detach();
  if (hdc != nullptr) ::ReleaseDC(m_hWnd, hdc);
}

CWindowDC::CWindowDC(CWnd* pWnd) {
  m_hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
  HDC hdc = Detach();
  if (hdc != nullptr) ::ReleaseDC(m_hWnd, hdc);
}
