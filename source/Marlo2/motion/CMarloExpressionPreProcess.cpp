/*
 * Rewrites an animation expression in place until it holds no references, replacing each
 * "#object.parameter#" with that parameter's number at a tick. Process first cuts the text down to
 * the segment whose "[frames]" list holds the frame. It then finds each object by name, turns the
 * parameter name into an id, computes the value and writes it as text. Values come from posing the
 * object, from its keyframes, from a constraint or from the distance travelled. Posing can lead
 * back into another Process, so a shared stack of owners stops cycles. ReferencedObjects walks the
 * same references without computing anything.
 */
#include "motion/CMarloExpressionPreProcess.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_3dVector.h>
#include <XG_wString.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <system_error>
#include <vector>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloAnimationProperties.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "ZVKCLocale.h"
#include "ZVKHelpers.h"
#include "ZVKQvKeyFrameList.h"
#include "ZVKScratch.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloTickLimit.h"
#include "base/MarloMotionMath.h"
#include "keyframes/CMarloExpressions.h"
#include "keyframes/CMarloKeyframesTweening.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityCache.h"
#include "motion/CMarloCalculateXform.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloXformUtilities.h"

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloSmartObject;
namespace Ids = Marlo2SDK::MarloPropertyIds;

const GUID CMarloExpressionPreProcess::kWorldX = {
    0x16D5BCB8, 0xE459, 0x44C4, {0xA9, 0x9A, 0x7C, 0x05, 0x39, 0x98, 0x4C, 0x87}};
const GUID CMarloExpressionPreProcess::kWorldY = {
    0xAD32669E, 0x131A, 0x4686, {0xBB, 0x8A, 0xD0, 0xC5, 0xAF, 0x23, 0xA9, 0x3F}};
const GUID CMarloExpressionPreProcess::kWorldZ = {
    0x3578322B, 0xC37F, 0x42CF, {0xB3, 0x55, 0x97, 0xB3, 0x88, 0x57, 0x8E, 0x8E}};
const GUID CMarloExpressionPreProcess::kTravelDistance = {
    0x63D1FDD7, 0x5596, 0x4F5D, {0x8C, 0x16, 0xD0, 0xD7, 0xB1, 0xD8, 0x8F, 0x4A}};
const GUID CMarloExpressionPreProcess::kWorldAngleX = {
    0xCED8E01E, 0xE6F2, 0x4783, {0x93, 0xE2, 0xAF, 0x65, 0xB6, 0x20, 0x18, 0x50}};
const GUID CMarloExpressionPreProcess::kWorldAngleY = {
    0x5B50A737, 0xD2F1, 0x45AE, {0x87, 0xF3, 0xDD, 0xF5, 0xC5, 0x19, 0x01, 0x84}};
const GUID CMarloExpressionPreProcess::kWorldAngleZ = {
    0xA19E721F, 0xA23A, 0x45F6, {0xA0, 0xDB, 0x27, 0x99, 0xCD, 0x8D, 0x81, 0xDB}};
const GUID CMarloExpressionPreProcess::kObjectAngleX = {
    0xA11B4D22, 0xE9F8, 0x4A5E, {0x84, 0x07, 0xE4, 0x58, 0xD1, 0xC7, 0x85, 0x8E}};
const GUID CMarloExpressionPreProcess::kObjectAngleY = {
    0xE1A644E1, 0x514C, 0x4FBC, {0xAE, 0x07, 0x72, 0xB7, 0x68, 0xBF, 0x56, 0xC2}};
const GUID CMarloExpressionPreProcess::kObjectAngleZ = {
    0xDAB75C22, 0x2B94, 0x4D58, {0xA6, 0x79, 0xCE, 0x86, 0x6A, 0x6C, 0xEF, 0xF4}};
// Not in kNamedParameters, because it is matched as a prefix and needs the target name that
// follows it in the reference.
const GUID CMarloExpressionPreProcess::kConstraintParameter = {
    0xA0A47D34, 0xCFBF, 0x4179, {0xB7, 0x74, 0xF4, 0x1C, 0x69, 0xCC, 0x12, 0x57}};

