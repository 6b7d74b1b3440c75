// The render e-mail notice against a real SMTP listener on 127.0.0.1, whose
// messages Python's email reader parses: which render events send what, the
// settings that make it send nothing, the gateway's failures, the settings
// dialog and the command that opens it.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <ScopedTempFolder.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mfc/AfxModuleState.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CZVKNumberEdit.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "SmtpListener.h"
#include "UiCommandFixture.h"
#include "ZVKRegistryKey.h"
#include "commands/CMarloEmailNotificationCmd.h"
#include "render/CMarloEmailNotification.h"
#include "shared/MarloHostLookups.h"

namespace {

using marloui_testing::SmtpListener;

// Both addresses are in example.org, one of the three names CaseLookup knows, so they count as
// usable until a case replaces them.
const wchar_t kReceiver[] = L"animator@example.org";
const wchar_t kSender[] = L"render@example.org";
const wchar_t kSubject[] = L"Walk cycle";

// The name lookup of these cases: the names below resolve, every other is
// unknown. No name server is asked.
bool CaseLookup(const char* name) {
  // The comparison is exact, so "nowhere" and "mail.nowhere.test" are refused. The numeric address
  // is in the list because the gateway setting goes through the same lookup as a name.
  for (const char* known : {"127.0.0.1", "localhost", "example.org"})
    if (std::strcmp(name, known) == 0) return true;
  return false;
}

// A port on 127.0.0.1 that nobody listens on, within the ports a gateway may
// have (the system's own free ports lie above them).
int ClosedPort() {
  // The start depends on the process id, so tests running side by side mostly try different ports:
  // process 12345 begins at 40000 + 2345 = 42345 and goes on with 42352. The loop ends below
  // 49151; the settings cases show 49152 being refused as a port.
  for (int port = 40000 + ::getpid() % 5000; port < 49151; port += 7) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A successful bind shows that nobody holds the port. The socket is closed without ever
    // listening, so a later connection to the port is turned away. If no port was free, the result
    // is 0.
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    if (free) return port;
  }
  return 0;
}

// Used for texts that are compared with the listener's narrow strings or printed in a failure
// message.
std::string Narrow(const std::wstring& text) {
  return std::string(CZVKString(text.c_str()).AsNarrow());
}

// The registry values as the notice reads them.
struct Stored {
  // The defaults form a complete, usable set with all switches on and a notice for every frame. A
  // case changes just the fields it is about, so a different outcome can be put down to them.
  std::wstring sender = kSender;
  std::wstring receiver = kReceiver;
  std::wstring subject = kSubject;
  std::wstring gateway = L"127.0.0.1";
  int port = 25;
  int frameNotices = 1;
  int interval = 1;
  int attach = 1;
  int enabled = 1;
};

// Writes straight to the registry, past the notice. It has to run before the notice is
// constructed, since that is when the settings are read; a later Store would not reach an existing
// object and its destructor could write over the values.
void Store(const Stored& s) {
  const wchar_t* key = CMarloEmailNotification::kRegistryKey;
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, key, L"SenderAddress", s.sender.c_str());
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, key, L"ReceiverAddress", s.receiver.c_str());
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, key, L"Subject", s.subject.c_str());
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, key, L"SmtpGateway", s.gateway.c_str());
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, L"SmtpPort", static_cast<DWORD>(s.port));
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, L"SendFrameNotification",
                             static_cast<DWORD>(s.frameNotices));
  // A negative interval goes through the unsigned type: -2 is stored as 4294967294 and has to come
  // back as a negative number to be refused.
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, L"SendEachXFrame",
                             static_cast<DWORD>(s.interval));
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, L"AttachRenderedFrame",
                             static_cast<DWORD>(s.attach));
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, L"EnableEmailNotification",
                             static_cast<DWORD>(s.enabled));
}

// Replaces the name lookup and the time limits for the length of one test. Both are set outside
// the notice object and outlive it, so the destructor has to undo what the constructor did, or the
// next test would run with them.
class EmailNotice : public marloui_testing::UiCommandTest {
 protected:
  EmailNotice() {
    SetHostNameLookup(&CaseLookup);
    // A stalled gateway ends the exchange after a second here.
    CMarloEmailNotification::SetSmtpTimeouts(2000, 1000);
  }
  ~EmailNotice() override {
    SetHostNameLookup(nullptr);
    // Puts the longer limits back, 10000 and 30000 in place of the 2000 and 1000 used here.
    CMarloEmailNotification::SetSmtpTimeouts(10000, 30000);
  }

  // Settings aimed at the listener.
  Stored At(const SmtpListener& listener) const {
    // Takes over the listener's port and leaves the rest at the defaults, whose gateway is already
    // 127.0.0.1.
    Stored s;
    s.port = listener.Port();
    return s;
  }

