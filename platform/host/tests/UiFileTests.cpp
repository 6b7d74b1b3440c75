/*
 * Checks how toolbar files are opened, looked up and refused through the static calls of
 * COrvexUiFile. Each test writes the text of a file into a temporary folder, opens it and then
 * asks about it by the id that FileOpen returned. The open files are state shared by the whole
 * process, so the fixture closes them around each test. A nil UUID is the answer for a failed open
 * and for a group that does not exist.
 */
#include <COrvexUiFile.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using orvex::testing::ScopedTempFolder;
using orvex::testing::WriteFileBytes;

// The same ids stand as text in kGood, so a change here must be made there too. The two group ids
// differ in their last byte alone, 71 against 72, so a lookup that compares only part of an id is
// caught.
constexpr UUID kFile = {
    0x8D919E8B, 0x7507, 0x4A41, {0x99, 0x48, 0xC3, 0xB4, 0x33, 0xD8, 0x66, 0x37}};
constexpr UUID kGroup = {
    0x0C5F3A8E, 0x29D1, 0x4C7B, {0xA0, 0xE4, 0x6B, 0x1F, 0x8D, 0x2C, 0x9E, 0x71}};
constexpr UUID kSecondGroup = {
    0x0C5F3A8E, 0x29D1, 0x4C7B, {0xA0, 0xE4, 0x6B, 0x1F, 0x8D, 0x2C, 0x9E, 0x72}};

// Besides the entries, this holds what the reader must tolerate: a comment line, a blank line, one
// line ending in CR LF among LF ones, and a group id in lower case.
const std::string kGood =
    "# the product's toolbars\n"
    "orvex-toolbar-file 1\n"
    "\n"
    "file {8D919E8B-7507-4A41-9948-C3B433D86637}\r\n"
    "group {0c5f3a8e-29d1-4c7b-a0e4-6b1f8d2c9e71} \"Marlo\"\n"
    "group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E72} \"Marlo Keys\"\n";

class UiFileTest : public ::testing::Test {
 protected:
  // Closing first as well as last keeps a file left open elsewhere in the process from changing
  // the counts and ids seen here.
  void SetUp() override { COrvexUiFile::CloseAll(); }
  void TearDown() override { COrvexUiFile::CloseAll(); }
  ScopedTempFolder folder_{"toolbars"};
};

TEST_F(UiFileTest, OpenedFileIsKnownByIdAndPathWithItsGroupsHidden) {
  const std::wstring path = folder_.Wide("Marlo.20.V50.xui");
  WriteFileBytes(path, kGood);
  EXPECT_TRUE(COrvexUiFile::FileName(kFile).IsEmpty());
  EXPECT_FALSE(COrvexUiFile::FileIsOpen(path.c_str(), false));

  ASSERT_EQ(COrvexUiFile::FileOpen(path.c_str()), kFile);
  EXPECT_EQ(std::wstring(COrvexUiFile::FileName(kFile)), path);
  EXPECT_TRUE(COrvexUiFile::FileIsOpen(path.c_str(), false));
  // The path is compared after "sub/.." is resolved, so another spelling of the same place finds
  // the open file.
  EXPECT_TRUE(COrvexUiFile::FileIsOpen(folder_.Wide("sub/../Marlo.20.V50.xui").c_str(), false));
  EXPECT_FALSE(COrvexUiFile::FileIsOpen(L"/elsewhere/Marlo.20.V50.xui", false));
  // With true as the second argument the folder is ignored and the file name alone decides, also
  // behind backslashes; with false, as above, the folder must match.
  EXPECT_TRUE(COrvexUiFile::FileIsOpen(L"C:\\elsewhere\\Marlo.20.V50.xui", true));
  EXPECT_FALSE(COrvexUiFile::FileIsOpen(L"", true));

  ASSERT_EQ(COrvexUiFile::GroupCount(kFile), 2);
  EXPECT_EQ(COrvexUiFile::GroupID(kFile, 0), kGroup);
  EXPECT_EQ(COrvexUiFile::GroupID(kFile, 1), kSecondGroup);
  // Both ends of the index range are tried, with two groups at 0 and 1, and then a group's id in
  // place of the file's.
  EXPECT_EQ(COrvexUiFile::GroupID(kFile, 2), UUID());
  EXPECT_EQ(COrvexUiFile::GroupID(kFile, -1), UUID());
  EXPECT_EQ(COrvexUiFile::GroupID(kGroup, 0), UUID());
  EXPECT_EQ(std::wstring(COrvexUiFile::GroupName(kFile, kSecondGroup)), L"Marlo Keys");

  EXPECT_FALSE(COrvexUiFile::IsGroupVisible(kFile, kGroup));
  EXPECT_TRUE(COrvexUiFile::GroupShow(kFile, kGroup, true));
  EXPECT_TRUE(COrvexUiFile::IsGroupVisible(kFile, kGroup));
  EXPECT_FALSE(COrvexUiFile::IsGroupVisible(kFile, kSecondGroup));
  // The file's id names no group and the group's id names no file, so neither call finds anything
  // to show.
  EXPECT_FALSE(COrvexUiFile::GroupShow(kFile, kFile, true));
  EXPECT_FALSE(COrvexUiFile::GroupShow(kGroup, kGroup, true));
  EXPECT_TRUE(COrvexUiFile::GroupShow(kFile, kGroup, false));
  EXPECT_FALSE(COrvexUiFile::IsGroupVisible(kFile, kGroup));
}

