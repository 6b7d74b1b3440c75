#pragma once

// Turns what the user does to view cameras into animation. The watcher keeps
// a copy of every view of the active document (camera and user data); when
// the host reports a camera change it waits until no mouse button or arrow
// key is held any more, compares the views with the copies and, for every
// changed animated view, keys the new camera at the current tick (animate
// mode) or asks whether the view's animation should be switched off. It
// also guards the views' animation data against commands that replace a
// viewport's user data, offers to export the animation of a view that a
// "View" command took away, and refreshes the scene once after constraint
// parameters were keyed again.
//
// It is a host event watcher and a display conduit at once; the conduit only
// hears of camera changes. The core context makes it at initialisation,
// switches it with the core's sleep and deletes it when the host closes.

#include <COrvexDisplayConduit.h>
#include <COrvexEventWatcher.h>
#include <XG_kmfView.h>
#include <windows.h>

#include <string>
#include <vector>

#include "CZVKString.h"

class CMarloEntityUserData;
class COrvexCommand;
class COrvexViewport;

class CMarloViewEventWatcher : public COrvexEventWatcher, public COrvexDisplayConduit {
 public:
  // The conduit's channels; it draws nothing.
  static constexpr unsigned int kConduitChannels = 2;
  // What SetTimer is asked for; the platform chooses the ids it answers.
  static constexpr UINT_PTR kCameraTimerId = 666;
  static constexpr UINT_PTR kRefreshTimerId = 555;
  static constexpr UINT kTimerPeriod = 100;
  // The keys that mean a camera move is still going on: the middle, left and
  // right mouse buttons and the four arrow keys.
  static constexpr int kMoveKeys[] = {4, 1, 2, 37, 39, 38, 40};

  // The process's one watcher, off, not registered. The timer callback finds
  // it through a process-wide pointer.
  CMarloViewEventWatcher();
  // Stops both timers, so that no callback finds the watcher gone.
  ~CMarloViewEventWatcher() override;

  // Switches the host watcher and the conduit together; nothing when the
  // state does not change.
  void SetEnabled(bool on);
  bool IsWatching() const { return m_enabled; }

