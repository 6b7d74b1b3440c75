// Tweened values from kept, compiled curves answer exactly what curves built
// for the request alone answer: on random keyframe sets of every value type
// and tangent kind, across edits through the handles and in the XML, a
// replaced tree, a newer set, a changed default tangent kind and a property
// registered anew; and through an entity's handle across commits, the host's
// undo and redo, a dropped edit and a set duplicated onto the shown one.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <OrvexHostFixture.h>
#include <XG_3dPoint.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloObject.h"
#include "CQvVukColor.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "CommittingHandle.h"
#include "CorePlugInsForTests.h"
#include "IMarloAppSettings.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameterTweening.h"
#include "XG_3dVector.h"
#include "ZVKQvHermiteTangentGenerators.h"
#include "ZVKQvKeyFrameList.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "keyframes/CMarloKeyframes.h"
#include "keyframes/CMarloKeyframesTweening.h"

namespace {

using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using marlo_testing::AnimationXmlBinding;
using marlo_testing::Uuid;
namespace Ids = Marlo2SDK::MarloPropertyIds;

const GUID kBool = Uuid(L"7E57CA5E-0000-0000-0000-000000000001");
const GUID kInt = Uuid(L"7E57CA5E-0000-0000-0000-000000000002");
const GUID kFloat = Uuid(L"7E57CA5E-0000-0000-0000-000000000003");
const GUID kColor = Uuid(L"7E57CA5E-0000-0000-0000-000000000005");
const GUID kUuid = Uuid(L"7E57CA5E-0000-0000-0000-00000000000A");
const GUID kTime = Uuid(L"7E57CA5E-0000-0000-0000-00000000000C");
const GUID kConstraint = Uuid(L"7E57CA5E-0000-0000-0000-0000000000C1");
const GUID kChoices[] = {Uuid(L"AAAAAAAA-0000-0000-0000-000000000001"),
                         Uuid(L"BBBBBBBB-0000-0000-0000-000000000002")};

void Register(const GUID& id, CQvVukVariant::Types type) {
  CQvVukRegisteredPropertyInfo info;
  info.id = id;
  info.category = CQvVukRegisteredProperty::catObject;
  info.valueType = type;
  info.name = L"Test property";
  ASSERT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info));
}

// Two answers are the same when both are false, or both true with values and
// weightings equal to the bit (NaN matching NaN).
::testing::AssertionResult SameAnswer(bool kept, const CQvVukVariant& keptValue,
                                      double keptWeighting, bool fresh,
                                      const CQvVukVariant& freshValue, double freshWeighting) {
  if (kept != fresh) {
    return ::testing::AssertionFailure() << "kept " << kept << ", fresh " << fresh;
  }
  if (!kept) return ::testing::AssertionSuccess();
  const bool sameValue =
      keptValue == freshValue || (keptValue.Type() == freshValue.Type() &&
                                  CString(keptValue.AsString()) == CString(freshValue.AsString()));
  const bool sameWeighting = std::memcmp(&keptWeighting, &freshWeighting, sizeof(double)) == 0 ||
                             (std::isnan(keptWeighting) && std::isnan(freshWeighting));
  if (sameValue && sameWeighting) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "kept " << CString(keptValue.AsString()).GetString() << " / " << keptWeighting
         << ", fresh " << CString(freshValue.AsString()).GetString() << " / " << freshWeighting;
}

// The kept curves first, so that curves that should have been dropped answer
// before anything else can make the list compile them again.
::testing::AssertionResult KeptAnswersAsFresh(CMarloKeyframes& list, const GUID& id, double tick) {
  CQvVukVariant keptValue(-1), freshValue(-1);
  double keptWeighting = -1.0, freshWeighting = -1.0;
  const bool kept = list.TweenedValueAndWeighting(tick, id, keptValue, keptWeighting);
  const bool fresh = list.FreshTweenedValueAndWeighting(tick, id, freshValue, freshWeighting);
  return SameAnswer(kept, keptValue, keptWeighting, fresh, freshValue, freshWeighting)
         << " at tick " << tick;
}

// Random keys and settings of the properties, and random edits of them.
class RandomKeys {
 public:
  explicit RandomKeys(unsigned seed) : m_random(seed) {}

  std::mt19937& Random() { return m_random; }
  double Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
  int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  int Tick() { return Below(60) - 10; }

  CQvVukVariant Value(const GUID& id) {
    switch (Marlo2SDK::CMarloAnimatableProperty(id).ValueType()) {
      case CQvVukVariant::vtBool:
        return CQvVukVariant(Chance(50));
      case CQvVukVariant::vtInteger:
        return CQvVukVariant(Below(200) - 100);
      case CQvVukVariant::vtFloat:
        return CQvVukVariant(static_cast<float>(Unit() * 20.0 - 10.0));
      case CQvVukVariant::vtUuid:
        return CQvVukVariant(kChoices[Below(2)]);
      case CQvVukVariant::vtColor:
        return CQvVukVariant(CQvVukColor(static_cast<float>(Unit()), static_cast<float>(Unit()),
                                         static_cast<float>(Unit()), static_cast<float>(Unit())));
      case CQvVukVariant::vtVector3d:
        // Now and then the same point twice, so that paths have runs of
        // coincident keys.
        if (Chance(15)) return CQvVukVariant(XG_3dVector(1.0, 2.0, 3.0));
        return CQvVukVariant(
            XG_3dVector(Unit() * 20.0 - 10.0, Unit() * 20.0 - 10.0, Unit() * 20.0 - 10.0));
      case CQvVukVariant::vtTime:
        return CQvVukVariant::FromTime(1100000000 + Below(400) * 7919);
      default:
        return CQvVukVariant(Unit() * 200.0 - 100.0);
    }
  }

  // A tangent kind: one of the five, now and then one that is none of them.
  int Kind() { return Chance(5) ? 7 : 1 + Below(5); }
  double Setting() { return Chance(40) ? 0.0 : Unit() * 1.6 - 0.8; }
  XG_3dVector Vector() {
    return XG_3dVector(Unit() * 4.0 - 1.0, Unit() * 20.0 - 10.0, Unit() * 4.0 - 2.0);
  }

