// The render-animation dialog as the person uses it: what it shows of the
// stored settings, what its edits and lists change, and what Apply and
// Render Animation check and write.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexPlugIn.h>
#include <CQvVukPlugIn.h>
#include <IQvVukRenderPlugIn.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <mfc/AfxModuleState.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <win32/ImageFiles.h>
#include <win32/UserInput.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CZVKNumberEdit.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "UiManagerFixture.h"
#include "dialogs/CMarloRenderAnimationDlg.h"

namespace {

using Marlo2SDK::IMarloAnimationProperties;
using marloui_testing::UiManagerTest;

// Control ids of the dialog under test, used with GetDlgItem and the SendDlgItemMessage calls. A
// few more ids stand as plain numbers in the cases, such as 1072 and 1073 for the width and height
// edits.
constexpr UINT kFramesToRender = 1075;
constexpr UINT kLength = 1096;
constexpr UINT kSpeeds = 1076;
constexpr UINT kResolutions = 1069;
constexpr UINT kRenderers = 1067;
constexpr UINT kImageTypes = 1085;
constexpr UINT kVideoTypes = 1101;
constexpr UINT kCreateVideo = 1086;
constexpr UINT kListFrames = 14087;
constexpr UINT kFrameList = 14090;
constexpr UINT kFolder = 1083;
constexpr UINT kName = 1087;
constexpr UINT kCodecLine = 14095;
constexpr UINT kApply = 224;

// Text longer than 511 characters is cut to fit the buffer with its terminator. The buffer starts
// zeroed, so a window without text gives an empty string.
std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ItemText(HWND dialog, UINT id) { return TextOf(GetDlgItem(dialog, id)); }

// Makes a new document object on each call, so a value read after the dialog has closed comes from
// what was stored and not from an object kept by the case. The reference is meant for use inside
// the callback, while the document object is alive.
void WithSettings(const std::function<void(IMarloAnimationProperties&)>& use) {
  Marlo2SDK::CMarloDocument document;
  use(*document.DocumentProperties()->AnimationProperties());
}

// Works while the dialog is open: FromHandlePermanent finds just those windows that already have a
// lasting CWnd attached, and makes no temporary wrapper. The cast then needs that object to be a
// CZVKNumberEdit.
CZVKNumberEdit& NumberEdit(HWND dialog, UINT id) {
  auto* edit = dynamic_cast<CZVKNumberEdit*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
  EXPECT_NE(nullptr, edit) << id;
  return *edit;
}

// What a person's typing ends with: a new value and the edit's changed
// message to the dialog.
void TypeNumber(HWND dialog, UINT id, int value) {
  CZVKNumberEdit& edit = NumberEdit(dialog, id);
  edit.SetValue(value);
  ZVKNumberEditOperation none{0, 0.0};
  // The message must be sent, not posted: it carries a pointer to a local operation, which stays
  // valid because SendMessageW returns after the dialog has handled it.
  SendMessageW(dialog, CZVKNumberEdit::ChangedMessage(), reinterpret_cast<WPARAM>(&none),
               reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
}

// CB_SETCURSEL changes the selection without telling the parent, so the CBN_SELCHANGE a person's
// choice would cause is sent by hand. Without it the dialog would not react. Entries count from 0.
void Choose(HWND dialog, UINT id, int entry) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Sets the text and nothing more. Unlike TypeNumber and Choose, it sends the dialog no message of
// its own.
void TypeText(HWND dialog, UINT id, const wchar_t* text) {
  SetDlgItemTextW(dialog, static_cast<int>(id), text);
}

// BM_CLICK is handled before SendMessageW returns, including a message box the click brings up.
// Answers to such boxes must therefore be queued before the click.
void Click(HWND dialog, UINT id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Clicks instead of setting the state, so the dialog's own handler runs. A box already in the
// wanted state is left alone, as a click would turn it the other way.
void Check(HWND dialog, UINT id, bool on) {
  if ((IsDlgButtonChecked(dialog, static_cast<int>(id)) == BST_CHECKED) != on) Click(dialog, id);
}

// Gives -1 (CB_ERR) when no entry is selected, as when the text matches none of the entries.
int Selection(HWND dialog, UINT id) {
  return static_cast<int>(SendDlgItemMessageW(dialog, static_cast<int>(id), CB_GETCURSEL, 0, 0));
}

class RenderDialog : public UiManagerTest {
 protected:
  RenderDialog() {
    // Settings that pass every check unless a case changes them.
    WithSettings([&](IMarloAnimationProperties& p) {
      // The temporary folder exists, so Apply has no reason to ask about making it. The member is
      // declared last in the class but is still built before this constructor body runs.
      p.SetOutputPath(out.Path().wstring().c_str());
      p.SetFilename(L"walk");
      p.SetImageTypeString(L"PNG");
      p.SetRenderer(XG_nil_uuid);
      // The three numbers agree with each other: 100 frames at 25 per second last 4 seconds. The
      // length and speed cases count on these values.
      p.SetFramesToRender(100);
      p.SetFramesPerSecond(25);
      p.SetLengthInSeconds(4);
      p.SetCreateVideo(false);
      p.SetFrameChoice(1);
    });
  }

  // Opens the dialog and plays the actions in it; answers DoModal's result.
  INT_PTR Run(const std::function<std::wstring(HWND)>& actions) {
    // Switches MFC to this module's state until the function returns, so that the dialog's
    // resources are looked up in the right module.
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    CMarloRenderAnimationDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
    // Queued before DoModal, which does not return until the dialog has ended. The text the
    // actions return names the button pressed last: "Close" ends with IDCANCEL, "Render Animation"
    // with IDOK.
    orvex::QueueUserDialogActions(actions);
    return dialog.DoModal();
  }

  // Presses Apply and answers whether it wrote (Apply is disabled after a
  // write or a failure past the first two checks).
  static void Apply(HWND dialog) { Click(dialog, kApply); }

  // The texts of the message boxes asked since the last reset.
  static std::vector<std::wstring> Asked() {
    // Records of another kind are passed over, so the positions and counts the cases check refer
    // to message boxes alone, in the order they were asked.
    std::vector<std::wstring> texts;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
      if (record.question.kind == orvex::UserQuestionKind::MessageBox)
        texts.push_back(record.question.text);
    return texts;
  }

  // Expected texts come from the plug-in's own strings by id, so the cases check which message
  // appears without repeating its wording.
  static std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

  orvex::testing::ScopedTempFolder out{"render-dialog"};
};

// Type 3 is looked up by size among the presets: 720 by 576 gives entry 4, while 720 by 500 fits
// none and falls back to entry 1. Types 1 and 2 settle the entry without regard to the size.
TEST_F(RenderDialog, TheResolutionListShowsTheStoredTypeAndSize) {
  struct Case {
    int type;
    int width;
    int height;
    int entry;
  };
  const Case cases[] = {
      {3, 720, 576, 4},    // a preset matched exactly
      {3, 720, 500, 1},    // no preset: custom
      {1, 720, 576, 0},    // the viewport's size whatever the size
      {2, 1920, 1080, 1},  // custom even when a preset matches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    WithSettings([&](IMarloAnimationProperties& p) {
      p.SetResolutionType(c.type);
      p.SetWidth(c.width);
      p.SetHeight(c.height);
    });
    // Starts at a value a combo box does not report, since -1 already means no selection. If the
    // actions did not run, the check would fail.
    int shown = -2;
    BOOL widthEnabled = FALSE;
    Run([&](HWND dialog) {
      shown = Selection(dialog, kResolutions);
      widthEnabled = IsWindowEnabled(GetDlgItem(dialog, 1072));
      return L"Close";
    });
    EXPECT_EQ(c.entry, shown);
    // The width can be edited with the custom entry alone; a preset or the viewport decides it
    // otherwise.
    EXPECT_EQ(c.entry == 1, widthEnabled != FALSE);
  }
}

TEST_F(RenderDialog, APresetChosenSetsTheSizeAndApplyStoresItAsAPreset) {
  Run([&](HWND dialog) {
    // Choosing the entry fills both size edits at once and enables Apply. After the write Apply is
    // disabled again, which is how the case sees that it went through.
    Choose(dialog, kResolutions, 10);
    EXPECT_EQ(1920, NumberEdit(dialog, 1072).GetIntegerValue());
    EXPECT_EQ(1080, NumberEdit(dialog, 1073).GetIntegerValue());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kApply)));
    Apply(dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kApply)));
    return L"Close";
  });
  WithSettings([](IMarloAnimationProperties& p) {
    // The type is stored along with the size because the size alone does not tell them apart: 1920
    // by 1080 stored as type 2 would open as custom.
    EXPECT_EQ(3, p.ResolutionType());
    EXPECT_EQ(1920, p.Width());
    EXPECT_EQ(1080, p.Height());
  });
}

