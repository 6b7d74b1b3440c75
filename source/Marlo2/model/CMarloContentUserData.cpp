/*
 * Builds and edits the XML tree of animation sets that a render content carries. Finding, adding
 * and removing a set all start with a fresh walk from the root to the "animations" element, and
 * the work on a single set is handed to static functions of CMarloEntityUserData. A tree has to be
 * there first, from InitDefaults, CopyTreeFrom or a read: without "animations", a search or an add
 * gives null and a removal does nothing. The source-of-change mask lives beside the tree, and no
 * tree operation here touches it.
 */
#include "model/CMarloContentUserData.h"

#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloDocumentState.h"
#include "shared/MarloHostLookups.h"

using namespace MarloStoredNames;

// The data and its factory both report this id and have to agree. With another value, data
// attached under this one would no longer be found.
const GUID CMarloContentUserData::kDataId = {
    0xE451D1F0, 0x581A, 0x4ABB, {0x99, 0x14, 0x26, 0xA5, 0x2E, 0x57, 0x8E, 0x1E}};

namespace {

// Relative to the root element, so "xml" is not part of it. InitDefaults builds the same two
// levels from kMarloData and kAnimations, and the spelling here has to match those names.
const wchar_t kAnimationsPath[] = L"marlo_data/animations";

constexpr int kNewerVersionText = 1400;

}  // namespace

CMarloContentUserData::~CMarloContentUserData() = default;

GUID CMarloContentUserData::PlugInId() const { return ::PlugInId(); }

GUID CMarloContentUserData::DataId() const { return kDataId; }

void CMarloContentUserData::InitDefaults() {
  CZVK_XMLRootNode& root = Root();
  // Emptied first, so that a repeated call leaves one "marlo_data" element and not two.
  root.Clear();
  root.SetTagName(kXmlRoot);
  CZVK_XMLNode* data = AppendChildElement(root, kMarloData);
  SetElementText(*AppendChildElement(*data, kVersionTag), CZVKVariant(kTreeVersion));
  CZVK_XMLNode* animations = AppendChildElement(*data, kAnimations);
  CZVK_XMLNode* animation = AppendChildElement(*animations, kAnimation);
  // FindAnimation matches on this property. The id is the one active at this moment; a later
  // change of the active set does not alter it.
  animation->AddProperty(
      CZVK_XMLProperty(CZVKString(kAnimationId), CZVKVariant(MarloActiveAnimationId())));
  CMarloEntityUserData::AddDefaultChildren(*animation);
}

void CMarloContentUserData::OnNewerVersion() {
  MarloMessageBox(LocalizedStrings().LookupString(kNewerVersionText).AsWide(), MB_ICONINFORMATION);
}

CZVK_XMLNode* CMarloContentUserData::AnimationsNode() const {
  // Not cached: reads and copies replace the tree under it.
  return const_cast<CZVK_XMLRootNode&>(Root()).NodeAtPath(kAnimationsPath, false);
}

CZVK_XMLNode* CMarloContentUserData::FindAnimation(const GUID& animationId) const {
  CZVK_XMLNode* animations = AnimationsNode();
  return animations != nullptr ? CMarloEntityUserData::FindAnimationIn(*animations, animationId)
                               : nullptr;
}

CZVK_XMLNode* CMarloContentUserData::AddAnimation(const GUID& animationId,
                                                  const CZVK_XMLNode* source) {
  // A set that already exists comes back unchanged and the source is ignored, so adding an id
  // twice neither duplicates nor overwrites it.
  if (CZVK_XMLNode* existing = FindAnimation(animationId)) return existing;
  CZVK_XMLNode* animations = AnimationsNode();
  if (animations == nullptr) return nullptr;
  return CMarloEntityUserData::AppendAnimation(*animations, animationId, source);
}

void CMarloContentUserData::RemoveAnimation(const GUID& animationId) {
  CZVK_XMLNode* animation = FindAnimation(animationId);
  // The node is deleted through its parent, so a pointer to it from an earlier FindAnimation must
  // not be used afterwards. An unknown id is no error.
  if (animation != nullptr && animation->GetParent() != nullptr)
    animation->GetParent()->DeleteChild(animation);
}

void CMarloContentUserData::CopyTreeFrom(const CZVK_XMLNode& node) { Root().CopyFrom(node); }

// The codes of one commit add up: 1 and then 4 give 5, and only an explicit 0 starts over.
void CMarloContentUserData::SetSourceOfChange(DWORD code) {
  if (code == 0) {
    m_sourceOfChange = 0;
  } else {
    m_sourceOfChange |= code;
  }
}

GUID CMarloContentUserDataFactory::PlugInId() const { return ::PlugInId(); }

GUID CMarloContentUserDataFactory::DataId() const { return CMarloContentUserData::kDataId; }

CQvVukContent::ICustomUserData* CMarloContentUserDataFactory::NewCustomUserData() const {
  // The object has no tree yet, and no pointer to it is kept here: it belongs to the caller.
  return new CMarloContentUserData();
}
