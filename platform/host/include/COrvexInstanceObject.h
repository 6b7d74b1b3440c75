#pragma once

// A block instance: a reference to a block definition placed by a transform.

#include "COrvexObject.h"

class COrvexInstanceDefinition;

class ORVEX_EXPORT COrvexInstanceObject : public COrvexObject {
  XG_OBJECT_DECLARE(COrvexInstanceObject);

 public:
  COrvexInstanceObject() = default;
  COrvexInstanceObject(const GUID& definition_id, const XG_Xform& xform);
  COrvexInstanceObject(const COrvexInstanceObject&) = default;
  COrvexInstanceObject& operator=(const COrvexInstanceObject&) = default;
  ~COrvexInstanceObject() override = default;

  XG_ObjectType ObjectType() const override { return ORVEX_INSTANCE_REFERENCE_OBJECT; }
  bool IsValid() const override;

  const XG_Xform& InstanceXform() const { return m_xform; }
  void SetInstanceXform(const XG_Xform& xform) { m_xform = xform; }
  const GUID& InstanceDefinitionId() const { return m_definition_id; }
  void SetInstanceDefinitionId(const GUID& id) { m_definition_id = id; }
  // The definition in the object's document; null outside one or when gone.
  const COrvexInstanceDefinition* InstanceDefinition() const;

  // The definition members' box moved by the instance transform, the
  // contents of nested instances included (a definition that contains itself
  // adds its members once). Empty outside a document.
  XG_BoundingBox BoundingBox() const override;

 private:
  GUID m_definition_id = GUID();
  XG_Xform m_xform = XG_Xform::IdentityTransformation;
};
