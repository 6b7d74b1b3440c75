// The render-animation command: the scripted option loops write what was
// entered into the document's render settings (and nothing on Escape), and
// the render starts once from a 100 ms timer after the command has ended.

#include <COrvexApp.h>
#include <COrvexView.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloRenderAnimationCmd.h"
#include "commands/MarloCommandTable.h"

namespace {

using Marlo2SDK::IMarloAnimationProperties;

// A renderer that is not the host's default.
constexpr GUID kStoredRenderer = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
// Differs from the stored renderer, so a test can tell whether the command kept the old value or
// wrote the current default. The scripted test makes this the host's default.
constexpr GUID kDefaultRenderer = {
    0x66666666, 0x7777, 0x8888, {0x99, 0x99, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};

// The document handle lives for this call only. The settings reference passed to edit comes from
// it and must not be kept by the callback.
void EditSettings(const std::function<void(IMarloAnimationProperties&)>& edit) {
  Marlo2SDK::CMarloDocument document;
  edit(*document.DocumentProperties()->AnimationProperties());
}

// The settings as committed.
template <class T>
T Read(T (IMarloAnimationProperties::*getter)() const) {
  // Opens a handle of its own, so a test sees what reached the document and not what some other
  // handle still holds. The value is returned as a copy and outlives the handle.
  Marlo2SDK::CMarloDocument document;
  return (document.DocumentProperties()->AnimationProperties()->*getter)();
}

// Array() points into the temporary string that Read returns; the characters are copied into the
// std::wstring before that temporary ends.
std::wstring ReadText(XG_wString (IMarloAnimationProperties::*getter)() const) {
  return Read(getter).Array();
}

// Counts renders that are about to start, not timer ticks, so a tick that is ignored leaves the
// count alone. The sink is registered for just the lifetime of the object.
class RenderCounter : public Marlo2SDK::CMarloEventSink {
 public:
  RenderCounter() { RegisterSink(true); }
  ~RenderCounter() override { RegisterSink(false); }
  void OnRenderAnimationWillStart() override { ++started; }
  int started = 0;
};

class RenderAnimationCommand : public marloui_testing::UiCommandTest {
 protected:
  // The settings written here are also what the cancelled runs are compared with: ticks 0 to 99,
  // one frame, width 100, no video.
  RenderAnimationCommand() { ResetSettings(); }
  ~RenderAnimationCommand() override {
    // No start is left for a later case: a pending one renders nothing now.
    if (CMarloRenderAnimationCmd::PendingRenderTimer() != 0) {
      // The settings are reset before waiting, because the pending render reads them when it
      // fires. The wait of 200 ms is longer than the timer's 100 ms, so the check below finds no
      // timer left.
      ResetSettings();
      OrvexApp().Wait(200);
    }
    EXPECT_EQ(0u, CMarloRenderAnimationCmd::PendingRenderTimer());
  }

  // Settings whose render makes no frame: one frame, looped, is none. The
  // render takes them (a full output folder), so it starts and ends.
  static void ResetSettings() {
    EditSettings([](IMarloAnimationProperties& p) {
      p.SetTargetView(GUID{});
      p.SetImageTypeString(L"BMP");
      p.SetVideoType(2);
      p.SetOutputPath(L"/");
      p.SetFilename(L"");
      p.SetStartTick(0);
      p.SetStopTick(99);
      p.SetLoopable(true);
      p.SetFramesToRender(1);
      p.SetCreateVideo(false);
      p.SetOverwriteFiles(true);
      p.SetDeleteFrames(false);
      p.SetFrameSuffix(0);
      p.SetWidth(100);
      p.SetRenderer(GUID{});
    });
  }

  std::wstring Folder() const { return CZVKString(folder.Path().c_str()).AsWide(); }

  CMarloRenderAnimationCmd command;
  // Members are destroyed after the destructor's body has run, so the folder object still exists
  // while a pending render is being waited for.
  orvex::testing::ScopedTempFolder folder{"render-command"};
};

TEST_F(RenderAnimationCommand, IsTheTablesMarloRenderAnimationWithItsIdTextAndTopic) {
  const GUID id = {0x27DF762B, 0x3D71, 0x487E, {0x96, 0x1D, 0x2B, 0x9E, 0x10, 0x90, 0x1F, 0x20}};
  EXPECT_TRUE(IsEqualGUID(id, command.CommandGuid()));
  EXPECT_STREQ(L"MarloRenderAnimation", command.EnglishCommandName());
  EXPECT_STREQ(L"MarloRenderAnimation", command.LocalCommandName());
  EXPECT_STREQ(L"render_animation.htm", command.HelpTopic().AsWide());

  const MarloCommandRow* rows = MarloCommandTable();
  bool found = false;
  for (int i = 0; i < kMarloCommandCount; ++i) {
    if (std::wstring(rows[i].englishName) != L"MarloRenderAnimation") continue;
    found = true;
    // A fatal check, because the next line calls through this pointer.
    ASSERT_NE(nullptr, rows[i].make);
    COrvexCommand* made = rows[i].make();
    // dynamic_cast gives null for a null pointer as well as for another command class, so both
    // cases fail the check without a crash. The made command belongs to the caller, which deletes
    // it.
    EXPECT_NE(nullptr, dynamic_cast<CMarloRenderAnimationCmd*>(made));
    delete made;
  }
  // Without this flag a table lacking the command would pass, as the loop would skip every row.
  EXPECT_TRUE(found);
}

TEST_F(RenderAnimationCommand, ScriptsGiveTheEnglishOptionNames) {
  // Scripts depend on these names, whatever the UI language.
  struct Case {
    int id;
    const wchar_t* english;
  };
  // Two ids read "No" and two read "Yes": 5310 and 5311, 5312 and 5331. Each is checked by itself,
  // since a script's _No or _Yes must work for whichever toggle uses it.
  const Case cases[] = {
      {5302, L"Frames"},         {5303, L"Size"},          {5304, L"File"},
      {5305, L"StartTick"},      {5307, L"StopTick"},      {5309, L"Loopable"},
      {5330, L"UseRenderer"},    {5313, L"Width"},         {5315, L"Height"},
      {5317, L"NumberOfFrames"}, {5319, L"CreateVideo"},   {5320, L"VideoType"},
      {5322, L"OverwriteFiles"}, {5323, L"DeleteFrames"},  {5324, L"InitialFrameSuffix"},
      {5325, L"ImageType"},      {5326, L"OutputFolder"},  {5310, L"No"},
      {5312, L"No"},             {5311, L"Yes"},           {5331, L"Yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(c.english, MarloUI().LocalizedString(static_cast<UINT>(c.id), true).AsWide());
  }
  for (int prompt : {5301, 5327, 5328}) {
    // For the prompts it is enough that there is some text; the exact wording is not compared
    // here.
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(prompt), true).Length()) << prompt;
  }
}

// One scripted run: the stored settings before, the command's words, and
// what the settings hold afterwards.
struct ScriptedCase {
  const char* name;
  std::function<void(IMarloAnimationProperties&, const std::wstring& folder)> before;
  // A function and not a plain string, because the temporary folder's path is known only once the
  // fixture exists.
  std::function<std::wstring(const std::wstring& folder)> script;
  COrvexApp::script_result result;
  std::function<void(const std::wstring& folder)> expect;
  // What the run printed on the command line.
  const wchar_t* printed = L"";
  // The last two fields have defaults, so a row gives them only where it differs. The order is
  // fixed: a row that sets this one to false must also state what was printed, if only as an empty
  // string.
  bool startPending = true;
};

TEST_F(RenderAnimationCommand, ScriptedOptionsWriteWhatWasEntered) {
  const orvex::VirtualClockScope clock;
  OrvexApp().SetDefaultRenderApp(kDefaultRenderer);
  // Kept in a variable that outlives the table, because the row for the missing folder stores a
  // pointer into this string.
  const std::wstring noSuchFolderLine = std::wstring(MarloUI().LocalizedString(5328).AsWide()) +
                                        L"\n";
  // Turns fixed words into a script function that ignores the folder. It keeps just the pointer,
  // so it may be used with string literals but not with a temporary string's characters.
  auto fixed = [](const wchar_t* words) {
    return [words](const std::wstring&) { return std::wstring(words); };
  };
  auto none = [](IMarloAnimationProperties&, const std::wstring&) {};
  // In these scripts the leading "-" asks for the command line version and the underscore marks
  // English names. One _Enter leaves an option group and the last one confirms the command, so
  // "_File _Enter _Enter" opens a group, changes nothing in it and confirms.
  const ScriptedCase cases[] = {
      {"Enter at once keeps the settings and targets the active view",
       [](IMarloAnimationProperties& p, const std::wstring&) {
         // A width other than the reset value of 100 shows that the stored number is kept. The
         // lower case "tga" stays as it is because the File group isn't opened; the next row shows
         // that opening it rewrites the type.
         p.SetWidth(320);
         p.SetImageTypeString(L"tga");
       },
       fixed(L"-_MarloRenderAnimation _Enter"), COrvexApp::script_success,
       [](const std::wstring&) {
         // The reset leaves a nil target view, so a match with the active viewport proves that the
         // command wrote it.
         const GUID active = OrvexApp().ActiveView()->ActiveViewport().ViewportId();
         EXPECT_TRUE(IsEqualGUID(active, Read(&IMarloAnimationProperties::TargetView)));
         EXPECT_EQ(320, Read(&IMarloAnimationProperties::Width));
         EXPECT_EQ(L"tga", ReadText(&IMarloAnimationProperties::ImageTypeString));
       }},
      {"a stored \"png\" is written back as PNG",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetImageTypeString(L"png"); },
       fixed(L"-_MarloRenderAnimation _File _Enter _Enter"), COrvexApp::script_success,
       [](const std::wstring&) {
         // Leaving the File group writes its values back even when no option was touched, which is
         // why "png" changes its case here.
         EXPECT_EQ(L"PNG", ReadText(&IMarloAnimationProperties::ImageTypeString));
       }},
      {"an unknown image type is written back as BMP",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetImageTypeString(L"GIF"); },
       fixed(L"-_MarloRenderAnimation _File _Enter _Enter"), COrvexApp::script_success,
       [](const std::wstring&) {
         EXPECT_EQ(L"BMP", ReadText(&IMarloAnimationProperties::ImageTypeString));
       }},
      {"a stored video type 7 shows as WMV and is written back as 2",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetVideoType(7); },
       fixed(L"-_MarloRenderAnimation _File _Enter _Enter"), COrvexApp::script_success,
       [](const std::wstring&) { EXPECT_EQ(2, Read(&IMarloAnimationProperties::VideoType)); }},
      {"a stored video type 7 picked by name",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetVideoType(7); },
       fixed(L"-_MarloRenderAnimation _File _VideoType=_OGV _Enter _Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) { EXPECT_EQ(3, Read(&IMarloAnimationProperties::VideoType)); }},
      {"an output folder with a trailing slash is stored without it", none,
       [](const std::wstring& folder) {
         return L"-_MarloRenderAnimation _File _OutputFolder \"" + folder + L"/\" _Enter _Enter";
       },
       COrvexApp::script_success,
       [](const std::wstring& folder) {
         EXPECT_EQ(folder, ReadText(&IMarloAnimationProperties::OutputPath));
       }},
      {"an output folder with a trailing backslash is stored without it", none,
       [](const std::wstring& folder) {
         // The script text ends in a backslash followed by the closing quote. The backslash must
         // count as part of the path and not escape the quote, or the words after it would be
         // swallowed.
         return L"-_MarloRenderAnimation _File _OutputFolder \"" + folder + L"\\\" _Enter _Enter";
       },
       COrvexApp::script_success,
       [](const std::wstring& folder) {
         EXPECT_EQ(folder, ReadText(&IMarloAnimationProperties::OutputPath));
       }},
      // "=value", as every other option takes its value.
      {"an output folder given with the option", none,
       [](const std::wstring& folder) {
         return L"-_MarloRenderAnimation _File _OutputFolder=\"" + folder + L"/\" _Enter _Enter";
       },
       COrvexApp::script_success,
       [](const std::wstring& folder) {
         EXPECT_EQ(folder, ReadText(&IMarloAnimationProperties::OutputPath));
       }},
      {"a file name given with the option", none,
       fixed(L"-_MarloRenderAnimation _File _File=Clip _Enter _Enter"), COrvexApp::script_success,
       [](const std::wstring&) {
         EXPECT_EQ(L"Clip", ReadText(&IMarloAnimationProperties::Filename));
       }},
      // Found from the current folder, kept in full: the render takes no
      // relative folder.
      {"a relative output folder is stored in full", none,
       [](const std::wstring& folder) {
         const std::wstring relative =
             std::filesystem::relative(folder, std::filesystem::current_path()).wstring();
         // Confirms the premise: a path starting with a slash would be a full one, and the case
         // would no longer test anything about relative folders.
         EXPECT_NE(L'/', relative.front());
         return L"-_MarloRenderAnimation _File _OutputFolder=\"" + relative +
                L"\" _Enter _Enter";
       },
       COrvexApp::script_success,
       [](const std::wstring& folder) {
         const std::wstring stored = ReadText(&IMarloAnimationProperties::OutputPath);
         // Fatal because front() on an empty string is undefined. It leaves this callback only,
         // and the loop goes on with the remaining checks of the row.
         ASSERT_FALSE(stored.empty());
         EXPECT_EQ(L'/', stored.front()) << CZVKString(stored.c_str()).AsNarrow();
         // Asks whether both paths lead to the same folder instead of comparing text, since one
         // folder can be spelled in more than one way.
         EXPECT_TRUE(std::filesystem::equivalent(stored, folder));
       }},
      {"the root folder keeps its one separator", none,
       fixed(L"-_MarloRenderAnimation _File _OutputFolder / _Enter _Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         // Here the trailing separator is the whole path, and cutting it off would leave an empty
         // folder.
         EXPECT_EQ(L"/", ReadText(&IMarloAnimationProperties::OutputPath));
       }},
      {"a missing folder prints 5328 and leaves the stored folder",
       [](IMarloAnimationProperties& p, const std::wstring& folder) {
         // Stores an existing folder first, so the check can tell a refused entry from one that
         // replaced or emptied the path.
         p.SetOutputPath(folder.c_str());
       },
       [](const std::wstring& folder) {
         return L"-_MarloRenderAnimation _File _OutputFolder \"" + folder +
                L"/missing\" _Enter _Enter";
       },
       COrvexApp::script_success,
       [](const std::wstring& folder) {
         EXPECT_EQ(folder, ReadText(&IMarloAnimationProperties::OutputPath));
       },
       noSuchFolderLine.c_str()},
      {"the renderer toggle stores the default renderer of the moment",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetRenderer(kStoredRenderer); },
       fixed(L"-_MarloRenderAnimation _Size _Enter _Enter"), COrvexApp::script_success,
       [](const std::wstring&) {
         // The group is opened and left without touching the toggle. The stored renderer only
         // makes it show as on; what is written is the current default, not the renderer that was
         // stored.
         EXPECT_TRUE(IsEqualGUID(kDefaultRenderer, Read(&IMarloAnimationProperties::Renderer)));
       }},
      {"the renderer toggle turned on stores the default renderer",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetRenderer(GUID{}); },
       fixed(L"-_MarloRenderAnimation _Size _UseRenderer _Enter _Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         // From a nil renderer the toggle starts off, and naming the option without a value flips
         // it on.
         EXPECT_TRUE(IsEqualGUID(kDefaultRenderer, Read(&IMarloAnimationProperties::Renderer)));
       }},
      {"the renderer toggle off stores the view capture",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetRenderer(kStoredRenderer); },
       fixed(L"-_MarloRenderAnimation _Size _UseRenderer=_No _Enter _Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         EXPECT_TRUE(XG_UuidIsNil(Read(&IMarloAnimationProperties::Renderer)));
       }},
      {"the frame group", none,
       fixed(L"-_MarloRenderAnimation _Frames _StartTick=10 _StopTick 50 _Loopable=_No _Enter "
             L"_Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         // The script gives the start tick with "=" and the stop tick as a separate word, and both
         // forms must be taken.
         EXPECT_EQ(10, Read(&IMarloAnimationProperties::StartTick));
         EXPECT_EQ(50, Read(&IMarloAnimationProperties::StopTick));
         EXPECT_FALSE(Read(&IMarloAnimationProperties::Loopable));
       }},
      // A value the host refuses in a script cancels the whole command, not
      // only its group: nothing is written and no render starts.
      {"a stop tick past the timeline cancels the command", none,
       fixed(L"-_MarloRenderAnimation _Frames _StartTick=10 _StopTick=100 _Enter _Enter"),
       COrvexApp::script_failed,
       [](const std::wstring&) {
         // The start tick of 10 was valid and came before the refused stop tick of 100, yet it is
         // discarded too and the reset value 0 remains.
         EXPECT_EQ(0, Read(&IMarloAnimationProperties::StartTick));
         EXPECT_EQ(99, Read(&IMarloAnimationProperties::StopTick));
       },
       L"The value of StopTick must lie from 0 to 99.\n", false},
      {"a number of frames out of range cancels the command", none,
       fixed(L"-_MarloRenderAnimation _Size _NumberOfFrames=1000000000 _Enter _Enter"),
       COrvexApp::script_failed,
       [](const std::wstring&) {
         // The refused number leaves the reset value of one frame.
         EXPECT_EQ(1, Read(&IMarloAnimationProperties::FramesToRender));
       },
       L"The value of NumberOfFrames must lie from 1 to 60000.\n", false},
      {"a misspelled option in a group cancels the command", none,
       fixed(L"-_MarloRenderAnimation _Size _Width=640 _Hieght=360 _Enter _Enter"),
       COrvexApp::script_failed,
       [](const std::wstring&) { EXPECT_EQ(100, Read(&IMarloAnimationProperties::Width)); },
       L"Unknown option: Hieght\n", false},
      {"the file group", none,
       fixed(L"-_MarloRenderAnimation _File _CreateVideo=_Yes _VideoType=_MPG _OverwriteFiles "
             L"_DeleteFrames=_Yes _InitialFrameSuffix=7 _File Clip _ImageType=_JPG _Enter _Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         EXPECT_TRUE(Read(&IMarloAnimationProperties::CreateVideo));
         // The stored number for MPG is 1. Together with the other rows this gives WMV 2, OGV 3
         // and MP4 4.
         EXPECT_EQ(1, Read(&IMarloAnimationProperties::VideoType));
         // The script names this option without a value, which flips it from the reset value true
         // to false; the toggles written with "=_Yes" are set outright.
         EXPECT_FALSE(Read(&IMarloAnimationProperties::OverwriteFiles));
         EXPECT_TRUE(Read(&IMarloAnimationProperties::DeleteFrames));
         EXPECT_EQ(7, Read(&IMarloAnimationProperties::FrameSuffix));
         EXPECT_EQ(L"Clip", ReadText(&IMarloAnimationProperties::Filename));
         EXPECT_EQ(L"JPG", ReadText(&IMarloAnimationProperties::ImageTypeString));
       }},
      {"an empty file name leaves the stored one",
       [](IMarloAnimationProperties& p, const std::wstring&) { p.SetFilename(L"Stored"); },
       fixed(L"-_MarloRenderAnimation _File _File \"\" _Enter _Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         // Quotes with nothing between them are an entry of no characters, which is treated as no
         // change and not as a request to clear the name.
         EXPECT_EQ(L"Stored", ReadText(&IMarloAnimationProperties::Filename));
       }},
      {"the person's command of the issue", none,
       fixed(L"-_MarloRenderAnimation _Size _UseRenderer=_No _Width=640 _Height=360 "
             L"_NumberOfFrames=48 _Enter _File _CreateVideo=_Yes _VideoType=_MP4 _ImageType=_PNG "
             L"_Enter _Enter"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         EXPECT_TRUE(XG_UuidIsNil(Read(&IMarloAnimationProperties::Renderer)));
         // Two groups are used in one run. The first _Enter returns from Size to the top, so the
         // width, height and frame count must still be there after the File group and the final
         // _Enter.
         EXPECT_EQ(640, Read(&IMarloAnimationProperties::Width));
         EXPECT_EQ(360, Read(&IMarloAnimationProperties::Height));
         EXPECT_EQ(48, Read(&IMarloAnimationProperties::FramesToRender));
         EXPECT_TRUE(Read(&IMarloAnimationProperties::CreateVideo));
         EXPECT_EQ(4, Read(&IMarloAnimationProperties::VideoType));
         EXPECT_EQ(L"PNG", ReadText(&IMarloAnimationProperties::ImageTypeString));
       }},
      // The script goes on after its '!', so it succeeds; the command was
      // cancelled (no start is pending).
      {"Escape at the top discards what the groups wrote", none,
       fixed(L"-_MarloRenderAnimation _Size _Width=640 _Enter _File _CreateVideo=_Yes _Enter !"),
       COrvexApp::script_success,
       [](const std::wstring&) {
         // Both groups were left with _Enter, so their values had been accepted, but they reach
         // the document only when the top level is confirmed. The "!" stands for Escape there.
         EXPECT_NE(640, Read(&IMarloAnimationProperties::Width));
         EXPECT_FALSE(Read(&IMarloAnimationProperties::CreateVideo));
       },
       L"", false},
      {"words running out are Escape", none,
       fixed(L"-_MarloRenderAnimation _Size _Width=640"), COrvexApp::script_failed,
       [](const std::wstring&) { EXPECT_NE(640, Read(&IMarloAnimationProperties::Width)); },
       L"", false},
  };
  for (const ScriptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Applied on top of the reset settings, so a row has to set only what it needs to differ.
    EditSettings([&](IMarloAnimationProperties& p) { c.before(p, Folder()); });
    // The printed text gathers until it is cleared; otherwise a row would also see the lines of
    // those before it.
    host.ClearPrinted();
    EXPECT_EQ(c.result, OrvexApp().RunScriptEx(c.script(Folder()).c_str(), 0));
    c.expect(Folder());
    EXPECT_EQ(c.printed, host.Printed());
    // A start only after a confirmed run.
    EXPECT_EQ(c.startPending, CMarloRenderAnimationCmd::PendingRenderTimer() != 0);
    // The next case starts from the fixture's settings, which the pending
    // render finds.
    ResetSettings();
    // Lets a pending start fire at its 100 ms and thereby clears the timer. If it stayed pending,
    // a following row that expects no start would find this one.
    OrvexApp().Wait(100);
  }
}

