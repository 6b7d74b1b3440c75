// The tweening settings of a keyframe parameter over a "tweening" element:
// defaults, storage under their keys, comparison and copies, and the tangent
// generators made from them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwctype>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloApp.h"
#include "CZVK_XMLNode.h"
#include "IMarloAppSettings.h"
#include "base/MarloXmlElements.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"

namespace {

using marlo_testing::TextHolds;
using PointTweening = CMarloKeyframeParameter3DPointTweening;
using RealTweening = CMarloKeyframeParameterRealNumberTweening;

// A parameter as the settings see it: it answers its "tweening" element and
// counts the modification notices. It can also behave like an entity wrapper
// that swaps in a working copy of the XML on the first notice and makes the
// bindings below forget their nodes.
class ParameterBinding : public CMarloUserDataXmlImpl {
 public:
  explicit ParameterBinding(bool withTweening = true)
      : m_element(CZVKString(L"parameter")), m_copy(CZVKString(L"parameter")) {
    if (withTweening) m_element.NodeAtPath(L"tweening", true);
  }

  CQvVukVariant Key(int) const override { return CQvVukVariant(L"parameter"); }
  // The key and the index are ignored, because the settings are the one child a parameter has
  // here. The search starts from m_current, so once the working copy has been swapped in, the same
  // call leads to the "tweening" element of the copy.
  CZVK_XMLNode* FindChildNode(const CQvVukVariant&, int) override {
    return m_current->GetNamedChild(L"tweening");
  }
  // Each notice is counted, but the swap happens at most once. The test against m_copy stops a
  // second notice from copying m_element over the working copy again, which would wipe out what
  // the setters had stored there since the first one.
  void NotifyModification() override {
    ++m_notices;
    if (m_copyOnNotice && m_current != &m_copy) {
      // The order matters: the copy is filled first, then made current, and the bindings forget
      // their nodes last. A binding that looks its node up again after that finds the one in the
      // copy, so the write that follows the notice lands there.
      m_copy.CopyFrom(m_element);
      m_current = &m_copy;
      ForgetNodes();
    }
  }

  // Settings bound to this parameter, owned by it as a parameter owns them.
  template <class Tweening>
  Tweening& Add() {
    // AddChildRecord hands the object to the parameter, so callers get a reference and must not
    // delete it. The reference is good for as long as the ParameterBinding lives.
    auto* tweening = new Tweening(this);
    AddChildRecord(CQvVukVariant(0), tweening, 0);
    return *tweening;
  }

  // Replaces the parameter element by the element of the XML text.
  void Load(const wchar_t* xml) {
    // A fatal assertion leaves just the function it stands in, so on bad XML Load returns early
    // with the failure recorded and the calling test runs on. ASSERT macros also need a function
    // that returns void, so Load cannot answer a value.
    ASSERT_GT(m_element.ReadFromStream(xml), 0) << "bad test XML";
    // Reading replaces the children of m_element, so a node that a binding looked up earlier may
    // be gone. Forgetting the nodes makes the next getter search the new tree.
    ForgetNodes();
  }
  // This arms the swap and changes nothing yet: the next notice makes the copy. A test can
  // therefore let the settings look at the original element first and ask for the copy afterwards.
  void CopyOnNotice() { m_copyOnNotice = true; }

  // Text writes out whichever element is current, OriginalText always the first one. They agree
  // until a notice swaps in the copy; from then on OriginalText shows whether a write went astray
  // into the old XML.
  CZVKString Text() const { return m_current->WriteToString(false); }
  CZVKString OriginalText() const { return m_element.WriteToString(false); }
  int Notices() const { return m_notices; }