  // Sets a few of the settings, each with some chance; a kind left unset
  // follows the application's default.
  void Settings(IMarloKeyframeParameter& parameter, int percent) {
    if (auto* n = dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter.Tweening())) {
      if (Chance(percent)) n->SetIncomingTangentType(Kind());
      if (Chance(percent)) n->SetOutgoingTangentType(Kind());
      if (Chance(percent)) n->SetMatchInputOutput(Chance(50));
      if (Chance(percent)) n->SetMatchEaseInOut(Chance(50));
      if (Chance(percent)) n->SetInputTension(Setting());
      if (Chance(percent)) n->SetInputBias(Setting());
      if (Chance(percent)) n->SetInputContinuity(Setting());
      if (Chance(percent)) n->SetOutputTension(Setting());
      if (Chance(percent)) n->SetOutputBias(Setting());
      if (Chance(percent)) n->SetOutputContinuity(Setting());
      if (Chance(percent)) n->SetIncomingTangent(Vector());
      if (Chance(percent)) n->SetOutgoingTangent(Vector());
      if (Chance(percent)) n->SetEaseIn(Unit());
      if (Chance(percent)) n->SetEaseOut(Unit());
      if (Chance(percent)) n->SetAutoThreshold(Chance(50));
    } else if (auto* p =
                   dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(parameter.Tweening())) {
      if (Chance(percent)) p->SetIncomingCurvePathTangentType(Kind());
      if (Chance(percent)) p->SetOutgoingCurvePathTangentType(Kind());
      if (Chance(percent)) p->SetMatchCurvePathInputOutput(Chance(50));
      if (Chance(percent)) p->SetCurvePathInputTension(Setting());
      if (Chance(percent)) p->SetCurvePathOutputBias(Setting());
      if (Chance(percent)) p->SetCurvePathIncomingTangent(Vector());
      if (Chance(percent)) p->SetCurvePathOutgoingTangent(Vector());
      if (Chance(percent)) p->SetIncomingTravelTangentType(Kind());
      if (Chance(percent)) p->SetOutgoingTravelTangentType(Kind());
      if (Chance(percent)) p->SetMatchTravelInputOutput(Chance(50));
      if (Chance(percent)) p->SetMatchTravelEaseInOut(Chance(50));
      if (Chance(percent)) p->SetTravelInputTension(Setting());
      if (Chance(percent)) p->SetTravelInputContinuity(Setting());
      if (Chance(percent)) p->SetTravelOutputBias(Setting());
      if (Chance(percent)) p->SetTravelIncomingTangent(Vector());
      if (Chance(percent)) p->SetTravelOutgoingTangent(Vector());
      if (Chance(percent)) p->SetTravelEaseIn(Unit());
      if (Chance(percent)) p->SetTravelEaseOut(Unit());
      if (Chance(percent)) p->SetAutoThreshold(Chance(50));
    }
  }

  // A key of the property at the tick, with a value, maybe a weighting, and
  // some settings.
  void Key(Marlo2SDK::IMarloKeyframes& list, const GUID& id, int tick) {
    IMarloKeyframe* keyframe = list.AddKeyframe(tick);
    if (keyframe == nullptr) return;
    IMarloKeyframeParameter* parameter = keyframe->AddParameter(id);
    if (parameter == nullptr) return;
    parameter->SetValue(Value(id));
    if (Chance(60)) parameter->SetWeighting(Chance(50) ? 100 : Below(101));
    Settings(*parameter, 60);
  }

  // A key of a parameter of the property, when the list has one.
  IMarloKeyframeParameter* SomeParameter(Marlo2SDK::IMarloKeyframes& list, const GUID& id) {
    XG_SimpleArray<IMarloKeyframe*> keyframes;
    list.KeyframeList(id, keyframes, false);
    if (keyframes.Count() == 0) return nullptr;
    return keyframes[Below(keyframes.Count())]->Parameter(id);
  }

  // One edit through the handles.
  void Edit(Marlo2SDK::IMarloKeyframes& list, const GUID& id) {
    switch (Below(10)) {
      case 0:
      case 1:
        Key(list, id, Tick());
        break;
      case 2:
        if (IMarloKeyframeParameter* parameter = SomeParameter(list, id)) {
          parameter->SetValue(Value(id));
        }
        break;
      case 3:
        if (IMarloKeyframeParameter* parameter = SomeParameter(list, id)) {
          parameter->SetWeighting(Below(101));
        }
        break;
      case 4:
      case 5:
        if (IMarloKeyframeParameter* parameter = SomeParameter(list, id)) Settings(*parameter, 25);
        break;
      case 6:
        if (IMarloKeyframe* keyframe = list.Keyframe(Tick())) keyframe->DeleteParameter(id);
        break;
      case 7: {
        const int from = Tick(), to = Tick();
        switch (Below(4)) {
          case 0:
            list.MoveKeyframe(from, to);
            break;
          case 1:
            list.CopyKeyframe(from, to);
            break;
          case 2:
            list.MergeKeyframe(from, to);
            break;
          default:
            list.DeleteKeyframe(from);
        }
        break;
      }
      case 8:
        // A key that holds only a constraint of the id: it widens the curves'
        // domain and gives no value.
        if (IMarloKeyframe* keyframe = list.AddKeyframe(Tick())) {
          keyframe->AddConstraintParameter(Chance(50) ? id : kConstraint);
        }
        break;
      default:
        if (IMarloKeyframe* keyframe = list.AddKeyframe(Tick())) keyframe->DeleteParameter(id);
    }
  }

  // Ticks to ask at: between keys, at keys, a hair beside them, far outside.
  std::vector<double> Ticks() {
    std::vector<double> ticks;
    for (int i = 0; i < 6; ++i) ticks.push_back(Unit() * 80.0 - 20.0);
    const int key = Tick();
    ticks.push_back(key);
    ticks.push_back(key + 5e-10);
    ticks.push_back(key - 5e-10);
    ticks.push_back(key + 0.5);
    if (Chance(3)) ticks.push_back(std::nan(""));
    if (Chance(3)) ticks.push_back(1e12);
    return ticks;
  }

 private:
  std::mt19937 m_random;
};

class TweenedValueCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [id, type] : {std::pair{kBool, CQvVukVariant::vtBool},
                                   {kInt, CQvVukVariant::vtInteger},
                                   {kFloat, CQvVukVariant::vtFloat},
                                   {kColor, CQvVukVariant::vtColor},
                                   {kUuid, CQvVukVariant::vtUuid},
                                   {kTime, CQvVukVariant::vtTime}}) {
      Register(id, type);
    }
    top.Animation().NodeAtPath(L"keyframes", true);
    list = new CMarloKeyframes(&top);
    top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
    defaultKind = Settings().TweenTangentType();
  }

  void TearDown() override {
    Settings().SetTweenTangentType(defaultKind);
    QvVukRegisteredPropertiesManager().ResetForTesting();
  }

  static Marlo2SDK::IMarloAppSettings& Settings() { return *Marlo2SDK::MarloApp().AppSettings(); }

  AnimationXmlBinding top;
  CMarloKeyframes* list = nullptr;  // owned by top
  int defaultKind = 2;
};

const GUID kProperties[] = {Ids::LensLength,
                            kInt,
                            kFloat,
                            kBool,
                            kUuid,
                            kColor,
                            Ids::Translation,
                            Ids::TranslationX,
                            Ids::SphericalCameraLocation,
                            kTime};

