#pragma once

// A field of the contents of one registered content type, offered as a
// registered content property so that it animates like any other: the kit
// registers one for each integer, real, colour and flag field of a type when
// the plug-in that adds the type's factory initialises, and unregisters them
// when it goes. The value on a content is the content's field itself: reading
// gives the field (the type's default when the content has none), writing
// sets it, with the undo step and change notice that setting a field brings.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukRegisteredProperty.h"
#include "CQvVukVariant.h"

class ORVEX_EXPORT CQvVukRegisteredContentFieldProperty : public CQvVukRegisteredContentProperty {
 public:
  // The id of the property of a type's field, made from the type id and the
  // field's internal name: the same in every process, so that keys stored
  // for it find it again.
  static GUID PropertyId(const GUID& contentTypeId, const wchar_t* fieldName);
  // Whether the kit offers fields of values of that type: integers, reals,
  // colours and flags.
  static bool IsOfferedType(CQvVukVariant::Types type);

  // The property of the field, with the field's default value (its type is
  // the property's) and the name shown (the field name when null or empty).
  CQvVukRegisteredContentFieldProperty(const GUID& contentTypeId, const wchar_t* fieldName,
                                       const CQvVukVariant& defaultValue,
                                       const wchar_t* englishName = nullptr);

  const GUID& ContentTypeId() const { return m_typeId; }
  const CString& FieldName() const { return m_field; }

 protected:
  CQvVukVariant LoadValue(const COrvexDoc& doc, const GUID& contentInstanceId,
                          int component) const override;
  bool StoreValue(COrvexDoc& doc, const GUID& contentInstanceId, int component,
                  const CQvVukVariant& value) override;

 private:
  GUID m_typeId;
  CString m_field;
};
