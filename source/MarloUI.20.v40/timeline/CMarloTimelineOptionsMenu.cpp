// The timeline window's items of the control's options menu: layouts, the
// tick-range commands, playback, the current tick, fit, the curve editor,
// entity loop ranges, document looping and the add-keyframe pop-up.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexCommandManager.h>
#include <COrvexUiDockBarManager.h>

#include <climits>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "commands/CMarloTimelineCmds.h"
#include "dialogs/CMarloValueDlgs.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloAddKeyframeMenu.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloDocumentProperties;

namespace {

// The items, as offsets from the first id the control passes.
enum : int {
  // A menu id is the first id plus one of these offsets: with a first id of 100, looping is 111
  // and the add-keyframe items start at 112. Building and dispatch share the values, and the
  // add-keyframe offset must stay the highest because those items run on upwards from it.
  kCompactLayoutItem = 0,
  kCompactRowsItem = 1,
  kDisplayRangeItem = 2,
  kInsertTicksItem = 3,
  kDeleteTicksItem = 4,
  kPlayPauseItem = 5,
  kStopItem = 6,
  kSetCurrentTickItem = 7,
  kFitItem = 8,
  kCurveEditorItem = 9,
  kEntityLimitsItem = 10,
  kLoopingItem = 11,
  kFirstAddKeyframeItem = 12,
};

// Texts of the items, the dialogs and the undo records.
enum : UINT {
  kPauseText = 4107,
  kLoopingRecordText = 4108,
  kAddKeyframeRecordText = 4113,
  kCompactLayoutText = 4114,
  kCompactRowsText = 4115,
  kDisplayRangeText = 4116,
  kPlayText = 4117,
  kStopText = 4118,
  kSetCurrentTickText = 4119,
  kEntityLimitsText = 4120,
  kLoopingText = 4121,
  kCurrentTickRecordText = 4122,
  kEntityLimitsRecordText = 4123,
  kFitText = 4128,
  kTicksRecordText = 4129,
  kCurrentTickCaptionText = 4130,
  kCurrentTickPromptText = 4131,
  kInsertTicksText = 4132,
  kDeleteTicksText = 4133,
  kInsertTicksCaptionText = 4134,
  kDeleteTicksCaptionText = 4135,
  kTickCountPromptText = 4136,
  kCurveEditorText = 4147,
};

// The English name is used with the English lookup, so the command is found whatever language the
// program runs in.
const wchar_t kDisplayRangeCommand[] = L"MarloSetTimelineDisplayRange";
const wchar_t kCurrentTickHelpTopic[] = L"timeline_overview.htm#MarloTimelineSetCurrentTick_command";

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

// MF_UNCHECKED is zero, so a plain command and an option that is switched off are appended alike.
void AppendItem(CMenu* menu, int id, UINT text, bool checked = false) {
  menu->AppendMenu(MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), static_cast<UINT_PTR>(id),
                   Text(text).AsWide());
}

}  // namespace

// Defined here, where the menu's full type is included: deleting through a merely declared type
// would not run its destructor properly.
void CMarloTimelineDlg::AddKeyframeMenuDeleter::operator()(CMarloAddKeyframeMenu* menu) const {
  delete menu;
}

