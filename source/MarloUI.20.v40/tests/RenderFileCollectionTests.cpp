// The batch list of model files: which items are usable, the registry value
// written only when the manager ends, the "Files To Render" dialog with its
// bar, browse button and Render, and the batch itself: each usable model
// opened and rendered with its own stored settings, the person's unsaved
// document asked about once.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <gtest/gtest.h>
#include <mfc/AfxModuleState.h>
#include <win32/ImageFiles.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "UiManagerFixture.h"
#include "ZVKRegistryKey.h"
#include "controls/CMarloListBoxExBuddy.h"
#include "dialogs/CMarloRenderFileCollectionDlg.h"
#include "render/CMarloRenderFileCollection.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::kProductKey;
using marloui_testing::UiManagerTest;

constexpr const wchar_t* kListValue = L"RenderAnimationFileCollection";

// Removes the value under the product key of the root.
void DeleteProductValue(HKEY root, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, marloui_testing::kProductKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

std::wstring StoredList() {
  CZVKString text;
  if (!ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kProductKey, kListValue, text))
    return L"<none>";
  return text.AsWide();
}

void StoreList(const std::wstring& text) {
  ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kProductKey, kListValue,
                                          CZVKString(text.c_str())));
}

// The usable items in the order the collection hands them out.
std::vector<std::wstring> UsableItems(CMarloRenderFileCollection& collection) {
  std::vector<std::wstring> items;
  CZVKString path;
  for (bool more = collection.FirstModelFile(path); more; more = collection.NextModelFile(path))
    items.push_back(path.AsWide());
  return items;
}

std::vector<std::wstring> ListLines(HWND dialog) {
  HWND list = GetDlgItem(dialog, CMarloRenderFileCollectionDlg::kFileList);
  std::vector<std::wstring> lines;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[1024] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

CMarloRenderFileCollectionDlg& DialogOf(HWND dialog) {
  return *dynamic_cast<CMarloRenderFileCollectionDlg*>(CWnd::FromHandlePermanent(dialog));
}

// The folder with the Part's models: a.kmf and c.KMF exist, b.txt exists but
// is no model, missing.kmf does not exist.
class RenderFileCollection : public UiManagerTest {
 protected:
  RenderFileCollection() {
    for (const char* name : {"a.kmf", "b.txt", "c.KMF"}) std::ofstream(folder.Path() / name) << "x";
  }
  std::wstring Path(const char* name) const { return folder.Wide(name); }
  // "a.kmf;missing.kmf;b.txt;c.KMF" in the folder.
  std::wstring PartsList() const {
    return Path("a.kmf") + L";" + Path("missing.kmf") + L";" + Path("b.txt") + L";" +
           Path("c.KMF");
  }
  CMarloRenderFileCollection& Collection() { return *MarloUI().RenderFileCollection(); }

  orvex::testing::ScopedTempFolder folder{"batch-list"};
};

TEST_F(RenderFileCollection, UsableItemsAreExistingModelFilesWithoutQuotesOrControlCharacters) {
  for (const char* name : {"q\"uote.kmf", "tab\t.kmf", "line\n.kmf", "del\x7f.kmf", "noext",
                           "kmf", "dot.kmf.bak", "plain.Kmf", "with blank.kmf"})
    std::ofstream(folder.Path() / name) << "x";
  fs::create_directory(folder.Path() / "folder.kmf");
  struct Case {
    const char* name;
    bool usable;
  };
  const Case cases[] = {
      {"a.kmf", true},        {"c.KMF", true},         {"plain.Kmf", true},
      {"with blank.kmf", true}, {"missing.kmf", false}, {"b.txt", false},
      {"noext", false},       {"kmf", false},          {"dot.kmf.bak", false},
      {"folder.kmf", false},  {"q\"uote.kmf", false},  {"tab\t.kmf", false},
      {"line\n.kmf", false},  {"del\x7f.kmf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.usable, CMarloRenderFileCollection::IsUsableModelFile(Path(c.name).c_str()));
  }
  EXPECT_FALSE(CMarloRenderFileCollection::IsUsableModelFile(L""));
  EXPECT_FALSE(CMarloRenderFileCollection::IsUsableModelFile(nullptr));
}

TEST_F(RenderFileCollection, TheListIsReadAtTheStartAndWrittenOnlyWhenTheManagerEnds) {
  // The manager of the fixture made its list before the value was there.
  MarloUI().Shutdown();
  StoreList(PartsList());
  ASSERT_TRUE(MarloUI().Initialize());

  EXPECT_EQ(PartsList(), Collection().Text().AsWide());
  EXPECT_EQ((std::vector<std::wstring>{Path("a.kmf"), Path("c.KMF")}), UsableItems(Collection()));
  // Read again from the start.
  EXPECT_EQ(2u, UsableItems(Collection()).size());

  Collection().SetText(Path("c.KMF").c_str());
  EXPECT_EQ(PartsList(), StoredList());
  MarloUI().Shutdown();
  EXPECT_EQ(Path("c.KMF"), StoredList());
  ASSERT_TRUE(MarloUI().Initialize());
  EXPECT_EQ(Path("c.KMF"), Collection().Text().AsWide());
}

TEST_F(RenderFileCollection, AMissingOrEmptyValueIsAnEmptyList) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    MarloUI().Shutdown();
    if (stored) {
      StoreList(L"");
    } else {
      DeleteProductValue(HKEY_CURRENT_USER, kListValue);
    }
    ASSERT_TRUE(MarloUI().Initialize());
    CZVKString path = L"poison";
    EXPECT_FALSE(Collection().FirstModelFile(path));
    EXPECT_EQ(0, Collection().Text().Length());
    EXPECT_TRUE(Collection().RenderAll());
  }
}

