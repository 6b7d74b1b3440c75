/*
 * Checks variant conversion and copying, counted strings, OLE start-up counts and the printed form
 * of a GUID. Small helpers build variants of a chosen type; those holding text own an allocated
 * string, which VariantClear releases. The conversion table runs under another numeric locale,
 * which is put back at the end.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Stores the value in the union member that matches the type tag; types without a case of their
// own, such as VT_I4, use the 32-bit member.
VARIANT Integer(VARTYPE vt, LONGLONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I2:
      v.iVal = static_cast<SHORT>(value);
      break;
    case VT_UI1:
      v.bVal = static_cast<BYTE>(value);
      break;
    case VT_I8:
      v.llVal = value;
      break;
    case VT_BOOL:
      // VARIANT_TRUE is -1, not 1, which is why the "true" case expects -1.
      v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      v.lVal = static_cast<LONG>(value);
      break;
  }
  return v;
}

VARIANT Real(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

VARIANT Text(const wchar_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

TEST(Variant, ChangesToAnIntegerRoundOrRefuse) {
  struct Case {
    const char* name;
    VARIANT from;
    HRESULT result;
    LONG value;
  };
  // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and the text "5.5" gives 6.
  // Cases that must fail expect 99, the value the target holds beforehand.
  Case cases[] = {
      {"short", Integer(VT_I2, -7), S_OK, -7},
      {"byte", Integer(VT_UI1, 200), S_OK, 200},
      {"true", Integer(VT_BOOL, 1), S_OK, -1},
      {"empty", VARIANT{}, S_OK, 0},
      {"real down", Real(2.4), S_OK, 2},
      {"half to even, down", Real(2.5), S_OK, 2},
      {"half to even, up", Real(3.5), S_OK, 4},
      {"negative half", Real(-2.5), S_OK, -2},
      {"real too big", Real(3e9), DISP_E_OVERFLOW, 99},
      {"wide too big", Integer(VT_I8, 0x100000000LL), DISP_E_OVERFLOW, 99},
      {"text", Text(L" 42 "), S_OK, 42},
      {"real text", Text(L"5.5"), S_OK, 6},
      {"text no number", Text(L"five"), DISP_E_TYPEMISMATCH, 99},
      {"empty text", Text(L""), DISP_E_TYPEMISMATCH, 99},
  };
  // A comma locale must not change how text reads.
  const std::string oldLocale = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT to = Integer(VT_I4, 99);
    EXPECT_EQ(c.result, VariantChangeType(&to, &c.from, 0, VT_I4));
    EXPECT_EQ(VT_I4, to.vt);
    EXPECT_EQ(c.value, to.lVal);  // a refusal leaves the target alone
    VariantClear(&c.from);
  }
  std::setlocale(LC_NUMERIC, oldLocale.c_str());
}

TEST(Variant, TextsAreCountedAndConvertBothWays) {
  // The length is stored with the string, so the null in the middle counts as one of the 5
  // characters.
  BSTR text = SysAllocStringLen(L"ab\0cd", 5);
  EXPECT_EQ(5u, SysStringLen(text));
  EXPECT_EQ(0u, SysStringLen(nullptr));
  SysFreeString(text);

  VARIANT number = Integer(VT_I4, -1234);
  VARIANT asText;
  VariantInit(&asText);
  ASSERT_EQ(S_OK, VariantChangeType(&asText, &number, 0, VT_BSTR));
  EXPECT_EQ(std::wstring(L"-1234"), asText.bstrVal);
  // In place, and a copy owns its own text.
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(S_OK, VariantCopy(&copy, &asText));
  EXPECT_NE(copy.bstrVal, asText.bstrVal);
  // Source and target are the same variant here, so the text has to be read before the number
  // replaces it.
  ASSERT_EQ(S_OK, VariantChangeType(&asText, &asText, 0, VT_I4));
  EXPECT_EQ(-1234, asText.lVal);
  EXPECT_EQ(std::wstring(L"-1234"), copy.bstrVal);
  VariantClear(&copy);
  EXPECT_EQ(VT_EMPTY, copy.vt);
}

TEST(Ole, StartsOncePerThreadAndGuidsPrintInRegistryForm) {
  // The test runner's thread may have started OLE already: count from a new one.
  std::thread([] {
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    EXPECT_EQ(S_FALSE, OleInitialize(nullptr));
    // The second start returned S_FALSE but still counts, so two calls are needed before a start
    // reports S_OK again.
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    OleUninitialize();
  }).join();

  const GUID id = {0x50900B84, 0x2A31, 0x4AA0, {0x87, 0x4E, 0xEE, 0x09, 0xE2, 0x30, 0xA4, 0x06}};
  wchar_t text[39];
  // The text is 38 characters long and needs a 39th for the null; one too few gives 0.
  EXPECT_EQ(0, StringFromGUID2(id, text, 38));
  EXPECT_EQ(39, StringFromGUID2(id, text, 39));
  EXPECT_STREQ(L"{50900B84-2A31-4AA0-874E-EE09E230A406}", text);
}

}  // namespace
