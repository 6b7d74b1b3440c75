// The Edit control (win32/Controls.h), painted in the classic style.
//
// The text is kept as typed, lines broken by "\r\n". A multi-line edit wraps
// its lines at the client width unless it scrolls horizontally. The clipboard
// is this process's own text clipboard (win32/Clipboard.h).

#include "controls/ControlCommon.h"
#include "controls/StandardControls.h"
#include "win32/Clipboard.h"
#include "win32/Input.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <vector>

namespace orvex::win32 {

namespace {

// The gap above a single line's text, and the side margins until
// EM_SETMARGINS sets others.
constexpr int kTopMargin = 1;
constexpr int kDefaultMargin = 1;
constexpr std::size_t kDefaultLimit = 30000;

// All that one edit remembers. Positions are indices into text, at most its size. Lines are not
// stored: measuring, painting and hit testing each call Layout again, so a change of text, font,
// margins or window size leaves no stale lines behind. EditProc turns messages into calls of
// ReplaceSelection or SetSelection, which update this state, scroll to the caret and ask for a
// repaint.
struct EditState {
  std::wstring text;
  // The selection runs from the anchor to the caret (either order).
  std::size_t anchor = 0;
  std::size_t caret = 0;
  // Counted in characters, a line break as two. Lowering it does not shorten text already there;
  // it applies to the next insertion or WM_SETTEXT.
  std::size_t limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  // True while the mouse is captured and its moves extend the selection.
  bool tracking = false;
  HFONT font = nullptr;
  int leftMargin = kDefaultMargin;
  int rightMargin = kDefaultMargin;
  wchar_t passwordChar = L'*';
  // Horizontal scroll in pixels, and the first line shown.
  int scrollX = 0;
  // An index into Layout's lines, so wrapped lines count one by one. It stays 0 in a single-line
  // edit.
  int firstLine = 0;
  // One step of undo.
  bool canUndo = false;
  std::wstring undoText;
  std::size_t undoCaret = 0;
};

// Null before WM_NCCREATE and after WM_NCDESTROY. EditProc checks this once; the functions below
// rely on it.
EditState* State(HWND hwnd) { return StateOf<EditState>(hwnd); }

bool Multiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

std::size_t SelStart(const EditState* s) { return std::min(s->anchor, s->caret); }
std::size_t SelEnd(const EditState* s) { return std::max(s->anchor, s->caret); }

// The text as shown: a password edit shows its character for each one.
std::wstring Shown(HWND hwnd, const EditState* s, const std::wstring& text) {
  // The result has as many characters as the text, so an index into one is valid in the other. A
  // password character of 0 shows the text itself.
  if ((StyleOf(hwnd) & ES_PASSWORD) && !Multiline(hwnd) && s->passwordChar != 0)
    return std::wstring(text.size(), s->passwordChar);
  return text;
}

// The width between the side margins.
int TextWidth(HWND hwnd, const EditState* s) {
  RECT client;
  GetClientRect(hwnd, &client);
  // Can be zero or negative in a very narrow window; Layout and LineLeft allow for that.
  return client.right - client.left - s->leftMargin - s->rightMargin;
}

// ---- Measuring

struct Measure {
  // Holds a window DC with the edit's font selected for as long as the object lives, so one object
  // can serve many measurements.
  explicit Measure(HWND hwnd) : dc(GetDC(hwnd)), hwnd_(hwnd) {
    old = SelectObject(dc, FontOrDefault(State(hwnd)->font));
    GetTextMetricsW(dc, &metrics);
  }
  ~Measure() {
    // The font must leave the DC before it is released, since the DC does not own it.
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }
  int Width(const std::wstring& text, std::size_t from, std::size_t to) {
    // Also keeps the unsigned difference below from wrapping when the range is reversed.
    if (to <= from) return 0;
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str() + from, static_cast<int>(to - from), &size);
    return size.cx;
  }
  int LineHeight() const { return metrics.tmHeight; }

  HDC dc;
  HGDIOBJ old;
  TEXTMETRICW metrics{};

