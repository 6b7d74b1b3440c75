#pragma once

// The report program's application: it runs the report dialog and ends when
// the dialog closes.

#include <afx.h>

class CMarloSystemReportApp : public CWinApp {
 public:
  CMarloSystemReportApp() = default;

  BOOL InitInstance() override;
};
