#pragma once

// The view properties bar: the kit's dock bar "View Properties", a floating
// host dock bar over the active view that stacks the sections of the view
// dock-bar section managers (CQvVukViewDockBarCustomSectionManager.h) whose
// renderer is the current one. It is made on first show; its sections are
// made with it, and made anew when it is shown for another renderer.
//
// The sections show the active view (CQvVukViewDockBarCustomSection.h): the
// bar calls their display and enable hooks when it is shown, when the active
// view changes while it shows, and on a refresh request.
//
// Commands of the kit:
// - "ViewDockBar": option Visible=Yes|No|Toggle, then Enter: shows or hides
//   the bar (Enter alone toggles).
// - "ViewPropertiesPage": one option per section, its English caption (the
//   section's EVF "EnglishCaption", else its caption) without blanks: shows
//   the bar with that section current, expanded and scrolled into view;
//   Enter alone shows the bar as it is.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class CQvVukExpandingSectionHolder;
class CQvVukViewDockBarCustomSectionManager;

// The bar's dock-bar id.
inline constexpr GUID uuidViewPropertiesBar = {
    0x4D7C21A6, 0xE95B, 0x4F38, {0x8A, 0x04, 0x6E, 0xB1, 0x3C, 0x57, 0xD2, 0x9E}};
// Its caption, also its window's title.
inline constexpr const wchar_t* kViewPropertiesBarCaption = L"View Properties";

// Shows (made first when needed) or hides the bar. False when it could not be
// made (no main frame).
ORVEX_EXPORT bool QvVukShowViewPropertiesBar(bool show);
ORVEX_EXPORT bool QvVukIsViewPropertiesBarVisible();
// Shows the bar with the section whose English caption, blanks and case
// aside, is `englishCaption`; false (the bar as it was) when no section has it.
ORVEX_EXPORT bool QvVukShowViewPropertiesPage(const wchar_t* englishCaption);
// Every section of the bar displays the active view again (display, then
// enable hook). Nothing while the bar does not exist.
ORVEX_EXPORT void QvVukRefreshViewPropertiesBar();
// The bar's section holder; null while the bar does not exist.
ORVEX_EXPORT CQvVukExpandingSectionHolder* QvVukViewPropertiesBarHolder();
// The answer a manager gave to "DoesNotSupportNamedViews" when the bar last
// made its sections; false for a manager it has not asked.
ORVEX_EXPORT bool QvVukManagerDeclinesNamedViews(const CQvVukViewDockBarCustomSectionManager* manager);
// Removes the bar and its sections (the program's end, and tests).
ORVEX_EXPORT void QvVukDestroyViewPropertiesBar();
