#include "model/CMarloEntityExportFile.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <memory>

#include "CMarloAnimations.h"
#include "CZVK_XMLNode.h"
#include "IZVKQvWrapper.h"
#include "ZVKFiles.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "model/CMarloContentUserData.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloEntityWrapper.h"

using Marlo2SDK::CMarloEntity;
using namespace MarloStoredNames;

namespace {

// Tags of the file, which other models read: never renamed.
const wchar_t kDocumentData[] = L"marlo_document_data";
const wchar_t kExport[] = L"marlo_export";
const wchar_t kEntityType[] = L"entity_type";
const wchar_t kCurrentAnimation[] = L"current_animation";

// The user data the wrapper holds, as T; null for a wrapper over another
// kind or without user data.
template <class T>
T* UserDataOf(IWrapperBase* wrapper) {
  auto* typed = dynamic_cast<IZVKQvWrapper<T>*>(wrapper);
  return typed != nullptr ? typed->UserData(true) : nullptr;
}

void SetAttribute(CZVK_XMLNode& element, const wchar_t* name, const CZVKVariant& value) {
  element.AddProperty(CZVK_XMLProperty(CZVKString(name), value));
}

// The "marlo_export" element of the entity at the time of writing.
void AppendExport(CZVK_XMLNode& top, const CMarloEntity& entity) {
  CZVK_XMLNode* exported = AppendChildElement(top, kExport);
  SetElementText(*AppendChildElement(*exported, kEntityType), CZVKVariant(entity.TypeString()));
  SetElementText(*AppendChildElement(*exported, kCurrentAnimation),
                 CZVKVariant(entity.AnimationId()));
  CZVK_XMLNode* animations = AppendChildElement(*exported, kAnimations);
  Marlo2SDK::CMarloAnimations sets;
  sets.ResetAnimationEnumerator();
  GUID id = GUID();
  CZVKString name;
  while (sets.GetNextAnimation(id, name)) {
    CZVK_XMLNode* animation = AppendChildElement(*animations, kAnimation);
    // Attributes are written head first: the name goes in first so that the
    // id comes first in the file.
    SetAttribute(*animation, kAnimationName, CZVKVariant(name));
    SetAttribute(*animation, kAnimationId, CZVKVariant(id));
  }
}

// Reserves a new empty file beside the target, so that the rename onto the
// target stays in its folder. Empty when none could be made.
CZVKString ReserveSiblingName(const wchar_t* path) {
  static std::atomic<unsigned> next{GetTickCount()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t suffix[24];
    std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%X.tmp",
                  next.fetch_add(1) & 0xFFFFu);
    CZVKString candidate(path);
    candidate.Append(suffix);
    const HANDLE file = CreateFileW(candidate.AsWide(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return candidate;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return CZVKString();
}

// Writes the tree as UTF-16LE text with its mark into a temporary file and
// renames it over the path: the target is replaced by a complete file or
// not at all.
bool WriteReplacing(const CZVK_XMLNode& root, const wchar_t* path) {
  const CZVKString temporary = ReserveSiblingName(path);
  if (temporary.Length() == 0) return false;
  const bool written =
      root.WriteToFile(temporary.AsWide(), true, false, false) &&
      MoveFileExW(temporary.AsWide(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!written) DeleteFileW(temporary.AsWide());
  return written;
}

// The element's text as a string; empty when it is missing.
CZVKString TextOf(const CZVK_XMLNode* element) {
  const CZVKVariant* text = ElementText(element);
  return text != nullptr ? text->AsString() : CZVKString();
}

}  // namespace

const wchar_t* CMarloEntityExportFile::RootTag(int kind) {
  return kind == CMarloEntity::Document ? kDocumentData : kMarloData;
}

const CZVK_XMLNode* CMarloEntityExportFile::EntityXml() const {
  IWrapperBase* wrapper = m_entity.Wrapper();
  if (wrapper == nullptr || !wrapper->HasUserData()) return nullptr;
  if (const auto* data = UserDataOf<CMarloEntityUserData>(wrapper)) return &data->Root();
  if (const auto* data = UserDataOf<CMarloContentUserData>(wrapper)) return &data->Root();
  if (const auto* data = UserDataOf<CMarloDocumentUserData>(wrapper)) return &data->Root();
  return nullptr;
}

const CZVK_XMLNode* CMarloEntityExportFile::IsExportOf(const CZVK_XMLNode& root, int kind,
                                                       const CZVKString& typeString) {
  if (!root.GetTagName().EqualsNoCase(kXmlRoot)) return nullptr;
  const CZVK_XMLNode* top = root.GetNamedChild(RootTag(kind));
  const CZVK_XMLNode* exported = top != nullptr ? top->GetNamedChild(kExport) : nullptr;
  const CZVK_XMLNode* type = exported != nullptr ? exported->GetNamedChild(kEntityType) : nullptr;
  if (type == nullptr || !TextOf(type).EqualsNoCase(typeString.AsWide())) return nullptr;
  return top;
}

GUID CMarloEntityExportFile::CurrentAnimation(const CZVK_XMLNode& top) {
  const CZVK_XMLNode* exported = top.GetNamedChild(kExport);
  const CZVKVariant* id =
      exported != nullptr ? ElementText(exported->GetNamedChild(kCurrentAnimation)) : nullptr;
  return id != nullptr ? id->AsUuid() : GUID();
}

const CZVK_XMLNode* CMarloEntityExportFile::AnimationNode(const CZVK_XMLNode& top, const GUID& id) {
  const CZVK_XMLNode* animations = top.GetNamedChild(kAnimations);
  if (animations == nullptr) return nullptr;
  for (const CZVK_XMLNode* child = animations->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    if (!child->GetTagName().EqualsNoCase(kAnimation)) continue;
    const CZVK_XMLProperty* childId = child->GetNamedProperty(kAnimationId);
    if (childId != nullptr && childId->AsUuid() == id) return child;
  }
  return nullptr;
}

bool CMarloEntityExportFile::StripExport(CZVK_XMLNode& top) {
  while (CZVK_XMLNode* exported = top.GetNamedChild(kExport)) top.DeleteChild(exported);
  CZVK_XMLNode* animations = top.GetNamedChild(kAnimations);
  if (animations == nullptr) return false;
  animations->RemoveAllChildren();
  return true;
}

bool CMarloEntityExportFile::Write(const wchar_t* path) const {
  if (path == nullptr || path[0] == L'\0') return false;
  const CZVK_XMLNode* data = EntityXml();
  if (data == nullptr) return false;
  CZVK_XMLRootNode copy(*data);
  CZVK_XMLNode* top = copy.GetNamedChild(RootTag(m_entity.Type()));
  if (top == nullptr) return false;
  AppendExport(*top, m_entity);
  return WriteReplacing(copy, path);
}

bool CMarloEntityExportFile::Read(const wchar_t* path) {
  if (path == nullptr || !ZVKFileExists(path)) return false;
  const int kind = m_entity.Type();
  CZVK_XMLRootNode root;
  const CZVK_XMLNode* animation = nullptr;
  // Everything that can fail runs here, on the loaded tree only: the target
  // is not touched until the file passed every check.
  try {
    // Not repaired: a file that needs repair is not one this system wrote.
    root.LoadFromFile(path, false, false);
    const CZVK_XMLNode* checked = IsExportOf(root, kind, m_entity.TypeString());
    if (checked == nullptr) return false;
    const GUID exportedSet = CurrentAnimation(*checked);
    if (exportedSet == GUID()) return false;
    const CZVK_XMLNode* node = AnimationNode(*checked, exportedSet);
    if (node == nullptr) return false;
    auto copy = std::make_unique<CZVK_XMLNode>(*node);
    CZVK_XMLProperty* id = copy->GetNamedProperty(kAnimationId);
    const GUID shownSet = m_entity.AnimationId();
    if (id == nullptr || shownSet == GUID()) return false;
    id->SetValue(CZVKVariant(shownSet));

    CZVK_XMLNode* top = root.GetNamedChild(RootTag(kind));
    if (!StripExport(*top)) return false;
    animation = top->GetNamedChild(kAnimations)->AttachChildNode(copy.release());
  } catch (...) {
    // Outside input: any failure of reading or copying it is a refusal.
    return false;
  }
  return SetEntityXml(root, *animation);
}

bool CMarloEntityExportFile::SetEntityXml(const CZVK_XMLRootNode& root,
                                          const CZVK_XMLNode& animation) {
  IWrapperBase* wrapper = m_entity.Wrapper();
  if (wrapper == nullptr) return false;
  auto* document = dynamic_cast<IZVKQvWrapper<CMarloDocumentUserData>*>(wrapper);
  auto* entity = dynamic_cast<IZVKQvWrapper<CMarloEntityUserData>*>(wrapper);
  auto* content = dynamic_cast<IZVKQvWrapper<CMarloContentUserData>*>(wrapper);

  if (document != nullptr) {
    // Only the shown set's content is replaced: the other sets, and the
    // entities' data of them, stay as they were.
    const GUID shownSet = m_entity.AnimationId();
    const CMarloDocumentUserData* current = document->UserData(true);
    if (current == nullptr || current->FindAnimationNode(shownSet) == nullptr) return false;
    CMarloDocumentUserData* data = document->ModifiableUserData();
    CZVK_XMLNode* target = data != nullptr ? data->FindAnimationNode(shownSet) : nullptr;
    if (target == nullptr) return false;
    target->RemoveAllChildren();
    for (const CZVK_XMLNode* child = animation.GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
      target->AttachChildNode(new CZVK_XMLNode(*child));
    }
  } else if (entity != nullptr || content != nullptr) {
    m_entity.Animate();
    if (entity != nullptr) {
      CMarloEntityUserData* data = entity->ModifiableUserData();
      if (data == nullptr) return false;
      data->CopyTreeFrom(root);
    } else {
      CMarloContentUserData* data = content->ModifiableUserData();
      if (data == nullptr) return false;
      data->CopyTreeFrom(root);
    }
  } else {
    return false;
  }

  wrapper->OnBeforeModification();
  // The members read their records from the data just replaced: they read
  // again.
  if (auto* side = dynamic_cast<CMarloEntityWrapperBase*>(wrapper)) side->DropMembers();
  return true;
}
