#pragma once

// The entity side of the wrappers of solid things (objects and lights): the
// plain entity wrapper over entity user data, with object settings and object
// constraints as its settings and constraint members, and the run-time IK
// values kept in the thing's entity user data. The object and light wrappers
// add the host face.

#include <windows.h>

#include <XG_3dPoint.h>

#include <cstdint>

#include "CMarloSolidEntity.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloEntityWrapper.h"

class CMarloObjectConstraints;
class CMarloObjectProperties;
class CZVK_XMLNode;

// The solid wrapper part as the exported handle knows it: opaque outside the
// core.
class Marlo2SDK::CMarloSolidEntity::CAccess {
 public:
  virtual ~CAccess() = default;
};

class CMarloSolidEntityWrapper : public CMarloEntityWrapper<CMarloEntityUserData>,
                                 public Marlo2SDK::CMarloSolidEntity::CAccess {
 public:
  explicit CMarloSolidEntityWrapper(const GUID& animationId = GUID());
  ~CMarloSolidEntityWrapper() override;

  // The members, made on first use; the same objects as Properties and
  // Constraints.
  CMarloObjectProperties* ObjectProperties();
  CMarloObjectConstraints* ObjectConstraints();
  Marlo2SDK::IMarloProperties* Properties() override;
  Marlo2SDK::IMarloConstraints* Constraints() override;

  // The run-time IK values of the existing entity user data; without user
  // data the getters answer (0, 0, 0) and true and the setters do nothing.
  XG_3dPoint IkTranslation() const;
  void SetIkTranslation(const XG_3dPoint& translation);
  XG_3dPoint IkRotation() const;
  void SetIkRotation(const XG_3dPoint& rotation);
  XG_3dPoint IkScaling() const;
  void SetIkScaling(const XG_3dPoint& scaling);
  bool IkGoalReached() const;
  void SetIkGoalReached(bool reached);
  // The next host transform updates the stored animation transform even
  // where it would otherwise be left alone.
  void SetForceTransform(bool force);

  // Whether a keyframe of the shown set holds a shape. Every pose asks, and
  // most things have none: the answer is kept while the keyframes element and
  // the bindings read from it stay as they were, as the compiled curves are.
  bool HasShapeKeys();

  // Every evaluation asks these of the user data; the answers are kept while
  // the user data they were read from stays as it was (the same tree, at the
  // same generation, showing the same set).
  // HasAnimation(AnimationId()).
  bool ShowsAnimation();
  // Whether the shown set has an expression (most things have none).
  bool HasExpressions();

  // The solid wrapper part of a handle.
  static CMarloSolidEntityWrapper& Of(const Marlo2SDK::CMarloSolidEntity& entity);

 protected:
  CMarloProperties* NewProperties() override;
  CMarloConstraints* NewConstraints() override;

 private:
  // What HasShapeKeys last found, and what it read it from; the node is
  // compared, never read through.
  struct ShapeKeysSeen {
    const CZVK_XMLNode* node = nullptr;
    std::uint64_t nodeGeneration = 0;
    std::uint64_t bindingGeneration = 0;
    bool found = false;
  };
  ShapeKeysSeen m_shapeKeys;
  // What ShowsAnimation and HasExpressions found, and the user data's tree
  // they read it from; the root is compared, never read through.
  struct UserDataSeen {
    const CZVK_XMLNode* root = nullptr;
    std::uint64_t generation = 0;
    GUID animationId = GUID();
    bool animatedKnown = false;
    bool animated = false;
    bool expressionsKnown = false;
    bool expressions = false;
  };
  // The answers kept for the data as it is now, forgotten when it changed.
  UserDataSeen& SeenOf(const CMarloEntityUserData& data);
  UserDataSeen m_seen;
};
