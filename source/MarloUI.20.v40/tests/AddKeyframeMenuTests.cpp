// The options menu's add-keyframe pop-up: what it offers for each selection
// (the selected objects and lights, every view, the document, every layer and
// render content), the ids it gives out, and what its items key: an empty
// keyframe, or the current values of every property and constraint, at the
// clicked tick or at a tick asked for, as one undo step.

#include <afx.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <CQvVukContent.h>
#include <CQvVukPersistentContentList.h>
#include <XG_3dPoint.h>
#include <XG_Layer.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloObject.h"
#include "CZVKNumberEdit.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "dialogs/CMarloValueDlgs.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloAddKeyframeMenu.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloObject;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// The caller picks the first id and the menu counts on from there. Starting away from 0 matters
// because 0 is what a dismissed menu returns.
constexpr int kFirstId = 13;
// Both contents of the fixture share this type id; the kind text, "material" or "texture", is what
// tells them apart.
constexpr GUID kContentType = {
    0x2C4D6E8F, 0x1A3B, 0x4C5D, {0x9E, 0x0F, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76}};

// Expected texts come from the same string lookup as the product's, so the comparisons do not
// depend on the wording of the interface language.
std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// The menu as lines "pop-up > pop-up > item #id", separators as "----".
void Outline(const CMenu& menu, const std::wstring& path, std::vector<std::wstring>& lines) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
    CString text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    // Pop-ups have to be tested first. For them GetMenuState puts the number of items into the
    // high byte, where the separator flag also lies, so a pop-up with eight items would otherwise
    // read as a separator.
    if ((state & MF_POPUP) != 0) {
      Outline(*menu.GetSubMenu(i), path + text.GetString() + L" > ", lines);
    } else if ((state & MF_SEPARATOR) != 0) {
      lines.push_back(path + L"----");
    } else {
      lines.push_back(path + text.GetString() + L" #" + std::to_wstring(menu.GetMenuItemID(i)));
    }
  }
}

std::vector<std::wstring> Outline(const CMenu& menu) {
  std::vector<std::wstring> lines;
  Outline(menu, L"", lines);
  return lines;
}

// The expected lines of one target pop-up, ids from next on.
void Target(std::vector<std::wstring>& lines, const std::wstring& path, int& next) {
  // A target takes two consecutive ids, first the empty keyframe and then the current values.
  // Starting at 13 it uses 13 and 14 and leaves next at 15, which lets a chain of calls number the
  // whole menu.
  lines.push_back(path + L" > " + Text(10801) + L" #" + std::to_wstring(next));
  lines.push_back(path + L" > " + Text(10802) + L" #" + std::to_wstring(next + 1));
  next += 2;
}

