// The page's general section on a real host and core: the first button
// animates while a selected object is not animated and removes the animation
// otherwise; "delete keyframes" empties the selected objects' keyframes; the
// enabled buttons by selection; the scripts the other buttons run; a narrow
// page hides the buttons that do not fit, from the right.

#include <COrvexCommand.h>
#include <COrvexEventWatcher.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "HostCommandLog.h"
#include "IMarloKeyframes.h"
#include "ObjectPropertiesPageTestSupport.h"
#include "panels/CMarloObjectPropertiesGeneralSection.h"
#include "shared/MarloModuleIcon.h"

namespace {

using namespace object_page_testing;
using marloui_testing::CommandLog;
using General = CMarloObjectPropertiesGeneralSection;

// Clicks the section's buttons in a live page and checks the effect in the core's data, the undo
// record, the host's output and the buttons themselves. A case makes its objects, then calls
// ShowGeneral, which opens the page and lets the refresh delay run out, so the buttons already
// answer to the selection. The page follows later changes only after that delay, so a case waits
// again, or calls Reread after a new selection, before it looks at a button.
class ObjectPropertiesPageGeneral : public ObjectPropertiesPageTest {
 protected:
  // The cast relies on the page keeping a section of this type at kGeneral. The wait serves the
  // refresh that showing the page queued, so callers get buttons that have been read.
  General& ShowGeneral() {
    Page& page = ShowPage();
    Wait(Page::kRefreshMs);
    return *static_cast<General*>(page.Section(Page::kGeneral));
  }
  static void AddKeyframe(const GUID& id, int tick) {
    CMarloSmartObject handle(id);
    handle.Keyframes()->AddKeyframe(tick);
  }
  static int KeyframeCount(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) { return h.Keyframes()->KeyframeCount(GUID{}); });
  }
  // Enabled buttons, in the order of the row.
  static std::vector<int> Enabled(General& general) {
    std::vector<int> ids;
    for (int id : General::kButtons)
      if (IsEnabled(general, id)) ids.push_back(id);
    return ids;
  }
};

TEST_F(ObjectPropertiesPageGeneral, EnabledButtonsFollowTheSelection) {
  const GUID keyed = AddAnimated();
  AddKeyframe(keyed, 10);
  const GUID plain = AddAnimated();
  const GUID unanimated = AddUnanimated();
  // These seven are on as soon as one object is selected, animated or not. The empty selection is
  // the exception, so its row expects an empty list instead of calling with().
  const std::vector<int> always = {General::kAnimateButton,    General::kMovePivotButton,
                                   General::kRotatePivotButton, General::kSelectParentButton,
                                   General::kSelectChildrenButton, General::kHierarchyButton,
                                   General::kHeadingButton};
  // Filters kButtons instead of appending, so the order of the extras does not matter:
  // with({kMatchButton}) gives eight ids, the seven above plus match at its place in the row. An
  // id that is not in kButtons would drop out silently.
  auto with = [&](std::vector<int> extra) {
    std::vector<int> ids;
    for (int id : General::kButtons) {
      const bool listed = std::find(always.begin(), always.end(), id) != always.end() ||
                          std::find(extra.begin(), extra.end(), id) != extra.end();
      if (listed) ids.push_back(id);
    }
    return ids;
  };
  struct Case {
    const char* what;
    std::vector<GUID> selected;
    std::vector<int> enabled;
  };
  // The rows separate two conditions. Match is on for a single animated object, keyed or not, and
  // off for two; delete keyframes is on once one selected object has a keyframe, so keyed together
  // with plain still enables it.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one animated with a keyframe", {keyed},
       with({General::kDeleteKeyframesButton, General::kMatchButton})},
      {"one animated without keyframes", {plain}, with({General::kMatchButton})},
      {"one not animated", {unanimated}, with({})},
      {"two animated", {keyed, plain}, with({General::kDeleteKeyframesButton})},
  };
  General& general = ShowGeneral();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectOnly(c.selected);
    // Selecting in the host does not reach the page by itself here; without this call the buttons
    // would still show the previous row's state.
    Reread();
    EXPECT_EQ(c.enabled, Enabled(general));
  }
}

