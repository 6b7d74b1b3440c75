/*
 * Runs the commands that show, hide or toggle the plug-in's windows.
 * CMarloWindowToggleCmd::Execute holds the shared run, and each derived command supplies how to
 * find, test and show its own window. FindWindow has to succeed first, since the later calls rely
 * on the window being there. A run that is not scripted then makes one ShowNotScripted call, while
 * a scripted run offers a Show, Hide, Toggle list and acts on each choice until Enter or cancel.
 */
#include "commands/CMarloWindowToggleCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <COrvexTabbedDockBarDialog.h>
#include <COrvexUiDockBarManager.h>

#include <vector>

#include "curveeditor/CMarloCurveEditorDlg.h"
#include "curveeditor/CMarloCurveEditorDockBar.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"
#include "timeline/CMarloTimelineDockBar.h"

namespace {

// The list's entries after the first (show).
constexpr int kHideEntry = 1;
// Also the highest valid list index; Execute checks the chosen entry against it.
constexpr int kToggleEntry = 2;

// The host dock bar of the id; null when the dock-bar manager does not know it.
const COrvexDockBar* KnownDockBar(const GUID& id) { return OrvexDockBarManager().FindDockBar(id); }

// A bar the manager does not know counts as hidden, so callers need no null test of their own.
bool IsDockBarShown(const GUID& id) {
  const COrvexDockBar* bar = KnownDockBar(id);
  return bar != nullptr && bar->IsVisible();
}

// Without the host's delay: the bar is there when the command goes on.
void ShowDockBarNow(const GUID& id, bool show) {
  OrvexDockBarManager().ShowDockBar(id, show, false);
}

}  // namespace

// ---- The family's run

CMarloWindowToggleCmd::CMarloWindowToggleCmd(int promptText, int listText, int showEntryText)
    : m_promptText(promptText), m_listText(listText), m_showEntryText(showEntryText) {}

// Tells the user why the run fails, since Execute itself returns only a failure code. The text
// passed in must read as the subject of "is not there".
void CMarloWindowToggleCmd::PrintMissing(const wchar_t* what) {
  const CZVKString line = CZVKString(EnglishCommandName()) + L": " + what + L" is not there.\n";
  OrvexApp().Print(line.AsWide());
}

// The state is read once and then tracked in shown, so Toggle works from the last choice made in
// this run and not from a new look at the window.
COrvexCommand::result CMarloWindowToggleCmd::Execute(const COrvexCommandContext& context) {
  if (!FindWindow()) return failure;
  bool shown = IsWindowShown();
  if (context.m_style != COrvexCommandContext::script) {
    ShowNotScripted();
    return success;
  }
  std::vector<COrvexCommandOptionValue> entries;
  // Three consecutive text ids starting at the show entry: the timeline's 4302 gives 4302, 4303
  // and 4304 for Show, Hide and Toggle.
  for (int entry = 0; entry < 3; ++entry)
    entries.push_back(CommandOptionValue(m_showEntryText + entry));
  const CZVKString prompt = MarloUI().LocalizedString(static_cast<UINT>(m_promptText));
  // The list opens on the present state, Show when the window is up and Hide when it is not.
  int listed = shown ? 0 : kHideEntry;
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(prompt.AsWide());
    get.AcceptNothing(true);
    const int list = get.AddCommandOptionList(CommandOptionName(m_listText), entries, listed);
    const COrvexGet::result answer = get.GetOption();
    // Enter has nothing left to apply, because every choice has already acted.
    if (answer == COrvexGet::nothing) return success;
    if (answer == COrvexGet::cancel) return cancel;
    // Any other answer asks again with the window unchanged.
    if (answer != COrvexGet::option || get.OptionIndex() != list) continue;
    const int chosen = get.OptionCurrentListIndex();
    if (chosen < 0 || chosen > kToggleEntry) continue;
    // Each choice acts at once; a later cancel leaves it done.
    shown = chosen == kToggleEntry ? !shown : chosen != kHideEntry;
    // With the window up, Toggle (2) gives false and hides it, and a second Toggle shows it again;
    // Show (0) gives true and Hide (1) false whatever the state was.
    ShowWindow(shown);
    // The next pass preselects the entry last chosen, so after a Toggle the list stands on Toggle
    // and no longer on the state.
    listed = chosen;
  }
}

// ---- MarloAnimationManager

// {F9F4A9C2-8E32-41C1-921C-3137755F5558}
const GUID CMarloAnimationManagerCmd::kTabId = {
    0xF9F4A9C2, 0x8E32, 0x41C1, {0x91, 0xC2, 0x31, 0x37, 0x75, 0x5F, 0x55, 0x58}};

// The ids are the prompt, the list's name and the show entry; the hide and toggle entries take the
// next two, here 804 and 805.
CMarloAnimationManagerCmd::CMarloAnimationManagerCmd() : CMarloWindowToggleCmd(801, 802, 803) {}

GUID CMarloAnimationManagerCmd::CommandGuid() {
  // {AFF14997-0DDB-405C-BE6D-2D79CE476AD6}
  return {0xAFF14997, 0x0DDB, 0x405C, {0xBE, 0x6D, 0x2D, 0x79, 0xCE, 0x47, 0x6A, 0xD6}};
}

// The first call is made for its side effect and its result is dropped. It has to stay ahead of
// the lookup, which could otherwise miss a bar that has not been made yet.
bool CMarloAnimationManagerCmd::FindWindow() {
  // Asking makes the host's tabbed bar with its pages, the manager's among them.
  COrvexTabbedDockBarDialog::IsTabVisible(kTabId);
  if (OrvexDockBarManager().FindDockBarOfTab(kTabId) != nullptr) return true;
  PrintMissing(L"the animation manager's page of the tabbed dock bar");
  return false;
}

