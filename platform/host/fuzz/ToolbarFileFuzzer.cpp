// Feeds arbitrary bytes to the host's toolbar-file reader as a file a plug-in
// installs, then works its groups as a plug-in does: every group named, shown
// and hidden; the file opened again and closed.

#include <COrvexUiFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvex_fuzz::Scratch::Folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring path = orvex_fuzz::Scratch::Write("toolbar", data, size).wstring();
  const UUID file = COrvexUiFile::FileOpen(path.c_str());
  if (file != UUID()) {
    Check(COrvexUiFile::FileIsOpen(path.c_str(), false));
    Check(COrvexUiFile::FileName(file) == CString(path.c_str()));
    // Opened again, the same file answers the same id.
    Check(COrvexUiFile::FileOpen(path.c_str()) == file);
    const int count = COrvexUiFile::GroupCount(file);
    Check(count >= 0);
    for (int index = 0; index <= count; ++index) {
      const UUID group = COrvexUiFile::GroupID(file, index);
      Check((group == UUID()) == (index == count));
      if (group == UUID()) break;
      COrvexUiFile::GroupName(file, group);
      Check(!COrvexUiFile::IsGroupVisible(file, group));
      Check(COrvexUiFile::GroupShow(file, group, true));
      Check(COrvexUiFile::IsGroupVisible(file, group));
      Check(COrvexUiFile::GroupShow(file, group, false));
    }
    Check(COrvexUiFile::FileClose(file));
  }
  Check(COrvexUiFile::FileCount() == 0);
  COrvexUiFile::CloseAll();
  orvex_fuzz::Scratch::Clear();
  return 0;
}
