// Sets up what the core finds on a user's machine before any test runs: the
// registry's install folder points at the build's install folder, as the
// installer does; typed XML values are on, as the plug-in's load turns them
// on; and the XML node pools stay at exit, as the core's static entity user
// data arrange at load, since a core context that a test leaves alive keeps
// the live document data in them until the process ends.

#include <gtest/gtest.h>

#include "CZVKFixAlloc.h"
#include "CZVK_XMLNode.h"
#include "ZVKRegistryKey.h"

namespace {

class CoreTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ZVKTypedXmlValues = true;
    CZVKFixAlloc::SetFreeAtExit(false);
    ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE,
                                            L"Software\\Tarrow\\Marlo\\Version 2.0x64\\",
                                            L"InstallPath", CZVKString(ORVEX_INSTALL_DIR "/")));
  }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

}  // namespace
