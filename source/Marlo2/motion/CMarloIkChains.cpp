/*
 * Turns the goal and joint roles of animated objects into trees of joints, one tree per chain, and
 * maps object ids to the numbers of the chains that depend on them. Event handlers at most raise a
 * flag or empty the solution cache; the next query runs Rebuild, which grows the trees from the
 * goal objects upward. The ids passed on the way up gather in m_visitedIds and are then
 * registered, with what those objects refer to, under the chain's number. Cached solutions are
 * dropped chain by chain through that map, keyed by the root's object id.
 */
#include "motion/CMarloIkChains.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include <cmath>
#include <cwchar>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CZVKString.h"
#include "IMarloAnimationProperties.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityCache.h"
#include "motion/CIKCache.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloExpressionPreProcess.h"
#include "motion/CMarloIKGoal.h"
#include "motion/CMarloIKJoint.h"
#include "motion/CMarloIkChain.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloXformUtilities.h"

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

namespace {

bool IsSolidKind(CMarloEntity::eEntityType type) {
  return type == CMarloEntity::Object || type == CMarloEntity::Light;
}

bool SameId(const GUID& a, const GUID& b) { return IsEqualGUID(a, b) != 0; }

// A value-initialised GUID stands for "no id": an object without a parent or a global constraint
// without a target.
bool IsNil(const GUID& id) { return SameId(id, GUID()); }

struct Roles {
  bool joint = false;
  bool goal = false;
};

// Only animated objects take part; a role needs its transform-type bit and
// its switch.
Roles RolesOf(CMarloSmartObject& object) {
  Roles roles;
  // The early returns leave both roles false, so callers that see a role may rely on both the
  // properties and the constraints being there. An object can hold both roles at once.
  if (!object.IsAnimated()) return roles;
  IMarloObjectProperties* properties = object.ObjectProperties();
  IMarloObjectConstraints* constraints = object.ObjectConstraints();
  if (properties == nullptr || constraints == nullptr) return roles;
  const int type = properties->TransformType();
  roles.joint = (type & IMarloObjectProperties::TransformJoint) != 0 && constraints->JointEnabled();
  roles.goal = (type & IMarloObjectProperties::TransformGlobalConstraint) != 0 &&
               constraints->GlobalConstraintEnabled();
  return roles;
}

const IMarloDocumentProperties* AsDocumentProperties(const Marlo2SDK::IMarloProperties& p) {
  return dynamic_cast<const IMarloDocumentProperties*>(&p);
}

// What the cached solutions of every chain were computed from.
bool SolutionInputsDiffer(const IMarloDocumentProperties& before,
                          const IMarloDocumentProperties& after) {
  // The render settings are made on first request, which changes nothing
  // stored.
  auto* beforeRange = const_cast<IMarloDocumentProperties&>(before).AnimationProperties();
  auto* afterRange = const_cast<IMarloDocumentProperties&>(after).AnimationProperties();
  // A range on one side only is a difference; with none on either side only the IK settings below
  // decide.
  if ((beforeRange == nullptr) != (afterRange == nullptr)) return true;
  if (beforeRange != nullptr && (beforeRange->StartTick() != afterRange->StartTick() ||
                                 beforeRange->StopTick() != afterRange->StopTick())) {
    return true;
  }
  return before.IkPrecalcSamples() != after.IkPrecalcSamples() ||
         before.IkRotError() != after.IkRotError() ||
         before.IkScaleError() != after.IkScaleError() ||
         before.IkTransError() != after.IkTransError();
}

}  // namespace

CMarloIkChains& CMarloCoreContext::IkChains() {
  if (m_ikChains == nullptr) {
    // The new model starts dirty and registers itself as a sink, so edits made before the first
    // request need no record. The deleter is stored with the pointer and is written here, where
    // the class is complete.
    m_ikChains = {new CMarloIkChains(), [](CMarloIkChains* chains) { delete chains; }};
  }
  return *m_ikChains;
}

void CMarloCoreContext::DropIkSolutionsOf(const GUID& objectId) {
  if (m_ikChains == nullptr) return;
  // Chains to be rebuilt empty the whole cache when they are; emptying it now
  // leaves the same state without rebuilding in the middle of an event.
  if (m_ikChains->IsDirty()) {
    ResetIkSolutionCache();
    return;
  }
  // The model is known to be up to date here, so neither call starts a rebuild. The joints stay;
  // only solutions go.
  if (m_ikChains->IsObjectInChain(objectId)) m_ikChains->ResetCacheForObject(objectId);
}