namespace {

// The built-in parameters by name, in the order names are tried.
struct NamedParameter {
  const wchar_t* name;
  // The address of the id rather than a copy, so building the table never reads the ids
  // themselves.
  const GUID* id;
};
const NamedParameter kNamedParameters[] = {
    {L"WorldX", &CMarloExpressionPreProcess::kWorldX},
    {L"WorldY", &CMarloExpressionPreProcess::kWorldY},
    {L"WorldZ", &CMarloExpressionPreProcess::kWorldZ},
    {L"TravelDistance", &CMarloExpressionPreProcess::kTravelDistance},
    {L"WorldAngleX", &CMarloExpressionPreProcess::kWorldAngleX},
    {L"WorldAngleY", &CMarloExpressionPreProcess::kWorldAngleY},
    {L"WorldAngleZ", &CMarloExpressionPreProcess::kWorldAngleZ},
    {L"ObjectAngleX", &CMarloExpressionPreProcess::kObjectAngleX},
    {L"ObjectAngleY", &CMarloExpressionPreProcess::kObjectAngleY},
    {L"ObjectAngleZ", &CMarloExpressionPreProcess::kObjectAngleZ},
};
// Spelled exactly so, capitals included: it is a prefix, not a name.
const wchar_t kConstraintParameterPrefix[] = L"ConstraintParameter";

// The transform properties the evaluator's component queries answer, in the
// order position, rotation, scale, each x, y, z.
constexpr GUID kComponentIds[9] = {Ids::TranslationX, Ids::TranslationY, Ids::TranslationZ,
                                   Ids::RotationX,    Ids::RotationY,    Ids::RotationZ,
                                   Ids::ScaleX,       Ids::ScaleY,       Ids::ScaleZ};

// A segment's expression is cut at the next "[".
const wchar_t kSegmentOpen[] = L"[";
const wchar_t kSegmentClose[] = L"]";
const wchar_t kReferenceMark[] = L"#";
const wchar_t kReferenceDot[] = L".";

// References in check mode are read at this tick.
constexpr double kCheckTick = 1.0;


// The owners whose expressions are being processed right now, outermost
// first (host main thread only).
std::vector<GUID>& OwnersInProgress() {
  // Shared by all instances: a nested evaluation makes its own CMarloExpressionPreProcess, so a
  // member could not see the owners further up.
  static std::vector<GUID> owners;
  return owners;
}

// Enters the owner for the life of one Process; tells whether it was being
// processed further up already.
class OwnerInProgress {
 public:
  explicit OwnerInProgress(const GUID& owner) : m_owner(owner) {
    // Expressions without an owner cannot be reached from a posed object.
    if (owner == GUID()) return;
    std::vector<GUID>& owners = OwnersInProgress();
    // Looked up before the push, otherwise each owner would find itself.
    for (const GUID& id : owners) m_again = m_again || id == owner;
    // Pushed even when it is there already, so that the destructor's single pop matches in either
    // case.
    owners.push_back(owner);
  }
  ~OwnerInProgress() {
    // Takes off the last entry without looking at it. That is the right one because these objects
    // live on the stack and nested ones end first.
    if (m_owner != GUID()) OwnersInProgress().pop_back();
  }
  OwnerInProgress(const OwnerInProgress&) = delete;
  OwnerInProgress& operator=(const OwnerInProgress&) = delete;
  bool Again() const { return m_again; }

