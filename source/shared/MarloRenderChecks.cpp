#include "shared/MarloRenderChecks.h"

#include <cwchar>
#include <cwctype>

namespace {

// The image types the host's capture and render window write.
const wchar_t* const kImageTypes[] = {L"BMP", L"JPG", L"TIF", L"TGA", L"PNG"};

// A quote would end the script's quoted word, a control character the line,
// and a wildcard would make the file tests and deletions reach other files.
bool FitsScriptAndFileName(const wchar_t* text) {
  for (const wchar_t* c = text; *c != 0; ++c) {
    if (*c == L'"' || *c == L'*' || *c == L'?' || std::iswcntrl(static_cast<wint_t>(*c)))
      return false;
  }
  return true;
}

bool IsKnownImageType(const wchar_t* type) {
  for (const wchar_t* known : kImageTypes) {
    if (std::wcslen(type) != std::wcslen(known)) continue;
    bool same = true;
    for (int i = 0; known[i] != 0 && same; ++i)
      same = std::towupper(static_cast<wint_t>(type[i])) == static_cast<wint_t>(known[i]);
    if (same) return true;
  }
  return false;
}

bool IsFrameSide(int side) { return side >= 1 && side <= kMarloLargestFrameSide; }

}  // namespace

MarloRenderRefusal MarloRefusedRenderSetting(const wchar_t* outputPath, const wchar_t* filename,
                                             const wchar_t* imageType, int width, int height) {
  if (outputPath == nullptr) outputPath = L"";
  if (filename == nullptr) filename = L"";
  if (imageType == nullptr) imageType = L"";
  // The file name is a name in the output folder, never a way out of it.
  if (!FitsScriptAndFileName(filename) || std::wcspbrk(filename, L"/\\") != nullptr)
    return MarloRenderRefusal::kFilename;
  if (!FitsScriptAndFileName(outputPath)) return MarloRenderRefusal::kOutputPath;
  if (outputPath[0] != L'/') return MarloRenderRefusal::kRelativeOutputPath;
  if (!IsKnownImageType(imageType)) return MarloRenderRefusal::kImageType;
  if (!IsFrameSide(width) || !IsFrameSide(height)) return MarloRenderRefusal::kFrameSize;
  return MarloRenderRefusal::kNone;
}
