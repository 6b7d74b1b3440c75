#pragma once

// Hears of what happens to the contents of documents. A sink is registered
// while it exists, and events reach sinks in the order they were made. The
// handlers do nothing unless overridden.

#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukContent.h"

class ORVEX_EXPORT CQvVukEventSink {
 public:
  CQvVukEventSink();
  virtual ~CQvVukEventSink();
  CQvVukEventSink(const CQvVukEventSink&) = delete;
  CQvVukEventSink& operator=(const CQvVukEventSink&) = delete;

  // A content (or child content) joined a document's content list.
  virtual void OnContentAdded(const CQvVukContent* content);
  virtual void OnContentRenamed(const CQvVukContent* content);
  // An editor's selection changed; content is the first selected one, or null.
  virtual void OnContentSelected(const CQvVukContent* content, const GUID& editorId);
  // A content of a document is about to be freed.
  virtual void OnContentDeleting(const CQvVukContent* content);
  virtual void OnContentChanged(const CQvVukContent* content,
                                CQvVukContent::eChangeContext context);
};