void CMarloCoreContext::ResetIkModel() {
  if (m_ikChains != nullptr) m_ikChains->SetDirty();
  // The cache is emptied at once, and even without a model: the rebuild waits for the next query,
  // and until then old solutions could still be read.
  ResetIkSolutionCache();
}

CMarloIkChains::CMarloIkChains() { RegisterSink(true); }

CMarloIkChains::~CMarloIkChains() {
  // Unregistered before the chains are deleted, so that no event reaches a model that is being
  // taken apart.
  RegisterSink(false);
  ClearChains();
}

// ---- Enumeration -----------------------------------------------------------

Marlo2SDK::IMarloIkChain* CMarloIkChains::FirstChain() {
  RebuildIfDirty();
  m_chainCursor = 0;
  return m_chains.Count() > 0 ? m_chains[0] : nullptr;
}

Marlo2SDK::IMarloIkChain* CMarloIkChains::NextChain() {
  RebuildIfDirty();
  // With three chains the cursor runs 0, 1, 2 and then 3, which answers null; further calls keep
  // answering null until FirstChain resets it, unless a rebuild has made the list longer.
  ++m_chainCursor;
  return m_chainCursor >= 0 && m_chainCursor < m_chains.Count() ? m_chains[m_chainCursor]
                                                                 : nullptr;
}

void* CMarloIkChains::EVF(const wchar_t* functionName, void* data) {
  (void)data;
  // Names are compared without regard to case, and null means the name was not handled. Otherwise
  // the answer is the address of the whole object, which with several base classes need not equal
  // the address of each base.
  if (functionName == nullptr || wcscasecmp(functionName, L"SetDirty") != 0) return nullptr;
  SetDirty();
  return this;
}

// ---- Queries ---------------------------------------------------------------

int CMarloIkChains::ChainCount() {
  RebuildIfDirty();
  return m_chains.Count();
}

CMarloIkChain* CMarloIkChains::Chain(int i) {
  RebuildIfDirty();
  return i >= 0 && i < m_chains.Count() ? m_chains[i] : nullptr;
}

bool CMarloIkChains::IsJointInChains(const GUID& objectId) {
  RebuildIfDirty();
  // Searches the joint trees themselves, so objects that are mere dependencies, such as constraint
  // targets, answer false here but true in IsObjectInChain.
  return FindInChains(objectId) != nullptr;
}

bool CMarloIkChains::IsObjectInChain(const GUID& objectId) {
  RebuildIfDirty();
  return m_dependencies.Find(objectId) != nullptr;
}

void CMarloIkChains::ResetCacheForObject(const GUID& objectId) {
  RebuildIfDirty();
  XG_SimpleArray<int>* numbers = nullptr;
  if (!m_dependencies.Lookup(objectId, numbers) || numbers == nullptr) return;
  for (int i = 0; i < numbers->Count(); ++i) {
    // A number can occur more than once: a target shared by two goals of chain 0 is stored as 0,
    // 0. The second removal then merely repeats the first.
    const int number = (*numbers)[i];
    if (number < 0 || number >= m_chains.Count()) continue;
    RemoveChainSolutions(m_chains[number]->Root()->ObjectId());
  }
}

int CMarloIkChains::CountChainsNeedingPrecalc() {
  RebuildIfDirty();
  int count = 0;
  for (int i = 0; i < m_chains.Count(); ++i) {
    if (NeedsIkPrecalc(m_chains[i]->Root()->ObjectId())) ++count;
  }
  return count;
}

// ---- Event sink ------------------------------------------------------------

bool CMarloIkChains::DependsOn(const GUID& objectId) {
  // A model that is dirty already stays so: it is not rebuilt in the middle
  // of an event only to be marked again.
  return m_dirty || IsObjectInChain(objectId);
}

void CMarloIkChains::OnEntityUnAnimated(const UUID& entityId,
                                        const CMarloEntity::eEntityType& type) {
  // The kind is tested first, so that other entities never cost a lookup in the map.
  if (IsSolidKind(type) && DependsOn(entityId)) SetDirty();
}

