/*
 * Loads a COM server module and tests it through its exported functions: the start of its
 * application object, the class factory and its counts, the properties reached through IDispatch,
 * and registration. TheServer loads the module once and binds the functions, and all the tests
 * here share it. What the module counts therefore carries over from one test to the next, so a
 * test has to release every object and lock it takes. Get, Put and Long shorten the calls to
 * Invoke.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScopedTempFolder.h"

namespace {

// The registration test spells the same id as text, so the two have to be changed together.
const CLSID kServerClass = {
    0xA1B2C3D4, 0xE5F6, 0x4718, {0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90}};
const IID kServerInterface = {
    0x0F1E2D3C, 0x4B5A, 0x6978, {0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0}};

// The test server module (fixtures/ServerModule.cpp), loaded once.
struct Server {
  HMODULE module = nullptr;
  HRESULT (*getClassObject)(REFCLSID, REFIID, LPVOID*) = nullptr;
  HRESULT (*canUnloadNow)() = nullptr;
  HRESULT (*registerServer)() = nullptr;
  HRESULT (*unregisterServer)() = nullptr;
  int (*initRuns)() = nullptr;
  int (*oleStart)() = nullptr;
  CWinApp* (*app)() = nullptr;
  CWinApp* (*currentApp)() = nullptr;
};

// F is deduced from the field passed in, so the cast always follows the type declared in Server.
template <typename F>
void Bind(HMODULE module, const char* name, F* function) {
  *function = reinterpret_cast<F>(GetProcAddress(module, name));
  // Ends only Bind, not its caller. TheServer goes on with the next name, and the field that
  // failed stays null.
  ASSERT_NE(nullptr, *function) << name;
}

const Server& TheServer() {
  static Server server = [] {
    Server loaded;
    const std::wstring path = std::filesystem::path(MFC_TEST_SERVER_PATH).wstring();
    loaded.module = LoadLibraryW(path.c_str());
    EXPECT_NE(nullptr, loaded.module);
    // Without a module there is nothing to bind. The fixture's SetUp then stops each test at its
    // own check.
    if (loaded.module == nullptr) return loaded;
    Bind(loaded.module, "DllGetClassObject", &loaded.getClassObject);
    Bind(loaded.module, "DllCanUnloadNow", &loaded.canUnloadNow);
    Bind(loaded.module, "DllRegisterServer", &loaded.registerServer);
    Bind(loaded.module, "DllUnregisterServer", &loaded.unregisterServer);
    Bind(loaded.module, "ServerInitRuns", &loaded.initRuns);
    Bind(loaded.module, "ServerOleStart", &loaded.oleStart);
    Bind(loaded.module, "ServerApp", &loaded.app);
    Bind(loaded.module, "ServerCurrentApp", &loaded.currentApp);
    return loaded;
  }();
  return server;
}

class ServerModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, TheServer().module);
    // currentApp is the last function to be bound.
    ASSERT_NE(nullptr, TheServer().currentApp);
  }
  // Initialised before SetUp runs, so making the first fixture is what loads the module.
  const Server& server_ = TheServer();
};

// Invokes a property get or put on the object.
HRESULT Get(IDispatch* object, DISPID id, VARIANT* result) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result, nullptr, nullptr);
}
HRESULT Put(IDispatch* object, DISPID id, VARIANT value) {
  // A property put has to pass the new value as an argument named DISPID_PROPERTYPUT, so there is
  // one argument and one name.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  UINT argError = 99;
  return object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                        &argError);
}
VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

TEST_F(ServerModule, TheModulesApplicationStartsAtItsFirstEntryOnce) {
  // Built when the module loaded, started by the first call into its state.
  EXPECT_EQ(S_OK, server_.oleStart());
  // May be 0 or 1, depending on whether an earlier test has already called into the module. The
  // two calls below must bring it to exactly 1 in either case.
  const int before = server_.initRuns();
  EXPECT_LE(before, 1);
  server_.canUnloadNow();
  server_.canUnloadNow();
  EXPECT_EQ(1, server_.initRuns());

  // The module has its own application; the program's state is not touched.
  EXPECT_EQ(server_.app(), server_.currentApp());
  EXPECT_NE(server_.app(), AfxGetApp());
  EXPECT_STREQ(L"mfc_test_server", server_.app()->m_pszAppName);
  // Calls into the module switch to its state and back, so the program still sees its own.
  EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
}

TEST_F(ServerModule, ClassFactoryMakesAutomationObjectsCountedUntilReleased) {
  IClassFactory* factory = nullptr;
  const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
            server_.getClassObject(other, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
  EXPECT_EQ(nullptr, factory);
  ASSERT_EQ(S_OK, server_.getClassObject(kServerClass, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factory)));
  ASSERT_NE(nullptr, factory);

  IDispatch* object = nullptr;
  // The factory merely serves as an outer object that is not null. Asking for aggregation is
  // enough to be refused.
  IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
  EXPECT_EQ(CLASS_E_NOAGGREGATION,
            factory->CreateInstance(outer, IID_IDispatch, reinterpret_cast<void**>(&object)));
  // Starts out as something other than null, so the check below proves that the failed call
  // cleared it.
  void* refused = &object;
  EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &refused));
  EXPECT_EQ(nullptr, refused);
  EXPECT_EQ(S_OK, server_.canUnloadNow());  // the refused object is gone

  ASSERT_EQ(S_OK,
            factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)));
  // The live object keeps the module in use. The factory does not count: it was already held when
  // the answer above was S_OK.
  EXPECT_EQ(S_FALSE, server_.canUnloadNow());

  // The interface map's id gives the same dispatch interface; others none.
  void* same = nullptr;
  ASSERT_EQ(S_OK, object->QueryInterface(kServerInterface, &same));
  EXPECT_EQ(static_cast<void*>(object), same);
  // Gives back the reference taken by QueryInterface. One is left, so the Release further down
  // returns 0.
  object->Release();
  void* none = &same;
  EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_IClassFactory, &none));
  EXPECT_EQ(nullptr, none);

  EXPECT_EQ(0u, object->Release());
  EXPECT_EQ(S_OK, server_.canUnloadNow());

  // A lock keeps the module loaded with no object alive, and has to be undone by a matching call
  // with FALSE.
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  EXPECT_EQ(S_FALSE, server_.canUnloadNow());
  EXPECT_EQ(S_OK, factory->LockServer(FALSE));
  EXPECT_EQ(S_OK, server_.canUnloadNow());
  factory->Release();
}

TEST_F(ServerModule, DispatchMapGetsAndSetsIntegerProperties) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, server_.getClassObject(kServerClass, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factory)));
  IDispatch* object = nullptr;
  ASSERT_EQ(S_OK,
            factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)));
  // The object does not need its factory any more once it has been made.
  factory->Release();

  // GetIDsOfNames takes names that are not const, so they are arrays here and not literals.
  wchar_t valueName[] = L"value";
  wchar_t smallName[] = L"Small";
  wchar_t missingName[] = L"Missing";
  LPOLESTR names[] = {valueName};
  DISPID id = 0;
  ASSERT_EQ(S_OK, object->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
  EXPECT_EQ(1, id);  // by place
  names[0] = smallName;
  ASSERT_EQ(S_OK, object->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
  EXPECT_EQ(7, id);  // given
  names[0] = missingName;
  EXPECT_EQ(DISP_E_UNKNOWNNAME, object->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
  // A name that is not found still writes the id, so the 7 from the call before does not linger.
  EXPECT_EQ(DISPID_UNKNOWN, id);

  ASSERT_EQ(S_OK, Put(object, 1, Long(5)));
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(S_OK, Get(object, 1, &result));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(5, result.lVal);

  struct Case {
    const char* name;
    DISPID id;
    VARIANT value;
    HRESULT result;
    // The rows run in order on one object, so the value carries over: a refused put must leave the
    // 41 of the first row, and -3 put through id 7 is read back through id 1, as both reach the
    // same value.
    LONG after;  // read back through id 1
  };
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"41");
  VARIANT word;
  VariantInit(&word);
  word.vt = VT_BSTR;
  word.bstrVal = SysAllocString(L"forty");
  // The rows copy the variants but not their strings, so only text and word are cleared, once,
  // after the loop. "41" is converted to a number and "forty" cannot be. 70000 is above 32767, the
  // most a short can hold.
  const Case cases[] = {
      {"text of a number", 1, text, S_OK, 41},
      {"text of no number", 1, word, DISP_E_TYPEMISMATCH, 41},
      {"too big for the short property", 7, Long(70000), DISP_E_OVERFLOW, 41},
      {"short property", 7, Long(-3), S_OK, -3},
      {"unknown id", 2, Long(9), DISP_E_MEMBERNOTFOUND, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, Put(object, c.id, c.value));
    ASSERT_EQ(S_OK, Get(object, 1, &result));
    EXPECT_EQ(c.after, result.lVal);
  }
  VariantClear(&text);
  VariantClear(&word);

  // The short property answers in its own kind.
  ASSERT_EQ(S_OK, Get(object, 7, &result));
  // Id 1 gave the same value as VT_I4. Here it comes as a 16-bit value, so it is read from iVal.
  EXPECT_EQ(VT_I2, result.vt);
  EXPECT_EQ(-3, result.iVal);

  // A put without the property-put name, or a get with an argument, is refused.
  VARIANT value = Long(1);
  // One argument and no name serves both refusals: the put lacks the name it needs, and the get
  // has an argument too many.
  DISPPARAMS unnamed{&value, nullptr, 1, 0};
  EXPECT_EQ(DISP_E_PARAMNOTOPTIONAL, object->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed,
                                                    nullptr, nullptr, nullptr));
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, object->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &unnamed,
                                                 &result, nullptr, nullptr));
  EXPECT_EQ(0u, object->Release());
}

TEST_F(ServerModule, RegistrationRecordsTypeLibraryAndFactoriesUnderMachineClasses) {
  orvex::testing::ScopedTempFolder folder{"registry"};
  // Registration would write to the registry folder in use. It is pointed at a temporary folder
  // first and set back at the end of the test.
  const std::filesystem::path previous = orvex::RegistryFolder();
  orvex::SetRegistryFolder(folder.Path());

  // Reads the default value of a key under the machine's classes. "<missing>" marks a key that
  // does not exist, as opposed to one with an empty value.
  auto read = [](const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str(), 0, KEY_READ,
                      &handle) != ERROR_SUCCESS)
      return std::wstring(L"<missing>");
    wchar_t text[1024] = {};
    // The size is in bytes. One character is held back, so the text stays terminated even when the
    // value fills the buffer.
    DWORD size = sizeof text - sizeof(wchar_t);
    RegQueryValueExW(handle, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(handle);
    return std::wstring(text);
  };
  const std::wstring file = std::filesystem::path(MFC_TEST_SERVER_PATH).wstring();
  const std::wstring clsid = L"{A1B2C3D4-E5F6-4718-293A-4B5C6D7E8F90}";
  const std::wstring typeLib = L"TypeLib\\{6B7E1C1E-3D52-4B8A-9F3E-2C1D0A9B8E71}";

  ASSERT_EQ(S_OK, server_.registerServer());
  EXPECT_EQ(file, read(L"CLSID\\" + clsid + L"\\InprocServer32"));
  EXPECT_EQ(L"Orvex.TestServer", read(L"CLSID\\" + clsid + L"\\ProgID"));
  EXPECT_EQ(clsid, read(L"Orvex.TestServer\\CLSID"));
  // The path below the library's id is its version, the language, where 0 means neutral, and the
  // platform.
  EXPECT_EQ(file, read(typeLib + L"\\2.0\\0\\win64"));
  EXPECT_EQ(L"mfc_test_server", read(typeLib + L"\\2.0"));

  ASSERT_EQ(S_OK, server_.unregisterServer());
  // Asks for the class's own key and not just the values below it, so the whole branch has to be
  // gone.
  EXPECT_EQ(L"<missing>", read(L"CLSID\\" + clsid));
  EXPECT_EQ(L"<missing>", read(L"Orvex.TestServer"));
  EXPECT_EQ(L"<missing>", read(typeLib));
  // Nothing left to remove.
  EXPECT_EQ(SELFREG_E_TYPELIB, server_.unregisterServer());

  orvex::SetRegistryFolder(previous);
}

}  // namespace