 private:
  GUID m_owner;
  bool m_again = false;
};

// The unqualified case labels are the results of ParseFrameList; the qualified names returned are
// this class's own codes. Any other result becomes kFrameListUnreadable.
int FrameListError(int listResult) {
  switch (listResult) {
    case kFrameListBadCharacter:
      return CMarloExpressionPreProcess::kFrameListBadCharacter;
    case kFrameListNoRangeStart:
      return CMarloExpressionPreProcess::kFrameListNoRangeStart;
    case kFrameListNoRangeEnd:
      return CMarloExpressionPreProcess::kFrameListNoRangeEnd;
    case kFrameListRangeReversed:
      return CMarloExpressionPreProcess::kFrameListRangeReversed;
    default:
      return CMarloExpressionPreProcess::kFrameListUnreadable;
  }
}

bool Holds(const XG_SimpleArray<int>& frames, int frame) {
  for (int i = 0; i < frames.Count(); ++i) {
    if (frames[i] == frame) return true;
  }
  return false;
}

// The texts one reference is taken apart into. Evaluation borrows them
// (CZVKScratch) rather than making them, so that a warm evaluation takes
// nothing from the heap.
struct ReferenceTexts {
  CZVKString reference;      // between the "#" marks
  CZVKString objectName;     // before the first "."
  CZVKString parameterName;  // after it
  CZVKString value;          // the number written in its place
  CZVKString occurrence;     // "#reference#"
};

// A parameter name and the property names it is compared with.
struct ParameterNames {
  CZVKString name;
  CZVKString candidate;
  XG_SimpleArray<GUID> ids;
};

// The frames of one segment's list.
struct SegmentFrames {
  XG_SimpleArray<int> frames;
  XG_wString list;
};

// A travelled distance keys every whole tick of the render range (four
// tangent generators each) on every evaluation. A hundred thousand ticks is
// over an hour at 25 frames per second, beyond any real render range.
constexpr std::int64_t kMostTravelTicks = 100000;
// "TravelDistance follows the first %lld ticks of the render range only, ..."
constexpr int kTravelCutTextId = 1101;

CMarloTickLimit& TravelTickLimit() {
  static CMarloTickLimit limit(kMostTravelTicks, kTravelCutTextId);
  return limit;
}

// The keys of the path whose travelled distance is asked for.
struct TravelPath {
  TravelPath() : keys(kListPlateauThreshold, kListCoincidenceTolerance) {}
  ZVKQvKeyFrameList keys;
};

// "#" + reference + "#", in place.
void SetOccurrence(const CZVKString& reference, CZVKString& occurrence) {
  occurrence = kReferenceMark;
  occurrence += reference;
  occurrence += kReferenceMark;
}

// Ignores case, so "box" finds an object named "Box".
bool NameIs(const COrvexObject& object, const CZVKString& name) {
  return object.Attributes().Name().EqualsNoCase(name.AsWide());
}

// The reference that starts at the "#" at `open`: the index of its closing
// "#", or a code when there is none or the reference is empty.
int ClosingMark(const CZVKString& text, int open, int& close) {
  // In "#Box.WorldX#" at 0 the search starts at 1 and finds 11. In "##" it finds open + 1, which
  // is the empty reference.
  close = text.Find(kReferenceMark, open + 1);
  if (close < 0) return CMarloExpressionPreProcess::kUnclosedReference;
  if (close == open + 1) return CMarloExpressionPreProcess::kEmptyReference;
  return CMarloExpressionPreProcess::kNoError;
}

// Where the object stands, given its world transform at the tick.
XG_3dPoint PositionFrom(const COrvexObject& object, const XG_Xform& world) {
  // An object without animation answers the centre of its bounding box, not its transform's
  // origin, and the world transform passed in is then ignored.
  if (!CMarloSmartObject(&object).IsAnimated()) return object.TightBoundingBox().Center();
  return world * XG_3dPoint::Origin;
}

double Component(const XG_3dVector& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
double Component(const XG_3dPoint& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }

}  // namespace

CMarloExpressionPreProcess::CMarloExpressionPreProcess(const GUID& ownerEntityId)
    : m_ownerEntityId(ownerEntityId) {}

CMarloExpressionPreProcess::~CMarloExpressionPreProcess() = default;

// Returns false so that callers can write "return Fail(...)". The position pointer may be null.
bool CMarloExpressionPreProcess::Fail(int code, int position, int* errorPosition) {
  m_errorCode = code;
  if (errorPosition != nullptr) *errorPosition = position;
  return false;
}

// Works on the text in place: when a later reference fails, the replacements made before it stay
// in the text. In check mode the references are still resolved in full, but at one fixed tick.
bool CMarloExpressionPreProcess::Process(CZVKString& text, double tick, int* errorPosition,
                                         bool checkMode) {
  m_errorCode = kNoError;
  // Trimmed first because SelectFrameSegment recognises a frame list only by a "[" at index 0.
  text.TrimLeft();
  text.TrimRight();
  // In check mode this can return false with the code still kNoError, when no segment lists the
  // frame.
  if (!SelectFrameSegment(text, tick, errorPosition, checkMode)) return false;
  // Only after the segment is chosen: the caller's tick picks the segment, the fixed tick is for
  // the values in it.
  if (checkMode) tick = kCheckTick;

  // Entered before any reference is resolved. If A refers to B and B back to A, the inner Process
  // for A finds A on the stack and fails at its first reference. An expression without references
  // returns before that test, so it still succeeds on re-entry.
  const OwnerInProgress owner(m_ownerEntityId);
  const CZVKScratch<ReferenceTexts> texts;
  CZVKString& reference = texts->reference;
  // A handle of the object referred to last: every step below makes handles
  // of it, and this one keeps its wrapper, with what the wrapper has
  // compiled, for all of them and for the next reference to the same object.
  std::optional<CMarloSmartObject> held;
  const COrvexObject* heldObject = nullptr;
  int index = 0;
  for (;;) {
    const int open = text.Find(kReferenceMark, index);
    if (open < 0) return true;
    int close = 0;
    if (const int code = ClosingMark(text, open, close)) return Fail(code, open, errorPosition);
    // For "#Box.WorldX#", open is 0 and close is 11, which gives the 10 characters "Box.WorldX".
    // The dot is at 3, so the object name is 3 characters long and the parameter name is the 10 -
    // 3 - 1 = 6 after it.
    reference.SetCount(text.PointerAt(open + 1), close - open - 1);
    // The first dot splits the reference, so an object whose name contains a dot cannot be
    // referred to. Later dots stay in the parameter name, where ConstraintParameterValue looks for
    // its target.
    const int dot = reference.Find(kReferenceDot);
    if (dot < 0) return Fail(kNoDotInReference, open, errorPosition);
    // Resolving would pose objects whose expressions lead back here.
    if (owner.Again()) return Fail(kValueNotComputable, open, errorPosition);
    texts->parameterName.SetCount(reference.PointerAt(dot + 1), reference.Length() - dot - 1);
    texts->objectName.SetCount(reference.AsWide(), dot);
    const COrvexObject* object = FindObjectByName(texts->objectName);
    if (object == nullptr) return Fail(kNoSuchObject, open, errorPosition);
    // Compared by address; consecutive references to one object keep the same handle.
    if (object != heldObject) {
      held.reset();
      held.emplace(object);
      heldObject = object;
    }
    const GUID id = ParameterIdByName(*object, texts->parameterName);
    if (id == GUID()) return Fail(kNoSuchParameter, open, errorPosition);

    double number = 0.0;
    // Handled apart from ParameterValue because the id alone does not say which constraint is
    // meant; the target is read from the parameter name.
    if (id == kConstraintParameter) {
      if (!ConstraintParameterValue(texts->parameterName, *object, tick, number))
        return Fail(m_errorCode, open, errorPosition);
    } else if (!ParameterValue(*object, tick, id, number)) {
      return Fail(kValueNotComputable, open, errorPosition);
    }
    // Fails for infinities and values that are not a number, which have no form an expression
    // could use.
    if (!FormatValue(number, texts->value)) return Fail(kValueNotComputable, open, errorPosition);

    SetOccurrence(reference, texts->occurrence);
    // With the value -3, "#Box.WorldX#^2" becomes "(-3.0000000000000000)^2".
    text.Replace(texts->occurrence.AsWide(), texts->value.AsWide());
    // The value holds no "#": the next reference starts after it.
    index = open;
  }
}

// Reduces "[list]expression[list]expression..." to the expression of the first segment whose list
// holds the frame. For frame 7, "[5]A[7]B" first loses "[5]"; 5 is not 7, so the next pass removes
// "A[7]" and leaves "B".
bool CMarloExpressionPreProcess::SelectFrameSegment(CZVKString& text, double tick,
                                                    int* errorPosition, bool checkMode) {
  // A text that does not start with a list applies to every frame and is left as it is, even if a
  // "[" follows later.
  if (text.GetAt(0) != L'[') return true;
  // Rounds a tick between frames to the nearest one: 12.4 gives 12 and 12.5 gives 13.
  const int frame = ZVKTruncateToInt(tick + 0.5);
  const CZVKScratch<SegmentFrames> scratch;
  XG_SimpleArray<int>& frames = scratch->frames;
  XG_wString& list = scratch->list;
  int open = 0;
  for (;;) {
    const int close = text.Find(kSegmentClose, open + 1);
    if (close < 0) return Fail(kUnclosedFrameList, open, errorPosition);
    if (close == open + 1) return Fail(kFrameListUnreadable, open, errorPosition);
    // The scratch and this loop both reuse the array and the string, so frames of an earlier list
    // must go before the next is parsed.
    frames.Empty();
    list.Empty();
    list.Append(text.PointerAt(open + 1), close - open - 1);
    const int result = ParseFrameList(list, frames);
    if (result != kFrameListParsed) return Fail(FrameListError(result), open, errorPosition);
    // Deletes from the start of the text, not from open, so the expression of the segment passed
    // over goes together with the next list.
    text.Delete(0, close + 1);
    if (Holds(frames, frame)) {
      // What is left starts with the chosen expression; the next "[" begins a segment that does
      // not apply.
      const int next = text.Find(kSegmentOpen);
      if (next >= 0) text.Truncate(next);
      return true;
    }
    open = text.Find(kSegmentOpen);
    // No segment holds the frame. A check reports this as false with kNoError, since the text
    // itself was readable; an evaluation gets kFrameInNoSegment. There is no place to point at,
    // hence the position -1.
    if (open < 0) return Fail(checkMode ? kNoError : kFrameInNoSegment, -1, errorPosition);
  }
}

// Searches only the objects listed in the entity cache, in its order. Where several share a name,
// the first one wins; ids the document no longer resolves are passed over.
const COrvexObject* CMarloExpressionPreProcess::FindObjectByName(const CZVKString& name) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return nullptr;
  const XG_SimpleArray<GUID>& ids = CoreContext().EntityCache().Objects();
  for (int i = 0; i < ids.Count(); ++i) {
    const COrvexObject* object = doc->LookupObject(ids[i]);
    if (object != nullptr && NameIs(*object, name)) return object;
  }
  return nullptr;
}

