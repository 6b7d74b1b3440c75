#include "ZVKHelpers.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <mutex>

#include "CZVKString.h"
#include "ZVKCrcBuilder.h"
#include "ZVKFiles.h"

namespace {

constexpr int kUuidTextLength = 36;
constexpr wchar_t kResourceLibraryName[] = L"ZVKLibResources.dll";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

struct ResourceLibrary {
  std::mutex lock;
  CZVKString path;
};

ResourceLibrary& TheResourceLibrary() {
  // Never destroyed: the path may be asked for while other globals go away.
  static ResourceLibrary* const library = new ResourceLibrary;
  return *library;
}

// One channel of a blend, as its low 8 bits.
DWORD BlendChannel(BYTE a, BYTE b, double t) {
  const double value = std::trunc(a + (static_cast<double>(b) - a) * t);
  // Out-of-range factors must not reach an undefined conversion.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return 0;
  return static_cast<DWORD>(static_cast<long long>(value) & 0xFF);
}

}  // namespace

UUID ZVKUuidNil() {
  UUID uuid;
  UuidCreateNil(&uuid);
  return uuid;
}

void ZVKUuidCopy(UUID& target, const UUID& source) { std::memcpy(&target, &source, sizeof(UUID)); }

void ZVKUuidFromString(const wchar_t* text, UUID& uuid) {
  if (text == nullptr) return;
  if (text[0] == L'{') {
    // The 36 characters after the brace; what follows them is ignored.
    wchar_t inner[kUuidTextLength + 1];
    int n = 0;
    for (; n < kUuidTextLength && text[n + 1] != L'\0'; ++n) inner[n] = text[n + 1];
    inner[n] = L'\0';
    ZVKUuidFromString(inner, uuid);
    return;
  }
  if (UuidFromStringW(const_cast<RPC_WSTR>(text), &uuid) != RPC_S_OK) uuid = ZVKUuidNil();
}

UUID ZVKUuidFromCZVKString(const CZVKString& text) {
  UUID uuid = ZVKUuidNil();
  ZVKUuidFromString(text.AsWide(), uuid);
  return uuid;
}

CZVKString ZVKUuidToString(const UUID& uuid, int n) {
  CZVKString result{CZVKString::movable()};
  RPC_WSTR text = nullptr;
  if (UuidToStringW(&uuid, &text) != RPC_S_OK || text == nullptr) return result;
  for (wchar_t* c = text; *c != L'\0'; ++c) {
    if (*c >= L'a' && *c <= L'f') *c = static_cast<wchar_t>(*c - L'a' + L'A');
  }
  if (n >= kUuidTextLength) {
    result.Set(text);
  } else {
    if (n > 0) result.SetCount(text, n);
    result.Append(L"...");
  }
  RpcStringFreeW(&text);
  return result;
}

DWORD ZVKUuidCrc(const UUID& uuid) { return ZVKCrc32(&uuid, sizeof(UUID)); }

COLORREF ZVKBlendColor(COLORREF a, COLORREF b, double t) {
  return BlendChannel(GetRValue(a), GetRValue(b), t) |
         (BlendChannel(GetGValue(a), GetGValue(b), t) << 8) |
         (BlendChannel(GetBValue(a), GetBValue(b), t) << 16);
}

int ZVKTruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}

bool ZVKDoubleEquals(double a, double b, int decimals) {
  const double tolerance = decimals < 0 ? 1e-10 : std::pow(10.0, -decimals);
  return std::fabs(a - b) < tolerance;
}

bool ZVKIsKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

bool ZVKSetResourceLibraryPath(const wchar_t* path) {
  ResourceLibrary& library = TheResourceLibrary();
  std::lock_guard<std::mutex> guard(library.lock);
  library.path.Set(path);
  return true;
}

HMODULE ZVKLoadResourceLibrary() {
  CZVKString path;
  {
    ResourceLibrary& library = TheResourceLibrary();
    std::lock_guard<std::mutex> guard(library.lock);
    path = library.path;
  }
  // Without a known install folder there is nowhere safe to load from.
  if (path.Length() == 0) return nullptr;
  if (!ZVKFileExists(path.AsWide())) {
    // A folder: the library is the file of that name inside it.
    while (path.Length() > 0 && IsSeparator(path.AsWide()[path.Length() - 1]))
      path.Truncate(path.Length() - 1);
    path.AppendChar(L'/');
    path.Append(kResourceLibraryName);
  }
  // A name without a folder would send the loader through its search path;
  // anchor it where the file was found.
  if (path.FindOneOf(L"\\/") < 0) path = L"./" + path;
  return LoadLibraryW(path.AsWide());
}

bool ZVKIsAppThemed() {
  const HMODULE theme = LoadLibraryW(L"uxtheme.dll");
  if (theme == nullptr) return false;
  typedef BOOL(WINAPI * IsAppThemedFunction)();
  const auto isAppThemed =
      reinterpret_cast<IsAppThemedFunction>(GetProcAddress(theme, "IsAppThemed"));
  return isAppThemed != nullptr && isAppThemed() != FALSE;
}
