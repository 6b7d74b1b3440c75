// The core's scripting object ("MarloTest" through IDispatch, the interfaces
// the plug-in hands the host) and the module's COM server entries (the type
// library and the factories in the registry, and their result codes).

#include <afx.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"
#include "shell/CMarloScriptObject.h"
#include "shell/MarloComExports.h"

namespace {

using orvex::testing::ScopedTempFolder;

HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* result) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result, nullptr, nullptr);
}

HRESULT PutProperty(IDispatch* object, DISPID id, LONG value) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&argument, &named, 1, 1};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

TEST(CMarloScriptObject, MarloTestKeepsWhatScriptsWriteForEveryObjectOfTheModule) {
  CMarloScriptObject object;
  IDispatch* dispatch = object.GetIDispatch(FALSE);
  ASSERT_NE(nullptr, dispatch);

  wchar_t name[] = L"MarloTest";
  LPOLESTR names[] = {name};
  DISPID id = DISPID_UNKNOWN;
  ASSERT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
  EXPECT_EQ(1, id);

  VARIANT value;
  VariantInit(&value);
  ASSERT_EQ(S_OK, GetProperty(dispatch, 1, &value));
  EXPECT_EQ(VT_I4, value.vt);
  const LONG before = value.lVal;

  ASSERT_EQ(S_OK, PutProperty(dispatch, 1, 5));
  ASSERT_EQ(S_OK, GetProperty(dispatch, 1, &value));
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(5, value.lVal);
  // The value is the module's, not the object's.
  {
    CMarloScriptObject other;
    ASSERT_EQ(S_OK, GetProperty(other.GetIDispatch(FALSE), 1, &value));
    EXPECT_EQ(5, value.lVal);
  }
  ASSERT_EQ(S_OK, GetProperty(dispatch, 1, &value));
  EXPECT_EQ(5, value.lVal);

  // No other member.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, PutProperty(dispatch, 2, 7));
  ASSERT_EQ(S_OK, PutProperty(dispatch, 1, before));
}

TEST(CMarloScriptObject, HandsTheHostOnlyItsUnknownAndDispatchWithOneReference) {
  CMarloScriptObject object;
  const IID kClassFactory = IID_IClassFactory;
  struct Case {
    const char* name;
    const IID* iid;
    bool given;
  };
  const Case cases[] = {
      {"IUnknown", &IID_IUnknown, true},
      {"IDispatch", &IID_IDispatch, true},
      // The object answers its own dispatch interface to QueryInterface, but
      // the plug-in hands out only the two standard ones.
      {"the object's dispatch interface", &IID_IMarloScriptObject, false},
      {"a class factory", &kClassFactory, false},
      {"no interface", &IID_NULL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LONG references = object.m_dwRef;
    IUnknown* given = object.PlugInObjectInterface(*c.iid);
    if (!c.given) {
      EXPECT_EQ(nullptr, given);
      EXPECT_EQ(references, object.m_dwRef);
      continue;
    }
    ASSERT_NE(nullptr, given);
    EXPECT_EQ(references + 1, object.m_dwRef);
    void* same = nullptr;
    ASSERT_EQ(S_OK, given->QueryInterface(IID_IMarloScriptObject, &same));
    EXPECT_EQ(static_cast<void*>(object.GetIDispatch(FALSE)), same);
    static_cast<IUnknown*>(same)->Release();
    // The host's release leaves the object alive: it keeps its first
    // reference for good.
    EXPECT_EQ(static_cast<ULONG>(references), given->Release());
  }
}

// The module's COM entries with a registry of their own.
class MarloComExportsTest : public ::testing::Test {
 protected:
  MarloComExportsTest() : previous_(orvex::RegistryFolder()) {
    orvex::SetRegistryFolder(registry_.Path());
  }
  ~MarloComExportsTest() override { orvex::SetRegistryFolder(previous_); }

  // The default value of a key under HKEY_LOCAL_MACHINE\Software\Classes, or
  // "<missing>".
  static std::wstring Read(const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str(), 0, KEY_READ,
                      &handle) != ERROR_SUCCESS)
      return L"<missing>";
    wchar_t text[1024] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    RegQueryValueExW(handle, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(handle);
    return text;
  }
  // The module whose entries these are: here the test program.
  static std::wstring ModuleFile() {
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    return std::wstring(path, length);
  }

  static inline const std::wstring kTypeLib = L"TypeLib\\{50900B84-2A31-4AA0-874E-EE09E230A406}";

  ScopedTempFolder registry_{"registry"};
  std::filesystem::path previous_;
};

