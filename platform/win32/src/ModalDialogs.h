#pragma once

// The modal dialogs running on the calling thread (DialogBox.cpp), for the
// loops that serve a thread's messages while one runs (Messages.cpp).

#include "win32/BaseTypes.h"
#include "win32/Messages.h"

namespace orvex::modaldialogs {

// What a modal dialog's loop does with a message before dispatching it: the
// thread's message filter hooks (MSGF_DIALOGBOX), then the dialog's
// navigation. True when either took it.
bool Filter(HWND dialog, MSG* msg);

// The innermost modal dialog of the calling thread takes the message first
// (Filter); false when none runs or it did not take it.
bool TakenByModalDialog(MSG* msg);

// Whether a modal dialog runs on the calling thread.
bool AnyRunning();

}  // namespace orvex::modaldialogs
