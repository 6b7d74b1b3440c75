/*
 * Keeps each registry hive as a text file in the registry export format and hands its tree to
 * callbacks. Read and Write both take the store's mutex and a lock on a shared lock file, let
 * Refresh reload the tree if the file on disk is another version, and then run the callback. After
 * a change Write calls Save, which formats the whole tree and renames a finished temporary file
 * into place. Formatting and parsing must stay exact counterparts, because a file that does not
 * parse marks its hive as damaged, and then both reading and writing fail until the file is
 * replaced.
 */
#include "RegistryStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "DurableFiles.h"
#include "ErrnoMapping.h"
#include "FileTimes.h"
#include "UniqueFd.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Registry.h"

namespace orvex::win32 {

namespace {

// Written as the first line and compared exactly when reading, apart from a byte order mark in
// front.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr const char* kLockFileName = ".lock";
// An export wraps hex lists so that no line passes this length (the "\" that
// marks the wrap not counted).
constexpr std::size_t kHexLineWidth = 77;

// ---------------------------------------------------------------------------
// Names

std::wstring UnitsOf(const std::vector<BYTE>& data) {
  // The division drops bytes at the end that do not fill a unit. Copying with memcpy avoids
  // reading a byte buffer through a wchar_t pointer.
  std::wstring units(data.size() / sizeof(wchar_t), L'\0');
  if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * sizeof(wchar_t));
  return units;
}

// The inverse of UnitsOf; text data is held in memory as raw wchar_t units.
std::vector<BYTE> BytesOf(std::wstring_view units) {
  std::vector<BYTE> data(units.size() * sizeof(wchar_t));
  if (!data.empty()) std::memcpy(data.data(), units.data(), data.size());
  return data;
}

// ---------------------------------------------------------------------------
// Writing

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    // Works on UTF-8 bytes: parts of a longer sequence are 0x80 or above and so never look like a
    // quote or backslash. C:\x is written as "C:\\x".
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

// Covers the control characters below space, DEL, and the range 0x80 to 0x9F.
bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// REG_SZ data that the quoted form gives back byte for byte: whole wchar_t
// units ending in the only NUL, nothing that would break or hide in a line.
bool QuotableText(const std::vector<BYTE>& data, std::string* utf8) {
  if (data.size() < sizeof(wchar_t) || data.size() % sizeof(wchar_t) != 0) return false;
  std::wstring units = UnitsOf(data);
  // The final NUL is required because ValueLine adds one to quoted text when it reads it back;
  // text stored without it would otherwise grow by a unit.
  if (units.back() != L'\0') return false;
  units.pop_back();
  // A NUL in the middle is below 0x20 and is caught here too, so such data goes out as a hex list.
  for (wchar_t c : units)
    if (IsControl(c)) return false;
  bool invalid = false;
  *utf8 = EncodeUtf8(units, &invalid);
  return !invalid;
}

void AppendHexByte(std::string& out, BYTE b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out.push_back(kDigits[b >> 4]);
  out.push_back(kDigits[b & 0xF]);
}

// Takes the start of the line, such as the name and "hex:", and adds the bytes, wrapping where
// needed. With no bytes the line ends after the colon, which ParseHexList reads back as empty
// data.
void AppendHexList(std::string& out, std::string line, const std::vector<BYTE>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A byte is counted as three characters, two digits and a comma. A wrapped line starts with
    // two spaces and so holds 25 bytes: 2 + 25 * 3 = 77. A name that fills the first line by
    // itself makes the wrap come before the first byte.
    if (line.size() + 3 > kHexLineWidth) {
      line += "\\\n";
      out += line;
      line = "  ";
    }
    AppendHexByte(line, bytes[i]);
    if (i + 1 < bytes.size()) line.push_back(',');
  }
  out += line;
  out.push_back('\n');
}

