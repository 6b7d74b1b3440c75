#pragma once

// The content editor: a modeless top-level window, titled with the content's
// name, that stacks the content's UI sections (an automatic UI, see
// IQvVukAutomaticUI). One editor per content; asking again brings the open
// one forward.
//
// While it is open the editor follows the content: a change (a field set from
// anywhere) shows the new values in every section (texture UI sections get
// DisplayData then EnableDisableControls, generated sections are refilled), a
// new name retitles the window, and the content's deletion (or its
// document's closing) closes the editor. Closing the window deletes its
// sections.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class CQvVukContent;

// Opens the editor of a document's content, or brings its open editor to the
// front; the editor's window. Null, and nothing opened, for a content that
// belongs to no document.
ORVEX_EXPORT HWND QvVukEditContent(CQvVukContent& content);
// The open editor's window of the content; null when none is open.
ORVEX_EXPORT HWND QvVukContentEditorWindow(const CQvVukContent& content);
// Closes every open editor.
ORVEX_EXPORT void QvVukCloseContentEditors();
