// The core's start and end, its sleep switch, the hidden message window, the
// window hook and the test commands, on a host with a document. Each case
// starts a fresh context with CoreInitialise and ends with CoreShutdown, in a
// registry of its own (the application settings are written at shutdown).

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CMarloApp.h"
#include "CMarloEventSink.h"
#include "CorePlugInsForTests.h"
#include "OwnRegistry.h"
#include "ZVKRegistryKey.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "motion/CMarloCurveCaches.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarloEventWatcher.h"
#include "shell/CMarloMessageWnd.h"
#include "shell/CMarloTestCommands.h"
#include "shell/CMarloVukPlugIn.h"

struct CMarloMessageWndTestAccess {
  // The window's own handling of a message, as its procedure runs it;
  // whether it was handled.
  static bool Handle(CMarloMessageWnd& wnd, UINT message, LRESULT& result) {
    return wnd.OnWndMsg(message, 0, 0, &result) != FALSE;
  }
};

namespace {

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

class SleepCountingSink : public Marlo2SDK::CMarloEventSink {
 public:
  SleepCountingSink() { RegisterSink(true); }
  void OnMarloWakeUp() override { ++wakeUps; }
  void OnMarloSleep() override { ++sleeps; }

  int wakeUps = 0;
  int sleeps = 0;
};

// Counts ticks; the first one may pump messages for a while, as a client
// that runs a modal loop would.
class TickClient : public CMarloMessageWndClient {
 public:
  explicit TickClient(DWORD pumpOnFirstTick = 0) : m_pump(pumpOnFirstTick) {}
  void OnTimer(UINT_PTR timerId) override {
    ids.push_back(timerId);
    if (ids.size() == 1 && m_pump > 0) OrvexApp().Wait(m_pump);
  }

  std::vector<UINT_PTR> ids;

 private:
  DWORD m_pump;
};

// Takes one message of the range with a result of its own; logs every
// message it is offered.
class MessageClient : public CMarloMessageWndClient {
 public:
  MessageClient(std::vector<std::wstring>& log, const wchar_t* name, UINT takes, LRESULT answer)
      : m_log(log), m_name(name), m_takes(takes), m_answer(answer) {}
  bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
    m_log.push_back(m_name + L":" + std::to_wstring(message));
    if (message != m_takes) return false;
    result = m_answer;
    return true;
  }

 private:
  std::vector<std::wstring>& m_log;
  std::wstring m_name;
  UINT m_takes;
  LRESULT m_answer;
};

std::wstring Joined(const std::vector<std::wstring>& log) {
  std::wstring text;
  for (const std::wstring& line : log) text += (text.empty() ? L"" : L" ") + line;
  return text;
}

class CoreLifecycleTest : public ::testing::Test {
 protected:
  CoreLifecycleTest() {
    orvex::ResetUserInput();
    // A context of this case alone, asleep as at load.
    DeleteCoreContext();
    EXPECT_TRUE(CoreInitialise(plugIn));
  }
  ~CoreLifecycleTest() override {
    CoreShutdown();
    DeleteCoreContext();
    orvex::ResetUserInput();
  }

  CMarloMessageWnd& Wnd() {
    CMarloMessageWnd* wnd = CoreContext().MessageWndIfMade();
    EXPECT_NE(nullptr, wnd);
    return *wnd;
  }

  // Timers run on the clock that stands still until a case lets time pass.
  orvex::VirtualClockScope clock{1000};
  OwnRegistry registry{"core-lifecycle"};
  orvex::testing::OrvexHostFixture host;
  marlo_testing::CoreHostPlugIn plugIn;
};

TEST_F(CoreLifecycleTest, TheTickRunsFromTheStartAndThenExactlyWhileAwake) {
  SleepCountingSink sink;
  TickClient ticks;
  EXPECT_TRUE(CoreContext().IsSleeping());
  ASSERT_NE(nullptr, Wnd().GetSafeHwnd());
  // The core starts asleep, but the window's tick starts with the window.
  EXPECT_TRUE(Wnd().IsTimerRunning());

  const struct {
    bool sleep;
    bool timer;
    int wakeUps;
    int sleeps;
  } steps[] = {
      {true, true, 0, 0},    // asleep already: nothing changes, the tick runs on
      {false, true, 1, 0},   // wakes
      {false, true, 1, 0},   // awake already
      {true, false, 1, 1},   // goes to sleep: the tick stops
      {true, false, 1, 1},   // asleep already
      {false, true, 2, 1},   // wakes: the tick starts again
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(step++);
    const std::size_t ticksBefore = ticks.ids.size();
    Marlo2SDK::MarloApp().Sleep(s.sleep);
    EXPECT_EQ(s.sleep, Marlo2SDK::MarloApp().IsSleeping());
    EXPECT_EQ(s.timer, Wnd().IsTimerRunning());
    EXPECT_EQ(s.wakeUps, sink.wakeUps);
    EXPECT_EQ(s.sleeps, sink.sleeps);
    // The running timer reaches the clients every 300 ms.
    OrvexApp().Wait(CMarloMessageWnd::kTimerPeriod);
    EXPECT_EQ(s.timer ? ticksBefore + 1 : ticksBefore, ticks.ids.size());
  }
  for (const UINT_PTR id : ticks.ids) EXPECT_EQ(CMarloMessageWnd::kTimerId, id);
}

