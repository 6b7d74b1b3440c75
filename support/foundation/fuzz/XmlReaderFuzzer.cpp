// Feeds arbitrary text to the XML reader, then writes what it read and reads
// that again. The first byte picks the reader's options and the typed-values
// switch; the rest is the text, one character per byte or, with bit 3 of the
// first byte, one per four bytes (any 32-bit value, surrogates and values past
// the Unicode range included). The same bytes are also read as UTF-8, which
// must give what their text as CZVK_UTF decodes it gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "CZVKException.h"
#include "CZVK_UTF.h"
#include "CZVK_XMLNode.h"
#include "FuzzScratch.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<wchar_t> TextOf(const std::uint8_t* data, std::size_t size, bool wide) {
  std::vector<wchar_t> text;
  if (wide) {
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
      std::uint32_t unit;
      std::memcpy(&unit, data + i, 4);
      if (unit != 0) text.push_back(static_cast<wchar_t>(unit));
    }
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] != 0) text.push_back(static_cast<wchar_t>(data[i]));
    }
  }
  text.push_back(L'\0');
  return text;
}

// The writer: measuring, a full write, and a cut write that must stay inside
// its room.
void CheckWriter(const CZVK_XMLNode& node, bool pretty) {
  const std::size_t needed = node.WriteToStream(nullptr, 0, pretty);
  const CZVKString text = node.WriteToString(pretty);
  Check(static_cast<std::size_t>(text.Length()) == needed);
  if (needed > 1) {
    const std::size_t room = needed / 2;
    std::vector<wchar_t> buffer(room + 8, L'#');
    Check(node.WriteToStream(buffer.data(), room, pretty) == needed);
    Check(std::wmemcmp(buffer.data(), text.AsWide(), room) == 0);
    for (std::size_t i = room; i < buffer.size(); ++i) Check(buffer[i] == L'#');
  }
}

}  // namespace

// The bytes read as UTF-8, against their text as the library decodes it.
void CheckUtf8(const std::uint8_t* data, std::size_t size, bool checking, bool repair) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CZVK_UTF utf;
  utf.SetUtf8(bytes.c_str());
  CZVK_XMLRootNode fromBytes, fromText;
  const std::int64_t a = fromBytes.ReadFromUtf8Safe(bytes.data(), bytes.size(), checking, repair);
  const std::int64_t b = fromText.ReadFromStreamSafe(utf.GetWide().AsWide(), checking, repair);
  Check(a == b);
  if (a < 0) return;
  const CZVKString written = fromText.WriteToString(true);
  Check(std::wcscmp(fromBytes.WriteToString(true).AsWide(), written.AsWide()) == 0);
  // Its UTF-8 text reads again without harm (not always whole, as above).
  std::string utf8;
  if (fromBytes.WriteToUtf8(utf8, true)) {
    CZVK_XMLRootNode again;
    again.ReadFromUtf8Safe(utf8.data(), utf8.size(), checking, repair);
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The registry the reader may reach is the run's own.
  orvex_fuzz::Scratch::Folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const bool checking = (flags & 1) != 0;
  const bool repair = (flags & 2) == 0;
  ZVKTypedXmlValues = (flags & 4) != 0;
  const std::vector<wchar_t> text = TextOf(data + 1, size - 1, (flags & 8) != 0);
  CheckUtf8(data + 1, size - 1, checking, repair);

  CZVK_XMLRootNode root;
  std::int64_t read = -1;
  try {
    read = root.ReadFromStream(text.data(), checking, repair);
  } catch (const CZVK_XMLException& e) {
    Check(e.ErrorType() >= ZVKXmlMalformedTag && e.ErrorType() <= ZVKXmlBadCharacters);
  }
  Check(!CZVK_XMLNode::IsReading());
  Check(root.ReadFromStreamSafe(text.data(), checking, repair) == read);
  if (read < 0) return 0;
  Check(read <= static_cast<std::int64_t>(text.size() - 1));

  CheckWriter(root, true);
  CheckWriter(root, false);
  // What the writer made reads again without any harm (a tag name that begins
  // like a processing instruction may keep it from being read whole).
  const CZVKString written = root.WriteToString(true);
  CZVK_XMLRootNode again;
  again.ReadFromStreamSafe(written.AsWide(), checking, repair);
  return 0;
}
