#pragma once

// The animation of one object, layer, light or view, kept as host user data
// inside the model file: one XML tree with a data node per animation set,
// under which the settings, keyframes, expressions and constraints of the set
// live. Beside the stored tree it holds run-time values that are never saved:
// the commit's source-of-change mask, the inverse-kinematic pose and the last
// host transform.
//
// Archive record: int32 format version (204), then the XML user-data chunk.
// A record of a newer version, or one whose XML chunk is newer than this
// build reads, cannot be read here; its bytes are kept as they came and
// written back unchanged, so that saving loses nothing. Such data shows no
// animation set.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_Xform.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "CZVKQv_XMLUserData.h"
#include "CZVK_XMLNode.h"

class COrvexObject;

// Registered with the class registry (Cast comes with it), so the host
// re-creates it when it reads a model.
class CMarloEntityUserData : public CZVKQv_XMLUserData {
  XG_OBJECT_DECLARE(CMarloEntityUserData);

 public:
  static constexpr int kVersion = 204;
  // The value of the inner "version" element; written, never consulted.
  static constexpr int kTreeVersion = 2;
  // Also the class id: {AF435A48-DB93-47c5-AACE-CB3199F98E8D}.
  static const GUID kUserDataId;

  // Empty tree; the host's create function and the wrappers build the
  // default tree when they need one (InitDefaults).
  CMarloEntityUserData();
  CMarloEntityUserData(const CMarloEntityUserData& source);
  // Nothing for the same object. Else the host fields, a deep copy of the
  // tree, the user-data id, both transform flags, the source of change, the
  // inverse-kinematic pose, the last host transform and any kept newer
  // record; the cached animations node is cleared first.
  CMarloEntityUserData& operator=(const CMarloEntityUserData& source);
  ~CMarloEntityUserData() override;

  bool Write(XG_BinaryArchive& archive) const override;
  // Refuses nothing it can keep: a newer record, or a newer XML chunk (after
  // OnNewerVersion), is held as bytes (true); an unreadable version or a
  // failing chunk is false. Older records are upgraded step by step.
  bool Read(XG_BinaryArchive& archive) override;
  bool Archive() const override;
  // The host moved, rotated or scaled the thing: keeps the transform and
  // updates the stored object and animation transforms of every set.
  bool Transform(const XG_Xform& xform) override;

  bool CopyFrom(const CZVKQv_XMLUserData::Base& source) override;
  // "xml" > "marlo_data" > "version" 2, "animations" with one set for the
  // document's active animation set, with the default children. The caller
  // chose its own tree: a held newer record or unread text is dropped.
  void InitDefaults() override;
  // Text 1800 in the product's message box.
  void OnNewerVersion() override;
  int Version() const { return kVersion; }

  // "marlo_data" > "animations", looked up once and cached; null when either
  // is missing.
  CZVK_XMLNode* AnimationsNode();
  // The first set node whose "animation_id" is the id; null when none. The
  // answer is remembered while the animations node's children stay as they
  // were: every pose asks it several times.
  CZVK_XMLNode* FindAnimation(const GUID& animationId);
  // The first child of a set node named like the text (ignoring case), as
  // GetNamedChild finds it: a set's few children are looked up by every
  // handle made on the object, so they are indexed once per set change.
  CZVK_XMLNode* FindSetChild(const CZVK_XMLNode& set, const wchar_t* name) {
    return m_setChildren.Find(set, name);
  }
  // The targets of the constraint records under a set node of this data, as
  // CMarloConstraints::AppendRecordTargets reads them; remembered while the
  // set shows the same generation, since word lists ask every object's.
  const std::vector<GUID>& RecordTargets(const CZVK_XMLNode& set);
  // Adds a set node unless the id has one or there is no animations node:
  // without a source, a new node with the default children; with one, a deep
  // copy of it whose "animation_id" (when it has one) becomes the id.
  void AddAnimation(const GUID& animationId, const CZVK_XMLNode* source = nullptr);
  void RemoveAnimation(const GUID& animationId);
  // The set nodes of entity and content data alike, under their "animations"
  // element: the first child whose "animation_id" is the id (null when
  // none), and a new set node for the id appended there, a deep copy of the
  // source whose "animation_id" (when it has one) becomes the id, or without
  // a source, a node with the id and the default children.
  static CZVK_XMLNode* FindAnimationIn(const CZVK_XMLNode& animations, const GUID& animationId);
  static CZVK_XMLNode* AppendAnimation(CZVK_XMLNode& animations, const GUID& animationId,
                                       const CZVK_XMLNode* source);
  // Gives a set node "properties" (with "enabled" true), "keyframes",
  // "expressions" and "constraints" with "properties" and "constraint_to".
  static void AddDefaultChildren(CZVK_XMLNode& animation);
  // The set node of a host object's entity data for the document's active
  // set; null when the object is not animated in that set.
  static CZVK_XMLNode* ActiveAnimationNode(const COrvexObject& object);
  // The parent a set node's object settings name; nil when none.
  static GUID StoredParentUuid(const CZVK_XMLNode& animation);
  // Whether making parentId the parent of childId in the set would close a
  // loop: the parent is the child itself, or the child is met walking up the
  // parents stored for that set. A loop the stored data already holds (from
  // a file) above the parent ends the walk. False for a nil parent.
  static bool ParentLinkClosesLoop(const GUID& childId, const GUID& parentId,
                                   const GUID& animationId);
  // The object transform stored in the object's data for the active set;
  // false (xform untouched) when it carries none. A replaced object keeps the
  // data it had only when the host copied the data to the moved object (an
  // undo record kept the object); see StoredObjectXformBeforeMove.
  static bool StoredObjectXform(const COrvexObject& object, XG_Xform& xform);
  // The object transform the active set held before the host moved the
  // object: what `before` stores when it still carries its data (the host
  // copied it to the moved object); else, when the host handed the data
  // over to `after` (the same object, moved), what that data recorded at
  // its last host transform, or what it stores when that transform left the
  // set alone. False (xform untouched) when neither has it.
  static bool StoredObjectXformBeforeMove(const COrvexObject& before, const COrvexObject& after,
                                          XG_Xform& xform);
  // Replaces the tree by a deep copy of the node; as with InitDefaults, a held
  // newer record or unread text is dropped, so that the new tree is written.
  void CopyTreeFrom(const CZVK_XMLNode& node);
  // False for the same object; else whether the trees' order-independent
  // checksums differ.
  bool Differs(const CMarloEntityUserData& other) const;

