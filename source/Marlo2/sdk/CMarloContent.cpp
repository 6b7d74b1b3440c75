/*
 * Gives one render content the common entity interface by forwarding most calls to a content
 * wrapper. A handle is bound in one of three ways: by a reference to the wrapper shared through
 * the core's map, by such a reference over a temporary content of its own, or by a private wrapper
 * over a detached copy. ContentWrapper hides the difference and answers null when nothing could be
 * bound, so its callers test the result. At the end of a handle changes are committed first, then
 * the binding goes, and an owned content goes last.
 */
#include "CMarloContent.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukContentFactory.h>
#include <CQvVukRegisteredProperty.h>
#include <CQvVukSdkContentSelector.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "CZVKQvWrapperRef.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloContentWrapper.h"
#include "model/MarloDocumentState.h"
#include "model/MarloRegisteredPosing.h"

namespace Marlo2SDK {

namespace {

// The map is keyed by the content's instance id. A wrapper made by the lambda starts on the
// animation set that is active at that moment.
CZVKQvWrapperRef<CMarloContentWrapper>* NewReference(CQvVukContent& content) {
  return new CZVKQvWrapperRef<CMarloContentWrapper>(
      CoreContext().ContentWrapperMap(), content.InstanceId(),
      [&content] { return new CMarloContentWrapper(content, MarloActiveAnimationId()); });
}

// The kit's editor that selects contents of the kind; null for another kind.
const GUID* EditorOfKind(const CString& kind) {
  // The comparison is case-sensitive, and an unlisted kind makes IsSelected answer false.
  const wchar_t* text = kind.GetString();
  if (std::wcscmp(text, L"material") == 0) return &uuidMaterialEditor;
  if (std::wcscmp(text, L"environment") == 0) return &uuidEnvironmentEditor;
  if (std::wcscmp(text, L"texture") == 0) return &uuidTexturePalette;
  return nullptr;
}

}  // namespace

CMarloContent::CMarloContent(CQvVukContent& content) : m_reference(NewReference(content)) {}

CMarloContent::CMarloContent(const GUID& instanceId) {
  CQvVukContent* content = QvVukFindContentInstance(instanceId);
  if (content == nullptr) {
    // A basic material of the handle's own: usable, and never in a document.
    m_temporaryContent = QvVukContentFactories().NewContentFromType(uuidBasicMaterialType);
    content = m_temporaryContent;
  }
  // If no temporary content could be made either, the reference stays null and IsValid answers
  // false.
  if (content != nullptr) m_reference = NewReference(*content);
}

// Takes over the wrapper and the content behind it; the destructor deletes both.
CMarloContent::CMarloContent(CMarloContentWrapper* wrapper) : m_privateWrapper(wrapper) {}

CMarloContent::~CMarloContent() {
  CommitChanges();
  if (m_privateWrapper != nullptr) {
    // Fetched before the wrapper is deleted, as the handle keeps no other pointer to the copied
    // content.
    CQvVukContent* content = m_privateWrapper->Content();
    delete m_privateWrapper;
    delete content;
  }
  // The last reference commits what is pending into the content, which must
  // still be there.
  delete m_reference;
  // Set only when the instance id named no content; otherwise null, and the delete does nothing.
  delete m_temporaryContent;
}

CMarloContentWrapper* CMarloContent::ContentWrapper() const {
  if (m_privateWrapper != nullptr) return m_privateWrapper;
  return m_reference != nullptr ? m_reference->Wrapper() : nullptr;
}

// No named function is offered here, so every name answers null.
void* CMarloContent::EVF(const wchar_t* functionName, void* data) {
  (void)functionName;
  (void)data;
  return nullptr;
}

CMarloEntity::eEntityType CMarloContent::Type() const { return Content; }

CZVKString CMarloContent::TypeString() const { return CZVKString(L"Content"); }

CZVKString CMarloContent::Name() const {
  CMarloContentWrapper* wrapper = ContentWrapper();
  const CQvVukContent* content = wrapper != nullptr ? wrapper->Content() : nullptr;
  return content != nullptr ? CZVKString(content->InstanceName().GetString()) : CZVKString();
}

bool CMarloContent::IsSelected() const {
  CMarloContentWrapper* wrapper = ContentWrapper();
  const CQvVukContent* content = wrapper != nullptr ? wrapper->Content() : nullptr;
  if (content == nullptr) return false;
  const COrvexDoc* doc = content->Document();
  // A content that reports no document is looked for in the active document's selection.
  if (doc == nullptr) doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return false;
  const GUID* editor = EditorOfKind(content->Kind());
  if (editor == nullptr) return false;
  const std::vector<GUID> selection = CQvVukSdkContentSelector(*editor, *doc).GetSelection();
  return std::find(selection.begin(), selection.end(), content->InstanceId()) != selection.end();
}

bool CMarloContent::IsValid() const {
  CMarloContentWrapper* wrapper = ContentWrapper();
  return wrapper != nullptr && wrapper->Content() != nullptr;
}

void CMarloContent::SetCurrentTick(double tick) {
  // The callable answers, by instance id, whether the content can still be found. It ignores the
  // document, since the lookup takes the id alone.
  MarloPoseThingOfProperties(
      *this, CQvVukRegisteredProperty::catContent, tick,
      [](const COrvexDoc&, const GUID& id) { return QvVukFindContentInstance(id) != nullptr; });
}

bool CMarloContent::ConstraintsAllowed() const { return false; }

IMarloProperties* CMarloContent::Properties() {
  CMarloContentWrapper* wrapper = ContentWrapper();
  return wrapper != nullptr ? wrapper->Properties() : nullptr;
}

IMarloKeyframes* CMarloContent::Keyframes() {
  CMarloContentWrapper* wrapper = ContentWrapper();
  return wrapper != nullptr ? wrapper->Keyframes() : nullptr;
}

IMarloConstraints* CMarloContent::Constraints() {
  CMarloContentWrapper* wrapper = ContentWrapper();
  return wrapper != nullptr ? wrapper->Constraints() : nullptr;
}

IMarloExpressions* CMarloContent::Expressions() {
  CMarloContentWrapper* wrapper = ContentWrapper();
  return wrapper != nullptr ? wrapper->Expressions() : nullptr;
}

IWrapperBase* CMarloContent::Wrapper() const {
  CMarloContentWrapper* wrapper = ContentWrapper();
  return wrapper != nullptr ? static_cast<IWrapperBase*>(wrapper) : nullptr;
}

void CMarloContent::DestroyActiveAnimation() {
  if (CMarloContentWrapper* wrapper = ContentWrapper()) {
    // Takes the set the wrapper stands on, without asking the document which set is active.
    wrapper->DeleteAnimation(wrapper->AnimationId());
  }
}

CMarloEntity* CMarloContent::NewPreModEntity() const {
  CMarloContentWrapper* wrapper = ContentWrapper();
  const CQvVukContent* content = wrapper != nullptr ? wrapper->Content() : nullptr;
  if (content == nullptr) return nullptr;
  // The kit's copy carries the data as committed, not the working copy.
  CQvVukContent* copy = content->MakeCopy();
  if (copy == nullptr) return nullptr;
  // The copy stands on the same set as this handle. The caller owns the new handle, which in turn
  // owns wrapper and copy.
  return new CMarloContent(new CMarloContentWrapper(*copy, wrapper->AnimationId()));
}

CZVKString CMarloContent::Kind() const {
  CMarloContentWrapper* wrapper = ContentWrapper();
  const CQvVukContent* content = wrapper != nullptr ? wrapper->Content() : nullptr;
  return content != nullptr ? CZVKString(content->Kind().GetString()) : CZVKString();
}

}  // namespace Marlo2SDK
