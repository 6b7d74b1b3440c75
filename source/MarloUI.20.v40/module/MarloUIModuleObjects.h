#pragma once

// The UI module's module-wide objects besides its application and plug-in
// objects (module/MarloUIModule.cpp): built when the module loads, before any
// plug-in hook runs, and destroyed in reverse order when it goes. None of them
// calls the core.
//
// The support library's own module-wide objects (the placeholder of a missing
// text, the resource module's path, the XML extension, the node allocator, the
// zero vector, the number edits' font) come with the support library, which
// the module compiles in.

#include <afx.h>
#include <windows.h>

// The window framework's state of the UI module.
extern AFX_MODULE_STATE* const g_marloUiModuleState;

// Held while the outside image and video library is in use.
extern CCriticalSection g_marloImageLibraryLock;

// Registered window messages: the support library's number edit, the render
// kit's colour button, drag lists and bar controls.
extern const UINT g_zvkNumberEditChangedMessage;
extern const UINT g_colorButtonChangedMessage;
extern const UINT g_dragListMessage;
extern const UINT g_ipcControlMessage;

// The host commands after which the entity lists refresh.
inline constexpr int kEntityListRefreshCommandCount = 5;
extern const wchar_t* const kEntityListRefreshCommands[kEntityListRefreshCommandCount];

// The image file types a render can write.
inline constexpr int kRenderImageTypeCount = 5;
extern const wchar_t* const kRenderImageTypes[kRenderImageTypeCount];
// The video types of a render, by the number the render settings store.
inline constexpr int kRenderVideoTypeCount = 5;
extern const wchar_t* const kRenderVideoTypes[kRenderVideoTypeCount];