// Picks the most readable form that loses nothing: quoted text, then dword, then a hex list. The
// default value, whose name is empty, is written as @.
void AppendValue(std::string& out, const RegistryValue& value) {
  std::string line;
  if (value.name.empty())
    line = "@";
  else
    AppendQuoted(line, EncodeUtf8(value.name));
  line.push_back('=');

  std::string text;
  if (value.type == REG_SZ && QuotableText(value.data, &text)) {
    AppendQuoted(line, text);
    out += line;
    out.push_back('\n');
    return;
  }
  // REG_DWORD data of another length cannot be shown as one number and falls through to hex(4).
  // The bytes are joined lowest first: 10 27 00 00 gives dword:00002710.
  if (value.type == REG_DWORD && value.data.size() == 4) {
    const DWORD v = static_cast<DWORD>(value.data[0]) | static_cast<DWORD>(value.data[1]) << 8 |
                    static_cast<DWORD>(value.data[2]) << 16 |
                    static_cast<DWORD>(value.data[3]) << 24;
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "dword:%08x\n", static_cast<unsigned>(v));
    out += line;
    out += buffer;
    return;
  }

  char prefix[24];
  if (value.type == REG_BINARY)
    std::snprintf(prefix, sizeof prefix, "hex:");
  else
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
  // The type number is written in hex, as HexValue reads it: REG_MULTI_SZ, which is 7, becomes
  // hex(7).
  line += prefix;

  if (IsRegistryTextType(value.type)) {
    // Wide text goes out as UTF-16LE, as an export has it.
    std::vector<BYTE> bytes;
    // Memory holds wchar_t units and the file UTF-16, so the byte count in the file can differ
    // from the size of value.data.
    for (char16_t u : ToUtf16(UnitsOf(value.data))) {
      bytes.push_back(static_cast<BYTE>(u & 0xFF));
      bytes.push_back(static_cast<BYTE>(u >> 8));
    }
    AppendHexList(out, std::move(line), bytes);
  } else {
    AppendHexList(out, std::move(line), value.data);
  }
}

// Writes a key and then everything below it. A key without values still gets its line in brackets,
// since otherwise an empty key would be lost on the next load.
void AppendKey(std::string& out, const RegistryKey& key, std::string& path) {
  out.push_back('[');
  out += path;
  out += "]\n";
  for (const RegistryValue& value : key.values) AppendValue(out, value);
  out.push_back('\n');
  for (const auto& [folded, subkey] : key.subkeys) {
    const std::size_t length = path.size();
    path.push_back('\\');
    path += EncodeUtf8(subkey->name);
    AppendKey(out, *subkey, path);
    // One path buffer is shared by the whole recursion; cutting it back here gives the next subkey
    // the right prefix.
    path.resize(length);
  }
}

// ---------------------------------------------------------------------------
// Reading

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // The next line without its end (LF or CR LF).
  bool Next(std::string_view* line) {
    // A line break at the very end of the text does not produce an extra empty line, because pos_
    // then equals the size.
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    *line = text_.substr(pos_, end - pos_);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    // For a last line without a line break this is one past the size, which the test at the top
    // also takes as the end.
    pos_ = end + 1;
    ++number_;
    return true;
  }
  std::size_t Number() const { return number_; }

 private:
  // Lines are handed out as views into this text, so the text must outlive the reader and the
  // lines.
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One to eight hex digits and nothing else.
bool ParseHexNumber(std::string_view digits, DWORD* value) {
  // Eight digits are the most that fit in the 32 bits of a DWORD; more would push the first ones
  // out.
  if (digits.empty() || digits.size() > 8) return false;
  DWORD v = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<DWORD>(d);
  }
  *value = v;
  return true;
}

// "xx,xx,...,xx" with two digits a byte; empty means no bytes.
bool ParseHexList(std::string_view list, std::vector<BYTE>* bytes) {
  std::size_t i = 0;
  while (i < list.size()) {
    // A comma is expected before each byte but the first, so "0a,ff" gives 10 and 255, while "0a,"
    // fails for want of two digits after the comma.
    if (i > 0) {
      if (list[i] != ',') return false;
      ++i;
    }
    if (i + 2 > list.size()) return false;
    const int high = HexDigit(list[i]);
    const int low = HexDigit(list[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<BYTE>(high << 4 | low));
    i += 2;
  }
  return true;
}

// Reads a quoted string starting at s[*pos] == '"'; \\ and \" are the only
// escapes. Leaves *pos after the closing quote.
bool ReadQuoted(std::string_view s, std::size_t* pos, std::string* out, std::string* what) {
  std::size_t i = *pos + 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\') {
      // A backslash as the last character has nothing to escape and is reported as a missing
      // closing quote.
      if (i + 1 >= s.size()) break;
      const char escaped = s[i + 1];
      if (escaped != '\\' && escaped != '"') {
        *what = "unknown escape in quoted text";
        return false;
      }
      out->push_back(escaped);
      i += 2;
      continue;
    }
    out->push_back(c);
    ++i;
  }
  *what = "missing closing quote";
  return false;
}

