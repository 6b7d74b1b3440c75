/*
 * Divides the width of a row among its windows by a parsed width text and moves them there.
 * AddLayout makes one record per window the manager holds at that time and lets Parse fill them
 * in, so windows have to be added first. ArrangeLayout checks the section and the reference
 * window, takes off the margins and hands the bounds to Arrange. Arrange packs one group from the
 * right and one from the left, then shares the rest among the fills. Records and manager lists use
 * the same index, which is how a resulting rectangle gets back to its window.
 */
#include "CZVKQvControlLayoutManager.h"

#include <afx.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "ZVKWindowHelpers.h"

namespace {

int DialogUnitsX(int units) { return ZVKDialogUnitsToPixelsX(units, true); }

// isspace is undefined for negative values, which UTF-8 bytes above 127 become where char is
// signed; hence the cast.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A leading decimal integer ("C" locale); anything else reads 0.
int LeadingInt(const std::string& text) {
  // Reading stops at the first character that is no digit: "12AB" gives 12, "-5" gives -5 and
  // "ILL" gives 0.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 1000000000L) break;  // far beyond any width; keeps the int sane
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

// ---- CZVKQvControlLayout::CControl

int CZVKQvControlLayout::CControl::Width() const {
  // A fill has no width of its own: this is 0 until Arrange has given it a share.
  if (m_anchor == kAnchorFill) return m_fillWidth;
  if (m_percent == -1) return DialogUnitsX(m_fixedWidth);
  // Depends on the reference width that Arrange sets before it asks for widths. The division
  // truncates: 33% of 301 pixels is 99.
  int width = m_percent * m_layout->ReferenceWidth() / 100;
  // The minimum first, then the maximum: the maximum wins a conflict.
  width = std::max(width, DialogUnitsX(m_minimum));
  width = std::min(width, DialogUnitsX(m_maximum));
  return width;
}

int CZVKQvControlLayout::CControl::GapAfter() const {
  // An own gap of 0 counts as not set.
  return m_gapAfter != 0 ? m_gapAfter : m_layout->DefaultGap();
}

// ---- CZVKQvControlLayout

CZVKQvControlLayout::CZVKQvControlLayout(CZVKQvControlLayoutManager* manager)
    : m_manager(manager) {
  const int count = manager->ControlCount();
  m_controls.resize(count);
  for (int i = 0; i < count; ++i) {
    // A copy of the manager's list at this moment, in the same order; Arrange relies on equal
    // indexes when it reports rectangles.
    m_controls[i].m_window = manager->ControlWindow(i);
    m_controls[i].m_layout = this;
  }
}

void CZVKQvControlLayout::Parse(const char* widths) {
  // A null text acts like an empty one: each record stays left-anchored with width 0.
  std::string text = widths != nullptr ? widths : "";
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
  };
  for (CControl& control : m_controls) {
    skipBlanks();
    if (pos >= text.size()) return;  // the rest keep their initial values

    const char letter = text[pos];
    if (letter == 'F' || letter == 'R' || letter == 'L') {
      if (letter == 'F') control.m_anchor = kAnchorFill;
      if (letter == 'R') control.m_anchor = kAnchorRight;
      // Just one letter is taken, so "FILL" leaves "ILL" as its token. L needs no assignment
      // because left is the initial anchor.
      ++pos;
      skipBlanks();
    }

    // A space ends the token too, so a bounded percentage has to be written without spaces inside.
    const size_t end = text.find_first_of(",' ", pos);
    std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t less = token.find('<');
    size_t percent = token.find('%');
    // "20<30%<80" is taken apart from the left: minimum 20, then "30%<80" gives percentage 30,
    // then "<80" gives maximum 80. Without a percent sign "20<30" is a fixed width of 20.
    if (less != std::string::npos && percent != std::string::npos && less < percent) {
      control.m_minimum = LeadingInt(token.substr(0, less));
      token = token.substr(less + 1);
      // The token has lost its front part, so the earlier position no longer fits.
      percent = token.find('%');
    }
    if (percent != std::string::npos) {
      control.m_percent = LeadingInt(token.substr(0, percent));
      token = token.substr(percent + 1);
      less = token.find('<');
      if (less != std::string::npos) control.m_maximum = LeadingInt(token.substr(less + 1));
    } else {
      // "FILL" after its letter reads as width 0, which a fill never uses.
      control.m_fixedWidth = LeadingInt(token);
    }

    if (end == std::string::npos) return;
    // Separators: a comma leaves one dialog unit, an apostrophe one pixel,
    // a space nothing; anything else starts the next token.
    for (pos = end; pos < text.size(); ++pos) {
      if (text[pos] == ',') {
        control.m_gapAfter += DialogUnitsX(1);
      } else if (text[pos] == '\'') {
        control.m_gapAfter += 1;
      } else if (text[pos] != ' ') {
        break;
      }
    }
  }
}

void CZVKQvControlLayout::ScanFills() {
  m_fillCount = 0;
  m_firstFill = kNoFirstFill;
  // With no fill this stays above any real index, so in Arrange the test `i > m_lastFill` takes no
  // window to the right side by mistake.
  m_lastFill = kNoLastFill;
  for (int i = 0; i < ControlCount(); ++i) {
    if (m_controls[i].m_anchor != kAnchorFill) continue;
    ++m_fillCount;
    if (m_firstFill == kNoFirstFill) m_firstFill = i;
    m_lastFill = i;
  }
}

void CZVKQvControlLayout::Arrange(int left, int right, int gap) {
  if (m_controls.empty()) return;
  const int leftBound = left;
  const int rightBound = right;
  // One reference width for every width of this pass.
  m_referenceWidth = right - left + gap;
  // Runs on the first pass only; anchors changed after that do not update the fill indexes.
  if (m_scanFills) {
    ScanFills();
    m_scanFills = false;
  }
  const int count = ControlCount();
  const bool hasFill = m_firstFill != kNoFirstFill;

  int a = left;
  int b = right;
  // Windows after the last fill go to the right side whatever their anchor. Going backwards keeps
  // their order: with right bound 300, widths 50 and 40 and gaps of 2, the last window lands at
  // 258 and the one before it at 206.
  for (int i = count - 1; i >= 0; --i) {
    CControl& control = m_controls[i];
    if (control.m_anchor == kAnchorRight || i > m_lastFill) {
      b -= control.Width() + control.GapAfter();
      control.m_position = b;
    }
  }
  const int leftEnd = hasFill ? m_firstFill : count;
  for (int i = 0; i < leftEnd; ++i) {
    CControl& control = m_controls[i];
    if (control.m_anchor != kAnchorLeft) continue;
    control.m_position = a;
    a += control.Width() + control.GapAfter();
  }

  // What the fills may share: the reference width less width and gap of each other window.
  int remaining = m_referenceWidth;
  for (const CControl& control : m_controls)
    if (control.m_anchor != kAnchorFill) remaining -= control.Width() + control.GapAfter();

  if (hasFill) {
    int fillsLeft = m_fillCount;
    // Places everything from the first to the last fill in sequence. A right-anchored window
    // between two fills gets its position replaced here.
    for (int i = m_firstFill; i <= m_lastFill; ++i) {
      CControl& control = m_controls[i];
      control.m_position = a;
      if (control.m_anchor == kAnchorFill) {
        // Truncated shares: the last fill takes what is left over.
        const int share = remaining / fillsLeft;
        // The gap comes out of the fill's own share. With 100 pixels for three fills the shares
        // are 33, 33 and 34. If the others need more than the row has, shares turn negative and
        // the cut below makes the width zero.
        control.m_fillWidth = share - control.GapAfter();
        a += share;
        remaining -= share;
        --fillsLeft;
      } else {
        a += control.Width() + control.GapAfter();
      }
    }
  }

  CWnd* section = m_manager->Section();
  CWnd* reference = m_manager->ReferenceWindow();
  CRect row;
  // GetWindowRect gives screen coordinates, while child windows are placed in the section's client
  // coordinates.
  reference->GetWindowRect(&row);
  section->ScreenToClient(&row);
  for (int i = 0; i < count; ++i) {
    const CControl& control = m_controls[i];
    CWnd* window = control.m_window;
    // A skipped window still takes up its width in the row, so its neighbours do not close the
    // space.
    if (window == nullptr || !::IsWindow(window->GetSafeHwnd())) continue;
    // Cut to the bounds: a window starting beyond the right bound sits on it
    // with no width, never a negative one.
    const int x0 = std::min(std::max(control.m_position, leftBound), rightBound);
    const int x1 = std::max(x0, std::min(control.m_position + control.Width(), rightBound));
    const RECT rect{x0, row.top, x1, row.bottom};
    m_manager->SetControlRect(i, rect);
    // SWP_NOSENDCHANGING keeps the window from altering the size on its way, so it matches the
    // recorded rectangle. SWP_NOCOPYBITS drops the old pixels, which the redraw below replaces at
    // once.
    window->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOCOPYBITS |
                             SWP_NOSENDCHANGING);
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

// ---- CZVKQvControlLayoutManager

CZVKQvControlLayoutManager::CZVKQvControlLayoutManager(CWnd* section, CWnd* referenceWindow,
                                                       int leftMargin, int rightMargin)
    : m_leftMargin(DialogUnitsX(leftMargin)),
      m_rightMargin(DialogUnitsX(rightMargin)),
      m_section(section),
      m_referenceWindow(referenceWindow) {}

CZVKQvControlLayoutManager::~CZVKQvControlLayoutManager() {
  // Pointers returned by AddLayout end here.
  for (CZVKQvControlLayout* layout : m_layouts) delete layout;
}

// Takes effect at the next ArrangeLayout; nothing is moved now.
void CZVKQvControlLayoutManager::SetGap(int dialogUnits) { m_gap = DialogUnitsX(dialogUnits); }

void CZVKQvControlLayoutManager::AddControl(CWnd* window) {
  m_windows.push_back(window);
  // Keeps m_rects as long as m_windows, so one index serves both.
  m_rects.push_back(RECT{0, 0, 0, 0});
}

CZVKQvControlLayout* CZVKQvControlLayoutManager::AddLayout(const char* widths) {
  auto* layout = new CZVKQvControlLayout(this);
  layout->Parse(widths);
  m_layouts.push_back(layout);
  return layout;
}

void CZVKQvControlLayoutManager::ArrangeLayout(int index) {
  if (index < 0 || index >= LayoutCount()) return;
  // Checked on each call because the windows may be created after the manager or destroyed before
  // it.
  if (m_section == nullptr || !::IsWindow(m_section->GetSafeHwnd())) return;
  if (m_referenceWindow == nullptr || !::IsWindow(m_referenceWindow->GetSafeHwnd())) return;
  CRect client;
  m_section->GetClientRect(&client);
  if (client.Width() == 0) return;
  m_layouts[index]->Arrange(client.left + m_leftMargin, client.right - m_rightMargin, m_gap);
}