  // A frame file of its own bytes (a PNG signature, then bytes of every
  // value, so that any re-encoding shows).
  std::wstring Frame(int number) {
    const std::filesystem::path path = frames.Path() / ("Walk_" + std::to_string(number) + ".png");
    // Binary mode keeps the line ends in the signature as they are. The stream closes when the
    // function returns, so the file is complete before the notice is told about it and attaches
    // it.
    std::ofstream out(path, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n";
    // Because 7 and 256 have no common factor, any 256 steps in a row produce every byte value
    // once. The frame number shifts the pattern, 1, 8, 15 for frame 1 and 4, 11, 18 for frame 4,
    // so an attachment taken from the wrong frame differs too.
    for (int i = 0; i < 3000; ++i) out.put(static_cast<char>((i * 7 + number) & 0xFF));
    return path.wstring();
  }

  // The core's events of one render whose frames are numbered first..last;
  // finished unless cancelled.
  void Render(CMarloEmailNotification& notice, int first, int last, bool cancelled = false) {
    // The start comes first because the notice decides here whether it will be active for this
    // render and forgets the frame count of the one before.
    notice.OnRenderAnimationWillStart();
    for (int frame = first; frame <= last; ++frame) {
      // The file is written just before its event, as a render would do it; the notice reads the
      // attachment from this path.
      const std::wstring file = Frame(frame);
      const double tick = frame;
      notice.OnAnimationFrameWritten(file.c_str(), frame, tick);
    }
    if (cancelled)
      notice.OnRenderAnimationCanceled();
    else
      notice.OnRenderAnimationFinished();
  }

  static std::string Title() { return Narrow(OrvexApp().ActiveDoc()->GetTitle().GetString()); }

  orvex::testing::ScopedTempFolder frames{"mail-frames"};
};

TEST_F(EmailNotice, EveryThirdFrameFromTheFirstWrittenThenTheFinishedMessage) {
  SmtpListener listener;
  Stored s = At(listener);
  // The count runs from the first frame written and not from multiples of 3: with seven frames, 1,
  // 4 and 7 are due, and a fourth message reports the end.
  s.interval = 3;
  Store(s);
  CMarloEmailNotification notice;
  Render(notice, 1, 7);

  ASSERT_EQ(4, listener.MessageCount());
  const int frames[] = {1, 4, 7};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(frames[n]);
    const std::wstring file =
        (this->frames.Path() / ("Walk_" + std::to_string(frames[n]) + ".png")).wstring();
    EXPECT_EQ("render@example.org", listener.Summary(n, "from"));
    EXPECT_EQ("animator@example.org", listener.Summary(n, "to"));
    EXPECT_EQ("Walk cycle", listener.Summary(n, "subject"));
    EXPECT_EQ("ok", listener.Summary(n, "date"));
    // The doubled backslash is meant: the listener's summary gives a line break inside a value as
    // the two characters backslash and n.
    EXPECT_EQ("Marlo render notification\\nFrame " + std::to_string(frames[n]) +
                  " was written.\\nFile: " + Narrow(file),
              listener.Summary(n, "text"));
    // An ASSERT, because the next lines read attachment 0 and make no sense without one.
    ASSERT_EQ("1", listener.Summary(n, "attachments"));
    EXPECT_EQ("Walk_" + std::to_string(frames[n]) + ".png", listener.Summary(n, "attachment0"));
    // Compares the raw bytes with the file on disk, so any change made by encoding or decoding the
    // attachment would show.
    EXPECT_EQ(SmtpListener::Read(file), listener.Attachment(n, 0));
  }
  EXPECT_EQ("Marlo render notification\\nThe render of " + Title() + " has finished.",
            listener.Summary(3, "text"));
  EXPECT_EQ("0", listener.Summary(3, "attachments"));
  // One line for each message sent.
  const std::wstring& printed = host.Printed();
  std::size_t lines = 0;
  // Counts the matches by searching again from one character past the last hit, until find reports
  // that there is none.
  for (std::size_t at = 0;
       (at = printed.find(L"notification sent: Walk cycle\n", at)) != std::wstring::npos; ++at)
    ++lines;
  EXPECT_EQ(4u, lines) << printed;
  EXPECT_FALSE(notice.IsActive());
}

