#pragma once

// The automatic UI: a section holder window under a parent window, with the
// sections it stacks (CQvVukExpandingSectionHolder). Made by
// QvVukNewAutomaticUI; Release deletes it together with its sections and its
// window.
//
// Sections are added with or without a numeric key, expanded or not, either
// as expanding sections of the caller's or as parameter transports, which the
// kit wraps in a generated section of its own (one row per parameter, see
// IQvVukParamTransport). The kit owns whatever it is given, from the call on,
// and deletes it when the section is removed (or at once, when adding failed).
//
// Extension calls (EVF), by name:
// - "SetTextWhenBlank", data a const wchar_t*: the text shown with no section.
// - "RemoveAllSections", no data.
// - "SetHeaderButtonHandler", data an IQvVukHeaderButtonHandler*: the header
//   buttons of the next transport section added; the handler belongs to
//   itself and gets EVF("DeleteThis") once, when that section goes (or when
//   it is replaced or the UI released before such a section came).
// - "DisplayData", no data: every transport section is filled again from its
//   transport's BuildParameterControls and its rows show the new values.
// - "GetSection", data a const int* key: answers the CQvVukExpandingSection
//   under the key (for a transport, its generated section), or null.
// The calls without an answer answer null. Any other name is a call this kit
// does not have, and stops the process naming it.

#include <afx.h>
#include <win32/OrvexExport.h>

class CQvVukExpandingSection;
class IQvVukParamTransport;

class IQvVukAutomaticUI {
 public:
  // Deletes the UI, its sections and its window.
  virtual void Release() = 0;
  // The holder window (a CQvVukExpandingSectionHolder).
  virtual CWnd* GetWnd() = 0;

  // Each false when the section could not be added (see the holder); the
  // object given is deleted then.
  virtual bool AddSection(CQvVukExpandingSection* section, bool expanded) = 0;
  virtual bool AddSection(int key, CQvVukExpandingSection* section, bool expanded) = 0;
  virtual bool AddSection(IQvVukParamTransport* transport, bool expanded) = 0;
  virtual bool AddSection(int key, IQvVukParamTransport* transport, bool expanded) = 0;

  // Whether a section is under the key, and whether it is expanded (false
  // when there is none).
  virtual bool HasSection(int key) = 0;
  virtual bool IsSectionExpanded(int key) = 0;

  virtual void* EVF(const wchar_t* name, void* data) = 0;

 protected:
  virtual ~IQvVukAutomaticUI() = default;
};

// A new automatic UI whose holder is a visible child of `parent`, filling
// nothing yet (the caller places it). Style 2 is the scrolling stack of
// sections, the only style there is; any other stops the process naming it.
// Null when `parent` has no window.
ORVEX_EXPORT IQvVukAutomaticUI* QvVukNewAutomaticUI(CWnd* parent, int style);
