#pragma once

// The modeless window that follows a render: start time, estimated time to
// completion, a bar with "done/total" and the percentage in the title. Stop
// and Pause act between frames, when the core's frame loop lets messages
// through. The UI manager makes one per render and keeps it until the next.

#include <afx.h>
#include <windows.h>

#include <ctime>

#include "CZVKTextProgressCtrl.h"
#include "IMarloRenderAnimationProgressBar.h"
#include "dialogs/CMarloDialog.h"

class CMarloRenderAnimationProgressDlg : public CMarloDialog,
                                         public Marlo2SDK::IMarloRenderAnimationProgressBar {
 public:
  static constexpr UINT kTemplateId = 112;

  CMarloRenderAnimationProgressDlg(UINT templateId, CWnd* parent);
  ~CMarloRenderAnimationProgressDlg() override;

  // IMarloRenderAnimationProgressBar
  void Start(int frameCount) override;
  void RenderFinished() override;
  void RenderCanceled() override;
  void FrameStarted(int frame, const wchar_t* imageFile, double tick) override;
  void FrameFinished(int frame, const wchar_t* imageFile, double tick) override;
  bool IsCanceled() override;
  void* EVF(const wchar_t* functionName, void* data) override;

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Shows the local time of the moment given as "hh:mm:ss"; a time the
  // conversion refuses shows -1 in each part.
  void ShowStartTime(__time64_t now);

  afx_msg void OnStop();
  afx_msg void OnPause();
  afx_msg void OnDestroy();
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // Sets the cancel flag and, while the render runs, cancels a host command
  // the frame loop may run ("! _Cancel "). The window of an ended render,
  // destroyed when the next render starts, has no command to cancel.
  void Cancel();

  CStatic m_remainingTime;
  CStatic m_startTime;
  CButton m_stop;
  CButton m_pause;
  CZVKTextProgressCtrl m_progress;
  int m_totalFrames = 0;
  double m_elapsedSeconds = 0.0;
  BYTE m_canceled = 0;
  DWORD m_frameStart = 0;
  // Frames reported finished; the bar's own position is scaled when the
  // total exceeds its 16-bit range.
  int m_framesDone = 0;
  // From Start to RenderFinished or RenderCanceled.
  bool m_rendering = false;
};