// Tries the object type's own properties before the fixed names, so a property with the same name
// as an entry of kNamedParameters hides that entry. The null id means that nothing matched.
GUID CMarloExpressionPreProcess::ParameterIdByName(const COrvexObject& object,
                                                   const CZVKString& parameterName) {
  const CZVKScratch<ParameterNames> names;
  CZVKString& name = names->name;
  name = parameterName;
  // Spaces are taken out of both sides, so "World X" and "WorldX" are the same name. Only this
  // copy changes: the caller's parameter name keeps its spaces, which matter in a constraint's
  // target name.
  name.Remove(L' ');
  const CMarloSmartObject handle(&object);
  XG_SimpleArray<GUID>& ids = names->ids;
  // The array is borrowed and may still hold the ids of an earlier lookup.
  ids.Empty();
  const Marlo2SDK::CMarloAnimatableProperties properties;
  properties.Properties(ids, handle.Type(), CMarloAnimatableProperty::BuiltIn, false, false);
  properties.Properties(ids, handle.Type(), CMarloAnimatableProperty::Registered, false, false);
  for (int i = 0; i < ids.Count(); ++i) {
    CMarloAnimatableProperty::NameOf(ids[i], true, names->candidate);
    names->candidate.Remove(L' ');
    if (names->candidate.EqualsNoCase(name.AsWide())) return ids[i];
  }
  for (const NamedParameter& parameter : kNamedParameters) {
    if (name.EqualsNoCase(parameter.name)) return *parameter.id;
  }
  // Only the start is compared, so "ConstraintParameter.Rail" passes here whatever follows the
  // prefix. A missing dot or target is reported later by ConstraintParameterValue.
  if (std::wcsncmp(name.AsWide(), kConstraintParameterPrefix,
                   std::wcslen(kConstraintParameterPrefix)) == 0)
    return kConstraintParameter;
  return GUID();
}