 private:
  HWND hwnd_;
};

// A line of the layout: [start, end) of the text, without its line break.
struct Line {
  std::size_t start;
  std::size_t end;
};

// Splits the text at each "\r\n" and wraps the pieces unless ES_AUTOHSCROLL is set. There is
// always at least one line, even for empty text, and callers index the result relying on that.
// "ab\r\ncd" gives [0, 2) and [4, 6); a text that ends in a line break gets an empty last line.
std::vector<Line> Layout(HWND hwnd, const EditState* s, Measure& measure) {
  std::vector<Line> lines;
  const std::wstring shown = Shown(hwnd, s, s->text);
  if (!Multiline(hwnd)) {
    lines.push_back(Line{0, s->text.size()});
    return lines;
  }
  const int width = TextWidth(hwnd, s);
  const bool wrap = !(StyleOf(hwnd) & ES_AUTOHSCROLL);
  std::size_t start = 0;
  while (true) {
    std::size_t end = s->text.find(L"\r\n", start);
    const bool last = end == std::wstring::npos;
    if (last) end = s->text.size();
    std::size_t from = start;
    // The test against from + 1 leaves each line at least one character, so the loop ends even if
    // the width is zero or negative.
    while (wrap && measure.Width(shown, from, end) > width && end > from + 1) {
      // Break after the last space that fits, else where the line is full.
      std::size_t fit = from + 1;
      while (fit < end && measure.Width(shown, from, fit + 1) <= width) ++fit;
      // The space stays at the end of the upper line. If 9 characters of "one two three" fit, fit
      // is 9, the search goes back to the space at index 7 and breakAt becomes 8, giving [0, 8)
      // and [8, 13). Without a space the break stays at fit.
      std::size_t breakAt = fit;
      for (std::size_t k = fit; k > from; --k)
        if (shown[k - 1] == L' ') {
          breakAt = k;
          break;
        }
      lines.push_back(Line{from, breakAt});
      from = breakAt;
    }
    lines.push_back(Line{from, end});
    if (last) break;
    // Skips both characters of the line break.
    start = end + 2;
  }
  return lines;
}

std::size_t LineOf(const std::vector<Line>& lines, std::size_t position) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (position <= lines[i].end && (i + 1 == lines.size() || position < lines[i + 1].start))
      return i;
  return lines.empty() ? 0 : lines.size() - 1;
}

// The text's left edge for a line (alignment), in client pixels before scrolling.
int LineLeft(HWND hwnd, const EditState* s, const std::wstring& shown, const Line& line,
             Measure& measure) {
  const int width = TextWidth(hwnd, s);
  const int used = measure.Width(shown, line.start, line.end);
  const DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
  // Without the lower bound of 0, a line wider than the edit would begin left of the margin.
  if (align == ES_CENTER) return s->leftMargin + std::max(0, (width - used) / 2);
  if (align == ES_RIGHT) return s->leftMargin + std::max(0, width - used);
  return s->leftMargin;
}

// Client coordinates after scrolling, so x or y may be negative or beyond the client area when the
// position is out of view.
POINT PositionOf(HWND hwnd, const EditState* s, std::size_t position, Measure& measure) {
  const std::vector<Line> lines = Layout(hwnd, s, measure);
  const std::wstring shown = Shown(hwnd, s, s->text);
  const std::size_t index = LineOf(lines, position);
  const Line& line = lines[index];
  const int x = LineLeft(hwnd, s, shown, line, measure) +
                measure.Width(shown, line.start, std::min(position, line.end)) - s->scrollX;
  const int y = (static_cast<int>(index) - s->firstLine) * measure.LineHeight() +
                (Multiline(hwnd) ? 0 : kTopMargin);
  return POINT{x, y};
}

// The inverse of PositionOf: finds the line from y, then walks its characters to the edge nearest
// to x. With edges at 10 and 20, an x of 14 takes the left one and 16 the right one; a tie goes
// left. An x before the line gives its start, one past it its end.
std::size_t CharFromPoint(HWND hwnd, const EditState* s, int x, int y) {
  Measure measure(hwnd);
  const std::vector<Line> lines = Layout(hwnd, s, measure);
  const std::wstring shown = Shown(hwnd, s, s->text);
  int index = Multiline(hwnd) ? y / std::max(1, measure.LineHeight()) + s->firstLine : 0;
  // During a drag with the mouse captured, y can lie above or below the text; the first or last
  // line is then taken.
  index = std::clamp(index, 0, static_cast<int>(lines.size()) - 1);
  const Line& line = lines[static_cast<std::size_t>(index)];
  const int left = LineLeft(hwnd, s, shown, line, measure) - s->scrollX;
  std::size_t best = line.start;
  for (std::size_t k = line.start; k <= line.end; ++k) {
    const int at = left + measure.Width(shown, line.start, k);
    if (at <= x) best = k;
    if (k < line.end && left + measure.Width(shown, line.start, k + 1) > x) {
      // Nearer to the next character's left edge?
      const int next = left + measure.Width(shown, line.start, k + 1);
      if (x - at > next - x) best = k + 1;
      break;
    }
  }
  return best;
}