// An empty line counts as blank, which is what lets HiveParser::Run look at line[0] afterwards.
bool IsBlank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// Builds the tree under root_ line by line, with key_ as the key that value lines go to. It stops
// at the first error, records its line and text, and leaves what was built so far in the tree, so
// the caller has to discard that.
class HiveParser {
 public:
  HiveParser(std::string_view text, std::wstring_view rootName, RegistryKey& root)
      : lines_(text), rootName_(rootName), root_(root) {}

  bool Run() {
    std::string_view line;
    if (!lines_.Next(&line)) return Fail(1, "empty file; the first line must be the export header");
    if (line.substr(0, kUtf8Bom.size()) == kUtf8Bom) line.remove_prefix(kUtf8Bom.size());
    if (line != kHeader) return Fail(1, "the first line must be \"" + std::string(kHeader) + "\"");
    while (lines_.Next(&line)) {
      if (IsBlank(line)) continue;
      if (line[0] == '[') {
        if (!KeyLine(line)) return false;
      } else if (line[0] == '"' || line[0] == '@') {
        if (key_ == nullptr) return Fail(lines_.Number(), "value before the first key");
        if (!ValueLine(line)) return false;
      } else {
        // Comment lines fall in here as well: the reader accepts keys, values and blank lines and
        // nothing else, so text it does not understand is not silently lost at the next save.
        return Fail(lines_.Number(), "neither a key nor a value");
      }
    }
    return true;
  }

  std::size_t errorLine = 0;
  std::string error;

 private:
  bool Fail(std::size_t line, std::string what) {
    errorLine = line;
    error = std::move(what);
    return false;
  }

  bool Decode(std::string_view utf8, std::wstring* text, std::size_t line) {
    bool invalid = false;
    *text = DecodeUtf8(utf8, &invalid);
    if (invalid) return Fail(line, "text that is not UTF-8");
    return true;
  }

  // Finds or creates the key that a line such as [HKEY_CURRENT_USER\A\B] names and makes it
  // current. Parents without a line of their own are created too, and a key listed twice is
  // continued.
  bool KeyLine(std::string_view line) {
    const std::size_t number = lines_.Number();
    if (line.size() < 2 || line.back() != ']')
      return Fail(number, "key line without its closing ']'");
    std::wstring path;
    if (!Decode(line.substr(1, line.size() - 2), &path, number)) return false;

    std::vector<std::wstring_view> names;
    // The names are views into path, which must therefore stay unchanged until the loop below has
    // used them.
    std::wstring_view rest = path;
    for (;;) {
      const std::size_t slash = rest.find(L'\\');
      names.push_back(rest.substr(0, slash));
      if (slash == std::wstring_view::npos) break;
      rest.remove_prefix(slash + 1);
      // Tested while splitting, so that an overlong line is given up early. The limit also bounds
      // the recursion in AppendKey.
      if (names.size() > kMaxRegistryDepth + 1) return Fail(number, "key nested too deep");
    }
    // The first name is the hive's root and must match it, ignoring case. A deletion line such as
    // [-HKEY_CURRENT_USER\A] fails here because the dash is part of that name.
    if (FoldRegistryName(names[0]) != FoldRegistryName(rootName_))
      return Fail(number, "key outside " + EncodeUtf8(rootName_));

    RegistryKey* key = &root_;
    for (std::size_t i = 1; i < names.size(); ++i) {
      if (names[i].empty()) return Fail(number, "empty key name");
      if (!IsStorableRegistryName(names[i])) return Fail(number, "control character in a key name");
      key = &key->AddSubkey(names[i]);
    }
    key_ = key;
    return true;
  }

