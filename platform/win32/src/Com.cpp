/*
 * Allocates automation strings, manages what variants own, and converts variants between numbers,
 * Booleans and texts. A string pointer handed out lies just past a hidden length header, so the
 * Sys functions here must allocate, measure and free the same strings. A conversion reads the
 * source into a Value, parses it if it is text and the target is not, and builds a separate
 * result. The destination is cleared only once that result is complete, so a failed conversion
 * leaves it as it was. OLE starts are counted per thread, and GUIDs are formatted on their own.
 */
#include "win32/Com.h"

#include "win32/Unsupported.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>

namespace {

thread_local int t_oleStarts = 0;

// A BSTR is preceded by its length in characters and ends with a terminator.
struct BstrHeader {
  // Counts characters, not bytes, and leaves out the terminator.
  std::size_t length;
};

// Only for non-null pointers that SysAllocStringLen made; any other pointer has no header in front
// of it.
BstrHeader* HeaderOf(BSTR text) {
  return reinterpret_cast<BstrHeader*>(reinterpret_cast<char*>(text) - sizeof(BstrHeader));
}

// A variant's value read as one of three kinds.
struct Value {
  // Tells which one of the fields below holds the value.
  enum Kind { Integer, Real, Text } kind = Integer;
  LONGLONG integer = 0;
  double real = 0;
  std::wstring text;
};

[[noreturn]] void UnsupportedKind() {
  OrvexUnsupported("VariantChangeType",
                   "conversions of VARIANT kinds other than numbers, "
                   "Booleans and texts");
}

// Widens each integer kind to LONGLONG and each real to double, so the conversions need to handle
// three forms only. An empty variant reads as 0, while VT_NULL has no value to convert and is a
// type mismatch.
HRESULT Read(const VARIANT& from, Value* value) {
  switch (from.vt) {
    case VT_EMPTY:
      value->integer = 0;
      return S_OK;
    case VT_NULL:
      return DISP_E_TYPEMISMATCH;
    case VT_I2:
      value->integer = from.iVal;
      return S_OK;
    case VT_I4:
      value->integer = from.lVal;
      return S_OK;
    case VT_INT:
      value->integer = from.intVal;
      return S_OK;
    case VT_UI1:
      value->integer = from.bVal;
      return S_OK;
    case VT_UI2:
      value->integer = from.uiVal;
      return S_OK;
    case VT_UI4:
      value->integer = from.ulVal;
      return S_OK;
    case VT_UINT:
      value->integer = from.uintVal;
      return S_OK;
    case VT_I8:
      value->integer = from.llVal;
      return S_OK;
    case VT_BOOL:
      // True is -1, as VARIANT_TRUE is, so a true Boolean turned into VT_I2 gives -1.
      value->integer = from.boolVal != VARIANT_FALSE ? -1 : 0;
      return S_OK;
    case VT_R4:
      value->kind = Value::Real;
      value->real = from.fltVal;
      return S_OK;
    case VT_R8:
      value->kind = Value::Real;
      value->real = from.dblVal;
      return S_OK;
    case VT_BSTR:
      value->kind = Value::Text;
      // The length comes from the header, so nulls inside the text survive; a null BSTR reads as
      // empty text.
      value->text.assign(from.bstrVal != nullptr ? from.bstrVal : L"", SysStringLen(from.bstrVal));
      return S_OK;
    default:
      UnsupportedKind();
  }
}

// Text as a number, in the "C" locale whatever the process's locale is.
HRESULT ParseText(Value* value) {
  std::string narrow;
  for (wchar_t c : value->text) {
    // Refused before the narrowing cast, which could otherwise turn a foreign character into a
    // digit.
    if (c > 0x7F) return DISP_E_TYPEMISMATCH;
    narrow.push_back(static_cast<char>(c));
  }
  const auto first = narrow.find_first_not_of(" \t");
  const auto last = narrow.find_last_not_of(" \t");
  // Empty or blank text is no number, not zero.
  if (first == std::string::npos) return DISP_E_TYPEMISMATCH;
  const char* begin = narrow.data() + first;
  const char* end = narrow.data() + last + 1;
  // std::from_chars does not accept a leading plus sign.
  if (*begin == '+') ++begin;
  LONGLONG integer = 0;
  auto [at, error] = std::from_chars(begin, end, integer);
  // The integer counts only if it uses up the text: "12" ends here, while "12.5" stops at the
  // point and is parsed again as a real. Trying integers first keeps large ones exact, such as
  // 9007199254740993, which a double cannot hold.
  if (error == std::errc() && at == end) {
    value->kind = Value::Integer;
    value->integer = integer;
    return S_OK;
  }
  double real = 0;
  auto [realAt, realError] = std::from_chars(begin, end, real);
  // Trailing characters make the whole text invalid: "12abc" is a mismatch, not 12.
  if (realError != std::errc() || realAt != end) return DISP_E_TYPEMISMATCH;
  value->kind = Value::Real;
  value->real = real;
  return S_OK;
}

// The value as an integer within [low, high].
HRESULT ToInteger(const Value& value, LONGLONG low, LONGLONG high, LONGLONG* out) {
  if (value.kind == Value::Real) {
    // Halves go to the even neighbour, as automation rounds.
    const double rounded = std::nearbyint(value.real);
    // Written as a negated test so that NaN, for which both comparisons are false, is an overflow
    // too.
    if (!(rounded >= static_cast<double>(low) && rounded <= static_cast<double>(high)))
      return DISP_E_OVERFLOW;
    *out = static_cast<LONGLONG>(rounded);
    return S_OK;
  }
  if (value.integer < low || value.integer > high) return DISP_E_OVERFLOW;
  *out = value.integer;
  return S_OK;
}

// Takes the limits from the target field's type, so 300 for an unsigned byte exceeds 255 and gives
// DISP_E_OVERFLOW. T's range must fit in LONGLONG: the maximum of an unsigned 64-bit type would
// become -1 here.
template <typename T>
HRESULT ToIntegerOf(const Value& value, T* out) {
  LONGLONG wide = 0;
  const HRESULT hr = ToInteger(value, static_cast<LONGLONG>(std::numeric_limits<T>::min()),
                               static_cast<LONGLONG>(std::numeric_limits<T>::max()), &wide);
  if (SUCCEEDED(hr)) *out = static_cast<T>(wide);
  return hr;
}

// Reals get the shortest digits that read back as the same double. A VT_R4 was widened before, so
// 0.1f shows the digits of its double value rather than "0.1". std::to_chars writes no terminator,
// hence the end pointer.
std::wstring ToText(const Value& value) {
  if (value.kind == Value::Text) return value.text;
  char buffer[64];
  char* end = value.kind == Value::Integer
                  ? std::to_chars(buffer, buffer + sizeof buffer, value.integer).ptr
                  : std::to_chars(buffer, buffer + sizeof buffer, value.real).ptr;
  return std::wstring(buffer, end);
}

}  // namespace

