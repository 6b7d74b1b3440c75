#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

class UserInput : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }
};

orvex::UserQuestion Question(std::vector<int> choices, int cancel) {
  orvex::UserQuestion question;
  question.caption = L"Caption";
  question.text = L"Text";
  question.choices = std::move(choices);
  question.cancel = cancel;
  return question;
}

TEST_F(UserInput, AnswersFromTheQueueInOrderThenCancel) {
  orvex::QueueUserAnswer(IDYES);
  orvex::QueueUserAnswer(IDNO);
  const auto question = Question({IDYES, IDNO, IDCANCEL}, IDCANCEL);
  EXPECT_EQ(IDYES, orvex::AskUser(question));
  EXPECT_EQ(IDNO, orvex::AskUser(question));
  EXPECT_EQ(IDCANCEL, orvex::AskUser(question));
  EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());

  const auto log = orvex::UserInputLog();
  ASSERT_EQ(3u, log.size());
  EXPECT_TRUE(log[0].answered);
  EXPECT_TRUE(log[1].answered);
  EXPECT_FALSE(log[2].answered);
  EXPECT_FALSE(log[2].refused);
  EXPECT_EQ(L"Text", log[2].question.text);
}

TEST_F(UserInput, AQueuedAnswerThatIsNoChoiceIsRefusedAndUsedUp) {
  orvex::QueueUserAnswer(IDRETRY);
  orvex::QueueUserAnswer(IDOK);
  EXPECT_EQ(IDCANCEL, orvex::AskUser(Question({IDOK, IDCANCEL}, IDCANCEL)));
  EXPECT_EQ(IDOK, orvex::AskUser(Question({IDOK, IDCANCEL}, IDCANCEL)));
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_FALSE(log[0].answered);
  EXPECT_TRUE(log[0].refused);
  EXPECT_EQ(IDRETRY, log[0].refusedAnswer);
  EXPECT_EQ(IDCANCEL, log[0].answer);
  EXPECT_TRUE(log[1].answered);
}

TEST_F(UserInput, EachQuestionIsPrintedOnOneLine) {
  testing::internal::CaptureStderr();
  auto question = Question({IDOK}, IDOK);
  question.text = L"two\r\nlines";
  orvex::AskUser(question);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n'));
  EXPECT_NE(std::string::npos, printed.find("\"Caption\""));
  EXPECT_NE(std::string::npos, printed.find("two  lines"));
  EXPECT_NE(std::string::npos, printed.find("(unanswered)"));
}

TEST_F(UserInput, ThreadsShareOneQueueAndEveryAnswerIsUsedOnce) {
  constexpr int kThreads = 4;
  constexpr int kEach = 10;
  for (int i = 0; i < kThreads * kEach; ++i) orvex::QueueUserAnswer(i + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kEach; ++i) orvex::AskUser(Question({}, 0));
    });
  }
  for (auto& thread : threads) thread.join();
  auto log = orvex::UserInputLog();
  ASSERT_EQ(static_cast<std::size_t>(kThreads * kEach), log.size());
  std::vector<int> answers;
  for (const auto& record : log) {
    EXPECT_TRUE(record.answered);
    answers.push_back(record.answer);
  }
  std::sort(answers.begin(), answers.end());
  for (int i = 0; i < kThreads * kEach; ++i) EXPECT_EQ(i + 1, answers[i]);
}

struct UnansweredBox {
  UINT style;
  int answer;
  std::vector<int> choices;
};

