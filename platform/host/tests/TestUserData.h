#pragma once

// A user-data class registered for the host's tests: a number as payload, and
// a record of the transforms the host handed it.

#include <XG_BinaryArchive.h>
#include <XG_UserData.h>
#include <XG_Xform.h>

class HostTestUserData : public XG_UserData {
  XG_OBJECT_DECLARE(HostTestUserData);

 public:
  static const GUID kUserDataId;

  explicit HostTestUserData(int value = 0, int copy_count = 1) : number(value) {
    SetUserDataId(kUserDataId);
    SetCopyCount(copy_count);
  }

  int number = 0;
  int transform_calls = 0;
  XG_Xform last_xform = XG_Xform::IdentityTransformation;

  bool Archive() const override { return true; }
  bool Transform(const XG_Xform& xform) override {
    ++transform_calls;
    last_xform = xform;
    return XG_UserData::Transform(xform);
  }
  bool Write(XG_BinaryArchive& archive) const override { return archive.WriteInt(number); }
  bool Read(XG_BinaryArchive& archive) override { return archive.ReadInt(number); }

  // The test data on an object, or null.
  static HostTestUserData* On(const XG_Object& object) {
    return HostTestUserData::Cast(object.GetUserData(kUserDataId));
  }
};
