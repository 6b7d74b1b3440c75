/*
 * Checks where OutputDebugStringA and OutputDebugStringW send their text: to standard error when
 * ORVEX_DEBUG_OUTPUT is 1, and into the DebugOutputCapture objects alive at the time of the call.
 * Each test pins the variable with a scope guard first, so the environment the tests run in does
 * not change the result. Narrow and wide calls are expected in one stream, in call order, as
 * UTF-8.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

// Sets or clears ORVEX_DEBUG_OUTPUT for one scope, and puts it back.
class ScopedDebugOutputVariable {
 public:
  explicit ScopedDebugOutputVariable(const char* value) {
    // The old value is copied before Set runs, because setenv may invalidate the pointer getenv
    // returned. An unset variable leaves previous_ empty, which the destructor tells apart from
    // one set to an empty string.
    if (const char* old = std::getenv(kName)) previous_ = old;
    Set(value);
  }
  ~ScopedDebugOutputVariable() { Set(previous_ ? previous_->c_str() : nullptr); }

 private:
  static constexpr const char* kName = "ORVEX_DEBUG_OUTPUT";
  static void Set(const char* value) {
    if (value != nullptr) {
      ::setenv(kName, value, 1);
    } else {
      ::unsetenv(kName);
    }
  }
  std::optional<std::string> previous_;
};

TEST(DebugOutput, GoesToStandardErrorOnlyWhenTheVariableIsOne) {
  const struct {
    const char* variable;  // null: not set
    bool printed;
  } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"yes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable ? c.variable : "(not set)");
    ScopedDebugOutputVariable variable(c.variable);
    testing::internal::CaptureStderr();
    OutputDebugStringA("narrow ");
    OutputDebugStringW(L"wide \u00e9\u20ac\n");
    OutputDebugStringW(nullptr);
    OutputDebugStringA(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              c.printed ? "narrow wide \xc3\xa9\xe2\x82\xac\n" : "");
  }
}

TEST(DebugOutput, ACaptureKeepsWhatWasWrittenWhileItLived) {
  ScopedDebugOutputVariable quiet(nullptr);
  OutputDebugStringA("before any capture\n");
  std::string outerText;
  {
    orvex::DebugOutputCapture outer;
    OutputDebugStringA("one ");
    {
      orvex::DebugOutputCapture inner;
      OutputDebugStringW(L"two\u00df ");
      // Joining at once fixes the order, so the text from the other thread is in the capture
      // before Text() reads it.
      std::thread([] { OutputDebugStringA("three"); }).join();
      EXPECT_EQ(inner.Text(), "two\xc3\x9f three");
    }
    OutputDebugStringA(" four");
    outerText = outer.Text();
  }
  EXPECT_EQ(outerText, "one two\xc3\x9f three four");
  // Nothing is kept between captures.
  OutputDebugStringA("between captures\n");
  orvex::DebugOutputCapture later;
  EXPECT_EQ(later.Text(), "");
}

}  // namespace
