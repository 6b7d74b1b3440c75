#include "render/CMarloRenderFileCollection.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <mfc/AfxModuleState.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "ZVKRegistryKey.h"
#include "dialogs/CMarloRenderFileCollectionDlg.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kListValue[] = L"RenderAnimationFileCollection";

// "The active document has unsaved changes ..." (Yes, No, Cancel).
constexpr UINT kUnsavedDocumentText = 12101;

bool IsControlCharacter(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Whether the host's active document is the file: the host may keep the
// path in another spelling than the list.
bool ActiveDocumentIs(const CZVKString& path) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return false;
  std::error_code error;
  return std::filesystem::equivalent(std::filesystem::path(CZVKString(doc->GetPathName()).AsNarrow()),
                                     std::filesystem::path(path.AsNarrow()), error);
}

}  // namespace

CMarloRenderFileCollection::CMarloRenderFileCollection() {
  CZVKString stored;
  if (ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, kProductKey, kListValue, stored) &&
      stored.Length() > 0)
    m_list.SetText(stored.AsWide());
}

CMarloRenderFileCollection::~CMarloRenderFileCollection() {
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kProductKey, kListValue,
                              CZVKString(m_list.GetText()));
}

void CMarloRenderFileCollection::SetText(const wchar_t* text) { m_list.SetText(text); }

CZVKString CMarloRenderFileCollection::Text() const { return CZVKString(m_list.GetText()); }

bool CMarloRenderFileCollection::FirstModelFile(CZVKString& path) {
  m_readPosition = 0;
  if (m_list.Count() == 0) return false;
  return NextModelFile(path);
}

bool CMarloRenderFileCollection::NextModelFile(CZVKString& path) {
  while (m_readPosition < m_list.Count()) {
    path = m_list.ItemAt(m_readPosition);
    ++m_readPosition;
    if (IsUsableModelFile(path.AsWide())) return true;
  }
  return false;
}

bool CMarloRenderFileCollection::IsUsableModelFile(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  for (const wchar_t* c = path; *c != L'\0'; ++c) {
    if (*c == L'"' || IsControlCharacter(*c)) return false;
  }
  const CZVKString text(path);
  const int dot = text.ReverseFind(L'.');
  if (dot < 0 || !CZVKString(text.AsWide() + dot + 1).EqualsNoCase(L"kmf")) return false;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CMarloRenderFileCollection::SettleUnsavedDocument() {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || !doc->IsModified()) return true;
  switch (MarloMessageBox(MarloUI().LocalizedString(kUnsavedDocumentText).AsWide(),
                          MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
      // The host's own save (it asks for a name when the document has none).
      if (OrvexApp().RunScriptEx(L"! -_Save ", 0) != COrvexApp::script_success) return false;
      return OrvexApp().ActiveDoc() == doc && !doc->IsModified();
    case IDNO:
      return true;
    default:
      return false;
  }
}

bool CMarloRenderFileCollection::RenderAll() {
  m_readPosition = 0;
  if (m_list.Count() == 0) return true;
  bool settled = false;
  CZVKString path;
  while (NextModelFile(path)) {
    // Only the document the person had open is asked about; the models the
    // batch opened itself are changed by their renders alone.
    if (!settled) {
      if (!SettleUnsavedDocument()) return false;
      settled = true;
    }
    if (COrvexDoc* doc = OrvexApp().ActiveDoc(); doc != nullptr && doc->IsModified())
      doc->SetModifiedFlag(false);
    CZVKString script;
    script.Format(L"! -_Open \"%S\" ", path.AsWide());
    // An open the host put off (a command was waiting) leaves another
    // document active: that one is not the item's to render. An item not
    // rendered fails the batch for the program's exit status; the batch goes
    // on with the next.
    if (OrvexApp().RunScriptEx(script.AsWide(), 0) != COrvexApp::script_success ||
        !ActiveDocumentIs(path)) {
      OrvexApp().ReportStartedWorkFailed();
      continue;
    }
    if (!MarloUI().RenderAnimation()) return false;
  }
  return true;
}

bool RunRenderFileCollectionDialog(CMarloRenderFileCollection& collection) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloRenderFileCollectionDlg dialog(&collection, CWnd::FromHandle(OrvexApp().MainWnd()));
  return dialog.DoModal() == IDOK;
}