bool CMarloExpressionPreProcess::IsBuiltInParameter(const GUID& id) {
  if (id == kConstraintParameter) return true;
  for (const NamedParameter& parameter : kNamedParameters) {
    if (id == *parameter.id) return true;
  }
  return false;
}

// Reads the tweened parameter of the constraint whose target has the name after the dot:
// "ConstraintParameter.Rail" asks for the one aimed at "Rail". On failure it sets m_errorCode
// itself, and Process adds the position.
bool CMarloExpressionPreProcess::ConstraintParameterValue(const CZVKString& parameterName,
                                                          const COrvexObject& object, double tick,
                                                          double& value) {
  const int dot = parameterName.Find(kReferenceDot);
  if (dot < 0) {
    m_errorCode = kNoDotBeforeTarget;
    return false;
  }
  const CZVKScratch<CZVKString> scratch;
  CZVKString& target = *scratch;
  target.SetCount(parameterName.PointerAt(dot + 1), parameterName.Length() - dot - 1);
  if (target.Length() == 0) {
    m_errorCode = kEmptyTargetName;
    return false;
  }
  CMarloSmartObject handle(&object);
  Marlo2SDK::IMarloObjectConstraints* constraints = handle.ObjectConstraints();
  if (constraints != nullptr) {
    // The enumerator keeps its place between calls; without the reset the walk could start partway
    // through the constraints.
    constraints->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint()) {
      const COrvexObject* targetObject = LookupObjectById(constraint->Target());
      // Constraints whose target is gone or has no name cannot be meant by a reference.
      if (targetObject == nullptr || targetObject->Attributes().Name().IsEmpty()) continue;
      if (!NameIs(*targetObject, target)) continue;
      int weight = 0;
      // The first constraint with a matching target decides: if it has no value at this tick,
      // later ones with the same target name are not tried. The weight is required by the call but
      // not used.
      if (handle.TweenedConstraint(tick, constraint->Id(), weight, value)) return true;
      m_errorCode = kValueNotComputable;
      return false;
    }
  }
  m_errorCode = kNoConstraintWithTarget;
  return false;
}

