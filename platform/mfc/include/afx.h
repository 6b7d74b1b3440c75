#pragma once

// The MFC classes of the platform layer, as the system's code includes them.

#include <windows.h>

#include "mfc/AfxModuleState.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CCriticalSection.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/COleObjectFactory.h"
#include "mfc/CMenu.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"