TEST_F(CoreLifecycleTest, ATickDuringAnotherTicksDispatchIsDropped) {
  // The first client pumps messages for three periods during its first tick.
  TickClient pumping(3 * CMarloMessageWnd::kTimerPeriod);
  TickClient second;
  OrvexApp().Wait(CMarloMessageWnd::kTimerPeriod);
  EXPECT_EQ(1u, pumping.ids.size());
  EXPECT_EQ(1u, second.ids.size());
  // Nothing was queued behind it: the next period brings one tick.
  OrvexApp().Wait(CMarloMessageWnd::kTimerPeriod);
  EXPECT_EQ(2u, pumping.ids.size());
  EXPECT_EQ(2u, second.ids.size());
}

TEST_F(CoreLifecycleTest, MessagesOfTheRangeGoToTheFirstClientThatTakesThem) {
  std::vector<std::wstring> log;
  MessageClient first(log, L"first", 40345, 17);
  MessageClient second(log, L"second", CMarloMessageWnd::kLastMessage, 23);
  const struct {
    UINT message;
    bool handled;
    LRESULT result;
    const wchar_t* offered;
  } cases[] = {
      {40343, false, 0, L"first:40343 second:40343"},  // no client takes it
      {40345, true, 17, L"first:40345"},               // the first stops the offer
      {40368, true, 23, L"first:40368 second:40368"},
      // The document event watcher, registered before, takes the document
      // step's message.
      {CMarloMessageWnd::kDocumentStepMessage, true, 0, L""},
      {40342, false, 0, L""},  // outside the range: offered to nobody
      {40369, false, 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    log.clear();
    LRESULT result = -1;
    EXPECT_EQ(c.handled, CMarloMessageWndTestAccess::Handle(Wnd(), c.message, result));
    if (c.handled) {
      EXPECT_EQ(c.result, result);
    }
    EXPECT_EQ(std::wstring(c.offered), Joined(log));
  }

  // Through the window's procedure, sent and posted.
  log.clear();
  EXPECT_EQ(17, Wnd().SendMessage(40345));
  EXPECT_TRUE(Wnd().PostMessage(40345));
  EXPECT_EQ(L"first:40345", Joined(log));
  orvex::PumpPendingMessages();
  EXPECT_EQ(L"first:40345 first:40345", Joined(log));
}

TEST_F(CoreLifecycleTest, ClientsLeaveTheWindowWhenDestroyed) {
  const int clients = Wnd().ClientCount();
  std::vector<std::wstring> log;
  {
    MessageClient gone(log, L"gone", 40345, 1);
    EXPECT_EQ(clients + 1, Wnd().ClientCount());
  }
  EXPECT_EQ(clients, Wnd().ClientCount());
  LRESULT result = 0;
  EXPECT_FALSE(CMarloMessageWndTestAccess::Handle(Wnd(), 40345, result));
  EXPECT_TRUE(log.empty());
}

TEST_F(CoreLifecycleTest, WhileRenderingTheMainWindowStaysDisabled) {
  const HWND main = OrvexApp().MainWnd();
  ASSERT_NE(nullptr, main);
  CMarloCoreContext& context = CoreContext();

  context.SetRenderBusy(true);
  EnableWindow(main, FALSE);
  EnableWindow(main, TRUE);
  EXPECT_FALSE(IsWindowEnabled(main));
  // Other windows are left alone.
  CMarloMessageWnd& other = Wnd();
  other.EnableWindow(FALSE);
  other.EnableWindow(TRUE);
  EXPECT_TRUE(other.IsWindowEnabled());

  context.SetRenderBusy(false);
  EnableWindow(main, TRUE);
  EXPECT_TRUE(IsWindowEnabled(main));

  // Once the core has shut down, the hook is gone.
  CoreShutdown();
  context.SetRenderBusy(true);
  EnableWindow(main, FALSE);
  EnableWindow(main, TRUE);
  EXPECT_TRUE(IsWindowEnabled(main));
  context.SetRenderBusy(false);
}

TEST_F(CoreLifecycleTest, ShutdownEmptiesTheContextAndASecondOneDoesNothing) {
  CMarloCoreContext* context = ExistingCoreContext();
  ASSERT_NE(nullptr, context);
  ASSERT_NE(nullptr, context->DocumentEventWatcher());
  EXPECT_TRUE(context->DocumentEventWatcher()->IsRegistered());
  EXPECT_TRUE(context->DocumentEventWatcher()->IsEnabled());
  ASSERT_NE(nullptr, context->VukPlugIn());
  EXPECT_TRUE(context->VukPlugIn()->IsInitialized());
  // Made on first use, not by the start.
  EXPECT_EQ(nullptr, context->ViewportCacheIfMade());
  context->ViewportCache();
  const HWND wnd = Wnd().GetSafeHwnd();
  CoreShutdown();
  EXPECT_EQ(context, ExistingCoreContext());
  EXPECT_EQ(nullptr, context->MessageWndIfMade());
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(nullptr, context->DocumentEventWatcher());
  EXPECT_EQ(nullptr, context->VukPlugIn());
  EXPECT_EQ(nullptr, context->ViewportCacheIfMade());

  CoreShutdown();
  EXPECT_EQ(context, ExistingCoreContext());
  EXPECT_EQ(nullptr, context->MessageWndIfMade());

  // Without a context there is nothing to shut down, and none is made.
  DeleteCoreContext();
  CoreShutdown();
  EXPECT_EQ(nullptr, ExistingCoreContext());
}

TEST_F(CoreLifecycleTest, TheTestCommandsAreRegisteredInTheirOrder) {
  std::vector<std::wstring> names;
  for (COrvexCommand* command : OrvexApp().CommandManager().Commands(true)) {
    const std::wstring name = command->EnglishCommandName();
    if (name == L"hoseMarloIkCache" || name == L"MarloTestCrash" || name == L"MarloUserTest" ||
        name == L"MarloTestVuno")
      names.push_back(name);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"hoseMarloIkCache", L"MarloTestCrash", L"MarloUserTest",
                                       L"MarloTestVuno"}),
            names);
  // A second start builds none again.
  CoreShutdown();
  ASSERT_TRUE(CoreInitialise(plugIn));
  EXPECT_EQ(names.size(), [] {
    std::size_t count = 0;
    for (COrvexCommand* command : OrvexApp().CommandManager().Commands(true)) {
      const std::wstring name = command->EnglishCommandName();
      if (name == L"hoseMarloIkCache" || name == L"MarloTestCrash" ||
          name == L"MarloUserTest" || name == L"MarloTestVuno")
        ++count;
    }
    return count;
  }());

  OrvexApp().ClearPrintedText();
  EXPECT_TRUE(OrvexApp().RunScript(L"_MarloTestCrash"));
  EXPECT_NE(std::wstring::npos, OrvexApp().PrintedText().find(L"MarloTestCrash does nothing."));
}

