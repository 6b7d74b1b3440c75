#pragma once

// Base64 (RFC 4648 alphabet, '=' padding) between bytes and wide text.

#include <windows.h>

#include <cstddef>

class CZVKString;

class CZVKBase64 {
 public:
  // Encodes count bytes into text: replaces the text's content, or follows it
  // when appending. False only when the room for the text cannot be had.
  static bool Encode(const BYTE* bytes, size_t count, CZVKString& text, bool append);

  // Decodes text, skipping every character outside the alphabet (line breaks,
  // spaces). With a null target only counts the bytes that the text holds.
  // Otherwise writes at most `maximum` bytes (the size of the target) and
  // returns the number written.
  static size_t Decode(BYTE* target, const wchar_t* text, size_t maximum);
};