// A right click on the timeline's marker area at the tick: the control's
// options menu, asked through the user-input source.
void RightClick(CMarloTimelineCtrl& timeline, int tick) {
  // The point is computed from the tick, so the tick must lie in the displayed range. SendMessage
  // returns only after the control has handled the click, so the menu answer has to be queued
  // before this call.
  const CPoint point(timeline.TickToX(tick), timeline.GetMarkerAreaRect().CenterPoint().y);
  timeline.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
  timeline.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// Sets up a scene with one entity or more for each part of the pop-up. The GDI+ session is the
// first base, so it is constructed before the UI fixture and destroyed after it.
class AddKeyframeMenu : private marloui_testing::GdiplusSession,
                        public marloui_testing::UiManagerTest {
 protected:
  AddKeyframeMenu() {
    box = AddBox(L"Box", 0);
    ball = AddBox(L"Ball", 3);
    // AddLight gives an index into the light table, not an id; the object id used for selection is
    // read from the table entry.
    lamp = host.Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5), L"Lamp")].ModelObjectId();
    host.AddLayer(L"Walls");
    // This layer is deleted again between the creation of two that stay, so the layer part of the
    // menu has a deleted entry to leave out.
    const int old = host.AddLayer(L"Old");
    EXPECT_TRUE(host.Doc().LayerTable().DeleteLayer(old));
    host.AddLayer(L"Roof");
    AddContent(L"material", L"Wood");
    AddContent(L"texture", L"Grain");
    Marlo2SDK::CMarloDocument document;
    // The current tick differs from every tick that the tests click or type, so a keyframe in the
    // wrong place cannot pass unnoticed. The tick dialog is also expected to start with it.
    document.DocumentProperties()->SetCurrentTick(7);
  }
  // Drops answers and dialog actions that a failed test did not use up, so they cannot answer a
  // question in the next one.
  ~AddKeyframeMenu() override { orvex::ResetUserInput(); }

  GUID AddBox(const wchar_t* name, double x) {
    const COrvexObject* object = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name);
    EXPECT_NE(nullptr, object);
    return object->ModelObjectId();
  }
  GUID AddContent(const wchar_t* kind, const wchar_t* name) {
    auto* content = new CQvVukContent(kContentType, kind);
    content->SetInstanceName(name);
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), kind)->Add(content));
    return content->InstanceId();
  }
  // Looks among the objects first and then in the light table, since the lamp is found through the
  // latter. Index 0 is a valid light, hence the test for >= 0; an unknown id gives null.
  const COrvexObject* Host(const GUID& id) const {
    if (const COrvexObject* object = host.Doc().LookupObject(id)) return object;
    const int light = host.Doc().LightTable().FindLight(id);
    return light >= 0 ? &host.Doc().LightTable()[light] : nullptr;
  }
  // Clears the three entities of the fixture before selecting, so the selection is exactly the
  // list passed in. Objects that a test adds by itself are not touched here.
  void Select(const std::vector<GUID>& ids) const {
    for (const GUID& id : {box, ball, lamp}) Host(id)->Select(false);
    for (const GUID& id : ids) Host(id)->Select(true);
  }

  static bool HasKeyframe(const GUID& object, int tick) {
    CMarloObject handle(object);
    return handle.Keyframes() != nullptr && handle.Keyframes()->Keyframe(tick) != nullptr;
  }
  static CQvVukVariant Keyed(const GUID& object, int tick, const GUID& property) {
    CMarloObject handle(object);
    CQvVukVariant value;
    if (!handle.Parameter(property, tick, value)) value.SetNull();
    return value;
  }
  // The object properties the current-values item goes through.
  static std::vector<GUID> ObjectProperties() {
    // One array goes through both calls, so the list holds the registered properties as well as
    // the built-in ones.
    XG_SimpleArray<GUID> ids;
    const Marlo2SDK::CMarloAnimatableProperties list;
    list.Properties(ids, CMarloEntity::Object, CMarloAnimatableProperty::Registered, true, true);
    list.Properties(ids, CMarloEntity::Object, CMarloAnimatableProperty::BuiltIn, true, true);
    return std::vector<GUID>(ids.Array(), ids.Array() + ids.Count());
  }

  // The lines the pop-up shows, beginning with ids from next on, after the
  // selected objects' and lights' pop-ups the case adds.
  std::vector<std::wstring> SharedLines(int& next) const {
    // Builds the lines in the order the menu must use: views, document, layers, then contents.
    // next comes back one past the last id given out.
    std::vector<std::wstring> lines;
    const std::wstring root = Text(10800) + L" > ";
    XG_SimpleArray<COrvexView*> views;
    host.Doc().GetViewList(views, true, true);
    for (int i = 0; i < views.Count(); ++i) {
      Target(lines, root + Text(10806) + L" > " + views[i]->MainViewport().Name().Array(), next);
    }
    Target(lines, root + Text(10809), next);
    const COrvexLayerTable& layers = host.Doc().LayerTable();
    for (int i = 0; i < layers.LayerCount(); ++i) {
      // A deleted layer gets neither a line nor ids, so the numbering runs straight on from the
      // layer before it to the one after.
      if (!layers.IsDeleted(i))
        Target(lines, root + Text(10808) + L" > " + layers[i].Name().Array(), next);
    }
    Target(lines, root + Text(10807) + L" > material > Wood", next);
    // The line between two kinds of content takes no id; the texture's ids follow directly on the
    // material's.
    lines.push_back(root + Text(10807) + L" > ----");
    Target(lines, root + Text(10807) + L" > texture > Grain", next);
    return lines;
  }

  CMarloTimelineDlg* Window() const { return MarloUI().TimelineDlg(); }

  GUID box{}, ball{}, lamp{};
};