void CMarloIkChains::OnEntityPropertiesChanged(const UUID& entityId,
                                               const Marlo2SDK::IMarloProperties& oldProperties,
                                               const Marlo2SDK::IMarloProperties& newProperties,
                                               const CMarloEntity::eEntityType& type) {
  (void)entityId;
  if (type == CMarloEntity::Document) {
    const IMarloDocumentProperties* before = AsDocumentProperties(oldProperties);
    const IMarloDocumentProperties* after = AsDocumentProperties(newProperties);
    if (before != nullptr && after != nullptr && SolutionInputsDiffer(*before, *after)) {
      ResetIkSolutionCache();
    }
    return;
  }
  if (!IsSolidKind(type)) return;
  const auto* before = dynamic_cast<const IMarloObjectProperties*>(&oldProperties);
  const auto* after = dynamic_cast<const IMarloObjectProperties*>(&newProperties);
  if (before == nullptr || after == nullptr) return;
  // Unlike the other entity handlers this one does not ask DependsOn: a new transform type or
  // parent can bring an object into a chain that no chain depended on so far.
  if (before->TransformType() != after->TransformType() ||
      !SameId(before->ParentUuid(), after->ParentUuid())) {
    SetDirty();
  }
}

void CMarloIkChains::OnEntityConstraintsChanged(const UUID& entityId,
                                                const Marlo2SDK::IMarloConstraints& oldConstraints,
                                                const Marlo2SDK::IMarloConstraints& newConstraints,
                                                const CMarloEntity::eEntityType& type) {
  (void)oldConstraints;
  (void)newConstraints;
  if (!IsSolidKind(type)) return;
  // The refresh's own writes of IK values and poses are no edits of a chain.
  {
    const Marlo2SDK::CMarloDocument document;
    if (document.IsRefreshingScene()) return;
  }
  if (DependsOn(entityId)) SetDirty();
}

void CMarloIkChains::OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                                         const CMarloEntity::eEntityType& type) {
  (void)doc;
  if (IsSolidKind(type) && DependsOn(entityId)) SetDirty();
}

void CMarloIkChains::OnDocumentChanged(const bool& setsMerged, const bool& undone) {
  (void)setsMerged;
  (void)undone;
  // The event does not say which objects changed, so the whole model is given up.
  SetDirty();
}

// ---- Building --------------------------------------------------------------

void CMarloIkChains::ClearChains() {
  for (int i = 0; i < m_chains.Count(); ++i) delete m_chains[i];
  m_chains.Empty();
  ClearDependencies();
}

void CMarloIkChains::ClearDependencies() {
  for (int bucket = 0; bucket < DependencyMap::kBucketCount; ++bucket) {
    for (const DependencyMap::Node* node = m_dependencies.Head(bucket); node != nullptr;
         node = node->next) {
      // The map holds bare pointers, so the arrays must be deleted before RemoveAll drops the last
      // reference to them. The node itself stays intact, which keeps its next link readable.
      delete node->value;
    }
  }
  m_dependencies.RemoveAll();
}

void CMarloIkChains::Rebuild() {
  ResetIkSolutionCache();
  // Cleared first: the joints are evaluated at tick 0 below, and those
  // evaluations ask the model whether their object is a joint. They see the
  // partial model instead of starting a rebuild of their own.
  m_dirty = false;
  ClearChains();

  const XG_SimpleArray<GUID> ids = CoreContext().EntityCache().Objects();
  for (int i = 0; i < ids.Count(); ++i) {
    const COrvexObject* object = LookupObjectById(ids[i]);
    if (object == nullptr) continue;
    CMarloSmartObject handle(object);
    // Joint objects are passed over here; they enter a chain only as ancestors of a goal.
    if (!RolesOf(handle).goal) continue;

    // JointForObject adds to this list through ParentJointOf, and the registration below takes all
    // of it. Ids left from the previous goal would be tied to the wrong chain.
    m_visitedIds.Empty();
    CMarloIKJoint* joint = JointForObject(*object);
    // Null also for a goal that an earlier goal already took in as its ancestor; its id was walked
    // and registered at that time.
    if (joint == nullptr) continue;
    int number = -1;
    for (int c = 0; c < m_chains.Count(); ++c) {
      // The joint is either the root of an existing chain or the top of a new tree. With chains 0
      // and 1 present, a goal that joined chain 1 finds number 1, while a new top matches none and
      // becomes chain 2.
      if (m_chains[c]->Root() == joint) {
        number = c;
        break;
      }
    }
    if (number < 0) {
      number = m_chains.Count();
      m_chains.Append(new CMarloIkChain(joint, number));
    }
    // Cleared for each goal: otherwise a target already registered for chain 0 would be skipped
    // when a goal of chain 1 refers to it, and an edit of it would leave chain 1's solutions in
    // place.
    m_registered.RemoveAll();
    RegisterDependencies(m_visitedIds, number, 1);
  }
  m_visitedIds.Empty();
  m_registered.RemoveAll();

  // A root with neither children nor a goal gives the solver nothing to do.
  for (int c = m_chains.Count() - 1; c >= 0; --c) {
    CMarloIKJoint* root = m_chains[c]->Root();
    if (root->ChildCount() == 0 && root->Goal() == nullptr) {
      delete m_chains[c];
      m_chains.Remove(c);
    }
  }
  for (int c = 0; c < m_chains.Count(); ++c) {
    CMarloIkChain& chain = *m_chains[c];
    // Goals and depths wait until all goals are attached, because trees grow upwards from a goal
    // and later goals may still hang new branches on them.
    chain.ClearGoals();
    CollectGoals(chain, *chain.Root());
    SetJointDepths(*chain.Root(), 0);
  }
}

