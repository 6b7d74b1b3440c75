/*
 * Keeps one entity's animation data as an XML tree attached to a host object and carries it
 * through the host's copy, save, load and move calls. The tree holds one set node per animation
 * id; lookups go through AnimationsNode and FindAnimation, which remember nodes and must let go of
 * them when the tree is replaced. Read either loads and upgrades an older record or keeps a newer
 * one as raw bytes, which Write then puts back. Transform follows the host's moves by rewriting
 * the matrices in the sets. The static helpers read other objects' data through their attributes
 * to follow parent links.
 */
#include "model/CMarloEntityUserData.h"

#include <XG_ObjectAttributes.h>
#include <XG_UUID.h>

#include <COrvexObject.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "CMarloAnimatableProperty.h"
#include "CZVKFixAllocPlexChain.h"
#include "XG_3dVector.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloConstraints.h"
#include "model/CMarloEntityXmlWrapper.h"
#include "model/MarloDocumentState.h"
#include "shared/MarloHostLookups.h"

using namespace MarloStoredNames;

// Other code finds the data on an object by this id, as ActiveAnimationNode does, so another value
// would no longer match data already attached or stored. The class macro below carries the same id
// as text.
const GUID CMarloEntityUserData::kUserDataId = {
    0xAF435A48, 0xDB93, 0x47c5, {0xAA, 0xCE, 0xCB, 0x31, 0x99, 0xF9, 0x8E, 0x8D}};

XG_OBJECT_IMPLEMENT(CMarloEntityUserData, XG_UserData, "AF435A48-DB93-47c5-AACE-CB3199F98E8D")

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// Must match the nesting InitDefaults builds; with a different path AnimationsNode finds nothing
// and the entity looks unanimated.
const wchar_t kAnimationsPath[] = L"marlo_data/animations";

// The versions from which each upgrade step is no longer needed.
constexpr int kTranslationComponentsVersion = 201;
// Each constant is an exclusive upper bound: a record stored as 202 skips this step and the one
// before it, but still gets the 203 and 204 steps.
constexpr int kRotateInWcsVersion = 202;
constexpr int kNoSelfReferenceVersion = 203;
constexpr int kSphericalCameraVersion = 204;

// Global constraint target types of records older than 202.
constexpr int kTargetTypeKeepPivot = 1;
constexpr int kTargetTypeObject = 3;

constexpr int kNewerVersionText = 1800;

// The newest version of the XML chunk inside the record that the chunk
// reader knows.
constexpr int kXmlChunkVersion = 2;

// A missing element, one without a value and a stored nil id all read as nil, so callers need a
// single test for "no link".
GUID ElementUuid(const CZVK_XMLNode* element) {
  const CZVKVariant* value = ElementText(element);
  return value != nullptr ? value->AsUuid() : GUID{};
}

// False when the element is missing or holds no matrix.
bool ElementXform(const CZVK_XMLNode* element, XG_Xform& xform) {
  const CZVKVariant* value = ElementText(element);
  double values[16];
  if (value == nullptr || !value->GetMatrix(values)) return false;
  xform = XG_Xform(values);
  return true;
}

// The element's text property; null when the element or its text is
// missing.
CZVK_XMLProperty* TextOf(const CZVK_XMLNode* element) {
  return element != nullptr ? element->GetDefaultProperty() : nullptr;
}

// Same contract as ElementXform, but on a text property found earlier, so that repeated moves need
// not search the tree again. The output is left alone on failure.
bool PropertyXform(const CZVK_XMLProperty* text, XG_Xform& xform) {
  double values[16];
  if (text == nullptr || !text->GetValue().GetMatrix(values)) return false;
  xform = XG_Xform(values);
  return true;
}

// Hands over 16 doubles starting at the first matrix element, which relies on the matrix being
// stored without gaps; PropertyXform reads the same 16 back.
void SetPropertyXform(CZVK_XMLProperty& text, const XG_Xform& xform) {
  text.SetValue(CZVKVariant(&xform[0][0], 16));
}

