// The commands on the entity tree's items, in the animation manager's tree on
// host documents through the real core: the context menus by the kind of the
// selection, what their entries do, double clicks by kind, drag and drop
// parenting and renames by kind.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexEventWatcher.h>
#include <COrvexLayerTable.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <XG_kmfView.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>
#include <win32/UserInput.h>

#include <cwchar>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloLayer.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "EntityTreeTestSupport.h"
#include "HostCommandLog.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "IMarloViewProperties.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "animationmanager/CMarloAnimationManagerTreeDlg.h"
#include "animationmanager/CMarloEntityTreeDlg.h"
#include "commands/CMarloEntityFileCmds.h"
#include "commands/CMarloHierarchyCmds.h"
#include "commands/CMarloPivotCmds.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloObjectProperties;
using marloui_testing::CommandLog;
using marloui_testing::FindItem;
using marloui_testing::StandInCommand;
using marloui_testing::UiText;
using Lines = std::vector<std::wstring>;
namespace input = orvex::input;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// ---- Menus as lines: "-" for a separator, else the command id and text,
// with " [x]" when checked, " [grey]" when greyed and " [default]".

Lines MenuLines(const CMenu& menu) {
  const HMENU handle = menu.GetSafeHmenu();
  // Asks for the default entry by command id and not by position. GMDI_USEDISABLED is needed
  // because a greyed entry can be the default too, as in the menu of two layers that disagree.
  const UINT defaultId = ::GetMenuDefaultItem(handle, FALSE, GMDI_USEDISABLED);
  Lines lines;
  for (int i = 0; i < ::GetMenuItemCount(handle); ++i) {
    const UINT state = ::GetMenuState(handle, static_cast<UINT>(i), MF_BYPOSITION);
    if ((state & MF_SEPARATOR) != 0) {
      lines.emplace_back(L"-");
      continue;
    }
    const UINT id = ::GetMenuItemID(handle, i);
    wchar_t text[256] = {};
    ::GetMenuStringW(handle, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    // The marks are added in the fixed order [x], [grey], [default]. Expected lines must write
    // them in that order, as in L" [x] [default]".
    std::wstring line = std::to_wstring(id) + L" " + text;
    if ((state & MF_CHECKED) != 0) line += L" [x]";
    if ((state & MF_GRAYED) != 0) line += L" [grey]";
    if (id == defaultId) line += L" [default]";
    lines.push_back(line);
  }
  return lines;
}

// Entry(1, 100, L" [x]") gives "1 ", then UI text 100, then " [x]". The text comes from the same
// resources as the menu, so the cases do not depend on its wording.
std::wstring Entry(UINT command, UINT textId, const wchar_t* marks = L"") {
  return std::to_wstring(command) + L" " + UiText(textId) + marks;
}
// A check entry of entities that disagree.
std::wstring Varies(UINT command, UINT textId) {
  // The entry's text is followed by UI text 118, and the entry is greyed. A caller that expects it
  // to be the default as well appends that mark itself.
  return std::to_wstring(command) + L" " + UiText(textId) + L" " + UiText(118) + L" [grey]";
}
const std::wstring kSeparator = L"-";

// Object flags in the order of the object menu's check entries.
struct ObjectFlags {
  // The cases fill these by position, so the order of the members must not change without changing
  // every braced list.
  bool enabled, pivot, locked, path, pathPoints, loop, wcs, tweening3d;
};

// Writes all eight settings, so nothing an earlier step left on the object shows up in the menu
// expected.
void SetFlagsOf(const GUID& id, const ObjectFlags& f) {
  Marlo2SDK::CMarloSmartObject object(id);
  IMarloObjectProperties* p = object.ObjectProperties();
  p->SetEnabled(f.enabled);
  p->SetShowPivot(f.pivot);
  p->SetLockedToPivot(f.locked);
  p->SetShowPivotPath(f.path);
  p->SetShowPivotPathPoints(f.pathPoints);
  p->SetLoopEnabled(f.loop);
  p->SetRotateInWcs(f.wcs);
  p->SetTweening3dEnabled(f.tweening3d);
}

// The animation manager's tree on a document of the case's own, with the UI
// initialised (the keyframe editor exists). Pop-up menus are answered by the
// picks given, each noted as lines first; a menu with no pick left is
// dismissed. Answers queued in the user-input source come first.
class EntityTreeCommands : private marloui_testing::GdiplusSession,
                           public marloui_testing::UiManagerTest {
 public:
  // The user-input reader is installed last, when the dialog and menuOwner it looks at are ready.
  EntityTreeCommands() {
    marloui_testing::ReadDocumentAnew();
    // The document data outlive the host's documents: a new document's sets.
    Marlo2SDK::CMarloAnimations().SetToDefaults();
    dialog = marloui_testing::MakeTree<CMarloAnimationManagerTreeDlg>();
    menuOwner = dialog.get();
    orvex::SetUserInputReader([this](const orvex::UserQuestion& question, std::wstring& answer) {
      // Any question other than a pop-up menu tracked by the current owner is declined with false,
      // so prompts for points, files and dialogs are not answered here.
      if (question.kind != orvex::UserQuestionKind::PopupMenu || menuOwner == nullptr ||
          menuOwner->TrackedMenu() == nullptr)
        return false;
      // The menu is turned into lines before it is answered, so the lines show its state before
      // the picked command acts.
      menus.push_back(MenuLines(*menuOwner->TrackedMenu()));
      // Command id 0 stands for a dismissed menu. Picks are used up from the front, one for each
      // menu.
      answer = std::to_wstring(picks.empty() ? 0u : picks.front());
      if (!picks.empty()) picks.pop_front();
      return true;
    });
  }
  // The reader holds a pointer to this fixture, so it is taken away first. The dialog closes next,
  // while the bases it depends on still exist. The sets are reset last because they outlive the
  // document.
  ~EntityTreeCommands() override {
    orvex::SetUserInputReader({});
    dialog.reset();
    Marlo2SDK::CMarloAnimations().SetToDefaults();
  }

  COrvexDoc& Doc() const { return host.Doc(); }
  CMarloTreeCtrl& Tree() const { return dialog->Tree(); }
  HTREEITEM Item(const wchar_t* text) const { return FindItem(Tree(), text); }
  HTREEITEM Item(const std::wstring& text) const { return Item(text.c_str()); }

  GUID Box(const wchar_t* name, double x = 0) const {
    return host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name)->ModelObjectId();
  }
  // Animated with a keyframe at tick 0.
  GUID AnimatedBox(const wchar_t* name) const {
    const GUID id = Box(name);
    marloui_testing::Animate(id);
    return id;
  }
  // Animated without keyframes.
  GUID AnimatedLight(const wchar_t* name) const {
    // The host answers with an index into the light table; the tests need the id, which stays with
    // the light.
    const GUID id = Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5), name)].ModelObjectId();
    Marlo2SDK::CMarloSmartObject light(id);
    // A function that returns a value cannot use the fatal ASSERT form, so a failure is recorded
    // and the id is still returned.
    EXPECT_TRUE(light.Animate());
    return id;
  }
  GUID AnimatedLayer(const wchar_t* name) const {
    const GUID id = Doc().LayerTable()[host.AddLayer(name)].Id();
    Marlo2SDK::CMarloLayer layer(id);
    EXPECT_TRUE(layer.Animate());
    // Set expressly, so that the layer's check entry starts ticked whatever the default is.
    layer.Properties()->SetEnabled(true);
    return id;
  }
  void AddLayer(const wchar_t* name) const { host.AddLayer(name); }
  static GUID ParentOf(const GUID& id) {
    // The temporary handle lives until the end of the full expression, so the properties pointer
    // is still good when the id is read from it.
    return Marlo2SDK::CMarloSmartObject(id).ObjectProperties()->ParentUuid();
  }
  // The main viewport of the document's first view, and its name.
  GUID FirstViewId() const {
    XG_SimpleArray<COrvexView*> views;
    Doc().GetViewList(views, true, false);
    // The tree's view items go by the id of the main viewport. This assumes that the document has
    // at least one view.
    return views[0]->MainViewport().ViewportId();
  }
  std::wstring FirstViewText() const {
    return Marlo2SDK::CMarloView(FirstViewId()).Name().AsWide();
  }

  void SelectOnly(const std::vector<HTREEITEM>& items) const {
    // Selecting adds to what is already selected, so the old selection has to go first.
    Tree().ClearSelection(FALSE);
    for (HTREEITEM item : items) Tree().SelectItem(item, TRUE);
  }
  // A point three pixels into the label and halfway down the row, in screen coordinates. The item
  // must have a row, so its parents must be open.
  static POINT ScreenOf(CMarloTreeCtrl& tree, HTREEITEM item) {
    CRect text;
    tree.GetItemRect(item, &text, TRUE);
    return input::OnWindow(tree.GetSafeHwnd(), text.left + 3, text.CenterPoint().y);
  }
  // The right button over the item (null: below every row), answered by the
  // picks.
  void ContextMenu(HTREEITEM item, std::vector<UINT> pickList = {},
                   CMarloEntityTreeDlg* owner = nullptr) {
    CMarloEntityTreeDlg& tree = owner != nullptr ? *owner : *dialog;
    // The reader notes the menu of this owner only. For the keyframe editor's tree the owner has
    // to change before the message is sent.
    menuOwner = &tree;
    // Replaces any picks left over from an earlier call. The noted menus are kept, so they add up
    // over a test, and LastMenu gives the newest.
    picks.assign(pickList.begin(), pickList.end());
    const POINT point =
        item != nullptr ? ScreenOf(tree.Tree(), item) : input::OnWindow(tree.Tree().GetSafeHwnd(), 10, 580);
    // WM_CONTEXTMENU carries the window in wParam and the screen point in lParam. SendMessage
    // returns only when the handler is done, so by then the menu has been answered.
    tree.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.Tree().GetSafeHwnd()),
                     MAKELPARAM(point.x, point.y));
  }
  Lines LastMenu() const { return menus.empty() ? Lines{} : menus.back(); }
  std::wstring NewestUndo() const { return Doc().NewestUndoRecordName(); }

  // Input on the virtual clock: a wait between presses keeps two clicks
  // apart, and the drag's highlight follows on its 25 ms timer.
  static void Wait(DWORD milliseconds) {
    // Moving the virtual clock only makes timers due; their messages run when the queue is pumped,
    // so both steps are needed in this order.
    orvex::Clock::Advance(milliseconds);
    orvex::PumpPendingMessages();
  }
  void DoubleClick(HTREEITEM item) const {
    // Without the pause, the first press could count as part of a double click begun by an earlier
    // input.
    Wait(600);
    input::DoubleClick(ScreenOf(Tree(), item));
    orvex::PumpPendingMessages();
  }
  // Goes through the stages of a real drag: press, a small move that starts it, the move to the
  // target, the release. The queue is pumped between them so that each stage is handled before the
  // next. A right drag takes its drop menu's answer from pickList.
  void Drag(HTREEITEM from, HTREEITEM to, input::MouseButton button, std::vector<UINT> pickList = {}) {
    picks.assign(pickList.begin(), pickList.end());
    Wait(600);
    const POINT start = ScreenOf(Tree(), from);
    input::PressMouse(button, start);
    orvex::PumpPendingMessages();
    // Six pixels sideways, enough to count as a drag and not as an unsteady click, while still on
    // the row where it began.
    input::MoveMouse(POINT{start.x + 6, start.y});
    orvex::PumpPendingMessages();
    const POINT end = ScreenOf(Tree(), to);
    input::MoveMouse(end);
    // The drop goes to the highlighted item, so the highlight's timer must have run before the
    // button is released.
    Wait(25);
    input::ReleaseMouse(button, end);
    orvex::PumpPendingMessages();
  }

  // Members are built in the order declared, so the clock is virtual before the constructor makes
  // the dialog and its timers. It is destroyed after the dialog.
  orvex::VirtualClockScope clock{1000};
  std::unique_ptr<CMarloAnimationManagerTreeDlg> dialog;
  CMarloEntityTreeDlg* menuOwner = nullptr;
  // Picks not used by the end of a step stay here until the next ContextMenu or Drag replaces
  // them.
  std::deque<UINT> picks;
  std::vector<Lines> menus;
};


