#pragma once

// The buttons in a section's header. The section holder asks the handler to
// describe button 0, 1, ... until it answers false, places each one where the
// handler says, shows its icon with its tooltip and reports clicks by index.
//
// A handler that a section answers for itself (a section that is its own
// handler) lives as long as the section. A handler given to the automatic UI
// with "SetHeaderButtonHandler" belongs to itself: when its section goes, the
// kit calls EVF(L"DeleteThis", nullptr) once, and the handler deletes itself.

#include <afx.h>
#include <windows.h>

class IQvVukHeaderButtonHandler {
 public:
  virtual ~IQvVukHeaderButtonHandler() = default;

  // Button `index`: its icon (not owned by the kit: the handler keeps it alive
  // while the section shows) and its tooltip text. False when there is no
  // such button; the holder stops asking at the first false.
  virtual bool GetButtonInfo(int index, HICON& icon, CString& tooltip) = 0;
  // The person clicked button `index`; true when the handler acted.
  virtual bool OnButtonClicked(int index) = 0;
  // Where button `index` goes in the header rectangle (holder client
  // coordinates); buttons outside the header are still placed as answered.
  virtual void GetButtonRect(int index, const RECT& header, RECT& button) = 0;
  // The extension hook, by name; the kit sends "DeleteThis". Answers null
  // for a name it does not know.
  virtual void* EVF(const wchar_t* name, void* data) {
    (void)name;
    (void)data;
    return nullptr;
  }
};