TEST_F(RenderDialog, TheSpeedShowsItsEntryOrItsNumberAndSetsTheLength) {
  struct Case {
    int stored;
    int entry;
    const wchar_t* text;
  };
  // 24 is not among the entries, so nothing is selected (-1) and the number appears as plain text.
  // 15 and 25 are entries 0 and 1.
  for (const Case c : {Case{24, -1, L"24"}, Case{25, 1, L"25"}, Case{15, 0, L"15"}}) {
    SCOPED_TRACE(c.stored);
    WithSettings([&](IMarloAnimationProperties& p) { p.SetFramesPerSecond(c.stored); });
    Run([&](HWND dialog) {
      EXPECT_EQ(c.entry, Selection(dialog, kSpeeds));
      EXPECT_EQ(c.text, ItemText(dialog, kSpeeds));
      return L"Close";
    });
  }
  // From 24, the 25 entry: length = 100 / 25; 130 frames then give 5 s.
  WithSettings([](IMarloAnimationProperties& p) { p.SetFramesPerSecond(24); });
  Run([&](HWND dialog) {
    Choose(dialog, kSpeeds, 1);
    EXPECT_EQ(4, NumberEdit(dialog, kLength).GetIntegerValue());
    TypeNumber(dialog, kFramesToRender, 130);
    // 130 / 25 is 5.2 seconds, which reads as the whole number 5. The calculation runs the other
    // way when the length is typed: 2 seconds at 25 per second give 50 frames.
    EXPECT_EQ(5, NumberEdit(dialog, kLength).GetIntegerValue());
    TypeNumber(dialog, kLength, 2);
    EXPECT_EQ(50, NumberEdit(dialog, kFramesToRender).GetIntegerValue());
    // Frames count from 0, so the last of 50 is 49.
    EXPECT_EQ(L"Active time segment: 0 to 49", ItemText(dialog, 14085));
    return L"Close";
  });
}