TEST_F(EmailNotice, WhatTheFlagsAndTheRenderEndSend) {
  // The frame messages are listed by frame number. The message about the end is left out of the
  // list because it is expected in every case.
  struct Case {
    const char* name;
    int frameNotices;
    int attach;
    int first;
    bool cancelled;
    std::vector<int> frameMessages;  // the frames noticed, in order
    int attachments;                 // of each frame message
    const char* lastLine;
  };
  const Case cases[] = {
      {"frame notices off", 0, 1, 1, false, {}, 0, "has finished."},
      {"no attachment wanted", 1, 0, 1, false, {1, 2, 3}, 0, "has finished."},
      {"cancelled", 1, 1, 1, true, {1, 2, 3}, 1, "was cancelled."},
      {"first frame written is 5", 1, 1, 5, false, {5, 6, 7}, 1, "has finished."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpListener listener;
    Stored s = At(listener);
    s.frameNotices = c.frameNotices;
    s.attach = c.attach;
    Store(s);
    CMarloEmailNotification notice;
    // Renders three frames from the given one, so a first frame of 5 gives 5, 6 and 7. With an
    // interval of 1 each of them is due.
    Render(notice, c.first, c.first + 2, c.cancelled);
    const int count = static_cast<int>(c.frameMessages.size());
    // One more than the frame messages, for the end of the render. With frame notices off the list
    // is empty and the end message alone remains, at index 0.
    ASSERT_EQ(count + 1, listener.MessageCount());
    for (int n = 0; n < count; ++n) {
      EXPECT_NE(std::string::npos,
                listener.Summary(n, "text").find("Frame " + std::to_string(c.frameMessages[n])));
      EXPECT_EQ(std::to_string(c.attachments), listener.Summary(n, "attachments"));
    }
    EXPECT_NE(std::string::npos, listener.Summary(count, "text").find(c.lastLine));
    // The end message carries no file, even in the cases where the frame messages do.
    EXPECT_EQ("0", listener.Summary(count, "attachments"));
  }
}

TEST_F(EmailNotice, AFrameTheCoreNeverReportsEndsTheFrameNotices) {
  SmtpListener listener;
  Stored s = At(listener);
  s.interval = 2;
  Store(s);
  CMarloEmailNotification notice;
  notice.OnRenderAnimationWillStart();
  // 1 sends and makes 3 due; 3 is skipped, so 4 and 5 are not due.
  for (int frame : {1, 2, 4, 5}) {
    const std::wstring file = Frame(frame);
    notice.OnAnimationFrameWritten(file.c_str(), frame, 0.0);
  }
  EXPECT_EQ(1, listener.MessageCount());
  // The next frame due stays at 3 although 4 and 5 have gone by: a frame is compared for being the
  // due one, not for having passed it.
  EXPECT_EQ(3, notice.NextFrame());
  // The next render starts afresh.
  notice.OnRenderAnimationFinished();
  Render(notice, 10, 10);
  // The four are frame 1 and the end of the first render, then frame 10 and the end of the second.
  // That puts the frame 10 message at index 2.
  ASSERT_EQ(4, listener.MessageCount());
  EXPECT_NE(std::string::npos, listener.Summary(2, "text").find("Frame 10 "));
}

TEST_F(EmailNotice, UnusableSettingsSendNothingDuringTheRenderAndSayWhy) {
  // One working listener serves all the cases. The port and gateway of the untouched settings lead
  // to it, so a message that slipped through would arrive and be counted.
  SmtpListener listener;
  struct Case {
    const char* name;
    std::function<void(Stored&)> change;
    // What the one line printed at each render start names; none while the
    // notices are off.
    const wchar_t* why;
  };
  // Every case spoils one setting of an otherwise usable set, so the reason printed has to name
  // just that one. The control characters are placed in the middle and at the end of a value,
  // because an ending one must be refused as well and not trimmed away.
  const Case cases[] = {
      {"notices disabled", [](Stored& s) { s.enabled = 0; }, nullptr},
      {"interval 0 with frame notices", [](Stored& s) { s.interval = 0; }, L"frame interval"},
      {"negative interval", [](Stored& s) { s.interval = -2; }, L"frame interval"},
      {"port 49152", [](Stored& s) { s.port = 49152; }, L"port 49152"},
      {"gateway the lookup refuses", [](Stored& s) { s.gateway = L"mail.nowhere.test"; },
       L"SMTP gateway \"mail.nowhere.test\" cannot be found"},
      {"no gateway", [](Stored& s) { s.gateway = L""; }, L"SMTP gateway is missing"},
      {"receiver's domain unknown", [](Stored& s) { s.receiver = L"someone@nowhere.test"; },
       L"receiver address \"someone@nowhere.test\""},
      {"no sender", [](Stored& s) { s.sender = L""; }, L"sender address is missing"},
      {"sender without a name", [](Stored& s) { s.sender = L"@example.org"; },
       L"sender address \"@example.org\""},
      {"CR in the subject", [](Stored& s) { s.subject = L"Walk\rBcc: spy@example.org"; },
       L"subject holds a control character"},
      {"LF in the subject", [](Stored& s) { s.subject = L"Walk\nBcc: spy@example.org"; },
       L"subject holds a control character"},
      {"LF in the receiver",
       [](Stored& s) { s.receiver = L"animator@example.org\nspy@example.org"; },
       L"receiver address holds a control character"},
      {"CR in the sender", [](Stored& s) { s.sender = L"render@example.org\r"; },
       L"sender address holds a control character"},
      {"tab in the gateway", [](Stored& s) { s.gateway = L"127.0.0.1\t"; },
       L"SMTP gateway holds a control character"},
  };
  const std::wstring off = MarloUI().LocalizedString(12008).AsWide();
  // The printed line is a localized text with a %S where the reason goes. The part before it is
  // the same for all reasons, so it can be checked without repeating the text here.
  const std::wstring offStart = off.substr(0, off.find(L"%S"));
  ASSERT_FALSE(offStart.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stored s = At(listener);
    c.change(s);
    Store(s);
    CMarloEmailNotification notice;
    // The two questions are joined because a case may fail at either: the first one has its
    // notices switched off with good settings, the others are switched on with a setting that
    // cannot be used.
    EXPECT_FALSE(notice.EnableEmailNotification() && notice.AreSettingsUsable());
    host.ClearPrinted();
    Render(notice, 1, 3);
    // The second render is cancelled, so both ways of ending are seen to stay silent. The two
    // renders are also why two lines are expected further down.
    Render(notice, 1, 3, true);
    EXPECT_FALSE(notice.IsActive());
    EXPECT_EQ(0, listener.MessageCount());
    const std::wstring printed = host.Printed();
    // Notices that are switched off are the user's choice and not a problem to report, so nothing
    // may be printed at all.
    if (c.why == nullptr) {
      EXPECT_EQ(L"", printed) << Narrow(printed);
      continue;
    }
    // One line a render, the reason in it, no field's text that breaks lines.
    std::vector<std::wstring> lines;
    // Cuts the text at its line ends. If a value with a line break were printed as it is, there
    // would be more pieces than the two expected.
    for (std::size_t at = 0, end; (end = printed.find(L'\n', at)) != std::wstring::npos;
         at = end + 1)
      lines.push_back(printed.substr(at, end - at));
    ASSERT_EQ(2u, lines.size()) << Narrow(printed);
    for (const std::wstring& line : lines) {
      EXPECT_EQ(0u, line.find(offStart)) << Narrow(line);
      EXPECT_NE(std::wstring::npos, line.find(c.why)) << Narrow(line);
      // Some cases hide a second address behind a line break. It must not turn up in the printed
      // line, so the reason names the field and leaves out its text.
      EXPECT_EQ(std::wstring::npos, line.find(L"spy@")) << Narrow(line);
    }
  }
  // Frame notices off make an interval of 0 harmless.
  Stored s = At(listener);
  s.interval = 0;
  s.frameNotices = 0;
  Store(s);
  CMarloEmailNotification notice;
  Render(notice, 1, 3);
  // The single message is the one about the end of the render; with frame notices off the interval
  // is not used.
  EXPECT_EQ(1, listener.MessageCount());
}

TEST_F(EmailNotice, AGatewayThatFailsCostsOneLineAndTheRenderGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::string> flags;  // empty name: no listener at all
    bool listening;
    // The exact text printed for one failed try. The two connection texts end in a blank and have
    // no line break, unlike the two sending texts, and the comparison below covers that as well.
    std::wstring line;
  };
  const Case cases[] = {
      {"closed port",
       {},
       false,
       L"Marlo email notification: the connection to the SMTP gateway failed. "},
      {"refused recipient",
       {"--refuse-rcpt"},
       true,
       L"Marlo email notification: sending failed (error 550).\n"},
      {"stalled after the message",
       {"--stall-data"},
       true,
       L"Marlo email notification: sending failed (error 10060).\n"},
      {"stalled greeting",
       {"--stall-greeting"},
       true,
       L"Marlo email notification: the connection to the SMTP gateway failed. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty for the closed port. For the other cases it lives until the end of the loop
    // body, so the gateway is there for the whole render and each case gets a new one.
    std::unique_ptr<SmtpListener> listener;
    Stored s;
    if (c.listening) {
      listener = std::make_unique<SmtpListener>(c.flags);
      s.port = listener->Port();
    } else {
      s.port = ClosedPort();
    }
    s.interval = 2;
    Store(s);
    CMarloEmailNotification notice;
    host.ClearPrinted();
    // Frames 1 and 3 and the end each try once and fail once; nothing is
    // retried, and the frames go on being counted.
    Render(notice, 1, 4);
    std::wstring expected;
    // Three tries fail in a render of four frames with an interval of 2: frame 1, frame 3 and the
    // end. A retry would add a line, and giving up after the first failure would leave two out.
    for (int i = 0; i < 3; ++i) expected += c.line;
    EXPECT_EQ(expected, host.Printed());
    if (listener) {
      // This also holds for the gateway that stalls after the message: without the exchange being
      // completed, it does not count as received.
      EXPECT_EQ(0, listener->MessageCount());
    }
  }
}

TEST_F(EmailNotice, SettingsReadTheirDefaultsAndReachTheRegistryOnlyAtTheEnd) {
  const wchar_t* key = CMarloEmailNotification::kRegistryKey;
  {
    // The braces end the notice's life before the registry is read again below. Its destructor is
    // what writes the settings.
    CMarloEmailNotification notice;
    EXPECT_STREQ(L"", notice.SenderAddress().AsWide());
    EXPECT_STREQ(L"", notice.ReceiverAddress().AsWide());
    EXPECT_STREQ(L"", notice.Subject());
    EXPECT_STREQ(L"", notice.SmtpGateway());
    EXPECT_EQ(25, notice.SmtpPort());
    EXPECT_EQ(1, notice.SendEachXFrame());
    EXPECT_FALSE(notice.SendFrameNotification());
    EXPECT_FALSE(notice.AttachRenderedFrame());
    EXPECT_FALSE(notice.EnableEmailNotification());
    EXPECT_FALSE(notice.IsActive());
    EXPECT_TRUE(notice.IsFirstFramePending());
    // A frame number of 0 goes together with the pending first frame: until a first frame has been
    // written, no frame is due by number.
    EXPECT_EQ(0, notice.NextFrame());
    notice.SetSubject(L"Ready");
    notice.SetSmtpPort(2525);
    notice.SetEnableEmailNotification(true);
    CZVKString stored;
    // The subject was set just above and is still missing from the registry, which shows that the
    // setters change only the object.
    EXPECT_FALSE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, key, L"Subject", stored));
  }
  CZVKString subject;
  ASSERT_TRUE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, key, L"Subject", subject));
  EXPECT_STREQ(L"Ready", subject.AsWide());
  DWORD port = 0;
  ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key, L"SmtpPort", port));
  EXPECT_EQ(2525u, port);
  // Any non-zero number reads as on.
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key, L"AttachRenderedFrame", 7);
  CMarloEmailNotification again;
  // This was set to true on the first object and comes back through the registry, so the new
  // object reads what the old one wrote.
  EXPECT_TRUE(again.EnableEmailNotification());
  EXPECT_TRUE(again.AttachRenderedFrame());
  EXPECT_STREQ(L"Ready", again.Subject());
}