TEST_F(TweenedValueCacheTest, KeptCurvesAnswerAsFreshOnesAcrossEveryChange) {
  RandomKeys keys(31);
  for (const GUID& id : kProperties) {
    for (int i = 0; i < 6; ++i) keys.Key(*list, id, keys.Tick());
  }
  int checks = 0;
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE(step);
    const GUID& id = kProperties[keys.Below(std::size(kProperties))];
    // Changes that leave the XML alone follow requests that compiled curves,
    // so that curves kept from before them would answer.
    auto askAll = [&] {
      CQvVukVariant value;
      double weighting = 0.0;
      for (const GUID& each : kProperties) {
        list->TweenedValueAndWeighting(keys.Unit() * 40.0, each, value, weighting);
      }
    };
    switch (keys.Below(22)) {
      case 0: {
        // The whole tree read again from its own text: every node is new.
        const CZVKString text = top.Text();
        top.Load(text.AsWide());
        top.ReadAgain();
        break;
      }
      case 1:
        // The next change lands in a copy of the tree, as a wrapper's first
        // change of a committed thing does.
        top.CopyOnNextNotice();
        keys.Edit(*list, id);
        break;
      case 2: {
        // A newer set in place of the shown one: other keys altogether.
        AnimationXmlBinding other;
        other.Animation().NodeAtPath(L"keyframes", true);
        auto* otherList = new CMarloKeyframes(&other);
        other.AddChildRecord(CQvVukVariant(L"keyframes"), otherList, 0);
        for (const GUID& each : kProperties) {
          for (int i = keys.Below(5); i > 0; --i) keys.Key(*otherList, each, keys.Tick());
        }
        top.Load(other.Text().AsWide());
        top.ReadAgain();
        break;
      }
      case 3:
        askAll();
        Settings().SetTweenTangentType(1 + keys.Below(3));
        break;
      case 4: {
        // A setting or a value changed in the XML itself, past the handles.
        CZVK_XMLNode* keyframes = top.Node(L"keyframes");
        CZVK_XMLNode* keyframe = keyframes != nullptr ? keyframes->GetFirstChild() : nullptr;
        for (int skip = keys.Below(8); keyframe != nullptr && skip > 0; --skip) {
          keyframe = keyframe->GetNextSibling();
        }
        CZVK_XMLNode* parameter = keyframe != nullptr ? keyframe->GetFirstChild() : nullptr;
        if (parameter == nullptr) break;
        if (keys.Chance(50)) {
          if (CZVK_XMLProperty* value = parameter->GetNamedProperty(L"value")) {
            value->SetValue(CZVKVariant(keys.Unit() * 50.0));
          }
        } else if (CZVK_XMLNode* tweening = parameter->GetNamedChild(L"tweening")) {
          if (CZVK_XMLNode* setting = tweening->GetFirstChild()) tweening->DeleteChild(setting);
        }
        break;
      }
      case 5:
        // The float property registered anew as a double, or back.
        askAll();
        QvVukRegisteredPropertiesManager().Unregister(kFloat);
        Register(kFloat, keys.Chance(50) ? CQvVukVariant::vtDouble : CQvVukVariant::vtFloat);
        break;
      case 6: {
        // A keyframe element added in the XML past the handles: the list
        // knows it once it reads the tree again.
        CZVK_XMLNode* keyframes = top.Node(L"keyframes");
        const CZVK_XMLNode* model = keyframes != nullptr ? keyframes->GetFirstChild() : nullptr;
        if (model == nullptr) break;
        auto* copy = new CZVK_XMLNode(*model);
        copy->GetNamedProperty(L"tick")->SetValue(CZVKVariant(keys.Tick()));
        keyframes->AttachChildNode(copy);
        break;
      }
      case 7:
        askAll();
        if (keys.Chance(50)) {
          list->ReadAgain();
        } else {
          top.ForgetNodes();
        }
        break;
      default:
        keys.Edit(*list, id);
    }
    // Each property asked at several ticks: the first request after a change
    // compiles, the others answer from the kept curves. A fetch-ahead, over
    // curves kept from before the change too, must leave every answer as it
    // is.
    if (keys.Chance(50)) list->FetchTweensAhead(kProperties, static_cast<int>(std::size(kProperties)));
    for (int p = 0; p < 3; ++p) {
      const GUID& asked = p == 0 ? id : kProperties[keys.Below(std::size(kProperties))];
      for (double tick : keys.Ticks()) {
        ASSERT_TRUE(KeptAnswersAsFresh(*list, asked, tick));
        ++checks;
      }
    }
  }
  EXPECT_GT(checks, 40000);
}

// The curves of a number property built as the interpolator builds them
// from the list's keys now, kept whole: what the kept, flattened curves must
// answer to the bit between keys.
struct WholeCurves {
  std::unique_ptr<CZVKQv2dHermiteInterpolator> value;
  std::unique_ptr<CZVKQv2dHermiteInterpolator> weighting;
  // The value points as added: their ids and y.
  std::vector<int> ids;
  std::vector<double> ys;
};

WholeCurves WholeCurvesOf(CMarloKeyframes& list, const GUID& id) {
  XG_SimpleArray<IMarloKeyframe*> keyframes;
  list.KeyframeList(id, keyframes, true);
  if (keyframes.Count() < 2) return {};
  const double first = keyframes[0]->Tick(), last = keyframes[keyframes.Count() - 1]->Tick();
  const double unbounded[] = {CZVKQv2dHermiteInterpolator::kUnboundedMin,
                              CZVKQv2dHermiteInterpolator::kUnboundedMax};
  WholeCurves curves{
      std::make_unique<CZVKQv2dHermiteInterpolator>(first, last, unbounded[0], unbounded[1]),
      std::make_unique<CZVKQv2dHermiteInterpolator>(first, last, unbounded[0], unbounded[1]),
      {},
      {}};
  for (int i = 0; i < keyframes.Count(); ++i) {
    auto* parameter = dynamic_cast<CMarloKeyframeParameter*>(keyframes[i]->Parameter(id));
    if (parameter == nullptr) continue;
    const double tick = keyframes[i]->Tick();
    const CZVKVariant& weighting = parameter->RawProperty(L"weighting");
    curves.weighting->AddPoint(tick,
                               weighting.IsNull() ? parameter->Weighting() : weighting.AsDouble(),
                               new CZVKQvLinearHermiteTangentGenerator,
                               new CZVKQvLinearHermiteTangentGenerator, 0.0, 0.0, false, 0.1);
    if (const auto* settings =
            dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening())) {
      const NumberKeyTweening key = NumberKeyTweeningOf(*settings);
      const double y = parameter->RawProperty(L"value").AsDouble();
      curves.ids.push_back(curves.value->AddPoint(tick, y, key.incoming, key.outgoing, key.easeIn,
                                                  key.easeOut, key.plateau, 1e-10));
      curves.ys.push_back(y);
    }
  }
  return curves;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The kept curves hold only the numbers their answers read; between keys