 private:
  CZVK_XMLNode m_element;
  CZVK_XMLNode m_copy;
  // The pointer aims at a member of this same object, so a binding has to stay where it was built.
  // BoundTweening does that by constructing it in place as a member.
  CZVK_XMLNode* m_current = &m_element;
  bool m_copyOnNotice = false;
  int m_notices = 0;
};

// Holds a parameter and its settings together, so that a test gets a complete pair in one line and
// both go away together at the end of the scope.
template <class Tweening>
struct BoundTweening {
  // Members are initialised in the order of their declaration, so parameter must stay declared
  // before tweening: the reference is bound to what parameter.Add returns.
  explicit BoundTweening(bool withTweening = true)
      : parameter(withTweening), tweening(parameter.Add<Tweening>()) {}
  ParameterBinding parameter;
  Tweening& tweening;  // owned by parameter
};

// One setting: how to give it a value other than its default, the element text
// that value is stored as, and checks for both values.
template <class Tweening>
struct SettingCase {
  // Also serves as the identity of a setting: tests tell two cases of the same list apart by
  // comparing these pointers, not the characters.
  const wchar_t* key;
  std::function<void(Tweening&)> setOther;
  const wchar_t* storedText;
  std::function<bool(const Tweening&)> isDefault;
  std::function<bool(const Tweening&)> isOther;
};

// The default tangent kind as long as the user has not chosen another.
constexpr int kDefaultKind = 2;
// The components can be held exactly in binary, so they compare equal with == after going through
// text. The stored form in Vector below spells out the same numbers, "0.5,-1,2", so the two have
// to be changed together.
const XG_3dVector kOtherVector(0.5, -1.0, 2.0);

// The member pointers are captured by value, since the returned case outlives this call. With true
// as the default, false is the sole other value, so isOther is simply the negation of isDefault.
template <class T>
SettingCase<T> Bool(const wchar_t* key, bool (T::*get)() const, void (T::*set)(bool)) {
  // Every bool setting defaults to true.
  return {key, [set](T& t) { (t.*set)(false); }, L"bool:false",
          [get](const T& t) { return (t.*get)(); }, [get](const T& t) { return !(t.*get)(); }};
}

// Builds the case of a number that is 0.0 when nothing is stored. 0.25 is a power of two, so it is
// written out in a few digits and read back as exactly the same double, which lets the check use
// ==.
template <class T>
SettingCase<T> Double(const wchar_t* key, double (T::*get)() const, void (T::*set)(double)) {
  return {key, [set](T& t) { (t.*set)(0.25); }, L"double:0.25",
          [get](const T& t) { return (t.*get)() == 0.0; },
          [get](const T& t) { return (t.*get)() == 0.25; }};
}

// The fallback is a parameter because the default differs by side: incoming vectors start as (-1,
// 0, 0) and outgoing ones as (1, 0, 0). It is captured by value, as the argument is gone when the
// check runs.
template <class T>
SettingCase<T> Vector(const wchar_t* key, XG_3dVector (T::*get)() const,
                      void (T::*set)(const XG_3dVector&), XG_3dVector fallback) {
  return {key, [set](T& t) { (t.*set)(kOtherVector); }, L"3da:0.5,-1,2",
          [get, fallback](const T& t) { return (t.*get)() == fallback; },
          [get](const T& t) { return (t.*get)() == kOtherVector; }};
}

// The setter takes a number but the XML holds a name, here 3 and "kb_spline". The default is not a
// fixed value of the settings: it comes from the application setting, so isDefault holds while
// that setting is kDefaultKind.
template <class T>
SettingCase<T> Kind(const wchar_t* key, int (T::*get)() const, void (T::*set)(int)) {
  return {key, [set](T& t) { (t.*set)(3); }, L"string:kb_spline",
          [get](const T& t) { return (t.*get)() == kDefaultKind; },
          [get](const T& t) { return (t.*get)() == 3; }};
}

// The incoming default points backwards. A real number key turns its incoming vector round when it
// makes a generator, giving (1, 0, 0), while a key on a path uses the vector as it is stored; the
// generator tables below rely on both.
const XG_3dVector kIncomingDefault(-1.0, 0.0, 0.0);
const XG_3dVector kOutgoingDefault(1.0, 0.0, 0.0);

// Declared without a body on purpose: a tweening class added to the typed tests without a list of
// its own settings fails to compile instead of passing with nothing checked.
template <class Tweening>
struct Settings;

template <>
struct Settings<RealTweening> {
  using T = RealTweening;
  // Fifteen settings, and the size of this list is itself an expected value: tests compare it with
  // the number of notices. A new setting belongs here and in realKeys of the one-walk test, which
  // keeps its own list of names. The order is free, but tests use the first and the last entry as
  // samples.
  static std::vector<SettingCase<T>> All() {
    return {
        Bool<T>(L"match_input_output", &T::MatchInputOutput, &T::SetMatchInputOutput),
        Bool<T>(L"match_ease_in_out", &T::MatchEaseInOut, &T::SetMatchEaseInOut),
        Kind<T>(L"incoming_tangent_type", &T::IncomingTangentType, &T::SetIncomingTangentType),
        Double<T>(L"input_tension", &T::InputTension, &T::SetInputTension),
        Double<T>(L"input_bias", &T::InputBias, &T::SetInputBias),
        Double<T>(L"input_continuity", &T::InputContinuity, &T::SetInputContinuity),
        Vector<T>(L"incoming_tangent", &T::IncomingTangent, &T::SetIncomingTangent,
                  kIncomingDefault),
        Double<T>(L"ease_in", &T::EaseIn, &T::SetEaseIn),
        Kind<T>(L"outgoing_tangent_type", &T::OutgoingTangentType, &T::SetOutgoingTangentType),
        Double<T>(L"output_tension", &T::OutputTension, &T::SetOutputTension),
        Double<T>(L"output_bias", &T::OutputBias, &T::SetOutputBias),
        Double<T>(L"output_continuity", &T::OutputContinuity, &T::SetOutputContinuity),
        Vector<T>(L"outgoing_tangent", &T::OutgoingTangent, &T::SetOutgoingTangent,
                  kOutgoingDefault),
        Double<T>(L"ease_out", &T::EaseOut, &T::SetEaseOut),
        Bool<T>(L"auto_threshold", &T::AutoThreshold, &T::SetAutoThreshold),
    };
  }
};

template <>
struct Settings<PointTweening> {
  using T = PointTweening;
  // Twenty-six settings: one group for the path through space and one for the travel along it,
  // plus "auto_threshold", the one key that the real number settings use too. pointKeys in the
  // one-walk test repeats these names and has to grow with them.
  static std::vector<SettingCase<T>> All() {
    return {
        Bool<T>(L"match_curve_path_input_output", &T::MatchCurvePathInputOutput,
                &T::SetMatchCurvePathInputOutput),
        Kind<T>(L"incoming_curve_path_tangent_type", &T::IncomingCurvePathTangentType,
                &T::SetIncomingCurvePathTangentType),
        Double<T>(L"curve_path_input_tension", &T::CurvePathInputTension,
                  &T::SetCurvePathInputTension),
        Double<T>(L"curve_path_input_bias", &T::CurvePathInputBias, &T::SetCurvePathInputBias),
        Double<T>(L"curve_path_input_continuity", &T::CurvePathInputContinuity,
                  &T::SetCurvePathInputContinuity),
        Vector<T>(L"curve_path_incoming_tangent", &T::CurvePathIncomingTangent,
                  &T::SetCurvePathIncomingTangent, kIncomingDefault),
        Kind<T>(L"outgoing_curve_path_tangent_type", &T::OutgoingCurvePathTangentType,
                &T::SetOutgoingCurvePathTangentType),
        Double<T>(L"curve_path_output_tension", &T::CurvePathOutputTension,
                  &T::SetCurvePathOutputTension),
        Double<T>(L"curve_path_output_bias", &T::CurvePathOutputBias, &T::SetCurvePathOutputBias),
        Double<T>(L"curve_path_output_continuity", &T::CurvePathOutputContinuity,
                  &T::SetCurvePathOutputContinuity),
        Vector<T>(L"curve_path_outgoing_tangent", &T::CurvePathOutgoingTangent,
                  &T::SetCurvePathOutgoingTangent, kOutgoingDefault),
        Bool<T>(L"match_travel_input_output", &T::MatchTravelInputOutput,
                &T::SetMatchTravelInputOutput),
        Bool<T>(L"match_travel_ease_in_out", &T::MatchTravelEaseInOut, &T::SetMatchTravelEaseInOut),
        Kind<T>(L"incoming_travel_tangent_type", &T::IncomingTravelTangentType,
                &T::SetIncomingTravelTangentType),
        Double<T>(L"travel_input_tension", &T::TravelInputTension, &T::SetTravelInputTension),
        Double<T>(L"travel_input_bias", &T::TravelInputBias, &T::SetTravelInputBias),
        Double<T>(L"travel_input_continuity", &T::TravelInputContinuity,
                  &T::SetTravelInputContinuity),
        Vector<T>(L"travel_incoming_tangent", &T::TravelIncomingTangent,
                  &T::SetTravelIncomingTangent, kIncomingDefault),
        Double<T>(L"travel_ease_in", &T::TravelEaseIn, &T::SetTravelEaseIn),
        Kind<T>(L"outgoing_travel_tangent_type", &T::OutgoingTravelTangentType,
                &T::SetOutgoingTravelTangentType),
        Double<T>(L"travel_output_tension", &T::TravelOutputTension, &T::SetTravelOutputTension),
        Double<T>(L"travel_output_bias", &T::TravelOutputBias, &T::SetTravelOutputBias),
        Double<T>(L"travel_output_continuity", &T::TravelOutputContinuity,
                  &T::SetTravelOutputContinuity),
        Vector<T>(L"travel_outgoing_tangent", &T::TravelOutgoingTangent,
                  &T::SetTravelOutgoingTangent, kOutgoingDefault),
        Double<T>(L"travel_ease_out", &T::TravelEaseOut, &T::SetTravelEaseOut),
        Bool<T>(L"auto_threshold", &T::AutoThreshold, &T::SetAutoThreshold),
    };
  }
};

// Returning std::string copies the characters before the temporary CZVKString is destroyed, so the
// result can be handed to SCOPED_TRACE without a lifetime to watch.
std::string Narrow(const wchar_t* text) { return CZVKString(text).MakeNarrow(); }

// Empty, because the typed tests build their own BoundTweening wherever they need a fresh one.
// GoogleTest runs each TYPED_TEST once per class of the list below, with that class as TypeParam.
template <class Tweening>
class TweeningSettingsTest : public ::testing::Test {};

using TweeningClasses = ::testing::Types<RealTweening, PointTweening>;
TYPED_TEST_SUITE(TweeningSettingsTest, TweeningClasses);

TYPED_TEST(TweeningSettingsTest, FreshSettingsAnswerTheDefaults) {
  // The defaults must not depend on the element being there: a missing "tweening" element reads
  // the same as an empty one.
  for (bool withTweening : {true, false}) {
    SCOPED_TRACE(withTweening ? "with a tweening element" : "without a tweening element");
    BoundTweening<TypeParam> bound(withTweening);
    for (const auto& setting : Settings<TypeParam>::All()) {
      SCOPED_TRACE(Narrow(setting.key));
      EXPECT_TRUE(setting.isDefault(bound.tweening));
    }
    EXPECT_EQ(nullptr, bound.tweening.EVF(L"anything", nullptr));
    // Reading must not count as a modification. A getter that sent a notice would make an entity
    // wrapper create a working copy just because someone looked at the settings.
    EXPECT_EQ(0, bound.parameter.Notices());
  }
}

// Each setter writes only its own key, and each getter reads only it.
TYPED_TEST(TweeningSettingsTest, EverySettingIsStoredUnderItsOwnKey) {
  const auto all = Settings<TypeParam>::All();
  for (const auto& setting : all) {
    SCOPED_TRACE(Narrow(setting.key));
    // Bound anew for each setting, so that the text holds a single key and the notice count below
    // is exactly one.
    BoundTweening<TypeParam> bound;
    setting.setOther(bound.tweening);
    const CZVKString key(setting.key);
    const CZVKString expected = CZVKString(L"<parameter><tweening><") + key + L">" +
                                setting.storedText + L"</" + key + L"></tweening></parameter>";
    EXPECT_STREQ(expected.MakeNarrow(), bound.parameter.Text().MakeNarrow());
    EXPECT_EQ(1, bound.parameter.Notices());
    EXPECT_TRUE(setting.isOther(bound.tweening));
    for (const auto& other : all) {
      // Comparing pointers is enough, since both cases come from the same vector and share the
      // literal when they are the same entry.
      if (other.key == setting.key) continue;
      SCOPED_TRACE(Narrow(other.key));
      EXPECT_TRUE(other.isDefault(bound.tweening));
    }
  }
}

TYPED_TEST(TweeningSettingsTest, WithoutTweeningElementSettersNotifyButWriteNothing) {
  BoundTweening<TypeParam> bound(false);
  const auto all = Settings<TypeParam>::All();
  for (const auto& setting : all) setting.setOther(bound.tweening);
  // The notice does not depend on the write: one arrives per setter call, 15 for real number
  // settings and 26 for point settings, although there is no element to store in.
  EXPECT_EQ(static_cast<int>(all.size()), bound.parameter.Notices());
  // A setter does not create the "tweening" element. Making it is left to whoever owns the
  // parameter.
  EXPECT_STREQ("<parameter/>", bound.parameter.Text().MakeNarrow());
  for (const auto& setting : all) {
    SCOPED_TRACE(Narrow(setting.key));
    EXPECT_TRUE(setting.isDefault(bound.tweening));
  }
}

// A write must land in the working copy that the notice swaps in, not in the
// XML the settings had looked at before.
TYPED_TEST(TweeningSettingsTest, WritesLandInTheCopyMadeOnTheNotice) {
  BoundTweening<TypeParam> bound;
  const auto all = Settings<TypeParam>::All();
  ASSERT_TRUE(all.front().isDefault(bound.tweening));  // caches the original element
  // Armed after the read above, so the settings already know the original element when the notice
  // comes. A setter that fetched its element before notifying would write into that old one, and
  // the original text checked below would no longer be empty.
  bound.parameter.CopyOnNotice();
  all.front().setOther(bound.tweening);
  EXPECT_STREQ("<parameter><tweening/></parameter>", bound.parameter.OriginalText().MakeNarrow());
  EXPECT_TRUE(TextHolds(bound.parameter.Text(), all.front().storedText));
  EXPECT_TRUE(all.front().isOther(bound.tweening));
}

// The getters read every setting in one walk, which the setters keep: each
// getter must still see what the setters before it stored, in the working
// copy where the notice made one.
TYPED_TEST(TweeningSettingsTest, GettersBetweenSettersSeeEveryWrite) {
  for (bool copyOnNotice : {false, true}) {
    SCOPED_TRACE(copyOnNotice ? "copy on the notice" : "written in place");
    BoundTweening<TypeParam> bound;
    const auto all = Settings<TypeParam>::All();
    // Reading everything first fills the values the getters keep, so that the writes below have
    // something out of date to correct. Without this step the first getter after a write would
    // read the element afresh and prove little.
    for (const auto& setting : all) ASSERT_TRUE(setting.isDefault(bound.tweening));
    if (copyOnNotice) bound.parameter.CopyOnNotice();
    for (std::size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(Narrow(all[i].key));
      all[i].setOther(bound.tweening);
      for (std::size_t j = 0; j < all.size(); ++j) {
        SCOPED_TRACE(Narrow(all[j].key));
        // After the setter of entry i, entries 0 to i answer their other value and the later ones
        // still their default. With i = 2, for example, the first three are changed and the fourth
        // is not. This catches a setter that updates the element but not the kept values, and one
        // that disturbs a neighbour.
        EXPECT_TRUE(j <= i ? all[j].isOther(bound.tweening) : all[j].isDefault(bound.tweening));
      }
    }
    EXPECT_TRUE(TextHolds(bound.parameter.Text(), all.back().storedText));
  }
}

// A setter that finds its setting holding the value already changes nothing,
// element and text alike, and the getters still read it; a setting changed
// past the handles in the meantime is written again.
TYPED_TEST(TweeningSettingsTest, ASettingSetAgainAsItIsHeldChangesNothing) {
  BoundTweening<TypeParam> bound;
  const auto all = Settings<TypeParam>::All();
  for (const auto& setting : all) {
    SCOPED_TRACE(Narrow(setting.key));
    setting.setOther(bound.tweening);
    const CZVK_XMLNode* element = bound.tweening.ChildNode(0);
    ASSERT_NE(nullptr, element);
    // The generation moves when the element changes, so an equal number before and after the
    // second call shows that the setter left the tree alone rather than writing the same text over
    // it.
    const std::uint64_t generation = element->Generation();
    const CZVKString text = bound.parameter.Text();
    setting.setOther(bound.tweening);
    EXPECT_EQ(generation, element->Generation());
    EXPECT_STREQ(text.AsWide(), bound.parameter.Text().AsWide());
    EXPECT_TRUE(setting.isOther(bound.tweening));
    // The stored text replaced in the XML: the setter writes its value again.
    element->GetNamedChild(setting.key)->GetDefaultProperty()->SetValue(CZVKVariant(L"x7"));
    // Taken again after the text was replaced, because the replacement itself moves the
    // generation. Compared with the earlier number, the check below would pass even if the setter
    // did nothing.
    const std::uint64_t replaced = element->Generation();
    setting.setOther(bound.tweening);
    EXPECT_NE(replaced, element->Generation());
    EXPECT_TRUE(setting.isOther(bound.tweening));
    // The text is back to what it was before the replacement: the setter went by what the element
    // holds now, not by the value it last stored, and reused the element instead of appending a
    // second one.
    EXPECT_STREQ(text.AsWide(), bound.parameter.Text().AsWide());
  }
  // The settings pile up in one element over the loop, so this last pass shows that no later step
  // damaged an earlier setting.
  for (const auto& setting : all) EXPECT_TRUE(setting.isOther(bound.tweening));
}

TYPED_TEST(TweeningSettingsTest, OneDifferingSettingMakesThemUnequalUntilCopied) {
  for (const auto& setting : Settings<TypeParam>::All()) {
    SCOPED_TRACE(Narrow(setting.key));
    BoundTweening<TypeParam> target;
    BoundTweening<TypeParam> source;
    // Two fresh sets have to be equal first; otherwise the inequality after the change would say
    // nothing about the changed setting.
    ASSERT_TRUE(target.tweening == source.tweening);
    setting.setOther(source.tweening);
    EXPECT_FALSE(target.tweening == source.tweening);
    EXPECT_TRUE(target.tweening != source.tweening);
    // Asked from both sides, since each operator reads one set as its own and the other as its
    // argument.
    EXPECT_TRUE(source.tweening != target.tweening);

    EXPECT_TRUE(target.tweening.CopyFrom(source.tweening));
    EXPECT_TRUE(setting.isOther(target.tweening));
    EXPECT_TRUE(target.tweening == source.tweening);
    EXPECT_FALSE(target.tweening != source.tweening);
  }
}

TYPED_TEST(TweeningSettingsTest, ItselfIsEqualButNoCopySource) {
  BoundTweening<TypeParam> bound;
  Settings<TypeParam>::All().front().setOther(bound.tweening);
  // Counted after the setter above, whose own notice is included, so the last check sees just what
  // the comparisons and the refused copy add: nothing.
  const int notices = bound.parameter.Notices();
  EXPECT_TRUE(bound.tweening == bound.tweening);
  EXPECT_FALSE(bound.tweening != bound.tweening);
  // A copy from itself is refused with false before any notice goes out, so an entity wrapper
  // makes no working copy for it.
  EXPECT_FALSE(bound.tweening.CopyFrom(bound.tweening));
  EXPECT_EQ(notices, bound.parameter.Notices());
}

TYPED_TEST(TweeningSettingsTest, StoredDefaultsEqualMissingOnes) {
  BoundTweening<TypeParam> stored;
  BoundTweening<TypeParam> missing;
  BoundTweening<TypeParam> fresh;
  // Copying from settings that store nothing writes every default out.
  ASSERT_TRUE(stored.tweening.CopyFrom(fresh.tweening));
  // The copy writes each setting through a notice of its own, whether or not the value differs
  // from what the target already answers: 15 or 26 in all.
  EXPECT_EQ(static_cast<int>(Settings<TypeParam>::All().size()), stored.parameter.Notices());
  // Equality goes by the values the getters answer, not by what is in the XML. A stored tangent
  // kind is fixed while a missing one follows the application setting, so the two stay equal as
  // long as that setting does not change in between.
  EXPECT_TRUE(stored.tweening == missing.tweening);
}

TEST(KeyframeTweeningTest, SettingsOfTheOtherClassNeverCompareOrCopy) {
  BoundTweening<RealTweening> real;
  BoundTweening<PointTweening> point;
  EXPECT_EQ(Marlo2SDK::IMarloKeyframeParameterTweening::RealNumber, real.tweening.TweeningType());
  EXPECT_EQ(Marlo2SDK::IMarloKeyframeParameterTweening::Point3d, point.tweening.TweeningType());
  // As callers hold them: through the common interface.
  Marlo2SDK::IMarloKeyframeParameterTweening& a = real.tweening;
  Marlo2SDK::IMarloKeyframeParameterTweening& b = point.tweening;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(b == a);
  EXPECT_TRUE(b != a);
  // A refused copy reports false and sends no notice, so neither parameter is touched. Callers
  // holding the common interface can try a copy without asking for the type first.
  EXPECT_FALSE(a.CopyFrom(b));
  EXPECT_FALSE(b.CopyFrom(a));
  EXPECT_EQ(0, real.parameter.Notices());
  EXPECT_EQ(0, point.parameter.Notices());
}

// By the rules of floating point a NaN is unequal to itself, so two sets that were given the same
// NaN still differ. In a vector one such component is enough.
TEST(KeyframeTweeningTest, NotANumberNeverCompares) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  BoundTweening<RealTweening> a;
  BoundTweening<RealTweening> b;
  a.tweening.SetInputBias(nan);
  b.tweening.SetInputBias(nan);
  EXPECT_TRUE(a.tweening != b.tweening);

