/*
 * Stores the tweening settings of a key as child elements of its "tweening" element and turns them
 * into the tangent generators, eases and plateau flag a curve needs. Getters and setters go
 * through GetSetting and SetSetting, which share one remembered walk over the children; the walk
 * holds as long as the node and its generation are the same. A setting that is not stored reads as
 * a default, and a missing tangent kind as the application's present choice. For building curves,
 * a whole set is read in one walk into an array indexed by an enum, with the interface getters as
 * the way for other implementations.
 */
#include "keyframes/CMarloKeyframeParameterTweening.h"

#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>

#include "CMarloApp.h"
#include "IMarloAppSettings.h"
#include "ZVKCLocale.h"
#include "base/MarloTweenTypeNames.h"
#include "base/MarloXmlElements.h"

namespace {

using RealTweening = CMarloKeyframeParameterRealNumberTweening;
using PointTweening = CMarloKeyframeParameter3DPointTweening;

// Keys as stored in the keyframe XML: never rename.
const wchar_t kMatchInputOutput[] = L"match_input_output";
// GetSetting and SetSetting recognise these keys by address, so the accessors have to pass these
// very arrays and not equal text. The walk without queries lowers each tag and compares it with
// the key as written, so the keys also have to be lower case and shorter than its buffer of 64
// characters.
const wchar_t kMatchEaseInOut[] = L"match_ease_in_out";
const wchar_t kIncomingTangentType[] = L"incoming_tangent_type";
const wchar_t kInputTension[] = L"input_tension";
const wchar_t kInputBias[] = L"input_bias";
const wchar_t kInputContinuity[] = L"input_continuity";
const wchar_t kIncomingTangent[] = L"incoming_tangent";
const wchar_t kEaseIn[] = L"ease_in";
const wchar_t kOutgoingTangentType[] = L"outgoing_tangent_type";
const wchar_t kOutputTension[] = L"output_tension";
const wchar_t kOutputBias[] = L"output_bias";
const wchar_t kOutputContinuity[] = L"output_continuity";
const wchar_t kOutgoingTangent[] = L"outgoing_tangent";
const wchar_t kEaseOut[] = L"ease_out";
// Used by both settings classes, so it stands in both key lists.
const wchar_t kAutoThreshold[] = L"auto_threshold";

// A point has two sets of sides: the curve path, which is the shape in space, and the travel along
// it. Only the travel has eases.
const wchar_t kMatchCurvePathInputOutput[] = L"match_curve_path_input_output";
const wchar_t kIncomingCurvePathTangentType[] = L"incoming_curve_path_tangent_type";
const wchar_t kCurvePathInputTension[] = L"curve_path_input_tension";
const wchar_t kCurvePathInputBias[] = L"curve_path_input_bias";
const wchar_t kCurvePathInputContinuity[] = L"curve_path_input_continuity";
const wchar_t kCurvePathIncomingTangent[] = L"curve_path_incoming_tangent";
const wchar_t kOutgoingCurvePathTangentType[] = L"outgoing_curve_path_tangent_type";
const wchar_t kCurvePathOutputTension[] = L"curve_path_output_tension";
const wchar_t kCurvePathOutputBias[] = L"curve_path_output_bias";
const wchar_t kCurvePathOutputContinuity[] = L"curve_path_output_continuity";
const wchar_t kCurvePathOutgoingTangent[] = L"curve_path_outgoing_tangent";
const wchar_t kMatchTravelInputOutput[] = L"match_travel_input_output";
const wchar_t kMatchTravelEaseInOut[] = L"match_travel_ease_in_out";
const wchar_t kIncomingTravelTangentType[] = L"incoming_travel_tangent_type";
const wchar_t kTravelInputTension[] = L"travel_input_tension";
const wchar_t kTravelInputBias[] = L"travel_input_bias";
const wchar_t kTravelInputContinuity[] = L"travel_input_continuity";
const wchar_t kTravelIncomingTangent[] = L"travel_incoming_tangent";
const wchar_t kTravelEaseIn[] = L"travel_ease_in";
const wchar_t kOutgoingTravelTangentType[] = L"outgoing_travel_tangent_type";
const wchar_t kTravelOutputTension[] = L"travel_output_tension";
const wchar_t kTravelOutputBias[] = L"travel_output_bias";
const wchar_t kTravelOutputContinuity[] = L"travel_output_continuity";
const wchar_t kTravelOutgoingTangent[] = L"travel_outgoing_tangent";
const wchar_t kTravelEaseOut[] = L"travel_ease_out";

// Every setting of each class, in the order of one walk (defined below).
const wchar_t* const* RealKeys(int& count);
const wchar_t* const* PointKeys(int& count);

// The default handles of the two sides point opposite ways. For a number the incoming one is
// turned round before use, so (-1, 0, 0) becomes the direction (1, 0, 0), equal to the outgoing
// default.
const XG_3dVector kIncomingDefault(-1.0, 0.0, 0.0);
const XG_3dVector kOutgoingDefault(1.0, 0.0, 0.0);
// Kept by a custom generator on the side it never answers for; it only enters
// the generator's checksum.
const XG_3dVector kUnsetVector = XG_3dVector::ZeroVector;

// Both parents ignore the key in their FindChildNode and look for the "tweening" child, so one
// fixed key serves the settings of a property and of a constraint.
const CQvVukVariant& TweeningKey() {
  static const CQvVukVariant key(0);
  return key;
}

// A stored setting's value, or the default when it is not stored.
bool BoolOf(const CZVKVariant& value, bool fallback) {
  return value.IsNull() ? fallback : value.AsBool();
}

double DoubleOf(const CZVKVariant& value, double fallback) {
  return value.IsNull() ? fallback : value.AsDouble();
}

XG_3dVector VectorOf(const CZVKVariant& value, const XG_3dVector& fallback) {
  if (value.IsNull()) return fallback;
  // Read as three doubles in the order x, y, z, the order in which WriteVector stores them.
  const double* xyz = value.As3dPoint();
  return XG_3dVector(xyz[0], xyz[1], xyz[2]);
}

// Counts how often a tangent kind had to be taken from the application. A caller that compares the
// count before and after building a curve can tell whether the result hangs on that choice.
std::uint64_t g_defaultKindReads = 0;

// A side without a kind of its own follows the user's choice as it stands now,
// so it is read at every call rather than remembered.
int KindOf(const CZVKVariant& value) {
  if (value.IsNull()) {
    ++g_defaultKindReads;
    return Marlo2SDK::MarloApp().AppSettings()->TweenTangentType();
  }
  // Stored by name; WriteKind is the counterpart that turns the number into the name.
  return TweenTypeFromName(value.AsString().AsWide());
}

// This and the helpers after it handle one setting at a time through GetSetting or SetSetting, so
// a run of them on an unchanged element shares a single walk. Bulk reads use the plain conversions
// above on values already fetched.
bool ReadBool(const CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key,
              bool fallback) {
  return BoolOf(tweening.GetSetting(key), fallback);
}

double ReadDouble(const CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key,
                  double fallback) {
  return DoubleOf(tweening.GetSetting(key), fallback);
}

XG_3dVector ReadVector(const CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key,
                       const XG_3dVector& fallback) {
  return VectorOf(tweening.GetSetting(key), fallback);
}

int ReadKind(const CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key) {
  return KindOf(tweening.GetSetting(key));
}

void WriteBool(CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key, bool value) {
  tweening.SetSetting(key, CZVKVariant(value));
}

void WriteDouble(CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key,
                 double value) {
  tweening.SetSetting(key, CZVKVariant(value));
}

void WriteVector(CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key,
                 const XG_3dVector& value) {
  const double xyz[3] = {value.x, value.y, value.z};
  tweening.SetSetting(key, CZVKVariant(xyz, 3));
}

// Once written, a kind stays as it is and no longer follows the application's choice, even if it
// is the same kind at that moment.
void WriteKind(CMarloKeyframeParameterTweeningUtility& tweening, const wchar_t* key, int kind) {
  tweening.SetSetting(key, CZVKVariant(TweenTypeNames(kind)));
}

// Settings compare by value; a not-a-number double never equals anything.
bool Same(bool a, bool b) { return a == b; }
bool Same(int a, int b) { return a == b; }
bool Same(double a, double b) { return a == b; }
// Goes by the vector's own != operator, so two vectors are the same exactly where that operator
// finds no difference.
bool Same(const XG_3dVector& a, const XG_3dVector& b) { return !(a != b); }

// One setting of a settings class, for comparing and copying the whole set.
template <class Tweening>
struct Setting {
  // Compares what the getters answer, so a setting that is missing equals one stored with its
  // default: no "input_tension" is the same as a stored 0.
  bool (*same)(const Tweening& a, const Tweening& b);
  // Writes what the getter answers, so a setting missing in the source is stored in the target
  // with its default. A missing tangent kind is thereby fixed to the application's choice at the
  // time of the copy.
  void (*copy)(Tweening& to, const Tweening& from);
};

// Getter and setter are template arguments, so the lambdas capture nothing and can be held as
// plain function pointers. The return type of the getter picks the overload of Same.
template <auto Get, auto Set, class Tweening>
constexpr Setting<Tweening> MakeSetting() {
  return {[](const Tweening& a, const Tweening& b) { return Same((a.*Get)(), (b.*Get)()); },
          [](Tweening& to, const Tweening& from) { (to.*Set)((from.*Get)()); }};
}

// In the order of the getters, which is the order a copy writes them.
const Setting<RealTweening> kRealSettings[] = {
    MakeSetting<&RealTweening::MatchInputOutput, &RealTweening::SetMatchInputOutput,
                RealTweening>(),
    MakeSetting<&RealTweening::MatchEaseInOut, &RealTweening::SetMatchEaseInOut, RealTweening>(),
    MakeSetting<&RealTweening::IncomingTangentType, &RealTweening::SetIncomingTangentType,
                RealTweening>(),
    MakeSetting<&RealTweening::InputTension, &RealTweening::SetInputTension, RealTweening>(),
    MakeSetting<&RealTweening::InputBias, &RealTweening::SetInputBias, RealTweening>(),
    MakeSetting<&RealTweening::InputContinuity, &RealTweening::SetInputContinuity, RealTweening>(),
    MakeSetting<&RealTweening::IncomingTangent, &RealTweening::SetIncomingTangent, RealTweening>(),
    MakeSetting<&RealTweening::EaseIn, &RealTweening::SetEaseIn, RealTweening>(),
    MakeSetting<&RealTweening::OutgoingTangentType, &RealTweening::SetOutgoingTangentType,
                RealTweening>(),
    MakeSetting<&RealTweening::OutputTension, &RealTweening::SetOutputTension, RealTweening>(),
    MakeSetting<&RealTweening::OutputBias, &RealTweening::SetOutputBias, RealTweening>(),
    MakeSetting<&RealTweening::OutputContinuity, &RealTweening::SetOutputContinuity,
                RealTweening>(),
    MakeSetting<&RealTweening::OutgoingTangent, &RealTweening::SetOutgoingTangent, RealTweening>(),
    MakeSetting<&RealTweening::EaseOut, &RealTweening::SetEaseOut, RealTweening>(),
    MakeSetting<&RealTweening::AutoThreshold, &RealTweening::SetAutoThreshold, RealTweening>(),
};

// A setting left out of this table would be neither compared nor copied. The order differs from
// kPointKeys, where the travel's incoming tangent comes before its ease; nothing indexes one list
// by the other.
const Setting<PointTweening> kPointSettings[] = {
    MakeSetting<&PointTweening::MatchCurvePathInputOutput,
                &PointTweening::SetMatchCurvePathInputOutput, PointTweening>(),
    MakeSetting<&PointTweening::IncomingCurvePathTangentType,
                &PointTweening::SetIncomingCurvePathTangentType, PointTweening>(),
    MakeSetting<&PointTweening::CurvePathInputTension, &PointTweening::SetCurvePathInputTension,
                PointTweening>(),
    MakeSetting<&PointTweening::CurvePathInputBias, &PointTweening::SetCurvePathInputBias,
                PointTweening>(),
    MakeSetting<&PointTweening::CurvePathInputContinuity,
                &PointTweening::SetCurvePathInputContinuity, PointTweening>(),
    MakeSetting<&PointTweening::CurvePathIncomingTangent,
                &PointTweening::SetCurvePathIncomingTangent, PointTweening>(),
    MakeSetting<&PointTweening::OutgoingCurvePathTangentType,
                &PointTweening::SetOutgoingCurvePathTangentType, PointTweening>(),
    MakeSetting<&PointTweening::CurvePathOutputTension, &PointTweening::SetCurvePathOutputTension,
                PointTweening>(),
    MakeSetting<&PointTweening::CurvePathOutputBias, &PointTweening::SetCurvePathOutputBias,
                PointTweening>(),
    MakeSetting<&PointTweening::CurvePathOutputContinuity,
                &PointTweening::SetCurvePathOutputContinuity, PointTweening>(),
    MakeSetting<&PointTweening::CurvePathOutgoingTangent,
                &PointTweening::SetCurvePathOutgoingTangent, PointTweening>(),
    MakeSetting<&PointTweening::MatchTravelInputOutput, &PointTweening::SetMatchTravelInputOutput,
                PointTweening>(),
    MakeSetting<&PointTweening::MatchTravelEaseInOut, &PointTweening::SetMatchTravelEaseInOut,
                PointTweening>(),
    MakeSetting<&PointTweening::IncomingTravelTangentType,
                &PointTweening::SetIncomingTravelTangentType, PointTweening>(),
    MakeSetting<&PointTweening::TravelInputTension, &PointTweening::SetTravelInputTension,
                PointTweening>(),
    MakeSetting<&PointTweening::TravelInputBias, &PointTweening::SetTravelInputBias,
                PointTweening>(),
    MakeSetting<&PointTweening::TravelInputContinuity, &PointTweening::SetTravelInputContinuity,
                PointTweening>(),
    MakeSetting<&PointTweening::TravelEaseIn, &PointTweening::SetTravelEaseIn, PointTweening>(),
    MakeSetting<&PointTweening::TravelIncomingTangent, &PointTweening::SetTravelIncomingTangent,
                PointTweening>(),
    MakeSetting<&PointTweening::OutgoingTravelTangentType,
                &PointTweening::SetOutgoingTravelTangentType, PointTweening>(),
    MakeSetting<&PointTweening::TravelOutputTension, &PointTweening::SetTravelOutputTension,
                PointTweening>(),
    MakeSetting<&PointTweening::TravelOutputBias, &PointTweening::SetTravelOutputBias,
                PointTweening>(),
    MakeSetting<&PointTweening::TravelOutputContinuity, &PointTweening::SetTravelOutputContinuity,
                PointTweening>(),
    MakeSetting<&PointTweening::TravelOutgoingTangent, &PointTweening::SetTravelOutgoingTangent,
                PointTweening>(),
    MakeSetting<&PointTweening::TravelEaseOut, &PointTweening::SetTravelEaseOut, PointTweening>(),
    MakeSetting<&PointTweening::AutoThreshold, &PointTweening::SetAutoThreshold, PointTweening>(),
};

// The table's length is deduced from the array, so the entire table is compared, stopping at the
// first difference. Settings of the other class are unequal.
template <class Tweening, std::size_t N>
bool SameSettings(const Tweening& a, const Marlo2SDK::IMarloKeyframeParameterTweening& other,
                  const Setting<Tweening> (&settings)[N]) {
  const auto* b = dynamic_cast<const Tweening*>(&other);
  if (b == nullptr) return false;
  // An object equals itself even if it holds a not-a-number value, which the comparison below
  // would refuse.
  if (b == &a) return true;
  for (const Setting<Tweening>& setting : settings) {
    if (!setting.same(a, *b)) return false;
  }
  return true;
}

// Answers false, with nothing written, for settings of the other class, for the object itself and
// for another tweening type.
template <class Tweening, std::size_t N>
bool CopySettings(Tweening& to, const Marlo2SDK::IMarloKeyframeParameterTweening& other,
                  const Setting<Tweening> (&settings)[N]) {
  const auto* from = dynamic_cast<const Tweening*>(&other);
  if (from == nullptr || from == &to || from->TweeningType() != to.TweeningType()) return false;
  // Each entry is written through its setter, so the notice is given once per setting: 15 times
  // for a number, 26 times for a point.
  for (const Setting<Tweening>& setting : settings) setting.copy(to, *from);
  return true;
}

// The generator of one side; null for a kind that is none of the five.
IZVKQvHermiteTangentGenerator* MakeGenerator(int kind, double tension, double bias,
                                             double continuity, const XG_3dVector& incoming,
                                             const XG_3dVector& outgoing) {
  // Takes what each kind needs and drops the rest: tension matters to two kinds, bias and
  // continuity only to Kochanek-Bartels, and the vectors only to the custom kind. Each call makes
  // a new object that passes to the caller.
  switch (kind) {
    case ZVKQvTangentLinear:
      return new CZVKQvLinearHermiteTangentGenerator();
    case ZVKQvTangentCardinal:
      return new CZVKQvCardinalSplineHermiteTangentGenerator(tension);
    case ZVKQvTangentKochanekBartels:
      return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(tension, bias, continuity);
    case ZVKQvTangentCustom:
      return new CZVKQvCustomHermiteTangentGenerator(incoming, outgoing);
    case ZVKQvTangentDiscontinuity:
      return new CZVKQvDiscontinuityGenerator();
    // The caller's side is then null, so whoever uses the generators has to expect a side without
    // one.
    default:
      return nullptr;
  }
}

// The two sides of one curve through a key.
struct SideSettings {
  // Settled by now: a side that stores no kind has already taken the application's choice.
  int kind;
  double tension;
  double bias;
  double continuity;
  // In the direction the generator is to receive, so a number's incoming tangent has been negated
  // before it gets here. Only a custom kind uses it.
  XG_3dVector tangent;
};

// A matched outgoing side takes the incoming settings; the vector it keeps on
// its unused incoming side differs between the two settings classes.
void MakeSides(const SideSettings& in, const SideSettings& out, bool match,
               const XG_3dVector& matchedUnused, IZVKQvHermiteTangentGenerator** incoming,
               IZVKQvHermiteTangentGenerator** outgoing) {
  // Either side can be left out by passing null for it; its generator is then not made.
  if (incoming != nullptr) {
    *incoming =
        MakeGenerator(in.kind, in.tension, in.bias, in.continuity, in.tangent, kUnsetVector);
  }
  if (outgoing == nullptr) return;
  // The incoming tangent moves to the outgoing place. For a number with the stored handle (-2, 1,
  // 0), `in.tangent` is (2, -1, 0), and both sides get that direction, so the curve passes through
  // the key without a corner.
  if (match) {
    *outgoing =
        MakeGenerator(in.kind, in.tension, in.bias, in.continuity, matchedUnused, in.tangent);
  } else {
    *outgoing =
        MakeGenerator(out.kind, out.tension, out.bias, out.continuity, kUnsetVector, out.tangent);
  }
}

}  // namespace