// Keeps the caret inside the client area by scrolling.
void ScrollToCaret(HWND hwnd, EditState* s) {
  Measure measure(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  const int width = client.right - client.left;
  const bool scrollsSideways = (StyleOf(hwnd) & ES_AUTOHSCROLL) != 0;
  // The second pass measures the caret again with the scroll position the first one set.
  for (int guard = 0; guard < 2; ++guard) {
    POINT p = PositionOf(hwnd, s, s->caret, measure);
    if (scrollsSideways) {
      const int left = s->leftMargin;
      const int right = width - s->rightMargin - 1;
      // A quarter of the width is added, so that the caret lands inside the edit and the next
      // character does not scroll again. With width 200 and margins of 1, right is 198; a caret at
      // 210 scrolls by 12 + 50 and ends at 148.
      if (p.x < left) s->scrollX = std::max(0, s->scrollX - (left - p.x) - width / 4);
      if (p.x > right) s->scrollX += p.x - right + width / 4;
    }
    if (Multiline(hwnd)) {
      const int visible = std::max(1, (client.bottom - client.top) / std::max(1, measure.LineHeight()));
      const std::vector<Line> lines = Layout(hwnd, s, measure);
      const int line = static_cast<int>(LineOf(lines, s->caret));
      if (line < s->firstLine) s->firstLine = line;
      if (line >= s->firstLine + visible) s->firstLine = line - visible + 1;
    }
  }
  if (!scrollsSideways) s->scrollX = 0;
}

// Whether the text would still fit without horizontal scrolling.
bool FitsWithoutScrolling(HWND hwnd, const EditState* s, const std::wstring& text) {
  // Scrolling takes up any width in the first case, and wrapping in the second, so only a plain
  // single-line edit is measured.
  if ((StyleOf(hwnd) & ES_AUTOHSCROLL) || Multiline(hwnd)) return true;
  Measure measure(hwnd);
  const std::wstring shown = Shown(hwnd, s, text);
  return measure.Width(shown, 0, shown.size()) <= TextWidth(hwnd, s);
}

// ---- Changing the text

void SyncWindowText(HWND hwnd, const EditState* s) {
  // Goes straight to the default procedure. Sending WM_SETTEXT to the window would come back into
  // EditProc, which would reset caret, scroll position and undo and notify the parent.
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
}

void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Replaces the selection with the text, as typing or EM_REPLACESEL does;
// false when nothing could be inserted (the limit, or no room).
bool ReplaceSelection(HWND hwnd, std::wstring insert, bool canUndo, bool notify) {
  // The insertion is trimmed first, by line break, case, limit and width, and the new text is
  // built in a copy. The state changes only after the check that something is left to do, so a
  // refused insertion keeps text, selection and undo step as they were.
  EditState* s = State(hwnd);
  const DWORD style = StyleOf(hwnd);
  if (!Multiline(hwnd)) {
    // A single-line edit takes the text up to its first line break.
    const std::size_t breakAt = insert.find_first_of(L"\r\n");
    if (breakAt != std::wstring::npos) insert.resize(breakAt);
  }
  if (style & ES_UPPERCASE)
    for (wchar_t& c : insert) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  if (style & ES_LOWERCASE)
    for (wchar_t& c : insert) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  const std::size_t start = SelStart(s);
  const std::size_t end = SelEnd(s);
  // The selected characters are about to go, so they do not count against the limit. With limit
  // 10, 9 characters and 2 of them selected, 7 remain and 3 can be inserted.
  const std::size_t remaining = s->text.size() - (end - start);
  bool full = false;
  if (remaining + insert.size() > s->limit) {
    // Text may already exceed a limit that was lowered later; the comparison keeps the unsigned
    // subtraction from wrapping.
    insert.resize(s->limit > remaining ? s->limit - remaining : 0);
    full = true;
  }
  std::wstring next = s->text;
  next.replace(start, end - start, insert);
  while (!insert.empty() && !FitsWithoutScrolling(hwnd, s, next)) {
    // Without ES_AUTOHSCROLL the text stops at the right edge.
    insert.pop_back();
    // Each try starts again from the unchanged text, with one character less to insert.
    next = s->text;
    next.replace(start, end - start, insert);
    full = true;
  }
  if (full && notify) NotifyParent(hwnd, EN_MAXTEXT);
  // With a selection, an empty insertion is a deletion and goes on; this is how Backspace, Delete
  // and WM_CUT remove text.
  if (insert.empty() && start == end) return false;
  if (canUndo) {
    s->canUndo = true;
    s->undoText = s->text;
    s->undoCaret = s->caret;
  }
  s->text = std::move(next);
  s->anchor = s->caret = start + insert.size();
  s->modified = true;
  SyncWindowText(hwnd, s);
  ScrollToCaret(hwnd, s);
  // The new text is already in place when the parent hears of it, so it can read it from either
  // notification. EN_UPDATE comes before the repaint request, EN_CHANGE after it.
  if (notify) NotifyParent(hwnd, EN_UPDATE);
  Repaint(hwnd);
  if (notify) NotifyParent(hwnd, EN_CHANGE);
  return true;
}

// Accepts positions past the end and clamps them. The order of anchor and caret is kept, as a
// later Shift move extends from the anchor; the view follows the caret.
void SetSelection(HWND hwnd, std::size_t anchor, std::size_t caret) {
  EditState* s = State(hwnd);
  s->anchor = std::min(anchor, s->text.size());
  s->caret = std::min(caret, s->text.size());
  // A position inside a line break goes before it.
  for (std::size_t* p : {&s->anchor, &s->caret})
    if (*p > 0 && *p < s->text.size() && s->text[*p - 1] == L'\r' && s->text[*p] == L'\n') --*p;
  ScrollToCaret(hwnd, s);
  Repaint(hwnd);
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void Beep() {}  // there is no speaker; a refused key changes nothing

void Copy(HWND hwnd) {
  EditState* s = State(hwnd);
  // A password never reaches the clipboard, and an empty selection leaves the clipboard's content
  // alone.
  if ((StyleOf(hwnd) & ES_PASSWORD) || SelStart(s) == SelEnd(s)) return;
  orvex::SetClipboardText(s->text.substr(SelStart(s), SelEnd(s) - SelStart(s)));
}

std::wstring Pasted() { return orvex::ClipboardText(); }

// The previous or next caret position, stepping over line breaks whole.
std::size_t Step(const EditState* s, std::size_t at, bool forward) {
  if (forward) {
    if (at >= s->text.size()) return at;
    if (s->text.compare(at, 2, L"\r\n") == 0) return at + 2;
    return at + 1;
  }
  if (at == 0) return 0;
  if (at >= 2 && s->text.compare(at - 2, 2, L"\r\n") == 0) return at - 2;
  return at - 1;
}

void OnChar(HWND hwnd, wchar_t c) {
  EditState* s = State(hwnd);
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  switch (c) {
    case 0x08:  // Backspace
      if (ReadOnly(hwnd)) return Beep();
      if (SelStart(s) == SelEnd(s)) {
        if (s->caret == 0) return Beep();
        // Selects the character before the caret, or a whole line break, which ReplaceSelection
        // then deletes like any selection.
        s->anchor = Step(s, s->caret, false);
      }
      ReplaceSelection(hwnd, L"", true, true);
      return;
    case 0x01:  // Ctrl+A
      SetSelection(hwnd, 0, s->text.size());
      return;
    case 0x03:  // Ctrl+C
      Copy(hwnd);
      return;
    case 0x16:  // Ctrl+V
      // Sent as a message, as for cut and undo, so that the read-only check and the work stay in
      // one place in the window procedure.
      SendMessageW(hwnd, WM_PASTE, 0, 0);
      return;
    case 0x18:  // Ctrl+X
      SendMessageW(hwnd, WM_CUT, 0, 0);
      return;
    case 0x1A:  // Ctrl+Z
      SendMessageW(hwnd, EM_UNDO, 0, 0);
      return;
    case L'\r':
      if (!Multiline(hwnd) || ReadOnly(hwnd)) return;
      ReplaceSelection(hwnd, L"\r\n", true, true);
      return;
    case L'\t':
      // A tab is inserted only with Ctrl held; a plain Tab changes nothing here.
      if (!Multiline(hwnd) || ReadOnly(hwnd) || !control) return;
      ReplaceSelection(hwnd, L"\t", true, true);
      return;
    default:
      break;
  }
  // Drops the control characters not handled above, which would otherwise be inserted as text.
  if (c < 0x20 || c == 0x7F) return;
  if (ReadOnly(hwnd)) return Beep();
  // Tests typed characters only; pasted text and EM_REPLACESEL do not pass through here.
  if ((StyleOf(hwnd) & ES_NUMBER) && (c < L'0' || c > L'9')) return Beep();
  ReplaceSelection(hwnd, std::wstring(1, c), true, true);
}

void OnKeyDown(HWND hwnd, WPARAM key) {
  EditState* s = State(hwnd);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  std::size_t caret = s->caret;
  // With Shift the anchor stays and the selection grows or shrinks. Without it, Left and Right
  // first collapse a selection to its edge instead of stepping: from 3 to 7 selected, Left goes to
  // 3 and Right to 7.
  auto moveTo = [&](std::size_t to) {
    if (!shift && SelStart(s) != SelEnd(s) && (key == VK_LEFT || key == VK_RIGHT)) {
      to = key == VK_LEFT ? SelStart(s) : SelEnd(s);
    }
    SetSelection(hwnd, shift ? s->anchor : to, to);
  };
  switch (key) {
    case VK_LEFT:
      moveTo(Step(s, caret, false));
      return;
    case VK_RIGHT:
      moveTo(Step(s, caret, true));
      return;
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN: {
      Measure measure(hwnd);
      const std::vector<Line> lines = Layout(hwnd, s, measure);
      const std::size_t line = LineOf(lines, caret);
      if (key == VK_HOME) return moveTo(lines[line].start);
      if (key == VK_END) return moveTo(lines[line].end);
      if (!Multiline(hwnd)) return;
      const std::size_t target = key == VK_UP ? (line == 0 ? 0 : line - 1)
                                              : std::min(line + 1, lines.size() - 1);
      // Already on the first or last line: the caret and the selection stay as they are.
      if (target == line) return;
      const POINT at = PositionOf(hwnd, s, caret, measure);
      const int y = (static_cast<int>(target) - s->firstLine) * measure.LineHeight();
      return moveTo(CharFromPoint(hwnd, s, at.x, y));
    }
    case VK_DELETE:
      if (ReadOnly(hwnd)) return Beep();
      if (shift) {
        SendMessageW(hwnd, WM_CUT, 0, 0);
        return;
      }
      if (SelStart(s) == SelEnd(s)) {
        if (caret >= s->text.size()) return;
        // Selects the character after the caret, or a whole line break, for ReplaceSelection to
        // delete.
        s->anchor = Step(s, caret, true);
      }
      ReplaceSelection(hwnd, L"", true, true);
      return;
    default:
      return;
  }
}

// ---- Painting

void Paint(HWND hwnd, HDC dc) {
  EditState* s = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  const bool grey = ReadOnly(hwnd) || !IsWindowEnabled(hwnd);
  // WM_CTLCOLORSTATIC makes the default background the dialog's grey instead of the window colour.
  // The call must come before the text colour is read below, because the parent may set it in the
  // DC.
  HBRUSH background = ControlColours(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const COLORREF textColour = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &client, background);
  HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(s->font));
  Measure measure(hwnd);
  const std::vector<Line> lines = Layout(hwnd, s, measure);
  const std::wstring shown = Shown(hwnd, s, s->text);
  const int height = measure.LineHeight();
  // Without the focus the selection is hidden but kept, unless ES_NOHIDESEL is set.
  const bool showSelection = s->focused || (StyleOf(hwnd) & ES_NOHIDESEL);
  const std::size_t selStart = SelStart(s);
  const std::size_t selEnd = SelEnd(s);
  // The text stays between the margins.
  IntersectClipRect(dc, client.left + s->leftMargin, client.top, client.right - s->rightMargin,
                    client.bottom);
  // Otherwise the text would paint its own background over the highlight band.
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = static_cast<std::size_t>(std::max(0, s->firstLine)); i < lines.size(); ++i) {
    const int y = (static_cast<int>(i) - s->firstLine) * height + (Multiline(hwnd) ? 0 : kTopMargin);
    if (y > client.bottom) break;
    const Line& line = lines[i];
    const int left = LineLeft(hwnd, s, shown, line, measure) - s->scrollX;
    // Plain, selected and plain again.
    const std::size_t a = std::clamp(selStart, line.start, line.end);
    const std::size_t b = std::clamp(selEnd, line.start, line.end);
    // The borders of the three parts. A line [0, 10) with 3 to 6 selected gives 0, 3, 6, 10. With
    // the selection hidden it gives 0, 10, 10, 10: one plain part and two empty ones, which the
    // loop skips.
    const std::size_t cuts[4] = {line.start, showSelection ? a : line.end,
                                 showSelection ? b : line.end, line.end};
    for (int part = 0; part < 3; ++part) {
      if (cuts[part + 1] <= cuts[part]) continue;
      // Measured from the line's start, as PositionOf does, so text and caret agree on the x of a
      // character.
      const int x = left + measure.Width(shown, line.start, cuts[part]);
      const bool selected = part == 1;
      if (selected) {
        RECT band{x, y, x + measure.Width(shown, cuts[part], cuts[part + 1]), y + height};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, textColour);
      }
      TextOutW(dc, x, y, shown.c_str() + cuts[part], static_cast<int>(cuts[part + 1] - cuts[part]));
    }
  }
  if (s->focused && selStart == selEnd) {
    // The caret: a line one pixel wide, the text's height.
    const POINT at = PositionOf(hwnd, s, s->caret, measure);
    RECT caret{at.x, at.y, at.x + 1, at.y + height};
    // Inverting keeps the line visible on any background. It has to follow the fill and the text,
    // which would paint over it.
    InvertRect(dc, &caret);
  }
  SelectObject(dc, oldFont);
}