  BoundTweening<PointTweening> c;
  BoundTweening<PointTweening> d;
  c.tweening.SetTravelIncomingTangent(XG_3dVector(nan, 0.0, 0.0));
  d.tweening.SetTravelIncomingTangent(XG_3dVector(nan, 0.0, 0.0));
  EXPECT_TRUE(c.tweening != d.tweening);
}

TEST(KeyframeTweeningTest, TangentKindsAreStoredByName) {
  struct Case {
    int kind;
    const char* stored;
    int readBack;
  };
  // Kinds 1 to 5 have names. Any other number is stored as "unknown" and reads back as 0: 7 goes
  // in, 0 comes out. That is not the same as storing nothing, since a missing kind answers the
  // application's default.
  const Case cases[] = {
      {1, "<incoming_tangent_type>string:linear</incoming_tangent_type>", 1},
      {2, "<incoming_tangent_type>string:cardinal_spline</incoming_tangent_type>", 2},
      {3, "<incoming_tangent_type>string:kb_spline</incoming_tangent_type>", 3},
      {4, "<incoming_tangent_type>string:custom</incoming_tangent_type>", 4},
      {5, "<incoming_tangent_type>string:step</incoming_tangent_type>", 5},
      {7, "<incoming_tangent_type>string:unknown</incoming_tangent_type>", 0},
      {0, "<incoming_tangent_type>string:unknown</incoming_tangent_type>", 0},
      {-1, "<incoming_tangent_type>string:unknown</incoming_tangent_type>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    BoundTweening<RealTweening> bound;
    bound.tweening.SetIncomingTangentType(c.kind);
    const std::string text = bound.parameter.Text().MakeNarrow();
    EXPECT_NE(std::string::npos, text.find(c.stored)) << text;
    EXPECT_EQ(c.readBack, bound.tweening.IncomingTangentType());
  }
}

TEST(KeyframeTweeningTest, StoredSettingsAreReadIgnoringCaseFirstMatchFirst) {
  BoundTweening<RealTweening> bound;
  bound.parameter.Load(
      L"<parameter><tweening>"
      L"<Incoming_Tangent_Type>string:STEP</Incoming_Tangent_Type>"
      L"<incoming_tangent_type>string:linear</incoming_tangent_type>"
      L"<INPUT_TENSION>double:0.75</INPUT_TENSION>"
      L"<outgoing_tangent_type>string:spline</outgoing_tangent_type>"
      L"<ease_in/>"
      L"</tweening></parameter>");
  // Two elements match when letter case is ignored. The first in document order wins, so the
  // answer is 5 for "STEP" and not 1 for "linear"; the stored name is read without regard to case
  // as well.
  EXPECT_EQ(5, bound.tweening.IncomingTangentType());
  EXPECT_EQ(0.75, bound.tweening.InputTension());
  EXPECT_EQ(0, bound.tweening.OutgoingTangentType());  // a name that is not known
  // An element that is there but empty reads as the default, just as a missing one does.
  EXPECT_EQ(0.0, bound.tweening.EaseIn());

  // A write goes to the first match too; nothing is appended.
  bound.tweening.SetIncomingTangentType(3);
  bound.tweening.SetInputTension(0.5);
  EXPECT_EQ(3, bound.tweening.IncomingTangentType());
  EXPECT_EQ(0.5, bound.tweening.InputTension());
  const CZVKString text = bound.parameter.Text();
  // The write replaces the text and leaves the tag as it was spelled. The second element of the
  // same key keeps "linear", where it stays hidden behind the first.
  EXPECT_TRUE(TextHolds(text, L"<Incoming_Tangent_Type>string:kb_spline</Incoming_Tangent_Type>"));
  EXPECT_TRUE(TextHolds(text, L"<incoming_tangent_type>string:linear</incoming_tangent_type>"));
  EXPECT_TRUE(TextHolds(text, L"<INPUT_TENSION>double:0.5</INPUT_TENSION>"));
  // A lower-case tag would mean that the setter had missed INPUT_TENSION and appended an element
  // of its own.
  EXPECT_FALSE(TextHolds(text, L"<input_tension>"));
}

TEST(KeyframeTweeningTest, SettingsReadTogetherFollowTheElement) {
  BoundTweening<PointTweening> bound;
  bound.parameter.Load(
      L"<parameter><tweening>"
      L"<travel_input_tension>double:0.25</travel_input_tension>"
      L"<travel_ease_in>double:0.5</travel_ease_in>"
      L"</tweening></parameter>");
  // The first getter reads the settings together, so the later changes to the element have to
  // invalidate values that are already kept, including those of keys that were missing at the
  // time.
  EXPECT_EQ(0.25, bound.tweening.TravelInputTension());
  EXPECT_EQ(0.5, bound.tweening.TravelEaseIn());
  EXPECT_EQ(0.0, bound.tweening.CurvePathInputBias());
  // Changed in the element, not through the settings: read anew.
  CZVK_XMLNode* element = bound.parameter.FindChildNode(CQvVukVariant(0), 0);
  ASSERT_NE(nullptr, element);
  SetElementText(*element->GetNamedChild(L"travel_ease_in"), CZVKVariant(0.75));
  EXPECT_EQ(0.75, bound.tweening.TravelEaseIn());
  auto* bias = new CZVK_XMLNode(CZVKString(L"curve_path_input_bias"));
  // The new element is attached while still empty and gets its text afterwards. The settings must
  // therefore notice a change inside a child and not just a child being added.
  element->AttachChildNode(bias);
  SetElementText(*bias, CZVKVariant(-0.5));
  EXPECT_EQ(-0.5, bound.tweening.CurvePathInputBias());
  // The setting nobody touched must survive the new reading.
  EXPECT_EQ(0.25, bound.tweening.TravelInputTension());
}

// Restores the user's tangent kind when a test has changed it.
class TangentKindRestorer {
 public:
  // The initialisers run in the order of the member declarations, and m_saved is read through
  // m_settings, so m_settings has to stay declared first.
  TangentKindRestorer()
      : m_settings(Marlo2SDK::MarloApp().AppSettings()), m_saved(m_settings->TweenTangentType()) {}
  // Restoring in the destructor covers a test that ends early on a fatal assertion. The setting is
  // shared by the whole process, and other tests here expect the default kind to be 2.
  ~TangentKindRestorer() { m_settings->SetTweenTangentType(m_saved); }

 private:
  Marlo2SDK::IMarloAppSettings* m_settings;
  int m_saved;
};

TEST(KeyframeTweeningTest, MissingTangentKindsFollowTheApplicationSetting) {
  TangentKindRestorer restorer;
  BoundTweening<RealTweening> real;
  BoundTweening<PointTweening> point;
  // One side of each pair gets a kind of its own. The real number settings still match input to
  // output, yet the outgoing getter answers its stored 5: matching matters when generators are
  // made, not when a getter is asked.
  real.tweening.SetOutgoingTangentType(5);
  point.tweening.SetIncomingTravelTangentType(4);
  // The same bound objects are asked after each change, so a default kept from the previous round
  // would show. The run ends on 2, the kind the other tests take for granted.
  for (int kind : {1, 3, 2}) {
    SCOPED_TRACE(kind);
    Marlo2SDK::MarloApp().AppSettings()->SetTweenTangentType(kind);
    EXPECT_EQ(kind, real.tweening.IncomingTangentType());
    EXPECT_EQ(kind, point.tweening.IncomingCurvePathTangentType());
    EXPECT_EQ(kind, point.tweening.OutgoingCurvePathTangentType());
    EXPECT_EQ(kind, point.tweening.OutgoingTravelTangentType());
    // A side with a kind of its own keeps it.
    EXPECT_EQ(5, real.tweening.OutgoingTangentType());
    EXPECT_EQ(4, point.tweening.IncomingTravelTangentType());
  }
}

// What a generator is, for comparing it with a table row.
struct Generator {
  // Tells which class a generator must be. Linear and Step are checked by class alone, Cardinal
  // also by its tension, and KochanekBartels by tension, bias and continuity.
  enum Kind { None, Linear, Cardinal, KochanekBartels, Custom, Step };
  Kind kind = None;
  double tension = 0.0;
  double bias = 0.0;
  double continuity = 0.0;
  // Custom only: the vectors it answers for the two sides.
  XG_3dVector incoming;
  XG_3dVector outgoing;
};

// Leaves the two vectors as they are constructed, because ExpectGenerator reads them for Custom
// alone.
Generator G(Generator::Kind kind, double tension = 0.0, double bias = 0.0,
            double continuity = 0.0) {
  return {kind, tension, bias, continuity, {}, {}};
}

Generator CustomG(XG_3dVector incoming, XG_3dVector outgoing) {
  return {Generator::Custom, 0.0, 0.0, 0.0, incoming, outgoing};
}

// Compares class and numbers with a table row; None demands a null pointer. The assertions that
// end this helper early do not end the test that calls it, so the remaining sides and rows are
// still checked.
void ExpectGenerator(const Generator& expected, const IZVKQvHermiteTangentGenerator* generator) {
  if (expected.kind == Generator::None) {
    EXPECT_EQ(nullptr, generator);
    return;
  }
  ASSERT_NE(nullptr, generator);
  // Three arbitrary points to ask a custom generator with. Its expected vectors come straight from
  // the table, so the answer must not depend on where the points lie.
  const XG_3dPoint p0(0, 0, 0), p1(1, 2, 3), p2(5, 1, 0);
  switch (expected.kind) {
    case Generator::Linear:
      EXPECT_NE(nullptr, dynamic_cast<const CZVKQvLinearHermiteTangentGenerator*>(generator));
      break;
    case Generator::Cardinal: {
      const auto* cardinal =
          dynamic_cast<const CZVKQvCardinalSplineHermiteTangentGenerator*>(generator);
      ASSERT_NE(nullptr, cardinal);
      // Compared exactly, without a tolerance: a tension such as 0.5 has to come through the
      // settings and into the generator unchanged.
      EXPECT_EQ(expected.tension, cardinal->Tension());
      break;
    }
    case Generator::KochanekBartels: {
      const auto* kb =
          dynamic_cast<const CZVKQvKochanekBartelsSplineHermiteTangentGenerator*>(generator);
      ASSERT_NE(nullptr, kb);
      EXPECT_EQ(expected.tension, kb->Tension());
      EXPECT_EQ(expected.bias, kb->Bias());
      EXPECT_EQ(expected.continuity, kb->Continuity());
      break;
    }
    case Generator::Custom: {
      ASSERT_NE(nullptr, dynamic_cast<const CZVKQvCustomHermiteTangentGenerator*>(generator));
      const XG_3dVector in = generator->IncomingTangent(p0, p1, p2);
      const XG_3dVector out = generator->OutgoingTangent(p0, p1, p2);
      EXPECT_TRUE(in == expected.incoming) << in.x << "," << in.y << "," << in.z;
      EXPECT_TRUE(out == expected.outgoing) << out.x << "," << out.y << "," << out.z;
      break;
    }
    case Generator::Step:
      EXPECT_NE(nullptr, dynamic_cast<const CZVKQvDiscontinuityGenerator*>(generator));
      break;
    case Generator::None:
      break;
  }
}

using GeneratorPtr = std::unique_ptr<IZVKQvHermiteTangentGenerator>;
// What a custom generator answers for the side it was not made for, in nearly all the rows below.
const XG_3dVector kZero(0.0, 0.0, 0.0);

// One row of the table. setUp runs on fresh settings and names just what differs from the
// defaults, so a row that does not call SetMatchInputOutput(false) is a matched one.
struct RealGeneratorCase {
  const char* name;
  std::function<void(RealTweening&)> setUp;
  Generator incoming;
  Generator outgoing;
};

TEST(KeyframeTweeningTest, GeneratorsOfARealNumberKey) {
  const RealGeneratorCase cases[] = {
      {"fresh settings", [](RealTweening&) {}, G(Generator::Cardinal), G(Generator::Cardinal)},
      {"matched: the output settings are ignored",
       [](RealTweening& t) {
         // Matching is on by default, so kind 3 with 0.1, 0.2 and 0.3 has to appear on both sides.
         // The outgoing kind 1 and the tension 0.9 are there to be ignored; either of them showing
         // up would mean the outgoing side read its own settings.
         t.SetIncomingTangentType(3);
         t.SetInputTension(0.1);
         t.SetInputBias(0.2);
         t.SetInputContinuity(0.3);
         t.SetOutgoingTangentType(1);
         t.SetOutputTension(0.9);
       },
       G(Generator::KochanekBartels, 0.1, 0.2, 0.3), G(Generator::KochanekBartels, 0.1, 0.2, 0.3)},
      {"unmatched Kochanek-Bartels",
       [](RealTweening& t) {
         // With matching off each side reads its own kind and numbers. The three output numbers
         // differ from one another, so swapping bias and continuity, for instance, would be
         // caught.
         t.SetMatchInputOutput(false);
         t.SetIncomingTangentType(1);
         t.SetOutgoingTangentType(3);
         t.SetOutputTension(0.4);
         t.SetOutputBias(0.5);
         t.SetOutputContinuity(0.6);
       },
       G(Generator::Linear), G(Generator::KochanekBartels, 0.4, 0.5, 0.6)},
      {"unmatched cardinal and step",
       [](RealTweening& t) {
         t.SetMatchInputOutput(false);
         t.SetIncomingTangentType(2);
         t.SetInputTension(0.5);
         t.SetOutgoingTangentType(5);
       },
       G(Generator::Cardinal, 0.5), G(Generator::Step)},
      {"custom with the default handle points forward on both sides",
       [](RealTweening& t) { t.SetIncomingTangentType(4); }, CustomG(XG_3dVector(1, 0, 0), kZero),
       CustomG(kZero, XG_3dVector(1, 0, 0))},
      {"unmatched custom: only the incoming handle is turned round",
       [](RealTweening& t) {
         // The incoming handle (-2, 1, 0) becomes (2, -1, 0), so both tangents run forward through
         // the key, while the outgoing handle (3, -1, 0) is used as stored. Each generator carries
         // the vector of its own side and zero for the other.
         t.SetMatchInputOutput(false);
         t.SetIncomingTangentType(4);
         t.SetIncomingTangent(XG_3dVector(-2, 1, 0));
         t.SetOutgoingTangentType(4);
         t.SetOutgoingTangent(XG_3dVector(3, -1, 0));
       },
       CustomG(XG_3dVector(2, -1, 0), kZero), CustomG(kZero, XG_3dVector(3, -1, 0))},
      {"matched step", [](RealTweening& t) { t.SetIncomingTangentType(5); }, G(Generator::Step),
       G(Generator::Step)},
      {"unknown kind, matched", [](RealTweening& t) { t.SetIncomingTangentType(7); },
       G(Generator::None), G(Generator::None)},
      {"unknown kind on one side",
       [](RealTweening& t) {
         // An unknown kind yields null for its own side only; the known incoming side still gets
         // its generator. Callers of TangentGeneratorsFromTweening have to be ready for one null
         // of the two.
         t.SetMatchInputOutput(false);
         t.SetIncomingTangentType(1);
         t.SetOutgoingTangentType(7);
       },
       G(Generator::Linear), G(Generator::None)},
  };
  for (const RealGeneratorCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoundTweening<RealTweening> bound;
    c.setUp(bound.tweening);
    IZVKQvHermiteTangentGenerator* incoming = nullptr;
    IZVKQvHermiteTangentGenerator* outgoing = nullptr;
    TangentGeneratorsFromTweening(bound.tweening, &incoming, &outgoing);
    // The caller owns what comes back through the out pointers, and taking them over at once frees
    // them on every way out. Each is deleted on its own, so matched sides must be two objects and
    // not one pointer handed out twice.
    const GeneratorPtr ownIn(incoming), ownOut(outgoing);
    {
      SCOPED_TRACE("incoming");
      ExpectGenerator(c.incoming, incoming);
    }
    {
      SCOPED_TRACE("outgoing");
      ExpectGenerator(c.outgoing, outgoing);
    }
  }
}

// One row for a point key, with a pair of generators for the path and a pair for the travel. Each
// pair has its own match flag, so one can be matched while the other is not.
struct PathGeneratorCase {
  const char* name;
  std::function<void(PointTweening&)> setUp;
  Generator pathIncoming;
  Generator pathOutgoing;
  Generator travelIncoming;
  Generator travelOutgoing;
};

TEST(KeyframeTweeningTest, GeneratorsOfAKeyTweenedAlongAPath) {
  const PathGeneratorCase cases[] = {
      {"fresh settings", [](PointTweening&) {}, G(Generator::Cardinal), G(Generator::Cardinal),
       G(Generator::Cardinal), G(Generator::Cardinal)},
      {"unmatched custom vectors are used as stored",
       [](PointTweening& t) {
         // Unlike a real number key, nothing is turned round here: the default incoming path
         // vector stays (-1, 0, 0), and the travel vector (0, -2, 0) comes out as it went in.
         t.SetMatchCurvePathInputOutput(false);
         t.SetIncomingCurvePathTangentType(4);
         t.SetOutgoingCurvePathTangentType(4);
         t.SetMatchTravelInputOutput(false);
         t.SetIncomingTravelTangentType(4);
         t.SetTravelIncomingTangent(XG_3dVector(0, -2, 0));
         t.SetOutgoingTravelTangentType(4);
         t.SetTravelOutgoingTangent(XG_3dVector(0, 0, 3));
       },
       CustomG(XG_3dVector(-1, 0, 0), kZero), CustomG(kZero, XG_3dVector(1, 0, 0)),
       CustomG(XG_3dVector(0, -2, 0), kZero), CustomG(kZero, XG_3dVector(0, 0, 3))},
      {"matched custom takes the incoming vector for both sides",
       [](PointTweening& t) {
         // Path matching is on, so the outgoing vector (9, 9, 9) must not appear anywhere. The
         // outgoing generator answers the incoming vector (0, 0, 2) for both of its sides, while
         // the incoming generator still answers zero for its outgoing side.
         t.SetIncomingCurvePathTangentType(4);
         t.SetCurvePathIncomingTangent(XG_3dVector(0, 0, 2));
         t.SetCurvePathOutgoingTangent(XG_3dVector(9, 9, 9));
         t.SetIncomingTravelTangentType(5);
       },
       CustomG(XG_3dVector(0, 0, 2), kZero), CustomG(XG_3dVector(0, 0, 2), XG_3dVector(0, 0, 2)),
       G(Generator::Step), G(Generator::Step)},
      {"path and travel read their own numbers",
       [](PointTweening& t) {
         // The path is matched and the travel is not, so the outgoing path kind 1 is ignored while
         // the outgoing travel kind 3 counts. Every number from 0.1 to 0.7 is used once, so a
         // value read from the wrong group or side cannot go unnoticed.
         t.SetIncomingCurvePathTangentType(3);
         t.SetCurvePathInputTension(0.1);
         t.SetCurvePathInputBias(0.2);
         t.SetCurvePathInputContinuity(0.3);
         t.SetOutgoingCurvePathTangentType(1);
         t.SetMatchTravelInputOutput(false);
         t.SetIncomingTravelTangentType(2);
         t.SetTravelInputTension(0.4);
         t.SetOutgoingTravelTangentType(3);
         t.SetTravelOutputTension(0.5);
         t.SetTravelOutputBias(0.6);
         t.SetTravelOutputContinuity(0.7);
       },
       G(Generator::KochanekBartels, 0.1, 0.2, 0.3), G(Generator::KochanekBartels, 0.1, 0.2, 0.3),
       G(Generator::Cardinal, 0.4), G(Generator::KochanekBartels, 0.5, 0.6, 0.7)},
      {"unmatched path output and travel input settings",
       [](PointTweening& t) {
         // The reverse of the row above: the path is unmatched and the travel matched. The
         // outgoing path side takes its own tension 0.8, and the travel output tension 0.9 is
         // ignored.
         t.SetMatchCurvePathInputOutput(false);
         t.SetIncomingCurvePathTangentType(1);
         t.SetOutgoingCurvePathTangentType(2);
         t.SetCurvePathOutputTension(0.8);
         t.SetIncomingTravelTangentType(3);
         t.SetTravelInputTension(0.1);
         t.SetTravelInputBias(0.2);
         t.SetTravelInputContinuity(0.3);
         t.SetTravelOutputTension(0.9);
       },
       G(Generator::Linear), G(Generator::Cardinal, 0.8),
       G(Generator::KochanekBartels, 0.1, 0.2, 0.3), G(Generator::KochanekBartels, 0.1, 0.2, 0.3)},
      {"unknown kinds leave their sides null",
       [](PointTweening& t) {
         // The matched path loses both generators through one unknown kind, the unmatched travel
         // just the outgoing one. Kind 0 set explicitly is stored as unknown and is not replaced
         // by the application's default.
         t.SetIncomingCurvePathTangentType(7);
         t.SetMatchTravelInputOutput(false);
         t.SetIncomingTravelTangentType(5);
         t.SetOutgoingTravelTangentType(0);
       },
       G(Generator::None), G(Generator::None), G(Generator::Step), G(Generator::None)},
  };
  for (const PathGeneratorCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoundTweening<PointTweening> bound;
    c.setUp(bound.tweening);
    IZVKQvHermiteTangentGenerator* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    PathTangentGeneratorsFromTweening(bound.tweening, &sides[0], &sides[1], &sides[2], &sides[3]);
    // The array of owners keeps the order of the out pointers: path in, path out, travel in,
    // travel out. The expected rows and the names below follow the same order, as the loop pairs
    // them by index.
    const GeneratorPtr owned[4] = {GeneratorPtr(sides[0]), GeneratorPtr(sides[1]),
                                   GeneratorPtr(sides[2]), GeneratorPtr(sides[3])};
    const Generator* expected[4] = {&c.pathIncoming, &c.pathOutgoing, &c.travelIncoming,
                                    &c.travelOutgoing};
    const char* names[4] = {"path incoming", "path outgoing", "travel incoming", "travel outgoing"};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(names[i]);
      ExpectGenerator(*expected[i], sides[i]);
    }
  }
}

