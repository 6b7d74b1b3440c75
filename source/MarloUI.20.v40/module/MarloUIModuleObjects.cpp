/*
 * Defines the constants and the lock that the UI module's code shares, all set up while the module
 * loads.
 */
#include "module/MarloUIModuleObjects.h"

#include <CQvVukColorButton.h>
#include <win32/CommCtrl.h>

// In the order they are built.
AFX_MODULE_STATE* const g_marloUiModuleState = AfxGetStaticModuleState();

CCriticalSection g_marloImageLibraryLock;

// Windows gives the same number for the same text throughout a session, so this string must match
// the sender's exactly, or the edits' messages go unnoticed.
const UINT g_zvkNumberEditChangedMessage =
    RegisterWindowMessageW(L"ZVK number edit changed message");
const UINT g_colorButtonChangedMessage = CQvVukColorButton::ChangedMessageNumber();
const UINT g_dragListMessage = RegisterWindowMessageW(DRAGLISTMSGSTRING);
const UINT g_ipcControlMessage = RegisterWindowMessageW(L"ipc_CtrlMsg");

// The array bound comes from the header: too many entries won't compile, but too few leave null
// pointers at the end.
const wchar_t* const kEntityListRefreshCommands[kEntityListRefreshCommandCount] = {
    L"UnGroup", L"Block", L"Explode", L"AddToGroup", L"RemoveFromGroup"};

const wchar_t* const kRenderImageTypes[kRenderImageTypeCount] = {L"BMP", L"JPG", L"TIF", L"TGA",
                                                                 L"PNG"};
const wchar_t* const kRenderVideoTypes[kRenderVideoTypeCount] = {L"AVI", L"MPG", L"WMV", L"OGV",
                                                                 L"MP4"};