// A set without the element counts as not moved, so the caller can multiply by the result without
// a separate check.
XG_Xform AnimationXform(const CZVK_XMLNode& animation) {
  const CZVK_XMLNode* properties = animation.GetNamedChild(kProperties);
  XG_Xform xform;
  if (properties == nullptr || !ElementXform(properties->GetNamedChild(kAnimationXform), xform)) {
    xform.Identity();
  }
  return xform;
}

// The parent reference of a set node that is moved outside animate mode: the
// animation transform of the parent of the last selected object on the
// node's parent chain, as long as every object met on the way is animated;
// else the identity.
XG_Xform ParentReference(const CZVK_XMLNode& animation) {
  XG_Xform identity;
  const COrvexObject* lastSelected = nullptr;
  // Parents that name each other would make the walk endless: an object met
  // twice ends it.
  std::vector<GUID> visited;
  GUID id = CMarloEntityUserData::StoredParentUuid(animation);
  // The walk ends at the first id that finds no object, which is how the top of a chain with a nil
  // parent is reached.
  while (const COrvexObject* object = LookupObjectById(id)) {
    if (std::find(visited.begin(), visited.end(), id) != visited.end()) break;
    visited.push_back(id);
    const CZVK_XMLNode* node = CMarloEntityUserData::ActiveAnimationNode(*object);
    if (node == nullptr) return identity;
    // Overwritten at each selected ancestor, so the one farthest up the chain wins. With the chain
    // P, Q, R where P and Q are selected, Q is kept and the reference becomes the animation
    // transform of R.
    if (object->IsSelected() != 0) lastSelected = object;
    id = CMarloEntityUserData::StoredParentUuid(*node);
  }
  if (lastSelected == nullptr) return identity;
  const COrvexObject* selected = LookupObjectById(lastSelected->ModelObjectId());
  const CZVK_XMLNode* selectedNode =
      selected != nullptr ? CMarloEntityUserData::ActiveAnimationNode(*selected) : nullptr;
  if (selectedNode == nullptr) return identity;
  // The answer comes from the parent of the selected ancestor, not from that ancestor; a selected
  // object at the top of its chain has no parent and gives the identity.
  const COrvexObject* parent =
      LookupObjectById(CMarloEntityUserData::StoredParentUuid(*selectedNode));
  if (parent == nullptr) return identity;
  const CZVK_XMLNode* parentNode = CMarloEntityUserData::ActiveAnimationNode(*parent);
  return parentNode != nullptr ? AnimationXform(*parentNode) : identity;
}

// The id of the host object whose attributes carry the data; nil for data on
// anything else.
GUID OwnerObjectId(const XG_UserData& data) {
  const XG_ObjectAttributes* attributes = XG_ObjectAttributes::Cast(data.Owner());
  return attributes != nullptr ? attributes->ObjectId() : GUID{};
}

// Below 201: every keyframe with the combined translation also gets its three
// components.
void AddTranslationComponents(CZVK_XMLNode& animation) {
  // The keyframe classes work on a wrapper, not on a bare node, so the set is wrapped in place and
  // the added parameters land in the tree being upgraded.
  CMarloEntityXmlWrapper top(&animation);
  CMarloKeyframes keyframes(&top);
  keyframes.ResetKeyframeEnumerator();
  while (Marlo2SDK::IMarloKeyframe* keyframe = keyframes.NextKeyframe()) {
    Marlo2SDK::IMarloKeyframeParameter* combined = keyframe->Parameter(Ids::Translation);
    if (combined == nullptr) continue;
    // Taken by value before parameters are added. A translation of (1, 2, 3) becomes X = 1, Y = 2
    // and Z = 3 beside the combined parameter, which stays.
    const XG_3dVector value = combined->Value().AsVector3d();
    const std::pair<const GUID*, double> components[] = {{&Ids::TranslationX, value.x},
                                                         {&Ids::TranslationY, value.y},
                                                         {&Ids::TranslationZ, value.z}};
    for (const auto& [id, component] : components) {
      if (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(*id))
        parameter->SetValue(CQvVukVariant(component));
    }
  }
}