TEST_F(RenderDialog, ASpeedThatReadsAsZeroUsesTheStoredRate) {
  WithSettings([](IMarloAnimationProperties& p) { p.SetFramesPerSecond(30); });
  Run([&](HWND dialog) {
    // Clears the selection first, so the speed is read from the typed text and not from an entry
    // chosen earlier.
    SendDlgItemMessageW(dialog, kSpeeds, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    TypeText(dialog, kSpeeds, L"fast");
    // 100 frames at the stored 30 per second, not a division by zero.
    TypeNumber(dialog, kFramesToRender, 100);
    // 100 / 30 is 3.33, read as 3. Typing 2 seconds below gives 2 * 30 = 60 frames, so the stored
    // rate serves both directions.
    EXPECT_EQ(3, NumberEdit(dialog, kLength).GetIntegerValue());
    TypeNumber(dialog, kLength, 2);
    EXPECT_EQ(60, NumberEdit(dialog, kFramesToRender).GetIntegerValue());
    Apply(dialog);
    return L"Close";
  });
  // Apply ran with "fast" still in the box, and the stored rate stayed 30 instead of becoming 0.
  WithSettings([](IMarloAnimationProperties& p) { EXPECT_EQ(30, p.FramesPerSecond()); });
}

TEST_F(RenderDialog, AnMpgVideoAtARateThatMayNotPlayAsksFirst) {
  struct Case {
    int videoType;
    int speed;
    bool asked;
  };
  // Type and rate both matter: type 1 asks at 15 but not at 24, and type 0 does not ask at 15.
  const Case cases[] = {{1, 24, false}, {1, 15, true}, {0, 15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.videoType << " at " << c.speed);
    // Empties the log, so that Asked reports this round's questions alone.
    orvex::ResetUserInput();
    WithSettings([&](IMarloAnimationProperties& p) {
      p.SetCreateVideo(true);
      p.SetVideoType(c.videoType);
      p.SetFramesPerSecond(c.speed);
      // An earlier round may have stored "run". Setting the name back lets the check below tell a
      // write from a refusal.
      p.SetFilename(L"walk");
    });
    // No to the question: nothing is written.
    Run([&](HWND dialog) {
      TypeText(dialog, kName, L"run");
      // Queued before the click, because Apply waits inside the question until it is answered.
      if (c.asked) orvex::QueueUserTextAnswer(L"No");
      Apply(dialog);
      return L"Close";
    });
    const std::vector<std::wstring> asked = Asked();
    EXPECT_EQ(c.asked, !asked.empty());
    if (c.asked) {
      EXPECT_EQ(Text(5205), asked[0]);
    }
    WithSettings([&](IMarloAnimationProperties& p) {
      EXPECT_STREQ(c.asked ? L"walk" : L"run", p.Filename().Array());
    });
  }
}

TEST_F(RenderDialog, AFrameListIsCheckedAgainstTheNumberOfFrames) {
  struct Case {
    int frames;
    bool accepted;
  };
  // The list "0-10,20" names frame 20 as its highest. Counting from 0, that needs 21 frames: 21
  // passes and 20 is refused.
  for (const Case c : {Case{21, true}, Case{20, false}}) {
    SCOPED_TRACE(c.frames);
    orvex::ResetUserInput();
    // The round before leaves the stored choice at 3, so it is put back for the check after Apply
    // to mean something.
    WithSettings([](IMarloAnimationProperties& p) { p.SetFrameChoice(1); });
    Run([&](HWND dialog) {
      TypeNumber(dialog, kFramesToRender, c.frames);
      Click(dialog, kListFrames);
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kFrameList)));
      TypeText(dialog, kFrameList, L"0-10,20");
      if (!c.accepted) orvex::QueueUserTextAnswer(L"OK");
      Apply(dialog);
      return L"Close";
    });
    const std::vector<std::wstring> asked = Asked();
    EXPECT_EQ(c.accepted ? std::vector<std::wstring>{} : std::vector<std::wstring>{Text(5221)},
              asked);
    // The choice is written before the list is checked, inside the record.
    WithSettings([&](IMarloAnimationProperties& p) {
      EXPECT_EQ(3, p.FrameChoice());
      EXPECT_STREQ(L"0-10,20", p.FrameSelection().Array());
    });
  }
}