// they answer what the interpolator's curves built from the same keys
// answer, tick order or not: tense, uneven and coincident keys, steps,
// eases, keys holding only a constraint, keys sharing a tick; and evenly
// spaced keys of few settings, which are kept in the compact form, sharing
// their ticks, values and weightings with the curve. At keys they answer as
// fresh curves do.
TEST_F(TweenedValueCacheTest, KeptCurvesAnswerAsTheCurvesTheyAreBuiltFrom) {
  RandomKeys keys(54);
  int checks = 0;
  int compact = 0;
  int full = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const bool even = keys.Chance(40);
    std::vector<int> emptied;
    for (IMarloKeyframe* keyframe = (list->ResetKeyframeEnumerator(), list->NextKeyframe());
         keyframe != nullptr; keyframe = list->NextKeyframe()) {
      keyframe->DeleteParameter(Ids::LensLength);
      emptied.push_back(keyframe->Tick());
    }
    // Even keys alone, without the constraints left from earlier rounds.
    if (even) {
      for (int tick : emptied) list->DeleteKeyframe(tick);
    }
    const int count = 2 + keys.Below(keys.Chance(20) ? 120 : 10);
    const int spacing = 1 + keys.Below(12);
    for (int i = 0; i < count; ++i) {
      if (even) {
        // Evenly apart, all of one weighting or not, seldom other settings.
        IMarloKeyframeParameter* parameter =
            list->AddKeyframe(i * spacing)->AddParameter(Ids::LensLength);
        parameter->SetValue(keys.Value(Ids::LensLength));
        if (round % 3 == 0) parameter->SetWeighting(keys.Below(101));
        keys.Settings(*parameter, 3);
        continue;
      }
      // Uneven ticks, now and then far apart.
      keys.Key(*list, Ids::LensLength, keys.Chance(10) ? keys.Below(5000) : keys.Tick());
      if (keys.Chance(10)) keys.Edit(*list, Ids::LensLength);
    }
    if (keys.Chance(30)) {
      // A keyframe element copied in the XML: two keys at one tick.
      CZVK_XMLNode* keyframes = top.Node(L"keyframes");
      if (const CZVK_XMLNode* model = keyframes->GetFirstChild()) {
        keyframes->AttachChildNode(new CZVK_XMLNode(*model));
        list->ReadAgain();
      }
    }
    const WholeCurves whole = WholeCurvesOf(*list, Ids::LensLength);
    if (whole.value == nullptr) continue;
    // The flat curve alone, in whichever form it takes.
    CMarloFlatCurve flat;
    WholeCurves again = WholeCurvesOf(*list, Ids::LensLength);
    const bool flattened = flat.Take(*again.value, again.ids, again.ys);
    if (flattened) ++(flat.Compact() ? compact : full);
    std::vector<double> ticks;
    const double span = even ? count * spacing + 20.0 : 140.0;
    for (int i = 0; i < 40; ++i) ticks.push_back(keys.Unit() * span - 15.0);
    // Exactly at the points too, where a walk passes from one segment to the
    // next, and their neighbouring doubles.
    if (flattened) {
      for (int i = 0; i < flat.PointCount(); ++i) {
        const double x = flat.PointX(i);
        ticks.insert(ticks.end(), {x, std::nextafter(x, -1e300), std::nextafter(x, 1e300)});
      }
    }
    if (keys.Chance(50)) std::sort(ticks.begin(), ticks.end());
    ticks.push_back(std::nan(""));
    for (double tick : ticks) {
      if (flattened) {
        EXPECT_TRUE(SameBits(whole.value->ValueAt(tick), flat.ValueAt(tick)) ||
                    (std::isnan(tick) && std::isnan(flat.ValueAt(tick))))
            << "flat value at " << tick;
      }
      CQvVukVariant value;
      double weighting = 0.0;
      if (!list->TweenedValueAndWeighting(tick, Ids::LensLength, value, weighting)) continue;
      // At a key, and up to 1e-9 above its tick in magnitude, its stored
      // value counts rather than the curve.
      const double magnitude = std::fabs(tick);
      if (magnitude - std::trunc(magnitude) <= 1e-9) continue;
      EXPECT_TRUE(SameBits(whole.value->ValueAt(tick), value.AsDouble()))
          << "value at " << tick << ": " << whole.value->ValueAt(tick) << " whole, "
          << value.AsDouble() << " kept";
      EXPECT_TRUE(SameBits(whole.weighting->ValueAt(tick), weighting))
          << "weighting at " << tick << ": " << whole.weighting->ValueAt(tick) << " whole, "
          << weighting << " kept";
      ++checks;
    }
    for (int tick = -2; tick <= (even ? count * spacing : 60); ++tick) {
      ASSERT_TRUE(KeptAnswersAsFresh(*list, Ids::LensLength, tick));
    }
  }
  EXPECT_GT(checks, 5000);
  EXPECT_GT(compact, 50);
  EXPECT_GT(full, 50);
}

// The commonest curves, numbers along evenly spaced keys that all weigh the
// same, answer from what their entry keeps of them: as fresh curves answer,
// walked forward and back at whole ticks and between them, far out and at
// NaN, with fetches ahead between the answers, for every number type; and
// again after a key's value changed.
TEST_F(TweenedValueCacheTest, EvenKeysOfOneWeightingAnswerAsFreshOnes) {
  RandomKeys keys(77);
  const GUID asked[] = {Ids::LensLength, kInt, kFloat};
  for (const GUID& id : asked) {
    for (int i = 0; i < 30; ++i) {
      list->AddKeyframe(i * 4)->AddParameter(id)->SetValue(keys.Value(id));
    }
  }
  std::vector<double> ticks;
  for (double t = -3.0; t <= 125.0; t += 0.5) ticks.push_back(t);
  ticks.insert(ticks.end(), {std::nan(""), 1e12, -1e12, 60.0 + 5e-10, 60.0 - 5e-10});
  for (double t = 125.0; t >= -3.0; t -= 1.25) ticks.push_back(t);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (double tick : ticks) {
      list->FetchTweensAhead(asked, static_cast<int>(std::size(asked)));
      for (const GUID& id : asked) ASSERT_TRUE(KeptAnswersAsFresh(*list, id, tick));
    }
    for (const GUID& id : asked) {
      list->Keyframe(round * 8 + 4)->Parameter(id)->SetValue(keys.Value(id));
    }
  }
}

// A tangent generator of any kind a key's settings can make.
IZVKQvHermiteTangentGenerator* AnyGenerator(RandomKeys& keys) {
  const auto signed_unit = [&keys] { return keys.Unit() * 2.0 - 1.0; };
  switch (keys.Below(6)) {
    case 0:
      return new CZVKQvLinearHermiteTangentGenerator;
    case 1:
      return new CZVKQvCardinalSplineHermiteTangentGenerator(keys.Unit());
    case 2:
      return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(signed_unit(), signed_unit(),
                                                                    signed_unit());
    case 3:
      return new CZVKQvCustomHermiteTangentGenerator(
          XG_3dVector(signed_unit(), signed_unit(), signed_unit()) * 20.0,
          XG_3dVector(signed_unit(), signed_unit(), signed_unit()) * 20.0);
    case 4:
      return new CZVKQvDiscontinuityGenerator;
    default:
      return nullptr;
  }
}

bool SamePoint(const XG_3dPoint& a, const XG_3dPoint& b) {
  for (int k = 0; k < 3; ++k) {
    if (!SameBits(a[k], b[k]) && !(std::isnan(a[k]) && std::isnan(b[k]))) return false;
  }
  return true;
}

// A path kept flat answers what its key-frame list answers, to the bit:
// keys of every tangent kind, eases and plateaus, steps, runs of keys at one
// point, keys sharing a time, uneven times; asked before, between, at and
// after the keys, at infinities and NaN. A list that travels nowhere is kept
// whole.
TEST_F(TweenedValueCacheTest, KeptPathsAnswerAsTheListsTheyAreBuiltFrom) {
  RandomKeys keys(541);
  int flattened = 0;
  int checks = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    ZVKQvKeyFrameList list(kListPlateauThreshold, kListCoincidenceTolerance);
    const int count = 1 + keys.Below(keys.Chance(20) ? 100 : 12);
    const bool allAtOnce = keys.Chance(5);
    std::vector<double> times;
    double time = keys.Below(40) - 20;
    XG_3dPoint point(1.0, 2.0, 3.0);
    for (int i = 0; i < count; ++i) {
      if (!allAtOnce && !keys.Chance(10)) time += keys.Chance(20) ? keys.Unit() * 50.0 : 1 + keys.Below(10);
      if (!keys.Chance(15)) point = XG_3dPoint(keys.Unit(), keys.Unit(), keys.Unit()) * 20.0;
      times.push_back(time);
      list.AddKey(time, point.x, point.y, point.z, AnyGenerator(keys), AnyGenerator(keys),
                  AnyGenerator(keys), AnyGenerator(keys), keys.Chance(30) ? keys.Unit() : 0.0,
                  keys.Chance(30) ? keys.Unit() : 0.0, keys.Chance(30));
    }
    CMarloFlatPath flat;
    if (!flat.Take(list)) {
      // Only a list that travels nowhere (or whose travel cannot be
      // flattened, which these keys never make) stays whole.
      EXPECT_TRUE(list.IsStatic() || list.Path()->SegmentCount() == 0);
      continue;
    }
    ++flattened;
    std::vector<double> asked = times;
    const double first = times.front() - 10.0, span = times.back() - times.front() + 20.0;
    for (int i = 0; i < 60; ++i) asked.push_back(first + keys.Unit() * span);
    if (keys.Chance(50)) std::sort(asked.begin(), asked.end());
    const double infinity = std::numeric_limits<double>::infinity();
    for (double extreme : {-infinity, infinity, std::nan("")}) asked.push_back(extreme);
    for (double at : asked) {
      const XG_3dPoint expected = list.Evaluate3dPoint(at);
      const XG_3dPoint kept = flat.PointAt(at);
      ASSERT_TRUE(SamePoint(expected, kept))
          << "at " << at << ": (" << expected.x << ", " << expected.y << ", " << expected.z
          << ") listed, (" << kept.x << ", " << kept.y << ", " << kept.z << ") kept";
      ++checks;
    }
  }
  EXPECT_GT(flattened, 250);
  EXPECT_GT(checks, 15000);
}

