#pragma once

// The header buttons of the keyframe editor's transport sections (the
// general section and the parameter sections): defaults and help, laid out
// as every section of the plug-in lays them out (CMarloExpandingSection).
// A click sends "MarloDefaultsButton" or "MarloHelpButton" to the
// transport's Command.
//
// The editor makes one with new per transport section and installs it with
// the automatic UI's "SetHeaderButtonHandler"; from then on it belongs to
// itself: the kit sends EVF("DeleteThis") once when the section goes, and
// the handler deletes itself. Clicks reach the transport, which the kit keeps
// while the section shows; "DeleteThis" does not touch it, so the kit may
// delete the transport before or after that call.

#include <IQvVukHeaderButtonHandler.h>
#include <afx.h>
#include <windows.h>

class IQvVukParamTransport;

class CMarloEntityParamSectionButtonHandler : public IQvVukHeaderButtonHandler {
 public:
  // The commands the buttons send to the transport.
  static const wchar_t kDefaultsCommand[];
  static const wchar_t kHelpCommand[];
  // The extension call that deletes the handler.
  static const wchar_t kDeleteThis[];

  explicit CMarloEntityParamSectionButtonHandler(IQvVukParamTransport* transport);
  ~CMarloEntityParamSectionButtonHandler() override;
  CMarloEntityParamSectionButtonHandler(const CMarloEntityParamSectionButtonHandler&) = delete;
  CMarloEntityParamSectionButtonHandler& operator=(const CMarloEntityParamSectionButtonHandler&) =
      delete;

  // Icon and tooltip of button `index` of ButtonCount; false beyond.
  bool GetButtonInfo(int index, HICON& icon, CString& tooltip) override;
  // Runs the button's slot; false, nothing run, at or beyond the count.
  bool OnButtonClicked(int index) override;
  void GetButtonRect(int index, const RECT& header, RECT& button) override;
  // "DeleteThis" (any case) deletes the handler; any other name nothing.
  // Always null.
  void* EVF(const wchar_t* name, void* data) override;

  // 2: defaults, then help.
  virtual int ButtonCount() const { return 2; }
  virtual void OnDefaultsButton();
  virtual void OnHelpButton();

  IQvVukParamTransport* Transport() const { return m_transport; }

 private:
  IQvVukParamTransport* m_transport;  // not owned
};
