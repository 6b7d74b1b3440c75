// The tooltip ("tooltips_class32"): a top-most pop-up that shows the text of
// the tool under the pointer once the pointer has rested on it for the initial
// delay, measured with window timers on orvex::Clock.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "CommonControlsInternal.h"
#include "ControlSupport.h"
#include "win32/Unsupported.h"

namespace orvex::controls {
namespace {

// Both timers belong to the tip's window, and WM_TIMER tells them apart by these ids.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kMargin = 3;

// A tool is identified by hwnd and id together. Its rect is in client coordinates of hwnd and
// takes no part in hit testing when TTF_IDISHWND is set. With callback set, text stays empty and
// the owner is asked whenever the text is needed.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  std::wstring text;
  bool callback = false;
  LPARAM lParam = 0;
  bool subclassed = false;  // TTF_SUBCLASS: its window's messages pass through the tip
};

// The window whose messages a tool watches.
HWND ToolWindow(const Tool& tool) {
  // With TTF_IDISHWND the id is itself the handle of the watched window, and hwnd is just the
  // window that gets the notifications.
  return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
}

// Relay sets current and starts the show timer, whose message calls Show if the pointer is still
// on that tool. Show starts the pop timer, and Pop hides the tip and stops both timers. current
// and suppressed are indexes into tools, with -1 for none. shownText is a copy taken when the tip
// appears, so painting does not ask the owner again.
struct Tooltip {
  HWND hwnd = nullptr;
  std::vector<Tool> tools;
  bool active = true;
  int initial = -1;  // -1: the default (the double-click time)
  int autopop = -1;  // -1: ten times the initial delay
  int reshow = -1;   // -1: a fifth of the initial delay
  int maxWidth = -1;
  COLORREF bk = CLR_DEFAULT;
  COLORREF text = CLR_DEFAULT;
  int current = -1;     // the tool under the pointer
  int suppressed = -1;  // a tool clicked on shows no tip until the pointer leaves it
  bool shown = false;
  bool tracking = false;
  POINT trackPoint{};
  std::wstring shownText;

  // Unset delays follow the initial one. A double-click time of 500 ms gives 500 before showing,
  // 5000 until the tip hides itself and 100 when moving on from a shown tip.
  int Initial() const { return initial >= 0 ? initial : static_cast<int>(GetDoubleClickTime()); }
  int AutoPop() const { return autopop >= 0 ? autopop : Initial() * 10; }
  int Reshow() const { return reshow >= 0 ? reshow : Initial() / 5; }

  // If several tools share the same window and id, the first one added is found.
  int Find(HWND window, UINT_PTR id) const {
    for (std::size_t i = 0; i < tools.size(); ++i) {
      if (tools[i].hwnd == window && tools[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }

  // The tool under a screen point, -1 when none.
  int ToolAt(POINT screen) const {
    // Where tools overlap, the one added first wins.
    for (std::size_t i = 0; i < tools.size(); ++i) {
      const Tool& tool = tools[i];
      if (tool.flags & TTF_IDISHWND) {
        HWND window = reinterpret_cast<HWND>(tool.id);
        RECT r{};
        // The tool is a whole window, so its full screen rectangle counts, borders included. A
        // destroyed or hidden window is passed over, since its tool may still be listed.
        if (IsWindow(window) && IsWindowVisible(window) && GetWindowRect(window, &r) && Contains(r, screen)) {
          return static_cast<int>(i);
        }
      } else if (IsWindow(tool.hwnd) && IsWindowVisible(tool.hwnd)) {
        POINT local = screen;
        ScreenToClient(tool.hwnd, &local);
        RECT client{};
        GetClientRect(tool.hwnd, &client);
        // The point must lie in the client area as well, so a tool rectangle reaching beyond its
        // window does not respond outside it.
        if (Contains(tool.rect, local) && Contains(client, local)) return static_cast<int>(i);
      }
    }
    return -1;
  }

  // Gives the tool's stored text, or asks its owner through TTN_GETDISPINFOW. The owner may answer
  // in szText, with a string pointer or with a string resource id.
  std::wstring TextOf(int index) {
    Tool& tool = tools[static_cast<std::size_t>(index)];
    if (!tool.callback) return tool.text;
    NMTTDISPINFOW info{};
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    // lpszText was null when the message went out. If it still is, the answer is in szText, which
    // is empty when the owner did not respond.
    if (info.lpszText == nullptr) return std::wstring(info.szText);
    // Values below 0x10000 are resource ids, not addresses. The zeroed buffer makes a failed load
    // come out as empty text.
    if (reinterpret_cast<UINT_PTR>(info.lpszText) < 0x10000) {
      wchar_t buffer[1024] = {};
      LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)), buffer, 1024);
      return buffer;
    }
    // An owner that answers with the callback marker has given no text, and the marker must not be
    // read as a pointer.
    if (info.lpszText == LPSTR_TEXTCALLBACKW) return {};
    return info.lpszText;
  }

