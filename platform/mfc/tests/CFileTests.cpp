/*
 * Checks CFile on files in a temporary folder, and how its exceptions are reported and freed.
 * Bytes written through CFile are read back with plain helpers, and files prepared by the helpers
 * are opened through CFile. Open reports failure by its return value, with details in an optional
 * record, while Read, Write, Seek and SetLength throw; ThrownCause turns such a throw into a
 * number to compare. Destruction closes a file, so scopes decide when a share lock ends and when
 * content is inspected.
 */
#include "mfc/CFile.h"

#include <gtest/gtest.h>

#include <string>

#include "ScopedTempFolder.h"

namespace {

using orvex::testing::ReadFileBytes;
using orvex::testing::ScopedTempFolder;
using orvex::testing::WriteFileBytes;

// Runs the call and answers the cause of the CFileException it throws (-1
// when it throws none).
template <class Call>
int ThrownCause(Call call) {
  try {
    call();
  } catch (CFileException* e) {
    // The cause is copied first because Delete frees the exception. An exception of an unrelated
    // type passes through uncaught.
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

class FileTest : public ::testing::Test {
 protected:
  ScopedTempFolder folder_;
  // Declared after folder_ because members initialise in declaration order and this one asks
  // folder_ for its path.
  std::wstring path_ = folder_.Wide("data.bin");
};

TEST_F(FileTest, WriteSeekReadAndLength) {
  CFile file;
  ASSERT_TRUE(file.Open(path_.c_str(), CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_STREQ(file.GetFilePath(), path_.c_str());
  file.Write("hello world", 11);
  EXPECT_EQ(file.GetPosition(), 11u);
  EXPECT_EQ(file.GetLength(), 11u);

  file.SeekToBegin();
  char buffer[32] = {};
  EXPECT_EQ(file.Read(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);  // short only at the end
  EXPECT_EQ(std::string(buffer, 5), "world");
  // The read before ended at 11, so stepping back 2 gives 9, a position that lies beyond the end
  // once the length drops to 5.
  EXPECT_EQ(file.Seek(-2, CFile::current), 9u);

  // The length changes; the position stays.
  file.SetLength(5);
  EXPECT_EQ(file.GetLength(), 5u);
  EXPECT_EQ(file.GetPosition(), 9u);
  file.SetLength(8);
  EXPECT_EQ(file.SeekToEnd(), 8u);
  file.Flush();
  file.Close();
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_STREQ(file.GetFilePath(), L"");
  // Growing from 5 to 8 added zero bytes; the explicit 8 keeps the expected string from stopping
  // at the first of them.
  EXPECT_EQ(ReadFileBytes(path_), std::string("hello\0\0\0", 8));
}

TEST_F(FileTest, OpenFlags) {
  struct Case {
    const char* name;
    bool exists;
    UINT flags;
    bool opens;
    std::string after;  // the file's content afterwards
  } const cases[] = {
      {"read existing", true, CFile::modeRead, true, "old"},
      {"read missing", false, CFile::modeRead, false, "<none>"},
      {"write missing", false, CFile::modeWrite | CFile::typeBinary, false, "<none>"},
      {"create truncates", true, CFile::modeCreate | CFile::modeWrite, true, ""},
      {"create missing", false, CFile::modeCreate | CFile::modeWrite, true, ""},
      {"create keeps", true, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true,
       "old"},
      {"access bits 3", true, 3, false, "old"},
      {"share bits 0x50", true, CFile::modeRead | 0x50, false, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from no file keeps one row's result from leaking into the next, such as an empty
    // file left by a create row before a missing row.
    std::filesystem::remove(std::filesystem::path(path_));
    if (c.exists) WriteFileBytes(path_, "old");
    {
      CFile file;
      EXPECT_EQ(file.Open(path_.c_str(), c.flags), c.opens ? TRUE : FALSE);
    }
    EXPECT_EQ(
        std::filesystem::exists(std::filesystem::path(path_)) ? ReadFileBytes(path_) : "<none>",
        c.after);
  }
}

TEST_F(FileTest, FailedOpenFillsTheRecord) {
  // The last row opens the folder itself as a file, which is refused for access rather than as a
  // missing path.
  struct Case {
    std::wstring path;
    int cause;
    LONG osError;
  } const cases[] = {
      {folder_.Wide("missing.bin"), CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {folder_.Wide("no/such/folder.bin"), CFileException::badPath, ERROR_PATH_NOT_FOUND},
      {folder_.Wide(), CFileException::accessDenied, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path.c_str(), CFile::modeReadWrite, &error));
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_lOsError, c.osError);
    EXPECT_STREQ(error.m_strFileName, c.path.c_str());
  }
}

TEST_F(FileTest, ShareModesHoldBetweenOpenFiles) {
  // Both opens must agree: the first's share mode has to permit the second's access and the other
  // way round. Denying writes still lets a second reader in but stops a writer; denying reads
  // stops readers, so a write-only open passes.
  struct Case {
    UINT first;
    UINT second;
    bool opens;
  } const cases[] = {
      {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyNone, true},
      {CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
  };
  WriteFileBytes(path_, "x");
  for (const auto& c : cases) {
    CFile first, second;
    ASSERT_TRUE(first.Open(path_.c_str(), c.first));
    CFileException error;
    EXPECT_EQ(second.Open(path_.c_str(), c.second, &error), c.opens ? TRUE : FALSE)
        << std::hex << c.first << " " << c.second;
    if (!c.opens) {
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    }
  }
  // The destructor closed the last ones.
  CFile again;
  EXPECT_TRUE(again.Open(path_.c_str(), CFile::modeReadWrite | CFile::shareExclusive));
}

TEST_F(FileTest, RefusedOperationsThrow) {
  WriteFileBytes(path_, "abc");
  CFile reader;
  // Sharing everything lets writer open the same file below while reader is still open.
  ASSERT_TRUE(reader.Open(path_.c_str(), CFile::modeRead | CFile::shareDenyNone));
  EXPECT_EQ(ThrownCause([&] { reader.Write("x", 1); }), CFileException::accessDenied);
  EXPECT_EQ(ThrownCause([&] { reader.SetLength(0); }), CFileException::accessDenied);
  EXPECT_EQ(ThrownCause([&] { reader.Seek(-1, CFile::begin); }), CFileException::badSeek);
  EXPECT_EQ(reader.GetLength(), 3u);

  CFile writer;
  ASSERT_TRUE(writer.Open(path_.c_str(), CFile::modeWrite | CFile::shareDenyNone));
  char b;
  EXPECT_EQ(ThrownCause([&] { writer.Read(&b, 1); }), CFileException::accessDenied);

  CFile closed;
  EXPECT_EQ(ThrownCause([&] { closed.Read(&b, 1); }), CFileException::invalidFile);
  // A null buffer raises a different exception class, which ThrownCause doesn't catch, so this
  // case has its own handler and must fail explicitly when nothing is thrown.
  try {
    reader.Read(nullptr, 1);
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
}

TEST(CExceptionTest, DeleteFreesOnlyExceptionsMadeWithNew) {
  // A record on the stack, as callers of Open keep one, and a copy of a thrown
  // one: Delete must leave both alone (freeing them would free stack memory).
  CFileException record;
  record.Delete();
  record.m_cause = CFileException::diskFull;
  EXPECT_EQ(record.m_cause, CFileException::diskFull);
  try {
    AfxThrowFileException(CFileException::badPath, ERROR_PATH_NOT_FOUND, L"x");
  } catch (CFileException* e) {
    CFileException copy(*e);
    copy.Delete();
    EXPECT_EQ(copy.m_cause, CFileException::badPath);
    e->Delete();  // freed here; the sanitizer build reports it otherwise
  }
  // Static storage must not be freed either; the object made with new below is the one that Delete
  // has to free.
  static CInvalidArgException lasting;
  lasting.Delete();
  CException* made = new CInvalidArgException;
  made->Delete();
}

TEST_F(FileTest, BackslashesSeparateFolders) {
  std::filesystem::create_directory(folder_.Path() / "sub");
  std::wstring path = folder_.Wide() + L"\\sub\\file.bin";
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  file.Write("z", 1);
  file.Close();
  // Reading through the forward-slash path proves the file landed inside sub and not under a name
  // containing backslashes.
  EXPECT_EQ(ReadFileBytes(folder_.Wide("sub/file.bin")), "z");
}

}  // namespace
