// The content chooser: an answer names a content of the listed kinds by name
// or instance id; anything else, or no answer, chooses nothing.

#include <COrvexDoc.h>
#include <CQvVukContent.h>
#include <CQvVukPersistentContentList.h>
#include <OrvexHostFixture.h>
#include <QvVukChooseContent.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Guid.h>
#include <win32/UserInput.h>

#include <string>

namespace {

// Every content here shares this type id, so it cannot tell them apart; the kind, the name and the
// instance id have to.
constexpr GUID kType = {
    0x6C0D1E2F, 0x3A4B, 0x4C5D, {0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};
// Loaded into the result before each call, so that a chooser writing to it on refusal is noticed.
constexpr GUID kUntouched = {0xDEADBEEF, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

// Gives the id without braces; the case that needs them adds them. UuidToStringW allocates the
// text, so it is copied before RpcStringFreeW releases it.
std::wstring IdText(const GUID& id) {
  RPC_WSTR text = nullptr;
  EXPECT_EQ(RPC_S_OK, UuidToStringW(&id, &text));
  std::wstring result(text);
  RpcStringFreeW(&text);
  return result;
}

class ChooseContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Queued answers and the log outlive a single test, so they are cleared here and again in
    // TearDown.
    orvex::ResetUserInput();
    wood_ = Add(L"material", L"Wood");
    glass_ = Add(L"material", L"Glass");
    sky_ = Add(L"environment", L"Sky");
    // A texture inside the glass material.
    auto* grain = new CQvVukContent(kType, L"texture");
    grain->SetInstanceName(L"Grain");
    ASSERT_TRUE(
        QvVukPersistentContentList(host_.Doc(), L"material")->Find(glass_)->AddChild(grain));
    grain_ = grain->InstanceId();
  }
  void TearDown() override { orvex::ResetUserInput(); }

  GUID Add(const wchar_t* kind, const wchar_t* name) const {
    auto* content = new CQvVukContent(kType, kind);
    content->SetInstanceName(name);
    // The list takes over the content, which is why nothing here deletes it and why its id can
    // still be read afterwards.
    EXPECT_TRUE(QvVukPersistentContentList(host_.Doc(), kind)->Add(content));
    return content->InstanceId();
  }

  orvex::testing::OrvexHostFixture host_;
  GUID wood_{}, glass_{}, sky_{}, grain_{};
};

TEST_F(ChooseContent, AnAnswerNamesAContentOfTheListedKindsByNameOrId) {
  struct Case {
    std::vector<std::wstring> kinds;
    std::wstring answer;
    bool chosen;
    GUID id;
  };
  // The listed kinds limit the search for names and ids alike: Wood's own id is refused when just
  // environments are asked for. Grain is found although it is a child and not an entry of the list
  // itself.
  const Case cases[] = {
      {{L"material"}, L"Glass", true, glass_},
      {{L"material"}, L"wood", true, wood_},  // any case
      {{L"material"}, L"{" + IdText(wood_) + L"}", true, wood_},
      {{L"material"}, IdText(glass_), true, glass_},
      {{L"texture"}, L"Grain", true, grain_},  // a child content
      {{L"environment", L"material"}, L"Sky", true, sky_},
      // Another kind's content, an unknown name or id, no kinds at all.
      {{L"material"}, L"Sky", false, kUntouched},
      {{L"environment"}, IdText(wood_), false, kUntouched},
      {{L"material"}, L"Marble", false, kUntouched},
      {{L"material"}, L"{00000000-0000-0000-0000-000000000001}", false, kUntouched},
      {{}, L"Wood", false, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // An answer that one case leaves unread, as may happen with no kinds, must not serve the next
    // case.
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(c.answer);
    GUID id = kUntouched;
    EXPECT_EQ(c.chosen, QvVukChooseContent(host_.Doc(), c.kinds, id));
    EXPECT_TRUE(id == c.id);
  }
}

TEST_F(ChooseContent, TheQuestionListsTheCandidatesAndNoAnswerChoosesNothing) {
  GUID id = kUntouched;
  // Nothing is queued, so the question is put and logged but stays unanswered.
  EXPECT_FALSE(QvVukChooseContent(host_.Doc(), {L"material"}, id));
  EXPECT_TRUE(id == kUntouched);
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_FALSE(log[0].answered);
  EXPECT_EQ(orvex::UserQuestionKind::String, log[0].question.kind);
  // The names stand in the order SetUp added them. Sky and Grain are absent because their kinds
  // were not asked for.
  EXPECT_EQ(L"Content (material): Wood, Glass", log[0].question.text);
  EXPECT_EQ((std::vector<std::wstring>{L"Wood", L"Glass"}), log[0].question.choiceTexts);

  // An empty answer is no choice either.
  orvex::QueueUserTextAnswer(L"");
  EXPECT_FALSE(QvVukChooseContent(host_.Doc(), {L"material"}, id));
  EXPECT_TRUE(id == kUntouched);
}

TEST_F(ChooseContent, AContentDeletedWhileTheQuestionWaitsIsNotChosen) {
  const orvex::VirtualClockScope clock;
  // A lambda passed as a timer procedure cannot capture, so the document and the id reach it
  // through statics.
  static COrvexDoc* doc = nullptr;
  static GUID gone{};
  doc = &host_.Doc();
  gone = wood_;
  // Due after 5 ms, within the pause of 20 ms that precedes the answer, so Wood is gone by the
  // time it is named. The timer kills itself first and so deletes once.
  ASSERT_NE(0u, SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR timer, DWORD) {
              KillTimer(nullptr, timer);
              QvVukPersistentContentList(*doc, L"material")->Delete(gone);
            }));
  orvex::QueueUserPause(20);
  orvex::QueueUserTextAnswer(L"Wood");
  GUID id = kUntouched;
  EXPECT_FALSE(QvVukChooseContent(host_.Doc(), {L"material"}, id));
  EXPECT_TRUE(id == kUntouched);
  // Confirms that the deletion took place, so the refusal above has the intended cause.
  EXPECT_EQ(nullptr, QvVukPersistentContentList(host_.Doc(), L"material")->Find(wood_));
}

}  // namespace