TEST_F(RenderDialog, AMissingFolderIsMadeWithItsParentsOnlyWhenThePersonSaysYes) {
  struct Case {
    const char* answer;
    const char* folder;
    bool made;
    bool error;
  };
  // An ordinary file under this name makes it impossible to create a folder below it, which brings
  // about the error case.
  std::ofstream(out.Path() / "file") << "in the way";
  const Case cases[] = {
      {"Yes", "new/deeper", true, false},
      {"No", "other/deeper", false, false},
      // A file where a parent should be: the folder cannot be made.
      {"Yes", "file/deeper", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    orvex::ResetUserInput();
    // The first round stores the folder it made, so each round starts again from the existing one.
    WithSettings(
        [&](IMarloAnimationProperties& p) { p.SetOutputPath(out.Path().wstring().c_str()); });
    const std::filesystem::path folder = out.Path() / c.folder;
    Run([&](HWND dialog) {
      // Selects the "Other" folder option, so that the folder typed next is the one used.
      Click(dialog, 1091);
      // Typed with a slash at the end, yet the question, the error and the stored path are all
      // expected without it.
      TypeText(dialog, kFolder, (folder.wstring() + L"/").c_str());
      orvex::QueueUserTextAnswer(CZVKString(c.answer).AsWide());
      // Answers are taken in the order queued: the Yes goes to the question about making the
      // folder, this OK to the error that follows when making it fails.
      if (c.error) orvex::QueueUserTextAnswer(L"OK");
      Apply(dialog);
      return L"Close";
    });
    const std::vector<std::wstring> asked = Asked();
    ASSERT_FALSE(asked.empty());
    CZVKString question;
    question.Format(Text(5203).c_str(), folder.wstring().c_str());
    EXPECT_EQ(question.AsWide(), asked[0]);
    if (c.error) {
      CZVKString error;
      error.Format(Text(5204).c_str(), folder.wstring().c_str());
      ASSERT_EQ(2u, asked.size());
      EXPECT_EQ(error.AsWide(), asked[1]);
    }
    EXPECT_EQ(c.made, std::filesystem::is_directory(folder));
    WithSettings([&](IMarloAnimationProperties& p) {
      // The stored path changes once the folder has really been made. Both a No and a failure keep
      // the earlier one.
      EXPECT_EQ(c.made ? folder.wstring() : out.Path().wstring(), p.OutputPath().Array());
    });
  }
}

TEST_F(RenderDialog, ApplyWritesTheSettingsAsOneUndoRecord) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  ASSERT_NE(nullptr, doc);
  // The count is taken before the dialog opens. Several settings change below, and the single
  // Apply must add exactly one record, so that one undo takes them all back.
  const int before = doc->UndoRecordCount();
  Run([&](HWND dialog) {
    TypeNumber(dialog, kFramesToRender, 48);
    Choose(dialog, kImageTypes, 0);
    Check(dialog, kCreateVideo, true);
    Choose(dialog, kVideoTypes, 4);
    Apply(dialog);
    return L"Close";
  });
  EXPECT_EQ(before + 1, doc->UndoRecordCount());
  EXPECT_EQ(Text(5202), doc->NewestUndoRecordName());
  WithSettings([](IMarloAnimationProperties& p) {
    EXPECT_EQ(48, p.FramesToRender());
    EXPECT_STREQ(L"BMP", p.ImageTypeString().Array());
    EXPECT_TRUE(p.CreateVideo());
    EXPECT_EQ(4, p.VideoType());
    // The rate was not touched in the dialog, and Apply must leave it at the fixture's 25.
    EXPECT_EQ(25, p.FramesPerSecond());
  });
}

