// The animation sets dialog as a person uses it, through MarloAnimationSets
// run interactively: the rows and the active set's marker, the buttons by
// selection and row count, the names New and Duplicate make, the renames
// (button and in place) with their refusals, the context menu by row, a
// click on a row's marker, Cancel dropping every change and OK keeping
// them, and a picture of the dialog.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <ScopedTempFolder.h>
#include <mfc/AfxModuleState.h>
#include <win32/Help.h>
#include <win32/ImageFiles.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "AnimationSetsTestSupport.h"
#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "ZVKHelpers.h"
#include "commands/CMarloAnimationCmds.h"
#include "dialogs/CMarloAnimationsDlg.h"
#include "dialogs/CMarloValueDlgs.h"
#include "shell/CMarloUiEventMachine.h"

namespace {

using Dlg = CMarloAnimationsDlg;
namespace input = orvex::input;

HWND List(HWND dialog) { return GetDlgItem(dialog, Dlg::kSetList); }

int Count(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring ItemText(HWND list, int item) {
  wchar_t buffer[128] = {};
  LVITEMW lv{};
  lv.pszText = buffer;
  lv.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  return buffer;
}

std::vector<std::wstring> Rows(HWND dialog) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < Count(List(dialog)); ++i) rows.push_back(ItemText(List(dialog), i));
  return rows;
}