  bool ValueLine(std::string_view line) {
    const std::size_t number = lines_.Number();
    // For @ the name stays empty and the = is expected at position 1; for a quoted name ReadQuoted
    // moves pos past the closing quote.
    std::size_t pos = 1;
    std::wstring name;
    if (line[0] == '"') {
      pos = 0;
      std::string utf8;
      std::string what;
      if (!ReadQuoted(line, &pos, &utf8, &what)) return Fail(number, what + " in a value name");
      if (!Decode(utf8, &name, number)) return false;
      if (!IsStorableRegistryName(name)) return Fail(number, "control character in a value name");
    }
    if (pos >= line.size() || line[pos] != '=')
      return Fail(number, "missing '=' after the value name");
    const std::string_view data = line.substr(pos + 1);

    RegistryValue value;
    value.name = std::move(name);
    if (!data.empty() && data[0] == '"') {
      std::size_t end = 0;
      std::string utf8;
      std::string what;
      if (!ReadQuoted(data, &end, &utf8, &what)) return Fail(number, what + " in the value's text");
      if (end != data.size()) return Fail(number, "characters after the closing quote");
      std::wstring text;
      if (!Decode(utf8, &text, number)) return false;
      // Puts back the terminator that QuotableText removed, so "ab" becomes three units.
      text.push_back(L'\0');
      value.type = REG_SZ;
      value.data = BytesOf(text);
    } else if (data.substr(0, 6) == "dword:") {
      DWORD v = 0;
      if (!ParseHexNumber(data.substr(6), &v))
        return Fail(number, "dword needs one to eight hex digits");
      value.type = REG_DWORD;
      // Least significant byte first, matching AppendValue: dword:2710 gives 10 27 00 00.
      value.data = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                    static_cast<BYTE>(v >> 24)};
    } else if (data.substr(0, 3) == "hex") {
      if (!HexValue(data.substr(3), number, &value)) return false;
    } else {
      return Fail(number, "value data of an unknown form");
    }
    Store(std::move(value));
    return true;
  }

  // data: what follows "hex", i.e. ":..." or "(N):...".
  bool HexValue(std::string_view data, std::size_t number, RegistryValue* value) {
    // Plain "hex:" means REG_BINARY; a number in brackets replaces it.
    value->type = REG_BINARY;
    if (!data.empty() && data[0] == '(') {
      const std::size_t close = data.find(')');
      if (close == std::string_view::npos ||
          !ParseHexNumber(data.substr(1, close - 1), &value->type))
        return Fail(number, "hex(...) needs a type of one to eight hex digits");
      data.remove_prefix(close + 1);
    }
    if (data.empty() || data[0] != ':') return Fail(number, "missing ':' after hex");
    data.remove_prefix(1);

    std::string list(data);
    // Joins wrapped lines before parsing. The test looks at the end of what was joined last, so
    // the loop goes on as long as lines end in a backslash. Errors are reported with the number of
    // the line where the value starts.
    while (!list.empty() && list.back() == '\\') {
      list.pop_back();
      std::string_view next;
      if (!lines_.Next(&next)) return Fail(number, "hex list continues past the end of the file");
      while (!next.empty() && (next[0] == ' ' || next[0] == '\t')) next.remove_prefix(1);
      list += next;
    }
    std::vector<BYTE> bytes;
    if (!ParseHexList(list, &bytes)) return Fail(number, "bad hex byte list");

    if (IsRegistryTextType(value->type)) {
      if (bytes.size() % 2 != 0) return Fail(number, "UTF-16 text with an odd number of bytes");
      std::u16string units(bytes.size() / 2, u'\0');
      for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
      value->data = BytesOf(FromUtf16(units));
    } else {
      value->data = std::move(bytes);
    }
    return true;
  }

  // A value set twice in the file keeps its first place and takes the last
  // data, as an import would leave it.
  void Store(RegistryValue value) {
    value.folded = FoldRegistryName(value.name);
    // Run has made sure that key_ is set before a value line gets this far.
    if (RegistryValue* existing = key_->FindValue(value.name)) {
      existing->type = value.type;
      existing->data = std::move(value.data);
    } else {
      key_->values.push_back(std::move(value));
    }
  }

  // The reader's position is shared with HexValue, which takes continuation lines from it
  // directly; Run then goes on with the line after them.
  LineReader lines_;
  std::wstring_view rootName_;
  RegistryKey& root_;
  RegistryKey* key_ = nullptr;
};

// ---------------------------------------------------------------------------
// Files

// Which version of a hive file a tree was read from.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  time_t mtimeSeconds = 0;
  long mtimeNanoseconds = 0;

  // Taken from a stat or fstat result. Time is kept to the nanosecond, because two saves within a
  // second can have the same size.
  static FileIdentity Of(const struct stat& st) {
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
  bool operator==(const FileIdentity&) const = default;

  // Gives a zero time for a hive that has no file yet.
  FILETIME LastWrite() const {
    return exists ? FileTimeFromTimespec(timespec{mtimeSeconds, mtimeNanoseconds}) : FILETIME{0, 0};
  }
};

