#pragma once

// A field that a content type declares: its value lives among the content's
// fields (CQvVukContent::SetField / GetField), so it is stored, copied and
// undone with them; the declaration adds the English name, the kind (the
// default value's type) and three option numbers that the kit keeps as given.
//
// A declaration is a member of its content and lives exactly as long as it.

#include <afx.h>
#include <win32/OrvexExport.h>

#include "CQvVukContent.h"
#include "CQvVukVariant.h"

class ORVEX_EXPORT CQvVukContentField {
 public:
  // Declares the field on `owner` and gives it the default value (quietly: no
  // undo step, no change notice). The content lists it among its declared
  // fields, in the order of declaration.
  CQvVukContentField(CQvVukContent& owner, const wchar_t* internalName, const wchar_t* englishName,
                     const CQvVukVariant& defaultValue, int option1, int option2, int option3);
  ~CQvVukContentField();
  CQvVukContentField(const CQvVukContentField&) = delete;
  CQvVukContentField& operator=(const CQvVukContentField&) = delete;

  CQvVukContent& Owner() const { return m_owner; }
  // The key of the field among the content's fields.
  const CString& InternalName() const { return m_internalName; }
  // The name shown and used by scripts.
  const CString& EnglishName() const { return m_englishName; }
  // Option 0, 1 or 2, as declared; 0 outside the range.
  int Option(int index) const;
  const CQvVukVariant& DefaultValue() const { return m_default; }
  // The field's kind: the type of its default value.
  CQvVukVariant::Types Kind() const { return m_default.Type(); }

  // The content's value of the field (the default when it has none).
  CQvVukVariant Value() const;
  // Sets the content's value, converted to the field's kind first (a real
  // given to an integer field is rounded to the nearest integer); a value that
  // does not convert is refused (false, nothing changes). Change notices as
  // CQvVukContent::SetField sends them.
  bool SetValue(const CQvVukVariant& value,
                CQvVukContent::eChangeContext context = CQvVukContent::ccProgram);

  // The value in the common forms.
  CString AsString() const { return Value().AsString(); }
  int AsInteger() const { return Value().AsInteger(); }
  double AsDouble() const { return Value().AsDouble(); }
  bool AsBool() const { return Value().AsBool(); }
  CQvVukColor AsColor() const { return Value().AsVukColor(); }

 private:
  CQvVukContent& m_owner;
  CString m_internalName;
  CString m_englishName;
  CQvVukVariant m_default;
  int m_options[3] = {0, 0, 0};
};
