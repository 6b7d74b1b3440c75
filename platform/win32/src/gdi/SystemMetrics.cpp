// The classic Windows colours and metrics; the screen from the monitors.

#include "win32/SystemMetrics.h"

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <mutex>

#include "win32/Errors.h"
#include "win32/SystemInfo.h"
#include "win32/Unsupported.h"

namespace {

// Answers colour, metric and parameter queries from fixed classic values plus one process-wide
// screen record. SetScreenMetrics replaces that record whole under a mutex, and readers copy from
// it under the same mutex, so a query sees one consistent set of rectangles. Until the first such
// call the record describes a single 1920 by 1080 monitor. SystemParametersInfoW fills its
// non-client sizes through GetSystemMetrics, which keeps the two interfaces in agreement.
constexpr COLORREF kColours[] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25, without a name
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

// Member order matters: SetScreenMetrics initialises this by position, and since the first three
// members are all RECTs the compiler would not notice two of them swapped.
struct Screen {
  RECT virtualScreen{0, 0, 1920, 1080};
  RECT primary{0, 0, 1920, 1080};
  RECT workArea{0, 0, 1920, 1080};
  int monitors = 1;
};

// A function-local static is built on first use, so the lock also works when called during another
// file's static initialisation.
std::mutex& ScreenMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out a reference to the shared record, so the caller must hold ScreenMutex for as long as
// it reads or writes through it.
Screen& TheScreen() {
  static Screen screen;
  return screen;
}

// The caption without its extra one-pixel line: SM_CYCAPTION adds that line and gives 19, while
// the button size SM_CYSIZE stays 18.
constexpr int kCaption = 18;
constexpr int kFrame = 4;
constexpr int kFixedFrame = 3;
constexpr int kMenu = 19;

}  // namespace

DWORD WINAPI GetSysColor(int nIndex) {
  // The table position is the COLOR_ index, so entries must keep their order; the 31 entries
  // accept 0 to 30. An index outside that range gives 0, which is also plain black, so the result
  // does not tell a caller that the index was bad.
  if (nIndex < 0 || nIndex >= static_cast<int>(sizeof(kColours) / sizeof(kColours[0]))) return 0;
  return kColours[nIndex];
}

int WINAPI GetSystemMetrics(int nIndex) {
  Screen screen;
  {
    std::lock_guard<std::mutex> lock(ScreenMutex());
    // Copies the record and lets the lock go before the switch, so that the arithmetic below works
    // on one snapshot and nothing further is called with the mutex held.
    screen = TheScreen();
  }
  const int primaryWidth = screen.primary.right - screen.primary.left;
  const int primaryHeight = screen.primary.bottom - screen.primary.top;
  const int workWidth = screen.workArea.right - screen.workArea.left;
  const int workHeight = screen.workArea.bottom - screen.workArea.top;
  switch (nIndex) {
    case SM_CXSCREEN:
      return primaryWidth;
    case SM_CYSCREEN:
      return primaryHeight;
    case SM_CXVSCROLL:
      return 16;
    case SM_CYHSCROLL:
      return 16;
    case SM_CYCAPTION:
      return kCaption + 1;
    case SM_CXBORDER:
      return 1;
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
      return kFixedFrame;
    case SM_CYDLGFRAME:
      return kFixedFrame;
    case SM_CYVTHUMB:
      return 16;
    case SM_CXHTHUMB:
      return 16;
    case SM_CXICON:
      return 32;
    case SM_CYICON:
      return 32;
    case SM_CXCURSOR:
      return 32;
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return kMenu;
    case SM_CXFULLSCREEN:
      return workWidth;
    case SM_CYFULLSCREEN:
      // The work area less a 19-pixel caption: with the default screen 1080 - 18 - 1 = 1061.
      return workHeight - kCaption - 1;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CYVSCROLL:
      return 16;
    case SM_CXHSCROLL:
      return 16;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXSIZE:
      return kCaption;
    case SM_CYSIZE:
      return kCaption;
    case SM_CXFRAME:
      return kFrame;
    case SM_CYFRAME:
      return kFrame;
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXDOUBLECLK:
      return 4;
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
      return 75;
    case SM_CYICONSPACING:
      return 75;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_CXEDGE:
      return 2;
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
      return 16;
    case SM_CYSMICON:
      return 16;
    case SM_CYSMCAPTION:
      return 16;
    case SM_CXSMSIZE:
      return 15;
    case SM_CYSMSIZE:
      return 15;
    case SM_CXMENUSIZE:
      return 18;
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXMAXTRACK:
      // The whole virtual screen plus a frame on both sides and 4 more pixels: 1920 + 2 * 4 + 4 =
      // 1932 by default.
      return screen.virtualScreen.right - screen.virtualScreen.left + 2 * kFrame + 4;
    case SM_CYMAXTRACK:
      return screen.virtualScreen.bottom - screen.virtualScreen.top + 2 * kFrame + 4;
    case SM_CXMAXIMIZED:
      // A maximised window's frame hangs over the work area on both sides, so the default width is
      // 1920 + 2 * 4 = 1928.
      return workWidth + 2 * kFrame;
    case SM_CYMAXIMIZED:
      return workHeight + 2 * kFrame;
    case SM_CXDRAG:
      return 4;
    case SM_CYDRAG:
      return 4;
    case SM_CXMENUCHECK:
      return 13;
    case SM_CYMENUCHECK:
      return 13;
    case SM_MOUSEWHEELPRESENT:
      return 1;
    case SM_XVIRTUALSCREEN:
      // An origin, not a size: it is negative when the virtual rectangle starts left of zero.
      return screen.virtualScreen.left;
    case SM_YVIRTUALSCREEN:
      return screen.virtualScreen.top;
    case SM_CXVIRTUALSCREEN:
      return screen.virtualScreen.right - screen.virtualScreen.left;
    case SM_CYVIRTUALSCREEN:
      return screen.virtualScreen.bottom - screen.virtualScreen.top;
    case SM_CMONITORS:
      return screen.monitors;
    case SM_SAMEDISPLAYFORMAT:
      return 1;
    case SM_CXFOCUSBORDER:
      return 1;
    case SM_CYFOCUSBORDER:
      return 1;
    case SM_SERVERR2:
      return orvex::CurrentOsFacts().ServerR2();
    default:
      // An unlisted index gives 0 without setting the last error, so it looks the same as a metric
      // whose value is 0.
      return 0;
  }
}