// Takes three routes: transform components come from a posed evaluator, other properties that
// support expressions from their keyframes, and the fixed parameters from the world transform or
// the path. False means that there is no value to write.
bool CMarloExpressionPreProcess::ParameterValue(const COrvexObject& object, double tick,
                                                const GUID& id, double& value) {
  const CMarloAnimatableProperty property(id);
  if (property.SupportsExpressions()) {
    if (property.ParamSource() == CMarloAnimatableProperty::BuiltIn) {
      int component = 0;
      while (component < 9 && kComponentIds[component] != id) ++component;
      // A built-in property outside the nine transform components has no query on the evaluator.
      if (component == 9) return false;
      CMarloCalculateXform evaluator(object.ModelObjectId(), false, false);
      // The owner's own object is read as it stands without its expressions,
      // as its world transform is.
      evaluator.SetSkipExpressions(object.ModelObjectId() == m_ownerEntityId);
      if (!evaluator.PrepareAtTick(tick)) return false;
      // The index encodes both the group and the axis: RotationZ is 5, so 5 / 3 = 1 selects
      // rotation and 5 % 3 = 2 selects z.
      switch (component / 3) {
        case 0:
          value = evaluator.PositionComponent(component % 3);
          break;
        case 1:
          value = evaluator.RotationComponent(component % 3);
          break;
        default:
          value = evaluator.ScaleComponent(component % 3);
          break;
      }
      return true;
    }
    CMarloSmartObject handle(&object);
    Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
    CQvVukVariant tweened;
    if (keyframes != nullptr) tweened = keyframes->TweenedValue(tick, id);
    // Covers both an object without keyframes and a property for which they hold no value at this
    // tick.
    if (tweened.IsNull()) tweened = property.DefaultValue();
    value = tweened.AsDouble();
    return true;
  }
  if (!IsBuiltInParameter(id) || id == kConstraintParameter) return false;
  // Answered before the world transform is computed, because TravelDistance poses the object
  // itself at every tick it keys.
  if (id == kTravelDistance) {
    value = TravelDistance(object, tick);
    return true;
  }

  XG_Xform world;
  ObjectWorldXform(object, tick, world);
  XG_3dVector scale, angles, translation;
  DecomposeXform(world, scale, angles, translation);
  const GUID* worlds[3] = {&kWorldX, &kWorldY, &kWorldZ};
  const GUID* worldAngles[3] = {&kWorldAngleX, &kWorldAngleY, &kWorldAngleZ};
  const GUID* objectAngles[3] = {&kObjectAngleX, &kObjectAngleY, &kObjectAngleZ};
  for (int i = 0; i < 3; ++i) {
    if (id == *worlds[i]) {
      // Goes through PositionFrom, so an object that is not animated gives its bounding box centre
      // here.
      value = Component(PositionFrom(object, world), i);
      return true;
    }
    if (id == *worldAngles[i]) {
      value = Component(angles, i);
      return true;
    }
    if (id == *objectAngles[i]) {
      CMarloSmartObject handle(&object);
      const Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
      XG_Xform base;
      if (properties != nullptr)
        base = properties->InverseAnimationXform() * properties->ObjectXform();
      XG_3dVector baseScale, baseAngles, baseTranslation;
      DecomposeXform(base, baseScale, baseAngles, baseTranslation);
      // The world angle at the tick relative to the object's angle with its animation taken off,
      // brought back within half a turn.
      value = AngleDifference(Component(angles, i), Component(baseAngles, i));
      return true;
    }
  }
  // Each entry of kNamedParameters is answered above. A new entry without a branch of its own ends
  // here and is reported as not computable.
  return false;
}

