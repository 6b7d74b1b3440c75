// The view settings of an animation set over the fixture's "animation"
// element: defaults, the transform-type clamp, comparison and copies.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "AnimationXmlFixture.h"
#include "CZVK_XMLNode.h"
#include "model/CMarloProperties.h"
#include "model/CMarloViewProperties.h"

namespace {

using marlo_testing::AnimationXmlBinding;
using marlo_testing::TextHolds;

// A view's new animation set: an empty "properties" element.
const wchar_t kNewViewSet[] = L"<animation><properties/></animation>";

// Ties a view settings object to a parent binding and loads the given XML, so each test starts
// from its own document and its own notice count. The member order matters: top is declared first,
// so it is already constructed when properties receives its address.
struct BoundViewProperties {
  explicit BoundViewProperties(const wchar_t* xml = kNewViewSet)
      : top(AnimationXmlBinding::Skeleton::WithoutProperties),
        properties(new CMarloViewProperties(&top)) {
    top.AddChildRecord(CQvVukVariant(L"properties"), properties, 0);
    top.Load(xml);
  }
  // As the view handle hands it out: the exported interface.
  Marlo2SDK::IMarloViewProperties& View() const { return *properties; }
  AnimationXmlBinding top;
  CMarloViewProperties* properties;  // owned by top
};

// One row per on/off setting, so the same checks run over them all. The name is narrow text for
// the failure trace, the key is the wide element name used to build a node path, and fallback is
// the value expected while the element is absent.
struct BoolSetting {
  const char* name;
  const wchar_t* key;
  std::function<bool(const CMarloViewProperties&)> get;
  std::function<void(CMarloViewProperties&, bool)> set;
  bool fallback;
};

// Only spherical falls back to true. A test that needs a change therefore writes the opposite of
// fallback, not a fixed true, which would leave spherical at its default.
const BoolSetting kBoolSettings[] = {
    {"enabled", L"enabled", [](const CMarloViewProperties& p) { return p.Enabled(); },
     [](CMarloViewProperties& p, bool v) { p.SetEnabled(v); }, false},
    {"spherical", L"spherical", [](const CMarloViewProperties& p) { return p.Spherical(); },
     [](CMarloViewProperties& p, bool v) { p.SetSpherical(v); }, true},
    {"show_camera_path", L"show_camera_path",
     [](const CMarloViewProperties& p) { return p.ShowCameraPath(); },
     [](CMarloViewProperties& p, bool v) { p.SetShowCameraPath(v); }, false},
    {"show_camera_path_points", L"show_camera_path_points",
     [](const CMarloViewProperties& p) { return p.ShowCameraPathPoints(); },
     [](CMarloViewProperties& p, bool v) { p.SetShowCameraPathPoints(v); }, false},
    {"show_target_path", L"show_target_path",
     [](const CMarloViewProperties& p) { return p.ShowTargetPath(); },
     [](CMarloViewProperties& p, bool v) { p.SetShowTargetPath(v); }, false},
    {"show_target_path_points", L"show_target_path_points",
     [](const CMarloViewProperties& p) { return p.ShowTargetPathPoints(); },
     [](CMarloViewProperties& p, bool v) { p.SetShowTargetPathPoints(v); }, false},
};

TEST(ViewPropertiesTest, NewViewSetAnswersTheViewDefaults) {
  BoundViewProperties bound;
  for (const BoolSetting& setting : kBoolSettings) {
    SCOPED_TRACE(setting.name);
    EXPECT_EQ(setting.fallback, setting.get(*bound.properties));
  }
  // An absent transform type reads as 2, whereas a stored value that is out of range reads as 0.
  // The two cases must stay distinct.
  EXPECT_EQ(2, bound.properties->TransformType());
  EXPECT_FALSE(bound.properties->LoopingAllowed());
  // The common settings keep their own defaults.
  EXPECT_FALSE(bound.properties->LoopEnabled());
  EXPECT_EQ(99, bound.properties->LoopStopTick());
  // Reading defaults must not raise a change notice.
  EXPECT_EQ(0, bound.top.Notices());

  // Through the exported interface, as the view handle hands it out.
  const Marlo2SDK::IMarloViewProperties& view = bound.View();
  EXPECT_FALSE(view.Enabled());
  EXPECT_FALSE(view.LoopingAllowed());
  EXPECT_EQ(2, view.TransformType());
}

TEST(ViewPropertiesTest, SettersWriteEveryCallAndGettersReadTheXml) {
  for (const BoolSetting& setting : kBoolSettings) {
    SCOPED_TRACE(setting.name);
    // A fresh binding for each row keeps the notice count and the child count below independent of
    // the rows before it.
    BoundViewProperties bound;
    const bool value = !setting.fallback;
    setting.set(*bound.properties, value);
    // The second call repeats the same value on purpose: a setter that skipped unchanged values
    // would give one notice here, not two.
    setting.set(*bound.properties, value);
    EXPECT_EQ(2, bound.top.Notices());
    EXPECT_EQ(value, setting.get(*bound.properties));

    // For the spherical row the path is "properties/spherical".
    CZVK_XMLNode* element = bound.top.Node((CZVKString(L"properties/") + setting.key).AsWide());
    ASSERT_NE(nullptr, element);
    // Two writes leave one child, so the second reuses the element that the first created.
    EXPECT_EQ(1, bound.top.Node(L"properties")->ChildCount());
    // Nothing is cached: a change behind the object's back is seen at once.
    element->GetDefaultProperty()->SetValue(CZVKVariant(setting.fallback));
    EXPECT_EQ(setting.fallback, setting.get(*bound.properties));
  }
}

TEST(ViewPropertiesTest, TransformTypeKeepsOneAndTwoOnly) {
  struct Case {
    int set;
    int stored;
  };
  // A value outside the range becomes 0, not the nearest limit: 3 is stored as 0, not as 2, and -1
  // is stored as 0 too.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {5, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    BoundViewProperties bound;
    bound.properties->SetTransformType(c.set);
    // Looking at the XML text shows that the setter itself corrects the value. Checking the getter
    // alone would not, since it also corrects what it reads.
    EXPECT_TRUE(TextHolds(
        bound.top.Text(),
        (L"<transform_type>int:" + std::to_wstring(c.stored) + L"</transform_type>").c_str()));
    EXPECT_EQ(c.stored, bound.properties->TransformType());
  }

