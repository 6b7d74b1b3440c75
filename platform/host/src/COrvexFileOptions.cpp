#include "COrvexFileOptions.h"

#include <cstdlib>
#include <filesystem>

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
  folder = doc != nullptr ? doc->ModelFolder() : CString();
  return folder.GetLength() > 0;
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