TEST_F(CoreLifecycleTest, MarloUserTestSetsThePreviewFrameRateLimit) {
  const struct {
    const wchar_t* script;
    bool succeeds;
    int fps;
  } cases[] = {
      {L"_MarloUserTest 12", true, 12},
      {L"_MarloUserTest 0 7", true, 7},  // 0 is below the limit: asked again
      {L"_MarloUserTest 1", true, 1},    // the limit itself is allowed
      {L"_MarloUserTest _Enter", true, 66},
      // Nobody answers the prompt: cancel keeps the value.
      {L"_MarloUserTest", false, 66},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(c.succeeds, OrvexApp().RunScript(c.script));
    EXPECT_EQ(c.fps, MarloMaxPreviewFps());
  }
}

TEST_F(CoreLifecycleTest, MarloTestVunoFlipsTheNotifyFlag) {
  const bool was = MarloNotifyBadGeometry();
  const struct {
    const wchar_t* script;
    bool succeeds;
    bool flag;
  } cases[] = {
      {L"_MarloTestVuno _Notify=_Off", true, false},
      {L"_MarloTestVuno _Notify", true, true},
      {L"_MarloTestVuno _Notify", true, false},
      {L"_MarloTestVuno _Notify=_On", true, true},
      {L"_MarloTestVuno _Enter", true, true},
      {L"_MarloTestVuno", false, true},  // nobody answers: cancel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(c.succeeds, OrvexApp().RunScript(c.script));
    EXPECT_EQ(c.flag, MarloNotifyBadGeometry());
  }
  OrvexApp().RunScript(was ? L"_MarloTestVuno _Notify=_On" : L"_MarloTestVuno _Notify=_Off");
}