// ---- Menus by kind

// A selection made by setup, the item the right button is pressed over (null:
// empty space) and the menu expected.
struct MenuCase {
  const char* name;
  // Makes the document, rebuilds the tree and selects. The item returned must come from the last
  // rebuild, as older handles are stale.
  std::function<HTREEITEM(EntityTreeCommands&)> setup;
  std::function<Lines()> expected;
};

class EntityTreeMenus : public EntityTreeCommands,
                        public ::testing::WithParamInterface<MenuCase> {};

// Selects every item under the objects heading; answers Ball's.
HTREEITEM SelectAllObjects(EntityTreeCommands& t) {
  t.dialog->RebuildTree();
  std::vector<HTREEITEM> items;
  // Walks only the direct children of the objects heading; an object linked under another would
  // not be selected.
  for (HTREEITEM item = t.Tree().GetChildItem(t.dialog->HierarchyItem()); item != nullptr;
       item = t.Tree().GetNextSiblingItem(item))
    items.push_back(item);
  t.SelectOnly(items);
  return t.Item(L"Ball");
}

HTREEITEM RebuiltItem(EntityTreeCommands& t, const std::wstring& text) {
  // Rebuild first and select after: the new entity has no item before the rebuild, and the
  // selection needs the new handle.
  t.dialog->RebuildTree();
  t.SelectOnly({t.Item(text)});
  return t.Item(text);
}