TEST_F(AddKeyframeMenu, OffersTheSelectionViewsDocumentLayersAndContentsWithConsecutiveIds) {
  struct Case {
    const char* what;
    std::vector<GUID> selected;
    // Whether the pop-ups for selected objects and for selected lights are expected. They depend
    // on the selection, while everything from SharedLines must appear in each case.
    bool objects, lights;
  };
  const Case cases[] = {
      {"nothing selected", {}, false, false},
      {"a box", {box}, true, false},
      {"the lamp", {lamp}, false, true},
      {"two boxes and the lamp", {box, ball, lamp}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.selected);
    CMenu parent;
    parent.CreatePopupMenu();
    CMarloAddKeyframeMenu menu;
    ASSERT_TRUE(menu.AppendTo(&parent, kFirstId));

    std::vector<std::wstring> expected;
    int next = kFirstId;
    const std::wstring root = Text(10800) + L" > ";
    // Objects come before lights, and each pair of ids exists only if its pop-up does. With boxes
    // and lamp selected the objects take 13 and 14, the lights 15 and 16, and the shared part
    // begins at 17; with nothing selected it begins at 13.
    if (c.objects) Target(expected, root + Text(10803), next);
    if (c.lights) Target(expected, root + Text(10804), next);
    const int firstShared = next;
    for (const std::wstring& line : SharedLines(next)) expected.push_back(line);
    EXPECT_EQ(expected, Outline(parent));
    // TargetCount counts menu items, two for each pop-up, and so equals the number of ids given
    // out.
    EXPECT_EQ(next - kFirstId, menu.TargetCount());

    // The selection is kept as it was at the building: one target for all
    // selected objects (and one for the lights), empty then current values.
    std::vector<GUID> objects;
    for (const GUID& id : c.selected) {
      // The lamp is taken out because lights have a target of their own, with entity kind 7
      // instead of 1.
      if (id != lamp) objects.push_back(id);
    }
    int id = kFirstId;
    for (const auto& [present, ids, kind] :
         {std::tuple{c.objects, objects, 1}, std::tuple{c.lights, std::vector<GUID>{lamp}, 7}}) {
      if (!present) continue;
      // id moves on once per item, so each pair is checked in the order of its ids: 0 is the empty
      // keyframe and 1 the current values, both with the same entities.
      for (int keyframeKind : {0, 1}) {
        const CMarloAddKeyframeTarget* target = menu.Target(id++);
        ASSERT_NE(nullptr, target);
        EXPECT_EQ(keyframeKind, target->keyframeKind);
        EXPECT_EQ(kind, target->entityKind);
        EXPECT_EQ(ids, std::vector<GUID>(target->entityIds.Array(),
                                         target->entityIds.Array() + target->entityIds.Count()));
      }
    }
    EXPECT_EQ(firstShared, id);
    // The ids just below the first and just past the last belong to no item and must give null,
    // not a neighbouring target.
    EXPECT_EQ(nullptr, menu.Target(kFirstId - 1));
    EXPECT_EQ(nullptr, menu.Target(next));
  }
}