TEST(CoreTestVuno, TheFlagIsReadWhenBuiltAndWrittenBackWhenDestroyed) {
  orvex::testing::OrvexHostFixture host;
  const OwnRegistry registry("test-vuno", false);
  const bool was = MarloNotifyBadGeometry();
  const struct {
    bool stored;
    DWORD value;
    bool flag;
    DWORD written;
  } cases[] = {
      {false, 0, false, 0},  // no value: off, and 0 is written
      {true, 7, true, 1},    // any number but 0 is on
      {true, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, L"NotifyBadGeometry");
      RegCloseKey(key);
    }
    if (c.stored) {
      ASSERT_TRUE(
          ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kProductKey, L"NotifyBadGeometry", c.value));
    }
    {
      CMarloTestVunoCmd command;
      EXPECT_EQ(c.flag, MarloNotifyBadGeometry());
    }
    DWORD written = 99;
    ASSERT_TRUE(
        ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kProductKey, L"NotifyBadGeometry", written));
    EXPECT_EQ(c.written, written);
  }
  // The module's own command goes on with the value it had.
  if (was) {
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kProductKey, L"NotifyBadGeometry", 1);
    CMarloTestVunoCmd restore;
  }
}

TEST(CoreStart, WithoutStringTablesTheCoreDoesNotStart) {
  orvex::testing::OrvexHostFixture host;
  // No install folder: the language files cannot be found.
  const OwnRegistry registry("no-install-path", false);
  marlo_testing::CoreHostPlugIn plugIn;
  orvex::ResetUserInput();
  DeleteCoreContext();

  EXPECT_FALSE(CoreInitialise(plugIn));
  const std::vector<orvex::UserAnswerRecord> asked = orvex::UserInputLog();
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(orvex::UserQuestionKind::MessageBox, asked[0].question.kind);
  EXPECT_EQ(L"Marlo String tables missing!", asked[0].question.text);
  EXPECT_EQ(L"Marlo", asked[0].question.caption);
  EXPECT_EQ(static_cast<unsigned>(MB_ICONWARNING | MB_SYSTEMMODAL),
            asked[0].question.style & (MB_ICONMASK | MB_SYSTEMMODAL));
  // Nothing was started.
  EXPECT_EQ(nullptr, CoreContext().MessageWndIfMade());

  CoreShutdown();
  CoreShutdown();
  EXPECT_EQ(nullptr, CoreContext().MessageWndIfMade());
  DeleteCoreContext();
  orvex::ResetUserInput();
}

TEST(CoreCaches, ClearingTheAnimationCachesEmptiesTransformsAndCurves) {
  orvex::testing::OrvexHostFixture host;
  const COrvexObject* curve = host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0), L"Path");
  ASSERT_NE(nullptr, curve);
  XG_3dVector normal;
  ASSERT_TRUE(CurveNormalAt(curve, 0.5, normal));
  XG_3dPoint point;
  ASSERT_TRUE(PointOnCurveAtParam(curve, 0.5, point));
  CMarloXformCacheKey key;
  key.bytes[0] = 1;
  CMarloXformCache::Process().Store(key, XG_Xform::IdentityTransformation);
  EXPECT_LT(0, CurveNormalCacheCount());
  EXPECT_LT(0, CurveParameterCacheCount());
  EXPECT_LT(0, CMarloXformCache::Process().Count());

  ClearAnimationCaches();
  EXPECT_EQ(0, CurveNormalCacheCount());
  EXPECT_EQ(0, CurveParameterCacheCount());
  EXPECT_EQ(0, CMarloXformCache::Process().Count());
}

TEST(CoreStart, WhenTheRenderKitRefusesTheCoreDoesNotStart) {
  orvex::testing::OrvexHostFixture host;
  const OwnRegistry registry("kit-refuses");
  marlo_testing::CoreHostPlugIn plugIn;
  orvex::ResetUserInput();
  DeleteCoreContext();
  // Another render-kit plug-in object holds the core's id already.
  auto* other = new CMarloVukPlugIn(plugIn);
  ASSERT_TRUE(other->Initialize());

  EXPECT_FALSE(CoreInitialise(plugIn));
  EXPECT_TRUE(orvex::UserInputLog().empty());
  CoreShutdown();
  EXPECT_EQ(nullptr, CoreContext().VukPlugIn());
  EXPECT_EQ(nullptr, CoreContext().DocumentEventWatcher());
  // The other one is still the kit's.
  EXPECT_TRUE(other->IsInitialized());
  other->Uninitialize();
  delete other;
  DeleteCoreContext();
}

}  // namespace