std::vector<MenuCase> MenuCases() {
  return {
      {"OneObject",
       [](EntityTreeCommands& t) {
         // The flags are enabled and pivot on, the rest off. That gives the ticks on entries 1 and
         // 2, and greys entry 5, as the pivot path is off.
         SetFlagsOf(t.AnimatedBox(L"Ball"), {true, true, false, false, false, false, false, false});
         return SelectAllObjects(t);
       },
       [] {
         return Lines{Entry(22, 148), kSeparator, Entry(1, 100, L" [x]"), Entry(2, 102, L" [x]"),
                      Entry(3, 101), Entry(4, 103), Entry(5, 104, L" [grey]"), kSeparator,
                      Entry(6, 105), Entry(7, 106), Entry(8, 136), kSeparator,
                      Entry(16, 141, L" [default]"), kSeparator, Entry(21, 147), Entry(9, 119),
                      kSeparator, Entry(10, 120), Entry(11, 121), kSeparator, Entry(12, 122),
                      Entry(13, 123), Entry(17, 142), Entry(18, 143), Entry(14, 124), kSeparator,
                      Entry(15, 125), kSeparator, Entry(19, 145), Entry(20, 144)};
       }},
      // A light without keyframes beside an object: greyed where they differ,
      // pivot path points greyed while pivot paths are not on for both.
      {"AnObjectAndALight",
       [](EntityTreeCommands& t) {
         // Pivot and path differ between the two, so entries 2 and 4 are shown as varying. Path
         // points are on for both, hence the tick on entry 5, but it is greyed since Lamp's path
         // is off. Enabled and loop agree and are ticked.
         SetFlagsOf(t.AnimatedBox(L"Ball"), {true, true, false, true, true, true, false, false});
         SetFlagsOf(t.AnimatedLight(L"Lamp"), {true, false, false, false, true, true, false, false});
         return SelectAllObjects(t);
       },
       [] {
         // Entry 9 is greyed because Lamp has no keyframes. The entries for a single object, such
         // as rename (10) and save (20), are missing.
         return Lines{Entry(22, 148), kSeparator, Entry(1, 100, L" [x]"), Varies(2, 102),
                      Entry(3, 101), Varies(4, 103), Entry(5, 104, L" [x] [grey]"), kSeparator,
                      Entry(6, 105, L" [x]"), Entry(7, 106), Entry(8, 136), kSeparator,
                      Entry(16, 141, L" [default]"), kSeparator, Entry(21, 147),
                      Entry(9, 119, L" [grey]"), kSeparator, Entry(13, 123), Entry(17, 142),
                      Entry(18, 143), Entry(14, 124), kSeparator, Entry(15, 125)};
       }},
      {"TheRootListsTheSetsWithTheActiveOneChecked",
       [](EntityTreeCommands& t) {
         // The sets take ids from 2 upwards, the active one first here, so Walk becomes 3 and the
         // last entry becomes 4.
         Marlo2SDK::CMarloAnimations().AddAnimation(L"Walk", GUID());
         t.dialog->RebuildTree();
         return t.Tree().GetRootItem();
       },
       [] {
         return Lines{Entry(1, 148), kSeparator, L"2 " + marloui_testing::ActiveSetName() + L" [x]",
                      L"3 Walk", kSeparator, Entry(4, 140, L" [default]")};
       }},
      {"TheObjectsHeading",
       [](EntityTreeCommands& t) {
         t.AnimatedBox(L"Ball");
         t.dialog->RebuildTree();
         return t.dialog->HierarchyItem();
       },
       [] { return Lines{Entry(2, 148), kSeparator, Entry(1, 125, L" [default]")}; }},
      {"ALayerWithoutKeyframes",
       [](EntityTreeCommands& t) {
         // The layer is animated and enabled but has no keyframes: entry 1 is ticked, entry 4 for
         // removing the animation can be used, and entry 5 for removing keyframes is greyed.
         t.AnimatedLayer(L"Walls");
         return RebuiltItem(t, L"Walls");
       },
       [] {
         return Lines{Entry(6, 148), kSeparator, Entry(1, 110, L" [x] [default]"), kSeparator,
                      Entry(4, 147), Entry(5, 119, L" [grey]"), kSeparator, Entry(2, 145),
                      Entry(3, 144)};
       }},
      {"TwoLayersOfWhichOneIsOff",
       [](EntityTreeCommands& t) {
         t.AnimatedLayer(L"Walls");
         // Only Roofs is switched off, so entry 1 cannot show one state for both. It is greyed but
         // stays the default entry. Entries 2 and 3, offered for a single layer, disappear.
         Marlo2SDK::CMarloLayer(t.AnimatedLayer(L"Roofs")).Properties()->SetEnabled(false);
         t.dialog->RebuildTree();
         t.SelectOnly({t.Item(L"Walls"), t.Item(L"Roofs")});
         return t.Item(L"Walls");
       },
       [] {
         return Lines{Entry(6, 148), kSeparator, Varies(1, 110) + L" [default]", kSeparator,
                      Entry(4, 147), Entry(5, 119, L" [grey]")};
       }},
      {"AViewNotAnimated", [](EntityTreeCommands& t) { return RebuiltItem(t, t.FirstViewText()); },
       [] {
         // A view that is not animated still has its settings entries, but there is nothing to
         // remove, so entries 12 and 13 are greyed and the expand entry is the default.
         return Lines{Entry(14, 148, L" [default]"), kSeparator, Entry(1, 110), Entry(2, 112),
                      Entry(3, 113), Entry(4, 114), Entry(5, 115), Entry(6, 116, L" [x]"),
                      Entry(7, 146, L" [x]"), kSeparator, Entry(12, 147, L" [grey]"),
                      Entry(13, 119, L" [grey]"), Entry(8, 111), kSeparator, Entry(9, 145),
                      Entry(10, 144)};
       }},
      {"TheDocument", [](EntityTreeCommands& t) { return RebuiltItem(t, UiText(128)); },
       [] {
         // The document's menu has no entry to expand and none to remove the animation.
         return Lines{Entry(1, 110, L" [x] [default]"), kSeparator, Entry(4, 119, L" [grey]"),
                      kSeparator, Entry(2, 145), Entry(3, 144)};
       }},
      {"AnObjectWithAHeadingOnlyExpands",
       [](EntityTreeCommands& t) {
         t.AnimatedBox(L"Ball");
         t.dialog->RebuildTree();
         // Objects and headings share no other command, so the mixed selection leaves only the
         // expand entry, and it is not marked as default.
         t.SelectOnly({t.Item(L"Ball"), t.dialog->HierarchyItem()});
         return t.Item(L"Ball");
       },
       [] { return Lines{Entry(1, 148)}; }},
      {"AnObjectWithAViewOnlyExpands",
       [](EntityTreeCommands& t) {
         t.AnimatedBox(L"Ball");
         t.dialog->RebuildTree();
         t.SelectOnly({t.Item(L"Ball"), t.Item(t.FirstViewText())});
         return t.Item(L"Ball");
       },
       [] { return Lines{Entry(1, 148)}; }},
      {"EmptySpaceOffersTheTreeMode", [](EntityTreeCommands&) { return HTREEITEM{}; },
       [] { return Lines{Entry(1, 107, L" [default]")}; }},
  };
}