bool CMarloAnimationManagerCmd::IsWindowShown() {
  return COrvexTabbedDockBarDialog::IsTabVisible(kTabId);
}

void CMarloAnimationManagerCmd::ShowWindow(bool show) {
  // Hiding acts only while the bar shows this page: another plug-in's page
  // stays up.
  COrvexTabbedDockBarDialog::ShowDockbarTab(kTabId, show);
}

// An interactive run only brings the page up; hiding it takes a scripted run.
void CMarloAnimationManagerCmd::ShowNotScripted() { ShowWindow(true); }

// ---- MarloCurveEditor

CMarloCurveEditorCmd::CMarloCurveEditorCmd() : CMarloWindowToggleCmd(1201, 1202, 1203) {}

GUID CMarloCurveEditorCmd::CommandGuid() {
  // {32222902-AFBE-4D28-81F6-597B3E71DB8D}
  return {0x32222902, 0xAFBE, 0x4D28, {0x81, 0xF6, 0x59, 0x7B, 0x3E, 0x71, 0xDB, 0x8D}};
}

bool CMarloCurveEditorCmd::FindWindow() {
  if (KnownDockBar(CMarloCurveEditorDockBar::DockBarId()) != nullptr) return true;
  PrintMissing(L"the curve editor's dock bar");
  return false;
}

bool CMarloCurveEditorCmd::IsWindowShown() {
  return IsDockBarShown(CMarloCurveEditorDockBar::DockBarId());
}

void CMarloCurveEditorCmd::ShowWindow(bool show) {
  ShowDockBarNow(CMarloCurveEditorDockBar::DockBarId(), show);
}

// Shows the bar first and then marks everything in the editor dirty. The dialog is tested
// separately because FindWindow vouches for the dock bar, not for the dialog inside it.
void CMarloCurveEditorCmd::ShowNotScripted() {
  ShowDockBarNow(CMarloCurveEditorDockBar::DockBarId(), true);
  if (CMarloCurveEditorDlg* editor = MarloUI().CurveEditorDlg())
    editor->SetDirty(true, CMarloCurveEditorDlg::kDirtyAll, true);
}

// ---- MarloKeyframeEditor

CMarloKeyframeEditorCmd::CMarloKeyframeEditorCmd() : CMarloWindowToggleCmd(1501, 1502, 1503) {}

GUID CMarloKeyframeEditorCmd::CommandGuid() {
  // {700B9BD3-44FA-4FBC-97C1-CD345C4B0551}
  return {0x700B9BD3, 0x44FA, 0x4FBC, {0x97, 0xC1, 0xCD, 0x34, 0x5C, 0x4B, 0x05, 0x51}};
}

// This editor is reached as a dialog of its own, not through the dock-bar manager. Both the object
// and its window handle are tested, since an MFC dialog object can exist without a created window.
bool CMarloKeyframeEditorCmd::FindWindow() {
  const CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg();
  if (editor != nullptr && editor->GetSafeHwnd() != nullptr) return true;
  PrintMissing(L"the keyframe editor window");
  return false;
}

// Uses the dialog pointer directly, so it may be called only after FindWindow has returned true,
// as Execute does.
bool CMarloKeyframeEditorCmd::IsWindowShown() {
  return MarloUI().KeyframeEditorDlg()->IsWindowVisible() != FALSE;
}

void CMarloKeyframeEditorCmd::ShowWindow(bool show) {
  MarloUI().KeyframeEditorDlg()->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The one interactive run here that toggles: a visible editor is hidden and a hidden one shown.
// The state is read before the change, and the editor is marked dirty in both cases.
void CMarloKeyframeEditorCmd::ShowNotScripted() {
  ShowWindow(!IsWindowShown());
  MarloUI().KeyframeEditorDlg()->SetDirty(true, CMarloKeyframeEditorDlg::DirtyAll);
}

// ---- MarloTimeline

CMarloTimelineCmd::CMarloTimelineCmd() : CMarloWindowToggleCmd(4300, 4301, 4302) {}

GUID CMarloTimelineCmd::CommandGuid() {
  // {4A9904C1-9CC7-43F4-96C5-CEEBFF0B0E76}
  return {0x4A9904C1, 0x9CC7, 0x43F4, {0x96, 0xC5, 0xCE, 0xEB, 0xFF, 0x0B, 0x0E, 0x76}};
}

bool CMarloTimelineCmd::FindWindow() {
  if (KnownDockBar(CMarloTimelineDockBar::DockBarId()) != nullptr) return true;
  PrintMissing(L"the timeline's dock bar");
  return false;
}

bool CMarloTimelineCmd::IsWindowShown() {
  return IsDockBarShown(CMarloTimelineDockBar::DockBarId());
}

void CMarloTimelineCmd::ShowWindow(bool show) {
  ShowDockBarNow(CMarloTimelineDockBar::DockBarId(), show);
}

// Shows the timeline without ever hiding it, then marks its contents dirty if the dialog exists;
// without a dialog the bar is still shown and the run succeeds.
void CMarloTimelineCmd::ShowNotScripted() {
  ShowDockBarNow(CMarloTimelineDockBar::DockBarId(), true);
  if (CMarloTimelineDlg* timeline = MarloUI().TimelineDlg())
    timeline->SetDirty(true, CMarloTimelineDlg::kDirtyAll);
}