// Composes the object's world transform at the tick. When the pose cannot be calculated or the
// object has no properties, xform is left untouched, so what the caller put there stands.
void CMarloExpressionPreProcess::ObjectWorldXform(const COrvexObject& object, double tick,
                                                  XG_Xform& xform) const {
  const GUID id = object.ModelObjectId();
  CMarloCalculateXform evaluator(id, false, false);
  // An expression never evaluates itself through its own object.
  evaluator.SetSkipExpressions(id == m_ownerEntityId);
  XG_Xform pose;
  if (!evaluator.Calculate(tick, pose)) return;
  CMarloSmartObject handle(&object);
  const Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
  if (properties == nullptr) return;
  XG_Xform fromHost = properties->InverseAnimationXform();
  // Forces the bottom row to 0 0 0 1, so that the product below stays affine and a transformed
  // point keeps its weight of 1.
  fromHost.m_xform[3][0] = fromHost.m_xform[3][1] = fromHost.m_xform[3][2] = 0.0;
  fromHost.m_xform[3][3] = 1.0;
  // Applied from right to left: the object's current transform, then the inverse that takes off
  // the animation already in it, then the pose for this tick. Another order would apply the
  // animation twice or about the wrong frame.
  xform = pose * fromHost * properties->ObjectXform();
}

XG_3dPoint CMarloExpressionPreProcess::ObjectPosition(const COrvexObject& object,
                                                      double tick) const {
  XG_Xform world;
  ObjectWorldXform(object, tick, world);
  return PositionFrom(object, world);
}

// Builds a keyed path from the object's origin at each tick of the render range and evaluates it
// at the tick asked for. With the object enabled, each key costs a full pose, so the work grows
// with the length of the range, not with the tick.
double CMarloExpressionPreProcess::TravelDistance(const COrvexObject& object, double tick) const {
  CMarloDocumentWrapperRef document(false);
  auto* settings = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
  Marlo2SDK::IMarloAnimationProperties* range =
      settings != nullptr ? settings->AnimationProperties() : nullptr;
  CMarloSmartObject handle(&object);
  const Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
  // Without a range or object properties there is no path, and the distance is 0.
  if (range == nullptr || properties == nullptr) return 0.0;
  // The ends may come in either order: start 50 and stop 10 give the half-open span 10 to 51,
  // which is 41 keys. The addition is done in 64 bits, so a stop at the largest int does not
  // overflow.
  const int start = range->StartTick(), stop = range->StopTick();
  // Both ends are keyed.
  const MarloTickSpan keyed = TravelTickLimit().Apply(
      {std::min(start, stop), static_cast<std::int64_t>(std::max(start, stop)) + 1});
  const bool enabled = properties->Enabled();

  // The list is refilled at every call (nothing of an earlier call is kept
  // but the room).
  const CZVKScratch<TravelPath> path;
  ZVKQvKeyFrameList& travel = path->keys;
  travel.Clear();
  for (std::int64_t u = keyed.first; u < keyed.end; ++u) {
    // Set to the object's current transform first: a disabled object keeps it, and so does one
    // whose pose fails, since ObjectWorldXform then writes nothing.
    XG_Xform placed = properties->ObjectXform();
    if (enabled) ObjectWorldXform(object, static_cast<double>(u), placed);
    const XG_3dPoint point = placed * XG_3dPoint::Origin;
    travel.AddKey(static_cast<double>(u), point.x, point.y, point.z,
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
                  new CZVKQvCardinalSplineHermiteTangentGenerator(0.0), 0.0, 0.0, true);
  }
  return travel.Evaluate(tick);
}