TEST_F(RenderDialog, CloseWritesNothingAndRenderAnimationEndsWithOk) {
  EXPECT_EQ(IDCANCEL, Run([&](HWND dialog) {
              TypeText(dialog, kName, L"closed");
              return L"Close";
            }));
  WithSettings([](IMarloAnimationProperties& p) { EXPECT_STREQ(L"walk", p.Filename().Array()); });
  // Apply is not pressed here: Render Animation writes the typed name itself before it ends the
  // dialog.
  EXPECT_EQ(IDOK, Run([&](HWND dialog) {
              TypeText(dialog, kName, L"rendered");
              return L"Render Animation";
            }));
  WithSettings(
      [](IMarloAnimationProperties& p) { EXPECT_STREQ(L"rendered", p.Filename().Array()); });
}

TEST_F(RenderDialog, TheCodecLineSaysWhetherAVideoIsMade) {
  Run([&](HWND dialog) {
    // The fixture starts with no video, and text 5224 is the line for that. Ticking the box must
    // change the line and open the list of video types, without reopening the dialog.
    EXPECT_EQ(Text(5224), ItemText(dialog, kCodecLine));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kVideoTypes)));
    Check(dialog, kCreateVideo, true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kVideoTypes)));
    EXPECT_FALSE(ItemText(dialog, kCodecLine).empty());
    EXPECT_NE(Text(5224), ItemText(dialog, kCodecLine));
    return L"Close";
  });
}

