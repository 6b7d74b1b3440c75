// The object settings section over boxes of the real core in the kit's
// holder: what it shows for agreeing, differing, un-animated and no objects,
// what a click and a chosen rotation order write (one undo record, undone
// whole), the defaults button, and the 3-D tweening box on a narrow page.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloObjectPropertiesSettingsSection.h"

namespace {

using namespace object_sections_testing;
using Settings = CMarloObjectPropertiesSettingsSection;

constexpr int U = BST_UNCHECKED;
constexpr int C = BST_CHECKED;
constexpr int I = BST_INDETERMINATE;

// One object's eight settings in the order of Settings::kBoxes, and its
// rotation order.
struct Values {
  std::array<bool, Settings::kBoxCount> boxes;
  int order;
  bool operator==(const Values&) const = default;
};

// Prints the flags as digits for GoogleTest's failure messages: kDefaults reads 11100011 order 0.
std::ostream& operator<<(std::ostream& out, const Values& v) {
  for (bool b : v.boxes) out << b;
  return out << " order " << v.order;
}

// The core's defaults: enabled, pivot shown and locked, no path, no points,
// no looping, world space, 3-D tweening; order XYZ.
constexpr Values kDefaults = {{true, true, true, false, false, false, true, true}, 0};

Values With(int boxIndex, bool value, Values from = kDefaults) {
  from.boxes[static_cast<std::size_t>(boxIndex)] = value;
  return from;
}
Values Ordered(int order) {
  Values v = kDefaults;
  v.order = order;
  return v;
}

// Position i must be the setting behind kBoxes[i], here and in Read, because the cases address a
// setting by its position and States reads the boxes in that order.
void Write(IMarloObjectProperties& s, const Values& v) {
  s.SetEnabled(v.boxes[0]);
  s.SetShowPivot(v.boxes[1]);
  s.SetLockedToPivot(v.boxes[2]);
  s.SetShowPivotPath(v.boxes[3]);
  s.SetShowPivotPathPoints(v.boxes[4]);
  s.SetLoopEnabled(v.boxes[5]);
  s.SetRotateInWcs(v.boxes[6]);
  s.SetTweening3dEnabled(v.boxes[7]);
  s.SetRotationOrder(v.order);
}

Values Read(const IMarloObjectProperties& s) {
  return {{s.Enabled(), s.ShowPivot(), s.LockedToPivot(), s.ShowPivotPath(),
           s.ShowPivotPathPoints(), s.LoopEnabled(), s.RotateInWcs(), s.Tweening3dEnabled()},
          s.RotationOrder()};
}

// An object of a case: animated with these values, or not animated.
struct Object {
  bool animated;
  Values values;
};
constexpr Object kPlain = {false, kDefaults};
Object Animated(const Values& v) { return {true, v}; }

class ObjectSectionsSettings : public ObjectSectionsTest {
 protected:
  // Leaves the new boxes selected beside whatever was selected before, since AddObject only adds
  // to the selection. Tests that run several cases follow with SelectOnly; those with a single set
  // of boxes go without. Nothing here tells the section, which need not exist yet.
  std::vector<GUID> Make(const std::vector<Object>& objects) {
    std::vector<GUID> ids;
    for (const Object& o : objects)
      ids.push_back(o.animated ? AddAnimated([&](CMarloSmartObject& h) {
        Write(*h.ObjectProperties(), o.values);
      })
                               : AddUnanimated());
    return ids;
  }
  static Values StoredValues(const GUID& id) {
    return Stored(id, [](CMarloSmartObject& h) { return Read(*h.ObjectProperties()); });
  }