CMarloIKJoint* CMarloIkChains::BuildJoint(const COrvexObject& object) {
  CMarloSmartObject handle(&object);
  const Roles roles = RolesOf(handle);
  if (!roles.joint && !roles.goal) return nullptr;
  // Neither pointer needs a test: RolesOf reports a role only when both exist.
  IMarloObjectProperties* properties = handle.ObjectProperties();
  IMarloObjectConstraints* constraints = handle.ObjectConstraints();

  const GUID id = object.ModelObjectId();
  auto* joint = new CMarloIKJoint(id);
  // A goal object without the joint role still gets a joint, marked as having no such role, so
  // that the tree has one kind of node throughout.
  joint->SetJointRole(roles.joint);
  bool x = true, y = true, z = true;
  constraints->JointRotationAxis(x, y, z);
  joint->SetRotationAxis(x, y, z);
  constraints->JointTranslationAxis(x, y, z);
  joint->SetTranslationAxis(x, y, z);
  constraints->JointScalingAxis(x, y, z);
  joint->SetScalingAxis(x, y, z);

  // The object's own state at tick 0, without its parent: the frame its
  // geometry was modelled in, carried to where the animation puts it.
  XG_Xform world = XG_Xform::IdentityTransformation;
  {
    CMarloCalculateXform evaluator(id, true, true);
    // Refused (too deep), the modelled frame stands in.
    if (!evaluator.Calculate(0.0, world)) world = XG_Xform::IdentityTransformation;
  }
  // Applied to a point from right to left: the object's transform, the inverse animation
  // transform, then the tick 0 state. If these were moves along x by 5, -2 and 10, the modelled
  // origin would land at x = 13.
  const XG_Xform m =
      world * properties->InverseAnimationXform() * properties->ObjectXform();
  XG_3dVector scale, angles, translation;
  DecomposeXform(m, scale, angles, translation);
  const XG_3dPoint origin = m * XG_3dPoint(0.0, 0.0, 0.0);
  joint->SetReferences(origin, XG_3dPoint(angles), XG_3dPoint(scale));
  joint->SetPriority(constraints->JointPriority());

  if (roles.goal) {
    // The goal copies the joint's references, so this has to follow the joint's SetReferences.
    CMarloIKGoal& goal = joint->EnsureGoal();
    constraints->GlobalConstraintRotation(x, y, z);
    goal.SetRotationRelax(x, y, z);
    constraints->GlobalConstraintTranslation(x, y, z);
    goal.SetTranslationRelax(x, y, z);
    constraints->GlobalConstraintScaling(x, y, z);
    goal.SetScalingRelax(x, y, z);
    goal.SetReferences(joint->ReferenceTranslation(), joint->ReferenceRotation(),
                       joint->ReferenceScaling());
    double translationError = 0.0, rotationError = 0.0, scalingError = 0.0;
    // Errors set on the object take the place of the document's as a group of three, not one by
    // one.
    if (constraints->GoalErrorEnabled()) {
      translationError = constraints->GoalTransError();
      rotationError = constraints->GoalRotError();
      scalingError = constraints->GoalScaleError();
    } else {
      // Reading makes no undo step.
      CMarloDocumentWrapperRef document(false);
      const auto* settings = dynamic_cast<const IMarloDocumentProperties*>(document->Properties());
      if (settings != nullptr) {
        translationError = settings->IkTransError();
        rotationError = settings->IkRotError();
        scalingError = settings->IkScaleError();
      }
    }
    // An unusable error keeps the goal's starting value.
    goal.SetErrors(CMarloIKGoal::UsableError(translationError, goal.TranslationError()),
                   CMarloIKGoal::UsableError(rotationError, goal.RotationError()),
                   CMarloIKGoal::UsableError(scalingError, goal.ScalingError()));
  }
  return joint;
}

