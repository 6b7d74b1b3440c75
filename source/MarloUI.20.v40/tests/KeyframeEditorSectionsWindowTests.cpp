// The keyframe editor's sections in the window of the initialised UI, on
// host documents through the real core: the stack holds the sections the
// selection calls for, in the decided order; an edit in a section is not
// followed by a rebuild of the stack; and a picture of the editor with the
// real-number tweening section in its mixed state (tweening-mixed.png).

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSection.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukVariant.h>
#include <IQvVukAutomaticUI.h>
#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>
#include <win32/WindowCapture.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "EntityTreeTestSupport.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "KeyframeEditorSectionsTestSupport.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "ZVKQvTimelineCStrip.h"
#include "keyframeeditor/CMarloKeyframeDisplayCtrl.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "keyframeeditor/CMarloKeyframeEditorTreeDlg.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"

namespace {

using namespace sections_testing;
using Marlo2SDK::CMarloEntity;
using Dlg = CMarloKeyframeEditorDlg;
using List = CMarloKeyframeEditorSectionList;
using Real = CMarloKfpDoubleTweeningSection;
using RealTweening = Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Base classes are constructed in the order listed and destroyed in reverse, so the GDI+ session
// is open before the UI starts and closes only after it has gone.
class KeyframeEditorSectionsWindow : private marloui_testing::GdiplusSession,
                                     public marloui_testing::UiManagerTest {
 public:
  KeyframeEditorSectionsWindow() {
    marloui_testing::ReadDocumentAnew();
    editor = MarloUI().KeyframeEditorDlg();
    // A constructor cannot return a value, so the ASSERT_ macros do not compile here. EXPECT_
    // reports a missing editor, but it does not stop the test.
    EXPECT_NE(nullptr, editor);
  }

  // A box selected in the host with the rotation about X and the
  // translation keyed at 0, 10 and 20, and the rotation's incoming tension
  // at 10 set to `tension`.
  GUID KeyedBox(const wchar_t* name, double tension = 0.0) const {
    const COrvexObject* object = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name);
    const GUID id = object->ModelObjectId();
    {
      // The block ends the object handle, and so commits the keys, before the box is selected in
      // the host. The rotation gets 0, 15 and 30 at the three ticks, from tick times 1.5.
      Marlo2SDK::CMarloObject box(id);
      EXPECT_TRUE(box.Animate());
      for (int tick : {0, 10, 20}) {
        box.SetParameter(Ids::RotationX, tick, CQvVukVariant(tick * 1.5), false);
        box.SetParameter(Ids::Translation, tick, CQvVukVariant(XG_3dVector(tick, 0, 0)), false);
      }
      // The chain is followed without null checks because the loop above has just keyed the
      // rotation at tick 10. Removing 10 from that loop would break it.
      auto* tweening = dynamic_cast<RealTweening*>(
          box.Keyframes()->Keyframe(10)->Parameter(Ids::RotationX)->Tweening());
      EXPECT_NE(nullptr, tweening);
      tweening->SetIncomingTangentType(3);
      tweening->SetInputTension(tension);
      // With the match on, the outgoing side shows the incoming type and tension, so two boxes
      // with different tensions are mixed on both sides. Automatic easing is switched off so that
      // its check box has a known state in the picture.
      tweening->SetMatchInputOutput(true);
      tweening->SetAutoThreshold(false);
    }
    object->Select(true);
    return id;
  }
  // Returns the id of the new constraint, which also serves as the second part of a tree row, in
  // the place where a property's id stands.
  GUID Constrain(const GUID& box, const GUID& target) const {
    Marlo2SDK::CMarloObject object(box);
    return object.Constraints()->AddConstraint(target, kToPivot)->Id();
  }
  CMarloKeyframeEditorTreeDlg& TreePane() const { return *editor->TreePane(); }
  CMarloTreeCtrl& Tree() const { return TreePane().Tree(); }
  CMarloKeyframeDisplayCtrl& Strip() const { return *editor->KeyframeDisplay(); }
  CQvVukExpandingSectionHolder& Holder() const { return *editor->SectionHolder(); }
  // The search starts at the first child of the entity's own item. Two boxes both have a row for
  // the rotation about X, so a search by property alone could find the wrong box.
  HTREEITEM Row(const GUID& entity, const GUID& sub) const {
    return TreePane().FindItemBySubId(sub, Tree().GetChildItem(TreePane().EntityItem(entity)));
  }
  void SelectTick(int tick) const {
    ASSERT_TRUE(Strip().SelectMarker(tick, Strip().StripForEntityType(CMarloEntity::Object)->Uuid(),
                                     true));
    // Selecting a marker on the strip is not enough: the selection has to be stored as well before
    // the editor's next rebuild can count on it.
    Strip().StoreKeyframeSelection();
  }
  // The rows and ticks selected anew, and the stack rebuilt as the window's
  // refresh does it.
  void Select(const std::vector<std::pair<GUID, GUID>>& rows, const std::vector<int>& ticks) const {
    // The order matters. The first full refresh brings the tree up to date with boxes made since
    // the last one, so that Row() can find their items. The selection then changes, and only the
    // second refresh builds the stack for it.
    editor->ShowWindow(SW_SHOW);
    editor->SetDirty(true, Dlg::DirtyAll);
    editor->Refresh(true);
    Tree().ClearSelection(FALSE);
    for (const auto& [entity, sub] : rows) ASSERT_TRUE(Tree().SelectItem(Row(entity, sub), TRUE));
    Strip().DeselectAllMarkers();
    for (int tick : ticks) SelectTick(tick);
    editor->RequestSectionRebuild();
    editor->Refresh(true);
  }
  // What the decision asks for, for the window's records and state now.
  List Decided() const {
    // The tree selection and the marker count come from the window, while the root flag and the
    // visible marker are fixed, since these tests do not select the root and their boxes always
    // have keys.
    List::CSelectionState state;
    state.m_rootSelected = false;
    state.m_anyTreeSelection = Tree().GetFirstSelectedItem() != nullptr;
    state.m_anyVisibleMarker = true;
    state.m_selectedMarkerCount = Strip().SelectedMarkerCount();
    List list;
    list.Decide(&editor->Records(), state);
    return list;
  }
  template <class S>
  S* Fixed(List::eSection section) const {
    // The cast gives null when the holder has no such section, and also when the section found is
    // of another class, so callers check the result before using it. It suits only sections with
    // an id of their own; keyed ones are looked up by key.
    return dynamic_cast<S*>(Holder().FindSection(List::SectionId(section)));
  }