TEST_F(AddKeyframeMenu, KindsBuildOnTheirOwnAndTheDocumentEntryIsAlwaysThere) {
  Select({});
  struct Case {
    const char* what;
    int kind;
    int ids;                   // ids given out
    std::vector<UINT> popups;  // texts of what the parent gets
  };
  const Case cases[] = {
      {"objects, none selected", 1, 0, {}},
      {"lights, none selected", 7, 0, {}},
      {"named views: nothing", 3, 0, {}},
      {"the document", 6, 2, {10809}},
      {"an unknown kind", 5, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMarloAddKeyframeMenu menu;
    CMenu parent;
    parent.CreatePopupMenu();
    // Build advances this counter by the ids it uses. Any start would do; what counts is that it
    // stays at 40 when a kind adds nothing and reaches 42 for the document.
    int next = 40;
    menu.Build(&parent, next, c.kind);
    EXPECT_EQ(40 + c.ids, next);
    // Asserted, because the loop below uses the item's position as an index into the expected
    // texts.
    ASSERT_EQ(static_cast<int>(c.popups.size()), parent.GetMenuItemCount());
    for (int i = 0; i < parent.GetMenuItemCount(); ++i) {
      CString text;
      parent.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      EXPECT_EQ(Text(c.popups[i]), std::wstring(text.GetString()));
    }
  }
  // The document's target is its entity.
  CMarloAddKeyframeMenu menu;
  CMenu parent;
  parent.CreatePopupMenu();
  int next = 40;
  menu.Build(&parent, next, CMarloEntity::Document);
  ASSERT_NE(nullptr, menu.Target(40));
  ASSERT_EQ(1, menu.Target(40)->entityIds.Count());
  EXPECT_EQ(Marlo2SDK::CMarloDocument().EntityId(), menu.Target(40)->entityIds[0]);
  EXPECT_EQ(CMarloEntity::Document, menu.Target(41)->entityKind);
}

TEST_F(AddKeyframeMenu, ResetAndDestructionFreeEveryTargetAndPopup) {
  Select({box, lamp});
  CMenu parent;
  parent.CreatePopupMenu();
  std::vector<HMENU> popups;
  {
    CMarloAddKeyframeMenu menu;
    ASSERT_TRUE(menu.AppendTo(&parent, kFirstId));
    EXPECT_GT(menu.SubMenuCount(), 0);
    // Walks every pop-up reachable from the root and keeps plain handles. IsMenu can still be
    // asked about a handle after its menu is gone, which a CMenu pointer would not allow.
    std::vector<HMENU> pending = {parent.GetSubMenu(0)->GetSafeHmenu()};
    while (!pending.empty()) {
      const HMENU popup = pending.back();
      pending.pop_back();
      popups.push_back(popup);
      const CMenu* wrapper = CMenu::FromHandle(popup);
      for (int i = 0; i < wrapper->GetMenuItemCount(); ++i) {
        if (const CMenu* sub = wrapper->GetSubMenu(i)) pending.push_back(sub->GetSafeHmenu());
      }
    }
    // Every pop-up the menu made is one it owns.
    EXPECT_EQ(static_cast<int>(popups.size()), menu.SubMenuCount());

    // Building again first forgets what the last build made.
    CMenu other;
    other.CreatePopupMenu();
    ASSERT_TRUE(menu.AppendTo(&other, kFirstId));
    for (HMENU popup : popups) EXPECT_FALSE(IsMenu(popup));
    // The old entry must also be gone from the first parent, which the menu does not own. A
    // destroyed pop-up left there would be a dead item.
    EXPECT_EQ(0, parent.GetMenuItemCount());
    popups = {other.GetSubMenu(0)->GetSafeHmenu()};

    menu.Reset();
    EXPECT_EQ(0, menu.TargetCount());
    EXPECT_EQ(0, menu.SubMenuCount());
    EXPECT_FALSE(IsMenu(popups[0]));
    // After Reset the menu knows no ids, so even its former first id is refused.
    EXPECT_FALSE(menu.Apply(kFirstId, 40, 99));
    // Built into the outer parent this time, because that one outlives the menu and can be
    // examined after the destructor has run.
    ASSERT_TRUE(menu.AppendTo(&parent, kFirstId));
    popups = {parent.GetSubMenu(0)->GetSafeHmenu()};
  }
  // The destructor freed the last build.
  EXPECT_FALSE(IsMenu(popups[0]));
  EXPECT_EQ(0, parent.GetMenuItemCount());
}

TEST_F(AddKeyframeMenu, TheEmptyKeyframeItemKeysEverySelectedObjectAtTheClickedTickInOneStep) {
  CMarloTimelineDlg* window = Window();
  ASSERT_NE(nullptr, window);
  // Puts tick 40 inside the visible range, so that RightClick can turn it into a position on the
  // control.
  window->SetDisplayRange(0, 99);
  // The ball already has a keyframe at 40: it is left as it is.
  {
    CMarloObject handle(ball);
    handle.SetParameter(Ids::Translation, 40, CQvVukVariant(XG_3dVector(1, 2, 3)), false);
  }
  Select({box, ball});
  marloui_testing::UndoRecordKeeper keeper;
  // Counted after the ball has been given its key, so only what the menu item does is measured.
  const int records = host.Doc().UndoRecordCount();
  // 13 is the selected objects' empty-keyframe item.
  orvex::QueueUserTextAnswer(L"13");
  RightClick(*window->TimelineCtrl(), 40);

  EXPECT_TRUE(HasKeyframe(box, 40));
  EXPECT_TRUE(HasKeyframe(ball, 40));
  // Keying an empty keyframe where one already exists must neither replace it nor clear its
  // values.
  EXPECT_EQ(XG_3dVector(1, 2, 3), Keyed(ball, 40, Ids::Translation).AsVector3d());
  // The window holds the menu only while it handles the click; afterwards there is none.
  EXPECT_EQ(nullptr, window->AddKeyframeMenu());
  // Two objects were selected and one record is added, so a single undo takes back the whole
  // click.
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4113), std::wstring(host.Doc().NewestUndoRecordName()));
  EXPECT_TRUE(host.Doc().Undo());
  EXPECT_FALSE(HasKeyframe(box, 40));
  // The ball's keyframe is older than the undone step and therefore stays.
  EXPECT_TRUE(HasKeyframe(ball, 40));
}

