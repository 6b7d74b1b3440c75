/*
 * Parses a Win32 dialog template held in memory, in either the plain or the extended layout, into
 * a DialogTemplate with its list of items. ReadDialogTemplate pulls fields strictly in stored
 * order through one Reader, whose cursor and failure flag are shared by all the steps. Because a
 * failed read just yields zero, the parser checks the flag in the item loop and again before it
 * hands over the result.
 */
#include "DialogTemplate.h"

#include "win32/Text.h"

#include <cstring>
#include <limits>

namespace orvex::win32 {

namespace {

class Reader {
 public:
  // A size of 0 means the length is unknown: end_ stays null and Has then checks no bounds.
  Reader(const BYTE* bytes, std::size_t size)
      : start_(bytes), p_(bytes), end_(size == 0 ? nullptr : bytes + size) {}

  bool ok() const { return ok_; }
  // Failure is sticky: once a check fails, later calls return false too, even for a smaller n.
  bool Has(std::size_t n) {
    if (end_ != nullptr && static_cast<std::size_t>(end_ - p_) < n) ok_ = false;
    return ok_;
  }
  WORD Word() {
    if (!Has(2)) return 0;
    const WORD v = static_cast<WORD>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return v;
  }
  DWORD Dword() {
    // The low half is read in its own statement because the operands of | have no fixed evaluation
    // order.
    const DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  BYTE Byte() {
    if (!Has(1)) return 0;
    return *p_++;
  }
  std::wstring Text() {
    std::u16string units;
    for (WORD c = Word(); ok_ && c != 0; c = Word()) units.push_back(static_cast<char16_t>(c));
    return FromUtf16(units);
  }
  // 0x0000 (nothing), 0xFFFF + ordinal, or a text.
  void TextOrOrdinal(std::wstring* text, int* ordinal) {
    if (!Has(2)) return;
    // Peeks without advancing, since a word other than 0xFFFF is already the text's first
    // character. The words FFFF 0080 give ordinal 128, while 0000 gives an empty text.
    const WORD first = static_cast<WORD>(p_[0] | (p_[1] << 8));
    if (first == 0xFFFF) {
      p_ += 2;
      *ordinal = Word();
    } else {
      *text = Text();
    }
  }
  void Align(std::size_t n) {
    while ((p_ - start_) % n != 0) ++p_;
  }
  void Skip(std::size_t n) {
    if (Has(n)) p_ += n;
  }
  const BYTE* Here() const { return p_; }

 private:
  const BYTE* start_;
  const BYTE* p_;
  const BYTE* end_;
  bool ok_ = true;
};

std::wstring ClassOfOrdinal(int ordinal) {
  switch (ordinal) {
    case 0x80: return L"Button";
    case 0x81: return L"Edit";
    case 0x82: return L"Static";
    case 0x83: return L"ListBox";
    case 0x84: return L"ScrollBar";
    case 0x85: return L"ComboBox";
    default: return std::wstring();
  }
}

}  // namespace

bool ReadDialogTemplate(const void* bytes, std::size_t size, DialogTemplate* out) {
  if (bytes == nullptr || out == nullptr) return false;
  Reader r(static_cast<const BYTE*>(bytes), size);
  DialogTemplate t;
  const WORD version = r.Word();
  const WORD signature = r.Word();
  const bool extended = version == 1 && signature == 0xFFFF;
  if (extended) {
    r.Dword();  // help id
    t.exStyle = r.Dword();
    t.style = r.Dword();
  } else {
    // In the plain layout these two words are the style itself: 0x00C0 and 0x80C8 make 0x80C800C0.
    t.style = version | (static_cast<DWORD>(signature) << 16);
    t.exStyle = r.Dword();
  }
  const WORD count = r.Word();
  t.x = r.Short();
  t.y = r.Short();
  t.cx = r.Short();
  t.cy = r.Short();
  r.TextOrOrdinal(&t.menuName, &t.menuOrdinal);
  int classOrdinal = -1;
  r.TextOrOrdinal(&t.className, &classOrdinal);
  // Still -1 when the class was given by name, which is then kept. An ordinal outside the table
  // gives an empty name.
  if (classOrdinal >= 0) t.className = ClassOfOrdinal(classOrdinal);
  t.caption = r.Text();
  if (t.style & (DS_SETFONT | DS_FIXEDSYS)) {
    t.hasFont = (t.style & DS_SETFONT) != 0;
    if (t.hasFont) {
      t.points = r.Word();
      if (extended) {
        t.weight = r.Word();
        t.italic = r.Byte();
        t.charset = r.Byte();
      }
      t.face = r.Text();
    }
  }
  for (WORD i = 0; i < count && r.ok(); ++i) {
    // Items start on 4-byte boundaries counted from the template's start, so offset 30 moves to
    // 32.
    r.Align(4);
    DialogItem item;
    if (extended) {
      r.Dword();  // help id
      item.exStyle = r.Dword();
      item.style = r.Dword();
    } else {
      item.style = r.Dword();
      item.exStyle = r.Dword();
    }
    item.x = r.Short();
    item.y = r.Short();
    item.cx = r.Short();
    item.cy = r.Short();
    // The id is 32 bits wide in the extended layout but 16 in the plain one; a wrong width would
    // shift every later field.
    item.id = extended ? r.Dword() : r.Word();
    int ordinal = -1;
    r.TextOrOrdinal(&item.className, &ordinal);
    if (ordinal >= 0) item.className = ClassOfOrdinal(ordinal);
    r.TextOrOrdinal(&item.text, &item.textOrdinal);
    const WORD extra = r.Word();
    if (extra > 0 && r.Has(extra)) {
      item.creationData.assign(r.Here(), r.Here() + extra);
      r.Skip(extra);
    }
    t.items.push_back(std::move(item));
  }
  // On failure *out is left untouched, so callers never see a half-read template.
  if (!r.ok()) return false;
  *out = std::move(t);
  return true;
}

}  // namespace orvex::win32