  // The clock is virtual, so a refresh period passes when a test advances it and not by waiting.
  orvex::VirtualClockScope clock{1000};
  Dlg* editor = nullptr;
};

// The stack is compared twice: section by section with what the decision gives for the window's
// own records, and then with a list written by hand. The first finds a stack that departs from the
// decision, the second a decision that has changed.
TEST_F(KeyframeEditorSectionsWindow, TheStackHoldsTheSectionsTheSelectionCallsForInOrder) {
  const GUID ball = KeyedBox(L"Ball");
  const GUID cube = KeyedBox(L"Cube");
  const GUID pivot = Constrain(ball, cube);
  struct Case {
    const char* what;
    std::vector<std::pair<GUID, GUID>> rows;
    std::vector<int> ticks;
    std::vector<List::eSection> fixed;  // the sections without a key, in order
  };
  // The third row takes the two properties from different boxes, so a common tweening kind is
  // required over the whole selection and not for each box. In the last row the property is
  // selected but no tick, which leaves no fixed section.
  const Case cases[] = {
      {"a number", {{ball, Ids::RotationX}}, {10}, {List::kWeight, List::kDoubleTweening}},
      {"a 3-D point", {{ball, Ids::Translation}}, {10}, {List::kWeight, List::k3dPointTweening}},
      {"a number and a 3-D point", {{ball, Ids::RotationX}, {cube, Ids::Translation}}, {10},
       {List::kWeight}},
      {"a constraint alone", {{ball, pivot}}, {10}, {List::kConstraints, List::kDoubleTweening}},
      {"a 3-D point and a constraint", {{ball, Ids::Translation}, {ball, pivot}}, {10},
       {List::kWeight, List::kConstraints}},
      {"no tick", {{ball, Ids::RotationX}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.rows, c.ticks);
    const List decided = Decided();
    std::vector<List::eSection> fixed;
    int made = 0;
    for (int i = 0; i < decided.Choices().Count(); ++i) {
      const List::CChoice& choice = decided.Choices()[i];
      // The check stops the test before SectionAt() is asked for a position past the end of the
      // stack.
      ASSERT_LT(made, Holder().SectionCount());
      CQvVukExpandingSection* section = Holder().SectionAt(made++);
      // Sections with a key can occur several times, once for each record, so they are recognised
      // by key. The others are compared by their fixed id.
      if (choice.m_key != List::kNoKey) {
        EXPECT_EQ(section, Holder().SectionByKey(choice.m_key)) << List::SectionName(choice.m_section);
        continue;
      }
      UUID id{};
      section->Uuid(id);
      EXPECT_EQ(List::SectionId(choice.m_section), id) << List::SectionName(choice.m_section);
      // The expressions section is left out of the hand-written list, but its place in the stack
      // has already been checked above.
      if (choice.m_section != List::kExpressions) fixed.push_back(choice.m_section);
    }
    // The loop covers only the decided sections, so this count catches extra ones left at the end
    // of the stack, for example from the selection before.
    EXPECT_EQ(made, Holder().SectionCount());
    EXPECT_EQ(c.fixed, fixed);
  }
}

TEST_F(KeyframeEditorSectionsWindow, AnEditInASectionDoesNotRebuildTheStack) {
  const GUID ball = KeyedBox(L"Ball", 0.2);
  const GUID cube = KeyedBox(L"Cube", 0.5);
  Select({{ball, Ids::RotationX}, {cube, Ids::RotationX}}, {10});
  Real* real = Fixed<Real>(List::kDoubleTweening);
  ASSERT_NE(nullptr, real);
  ASSERT_TRUE(real->Edit(Real::kInTensionId).IsUndefined());
  // The dirty bits left by the selection are cleared first. A sections bit found after the typing
  // can then come only from the edit itself.
  editor->SetDirty(false, 0);
  Type(real->Edit(Real::kInTensionId), L"0.3");
  EXPECT_EQ(0u, editor->DirtyBits() & Dlg::DirtySections) << "the editor's own change";
  // The clock moves on by a full refresh period and the waiting messages are handled, so that a
  // refresh which is due really runs. Without this the section would be the same simply because no
  // refresh had happened yet.
  orvex::Clock::Advance(Dlg::kRefreshPeriod);
  orvex::PumpPendingMessages();
  EXPECT_EQ(real, Fixed<Real>(List::kDoubleTweening)) << "the same section, not a new one";
  EXPECT_DOUBLE_EQ(0.3, real->Edit(Real::kInTensionId).GetValue());
}

TEST_F(KeyframeEditorSectionsWindow, APictureShowsTheTweeningSectionInItsMixedState) {
  const GUID ball = KeyedBox(L"Ball", 0.2);
  const GUID cube = KeyedBox(L"Cube", 0.5);
  // The window gets its size before the sections are built, so the layout seen in the picture does
  // not depend on a size left by an earlier test.
  editor->SetWindowPos(nullptr, 40, 40, 820, 560, SWP_NOZORDER | SWP_NOACTIVATE);
  Select({{ball, Ids::RotationX}, {cube, Ids::RotationX}}, {10});
  Real* real = Fixed<Real>(List::kDoubleTweening);
  ASSERT_NE(nullptr, real);
  // Only the tweening section open, so that it shows whole.
  for (int i = 0; i < Holder().SectionCount(); ++i)
    Holder().ExpandSection(i, Holder().SectionAt(i) == real);
  EXPECT_TRUE(real->Edit(Real::kInTensionId).IsUndefined());
  EXPECT_TRUE(real->Edit(Real::kOutTensionId).IsUndefined()) << "matched: the incoming tensions";
  // The boxes differ only in their tension, so the type still shows: the stored type 3 is index 2.
  EXPECT_EQ(2, real->Combo(Real::kIncomingTypeId).GetCurSel());
  EXPECT_EQ(BST_CHECKED, real->Check(Real::kMatchIncomingId).GetCheck());
  EXPECT_EQ(BST_UNCHECKED, real->Check(Real::kAutoEasingId).GetCheck());
  const std::filesystem::path file = PictureFolder() / "tweening-mixed.png";
  // A picture from an earlier run is removed first, so the check at the end can only be met by a
  // file written now.
  std::filesystem::remove(file);
  // RDW_UPDATENOW paints the window and its children before the call returns. A mere invalidation
  // would leave the painting to a later message, and the capture could show the old state.
  editor->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ASSERT_TRUE(orvex::CaptureWindowToPng(editor->GetSafeHwnd(), file.wstring()));
  EXPECT_TRUE(std::filesystem::exists(file));
  std::cout << "tweening picture: " << file.string() << std::endl;
}

}  // namespace
