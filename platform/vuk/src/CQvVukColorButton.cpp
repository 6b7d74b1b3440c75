#include "CQvVukColorButton.h"

UINT CQvVukColorButton::ChangedMessageNumber() {
  static const UINT number = ::RegisterWindowMessageW(L"QvVukColorButtonChanged");
  return number;
}
