#pragma once

// The entity side of every wrapper. It is the top of the binding tree of one
// host thing: its members (settings, keyframes, constraints, expressions of
// the shown animation set) ask it for their nodes, and it answers from the
// user data that the thing carries now, the pending modified copy's once a
// modification began. The concrete wrappers combine it with their host face
// (IZVKQvWrapper<T>).
//
// CMarloEntityWrapperBase holds what does not depend on the user-data class;
// CMarloEntityWrapper<T> adds what does: entity user data, content user data
// and document user data each find their set nodes their own way.

#include <windows.h>

#include "CQvVukVariant.h"
#include "IZVKQvWrapper.h"
#include "base/CMarloUserDataXmlImpl.h"
#include "model/IMarloEntityWrapper.h"

class CMarloConstraints;
class CMarloExpressions;
class CMarloKeyframes;
class CMarloProperties;

class CMarloEntityWrapperBase : public CMarloUserDataXmlImpl, public IMarloEntityWrapper {
 public:
  // Shows the given set; the nil id takes the active set on first use. Every
  // wrapper alive hears of the host's undo and redo (AfterHostUndo).
  explicit CMarloEntityWrapperBase(const GUID& animationId = GUID());
  // Deletes the members that exist.
  ~CMarloEntityWrapperBase() override;

  // The entity's id (the host face's Id).
  CQvVukVariant Key(int list) const override;
  // The first notice of a modification begins one on the host face and makes
  // every member forget its nodes, so that the next lookup finds them in the
  // copy; later notices do nothing until the commit or undo.
  void NotifyModification() override;

  // The wrapper's own host face.
  virtual IWrapperBase& HostFace() = 0;
  const IWrapperBase& HostFace() const {
    return const_cast<CMarloEntityWrapperBase*>(this)->HostFace();
  }
  // After the data the members read was replaced or removed: each member
  // that exists drops what it read (records, cached nodes and values) and
  // reads the data the wrapper serves now. The member objects themselves
  // stay for the wrapper's life, since handles hand them out for theirs.
  virtual void DropMembers();
  // Makes every member (made first when missing) forget its cached nodes.
  virtual void ForgetMemberNodes();
  // Run after the host undid or redid a step: the host put back its own
  // copies of things, so the host face finds its thing again (a pending
  // modified copy stays) and the members read what it carries now.
  virtual void AfterHostUndo();

  Marlo2SDK::IMarloProperties* Properties() override;
  Marlo2SDK::IMarloKeyframes* Keyframes() override;
  Marlo2SDK::IMarloConstraints* Constraints() override;
  Marlo2SDK::IMarloExpressions* Expressions() override;
  GUID AnimationId() override;
  void SetAnimationId(const GUID& animationId) override;

  // Set between the commit hooks of the entity handle: while set, writable
  // access does not add the active set to the user data, so committing an
  // un-animation does not animate the thing again.
  bool IsCommitting() const { return m_committing; }
  void SetCommitting(bool committing) { m_committing = committing; }

  // The step every concrete wrapper's OnBeforeModification ends with: the
  // document is no longer fresh (its data will be written), and the core
  // wakes up.
  static void BeforeModification();

 protected:
  // The member objects, made on first use with this wrapper as parent; the
  // solid, view and document wrappers make their own kinds.
  virtual CMarloProperties* NewProperties();
  virtual CMarloConstraints* NewConstraints();

  // After the set's node was removed: when it is the shown set, the members'
  // records and cached nodes were read from it, so they read again.
  void DropMembersOfSet(const GUID& animationId);

  CMarloProperties* PropertiesObject();
  CMarloConstraints* ConstraintsObject();
  CMarloKeyframes* KeyframesObject();
  CMarloExpressions* ExpressionsObject();

 private:
  CMarloProperties* m_properties = nullptr;
  CMarloKeyframes* m_keyframes = nullptr;
  CMarloConstraints* m_constraints = nullptr;
  CMarloExpressions* m_expressions = nullptr;
  GUID m_animationId;
  bool m_committing = false;
  mutable CQvVukVariant m_key;
};

// T is CMarloEntityUserData, CMarloContentUserData or CMarloDocumentUserData.
// Each provides FindAnimation(id), AddAnimation(id) and RemoveAnimation(id)
// for its set nodes.
template <class T>
class CMarloEntityWrapper : public CMarloEntityWrapperBase {
 public:
  using CMarloEntityWrapperBase::CMarloEntityWrapperBase;

  // The typed host face of the concrete wrapper.
  virtual IZVKQvWrapper<T>& TypedHostFace() = 0;
  const IZVKQvWrapper<T>& TypedHostFace() const {
    return const_cast<CMarloEntityWrapper*>(this)->TypedHostFace();
  }
  IWrapperBase& HostFace() override { return TypedHostFace(); }

  // The child named by the key of the shown set's node in the existing user
  // data; null without user data or without a node for the set.
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override {
    (void)list;
    if (key.Type() != CQvVukVariant::vtString) return nullptr;
    T* data = TypedHostFace().UserData(true);
    if (data == nullptr) return nullptr;
    CZVK_XMLNode* animation = data->FindAnimation(AnimationId());
    if (animation == nullptr) return nullptr;
    if constexpr (requires(T& t, const wchar_t* name) { t.FindSetChild(*animation, name); })
      return data->FindSetChild(*animation, key.AsString().GetString());
    else
      return animation->GetNamedChild(key.AsString().GetString());
  }

  bool HasAnimation(const GUID& animationId) const override {
    T* data = TypedHostFace().UserData(true);
    return data != nullptr && data->FindAnimation(animationId) != nullptr;
  }
  void DeleteAnimation(const GUID& animationId) override {
    if (!HasAnimation(animationId)) return;
    T* data = TypedHostFace().ModifiableUserData();
    if (data == nullptr) return;
    data->RemoveAnimation(animationId);
    DropMembersOfSet(animationId);
  }
  void AddAnimation(const GUID& animationId) override {
    if (HasAnimation(animationId)) return;
    if (T* data = TypedHostFace().ModifiableUserData()) data->AddAnimation(animationId);
  }
};