// Ticks and texts show the state at the moment the menu is built. The call also leaves behind the
// add-keyframe pop-up that OnOptionsMenuCommand later applies and frees, so both calls need the
// same first id.
void CMarloTimelineDlg::AddOptionsMenuItems(CMenu* menu, int first) {
  if (menu == nullptr) return;
  const COrvexUiDockBarManager& bars = OrvexDockBarManager();
  bool entityLimits = false;
  bool looping = false;
  {
    // The document object lives just long enough to copy the two flags, and is gone before the
    // menu is filled.
    CMarloDocument document;
    IMarloDocumentProperties& properties = *document.DocumentProperties();
    entityLimits = properties.EntityAnimationLimitsEnabled();
    looping = properties.LoopEnabled();
  }

  AppendItem(menu, first + kCompactLayoutItem, kCompactLayoutText, m_compactLayout);
  AppendItem(menu, first + kCompactRowsItem, kCompactRowsText,
             m_timeline != nullptr && m_timeline->IsCompactMode());
  menu->AppendMenu(MF_SEPARATOR);
  AppendItem(menu, first + kDisplayRangeItem, kDisplayRangeText);
  AppendItem(menu, first + kInsertTicksItem, kInsertTicksText);
  AppendItem(menu, first + kDeleteTicksItem, kDeleteTicksText);
  // Tests the same check state as the command handler, so the text names what a click will do.
  AppendItem(menu, first + kPlayPauseItem, m_playButton.GetCheck() != 0 ? kPauseText : kPlayText);
  AppendItem(menu, first + kStopItem, kStopText);
  AppendItem(menu, first + kSetCurrentTickItem, kSetCurrentTickText);
  AppendItem(menu, first + kFitItem, kFitText);
  menu->AppendMenu(MF_SEPARATOR);
  AppendItem(menu, first + kCurveEditorItem, kCurveEditorText,
             bars.IsDockBarVisible(CMarloUI::kCurveEditorDockBarId));
  menu->AppendMenu(MF_SEPARATOR);
  AppendItem(menu, first + kEntityLimitsItem, kEntityLimitsText, entityLimits);
  AppendItem(menu, first + kLoopingItem, kLoopingText, looping);
  menu->AppendMenu(MF_SEPARATOR);
  // The targets are those of this right click: a menu left from an earlier
  // one goes.
  m_addKeyframeMenu.reset(new CMarloAddKeyframeMenu);
  // The pop-up is kept in a member because it has to outlive this call: the choice comes back
  // later, in OnOptionsMenuCommand.
  m_addKeyframeMenu->AppendTo(menu, first + kFirstAddKeyframeItem);
  menu->AppendMenu(MF_SEPARATOR);
}