// A list keeps the curves of the 64 properties asked last, nine of them
// within its cache and more beside it; however many it holds, it answers as
// fresh curves do, and asking again for those it kept compiles nothing.
TEST_F(TweenedValueCacheTest, KeepsTheCurvesOfThePropertiesAskedLast) {
  RandomKeys keys(64);
  std::vector<GUID> ids;
  for (int p = 0; p < 70; ++p) {
    GUID id = kInt;
    id.Data4[7] = static_cast<unsigned char>(0x40 + p);
    Register(id, CQvVukVariant::vtDouble);
    ids.push_back(id);
    // Even keys of one weighting, or any.
    for (int i = 0; i < 6; ++i) {
      if (p % 2 == 0) {
        list->AddKeyframe(i * 5)->AddParameter(id)->SetValue(CQvVukVariant(keys.Unit()));
      } else {
        keys.Key(*list, id, keys.Tick());
      }
    }
  }
  const auto compilationsAsking = [&](std::size_t from, std::size_t to) {
    const std::uint64_t before = CMarloCompiledTween::Compilations();
    for (std::size_t p = from; p < to; ++p) {
      for (double tick : {2.5, 5.0, 13.0, 7.25}) {
        EXPECT_TRUE(KeptAnswersAsFresh(*list, ids[p], tick)) << p;
      }
    }
    // Less the fresh curves each check compiles.
    return CMarloCompiledTween::Compilations() - before - 4 * (to - from);
  };
  // Each round compiles the properties it adds alone; the last drops the
  // six asked least recently, and keeps the others.
  std::size_t before = 0;
  for (const std::size_t asked : {3, 9, 10, 64, 70}) {
    EXPECT_EQ(asked - before, compilationsAsking(0, asked)) << asked;
    before = asked;
  }
  EXPECT_EQ(0u, compilationsAsking(6, 70));
  EXPECT_EQ(1u, compilationsAsking(0, 1));
}

// Kept curves are kept: asking again without a change compiles nothing, and
// every kind of change compiles the property's curves again.
TEST_F(TweenedValueCacheTest, CompilesOnceUntilSomethingChanges) {
  RandomKeys keys(5);
  for (int i = 0; i < 8; ++i) keys.Key(*list, Ids::LensLength, i * 10);
  CQvVukVariant value;
  double weighting = 0.0;
  auto compilationsFor = [&](const std::function<void()>& change) {
    change();
    const std::uint64_t before = CMarloCompiledTween::Compilations();
    for (double tick = 0.0; tick < 80.0; tick += 0.7) {
      list->TweenedValueAndWeighting(tick, Ids::LensLength, value, weighting);
    }
    return CMarloCompiledTween::Compilations() - before;
  };
  EXPECT_EQ(1u, compilationsFor([] {}));
  EXPECT_EQ(0u, compilationsFor([] {}));
  IMarloKeyframeParameter* parameter = list->Keyframe(30)->Parameter(Ids::LensLength);
  EXPECT_EQ(1u, compilationsFor([&] { parameter->SetValue(CQvVukVariant(7.0)); }));
  EXPECT_EQ(1u, compilationsFor([&] {
              dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening())
                  ->SetEaseIn(0.5);
            }));
  EXPECT_EQ(1u, compilationsFor([&] { list->ForgetNodes(); }));
  EXPECT_EQ(1u, compilationsFor([&] { list->ReadAgain(); }));
  EXPECT_EQ(0u, compilationsFor([] {}));
  // Another property's curves are kept beside these: asking for them in
  // turn compiles neither again.
  keys.Key(*list, kInt, 5);
  keys.Key(*list, kInt, 25);
  list->TweenedValueAndWeighting(3.0, kInt, value, weighting);
  EXPECT_EQ(1u, compilationsFor([] {}));
  EXPECT_EQ(0u,
            compilationsFor([&] { list->TweenedValueAndWeighting(3.0, kInt, value, weighting); }));
}

// The stored element of a keyframe's tick, and its child held under the id.
CZVK_XMLNode* KeyframeElement(AnimationXmlBinding& top, int tick) {
  CZVK_XMLNode* keyframes = top.Node(L"keyframes");
  for (CZVK_XMLNode* element = keyframes != nullptr ? keyframes->GetFirstChild() : nullptr;
       element != nullptr; element = element->GetNextSibling()) {
    const CZVK_XMLProperty* stored = element->GetNamedProperty(L"tick");
    if (stored != nullptr && stored->AsInteger() == tick) return element;
  }
  return nullptr;
}

CZVK_XMLNode* ParameterElement(AnimationXmlBinding& top, int tick, const GUID& id) {
  CZVK_XMLNode* keyframe = KeyframeElement(top, tick);
  for (CZVK_XMLNode* element = keyframe != nullptr ? keyframe->GetFirstChild() : nullptr;
       element != nullptr; element = element->GetNextSibling()) {
    const CZVK_XMLProperty* type = element->GetNamedProperty(L"type");
    if (type != nullptr && type->AsUuid() == id) return element;
  }
  return nullptr;
}