  struct Stored {
    const wchar_t* text;
    int read;
  };
  // These values come from the loaded XML and never pass through the setter, so the getter has to
  // do the correction: "int:3" reads as 0. The last row shows that a number stored as a string is
  // converted, so "string:2" reads as 2.
  const Stored stored[] = {{L"int:1", 1}, {L"int:2", 2},  {L"int:3", 0},
                           {L"int:0", 0}, {L"int:-4", 0}, {L"string:2", 2}};
  for (const Stored& s : stored) {
    SCOPED_TRACE(CZVKString(s.text).MakeNarrow());
    // The joined string is a temporary that lives only until the end of this declaration, so the
    // constructor must finish with the pointer before it returns.
    BoundViewProperties bound((CZVKString(L"<animation><properties><transform_type>") + s.text +
                               L"</transform_type></properties></animation>")
                                  .AsWide());
    EXPECT_EQ(s.read, bound.properties->TransformType());
  }
}

TEST(ViewPropertiesTest, WithoutPropertiesElementDefaultsAndNoWrites) {
  BoundViewProperties bound(L"<animation/>");
  bound.properties->SetTransformType(1);
  bound.properties->SetSpherical(false);
  bound.properties->SetEnabled(true);
  EXPECT_EQ(2, bound.properties->TransformType());
  EXPECT_TRUE(bound.properties->Spherical());
  EXPECT_FALSE(bound.properties->Enabled());
  // Each of the three setters still gives its notice although none of them stored anything. A
  // notice is thus no proof of a write.
  EXPECT_EQ(3, bound.top.Notices());
  // Setters must not create the missing parent element.
  EXPECT_EQ(nullptr, bound.top.Node(L"properties"));
}

