#pragma once

// Number and text tests shared by both plug-ins.

#include "CZVKString.h"

bool IsPositive(int value);
// floor(value * 10^n + 0.5) * 10^-n; n may be negative.
double RoundToDecimals(double value, int decimals);
// Trimmed, non-empty, only "0123456789.,-+", and at least one digit when it
// holds a sign or a separator.
bool IsNumberText(const wchar_t* text);
// The two-letter code of the product's translated languages; empty for
// English and every other id.
CZVKString LanguageCodeFromLcid(int languageId);