TEST_F(UserInput, MessageBoxWithNothingQueuedGetsCancelOrItsOnlyChoice) {
  const UnansweredBox cases[] = {
      {MB_OK | MB_ICONERROR, IDOK, {IDOK}},
      {MB_OKCANCEL, IDCANCEL, {IDOK, IDCANCEL}},
      {MB_ABORTRETRYIGNORE, IDABORT, {IDABORT, IDRETRY, IDIGNORE}},
      {MB_YESNOCANCEL, IDCANCEL, {IDYES, IDNO, IDCANCEL}},
      {MB_YESNO | MB_ICONQUESTION, IDNO, {IDYES, IDNO}},
      {MB_RETRYCANCEL, IDCANCEL, {IDRETRY, IDCANCEL}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    orvex::ResetUserInput();
    EXPECT_EQ(c.answer, MessageBoxW(nullptr, L"Text", L"Caption", c.style));
    const auto log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_FALSE(log[0].answered);
    EXPECT_EQ(orvex::UserQuestionKind::MessageBox, log[0].question.kind);
    EXPECT_EQ(c.style, log[0].question.style);
    EXPECT_EQ(c.choices, log[0].question.choices);
  }
}

TEST_F(UserInput, MessageBoxAnswersFromTheQueueAndLogsItsTexts) {
  orvex::QueueUserAnswer(IDYES);
  EXPECT_EQ(IDYES, MessageBoxW(nullptr, L"Save changes?", L"Marlo", MB_YESNOCANCEL));
  EXPECT_EQ(IDOK, MessageBoxW(nullptr, nullptr, nullptr, MB_OK));
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_TRUE(log[0].answered);
  EXPECT_EQ(L"Marlo", log[0].question.caption);
  EXPECT_EQ(L"Save changes?", log[0].question.text);
  EXPECT_EQ(L"Error", log[1].question.caption);
  EXPECT_EQ(L"", log[1].question.text);
}

std::vector<int> g_ticksSeenByBox;

void CALLBACK TickDuringBox(HWND, UINT, UINT_PTR, DWORD) {
  g_ticksSeenByBox.push_back(static_cast<int>(orvex::UserInputLog().size()));
}

TEST_F(UserInput, MessageBoxDispatchesWaitingTimersBeforeItAnswers) {
  orvex::VirtualClockScope clock(0);
  g_ticksSeenByBox.clear();
  const UINT_PTR id = SetTimer(nullptr, 0, 100, TickDuringBox);
  orvex::Clock::Advance(100);
  MessageBoxW(nullptr, L"Text", L"Caption", MB_OK);
  KillTimer(nullptr, id);
  // The tick ran inside the box, before the question was logged.
  EXPECT_EQ(std::vector<int>{0}, g_ticksSeenByBox);
}

// Text answers serve getters as they are and message boxes as numbers or
// button names; numbers serve getters as their text.
TEST_F(UserInput, TextAndNumberAnswersShareOneQueue) {
  orvex::QueueUserTextAnswer(L"_Yes");
  orvex::QueueUserTextAnswer(L"cancel");
  orvex::QueueUserTextAnswer(L"7");
  orvex::QueueUserTextAnswer(L"Maybe");
  orvex::QueueUserAnswer(42);
  orvex::QueueUserTextAnswer(L"1,2,3");
  const auto box = Question({IDYES, IDNO, IDCANCEL}, IDCANCEL);
  EXPECT_EQ(IDYES, orvex::AskUser(box));
  EXPECT_EQ(IDCANCEL, orvex::AskUser(box));
  EXPECT_EQ(7, orvex::AskUser(Question({}, 0)));
  EXPECT_EQ(IDCANCEL, orvex::AskUser(box));  // refused: no such button

  orvex::UserQuestion getter;
  getter.kind = orvex::UserQuestionKind::Point;
  getter.text = L"Point";
  const orvex::UserTextAnswer number = orvex::AskUserText(getter);
  EXPECT_TRUE(number.answered);
  EXPECT_EQ(L"42", number.text);
  EXPECT_EQ(L"1,2,3", orvex::AskUserText(getter).text);
  EXPECT_FALSE(orvex::AskUserText(getter).answered);

  const auto log = orvex::UserInputLog();
  ASSERT_EQ(7u, log.size());
  EXPECT_TRUE(log[3].refused);
  EXPECT_EQ(L"Maybe", log[3].textAnswer);
  EXPECT_EQ(L"1,2,3", log[5].textAnswer);
  EXPECT_FALSE(log[6].answered);
}

// With the queue empty the reader answers; it is kept across resets.
TEST_F(UserInput, TheReaderAnswersWhenTheQueueIsEmpty) {
  std::vector<std::wstring> asked;
  orvex::SetUserInputReader([&](const orvex::UserQuestion& question, std::wstring& line) {
    asked.push_back(question.text);
    if (asked.size() > 2) return false;
    line = asked.size() == 1 ? L"No" : L"typed";
    return true;
  });
  orvex::QueueUserTextAnswer(L"queued");
  orvex::UserQuestion getter;
  getter.kind = orvex::UserQuestionKind::String;
  getter.text = L"Name";
  EXPECT_EQ(L"queued", orvex::AskUserText(getter).text);
  orvex::ResetUserInput();
  EXPECT_EQ(IDNO, orvex::AskUser(Question({IDYES, IDNO}, IDNO)));
  EXPECT_EQ(L"typed", orvex::AskUserText(getter).text);
  // The reader has no more: unanswered.
  EXPECT_FALSE(orvex::AskUserText(getter).answered);
  orvex::SetUserInputReader(nullptr);
  EXPECT_EQ((std::vector<std::wstring>{L"Text", L"Name", L"Name"}), asked);
}

TEST_F(UserInput, ThePauseTextFormIsExact) {
  const std::pair<const wchar_t*, long long> cases[] = {
      {L"<pause 500>", 500},
      {L"<pause 0>", 0},
      {L"<pause 4294967295>", 4294967295},
      {L"<pause 4294967296>", -1},
      {L"<pause 00000000001>", -1},
      {L"<pause>", -1},
      {L"<pause >", -1},
      {L"<pause -5>", -1},
      {L"<pause 5 >", -1},
      {L"<Pause 5>", -1},
      {L" <pause 5>", -1},
      {L"pause 5", -1},
      {L"<pause 5", -1},
      {L"<pause 1e3>", -1},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    DWORD pause = 77;
    EXPECT_EQ(orvex::ParseUserPause(text, pause), expected >= 0);
    EXPECT_EQ(pause, expected >= 0 ? static_cast<DWORD>(expected) : 77u);
  }
}

std::vector<ULONGLONG> g_pauseTicks;
void CALLBACK TickDuringPause(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_pauseTicks.push_back(GetTickCount64());
}

// A pause, queued or in its text form, lets its time pass with the timers
// served, then the question takes the next answer; it is logged as a pause.
// AskUserTextOrPause hands it back instead, its time not passed.
TEST_F(UserInput, APauseLetsItsTimePassThenTheQuestionIsAskedAgain) {
  orvex::VirtualClockScope clock(0);
  g_pauseTicks.clear();
  SetTimer(nullptr, 0, 30, TickDuringPause);
  orvex::QueueUserTextAnswer(L"<pause 29>");
  orvex::QueueUserPause(1);
  orvex::QueueUserAnswer(IDYES);
  orvex::QueueUserPause(5);
  orvex::QueueUserTextAnswer(L"done");
  EXPECT_EQ(IDYES, orvex::AskUser(Question({IDYES, IDNO}, IDNO)));
  EXPECT_EQ(30u, GetTickCount64());
  EXPECT_EQ(std::vector<ULONGLONG>{30}, g_pauseTicks);

  orvex::UserQuestion getter;
  getter.kind = orvex::UserQuestionKind::Point;
  const orvex::UserTextAnswer pause = orvex::AskUserTextOrPause(getter);
  EXPECT_TRUE(pause.paused);
  EXPECT_FALSE(pause.answered);
  EXPECT_EQ(5u, pause.pause);
  EXPECT_EQ(30u, GetTickCount64());
  EXPECT_EQ(L"done", orvex::AskUserTextOrPause(getter).text);

  const auto log = orvex::UserInputLog();
  ASSERT_EQ(5u, log.size());
  EXPECT_TRUE(log[0].paused);
  EXPECT_EQ(29u, log[0].pause);
  EXPECT_EQ(L"<pause 29>", log[0].textAnswer);
  EXPECT_TRUE(log[1].paused);
  EXPECT_EQ(IDYES, log[2].answer);
  EXPECT_TRUE(log[3].paused);
  EXPECT_FALSE(log[4].paused);

  // A pause may stop early; it is asked after each serving.
  orvex::PassUserPause(100, [] { return GetTickCount64() >= 40; });
  EXPECT_EQ(40u, GetTickCount64());
}

TEST(UserInputDeathTest, UnknownButtonSetsStopLoudly) {
  EXPECT_DEATH(MessageBoxW(nullptr, L"Text", L"Caption", 0x6), "MessageBoxW");
}

}  // namespace