// Below 202: "rotate_in_wcs" appeared (false for older data), and the global
// constraint got its target type.
void AddRotateInWcsAndTargetType(CZVK_XMLNode& animation) {
  if (CZVK_XMLNode* properties = animation.GetNamedChild(kProperties)) {
    // A value already present is kept; only a missing element is filled in.
    if (properties->GetNamedChild(kRotateInWcs) == nullptr)
      SetElementText(*AppendChildElement(*properties, kRotateInWcs), CZVKVariant(false));
  }
  CZVK_XMLNode* constraintProperties = animation.NodeAtPath(L"constraints/properties", false);
  if (constraintProperties == nullptr) return;
  // Read before the type is written: a target id that is set gives type 3, while a nil or missing
  // one gives type 1. Unlike "rotate_in_wcs", a type already present is overwritten.
  const bool hasTarget =
      XG_UuidIsNotNil(ElementUuid(constraintProperties->GetNamedChild(kGlobalConstraintTarget)));
  CZVK_XMLNode* type = constraintProperties->GetNamedChild(kGlobalConstraintTargetType);
  if (type == nullptr)
    type = AppendChildElement(*constraintProperties, kGlobalConstraintTargetType);
  SetElementText(*type, CZVKVariant(hasTarget ? kTargetTypeObject : kTargetTypeKeepPivot));
}

// Below 203: an object may no longer refer to itself.
void RemoveSelfReferences(CZVK_XMLNode& animation, const GUID& self) {
  CMarloEntityXmlWrapper top(&animation);
  CMarloConstraints constraints(&top);
  // The ids are gathered first and removed afterwards, so that the constraint list does not change
  // under its own enumeration.
  std::vector<GUID> selfTargeted;
  constraints.ResetConstraintEnumerator();
  while (Marlo2SDK::IMarloConstraint* record = constraints.NextConstraint()) {
    if (record->Target() == self) selfTargeted.push_back(record->Id());
  }
  for (const GUID& id : selfTargeted) constraints.RemoveConstraint(id);

  const wchar_t* const selfReferences[] = {L"constraints/properties/global_constraint_target",
                                           L"properties/parent_uuid"};
  for (const wchar_t* path : selfReferences) {
    CZVK_XMLNode* element = animation.NodeAtPath(path, false);
    // The element stays and its id becomes nil, which reads the same as no link at all.
    if (element != nullptr && ElementUuid(element) == self)
      SetElementText(*element, CZVKVariant(GUID{}));
  }
}

// Below 204: camera keys also carry the spherically tweened location.
void AddSphericalCameraLocation(CZVK_XMLNode& animation) {
  CMarloEntityXmlWrapper top(&animation);
  CMarloKeyframes keyframes(&top);
  keyframes.ResetKeyframeEnumerator();
  while (Marlo2SDK::IMarloKeyframe* keyframe = keyframes.NextKeyframe()) {
    Marlo2SDK::IMarloKeyframeParameter* location = keyframe->Parameter(Ids::CameraLocation);
    if (location == nullptr) continue;
    // Copied before the new parameter is added, so the location pointer is not used once the
    // keyframe's parameters have changed.
    const CQvVukVariant value = location->Value();
    if (Marlo2SDK::IMarloKeyframeParameter* spherical =
            keyframe->AddParameter(Ids::SphericalCameraLocation))
      spherical->SetValue(value);
  }
}

}  // namespace

CMarloEntityUserData::CMarloEntityUserData() {
  SetUserDataId(kUserDataId);
  SetApplicationId(PlugInId());
  SetCopyCount(1);
  // The host may still hold entity data when the library's statics go.
  ZVKFixedAllocatorFreeAtExit(false);
}

// The base constructor copies the base part; Assign then brings over the fields of this class and
// the user data id as well.
CMarloEntityUserData::CMarloEntityUserData(const CMarloEntityUserData& source)
    : CZVKQv_XMLUserData(source) {
  Assign(source);
}

CMarloEntityUserData& CMarloEntityUserData::operator=(const CMarloEntityUserData& source) {
  Assign(source);
  return *this;
}

CMarloEntityUserData::~CMarloEntityUserData() = default;