TEST_P(EntityTreeMenus, ShowsTheEntriesOfTheCase) {
  const MenuCase& c = GetParam();
  const HTREEITEM item = c.setup(*this);
  ContextMenu(item);
  // Exactly one menu: none would mean that the click offered nothing, and a second that a command
  // opened another one.
  ASSERT_EQ(1u, menus.size());
  EXPECT_EQ(c.expected(), LastMenu());
}

std::string MenuCaseName(const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, EntityTreeMenus, ::testing::ValuesIn(MenuCases()), MenuCaseName);

TEST_F(EntityTreeCommands, TheKeyframeEditorsOwnTreeNeverOffersToOpenItemsInIt) {
  const GUID ball = AnimatedBox(L"Ball");
  // Selected in the host before the pane is rebuilt, as the test goes on only if that rebuild
  // gives Ball an item in the editor's tree.
  Doc().LookupObject(ball)->Select(true);
  CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg();
  ASSERT_NE(nullptr, editor);
  CMarloKeyframeEditorTreeDlg& pane = *editor->TreePane();
  editor->ShowWindow(SW_SHOW);
  pane.RebuildTree();
  const HTREEITEM item = pane.EntityItem(ball);
  ASSERT_NE(nullptr, item);
  pane.Tree().SelectItem(item, TRUE);
  // The pane is passed as the owner, so that the reader notes its menu and not that of the
  // animation manager's tree.
  ContextMenu(item, {}, &pane);
  const Lines menu = LastMenu();
  ASSERT_FALSE(menu.empty());
  for (const std::wstring& line : menu) {
    // rfind with position 0 answers 0 only when the line begins with "16 ", the entry that opens
    // the keyframe editor. An entry such as "116 ..." would not match.
    EXPECT_NE(0u, line.rfind(L"16 ", 0)) << line;
    EXPECT_EQ(std::wstring::npos, line.find(L"[default]")) << line;
  }
}

TEST_F(EntityTreeCommands, RightClickingAnUnselectedItemAddsItToTheSelection) {
  AnimatedBox(L"Ball");
  AnimatedBox(L"Crate");
  dialog->RebuildTree();
  // Only Crate is selected when the button goes down on Ball, so Ball's selection afterwards comes
  // from the right click itself.
  SelectOnly({Item(L"Crate")});
  ContextMenu(Item(L"Ball"));
  EXPECT_NE(0u, Tree().GetItemState(Item(L"Ball"), TVIS_SELECTED));
  EXPECT_NE(0u, Tree().GetItemState(Item(L"Crate"), TVIS_SELECTED));
  // Two objects: no entries for one object only.
  for (const std::wstring& line : LastMenu()) EXPECT_NE(0u, line.rfind(L"10 ", 0)) << line;
}

// ---- What the entries do

TEST_F(EntityTreeCommands, EachCheckEntryInvertsTheSettingOfEverySelectedObject) {
  const GUID ball = AnimatedBox(L"Ball");
  const GUID lamp = AnimatedLight(L"Lamp");
  struct Case {
    UINT command;
    bool (IMarloObjectProperties::*get)() const;
  };
  // The command ids follow the order of ObjectFlags, and each is paired with the getter that reads
  // the same setting.
  const Case cases[] = {
      {1, &IMarloObjectProperties::Enabled},
      {2, &IMarloObjectProperties::ShowPivot},
      {3, &IMarloObjectProperties::LockedToPivot},
      {4, &IMarloObjectProperties::ShowPivotPath},
      {5, &IMarloObjectProperties::ShowPivotPathPoints},
      {6, &IMarloObjectProperties::LoopEnabled},
      {7, &IMarloObjectProperties::RotateInWcs},
      {8, &IMarloObjectProperties::Tweening3dEnabled},
  };
  auto value = [](const GUID& id, bool (IMarloObjectProperties::*get)() const) {
    Marlo2SDK::CMarloSmartObject object(id);
    return (object.ObjectProperties()->*get)();
  };
  dialog->RebuildTree();
  for (const Case& c : cases) {
    // Entry 5 is greyed unless the pivot paths are on for both objects. For entry 4 this means
    // that the first run switches the setting off and the second on; for the others it is the
    // reverse.
    SCOPED_TRACE(c.command);
    // Everything off but the pivot paths, which entry 5 needs.
    for (const GUID& id : {ball, lamp}) SetFlagsOf(id, {false, false, false, true, false, false, false, false});
    // Two runs, so that each setting goes over and back. A command that only switched on, or only
    // off, would pass one of them and fail the other.
    for (int run = 0; run < 2; ++run) {
      const bool before = value(ball, c.get);
      // Both objects must agree before the click, because an entry for differing values is greyed
      // and could not be picked.
      ASSERT_EQ(before, value(lamp, c.get));
      SelectOnly({Item(L"Ball"), Item(L"Lamp")});
      ContextMenu(Item(L"Ball"), {c.command});
      EXPECT_NE(before, value(ball, c.get));
      EXPECT_NE(before, value(lamp, c.get));
      EXPECT_EQ(UiText(109), NewestUndo());
    }
  }
}