UINT State(HWND list, int item, UINT mask) {
  return static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

// The rows with the marker (state image 1), and the selected rows.
std::vector<int> Marked(HWND dialog) {
  std::vector<int> rows;
  for (int i = 0; i < Count(List(dialog)); ++i) {
    if (State(List(dialog), i, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(1)) rows.push_back(i);
  }
  return rows;
}

std::vector<int> Selected(HWND dialog) {
  std::vector<int> rows;
  for (int i = 0; i < Count(List(dialog)); ++i) {
    if (State(List(dialog), i, LVIS_SELECTED) != 0) rows.push_back(i);
  }
  return rows;
}

void Select(HWND dialog, int item) {
  for (int i = 0; i < Count(List(dialog)); ++i) {
    LVITEMW state{};
    state.state = i == item ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&state));
  }
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

RECT ItemRect(HWND list, int item, int code) {
  RECT rect{};
  rect.left = code;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

// The screen point of the row's label, and of its state icon.
POINT OnLabel(HWND list, int item) {
  const RECT label = ItemRect(list, item, LVIR_LABEL);
  return input::OnWindow(list, label.left + 4, (label.top + label.bottom) / 2);
}

POINT OnStateIcon(HWND list, int item) {
  const RECT bounds = ItemRect(list, item, LVIR_BOUNDS);
  return input::OnWindow(list, bounds.left + 8, (bounds.top + bounds.bottom) / 2);
}

// A right click at a point, which asks for the context menu; the menu gets
// the answer queued (an item id, or 0 to dismiss it).
void ContextMenu(HWND /*dialog*/, POINT screen, int answer) {
  orvex::QueueUserAnswer(answer);
  input::Click(screen, input::MouseButton::Right);
  marloui_testing::Pump();
}

// The ids the last pop-up menu offered.
std::vector<int> LastMenuChoices() {
  std::vector<int> choices;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
    if (record.question.kind == orvex::UserQuestionKind::PopupMenu)
      choices = record.question.choices;
  }
  std::erase(choices, 0);
  return choices;
}

// The in-place editor over a row (context-menu Rename) takes the text and
// Enter.
void RenameInPlace(HWND dialog, int item, const std::wstring& text) {
  ContextMenu(dialog, OnLabel(List(dialog), item), Dlg::kMenuRename);
  const HWND editor = GetDlgItem(List(dialog), Dlg::kInPlaceEditor);
  ASSERT_NE(nullptr, editor);
  SetWindowTextW(editor, text.c_str());
  SendMessageW(editor, WM_CHAR, VK_RETURN, 0);
}

void Pump() { marloui_testing::Pump(); }

class AnimationSetsDialog : public marloui_testing::AnimationSetsTest {
 protected:
  // The clicks leave no cursor, button or double-click memory to the next case.
  ~AnimationSetsDialog() override { input::ResetInput(); }

  // Runs the dialog through the command with the actions; the command ends
  // with 0 whatever the dialog's end.
  void RunDialog(const std::function<std::wstring(HWND)>& actions) {
    EXPECT_EQ(COrvexCommand::success, RunInteractive(command, actions));
  }

  CMarloAnimationCmd command;
};

// ---- What the dialog shows

TEST_F(AnimationSetsDialog, ShowsEverySetInOrderWithTheActiveOneSelectedAndMarked) {
  MakeSets({L"Walk", L"Run", L"Jump"});
  Activate(L"Run");
  std::wstring caption;
  std::vector<std::wstring> rows;
  std::vector<int> marked;
  std::vector<int> selected;
  std::vector<DWORD> data;
  RunDialog([&](HWND dialog) {
    wchar_t text[64] = {};
    GetWindowTextW(dialog, text, 64);
    caption = text;
    rows = Rows(dialog);
    marked = Marked(dialog);
    selected = Selected(dialog);
    for (int i = 0; i < Count(List(dialog)); ++i) {
      LVITEMW item{};
      item.mask = LVIF_PARAM;
      item.iItem = i;
      SendMessageW(List(dialog), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      data.push_back(static_cast<DWORD>(item.lParam));
    }
    return L"Cancel";
  });
  EXPECT_EQ(L"Marlo Animation Sets", caption);
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", L"Run", L"Jump"}), rows);
  EXPECT_EQ(std::vector<int>{1}, marked);
  EXPECT_EQ(std::vector<int>{1}, selected);
  // Each row's item data is the CRC-32 of its set's id.
  ASSERT_EQ(3u, data.size());
  EXPECT_EQ(ZVKUuidCrc(IdOf(L"Walk")), data[0]);
  EXPECT_EQ(ZVKUuidCrc(IdOf(L"Run")), data[1]);
  EXPECT_EQ(ZVKUuidCrc(IdOf(L"Jump")), data[2]);
}

TEST_F(AnimationSetsDialog, ButtonsFollowTheSelectionAndTheNumberOfRows) {
  struct Case {
    std::vector<std::wstring> sets;
    // The row selected by the person; -1 leaves none selected.
    int select;
    bool rename, duplicate, remove, activate;
  };
  const Case cases[] = {
      {{L"Walk"}, 0, true, true, false, true},
      {{L"Walk"}, -1, false, false, false, false},
      {{L"Walk", L"Run"}, 1, true, true, true, true},
      {{L"Walk", L"Run"}, -1, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sets.size() << " sets, row " << c.select);
    MakeSets(c.sets);
    bool rename = false, duplicate = false, remove = false, activate = false, add = false;
    RunDialog([&](HWND dialog) {
      Select(dialog, c.select);
      rename = Enabled(dialog, Dlg::kRenameButton);
      duplicate = Enabled(dialog, Dlg::kDuplicateButton);
      remove = Enabled(dialog, Dlg::kDeleteButton);
      activate = Enabled(dialog, Dlg::kSetActiveButton);
      add = Enabled(dialog, Dlg::kNewButton);
      return L"Cancel";
    });
    EXPECT_EQ(c.rename, rename);
    EXPECT_EQ(c.duplicate, duplicate);
    EXPECT_EQ(c.remove, remove);
    EXPECT_EQ(c.activate, activate);
    EXPECT_TRUE(add);
  }
}

// ---- New and Duplicate

TEST_F(AnimationSetsDialog, NewTakesTheNextFreeNumberAndTheCounterAdvancesByOnePerNew) {
  const std::wstring animation = Text(9309);
  MakeSets({L"Walk", animation + L" 3", animation + L" 4"});
  // The counter gives 3 next, which is taken, and so is 4.
  for (int i = 0; i < 2; ++i) NextAnimationSetNumber();
  std::vector<std::wstring> rows;
  std::vector<int> selected;
  RunDialog([&](HWND dialog) {
    Click(dialog, Dlg::kNewButton);
    selected = Selected(dialog);
    Click(dialog, Dlg::kNewButton);
    rows = Rows(dialog);
    return L"OK";
  });
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", animation + L" 3", animation + L" 4",
                                       animation + L" 5", animation + L" 6"}),
            rows);
  // The new set's row is selected; the active set stays.
  EXPECT_EQ(std::vector<int>{3}, selected);
  EXPECT_EQ(L"Walk", ActiveName());
  EXPECT_EQ(rows, Names());
  // Two News raised the counter by two: it gives 5 next.
  EXPECT_EQ(5, NextAnimationSetNumber());
}

