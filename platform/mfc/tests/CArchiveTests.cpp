/*
 * Checks an archive over a real file, storing bytes and then loading them back, and the helpers
 * that throw framework exceptions. Failures arrive as pointers to exception objects, which the
 * catcher has to delete. ArchiveCause does that for archive exceptions and turns them into a
 * number to compare.
 */
#include "mfc/CArchive.h"

#include <gtest/gtest.h>

#include <string>

#include "ScopedTempFolder.h"

namespace {

using orvex::testing::ScopedTempFolder;

// Gives the cause of the archive exception that the call throws, or -1 if it throws nothing. The
// cause is copied before Delete, which may free the object.
template <class Call>
int ArchiveCause(Call call) {
  try {
    call();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(CArchiveTest, StoresAndLoadsThroughTheFile) {
  ScopedTempFolder folder;
  const std::wstring path = folder.Wide("data.bin");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  {
    CArchive archive(&file, CArchive::store);
    EXPECT_TRUE(archive.IsStoring());
    archive.Write("abcdef", 6);
    EXPECT_EQ(ArchiveCause([&] {
                char c;
                archive.Read(&c, 1);
              }),
              CArchiveException::writeOnly);
    archive.Close();
    EXPECT_EQ(ArchiveCause([&] { archive.Write("x", 1); }), CArchiveException::genericException);
  }
  file.Close();

  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive archive(&file, CArchive::load);
  EXPECT_TRUE(archive.IsLoading());
  char buffer[8] = {};
  // Six bytes were stored: four go here, so the next request for eight gets two.
  EXPECT_EQ(archive.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(archive.Read(buffer, 8), 2u);  // short at the end, no exception
  EXPECT_EQ(archive.Read(buffer, 8), 0u);
  EXPECT_EQ(ArchiveCause([&] { archive.Write("x", 1); }), CArchiveException::readOnly);
}

TEST(CArchiveTest, ThrowHelpersMakeHeapExceptionsOfTheirKind) {
  try {
    AfxThrowOleException(static_cast<SCODE>(0x80070057));
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, static_cast<SCODE>(0x80070057));
    e->Delete();
  }
  bool caught = false;
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    caught = true;
    e->Delete();
  }
  EXPECT_TRUE(caught);
  EXPECT_EQ(ArchiveCause([] { AfxThrowArchiveException(CArchiveException::endOfFile, L"a.bin"); }),
            CArchiveException::endOfFile);
}

}  // namespace