TEST_F(RenderAnimationCommand, InteractivelyTheDialogsRenderButtonStartsTheRenderAndCloseCancels) {
  const orvex::VirtualClockScope clock;
  RenderCounter renders;
  EditSettings([&](IMarloAnimationProperties& p) { p.SetOutputPath(Folder().c_str()); });
  struct Case {
    const wchar_t* button;
    COrvexApp::script_result result;
    int rendered;
  };
  // Closing comes first, so the second case also shows that a cancelled dialog doesn't stop a
  // later run from rendering.
  const Case cases[] = {
      {L"Close", COrvexApp::script_failed, 0},
      {L"Render Animation", COrvexApp::script_success, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    renders.started = 0;
    // Queued before the command runs, because the dialog opens and takes its answer inside
    // RunScriptEx.
    orvex::QueueUserTextAnswer(c.button);
    EXPECT_EQ(c.result, OrvexApp().RunScriptEx(L"_MarloRenderAnimation", 0));
    EXPECT_EQ(c.rendered != 0, CMarloRenderAnimationCmd::PendingRenderTimer() != 0);
    // Holds for both buttons: pressing the render button sets the timer, and the render itself
    // begins only during the wait below.
    EXPECT_EQ(0, renders.started);
    OrvexApp().Wait(100);
    EXPECT_EQ(c.rendered, renders.started);
  }
  // The dialog was asked each time.
  int dialogs = 0;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    if (record.question.kind == orvex::UserQuestionKind::Dialog) ++dialogs;
  EXPECT_EQ(2, dialogs);
}

TEST_F(RenderAnimationCommand, TheRenderStartsOnceFromTheTimerAfterTheCommandEnded) {
  const orvex::VirtualClockScope clock;
  RenderCounter renders;
  EXPECT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_MarloRenderAnimation _Enter", 0));
  // The command has ended and nothing rendered yet.
  EXPECT_EQ(0, OrvexApp().InCommand());
  // Checked before the clock moves. A render started from within the command would already be
  // counted here.
  EXPECT_EQ(0, renders.started);
  EXPECT_NE(0u, CMarloRenderAnimationCmd::PendingRenderTimer());
  OrvexApp().Wait(99);
  // At 99 ms the timer isn't due yet; the one further millisecond reaches 100 and must start the
  // render.
  EXPECT_EQ(0, renders.started);
  OrvexApp().Wait(1);
  EXPECT_EQ(1, renders.started);
  // The pending id is cleared once the timer has fired, which is how the fixture's destructor
  // knows that nothing is left to wait for.
  EXPECT_EQ(0u, CMarloRenderAnimationCmd::PendingRenderTimer());
  // One-shot.
  OrvexApp().Wait(1000);
  EXPECT_EQ(1, renders.started);
}

TEST_F(RenderAnimationCommand, ASecondStartWhileTheFirstIsPendingReplacesIt) {
  const orvex::VirtualClockScope clock;
  RenderCounter renders;
  ASSERT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_MarloRenderAnimation _Enter", 0));
  OrvexApp().Wait(60);
  ASSERT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_MarloRenderAnimation _Enter", 0));
  EXPECT_NE(0u, CMarloRenderAnimationCmd::PendingRenderTimer());
  // Nothing at the first start's time.
  OrvexApp().Wait(60);
  // The first start was due at 100 ms and the clock now stands at 120. The second run at 60 ms
  // moved the due time to 160, which the next 40 ms reach.
  EXPECT_EQ(0, renders.started);
  OrvexApp().Wait(40);
  EXPECT_EQ(1, renders.started);
  OrvexApp().Wait(1000);
  // The long wait shows that the replaced timer isn't merely late: one render comes from the two
  // starts.
  EXPECT_EQ(1, renders.started);
  EXPECT_EQ(0u, CMarloRenderAnimationCmd::PendingRenderTimer());
}

TEST_F(RenderAnimationCommand, ATickOfAReplacedTimerRendersNothing) {
  const orvex::VirtualClockScope clock;
  RenderCounter renders;
  // Sets the timer without running the command. The fixture's settings are in force, so the render
  // that follows makes no frame.
  ASSERT_TRUE(CMarloRenderAnimationCmd::StartRenderTimer());
  // The id is kept so that a tick with a different one can be sent straight to the callback. Such
  // a tick must neither render nor clear the pending timer, which then still fires once at 100 ms.
  const UINT_PTR pending = CMarloRenderAnimationCmd::PendingRenderTimer();
  // A tick already on its way for a timer that was replaced.
  OnRenderTimer(nullptr, WM_TIMER, pending + 1, 0);
  EXPECT_EQ(0, renders.started);
  EXPECT_EQ(pending, CMarloRenderAnimationCmd::PendingRenderTimer());
  OrvexApp().Wait(100);
  EXPECT_EQ(1, renders.started);
}

}  // namespace