  void Notify(UINT code, int index) {
    if (index < 0) return;
    const Tool& tool = tools[static_cast<std::size_t>(index)];
    NMHDR header{hwnd, tool.id, code};
    SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
  }

  // Gives the window size for the text, measured in a memory DC with the font Paint uses. Without
  // a maximum width the text stays on one line. Text of 60 by 13 pixels gives 68 by 19: the margin
  // on both sides, and 2 more in width.
  SIZE Measure(const std::wstring& s) const {
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, ControlFont(nullptr));
    RECT r{0, 0, maxWidth > 0 ? maxWidth : 10000, 0};
    const UINT wrap = maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &r, DT_CALCRECT | DT_NOPREFIX | wrap);
    SelectObject(hdc, old);
    DeleteDC(hdc);
    return SIZE{r.right - r.left + 2 * kMargin + 2, r.bottom - r.top + 2 * kMargin};
  }

  // Shows the tool's tip with its top left corner at a screen point. An inactive tooltip, an index
  // of -1 or an empty text leaves everything as it was.
  void Show(int index, POINT at) {
    if (!active || index < 0) return;
    shownText = TextOf(index);
    if (shownText.empty()) return;
    const SIZE size = Measure(shownText);
    // Set before the notification and kept while the tip is up, because Pop uses it to tell the
    // same tool that the tip has gone.
    current = index;
    Notify(TTN_SHOW, index);
    // SWP_NOACTIVATE leaves the keyboard focus with the window the user is working in.
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    shown = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    // A tracking tip gets no pop timer, as its owner decides when it goes. For others, setting a
    // timer that already runs starts its time afresh.
    if (!tracking) SetTimer(hwnd, kPopTimer, static_cast<UINT>(AutoPop()), nullptr);
  }

  void Pop() {
    // The timers stop even when no tip is shown, which also cancels a tip still waiting for its
    // delay.
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kPopTimer);
    if (!shown) return;
    // Cleared before TTN_POP goes out, so that a handler which pops the tip again returns early
    // instead of notifying twice.
    shown = false;
    ShowWindow(hwnd, SW_HIDE);
    Notify(TTN_POP, current);
  }

  // The pointer's place, as the relayed mouse messages tell it.
  void Relay(const MSG& msg) {
    // A tracking tip is placed by its owner, so pointer movement must not hide or replace it.
    if (!active || tracking) return;
    POINT screen{};
    // The position is asked of the system rather than taken from msg, because SubclassedToolProc
    // passes messages with a zero point.
    GetCursorPos(&screen);
    switch (msg.message) {
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
      case WM_MBUTTONDOWN: case WM_MBUTTONUP:
        // A press or release away from all tools gives -1, which suppresses nothing.
        suppressed = ToolAt(screen);
        Pop();
        return;
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE: {
        const int at = ToolAt(screen);
        if (at != suppressed) suppressed = -1;
        // Nothing changes while the shown tip's tool, or no tool, stays under the pointer. On a
        // tool whose tip is not up, each move goes on and restarts the delay, so the pointer has
        // to rest. That also lets a tip return after it timed out.
        if (at == current && (shown || at < 0)) return;
        // Read before Pop clears it. Moving straight from a shown tip to another tool waits for
        // the shorter reshow delay.
        const bool wasShown = shown;
        Pop();
        current = at;
        if (at >= 0 && at != suppressed) {
          SetTimer(hwnd, kShowTimer, static_cast<UINT>(wasShown ? Reshow() : Initial()), nullptr);
        }
        return;
      }
      default:
        return;
    }
  }

  // Copies a tool into the caller's structure. A null lpszText means the caller wants no text, and
  // a callback tool gives back the marker without asking its owner.
  void FillInfo(const Tool& tool, TOOLINFOW& out) const {
    out.uFlags = tool.flags;
    out.hwnd = tool.hwnd;
    out.uId = tool.id;
    out.rect = tool.rect;
    out.hinst = tool.hinst;
    out.lParam = tool.lParam;
    if (tool.callback) {
      out.lpszText = LPSTR_TEXTCALLBACKW;
    } else if (out.lpszText != nullptr && out.lpszText != LPSTR_TEXTCALLBACKW) {
      // The caller's buffer, which Windows assumes holds 80 characters.
      const std::size_t n = std::min<std::size_t>(tool.text.size(), 79);
      std::copy_n(tool.text.begin(), n, out.lpszText);
      out.lpszText[n] = L'\0';
    }
  }

  void Paint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH back = CreateSolidBrush(bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : bk);
    FillRect(hdc, &client, back);
    DeleteObject(back);
    const COLORREF ink = text == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : text;
    // The frame has the text's colour. Each brush is deleted right after its use, since it is made
    // anew for every paint.
    HBRUSH frame = CreateSolidBrush(ink);
    FrameRect(hdc, &client, frame);
    DeleteObject(frame);
    HGDIOBJ old = SelectObject(hdc, ControlFont(nullptr));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, ink);
    RECT r = client;
    InflateRect(&r, -kMargin, -kMargin);
    // The same choice as in Measure, so that lines break as they did when the window was sized.
    const UINT wrap = maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DrawTextW(hdc, shownText.c_str(), static_cast<int>(shownText.size()), &r,
              wrap | ((style & TTS_NOPREFIX) ? DT_NOPREFIX : 0));
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
  }
};

