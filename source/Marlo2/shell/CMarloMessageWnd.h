#pragma once

// The core's hidden window. It gives the core a handle of its own for two
// things: a slow tick that lets caches do deferred work without a host
// command, and a private range of window messages that a handler can post to
// the core so that work runs after the host has finished what it is doing.
// Both are handed to the window's clients in registration order.

#include <afx.h>

#include "XG_SimpleArray.h"

// What the message window hands out. The defaults take nothing.
class CMarloMessageWndClientBase {
 public:
  virtual ~CMarloMessageWndClientBase() = default;
  // One tick of the window's timer.
  virtual void OnTimer(UINT_PTR timerId);
  // A message of the private range; true (with the result) when taken, which
  // ends its handling.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};

// A client that is on the core's message window for as long as it lives.
class CMarloMessageWndClient : public CMarloMessageWndClientBase {
 public:
  // Joins the client list of the core context's message window.
  CMarloMessageWndClient();
  // Leaves it; the list closes up at once.
  ~CMarloMessageWndClient() override;
  CMarloMessageWndClient(const CMarloMessageWndClient&) = delete;
  CMarloMessageWndClient& operator=(const CMarloMessageWndClient&) = delete;
};

class CMarloMessageWnd : public CWnd {
 public:
  static constexpr UINT_PTR kTimerId = 8021975;
  static constexpr UINT kTimerPeriod = 300;
  static constexpr UINT kControlId = 81;
  // The private range, both ends included.
  static constexpr UINT kFirstMessage = 40343;
  static constexpr UINT kLastMessage = 40368;
  // Runs the document step deferred at the end of an open that no command
  // ran; posted and taken by the document event watcher.
  static constexpr UINT kDocumentStepMessage = 40344;

  CMarloMessageWnd() = default;
  ~CMarloMessageWnd() override;
  CMarloMessageWnd(const CMarloMessageWnd&) = delete;
  CMarloMessageWnd& operator=(const CMarloMessageWnd&) = delete;

  // Makes the hidden window (no style, an empty rectangle, the desktop as
  // parent) and starts the tick. A failure is printed on the command line;
  // the object then has no window, so posted messages and ticks never arrive.
  bool Create();
  // Starts or stops the tick; nothing when it already is so.
  void EnableTimer(bool on);
  bool IsTimerRunning() const { return m_timerRunning; }

  void AddClient(CMarloMessageWndClientBase* client);
  void RemoveClient(const CMarloMessageWndClientBase* client);
  int ClientCount() const { return m_clients.Count(); }

 protected:
  // The message map first; a message of the private range that it leaves is
  // offered to the clients in order, up to the first that takes it.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Hands the tick to every client, unless a tick is being handed out
  // already (a client that pumps messages): that tick is dropped.
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  friend struct CMarloMessageWndTestAccess;

  // 1 while a tick is being handed out.
  int m_dispatchDepth = 0;
  bool m_timerRunning = false;
  UINT_PTR m_timer = 0;
  XG_SimpleArray<CMarloMessageWndClientBase*> m_clients;
};