TEST_F(UiFileTest, AFileIsOpenedOnceAndItsIdBelongsToOneFile) {
  const std::wstring path = folder_.Wide("a.xui");
  const std::wstring copy = folder_.Wide("b.xui");
  WriteFileBytes(path, kGood);
  WriteFileBytes(copy, kGood);
  ASSERT_EQ(COrvexUiFile::FileOpen(path.c_str()), kFile);
  // Groups start hidden, so a shown group marks this open file: had the second FileOpen read the
  // file afresh, the group would be hidden again.
  COrvexUiFile::GroupShow(kFile, kGroup, true);
  // Again under the same path: the open file, as it stands.
  EXPECT_EQ(COrvexUiFile::FileOpen(path.c_str()), kFile);
  EXPECT_EQ(COrvexUiFile::FileCount(), 1);
  EXPECT_TRUE(COrvexUiFile::IsGroupVisible(kFile, kGroup));
  // Another file with the same id is refused.
  EXPECT_EQ(COrvexUiFile::FileOpen(copy.c_str()), UUID());
  EXPECT_EQ(COrvexUiFile::FileCount(), 1);
  EXPECT_TRUE(COrvexUiFile::FileClose(kFile));
  EXPECT_FALSE(COrvexUiFile::FileClose(kFile));
  // The copy was refused only while its id was in use; once the first file is closed the same
  // bytes open.
  EXPECT_EQ(COrvexUiFile::FileOpen(copy.c_str()), kFile);
}

TEST_F(UiFileTest, FilesNotOfTheFormAreRefused) {
  // The header and id together are accepted at the end of the test, so each longer case fails for
  // what it adds to them.
  const std::string header = "orvex-toolbar-file 1\n";
  const std::string id = "file {8D919E8B-7507-4A41-9948-C3B433D86637}\n";
  const std::string cases[] = {
      "",
      id,                                                         // no header
      "orvex-toolbar-file 2\n" + id,                              // another version
      header,                                                     // no id
      header + "file {00000000-0000-0000-0000-000000000000}\n",  // nil id
      header + "file 8D919E8B-7507-4A41-9948-C3B433D86637\n",     // no braces
      header + id + id,                                           // two ids
      header + id + "group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E71} Marlo\n",     // no quotes
      header + id + "group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E71} \"Marlo\n",   // unclosed
      header + id + "group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E71} \"A\" x\n",   // more words
      header + id + "group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E71} \"A\"\n" +
          "group {0C5F3A8E-29D1-4C7B-A0E4-6B1F8D2C9E71} \"B\"\n",              // repeated group
      header + id + "button 1\n",                                 // unknown entry
  };
  int index = 0;
  for (const std::string& bytes : cases) {
    const std::wstring path = folder_.Wide("case" + std::to_string(index++) + ".xui");
    WriteFileBytes(path, bytes);
    EXPECT_EQ(COrvexUiFile::FileOpen(path.c_str()), UUID()) << bytes;
  }
  EXPECT_EQ(COrvexUiFile::FileOpen(folder_.Wide("missing.xui").c_str()), UUID());
  EXPECT_EQ(COrvexUiFile::FileOpen(nullptr), UUID());
  // No refused file may stay behind half open.
  EXPECT_EQ(COrvexUiFile::FileCount(), 0);
  // A file with its id and no group is a file.
  const std::wstring bare = folder_.Wide("bare.xui");
  WriteFileBytes(bare, header + id);
  EXPECT_EQ(COrvexUiFile::FileOpen(bare.c_str()), kFile);
  EXPECT_EQ(COrvexUiFile::GroupID(kFile, 0), UUID());
}

}  // namespace