// Handles the fixed items by offset, then offers the raw id to the add-keyframe pop-up. With a
// first id of 100, a dismissed menu's 0 becomes -100 and matches no case. The tick is where ticks
// are inserted or deleted and where keyframes go.
void CMarloTimelineDlg::OnOptionsMenuCommand(int command, int first, int tick) {
  switch (command - first) {
    case kCompactLayoutItem:
      // The layout is the dock bar's: a window outside one keeps its own.
      if (GetOrvexDockBar() != nullptr) SetCompactLayout(!m_compactLayout);
      break;
    case kCompactRowsItem:
      if (m_timeline != nullptr) m_timeline->SetCompactMode(!m_timeline->IsCompactMode());
      break;
    case kDisplayRangeItem:
      // With no active document, or if the command is not registered, the choice does nothing.
      if (COrvexDoc* doc = OrvexApp().ActiveDoc()) {
        if (COrvexCommand* found =
                OrvexApp().CommandManager().LookupEnglishCommandName(kDisplayRangeCommand))
          OrvexApp().RunCommand(*found, COrvexCommandContext(doc));
      }
      break;
    case kInsertTicksItem:
    case kDeleteTicksItem: {
      const bool insert = command - first == kInsertTicksItem;
      // The record spans the prompt as well as the change; cancelling leaves through the break,
      // which closes it with nothing shifted.
      CMarloUndoRecordScope record(kTicksRecordText);
      int count = 0;
      if (!MarloAskTimelineNumber(this, insert ? kInsertTicksCaptionText : kDeleteTicksCaptionText,
                                  kTickCountPromptText, L"", 1, 1, INT_MAX, count))
        break;
      if (insert) {
        if (CMarloTimelineInsertTicksCmd* shift = TheTimelineInsertTicksCmd())
          shift->InsertTicks(tick, count);
      } else if (CMarloTimelineDeleteTicksCmd* shift = TheTimelineDeleteTicksCmd()) {
        // A deletion is passed as a negative shift: 5 ticks go in as -5. The prompt's limits of 1
        // and INT_MAX keep the negation from overflowing.
        shift->DeleteTicks(tick, -count);
      }
      CMarloDocument().RefreshScene();
      break;
    }
    case kPlayPauseItem:
      // The button's check state stands for playing, so this item and the button stay in step.
      if (m_playButton.GetCheck() != 0) {
        UncheckPlayButton();
      } else {
        CheckPlayButton();
      }
      break;
    case kStopItem:
      StopPlayback();
      break;
    case kSetCurrentTickItem: {
      CMarloUndoRecordScope record(kCurrentTickRecordText);
      CMarloDocument document;
      IMarloDocumentProperties& properties = *document.DocumentProperties();
      const int current = properties.CurrentTick();
      int entered = current;
      // Cancelling, or confirming the tick already current, leaves before the document is touched:
      // with 40 current, entering 40 sets nothing and skips the refresh. Entries run from 0 to the
      // last tick.
      if (!MarloAskTimelineNumber(this, kCurrentTickCaptionText, kCurrentTickPromptText,
                                  kCurrentTickHelpTopic, current, 0, LastTick(), entered) ||
          entered == current)
        break;
      // The source has to be set ahead of the value, or the change would be made without this
      // window's mark on it.
      document.SetSourceOfChange(kOwnSourceOfChange);
      properties.SetCurrentTick(entered);
      document.RefreshScene();
      break;
    }
    case kFitItem:
      // Shares the handler of control 1196, so menu and control fit in the same way.
      OnControl1196Clicked();
      break;
    case kCurveEditorItem: {
      COrvexUiDockBarManager& bars = OrvexDockBarManager();
      const GUID& bar = CMarloUI::kCurveEditorDockBarId;
      // Visibility is read again here, so the toggle follows the bar's present state and not the
      // tick drawn when the menu opened.
      bars.ShowDockBar(bar, !bars.IsDockBarVisible(bar), false);
      break;
    }
    case kEntityLimitsItem: {
      CMarloUndoRecordScope record(kEntityLimitsRecordText);
      // Declared after the record and therefore destroyed before it, so the document object is
      // released while the record is still open.
      CMarloDocument document;
      document.SetSourceOfChange(kOwnSourceOfChange);
      IMarloDocumentProperties& properties = *document.DocumentProperties();
      properties.SetEntityAnimationLimitsEnabled(!properties.EntityAnimationLimitsEnabled());
      document.RefreshScene();
      break;
    }
    case kLoopingItem: {
      CMarloUndoRecordScope record(kLoopingRecordText);
      CMarloDocument document;
      document.SetSourceOfChange(kOwnSourceOfChange);
      IMarloDocumentProperties& properties = *document.DocumentProperties();
      // Flips the value the document holds now, not the one read when the menu was built.
      properties.SetLoopEnabled(!properties.LoopEnabled());
      document.RefreshScene();
      break;
    }
    // Add-keyframe ids land here too, since their offsets start at 12; they are dealt with after
    // the switch.
    default:
      break;
  }

  // Every choice reaches the add-keyframe pop-up, a dismissed menu (0) too;
  // only its own items key anything.
  if (m_addKeyframeMenu == nullptr) return;
  {
    CMarloUndoRecordScope record(kAddKeyframeRecordText);
    // Without a timeline control there is no displayed end to pass, and 0 is used.
    const int largest = m_timeline != nullptr ? m_timeline->DisplayEndInt() : 0;
    // The scene is refreshed only when the pop-up reports that it did something.
    if (m_addKeyframeMenu->Apply(command, tick, largest)) CMarloDocument().RefreshScene();
  }
  // The pop-up serves one choice. It is freed after the record has closed, and a further command
  // returns early until AddOptionsMenuItems makes a new one.
  m_addKeyframeMenu.reset();
}