  // A record of a newer version, or with a newer XML chunk, is held: its bytes
  // are written back as they came, and the tree is empty.
  bool HoldsNewerRecord() const { return m_holdsNewerRecord; }

  // The commit's source of change: 0 clears it, other codes are OR-ed in.
  DWORD SourceOfChange() const { return m_sourceOfChange; }
  void SetSourceOfChange(DWORD code);

  // The inverse-kinematic pose of an object.
  const XG_3dPoint& IkTranslation() const { return m_ikTranslation; }
  void SetIkTranslation(const XG_3dPoint& point) { m_ikTranslation = point; }
  const XG_3dPoint& IkRotation() const { return m_ikRotation; }
  void SetIkRotation(const XG_3dPoint& point) { m_ikRotation = point; }
  const XG_3dPoint& IkScaling() const { return m_ikScaling; }
  void SetIkScaling(const XG_3dPoint& point) { m_ikScaling = point; }
  bool IkGoalReached() const { return m_ikGoalReached; }
  void SetIkGoalReached(bool reached) { m_ikGoalReached = reached; }

  // The next host transform also moves the object transforms and counts as
  // animate mode.
  void SetForceTransform(bool force) { m_forceTransform = force; }
  bool ForceTransform() const { return m_forceTransform; }
  // The next host transform leaves the tree alone.
  void SetSkipNextTransform() { m_skipNextTransform = true; }
  bool SkipNextTransform() const { return m_skipNextTransform; }
  const XG_Xform& LastHostTransform() const { return m_lastHostTransform; }

 private:
  void Assign(const CMarloEntityUserData& source);
  // The upgrade steps of a record older than the current version.
  void Upgrade(int storedVersion);
  // Keeps the bytes after the outer version as they came; the tree is emptied.
  void HoldNewerRecord(int version, std::vector<unsigned char> bytes);
  void DropNewerRecord();

  DWORD m_sourceOfChange = 0;
  bool m_forceTransform = false;
  bool m_skipNextTransform = false;
  XG_3dPoint m_ikTranslation{0.0, 0.0, 0.0};
  XG_3dPoint m_ikRotation{0.0, 0.0, 0.0};
  XG_3dPoint m_ikScaling{1.0, 1.0, 1.0};
  bool m_ikGoalReached = true;
  CZVK_XMLNode* m_animationsNode = nullptr;
  // The last FindAnimation answer (run-time, never copied): good while the
  // same animations node shows the same child generation.
  struct FoundSet {
    const CZVK_XMLNode* animations = nullptr;
    std::uint64_t childGeneration = 0;
    GUID id{};
    CZVK_XMLNode* set = nullptr;
  };
  FoundSet m_foundSet;
  // FindSetChild's index (run-time, never copied): good while the set node
  // shows the same child generation.
  CZVK_XMLChildIndex m_setChildren;
  // RecordTargets' answer (run-time, never copied): good while the same set
  // node shows the same generation.
  struct SetTargets {
    const CZVK_XMLNode* set = nullptr;
    std::uint64_t generation = 0;
    std::vector<GUID> targets;
  };
  SetTargets m_setTargets;
  XG_Xform m_lastHostTransform;
  // The object transforms of the sets whose transform the last host
  // transform changed, as they were before it (run-time, never copied).
  std::vector<std::pair<const CZVK_XMLNode*, XG_Xform>> m_objectXformsBefore;
  // What a host transform reads and writes in each set, found once: every
  // pose moves the object. Good while the animations node, each set and its
  // settings node show the child generations they showed (run-time, never
  // copied); generations come from one clock, so a node made later at a
  // freed one's address never passes for it.
  struct TransformedSet {
    CZVK_XMLNode* set = nullptr;
    std::uint64_t setChildGeneration = 0;
    CZVK_XMLNode* properties = nullptr;
    std::uint64_t propertiesChildGeneration = 0;
    CZVK_XMLProperty* objectXform = nullptr;
    CZVK_XMLProperty* animationXform = nullptr;
    bool hasLocked = false;
    bool locked = false;
  };
  struct TransformedSets {
    const CZVK_XMLNode* animations = nullptr;
    std::uint64_t childGeneration = 0;
    std::vector<TransformedSet> sets;
  };
  TransformedSets m_transformedSets;
  // The sets of the animations node as they stand, their elements found
  // anew where a generation moved on.
  std::vector<TransformedSet>& SetsToTransform(CZVK_XMLNode& animations);
  // A newer record: its outer version (any value, even 0, when only the XML
  // chunk is newer) and the bytes that followed it.
  bool m_holdsNewerRecord = false;
  int m_newerVersion = 0;
  std::vector<unsigned char> m_newerBytes;
  // The record version that text kept unread (it did not parse) came with.
  int m_unreadTextVersion = kVersion;
};