// ---- The dialog

TEST_F(RenderFileCollection, TheDialogShowsTheUsableFilesUnderItsBarAndCancelChangesNothing) {
  Collection().SetText(PartsList().c_str());
  fs::create_directories(MARLOUI_LOOK_DIR);
  const fs::path picture = fs::path(MARLOUI_LOOK_DIR) / "files-to-render.png";
  fs::remove(picture);
  std::vector<std::wstring> shown;
  std::wstring caption;
  bool barServesList = false;
  bool singleSelection = false;
  orvex::QueueUserTextAnswer(L"<capture " + picture.wstring() + L">");
  orvex::QueueUserDialogActions([&](HWND dialog) {
    shown = ListLines(dialog);
    wchar_t text[64] = {};
    GetWindowTextW(dialog, text, 64);
    caption = text;
    CMarloRenderFileCollectionDlg& d = DialogOf(dialog);
    barServesList = CWnd::FromHandlePermanent(GetDlgItem(dialog, 1260)) == &d.ToolBar() &&
                    d.ToolBar().m_listBox == &d.FileList() &&
                    d.ToolBar().Collection() == &Collection();
    // The template's list keeps one selection whatever styles the editable
    // list adds (LB_SETCURSEL fails on a list of several), and has the
    // browse button.
    singleSelection = d.FileList().SetCurSel(1) != LB_ERR && d.FileList().GetCurSel() == 1 &&
                      d.FileList().HasBrowseButton();
    // A line added and then cancelled.
    d.FileList().AddString(Path("c.KMF").c_str());
    return std::wstring(L"Cancel");
  });
  EXPECT_FALSE(RunRenderFileCollectionDialog(Collection()));
  EXPECT_EQ(L"Files To Render", caption);
  EXPECT_EQ((std::vector<std::wstring>{Path("a.kmf"), Path("c.KMF")}), shown);
  EXPECT_TRUE(barServesList);
  EXPECT_TRUE(singleSelection);
  EXPECT_EQ(PartsList(), Collection().Text().AsWide());

  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture.string(), image, &error)) << error;
  EXPECT_GT(image.width, 300);
  EXPECT_GT(image.height, 100);
}

