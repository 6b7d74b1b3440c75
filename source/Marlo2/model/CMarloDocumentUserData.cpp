/*
 * Builds, loads, edits and saves a document's animation XML tree, with the counters, the tick and
 * the current set's id mirrored in members for quick use. InitDefaults creates a tree holding one
 * set; Read replaces the tree and then copies the stored values into the members; Write copies the
 * counters and the tick back just before the tree goes out. Set operations find their node through
 * FindAnimationNode by id. When Read meets data of a newer format it keeps their raw bytes, and
 * from then on Write emits those bytes in place of the tree until a later Read succeeds or
 * InitDefaults runs.
 */
#include "model/CMarloDocumentUserData.h"

#include <cstdint>
#include <utility>

#include "CZVKVariant.h"
#include "base/LocalizedStrings.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "model/MarloPreviewState.h"
#include "shared/MarloHostLookups.h"

using namespace MarloStoredNames;

namespace {

// These names are part of the saved document: after a rename, Read would no longer find values in
// documents saved earlier and would leave the members as they were.
const wchar_t kDocumentData[] = L"marlo_document_data";
const wchar_t kCurrentAnimation[] = L"current_animation";
// Must spell the same element as kDocumentData and kCurrentAnimation together: SetCurrentAnimation
// writes through this path, Read looks the element up by the two single names.
const wchar_t kCurrentAnimationPath[] = L"marlo_document_data/current_animation";
const wchar_t kAnimationsPath[] = L"marlo_document_data/animations";
const wchar_t kObjectNameCount[] = L"object_name_count";
const wchar_t kProxyNameCount[] = L"proxy_name_count";
const wchar_t kCurrentTick[] = L"current_tick";

// The first archive format this build refuses.
constexpr int kFirstNewerFormat = CMarloDocumentUserData::kFormatVersion + 1;

constexpr int kDefaultNameText = 400;
constexpr int kDescriptionText = 401;
constexpr int kNewerVersionText = 403;

void SetAttribute(CZVK_XMLNode& element, const wchar_t* name, const CZVKVariant& value) {
  element.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

// The child element, appended when missing.
CZVK_XMLNode& ChildElement(CZVK_XMLNode& parent, const wchar_t* tag) {
  CZVK_XMLNode* child = parent.GetNamedChild(tag);
  return child != nullptr ? *child : *AppendChildElement(parent, tag);
}

// The child element's text; null when the child or its text is missing.
const CZVKVariant* ChildText(const CZVK_XMLNode* parent, const wchar_t* tag) {
  // A null parent is allowed so that Read can chain lookups without testing each step.
  return parent != nullptr ? ElementText(parent->GetNamedChild(tag)) : nullptr;
}

// A node without the id attribute never matches, so it cannot be found, made current or removed by
// id.
bool HasId(const CZVK_XMLNode& animation, const GUID& animationId) {
  const CZVK_XMLProperty* id = animation.GetNamedProperty(kAnimationId);
  return id != nullptr && id->AsUuid() == animationId;
}

}  // namespace

// The virtual call reaches this class's own InitDefaults, since a constructor does not dispatch to
// a more derived override.
CMarloDocumentUserData::CMarloDocumentUserData() { InitDefaults(); }

// The source of change is not copied, so a copy starts with 0 from its member initializer.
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
  // Undo snapshots are copies: they must not lose refused data.
  m_refused =
      source.m_refused != nullptr ? std::make_unique<RefusedData>(*source.m_refused) : nullptr;
  // The source of change belongs to the commit under way on this object.
}

void CMarloDocumentUserData::InitDefaults() {
  CZVK_XMLRootNode& root = Root();
  root.Clear();
  root.SetTagName(kXmlRoot);
  // Whatever an earlier read held back belongs to another document.
  m_refused.reset();
  DropUnreadText();

  m_animateMode = false;
  m_objectNameCount = 0;
  m_proxyNameCount = 0;
  m_currentTick = 0.0;
  m_sourceOfChange = 0;

  // The same id goes into the member, the "current_animation" element and the set's attribute. If
  // they differed, FindAnimationNode(m_currentAnimation) would answer null and the tick could be
  // neither stored nor loaded.
  GUID id = GUID();
  UuidCreate(&id);
  m_currentAnimation = id;

  CZVK_XMLNode* data = AppendChildElement(root, kDocumentData);
  SetElementText(*AppendChildElement(*data, kVersionTag), CZVKVariant(kTreeVersion));
  SetElementText(*AppendChildElement(*data, kCurrentAnimation), CZVKVariant(id));
  CZVK_XMLNode* animation = AppendChildElement(*AppendChildElement(*data, kAnimations), kAnimation);
  SetAttribute(*animation, kAnimationId, CZVKVariant(id));
  SetAttribute(*animation, kAnimationName,
               CZVKVariant(LocalizedStrings().LookupString(kDefaultNameText)));
  ResetAnimationNode(*animation);
}

