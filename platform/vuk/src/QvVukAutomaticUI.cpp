#include "IQvVukAutomaticUI.h"

#include <win32/Unsupported.h>

IQvVukAutomaticUI* QvVukNewAutomaticUI(CWnd*, int) {
  OrvexUnsupported("QvVukNewAutomaticUI", "not built yet");
}
