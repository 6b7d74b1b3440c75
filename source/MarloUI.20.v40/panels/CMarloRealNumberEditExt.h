#pragma once

// The plug-in's real-number edit with a fixed text: while the fixed text is
// not empty the edit shows it in place of its number (the monitor's "n/a"
// for a value that cannot be told).

#include <string>

#include "CZVKString.h"
#include "controls/CMarloNumberEdits.h"

class CMarloRealNumberEditExt : public CMarloRealNumberEdit {
 public:
  CMarloRealNumberEditExt() = default;

  // Shows the text (empty: the number again) at once.
  void SetFixedText(const wchar_t* text);
  const std::wstring& FixedText() const { return m_fixedText; }

  void FormatValue(double value, CZVKString& text) const override;

 private:
  std::wstring m_fixedText;
};
