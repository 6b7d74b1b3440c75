#pragma once

// Two small commands around rendering: MarloRenderFileCollection edits the
// batch list and, on Render, renders its files from a 100 ms timer after the
// command has ended; MarloVideoEncoder starts the video encoder program of
// the install folder.

#include <windows.h>

#include "commands/CMarloCommand.h"

// 0 when the batch will start, 1 when the dialog was cancelled, 3 when the
// UI manager has no batch list (it was not initialised).
class CMarloRenderFileCollectionCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloRenderFileCollection"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 12100; }
  CZVKString HelpTopic() override {
    return L"render_animation.htm#MarloRenderFileCollection_command";
  }

  // Sets the one-shot batch timer; a start still pending is replaced, so
  // one batch follows. False when the system gives no timer.
  static bool StartBatchTimer();
  // The id the system gave the pending batch timer; 0 while none is pending.
  static UINT_PTR PendingBatchTimer();
};

// The batch timer's tick: kills the timer, forgets it and renders the list.
void CALLBACK OnBatchTimer(HWND window, UINT message, UINT_PTR timerId, DWORD time);

// Writes the UI language for the encoder ("LanguageID" under the user's
// product key) and starts <install folder>/quellmux without arguments.
// 0 when it started; 3 after a line that names the program and why it could
// not start.
class CMarloVideoEncoderCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloVideoEncoder"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 10400; }
  CZVKString HelpTopic() override { return L"video_encoder.htm"; }
};