// The self check has to come first, since the lines after it drop remembered state that a self
// copy would still need. A kept newer record travels with the copy, so that a duplicated object
// also writes it back unchanged.
void CMarloEntityUserData::Assign(const CMarloEntityUserData& source) {
  if (&source == this) return;
  // Remembered nodes belong to this object's old tree, which the base copy replaces. They are
  // dropped and found again on demand; the source's pointers are not taken over, because they lead
  // into its tree.
  m_animationsNode = nullptr;
  m_transformedSets = {};
  CZVKQv_XMLUserData::CopyFrom(source);
  SetUserDataId(source.UserDataId());
  m_forceTransform = source.m_forceTransform;
  m_skipNextTransform = source.m_skipNextTransform;
  m_sourceOfChange = source.m_sourceOfChange;
  m_ikTranslation = source.m_ikTranslation;
  m_ikRotation = source.m_ikRotation;
  m_ikScaling = source.m_ikScaling;
  m_ikGoalReached = source.m_ikGoalReached;
  m_lastHostTransform = source.m_lastHostTransform;
  m_holdsNewerRecord = source.m_holdsNewerRecord;
  m_newerVersion = source.m_newerVersion;
  m_newerBytes = source.m_newerBytes;
  m_unreadTextVersion = source.m_unreadTextVersion;
}

// Data of this class goes through Assign, so the flags, IK results and kept record come along. Any
// other XML data supplies its tree alone, and the remaining fields of this object keep their
// values.
bool CMarloEntityUserData::CopyFrom(const CZVKQv_XMLUserData::Base& source) {
  if (const auto* entityData = dynamic_cast<const CMarloEntityUserData*>(&source)) {
    Assign(*entityData);
    return true;
  }
  if (&source == this) return true;
  m_animationsNode = nullptr;
  // Data of another kind brings a tree of its own and no kept record.
  DropNewerRecord();
  return CZVKQv_XMLUserData::CopyFrom(source);
}

bool CMarloEntityUserData::Write(XG_BinaryArchive& archive) const {
  // The kept bytes start right after the record's version number, so writing that number and then
  // the bytes reproduces the record. The tree is empty in this state and must not be written in
  // its place.
  if (m_holdsNewerRecord) {
    return archive.WriteInt(m_newerVersion) &&
           (m_newerBytes.empty() || archive.WriteBytes(m_newerBytes.size(), m_newerBytes.data()));
  }
  // Text kept unread goes back under the version it came with, so that a
  // build that can read it still runs the upgrade steps it needs.
  return archive.WriteInt(HoldsUnreadText() ? m_unreadTextVersion : kVersion) &&
         CZVKQv_XMLUserData::Write(archive);
}

bool CMarloEntityUserData::Read(XG_BinaryArchive& archive) {
  int version = 0;
  if (!archive.ReadInt(version)) return false;
  m_animationsNode = nullptr;

  if (version > kVersion) {
    // Refusing would make the host drop the data: keep it as it came, to be
    // written back unchanged, and show no set of it.
    std::vector<unsigned char> rest;
    if (!archive.ReadRestOfChunk(rest)) return false;
    HoldNewerRecord(version, std::move(rest));
    return true;
  }

  // Clears whatever an earlier read left behind, including a kept newer record; without this,
  // Write would go on writing the old bytes instead of the data read now.
  InitDefaults();
  // The chunk reader refuses a newer chunk, which would lose it the same way:
  // its version is looked at first, and such a chunk is kept from its start.
  const std::uint64_t chunkStart = archive.CurrentPosition();
  int chunkVersion = 0;
  // The position goes back to before the chunk version, because the base reader, or the raw copy
  // below, has to start with that number.
  if (!archive.ReadInt(chunkVersion) || !archive.SeekFromStart(chunkStart)) return false;
  if (chunkVersion > kXmlChunkVersion) {
    OnNewerVersion();
    std::vector<unsigned char> rest;
    if (!archive.ReadRestOfChunk(rest)) return false;
    // The outer version is one this build knows, but the bytes begin with the chunk's own version.
    // A record 204 holding a chunk of version 3 is thus written back as 204, then 3, then the
    // rest.
    HoldNewerRecord(version, std::move(rest));
    return true;
  }
  const bool read = CZVKQv_XMLUserData::Read(archive);
  // InitDefaults pointed this at the default tree's node, which the read may have replaced.
  m_animationsNode = nullptr;
  if (!read) return false;
  // Set before the upgrade, which does not change it: should the text turn out to be unread, Write
  // needs the version the record came with.
  m_unreadTextVersion = version;
  Upgrade(version);
  return true;
}