TEST_F(EntityTreeCommands, TheViewsTargetEntrySwitchesBetweenTheTwoTransformTypes) {
  const GUID id = FirstViewId();
  {
    Marlo2SDK::CMarloView view(id);
    ASSERT_TRUE(view.Animate());
    // Starts from type 0, which the entry never brings back: the first pick gives 2, the next 1,
    // the next 2 again.
    view.ViewProperties()->SetTransformType(0);
  }
  dialog->RebuildTree();
  const HTREEITEM item = dialog->EntityItem(id);
  ASSERT_NE(nullptr, item);
  for (int expected : {2, 1, 2}) {
    SelectOnly({item});
    ContextMenu(item, {7});
    EXPECT_EQ(expected, Marlo2SDK::CMarloView(id).ViewProperties()->TransformType());
  }
}

TEST_F(EntityTreeCommands, RemoveEntriesDeleteEveryKeyframeOrTheAnimation) {
  const GUID ball = AnimatedBox(L"Ball");
  const GUID crate = AnimatedBox(L"Crate");
  // AnimatedBox has already set a keyframe at tick 0, so each object now has two and the entry
  // must remove more than one.
  for (const GUID& id : {ball, crate}) Marlo2SDK::CMarloObject(id).Keyframes()->AddKeyframe(30);
  dialog->RebuildTree();
  SelectOnly({Item(L"Ball"), Item(L"Crate")});
  ContextMenu(Item(L"Ball"), {9});
  for (const GUID& id : {ball, crate}) {
    Marlo2SDK::CMarloObject object(id);
    // Without keyframes the objects are still animated. They keep their items, and these can be
    // selected again for the second entry.
    EXPECT_TRUE(object.IsAnimated());
    EXPECT_EQ(0, object.Keyframes()->KeyframeCount(GUID()));
  }
  SelectOnly({Item(L"Ball"), Item(L"Crate")});
  // Entry 21 takes away the animation itself, where entry 9 took only the keyframes.
  ContextMenu(Item(L"Ball"), {21});
  for (const GUID& id : {ball, crate}) EXPECT_FALSE(Marlo2SDK::CMarloObject(id).IsAnimated());
}

TEST_F(EntityTreeCommands, TheSetAndModeMenusActAndADismissedMenuChangesNothing) {
  Marlo2SDK::CMarloAnimations().AddAnimation(L"Walk", GUID());
  const GUID first = Marlo2SDK::CMarloAnimations().ActiveAnimation();
  dialog->RebuildTree();
  // The undo count is taken just before the menu is dismissed, to show that opening it and
  // choosing nothing leaves no record.
  const int undoRecords = Doc().UndoRecordCount();
  ContextMenu(Tree().GetRootItem());
  EXPECT_EQ(first, Marlo2SDK::CMarloAnimations().ActiveAnimation());
  EXPECT_EQ(undoRecords, Doc().UndoRecordCount());
  // In the root's menu the sets begin at id 2 with the active one, so 3 picks Walk.
  ContextMenu(Tree().GetRootItem(), {3});
  EXPECT_NE(first, Marlo2SDK::CMarloAnimations().ActiveAnimation());

  // No item: the click lands below the rows, where the only entry switches the tree mode on and
  // off.
  ContextMenu(nullptr, {1});
  EXPECT_EQ(CMarloEntityTreeDlg::kIkChainMode, dialog->GetTreeMode());
  ContextMenu(nullptr, {1});
  // The lines were noted before the pick acted, so the tick shows the IK chain mode that the first
  // pick had set. The mode itself is already back to entities.
  EXPECT_EQ(Entry(1, 107, L" [x] [default]"), LastMenu().front());
  EXPECT_EQ(CMarloEntityTreeDlg::kEntityMode, dialog->GetTreeMode());
}

TEST_F(EntityTreeCommands, ObjectEntriesOpenTheEditorRenameSaveAndRunTheirCommands) {
  CommandLog log;
  // Stands in for a host command under this name, so entry 11 has something to run and the log can
  // show that it ran. It must live until that check is done.
  StandInCommand manager(L"MarloObjectConstraintsManager", 1);
  CMarloSaveEntityToFileCmd save;
  const GUID ball = AnimatedBox(L"Ball");
  dialog->RebuildTree();

  // Open in the keyframe editor: selected in the host and shown there.
  SelectOnly({Item(L"Ball")});
  ContextMenu(Item(L"Ball"), {16});
  CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg();
  ASSERT_NE(nullptr, editor);
  EXPECT_NE(0, Doc().LookupObject(ball)->IsSelected());
  EXPECT_TRUE(editor->IsWindowVisible());

  SelectOnly({Item(L"Ball")});
  ContextMenu(Item(L"Ball"), {11});
  EXPECT_TRUE(log.Ran(L"MarloObjectConstraintsManager"));

  // Save asks for the file, then writes it.
  orvex::testing::ScopedTempFolder folder{"tree-save"};
  const std::filesystem::path file = folder.Path() / "ball.xml";
  // Queued answers are used before the fixture's picks: 20 answers the menu and the path answers
  // the file question that follows. ContextMenu below is therefore given no picks.
  orvex::QueueUserAnswer(20);
  orvex::QueueUserTextAnswer(file.wstring());
  SelectOnly({Item(L"Ball")});
  ContextMenu(Item(L"Ball"));
  EXPECT_TRUE(std::filesystem::exists(file));

  // Rename opens the label editor on the item.
  SelectOnly({Item(L"Ball")});
  ContextMenu(Item(L"Ball"), {10});
  EXPECT_NE(nullptr, Tree().GetEditControl());
  // True cancels the edit, so the object is still called Ball for the lookups below.
  Tree().EndLabelEdit(true);

  // The pivot entries hand the objects to their commands, which ask for
  // their first point (unanswered here, so they cancel).
  CMarloObjectMovePivotCmd move;
  CMarloRotatePivotCmd rotate;
  for (UINT command : {13u, 18u}) {
    SCOPED_TRACE(command);
    // Clears the record of questions, so that index 0 is this run's menu and index 1 the first
    // question of the pivot command.
    orvex::ResetUserInput();
    SelectOnly({Item(L"Ball")});
    ContextMenu(Item(L"Ball"), {command});
    const std::vector<orvex::UserAnswerRecord> asked = orvex::UserInputLog();
    // Exactly two: the menu and one point. With no answer the command cancels and asks nothing
    // more.
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(orvex::UserQuestionKind::Point, asked[1].question.kind);
  }
}