TEST_F(AnimationSetsDialog, DuplicatesAreNamedCopyThenNumberedAndKeepTheSetsData) {
  MakeSets({L"Walk", L"Run"});
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->AnimationProperties()->SetStopTick(240);
  }
  const std::wstring copy = L"Walk - " + Text(9310);
  std::vector<std::wstring> rows;
  std::vector<int> selected;
  RunDialog([&](HWND dialog) {
    Select(dialog, 0);
    Click(dialog, Dlg::kDuplicateButton);
    Select(dialog, 0);
    Click(dialog, Dlg::kDuplicateButton);
    selected = Selected(dialog);
    rows = Rows(dialog);
    return L"OK";
  });
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", L"Run", copy, copy + L" (2)"}), rows);
  EXPECT_EQ(std::vector<int>{3}, selected);
  EXPECT_EQ(rows, Names());
  // The copy holds the set's document data.
  Activate(copy + L" (2)");
  Marlo2SDK::CMarloDocument document;
  EXPECT_EQ(240, document.DocumentProperties()->AnimationProperties()->StopTick());
}

// ---- Renames

TEST_F(AnimationSetsDialog, TheRenameButtonRefusesEmptyAndTakenNamesAndAsksAgainWithWhatWasTyped) {
  MakeSets({L"Walk", L"Run"});
  // What each opening of the string dialog showed: caption, prompt, text.
  std::vector<std::vector<std::wstring>> openings;
  const auto answer = [&openings](std::wstring typed) {
    return [&openings, typed](HWND edit) {
      wchar_t caption[64] = {}, prompt[64] = {}, text[64] = {};
      GetWindowTextW(edit, caption, 64);
      GetWindowTextW(GetDlgItem(edit, CMarloStringEditDlg::kPrompt), prompt, 64);
      GetWindowTextW(GetDlgItem(edit, CMarloStringEditDlg::kEdit), text, 64);
      openings.push_back({caption, prompt, text});
      SetWindowTextW(GetDlgItem(edit, CMarloStringEditDlg::kEdit), typed.c_str());
      return std::wstring(L"OK");
    };
  };
  std::vector<std::wstring> rows;
  RunDialog([&](HWND dialog) {
    Select(dialog, 1);
    // Empty, another set's name in other letter case, then its own name in
    // other letter case, which is taken.
    orvex::QueueUserDialogActions(answer(L""));
    orvex::QueueUserTextAnswer(L"OK");
    orvex::QueueUserDialogActions(answer(L"walk"));
    orvex::QueueUserTextAnswer(L"OK");
    orvex::QueueUserDialogActions(answer(L"RUN"));
    Click(dialog, Dlg::kRenameButton);
    rows = Rows(dialog);
    // Cancel in the string dialog renames nothing.
    orvex::QueueUserTextAnswer(L"Cancel");
    Click(dialog, Dlg::kRenameButton);
    return L"OK";
  });
  const std::wstring caption = Text(9301);
  const std::wstring prompt = Text(9302);
  EXPECT_EQ((std::vector<std::vector<std::wstring>>{
                {caption, prompt, L"Run"}, {caption, prompt, L""}, {caption, prompt, L"walk"}}),
            openings);
  EXPECT_EQ((std::vector<std::wstring>{Text(9303), Text(9304)}),
            Asked(orvex::UserQuestionKind::MessageBox));
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", L"RUN"}), rows);
  EXPECT_EQ(rows, Names());
}