bool CMarloEntityUserData::Archive() const { return true; }

bool CMarloEntityUserData::Transform(const XG_Xform& xform) {
  // Recorded before the base class is asked, so it holds the latest host transform even when the
  // base refuses it or the tree is skipped below.
  m_lastHostTransform = xform;
  // Holds the values from before this one move; entries from an earlier move would mislead
  // StoredObjectXformBeforeMove.
  m_objectXformsBefore.clear();
  if (!CZVKQv_XMLUserData::Transform(xform)) return false;
  // Works once: the next host transform leaves the matrices alone and resets the flag. A pending
  // m_forceTransform is not used up by it and stays for the move after that.
  if (m_skipNextTransform) {
    m_skipNextTransform = false;
    return true;
  }

  // Outside animate mode a forced transform still counts as an animated move, and it also moves
  // the object matrix of sets that are not locked to the pivot.
  const bool moving = MarloAnimateMode() || m_forceTransform;
  if (CZVK_XMLNode* animations = AnimationsNode()) {
    for (TransformedSet& entry : SetsToTransform(*animations)) {
      XG_Xform objectXform;
      XG_Xform animationXform;
      if (!entry.hasLocked || !PropertyXform(entry.objectXform, objectXform) ||
          !PropertyXform(entry.animationXform, animationXform)) {
        // A set missing the lock flag or either matrix is left untouched; new sets made by
        // AddDefaultChildren are in that state until those values are written.
        continue;
      }

      if (entry.locked || m_forceTransform) {
        // The old matrix is saved before it is overwritten, with its set node as key, for
        // StoredObjectXformBeforeMove.
        m_objectXformsBefore.emplace_back(entry.set, objectXform);
        SetPropertyXform(*entry.objectXform, xform * objectXform);
      }
      if (moving) {
        SetPropertyXform(*entry.animationXform, xform * animationXform);
      } else {
        // The move is applied and taken back around the animation, relative to the parent
        // reference. With an identity parent this is xform * animation * inverse of xform: moving
        // by (5, 0, 0) leaves a stored pure translation of (0, 2, 0) unchanged.
        const XG_Xform parent = ParentReference(*entry.set);
        bool invertedX = false;
        bool invertedP = false;
        const XG_Xform inverseX = xform.Inverse(&invertedX);
        const XG_Xform inverseP = parent.Inverse(&invertedP);
        // A transform that cannot be undone (a projection) leaves the
        // animation where it was rather than multiplying by a non-inverse.
        if (invertedX && invertedP) {
          SetPropertyXform(*entry.animationXform,
                           xform * animationXform * inverseP * inverseX * parent);
        }
      }
      // The writes raised the settings node's child generation: what was
      // found in it still stands.
      entry.propertiesChildGeneration = entry.properties->ChildGeneration();
    }
  }
  // A force lasts for one transform that gets this far, even when no set was changed by it.
  m_forceTransform = false;
  return true;
}

std::vector<CMarloEntityUserData::TransformedSet>& CMarloEntityUserData::SetsToTransform(
    CZVK_XMLNode& animations) {
  TransformedSets& kept = m_transformedSets;
  // Two levels are checked: here whether the list of sets still holds, and below whether each
  // set's settings do. The entries keep raw node pointers, so a change of the tree must raise
  // these generations before the next move.
  if (kept.animations != &animations || kept.childGeneration != animations.ChildGeneration()) {
    kept.sets.clear();
    auto children = animations.GetChildIterator();
    while (CZVK_XMLNode* set = children.GetNextChild()) {
      TransformedSet entry;
      entry.set = set;
      kept.sets.push_back(entry);
    }
    kept.animations = &animations;
    kept.childGeneration = animations.ChildGeneration();
  }
  for (TransformedSet& entry : kept.sets) {
    // A fresh entry shows no set generation yet: it is read.
    const bool current =
        entry.setChildGeneration != 0 &&
        entry.setChildGeneration == entry.set->ChildGeneration() &&
        (entry.properties == nullptr ||
         entry.propertiesChildGeneration == entry.properties->ChildGeneration());
    if (current) continue;
    // Every field is filled again, so a setting that has since been removed does not leave an old
    // pointer or lock flag behind.
    entry.properties = entry.set->GetNamedChild(kProperties);
    entry.objectXform = nullptr;
    entry.animationXform = nullptr;
    entry.hasLocked = false;
    entry.locked = false;
    if (entry.properties != nullptr) {
      entry.objectXform = TextOf(entry.properties->GetNamedChild(kObjectXform));
      entry.animationXform = TextOf(entry.properties->GetNamedChild(kAnimationXform));
      const CZVKVariant* locked = ElementText(entry.properties->GetNamedChild(kLockedToPivot));
      entry.hasLocked = locked != nullptr;
      entry.locked = locked != nullptr && locked->AsBool();
      // Taken after the reads, should a read settle a text.
      entry.propertiesChildGeneration = entry.properties->ChildGeneration();
    }
    entry.setChildGeneration = entry.set->ChildGeneration();
  }
  return kept.sets;
}

