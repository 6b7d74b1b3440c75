// The settings of an animation set over the fixture's "animation" element:
// defaults, writes, the value cache, comparison and copies.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "AnimationXmlFixture.h"
#include "CZVK_XMLNode.h"
#include "model/CMarloProperties.h"

namespace {

using marlo_testing::AnimationXmlBinding;
using marlo_testing::TextHolds;

// A binding with its settings object, as an entity wrapper holds them.
struct BoundProperties {
  // The settings object takes the address of top, so top must stay declared before properties:
  // members are initialised in that order. AddChildRecord then passes the object to top, so a
  // delete of properties here would free it twice.
  explicit BoundProperties(
      AnimationXmlBinding::Skeleton skeleton = AnimationXmlBinding::Skeleton::Default)
      : top(skeleton), properties(new CMarloProperties(&top)) {
    top.AddChildRecord(CQvVukVariant(L"properties"), properties, 0);
  }
  AnimationXmlBinding top;
  CMarloProperties* properties;  // owned by top
};

// A row ties an element name under "properties" to its getter, its setter and the value expected
// when nothing is stored. The tests that loop over the table pick up a new row by themselves, but
// OtherValue must then answer something other than its fallback.
struct IntSetting {
  const char* name;
  const wchar_t* key;
  std::function<int(const CMarloProperties&)> get;
  std::function<void(CMarloProperties&, int)> set;
  int fallback;
};

// Bools go through 0 and 1 so that one table serves all five values.
const IntSetting kSettings[] = {
    {"enabled", L"enabled", [](const CMarloProperties& p) { return int{p.Enabled()}; },
     [](CMarloProperties& p, int v) { p.SetEnabled(v != 0); }, 1},
    {"loop_enabled", L"loop_enabled",
     [](const CMarloProperties& p) { return int{p.LoopEnabled()}; },
     [](CMarloProperties& p, int v) { p.SetLoopEnabled(v != 0); }, 0},
    {"loop_start_tick", L"loop_start_tick",
     [](const CMarloProperties& p) { return p.LoopStartTick(); },
     [](CMarloProperties& p, int v) { p.SetLoopStartTick(v); }, 0},
    {"loop_stop_tick", L"loop_stop_tick",
     [](const CMarloProperties& p) { return p.LoopStopTick(); },
     [](CMarloProperties& p, int v) { p.SetLoopStopTick(v); }, 99},
    {"loops", L"loops", [](const CMarloProperties& p) { return p.Loops(); },
     [](CMarloProperties& p, int v) { p.SetLoops(v); }, 0},
};

// A value other than the default, in the setting's own type.
int OtherValue(const IntSetting& setting) {
  // The CZVKString on the right makes this a comparison of text, not of two pointers. The answers
  // differ from the fallbacks in the table: 0 against 1, 1 against 0, and 50 against 0, 99 and 0.
  if (setting.key == CZVKString(L"enabled")) return 0;
  if (setting.key == CZVKString(L"loop_enabled")) return 1;
  return 50;
}

TEST(PropertiesTest, NewAnimationSetAnswersTheDefaults) {
  // The defaults must come out the same whether the "properties" element is there or not.
  for (auto skeleton :
       {AnimationXmlBinding::Skeleton::Default, AnimationXmlBinding::Skeleton::WithoutProperties}) {
    BoundProperties bound(skeleton);
    for (const IntSetting& setting : kSettings) {
      SCOPED_TRACE(setting.name);
      EXPECT_EQ(setting.fallback, setting.get(*bound.properties));
    }
    EXPECT_TRUE(bound.properties->LoopingAllowed());
    EXPECT_EQ(0, bound.properties->Text().Length());
    EXPECT_EQ(nullptr, bound.properties->EVF(L"anything", nullptr));
  }
}

TEST(PropertiesTest, SettersWriteTheElementTextAndCacheTheValue) {
  for (const IntSetting& setting : kSettings) {
    SCOPED_TRACE(setting.name);
    // A fresh binding for each setting keeps the notice count at exactly one below.
    BoundProperties bound;
    const int value = OtherValue(setting);
    setting.set(*bound.properties, value);
    EXPECT_EQ(value, setting.get(*bound.properties));
    EXPECT_EQ(1, bound.top.Notices());

    // For the row "loops" this looks for properties/loops. Booleans are read back through
    // AsInteger too, so "enabled" set to false must answer 0.
    CZVK_XMLNode* element = bound.top.Animation().NodeAtPath(
        (CZVKString(L"properties/") + setting.key).AsWide(), false);
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(value, element->GetDefaultProperty()->GetValue().AsInteger());

    // Read from the cache: a change behind the object's back is not seen.
    element->GetDefaultProperty()->SetValue(CZVKVariant(7));
    // For a tick, a second read of the element would give 7, while the cache still answers 50.
    EXPECT_EQ(value, setting.get(*bound.properties));
  }
}

TEST(PropertiesTest, ElementsAppearInTheAnimationText) {
  BoundProperties bound;
  bound.properties->SetLoopEnabled(true);
  bound.properties->SetLoopStartTick(5);
  bound.properties->SetLoopStopTick(50);
  bound.properties->SetLoops(3);
  bound.properties->SetText(L"note");
  const CZVKString text = bound.top.Text();
  // No setter was called for "enabled": a fresh binding already holds it as true.
  EXPECT_TRUE(TextHolds(text, L"<enabled>bool:true</enabled>"));
  EXPECT_TRUE(TextHolds(text, L"<loop_enabled>bool:true</loop_enabled>"));
  EXPECT_TRUE(TextHolds(text, L"<loop_start_tick>int:5</loop_start_tick>"));
  EXPECT_TRUE(TextHolds(text, L"<loop_stop_tick>int:50</loop_stop_tick>"));
  EXPECT_TRUE(TextHolds(text, L"<loops>int:3</loops>"));
  EXPECT_TRUE(TextHolds(text, L"<text>string:note</text>"));
  EXPECT_STREQ(L"note", bound.properties->Text().Array());
}

TEST(PropertiesTest, EqualValueIsWrittenAgainWithANotice) {
  BoundProperties bound;
  bound.properties->SetLoops(4);
  bound.properties->SetLoops(4);
  EXPECT_EQ(2, bound.top.Notices());
  // The second write reuses the "loops" element, or there would be three children.
  EXPECT_EQ(2, bound.top.Node(L"properties")->ChildCount());  // "enabled" and "loops"
}

TEST(PropertiesTest, WithoutPropertiesElementNothingIsWrittenOrCached) {
  BoundProperties bound(AnimationXmlBinding::Skeleton::WithoutProperties);
  const CZVKString before = bound.top.Text();
  for (const IntSetting& setting : kSettings) {
    SCOPED_TRACE(setting.name);
    setting.set(*bound.properties, OtherValue(setting));
    // Reading straight after the write shows that the value is not left in the cache either: stop
    // tick 50 is set and 99 still comes back.
    EXPECT_EQ(setting.fallback, setting.get(*bound.properties));
  }
  // With the five settings this makes the sixth write, hence the six notices below.
  bound.properties->SetText(L"lost");
  EXPECT_EQ(0, bound.properties->Text().Length());
  EXPECT_STREQ(before.AsWide(), bound.top.Text().AsWide());
  // The notice is still given.
  EXPECT_EQ(6, bound.top.Notices());
  EXPECT_FALSE(bound.properties->SetValue(L"loops", CZVKVariant(3)));
}

TEST(PropertiesTest, StoredValuesOfOtherTypesAreConverted) {
  BoundProperties bound;
  // Nothing has been read before this Load, so no cached value can hide the new elements. The
  // start tick is spelt with capitals to show that names are matched without regard to case, and
  // its 7 carries no type prefix.
  bound.top.Load(
      L"<animation><properties><Loop_Start_Tick>7</Loop_Start_Tick><enabled>t</enabled>"
      L"<loops>string:12</loops></properties></animation>");
  EXPECT_EQ(7, bound.properties->LoopStartTick());
  EXPECT_TRUE(bound.properties->Enabled());
  EXPECT_EQ(12, bound.properties->Loops());
  // The addresses are compared because a missing key answers a reference to the one shared null
  // variant, not a new object.
  EXPECT_EQ(&NullVariant(), &bound.properties->Value(L"missing"));
}

TEST(PropertiesTest, Comparison) {
  BoundProperties a;
  BoundProperties b;
  EXPECT_TRUE(*a.properties == *b.properties);
  EXPECT_TRUE(*a.properties == *a.properties);

  // Each entry moves one setting off its default, so an operator== that forgets that setting fails
  // at its index.
  const std::function<void(CMarloProperties&)> changes[] = {
      [](CMarloProperties& p) { p.SetEnabled(false); },
      [](CMarloProperties& p) { p.SetLoopEnabled(true); },
      [](CMarloProperties& p) { p.SetLoopStartTick(1); },
      [](CMarloProperties& p) { p.SetLoopStopTick(1); },
      [](CMarloProperties& p) { p.SetLoops(1); },
      [](CMarloProperties& p) { p.SetText(L"different"); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    BoundProperties changed;
    changes[i](*changed.properties);
    EXPECT_FALSE(*a.properties == *changed.properties);
    EXPECT_TRUE(*a.properties != *changed.properties);
  }
}

TEST(PropertiesTest, CopyFromReplacesTheElementAndRefreshesTheCache) {
  BoundProperties target;
  BoundProperties source;
  source.properties->SetLoopStopTick(250);
  source.properties->SetText(L"copied");
  // Read (and cached) before the copy.
  EXPECT_EQ(99, target.properties->LoopStopTick());

  EXPECT_TRUE(target.properties->CopyFrom(*source.properties));
  // A stale cache would still answer 99 here.
  EXPECT_EQ(250, target.properties->LoopStopTick());
  EXPECT_STREQ(L"copied", target.properties->Text().Array());
  EXPECT_TRUE(*target.properties == *source.properties);
  EXPECT_EQ(0, target.top.Notices());

  // Onto itself: true and unchanged.
  const CZVKString before = target.top.Text();
  // With source and target the same object, clearing the target first would lose what is to be
  // copied.
  EXPECT_TRUE(target.properties->CopyFrom(*target.properties));
  EXPECT_STREQ(before.AsWide(), target.top.Text().AsWide());

  BoundProperties missing(AnimationXmlBinding::Skeleton::WithoutProperties);
  // The copy is refused when either side lacks the element, and a refused copy leaves the target's
  // 250 in place.
  EXPECT_FALSE(missing.properties->CopyFrom(*source.properties));
  EXPECT_FALSE(source.properties->CopyFrom(*missing.properties));
  EXPECT_EQ(250, source.properties->LoopStopTick());
}

TEST(PropertiesTest, ForgettingNodesDropsTheCachedValues) {
  BoundProperties bound;
  // These reads put true and 0 in the cache, so that there is something to forget.
  EXPECT_TRUE(bound.properties->Enabled());
  EXPECT_EQ(0, bound.properties->Loops());
  // The element is replaced, as a new modified copy of the host thing would.
  bound.top.Load(
      L"<animation><properties><enabled>bool:false</enabled><loops>int:6</loops></properties>"
      L"</animation>");
  // Forgetting has to follow the Load and come before the next read, otherwise true and 0 could
  // still be answered from the cache.
  bound.top.ForgetNodes();
  EXPECT_FALSE(bound.properties->Enabled());
  EXPECT_EQ(6, bound.properties->Loops());
}

}  // namespace