CMarloKeyframeParameterTweeningUtility::CMarloKeyframeParameterTweeningUtility(
    CMarloUserDataXmlImpl* parent) {
  SetParent(parent);
}

CMarloKeyframeParameterTweeningUtility::~CMarloKeyframeParameterTweeningUtility() = default;

CQvVukVariant CMarloKeyframeParameterTweeningUtility::Key(int) const { return TweeningKey(); }

// The settings have no bound objects below them; their child elements are read and written
// directly.
CZVK_XMLNode* CMarloKeyframeParameterTweeningUtility::FindChildNode(const CQvVukVariant&, int) {
  return nullptr;
}

// Answers an own key from the remembered walk and any other key through KeyValue. The reference
// leads to the stored value or to the shared null variant, so it should be used before the element
// changes.
const CZVKVariant& CMarloKeyframeParameterTweeningUtility::GetSetting(const wchar_t* key) const {
  for (int i = 0; i < m_ownKeyCount; ++i) {
    // An address comparison, so at most 26 pointer checks and no text. Equal text from another
    // array does not match here and goes to KeyValue.
    if (m_ownKeys[i] != key) continue;
    // With this flag set, own keys read as missing without a look at the element, so the getters
    // answer their defaults.
    if (m_bare) return NullVariant();
    const CZVK_XMLNode* node = ChildNode(0);
    if (node == nullptr) return NullVariant();
    // A node made later, also at a freed one's address, never shows a
    // generation an earlier node showed.
    if (node != m_readNode || node->Generation() != m_readGeneration) ReadOwnSettings(node);
    // The walk fills an entry for every own key and gives those not found the shared null variant,
    // so the pointer is never null here.
    return *m_readValues[i];
  }
  return KeyValue(key);
}

