#pragma once

// Resource ids of the report program (resources/MarloSystemReport.orc).

constexpr UINT IDD_MARLOSYSTEMREPORT_DIALOG = 102;
constexpr UINT IDR_MAINFRAME = 128;
