#include "CMarloDocumentUserData.h"

#include "CZVKVariant.h"
#include "LocalizedStrings.h"
#include "MarloUiUtilities.h"
#include "MarloXmlElements.h"

namespace {

const wchar_t kRootTag[] = L"xml";
const wchar_t kDocumentData[] = L"marlo_document_data";
const wchar_t kVersion[] = L"version";
const wchar_t kCurrentAnimation[] = L"current_animation";
const wchar_t kCurrentAnimationPath[] = L"marlo_document_data/current_animation";
const wchar_t kAnimations[] = L"animations";
const wchar_t kAnimationsPath[] = L"marlo_document_data/animations";
const wchar_t kAnimation[] = L"animation";
const wchar_t kAnimationId[] = L"animation_id";
const wchar_t kAnimationName[] = L"animation_name";

constexpr int kDefaultNameText = 400;
constexpr int kDescriptionText = 401;
constexpr int kNewerVersionText = 403;

void SetAttribute(CZVK_XMLNode& element, const wchar_t* name, const CZVKVariant& value) {
  element.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

bool HasId(const CZVK_XMLNode& animation, const GUID& animationId) {
  const CZVK_XMLProperty* id = animation.GetNamedProperty(kAnimationId);
  return id != nullptr && id->GetValue().AsUuid() == animationId;
}

}  // namespace

CMarloDocumentUserData::CMarloDocumentUserData() { InitDefaults(); }

CMarloDocumentUserData::CMarloDocumentUserData(const CMarloDocumentUserData& source)
    : CZVKQv_XMLUserData(source) {
  Assign(source);
}

CMarloDocumentUserData& CMarloDocumentUserData::operator=(const CMarloDocumentUserData& source) {
  if (&source != this) Assign(source);
  return *this;
}

CMarloDocumentUserData::~CMarloDocumentUserData() = default;

void CMarloDocumentUserData::Assign(const CMarloDocumentUserData& source) {
  // The host fields with the user-data id, and the tree.
  CZVKQv_XMLUserData::CopyFrom(source);
  m_animateMode = source.m_animateMode;
  m_objectNameCount = source.m_objectNameCount;
  m_proxyNameCount = source.m_proxyNameCount;
  m_currentTick = source.m_currentTick;
  m_currentAnimation = source.m_currentAnimation;
  // The source of change belongs to the commit under way on this object.
}

void CMarloDocumentUserData::InitDefaults() {
  CZVK_XMLRootNode& root = Root();
  root.Clear();
  root.SetTagName(kRootTag);

  m_animateMode = false;
  m_objectNameCount = 0;
  m_proxyNameCount = 0;
  m_currentTick = 0.0;
  m_sourceOfChange = 0;

  GUID id = GUID();
  UuidCreate(&id);
  m_currentAnimation = id;

  CZVK_XMLNode* data = AppendChildElement(root, kDocumentData);
  SetElementText(*AppendChildElement(*data, kVersion), CZVKVariant(kTreeVersion));
  SetElementText(*AppendChildElement(*data, kCurrentAnimation), CZVKVariant(id));
  CZVK_XMLNode* animation = AppendChildElement(*AppendChildElement(*data, kAnimations), kAnimation);
  SetAttribute(*animation, kAnimationId, CZVKVariant(id));
  SetAttribute(*animation, kAnimationName,
               CZVKVariant(LocalizedStrings().LookupString(kDefaultNameText)));
  ResetAnimationNode(*animation);
}

void CMarloDocumentUserData::OnNewerVersion() {
  MarloMessageBox(LocalizedStrings().LookupString(kNewerVersionText).AsWide(), MB_ICONINFORMATION);
}

bool CMarloDocumentUserData::GetDescription(XG_wString& description) {
  description = LocalizedStrings().LookupString(kDescriptionText).AsWide();
  return true;
}

CZVK_XMLNode* CMarloDocumentUserData::FindAnimationNode(const GUID& animationId) const {
  const CZVK_XMLNode* animations =
      const_cast<CZVK_XMLRootNode&>(Root()).NodeAtPath(kAnimationsPath, false);
  if (animations == nullptr) return nullptr;
  auto children = animations->GetChildIterator();
  while (CZVK_XMLNode* child = children.GetNextChild()) {
    if (child->GetTagName().EqualsNoCase(kAnimation) && HasId(*child, animationId)) return child;
  }
  return nullptr;
}

void CMarloDocumentUserData::RemoveAnimation(const GUID& animationId) {
  CZVK_XMLNode* animation = FindAnimationNode(animationId);
  if (animation != nullptr) animation->GetParent()->DeleteChild(animation);
}

bool CMarloDocumentUserData::AddAnimation(const GUID& animationId, const wchar_t* name,
                                          const CZVK_XMLNode* source) {
  if (FindAnimationNode(animationId) != nullptr) return true;
  CZVK_XMLNode* animations = Root().NodeAtPath(kAnimationsPath, false);
  if (animations == nullptr) return false;
  const CZVKString nameText(name != nullptr ? name : L"");
  if (source != nullptr) {
    CZVK_XMLNode* copy = animations->AttachChildNode(new CZVK_XMLNode(*source));
    if (CZVK_XMLProperty* id = copy->GetNamedProperty(kAnimationId))
      id->SetValue(CZVKVariant(animationId));
    if (CZVK_XMLProperty* copyName = copy->GetNamedProperty(kAnimationName))
      copyName->SetValue(CZVKVariant(nameText));
    return true;
  }
  CZVK_XMLNode* animation = AppendChildElement(*animations, kAnimation);
  SetAttribute(*animation, kAnimationId, CZVKVariant(animationId));
  SetAttribute(*animation, kAnimationName, CZVKVariant(nameText));
  ResetAnimationNode(*animation);
  return true;
}

void CMarloDocumentUserData::ResetAnimationNode(CZVK_XMLNode& animation) {
  animation.RemoveAllChildren();
  AppendChildElement(animation, L"properties");
  AppendChildElement(animation, L"animation_properties");
  AppendChildElement(animation, L"keyframes");
  AppendChildElement(animation, L"expressions");
  CZVK_XMLNode* constraints = AppendChildElement(animation, L"constraints");
  AppendChildElement(*constraints, L"properties");
  AppendChildElement(*constraints, L"constraint_to");
}

void CMarloDocumentUserData::SetCurrentAnimation(const GUID& animationId) {
  if (animationId == GUID() || animationId == m_currentAnimation) return;
  if (FindAnimationNode(animationId) == nullptr) return;
  SetElementText(*Root().NodeAtPath(kCurrentAnimationPath, true), CZVKVariant(animationId));
  m_currentAnimation = animationId;
}

void CMarloDocumentUserData::SetSourceOfChange(DWORD code) {
  if (code == 0) {
    m_sourceOfChange = 0;
  } else {
    m_sourceOfChange |= code;
  }
}

void CMarloDocumentUserData::CopyTreeFrom(const CZVK_XMLNode& root) { Root().CopyFrom(root); }