LRESULT CALLBACK SubclassedToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Tooltips that subclass tools, found from the tool's window.
std::vector<HWND>& SubclassingTips() {
  // Allocated once and not freed, like the map below, so both stay usable for window messages that
  // arrive while static objects are being destroyed.
  static auto* tips = new std::vector<HWND>;
  return *tips;
}

// The procedure each subclassed tool window had before SubclassedToolProc,
// kept until the window ends: a procedure set above ours later (a
// framework's) still calls ours after the tooltip or the tool is gone, and
// the window's own procedure must go on hearing everything, WM_NCDESTROY
// above all.
std::unordered_map<HWND, WNDPROC>& ProceduresUnderTips() {
  static auto* procedures = new std::unordered_map<HWND, WNDPROC>;
  return *procedures;
}

LRESULT CALLBACK SubclassedToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The range covers client-area moves and buttons, so movement over a subclassed window's borders
  // is not relayed from here.
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    for (HWND tipWindow : SubclassingTips()) {
      Tooltip* tip = StateOf<Tooltip>(tipWindow);
      if (tip == nullptr) continue;
      const bool relays = std::any_of(tip->tools.begin(), tip->tools.end(), [&](const Tool& tool) {
        return tool.subclassed && ToolWindow(tool) == window;
      });
      if (!relays) continue;
      MSG msg{window, message, wParam, lParam, 0, {}};
      tip->Relay(msg);
      // One tip gets the message, the first that watches this window. Leaving the loop also means
      // the list is not walked further after Relay, whose notifications can run code that changes
      // it.
      break;
    }
  }
  // Looked up after relaying, because a notification handler may have removed tools and with them
  // the entry.
  auto& procedures = ProceduresUnderTips();
  const auto under = procedures.find(window);
  if (under == procedures.end()) return DefWindowProcW(window, message, wParam, lParam);
  // Copied out before the entry is erased, since erasing invalidates the iterator. WM_NCDESTROY is
  // the window's last message, and a later window must not find the old entry.
  const WNDPROC previous = under->second;
  if (message == WM_NCDESTROY) procedures.erase(under);
  return CallWindowProcW(previous, window, message, wParam, lParam);
}

