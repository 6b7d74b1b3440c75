// Points the registry's install folder at the build's install folder before
// any test runs, as the installer does on a user's machine.

#include <gtest/gtest.h>

#include "ZVKRegistryKey.h"

namespace {

class CoreTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE,
                                            L"Software\\Tarrow\\Marlo\\Version 2.0x64\\",
                                            L"InstallPath", CZVKString(ORVEX_INSTALL_DIR "/")));
  }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

}  // namespace
