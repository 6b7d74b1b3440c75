#include <windows.h>

#include <win32/ImageFiles.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// The capture answer, "<capture FILE>": a dialog question writes the dialog to
// a picture and takes the next answer; any other question refuses it.

namespace {

// The size of the dialog as it was shown.
SIZE g_dialog_size{};

INT_PTR CALLBACK SizeRecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    RECT rect{};
    GetWindowRect(dialog, &rect);
    g_dialog_size = {rect.right - rect.left, rect.bottom - rect.top};
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class CaptureAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    folder_ = std::filesystem::temp_directory_path() /
              ("capture-answer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    orvex::ResetUserInput();
    std::filesystem::remove_all(folder_);
  }

  std::wstring Path(const char* name) const { return (folder_ / name).wstring(); }

  // Dialog 100 of the test resources, answered from the queue.
  INT_PTR ShowDialog() {
    return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, &SizeRecordingProc, 0);
  }

  std::filesystem::path folder_;
};

TEST_F(CaptureAnswer, ADialogIsWrittenAsShownAndTakesTheNextAnswer) {
  orvex::QueueUserTextAnswer(L"<capture " + Path("first.png") + L">");
  orvex::QueueUserTextAnswer(L"<capture " + Path("second.png") + L">");
  orvex::QueueUserTextAnswer(L"OK");
  EXPECT_EQ(ShowDialog(), IDOK);
  ASSERT_GT(g_dialog_size.cx, 0);
  for (const char* name : {"first.png", "second.png"}) {
    SCOPED_TRACE(name);
    orvex::DecodedImage image;
    std::string error;
    ASSERT_TRUE(orvex::ReadImageFile((folder_ / name).string(), image, &error)) << error;
    EXPECT_EQ(image.width, g_dialog_size.cx);
    EXPECT_EQ(image.height, g_dialog_size.cy);
  }
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].captured);
  EXPECT_EQ(log[0].textAnswer, L"<capture " + Path("first.png") + L">");
  EXPECT_TRUE(log[1].captured);
  EXPECT_FALSE(log[2].captured);
  EXPECT_EQ(log[2].textAnswer, L"OK");
  EXPECT_EQ(orvex::QueuedUserAnswerCount(), 0u);
}

// A capture that cannot be written is refused as a wrong answer is: the dialog
// is cancelled, and the answer after it stays for the next question.
TEST_F(CaptureAnswer, ACaptureThatCannotBeWrittenCancelsTheDialog) {
  const std::wstring missing = Path("no such folder/a.png");
  orvex::QueueUserTextAnswer(L"<capture " + missing + L">");
  orvex::QueueUserTextAnswer(L"OK");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowDialog(), IDCANCEL);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("is refused: the picture cannot be written to"), std::string::npos)
      << printed;
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].refused);
  EXPECT_FALSE(log[0].captured);
  EXPECT_EQ(orvex::QueuedUserAnswerCount(), 1u);
}

// Only a dialog has a window to picture: a message box, a menu or a question
// answered with text refuses a capture as an error of the script, writes
// nothing and stays unanswered; the reason is printed.
TEST_F(CaptureAnswer, AnyOtherQuestionRefusesIt) {
  const std::wstring capture = L"<capture " + Path("refused.png") + L">";
  orvex::UserQuestion text;
  text.kind = orvex::UserQuestionKind::String;
  text.text = L"Name";
  const struct {
    const char* what;
    std::function<bool()> ask;  // whether the question was left unanswered
    const char* reason;
  } cases[] = {
      {"a message box", [] { return MessageBoxW(nullptr, L"Text", L"Caption", MB_OKCANCEL) ==
                                    IDCANCEL; },
       "a capture answers a dialog only, not a message box"},
      {"a question answered with text",
       [&] { return !orvex::AskUserText(text).answered; },
       "a capture answers a dialog only, not a string"},
      {"a getter that waits itself",
       [&] { return !orvex::AskUserTextOrPause(text).answered; },
       "a capture answers a dialog only, not a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(capture);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(c.ask());
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("scripted answer \"<capture "), std::string::npos) << printed;
    EXPECT_NE(printed.find(std::string("is refused: ") + c.reason + "; unanswered"),
              std::string::npos)
        << printed;
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].refused);
    EXPECT_FALSE(log[0].answered);
    EXPECT_EQ(orvex::QueuedUserAnswerCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "refused.png"));
  }
}

// A point question's asker (the host's point getter) pictures its own view:
// it gets the capture as its text answer, and nothing is written here.
TEST_F(CaptureAnswer, APointQuestionGetsItAsText) {
  const std::wstring capture = L"<capture " + Path("view.png") + L">";
  orvex::UserQuestion point;
  point.kind = orvex::UserQuestionKind::Point;
  point.text = L"Point";
  for (bool waits : {false, true}) {
    SCOPED_TRACE(waits ? "a getter that waits itself" : "a plain question");
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(capture);
    const orvex::UserTextAnswer answer =
        waits ? orvex::AskUserTextOrPause(point) : orvex::AskUserText(point);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(capture, answer.text);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "view.png"));
  }
}

TEST(CaptureAnswerText, TheTextFormIsExact) {
  const struct {
    const wchar_t* text;
    bool capture;
    const wchar_t* path;
  } cases[] = {
      {L"<capture a.png>", true, L"a.png"},
      {L"<capture build/look/about me.png>", true, L"build/look/about me.png"},
      {L"<capture >", false, L""},
      {L"<capture>", false, L""},
      {L"<capture a.png", false, L""},
      {L"<Capture a.png>", false, L""},
      {L" <capture a.png>", false, L""},
      {L"<pause 5>", false, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
    std::wstring path = L"untouched";
    EXPECT_EQ(orvex::ParseUserCapture(c.text, path), c.capture);
    EXPECT_EQ(path, c.capture ? c.path : L"untouched");
  }
}

}  // namespace