// Keeps the pointer and not a copy, so the list has to outlive the object; the two key lists are
// constants and do. The count must not pass kMostKeys, since the walk fills arrays by key index.
void CMarloKeyframeParameterTweeningUtility::SetOwnKeys(const wchar_t* const* keys, int count) {
  m_ownKeys = keys;
  m_ownKeyCount = count;
}

namespace {

// A key list of the classes as name queries, made once: a walk over the
// settings then compares hashes instead of lowering every tag.
class KeyQueries {
 public:
  // Takes the function that gives the list rather than the list itself, because the key arrays are
  // defined further down.
  explicit KeyQueries(const wchar_t* const* (*list)(int&)) {
    m_keys = list(m_count);
    for (int i = 0; i < m_count; ++i) {
      // Each query sits in its own allocation, so the plain pointers gathered beside it stay good
      // while the vector grows.
      m_owned.push_back(std::make_unique<ZVKXmlNameQuery>(m_keys[i]));
      m_queries.push_back(m_owned.back().get());
    }
  }
  // Goes by the address of the list: a copy with the same keys is not recognised and takes the
  // slower walk.
  bool Serves(const wchar_t* const* keys, int count) const {
    return keys == m_keys && count == m_count;
  }
  const ZVKXmlNameQuery* const* Queries() const { return m_queries.data(); }

 private:
  const wchar_t* const* m_keys = nullptr;
  int m_count = 0;
  std::vector<std::unique_ptr<ZVKXmlNameQuery>> m_owned;
  std::vector<const ZVKXmlNameQuery*> m_queries;
};

// Null for a list other than the classes' own.
const ZVKXmlNameQuery* const* QueriesOf(const wchar_t* const* keys, int count) {
  // Made at the first call and kept for the life of the program, one set for each settings class.
  static const KeyQueries real(&RealKeys);
  static const KeyQueries point(&PointKeys);
  if (real.Serves(keys, count)) return real.Queries();
  if (point.Serves(keys, count)) return point.Queries();
  return nullptr;
}

}  // namespace