UINT DialogCode(HWND hwnd, const MSG* msg) {
  UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Enter is claimed only while that very key is asked about. For other keys, or without a
  // message, the dialog gets the general answer and keeps Tab for itself.
  if (Multiline(hwnd) && msg != nullptr && msg->message == WM_KEYDOWN &&
      msg->wParam == VK_RETURN && (StyleOf(hwnd) & ES_WANTRETURN))
    code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* s = State(hwnd);
  // Without state there is nothing to work on; this covers messages that arrive before WM_NCCREATE
  // or after WM_NCDESTROY.
  if (s == nullptr && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      s = MakeState<EditState>(hwnd);
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (create->lpszName != nullptr) s->text = create->lpszName;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      // Also clears the window's slot, so a later message meets the null check above and not a
      // deleted object.
      DeleteState<EditState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DialogCode(hwnd, reinterpret_cast<const MSG*>(lParam));
    case WM_SETFONT:
      // The edit only borrows the font and never deletes it, so it must outlive its use here.
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      std::wstring next = text != nullptr ? text : L"";
      // Cut without EN_MAXTEXT, unlike typed or pasted text.
      if (next.size() > s->limit) next.resize(s->limit);
      s->text = std::move(next);
      // A new text starts afresh: old positions and the undo step belong to the text just
      // replaced.
      s->anchor = s->caret = 0;
      s->scrollX = 0;
      s->firstLine = 0;
      s->modified = false;
      s->canUndo = false;
      SyncWindowText(hwnd, s);
      NotifyParent(hwnd, EN_UPDATE);
      Repaint(hwnd);
      NotifyParent(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_CHAR:
      OnChar(hwnd, static_cast<wchar_t>(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, wParam);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      Repaint(hwnd);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      s->tracking = false;
      Repaint(hwnd);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Repaint(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The cast to short keeps the sign: left of or above the client area the coordinates are
      // negative.
      const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      const std::size_t at = CharFromPoint(hwnd, s, x, y);
      if (message == WM_LBUTTONDBLCLK) {
        // The word under the mouse.
        std::size_t from = at, to = at;
        // A word is a run of characters that are not white space, so punctuation belongs to it and
        // a line break ends it.
        auto inWord = [&](std::size_t k) { return !std::iswspace(static_cast<wint_t>(s->text[k])); };
        while (from > 0 && inWord(from - 1)) --from;
        while (to < s->text.size() && inWord(to)) ++to;
        SetSelection(hwnd, from, to);
        return 0;
      }
      const bool shift = (wParam & MK_SHIFT) != 0;
      // Shift extends the selection from the old anchor; a plain click puts both ends at the
      // mouse.
      SetSelection(hwnd, shift ? s->anchor : at, at);
      s->tracking = true;
      // Capture keeps the moves and the button release coming while the mouse is outside the
      // window.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
        const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        SetSelection(hwnd, s->anchor, CharFromPoint(hwnd, s, x, y));
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        // Cleared first, as ReleaseCapture brings WM_CAPTURECHANGED back into this procedure.
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken by another window ends the drag, or later moves would still change the
      // selection.
      s->tracking = false;
      return 0;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
        return TRUE;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case EM_GETSEL: {
      const DWORD start = static_cast<DWORD>(SelStart(s));
      const DWORD end = static_cast<DWORD>(SelEnd(s));
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
      // Each half of the result stops at 0xFFFF; the DWORDs the caller may pass receive the full
      // positions.
      return static_cast<LRESULT>(std::min<DWORD>(start, 0xFFFF) | (std::min<DWORD>(end, 0xFFFF) << 16));
    }
    case EM_SETSEL: {
      // (0, -1) selects all; a start of -1 takes the selection away.
      const auto start = static_cast<INT_PTR>(static_cast<int>(wParam));
      // Going through int restores -1 when a caller passed it as an unsigned 32-bit value.
      const auto end = static_cast<INT_PTR>(static_cast<int>(lParam));
      if (start == -1) {
        SetSelection(hwnd, s->caret, s->caret);
        return 0;
      }
      const std::size_t a = static_cast<std::size_t>(start < 0 ? 0 : start);
      // A negative end means the end of the text: (2, -1) selects from index 2 on. SetSelection
      // clamps larger values.
      const std::size_t b = end < 0 ? s->text.size() : static_cast<std::size_t>(end);
      SetSelection(hwnd, a, b);
      return 0;
    }
    case EM_REPLACESEL:
      if (lParam != 0) ReplaceSelection(hwnd, reinterpret_cast<LPCWSTR>(lParam), wParam != 0, true);
      return 0;
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_SETLIMITTEXT:
      // 0 is the largest limit.
      s->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY: {
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      // The style bit is the only record of this; ReadOnly reads it each time.
      SetWindowLongPtrW(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~LONG_PTR{ES_READONLY}));
      Repaint(hwnd);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s->passwordChar = static_cast<wchar_t>(wParam);
      Repaint(hwnd);
      return 0;
    case EM_CANUNDO:
      return s->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: {
      if (!s->canUndo) return FALSE;
      // Text and caret change places with the undo step, and canUndo stays set, so a second undo
      // brings back what the first one took away.
      std::wstring previous = s->undoText;
      const std::size_t caret = s->undoCaret;
      s->undoText = s->text;
      s->undoCaret = s->caret;
      s->text = std::move(previous);
      s->anchor = s->caret = std::min(caret, s->text.size());
      s->modified = true;
      SyncWindowText(hwnd, s);
      ScrollToCaret(hwnd, s);
      NotifyParent(hwnd, EN_UPDATE);
      Repaint(hwnd);
      NotifyParent(hwnd, EN_CHANGE);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      return 0;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, s);
      Repaint(hwnd);
      return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS: {
      // These queries share one layout made for the current text and width, so the line numbers
      // they take and return count wrapped lines.
      Measure measure(hwnd);
      const std::vector<Line> lines = Layout(hwnd, s, measure);
      const auto lineAt = [&](WPARAM w) {
        return static_cast<int>(w) == -1 ? LineOf(lines, s->caret) : static_cast<std::size_t>(w);
      };
      switch (message) {
        case EM_GETLINECOUNT:
          return static_cast<LRESULT>(lines.size());
        case EM_GETFIRSTVISIBLELINE:
          return Multiline(hwnd) ? s->firstLine : static_cast<LRESULT>(s->scrollX);
        case EM_LINEINDEX: {
          const std::size_t line = lineAt(wParam);
          // -1 tells the caller that the line does not exist.
          return line < lines.size() ? static_cast<LRESULT>(lines[line].start) : -1;
        }
        case EM_LINEFROMCHAR: {
          const std::size_t at = static_cast<int>(wParam) == -1 ? s->caret : static_cast<std::size_t>(wParam);
          return static_cast<LRESULT>(LineOf(lines, std::min(at, s->text.size())));
        }
        case EM_LINELENGTH: {
          // wParam is a character index here; -1 is the caret's line.
          const std::size_t at = static_cast<int>(wParam) == -1 ? s->caret : static_cast<std::size_t>(wParam);
          const Line& line = lines[LineOf(lines, std::min(at, s->text.size()))];
          // The line break is not counted, but a space at which the line was wrapped is.
          return static_cast<LRESULT>(line.end - line.start);
        }
        case EM_GETLINE: {
          const std::size_t line = static_cast<std::size_t>(wParam);
          auto* buffer = reinterpret_cast<wchar_t*>(lParam);
          if (buffer == nullptr || line >= lines.size()) return 0;
          // The buffer's first word holds its size, as on Windows; not terminated.
          const std::size_t room = static_cast<WORD>(buffer[0]);
          // room was read before the copy, which overwrites the element that held it.
          const std::size_t length = std::min(room, lines[line].end - lines[line].start);
          std::copy_n(s->text.c_str() + lines[line].start, length, buffer);
          return static_cast<LRESULT>(length);
        }
        case EM_POSFROMCHAR: {
          // An index equal to the size is allowed: it is the caret position after the last
          // character.
          if (wParam > s->text.size()) return -1;
          const POINT p = PositionOf(hwnd, s, static_cast<std::size_t>(wParam), measure);
          // Scrolled out of view, a coordinate can be negative, so the caller has to read both
          // words as signed.
          return static_cast<LRESULT>(static_cast<DWORD>(static_cast<WORD>(p.x)) |
                                      (static_cast<DWORD>(static_cast<WORD>(p.y)) << 16));
        }
        default: {  // EM_CHARFROMPOS
          const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
          const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
          const std::size_t at = CharFromPoint(hwnd, s, x, y);
          // Character index in the low word, line in the high one. Only 16 bits of the index fit:
          // 70000 comes back as 4464.
          return static_cast<LRESULT>((at & 0xFFFF) | (LineOf(lines, at) << 16));
        }
      }
    }
    case EM_GETRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect != nullptr) {
        GetClientRect(hwnd, rect);
        rect->left += s->leftMargin;
        rect->right -= s->rightMargin;
      }
      return 0;
    }
    case EM_SETMARGINS: {
      int left = LOWORD(static_cast<DWORD>(lParam));
      int right = HIWORD(static_cast<DWORD>(lParam));
      if (wParam == EC_USEFONTINFO) {
        // Narrow margins of the font: half its average character width.
        Measure measure(hwnd);
        left = right = measure.metrics.tmAveCharWidth / 2;
        // Makes both tests below succeed, as the font's margins replace the two values from
        // lParam.
        wParam = EC_LEFTMARGIN | EC_RIGHTMARGIN;
      }
      if (wParam & EC_LEFTMARGIN) s->leftMargin = left;
      if (wParam & EC_RIGHTMARGIN) s->rightMargin = right;
      // New margins move the text and change where lines wrap, so the caret may have left the
      // view.
      ScrollToCaret(hwnd, s);
      Repaint(hwnd);
      return 0;
    }
    case EM_GETMARGINS:
      return static_cast<LRESULT>(static_cast<DWORD>(static_cast<WORD>(s->leftMargin)) |
                                  (static_cast<DWORD>(static_cast<WORD>(s->rightMargin)) << 16));
    case WM_COPY:
      Copy(hwnd);
      return 0;
    case WM_CUT:
    case WM_CLEAR:
      if (ReadOnly(hwnd) || SelStart(s) == SelEnd(s)) return 0;
      // Has to come before the replacement, which removes the selection it copies.
      if (message == WM_CUT) Copy(hwnd);
      ReplaceSelection(hwnd, L"", true, true);
      return 0;
    case WM_PASTE:
      if (ReadOnly(hwnd)) return 0;
      ReplaceSelection(hwnd, Pasted(), true, true);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only cause flicker.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // Draws into the caller's DC, with no BeginPaint, as nothing in the window is being
      // validated.
      Paint(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// The window class that uses this procedure must reserve extra bytes for one pointer, because the
// state is kept at offset 0.
WNDPROC EditWindowProcedure() { return &EditProc; }

}  // namespace orvex::win32