// Two generators that are the same kind with the same settings: they give the
// same tangents and fold the same checksum.
::testing::AssertionResult SameGenerator(const IZVKQvHermiteTangentGenerator* a,
                                         const IZVKQvHermiteTangentGenerator* b) {
  // Two missing generators count as the same, since an unknown kind gives null whichever way the
  // settings are read. This test also has to come before typeid, which throws when it is applied
  // to a null pointer's target.
  if (a == nullptr || b == nullptr) {
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "one side is missing";
  }
  if (typeid(*a) != typeid(*b)) return ::testing::AssertionFailure() << "kinds differ";
  // The points are unevenly spaced and not in one line, so that different settings have a chance
  // to give different tangents on top of different checksums.
  const XG_3dPoint previous(-3.0, 1.0, 0.5), own(0.0, 2.0, 0.0), next(5.0, -1.0, 2.0);
  if (a->DataCRC(7) != b->DataCRC(7) ||
      a->IncomingTangent(previous, own, next) != b->IncomingTangent(previous, own, next) ||
      a->OutgoingTangent(previous, own, next) != b->OutgoingTangent(previous, own, next)) {
    return ::testing::AssertionFailure() << "settings differ";
  }
  return ::testing::AssertionSuccess();
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Stored settings of random keys in random letter case, some twice, some
// with texts that read as nothing useful.
std::wstring RandomSettings(std::mt19937& random, const std::vector<const wchar_t*>& keys) {
  // The list mixes known names with ones that are not, such as "spline". "cardinal_spline" is left
  // out, so a stored name never asks for that kind directly.
  const wchar_t* kinds[] = {L"linear", L"spline", L"kb_spline", L"custom", L"step", L"bogus"};
  std::wstring xml = L"<parameter><tweening>";
  // Draws 0 to 29 settings with repetition. No settings at all gives an empty "tweening" element
  // and so a key made of defaults; many settings make it likely that a key appears twice, where
  // the first one must win.
  for (int n = static_cast<int>(random() % 30); n > 0; --n) {
    std::wstring tag = keys[random() % keys.size()];
    // Each letter turns to upper case with a chance of one in three. The same spelling is used for
    // the opening and the closing tag below, so the XML stays well formed.
    for (wchar_t& c : tag) {
      if (random() % 3 == 0) c = static_cast<wchar_t>(std::towupper(c));
    }
    std::wstring text;
    // Three spellings are recognised as a tangent kind. A mix such as "tYpe" falls to the other
    // branch and gets a number, a vector or a bool instead, while one in eight of the other keys
    // gets a kind name, so values of the wrong type turn up both ways.
    if (tag.find(L"TYPE") != std::wstring::npos || tag.find(L"type") != std::wstring::npos ||
        tag.find(L"Type") != std::wstring::npos || random() % 8 == 0) {
      std::wstring kind = kinds[random() % 6];
      if (random() % 2 == 0) kind[0] = static_cast<wchar_t>(std::towupper(kind[0]));
      text = L"string:" + kind;
    } else {
      switch (random() % 4) {
        case 0:
          text = random() % 2 ? L"bool:true" : L"bool:false";
          break;
        case 1:
          text =
              L"3da:" + std::to_wstring(random() % 7) + L",-1.5," + std::to_wstring(random() % 3);
          break;
        case 2:
          text = random() % 2 ? L"" : L"double:nonsense";
          break;
        default:
          // The cast to int comes before the subtraction because the generator's numbers are
          // unsigned. The whole part runs from -100 to 99, so the values lie between -100.25 and
          // 99.25, and the quarter keeps them exact in binary.
          text = L"double:" + std::to_wstring(static_cast<int>(random() % 200) - 100) + L".25";
      }
    }
    xml += L"<" + tag + L">" + text + L"</" + tag + L">";
  }
  return xml + L"</tweening></parameter>";
}

// A key's generators, eases and plateau flag read in one walk over the stored
// settings are those the getters give, whatever the letter case, the order
// and the repetition of the stored settings; a key that leaves a kind to the
// application's default reads it either way.
TEST(KeyframeTweeningTest, KeySettingsReadInOneWalkAreTheGetters) {
  const std::vector<const wchar_t*> realKeys = {
      L"match_input_output", L"match_ease_in_out", L"incoming_tangent_type",
      L"input_tension",      L"input_bias",        L"input_continuity",
      L"incoming_tangent",   L"ease_in",           L"outgoing_tangent_type",
      L"output_tension",     L"output_bias",       L"output_continuity",
      L"outgoing_tangent",   L"ease_out",          L"auto_threshold"};
  const std::vector<const wchar_t*> pointKeys = {L"match_curve_path_input_output",
                                                 L"incoming_curve_path_tangent_type",
                                                 L"curve_path_input_tension",
                                                 L"curve_path_input_bias",
                                                 L"curve_path_input_continuity",
                                                 L"curve_path_incoming_tangent",
                                                 L"outgoing_curve_path_tangent_type",
                                                 L"curve_path_output_tension",
                                                 L"curve_path_output_bias",
                                                 L"curve_path_output_continuity",
                                                 L"curve_path_outgoing_tangent",
                                                 L"match_travel_input_output",
                                                 L"match_travel_ease_in_out",
                                                 L"incoming_travel_tangent_type",
                                                 L"travel_input_tension",
                                                 L"travel_input_bias",
                                                 L"travel_input_continuity",
                                                 L"travel_incoming_tangent",
                                                 L"travel_ease_in",
                                                 L"outgoing_travel_tangent_type",
                                                 L"travel_output_tension",
                                                 L"travel_output_bias",
                                                 L"travel_output_continuity",
                                                 L"travel_outgoing_tangent",
                                                 L"travel_ease_out",
                                                 L"auto_threshold"};
  // A fixed seed, so a round that fails can be run again and fails again; the round number is in
  // the trace.
  std::mt19937 random(3);
  int defaultKindKeys = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    {
      BoundTweening<RealTweening> bound;
      bound.parameter.Load(RandomSettings(random, realKeys).c_str());
      // DefaultTangentKindReads is used as a running count. It is taken before and after each way
      // of reading, and a difference tells that the application's default kind was asked for in
      // between.
      const std::uint64_t before = DefaultTangentKindReads();
      const NumberKeyTweening walked = NumberKeyTweeningOf(bound.tweening);
      // The walk returns plain pointers that the caller has to delete, so they go into owners at
      // once. The pointers in walked stay usable for the comparisons as long as walkedSides lives.
      const GeneratorPtr walkedSides[2] = {GeneratorPtr(walked.incoming),
                                           GeneratorPtr(walked.outgoing)};
      // Has to be settled before the getters below run, because they may read the default too and
      // would move the count.
      const bool walkedDefault = DefaultTangentKindReads() != before;
      const std::uint64_t middle = DefaultTangentKindReads();
      IZVKQvHermiteTangentGenerator* sides[2] = {nullptr, nullptr};
      TangentGeneratorsFromTweening(bound.tweening, &sides[0], &sides[1]);
      const GeneratorPtr owned[2] = {GeneratorPtr(sides[0]), GeneratorPtr(sides[1])};
      // Both ways must agree on whether the default was needed, not on how often it was read. A
      // walk that missed this would hide that the key depends on the application setting.
      EXPECT_EQ(walkedDefault, DefaultTangentKindReads() != middle);
      defaultKindKeys += walkedDefault;
      EXPECT_TRUE(SameGenerator(walked.incoming, sides[0]));
      EXPECT_TRUE(SameGenerator(walked.outgoing, sides[1]));
      const double easeIn = bound.tweening.EaseIn();
      EXPECT_TRUE(SameDouble(easeIn, walked.easeIn));
      // The walk has already resolved the match flag: with matched eases its easeOut is the ease
      // in, otherwise the stored ease out. The getters leave that choice to the caller, so it is
      // made here.
      EXPECT_TRUE(SameDouble(bound.tweening.MatchEaseInOut() ? easeIn : bound.tweening.EaseOut(),
                             walked.easeOut));
      EXPECT_EQ(bound.tweening.AutoThreshold(), walked.plateau);
    }
    {
      // The same comparison for a point key, with four generators and the travel eases. Its reads
      // of the default kind are compared but not added to defaultKindKeys, which counts real
      // number keys.
      BoundTweening<PointTweening> bound;
      bound.parameter.Load(RandomSettings(random, pointKeys).c_str());
      const std::uint64_t before = DefaultTangentKindReads();
      const PathKeyTweening walked = PathKeyTweeningOf(bound.tweening);
      const GeneratorPtr walkedSides[4] = {
          GeneratorPtr(walked.pathIncoming), GeneratorPtr(walked.pathOutgoing),
          GeneratorPtr(walked.travelIncoming), GeneratorPtr(walked.travelOutgoing)};
      const bool walkedDefault = DefaultTangentKindReads() != before;
      const std::uint64_t middle = DefaultTangentKindReads();
      IZVKQvHermiteTangentGenerator* sides[4] = {nullptr, nullptr, nullptr, nullptr};
      PathTangentGeneratorsFromTweening(bound.tweening, &sides[0], &sides[1], &sides[2], &sides[3]);
      const GeneratorPtr owned[4] = {GeneratorPtr(sides[0]), GeneratorPtr(sides[1]),
                                     GeneratorPtr(sides[2]), GeneratorPtr(sides[3])};
      EXPECT_EQ(walkedDefault, DefaultTangentKindReads() != middle);
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(SameGenerator(walkedSides[i].get(), sides[i])) << i;
      }
      const double easeIn = bound.tweening.TravelEaseIn();
      EXPECT_TRUE(SameDouble(easeIn, walked.easeIn));
      EXPECT_TRUE(SameDouble(
          bound.tweening.MatchTravelEaseInOut() ? easeIn : bound.tweening.TravelEaseOut(),
          walked.easeOut));
      EXPECT_EQ(bound.tweening.AutoThreshold(), walked.plateau);
    }
  }
  // Checks the random input rather than the code: of 400 real number keys, more than 20 and fewer
  // than 380 must have needed the application's default. Otherwise the comparisons above would
  // have covered one of the two cases hardly at all.
  EXPECT_GT(defaultKindKeys, 20);
  EXPECT_LT(defaultKindKeys, 380);
}

TEST(KeyframeTweeningTest, DefaultGeneratorsAreCardinalOfTensionZero) {
  IZVKQvHermiteTangentGenerator* sides[4] = {nullptr, nullptr, nullptr, nullptr};
  MakeCardinalTangentGenerators(&sides[0], &sides[1]);
  const GeneratorPtr first[2] = {GeneratorPtr(sides[0]), GeneratorPtr(sides[1])};
  for (int i = 0; i < 2; ++i) ExpectGenerator(G(Generator::Cardinal), sides[i]);
  // Two separate objects are required even though they are alike, because each is deleted through
  // its own owner.
  EXPECT_NE(sides[0], sides[1]);

  // The first two entries of sides are overwritten here. The earlier generators are not lost,
  // since first still owns them.
  MakeDefaultPathTangentGenerators(&sides[0], &sides[1], &sides[2], &sides[3]);
  const GeneratorPtr second[4] = {GeneratorPtr(sides[0]), GeneratorPtr(sides[1]),
                                  GeneratorPtr(sides[2]), GeneratorPtr(sides[3])};
  for (int i = 0; i < 4; ++i) ExpectGenerator(G(Generator::Cardinal), sides[i]);
}

}  // namespace