// A change of the keys compiles again the curves of the properties whose
// parameters it touched (before or after it), and only those, whether it
// went through the handles or past them in the XML, once the list has been
// changed while its curves were kept (the first change has the list note
// what its keys hold, and compiles every curve); a key's own element
// turned to another id leaves that property's curves following every change
// from then on. A change of the keyframes themselves or of the bindings
// compiles every curve. The kept curves answer as fresh ones throughout.
TEST_F(TweenedValueCacheTest, CompilesAgainOnlyTheCurvesOfTheIdsAChangeTouched) {
  const GUID ids[] = {Ids::LensLength, kInt, kFloat, Ids::Translation};
  RandomKeys keys(7);
  for (int tick = 0; tick <= 50; tick += 10) {
    for (const GUID& id : ids) keys.Key(*list, id, tick);
  }
  // The handles the edits below use, made first: making one is a change of
  // the bindings.
  for (int tick = 0; tick <= 50; tick += 10) {
    for (const GUID& id : ids) list->Keyframe(tick)->Parameter(id)->Tweening();
  }
  auto parameter = [&](int tick, const GUID& id) {
    return list->Keyframe(tick)->Parameter(id);
  };
  auto number = [&](int tick, const GUID& id) {
    return dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(
        parameter(tick, id)->Tweening());
  };
  auto recompiled = [&] {
    std::vector<GUID> compiled;
    CQvVukVariant value;
    double weighting = 0.0;
    for (const GUID& id : ids) {
      const std::uint64_t before = CMarloCompiledTween::Compilations();
      list->TweenedValueAndWeighting(12.5, id, value, weighting);
      if (CMarloCompiledTween::Compilations() != before) compiled.push_back(id);
    }
    return compiled;
  };
  recompiled();
  const std::vector<GUID> none, all(std::begin(ids), std::end(ids));
  struct Change {
    const char* name;
    std::function<void()> make;
    std::vector<GUID> recompiled;
  };
  const Change changes[] = {
      {"nothing", [] {}, none},
      {"a first change", [&] { parameter(50, kInt)->SetValue(CQvVukVariant(-4)); }, all},
      {"a value through its handle",
       [&] { parameter(20, kInt)->SetValue(CQvVukVariant(42)); }, {kInt}},
      {"a setting through its handle", [&] { number(30, Ids::LensLength)->SetEaseIn(0.25); },
       {Ids::LensLength}},
      // A point no key holds yet (the keys hold (1, 2, 3) now and then).
      {"a point through its handle",
       [&] { parameter(10, Ids::Translation)->SetValue(CQvVukVariant(XG_3dVector(1, 2, 4))); },
       {Ids::Translation}},
      {"a value in the XML",
       [&] {
         ParameterElement(top, 30, kFloat)->GetNamedProperty(L"value")->SetValue(CZVKVariant(9.5));
       },
       {kFloat}},
      {"the settings in the XML",
       [&] {
         CZVK_XMLNode* element = ParameterElement(top, 40, Ids::LensLength);
         element->DeleteChild(element->GetNamedChild(L"tweening"));
       },
       {Ids::LensLength}},
      {"a child of no id added to a keyframe",
       [&] { KeyframeElement(top, 20)->AttachChildNode(new CZVK_XMLNode(L"note")); }, none},
      {"a child of no id taken out",
       [&] {
         CZVK_XMLNode* keyframe = KeyframeElement(top, 20);
         keyframe->DeleteChild(keyframe->GetNamedChild(L"note"));
       },
       none},
      {"a key's element turned to another id",
       [&] {
         ParameterElement(top, 40, kInt)->GetNamedProperty(L"type")->SetValue(CZVKVariant(kFloat));
       },
       {kInt, kFloat}},
      {"the value of that element, which the first id's handle still reads",
       [&] {
         // The first of the two elements now held under kFloat at tick 40.
         ParameterElement(top, 40, kFloat)->GetNamedProperty(L"value")->SetValue(CZVKVariant(3.0));
       },
       {kInt, kFloat}},
      {"a value of another id", [&] { parameter(0, Ids::LensLength)->SetValue(CQvVukVariant(70.0)); },
       {Ids::LensLength, kInt}},
      {"a keyframe's tick in the XML",
       [&] { KeyframeElement(top, 50)->GetNamedProperty(L"tick")->SetValue(CZVKVariant(55)); }, all},
      {"a key added through the handles", [&] { keys.Key(*list, kInt, 60); }, all},
      {"a value after the keyframes changed", [&] { parameter(10, kFloat)->SetValue(CQvVukVariant(1.5f)); },
       {Ids::LensLength, kInt, kFloat, Ids::Translation}},
      {"a value once the changes are followed again",
       [&] { parameter(20, kFloat)->SetValue(CQvVukVariant(2.5f)); }, {kInt, kFloat}},
      {"every value and a setting written again as they are held",
       [&] {
         list->ResetKeyframeEnumerator();
         while (IMarloKeyframe* keyframe = list->NextKeyframe()) {
           for (const GUID& id : ids) {
             if (IMarloKeyframeParameter* held = keyframe->Parameter(id))
               held->SetValue(held->Value());
           }
         }
         number(30, Ids::LensLength)->SetEaseIn(0.25);
       },
       none},
      {"a key's id written again as it is",
       [&] { ParameterElement(top, 20, kInt)->GetNamedProperty(L"type")->SetValue(CZVKVariant(kInt)); },
       none},
      {"a value written again after a change, the change seen",
       [&] {
         parameter(20, kFloat)->SetValue(CQvVukVariant(3.5f));
         parameter(20, kFloat)->SetValue(CQvVukVariant(3.5f));
       },
       {kInt, kFloat}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    EXPECT_EQ(change.recompiled, recompiled());
    for (const GUID& id : ids) {
      for (double tick : {-5.0, 0.0, 7.5, 10.0, 20.0, 33.3, 40.0, 55.0, 70.0}) {
        EXPECT_TRUE(KeptAnswersAsFresh(*list, id, tick)) << "property " << (&id - ids);
      }
    }
  }
}

// A path compiled again takes each key's settings as read the time before
// where the key's settings element is unchanged, and reads the others: after
// every edit (one key's value, one key's settings through the handle or in
// the XML, a key added or taken out, the default tangent kind that keys
// without a kind follow) its curves answer as fresh ones.
TEST_F(TweenedValueCacheTest, PathsCompiledAgainAnswerAsFreshOnesAfterEachEdit) {
  RandomKeys keys(77);
  for (int tick = 0; tick < 40; tick += 2) keys.Key(*list, Ids::Translation, tick);
  const auto point = [&](int tick) {
    return dynamic_cast<IMarloKeyframeParameter3DPointTweening*>(
        list->Keyframe(tick)->Parameter(Ids::Translation)->Tweening());
  };
  const std::function<void()> edits[] = {
      [&] { list->Keyframe(10)->Parameter(Ids::Translation)->SetValue(CQvVukVariant(XG_3dVector(5, 5, 5))); },
      [&] { list->Keyframe(10)->Parameter(Ids::Translation)->SetValue(CQvVukVariant(XG_3dVector(6, 5, 5))); },
      [&] { point(12)->SetCurvePathInputTension(0.5); },
      [&] { point(14)->SetIncomingTravelTangentType(1); },
      [&] {
        CZVK_XMLNode* tweening =
            ParameterElement(top, 16, Ids::Translation)->GetNamedChild(L"tweening");
        tweening->DeleteChild(tweening->GetFirstChild());
      },
      [&] { Settings().SetTweenTangentType(Settings().TweenTangentType() == 1 ? 3 : 1); },
      [&] { keys.Key(*list, Ids::Translation, 21); },
      [&] { list->DeleteKeyframe(4); },
      [&] { point(30)->SetMatchTravelInputOutput(false); },
  };
  for (int round = 0; round < 2; ++round) {
    for (std::size_t e = 0; e < std::size(edits); ++e) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", edit " << e);
      edits[e]();
      for (double tick = -3.0; tick < 44.0; tick += 0.75) {
        ASSERT_TRUE(KeptAnswersAsFresh(*list, Ids::Translation, tick));
      }
    }
  }
}