bool CMarloDocumentUserData::Write(XG_BinaryArchive& archive) const {
  // With data of format 205 held, this writes 205 and then the kept bytes; the object's own tree,
  // counters and tick stay out of the archive.
  if (m_refused != nullptr) {
    return archive.WriteInt(m_refused->format) &&
           archive.WriteBytes(m_refused->bytes.size(), m_refused->bytes.data());
  }
  if (!archive.WriteInt(kFormatVersion)) return false;
  // The host writes through a const object, but the counters and the tick
  // are stored in the tree, which this object owns: they go in just before
  // the tree is written.
  const_cast<CMarloDocumentUserData*>(this)->StoreRunTimeValues();
  return CZVKQv_XMLUserData::Write(archive);
}

// The current set's id is not written here because SetCurrentAnimation and InitDefaults already
// keep its element up to date. The tick goes only into the current set; without that set or its
// "properties" node it is left out, while the counters are still stored.
void CMarloDocumentUserData::StoreRunTimeValues() {
  CZVK_XMLNode* data = Root().GetNamedChild(kDocumentData);
  if (data == nullptr) return;
  SetElementText(ChildElement(*data, kObjectNameCount), CZVKVariant(m_objectNameCount));
  SetElementText(ChildElement(*data, kProxyNameCount), CZVKVariant(m_proxyNameCount));
  CZVK_XMLNode* animation = FindAnimationNode(m_currentAnimation);
  CZVK_XMLNode* properties = animation != nullptr ? animation->GetNamedChild(kProperties) : nullptr;
  if (properties != nullptr)
    SetElementText(ChildElement(*properties, kCurrentTick), CZVKVariant(m_currentTick));
}

bool CMarloDocumentUserData::Read(XG_BinaryArchive& archive) {
  int format = 0;
  if (!archive.ReadInt(format)) return false;
  // Newer data are refused, but their bytes are kept and written back by the
  // next save: otherwise saving would write this object's data over them and
  // they would be lost.
  if (format >= kFirstNewerFormat) {
    // This also sets m_newerTreeChunk, which has no use on this path; the next Read clears it
    // before relying on it.
    OnNewerVersion();
    KeepRefused(archive, format);
    return false;
  }

  EndAllPreviews();
  // Taken after the format int, so bytes kept from here begin with the tree chunk and the format
  // is held separately, just as Write puts them out again.
  const std::uint64_t treeStart = archive.CurrentPosition();
  // Cleared first because a refusal by format in an earlier Read leaves it set, and a readable
  // tree would then be taken for a refused one.
  m_newerTreeChunk = false;
  const bool result = CZVKQv_XMLUserData::Read(archive);
  if (m_newerTreeChunk) {
    // The tree chunk's reader refused it (and told the user) without
    // touching the tree; its bytes are kept like those of a newer format.
    m_newerTreeChunk = false;
    // If the archive cannot go back to the start of the tree, nothing new is kept, yet the read
    // still answers false.
    if (archive.SeekFromStart(treeStart)) KeepRefused(archive, format);
    return false;
  }

  const CZVK_XMLNode* data = Root().GetNamedChild(kDocumentData);
  if (const CZVKVariant* id = ChildText(data, kCurrentAnimation)) m_currentAnimation = id->AsUuid();
  if (const CZVKVariant* count = ChildText(data, kObjectNameCount))
    m_objectNameCount = count->AsInteger();
  if (const CZVKVariant* count = ChildText(data, kProxyNameCount))
    m_proxyNameCount = count->AsInteger();
  // Must follow the reading of m_currentAnimation: the tick is looked up in the set that the
  // loaded tree names, not in the one that was current before.
  const CZVK_XMLNode* animation = FindAnimationNode(m_currentAnimation);
  const CZVK_XMLNode* properties =
      animation != nullptr ? animation->GetNamedChild(kProperties) : nullptr;
  if (const CZVKVariant* tick = ChildText(properties, kCurrentTick)) {
    m_currentTick = tick->AsDouble();
    PreviewState().scrubbingPosition = m_currentTick;
  }
  // Refused data from an earlier read are given up only once a tree was read successfully; after a
  // failure they stay for the next Write.
  if (result) m_refused.reset();
  return result;
}