TEST_F(RenderDialog, ApplyRefusesWhatTheRenderWouldRefuseAndSaysWhichSetting) {
  const std::wstring base = out.Path().wstring();
  struct Case {
    const char* name;
    std::wstring fileName;
    std::wstring folder;  // typed with "Other"; none of them exists
    UINT text;
  };
  // Three messages keep the causes apart: 5228 for the file name, 5229 for a character in the
  // folder, 5230 for a folder that is not absolute. In the name cases the folder is the existing
  // temporary one, so the name is all there is to refuse.
  const Case cases[] = {
      {"a slash in the name", L"a/b", base, 5228},
      {"a backslash in the name", L"a\\b", base, 5228},
      {"a quote in the name", L"wa\"lk", base, 5228},
      {"a wildcard in the name", L"walk*", base, 5228},
      {"a question mark in the name", L"walk?", base, 5228},
      {"a control character in the name", L"wa\x01lk", base, 5228},
      // Refused before the question whether to make it: no such folder is
      // made.
      {"a wildcard in a new folder", L"walk", base + L"/new*", 5229},
      {"a quote in a new folder", L"walk", base + L"/new\"", 5229},
      {"a tab in a new folder", L"walk", base + L"/new\tdir", 5229},
      {"a relative folder", L"walk", L"render-dialog-relative/new", 5230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    Run([&](HWND dialog) {
      Click(dialog, 1091);
      TypeText(dialog, kName, c.fileName.c_str());
      TypeText(dialog, kFolder, c.folder.c_str());
      // One answer for the one message expected. A further question, such as whether to make the
      // folder, would show up as an extra text in Asked.
      orvex::QueueUserTextAnswer(L"OK");
      Apply(dialog);
      // The dialog stays as the person left it, to be mended.
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kApply)));
      return L"Close";
    });
    EXPECT_EQ(std::vector<std::wstring>{Text(c.text)}, Asked());
    WithSettings([&](IMarloAnimationProperties& p) {
      EXPECT_STREQ(L"walk", p.Filename().Array());
      EXPECT_EQ(base, p.OutputPath().Array());
    });
    // Nothing may be left behind by a refusal. A relative folder would appear under the working
    // directory instead, so that place is checked separately.
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
    EXPECT_FALSE(std::filesystem::exists("render-dialog-relative"));
  }
}

TEST_F(RenderDialog, AFrameSizeBeyondTheRendersShowsAsTheLargestAndCostsTheCodecLineLittle) {
  // A size from a model file; the codec line is made at opening.
  WithSettings([](IMarloAnimationProperties& p) {
    // Type 2 takes the stored size as it is, so no preset replaces it. Video is on, so opening the
    // dialog has to work out the codec line for this size.
    p.SetResolutionType(2);
    p.SetWidth(100000);
    p.SetHeight(100000);
    p.SetCreateVideo(true);
    p.SetVideoType(4);
  });
  Run([&](HWND dialog) {
    // 100000 is shown as 10000, the edit's maximum. Opening the dialog leaves the stored size
    // alone; it is Apply that writes the smaller one, without a question.
    EXPECT_EQ(10000, NumberEdit(dialog, 1072).GetIntegerValue());
    EXPECT_EQ(10000, NumberEdit(dialog, 1073).GetIntegerValue());
    EXPECT_EQ(10000.0, NumberEdit(dialog, 1072).GetMaximum());
    EXPECT_FALSE(ItemText(dialog, kCodecLine).empty());
    EXPECT_NE(Text(5224), ItemText(dialog, kCodecLine));
    // Any change enables Apply, which writes the size shown.
    TypeNumber(dialog, kFramesToRender, 48);
    Apply(dialog);
    return L"Close";
  });
  EXPECT_TRUE(Asked().empty());
  WithSettings([](IMarloAnimationProperties& p) {
    EXPECT_EQ(10000, p.Width());
    EXPECT_EQ(10000, p.Height());
  });
}