// A list read afresh from stored keys makes the bindings of keys and
// parameters as compiling reaches them; compiling one property that way
// leaves the curves kept for the others in place.
TEST_F(TweenedValueCacheTest, CompilingOnePropertyKeepsTheCurvesOfTheOthers) {
  RandomKeys keys(9);
  const GUID ids[] = {Ids::LensLength, kFloat, Ids::TranslationX};
  for (int i = 0; i < 6; ++i) {
    for (const GUID& id : ids) keys.Key(*list, id, i * 10);
  }
  ASSERT_TRUE(top.RemoveChildRecord(CQvVukVariant(L"keyframes"), 0));
  list = new CMarloKeyframes(&top);
  top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);

  CQvVukVariant value;
  double weighting = 0.0;
  auto compilationsOfAll = [&] {
    const std::uint64_t before = CMarloCompiledTween::Compilations();
    for (const GUID& id : ids) list->TweenedValueAndWeighting(12.5, id, value, weighting);
    return CMarloCompiledTween::Compilations() - before;
  };
  EXPECT_EQ(3u, compilationsOfAll());
  EXPECT_EQ(0u, compilationsOfAll());
  for (const GUID& id : ids) {
    for (double tick : {-3.0, 12.5, 20.0, 37.25, 60.0}) {
      EXPECT_TRUE(KeptAnswersAsFresh(*list, id, tick));
    }
  }
  // A real edit still drops them.
  keys.Key(*list, kFloat, 15);
  EXPECT_EQ(3u, compilationsOfAll());
}

// Compiling reads every key's parameter and settings without keeping a
// handle of either per key (making one would show in the list's binding
// generation); a handle someone took stays the one the parameter keeps, and
// what is changed through it is compiled in.
TEST_F(TweenedValueCacheTest, CompilingKeepsNoHandlesOfItsOwn) {
  RandomKeys keys(12);
  const GUID ids[] = {Ids::LensLength, Ids::Translation, Ids::SphericalCameraLocation};
  for (int i = 0; i < 6; ++i) {
    for (const GUID& id : ids) keys.Key(*list, id, i * 10);
  }
  // A list read afresh from the stored keys: no handles yet.
  ASSERT_TRUE(top.RemoveChildRecord(CQvVukVariant(L"keyframes"), 0));
  list = new CMarloKeyframes(&top);
  top.AddChildRecord(CQvVukVariant(L"keyframes"), list, 0);
  auto settingsHandles = [&](const GUID& id) {
    int handles = 0;
    for (int tick = 0; tick <= 50; tick += 10) {
      auto* parameter = dynamic_cast<CMarloKeyframeParameter*>(list->Keyframe(tick)->Parameter(id));
      if (parameter != nullptr) handles += parameter->ChildCount(0);
    }
    return handles;
  };
  CQvVukVariant value;
  double weighting = 0.0;
  const std::uint64_t generation = list->BindingGeneration();
  for (const GUID& id : ids) {
    for (double tick : {-3.0, 12.5, 20.0, 37.25, 60.0}) {
      ASSERT_TRUE(list->TweenedValueAndWeighting(tick, id, value, weighting));
    }
  }
  EXPECT_EQ(generation, list->BindingGeneration());
  for (const GUID& id : ids) {
    for (double tick : {-3.0, 12.5, 20.0, 37.25, 60.0}) {
      EXPECT_TRUE(KeptAnswersAsFresh(*list, id, tick));
    }
    EXPECT_EQ(0, settingsHandles(id));
  }

  IMarloKeyframeParameter* parameter = list->Keyframe(20)->Parameter(Ids::LensLength);
  auto* settings = dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(parameter->Tweening());
  ASSERT_NE(nullptr, settings);
  CQvVukVariant before;
  ASSERT_TRUE(list->TweenedValueAndWeighting(17.5, Ids::LensLength, before, weighting));
  settings->SetIncomingTangentType(2);
  settings->SetInputTension(0.9);
  EXPECT_EQ(settings, parameter->Tweening());
  EXPECT_TRUE(KeptAnswersAsFresh(*list, Ids::LensLength, 17.5));
  CQvVukVariant after;
  ASSERT_TRUE(list->TweenedValueAndWeighting(17.5, Ids::LensLength, after, weighting));
  EXPECT_NE(before, after);
  EXPECT_EQ(1, settingsHandles(Ids::LensLength));
}

// Curves compiled from keys read off the elements answer to the bit as
// curves compiled through keyframe handles kept for every key, and the
// counts, ticks and held ids agree, on keys stored out of order, doubled,
// without a tick, and with values, weightings, types or settings missing,
// doubled or malformed.
TEST_F(TweenedValueCacheTest, KeysReadWithoutHandlesCompileAsKeysReadThroughThem) {
  RandomKeys keys(77);
  const GUID ids[] = {Ids::LensLength, Ids::Translation, kInt, kBool, kColor};
  for (int i = 0; i < 5; ++i) {
    for (const GUID& id : ids) keys.Key(*list, id, i * 10);
  }
  list->AddKeyframe(20)->AddConstraintParameter(kConstraint);
  list->AddKeyframe(60)->AddConstraintParameter(Ids::LensLength);
  // Found afresh: each case loads the tree anew.
  const auto stored = [this]() -> CZVK_XMLNode& { return *top.Node(L"keyframes"); };
  const auto keyAt = [&stored](int place) {
    CZVK_XMLNode* key = stored().GetFirstChild();
    while (key != nullptr && place-- > 0) key = key->GetNextSibling();
    return key;
  };
  const auto copyOf = [](const CZVK_XMLNode& node) {
    auto* copy = new CZVK_XMLNode;
    copy->CopyFrom(node);
    return copy;
  };
  const auto set = [](CZVK_XMLNode& node, const wchar_t* name, const CZVKVariant& value) {
    node.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
  };
  const auto firstParameter = [](CZVK_XMLNode& key) { return key.GetNamedChild(L"parameter"); };
  struct Damage {
    const char* name;
    std::function<void()> apply;
  };
  const Damage damages[] = {
      {"as stored", [] {}},
      {"a key moved to the end", [&] { stored().AttachChildNode(stored().DetachChild(keyAt(1))); }},
      {"a tick stored twice",
       [&] {
         // Holding less, and other values: the first of the tick counts.
         CZVK_XMLNode* copy = copyOf(*keyAt(2));
         copy->DeleteChild(firstParameter(*copy));
         set(*firstParameter(*copy), L"value", CZVKVariant(99.0));
         stored().AttachChildNode(copy);
       }},
      {"a child without a tick",
       [&] {
         CZVK_XMLNode* copy = copyOf(*keyAt(3));
         set(*copy, L"tick", CZVKVariant());
         stored().AttachChildNode(copy);
       }},
      {"a value missing", [&] { set(*firstParameter(*keyAt(1)), L"value", CZVKVariant()); }},
      {"a weighting malformed",
       [&] { set(*firstParameter(*keyAt(2)), L"weighting", CZVKVariant(L"heavy")); }},
      {"a type malformed",
       [&] { set(*firstParameter(*keyAt(3)), L"type", CZVKVariant(L"not an id")); }},
      {"a parameter doubled",
       [&] {
         CZVK_XMLNode* copy = copyOf(*firstParameter(*keyAt(1)));
         set(*copy, L"value", CZVKVariant(-7.0));
         keyAt(1)->AttachChildNode(copy);
       }},
      {"settings missing",
       [&] {
         CZVK_XMLNode* parameter = firstParameter(*keyAt(2));
         parameter->DeleteChild(parameter->GetNamedChild(L"tweening"));
       }},
      {"an extra child and attribute",
       [&] {
         keyAt(0)->AttachChildNode(new CZVK_XMLNode(CZVKString(L"note")));
         set(*keyAt(0), L"label", CZVKVariant(L"first"));
       }},
  };
  const CZVKString intact = top.Text();
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    top.Load(intact.AsWide());
    damage.apply();
    const CZVKString text = top.Text();
    // The same keys twice: one list read afresh, one with a handle kept for
    // every key and, on every other key, for each of its parameters.
    AnimationXmlBinding bare, handled;
    bare.Load(text.AsWide());
    handled.Load(text.AsWide());
    CMarloKeyframes fromElements(&bare), fromHandles(&handled);
    XG_SimpleArray<IMarloKeyframe*> everyKey;
    fromHandles.KeyframeList(GUID(), everyKey, false);
    for (int i = 0; i < everyKey.Count(); i += 2) {
      for (const GUID& id : ids) everyKey[i]->Parameter(id);
    }
    const std::uint64_t generation = fromElements.BindingGeneration();
    // The keys each id is held by, asked of every key's handle in turn.
    XG_SimpleArray<int> every;
    fromHandles.KeyframeTicks(GUID(), every, false);
    const auto heldBy = [&](const GUID& id) {
      std::vector<int> ticks;
      for (int i = 0; i < every.Count(); ++i) {
        IMarloKeyframe* key = fromHandles.Keyframe(every[i]);
        if (key->Parameter(id) != nullptr || key->ConstraintParameter(id) != nullptr) {
          ticks.push_back(every[i]);
        }
      }
      return ticks;
    };
    std::vector<GUID> held;
    ASSERT_TRUE(fromElements.HeldIds(held));
    for (const GUID& id : {ids[0], ids[1], ids[2], ids[3], ids[4], kConstraint}) {
      const std::vector<int> expected = heldBy(id);
      EXPECT_EQ(static_cast<int>(expected.size()), fromElements.KeyframeCount(id));
      XG_SimpleArray<int> ticks;
      fromElements.KeyframeTicks(id, ticks, false);
      EXPECT_EQ(expected, std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count()));
      EXPECT_EQ(!expected.empty(), std::find(held.begin(), held.end(), id) != held.end());
    }
    for (const GUID& id : ids) {
      for (double tick = -5.0; tick <= 65.0; tick += 2.5) {
        // Asked of each list in turn, so that each reads its keys anew.
        CQvVukVariant bareValue(-1), handledValue(-1);
        double bareWeighting = -1.0, handledWeighting = -1.0;
        const bool fromBare =
            fromElements.FreshTweenedValueAndWeighting(tick, id, bareValue, bareWeighting);
        const bool fromHandled =
            fromHandles.FreshTweenedValueAndWeighting(tick, id, handledValue, handledWeighting);
        ASSERT_TRUE(SameAnswer(fromBare, bareValue, bareWeighting, fromHandled, handledValue,
                               handledWeighting))
            << " at tick " << tick;
      }
    }
    // Reading the keys made no handle.
    EXPECT_EQ(generation, fromElements.BindingGeneration());
  }
}