// ---- A render of the core with the manager's notice

class EmailNoticeOnARender : public marloui_testing::UiManagerTest {
 protected:
  // Only the lookup is replaced here. The time limits stay as they are, as the listener of this
  // test answers without stalling.
  EmailNoticeOnARender() { SetHostNameLookup(&CaseLookup); }
  ~EmailNoticeOnARender() override { SetHostNameLookup(nullptr); }

  // Ten frames of 64 x 36 by view capture, numbered from 0.
  void SetUpRender() {
    // The handle commits at the end of this function, so the settings are in the document before
    // the render is started.
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloAnimationProperties& p = *document.DocumentProperties()->AnimationProperties();
    p.SetOutputPath(out.Path().wstring().c_str());
    p.SetFilename(L"walk");
    p.SetImageTypeString(L"PNG");
    p.SetRenderer(GUID{});
    p.SetWidth(64);
    p.SetHeight(36);
    p.SetStartTick(0);
    p.SetStopTick(99);
    // With an interval of 3, ten frames make 1, 4, 7 and 10 due, so the last frame is noticed as
    // well as the first.
    p.SetFramesToRender(10);
    p.SetFrameChoice(1);
    p.SetFrameSuffix(0);
    p.SetOverwriteFiles(true);
    p.SetCreateVideo(false);
    p.SetLoopable(false);
    p.SetDeleteFrames(false);
    p.SetTargetView(GUID{});
  }