// The first start on a thread answers S_OK and nested ones S_FALSE, which is also a success and
// needs its own OleUninitialize.
HRESULT WINAPI OleInitialize(LPVOID) { return t_oleStarts++ == 0 ? S_OK : S_FALSE; }

void WINAPI OleUninitialize(void) {
  if (t_oleStarts > 0) --t_oleStarts;
}

// Null stays null rather than becoming an empty string. The length stops at the first null
// character; SysAllocStringLen keeps embedded ones.
BSTR WINAPI SysAllocString(const OLECHAR* psz) {
  return psz == nullptr ? nullptr : SysAllocStringLen(psz, static_cast<UINT>(std::wcslen(psz)));
}

BSTR WINAPI SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  // The length is widened before adding 1, so the largest UINT does not wrap to 0 where size_t is
  // wider. For 3 characters the block has the header and room for 4.
  void* block =
      std::malloc(sizeof(BstrHeader) + (static_cast<std::size_t>(ui) + 1) * sizeof(OLECHAR));
  if (block == nullptr) return nullptr;
  static_cast<BstrHeader*>(block)->length = ui;
  auto* text = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(BstrHeader));
  // Without a source the text is ui null characters, ready for the caller to fill.
  if (strIn != nullptr)
    std::wmemcpy(text, strIn, ui);
  else
    std::wmemset(text, L'\0', ui);
  text[ui] = L'\0';
  return text;
}

void WINAPI SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) std::free(HeaderOf(bstrString));
}

UINT WINAPI SysStringLen(BSTR pbstr) {
  return pbstr == nullptr ? 0 : static_cast<UINT>(HeaderOf(pbstr)->length);
}

void WINAPI VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  std::memset(pvarg, 0, sizeof *pvarg);
  pvarg->vt = VT_EMPTY;
}