bool LockFile(int fd, int operation) {
  // A signal can interrupt the wait for the lock, and then the call is simply repeated. The lock
  // goes away when its descriptor is closed, so callers hold it by keeping theirs open.
  while (::flock(fd, operation) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

std::wstring FoldRegistryName(std::wstring_view name) { return orvex::FoldCase(name); }

// Ranks a to z as capitals, which puts the underscore (0x5F) after letters: "aab" comes before
// "a_b", whereas plain code order has it the other way round. Names that differ only in the case
// of these letters compare as equal.
bool RegistryNameOrder::operator()(const std::wstring& a, const std::wstring& b) const {
  const auto rank = [](wchar_t c) {
    auto code = static_cast<std::uint32_t>(c);
    return code >= U'a' && code <= U'z' ? code - (U'a' - U'A') : code;
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](wchar_t x, wchar_t y) { return rank(x) < rank(y); });
}

// A name has to fit on one line of the file and have a UTF-8 form. The empty name passes, since it
// stands for the default value; KeyLine refuses empty key names on its own.
bool IsStorableRegistryName(std::wstring_view name) {
  if (name.find_first_of(L"\r\n") != std::wstring_view::npos) return false;
  bool invalid = false;
  EncodeUtf8(name, &invalid);
  return !invalid;
}

RegistryKey* RegistryKey::FindSubkey(std::wstring_view name) const {
  const auto it = subkeys.find(FoldRegistryName(name));
  return it == subkeys.end() ? nullptr : it->second.get();
}

// Returns the existing key when the folded names match, and that key keeps its first spelling:
// adding "SOFTWARE" after "Software" changes nothing. Callers that do not care whether it was new
// can pass null for created.
RegistryKey& RegistryKey::AddSubkey(std::wstring_view name, bool* created) {
  std::wstring folded = FoldRegistryName(name);
  auto it = subkeys.find(folded);
  const bool missing = it == subkeys.end();
  if (missing) {
    auto key = std::make_unique<RegistryKey>();
    key->name = name;
    it = subkeys.emplace(std::move(folded), std::move(key)).first;
  }
  if (created) *created = missing;
  return *it->second;
}

// Searches in order by folded name. The pointer leads into the values vector, so adding or
// removing a value makes it invalid.
RegistryValue* RegistryKey::FindValue(std::wstring_view name) {
  const std::wstring folded = FoldRegistryName(name);
  for (RegistryValue& value : values)
    if (value.folded == folded) return &value;
  return nullptr;
}

const RegistryValue* RegistryKey::FindValue(std::wstring_view name) const {
  // Casting const away is harmless here, as the other overload changes nothing and the result is
  // const again.
  return const_cast<RegistryKey*>(this)->FindValue(name);
}

// An empty path gives the root itself; null means that some name on the way does not exist.
RegistryKey* FindRegistryKey(RegistryKey& root, const std::vector<std::wstring>& path) {
  RegistryKey* key = &root;
  for (const std::wstring& name : path) {
    key = key->FindSubkey(name);
    if (key == nullptr) return nullptr;
  }
  return key;
}

const RegistryKey* FindRegistryKey(const RegistryKey& root, const std::vector<std::wstring>& path) {
  return FindRegistryKey(const_cast<RegistryKey&>(root), path);
}

std::wstring_view RegistryHiveName(RegistryHive hive) {
  return hive == RegistryHive::CurrentUser ? L"HKEY_CURRENT_USER" : L"HKEY_LOCAL_MACHINE";
}

// The root's line is written even for an empty hive.
std::string FormatRegistryHive(const RegistryKey& root, std::wstring_view rootName) {
  std::string out(kHeader);
  out += "\n\n";
  std::string path = EncodeUtf8(rootName);
  AppendKey(out, root, path);
  return out;
}

bool ParseRegistryHive(std::string_view text, std::wstring_view rootName, RegistryKey& root,
                       std::size_t* errorLine, std::string* error) {
  // Set before parsing, so the root has its name even if the text is refused.
  root.name = rootName;
  // A NUL cannot be part of any name or of the text forms; say where it is
  // rather than let it cut a name short.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    *errorLine = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + nul, '\n'));
    *error = "NUL byte";
    return false;
  }
  HiveParser parser(text, rootName, root);
  if (parser.Run()) return true;
  *errorLine = parser.errorLine;
  *error = parser.error;
  return false;
}

