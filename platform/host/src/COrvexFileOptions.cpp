#include "COrvexFileOptions.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexFileUtilities.h"
#include "COrvexHistoryManager.h"

namespace {

unsigned int Bit(int mode) { return (mode > 0 && mode < 32) ? (1u << mode) : 0u; }

}  // namespace

bool COrvexFileWriteOptions::Mode(write_mode mode) const { return (m_modes & Bit(mode)) != 0; }

void COrvexFileWriteOptions::SetMode(write_mode mode, bool on) {
  m_modes = on ? (m_modes | Bit(mode)) : (m_modes & ~Bit(mode));
}

bool COrvexFileReadOptions::Mode(read_mode mode) const { return (m_modes & Bit(mode)) != 0; }

void COrvexFileReadOptions::SetMode(read_mode mode, bool on) {
  m_modes = on ? (m_modes | Bit(mode)) : (m_modes & ~Bit(mode));
}

// ---- COrvexFileUtilities

bool COrvexFileUtilities::ModelFolder(CString& folder) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  folder = CString();
  if (doc == nullptr || doc->GetPathName().IsEmpty()) return false;
  // A model named without its folder, or with a relative one ("orvex
  // Example.kmf"), lies in the folder the host runs in; the folder is given in
  // full, as for a model named with its folder.
  const std::wstring own(static_cast<const wchar_t*>(doc->ModelFolder()));
  if (!own.empty() && own.front() == L'/') {
    folder = own.c_str();
    return true;
  }
  std::error_code ec;
  const std::filesystem::path full =
      own.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(own, ec);
  if (ec || full.empty()) return false;
  std::wstring text = full.lexically_normal().wstring();
  // Normalising "a/." leaves a separator at the end.
  while (text.size() > 1 && text.back() == L'/') text.pop_back();
  folder = text.c_str();
  return true;
}

bool COrvexFileUtilities::GetMyDocumentsFolder(CString& folder) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    folder = L"";
    return false;
  }
  std::filesystem::path path(home);
  std::error_code ec;
  if (std::filesystem::is_directory(path / "Documents", ec)) path /= "Documents";
  folder = path.wstring().c_str();
  return true;
}

// ---- COrvexHistoryManager

void COrvexHistoryManager::UpdateDescendants(COrvexDoc& doc) { ++doc.m_history_updates; }

int COrvexHistoryManager::UpdateDescendantsCount(const COrvexDoc& doc) {
  return doc.m_history_updates;
}
