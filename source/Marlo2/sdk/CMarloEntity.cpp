#include "CMarloEntity.h"

#include <COrvexApp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>

#include "CMarloAnimatableProperty.h"
#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloView.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "IMarloConstraints.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "IZVKQvWrapper.h"
#include "XG_SimpleArray.h"
#include "ZVKHelpers.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "model/CMarloContentUserData.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityExportFile.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloEntityWrapper.h"

using namespace MarloStoredNames;

namespace Marlo2SDK {

namespace {

// The host refused the pending copy, and it is gone: the user is told on the
// command line rather than losing the edit without a word.
void ReportRefusedCommit(const CMarloEntity& entity) {
  // A thing that is gone has no name left to show: its id stands in.
  CZVKString name = entity.Name();
  if (name.Length() == 0) name = ZVKUuidToString(entity.EntityId());
  CZVKString text;
  text.Format(L"The document refused the animation changes of %ls \"%ls\"; they are lost.\n",
              entity.TypeString().AsWide(), name.AsWide());
  OrvexApp().Print(text.AsWide());
}

// The plateau tolerance of both constraint curves.
constexpr double kConstraintCurveTolerance = 1e-10;

using DocumentDataWrapper = IZVKQvWrapper<CMarloDocumentUserData>;

// The entity side of a wrapper; null for a wrapper without one.
CMarloEntityWrapperBase* EntitySide(IWrapperBase* wrapper) {
  return wrapper != nullptr ? dynamic_cast<CMarloEntityWrapperBase*>(wrapper) : nullptr;
}

// After the node of a set was replaced: members showing that set read their
// records from the old node, so they read again; the others only look their
// nodes up again.
void AfterSetReplaced(CMarloEntityWrapperBase* side, const GUID& animationId) {
  if (side == nullptr) return;
  if (side->AnimationId() == animationId) {
    side->DropMembers();
  } else {
    side->ForgetMemberNodes();
  }
}

// The source of change kept in the user data of a wrapper over T; false when
// the wrapper is not one.
template <class T>
bool SourceOfChangeOf(IWrapperBase* wrapper, DWORD& code) {
  auto* typed = dynamic_cast<IZVKQvWrapper<T>*>(wrapper);
  if (typed == nullptr) return false;
  const T* data = typed->UserData(false);
  code = data != nullptr ? data->SourceOfChange() : 0;
  return true;
}

template <class T>
bool SetSourceOfChangeOf(IWrapperBase* wrapper, DWORD code) {
  auto* typed = dynamic_cast<IZVKQvWrapper<T>*>(wrapper);
  if (typed == nullptr) return false;
  if (T* data = typed->UserData(true)) data->SetSourceOfChange(code);
  return true;
}

// Entity and content data copy a set the same way: the target set is
// replaced by a deep copy of the source set. False when the wrapper is not
// over T; duplicated tells whether the copy was made.
template <class T>
bool DuplicateSetOf(IWrapperBase* wrapper, CMarloEntityWrapperBase* side, const GUID& fromId,
                    const GUID& toId, bool& duplicated) {
  auto* typed = dynamic_cast<IZVKQvWrapper<T>*>(wrapper);
  if (typed == nullptr) return false;
  duplicated = false;
  T* data = typed->ModifiableUserData();
  if (data == nullptr) return true;
  CZVK_XMLNode* from = data->FindAnimation(fromId);
  if (from == nullptr) return true;
  data->RemoveAnimation(toId);
  data->AddAnimation(toId, from);
  AfterSetReplaced(side, toId);
  duplicated = true;
  return true;
}

// Handles are made on the toolkit's heap; the deleter releases them there.
struct EntityDeleter {
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;

// The result of CalculateValueAtTick in the property's value type; null for a
// type a number cannot become.
CQvVukVariant NumberAsValueType(double number, CQvVukVariant::Types type) {
  switch (type) {
    case CQvVukVariant::vtBool:
      return CQvVukVariant(number > 0.0);
    case CQvVukVariant::vtInteger:
      return CQvVukVariant(ZVKTruncateToInt(number));
    case CQvVukVariant::vtFloat:
      // Saturated: a plain narrowing of an out-of-range double is undefined.
      return CQvVukVariant(static_cast<float>(
          std::clamp(number, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX))));
    case CQvVukVariant::vtDouble:
      return CQvVukVariant(number);
    case CQvVukVariant::vtTime: {
      // The same saturation for the 64-bit seconds; NaN gives 0.
      constexpr double kLimit = 9.2233720368547748e18;
      std::int64_t seconds = 0;
      if (number >= kLimit) {
        seconds = INT64_MAX;
      } else if (number <= -kLimit) {
        seconds = INT64_MIN;
      } else if (!std::isnan(number)) {
        seconds = static_cast<std::int64_t>(number);
      }
      CQvVukVariant value;
      value.SetTime(seconds);
      return value;
    }
    default:
      return CQvVukVariant();
  }
}

}  // namespace

CMarloEntity::~CMarloEntity() = default;

GUID CMarloEntity::AnimationId() const {
  CMarloEntityWrapperBase* side = EntitySide(Wrapper());
  return side != nullptr ? side->AnimationId() : GUID();
}

bool CMarloEntity::IsValid() const {
  const IWrapperBase* wrapper = Wrapper();
  return wrapper != nullptr && wrapper->HostObject() != nullptr;
}

bool CMarloEntity::ConstraintsAllowed() const { return false; }

CQvVukVariant CMarloEntity::TweenedValue(double tick, const GUID& propertyId) {
  if (CMarloAnimatableProperty(propertyId).ValueType() == CQvVukVariant::vtBuffer) {
    return HandleBuffer(tick, propertyId);
  }
  IMarloKeyframes* keyframes = Keyframes();
  return keyframes != nullptr ? keyframes->TweenedValue(tick, propertyId) : CQvVukVariant();
}

bool CMarloEntity::TweenedConstraint(double tick, const GUID& constraintId, int& weight,
                                     double& param) {
  IMarloKeyframes* keyframes = Keyframes();
  if (keyframes == nullptr) return false;
  XG_SimpleArray<IMarloKeyframe*> list;
  keyframes->KeyframeList(constraintId, list, true);
  if (list.Count() == 0) return false;

  if (list.Count() == 1) {
    IMarloKeyframeConstraintParameter* parameter = list[0]->ConstraintParameter(constraintId);
    if (parameter == nullptr) return false;
    weight = parameter->Weight();
    param = parameter->Param();
    return true;
  }

  // On a key its stored values count, not the curves'.
  if (IsWholeTick(tick)) {
    if (IMarloKeyframe* keyframe = keyframes->Keyframe(ZVKTruncateToInt(tick))) {
      if (IMarloKeyframeConstraintParameter* parameter =
              keyframe->ConstraintParameter(constraintId)) {
        weight = parameter->Weight();
        param = parameter->Param();
        return true;
      }
    }
  }

  const double first = list[0]->Tick();
  const double last = list[list.Count() - 1]->Tick();
  CZVKQv2dHermiteInterpolator params(first, last, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                     CZVKQv2dHermiteInterpolator::kUnboundedMax);
  CZVKQv2dHermiteInterpolator weights(first, last, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                      CZVKQv2dHermiteInterpolator::kUnboundedMax);
  for (int i = 0; i < list.Count(); ++i) {
    IMarloKeyframeConstraintParameter* parameter = list[i]->ConstraintParameter(constraintId);
    if (parameter == nullptr) continue;
    const IMarloKeyframeParameterRealNumberTweening* settings = parameter->Tweening();
    // A key without settings has no curve shape to give.
    if (settings == nullptr) continue;
    const double keyTick = list[i]->Tick();
    IZVKQvHermiteTangentGenerator* incoming = nullptr;
    IZVKQvHermiteTangentGenerator* outgoing = nullptr;
    TangentGeneratorsFromTweening(*settings, &incoming, &outgoing);
    const double easeIn = settings->EaseIn();
    const double easeOut = settings->MatchEaseInOut() ? easeIn : settings->EaseOut();
    params.AddPoint(keyTick, parameter->Param(), incoming, outgoing, easeIn, easeOut,
                    settings->AutoThreshold(), kConstraintCurveTolerance);
    weights.AddPoint(keyTick, static_cast<double>(parameter->Weight()),
                     new CZVKQvLinearHermiteTangentGenerator,
                     new CZVKQvLinearHermiteTangentGenerator, 0.0, 0.0, settings->AutoThreshold(),
                     kConstraintCurveTolerance);
  }
  if (params.PointCount() == 0) return false;
  param = params.Evaluate(tick);
  weight = ZVKTruncateToInt(weights.Evaluate(tick));
  return true;
}

CQvVukVariant CMarloEntity::CalculateValueAtTick(double tick, const GUID& propertyId) {
  CQvVukVariant keyed;
  double weighting = 0.0;
  if (IMarloKeyframes* keyframes = Keyframes()) {
    keyframes->TweenedValueAndWeighting(tick, propertyId, keyed, weighting);
  }

  const CMarloAnimatableProperty property(propertyId);
  if (!property.SupportsExpressions()) return keyed;
  IMarloExpressions* expressions = Expressions();
  IMarloExpression* expression =
      expressions != nullptr ? expressions->Expression(propertyId) : nullptr;
  if (expression == nullptr) return keyed;

  CQvVukVariant evaluated;
  if (expression->Evaluate(tick, evaluated) != 0) return CQvVukVariant();
  if (evaluated.IsNull()) return keyed;

  CMarloWeightedValue<double> values;
  if (!keyed.IsNull()) values.Add(keyed.AsDouble(), weighting);
  double result = 0.0;
  switch (expression->Usage()) {
    case 2:  // added on top of the keyframed value
      result = (values.Count() > 0 ? values.Value() : 0.0) + evaluated.AsDouble();
      break;
    case 1:  // blended with the keyframed value by the expression's weight
      values.Add(evaluated.AsDouble(), static_cast<double>(expression->Weight()));
      result = values.Value();
      break;
    default:
      return CQvVukVariant(false);
  }
  return NumberAsValueType(result, property.ValueType());
}

bool CMarloEntity::CopyFrom(CMarloEntity& other) {
  if (other.Type() != Type()) return false;
  if (other.EntityId() == EntityId()) return true;
  IMarloKeyframes* keyframes = Keyframes();
  IMarloKeyframes* otherKeyframes = other.Keyframes();
  if (keyframes != nullptr && otherKeyframes != nullptr) keyframes->CopyFrom(*otherKeyframes);
  IMarloConstraints* constraints = Constraints();
  IMarloConstraints* otherConstraints = other.Constraints();
  if (constraints != nullptr && otherConstraints != nullptr) {
    constraints->CopyFrom(*otherConstraints);
  }
  IMarloProperties* properties = Properties();
  IMarloProperties* otherProperties = other.Properties();
  if (properties != nullptr && otherProperties != nullptr) properties->CopyFrom(*otherProperties);
  IMarloExpressions* expressions = Expressions();
  IMarloExpressions* otherExpressions = other.Expressions();
  if (expressions != nullptr && otherExpressions != nullptr) {
    expressions->CopyFrom(*otherExpressions);
  }
  return true;
}

bool CMarloEntity::ReadFromFile(const XG_wString& path) {
  return CMarloEntityExportFile(*this).Read(path.Array());
}

bool CMarloEntity::WriteToFile(const XG_wString& path) const {
  // Writing only reads the entity.
  return CMarloEntityExportFile(const_cast<CMarloEntity&>(*this)).Write(path.Array());
}

void CMarloEntity::WillCommitChanges(DWORD flags) {
  (void)flags;
  if (auto* wrapper = dynamic_cast<CMarloEntityWrapper<CMarloEntityUserData>*>(Wrapper())) {
    wrapper->SetCommitting(true);
  }
}

void CMarloEntity::ChangesCommited(DWORD flags) {
  (void)flags;
  SetSourceOfChange(0);
  if (auto* wrapper = dynamic_cast<CMarloEntityWrapper<CMarloEntityUserData>*>(Wrapper())) {
    wrapper->SetCommitting(false);
  }
}

CQvVukVariant CMarloEntity::HandleBuffer(double tick, const GUID& propertyId) const {
  (void)tick;
  (void)propertyId;
  return CQvVukVariant();
}

bool CMarloEntity::IsAnimated() const {
  IWrapperBase* wrapper = Wrapper();
  if (wrapper == nullptr) return false;
  if (CMarloEntityWrapperBase* side = EntitySide(wrapper)) {
    return side->HasAnimation(side->AnimationId());
  }
  return wrapper->HasUserData();
}

bool CMarloEntity::Animate() {
  if (!IsAnimated()) {
    if (IWrapperBase* wrapper = Wrapper()) wrapper->BeginModification();
  }
  return true;
}

bool CMarloEntity::DestroyAnimation(bool all) {
  if (all) {
    IWrapperBase* wrapper = Wrapper();
    if (wrapper == nullptr || !wrapper->RemoveUserData()) return false;
    // The members' records were read from the data that has just left the
    // thing: they read what it carries now.
    if (CMarloEntityWrapperBase* side = EntitySide(wrapper)) side->DropMembers();
    return true;
  }
  DestroyActiveAnimation();
  return true;
}

void CMarloEntity::UndoModification() {
  IWrapperBase* wrapper = Wrapper();
  if (wrapper == nullptr) return;
  wrapper->UndoModification();
  if (CMarloEntityWrapperBase* side = EntitySide(wrapper)) side->DropMembers();
}

bool CMarloEntity::Parameter(const GUID& propertyId, int tick, CQvVukVariant& value) const {
  // Reading only; the interfaces are not const because their lookups cache.
  IMarloKeyframes* keyframes = const_cast<CMarloEntity*>(this)->Keyframes();
  if (keyframes == nullptr) return false;
  IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
  if (keyframe == nullptr) return false;
  IMarloKeyframeParameter* parameter = keyframe->Parameter(propertyId);
  if (parameter == nullptr) return false;
  value = parameter->Value();
  return true;
}

void CMarloEntity::SetParameter(const GUID& propertyId, int tick, const CQvVukVariant& value,
                                bool keyFirstAtZero) {
  IMarloKeyframes* keyframes = Keyframes();
  if (keyframes == nullptr) return;
  IMarloKeyframe* keyframe = keyframes->AddKeyframe(tick);
  if (keyframe == nullptr) return;
  IMarloKeyframeParameter* parameter = keyframe->AddParameter(propertyId);
  if (parameter == nullptr) return;
  parameter->SetValue(value);
  // The first key of a property at a later tick also keys tick 0 with the
  // value the thing has without animation.
  if (tick != 0 && keyFirstAtZero && keyframes->KeyframeCount(propertyId) <= 1) {
    const CQvVukVariant unanimated =
        CMarloAnimatableProperty(propertyId).CurrentUnAnimatedValue(EntityId(), Type());
    SetParameter(propertyId, 0, unanimated, true);
  }
}

GUID CMarloEntity::EntityId() const {
  const IWrapperBase* wrapper = Wrapper();
  return wrapper != nullptr ? wrapper->Id() : GUID();
}

DWORD CMarloEntity::SourceOfChange() const {
  IWrapperBase* wrapper = Wrapper();
  DWORD code = 0;
  if (SourceOfChangeOf<CMarloEntityUserData>(wrapper, code) ||
      SourceOfChangeOf<CMarloContentUserData>(wrapper, code)) {
    return code;
  }
  SourceOfChangeOf<CMarloDocumentUserData>(wrapper, code);
  return code;
}

void CMarloEntity::SetSourceOfChange(DWORD code) {
  IWrapperBase* wrapper = Wrapper();
  if (wrapper == nullptr || !wrapper->HasUserData()) return;
  // The data as the thing now carries it; no modified copy is made for a
  // run-time value.
  if (SetSourceOfChangeOf<CMarloEntityUserData>(wrapper, code)) return;
  if (SetSourceOfChangeOf<CMarloContentUserData>(wrapper, code)) return;
  SetSourceOfChangeOf<CMarloDocumentUserData>(wrapper, code);
}

bool CMarloEntity::DuplicateAnimation(const GUID& fromId, const GUID& toId) {
  if (fromId == toId) return true;
  IWrapperBase* wrapper = Wrapper();
  if (wrapper == nullptr || !wrapper->HasUserData()) return false;
  CMarloEntityWrapperBase* side = EntitySide(wrapper);

  bool duplicated = false;
  if (DuplicateSetOf<CMarloEntityUserData>(wrapper, side, fromId, toId, duplicated) ||
      DuplicateSetOf<CMarloContentUserData>(wrapper, side, fromId, toId, duplicated)) {
    return duplicated;
  }

  if (auto* document = dynamic_cast<DocumentDataWrapper*>(wrapper)) {
    CMarloDocumentUserData* data = document->ModifiableUserData();
    if (data == nullptr) return false;
    CZVK_XMLNode* from = data->FindAnimationNode(fromId);
    if (from == nullptr) return false;
    const CZVK_XMLProperty* fromName = from->GetNamedProperty(kAnimationName);
    if (fromName == nullptr) return false;
    CZVKString name = fromName->GetValue().AsString();
    name += L"_1";
    // A set that exists already keeps its name.
    if (const CZVK_XMLNode* to = data->FindAnimationNode(toId)) {
      if (const CZVK_XMLProperty* toName = to->GetNamedProperty(kAnimationName)) {
        name = toName->GetValue().AsString();
      }
    }
    data->RemoveAnimation(toId);
    const bool added = data->AddAnimation(toId, name.AsWide(), from);
    AfterSetReplaced(side, toId);
    return added;
  }
  return false;
}

namespace {

// One member of the shown set in a commit: the flag its change sets, whether
// it differs between the handle and the pre-modification copy, and what the
// sinks hear of the change.
struct CommitStep {
  DWORD flag;
  bool (*changed)(CMarloEntity& now, CMarloEntity& before);
  void (*notify)(CMarloEventMachine& events, const GUID& id, CMarloEntity& before,
                 CMarloEntity& now, CMarloEntity::eEntityType type);
};

template <class Member>
using MemberOf = Member* (CMarloEntity::*)();

template <class Member>
using NoticeOf = void (CMarloEventMachine::*)(const UUID&, const Member&, const Member&,
                                              CMarloEntity::eEntityType);

template <class Member, MemberOf<Member> member>
bool MemberChanged(CMarloEntity& now, CMarloEntity& before) {
  Member* after = (now.*member)();
  Member* earlier = (before.*member)();
  return after != nullptr && earlier != nullptr && *after != *earlier;
}

template <class Member, MemberOf<Member> member, NoticeOf<Member> notice>
void NotifyMember(CMarloEventMachine& events, const GUID& id, CMarloEntity& before,
                  CMarloEntity& now, CMarloEntity::eEntityType type) {
  (events.*notice)(id, *(before.*member)(), *(now.*member)(), type);
}

// In the order the sinks hear of the changes.
constexpr CommitStep kCommitSteps[] = {
    {CMarloEntity::KeyframesChanged, &MemberChanged<IMarloKeyframes, &CMarloEntity::Keyframes>,
     &NotifyMember<IMarloKeyframes, &CMarloEntity::Keyframes,
                   &CMarloEventMachine::OnEntityKeyframesChanged>},
    {CMarloEntity::PropertiesChanged, &MemberChanged<IMarloProperties, &CMarloEntity::Properties>,
     &NotifyMember<IMarloProperties, &CMarloEntity::Properties,
                   &CMarloEventMachine::OnEntityPropertiesChanged>},
    {CMarloEntity::ConstraintsChanged,
     &MemberChanged<IMarloConstraints, &CMarloEntity::Constraints>,
     &NotifyMember<IMarloConstraints, &CMarloEntity::Constraints,
                   &CMarloEventMachine::OnEntityConstraintsChanged>},
    // Sinks hear of an expression change as a constraints change.
    {CMarloEntity::ExpressionsChanged,
     &MemberChanged<IMarloExpressions, &CMarloEntity::Expressions>,
     &NotifyMember<IMarloConstraints, &CMarloEntity::Constraints,
                   &CMarloEventMachine::OnEntityConstraintsChanged>},
};

}  // namespace

void CMarloEntity::CommitChanges() {
  // Only the last handle of the thing writes what all of them changed.
  IWrapperBase* wrapper = Wrapper();
  if (wrapper == nullptr || !wrapper->IsModified() || !wrapper->IsSoleReference()) return;
  EntityPtr before(NewPreModEntity());
  if (before == nullptr) return;

  const bool animatedNow = IsAnimated();
  const bool animatedBefore = before->IsAnimated();

  // Nothing is compared for a thing that is no longer animated.
  DWORD flags = 0;
  if (animatedNow) {
    for (const CommitStep& step : kCommitSteps) {
      if (step.changed(*this, *before)) flags |= step.flag;
    }
  }

  WillCommitChanges(flags);
  const bool committed = wrapper->Commit();
  // Either way the copy the members read from is gone: written into the
  // document, or dropped by a refused commit. Their nodes must be looked up
  // again before anything reads them. After a refusal the thing carries the
  // data as it was, so records of keys, constraints and expressions made in
  // the copy would be wrong too: the members read their records again.
  if (CMarloEntityWrapperBase* side = EntitySide(wrapper)) {
    if (committed) {
      side->ForgetMemberNodes();
    } else {
      side->DropMembers();
    }
  }
  if (!committed) {
    ReportRefusedCommit(*this);
    ChangesCommited(flags);
    return;
  }

  const GUID id = wrapper->Id();
  const eEntityType type = Type();
  CMarloEventMachine& events = CoreContext().EventMachine();
  if (animatedNow != animatedBefore) {
    if (!animatedNow) {
      events.OnEntityUnAnimated(id, type);
      flags |= BecameUnAnimated;
      ChangesCommited(flags);
      return;
    }
    events.OnEntityAnimated(id, type);
    flags |= BecameAnimated;
  }
  if (animatedNow) {
    for (const CommitStep& step : kCommitSteps) {
      if ((flags & step.flag) != 0) step.notify(events, id, *before, *this, type);
    }
  }
  ChangesCommited(flags);
}

CMarloEntity* Entity(const GUID& id, CMarloEntity::eEntityType type) {
  // A value outside the table never makes a handle.
  switch (static_cast<int>(type)) {
    case CMarloEntity::Object:
      return new CMarloObject(id);
    case CMarloEntity::Layer:
      return new CMarloLayer(id);
    case CMarloEntity::Light:
      return new CMarloLight(id);
    case CMarloEntity::Content:
      return new CMarloContent(id);
    case CMarloEntity::View:
      return new CMarloView(id);
    case CMarloEntity::Document:
      // A document handle's id is the animation set it shows.
      return new CMarloDocument(id);
    default:
      // Named views (3) are found by name, not by id: only the scene refresh
      // makes their handles.
      return nullptr;
  }
}

}  // namespace Marlo2SDK