// ---------------------------------------------------------------------------

struct RegistryStore::Hive {
  explicit Hive(RegistryHive which) : which(which) {}

  const RegistryHive which;
  bool loaded = false;  // root and damaged describe the file of identity
  FileIdentity identity;
  // The file of identity, kept open so that its inode cannot come back as a
  // later version of the file with the same size and time stamp.
  UniqueFd file;
  // Means the file did not parse or is not a regular file; root is then empty and callers get
  // ERROR_BADDB.
  bool damaged = false;
  RegistryKey root;
};

RegistryStore::RegistryStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  // The order is fixed: Read and Write take index 0 for the current user and 1 for the local
  // machine.
  hives_[0] = std::make_unique<Hive>(RegistryHive::CurrentUser);
  hives_[1] = std::make_unique<Hive>(RegistryHive::LocalMachine);
}

RegistryStore::~RegistryStore() = default;

std::filesystem::path RegistryStore::HivePath(const Hive& hive) const {
  return folder_ / (std::wstring(RegistryHiveName(hive.which)) + L".reg");
}

// The callback runs with the mutex and the file lock held. It must not call back into the same
// store, which would lock the mutex twice, and must not keep pointers into the tree, because a
// later Refresh may rebuild it.
LONG RegistryStore::Read(RegistryHive which, const Reader& fn) {
  std::lock_guard<std::mutex> guard(mutex_);
  Hive& hive = *hives_[which == RegistryHive::CurrentUser ? 0 : 1];

  // A reader that cannot make the lock file (the folder does not exist yet, or
  // is read-only) reads without it: writers replace the file by rename, so a
  // reader never sees half a file either way.
  const std::string lockPath = (folder_ / kLockFileName).string();
  UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  // A shared flock works on a descriptor opened for reading only, so a lock file that cannot be
  // written can still be used.
  if (!lock) lock = UniqueFd(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (lock && !LockFile(lock.Get(), LOCK_SH)) return ErrorFromErrno(errno);
  // Done once for each store when reading, and only under the lock: a writer holds it exclusively
  // while saving, so a temporary file seen now belongs to no running save.
  if (lock && !swept_) RemoveInterruptedSaves();

  if (const LONG error = Refresh(hive)) return error;
  if (hive.damaged) return ERROR_BADDB;
  return fn(hive.root, hive.identity.LastWrite());
}

LONG RegistryStore::Write(RegistryHive which, const Writer& fn) {
  std::lock_guard<std::mutex> guard(mutex_);
  Hive& hive = *hives_[which == RegistryHive::CurrentUser ? 0 : 1];

  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return ErrorFromErrno(ec.value());
  const std::string lockPath = (folder_ / kLockFileName).string();
  UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  // Held until the function returns, so loading, changing and saving are one step for other
  // processes. If it were taken after Refresh, a change saved by another process in between would
  // be overwritten.
  if (!lock || !LockFile(lock.Get(), LOCK_EX)) return ErrorFromErrno(errno);
  RemoveInterruptedSaves();

  if (const LONG error = Refresh(hive)) return error;
  if (hive.damaged) return ERROR_BADDB;
  bool changed = false;
  const LONG result = fn(hive.root, &changed);
  // A callback that returns an error or leaves changed false must not have touched the tree,
  // because the altered tree would stay in memory as if it were the file's.
  if (result != ERROR_SUCCESS || !changed) return result;
  return Save(hive);
}

// Makes hive.root match the file on disk, reading it only when its identity differs from the one
// loaded. A damaged file still counts as loaded and returns success here; the callers test damaged
// afterwards.
LONG RegistryStore::Refresh(Hive& hive) {
  const std::string path = HivePath(hive).string();
  FileIdentity now;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0)
    now = FileIdentity::Of(st);
  else if (errno != ENOENT && errno != ENOTDIR)
    return ErrorFromErrno(errno);
  if (hive.loaded && now == hive.identity) return ERROR_SUCCESS;

  // Cleared before anything below can fail, so that after an error the next call tries again
  // instead of using a half-built tree.
  hive.loaded = false;
  hive.damaged = false;
  hive.file.Reset();
  hive.identity = FileIdentity{};
  hive.root = RegistryKey{};
  hive.root.name = RegistryHiveName(hive.which);

  UniqueFd file;
  if (now.exists) {
    // Never waits: a FIFO in the hive's place would hold the open until
    // something wrote to it.
    file = UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The file may vanish between the stat and the open; it is then handled like one that was
    // never there.
    if (!file && errno != ENOENT) return ErrorFromErrno(errno);
  }
  if (!file) {  // no file yet: an empty hive
    hive.loaded = true;
    return ERROR_SUCCESS;
  }

  // The file may have been replaced since the stat; what was opened counts.
  if (::fstat(file.Get(), &st) != 0) return ErrorFromErrno(errno);
  // Said once for each version of the file, since an unchanged file is not
  // read again; a damaged hive is never written over.
  const auto damaged = [&](const std::string& why) {
    hive.damaged = true;
    hive.root = RegistryKey{};
    std::fprintf(stderr, "orvex registry: %s: %s\n", path.c_str(), why.c_str());
    std::fflush(stderr);
  };
  std::string text;
  std::size_t line = 0;
  std::string what;
  if (!S_ISREG(st.st_mode)) {
    damaged("not a regular file");
  } else {
    // Non-blocking mode was needed only for the open and is switched off before reading. A failed
    // read returns with loaded still false, so it is retried on the next call and not recorded as
    // damage.
    if (::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK) != 0 ||
        !ReadAll(file.Get(), &text))
      return ERROR_CANTREAD;
    if (!ParseRegistryHive(text, RegistryHiveName(hive.which), hive.root, &line, &what))
      damaged("line " + std::to_string(line) + ": " + what);
  }
  // Uses the fstat of the opened file, not the earlier stat, so the identity belongs to the text
  // that was parsed.
  hive.identity = FileIdentity::Of(st);
  hive.file = std::move(file);
  hive.loaded = true;
  return ERROR_SUCCESS;
}

