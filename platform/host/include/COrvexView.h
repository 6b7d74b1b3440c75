#pragma once

// A view window of a document: the main viewport (whose id is the view's id)
// and a client rectangle. Standard views show the model; page views are
// layouts.

#include <win32/OrvexExport.h>
#include <windows.h>

#include "COrvexViewport.h"

class COrvexDoc;

class ORVEX_EXPORT COrvexView {
 public:
  COrvexView(COrvexDoc& document, bool page_view);
  ~COrvexView();
  COrvexView(const COrvexView&) = delete;
  COrvexView& operator=(const COrvexView&) = delete;

  const GUID& ViewId() const { return m_viewport.ViewportId(); }
  COrvexDoc* Document() const { return m_document; }
  bool IsPageView() const { return m_page_view; }

  COrvexViewport& MainViewport() { return m_viewport; }
  const COrvexViewport& MainViewport() const { return m_viewport; }
  COrvexViewport& ActiveViewport() { return m_viewport; }
  const COrvexViewport& ActiveViewport() const { return m_viewport; }

  // The client rectangle follows the main viewport's screen port.
  void GetClientRect(RECT& rect) const;

  // Counted, so tests can see them.
  void Redraw();
  int RedrawCount() const { return m_redraw_count; }

 private:
  friend class COrvexDoc;
  COrvexDoc* m_document;
  bool m_page_view;
  COrvexViewport m_viewport;
  int m_redraw_count = 0;
};
