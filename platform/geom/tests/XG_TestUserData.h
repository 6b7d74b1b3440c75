#pragma once

// A user-data class registered for the tests: a number and a text as payload,
// and a record of what the toolkit did to it.

#include "XG_BinaryArchive.h"
#include "XG_UserData.h"
#include "XG_wString.h"

class XG_TestUserData : public XG_UserData {
  XG_OBJECT_DECLARE(XG_TestUserData);

 public:
  static const GUID kUserDataId;

  XG_TestUserData() {
    SetUserDataId(kUserDataId);
    SetCopyCount(1);
  }

  int number = 0;
  XG_wString text;
  bool archive = true;
  // Written as the payload's version; Read refuses anything but 1.
  int write_version = 1;
  int transform_calls = 0;
  // The owner the data saw while it was being read.
  const XG_Object* owner_seen_by_read = nullptr;

  bool Archive() const override { return archive; }
  bool GetDescription(XG_wString& description) override {
    description = L"test data";
    return true;
  }
  bool Transform(const XG_Xform& xform) override {
    ++transform_calls;
    return XG_UserData::Transform(xform);
  }
  bool Write(XG_BinaryArchive& archive) const override {
    return archive.WriteInt(write_version) && archive.WriteInt(number) && archive.WriteString(text);
  }
  bool Read(XG_BinaryArchive& archive) override {
    owner_seen_by_read = Owner();
    int version = 0;
    return archive.ReadInt(version) && version == 1 && archive.ReadInt(number) &&
           archive.ReadString(text);
  }
};
