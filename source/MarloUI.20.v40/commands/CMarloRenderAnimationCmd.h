#pragma once

// MarloRenderAnimation: edits the active document's render settings, through
// the render dialog when run interactively or through option loops when
// scripted, and then leaves the render to a one-shot 100 ms timer, so that
// the command has ended before the first frame is made.

#include <windows.h>

#include "commands/CMarloCommand.h"

namespace Marlo2SDK {
class CMarloDocument;
}

class CMarloRenderAnimationCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloRenderAnimation"; }
  // 0 when the render will start, 1 when cancelled.
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 5329; }
  CZVKString HelpTopic() override { return L"render_animation.htm"; }

  // The scripted option loops; each edits the render settings of the
  // document's handle, which commits them when it goes. 0 on Enter, 1 on
  // Escape.
  // Top level: Enter sets the active view as the target view.
  static result AskRenderOptions(Marlo2SDK::CMarloDocument& document);
  // Start tick, stop tick, loopable.
  static result AskFrameOptions(Marlo2SDK::CMarloDocument& document);
  // Renderer or view capture, width, height, number of frames.
  static result AskSizeOptions(Marlo2SDK::CMarloDocument& document);
  // Video, file name, image type, output folder and the file toggles.
  static result AskScriptedOptions(Marlo2SDK::CMarloDocument& document);

  // Sets the one-shot start timer; a start still pending is replaced, so one
  // render follows. False when the system gives no timer.
  static bool StartRenderTimer();
  // The id of the pending start timer; 0 while none is pending.
  static UINT_PTR PendingRenderTimer();
};

// Runs the render-animation dialog under the plug-in's module state with the
// host's main window as parent; true when it did not end with OK (Render).
bool RunRenderAnimationDialog();

// The start timer's tick: kills the timer, forgets it and renders.
void CALLBACK OnRenderTimer(HWND window, UINT message, UINT_PTR timerId, DWORD time);