CMarloIKJoint* CMarloIkChains::ParentJointOf(const GUID& objectId) {
  GUID id = objectId;
  for (;;) {
    const COrvexObject* object = LookupObjectById(id);
    if (object == nullptr) return nullptr;
    // Recorded before the parent is looked at, so the starting object and the topmost one become
    // dependencies even when the walk ends here.
    m_visitedIds.Append(id);
    CMarloSmartObject handle(object);
    IMarloObjectProperties* properties = handle.ObjectProperties();
    if (properties == nullptr) return nullptr;
    const GUID parentId = properties->ParentUuid();
    if (IsNil(parentId)) return nullptr;
    const COrvexObject* parent = LookupObjectById(parentId);
    if (parent == nullptr) return nullptr;
    CMarloSmartObject parentHandle(parent);
    // A parent that is not animated ends the chain, whatever roles its own ancestors have, and is
    // not recorded.
    if (!parentHandle.IsAnimated()) return nullptr;
    const Roles roles = RolesOf(parentHandle);
    // The caller owns the fresh joint. Its id is not recorded yet; that happens when the caller
    // continues the walk from it.
    if (roles.joint || roles.goal) return BuildJoint(*parent);
    // Parent links of objects without a role that form a cycle end the
    // walk where it started over.
    for (int i = 0; i < m_visitedIds.Count(); ++i) {
      if (SameId(m_visitedIds[i], parentId)) return nullptr;
    }
    id = parentId;
  }
}

CMarloIKJoint* CMarloIkChains::JointForObject(const COrvexObject& object) {
  // An object already in a chain must not get a second joint.
  if (FindInChains(object.ModelObjectId()) != nullptr) return nullptr;
  CMarloIKJoint* joint = BuildJoint(object);
  if (joint == nullptr) return nullptr;
  for (;;) {
    // For a goal G under a roleless N under a joint J, the first call records G and N and returns
    // J; the second starts at J, records it and returns null. J is then the top, with G as its
    // child.
    CMarloIKJoint* parent = ParentJointOf(joint->ObjectId());
    if (parent == nullptr) return joint;
    // The fresh joint served only to name the ancestor. The existing one takes the child, and the
    // ancestors above it need no new walk because they were registered with the goal that built
    // them.
    if (CMarloIKJoint* existing = FindInChains(parent->ObjectId())) {
      existing->AppendChild(joint);
      joint->SetParent(existing);
      delete parent;
      CMarloIKJoint* top = existing;
      while (top->Parent() != nullptr) top = top->Parent();
      return top;
    }
    // Parent links that form a cycle lead back into this fresh tree: its
    // top is as far up as the chain goes.
    if (SameId(joint->ObjectId(), parent->ObjectId()) ||
        FindJoint(*joint, parent->ObjectId()) != nullptr) {
      delete parent;
      return joint;
    }
    parent->AppendChild(joint);
    joint->SetParent(parent);
    joint = parent;
  }
}

CMarloIKJoint* CMarloIkChains::FindJoint(CMarloIKJoint& joint, const GUID& objectId) {
  for (int i = 0; i < joint.ChildCount(); ++i) {
    CMarloIKJoint* child = joint.Child(i);
    if (SameId(child->ObjectId(), objectId)) return child;
    if (CMarloIKJoint* found = FindJoint(*child, objectId)) return found;
  }
  return nullptr;
}

CMarloIKJoint* CMarloIkChains::FindInChains(const GUID& objectId) const {
  for (int c = 0; c < m_chains.Count(); ++c) {
    CMarloIKJoint* root = m_chains[c]->Root();
    if (SameId(root->ObjectId(), objectId)) return root;
    if (CMarloIKJoint* found = FindJoint(*root, objectId)) return found;
  }
  return nullptr;
}