// Fills values[i] for keys[i] and leaves no entry null: a key that is missing, or a missing
// element, gives the shared null variant. The pointers lead into the element's children, so they
// serve only while those stay unchanged. Does not touch the remembered walk.
void CMarloKeyframeParameterTweeningUtility::GetSettings(const wchar_t* const* keys, int count,
                                                         const CZVKVariant** values) const {
  // Null marks a key not found yet (read at every evaluation: no heap).
  for (int i = 0; i < count; ++i) values[i] = nullptr;
  const CZVK_XMLNode* node = ChildNode(0);
  const ZVKXmlNameQuery* const* queries =
      count <= kMostKeys ? QueriesOf(keys, count) : nullptr;
  if (node != nullptr && queries != nullptr) {
    // A fixed array, which is why a longer list is not given queries above and falls through to
    // the other walk.
    CZVK_XMLNode* found[kMostKeys];
    node->GetNamedChildren(queries, count, found);
    for (int i = 0; i < count; ++i) {
      // A child without text counts like a missing child, so the caller's default applies to both.
      const CZVKVariant* value = found[i] != nullptr ? ElementText(found[i]) : nullptr;
      values[i] = value != nullptr ? value : &NullVariant();
    }
    return;
  }
  if (node != nullptr) {
    // A tag equals a key ignoring case when its characters, each lowered as
    // the comparison lowers them, are the key's: the keys are lower case.
    constexpr int kLongest = 64;
    wchar_t lowered[kLongest];
    // Counts the keys still to be found, so the walk ends as soon as the last one is.
    int left = count;
    auto children = node->GetChildIterator();
    while (left > 0) {
      const CZVK_XMLNode* child = children.GetNextChild();
      if (child == nullptr) break;
      const CZVKString& tag = child->GetTagName();
      const int length = tag.Length();
      if (length >= kLongest) continue;  // longer than any key
      const wchar_t* text = tag.AsWide();
      for (int c = 0; c < length; ++c) lowered[c] = towlower_l(text[c], ZVKCLocale());
      // There is room for the terminator because the longest tag that gets this far has 63
      // characters, which puts it at index 63 of 64.
      lowered[length] = L'\0';
      for (int i = 0; i < count; ++i) {
        // An entry that is set already came from an earlier child, so a later child with the same
        // tag is passed over.
        if (values[i] != nullptr || std::wcscmp(lowered, keys[i]) != 0) continue;
        // The first child of a key counts.
        const CZVKVariant* value = ElementText(child);
        values[i] = value != nullptr ? value : &NullVariant();
        --left;
        break;
      }
    }
  }
  // What is still null was matched by no child; with no element at all that is the entire list.
  for (int i = 0; i < count; ++i) {
    if (values[i] == nullptr) values[i] = &NullVariant();
  }
}

// Walks the element once and fills three arrays by own-key index: the child, the property that
// holds its text, and the value. GetSetting needs only the values; SetSetting uses the other two
// to write without searching.
void CMarloKeyframeParameterTweeningUtility::ReadOwnSettings(const CZVK_XMLNode* node) const {
  // A node made later, also at a freed one's address, never shows a
  // generation an earlier node showed.
  const std::uint64_t generation = node->Generation();
  // The class lists do have queries; any other list given to SetOwnKeys takes the second branch.
  const ZVKXmlNameQuery* const* queries =
      m_ownKeyCount <= kMostKeys ? QueriesOf(m_ownKeys, m_ownKeyCount) : nullptr;
  if (queries != nullptr) {
    node->GetNamedChildren(queries, m_ownKeyCount, m_readChildren);
    for (int i = 0; i < m_ownKeyCount; ++i) {
      // What ElementText reads.
      CZVK_XMLProperty* text =
          m_readChildren[i] != nullptr ? m_readChildren[i]->GetDefaultProperty() : nullptr;
      // Kept so that SetSetting can write straight to it. It is null for a missing child and for a
      // child without text.
      m_readTexts[i] = text;
      m_readValues[i] = text != nullptr ? &text->GetValue() : &NullVariant();
    }
  } else {
    // This walk gives values only. The children are cleared so that SetSetting does not use
    // pointers of an earlier walk and searches by name instead.
    GetSettings(m_ownKeys, m_ownKeyCount, m_readValues);
    for (int i = 0; i < m_ownKeyCount && i < kMostKeys; ++i) {
      m_readChildren[i] = nullptr;
      m_readTexts[i] = nullptr;
    }
  }
  // Node and generation together say what the arrays belong to; when either differs from the
  // element as it is, GetSetting and SetSetting walk again before they use them.
  m_readNode = node;
  m_readGeneration = generation;
}

// Writes one setting and, where it can, mends the remembered walk instead of dropping it. The
// steps depend on their order: notice, element, walk brought up to date, write, then the new
// generation taken over.
void CMarloKeyframeParameterTweeningUtility::SetSetting(const wchar_t* key,
                                                        const CZVKVariant& value) {
  int own = -1;
  for (int i = 0; i < m_ownKeyCount && own < 0; ++i) {
    if (m_ownKeys[i] == key) own = i;
  }
  if (own < 0) {
    // Written outside the remembered walk. If the element changes by it, its generation moves and
    // the next read walks again.
    SetKeyValue(key, value);
    return;
  }
  // A setter writes one setting and the next getter reads the others: the
  // write goes to the element the walk found, which keeps the walk good.
  // The notice first: it may move the settings to a working copy.
  NotifyModification();
  CZVK_XMLNode* node = ChildNode(0);
  // Without an element the notice has been given but nothing is stored.
  if (node == nullptr) return;
  // The child and text pointers used below may only come from a walk over this node at this
  // generation; after the notice it can be another node.
  if (node != m_readNode || node->Generation() != m_readGeneration) ReadOwnSettings(node);
  CZVK_XMLNode* child = m_readChildren[own];
  if (child == nullptr) {
    // Not found by the walk (or no walk by queries): written as SetKeyValue
    // writes it, and walked again at the next read.
    child = node->GetNamedChild(key);
    // The search is needed even though the walk gave no child, because a walk without queries
    // records none. Only if the search fails too is an element appended, so a key does not get a
    // second one.
    SetElementText(child != nullptr ? *child : *AppendChildElement(*node, key), value);
    // The arrays do not know the element just written, so the walk is given up as a whole.
    m_readNode = nullptr;
    return;
  }
  // Taken before the write, to see afterwards whether the element changed at all.
  const std::uint64_t before = node->Generation();
  // The text the walk found is the element's still (a change below the
  // element would have moved its generation): set as SetElementText sets it.
  if (CZVK_XMLProperty* text = m_readTexts[own]) {
    text->SetValue(value);
  } else {
    // The child is there but the walk found no text property in it, so the general writer deals
    // with it.
    SetElementText(*child, value);
  }
  // A setting that held the value already changed nothing: what the walk
  // read stands as it is.
  if (node->Generation() == before) return;
  // Read again because the write may have changed where the text is held.
  const CZVKVariant* text = ElementText(child);
  m_readValues[own] = text != nullptr ? text : &NullVariant();
  // The only change since the walk is the one just made, so the other entries are still right and
  // the walk moves on to the new generation. Copying all settings onto an element that already has
  // them can thus do with one walk instead of one per setting.
  m_readGeneration = node->Generation();
}

// Real number.

CMarloKeyframeParameterRealNumberTweening::CMarloKeyframeParameterRealNumberTweening(
    CMarloUserDataXmlImpl* parent)
    : CMarloKeyframeParameterTweeningUtility(parent) {
  // The list decides which keys are served from the remembered walk. A getter with a key outside
  // it would still work, through KeyValue, but would search at each call.
  int count = 0;
  const wchar_t* const* keys = RealKeys(count);
  SetOwnKeys(keys, count);
}

CMarloKeyframeParameterRealNumberTweening::~CMarloKeyframeParameterRealNumberTweening() = default;

Marlo2SDK::IMarloKeyframeParameterTweening::eTweeningType
CMarloKeyframeParameterRealNumberTweening::TweeningType() const {
  return RealNumber;
}

bool CMarloKeyframeParameterRealNumberTweening::operator==(
    const Marlo2SDK::IMarloKeyframeParameterTweening& other) const {
  return SameSettings(*this, other, kRealSettings);
}

bool CMarloKeyframeParameterRealNumberTweening::operator!=(
    const Marlo2SDK::IMarloKeyframeParameterTweening& other) const {
  return !(*this == other);
}

bool CMarloKeyframeParameterRealNumberTweening::CopyFrom(
    const Marlo2SDK::IMarloKeyframeParameterTweening& other) {
  return CopySettings(*this, other, kRealSettings);
}

void* CMarloKeyframeParameterRealNumberTweening::EVF(const wchar_t*, void*) { return nullptr; }

// When true, which is also the default, the curve's outgoing side is built from the incoming
// settings. The outgoing getters go on answering their own stored values; the matching is done
// where the generators are made.
bool CMarloKeyframeParameterRealNumberTweening::MatchInputOutput() const {
  return ReadBool(*this, kMatchInputOutput, true);
}

