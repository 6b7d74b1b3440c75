#pragma once

// The attributes of a document object: the toolkit's record (id, name, layer,
// colour, user data) plus the object's mode, which the host keeps with them.

#include <XG_ObjectAttributes.h>
#include <win32/OrvexExport.h>

class ORVEX_EXPORT COrvexObjectAttributes : public XG_ObjectAttributes {
 public:
  enum object_mode : int {
    normal_object = 0,
    hidden_object = 1,
    locked_object = 2,
  };

  COrvexObjectAttributes() = default;
  // Copies carry the user data whose copy count is positive, as the toolkit does.
  COrvexObjectAttributes(const COrvexObjectAttributes&) = default;
  COrvexObjectAttributes& operator=(const COrvexObjectAttributes&) = default;
  explicit COrvexObjectAttributes(const XG_ObjectAttributes& attributes)
      : XG_ObjectAttributes(attributes) {}
  ~COrvexObjectAttributes() override = default;

  object_mode Mode() const { return m_mode; }
  // Unknown values are refused (false, mode unchanged).
  bool SetMode(int mode);

 private:
  object_mode m_mode = normal_object;
};
