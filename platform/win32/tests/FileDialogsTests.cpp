/*
 * Runs the common file and folder dialogs with scripted answers in place of a person, and checks
 * item lists that hold paths. A test first queues the texts and button answers in the order the
 * dialog will want them, then makes the dialog call and reads the path buffer, the extended error
 * or the log of questions. Queue and log live outside the tests, so the fixture resets them before
 * and after each dialog test. The item list tests queue nothing; they parse real paths from a
 * temporary folder and walk, clone and join the results.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "ScopedTempFolder.h"

namespace {

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override { orvex::ResetUserInput(); }
  void TearDown() override { orvex::ResetUserInput(); }

  // The structure points into the fixture's buffer, so it stays valid when returned by value. Two
  // structures built in one test share that buffer, and the second dialog starts with the first
  // one's path in it.
  OPENFILENAMEW Ofn(DWORD flags, LPCWSTR defExt) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFile = file_;
    ofn.nMaxFile = MAX_PATH;
    // Descriptions and patterns alternate, each ended by a null. The literal's own terminator adds
    // the second null that ends the list.
    ofn.lpstrFilter = L"Reports\0*.rep\0All\0*.*\0";
    ofn.Flags = flags;
    ofn.lpstrDefExt = defExt;
    return ofn;
  }

  wchar_t file_[MAX_PATH] = {};
};

TEST_F(FileDialogs, TheScriptedPathGetsTheDefaultExtensionAndItsParts) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* defExt;
    const wchar_t* path;
    const wchar_t* extension;
  } cases[] = {
      {L"/tmp/out/report", L"xml", L"/tmp/out/report.xml", L"xml"},
      {L"/tmp/out/report.csv", L"xml", L"/tmp/out/report.csv", L"csv"},
      {L"/tmp/out/report", L".Marloreport", L"/tmp/out/report.Marloreport", L"Marloreport"},
      {L"/tmp/out/report", nullptr, L"/tmp/out/report", L""},
  };
  // For "/tmp/out/report" with "xml" the name starts at offset 9 and the extension at 16. A typed
  // extension wins over the default, a leading dot in the default is not doubled, and without an
  // extension the offset must lead to an empty string.
  for (const Case& c : cases) {
    orvex::QueueUserTextAnswer(c.typed);
    OPENFILENAMEW ofn = Ofn(OFN_HIDEREADONLY, c.defExt);
    ASSERT_TRUE(GetSaveFileNameW(&ofn)) << c.typed;
    EXPECT_STREQ(c.path, file_);
    EXPECT_EQ(L"report", std::wstring(file_ + ofn.nFileOffset).substr(0, 6));
    EXPECT_STREQ(c.extension, file_ + ofn.nFileExtension);
  }
  EXPECT_EQ(orvex::UserQuestionKind::SaveFile, orvex::UserInputLog().front().question.kind);
}

// FALSE with an extended error of 0 is how a caller tells a cancel from a failure. The question is
// logged even though no answer was queued for it.
TEST_F(FileDialogs, UnansweredIsCancelNotFailure) {
  OPENFILENAMEW ofn = Ofn(0, nullptr);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(0u, CommDlgExtendedError());
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_FALSE(log[0].answered);
}

TEST_F(FileDialogs, OpenRequiresAnExistingFileAndSaveConfirmsReplacing) {
  orvex::testing::ScopedTempFolder folder;
  const std::wstring base = folder.Path().wstring();
  const std::wstring existing = base + L"/there.rep";
  std::ofstream(folder.Path() / "there.rep") << "x";

  // Open: a missing file is refused (the person is told) and asked again.
  orvex::QueueUserTextAnswer(base + L"/missing.rep");
  orvex::QueueUserAnswer(IDOK);
  orvex::QueueUserTextAnswer(existing);
  OPENFILENAMEW open = Ofn(OFN_FILEMUSTEXIST, L"rep");
  ASSERT_TRUE(GetOpenFileNameW(&open));
  EXPECT_EQ(existing, file_);

  // Save over an existing file: No asks again, Yes takes it.
  orvex::QueueUserTextAnswer(existing);
  orvex::QueueUserAnswer(IDNO);
  orvex::QueueUserTextAnswer(existing);
  orvex::QueueUserAnswer(IDYES);
  OPENFILENAMEW save = Ofn(OFN_OVERWRITEPROMPT, L"rep");
  ASSERT_TRUE(GetSaveFileNameW(&save));
  EXPECT_EQ(existing, file_);
  // An empty queue shows that each question was really asked: a skipped overwrite prompt would
  // leave answers behind.
  EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
}

TEST_F(FileDialogs, ABufferTooSmallFailsWithTheSizeNeeded) {
  orvex::QueueUserTextAnswer(L"/tmp/a/long/enough/name.txt");
  OPENFILENAMEW ofn = Ofn(0, nullptr);
  // Only the stated size shrinks; the real buffer still has MAX_PATH characters.
  ofn.nMaxFile = 8;
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
  // The first character carries the size needed: 27 characters of path and the terminator.
  EXPECT_EQ(28, file_[0]);
}

struct BrowseLog {
  HWND window = nullptr;
  std::wstring selected;
  std::wstring status;
};

// The last argument is the lParam of BROWSEINFOW, here the test's BrowseLog, which must outlive
// the dialog call. Each selection change overwrites the one before, so the log ends with the last
// folder selected.
int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  auto* log = reinterpret_cast<BrowseLog*>(data);
  if (message == BFFM_INITIALIZED) {
    log->window = hwnd;
    // TRUE says that the selection is given as a path string, not as an item list.
    SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(L"/tmp"));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH];
    SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
    log->selected = path;
    SendMessageW(hwnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

TEST_F(FileDialogs, TheFolderBrowserTakesOnlyFoldersAndTellsItsCallback) {
  orvex::testing::ScopedTempFolder folder;
  const std::wstring base = folder.Path().wstring();
  std::ofstream(folder.Path() / "file.txt") << "x";
  orvex::QueueUserTextAnswer(base + L"/file.txt");  // not a folder: asked again
  orvex::QueueUserTextAnswer(base);

  BrowseLog log;
  wchar_t display[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.pszDisplayName = display;
  info.lpszTitle = L"\nPlease Select Folder:";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = &BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&log);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  ASSERT_NE(nullptr, chosen);
  wchar_t path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(base, path);
  EXPECT_EQ(base, log.selected);
  EXPECT_NE(nullptr, log.window);
  ILFree(chosen);

  // Both queued answers are used up by now, so the same request counts as cancelled and yields no
  // list.
  EXPECT_EQ(nullptr, SHBrowseForFolderW(&info));  // unanswered
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
}

// ---- Item lists over paths

std::wstring PathOf(const ITEMIDLIST* list) {
  // An item list is read here as a null-terminated wide path. The marker for null turns a failed
  // call into a plain mismatch instead of a read through a null pointer.
  return list != nullptr ? reinterpret_cast<const wchar_t*>(list) : L"<null>";
}

TEST(ItemLists, WalkCloneAndCombine) {
  orvex::testing::ScopedTempFolder folder;
  PIDLIST_ABSOLUTE list = nullptr;
  SFGAOF attributes = 0;
  const std::wstring path = folder.Wide();
  // All attributes are asked for, and only those that apply come back.
  ASSERT_EQ(SHParseDisplayName(path.c_str(), nullptr, &list, ~0u, &attributes), S_OK);
  EXPECT_EQ(attributes, SFGAO_FILESYSTEM | SFGAO_FOLDER);
  EXPECT_EQ(ILGetSize(list), (path.size() + 1) * sizeof(wchar_t));

  // Items: "/tmp"-like first part with its '/', then each part.
  int count = 0;
  for (ITEMIDLIST* item = list; item != nullptr; item = ILGetNext(item)) ++count;
  // Every '/' begins one item: "/tmp/x" has two and gives "/tmp" and "x".
  EXPECT_EQ(count, static_cast<int>(std::count(path.begin(), path.end(), L'/')));
  const std::wstring last = path.substr(path.find_last_of(L'/') + 1);
  EXPECT_EQ(PathOf(ILFindLastID(list)), last);

  PIDLIST_ABSOLUTE item = ILClone(ILFindLastID(list));
  EXPECT_EQ(PathOf(item), last);
  // The empty path stands for the desktop: it has no next item and its size is the terminator
  // alone. Joined with another list it adds no separator, while "/a/b" and an item get one '/'
  // between them.
  PIDLIST_ABSOLUTE desktop = ILClone(reinterpret_cast<PCIDLIST_ABSOLUTE>(L""));
  EXPECT_EQ(ILGetNext(desktop), nullptr);
  EXPECT_EQ(ILGetSize(desktop), sizeof(wchar_t));
  PIDLIST_ABSOLUTE whole = ILCombine(desktop, list);
  EXPECT_EQ(PathOf(whole), path);
  PIDLIST_ABSOLUTE again = ILCombine(reinterpret_cast<PCIDLIST_ABSOLUTE>(L"/a/b"), item);
  EXPECT_EQ(PathOf(again), L"/a/b/" + last);
  EXPECT_EQ(ILGetSize(nullptr), 0u);
  EXPECT_EQ(ILClone(nullptr), nullptr);
  for (PIDLIST_ABSOLUTE each : {list, item, desktop, whole, again}) ILFree(each);

  orvex::testing::WriteFileBytes(folder.Wide("file.txt"), "x");
  // The last argument goes in as the attributes asked about and comes out as those that hold, so
  // SFGAO_FOLDER drops out for a file.
  ASSERT_EQ(SHParseDisplayName(folder.Wide("file.txt").c_str(), nullptr, &list,
                               SFGAO_STREAM | SFGAO_FOLDER, &attributes), S_OK);
  EXPECT_EQ(attributes, SFGAO_STREAM);
  ILFree(list);
  EXPECT_EQ(SHParseDisplayName(folder.Wide("missing").c_str(), nullptr, &list, 0, nullptr),
            static_cast<HRESULT>(0x80070002u));
  // The variable still held the list freed above; a failed parse must overwrite it with null.
  EXPECT_EQ(list, nullptr);
}

TEST(ItemLists, ByOrdinalFromTheShellLibrary) {
  HMODULE shell = LoadLibraryW(L"shell32.dll");
  ASSERT_NE(shell, nullptr);
  const struct {
    WORD ordinal;
    FARPROC procedure;
  } cases[] = {{16, reinterpret_cast<FARPROC>(&ILFindLastID)},
               {18, reinterpret_cast<FARPROC>(&ILClone)},
               {25, reinterpret_cast<FARPROC>(&ILCombine)},
               {152, reinterpret_cast<FARPROC>(&ILGetSize)},
               {153, reinterpret_cast<FARPROC>(&ILGetNext)},
               {155, reinterpret_cast<FARPROC>(&ILFree)}};
  // GetProcAddress takes an ordinal in place of a name when the pointer value fits in the low 16
  // bits.
  for (const auto& c : cases)
    EXPECT_EQ(GetProcAddress(shell, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(c.ordinal))),
              c.procedure)
        << c.ordinal;
  FreeLibrary(shell);
}

}  // namespace