TEST_F(AddKeyframeMenu, CurrentValuesKeyEveryPropertyOfAnUnanimatedObjectButOnlyTweenedOnes) {
  // The ball moves from 0 to 8 over 0..80 and carries a constraint weighted
  // by its keyframes; the box has no animation at all.
  const GUID post = AddBox(L"Post", 9);
  GUID constraint{};
  {
    CMarloObject handle(ball);
    handle.SetParameter(Ids::Translation, 0, CQvVukVariant(XG_3dVector(0, 0, 0)), false);
    handle.SetParameter(Ids::Translation, 80, CQvVukVariant(XG_3dVector(8, 0, 0)), false);
    Marlo2SDK::IMarloConstraint* added =
        handle.Constraints()->AddConstraint(post, kMarloConstraintToPivot);
    ASSERT_NE(nullptr, added);
    constraint = added->Id();
    // The constraint gets the parameter 0.0 at tick 0 and 0.8 at tick 80, with weight 100 at both,
    // so at tick 40 there is a tweened parameter to key.
    for (int tick : {0, 80}) {
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          handle.Keyframes()->Keyframe(tick)->AddConstraintParameter(constraint);
      ASSERT_NE(nullptr, parameter);
      parameter->SetParam(tick / 100.0);
      parameter->SetWeight(100);
    }
  }
  // Read before the menu is applied: afterwards the box has keyframes, and its values would no
  // longer be those of an object without animation.
  std::vector<std::pair<GUID, CQvVukVariant>> unanimated;
  for (const GUID& id : ObjectProperties()) {
    unanimated.emplace_back(id, CMarloAnimatableProperty(id).CurrentUnAnimatedValue(
                                    box, CMarloEntity::Object));
  }
  int expectedWeight = 0;
  double expectedParam = 0;
  {
    // The expected weight and parameter come from the constraint's own tweening at tick 40, again
    // before anything is keyed there.
    CMarloObject handle(ball);
    ASSERT_TRUE(handle.TweenedConstraint(40, constraint, expectedWeight, expectedParam));
  }

  Select({box, ball});
  CMenu parent;
  parent.CreatePopupMenu();
  CMarloAddKeyframeMenu menu;
  ASSERT_TRUE(menu.AppendTo(&parent, kFirstId));
  // kFirstId + 1 is the current-values item of the selected objects, 40 is the tick, and 99 is the
  // largest tick the dialog would accept, which plays no part when a tick is given.
  EXPECT_TRUE(menu.Apply(kFirstId + 1, 40, 99));

  int keyed = 0;
  for (const auto& [id, value] : unanimated) {
    // A property without a current value has nothing to compare and is left out of the count.
    if (value.IsNull()) continue;
    ++keyed;
    EXPECT_EQ(value, Keyed(box, 40, id)) << CZVKString(value.AsString()).AsWide();
  }
  // Guards against an empty comparison: if all values were null, the loop above would pass without
  // checking anything.
  EXPECT_GT(keyed, 3);

  // The ball: only its translation, tweened, and its constraint.
  CMarloObject handle(ball);
  const XG_3dVector translation = Keyed(ball, 40, Ids::Translation).AsVector3d();
  // Tick 40 is halfway between the keys at 0 and 80, so X is halfway from 0 to 8.
  EXPECT_DOUBLE_EQ(4.0, translation.x);
  for (const GUID& id : ObjectProperties()) {
    // The ball has keys already, so only what is animated gets a key; its other properties must
    // stay without one.
    if (id != Ids::Translation) {
      EXPECT_TRUE(Keyed(ball, 40, id).IsNull());
    }
  }
  Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(40);
  ASSERT_NE(nullptr, keyframe);
  Marlo2SDK::IMarloKeyframeConstraintParameter* carried = keyframe->ConstraintParameter(constraint);
  ASSERT_NE(nullptr, carried);
  EXPECT_EQ(expectedWeight, carried->Weight());
  EXPECT_DOUBLE_EQ(expectedParam, carried->Param());
}

