#pragma once

// The batch-render list: model files kept as one ';'-separated text in the
// user's registry ("RenderAnimationFileCollection"), loaded when the UI
// manager builds the list and written back only when it destroys it.
//
// An item is usable when its extension is "kmf" in any case, it names an
// existing file, and it holds no double quote or control character (such a
// path could not be passed to the host's Open command as one argument).
// Unusable items stay in the text until the dialog is confirmed, but the
// batch and the dialog skip them.

#include "CZVKDelimitedString.h"
#include "CZVKString.h"

class CMarloRenderFileCollection {
 public:
  // Loads the list from the registry; a missing or empty value is an empty list.
  CMarloRenderFileCollection();
  // Writes the list text to the registry.
  ~CMarloRenderFileCollection();
  CMarloRenderFileCollection(const CMarloRenderFileCollection&) = delete;
  CMarloRenderFileCollection& operator=(const CMarloRenderFileCollection&) = delete;

  // Replaces the whole list; stored when the collection is destroyed.
  void SetText(const wchar_t* text);
  CZVKString Text() const;

  // The first usable item from the start of the list; false when there is none.
  [[nodiscard]] bool FirstModelFile(CZVKString& path);
  // The next usable item after the read position. The position passes the
  // unusable items on the way (the last one looked at is left in path);
  // false once the items are exhausted.
  [[nodiscard]] bool NextModelFile(CZVKString& path);

  // Opens each usable item in the host and renders it with its own stored
  // settings. When the active document has unsaved changes the person is
  // asked once first: Yes saves it, No goes on, Cancel (or a save that
  // fails) ends the batch. An item that cannot be opened is skipped; a
  // render that fails ends the batch. True when every render tried succeeded.
  bool RenderAll();

  static bool IsUsableModelFile(const wchar_t* path);

 private:
  // False when the batch must not go on (cancelled, or the save failed).
  bool SettleUnsavedDocument();

  CZVKSemicolonDelimitedString m_list;
  int m_readPosition = 0;
};

// The "Files To Render" dialog over the host's main window; true when it
// ended with Render (the collection then holds the confirmed list).
bool RunRenderFileCollectionDialog(CMarloRenderFileCollection& collection);
