/*
 * Measures text, converts dialog units, finds background colours and cuts child windows out of a
 * clip region. The unit conversions measure a fixed alphabet through the dialog text measurement,
 * which picks a font and hands it to the basic text measurement. The parent's colour comes from a
 * message to that parent and falls back to the button-face search. Clipping walks a dialog's
 * children, treats group boxes apart from the rest, and sizes their captions with the same text
 * helpers. No state is kept between calls.
 */
#include "ZVKWindowHelpers.h"

#include <COrvexUiPaintManager.h>

#include <cstdint>
#include <cwchar>
#include <vector>

namespace {

constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kMaxPaintMessages = 999;
constexpr int kGroupBoxCaptionLength = 97;

// number * numerator / denominator, rounded to the nearest integer (halves
// away from zero) without overflowing on the way.
int MulDivRounded(int number, int numerator, int denominator) {
  if (denominator == 0) return 0;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  // Division truncates toward zero, so half a denominator with the quotient's sign is added first:
  // -7 * 1 / 2 gives (-7 - 1) / 2 = -4.
  std::int64_t half = denominator / 2;
  if ((product < 0) != (denominator < 0)) half = -half;
  return static_cast<int>((product + half) / denominator);
}

// A child's rectangle in its dialog's client coordinates.
RECT RectInDialog(HWND child, HWND dialog) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // A null source window means screen coordinates; the rectangle is converted as two corner
  // points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The rectangle is read in the context's logical units, so client coordinates fit only while its
// mapping and origin are the default ones.
void Exclude(HDC dc, const RECT& rect) {
  ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
}

bool IsGroupBox(HWND child) {
  wchar_t name[16] = {};
  GetClassNameW(child, name, 16);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
  return CompareStringOrdinal(name, -1, L"Button", -1, TRUE) == CSTR_EQUAL && (style & 0x7) == 0x7;
}

}  // namespace

CZVKString ZVKWindowText(HWND hwnd, int n) {
  CZVKString text;
  if (n < 2 || !IsWindow(hwnd)) return text;
  std::vector<wchar_t> buffer(static_cast<std::size_t>(n), L'\0');
  const int length = GetWindowTextW(hwnd, buffer.data(), n - 1);
  if (length > 0) text.SetCount(buffer.data(), length);
  return text;
}

CZVKString ZVKCWndText(const CWnd* wnd, int n) {
  return wnd != nullptr ? ZVKWindowText(wnd->GetSafeHwnd(), n) : CZVKString();
}

void ZVKPumpPaintMessages() {
  MSG msg;
  // WM_PAINT keeps being reported while a window has an invalid region, so without the bound a
  // window that never validates itself would hold the loop forever.
  for (int i = 0; i < kMaxPaintMessages && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
       ++i)
    DispatchMessageW(&msg);
}

CSize ZVKTextExtent(const wchar_t* text, HFONT font) {
  SIZE size{0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return CSize(0, 0);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  const int length = text != nullptr ? static_cast<int>(std::wcslen(text)) : 0;
  GetTextExtentPoint32W(dc, text != nullptr ? text : L"", length, &size);
  // A font still selected into a context cannot be deleted, and ZVKDialogTextExtent deletes its
  // font right after this call.
  if (old != nullptr) SelectObject(dc, old);
  DeleteDC(dc);
  return CSize(size.cx, size.cy);
}

CSize ZVKDialogTextExtent(const wchar_t* text, bool useGuiFont) {
  if (useGuiFont) return ZVKTextExtent(text, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return ZVKTextExtent(text, nullptr);
  HFONT font = CreateFontIndirectW(&metrics.lfStatusFont);
  const CSize size = ZVKTextExtent(text, font);
  // This font was created here and must be freed; the stock font above needs no such step.
  DeleteObject(font);
  return size;
}

int ZVKDialogUnitsToPixelsX(int units, bool useGuiFont) {
  const CSize extent = ZVKDialogTextExtent(kAlphabet, useGuiFont);
  // The alphabet has 52 letters, so dividing by 26 gives twice the average width, and adding 1
  // before halving rounds it. A width of 364 gives 14, then 15 / 2 = 7; 50 units then become 350 /
  // 4, rounded to 88.
  const int averageWidth = (extent.cx / 26 + 1) / 2;
  return MulDivRounded(units, averageWidth, 4);
}

int ZVKDialogUnitsToPixelsY(int units, bool useGuiFont) {
  const CSize extent = ZVKDialogTextExtent(kAlphabet, useGuiFont);
  return MulDivRounded(units, extent.cy, 8);
}

COLORREF ZVKButtonFaceColor(HWND hwnd, bool flag) {
  // The search begins at the parent, so a control bar passed in does not count itself. Only
  // windows attached to a permanent MFC object can match.
  for (HWND ancestor = GetParent(hwnd); ancestor != nullptr; ancestor = GetParent(ancestor)) {
    if (dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(ancestor)) != nullptr)
      return OrvexUiPaintManager().ColorButtonFace(flag);
  }
  return GetSysColor(COLOR_BTNFACE);
}

COLORREF ZVKParentBackgroundColor(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  HBRUSH brush = nullptr;
  if (parent != nullptr) {
    if (HDC dc = GetDC(parent)) {
      brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORDLG,
                                                    reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(parent)));
      // The brush stays the parent's property: it is read below but never deleted here.
      ReleaseDC(parent, dc);
    }
  }
  LOGBRUSH logBrush{};
  if (brush != nullptr && GetObjectW(brush, sizeof logBrush, &logBrush) == sizeof logBrush)
    return logBrush.lbColor;
  return ZVKButtonFaceColor(hwnd, false);
}