TEST_F(ObjectPropertiesPageGeneral, TheFirstButtonAnimatesWhileAnObjectIsNotAnimated) {
  const GUID animated = AddAnimated([](CMarloSmartObject& h) {
    h.ObjectProperties()->SetLoopEnabled(true);
  });
  const GUID unanimated = AddUnanimated();
  General& general = ShowGeneral();
  EXPECT_TRUE(general.IsAnimateMode());
  EXPECT_EQ(LoadModuleIcon(General::kAnimateIcon, 16, 16),
            general.Button(General::kAnimateButton)->GetIconIn());
  UndoCounter undo(Doc());
  Click(general, General::kAnimateButton);
  EXPECT_TRUE(IsAnimated(unanimated));
  EXPECT_TRUE(Stored(animated, [](CMarloSmartObject& h) {
    return h.ObjectProperties()->LoopEnabled();
  })) << "the animated object keeps its data";
  EXPECT_EQ(UiText(General::kUndoRecordText), undo.Newest());

  Wait(Page::kRefreshMs);
  EXPECT_FALSE(general.IsAnimateMode()) << "everything selected is animated now";
  EXPECT_EQ(LoadModuleIcon(General::kRemoveIcon, 16, 16),
            general.Button(General::kAnimateButton)->GetIconIn());
  // The same button now removes, and it takes the animation from both objects, including the one
  // that had it before the first click.
  Click(general, General::kAnimateButton);
  EXPECT_FALSE(IsAnimated(animated));
  EXPECT_FALSE(IsAnimated(unanimated));
  Wait(Page::kRefreshMs);
  EXPECT_TRUE(general.IsAnimateMode());
}

TEST_F(ObjectPropertiesPageGeneral, RemovingTakesOnlyTheActiveAnimationSetsData) {
  Marlo2SDK::CMarloAnimations sets;
  const GUID first = sets.ActiveAnimation();
  const GUID second = sets.AddAnimation(L"Second", GUID());
  // Made while the first set is active, so the box gets its animation there; the second set is
  // activated only afterwards.
  const GUID box = AddAnimated();
  sets.SetActiveAnimation(second);
  // Without data in the second set as well, the box would count as not animated, the button would
  // be in animate mode and the click would add instead of remove.
  ASSERT_TRUE(Stored(box, [](CMarloSmartObject& h) { return h.Animate(); }));
  General& general = ShowGeneral();
  ASSERT_FALSE(general.IsAnimateMode());
  Click(general, General::kAnimateButton);
  EXPECT_FALSE(IsAnimated(box)) << "gone from the active set";
  // IsAnimated answers for the active set, so the first set has to be active again before it can
  // tell whether that data survived.
  Marlo2SDK::CMarloAnimations().SetActiveAnimation(first);
  EXPECT_TRUE(IsAnimated(box)) << "kept in the other set";
}

TEST_F(ObjectPropertiesPageGeneral, DeleteKeyframesEmptiesEverySelectedObject) {
  const GUID first = AddAnimated();
  const GUID second = AddAnimated();
  for (int tick : {0, 10, 20}) AddKeyframe(first, tick);
  AddKeyframe(second, 5);
  const GUID other = AddAnimated();
  AddKeyframe(other, 7);
  // Selected after the third object is made, so that one stays out, and before the page is shown,
  // so its first read already sees this selection and no Reread is needed.
  SelectOnly({first, second});
  General& general = ShowGeneral();
  ASSERT_TRUE(IsEnabled(general, General::kDeleteKeyframesButton));
  UndoCounter undo(Doc());
  Click(general, General::kDeleteKeyframesButton);
  EXPECT_EQ(0, KeyframeCount(first));
  EXPECT_EQ(0, KeyframeCount(second));
  EXPECT_EQ(1, KeyframeCount(other)) << "not selected";
  EXPECT_EQ(UiText(General::kUndoRecordText), undo.Newest());
  Wait(Page::kRefreshMs);
  // Both objects are still animated, but their 3 and 1 keyframes are gone, and that is what turns
  // the button off.
  EXPECT_FALSE(IsEnabled(general, General::kDeleteKeyframesButton));
}