// A window that no tip's tool watches any more gets its own procedure back,
// while ours is still the one it calls first (else ours stays in the chain
// and passes everything on).
void ReleaseIfUnwatched(HWND window) {
  auto& procedures = ProceduresUnderTips();
  const auto under = procedures.find(window);
  if (under == procedures.end() || !IsWindow(window)) return;
  // Callers first take away the tool, or the whole tip from the list. Otherwise it would still
  // count as watching here, and the window would keep our procedure.
  for (HWND tipWindow : SubclassingTips()) {
    const Tooltip* tip = StateOf<Tooltip>(tipWindow);
    if (tip == nullptr) continue;
    for (const Tool& tool : tip->tools) {
      if (tool.subclassed && ToolWindow(tool) == window) return;
    }
  }
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) != &SubclassedToolProc)
    return;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(under->second));
  procedures.erase(under);
}

void AddTool(Tooltip& tip, const TOOLINFOW& in) {
  Tool tool;
  tool.flags = in.uFlags;
  tool.hwnd = in.hwnd;
  tool.id = in.uId;
  tool.rect = in.rect;
  tool.hinst = in.hinst;
  tool.lParam = in.lParam;
  tool.callback = in.lpszText == LPSTR_TEXTCALLBACKW;
  if (!tool.callback && in.lpszText != nullptr) {
    // A resource string is loaded now, so that the tool holds plain text from here on. A failed
    // load leaves it empty.
    if (reinterpret_cast<UINT_PTR>(in.lpszText) < 0x10000) {
      wchar_t buffer[1024] = {};
      LoadStringW(in.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(in.lpszText)), buffer, 1024);
      tool.text = buffer;
    } else {
      tool.text = in.lpszText;
    }
  }
  if (tool.flags & TTF_SUBCLASS) {
    const HWND window = ToolWindow(tool);
    auto& procedures = ProceduresUnderTips();
    // A window is subclassed once, however many tools watch it. Doing it again would store our own
    // procedure as the previous one, and SubclassedToolProc would call itself without end.
    if (IsWindow(window) && procedures.find(window) == procedures.end()) {
      procedures[window] = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedToolProc)));
    }
    // Stays false when the window does not exist, so that its removal later has nothing to
    // release.
    tool.subclassed = procedures.find(window) != procedures.end();
    auto& tips = SubclassingTips();
    if (std::find(tips.begin(), tips.end(), tip.hwnd) == tips.end()) tips.push_back(tip.hwnd);
  }
  tip.tools.push_back(std::move(tool));
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Tooltip* tip = StateOf<Tooltip>(hwnd);
  // The state is made in WM_NCCREATE, which then goes on to the default procedure so that creation
  // succeeds. The same path serves messages that come before it or after the state is deleted.
  if (tip == nullptr) {
    if (message == WM_NCCREATE) {
      auto* made = new Tooltip;
      made->hwnd = hwnd;
      SetStateOf(hwnd, made);
      SetWindowLongPtrW(hwnd, GWL_EXSTYLE,
                        GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
      if (static_cast<DWORD>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style) & TTS_BALLOON) {
        OrvexUnsupported("CreateWindowExW", "balloon tooltips (TTS_BALLOON)");
      }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // An index of 0 or more also proves that lParam was not null, which the cases below rely on when
  // they read the structure.
  const auto toolOf = [&](LPARAM info) -> int {
    const auto* ti = reinterpret_cast<const TOOLINFOW*>(info);
    return ti != nullptr ? tip->Find(ti->hwnd, ti->uId) : -1;
  };
  switch (message) {
    case WM_NCDESTROY: {
      auto& tips = SubclassingTips();
      // The tip leaves the list before its windows are released, since ReleaseIfUnwatched would
      // otherwise find its tools still watching. The state is detached before it is deleted, so
      // that later messages take the path without state.
      tips.erase(std::remove(tips.begin(), tips.end(), hwnd), tips.end());
      for (const Tool& tool : tip->tools) {
        if (tool.subclassed) ReleaseIfUnwatched(ToolWindow(tool));
      }
      SetStateOf<Tooltip>(hwnd, nullptr);
      delete tip;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      tip->Paint();
      return 0;
    case WM_NCHITTEST:
      // The pointer passes through the tip to the window beneath, which must go on receiving the
      // moves that keep the tip up or end it.
      return HTTRANSPARENT;
    case WM_TIMER:
      if (wParam == kShowTimer) {
        // Window timers repeat until killed, and this one should fire once per wait.
        KillTimer(hwnd, kShowTimer);
        POINT screen{};
        GetCursorPos(&screen);
        const int at = tip->ToolAt(screen);
        // The pointer may have left without a relayed message, so the tool is looked up again
        // before its tip is shown.
        if (at >= 0 && at == tip->current) {
          // The tip starts two thirds of the cursor's height below the pointer, so that the arrow
          // does not cover it. A cursor height of 32 gives 21 pixels.
          tip->Show(at, POINT{screen.x, screen.y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3});
        }
      } else if (wParam == kPopTimer) {
        tip->Pop();
      }
      return 0;
    case TTM_ACTIVATE:
      tip->active = wParam != 0;
      if (!tip->active) tip->Pop();
      return 0;
    case TTM_ADDTOOLW:
      if (lParam == 0) return FALSE;
      AddTool(*tip, *reinterpret_cast<const TOOLINFOW*>(lParam));
      return TRUE;
    case TTM_DELTOOLW: {
      const int index = toolOf(lParam);
      if (index < 0) return 0;
      // Pop comes before the removal because TTN_POP looks the tool up by its index.
      if (index == tip->current) tip->Pop();
      // A copy, because the window can be released only after the tool is gone from the list.
      const Tool removed = tip->tools[static_cast<std::size_t>(index)];
      tip->tools.erase(tip->tools.begin() + index);
      // Indexes behind the removed tool have moved down, so the old value could name another tool.
      tip->current = -1;
      if (removed.subclassed) ReleaseIfUnwatched(ToolWindow(removed));
      return 0;
    }
    case TTM_NEWTOOLRECTW: {
      const int index = toolOf(lParam);
      if (index >= 0) tip->tools[static_cast<std::size_t>(index)].rect = reinterpret_cast<const TOOLINFOW*>(lParam)->rect;
      return 0;
    }
    case TTM_GETTOOLINFOW: {
      const int index = toolOf(lParam);
      if (index < 0) return FALSE;
      tip->FillInfo(tip->tools[static_cast<std::size_t>(index)], *reinterpret_cast<TOOLINFOW*>(lParam));
      return TRUE;
    }
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW: {
      const int index = toolOf(lParam);
      if (index < 0) return 0;
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      Tool& tool = tip->tools[static_cast<std::size_t>(index)];
      // TTM_UPDATETIPTEXTW changes the text alone and leaves flags, rectangle and lParam as they
      // were.
      if (message == TTM_SETTOOLINFOW) {
        tool.flags = ti->uFlags;
        tool.rect = ti->rect;
        tool.lParam = ti->lParam;
      }
      tool.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
      tool.text = (!tool.callback && ti->lpszText != nullptr) ? ti->lpszText : L"";
      // Paint draws the copy in shownText, so a tip already on screen needs it renewed.
      if (tip->shown && index == tip->current) {
        tip->shownText = tip->TextOf(index);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_GETTEXTW: {
      const int index = toolOf(lParam);
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      // The index is tested first, because it is -1 for a null lParam and ti must not be read
      // then.
      if (index < 0 || ti->lpszText == nullptr) return 0;
      const std::wstring s = tip->TextOf(index);
      // wParam is the buffer's size with the terminator, and 0 stands for 80. The result is the
      // number of characters copied, without the terminator.
      const std::size_t room = wParam > 0 ? static_cast<std::size_t>(wParam) : 80;
      const std::size_t n = std::min(s.size(), room - 1);
      std::copy_n(s.begin(), n, ti->lpszText);
      ti->lpszText[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(tip->tools.size());
    case TTM_ENUMTOOLSW: {
      const std::size_t index = wParam;
      if (index >= tip->tools.size() || lParam == 0) return FALSE;
      tip->FillInfo(tip->tools[index], *reinterpret_cast<TOOLINFOW*>(lParam));
      return TRUE;
    }
    case TTM_GETCURRENTTOOLW:
      if (!tip->shown || tip->current < 0) return FALSE;
      // A null lParam simply asks whether a tip is showing.
      if (lParam != 0) tip->FillInfo(tip->tools[static_cast<std::size_t>(tip->current)], *reinterpret_cast<TOOLINFOW*>(lParam));
      return TRUE;
    case TTM_HITTESTW: {
      auto* info = reinterpret_cast<TTHITTESTINFOW*>(lParam);
      if (info == nullptr) return FALSE;
      POINT screen = info->pt;
      // The caller's point is relative to its own window, while ToolAt expects screen coordinates.
      ClientToScreen(info->hwnd, &screen);
      const int index = tip->ToolAt(screen);
      if (index < 0) return FALSE;
      tip->FillInfo(tip->tools[static_cast<std::size_t>(index)], info->ti);
      return TRUE;
    }
    case TTM_RELAYEVENT:
      if (lParam != 0) tip->Relay(*reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_SETDELAYTIME: {
      // The low word is read as signed, so 0xFFFF becomes -1, and a negative value brings the
      // default back.
      const int value = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      switch (wParam) {
        // Clearing the other two makes them follow the new initial delay: 200 ms gives 2000 for
        // hiding and 40 for reshowing.
        case TTDT_AUTOMATIC: tip->initial = value; tip->autopop = tip->reshow = -1; break;
        case TTDT_INITIAL: tip->initial = value; break;
        case TTDT_AUTOPOP: tip->autopop = value; break;
        case TTDT_RESHOW: tip->reshow = value; break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wParam) {
        case TTDT_AUTOPOP: return tip->AutoPop();
        case TTDT_RESHOW: return tip->Reshow();
        default: return tip->Initial();
      }
    case TTM_SETMAXTIPWIDTH: {
      const int before = tip->maxWidth;
      // Zero or a negative width turns wrapping off. The new width counts from the next time a tip
      // is measured.
      tip->maxWidth = static_cast<int>(lParam);
      return before;
    }
    case TTM_GETMAXTIPWIDTH:
      return tip->maxWidth;
    case TTM_SETTIPBKCOLOR:
      tip->bk = static_cast<COLORREF>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      tip->text = static_cast<COLORREF>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return tip->bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : tip->bk;
    case TTM_GETTIPTEXTCOLOR:
      return tip->text == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : tip->text;
    case TTM_POP:
      tip->Pop();
      return 0;
    case TTM_UPDATE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_POPUP: {
      POINT screen{};
      GetCursorPos(&screen);
      const int at = tip->ToolAt(screen);
      // Shows the tip at once, without the initial delay.
      if (at >= 0) tip->Show(at, POINT{screen.x, screen.y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3});
      return 0;
    }
    case TTM_WINDOWFROMPOINT:
      return reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)));
    case TTM_TRACKACTIVATE: {
      const int index = toolOf(lParam);
      if (wParam && index >= 0) {
        // Set before Show, which would otherwise start the pop timer. The tip appears at the last
        // point given by TTM_TRACKPOSITION, or at 0,0 if there was none.
        tip->tracking = true;
        tip->Show(index, tip->trackPoint);
      } else {
        tip->Pop();
        tip->tracking = false;
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      // The words are read as signed, because screens left of or above the primary one have
      // negative coordinates.
      tip->trackPoint = POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
      // A tip not yet shown just keeps the point for its activation. SWP_NOSIZE leaves the
      // measured size alone.
      if (tip->shown && tip->tracking) {
        SetWindowPos(hwnd, HWND_TOPMOST, tip->trackPoint.x, tip->trackPoint.y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Must run before a window of this class is created.
void RegisterTooltipClass() {
  RegisterControlClass(TOOLTIPS_CLASSW, TooltipProc, 0, nullptr);
}

}  // namespace orvex::controls