  orvex::testing::ScopedTempFolder out{"mail-render"};
};

TEST_F(EmailNoticeOnARender, FrameNoticesCarryTheWrittenFramesAndTheEndIsTold) {
  SmtpListener listener;
  CMarloEmailNotification* notice = MarloUI().EmailNotification();
  ASSERT_NE(nullptr, notice);
  // The manager's notice already exists and has read its settings, so they are changed through its
  // setters; writing them to the registry would come too late.
  notice->SetReceiverAddress(kReceiver);
  notice->SetSenderAddress(kSender);
  notice->SetSubject(kSubject);
  notice->SetSmtpGateway(L"127.0.0.1");
  notice->SetSmtpPort(listener.Port());
  notice->SetEnableEmailNotification(true);
  notice->SetSendFrameNotification(true);
  notice->SetAttachRenderedFrame(true);
  notice->SetSendEachXFrame(3);
  SetUpRender();
  ASSERT_TRUE(MarloUI().RenderAnimation());

  // The core counts frames from 1 and names their files from 0: frames 1, 4,
  // 7 and 10, then the finished message.
  ASSERT_EQ(5, listener.MessageCount());
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    char name[32];
    // The file number is one less than the frame number: message 2 is about frame 7 and the file
    // walk_06.PNG.
    std::snprintf(name, sizeof name, "walk_%02d.PNG", 3 * n);
    EXPECT_NE(std::string::npos, listener.Summary(n, "text").find(
                                     "Frame " + std::to_string(3 * n + 1) +
                                     " was written.\\nFile: " + out.Path().string() + "/" + name))
        << listener.Summary(n, "text");
    ASSERT_EQ("1", listener.Summary(n, "attachments"));
    EXPECT_EQ(name, listener.Summary(n, "attachment0"));
    EXPECT_EQ("image/png", listener.Summary(n, "attachment0_type"));
    const std::string frame = SmtpListener::Read(out.Path() / name);
    // Without this, a file that could not be read and an empty attachment would compare as equal
    // in the next line.
    EXPECT_FALSE(frame.empty());
    EXPECT_EQ(frame, listener.Attachment(n, 0));
  }
  EXPECT_NE(std::string::npos, listener.Summary(4, "text").find("has finished."));
  EXPECT_FALSE(notice->IsActive());
}

