#include "report/ZVKLocalize.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The id of the first placeholder, false when the text has none that counts.
bool FirstPlaceholder(const CZVKString& text, CZVKString& idText, int& id) {
  const int open = text.FindChar(L'[', 0);
  if (open < 0) return false;
  const int close = text.FindChar(L']', open + 1);
  if (close < 0) return false;
  idText = text.Mid(open + 1, close - open - 1);
  const int length = idText.Length();
  if (length == 0) return false;
  id = static_cast<int>(std::wcstol(idText.AsWide(), nullptr, 10));
  if (id != 0) return true;
  for (int i = 0; i < length; ++i)
    if (idText.GetAt(i) != L'0') return false;
  return true;
}

}  // namespace

bool ZVKLocalizeText(CZVKUnicodeStringTable& table, CZVKString& text) {
  CZVKString idText;
  int id = 0;
  if (!FirstPlaceholder(text, idText, id)) return false;
  const CZVKString placeholder = L"[" + idText + L"]";
  const CZVKString replacement = table.GetString(id);
  text.Replace(placeholder.AsWide(), replacement.AsWide());
  return true;
}

bool ZVKLocalizeWindow(CZVKUnicodeStringTable& table, HWND window) {
  if (window == nullptr) return false;
  std::vector<HWND> windows{window};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  for (HWND each : windows) {
    wchar_t buffer[300] = {};
    GetWindowTextW(each, buffer, 299);
    CZVKString text(buffer);
    if (ZVKLocalizeText(table, text)) SetWindowTextW(each, text.AsWide());
  }
  return true;
}

bool ZVKLocalizeTextFile(CZVKUnicodeStringTable& table, const wchar_t* path) {
  const CZVKString source(path != nullptr ? path : L"");
  const CZVKString target = source + L"c";
  std::FILE* in = std::fopen(source.MakeNarrow(), "rb");
  if (in == nullptr) return false;
  std::FILE* out = std::fopen(target.MakeNarrow(), "wb");
  if (out == nullptr) {
    std::fclose(in);
    return false;
  }
  std::string line;
  bool sawCr = false;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '\r') {
      sawCr = true;
    } else if (c == '\n') {
      // An LF ends a line only after a CR; alone it is dropped.
      if (!sawCr) continue;
      sawCr = false;
      CZVKString text;
      text.SetAnsi(line.c_str());
      ZVKLocalizeText(table, text);
      std::fputs(text.MakeNarrow(), out);
      std::fputs("\r\n", out);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  std::fclose(in);
  const bool written = std::fclose(out) == 0;
  return written;
}