// ---- Renderers

constexpr GUID kTestRendererId = {
    0x4D7A2B91, 0x0C3E, 0x4F58, {0x9B, 0x12, 0x6E, 0x45, 0xA0, 0x3C, 0x71, 0x8D}};

// A renderer built into the program that saves EXR and TIF files.
class TestRenderer : public COrvexPlugIn {
 public:
  plugin_type PlugInType() const override { return render_plugin; }
  // The kit and its render plug-in below answer with this same id, so all three stand for one
  // renderer.
  GUID PlugInID() const override { return kTestRendererId; }
  const wchar_t* PlugInName() const override { return L"Test Renderer"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }
};

// Holds the host plug-in by reference, so the host must outlive the kit. The case declares the
// renderer first, and it is therefore destroyed last.
class TestRendererKit : public CQvVukPlugIn {
 public:
  explicit TestRendererKit(COrvexPlugIn& host) : m_host(host) {}
  GUID PlugInId() const override { return kTestRendererId; }
  void VersionTriple(int& major, int& minor, int& build) const override {
    major = 1;
    minor = build = 0;
  }
  COrvexPlugIn& OrvexPlugIn() const override { return m_host; }
  bool RegisterCustomPlugIns() override {
    struct Types : IQvVukRenderPlugIn {
      GUID PlugInId() const override { return kTestRendererId; }
      void OutputFileTypes(std::vector<CQvVukFileType>& types) const override {
        // The order decides the entries: EXR is 0 and TIF is 1. The extensions are given in small
        // letters and the dialog's list shows them in capitals.
        types.push_back({L"exr", L"OpenEXR"});
        types.push_back({L"tif", L"TIFF"});
      }
    };
    return AddCustomPlugIn(new Types());
  }

 private:
  COrvexPlugIn& m_host;
};