TEST_F(AnimationSetsDialog, RenamingInPlaceIgnoresACaseChangeAndRefusesEmptyAndTakenNames) {
  struct Case {
    const wchar_t* typed;
    // The message shown (0 for none) and the names afterwards.
    int message;
    std::vector<std::wstring> names;
  };
  const Case cases[] = {
      {L"Sprint", 0, {L"Walk", L"Sprint"}},
      {L"RUN", 0, {L"Walk", L"Run"}},
      {L"", 9303, {L"Walk", L"Run"}},
      {L"WALK", 9304, {L"Walk", L"Run"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
    MakeSets({L"Walk", L"Run"});
    std::vector<std::wstring> rows;
    std::vector<int> selected;
    RunDialog([&](HWND dialog) {
      RenameInPlace(dialog, 1, c.typed);
      rows = Rows(dialog);
      selected = Selected(dialog);
      return L"OK";
    });
    EXPECT_EQ(c.names, rows);
    EXPECT_EQ(c.names, Names());
    const std::vector<std::wstring> messages = Asked(orvex::UserQuestionKind::MessageBox);
    if (c.message == 0) {
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_EQ(std::vector<std::wstring>{Text(c.message)}, messages);
    }
    // A rename selects the renamed row again.
    if (c.names[1] != L"Run") {
      EXPECT_EQ(std::vector<int>{1}, selected);
    }
  }
}

TEST_F(AnimationSetsDialog, TheListsOwnLabelEditRenamesTheSameWay) {
  MakeSets({L"Walk", L"Run"});
  std::vector<std::wstring> rows;
  RunDialog([&](HWND dialog) {
    const HWND editor = reinterpret_cast<HWND>(SendMessageW(List(dialog), LVM_EDITLABELW, 0, 0));
    EXPECT_NE(nullptr, editor);
    SetWindowTextW(editor, L"Stroll");
    SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageW(editor, WM_CHAR, VK_RETURN, 0);
    Pump();
    rows = Rows(dialog);
    return L"OK";
  });
  EXPECT_EQ((std::vector<std::wstring>{L"Stroll", L"Run"}), rows);
  EXPECT_EQ(rows, Names());
}

// ---- The context menu and the marker

TEST_F(AnimationSetsDialog, TheContextMenuOffersByRowAndActsOnTheRowHit) {
  using M = Dlg::eMenuCommand;
  MakeSets({L"Walk"});
  std::vector<int> offeredAlone;
  std::vector<int> offeredOnActive;
  std::vector<int> offeredOnOther;
  std::vector<int> offeredOffRows = {-1};
  std::vector<std::wstring> rows;
  RunDialog([&](HWND dialog) {
    // One set, the active one: neither Set active nor Delete.
    ContextMenu(dialog, OnLabel(List(dialog), 0), 0);
    offeredAlone = LastMenuChoices();
    Click(dialog, Dlg::kNewButton);
    // At once on the same row: a double click, which opens the menu too.
    ContextMenu(dialog, OnLabel(List(dialog), 0), 0);
    offeredOnActive = LastMenuChoices();
    // Duplicate the row hit, not the one selected before: the right press
    // selects the row it hits.
    Select(dialog, 0);
    ContextMenu(dialog, OnLabel(List(dialog), 1), M::kMenuDuplicate);
    offeredOnOther = LastMenuChoices();
    // Below the rows: no menu.
    const std::size_t asked = orvex::UserInputLog().size();
    RECT client{};
    GetClientRect(List(dialog), &client);
    ContextMenu(dialog, input::OnWindow(List(dialog), 5, client.bottom - 3), 0);
    if (orvex::UserInputLog().size() == asked) offeredOffRows.clear();
    orvex::ResetUserInput();
    ContextMenu(dialog, OnLabel(List(dialog), 2), M::kMenuSetActive);
    ContextMenu(dialog, OnLabel(List(dialog), 0), M::kMenuDelete);
    rows = Rows(dialog);
    return L"OK";
  });
  EXPECT_EQ((std::vector<int>{M::kMenuRename, M::kMenuDuplicate}), offeredAlone);
  EXPECT_EQ((std::vector<int>{M::kMenuRename, M::kMenuDuplicate, M::kMenuDelete}), offeredOnActive);
  EXPECT_EQ(
      (std::vector<int>{M::kMenuSetActive, M::kMenuRename, M::kMenuDuplicate, M::kMenuDelete}),
      offeredOnOther);
  EXPECT_TRUE(offeredOffRows.empty());
  const std::wstring added = Text(9309) + L" 1";
  const std::wstring copy = added + L" - " + Text(9310);
  // The copy was made active, then Walk deleted.
  EXPECT_EQ((std::vector<std::wstring>{added, copy}), rows);
  EXPECT_EQ(rows, Names());
  EXPECT_EQ(copy, ActiveName());
}

TEST_F(AnimationSetsDialog, AClickOnARowsMarkerPlaceActivatesItsSet) {
  MakeSets({L"Walk", L"Run"});
  std::vector<int> markedAfterActive;
  std::vector<int> markedAfterOther;
  std::vector<int> markedAfterLabel;
  RunDialog([&](HWND dialog) {
    input::Click(OnStateIcon(List(dialog), 0));
    Pump();
    markedAfterActive = Marked(dialog);
    input::Click(OnStateIcon(List(dialog), 1));
    Pump();
    markedAfterOther = Marked(dialog);
    // A click on a label only selects.
    input::Click(OnLabel(List(dialog), 0));
    Pump();
    markedAfterLabel = Marked(dialog);
    return L"OK";
  });
  input::ResetInput();
  EXPECT_EQ(std::vector<int>{0}, markedAfterActive);
  EXPECT_EQ(std::vector<int>{1}, markedAfterOther);
  EXPECT_EQ(std::vector<int>{1}, markedAfterLabel);
  EXPECT_EQ(L"Run", ActiveName());
}

// ---- Cancel and OK

TEST_F(AnimationSetsDialog, CancelLeavesTheSetsAsTheyWereAndOkKeepsEveryChange) {
  const auto edit = [](HWND dialog) {
    Click(dialog, Dlg::kNewButton);
    Select(dialog, 0);
    Click(dialog, Dlg::kDuplicateButton);
    RenameInPlace(dialog, 1, L"Sprint");
    Select(dialog, 2);
    Click(dialog, Dlg::kSetActiveButton);
    Select(dialog, 0);
    Click(dialog, Dlg::kDeleteButton);
  };
  MakeSets({L"Walk", L"Run"});
  const std::wstring copy = L"Walk - " + Text(9310);
  std::vector<std::wstring> shown;
  RunDialog([&](HWND dialog) {
    edit(dialog);
    shown = Rows(dialog);
    return L"Cancel";
  });
  EXPECT_EQ((std::vector<std::wstring>{L"Sprint", Text(9309) + L" 1", copy}), shown);
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", L"Run"}), Names());
  EXPECT_EQ(L"Walk", ActiveName());

  // The counter went on: this New takes 2.
  RunDialog([&](HWND dialog) {
    edit(dialog);
    return L"OK";
  });
  EXPECT_EQ((std::vector<std::wstring>{L"Sprint", Text(9309) + L" 2", copy}), Names());
  EXPECT_EQ(Text(9309) + L" 2", ActiveName());
}

TEST_F(AnimationSetsDialog, OkIsOneUndoStepAndCancelLeavesNone) {
  MakeSets({L"Walk", L"Run"});
  host.Doc().ClearUndoRecords();
  const auto edit = [](HWND dialog) {
    Select(dialog, 1);
    Click(dialog, Dlg::kSetActiveButton);
    Click(dialog, Dlg::kNewButton);
    Select(dialog, 0);
    Click(dialog, Dlg::kDuplicateButton);
  };
  RunDialog([&](HWND dialog) {
    edit(dialog);
    return L"Cancel";
  });
  EXPECT_EQ(0, host.Doc().UndoRecordCount());
  RunDialog([&](HWND dialog) {
    edit(dialog);
    return L"OK";
  });
  EXPECT_EQ(4u, Names().size());
  EXPECT_EQ(1, host.Doc().UndoRecordCount());
  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", L"Run"}), Names());
  EXPECT_EQ(L"Walk", ActiveName());
}

// ---- The list's command notice

TEST_F(AnimationSetsDialog, AListCommandOnTheRowLastSelectedOpensTheInPlaceEditor) {
  MakeSets({L"Walk", L"Run"});
  std::vector<bool> editorOpen;
  RunDialog([&](HWND dialog) {
    const auto notice = [dialog] {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kSetList, 1),
                   reinterpret_cast<LPARAM>(List(dialog)));
      return GetDlgItem(List(dialog), Dlg::kInPlaceEditor) != nullptr;
    };
    // The active row is the last selected: a notice opens the editor on it.
    editorOpen.push_back(notice());
    SendMessageW(GetDlgItem(List(dialog), Dlg::kInPlaceEditor), WM_CHAR, VK_ESCAPE, 0);
    // Another row is remembered first, then edited.
    Select(dialog, 1);
    editorOpen.push_back(notice());
    editorOpen.push_back(notice());
    const HWND editor = GetDlgItem(List(dialog), Dlg::kInPlaceEditor);
    SetWindowTextW(editor, L"Sprint");
    SendMessageW(editor, WM_CHAR, VK_RETURN, 0);
    return L"OK";
  });
  EXPECT_EQ((std::vector<bool>{true, false, true}), editorOpen);
  EXPECT_EQ((std::vector<std::wstring>{L"Walk", L"Sprint"}), Names());
}