TEST_F(EntityTreeCommands, HierarchyEntriesHandTheObjectsToTheHierarchyCommands) {
  CMarloObjectSetParentCmd parentCommand;
  CMarloObjectSetChildrenCmd childrenCommand;
  CMarloParentChildControlsCmd settingsCommand;
  const GUID ball = AnimatedBox(L"Ball");
  const GUID crate = AnimatedBox(L"Crate");
  dialog->RebuildTree();
  struct Case {
    const char* name;
    const wchar_t* clicked;
    // The menu's pick, then the commands' own answers.
    std::vector<std::wstring> answers;
    GUID ballsParent;
  };
  // The cases build on one another: the first puts Ball under Crate, the second makes it a root
  // again, and the third links it from Crate's side. Changing their order would let a case pass
  // with nothing done.
  const Case cases[] = {
      {"select parent", L"Ball", {L"17", L"Crate"}, crate},
      {"select parent, Enter: a root", L"Ball", {L"17", L"_Enter"}, GUID()},
      {"select children", L"Crate", {L"12", L"Ball", L"_Enter"}, crate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvex::ResetUserInput();
    // The menu's pick goes into the same queue as the command's answers, so it has to be the first
    // of them.
    for (const std::wstring& answer : c.answers) orvex::QueueUserTextAnswer(answer);
    SelectOnly({Item(c.clicked)});
    ContextMenu(Item(c.clicked));
    // An empty queue shows that the command asked for every answer given and did not stop early.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
    EXPECT_EQ(c.ballsParent, ParentOf(ball));
  }
  // The settings of the objects, in their dialog (dismissed here).
  orvex::ResetUserInput();
  SelectOnly({Item(L"Ball")});
  ContextMenu(Item(L"Ball"), {15});
  const std::vector<orvex::UserAnswerRecord> asked = orvex::UserInputLog();
  // The menu and the settings dialog, in that order. Nothing answers the dialog, so it closes
  // without changes.
  ASSERT_EQ(2u, asked.size());
  EXPECT_EQ(orvex::UserQuestionKind::Dialog, asked[1].question.kind);
}

// ---- Double clicks

TEST_F(EntityTreeCommands, ADoubleClickActsByTheKindOfItem) {
  CommandLog log;
  std::vector<std::unique_ptr<StandInCommand>> standIns;
  unsigned char tag = 10;
  for (const wchar_t* name : {L"MarloAnimationSets", L"MarloAdvancedHierarchySettings"}) {
    if (OrvexApp().CommandManager().LookupEnglishCommandName(name) == nullptr)
      standIns.push_back(std::make_unique<StandInCommand>(name, tag++));
  }
  const GUID ball = AnimatedBox(L"Ball");
  const GUID layer = AnimatedLayer(L"Walls");
  const GUID view = FirstViewId();
  const GUID document = Marlo2SDK::CMarloDocument().EntityId();
  dialog->RebuildTree();
  // Makes a new handle for each question, so the state is read from the document and not from an
  // older handle.
  auto enabled = [](const GUID& id, CMarloEntity::eEntityType kind) {
    const Marlo2SDK::CMarloEntityHolder entity(id, kind);
    return entity->Properties()->Enabled();
  };

  DoubleClick(Tree().GetRootItem());
  EXPECT_TRUE(log.Ran(L"MarloAnimationSets"));
  DoubleClick(dialog->HierarchyItem());
  EXPECT_TRUE(log.Ran(L"MarloAdvancedHierarchySettings"));
  // The heading did not close.
  EXPECT_NE(0u, Tree().GetItemState(dialog->HierarchyItem(), TVIS_EXPANDED));

  // Layers, views and the document switch on and off.
  struct Switch {
    const char* name;
    GUID id;
    CMarloEntity::eEntityType kind;
    HTREEITEM item;
  };
  // The items are looked up once, before the loop. The test relies on switching an entity leaving
  // the tree's items in place.
  const Switch switches[] = {
      {"layer", layer, CMarloEntity::Layer, Item(L"Walls")},
      {"view", view, CMarloEntity::View, dialog->EntityItem(view)},
      {"document", document, CMarloEntity::Document, Item(UiText(128))},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.name);
    ASSERT_NE(nullptr, s.item);
    const bool was = enabled(s.id, s.kind);
    DoubleClick(s.item);
    // Compared with the state before the click and not with a fixed value, because the layer, the
    // view and the document need not start alike.
    EXPECT_NE(was, enabled(s.id, s.kind));
    EXPECT_EQ(UiText(109), NewestUndo());
  }

  // An object: selected in the host and shown in the keyframe editor.
  Doc().UnselectAll();
  // The host's selection has just been cleared, so a selected Ball can only come from the double
  // click.
  DoubleClick(Item(L"Ball"));
  EXPECT_NE(0, Doc().LookupObject(ball)->IsSelected());
  CMarloKeyframeEditorDlg* editor = MarloUI().KeyframeEditorDlg();
  ASSERT_NE(nullptr, editor);
  EXPECT_TRUE(editor->IsWindowVisible());
  // The item is looked up in the editor's own tree, which has handles of its own for the same
  // entity.
  const HTREEITEM shown = editor->TreePane()->EntityItem(ball);
  ASSERT_NE(nullptr, shown);
  EXPECT_NE(0u, editor->TreePane()->Tree().GetItemState(shown, TVIS_SELECTED));
}

// ---- Drag and drop

struct DropCase {
  const char* name;
  input::MouseButton button;
  std::vector<UINT> picks;
  bool linked;
  // Where Ball stands afterwards: with a snap it moves with Crate, 3 up.
  double ballCentreY;
};

class EntityTreeDrops : public EntityTreeCommands,
                        public ::testing::WithParamInterface<DropCase> {};