// Builds a tree with one default set for the active animation. The node pointer is dropped before
// the root is cleared, since it points into the tree being cleared, and is then set straight to
// the new node.
void CMarloEntityUserData::InitDefaults() {
  m_animationsNode = nullptr;
  DropNewerRecord();
  DropUnreadText();
  CZVK_XMLRootNode& root = Root();
  root.Clear();
  root.SetTagName(kXmlRoot);
  CZVK_XMLNode* data = AppendChildElement(root, kMarloData);
  SetElementText(*AppendChildElement(*data, kVersionTag), CZVKVariant(kTreeVersion));
  m_animationsNode = AppendChildElement(*data, kAnimations);
  CZVK_XMLNode* animation = AppendChildElement(*m_animationsNode, kAnimation);
  animation->AddProperty(
      CZVK_XMLProperty(CZVKString(kAnimationId), CZVKVariant(MarloActiveAnimationId())));
  AddDefaultChildren(*animation);
}

void CMarloEntityUserData::OnNewerVersion() {
  MarloMessageBox(LocalizedStrings().LookupString(kNewerVersionText).AsWide(), MB_ICONINFORMATION);
}

CZVK_XMLNode* CMarloEntityUserData::AnimationsNode() {
  // A failed search is not remembered: while the tree has no such node, each call looks again.
  if (m_animationsNode == nullptr) m_animationsNode = Root().NodeAtPath(kAnimationsPath, false);
  return m_animationsNode;
}

// Remembers the last answer, a miss included, so repeated questions about the same set cost no
// search. The key is the animations node, its child generation and the id; a difference in any of
// them starts a new search.
CZVK_XMLNode* CMarloEntityUserData::FindAnimation(const GUID& animationId) {
  CZVK_XMLNode* animations = AnimationsNode();
  if (animations == nullptr) return nullptr;
  // A set added, removed or given another id raises the child generation; a
  // node made later never shows an earlier one's number.
  const std::uint64_t generation = animations->ChildGeneration();
  if (m_foundSet.animations == animations && m_foundSet.childGeneration == generation &&
      m_foundSet.id == animationId) {
    return m_foundSet.set;
  }
  CZVK_XMLNode* set = FindAnimationIn(*animations, animationId);
  m_foundSet = {animations, generation, animationId, set};
  return set;
}

// An id that already has a set changes nothing, and the source is then ignored. With a source, the
// new set is a copy of it under the new id; without one it gets the default children.
void CMarloEntityUserData::AddAnimation(const GUID& animationId, const CZVK_XMLNode* source) {
  if (FindAnimation(animationId) != nullptr) return;
  if (CZVK_XMLNode* animations = AnimationsNode())
    AppendAnimation(*animations, animationId, source);
}

const std::vector<GUID>& CMarloEntityUserData::RecordTargets(const CZVK_XMLNode& set) {
  // The list is kept for one set at a time. The returned reference is to that list, so asking
  // about another or a changed set alters what an earlier caller holds.
  const std::uint64_t generation = set.Generation();
  if (m_setTargets.set != &set || m_setTargets.generation != generation) {
    m_setTargets.targets.clear();
    CMarloConstraints::AppendRecordTargets(set, m_setTargets.targets);
    m_setTargets.set = &set;
    m_setTargets.generation = generation;
  }
  return m_setTargets.targets;
}

