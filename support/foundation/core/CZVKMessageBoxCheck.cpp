/*
 * Wraps the shell's check-box message box and carries the last answer between runs through the
 * registry. The constructor loads that answer, Show passes it to the shell as the default and
 * updates it, and the destructor writes it back.
 */
#include "CZVKMessageBoxCheck.h"

#include "ZVKRegistryKey.h"

namespace {

typedef int(WINAPI* MessageBoxCheckFunction)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type,
                                             int defaultAnswer, LPCWSTR valueName);

constexpr ULONG_PTR kMessageBoxCheckOrdinal = 191;

}  // namespace

CZVKMessageBoxCheck::CZVKMessageBoxCheck(const wchar_t* name) : m_name(name) {
  DWORD answer = 0;
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kRegistryKey, ValueName(), answer)) {
    m_answer = static_cast<int>(answer);
  }
}

CZVKMessageBoxCheck::~CZVKMessageBoxCheck() {
  // Written even when nothing was answered: -1 is stored as 0xFFFFFFFF, which the constructor's
  // cast turns back into -1.
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kRegistryKey, ValueName(),
                             static_cast<DWORD>(m_answer));
}

CZVKString CZVKMessageBoxCheck::ValueName() const { return m_name + L"_default"; }

int CZVKMessageBoxCheck::Show(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  int answer = -1;
  if (const HMODULE shell = LoadLibraryW(L"shlwapi.dll")) {
    auto check =
        reinterpret_cast<MessageBoxCheckFunction>(GetProcAddress(shell, "SHMessageBoxCheckW"));
    // Without an export of that name, the function is looked up by its ordinal, passed in place of
    // the name pointer.
    if (check == nullptr) {
      check = reinterpret_cast<MessageBoxCheckFunction>(
          GetProcAddress(shell, reinterpret_cast<LPCSTR>(kMessageBoxCheckOrdinal)));
    }
    if (check != nullptr) {
      // The box runs a modal loop, which needs the thread's message queue.
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
      // The shell keeps its own value under the bare name; ours is "<name>_default".
      answer = check(owner, text, caption, type, m_answer, m_name.AsWide());
    }
    FreeLibrary(shell);
  }
  // Still -1 when no shell box gave an answer; the plain box below then asks, and its answer is
  // not remembered.
  if (answer != -1) {
    if (answer != IDCANCEL) m_answer = answer;
    return answer;
  }
  return MessageBoxW(owner, text, caption, type);
}
