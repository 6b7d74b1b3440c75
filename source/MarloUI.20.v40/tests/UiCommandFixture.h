#pragma once

// A host with an empty document and a UI plug-in object, the install folder of
// the build named in the case's registry, so the UI's texts and the core's
// application object read what an installed product reads.

#include <COrvexApp.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>

#include "CZVKFixAlloc.h"
#include "CZVKString.h"
#include "CZVK_XMLNode.h"
#include "ZVKRegistryKey.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace marloui_testing {

inline const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

class UiCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // As the core's load arranges: typed XML values, and the node pools kept
    // at exit for document data the core context still holds then.
    ZVKTypedXmlValues = true;
    CZVKFixAlloc::SetFreeAtExit(false);
  }
  void SetUp() override {
    orvex::ResetUserInput();
    ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath",
                                            CZVKString(ORVEX_INSTALL_DIR "/")));
  }

  const std::wstring& Printed() const { return m_host.Printed(); }

  orvex::testing::OrvexHostFixture m_host;
  CMarloUI20v40PlugIn m_plugIn;
};

}  // namespace marloui_testing