TEST_F(RenderFileCollection, RenderKeepsTheShownLinesInOrderEachOnceWithoutRegardToCase) {
  Collection().SetText(PartsList().c_str());
  std::ofstream(folder.Path() / "A.KMF") << "x";
  orvex::QueueUserDialogActions([&](HWND dialog) {
    CMarloFileListBox& list = DialogOf(dialog).FileList();
    list.AddString(Path("A.KMF").c_str());
    list.AddString(Path("b.txt").c_str());
    list.AddString(L"");
    return std::wstring(L"Render");
  });
  EXPECT_TRUE(RunRenderFileCollectionDialog(Collection()));
  // The hidden items went, the case twin of a.kmf too; a line typed by the
  // person stays even when it is no model file.
  EXPECT_EQ(Path("a.kmf") + L";" + Path("c.KMF") + L";" + Path("b.txt"),
            Collection().Text().AsWide());
  // Stored when the manager ends, not now.
  EXPECT_EQ(L"<none>", StoredList());
}

TEST_F(RenderFileCollection, BrowseStartsAtTheItemAndPutsTheChosenModelIntoTheEditor) {
  Collection().SetText(Path("a.kmf").c_str());
  struct Case {
    const char* name;
    std::wstring answer;  // empty: the file dialog is cancelled
    std::wstring expectedEditor;
  };
  const Case cases[] = {
      {"chosen", Path("c.KMF"), Path("c.KMF")},
      {"cancelled", L"", Path("a.kmf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    std::wstring editorText;
    orvex::QueueUserDialogActions([&](HWND dialog) {
      CMarloFileListBox& list = DialogOf(dialog).FileList();
      list.BeginEdit(0);
      list.OnBrowse(0);
      CString text;
      list.m_editor->GetWindowText(text);
      editorText = text.GetString();
      list.EndEdit(false);
      return std::wstring(L"Render");
    });
    if (!c.answer.empty()) orvex::QueueUserTextAnswer(c.answer);
    EXPECT_TRUE(RunRenderFileCollectionDialog(Collection()));
    EXPECT_EQ(c.expectedEditor, editorText);
    EXPECT_EQ(c.expectedEditor, std::wstring(Collection().Text().AsWide()));
    bool asked = false;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.kind != orvex::UserQuestionKind::OpenFile) continue;
      asked = true;
      EXPECT_EQ(Path("a.kmf"), record.question.text);
    }
    EXPECT_TRUE(asked);
    Collection().SetText(Path("a.kmf").c_str());
  }
}

TEST_F(RenderFileCollection, RenderDuringAnEditTakesTheEditorsText) {
  Collection().SetText(Path("a.kmf").c_str());
  orvex::QueueUserDialogActions([&](HWND dialog) {
    CMarloFileListBox& list = DialogOf(dialog).FileList();
    list.BeginEdit(0);
    list.m_editor->SetWindowText(Path("c.KMF").c_str());
    return std::wstring(L"Render");
  });
  EXPECT_TRUE(RunRenderFileCollectionDialog(Collection()));
  EXPECT_EQ(Path("c.KMF"), std::wstring(Collection().Text().AsWide()));
}

// Enter and Escape typed in the list's editor end the edit and stay there:
// the dialog's own Enter (Render, its default button) and Escape (Cancel)
// never see them.
TEST_F(RenderFileCollection, EnterAndEscapeInTheEditorEndTheEditAndLeaveTheDialogOpen) {
  Collection().SetText((Path("a.kmf") + L";" + Path("c.KMF")).c_str());
  struct Step {
    const char* name;
    int key;
    std::vector<std::wstring> lines;
  };
  const std::wstring typed = folder.Wide("typed.kmf");
  const Step steps[] = {
      {"Enter takes the text", VK_RETURN, {typed, Path("c.KMF")}},
      {"Escape keeps it", VK_ESCAPE, {typed, Path("c.KMF")}},
  };
  std::vector<std::vector<std::wstring>> lines;
  std::vector<bool> editing;
  std::vector<bool> open;
  std::vector<std::wstring> stored;
  orvex::QueueUserDialogActions([&](HWND dialog) {
    CMarloFileListBox& list = DialogOf(dialog).FileList();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      list.SetCurSel(0);
      list.SetFocus();
      orvex::input::TypeKey(VK_F2);
      orvex::PumpPendingMessages();
      EXPECT_TRUE(list.IsEditing());
      orvex::input::TypeText(step.key == VK_RETURN ? typed : std::wstring(L"thrown away"));
      orvex::input::TypeKey(step.key);
      orvex::PumpPendingMessages();
      lines.push_back(ListLines(dialog));
      editing.push_back(list.IsEditing());
      open.push_back(IsWindowVisible(dialog) != FALSE);
      stored.push_back(Collection().Text().AsWide());
    }
    return std::wstring(L"Render");
  });
  EXPECT_TRUE(RunRenderFileCollectionDialog(Collection()));
  ASSERT_EQ(std::size(steps), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    EXPECT_EQ(steps[i].lines, lines[i]);
    EXPECT_FALSE(editing[i]);
    EXPECT_TRUE(open[i]);
    EXPECT_EQ(Path("a.kmf") + L";" + Path("c.KMF"), stored[i]) << "nothing rendered yet";
  }
  EXPECT_EQ(typed + L";" + Path("c.KMF"), std::wstring(Collection().Text().AsWide()));
}

