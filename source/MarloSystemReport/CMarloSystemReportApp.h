#pragma once

// The report program's application: it runs the report dialog and ends when
// the dialog closes, with a status other than 0 when the report was asked for
// and not made.

#include <afx.h>

class CMarloSystemReportApp : public CWinApp {
 public:
  CMarloSystemReportApp() = default;

  BOOL InitInstance() override;
  // 1 when the report was asked for and not made, else 0.
  int ExitInstance() override;

 private:
  int m_exitStatus = 0;
};
