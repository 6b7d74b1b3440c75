#pragma once

// The Win32 base of the platform layer, as the system's code includes it.

#include "win32/BaseTypes.h"
#include "win32/Clock.h"
#include "win32/Com.h"
#include "win32/Debug.h"
#include "win32/Dialogs.h"
#include "win32/Errors.h"
#include "win32/Files.h"
#include "win32/Guid.h"
#include "win32/Help.h"
#include "win32/Input.h"
#include "win32/Messages.h"
#include "win32/Module.h"
#include "win32/Registry.h"
#include "win32/Shell.h"
#include "win32/Sync.h"
#include "win32/Text.h"
#include "win32/Time.h"
#include "win32/UserInput.h"
#include "win32/Window.h"
