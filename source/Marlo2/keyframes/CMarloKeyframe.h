#pragma once

#include <memory>
#include <vector>

// The handle of one "keyframe" element. The keyframe list makes it on first
// access and owns it; it owns the handles of its parameters (list 0, by
// property id) and constraint parameters (list 1, by constraint id), made on
// first access too. It keeps a vector property with its three components,
// and the two spherically tweened vectors, together as parameters come and go.

#include "CMarloSdkBase.h"
#include "IMarloKeyframe.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloKeyframeParameter;

class CMarloKeyframe : public Marlo2SDK::CMarloSdkBase,
                       public CMarloUserDataXmlImpl,
                       public Marlo2SDK::IMarloKeyframe {
 public:
  // Reads the keyframe element through the parent: a record for each child
  // with a "type" (list 0), then for each child with an "id" (list 1).
  // ReadAgain reads it again.
  CMarloKeyframe(CMarloUserDataXmlImpl* parent, int tick);
  // The same for the element the list has just made for the tick, the only
  // one of its tick.
  CMarloKeyframe(CMarloUserDataXmlImpl* parent, int tick, CZVK_XMLNode& element);
  ~CMarloKeyframe() override;

  // The binding: found under the tick; a child asks with a property id (list
  // 0) or a constraint id (list 1).
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;

  bool operator==(Marlo2SDK::IMarloKeyframe& other) override;
  bool operator!=(Marlo2SDK::IMarloKeyframe& other) override;
  bool CopyFrom(Marlo2SDK::IMarloKeyframe& other) override;
  Marlo2SDK::IMarloKeyframeParameter* Parameter(const GUID& propertyId) override;
  // What Parameter answers, for reading it once: the kept handle where there
  // is one, else a handle made into `scratch` and kept by no one (compiling
  // curves reads every key of a property, and a handle kept per key for
  // that alone would weigh more than the curves).
  CMarloKeyframeParameter* ParameterToRead(const GUID& propertyId,
                                           std::unique_ptr<CMarloKeyframeParameter>& scratch);
  // Whether the keyframe has a parameter of the property or a constraint
  // parameter of the record (Parameter or ConstraintParameter would answer
  // one), without making a handle.
  bool Holds(const GUID& id) const;
  // An id of a parameter (list 0) or constraint parameter (list 1) and the
  // child that holds it, null where it was read from a handle's record.
  struct HeldId {
    GUID id;
    CZVK_XMLNode* element;
  };
  // Appends the ids Holds answers true for that the records of the list
  // keep, in their order.
  void AppendHeldIds(int list, std::vector<HeldId>& ids) const;
  // Appends the ids a handle made for the element now would keep as its
  // records of the list, in the same order, each with the child it reads.
  static void AppendStoredIds(const CZVK_XMLNode& element, int list, std::vector<HeldId>& ids);
  Marlo2SDK::IMarloKeyframeParameter* AddParameter(const GUID& propertyId) override;
  bool DeleteParameter(const GUID& propertyId) override;
  void ResetParameterEnumerator() override;
  Marlo2SDK::IMarloKeyframeParameter* NextParameter() override;
  int Tick() const override;
  Marlo2SDK::IMarloKeyframeConstraintParameter* ConstraintParameter(
      const GUID& constraintId) override;
  Marlo2SDK::IMarloKeyframeConstraintParameter* AddConstraintParameter(
      const GUID& constraintId) override;
  bool DeleteConstraintParameter(const GUID& constraintId) override;
  void ResetConstraintParameterEnumerator() override;
  Marlo2SDK::IMarloKeyframeConstraintParameter* NextConstraintParameter() override;
  void* EVF(const wchar_t* functionName, void* data) override;

 protected:
  // The "type" (list 0) or "id" (list 1) of each child that has one.
  bool StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const override;

 private:
  // A record for each stored parameter and constraint parameter.
  void ReadStoredRecords();
  // Deletes the element of a parameter (list 0) or constraint parameter (list
  // 1) with its record; false, without a modification notice, when there is
  // none.
  bool DeleteRecordElement(const GUID& id, int list);
  bool HasParameter(const GUID& propertyId) const;
  // The linking rules, run after a parameter was added or deleted: the vector
  // with its three components, and the spherical pair.
  void ApplyVectorAddRule(const GUID& added);
  void ApplyPairAddRule(const GUID& added);
  void ApplyVectorDeleteRule(const GUID& deleted);
  void ApplyPairDeleteRule(const GUID& deleted);

  // Kept as the number alone: a list holds a handle per key, and the key's
  // variant is made when asked for.
  int m_tick;
};