  // The section is not made in a constructor, so a test can set up the selection first; a section
  // added this way fills itself from the selection without a call to UpdateFromSelection. Call
  // this before the helpers below, which use the pointer unchecked.
  Settings& Open() {
    section = &holder.Add(new Settings);
    return *section;
  }
  std::array<int, Settings::kBoxCount> States() {
    std::array<int, Settings::kBoxCount> states{};
    for (int i = 0; i < Settings::kBoxCount; ++i) states[i] = CheckState(*section, Settings::kBoxes[i]);
    return states;
  }
  // CB_GETCURSEL answers CB_ERR, which is -1, when no entry is selected.
  int ShownOrder() {
    return static_cast<int>(Control(*section, Settings::kRotationOrderList).SendMessage(CB_GETCURSEL));
  }
  void ChooseOrder(int order) {
    CWnd& list = Control(*section, Settings::kRotationOrderList);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a person's choice would cause is
    // sent by hand; without it the section would not hear of the change. An order of -1 clears the
    // list's selection.
    list.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(order));
    section->SendMessage(WM_COMMAND, MAKEWPARAM(Settings::kRotationOrderList, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    Pump();
  }

  TestSectionHolder holder;
  Settings* section = nullptr;
};

TEST_F(ObjectSectionsSettings, ShowsCommonValuesMixedStatesAndFallbacks) {
  struct Case {
    const char* what;
    std::vector<Object> objects;
    std::array<int, Settings::kBoxCount> states;
    int order;  // -1: nothing selected in the list
    bool enabled;
  };
  const Case cases[] = {
      {"one animated object with the defaults", {Animated(kDefaults)}, {C, C, C, U, U, U, C, C}, 0,
       true},
      {"looping on and off",
       {Animated(With(5, true)), Animated(With(5, false))},
       {C, C, C, U, U, I, C, C},
       0,
       true},
      {"everything off, order ZYX",
       {Animated({{false, false, false, false, false, false, false, false}, 5})},
       {U, U, U, U, U, U, U, U},
       5,
       true},
      {"orders differ", {Animated(Ordered(1)), Animated(Ordered(3))}, {C, C, C, U, U, U, C, C}, -1,
       true},
      {"an un-animated object's values are not shown",
       {Animated(With(5, true)), kPlain},
       {C, C, C, U, U, C, C, C},
       0,
       true},
      {"only un-animated objects: the core's defaults, disabled",
       {kPlain, kPlain},
       {C, C, C, U, U, U, C, C},
       0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectNone();
    SelectOnly(Make(c.objects));
    if (section == nullptr) Open();
    section->UpdateFromSelection();
    EXPECT_EQ(c.states, States());
    for (int i = 0; i < Settings::kBoxCount; ++i) {
      SCOPED_TRACE(testing::Message() << "box " << Settings::kBoxes[i]);
      // Only a mixed value gets the three-state kind, and it must go again: the row after the
      // looping one expects a plain box at index 5.
      EXPECT_EQ(c.states[i] == I ? static_cast<DWORD>(BS_AUTO3STATE) : static_cast<DWORD>(BS_AUTOCHECKBOX),
                ButtonKind(*section, Settings::kBoxes[i]));
      // Path points follow the path box as well.
      const bool pointsNeedPath = Settings::kBoxes[i] == Settings::kShowPathPointsBox &&
                                  c.states[3] == U;
      // The path box is unchecked in every row, so the points box is expected disabled even where
      // the rest is enabled; checked and mixed paths have their own test below.
      EXPECT_EQ(c.enabled && !pointsNeedPath, IsEnabled(*section, Settings::kBoxes[i]));
    }
    EXPECT_EQ(c.order, ShownOrder());
    EXPECT_EQ(c.enabled, IsEnabled(*section, Settings::kRotationOrderList));
    EXPECT_EQ(c.enabled, IsEnabled(*section, Settings::kRotationOrderGroup));
  }

  // An empty selection unchecks every box and leaves the list as it was.
  ChooseOrder(2);
  SelectNone();
  section->UpdateFromSelection();
  EXPECT_EQ((std::array<int, Settings::kBoxCount>{U, U, U, U, U, U, U, U}), States());
  // 2 is neither the default 0 nor -1, so finding it again shows that the update did not touch the
  // list.
  EXPECT_EQ(2, ShownOrder());
}

TEST_F(ObjectSectionsSettings, PathPointsStayEnabledWhileThePathIsCheckedOrMixed) {
  struct Case {
    std::vector<bool> paths;
    bool enabled;
  };
  const Case cases[] = {{{true}, true}, {{true, false}, true}, {{false}, false}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paths.size() << " objects, first " << c.paths[0]);
    std::vector<Object> objects;
    // Index 3 is the path setting; true beside false makes its box indeterminate, which must
    // enable the points just as checked does.
    for (bool path : c.paths) objects.push_back(Animated(With(3, path)));
    SelectOnly(Make(objects));
    section->UpdateFromSelection();
    EXPECT_EQ(c.enabled, IsEnabled(*section, Settings::kShowPathPointsBox));
  }
}

TEST_F(ObjectSectionsSettings, AClickWritesTheBoxsStateToEveryObjectInOneUndoRecord) {
  struct Case {
    const char* what;
    int box;
    std::vector<Object> objects;
    bool written;
    DWORD kindAfter;
  };
  // Windows steps an auto three-state button from indeterminate to unchecked, so a click on a
  // mixed box writes false to both objects. For agreeing values the click flips them: the path
  // goes from false to true, locked to pivot from true to false. A plain object takes the box's
  // new state like its neighbour.
  const Case cases[] = {
      {"mixed looping: indeterminate counts as off, the box is plain again",
       Settings::kLoopBox,
       {Animated(With(5, true)), Animated(With(5, false))},
       false,
       BS_AUTOCHECKBOX},
      {"an un-animated object is written too",
       Settings::kShowPathBox,
       {Animated(kDefaults), kPlain},
       true,
       BS_AUTOCHECKBOX},
      {"mixed 3-D tweening stays a three-state box",
       Settings::kTweening3dBox,
       {Animated(With(7, true)), Animated(With(7, false))},
       false,
       BS_AUTO3STATE},
      {"locked to pivot", Settings::kLockedToPivotBox, {Animated(kDefaults), kPlain}, false,
       BS_AUTOCHECKBOX},
      {"animation off", Settings::kEnabledBox, {Animated(kDefaults), Animated(kDefaults)}, false,
       BS_AUTOCHECKBOX},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<GUID> ids = Make(c.objects);
    SelectOnly(ids);
    section->UpdateFromSelection();
    std::vector<Values> before;
    for (const GUID& id : ids) before.push_back(StoredValues(id));
    UndoCounter undo(Doc());

    Click(*section, c.box);
    EXPECT_EQ(c.kindAfter, ButtonKind(*section, c.box));
    // Turns the control id into the position With expects. The search has no end test, so a row's
    // box must be one of kBoxes.
    int index = 0;
    while (Settings::kBoxes[index] != c.box) ++index;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "object " << i);
      // The expected values start from each object's own earlier reading: with looping true and
      // false before, only the first object changes, and a disturbed setting elsewhere would show.
      EXPECT_EQ(With(index, c.written, before[i]), StoredValues(ids[i]))
          << "only the clicked setting changes";
    }
    ASSERT_EQ(1, undo.Added());
    EXPECT_EQ(UiText(Settings::kUndoRecordText), undo.Newest());