// ---- The settings dialog

constexpr int kEnable = 1250;
// This switch is also the first entry of kDetailControls: it is itself disabled while the notices
// as a whole are off.
constexpr int kFrameNotices = 1251;
// These follow both switches and are enabled only while the notices and the frame notices are
// ticked.
constexpr int kFrameControls[] = {1252, 1253, 1254, 1255};
constexpr int kDetailControls[] = {1251, 1258, 1242, 1243, 1244, 1245,
                                   1246, 1247, 1248, 1249, 1256, 1257};

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The message is sent and not posted, so the dialog has handled the click and updated its controls
// when this returns.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::wstring ItemText(HWND dialog, int id) {
  // Room for 255 characters and the closing zero; a longer text would arrive cut off.
  wchar_t text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

CZVKNumberEdit& NumberEdit(HWND dialog, int id) {
  // Looks for the object that the dialog itself attached to the control. FromHandle could return a
  // temporary plain CWnd, which the cast to the derived class would turn down.
  auto* edit = dynamic_cast<CZVKNumberEdit*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
  EXPECT_NE(nullptr, edit) << id;
  return *edit;
}

std::vector<std::wstring> MessageBoxesAsked() {
  std::vector<std::wstring> texts;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    if (record.question.kind == orvex::UserQuestionKind::MessageBox)
      texts.push_back(record.question.text);
  return texts;
}

class EmailNoticeDialog : public EmailNotice {
 protected:
  // Opens the dialog over the notice, plays the actions; true for OK.
  bool Run(CMarloEmailNotification& notice, const std::function<std::wstring(HWND)>& actions) {
    // The actions are queued first because the dialog call does not return until it is closed.
    // They run inside it and their return value names the button that closes it.
    orvex::QueueUserDialogActions(actions);
    return RunEmailNotificationDialog(notice);
  }
};