void CMarloIkChains::CollectGoals(CMarloIkChain& chain, CMarloIKJoint& joint) {
  // Only the root adds its own goal; every other goal is added by its parent's loop, so none is
  // added twice. If root R, its children A and C, and A's child B all have goals, the order is R,
  // A, B, C.
  if (joint.Parent() == nullptr && joint.Goal() != nullptr) chain.AppendGoal(joint.Goal());
  for (int i = 0; i < joint.ChildCount(); ++i) {
    CMarloIKJoint& child = *joint.Child(i);
    if (child.Goal() != nullptr) chain.AppendGoal(child.Goal());
    CollectGoals(chain, child);
  }
}

void CMarloIkChains::SetJointDepths(CMarloIKJoint& joint, int depth) {
  joint.SetDepth(depth);
  for (int i = 0; i < joint.ChildCount(); ++i) SetJointDepths(*joint.Child(i), depth + 1);
}

// ---- Dependencies ----------------------------------------------------------

void CMarloIkChains::AddDependency(const GUID& objectId, int chainNumber) {
  XG_SimpleArray<int>* numbers = nullptr;
  if (!m_dependencies.Lookup(objectId, numbers) || numbers == nullptr) {
    numbers = new XG_SimpleArray<int>();
    if (!m_dependencies.SetAt(objectId, numbers)) {
      // The map did not take the array, so it is freed here and the id stays without this
      // dependency.
      delete numbers;
      return;
    }
  }
  numbers->Append(chainNumber);
}

void CMarloIkChains::RegisterDependencies(const XG_SimpleArray<GUID>& ids, int chainNumber,
                                          int depth) {
  if (depth > kMaxRegistrationDepth) return;
  for (int i = 0; i < ids.Count(); ++i) {
    const GUID id = ids[i];
    // Each id once per registration, so that a reference cycle ends and a
    // wide set of references is registered whole.
    if (m_registered.Find(id) != nullptr) continue;
    // Marked before anything is followed, so a cycle that returns to this id stops. An id that
    // cannot be marked is not followed, as only the depth limit would then end such a cycle.
    if (!m_registered.SetAt(id, 0)) continue;
    AddDependency(id, chainNumber);

    CMarloEntity* entity = Marlo2SDK::Entity(id, CMarloEntity::Object);
    // The id itself is registered by now, even if no entity is found for it.
    if (entity == nullptr) continue;
    if (Marlo2SDK::IMarloConstraints* constraints = entity->Constraints()) {
      constraints->ResetConstraintEnumerator();
      while (Marlo2SDK::IMarloConstraint* record = constraints->NextConstraint()) {
        // Targets of these constraints are entered but not followed further, whereas the global
        // constraint's target below is walked with its own constraints and expressions.
        AddDependency(record->Target(), chainNumber);
      }
    }
    if (auto* solid = dynamic_cast<Marlo2SDK::CMarloSolidEntity*>(entity)) {
      if (IMarloObjectConstraints* objectConstraints = solid->ObjectConstraints()) {
        const GUID target = objectConstraints->GlobalConstraintTarget();
        if (!IsNil(target)) {
          XG_SimpleArray<GUID> targets;
          targets.Append(target);
          RegisterDependencies(targets, chainNumber, depth + 1);
        }
      }
    }
    if (Marlo2SDK::IMarloExpressions* expressions = entity->Expressions()) {
      std::vector<XG_wString> equations;
      expressions->ResetExpressionEnumerator();
      while (Marlo2SDK::IMarloExpression* expression = expressions->NextExpression()) {
        const XG_wString equation = expression->Equation();
        int errorPosition = 0;
        // Equations that fail the check are left out, so objects named in them do not become
        // dependencies.
        if (expressions->CheckEquation(equation, &errorPosition) == 0) equations.push_back(equation);
      }
      // Collected first: the recursion below enumerates other entities'
      // expressions, and this enumerator must not be disturbed meanwhile.
      for (const XG_wString& equation : equations) {
        const CMarloExpressionPreProcess preProcess(id);
        XG_SimpleArray<GUID> referenced;
        preProcess.ReferencedObjectIds(CZVKString(equation.Array()), referenced);
        // Depth counts links: a goal is at 1, an object named in its expression at 2, and one
        // named in that object's expression at 3.
        RegisterDependencies(referenced, chainNumber, depth + 1);
      }
    }
    // Deleted only after the last use of its constraints and expressions, which were reached
    // through it.
    delete entity;
  }
}