TEST_P(EntityTreeDrops, LinkTheDraggedObjectAsTheDropAsks) {
  const DropCase& c = GetParam();
  const GUID ball = AnimatedBox(L"Ball");
  const GUID crate = AnimatedBox(L"Crate");
  // Both boxes reach from 0 to 1 in Y, with the centre at 0.5. Crate is raised by 3 at tick 0, so
  // a Ball that snaps to it ends at 0.5 + 3 = 3.5, and one that keeps its place stays at 0.5.
  Marlo2SDK::CMarloObject(crate).SetParameter(Ids::TranslationY, 0, CQvVukVariant(3.0), false);
  dialog->RebuildTree();
  SelectOnly({Item(L"Ball")});
  Drag(Item(L"Ball"), Item(L"Crate"), c.button, c.picks);
  // Only the right button asks what the drop should do; the left button links and snaps at once.
  if (c.button == input::MouseButton::Right) {
    ASSERT_EQ(1u, menus.size());
    EXPECT_EQ((Lines{Entry(1, 137, L" [default]"), Entry(2, 138), kSeparator, Entry(3, 139)}),
              LastMenu());
  }
  // A null parent id means a root object, whose item stands straight under the objects heading.
  EXPECT_EQ(c.linked ? crate : GUID(), ParentOf(ball));
  EXPECT_EQ(c.linked ? Item(L"Crate") : dialog->HierarchyItem(), Tree().GetParentItem(Item(L"Ball")));
  // Brings the host's objects to their animated places before the bounding box is read.
  Marlo2SDK::CMarloDocument().RefreshScene();
  EXPECT_NEAR(c.ballCentreY, Doc().LookupObject(ball)->BoundingBox().Center().y, 1e-9);
  if (c.linked) {
    EXPECT_EQ(UiText(108), NewestUndo());
  }
}

std::string DropCaseName(const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; }

// Pick 3 and a dismissed menu (0) must come to the same result: no link and Ball where it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityTreeDrops,
    ::testing::ValuesIn(std::vector<DropCase>{
        {"LeftSnaps", input::MouseButton::Left, {}, true, 3.5},
        {"RightFirstEntrySnaps", input::MouseButton::Right, {1}, true, 3.5},
        {"RightSecondEntryKeepsThePlace", input::MouseButton::Right, {2}, true, 0.5},
        {"RightThirdEntryCancels", input::MouseButton::Right, {3}, false, 0.5},
        {"RightDismissedCancels", input::MouseButton::Right, {0}, false, 0.5},
    }),
    DropCaseName);

TEST_F(EntityTreeCommands, ADropOnTheHeadingUnlinksAndADropBelowADraggedObjectIsRefused) {
  const GUID ball = AnimatedBox(L"Ball");
  const GUID crate = AnimatedBox(L"Crate");
  const GUID marker = AnimatedBox(L"Marker");
  // Builds the chain Marker, Crate, Ball, with Marker on top. A link from Marker to Ball would
  // close it into a loop.
  marloui_testing::SetParent(ball, crate);
  marloui_testing::SetParent(crate, marker);
  dialog->RebuildTree();

  // Marker onto Ball, its grandchild, or onto itself: no link, and the tree
  // moves nothing.
  XG_SimpleArray<HTREEITEM> dragged;
  dragged.Append(Item(L"Marker"));
  for (const wchar_t* target : {L"Ball", L"Marker"}) {
    SCOPED_TRACE(std::string(target, target + std::wcslen(target)));
    // The handler is called directly, since its answer matters here: false means that the drop was
    // refused.
    EXPECT_FALSE(dialog->DropOnItem(CTreeCtrlX::kLeftDrag, dragged, Item(target)));
    EXPECT_EQ(GUID(), ParentOf(marker));
  }

  SelectOnly({Item(L"Ball")});
  Drag(Item(L"Ball"), dialog->HierarchyItem(), input::MouseButton::Left);
  EXPECT_EQ(GUID(), ParentOf(ball));
  // Only the dragged object loses its parent; the link above it, from Crate to Marker, stays.
  EXPECT_EQ(marker, ParentOf(crate));
  EXPECT_EQ(dialog->HierarchyItem(), Tree().GetParentItem(Item(L"Ball")));
}

