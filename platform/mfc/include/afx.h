#pragma once

// The MFC classes of the platform layer, as the system's code includes them.

#include <windows.h>

#include "mfc/AfxModuleState.h"
#include "mfc/CButton.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CBitmap.h"
#include "mfc/CBrush.h"
#include "mfc/CCriticalSection.h"
#include "mfc/CDataExchange.h"
#include "mfc/CDC.h"
#include "mfc/CDialog.h"
#include "mfc/CEdit.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/CFileDialog.h"
#include "mfc/CFont.h"
#include "mfc/CGdiObject.h"
#include "mfc/CMenu.h"
#include "mfc/COleObjectFactory.h"
#include "mfc/CPen.h"
#include "mfc/CRect.h"
#include "mfc/CRgn.h"
#include "mfc/CStatic.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"