  // ---- Host events
  // Switched on: takes copies of the active document's views and, unless a
  // temporary switch gives it back, forgets running "View" commands.
  void OnEnableEventWatcher(bool on) override;
  void OnCloseDocument(COrvexDoc& doc) override;
  void OnNewDocument(COrvexDoc& doc) override;
  void OnEndOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                         bool reference) override;
  void OnDocumentPropertiesChanged(COrvexDoc& doc) override;
  void OnSetActiveView(COrvexView* view) override;
  void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext& context) override;
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int result) override;

  // ---- Own slots
  // Starts the camera timer unless it runs.
  virtual void StartCameraTimer();
  virtual void OnViewAdded(COrvexView& view);
  virtual void OnViewRemoved(const XG_kmfView& snapshot);
  // A view's camera differs from its copy: key it, or ask (see the source).
  virtual void OnViewportChanged(const XG_kmfView& snapshot, COrvexView& view);
  virtual void OnViewUserDataRemoved(const XG_kmfView& snapshot, COrvexView& view,
                                     const CMarloEntityUserData& oldData);
  virtual void OnViewUserDataAdded(const XG_kmfView& snapshot, COrvexView& view,
                                   const CMarloEntityUserData& newData);
  virtual void OnViewUserDataReplaced(const XG_kmfView& snapshot, COrvexView& view,
                                      const CMarloEntityUserData& oldData,
                                      CMarloEntityUserData& newData);

  // ---- Conduit
  // Code camera_changed starts the camera timer; others are ignored.
  void NotifyConduit(notification code, COrvexDisplayPipeline& pipeline) override;

  // ---- Checks
  // Compares every view of the active document with its copy (and, with
  // checkUserData, their animation data), calls the slots for what changed
  // and takes new copies when anything did. True when anything changed.
  bool CheckViews(bool checkUserData);
  // The slot that the view's animation data calls for, if any; true when one
  // was called.
  bool CheckUserData(COrvexView& view, const XG_kmfView& snapshot);
  // Projection, lens (perspective only), location and the camera's axes agree.
  static bool SameCamera(const XG_Viewport& a, const XG_Viewport& b);
  // Perspective: each coordinate within 1e-10. Parallel: within 1e-6, or
  // moved along b's viewing axis only.
  static bool SameCameraLocation(const XG_Viewport& a, const XG_Viewport& b);
  // Under the host's NamedView command: the viewport gets back a copy of the
  // old animation data instead of the data the command left there. False
  // under any other command, and when the viewport carries no animation data
  // or it cannot be taken off.
  bool KeepForNamedView(COrvexViewport& viewport, const CMarloEntityUserData& oldData);
  // A Yes/No question box (question icon, No the default) over the host's
  // main window; the timers do nothing while it is open. True unless the
  // answer was No.
  bool AskQuestion(const CZVKString& text);
  // Offers to save the view's animation as an export file: asks for the path
  // and writes the file. False when cancelled or when anything failed (the
  // command line says why).
  bool ExportViewAnimation(const XG_kmfView& record);
  // The path checks and the writing of ExportViewAnimation, for a path
  // already chosen.
  bool ExportViewAnimationTo(const XG_kmfView& record, const CZVKString& path);
  // Replaces the copies by those of the document's views; none without one.
  void SnapshotViews(const COrvexDoc* doc);

  // ---- Timers
  static void CALLBACK ViewWatcherTimerProc(HWND hwnd, UINT message, UINT_PTR timerId, DWORD time);
  // The ids of the running timers; 0 when none runs.
  static UINT_PTR CameraTimer();
  static UINT_PTR RefreshTimer();

  // ---- State, for the core and its tests
  bool IsQuestionOpen() const { return m_questionOpen; }
  int ViewCommandDepth() const { return m_viewCommandDepth; }
  const std::vector<XG_kmfView>& ViewSnapshots() const { return m_viewSnapshots; }
  const std::vector<XG_kmfView>& CommandSnapshots() const { return m_commandSnapshots; }

 private:
  // The command that runs at the moment, as the watcher saw it begin; the
  // command whose end is being handled counts until its handling is over.
  struct RunningCommand {
    const COrvexCommand* command;
    std::wstring englishName;
    std::wstring localName;
  };
  const RunningCommand* CurrentCommand() const;
  static RunningCommand RunningCommandOf(const COrvexCommand& command);
  // Forgets commands the host no longer runs (their ends came while the
  // watcher was off), keeping at most the host's count.
  void TrimRunningCommands(int hostDepth);
  // The copy of a view's record the watcher keeps.
  static XG_kmfView SnapshotOf(const COrvexView& view);
  // What the end of a command means to the views (OnEndCommand).
  void HandleEndOfCommand(const COrvexCommand& command, int result);
  void OnCameraTimer();
  void OnRefreshTimer();
  void StartRefreshTimer();

  std::vector<XG_kmfView> m_viewSnapshots;
  std::vector<XG_kmfView> m_commandSnapshots;
  bool m_enabled = false;
  bool m_questionOpen = false;
  int m_viewCommandDepth = 0;
  std::vector<RunningCommand> m_running;
  // Ends of commands being handled: the host no longer counts them.
  int m_endsBeingHandled = 0;
  // Set while a temporary switch switches the watcher back on: the commands
  // it knew of are still the ones running.
  bool m_restoringAfterSwitch = false;
  friend class CMarloViewEventWatcherTempOffSwitch;
};

// Product code that changes cameras itself holds one, so that its changes
// are not taken for the user's. Only the outermost switch acts: when the
// watcher was on, it is off until that switch goes.
class CMarloViewEventWatcherTempOffSwitch {
 public:
  CMarloViewEventWatcherTempOffSwitch();
  virtual ~CMarloViewEventWatcherTempOffSwitch();
  CMarloViewEventWatcherTempOffSwitch(const CMarloViewEventWatcherTempOffSwitch&) = delete;
  CMarloViewEventWatcherTempOffSwitch& operator=(const CMarloViewEventWatcherTempOffSwitch&) =
      delete;

  // The nesting depth of the switches alive.
  static int Depth();

 private:
  bool m_wasOn = false;
};