// Frees the string or releases the interface the variant holds, then makes it VT_EMPTY, so
// clearing it again does nothing further.
HRESULT WINAPI VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  switch (pvarg->vt) {
    case VT_BSTR:
      SysFreeString(pvarg->bstrVal);
      break;
    case VT_UNKNOWN:
      if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
      break;
    case VT_DISPATCH:
      if (pvarg->pdispVal != nullptr) reinterpret_cast<IUnknown*>(pvarg->pdispVal)->Release();
      break;
    default:
      break;
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  // A shallow copy first; the cases below then give it its own string or its own reference.
  VARIANT copy = *pvargSrc;
  switch (copy.vt) {
    case VT_BSTR:
      copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
      // A null source string becomes an allocated empty one, so a null result is an error only
      // when there was a string to copy.
      if (pvargSrc->bstrVal != nullptr && copy.bstrVal == nullptr) return E_OUTOFMEMORY;
      break;
    case VT_UNKNOWN:
      if (copy.punkVal != nullptr) copy.punkVal->AddRef();
      break;
    case VT_DISPATCH:
      if (copy.pdispVal != nullptr) reinterpret_cast<IUnknown*>(copy.pdispVal)->AddRef();
      break;
    default:
      break;
  }
  // Cleared only after the copy has its own reference: if both variants hold the same object, this
  // release cannot be its last.
  VariantClear(pvargDest);
  *pvargDest = copy;
  return S_OK;
}

HRESULT WINAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT,
                                 VARTYPE vt) {
  if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
  // Equal kinds are copied without Read, so kinds it cannot convert, VT_NULL among them, still
  // work here.
  if (pvarSrc->vt == vt) return VariantCopy(pvargDest, pvarSrc);
  Value value;
  HRESULT hr = Read(*pvarSrc, &value);
  if (FAILED(hr)) return hr;
  if (value.kind == Value::Text && vt != VT_BSTR) {
    hr = ParseText(&value);
    if (FAILED(hr)) return hr;
  }
  VARIANT result;
  // Starting empty means a failed conversion leaves nothing in the result to free.
  VariantInit(&result);
  result.vt = vt;
  switch (vt) {
    case VT_I2:
      hr = ToIntegerOf(value, &result.iVal);
      break;
    case VT_I4:
      hr = ToIntegerOf(value, &result.lVal);
      break;
    case VT_INT:
      hr = ToIntegerOf(value, &result.intVal);
      break;
    case VT_UI1:
      hr = ToIntegerOf(value, &result.bVal);
      break;
    case VT_UI2:
      hr = ToIntegerOf(value, &result.uiVal);
      break;
    case VT_UI4:
      hr = ToIntegerOf(value, &result.ulVal);
      break;
    case VT_UINT:
      hr = ToIntegerOf(value, &result.uintVal);
      break;
    case VT_I8:
      hr = ToIntegerOf(value, &result.llVal);
      break;
    case VT_R4:
      result.fltVal = static_cast<float>(
          value.kind == Value::Real ? value.real : static_cast<double>(value.integer));
      break;
    case VT_R8:
      result.dblVal = value.kind == Value::Real ? value.real : static_cast<double>(value.integer);
      break;
    case VT_BOOL:
      result.boolVal = (value.kind == Value::Real ? value.real != 0 : value.integer != 0)
                           ? VARIANT_TRUE
                           : VARIANT_FALSE;
      break;
    case VT_BSTR: {
      const std::wstring text = ToText(value);
      result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (result.bstrVal == nullptr) hr = E_OUTOFMEMORY;
      break;
    }
    default:
      UnsupportedKind();
  }
  if (FAILED(hr)) return hr;
  // The source may be the destination: its value was already read out, so clearing it loses
  // nothing.
  VariantClear(pvargDest);
  *pvargDest = result;
  return S_OK;
}

int WINAPI StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  // Two braces, 32 hex digits and 4 hyphens make 38 characters, plus the terminator. The count
  // returned includes the terminator, and a shorter buffer is left untouched.
  constexpr int kLength = 39;
  if (lpsz == nullptr || cchMax < kLength) return 0;
  char text[kLength + 1];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(rguid.Data1), rguid.Data2, rguid.Data3, rguid.Data4[0],
                rguid.Data4[1], rguid.Data4[2], rguid.Data4[3], rguid.Data4[4], rguid.Data4[5],
                rguid.Data4[6], rguid.Data4[7]);
  for (int i = 0; i < kLength; ++i) lpsz[i] = static_cast<OLECHAR>(text[i]);
  return kLength;
}