TEST_F(MarloComExportsTest, APlugInModuleRecordsItsOwnFileForTheTypeLibrary) {
  // fixtures/ComServerModule.cpp: the four entries exported by calling ours.
  const std::wstring file = std::filesystem::path(MARLO_TEST_COM_MODULE_PATH).wstring();
  HMODULE module = LoadLibraryW(file.c_str());
  ASSERT_NE(nullptr, module);
  using Entry = HRESULT (*)();
  const auto registerServer = reinterpret_cast<Entry>(GetProcAddress(module, "DllRegisterServer"));
  const auto unregisterServer =
      reinterpret_cast<Entry>(GetProcAddress(module, "DllUnregisterServer"));
  const auto canUnloadNow = reinterpret_cast<Entry>(GetProcAddress(module, "DllCanUnloadNow"));
  const auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(
      GetProcAddress(module, "DllGetClassObject"));
  ASSERT_TRUE(registerServer && unregisterServer && canUnloadNow && getClassObject);

  ASSERT_EQ(S_OK, registerServer());
  EXPECT_EQ(file, Read(kTypeLib + L"\\2.0\\0\\win64"));
  EXPECT_EQ(std::filesystem::path(file).stem().wstring(), Read(kTypeLib + L"\\2.0"));
  EXPECT_EQ(std::filesystem::path(file).parent_path().wstring(),
            Read(kTypeLib + L"\\2.0\\HELPDIR"));

  // The core makes no object through a class factory.
  void* found = &found;
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(IID_IDispatch, IID_IClassFactory, &found));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(S_OK, canUnloadNow());

  // Registering again changes nothing.
  ASSERT_EQ(S_OK, registerServer());
  EXPECT_EQ(file, Read(kTypeLib + L"\\2.0\\0\\win64"));

  ASSERT_EQ(S_OK, unregisterServer());
  EXPECT_EQ(L"<missing>", Read(kTypeLib));
  // Nothing is left to remove.
  EXPECT_EQ(SELFREG_E_TYPELIB, unregisterServer());
  FreeLibrary(module);
}

// A factory of the module, writing its entries or refusing to.
class TestFactory : public COleObjectFactory {
 public:
  TestFactory(const CLSID& clsid, LPCWSTR progId, bool refuse)
      : COleObjectFactory(clsid, nullptr, FALSE, progId), m_refuse(refuse) {}
  BOOL UpdateRegistry(BOOL bRegister) override {
    return m_refuse ? FALSE : COleObjectFactory::UpdateRegistry(bRegister);
  }

 private:
  bool m_refuse;
};

TEST_F(MarloComExportsTest, FactoriesAreRecordedAfterTheTypeLibraryAndTheirFailureIsReported) {
  const CLSID kWriting = {
      0x7E3B0A41, 0x52C6, 0x4D19, {0x8A, 0x0F, 0x61, 0x2D, 0x93, 0xC4, 0x5B, 0x01}};
  const CLSID kRefusing = {
      0x7E3B0A41, 0x52C6, 0x4D19, {0x8A, 0x0F, 0x61, 0x2D, 0x93, 0xC4, 0x5B, 0x02}};
  const std::wstring writingKey = L"CLSID\\{7E3B0A41-52C6-4D19-8A0F-612D93C45B01}";
  TestFactory writing(kWriting, L"Marlo.TestWriting", false);
  auto refusing = std::make_unique<TestFactory>(kRefusing, L"Marlo.TestRefusing", true);

  EXPECT_EQ(SELFREG_E_CLASS, MarloDllRegisterServer());
  // The type library went in before the factories, and every factory was
  // asked.
  EXPECT_EQ(ModuleFile(), Read(kTypeLib + L"\\2.0\\0\\win64"));
  EXPECT_EQ(ModuleFile(), Read(writingKey + L"\\InprocServer32"));
  EXPECT_EQ(L"{7E3B0A41-52C6-4D19-8A0F-612D93C45B01}", Read(L"Marlo.TestWriting\\CLSID"));

  EXPECT_EQ(SELFREG_E_CLASS, MarloDllUnregisterServer());
  EXPECT_EQ(L"<missing>", Read(kTypeLib));
  EXPECT_EQ(L"<missing>", Read(writingKey));
  EXPECT_EQ(L"<missing>", Read(L"Marlo.TestWriting"));

  refusing.reset();
  EXPECT_EQ(S_OK, MarloDllRegisterServer());
  EXPECT_EQ(ModuleFile(), Read(writingKey + L"\\InprocServer32"));
  EXPECT_EQ(S_OK, MarloDllUnregisterServer());
  EXPECT_EQ(L"<missing>", Read(writingKey));
}

TEST_F(MarloComExportsTest, ARegistryThatCannotBeWrittenRefusesTheTypeLibraryFirst) {
  // A registry folder below a plain file cannot be made.
  const std::filesystem::path blocker = registry_.Path() / "file";
  { std::ofstream(blocker) << "not a folder\n"; }
  orvex::SetRegistryFolder(blocker / "registry");
  const CLSID kClass = {
      0x7E3B0A41, 0x52C6, 0x4D19, {0x8A, 0x0F, 0x61, 0x2D, 0x93, 0xC4, 0x5B, 0x03}};
  struct Counting : COleObjectFactory {
    Counting(const CLSID& clsid) : COleObjectFactory(clsid, nullptr, FALSE, nullptr) {}
    BOOL UpdateRegistry(BOOL) override {
      ++calls;
      return TRUE;
    }
    int calls = 0;
  } factory(kClass);
  EXPECT_EQ(SELFREG_E_TYPELIB, MarloDllRegisterServer());
  EXPECT_EQ(SELFREG_E_TYPELIB, MarloDllUnregisterServer());
  // The factories are left alone.
  EXPECT_EQ(0, factory.calls);
}

}  // namespace