TEST_F(AddKeyframeMenu, ANegativeTickIsAskedForAndVanishedEntitiesAreSkipped) {
  Select({box, ball});
  struct Case {
    const char* what;
    bool ok;
    int typed;
    bool applied;
    int tick;  // where the box gets its keyframe; -1 nowhere
  };
  // The cancelled case types a tick of its own, 35, so the keyframes left at 25 by the first case
  // cannot be mistaken for its result.
  const Case cases[] = {
      {"typed", true, 25, true, 25},
      {"cancelled", false, 35, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMenu parent;
    parent.CreatePopupMenu();
    CMarloAddKeyframeMenu menu;
    ASSERT_TRUE(menu.AppendTo(&parent, kFirstId));
    std::wstring caption, prompt;
    double maximum = 0;
    int shown = 0;
    // The action runs while Apply has the dialog open, so the locals captured by reference are
    // still alive. It notes what the dialog shows, types the tick and names the button to press.
    orvex::QueueUserDialogActions([&, c](HWND window) {
      wchar_t text[256] = {};
      GetWindowTextW(window, text, 256);
      caption = text;
      GetWindowTextW(GetDlgItem(window, CMarloEditBoxDlg::kPrompt), text, 256);
      prompt = text;
      // FromHandlePermanent returns only the dialog's own C++ object for the window. FromHandle
      // could wrap it in a temporary plain CWnd, and the cast would then fail.
      auto* edit = dynamic_cast<CZVKNumberEdit*>(
          CWnd::FromHandlePermanent(GetDlgItem(window, CMarloEditBoxDlg::kEdit)));
      // Cancel closes the dialog when the field is missing, so the test fails on its checks
      // instead of waiting in a modal window.
      if (edit == nullptr) return std::wstring(L"Cancel");
      maximum = edit->GetMaximum();
      shown = edit->GetIntegerValue();
      edit->SetValue(c.typed);
      return std::wstring(c.ok ? L"OK" : L"Cancel");
    });
    // A tick of -1 makes Apply ask for one, with the third argument as the highest allowed.
    // Cancelling makes it return false, and nothing is keyed.
    EXPECT_EQ(c.applied, menu.Apply(kFirstId, -1, 90));
    EXPECT_EQ(Text(10810), caption);
    EXPECT_EQ(Text(10811), prompt);
    EXPECT_EQ(90.0, maximum);
    EXPECT_EQ(7, shown);
    EXPECT_EQ(c.tick >= 0, HasKeyframe(box, c.typed));
    EXPECT_EQ(c.tick >= 0, HasKeyframe(ball, c.typed));
  }

  // The ball went away after the menu was built: the box is still keyed.
  CMenu parent;
  parent.CreatePopupMenu();
  CMarloAddKeyframeMenu menu;
  ASSERT_TRUE(menu.AppendTo(&parent, kFirstId));
  // The target keeps the ball's id from the time of building, so Apply meets an id that no longer
  // leads to an object.
  ASSERT_TRUE(host.Doc().DeleteObject(host.Doc().LookupObject(ball)));
  EXPECT_TRUE(menu.Apply(kFirstId, 60, 90));
  EXPECT_TRUE(HasKeyframe(box, 60));
  // An id the menu did not give out, the dismissal's 0 among them.
  EXPECT_FALSE(menu.Apply(0, 60, 90));
  // One past the last id given out, the upper edge of the range Apply accepts.
  EXPECT_FALSE(menu.Apply(kFirstId + menu.TargetCount(), 60, 90));
}

}  // namespace
