/*
 * Ties a named, typed value to a content object. The value itself lives in the owner's fields,
 * reached by internal name; this object holds the names, the default and three options.
 * Construction seeds the owner's field and registers with the owner, reads go through Value, and
 * SetValue converts to the field's kind before it writes.
 */
#include "CQvVukContentField.h"

#include <algorithm>
#include <cmath>

#include "QvVukKit.h"

CQvVukContentField::CQvVukContentField(CQvVukContent& owner, const wchar_t* internalName,
                                       const wchar_t* englishName,
                                       const CQvVukVariant& defaultValue, int option1, int option2,
                                       int option3)
    : m_owner(owner),
      m_internalName(internalName != nullptr ? internalName : L""),
      m_englishName(englishName != nullptr ? englishName : L""),
      m_default(defaultValue),
      m_options{option1, option2, option3} {
  // Only a missing field gets the default, so a value the owner already holds under this name is
  // kept.
  CQvVukVariant present;
  if (!owner.GetField(m_internalName, present)) {
    QvVukContentAccess::PutField(owner, m_internalName, &m_default);
  }
  owner.m_declaredFields.push_back(this);
}

// The owner must outlive the field, since this reaches into its list.
CQvVukContentField::~CQvVukContentField() { std::erase(m_owner.m_declaredFields, this); }

int CQvVukContentField::Option(int index) const {
  return index >= 0 && index < 3 ? m_options[index] : 0;
}

CQvVukVariant CQvVukContentField::Value() const {
  CQvVukVariant value;
  if (!m_owner.GetField(m_internalName, value)) value = m_default;
  return value;
}

bool CQvVukContentField::SetValue(const CQvVukVariant& value,
                                  CQvVukContent::eChangeContext context) {
  CQvVukVariant converted;
  bool ok = true;
  switch (Kind()) {
    case CQvVukVariant::vtBool:
      converted.SetValue(value.AsBool(&ok));
      break;
    case CQvVukVariant::vtInteger:
      if (value.Type() == CQvVukVariant::vtDouble || value.Type() == CQvVukVariant::vtFloat) {
        // Animated values arrive as reals: the nearest whole number is meant.
        const double real = value.AsDouble();
        // The range test comes before the rounding so that the cast to int cannot overflow; NaN
        // and infinities fail it too. Halves round away from zero: 2.5 becomes 3 and -2.5 becomes
        // -3.
        ok = std::isfinite(real) && real >= -2147483648.0 && real <= 2147483647.0;
        if (ok) converted.SetValue(static_cast<int>(std::lround(real)));
      } else {
        converted.SetValue(value.AsInteger(&ok));
      }
      break;
    case CQvVukVariant::vtFloat:
      converted.SetValue(value.AsFloat(&ok));
      break;
    case CQvVukVariant::vtDouble:
      converted.SetValue(value.AsDouble(&ok));
      break;
    case CQvVukVariant::vtColor:
      converted.SetValue(value.AsVukColor(&ok));
      break;
    case CQvVukVariant::vtString:
      converted.SetValue(value.AsString());
      break;
    default:
      ok = value.Type() == Kind();
      converted = value;
      break;
  }
  if (!ok) return false;
  return m_owner.SetField(m_internalName, converted, context);
}