// A key whose kind is left to the application's default is compiled again
// when the default changes; keys that name their kinds are not.
TEST_F(TweenedValueCacheTest, DefaultTangentKindIsPartOfTheKeptCurves) {
  for (int tick : {0, 10, 20}) {
    IMarloKeyframeParameter* parameter = list->AddKeyframe(tick)->AddParameter(Ids::LensLength);
    parameter->SetValue(CQvVukVariant(tick == 10 ? 10.0 : 0.0));
  }
  Settings().SetTweenTangentType(1);
  CQvVukVariant linear, cardinal;
  double weighting = 0.0;
  ASSERT_TRUE(list->TweenedValueAndWeighting(5.0, Ids::LensLength, linear, weighting));
  EXPECT_EQ(5.0, linear.AsDouble());
  Settings().SetTweenTangentType(2);
  ASSERT_TRUE(list->TweenedValueAndWeighting(5.0, Ids::LensLength, cardinal, weighting));
  EXPECT_NE(linear.AsDouble(), cardinal.AsDouble());

  for (int tick : {0, 10, 20}) {
    dynamic_cast<IMarloKeyframeParameterRealNumberTweening*>(
        list->Keyframe(tick)->Parameter(Ids::LensLength)->Tweening())
        ->SetIncomingTangentType(1);
  }
  ASSERT_TRUE(list->TweenedValueAndWeighting(5.0, Ids::LensLength, linear, weighting));
  const std::uint64_t before = CMarloCompiledTween::Compilations();
  Settings().SetTweenTangentType(3);
  ASSERT_TRUE(list->TweenedValueAndWeighting(5.0, Ids::LensLength, linear, weighting));
  EXPECT_EQ(before, CMarloCompiledTween::Compilations());
  EXPECT_EQ(5.0, linear.AsDouble());
}

// Through an entity's handle: the keys of a thing in a document, edited,
// committed, undone and redone by the host, dropped before their commit, and
// replaced by a set duplicated onto the shown one.
class EntityTweenedValueCacheTest : public ::testing::Test {
 protected:
  EntityTweenedValueCacheTest() : m_kit(std::make_unique<marlo_testing::CoreVukPlugIn>(m_plugIn)) {
    EXPECT_TRUE(m_kit->Initialize());
  }
  ~EntityTweenedValueCacheTest() override {
    m_kit->Uninitialize();
    OrvexApp().Shutdown();
  }

  orvex::testing::OrvexHostFixture m_host;
  marlo_testing::CoreHostPlugIn m_plugIn;
  std::unique_ptr<marlo_testing::CoreVukPlugIn> m_kit;
};

TEST_F(EntityTweenedValueCacheTest, KeptCurvesFollowUndoRedoAndReplacedSets) {
  using Handle = Committing<Marlo2SDK::CMarloObject>;
  const GUID otherSet = Uuid(L"F3A8C105-6D2E-4B97-9E40-71D5B28A6C1E");
  const GUID id = m_host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 2, 3), L"Box")->ModelObjectId();
  COrvexDoc& doc = m_host.Doc();
  RandomKeys keys(77);
  Handle handle(id);
  const GUID asked[] = {Ids::LensLength, Ids::Translation, Ids::TranslationX};
  auto check = [&] {
    auto* list = dynamic_cast<CMarloKeyframes*>(handle.Keyframes());
    ASSERT_NE(nullptr, list);
    for (const GUID& property : asked) {
      for (double tick : keys.Ticks()) ASSERT_TRUE(KeptAnswersAsFresh(*list, property, tick));
    }
  };
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(step);
    switch (keys.Below(8)) {
      case 0: {
        const unsigned int record = doc.BeginUndoRecordEx(L"Keys");
        for (int i = keys.Below(4); i >= 0; --i) {
          keys.Edit(*handle.Keyframes(), asked[keys.Below(3)]);
        }
        handle.Commit();
        doc.EndUndoRecord(record);
        break;
      }
      case 1:
        doc.Undo();
        break;
      case 2:
        doc.Redo();
        break;
      case 3:
        handle.UndoModification();
        break;
      case 4:
        handle.DuplicateAnimation(handle.AnimationId(), otherSet);
        handle.Commit();
        break;
      case 5:
        handle.DuplicateAnimation(otherSet, handle.AnimationId());
        break;
      default:
        keys.Edit(*handle.Keyframes(), asked[keys.Below(3)]);
        if (keys.Chance(50)) handle.Commit();
    }
    check();
  }
}

}  // namespace
