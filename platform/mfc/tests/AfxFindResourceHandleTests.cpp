#include <afx.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Dialog 200 is in this program's resources; the test server module has none.
TEST(AfxFindResourceHandle, LooksInTheCurrentModuleThenInTheProgram) {
  const HINSTANCE program = AfxGetAppModuleState()->m_hCurrentResourceHandle;
  EXPECT_EQ(program, AfxFindResourceHandle(MAKEINTRESOURCEW(200), RT_DIALOG));

  const HMODULE server =
      LoadLibraryW(std::filesystem::path(MFC_TEST_SERVER_PATH).wstring().c_str());
  ASSERT_NE(nullptr, server);
  AFX_MODULE_STATE plugIn(TRUE, server);
  plugIn.m_hCurrentResourceHandle = server;
  {
    AFX_MANAGE_STATE(&plugIn);
    // Not in the plug-in: the program's.
    EXPECT_EQ(program, AfxFindResourceHandle(MAKEINTRESOURCEW(200), RT_DIALOG));
    // Nowhere: the current module's, whose load then fails.
    EXPECT_EQ(static_cast<HINSTANCE>(server),
              AfxFindResourceHandle(MAKEINTRESOURCEW(9999), RT_DIALOG));
  }
  EXPECT_EQ(program, AfxFindResourceHandle(MAKEINTRESOURCEW(9999), RT_DIALOG));
}

}  // namespace