TEST_F(ObjectPropertiesPageGeneral, TheOtherButtonsRunTheirScripts) {
  struct Row {
    int button;
    const wchar_t* script;
    const wchar_t* command;
  };
  const Row rows[] = {
      {General::kMatchButton, L"!_MarloMatchAnimationProperties",
       L"MarloMatchAnimationProperties"},
      {General::kMovePivotButton, L"!_MarloMovePivot", L"MarloMovePivot"},
      {General::kRotatePivotButton, L"!_MarloRotatePivot", L"MarloRotatePivot"},
      {General::kSelectParentButton, L"!_MarloSelectParent", L"MarloSelectParent"},
      {General::kSelectChildrenButton, L"!_MarloSelectChildren", L"MarloSelectChildren"},
      {General::kHierarchyButton, L"!_MarloAdvancedHierarchySettings _Object",
       L"MarloAdvancedHierarchySettings"},
      {General::kHeadingButton, L"!_MarloChangeConstraintHeading",
       L"MarloChangeConstraintHeading"},
  };
  EXPECT_EQ(nullptr, General::ScriptOf(General::kAnimateButton));
  EXPECT_EQ(nullptr, General::ScriptOf(General::kDeleteKeyframesButton));
  AddAnimated();
  General& general = ShowGeneral();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    EXPECT_STREQ(row.script, General::ScriptOf(row.button));
    // A new log and cleared output for each row keep an earlier row's command or message from
    // satisfying this one.
    CommandLog begun;
    orvex::ResetUserInput();
    host.ClearPrinted();
    Click(general, row.button);
    // The command runs (and, asking with nothing queued, is cancelled); a
    // command not in this build is named by the host as unknown.
    const bool ran = std::find(begun.names.begin(), begun.names.end(), row.command) !=
                     begun.names.end();
    const bool named =
        host.Printed().find(std::wstring(L"Unknown command: ") + row.command) != std::wstring::npos;
    EXPECT_TRUE(ran || named) << host.Printed().c_str();
  }
}

TEST_F(ObjectPropertiesPageGeneral, ANarrowPageHidesTheButtonsThatDoNotFitFromTheRight) {
  AddAnimated();
  General& general = ShowGeneral();
  for (int id : General::kButtons) ASSERT_TRUE(IsVisible(general, id)) << id;
  CRect client;
  general.GetClientRect(&client);
  CRect third;
  general.Button(General::kButtons[3])->GetWindowRect(&third);
  // GetWindowRect gives screen coordinates; they must be turned into the section's own before they
  // can be compared with its client rectangle.
  general.ScreenToClient(&third);
  // Narrower by what lies right of the fourth button: five go.
  const int narrower = client.right - third.right;
  // With a client right edge of 300 and the fourth button ending at 120, the panel loses 180, so
  // the section now ends where that button ends and the fifth no longer has room.
  CRect bar;
  PanelWindow()->GetClientRect(&bar);
  ResizePanel(bar.Width() - narrower, bar.Height());
  std::vector<bool> shown;
  for (int id : General::kButtons) shown.push_back(IsVisible(general, id));
  EXPECT_EQ((std::vector<bool>{true, true, true, true, false, false, false, false, false}), shown);
  ResizePanel(bar.Width(), bar.Height());
  for (int id : General::kButtons) EXPECT_TRUE(IsVisible(general, id)) << id;
}

}  // namespace