TEST(ViewPropertiesTest, ComparisonTakesTheViewAndTheCommonKeys) {
  BoundViewProperties a;
  BoundViewProperties b;
  EXPECT_TRUE(a.View() == b.View());
  EXPECT_TRUE(a.View() == a.View());

  // Each entry moves one setting away from its default, for example spherical from true to false
  // or the loop stop from 99 to 50. A key left out of the comparison would make its entry compare
  // equal and fail the test.
  const std::function<void(CMarloViewProperties&)> changes[] = {
      [](CMarloViewProperties& p) { p.SetSpherical(false); },
      [](CMarloViewProperties& p) { p.SetShowCameraPath(true); },
      [](CMarloViewProperties& p) { p.SetShowCameraPathPoints(true); },
      [](CMarloViewProperties& p) { p.SetShowTargetPath(true); },
      [](CMarloViewProperties& p) { p.SetShowTargetPathPoints(true); },
      [](CMarloViewProperties& p) { p.SetTransformType(1); },
      [](CMarloViewProperties& p) { p.SetEnabled(true); },
      // Looping does not apply to views, yet the loop values still count.
      [](CMarloViewProperties& p) { p.SetLoopStopTick(50); },
      [](CMarloViewProperties& p) { p.SetText(L"different"); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    BoundViewProperties changed;
    changes[i](*changed.properties);
    EXPECT_FALSE(a.View() == changed.View());
    // Both directions are checked because the result must not depend on which side is called.
    EXPECT_FALSE(changed.View() == a.View());
    EXPECT_TRUE(a.View() != changed.View());
  }

  // Settings of another kind are never equal to a view's, even with the same
  // element.
  AnimationXmlBinding plainTop;
  auto* plain = new CMarloProperties(&plainTop);
  plainTop.AddChildRecord(CQvVukVariant(L"properties"), plain, 0);
  plainTop.Load(kNewViewSet);
  EXPECT_FALSE(a.View() == *plain);
  EXPECT_TRUE(a.View() != *plain);
}

TEST(ViewPropertiesTest, CopyFromTakesOnlyViewSettings) {
  BoundViewProperties source;
  // All four values differ from the defaults, so a setting that was not copied shows up in the
  // target.
  source.properties->SetTransformType(1);
  source.properties->SetShowTargetPath(true);
  source.properties->SetLoopStopTick(250);
  source.properties->SetEnabled(true);

  BoundViewProperties target;
  // Read (and cached by the common part) before the copy.
  EXPECT_EQ(99, target.properties->LoopStopTick());
  EXPECT_TRUE(target.View().CopyFrom(source.View()));
  EXPECT_EQ(1, target.properties->TransformType());
  EXPECT_TRUE(target.properties->ShowTargetPath());
  EXPECT_TRUE(target.properties->Enabled());
  // The 99 read earlier must not survive the copy, so copying has to drop the cached value as well
  // as replace the XML.
  EXPECT_EQ(250, target.properties->LoopStopTick());
  EXPECT_TRUE(target.View() == source.View());
  // Unlike the setters, a copy raises no notice on the target.
  EXPECT_EQ(0, target.top.Notices());

  const CZVKString before = target.top.Text();
  // Copying onto itself succeeds and must not empty the element while reading from it.
  EXPECT_TRUE(target.View().CopyFrom(target.View()));
  EXPECT_STREQ(before.AsWide(), target.top.Text().AsWide());

  // Another kind: refused, and this set keeps its view keys.
  AnimationXmlBinding plainTop;
  auto* plain = new CMarloProperties(&plainTop);
  plainTop.AddChildRecord(CQvVukVariant(L"properties"), plain, 0);
  plain->SetLoops(4);
  EXPECT_FALSE(target.properties->CopyFrom(*plain));
  EXPECT_STREQ(before.AsWide(), target.top.Text().AsWide());
  EXPECT_EQ(1, target.properties->TransformType());

  // A missing "properties" element on either side makes the copy fail.
  BoundViewProperties missing(L"<animation/>");
  EXPECT_FALSE(missing.View().CopyFrom(source.View()));
  EXPECT_FALSE(source.View().CopyFrom(missing.View()));
  // The refused copy left the source alone: it still reads 1, not the default 2.
  EXPECT_EQ(1, source.properties->TransformType());
}

}  // namespace
