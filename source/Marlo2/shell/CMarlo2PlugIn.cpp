#include "shell/CMarlo2PlugIn.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexPlugInManager.h>
#include <XG_BinaryArchive.h>
#include <afx.h>
#include <mfc/CMenu.h>
#include <win32/Unsupported.h>

#include "CMarloAnimations.h"
#include "CZVK_XMLNode.h"
#include "ZVKRegistryEnumerator.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/MarloDocumentState.h"
#include "shared/MarloHostLookups.h"

namespace {

CMarlo2PlugIn* g_plugIn = nullptr;

constexpr const wchar_t* kPlugInName = L"Marlo 2.0";
// The build's date and time, fixed for this release.
constexpr const wchar_t* kVersionText = L"Nov 14 2014  04:06:13";
// The name printed when the plug-in loads.
constexpr const wchar_t* kProductName = L"Marlo 2.0";

constexpr const wchar_t* kInstallKey = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";

// Dock bars and tab whose visibility the menu's check marks show.
constexpr GUID kCurveEditorBarId = {
    0xC10CB558, 0xFF37, 0x4FD4, {0xBC, 0x1A, 0x19, 0x56, 0x78, 0x74, 0x39, 0x2C}};
constexpr GUID kAnimationManagerBarId = {
    0x4DA54EDC, 0xCFD2, 0x4579, {0x98, 0xFB, 0xD7, 0xCA, 0x92, 0x30, 0x9B, 0x61}};
constexpr GUID kTimelineBarId = {
    0xBDA4EDB6, 0xB65D, 0x4519, {0xAF, 0x2A, 0x72, 0x33, 0xB3, 0x23, 0xCA, 0x3E}};
constexpr GUID kAnimationManagerTabId = {
    0xF9F4A9C2, 0x8E32, 0x41C1, {0x91, 0xC2, 0x31, 0x37, 0x75, 0x5F, 0x55, 0x58}};

}  // namespace

CMarlo2PlugIn* TheMarlo2PlugIn() { return g_plugIn; }

CMarlo2PlugIn::CMarlo2PlugIn() : m_versionText(kVersionText) { g_plugIn = this; }

CMarlo2PlugIn::~CMarlo2PlugIn() {
  DeleteContext();
  DeleteMenus();
  CleanUpRegistrationsAfterVersionSwitch();
  if (g_plugIn == this) g_plugIn = nullptr;
}

GUID CMarlo2PlugIn::Id() {
  return {0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};
}

GUID CMarlo2PlugIn::UIPlugInId() {
  return {0xEE237CF0, 0x6F08, 0x4B78, {0x89, 0xFA, 0xAC, 0xD0, 0x21, 0x65, 0x69, 0xD2}};
}

const wchar_t* CMarlo2PlugIn::PlugInName() const { return kPlugInName; }

const wchar_t* CMarlo2PlugIn::PlugInVersion() const { return m_versionText.AsWide(); }

int CMarlo2PlugIn::OnLoadPlugIn() {
  OrvexUnsupported("CMarlo2PlugIn::OnLoadPlugIn", "the core's initialisation");
}

void CMarlo2PlugIn::OnUnloadPlugIn() {
  DeleteContext();
  DeleteMenus();
  COrvexUtilityPlugIn::OnUnloadPlugIn();
}

BOOL CMarlo2PlugIn::OnDisplayPlugInHelp(HWND) const {
  return OrvexApp().RunScript(L"! _MarloHelp", 0) ? TRUE : FALSE;
}

void CMarlo2PlugIn::OnInitPlugInMenuPopups(WPARAM, LPARAM) {}

BOOL CMarlo2PlugIn::OnMenuCommand(WPARAM) { return FALSE; }

bool CMarlo2PlugIn::ShouldWriteDocumentData(const COrvexDoc&, const COrvexFileWriteOptions&) {
  return false;
}

bool CMarlo2PlugIn::WriteDocumentData(const COrvexDoc&, XG_BinaryArchive&,
                                      const COrvexFileWriteOptions&) {
  return false;
}

bool CMarlo2PlugIn::ReadDocumentData(COrvexDoc&, XG_BinaryArchive&,
                                     const COrvexFileReadOptions&) {
  OrvexUnsupported("CMarlo2PlugIn::ReadDocumentData", "the document event watcher");
}

LPUNKNOWN CMarlo2PlugIn::GetPlugInObjectInterface(REFIID) {
  OrvexUnsupported("CMarlo2PlugIn::GetPlugInObjectInterface", "the automation object");
}

bool CMarlo2PlugIn::StartVersionSwitch() {
  OrvexUnsupported("CMarlo2PlugIn::StartVersionSwitch", "the version switch");
}

void CMarlo2PlugIn::CleanUpRegistrationsAfterVersionSwitch() {
  if (!m_versionSwitchStarted) return;
  m_versionSwitchStarted = false;
  if (m_plugInsRegistryPath.Length() == 0) return;
  ZVKRegistryDeleteKeyTree(HKEY_CURRENT_USER, RegistrationKey(m_plugInsRegistryPath, Id()).AsWide());
  ZVKRegistryDeleteKeyTree(HKEY_CURRENT_USER,
                           RegistrationKey(m_plugInsRegistryPath, UIPlugInId()).AsWide());
}

CZVKString CMarlo2PlugIn::RegistrationKey(const CZVKString& plugInsPath, const GUID& id) {
  wchar_t text[64] = {};
  StringFromGUID2(id, text, 64);
  // Without the braces: 36 characters.
  CZVKString key(plugInsPath);
  key += L"\\";
  key += CZVKString(text).Mid(1, 36);
  return key;
}

void CMarlo2PlugIn::BuildMenu() {}

void CMarlo2PlugIn::DeleteMenus() {
  delete m_subMenu;
  m_subMenu = nullptr;
  delete m_menu;
  m_menu = nullptr;
}

void CMarlo2PlugIn::DeleteContext() { m_context = nullptr; }

bool CMarlo2PlugIn::IsUIPlugInLoaded() const {
  const COrvexPlugInRecord* record = OrvexApp().PlugInManager().FindRecord(UIPlugInId());
  return record != nullptr && record->state == COrvexPlugInRecord::loaded;
}

bool CMarlo2PlugIn::RunMacro(const wchar_t* macro) const {
  return OrvexApp().RunMenuScript(macro);
}

bool CMarlo2PlugIn::RunViewPageMacros(UINT) const { return false; }