TEST_F(RenderFileCollection, TheBarsTooltipsAreTheLocalisedTextsInAZeroFilledBuffer) {
  CMarloListBoxExBuddy bar;
  const wchar_t* expected[] = {L"New (Ins)", L"Delete (Del)", L"Move Up (Alt-Up)",
                               L"Move Down (Alt-Dn)", L"", L""};
  const int buttons[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(buttons[i]);
    wchar_t text[80];
    std::wmemset(text, L'#', 80);
    bar.GetTooltipText(buttons[i], text);
    EXPECT_STREQ(expected[i], text);
    EXPECT_TRUE(std::all_of(text + std::wcslen(text), text + 80, [](wchar_t c) { return c == 0; }));
  }
}

// ---- The batch

// Records the file of the active document at each render's start.
class RenderedFiles : public Marlo2SDK::CMarloEventSink {
 public:
  RenderedFiles() { RegisterSink(true); }
  ~RenderedFiles() override { RegisterSink(false); }
  void OnRenderAnimationWillStart() override {
    files.push_back(ActiveFile());
  }
  void OnAnimationFrameWritten(const wchar_t*, const int&, const double&) override {
    frames.push_back(ActiveFile());
  }
  static fs::path ActiveFile() {
    return fs::path(OrvexApp().ActiveDoc()->GetPathName().GetString()).filename();
  }
  std::vector<fs::path> files;
  // The model active at each frame written.
  std::vector<fs::path> frames;
};

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RenderBatch : public RenderFileCollection {
 protected:
  RenderBatch() {
    // The host's document saved as each model, each rendering two frames.
    // (That each model renders with its own stored settings is shown by the
    // batch run as a process: here the core is no loaded plug-in and keeps
    // one set of settings.)
    for (const char* name : {"a.kmf", "c.KMF"}) SaveModel(name);
    ClearDocument();
  }

  void SaveModel(const char* name) {
    const fs::path out = frames.Path();
    {
      Marlo2SDK::CMarloDocument document;
      Marlo2SDK::IMarloAnimationProperties& p =
          *document.DocumentProperties()->AnimationProperties();
      p.SetOutputPath(out.wstring().c_str());
      p.SetFilename(L"frame");
      p.SetImageTypeString(L"PNG");
      p.SetRenderer(XG_nil_uuid);
      p.SetWidth(32);
      p.SetHeight(18);
      p.SetStartTick(0);
      p.SetStopTick(99);
      p.SetFramesToRender(2);
      p.SetFrameChoice(1);
      p.SetFrameSuffix(0);
      p.SetOverwriteFiles(true);
      p.SetCreateVideo(false);
      p.SetLoopable(false);
    }
    ASSERT_EQ(COrvexApp::script_success,
              OrvexApp().RunScriptEx((L"-_SaveAs \"" + Path(name) + L"\" ").c_str(), 0));
  }
  // The person's document: a new one without a file.
  void ClearDocument() {
    // A render may leave the model it rendered changed.
    OrvexApp().ActiveDoc()->SetModifiedFlag(false);
    ASSERT_EQ(COrvexApp::script_success, OrvexApp().RunScriptEx(L"-_New ", 0));
  }
  std::vector<std::string> Frames() const { return Files(frames.Path()); }

  orvex::testing::ScopedTempFolder frames{"batch-frames"};
};

