#include "controls/CMarloListBoxExBuddy.h"

#include <cwchar>

#include "CZVKString.h"
#include "shell/CMarloUI.h"

namespace {

constexpr UINT kFirstTooltipText = 14000;
constexpr int kButtonCount = 4;
constexpr std::size_t kTooltipChars = 80;

}  // namespace

void CMarloListBoxExBuddy::GetTooltipText(int button, wchar_t* text) {
  std::wmemset(text, 0, kTooltipChars);
  if (button < 0 || button >= kButtonCount) return;
  const CZVKString tip = MarloUI().LocalizedString(kFirstTooltipText + static_cast<UINT>(button));
  // At most the buffer; a text of 80 characters or more is cut and still ends.
  std::wcsncpy(text, tip.AsWide(), kTooltipChars - 1);
}