void ZVKExcludeChildrenFromClip(HWND dialog, HDC dc) {
  if (dialog == nullptr || dc == nullptr || !IsWindowVisible(dialog)) return;
  struct Walk {
    HWND dialog;
    HDC dc;
  } walk{dialog, dc};
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM data) -> BOOL {
        const auto* w = reinterpret_cast<const Walk*>(data);
        // The enumeration also reaches grandchildren, which are skipped; TRUE keeps it going,
        // where FALSE would end it.
        if (GetParent(child) != w->dialog || !IsWindowVisible(child)) return TRUE;
        if (IsGroupBox(child))
          ZVKExcludeGroupBoxFromClip(child, w->dialog, w->dc);
        else
          Exclude(w->dc, RectInDialog(child, w->dialog));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
}

void ZVKExcludeGroupBoxFromClip(HWND box, HWND dialog, HDC dc) {
  if (box == nullptr || dc == nullptr) return;
  const RECT rect = RectInDialog(box, dialog);
  const bool frame = SendMessageW(box, ZVK_WM_GROUPBOX_QUERY, 0, 0) != 0;
  const bool checkSquare = SendMessageW(box, ZVK_WM_GROUPBOX_QUERY, 0, 0) == 2;

  const CZVKString caption = ZVKWindowText(box, kGroupBoxCaptionLength + 2);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  const bool hasCaption = caption.Length() > 0;
  // Without a caption the "A" still supplies a text height, which places the top frame line; its
  // width is then dropped.
  CSize text = ZVKTextExtent(hasCaption ? (L" " + caption + L" ").AsWide() : L"A", font);
  if (!hasCaption) text.cx = 0;

  RECT captionRect{rect.left + 7, rect.top, rect.left + 5 + text.cx, rect.top + text.cy + 2};
  if (checkSquare) {
    const int width = GetSystemMetrics(SM_CXMENUCHECK);
    const int height = GetSystemMetrics(SM_CYMENUCHECK);
    Exclude(dc, RECT{rect.left + 5, rect.top, rect.left + 5 + width, rect.top + height});
    // The caption moves right by the square's width: with the box at 10, a text 60 wide and a
    // square 15 wide, 17 to 75 becomes 32 to 90.
    OffsetRect(&captionRect, width, 0);
  }
  if (hasCaption) Exclude(dc, captionRect);
  if (frame) {
    // The top line runs through the middle of the caption's height, and the sides start there, so
    // the strip above it stays paintable outside the caption and square.
    const int lineTop = rect.top + text.cy / 2;
    Exclude(dc, RECT{rect.left, lineTop, rect.right, lineTop + 2});
    Exclude(dc, RECT{rect.left, rect.bottom - 2, rect.right, rect.bottom});
    Exclude(dc, RECT{rect.left, lineTop, rect.left + 2, rect.bottom});
    Exclude(dc, RECT{rect.right - 2, lineTop, rect.right, rect.bottom});
  }
}
