// The XML form of curve graph points. A point writes its properties into a
// node; a key adds the child elements "tan-in" and "tan-out" for its handles.
// The property names are stored data: never rename them.
//
// Read XML is outside input: names compare ignoring case, unknown properties
// are ignored, and a value that is not a finite number where a number belongs
// is ignored as well, so the point keeps its value and no NaN reaches the
// interpolator. Only a key whose handle children are missing or fail fails.

#include <cmath>
#include <cwchar>

#include "CZVK_XMLNode.h"
#include "ZVKCLocale.h"
#include "ZVKHelpers.h"
#include "ZVKQvCurveModel.h"

namespace ZVKQvCurveCtrl {

namespace {

// The rule names by rule number (kTangentNone ... kTangentStep).
const wchar_t* const kRuleNames[] = {L"none", L"cardinal", L"kb", L"linear", L"custom", L"step"};

bool NameIs(const CZVK_XMLProperty& property, const wchar_t* name) {
  return property.GetName().CompareNoCase(name) == 0;
}

// The whole text (spaces around it allowed) is one finite number.
bool FiniteNumberFromText(const wchar_t* text, double& value) {
  wchar_t* end = nullptr;
  const double read = wcstod_l(text, &end, ZVKCLocale());
  if (end == text) return false;
  while (*end == L' ' || *end == L'\t' || *end == L'\r' || *end == L'\n') ++end;
  if (*end != L'\0' || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// Sets value when the property holds a finite number; otherwise leaves it.
void ReadNumber(const CZVK_XMLProperty& property, double& value) {
  const CZVKVariant& v = property.GetValue();
  switch (v.Type()) {
    case ZVKVariantType::Int:
    case ZVKVariantType::Float:
    case ZVKVariantType::Double:
      if (std::isfinite(v.AsDouble())) value = v.AsDouble();
      break;
    case ZVKVariantType::String:
      FiniteNumberFromText(v.AsString().AsWide(), value);
      break;
    default:
      break;
  }
}

void Add(CZVK_XMLNode* node, const wchar_t* name, const CZVKVariant& value) {
  node->AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

}  // namespace

// ---------------------------------------------------------------------------
// CBasePoint

void CBasePoint::WriteXml(CZVK_XMLNode* node) const {
  Add(node, L"y", m_y);
  Add(node, L"x", m_x);
  if (m_nextX != nullptr) Add(node, L"next-x", m_nextX->m_uuid);
  if (m_prevX != nullptr) Add(node, L"prev-x", m_prevX->m_uuid);
  if (m_nextY != nullptr) Add(node, L"next-y", m_nextY->m_uuid);
  if (m_prevY != nullptr) Add(node, L"prev-y", m_prevY->m_uuid);
  if (m_uuid == ZVKUuidNil()) {
    Add(node, L"uuid", L"");
  } else {
    Add(node, L"uuid", m_uuid);
  }
}

bool CBasePoint::ReadXml(CZVK_XMLNode* node) {
  // The links themselves are made by LinkPointsOnAxis only; reading keeps
  // their UUIDs.
  static const struct {
    const wchar_t* name;
    int slot;
  } kLinks[] = {{L"prev-x", kLinkPrevX}, {L"prev-y", kLinkPrevY}, {L"next-x", kLinkNextX},
                {L"next-y", kLinkNextY}};
  if (m_curve != nullptr) m_curve->NotePointsChanged();
  CZVK_XMLNode::PropertyIterator it = node->GetPropertyIterator(false);
  while (CZVK_XMLProperty* property = it.GetNextProperty()) {
    if (NameIs(*property, L"x")) {
      ReadNumber(*property, m_x);
      m_anchorX = m_x;
    } else if (NameIs(*property, L"y")) {
      ReadNumber(*property, m_y);
      m_anchorY = m_y;
    } else if (NameIs(*property, L"uuid")) {
      m_uuid = property->AsUuid();
    } else {
      for (const auto& link : kLinks) {
        if (NameIs(*property, link.name)) LinkUuids()[link.slot] = property->AsUuid();
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// CTangentPoint

void CTangentPoint::WriteXml(CZVK_XMLNode* node) const {
  CBasePoint::WriteXml(node);
  Add(node, L"continuity", m_continuity);
  Add(node, L"bias", m_bias);
  Add(node, L"tension", m_tension);
  const bool known = m_tangentType >= kTangentNone && m_tangentType <= kTangentStep;
  Add(node, L"type", kRuleNames[known ? m_tangentType : kTangentNone]);
}

bool CTangentPoint::ReadXml(CZVK_XMLNode* node) {
  CBasePoint::ReadXml(node);
  CZVK_XMLNode::PropertyIterator it = node->GetPropertyIterator(false);
  while (CZVK_XMLProperty* property = it.GetNextProperty()) {
    if (NameIs(*property, L"tension")) {
      ReadNumber(*property, m_tension);
    } else if (NameIs(*property, L"bias")) {
      ReadNumber(*property, m_bias);
    } else if (NameIs(*property, L"continuity")) {
      ReadNumber(*property, m_continuity);
    } else if (NameIs(*property, L"type")) {
      // "none" and every name that is not a rule read as none.
      const CZVKString& text = property->GetValue().AsString();
      m_tangentType = kTangentNone;
      for (int rule = kTangentCardinal; rule <= kTangentStep; ++rule) {
        if (text.CompareNoCase(kRuleNames[rule]) == 0) m_tangentType = rule;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// CCurvePoint

void CCurvePoint::WriteXml(CZVK_XMLNode* node) const {
  CBasePoint::WriteXml(node);
  Add(node, L"locked-angle", m_lockedAngle);
  Add(node, L"length-ratio", m_lengthRatio);
  Add(node, L"lock-magnitude-on", m_lockMagnitude);
  Add(node, L"lock-rotation-on", m_lockRotation);
  Add(node, L"ease_in", m_easeIn);
  Add(node, L"ease_out", m_easeOut);
  Add(node, L"auto_ease_on", m_autoEase);
  Add(node, L"auto_ease_threshold", m_autoEaseThreshold);
  m_inHandle.WriteXml(node->AttachChildNode(new CZVK_XMLNode(CZVKString(L"tan-in"))));
  m_outHandle.WriteXml(node->AttachChildNode(new CZVK_XMLNode(CZVKString(L"tan-out"))));
}

bool CCurvePoint::ReadXml(CZVK_XMLNode* node) {
  // A key without both handles is refused before anything is read.
  CZVK_XMLNode* in = node->GetNamedChild(L"tan-in");
  CZVK_XMLNode* out = node->GetNamedChild(L"tan-out");
  if (in == nullptr || out == nullptr) return false;
  CBasePoint::ReadXml(node);
  static const struct {
    const wchar_t* name;
    double CCurvePoint::*field;
  } kNumbers[] = {{L"locked-angle", &CCurvePoint::m_lockedAngle},
                  {L"length-ratio", &CCurvePoint::m_lengthRatio},
                  {L"ease_in", &CCurvePoint::m_easeIn},
                  {L"ease_out", &CCurvePoint::m_easeOut},
                  {L"auto_ease_threshold", &CCurvePoint::m_autoEaseThreshold}};
  static const struct {
    const wchar_t* name;
    bool CCurvePoint::*field;
  } kFlags[] = {{L"lock-magnitude-on", &CCurvePoint::m_lockMagnitude},
                {L"lock-rotation-on", &CCurvePoint::m_lockRotation},
                {L"auto_ease_on", &CCurvePoint::m_autoEase}};
  CZVK_XMLNode::PropertyIterator it = node->GetPropertyIterator(false);
  while (CZVK_XMLProperty* property = it.GetNextProperty()) {
    for (const auto& number : kNumbers) {
      if (NameIs(*property, number.name)) ReadNumber(*property, this->*number.field);
    }
    for (const auto& flag : kFlags) {
      if (NameIs(*property, flag.name)) this->*flag.field = property->GetValue().AsBool();
    }
  }
  return m_inHandle.ReadXml(in) && m_outHandle.ReadXml(out);
}

}  // namespace ZVKQvCurveCtrl
