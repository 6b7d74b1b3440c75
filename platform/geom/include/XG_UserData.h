#pragma once

// Data that an application attaches to a toolkit object (geometry, attributes,
// lights, layers, viewports). The owner owns it, copies it when the copy count
// is positive, hands it every transform it undergoes, and writes it to
// archives with itself when Archive answers true. Derived classes register
// with the class registry (XG_OBJECT_DECLARE / XG_OBJECT_IMPLEMENT) so that an
// archive can re-create them by class id.

#include <windows.h>

#include <win32/OrvexExport.h>

#include "XG_Object.h"
#include "XG_Xform.h"
#include "XG_wString.h"

class ORVEX_EXPORT XG_UserData : public XG_Object {
  XG_OBJECT_DECLARE(XG_UserData);

 public:
  // Nil ids, copy count 0 (not copied), identity host transform, no owner.
  XG_UserData();
  // Copies the ids, the copy count and the host transform; never the owner.
  XG_UserData(const XG_UserData& source);
  XG_UserData& operator=(const XG_UserData& source);
  // User data deleted while attached first takes itself off its owner.
  ~XG_UserData() override;

  // Identifies the kind of data on an object (XG_Object::GetUserData).
  const GUID& UserDataId() const { return m_userdata_id; }
  void SetUserDataId(const GUID& id) { m_userdata_id = id; }
  // The application (plug-in) the data belongs to.
  const GUID& ApplicationId() const { return m_application_id; }
  void SetApplicationId(const GUID& id) { m_application_id = id; }
  // Positive: the data travels with copies of its owner.
  int CopyCount() const { return m_copy_count; }
  void SetCopyCount(int count) { m_copy_count = count; }

  XG_Object* Owner() const { return m_owner; }
  // The next user data on the same owner.
  XG_UserData* Next() const { return m_next; }

  // The product of every transform handed to the base Transform, latest on the
  // left; the identity for new data.
  const XG_Xform& HostTransform() const { return m_host_xform; }
  void SetHostTransform(const XG_Xform& xform) { m_host_xform = xform; }

  // A short text naming the data; the base leaves the text alone and answers false.
  virtual bool GetDescription(XG_wString& description);
  // True when the data is written to archives with its owner; the base: false.
  virtual bool Archive() const;
  // Called after the owner was transformed. The base multiplies the host
  // transform record by xform and answers true; overrides call it first.
  virtual bool Transform(const XG_Xform& xform);

 private:
  friend class XG_Object;

  GUID m_userdata_id;
  GUID m_application_id;
  int m_copy_count = 0;
  XG_Xform m_host_xform;
  XG_Object* m_owner = nullptr;
  XG_UserData* m_next = nullptr;
};