// The bytes are collected in a local object and moved over only when complete, so a failed read
// leaves earlier refused data in place.
void CMarloDocumentUserData::KeepRefused(XG_BinaryArchive& archive, int format) {
  auto refused = std::make_unique<RefusedData>();
  refused->format = format;
  if (!archive.ReadRestOfChunk(refused->bytes)) return;
  m_refused = std::move(refused);
}

// Reached in two ways: directly from Read for a newer format, and from the tree chunk's reader
// during the base Read. The flag is how Read learns of the second case.
void CMarloDocumentUserData::OnNewerVersion() {
  m_newerTreeChunk = true;
  MarloMessageBox(LocalizedStrings().LookupString(kNewerVersionText).AsWide(), MB_ICONINFORMATION);
}

bool CMarloDocumentUserData::GetDescription(XG_wString& description) {
  description = LocalizedStrings().LookupString(kDescriptionText).AsWide();
  return true;
}

// The false keeps a mere lookup from adding missing elements. The first set with the id wins, and
// the node returned can be modified although the method is const.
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

// An unknown id does nothing. m_currentAnimation is not touched, even when it names the removed
// set.
void CMarloDocumentUserData::RemoveAnimation(const GUID& animationId) {
  CZVK_XMLNode* animation = FindAnimationNode(animationId);
  if (animation != nullptr) animation->GetParent()->DeleteChild(animation);
}

bool CMarloDocumentUserData::AddAnimation(const GUID& animationId, const wchar_t* name,
                                          const CZVK_XMLNode* source) {
  // The name and the source are ignored for a set that already exists; it is not updated.
  if (FindAnimationNode(animationId) != nullptr) return true;
  CZVK_XMLNode* animations = Root().NodeAtPath(kAnimationsPath, false);
  if (animations == nullptr) return false;
  const CZVKString nameText(name != nullptr ? name : L"");
  if (source != nullptr) {
    // Only the copy gets the new id. Keeping the source's id would give two sets one id, and
    // FindAnimationNode would reach only the first.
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

// Only children are removed, so the set keeps its id and name; InitDefaults and AddAnimation rely
// on this by setting the attributes before the call. The empty "properties" node is needed later,
// as StoreRunTimeValues puts the tick there.
void CMarloDocumentUserData::ResetAnimationNode(CZVK_XMLNode& animation) {
  EndAllPreviews();
  animation.RemoveAllChildren();
  AppendChildElement(animation, kProperties);
  AppendChildElement(animation, kAnimationProperties);
  AppendChildElement(animation, kKeyframes);
  AppendChildElement(animation, kExpressions);
  CZVK_XMLNode* constraints = AppendChildElement(animation, kConstraints);
  AppendChildElement(*constraints, kProperties);
  AppendChildElement(*constraints, kConstraintTo);
}

void CMarloDocumentUserData::SetCurrentAnimation(const GUID& animationId) {
  if (animationId == GUID() || animationId == m_currentAnimation) return;
  if (FindAnimationNode(animationId) == nullptr) return;
  // The element and the member change together, so the id that Write saves is the one in use. The
  // tick member is unchanged and is stored in the newly current set at the next Write.
  SetElementText(*Root().NodeAtPath(kCurrentAnimationPath, true), CZVKVariant(animationId));
  m_currentAnimation = animationId;
}

// Codes gather over a commit: 1 followed by 4 gives 5, and 0 starts afresh.
void CMarloDocumentUserData::SetSourceOfChange(DWORD code) {
  if (code == 0) {
    m_sourceOfChange = 0;
  } else {
    m_sourceOfChange |= code;
  }
}

// Only the tree changes. The id, the counters and the tick keep their member values, and the next
// Write puts the counters over those in the copied tree.
void CMarloDocumentUserData::CopyTreeFrom(const CZVK_XMLNode& root) { Root().CopyFrom(root); }