CZVK_XMLNode* CMarloEntityUserData::FindAnimationIn(const CZVK_XMLNode& animations,
                                                    const GUID& animationId) {
  auto children = animations.GetChildIterator();
  while (CZVK_XMLNode* animation = children.GetNextChild()) {
    const CZVK_XMLProperty* id = animation->GetNamedProperty(kAnimationId);
    if (id != nullptr && id->AsUuid() == animationId) return animation;
  }
  return nullptr;
}

CZVK_XMLNode* CMarloEntityUserData::AppendAnimation(CZVK_XMLNode& animations,
                                                    const GUID& animationId,
                                                    const CZVK_XMLNode* source) {
  if (source == nullptr) {
    CZVK_XMLNode* animation = AppendChildElement(animations, kAnimation);
    animation->AddProperty(CZVK_XMLProperty(CZVKString(kAnimationId), CZVKVariant(animationId)));
    AddDefaultChildren(*animation);
    return animation;
  }
  // The new node is handed to the tree, which owns it from here on. The id is changed in the copy,
  // so the source keeps its own.
  CZVK_XMLNode* copy = animations.AttachChildNode(new CZVK_XMLNode(*source));
  // Set nodes are copied from set nodes, which carry their id; a node
  // without one is copied as it is.
  if (CZVK_XMLProperty* id = copy->GetNamedProperty(kAnimationId)) {
    id->SetValue(CZVKVariant(animationId));
  }
  return copy;
}

void CMarloEntityUserData::RemoveAnimation(const GUID& animationId) {
  CZVK_XMLNode* animation = FindAnimation(animationId);
  // Remembered pointers to the deleted node are not cleared here; the raised child generation is
  // what keeps FindAnimation and SetsToTransform from using them.
  if (animation != nullptr && animation->GetParent() != nullptr)
    animation->GetParent()->DeleteChild(animation);
}

// Writes "enabled" as the one setting with a value; the other elements are empty containers. No
// matrix is stored, so Transform passes over the set for now.
void CMarloEntityUserData::AddDefaultChildren(CZVK_XMLNode& animation) {
  SetElementText(*AppendChildElement(*AppendChildElement(animation, kProperties), kEnabled),
                 CZVKVariant(true));
  AppendChildElement(animation, kKeyframes);
  AppendChildElement(animation, kExpressions);
  CZVK_XMLNode* constraints = AppendChildElement(animation, kConstraints);
  AppendChildElement(*constraints, kProperties);
  AppendChildElement(*constraints, kConstraintTo);
}

