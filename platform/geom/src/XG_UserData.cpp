/*
 * Base for data attached to an object: it holds the ids, a copy count and the accumulated
 * transform, and unlinks itself from its owner when destroyed. By default it has no description
 * and is not archived.
 */
#include "XG_UserData.h"

XG_OBJECT_IMPLEMENT(XG_UserData, XG_Object, "BB262048-2E25-4E2A-A7E2-0C665496B241")

XG_UserData::XG_UserData() : m_userdata_id{}, m_application_id{} {}

// The owner and the link stay with the original: a copy starts unattached.
XG_UserData::XG_UserData(const XG_UserData& source)
    : XG_Object(source),
      m_userdata_id(source.m_userdata_id),
      m_application_id(source.m_application_id),
      m_copy_count(source.m_copy_count),
      m_host_xform(source.m_host_xform) {}

XG_UserData& XG_UserData::operator=(const XG_UserData& source) {
  if (this != &source) {
    XG_Object::operator=(source);
    m_userdata_id = source.m_userdata_id;
    m_application_id = source.m_application_id;
    m_copy_count = source.m_copy_count;
    m_host_xform = source.m_host_xform;
  }
  return *this;
}

XG_UserData::~XG_UserData() {
  // Without this the owner would keep a pointer to a destroyed object.
  if (m_owner != nullptr) m_owner->DetachUserData(this);
}

bool XG_UserData::GetDescription(XG_wString&) { return false; }

bool XG_UserData::Archive() const { return false; }

bool XG_UserData::Transform(const XG_Xform& xform) {
  // The new transform goes on the left, so it acts after those already accumulated.
  m_host_xform = xform * m_host_xform;
  return true;
}
