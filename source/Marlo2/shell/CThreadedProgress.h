#pragma once

// A progress window that stays responsive while the calling thread is busy.
// The dialog lives on a user-interface thread of its own; the caller only
// hands over a fraction and a line of text, which the dialog's thread picks
// up every 100 ms.
//
//   CThreadedProgress progress;
//   for (int frame = 0; frame < count && !progress.IsCancelled(); ++frame) {
//     progress.SetText(...);
//     progress.SetProgress(double(frame) / count);
//     ...
//   }
//
// The thread starts with the first fraction or text (or Start) and quits when
// the handle is destroyed; it then deletes itself with its dialog.

#include <afx.h>

#include <atomic>

#include "CZVKString.h"

// The dialog of the progress thread: a line of text, a bar of 0 .. 1000 and a
// Cancel button. Its controls are touched only by the thread that made it.
class CThreadedProgressDlg : public CDialog {
 public:
  enum { IDD = 11009, IDC_PROGRESS_TEXT = 11002, IDC_PROGRESS_BAR = 11003 };

  CThreadedProgressDlg();

  // Makes the window modeless, without a parent; FALSE when it could not.
  BOOL Create();
  // The dialog's own forms stay callable beside it.
  using CDialog::Create;

  // The fraction on the bar (the integer part of x * 1000 + 0.5), or kept
  // until the window exists.
  void ShowProgress(double x);
  // The line of text above the bar, or kept until the window exists.
  void ShowText(const wchar_t* text);

  // Whether the person pressed Cancel. Any thread may ask.
  bool IsCancelled() const { return m_cancelled.load(); }

 protected:
  BOOL OnInitDialog() override;
  // Cancel keeps the dialog's default (it hides) and is remembered for the
  // caller, whose work would otherwise go on unseen.
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  // Sets the bar's range and shows what was kept before the window existed.
  void InitControls();

  double m_fraction = 0.0;
  CZVKString m_text;
  std::atomic<bool> m_cancelled{false};
};

// The user-interface thread that runs the dialog. Callers hand values over
// with SetProgress and SetText from any thread; the thread shows them.
class CThreadedProgressThread : public CWinThread {
  DECLARE_DYNCREATE(CThreadedProgressThread)

 public:
  // The thread message that ends the thread.
  static constexpr UINT kQuitMessage = 2260;

  CThreadedProgressThread();
  ~CThreadedProgressThread() override;

  // Before the thread runs.
  void SetClientValue(void* clientValue) { m_clientValue = clientValue; }
  void* GetClientValue() const { return m_clientValue; }
  void SetShowCancelButton(bool show) { m_showCancel = show; }

  // From any thread: the fraction, kept within 0 .. 1, and the text wait
  // for the thread's next look.
  void SetProgress(double fraction);
  void SetText(const wchar_t* text);
  // From any thread.
  bool IsCancelled() const { return m_dlg.IsCancelled(); }

  // Opens the dialog, topmost, with or without its Cancel button.
  BOOL InitInstance() override;
  // Shows what was handed over, pumps one waiting message and sleeps 100 ms,
  // until the quit message.
  int Run() override;
  // Shows the values handed over since the last look; on the dialog's thread.
  void ShowPending();

 protected:
  afx_msg void OnQuitRequest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CCriticalSection m_lock;
  void* m_clientValue = nullptr;
  // Under m_lock.
  double m_pendingFraction = 0.0;
  CZVKString m_pendingText;
  // The dialog's thread only. Not a number until the first look, so that
  // the first fraction is always shown.
  double m_shownFraction;
  CZVKString m_shownText;
  CThreadedProgressDlg m_dlg;
  bool m_showCancel = true;
};

// The caller's handle of a progress thread. Its calls belong to the caller's
// thread, except IsCancelled, which any thread may call while the handle
// lives.
class CThreadedProgress {
 public:
  explicit CThreadedProgress(void* clientValue = nullptr);
  // Ends the thread, if one was started (it deletes itself).
  virtual ~CThreadedProgress();
  CThreadedProgress(const CThreadedProgress&) = delete;
  CThreadedProgress& operator=(const CThreadedProgress&) = delete;

  // Whether the dialog shows a Cancel button (true unless set); effective
  // only before the thread starts.
  void SetShowCancelButton(bool show) { m_showCancel = show; }
  // Start the thread when there is none, then hand the value over.
  void SetProgress(double fraction);
  void SetText(const wchar_t* text);
  // Starts the thread; false when it exists already or could not start.
  bool Start();

  // Whether the person pressed Cancel on the dialog; false before the thread
  // started. Thread-safe.
  bool IsCancelled() const;

 private:
  std::atomic<CThreadedProgressThread*> m_pThread{nullptr};
  void* m_clientValue;
  bool m_showCancel = true;
};