// Null when the object has no entity data or no set for the active animation. A kept newer record
// has an empty tree and so gives null too.
CZVK_XMLNode* CMarloEntityUserData::ActiveAnimationNode(const COrvexObject& object) {
  CMarloEntityUserData* data =
      Cast(object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
  return data != nullptr ? data->FindAnimation(MarloActiveAnimationId()) : nullptr;
}

GUID CMarloEntityUserData::StoredParentUuid(const CZVK_XMLNode& animation) {
  const CZVK_XMLNode* properties = animation.GetNamedChild(kProperties);
  return ElementUuid(properties != nullptr ? properties->GetNamedChild(kParentUuid) : nullptr);
}

bool CMarloEntityUserData::ParentLinkClosesLoop(const GUID& childId, const GUID& parentId,
                                                const GUID& animationId) {
  std::vector<GUID> passed;
  // Climbs from the proposed parent within the given set and answers true on meeting the child. If
  // B already has the parent A, asking to put A under B goes from B to A and returns true; a
  // parent equal to the child is caught at once.
  for (GUID id = parentId; id != GUID();) {
    if (id == childId) return true;
    // A loop among the ancestors that does not contain the child is not closed by this link, so it
    // answers false and also ends the walk.
    if (std::find(passed.begin(), passed.end(), id) != passed.end()) return false;
    passed.push_back(id);
    const COrvexObject* object = LookupObjectById(id);
    CMarloEntityUserData* data =
        object != nullptr
            ? Cast(object->Attributes().GetUserData(CMarloEntityUserData::kUserDataId))
            : nullptr;
    const CZVK_XMLNode* animation = data != nullptr ? data->FindAnimation(animationId) : nullptr;
    if (animation == nullptr) return false;
    id = StoredParentUuid(*animation);
  }
  return false;
}

bool CMarloEntityUserData::StoredObjectXform(const COrvexObject& object, XG_Xform& xform) {
  const CZVK_XMLNode* animation = ActiveAnimationNode(object);
  const CZVK_XMLNode* properties =
      animation != nullptr ? animation->GetNamedChild(kProperties) : nullptr;
  return ElementXform(properties != nullptr ? properties->GetNamedChild(kObjectXform) : nullptr,
                      xform);
}

bool CMarloEntityUserData::StoredObjectXformBeforeMove(const COrvexObject& before,
                                                       const COrvexObject& after,
                                                       XG_Xform& xform) {
  if (StoredObjectXform(before, xform)) return true;
  // The values held for another object would mean nothing here, so the fallback applies only when
  // both arguments stand for the same object.
  if (before.ModelObjectId() != after.ModelObjectId()) return false;
  const CZVK_XMLNode* animation = ActiveAnimationNode(after);
  const CMarloEntityUserData* data =
      Cast(after.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
  if (animation == nullptr || data == nullptr) return false;
  for (const auto& [set, held] : data->m_objectXformsBefore) {
    if (set != animation) continue;
    xform = held;
    return true;
  }
  // Transform holds an entry just for the sets whose object matrix it rewrote. Without one, the
  // last move left the matrix alone and the current value is also the earlier one.
  return StoredObjectXform(after, xform);
}

// Dropping the kept record matters as much as the copy: while one is held, Write puts out its
// bytes and the new tree would be lost on saving.
void CMarloEntityUserData::CopyTreeFrom(const CZVK_XMLNode& node) {
  m_animationsNode = nullptr;
  DropNewerRecord();
  DropUnreadText();
  Root().CopyFrom(node);
}

bool CMarloEntityUserData::Differs(const CMarloEntityUserData& other) const {
  if (&other == this) return false;
  // Compares the trees by hash; fields outside the tree, such as the IK results or the source of
  // change, do not count as a difference.
  return Root().DataHash() != other.Root().DataHash();
}

// Codes gather as bits until a zero clears them: 1 followed by 4 leaves 5.
void CMarloEntityUserData::SetSourceOfChange(DWORD code) {
  if (code == 0) {
    m_sourceOfChange = 0;
  } else {
    m_sourceOfChange |= code;
  }
}

void CMarloEntityUserData::HoldNewerRecord(int version, std::vector<unsigned char> bytes) {
  m_animationsNode = nullptr;
  // With the tree emptied no set can be found, so the rest of the class treats the entity as
  // having no animation while the bytes wait for Write.
  Root().Clear();
  DropUnreadText();
  m_holdsNewerRecord = true;
  m_newerVersion = version;
  m_newerBytes = std::move(bytes);
}

void CMarloEntityUserData::DropNewerRecord() {
  m_holdsNewerRecord = false;
  m_newerVersion = 0;
  m_newerBytes.clear();
}

void CMarloEntityUserData::Upgrade(int storedVersion) {
  CZVK_XMLNode* animations = Root().NodeAtPath(kAnimationsPath, false);
  // Nothing to do for a tree without sets or a record that is already current.
  if (animations == nullptr || storedVersion >= kVersion) return;
  const GUID self = OwnerObjectId(*this);

  // Each step runs over every set before the next one starts.
  auto forEachSet = [animations](auto&& step) {
    auto children = animations->GetChildIterator();
    while (CZVK_XMLNode* animation = children.GetNextChild()) step(*animation);
  };
  if (storedVersion < kTranslationComponentsVersion) forEachSet(AddTranslationComponents);
  if (storedVersion < kRotateInWcsVersion) forEachSet(AddRotateInWcsAndTargetType);
  // For data not carried by an object's attributes the id is nil, and nil would match every unset
  // target and parent, so the step is left out.
  if (storedVersion < kNoSelfReferenceVersion && XG_UuidIsNotNil(self)) {
    forEachSet([&self](CZVK_XMLNode& animation) { RemoveSelfReferences(animation, self); });
  }
  if (storedVersion < kSphericalCameraVersion) forEachSet(AddSphericalCameraLocation);
}