TEST_F(EntityTreeCommands, OnlyObjectsOrOnlyLightsMayBeDragged) {
  AnimatedBox(L"Ball");
  AnimatedBox(L"Crate");
  AnimatedLight(L"Lamp");
  AnimatedLayer(L"Walls");
  dialog->RebuildTree();
  struct Case {
    const char* name;
    std::vector<const wchar_t*> items;
    bool heading;
    bool may;
  };
  // An empty selection counts as allowed, because nothing in it breaks the rule. One wrong item,
  // or objects mixed with lights, is enough to refuse.
  const Case cases[] = {
      {"nothing", {}, false, true},
      {"two objects", {L"Ball", L"Crate"}, false, true},
      {"a light", {L"Lamp"}, false, true},
      {"an object and a light", {L"Ball", L"Lamp"}, false, false},
      {"a layer", {L"Walls"}, false, false},
      {"an object and the heading", {L"Ball"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HTREEITEM> items;
    for (const wchar_t* text : c.items) items.push_back(Item(text));
    if (c.heading) items.push_back(dialog->HierarchyItem());
    SelectOnly(items);
    EXPECT_EQ(c.may, dialog->SelectionIsObjectsOfOneKind());
  }
  // The empty selection was accepted in entity mode above, so a refusal now can come only from the
  // change to IK chain mode.
  Tree().ClearSelection(FALSE);
  dialog->SetTreeMode(CMarloEntityTreeDlg::kIkChainMode);
  EXPECT_FALSE(dialog->SelectionIsObjectsOfOneKind());
}

// ---- Renames

// The item setup gives, the host's name of its thing, the text typed and
// whether the host took it.
struct RenameTarget {
  HTREEITEM item;
  // Asks the host anew at each call. The test calls it before and after the edit to compare the
  // two names.
  std::function<std::wstring()> hostName;
};
struct RenameCase {
  const char* name;
  std::function<RenameTarget(EntityTreeCommands&)> setup;
  const wchar_t* text;
  bool renamed;
};

class EntityTreeRenames : public EntityTreeCommands,
                          public ::testing::WithParamInterface<RenameCase> {};

std::wstring SetName(const GUID& id) {
  CZVKString name;
  Marlo2SDK::CMarloAnimations().AnimationName(id, name);
  return name.AsWide();
}

std::vector<RenameCase> RenameCases() {
  // The lambdas returned here keep the document pointer and an id, not the host object itself,
  // which a rename may replace.
  auto object = [](EntityTreeCommands& t) {
    const GUID id = t.AnimatedBox(L"Ball");
    t.dialog->RebuildTree();
    COrvexDoc* doc = &t.Doc();
    return RenameTarget{t.Item(L"Ball"), [doc, id] {
                          return std::wstring(doc->LookupObject(id)->Attributes().Name().Array());
                        }};
  };
  auto group = [](EntityTreeCommands& t) {
    // The order in which Left and Right are made is left open by C++, but the group does not
    // depend on it. A host group is known by its table index, so the index is what the lambda
    // keeps.
    const int index = marloui_testing::AddGroup(t.Doc(), L"Pair",
                                                {t.AnimatedBox(L"Left"), t.AnimatedBox(L"Right")});
    t.dialog->RebuildTree();
    COrvexDoc* doc = &t.Doc();
    return RenameTarget{t.Item(L"Pair"), [doc, index] {
                          return std::wstring(doc->GroupTable()[index].Name().Array());
                        }};
  };
  auto layer = [](EntityTreeCommands& t) {
    const GUID id = t.AnimatedLayer(L"Walls");
    // Roofs is there for the case of a taken name. It is not animated, so it has no item but still
    // holds its name in the layer table.
    t.AddLayer(L"Roofs");
    t.dialog->RebuildTree();
    COrvexDoc* doc = &t.Doc();
    return RenameTarget{t.Item(L"Walls"), [doc, id] {
                          // The layer is found again by id at each call, as an index is only a
                          // position in the table.
                          const int index = doc->LayerTable().FindLayer(id);
                          return std::wstring(doc->LayerTable()[index].Name().Array());
                        }};
  };
  auto view = [](EntityTreeCommands& t) {
    const GUID id = t.FirstViewId();
    t.dialog->RebuildTree();
    return RenameTarget{t.dialog->EntityItem(id), [id] {
                          return std::wstring(OrvexApp().LookupView(id)->MainViewport().Name().Array());
                        }};
  };
  auto document = [](EntityTreeCommands& t) {
    // The document's item stands for the active set: its label is UI text 128, but a rename goes
    // to the set with this id. Run is added so that one case can try a name already taken.
    const GUID id = Marlo2SDK::CMarloAnimations().ActiveAnimation();
    Marlo2SDK::CMarloAnimations().AddAnimation(L"Run", GUID());
    t.dialog->RebuildTree();
    return RenameTarget{t.Item(UiText(128)), [id] { return SetName(id); }};
  };
  return {
      {"AnObject", object, L"Sphere", true},
      {"AHostGroup", group, L"Twins", true},
      {"ALayer", layer, L"Floors", true},
      {"ALayerToATakenName", layer, L"Roofs", false},
      {"AView", view, L"Camera A", true},
      {"TheDocumentsAnimationSet", document, L"Walk", true},
      {"TheDocumentsSetToAnotherSetsName", document, L"Run", false},
  };
}

TEST_P(EntityTreeRenames, TakeTheTypedNameOrKeepTheOldLabel) {
  const RenameCase& c = GetParam();
  const RenameTarget target = c.setup(*this);
  ASSERT_NE(nullptr, target.item);
  // The label and the host's name are kept apart because they differ for the document, whose label
  // is a UI text and whose name is that of its set. A refused rename must restore each to its own
  // old value.
  const std::wstring label = Tree().GetItemText(target.item).GetString();
  const std::wstring name = target.hostName();
  CEdit* editor = Tree().EditLabel(target.item);
  ASSERT_NE(nullptr, editor);
  editor->SetWindowText(c.text);
  Tree().EndLabelEdit(false);
  EXPECT_EQ(c.renamed ? c.text : label, std::wstring(Tree().GetItemText(target.item).GetString()));
  EXPECT_EQ(c.renamed ? c.text : name, target.hostName());
}

std::string RenameCaseName(const ::testing::TestParamInfo<RenameCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntityTreeRenames, ::testing::ValuesIn(RenameCases()),
                         RenameCaseName);

// Named views never reach the tree (they have no cached entities), so their
// rename is taken on its own: a record is added under the new name and the
// old one goes, which must not touch another named view.
TEST_F(EntityTreeCommands, ANamedViewTakesNoNameAnotherNamedViewHas) {
  struct Case {
    const char* name;
    const wchar_t* text;
    bool renamed;
    // A rename to a free name adds a record at the end and removes the old one, so Front in first
    // place becomes Top in last. A change of case alone keeps the place: FRONT stays first.
    std::vector<std::wstring> names;  // the table afterwards, in order
  };
  const Case cases[] = {
      {"a free name", L"Top", true, {L"Side", L"Back", L"Top"}},
      {"its own name in another case", L"FRONT", true, {L"FRONT", L"Side", L"Back"}},
      {"another view's name", L"Side", false, {L"Front", L"Side", L"Back"}},
      {"another view's name in another case", L"back", false, {L"Front", L"Side", L"Back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COrvexDocProperties& table = Doc().Properties();
    while (table.NamedViewCount() > 0) table.DeleteNamedView(0);
    // The count grows with each view added, so the cameras stand at Y -10, -11 and -12. With
    // different cameras, a view overwritten by another can be told from its camera even if its
    // name is right.
    for (const wchar_t* name : {L"Front", L"Side", L"Back"})
      host.AddNamedView(name, XG_3dPoint(0, -10 - table.NamedViewCount(), 0), XG_3dPoint(0, 0, 0));
    // Taken by value before the rename, as the rename may change the table's records.
    const XG_3dPoint sideCamera = table.NamedView(L"Side")->Viewport().CameraLocation();
    // Adding the views may have printed something; from here on the host's output holds only what
    // the rename says.
    host.ClearPrinted();

    EXPECT_EQ(c.renamed, CMarloEntityTreeDlg::RenameNamedView(Doc(), L"Front", c.text));
    std::vector<std::wstring> names;
    for (int i = 0; i < table.NamedViewCount(); ++i)
      names.emplace_back(table.NamedView(i)->Name().Array());
    EXPECT_EQ(c.names, names);
    // The list of names alone would not show Side's record being replaced by one of the same name,
    // so its camera is compared too.
    EXPECT_TRUE(table.NamedView(L"Side")->Viewport().CameraLocation() == sideCamera)
        << "the other view keeps its camera";
    // Success prints nothing. A refusal quotes the name as typed, so the last case expects "back"
    // and not "Back".
    EXPECT_EQ(c.renamed ? L"" : L"Another named view already has the name \"" +
                                    std::wstring(c.text) + L"\".\n",
              host.Printed());
  }
  // The table still holds the views of the last case, none of them called Attic, so there is
  // nothing to rename and the answer is false.
  EXPECT_FALSE(CMarloEntityTreeDlg::RenameNamedView(Doc(), L"Attic", L"Loft")) << "no such view";
}

}  // namespace