// Adds the ids of the objects referred to, keeping those already in the array and adding none
// twice. No frame segment is chosen, so references in all segments count, and parameter names are
// not checked. The scan stops at the first malformed reference or unknown object; ids found before
// it remain.
void CMarloExpressionPreProcess::ReferencedObjects(const CZVKString& text,
                                                   XG_SimpleArray<GUID>& ids) const {
  const CZVKScratch<ReferenceTexts> texts;
  CZVKString& scanned = texts->value;
  // Works on a copy, since handled references are cut out. The value text is free for this because
  // no values are written here.
  scanned = text;
  scanned.TrimLeft();
  scanned.TrimRight();
  CZVKString& reference = texts->reference;
  int index = 0;
  for (;;) {
    const int open = scanned.Find(kReferenceMark, index);
    if (open < 0) return;
    int close = 0;
    if (ClosingMark(scanned, open, close) != kNoError) return;
    reference.SetCount(scanned.PointerAt(open + 1), close - open - 1);
    const int dot = reference.Find(kReferenceDot);
    if (dot < 0) return;
    texts->objectName.SetCount(reference.AsWide(), dot);
    const COrvexObject* object = FindObjectByName(texts->objectName);
    if (object == nullptr) return;
    const GUID id = object->ModelObjectId();
    bool listed = false;
    for (int i = 0; i < ids.Count() && !listed; ++i) listed = ids[i] == id;
    if (!listed) ids.Append(id);
    SetOccurrence(reference, texts->occurrence);
    // Removing the reference moves the text after it to open, where the next search begins.
    scanned.Replace(texts->occurrence.AsWide(), L"");
    index = open;
  }
}

// Brings the difference of two angles in degrees into -180 to 180: 170 - (-170) = 340 becomes -20.
// One turn at most is added or taken off, which is enough for angles that are themselves within
// -180 to 180. Exactly 180 and -180 stay as they are.
double CMarloExpressionPreProcess::AngleDifference(double angle, double base) {
  const double difference = angle - base;
  if (difference < -180.0) return difference + 360.0;
  if (difference > 180.0) return difference - 360.0;
  return difference;
}

bool CMarloExpressionPreProcess::FormatValue(double value, CZVKString& text) {
  if (!std::isfinite(value)) return false;
  // "%.16f" in the "C" locale, written without the formatter's stream; the
  // largest doubles have 309 digits before the point.
  char digits[400];
  // Needs at most a sign, 309 digits, the point and 16 decimals, 327 characters in all. No
  // terminating zero is written, so written.ptr alone marks the end.
  std::to_chars_result written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 16);
  if (written.ec != std::errc()) return false;
  double back = 0.0;
  const std::from_chars_result read = std::from_chars(digits, written.ptr, back);
  // 1/3 survives sixteen decimals, but 1/30 becomes 0.0333333333333333, one digit short, and reads
  // back as another number. The shortest form may carry an exponent, such as 1e-20, so whatever
  // reads the expression must accept one.
  if (read.ec != std::errc() || back != value) {
    // Sixteen decimals lose small values (1e-20 would read as 0): the
    // shortest text that reads back as the same number.
    written = std::to_chars(digits, digits + sizeof digits, value);
    if (written.ec != std::errc()) return false;
  }
  // A negative value in parentheses, so that "^" and a sign take it whole.
  wchar_t wide[sizeof digits + 2];
  std::size_t n = 0;
  // Tests the text rather than the value, so a negative zero gets its parentheses too.
  const bool negative = digits[0] == '-';
  if (negative) wide[n++] = L'(';
  for (const char* c = digits; c != written.ptr; ++c) wide[n++] = static_cast<wchar_t>(*c);
  if (negative) wide[n++] = L')';
  // The buffer has no terminating zero, so the length has to be passed along.
  text.SetCount(wide, static_cast<int>(n));
  return true;
}

// Runs one Process on an instance of its own. A false result alone does not prove an error: in
// check mode errorCode is kNoError when the text was readable but no segment holds the frame.
bool ResolveExpressionText(const GUID& ownerEntityId, CZVKString& text, double tick, bool checkMode,
                           int* errorPosition, int& errorCode) {
  CMarloExpressionPreProcess preProcess(ownerEntityId);
  const bool resolved = preProcess.Process(text, tick, errorPosition, checkMode);
  errorCode = preProcess.ErrorCode();
  return resolved;
}