namespace {

LOGFONTW ClassicFont(LONG weight) {
  LOGFONTW font{};
  font.lfHeight = -11;  // 8 points at 96 DPI
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  // Copies at most LF_FACESIZE - 1 characters into a zeroed structure, so the last element stays 0
  // and the name is terminated.
  std::wcsncpy(font.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
  return font;
}

}  // namespace

// Serves two queries, the work area and the non-client metrics; the fourth parameter is ignored.
BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
  if (uiAction == SPI_GETWORKAREA) {
    if (pvParam == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::lock_guard<std::mutex> lock(ScreenMutex());
    *static_cast<RECT*>(pvParam) = TheScreen().workArea;
    return TRUE;
  }
  if (uiAction != SPI_GETNONCLIENTMETRICS)
    OrvexUnsupported("SystemParametersInfoW",
                     "actions other than SPI_GETNONCLIENTMETRICS and SPI_GETWORKAREA");
  auto* metrics = static_cast<NONCLIENTMETRICSW*>(pvParam);
  // The offset of iPaddedBorderWidth equals the size of the older structure that ends just before
  // it, which programs built for earlier Windows versions pass.
  constexpr UINT kWithoutPadding = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  // The null test has to come first because cbSize is read through the pointer. The size must be
  // given identically in cbSize and uiParam and be one of the two known layouts, since it later
  // sets how many bytes are copied.
  if (metrics == nullptr || metrics->cbSize != uiParam ||
      (uiParam != sizeof(NONCLIENTMETRICSW) && uiParam != kWithoutPadding)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Built in a zeroed local of the full size, so iPaddedBorderWidth is 0 for callers that have it
  // and is cut off for those that do not.
  NONCLIENTMETRICSW classic{};
  classic.cbSize = uiParam;
  // No lock may be held from here on: GetSystemMetrics takes ScreenMutex itself, and a std::mutex
  // cannot be locked twice by one thread.
  classic.iBorderWidth = GetSystemMetrics(SM_CXBORDER);
  classic.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  classic.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  classic.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  classic.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
  classic.lfCaptionFont = ClassicFont(FW_BOLD);
  classic.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
  classic.iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
  classic.lfSmCaptionFont = ClassicFont(FW_BOLD);
  classic.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
  classic.iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
  classic.lfMenuFont = ClassicFont(FW_NORMAL);
  classic.lfStatusFont = ClassicFont(FW_NORMAL);
  classic.lfMessageFont = ClassicFont(FW_NORMAL);
  // Only the bytes the caller's structure has.
  std::memcpy(metrics, &classic, uiParam);
  return TRUE;
}

namespace orvex {

void SetScreenMetrics(const RECT& virtualScreen, const RECT& primaryMonitor,
                      const RECT& primaryWorkArea, int monitorCount) {
  std::lock_guard<std::mutex> lock(ScreenMutex());
  // Replaces all four values in one locked assignment, so no reader can pair a new work area with
  // an old monitor.
  TheScreen() = Screen{virtualScreen, primaryMonitor, primaryWorkArea, monitorCount};
}

}  // namespace orvex