void CMarloKeyframeParameterRealNumberTweening::SetMatchInputOutput(bool value) {
  WriteBool(*this, kMatchInputOutput, value);
}

// Tells NumberKeyTweeningOf to use the ease in for the ease out as well. Independent of
// MatchInputOutput, which covers only the tangents.
bool CMarloKeyframeParameterRealNumberTweening::MatchEaseInOut() const {
  return ReadBool(*this, kMatchEaseInOut, true);
}

void CMarloKeyframeParameterRealNumberTweening::SetMatchEaseInOut(bool value) {
  WriteBool(*this, kMatchEaseInOut, value);
}

// Without a stored kind this follows the application's choice, so two calls can differ although
// the element has not changed.
int CMarloKeyframeParameterRealNumberTweening::IncomingTangentType() const {
  return ReadKind(*this, kIncomingTangentType);
}

void CMarloKeyframeParameterRealNumberTweening::SetIncomingTangentType(int value) {
  WriteKind(*this, kIncomingTangentType, value);
}

// Tension, bias and continuity default to 0 on both sides, so they can be absent from the XML.
// They are stored whatever the tangent kind is, and take effect only with a kind that uses them.
double CMarloKeyframeParameterRealNumberTweening::InputTension() const {
  return ReadDouble(*this, kInputTension, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetInputTension(double value) {
  WriteDouble(*this, kInputTension, value);
}

double CMarloKeyframeParameterRealNumberTweening::InputBias() const {
  return ReadDouble(*this, kInputBias, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetInputBias(double value) {
  WriteDouble(*this, kInputBias, value);
}

double CMarloKeyframeParameterRealNumberTweening::InputContinuity() const {
  return ReadDouble(*this, kInputContinuity, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetInputContinuity(double value) {
  WriteDouble(*this, kInputContinuity, value);
}

// Answers the handle as stored, pointing back in time. It is negated where the generators are made
// and not here, so a getter and setter pair gives back the same vector.
XG_3dVector CMarloKeyframeParameterRealNumberTweening::IncomingTangent() const {
  return ReadVector(*this, kIncomingTangent, kIncomingDefault);
}

void CMarloKeyframeParameterRealNumberTweening::SetIncomingTangent(const XG_3dVector& value) {
  WriteVector(*this, kIncomingTangent, value);
}

// Also stands for the ease out while the eases are matched.
double CMarloKeyframeParameterRealNumberTweening::EaseIn() const {
  return ReadDouble(*this, kEaseIn, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetEaseIn(double value) {
  WriteDouble(*this, kEaseIn, value);
}

// Used for the curve only when input and output are not matched; the application's choice is then
// looked up for this side separately from the incoming one.
int CMarloKeyframeParameterRealNumberTweening::OutgoingTangentType() const {
  return ReadKind(*this, kOutgoingTangentType);
}

void CMarloKeyframeParameterRealNumberTweening::SetOutgoingTangentType(int value) {
  WriteKind(*this, kOutgoingTangentType, value);
}

double CMarloKeyframeParameterRealNumberTweening::OutputTension() const {
  return ReadDouble(*this, kOutputTension, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetOutputTension(double value) {
  WriteDouble(*this, kOutputTension, value);
}

double CMarloKeyframeParameterRealNumberTweening::OutputBias() const {
  return ReadDouble(*this, kOutputBias, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetOutputBias(double value) {
  WriteDouble(*this, kOutputBias, value);
}

double CMarloKeyframeParameterRealNumberTweening::OutputContinuity() const {
  return ReadDouble(*this, kOutputContinuity, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetOutputContinuity(double value) {
  WriteDouble(*this, kOutputContinuity, value);
}

// Points forward already, so unlike the incoming handle it goes to the generator unchanged.
XG_3dVector CMarloKeyframeParameterRealNumberTweening::OutgoingTangent() const {
  return ReadVector(*this, kOutgoingTangent, kOutgoingDefault);
}

void CMarloKeyframeParameterRealNumberTweening::SetOutgoingTangent(const XG_3dVector& value) {
  WriteVector(*this, kOutgoingTangent, value);
}

// Answers the stored ease out even while the eases are matched; a caller that wants the one in
// effect has to ask MatchEaseInOut first, as NumberKeyTweeningOf does.
double CMarloKeyframeParameterRealNumberTweening::EaseOut() const {
  return ReadDouble(*this, kEaseOut, 0.0);
}

void CMarloKeyframeParameterRealNumberTweening::SetEaseOut(double value) {
  WriteDouble(*this, kEaseOut, value);
}

// On unless stored otherwise; it reaches the curve as the key's `plateau` flag.
bool CMarloKeyframeParameterRealNumberTweening::AutoThreshold() const {
  return ReadBool(*this, kAutoThreshold, true);
}

void CMarloKeyframeParameterRealNumberTweening::SetAutoThreshold(bool value) {
  WriteBool(*this, kAutoThreshold, value);
}

// 3-D point.

CMarloKeyframeParameter3DPointTweening::CMarloKeyframeParameter3DPointTweening(
    CMarloUserDataXmlImpl* parent)
    : CMarloKeyframeParameterTweeningUtility(parent) {
  // As with a number, but with the longer list of 26 keys for path and travel together.
  int count = 0;
  const wchar_t* const* keys = PointKeys(count);
  SetOwnKeys(keys, count);
}

CMarloKeyframeParameter3DPointTweening::~CMarloKeyframeParameter3DPointTweening() = default;

Marlo2SDK::IMarloKeyframeParameterTweening::eTweeningType
CMarloKeyframeParameter3DPointTweening::TweeningType() const {
  return Point3d;
}

bool CMarloKeyframeParameter3DPointTweening::operator==(
    const Marlo2SDK::IMarloKeyframeParameterTweening& other) const {
  return SameSettings(*this, other, kPointSettings);
}

bool CMarloKeyframeParameter3DPointTweening::operator!=(
    const Marlo2SDK::IMarloKeyframeParameterTweening& other) const {
  return !(*this == other);
}

bool CMarloKeyframeParameter3DPointTweening::CopyFrom(
    const Marlo2SDK::IMarloKeyframeParameterTweening& other) {
  return CopySettings(*this, other, kPointSettings);
}

void* CMarloKeyframeParameter3DPointTweening::EVF(const wchar_t*, void*) { return nullptr; }

// Concerns the shape of the path only. The travel along it has its own switch, so one can be
// matched while the other has separate sides.
bool CMarloKeyframeParameter3DPointTweening::MatchCurvePathInputOutput() const {
  return ReadBool(*this, kMatchCurvePathInputOutput, true);
}

void CMarloKeyframeParameter3DPointTweening::SetMatchCurvePathInputOutput(bool value) {
  WriteBool(*this, kMatchCurvePathInputOutput, value);
}

// Each of the four sides of a point, path in and out and travel in and out, has its own kind, and
// each falls back on the application's choice by itself.
int CMarloKeyframeParameter3DPointTweening::IncomingCurvePathTangentType() const {
  return ReadKind(*this, kIncomingCurvePathTangentType);
}

void CMarloKeyframeParameter3DPointTweening::SetIncomingCurvePathTangentType(int value) {
  WriteKind(*this, kIncomingCurvePathTangentType, value);
}

double CMarloKeyframeParameter3DPointTweening::CurvePathInputTension() const {
  return ReadDouble(*this, kCurvePathInputTension, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathInputTension(double value) {
  WriteDouble(*this, kCurvePathInputTension, value);
}

double CMarloKeyframeParameter3DPointTweening::CurvePathInputBias() const {
  return ReadDouble(*this, kCurvePathInputBias, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathInputBias(double value) {
  WriteDouble(*this, kCurvePathInputBias, value);
}

double CMarloKeyframeParameter3DPointTweening::CurvePathInputContinuity() const {
  return ReadDouble(*this, kCurvePathInputContinuity, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathInputContinuity(double value) {
  WriteDouble(*this, kCurvePathInputContinuity, value);
}

// Handed to the generator as stored, without the change of sign a number's incoming tangent gets.
// While the path is matched, the outgoing side uses this same vector.
XG_3dVector CMarloKeyframeParameter3DPointTweening::CurvePathIncomingTangent() const {
  return ReadVector(*this, kCurvePathIncomingTangent, kIncomingDefault);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathIncomingTangent(const XG_3dVector& value) {
  WriteVector(*this, kCurvePathIncomingTangent, value);
}

// Has no effect on the curve while the path is matched, but is still stored, compared and copied.
int CMarloKeyframeParameter3DPointTweening::OutgoingCurvePathTangentType() const {
  return ReadKind(*this, kOutgoingCurvePathTangentType);
}

void CMarloKeyframeParameter3DPointTweening::SetOutgoingCurvePathTangentType(int value) {
  WriteKind(*this, kOutgoingCurvePathTangentType, value);
}

double CMarloKeyframeParameter3DPointTweening::CurvePathOutputTension() const {
  return ReadDouble(*this, kCurvePathOutputTension, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutputTension(double value) {
  WriteDouble(*this, kCurvePathOutputTension, value);
}

double CMarloKeyframeParameter3DPointTweening::CurvePathOutputBias() const {
  return ReadDouble(*this, kCurvePathOutputBias, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutputBias(double value) {
  WriteDouble(*this, kCurvePathOutputBias, value);
}

double CMarloKeyframeParameter3DPointTweening::CurvePathOutputContinuity() const {
  return ReadDouble(*this, kCurvePathOutputContinuity, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutputContinuity(double value) {
  WriteDouble(*this, kCurvePathOutputContinuity, value);
}

XG_3dVector CMarloKeyframeParameter3DPointTweening::CurvePathOutgoingTangent() const {
  return ReadVector(*this, kCurvePathOutgoingTangent, kOutgoingDefault);
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutgoingTangent(const XG_3dVector& value) {
  WriteVector(*this, kCurvePathOutgoingTangent, value);
}

// The counterpart of the path switch for the travel: when true, the travel's outgoing side is
// built from its incoming settings.
bool CMarloKeyframeParameter3DPointTweening::MatchTravelInputOutput() const {
  return ReadBool(*this, kMatchTravelInputOutput, true);
}

void CMarloKeyframeParameter3DPointTweening::SetMatchTravelInputOutput(bool value) {
  WriteBool(*this, kMatchTravelInputOutput, value);
}

// Decides only whether the ease out repeats the ease in; the travel's tangents are matched by the
// switch before it.
bool CMarloKeyframeParameter3DPointTweening::MatchTravelEaseInOut() const {
  return ReadBool(*this, kMatchTravelEaseInOut, true);
}

void CMarloKeyframeParameter3DPointTweening::SetMatchTravelEaseInOut(bool value) {
  WriteBool(*this, kMatchTravelEaseInOut, value);
}

int CMarloKeyframeParameter3DPointTweening::IncomingTravelTangentType() const {
  return ReadKind(*this, kIncomingTravelTangentType);
}

void CMarloKeyframeParameter3DPointTweening::SetIncomingTravelTangentType(int value) {
  WriteKind(*this, kIncomingTravelTangentType, value);
}

double CMarloKeyframeParameter3DPointTweening::TravelInputTension() const {
  return ReadDouble(*this, kTravelInputTension, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelInputTension(double value) {
  WriteDouble(*this, kTravelInputTension, value);
}

double CMarloKeyframeParameter3DPointTweening::TravelInputBias() const {
  return ReadDouble(*this, kTravelInputBias, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelInputBias(double value) {
  WriteDouble(*this, kTravelInputBias, value);
}

double CMarloKeyframeParameter3DPointTweening::TravelInputContinuity() const {
  return ReadDouble(*this, kTravelInputContinuity, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelInputContinuity(double value) {
  WriteDouble(*this, kTravelInputContinuity, value);
}

// Like the path's vectors, used as stored and not negated.
XG_3dVector CMarloKeyframeParameter3DPointTweening::TravelIncomingTangent() const {
  return ReadVector(*this, kTravelIncomingTangent, kIncomingDefault);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelIncomingTangent(const XG_3dVector& value) {
  WriteVector(*this, kTravelIncomingTangent, value);
}

// The eases of a point belong to its travel; they are what a path key hands on as `easeIn` and
// `easeOut`.
double CMarloKeyframeParameter3DPointTweening::TravelEaseIn() const {
  return ReadDouble(*this, kTravelEaseIn, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelEaseIn(double value) {
  WriteDouble(*this, kTravelEaseIn, value);
}

int CMarloKeyframeParameter3DPointTweening::OutgoingTravelTangentType() const {
  return ReadKind(*this, kOutgoingTravelTangentType);
}

void CMarloKeyframeParameter3DPointTweening::SetOutgoingTravelTangentType(int value) {
  WriteKind(*this, kOutgoingTravelTangentType, value);
}

double CMarloKeyframeParameter3DPointTweening::TravelOutputTension() const {
  return ReadDouble(*this, kTravelOutputTension, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelOutputTension(double value) {
  WriteDouble(*this, kTravelOutputTension, value);
}

double CMarloKeyframeParameter3DPointTweening::TravelOutputBias() const {
  return ReadDouble(*this, kTravelOutputBias, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelOutputBias(double value) {
  WriteDouble(*this, kTravelOutputBias, value);
}

double CMarloKeyframeParameter3DPointTweening::TravelOutputContinuity() const {
  return ReadDouble(*this, kTravelOutputContinuity, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelOutputContinuity(double value) {
  WriteDouble(*this, kTravelOutputContinuity, value);
}

XG_3dVector CMarloKeyframeParameter3DPointTweening::TravelOutgoingTangent() const {
  return ReadVector(*this, kTravelOutgoingTangent, kOutgoingDefault);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelOutgoingTangent(const XG_3dVector& value) {
  WriteVector(*this, kTravelOutgoingTangent, value);
}

double CMarloKeyframeParameter3DPointTweening::TravelEaseOut() const {
  return ReadDouble(*this, kTravelEaseOut, 0.0);
}

void CMarloKeyframeParameter3DPointTweening::SetTravelEaseOut(double value) {
  WriteDouble(*this, kTravelEaseOut, value);
}

// Stored under the same key as a number's, and like it on by default. It is one flag for the
// point, not one each for path and travel.
bool CMarloKeyframeParameter3DPointTweening::AutoThreshold() const {
  return ReadBool(*this, kAutoThreshold, true);
}

void CMarloKeyframeParameter3DPointTweening::SetAutoThreshold(bool value) {
  WriteBool(*this, kAutoThreshold, value);
}

// Generators.

void TangentGeneratorsFromTweening(
    const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening& tweening,
    IZVKQvHermiteTangentGenerator** incoming, IZVKQvHermiteTangentGenerator** outgoing) {
  // The stored incoming tangent is a handle pointing back in time; the curve
  // wants the direction of travel.
  const SideSettings in{tweening.IncomingTangentType(), tweening.InputTension(),
                        tweening.InputBias(), tweening.InputContinuity(),
                        -tweening.IncomingTangent()};
  // While matched, the outgoing getters are not called at all. That saves the reads, and it keeps
  // DefaultTangentKindReads from counting a kind that does not enter the curve.
  const bool match = tweening.MatchInputOutput();
  SideSettings out{};
  if (!match) {
    out = {tweening.OutgoingTangentType(), tweening.OutputTension(), tweening.OutputBias(),
           tweening.OutputContinuity(), tweening.OutgoingTangent()};
  }
  MakeSides(in, out, match, kUnsetVector, incoming, outgoing);
}

// Makes up to four generators, two for the path and two for the travel, each pair with its own
// match switch. A null target leaves out that one side.
void PathTangentGeneratorsFromTweening(
    const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening,
    IZVKQvHermiteTangentGenerator** pathIncoming, IZVKQvHermiteTangentGenerator** pathOutgoing,
    IZVKQvHermiteTangentGenerator** travelIncoming,
    IZVKQvHermiteTangentGenerator** travelOutgoing) {
  // Unlike a number's, the stored custom vectors are used as they are.
  const SideSettings pathIn{tweening.IncomingCurvePathTangentType(),
                            tweening.CurvePathInputTension(), tweening.CurvePathInputBias(),
                            tweening.CurvePathInputContinuity(),
                            tweening.CurvePathIncomingTangent()};
  const bool matchPath = tweening.MatchCurvePathInputOutput();
  SideSettings pathOut{};
  if (!matchPath) {
    pathOut = {tweening.OutgoingCurvePathTangentType(), tweening.CurvePathOutputTension(),
               tweening.CurvePathOutputBias(), tweening.CurvePathOutputContinuity(),
               tweening.CurvePathOutgoingTangent()};
  }
  // A matched path side gets the incoming vector in both places of its custom generator, where a
  // number leaves the unused one at zero. With the default tangent that is (-1, 0, 0) twice. The
  // tangent is the same either way, but the checksum is not.
  MakeSides(pathIn, pathOut, matchPath, pathIn.tangent, pathIncoming, pathOutgoing);

  const SideSettings travelIn{tweening.IncomingTravelTangentType(), tweening.TravelInputTension(),
                              tweening.TravelInputBias(), tweening.TravelInputContinuity(),
                              tweening.TravelIncomingTangent()};
  // Read apart from the path's switch, so the travel can have two sides while the path has one,
  // and the other way round.
  const bool matchTravel = tweening.MatchTravelInputOutput();
  SideSettings travelOut{};
  if (!matchTravel) {
    travelOut = {tweening.OutgoingTravelTangentType(), tweening.TravelOutputTension(),
                 tweening.TravelOutputBias(), tweening.TravelOutputContinuity(),
                 tweening.TravelOutgoingTangent()};
  }
  MakeSides(travelIn, travelOut, matchTravel, travelIn.tangent, travelIncoming, travelOutgoing);
}

// A running total that is not reset here, so only the difference between two calls means
// something: none means that no tangent kind was taken from the application in between.
std::uint64_t DefaultTangentKindReads() { return g_defaultKindReads; }

// Makes a separate object for each side, which passes to the caller; the two are not shared. A
// null side is skipped. The kind is fixed here, so the application's choice is not consulted or
// counted.
void MakeCardinalTangentGenerators(IZVKQvHermiteTangentGenerator** incoming,
                                   IZVKQvHermiteTangentGenerator** outgoing) {
  for (IZVKQvHermiteTangentGenerator** side : {incoming, outgoing}) {
    if (side != nullptr) *side = new CZVKQvCardinalSplineHermiteTangentGenerator(0.0);
  }
}

// Four separate cardinal generators with tension 0. They do not depend on the application's
// tangent kind, unlike those of a key whose settings element stores no kinds.
void MakeDefaultPathTangentGenerators(IZVKQvHermiteTangentGenerator** pathIncoming,
                                      IZVKQvHermiteTangentGenerator** pathOutgoing,
                                      IZVKQvHermiteTangentGenerator** travelIncoming,
                                      IZVKQvHermiteTangentGenerator** travelOutgoing) {
  MakeCardinalTangentGenerators(pathIncoming, pathOutgoing);
  MakeCardinalTangentGenerators(travelIncoming, travelOutgoing);
}

namespace {

// The settings a key tweened as a number hands to its curve, in one walk.
enum RealKey {
  // The values are indexes into kRealKeys and into the array a walk fills, so both have to keep
  // the same order: v[kRealInBias] is right only while kInputBias stands at that place of the
  // list.
  kRealMatch,
  kRealMatchEase,
  kRealInKind,
  kRealInTension,
  kRealInBias,
  kRealInContinuity,
  kRealInTangent,
  kRealEaseIn,
  kRealOutKind,
  kRealOutTension,
  kRealOutBias,
  kRealOutContinuity,
  kRealOutTangent,
  kRealEaseOut,
  kRealAuto,
  kRealKeyCount
};
// The length is fixed by the enum, so an entry forgotten here would compile and leave a null key
// at the end. A new setting needs its place in the enum and in this list together.
const wchar_t* const kRealKeys[kRealKeyCount] = {
    kMatchInputOutput,    kMatchEaseInOut,  kIncomingTangentType, kInputTension,
    kInputBias,           kInputContinuity, kIncomingTangent,     kEaseIn,
    kOutgoingTangentType, kOutputTension,   kOutputBias,          kOutputContinuity,
    kOutgoingTangent,     kEaseOut,         kAutoThreshold};

// The same pairing as for a number: each value is the index of its key in kPointKeys.
enum PointKey {
  kPathMatch,
  kPathInKind,
  kPathInTension,
  kPathInBias,
  kPathInContinuity,
  kPathInTangent,
  kPathOutKind,
  kPathOutTension,
  kPathOutBias,
  kPathOutContinuity,
  kPathOutTangent,
  kTravelMatch,
  kTravelMatchEase,
  kTravelInKind,
  kTravelInTension,
  kTravelInBias,
  kTravelInContinuity,
  kTravelInTangent,
  // The suffix keeps this index apart from the key text of the same name without it, which is
  // declared above; the ease out is named in the same way.
  kTravelEaseInKey,
  kTravelOutKind,
  kTravelOutTension,
  kTravelOutBias,
  kTravelOutContinuity,
  kTravelOutTangent,
  kTravelEaseOutKey,
  kPointAuto,
  kPointKeyCount
};
// Has to follow PointKey entry by entry. Since many neighbours are plain doubles, two swapped
// entries would read without any error and only bend the curve differently.
const wchar_t* const kPointKeys[kPointKeyCount] = {kMatchCurvePathInputOutput,
                                                   kIncomingCurvePathTangentType,
                                                   kCurvePathInputTension,
                                                   kCurvePathInputBias,
                                                   kCurvePathInputContinuity,
                                                   kCurvePathIncomingTangent,
                                                   kOutgoingCurvePathTangentType,
                                                   kCurvePathOutputTension,
                                                   kCurvePathOutputBias,
                                                   kCurvePathOutputContinuity,
                                                   kCurvePathOutgoingTangent,
                                                   kMatchTravelInputOutput,
                                                   kMatchTravelEaseInOut,
                                                   kIncomingTravelTangentType,
                                                   kTravelInputTension,
                                                   kTravelInputBias,
                                                   kTravelInputContinuity,
                                                   kTravelIncomingTangent,
                                                   kTravelEaseIn,
                                                   kOutgoingTravelTangentType,
                                                   kTravelOutputTension,
                                                   kTravelOutputBias,
                                                   kTravelOutputContinuity,
                                                   kTravelOutgoingTangent,
                                                   kTravelEaseOut,
                                                   kAutoThreshold};
// The found children and the remembered walk are held in arrays of kMostKeys entries, indexed by
// key. A longer list would not fit, so adding a setting beyond the limit stops the build here.
static_assert(kPointKeyCount <= CMarloKeyframeParameterTweeningUtility::kMostKeys &&
              kRealKeyCount <= CMarloKeyframeParameterTweeningUtility::kMostKeys);

// Besides giving the keys, the address returned is what KeyQueries recognises the list by, so it
// has to be the same array at each call.
const wchar_t* const* RealKeys(int& count) {
  count = kRealKeyCount;
  return kRealKeys;
}

const wchar_t* const* PointKeys(int& count) {
  count = kPointKeyCount;
  return kPointKeys;
}

}  // namespace

// Gathers all a curve needs of a key tweened as a number: two generators, the eases in effect and
// the plateau flag. The two ways through it have to agree, so a change to a default or a sign has
// to be made in the getters' way and in the walk's.
NumberKeyTweening NumberKeyTweeningOf(
    const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening& tweening) {
  NumberKeyTweening key;
  const auto* stored = dynamic_cast<const RealTweening*>(&tweening);
  // Another implementation of the interface has no element to walk here, so it is asked setting by
  // setting.
  if (stored == nullptr) {
    TangentGeneratorsFromTweening(tweening, &key.incoming, &key.outgoing);
    key.easeIn = tweening.EaseIn();
    key.easeOut = tweening.MatchEaseInOut() ? key.easeIn : tweening.EaseOut();
    key.plateau = tweening.AutoThreshold();
    return key;
  }
  // What TangentGeneratorsFromTweening and the getters read, from one walk.
  const CZVKVariant* v[kRealKeyCount];
  stored->GetSettings(kRealKeys, kRealKeyCount, v);
  // The incoming tangent is negated here just as in TangentGeneratorsFromTweening: a missing one
  // gives the direction (1, 0, 0).
  const SideSettings in{KindOf(*v[kRealInKind]), DoubleOf(*v[kRealInTension], 0.0),
                        DoubleOf(*v[kRealInBias], 0.0), DoubleOf(*v[kRealInContinuity], 0.0),
                        -VectorOf(*v[kRealInTangent], kIncomingDefault)};
  const bool match = BoolOf(*v[kRealMatch], true);
  SideSettings out{};
  // The outgoing values have been fetched by the walk in any case, but they are only interpreted
  // when needed; KindOf would otherwise count a read of the application's choice that does not
  // matter.
  if (!match) {
    out = {KindOf(*v[kRealOutKind]), DoubleOf(*v[kRealOutTension], 0.0),
           DoubleOf(*v[kRealOutBias], 0.0), DoubleOf(*v[kRealOutContinuity], 0.0),
           VectorOf(*v[kRealOutTangent], kOutgoingDefault)};
  }
  MakeSides(in, out, match, kUnsetVector, &key.incoming, &key.outgoing);
  key.easeIn = DoubleOf(*v[kRealEaseIn], 0.0);
  // The ease in effect, not the stored one: with an ease in of 0.3 and an ease out of 0.7 stored,
  // a missing or true match gives 0.3, and only a stored false gives 0.7.
  key.easeOut = BoolOf(*v[kRealMatchEase], true) ? key.easeIn : DoubleOf(*v[kRealEaseOut], 0.0);
  key.plateau = BoolOf(*v[kRealAuto], true);
  return key;
}

// Goes in two steps for this unit's own class, first the settings as read and then the generators,
// so both overloads build a key in the same way. Any other implementation is read through its
// getters.
PathKeyTweening PathKeyTweeningOf(
    const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening) {
  PathKeySettings settings;
  if (ReadPathKeySettings(tweening, settings)) return PathKeyTweeningOf(settings);
  PathKeyTweening key;
  PathTangentGeneratorsFromTweening(tweening, &key.pathIncoming, &key.pathOutgoing,
                                    &key.travelIncoming, &key.travelOutgoing);
  key.easeIn = tweening.TravelEaseIn();
  key.easeOut = tweening.MatchTravelEaseInOut() ? key.easeIn : tweening.TravelEaseOut();
  key.plateau = tweening.AutoThreshold();
  return key;
}

// Lets a caller find the element behind the settings, for instance to see whether it changed. Null
// has two meanings that cannot be told apart: another implementation, or settings without an
// element.
const CZVK_XMLNode* PathKeySettingsElement(
    const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening) {
  const auto* stored = dynamic_cast<const PointTweening*>(&tweening);
  return stored != nullptr ? stored->ChildNode(0) : nullptr;
}

namespace {

// A side as read, its kind left to the application where none is stored.
PathKeySettings::Side SideRead(const CZVKVariant& kind, const CZVKVariant& tension,
                               const CZVKVariant& bias, const CZVKVariant& continuity,
                               const CZVKVariant& tangent, const XG_3dVector& fallback) {
  PathKeySettings::Side side;
  // The -1 marks a side without a stored kind. It is kept open so that the settings can outlive a
  // change of the application's choice; SideOf settles it when generators are made.
  side.kind = kind.IsNull() ? -1 : TweenTypeFromName(kind.AsString().AsWide());
  side.tension = DoubleOf(tension, 0.0);
  side.bias = DoubleOf(bias, 0.0);
  side.continuity = DoubleOf(continuity, 0.0);
  side.tangent = VectorOf(tangent, fallback);
  return side;
}

// Settles an open kind and counts it, as KindOf does for a direct read, so both ways move
// DefaultTangentKindReads alike.
SideSettings SideOf(const PathKeySettings::Side& read) {
  int kind = read.kind;
  if (kind < 0) {
    ++g_defaultKindReads;
    kind = Marlo2SDK::MarloApp().AppSettings()->TweenTangentType();
  }
  return SideSettings{kind, read.tension, read.bias, read.continuity, read.tangent};
}

}  // namespace

// Reads a path key into plain values that no longer lead into the XML and have not asked the
// application for anything. Answers false, with `key` untouched, for another implementation of the
// interface; the caller then has to use the getters.
bool ReadPathKeySettings(const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening,
                         PathKeySettings& key) {
  const auto* stored = dynamic_cast<const PointTweening*>(&tweening);
  if (stored == nullptr) return false;
  // What PathTangentGeneratorsFromTweening and the getters read, from one
  // walk; an outgoing side matched to the incoming one is not read.
  const CZVKVariant* v[kPointKeyCount];
  stored->GetSettings(kPointKeys, kPointKeyCount, v);
  key.pathIn = SideRead(*v[kPathInKind], *v[kPathInTension], *v[kPathInBias],
                        *v[kPathInContinuity], *v[kPathInTangent], kIncomingDefault);
  key.matchPath = BoolOf(*v[kPathMatch], true);
  // While matched, `pathOut` keeps whatever it held before, so it may only be used after a look at
  // `matchPath`. The travel's outgoing side follows the same rule with `matchTravel`.
  if (!key.matchPath) {
    key.pathOut = SideRead(*v[kPathOutKind], *v[kPathOutTension], *v[kPathOutBias],
                           *v[kPathOutContinuity], *v[kPathOutTangent], kOutgoingDefault);
  }
  key.travelIn = SideRead(*v[kTravelInKind], *v[kTravelInTension], *v[kTravelInBias],
                          *v[kTravelInContinuity], *v[kTravelInTangent], kIncomingDefault);
  key.matchTravel = BoolOf(*v[kTravelMatch], true);
  if (!key.matchTravel) {
    key.travelOut = SideRead(*v[kTravelOutKind], *v[kTravelOutTension], *v[kTravelOutBias],
                             *v[kTravelOutContinuity], *v[kTravelOutTangent], kOutgoingDefault);
  }
  key.easeIn = DoubleOf(*v[kTravelEaseInKey], 0.0);
  // The match is resolved here, so `easeOut` is already the ease in effect and the later step
  // copies it without asking again.
  key.easeOut =
      BoolOf(*v[kTravelMatchEase], true) ? key.easeIn : DoubleOf(*v[kTravelEaseOutKey], 0.0);
  key.plateau = BoolOf(*v[kPointAuto], true);
  return true;
}

// Can be called again on the same settings: each call makes new generators and takes the
// application's choice as it stands then for sides without a kind.
PathKeyTweening PathKeyTweeningOf(const PathKeySettings& settings) {
  PathKeyTweening key;
  // The kinds in the order a read of the settings takes them.
  const SideSettings pathIn = SideOf(settings.pathIn);
  // A matched side is left empty and does not go through SideOf, so an open kind in it is neither
  // looked up nor counted; MakeSides does not read it either.
  const SideSettings pathOut = settings.matchPath ? SideSettings{} : SideOf(settings.pathOut);
  MakeSides(pathIn, pathOut, settings.matchPath, pathIn.tangent, &key.pathIncoming,
            &key.pathOutgoing);
  const SideSettings travelIn = SideOf(settings.travelIn);
  const SideSettings travelOut =
      settings.matchTravel ? SideSettings{} : SideOf(settings.travelOut);
  // The travel's incoming vector fills the unused place here as well, which keeps the generators,
  // checksum included, equal to those PathTangentGeneratorsFromTweening makes.
  MakeSides(travelIn, travelOut, settings.matchTravel, travelIn.tangent, &key.travelIncoming,
            &key.travelOutgoing);
  key.easeIn = settings.easeIn;
  key.easeOut = settings.easeOut;
  key.plateau = settings.plateau;
  return key;
}
