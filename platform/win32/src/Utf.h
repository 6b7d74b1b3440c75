#pragma once

// Unicode conversions behind the text functions, the file functions (paths are
// UTF-8 on this system) and the registry store. One implementation for all.

#include <string>
#include <string_view>

#include "win32/Text.h"

namespace orvex::win32 {

// UTF-8 bytes to wide text (one wchar_t per code point). Each maximal ill-formed
// subsequence (overlong forms, encoded surrogates, values above U+10FFFF, stray
// or missing continuation bytes) becomes one U+FFFD; *invalid tells whether any
// did.
std::wstring DecodeUtf8(std::string_view bytes, bool* invalid = nullptr);

// Wide text to UTF-8. A high and a low surrogate that stand next to each other
// are taken as the pair they encode; a lone surrogate or a value above U+10FFFF
// becomes U+FFFD (or `replacement` when given), and *invalid tells whether any
// did.
std::string EncodeUtf8(std::wstring_view text, bool* invalid = nullptr,
                       std::string_view replacement = {});

// Wide text to UTF-16 units and back (declared in win32/Text.h).
using orvex::FromUtf16;
using orvex::ToUtf16;

// A wide path as the file system here takes it: UTF-8, with '\' read as '/'.
std::string NativePath(std::wstring_view path);

// A native path as wide text.
std::wstring WidePath(std::string_view path);

}  // namespace orvex::win32
