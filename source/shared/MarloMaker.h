#pragma once

// The maker's texts: what both plug-in files tell the host of their developer,
// and the web address the UI's messages and web page command give.

#define MARLO_WEB_SCHEME L"https://"
// The main page without its scheme; a language's own page puts the language
// code in front as the first host-name label.
#define MARLO_WEB_PAGE L"tarrow.invalid/marlo"
#define MARLO_WEB_SITE MARLO_WEB_SCHEME MARLO_WEB_PAGE

#define MARLO_DEVELOPER_ORGANIZATION L"Tarrow"
#define MARLO_DEVELOPER_ADDRESS L"Tarrow, 1 Keyframe Lane"
#define MARLO_DEVELOPER_COUNTRY L"-"
#define MARLO_DEVELOPER_PHONE L"-"
#define MARLO_DEVELOPER_FAX L"-"
#define MARLO_DEVELOPER_EMAIL L"support@tarrow.invalid"