TEST_F(RenderBatch, ThePartsListOpensAndRendersItsTwoModels) {
  Collection().SetText(PartsList().c_str());
  RenderedFiles rendered;
  EXPECT_TRUE(Collection().RenderAll());
  EXPECT_EQ((std::vector<fs::path>{"a.kmf", "c.KMF"}), rendered.files);
  EXPECT_EQ((std::vector<fs::path>{"a.kmf", "a.kmf", "c.KMF", "c.KMF"}), rendered.frames);
  EXPECT_EQ((std::vector<std::string>{"frame_0.PNG", "frame_1.PNG"}), Frames());
  // Nothing was asked: the new document had no changes.
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

TEST_F(RenderBatch, AnItemThatCannotBeOpenedIsSkippedAndTheOthersRendered) {
  // A file that looks like a model but is not one.
  std::ofstream(folder.Path() / "broken.kmf") << "not a model";
  Collection().SetText((Path("broken.kmf") + L";" + Path("c.KMF")).c_str());
  RenderedFiles rendered;
  EXPECT_TRUE(Collection().RenderAll());
  EXPECT_EQ((std::vector<fs::path>{"c.KMF"}), rendered.files);
}

TEST_F(RenderBatch, TheDocumentsTheBatchOpenedAreLeftWithoutAQuestion) {
  Collection().SetText((Path("a.kmf") + L";" + Path("c.KMF")).c_str());
  // The first model comes back changed from its render.
  class MarkModified : public Marlo2SDK::CMarloEventSink {
   public:
    MarkModified() { RegisterSink(true); }
    ~MarkModified() override { RegisterSink(false); }
    void OnRenderAnimationWillStart() override { OrvexApp().ActiveDoc()->SetModifiedFlag(true); }
  } mark;
  RenderedFiles rendered;
  EXPECT_TRUE(Collection().RenderAll());
  EXPECT_EQ(2u, rendered.files.size());
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

TEST_F(RenderBatch, TheUnsavedDocumentAtTheStartIsAskedAboutOnce) {
  struct Case {
    const char* name;
    bool hasFile;
    std::vector<std::wstring> answers;
    bool result;
    std::vector<fs::path> rendered;
    bool saved;
  };
  const std::vector<fs::path> both = {"a.kmf", "c.KMF"};
  const Case cases[] = {
      {"Yes saves it first", true, {L"Yes"}, true, both, true},
      {"No goes on without saving", true, {L"No"}, true, both, false},
      {"Cancel ends the batch", true, {L"Cancel"}, false, {}, false},
      {"unanswered is Cancel", true, {}, false, {}, false},
      // The host asks for a name; none given, nothing is saved and nothing
      // rendered.
      {"Yes without a file and no name given", false, {L"Yes"}, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    ClearDocument();
    const fs::path own = folder.Path() / "own.kmf";
    fs::remove(own);
    if (c.hasFile) {
      ASSERT_EQ(COrvexApp::script_success,
                OrvexApp().RunScriptEx((L"-_SaveAs \"" + own.wstring() + L"\" ").c_str(), 0));
    }
    const auto sizeBefore = c.hasFile ? fs::file_size(own) : 0;
    host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"unsaved");
    COrvexDoc* person = OrvexApp().ActiveDoc();
    ASSERT_TRUE(person->IsModified());
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);

    Collection().SetText((Path("a.kmf") + L";" + Path("c.KMF")).c_str());
    RenderedFiles rendered;
    EXPECT_EQ(c.result, Collection().RenderAll());
    EXPECT_EQ(c.rendered, rendered.files);

    int questions = 0;
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.kind != orvex::UserQuestionKind::MessageBox) continue;
      ++questions;
      EXPECT_EQ(MarloUI().LocalizedString(12101).AsWide(), record.question.text);
    }
    EXPECT_EQ(1, questions);
    if (c.hasFile) {
      EXPECT_EQ(c.saved, fs::file_size(own) > sizeBefore);
    }
    if (!c.result) {
      // The person's document is still there with its changes.
      EXPECT_EQ(person, OrvexApp().ActiveDoc());
      EXPECT_TRUE(person->IsModified());
      person->SetModifiedFlag(false);
    }
  }
}

}  // namespace