TEST_F(EmailNoticeDialog, ShowsTheSettingsAndEnablesByTheTwoSwitches) {
  Stored s;
  s.port = 2525;
  s.interval = 4;
  s.attach = 0;
  s.frameNotices = 1;
  s.enabled = 0;
  Store(s);
  CMarloEmailNotification notice;
  struct State {
    bool enabled;
    bool frames;
  };
  std::vector<State> seen;
  std::wstring to, from, subject, gateway;
  double port = 0, interval = 0;
  bool attach = true, frames = false, enabled = true;
  EXPECT_FALSE(Run(notice, [&](HWND dialog) {
    // The values are copied into variables outside the lambda, because the controls are gone by
    // the time Run returns and the checks are made.
    to = ItemText(dialog, 1243);
    from = ItemText(dialog, 1245);
    subject = ItemText(dialog, 1247);
    gateway = ItemText(dialog, 1249);
    port = NumberEdit(dialog, 1257).GetValue();
    interval = NumberEdit(dialog, 1254).GetValue();
    attach = Checked(dialog, 1255);
    frames = Checked(dialog, kFrameNotices);
    enabled = Checked(dialog, kEnable);
    // Off; on with frame notices; on without; off again.
    const auto look = [&] {
      bool details = true, detailsOff = true, group = true, groupOff = true;
      for (int id : kDetailControls) {
        details = details && Enabled(dialog, id);
        detailsOff = detailsOff && !Enabled(dialog, id);
      }
      for (int id : kFrameControls) {
        group = group && Enabled(dialog, id);
        groupOff = groupOff && !Enabled(dialog, id);
      }
      // Each list is tested both for all on and for all off. A mixed list makes both false and
      // fails here, so one flag per list is enough for the states compared later.
      EXPECT_TRUE(details || detailsOff);
      EXPECT_TRUE(group || groupOff);
      seen.push_back({details, group});
    };
    look();
    Click(dialog, kEnable);
    look();
    Click(dialog, kFrameNotices);
    look();
    Click(dialog, kEnable);
    look();
    Click(dialog, kFrameNotices);
    look();
    std::filesystem::create_directories(MARLOUI_LOOK_DIR);
    orvex::CaptureWindowToPng(dialog, MARLOUI_LOOK_DIR L"/mail.png");
    return L"Cancel";
  }));
  EXPECT_EQ(kReceiver, to);
  EXPECT_EQ(kSender, from);
  EXPECT_EQ(kSubject, subject);
  EXPECT_EQ(L"127.0.0.1", gateway);
  EXPECT_EQ(2525, port);
  EXPECT_EQ(4, interval);
  EXPECT_FALSE(attach);
  EXPECT_TRUE(frames);
  EXPECT_FALSE(enabled);
  ASSERT_EQ(5u, seen.size());
  // The dialog opens with the notices off and the frame switch ticked, so the first click turns
  // both lists on. The next clicks turn off the frame group, then everything. The last click goes
  // to the frame switch while it is disabled and must not bring anything back.
  const State expected[] = {
      {false, false}, {true, true}, {true, false}, {false, false}, {false, false}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].enabled, seen[i].enabled);
    EXPECT_EQ(expected[i].frames, seen[i].frames);
  }
  // Cancel changed nothing.
  EXPECT_FALSE(notice.EnableEmailNotification());
  // The frame switch was clicked in the dialog before Cancel, yet the notice keeps its value: the
  // controls are copied into it on OK.
  EXPECT_TRUE(notice.SendFrameNotification());
}

TEST_F(EmailNoticeDialog, OkRefusesBadAddressesAndGatewaysEvenWithNoticesOff) {
  struct Case {
    const wchar_t* to;
    const wchar_t* from;
    const wchar_t* gateway;
    const wchar_t* box;  // the start of the box's text
  };
  // Each case has one unusable field, and the box has to name that field. The gateway cases have
  // good addresses, so the dialog gets past those before it complains.
  const Case cases[] = {
      {L"", kSender, L"127.0.0.1", L"The receiver address"},
      {L"animator", kSender, L"127.0.0.1", L"The receiver address"},
      {L"animator@nowhere.test", kSender, L"127.0.0.1", L"The receiver address"},
      {kReceiver, L"", L"127.0.0.1", L"The sender address"},
      {kReceiver, L"render@nowhere", L"127.0.0.1", L"The sender address"},
      {kReceiver, kSender, L"", L"The outgoing SMTP address"},
      {kReceiver, kSender, L"mail.nowhere.test", L"The outgoing SMTP address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << Narrow(c.to) << " " << Narrow(c.from) << " " << Narrow(c.gateway));
    // Empties the log of answered questions, so the single box counted below belongs to this case
    // and not to the one before.
    orvex::ResetUserInput();
    Stored s;
    s.enabled = 0;
    Store(s);
    CMarloEmailNotification notice;
    bool stayedOpen = false;
    EXPECT_FALSE(Run(notice, [&](HWND dialog) {
      SetDlgItemTextW(dialog, 1243, c.to);
      SetDlgItemTextW(dialog, 1245, c.from);
      SetDlgItemTextW(dialog, 1249, c.gateway);
      // Sends what a click on OK would send, but leaves the lambda in charge, so it can look
      // whether the dialog is still open before it ends with Cancel.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
      return L"Cancel";
    }));
    EXPECT_TRUE(stayedOpen);
    const std::vector<std::wstring> boxes = MessageBoxesAsked();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].find(c.box)) << Narrow(boxes[0]);
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.kind != orvex::UserQuestionKind::MessageBox) continue;
      EXPECT_EQ(L"Marlo", record.question.caption);
      EXPECT_EQ(static_cast<unsigned>(MB_ICONINFORMATION | MB_OK), record.question.style);
    }
    // The refused OK wrote nothing, not even the fields that were in order, and the Cancel after
    // it left the stored receiver in place.
    EXPECT_STREQ(kReceiver, notice.ReceiverAddress().AsWide());
  }
}