TEST_F(AnimationSetsDialog, HelpOpensTheAnimationSetsTopic) {
  // The help file where the install folder of the case's own has it; the
  // texts are read before the folder moves.
  MakeSets({L"Walk"});
  const orvex::testing::ScopedTempFolder install("animation-sets-help");
  ASSERT_TRUE(marloui_testing::InstallHelpFileIn(install.Path()));
  // Help is shown on the command line here.
  static std::wstring printed;
  printed.clear();
  orvex::SetCommandLineWriter([](const wchar_t* text) { printed += text; });
  RunDialog([](HWND dialog) {
    Click(dialog, 9);
    return L"Cancel";
  });
  orvex::SetCommandLineWriter(nullptr);
  const std::wstring topic = L"::/animation_manager.htm#MarloAnimationSets_command\n";
  ASSERT_GE(printed.size(), topic.size()) << printed;
  EXPECT_EQ(topic, printed.substr(printed.size() - topic.size()));
}

// ---- Its picture

TEST_F(AnimationSetsDialog, APictureShowsTheSetsWithTheMarkerOnTheActiveRowOnly) {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::absolute(named)
                                     : std::filesystem::path(::testing::TempDir()) / "sets";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "animation-sets-dialog.png";
  std::filesystem::remove(file);
  MakeSets({L"Walk", L"Run", L"Jump"});
  Activate(L"Run");
  // Where each row's marker place lies in the picture (the window's frame
  // included).
  std::vector<RECT> places;
  RunDialog([&](HWND dialog) {
    RECT window{};
    GetWindowRect(dialog, &window);
    for (int i = 0; i < 3; ++i) {
      const POINT at = OnStateIcon(List(dialog), i);
      places.push_back({at.x - window.left - 8, at.y - window.top - 6, at.x - window.left + 8,
                        at.y - window.top + 6});
    }
    EXPECT_TRUE(orvex::CaptureWindowToPng(dialog, file.wstring()));
    return L"OK";
  });
  std::cout << "animation sets dialog: " << file.string() << "\n";
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(file.string(), image, &error)) << error;
  const auto greenIn = [&image](const RECT& place) {
    int green = 0;
    for (int y = place.top; y < place.bottom; ++y) {
      for (int x = place.left; x < place.right; ++x) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        const unsigned char* p =
            &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels];
        if (p[1] > 110 && p[0] < 90 && p[2] < 110) ++green;
      }
    }
    return green;
  };
  ASSERT_EQ(3u, places.size());
  EXPECT_EQ(0, greenIn(places[0]));
  EXPECT_GT(greenIn(places[1]), 10);
  EXPECT_EQ(0, greenIn(places[2]));
}

}  // namespace
