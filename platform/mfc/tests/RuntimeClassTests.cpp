/*
 * Checks that class records tell what an object is along its chain of bases, first within the
 * program and then across a second module loaded at run time. Derived loads that module on first
 * use and keeps pointers to its exported functions, through which the second test gets the records
 * as the module sees them.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/RuntimeClassBase.h"

namespace {

class CLocalDialog : public CDialog {
  DECLARE_DYNAMIC(CLocalDialog)
};
// This kind of record holds a name and a base but no way to make an object, which is why
// CreateObject gives null further down.
IMPLEMENT_DYNAMIC(CLocalDialog, CDialog)

// A class without a record of its own answers its base's.
class CUndeclared : public CLocalDialog {};

// The derived module (fixtures/RuntimeClassDerived.cpp), loaded once as a
// plug-in is.
struct DerivedModule {
  // The pointers stay null if the module cannot be loaded or lacks the function, and the test
  // checks for that before calling.
  CRuntimeClass* (*toolPanelClass)() = nullptr;
  CRuntimeClass* (*panelClassSeenThere)() = nullptr;
  CRuntimeClass* (*wndClassSeenThere)() = nullptr;
};

const DerivedModule& Derived() {
  // The lambda runs once, on the first call. The module is not freed again here, so the pointers
  // and the records behind them stay valid.
  static const DerivedModule module = [] {
    DerivedModule loaded;
    const std::wstring path = std::filesystem::path(MFC_TEST_RTC_DERIVED_PATH).wstring();
    HMODULE handle = LoadLibraryW(path.c_str());
    if (handle == nullptr) return loaded;
    loaded.toolPanelClass =
        reinterpret_cast<CRuntimeClass* (*)()>(GetProcAddress(handle, "TestToolPanelClass"));
    loaded.panelClassSeenThere =
        reinterpret_cast<CRuntimeClass* (*)()>(GetProcAddress(handle, "TestPanelClassSeenHere"));
    loaded.wndClassSeenThere =
        reinterpret_cast<CRuntimeClass* (*)()>(GetProcAddress(handle, "WndClassSeenHere"));
    return loaded;
  }();
  return module;
}

TEST(RuntimeClassTest, KindsAlongTheFrameworkChain) {
  CLocalDialog dialog;
  CUndeclared undeclared;
  CWinThread thread;
  struct Case {
    const CObject* object;
    const CRuntimeClass* asked;
    bool kind;
  };
  // The rows go up the whole chain from CLocalDialog to CObject, then ask for classes beside it,
  // and for null, which is no kind of anything. A base is no kind of its derived class either: a
  // CWinThread is not a CWinApp.
  const Case cases[] = {
      {&dialog, RUNTIME_CLASS(CLocalDialog), true},
      {&dialog, RUNTIME_CLASS(CDialog), true},
      {&dialog, RUNTIME_CLASS(CWnd), true},
      {&dialog, RUNTIME_CLASS(CCmdTarget), true},
      {&dialog, RUNTIME_CLASS(CObject), true},
      {&dialog, RUNTIME_CLASS(CWinThread), false},
      {&dialog, RUNTIME_CLASS(CTestPanel), false},
      {&dialog, nullptr, false},
      {&undeclared, RUNTIME_CLASS(CLocalDialog), true},
      {&thread, RUNTIME_CLASS(CCmdTarget), true},
      {&thread, RUNTIME_CLASS(CWnd), false},
      {&thread, RUNTIME_CLASS(CWinApp), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->IsKindOf(c.asked) != FALSE, c.kind)
        << c.object->GetRuntimeClass()->m_lpszClassName << " as "
        << (c.asked != nullptr ? c.asked->m_lpszClassName : "null");
  }
  // CUndeclared has no record, so its object can't be told from a CLocalDialog this way.
  EXPECT_EQ(undeclared.GetRuntimeClass(), RUNTIME_CLASS(CLocalDialog));
  EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CLocalDialog");
  EXPECT_EQ(RUNTIME_CLASS(CLocalDialog)->CreateObject(), nullptr);
}

TEST(RuntimeClassTest, ChainAcrossTwoModulesIsOneRecordPerClass) {
  const DerivedModule& module = Derived();
  ASSERT_NE(module.toolPanelClass, nullptr) << "derived test module did not load";

  // The plug-in module names the same records as this program does.
  EXPECT_EQ(module.panelClassSeenThere(), RUNTIME_CLASS(CTestPanel));
  EXPECT_EQ(module.wndClassSeenThere(), RUNTIME_CLASS(CWnd));

  CRuntimeClass* toolClass = module.toolPanelClass();
  EXPECT_STREQ(toolClass->m_lpszClassName, "CTestToolPanel");
  // The object is made by the module's code and deleted through CObject's virtual destructor.
  std::unique_ptr<CObject> tool(toolClass->CreateObject());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetRuntimeClass(), toolClass);
  EXPECT_TRUE(tool->IsKindOf(toolClass));
  EXPECT_TRUE(tool->IsKindOf(RUNTIME_CLASS(CTestPanel)));
  EXPECT_TRUE(tool->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(tool->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(tool->IsKindOf(RUNTIME_CLASS(CDialog)));

  // A base does not derive from its derived class.
  CTestPanel panel;
  EXPECT_FALSE(panel.IsKindOf(toolClass));
  EXPECT_TRUE(toolClass->IsDerivedFrom(RUNTIME_CLASS(CTestPanel)));
  EXPECT_FALSE(RUNTIME_CLASS(CTestPanel)->IsDerivedFrom(toolClass));
}

}  // namespace
