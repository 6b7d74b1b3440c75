#pragma once

// The UI plug-in's manager: one per loaded UI plug-in. It owns or finds every
// long-lived piece of the user interface (text table, host event watcher, dock
// bars, keyframe editor, render progress, settings, document data, keyframe
// selection, the UI event fan-out) and puts the interface to sleep and wakes it
// with the core. Everything of the UI plug-in reaches it through MarloUI().
//
// Members made on first use work before Initialize and after Shutdown.

#include <windows.h>

#include "CMarloEventSink.h"
#include "CZVKString.h"

class CMarloUiEventMachine;
class CZVKLocalizedStrings;
class CMarloKeyframeEditorDlg;
class CMarloEmailNotification;
class CMarloRenderFileCollection;
class CMarloRenderAnimationProgressDlg;
class CMarloUiOrvexEventWatcher;
class CMarloUiDocumentDataLocation;
class CMarloKeyframeSelectionStorage;
class CMarloUiSettings;
class CMarloRealNumberEdit;
class CMarloTimelineDlg;
class CMarloCurveEditorDlg;
struct CRuntimeClass;
template <class T>
class XG_SimpleArray;

class CMarloUI : public Marlo2SDK::CMarloEventSink {
 public:
  // Dock-bar ids of the host's dock-bar manager.
  static const GUID kTimelineDockBarId;
  static const GUID kAnimationManagerDockBarId;
  static const GUID kCurveEditorDockBarId;

  CMarloUI();
  ~CMarloUI() override;

  // True when the UI is ready; false after the manager showed why.
  bool Initialize();
  // Releases everything the manager made; true.
  bool Shutdown();

  // The text of a UI text id: English when the flag is set or the language
  // table lacks the id.
  CZVKString LocalizedString(UINT id, bool english = false);
  CZVKLocalizedStrings* StringTable();

  // Makes the timeline dock bar docked at the bottom; false after telling
  // the user (text 7026) that it could not be made.
  bool CreateTimelineDockBar();
  // Makes the curve editor's dock bar, hidden; false after telling the user
  // (text 7028) that it could not be made.
  bool CreateCurveEditorDockBar();
  // Makes the keyframe editor window (hidden, no parent); false when the
  // window could not be made.
  bool CreateKeyframeEditor();
  // The timeline window inside the timeline dock bar; null without one.
  CMarloTimelineDlg* TimelineDlg() const;
  // The curve editor window inside its dock bar; null without one.
  CMarloCurveEditorDlg* CurveEditorDlg() const;
  CMarloKeyframeEditorDlg* KeyframeEditorDlg() const { return m_keyframeEditor; }
  CMarloEmailNotification* EmailNotification() const { return m_emailNotification; }
  CMarloRenderFileCollection* RenderFileCollection() const { return m_renderFileCollection; }
  CMarloUiOrvexEventWatcher* UiWatcher() const { return m_uiWatcher; }

  CMarloUiEventMachine* UiEventMachine();
  // The event machine when one was made; never makes it.
  CMarloUiEventMachine* ExistingUiEventMachine() const { return m_uiEventMachine; }
  CMarloUiSettings* Settings();
  CMarloKeyframeSelectionStorage* KeyframeSelectionStorage();
  CMarloUiDocumentDataLocation* DocumentDataLocation();
  XG_SimpleArray<CMarloRealNumberEdit*>* RealNumberEdits();

  void Sleep();
  bool IsAsleep() const { return m_asleep != 0; }
  // True when the core's render of the active document's animation did;
  // false at once while a render runs. A render that fails or is refused
  // (not one the person stopped) reports it to the host
  // (COrvexApp::ReportStartedWorkFailed), since its command has ended.
  bool RenderAnimation();
  static bool IsRendering();

  // Core sink.
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;
  void OnMarloWakeUp() override;
  void OnMarloSleep() override;

 private:
  // A product dock bar of the run-time class, docked at the bottom; false
  // after showing the text.
  bool CreateDockBar(CRuntimeClass* barClass, UINT failedText);
  void DestroyKeyframeEditor();

  CMarloUiEventMachine* m_uiEventMachine = nullptr;
  CZVKLocalizedStrings* m_stringTable = nullptr;
  CMarloKeyframeEditorDlg* m_keyframeEditor = nullptr;
  BYTE m_asleep = 0;
  BYTE m_timelineWasVisible = 0;
  BYTE m_animationManagerWasVisible = 0;
  BYTE m_curveEditorWasVisible = 0;
  BYTE m_keyframeEditorWasVisible = 0;
  CMarloEmailNotification* m_emailNotification = nullptr;
  CMarloRenderFileCollection* m_renderFileCollection = nullptr;
  CMarloRenderAnimationProgressDlg* m_renderProgressDlg = nullptr;
  CMarloUiOrvexEventWatcher* m_uiWatcher = nullptr;
  CMarloUiDocumentDataLocation* m_documentDataLocation = nullptr;
  CMarloKeyframeSelectionStorage* m_keyframeSelection = nullptr;
  CMarloUiSettings* m_settings = nullptr;
  XG_SimpleArray<CMarloRealNumberEdit*>* m_realNumberEdits = nullptr;
};

// The manager of the module's plug-in object; never null.
CMarloUI& MarloUI();