TEST_F(EmailNoticeDialog, OkWritesEveryControlIntoTheNotice) {
  Store(Stored{});
  CMarloEmailNotification notice;
  EXPECT_TRUE(Run(notice, [&](HWND dialog) {
    SetDlgItemTextW(dialog, 1243, L"lead@example.org");
    SetDlgItemTextW(dialog, 1245, L"farm@example.org");
    SetDlgItemTextW(dialog, 1247, L"Shot 12 \u00e9t\u00e9");
    SetDlgItemTextW(dialog, 1249, L"localhost");
    NumberEdit(dialog, 1257).SetValue(587);
    NumberEdit(dialog, 1254).SetValue(10);
    // All three boxes start ticked, so one click turns each off. The order matters: the frame
    // switch disables the attach box and the main switch disables both, so the main switch has to
    // come last.
    Click(dialog, 1255);           // attach off
    Click(dialog, kFrameNotices);  // off
    Click(dialog, kEnable);        // off
    return L"OK";
  }));
  EXPECT_STREQ(L"lead@example.org", notice.ReceiverAddress().AsWide());
  EXPECT_STREQ(L"farm@example.org", notice.SenderAddress().AsWide());
  // The accented letters show that the subject passes through the dialog as wide text without
  // loss.
  EXPECT_STREQ(L"Shot 12 \u00e9t\u00e9", notice.Subject());
  EXPECT_STREQ(L"localhost", notice.SmtpGateway());
  EXPECT_EQ(587, notice.SmtpPort());
  EXPECT_EQ(10, notice.SendEachXFrame());
  EXPECT_FALSE(notice.AttachRenderedFrame());
  EXPECT_FALSE(notice.SendFrameNotification());
  EXPECT_FALSE(notice.EnableEmailNotification());
}

// ---- The command and the manager

TEST_F(EmailNotice, TheCommandIsTheTablesAndOpensTheManagersDialog) {
  CMarloEmailNotificationCmd command;
  marloui_testing::ExpectCommandIdentity(
      {&command,
       L"MarloEmailNotification",
       11800,
       L"command_list.htm",
       {0x805588BE, 0xF614, 0x420F, {0xB4, 0x8D, 0x34, 0x54, 0x77, 0x4B, 0x89, 0xED}}});

  // Without the manager's notice the command says so and fails.
  ASSERT_EQ(nullptr, MarloUI().EmailNotification());
  host.ClearPrinted();
  // The manager has not been initialized yet, so the command has no notice to open a dialog for
  // and the script fails with a message instead.
  EXPECT_EQ(COrvexApp::script_failed, OrvexApp().RunScriptEx(L"_MarloEmailNotification", 0));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"not set up")) << Narrow(host.Printed());

  // Stored before Initialize, because the manager makes its notice there and the notice reads the
  // registry when it is made.
  Store(Stored{});
  ASSERT_TRUE(MarloUI().Initialize());
  CMarloEmailNotification* notice = MarloUI().EmailNotification();
  ASSERT_NE(nullptr, notice);
  EXPECT_STREQ(kReceiver, notice->ReceiverAddress().AsWide());
  orvex::QueueUserTextAnswer(L"Cancel");
  // A cancelled dialog gives the same script result as the missing notice above; the printed text
  // is what tells the two apart.
  EXPECT_EQ(COrvexApp::script_failed, OrvexApp().RunScriptEx(L"_MarloEmailNotification", 0));
  orvex::QueueUserDialogActions([](HWND dialog) {
    SetDlgItemTextW(dialog, 1247, L"Changed");
    return L"OK";
  });
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"_MarloEmailNotification", 0));
  // The dialog worked on the manager's own notice, so the pointer taken before the command shows
  // the change. It must not be used after the Shutdown below, which ends the notice.
  EXPECT_STREQ(L"Changed", notice->Subject());
  // The manager's end writes the settings.
  MarloUI().Shutdown();
  EXPECT_EQ(nullptr, MarloUI().EmailNotification());
  CZVKString subject;
  ASSERT_TRUE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, CMarloEmailNotification::kRegistryKey,
                                         L"Subject", subject));
  // The dialog changed the object alone; the value is found in the registry now because the notice
  // wrote it when the manager let it go.
  EXPECT_STREQ(L"Changed", subject.AsWide());
}

}  // namespace
