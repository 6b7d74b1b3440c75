// The locale's decimal and list separators: read from the environment's
// locale for numbers, never from the process's own locale.

#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the locale variables of the environment for one case and restores
// them afterwards.
class ScopedNumericLocale {
 public:
  // A null argument unsets its variable instead of leaving it, so a case never depends on what the
  // caller's environment holds. Each old value is copied into a string before the change, since
  // setenv may invalidate the pointer getenv returned.
  ScopedNumericLocale(const char* all, const char* numeric = nullptr, const char* lang = nullptr) {
    const char* const values[3] = {all, numeric, lang};
    for (int i = 0; i < 3; ++i) {
      if (const char* old = std::getenv(kVariables[i])) saved_[i] = old;
      if (values[i] != nullptr)
        setenv(kVariables[i], values[i], 1);
      else
        unsetenv(kVariables[i]);
    }
  }
  ~ScopedNumericLocale() {
    for (int i = 0; i < 3; ++i) {
      // An empty optional means the variable did not exist, which differs from one set to an empty
      // string; so it is removed rather than set to nothing.
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }
  ScopedNumericLocale(const ScopedNumericLocale&) = delete;
  ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;

 private:
  // The order must match the values array in the constructor. It is also the order of precedence
  // for numbers: LC_ALL, then LC_NUMERIC, then LANG.
  static constexpr const char* kVariables[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::optional<std::string> saved_[3];
};

std::wstring Item(LCID locale, LCTYPE item) {
  wchar_t text[260] = {L'?'};
  const int written = GetLocaleInfoW(locale, item, text, 260);
  // The returned count includes the terminator, so a separator such as "." gives 2. A failed call
  // returns 0, which can't match.
  EXPECT_EQ(static_cast<int>(std::wcslen(text)) + 1, written);
  return text;
}

TEST(LocaleInfo, SeparatorsComeFromTheEnvironmentsNumericLocale) {
  const struct {
    const char* what;
    const char* all;
    const char* numeric;
    const char* lang;
    const wchar_t* decimal;
    const wchar_t* list;
  } cases[] = {
      {"C", "C", nullptr, nullptr, L".", L","},
      {"POSIX", "POSIX", nullptr, nullptr, L".", L","},
      {"C.UTF-8", "C.UTF-8", nullptr, nullptr, L".", L","},
      {"nothing set", nullptr, nullptr, nullptr, L".", L","},
      {"German", "de_DE.UTF-8", nullptr, nullptr, L",", L";"},
      {"German numbers only", nullptr, "de_DE.UTF-8", "C", L",", L";"},
      {"German by LANG", nullptr, nullptr, "de_DE.UTF-8", L",", L";"},
      {"LC_ALL before LC_NUMERIC", "C", "de_DE.UTF-8", nullptr, L".", L","},
      {"a locale the system lacks", "xx_XX.UTF-8", nullptr, nullptr, L".", L","},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedNumericLocale locale(c.all, c.numeric, c.lang);
    for (LCID id : {LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT}) {
      EXPECT_EQ(std::wstring(c.decimal), Item(id, LOCALE_SDECIMAL));
      EXPECT_EQ(std::wstring(c.list), Item(id, LOCALE_SLIST));
      // The flag is combined with the item in one argument and must not change the answer.
      EXPECT_EQ(std::wstring(c.decimal), Item(id, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE));
    }
    // The invariant locale keeps its point and comma even in the cases where the environment is
    // German.
    EXPECT_EQ(L".", Item(LOCALE_INVARIANT, LOCALE_SDECIMAL));
    EXPECT_EQ(L",", Item(LOCALE_INVARIANT, LOCALE_SLIST));
  }
}

TEST(LocaleInfo, TheProcesssOwnLocalePlaysNoPart) {
  const ScopedNumericLocale locale("C");
  // Passing null only queries the locale. The answer is copied, because the next setlocale call
  // may overwrite the storage it points to.
  const std::string process = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(nullptr, std::setlocale(LC_ALL, "de_DE.UTF-8"))
      << "the de_DE.UTF-8 locale is missing: scripts/setup makes it";
  EXPECT_EQ(L".", Item(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL));
  // The C locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, process.c_str());
}

TEST(LocaleInfo, SizesAndRefusedArguments) {
  const ScopedNumericLocale locale("de_DE.UTF-8");
  // With a size of 0 nothing is written and the needed size comes back: one comma plus the
  // terminator.
  EXPECT_EQ(2, GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0));
  wchar_t text[2] = {L'x', L'x'};
  SetLastError(0);
  // One character can't hold ";" and its terminator. The call must fail without a partial write,
  // so the x put there beforehand survives.
  EXPECT_EQ(0, GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, text, 1));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(L'x', text[0]);
  SetLastError(0);
  EXPECT_EQ(0, GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, nullptr, 2));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  SetLastError(0);
  EXPECT_EQ(0, GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, text, -1));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(2, GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, text, 2));
  EXPECT_STREQ(L";", text);
}

TEST(LocaleInfoDeathTest, OtherItemsAndLocalesStopTheProcessNamingThem) {
  wchar_t text[260];
  // Unlike the bad buffers above, these do not return 0: the process must end with the function's
  // name in its error output. Each statement runs in a child process, so the test itself carries
  // on.
  EXPECT_DEATH(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x00000003, text, 260), "GetLocaleInfoW");
  EXPECT_DEATH(GetLocaleInfoW(1031, LOCALE_SDECIMAL, text, 260), "GetLocaleInfoW");
}

}  // namespace