    ASSERT_TRUE(Doc().Undo());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "undone, object " << i);
      EXPECT_EQ(before[i], StoredValues(ids[i]));
    }
  }
}

TEST_F(ObjectSectionsSettings, AChosenRotationOrderIsWrittenToEveryObject) {
  const std::vector<GUID> ids = Make({Animated(Ordered(1)), Animated(Ordered(3)), kPlain});
  Open();
  ASSERT_EQ(-1, ShownOrder());
  UndoCounter undo(Doc());
  ChooseOrder(4);
  for (const GUID& id : ids) EXPECT_EQ(4, StoredValues(id).order);
  EXPECT_EQ(1, undo.Added());
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(1, StoredValues(ids[0]).order);
  EXPECT_EQ(3, StoredValues(ids[1]).order);

  // Nothing chosen writes nothing.
  undo.Restart();
  // The notification is still sent, with nothing selected, so the section itself has to ignore it.
  ChooseOrder(-1);
  EXPECT_EQ(0, undo.Added());
  // Orders run from 0 to 5, so 6 is the first one refused; the list's id is refused below because
  // it belongs to no box.
  EXPECT_FALSE(Settings::WriteRotationOrder(6));
  EXPECT_FALSE(Settings::WriteBox(Settings::kRotationOrderList, true));
  EXPECT_EQ(0, undo.Added());
}

TEST_F(ObjectSectionsSettings, DefaultsResetTheAnimatedObjectsOnly) {
  // Each value differs from its default, so a setting the reset left out would show in the
  // comparison.
  const Values changed = {{false, false, false, true, true, true, false, false}, 5};
  const std::vector<GUID> ids = Make({Animated(changed), Animated(With(5, true)), kPlain});
  Open();
  UndoCounter undo(Doc());
  EXPECT_TRUE(section->OnButtonClicked(0));
  EXPECT_EQ(kDefaults, StoredValues(ids[0]));
  EXPECT_EQ(kDefaults, StoredValues(ids[1]));
  EXPECT_FALSE(IsAnimated(ids[2])) << "the un-animated object is left alone";
  EXPECT_EQ(1, undo.Added());
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(changed, StoredValues(ids[0]));
}

TEST_F(ObjectSectionsSettings, The3dTweeningBoxHidesWhenItNoLongerFits) {
  Make({Animated(kDefaults)});
  Open();
  struct Case {
    int width;
    bool shown;
  };
  // Returning to the full width after 6 shows that the box comes back. IsVisible reads the
  // control's own WS_VISIBLE bit, so the answer does not depend on whether the parents are
  // visible.
  for (const Case& c : {Case{TestSectionHolder::kWidth, true}, Case{6, false},
                        Case{TestSectionHolder::kWidth, true}}) {
    SCOPED_TRACE(c.width);
    holder.Resize(c.width, TestSectionHolder::kHeight);
    EXPECT_EQ(c.shown, IsVisible(*section, Settings::kTweening3dBox));
    EXPECT_TRUE(IsVisible(*section, Settings::kEnabledBox));
  }
}

TEST_F(ObjectSectionsSettings, IdentityCaptionAndRotationOrders) {
  Open();
  UUID id{};
  section->Uuid(id);
  EXPECT_TRUE(IsEqualGUID(GUID({0x16BF2556, 0xD3A7, 0x4335, {0x99, 0x42, 0x8E, 0xF9, 0x1A, 0xD8,
                                                             0x31, 0xAB}}),
                          id));
  EXPECT_EQ(UiText(Settings::kCaptionText), std::wstring(section->Caption().GetString()));
  EXPECT_EQ(2, section->HeaderButtonCount());
  CWnd& list = Control(*section, Settings::kRotationOrderList);
  // An entry's position is the order number stored in the core, as 5 for ZYX in the rows above, so
  // the sequence matters and not only the count.
  ASSERT_EQ(6, static_cast<int>(list.SendMessage(CB_GETCOUNT)));
  const wchar_t* orders[] = {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"};
  for (int i = 0; i < 6; ++i) {
    wchar_t text[16] = {};
    // CB_GETLBTEXT takes no buffer size, so every entry must fit 16 characters with its
    // terminator.
    list.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(orders[i], text);
  }
}

}  // namespace