TEST_F(RenderDialog, ARendererOffersItsOwnImageTypesAndApplyRefusesOneItLacks) {
  TestRenderer renderer;
  TestRendererKit kit(renderer);
  ASSERT_TRUE(kit.Initialize());
  // Stored in small letters but shown as "TIF". The last check expects exactly "tif", so a refused
  // Apply must not rewrite even the case of the letters.
  WithSettings([](IMarloAnimationProperties& p) { p.SetImageTypeString(L"tif"); });
  Run([&](HWND dialog) {
    // Viewport capture, the built-in renderer, this one.
    EXPECT_EQ(3, SendDlgItemMessageW(dialog, kRenderers, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(Text(5200), ItemText(dialog, kRenderers));
    EXPECT_EQ(L"TIF", ItemText(dialog, kImageTypes));
    // The list is filled again with this renderer's two types. TIF stays selected because both the
    // old and the new list have it.
    Choose(dialog, kRenderers, 2);
    EXPECT_EQ(2, SendDlgItemMessageW(dialog, kImageTypes, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(L"TIF", ItemText(dialog, kImageTypes));
    Choose(dialog, kImageTypes, 0);
    EXPECT_EQ(L"EXR", ItemText(dialog, kImageTypes));
    // Back to the built-in renderer: EXR is not among its types.
    Choose(dialog, kRenderers, 1);
    // A type the new renderer lacks leaves the list without a selection; no other type is picked
    // in its place. Apply then refuses with text 5222.
    EXPECT_EQ(-1, Selection(dialog, kImageTypes));
    orvex::QueueUserTextAnswer(L"OK");
    Apply(dialog);
    return L"Close";
  });
  EXPECT_EQ(std::vector<std::wstring>{Text(5222)}, Asked());
  WithSettings(
      [](IMarloAnimationProperties& p) { EXPECT_STREQ(L"tif", p.ImageTypeString().Array()); });
}

// ---- Free disk space

// Run in a child under a private mount namespace with a small file system
// mounted at RENDERDLG_SMALL_DISK; RENDERDLG_EXPECT_QUESTION says whether
// Render Animation must ask about the space.
TEST_F(RenderDialog, LittleFreeSpaceOnTheOutputDiskAsksFirst_InChild) {
  // Without this variable the case skips itself, so an ordinary run of the whole program does not
  // fail for want of the small disk.
  const char* disk = std::getenv("RENDERDLG_SMALL_DISK");
  if (disk == nullptr) GTEST_SKIP() << "run by the free disk space case";
  const bool expectQuestion = std::getenv("RENDERDLG_EXPECT_QUESTION")[0] == '1';
  WithSettings([&](IMarloAnimationProperties& p) {
    p.SetOutputPath(std::filesystem::path(disk).wstring().c_str());
  });
  // No to the question keeps the dialog open; Close then ends it.
  const INT_PTR result = Run([&](HWND) {
    if (expectQuestion) orvex::QueueUserTextAnswer(L"No");
    // After a No the dialog is open again and takes this answer. When no question comes, Render
    // Animation has already ended it with IDOK and this answer goes unused.
    orvex::QueueUserTextAnswer(L"Close");
    return L"Render Animation";
  });
  const std::vector<std::wstring> asked = Asked();
  if (expectQuestion) {
    EXPECT_EQ(IDCANCEL, result);
    ASSERT_EQ(1u, asked.size());
    CZVKString question;
    // Whole megabytes of a million bytes, the rest dropped: 499 503 104 bytes free are given as
    // 499.
    question.Format(Text(5206).c_str(), 499, CZVKString(disk).AsWide());
    EXPECT_EQ(question.AsWide(), asked[0]);
  } else {
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(asked.empty());
  }
}

TEST(RenderDialogFreeSpace, BelowFiveHundredMegabytesRenderAnimationAsksAboutTheSpace) {
  // Tries the namespace with a command that does nothing, so a system that forbids it skips the
  // case instead of failing it.
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "private mount namespaces are refused here";
  const orvex::testing::ScopedTempFolder disk("small-disk");
  // This test program, run again in the namespace for the one case.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  struct Case {
    const char* size;  // bytes, rounded up to whole pages by the file system
    const char* question;
  };
  // 499 503 104 and 500 502 912 bytes free: 499 and 500 whole megabytes.
  for (const Case c : {Case{"499500000", "1"}, Case{"500500000", "0"}}) {
    SCOPED_TRACE(c.size);
    // The two variables are set in front of unshare and pass down to the test program. The mount
    // is seen in the private namespace alone and goes away with it, so nothing has to be
    // unmounted. exec puts the test program in the shell's place, which makes its exit status the
    // command's.
    const std::string command =
        std::string("RENDERDLG_SMALL_DISK='") + disk.Path().string() +
        "' RENDERDLG_EXPECT_QUESTION=" + c.question +
        " unshare -rm sh -c 'mount -t tmpfs -o size=" + c.size +
        " tmpfs \"$RENDERDLG_SMALL_DISK\" && exec " + program.string() +
        " --gtest_filter=RenderDialog.LittleFreeSpaceOnTheOutputDiskAsksFirst_InChild' "
        ">/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A child ended by a signal counts as a failure too. The command is printed because the
    // child's own output is thrown away.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  }
}

// ---- Its picture

TEST_F(RenderDialog, APictureOfTheDialogShowsItAsOpened) {
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  const std::string picture = std::string(MARLOUI_LOOK_DIR) + "/render-dialog.png";
  // Removes the picture of an earlier run, so that an old file cannot satisfy the checks below.
  std::filesystem::remove(picture);
  // The first answer has the open dialog drawn into the file, and the second closes it. The order
  // matters, since after Close there is no dialog left to capture.
  orvex::QueueUserTextAnswer(L"<capture " + std::filesystem::path(picture).wstring() + L">");
  orvex::QueueUserTextAnswer(L"Close");
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloRenderAnimationDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture, image, &error)) << error;
  // Checks just that the picture can be read and is larger than 600 by 400; its look is left to
  // whoever opens the file.
  EXPECT_GT(image.width, 600);
  EXPECT_GT(image.height, 400);
}

}  // namespace