// Deletes temporary files left by a save that was cut off, such as .HKEY_CURRENT_USER.reg.a1B2c3.
// The caller must hold the lock file's lock, or a save in progress in another process could lose
// its file.
void RegistryStore::RemoveInterruptedSaves() {
  swept_ = true;
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    for (const RegistryHive which : {RegistryHive::CurrentUser, RegistryHive::LocalMachine}) {
      // "." + the hive file's name + "." + the six characters mkostemp chose.
      const std::string prefix = "." + EncodeUtf8(RegistryHiveName(which)) + ".reg.";
      // Length, prefix and the six closing characters must all fit, so other files in the folder
      // are left alone.
      if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
      const std::string_view chosen = name.substr(prefix.size());
      if (std::all_of(chosen.begin(), chosen.end(),
                      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
      }
    }
  }
  ::closedir(dir);
}

// Replaces the hive's file by writing a new one beside it and renaming that over the old. The
// caller holds the exclusive lock. On failure the old file stays the one to load, and the change
// in memory is dropped at the next Refresh.
LONG RegistryStore::Save(Hive& hive) {
  // Whatever happens below, the tree in memory may now differ from the file;
  // unless the new file is in place, the next call reads the file again.
  hive.loaded = false;

  const std::filesystem::path target = HivePath(hive);
  const std::string text = FormatRegistryHive(hive.root, RegistryHiveName(hive.which));
  // Placed in the same folder because a rename cannot cross file systems. mkostemp replaces the
  // six X in this string, so temp afterwards holds the real name.
  std::string temp = (folder_ / ("." + target.filename().string() + ".XXXXXX")).string();
  UniqueFd file(::mkostemp(temp.data(), O_CLOEXEC));
  if (!file) return ErrorFromErrno(errno);

  struct stat st;
  // The fstat comes after the last write, when size and time are final; the rename changes none of
  // the fields that FileIdentity compares.
  if (!WriteAll(file.Get(), text) || ::fstat(file.Get(), &st) != 0 ||
      RenameDurably(file.Get(), temp, target.string(), true) != 0) {
    // Saved first, because the unlink may set errno itself.
    const int err = errno;
    ::unlink(temp.c_str());
    return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : ERROR_CANTWRITE;
  }
  // Records the new file as the loaded version, so the next call finds it unchanged and does not
  // parse what was just written.
  hive.identity = FileIdentity::Of(st);
  hive.file = std::move(file);
  hive.damaged = false;
  hive.loaded = true;
  return ERROR_SUCCESS;
}

}  // namespace orvex::win32
