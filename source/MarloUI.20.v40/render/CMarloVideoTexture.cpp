/*
 * Supplies surface colours from one frame of a video or one picture of a numbered sequence.
 * SetVideoFile fills the file, frame and range fields; the found path and the frame number then
 * decide which picture file is sampled, a video frame being extracted into the kit's texture cache
 * first. For a render, NewTextureEvaluator resolves that file and the evaluator decodes it at the
 * first colour request. Evaluators of one texture share the last decoded picture through a
 * mutex-guarded record. Once loaded, an evaluator samples without taking a lock.
 */
#include "render/CMarloVideoTexture.h"

#include <COrvexUiDib.h>
#include <CQvVukTextureCache.h>
#include <IQvVukAutomaticUI.h>
#include <QvVukFindFile.h>
#include <XG_CRC.h>
#include <win32/ImageFiles.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "ZVKNumberedFileSequence.h"
#include "ZVKQvHostHelpers.h"
#include "ZVKWindowHelpers.h"
#include "render/CMarloVideoTextureSection.h"
#include "render/CPXMWrapper.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

// The base constructor and the factory's ContentTypeId both take this value, so the kit gets the
// same id from either side.
const GUID CMarloVideoTexture::kTypeId = {
    0x42AFFE8F, 0x2762, 0x477A, {0x80, 0x1C, 0x89, 0x1C, 0xCF, 0xA5, 0xCC, 0x95}};

namespace {

// Field options, as the kit takes them.
constexpr int kOption1 = 255;
constexpr int kOption2 = 255;
constexpr int kOption3 = 0;

// Folds the 64-bit last-write time into 32 bits. High 0x01DA0000 and low 0x0000FFFF give
// 0x01DAFFFF. A file whose attributes cannot be read answers 0 instead of an error.
DWORD TimeHashOf(const CString& foundPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(foundPath, GetFileExInfoStandard, &data)) return 0;
  return data.ftLastWriteTime.dwHighDateTime ^ data.ftLastWriteTime.dwLowDateTime;
}

}  // namespace

// ---- The texture

CMarloVideoTexture::CMarloVideoTexture()
    : CQvVukTexture(kTypeId),
      m_videoFile(*this, kVideoFileField, L"video-filename", CQvVukVariant(L""), kOption1, kOption2,
                  kOption3),
      m_frameNumber(*this, kFrameNumberField, L"frame number", CQvVukVariant(0), kOption1,
                    kOption2, kOption3),
      m_transparentColor(*this, kTransparentColorField, L"transparent color",
                         CQvVukVariant(CQvVukColor(0.0f, 0.0f, 0.0f, 1.0f)), kOption1, kOption2,
                         kOption3),
      m_transparentColorSensitivity(*this, kSensitivityField, L"transparent color sensitivity",
                                    CQvVukVariant(0.01), kOption1, kOption2, kOption3),
      m_hasTransparentColor(*this, kHasTransparentColorField, L"transparent color on",
                            CQvVukVariant(false), kOption1, kOption2, kOption3),
      m_firstFrame(*this, kFirstFrameField, L"first_frame", CQvVukVariant(0), kOption1, kOption2,
                   kOption3),
      m_lastFrame(*this, kLastFrameField, L"last_frame", CQvVukVariant(0), kOption1, kOption2,
                  kOption3) {}

CMarloVideoTexture::~CMarloVideoTexture() = default;

// Reads data as the changed field's internal name for "OnFieldChanged"; null counts as some other
// field. The base class still receives the call, this function included, so its own handling is
// not lost.
void* CMarloVideoTexture::EVF(const wchar_t* function, void* data) {
  if (function != nullptr && std::wcscmp(function, L"OnFieldChanged") == 0) {
    const auto* name = static_cast<const wchar_t*>(data);
    m_frameNumberChanged = name != nullptr && std::wcscmp(name, kFrameNumberField) == 0;
  }
  return CQvVukTexture::EVF(function, data);
}

GUID CMarloVideoTexture::PlugInId() const { return CMarloUI20v40PlugIn::kPlugInId; }

CString CMarloVideoTexture::InternalName() const { return kInternalName; }

CString CMarloVideoTexture::TypeName() const {
  return MarloUI().LocalizedString(kTypeNameText).AsWide();
}

CString CMarloVideoTexture::TypeDescription() const {
  return MarloUI().LocalizedString(kDescriptionText).AsWide();
}

unsigned int CMarloVideoTexture::BitFlags() const {
  return (CQvVukTexture::BitFlags() & ~0x1u) | 0x80u | 0x200u;
}

CString CMarloVideoTexture::Category() const { return L"image-based"; }

// The field values alone would not show that a file was overwritten under the same name, so its
// write time is mixed in. A file that is not found contributes 0 and leaves the base checksum as
// it is.
DWORD CMarloVideoTexture::RenderCRC() const { return FileTimeHash() ^ CQvVukTexture::RenderCRC(); }

CString CMarloVideoTexture::Filename() const { return m_videoFile.AsString(); }

void CMarloVideoTexture::AddUISections(IQvVukAutomaticUI& ui) {
  // Makes this module's MFC state current while the section is built; otherwise its dialog
  // resources would be looked for in the host.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ui.AddSection(new CMarloVideoTextureSection(this), true);
  CQvVukTexture::AddUISections(ui);
}

// The evaluator copies the settings and shares the picture record, but keeps no reference to the
// texture. Fields changed later therefore do not alter a render in progress.
CQvVukTextureEvaluator* CMarloVideoTexture::NewTextureEvaluator() const {
  return new Evaluator(*this);
}

bool CMarloVideoTexture::GetExtraRequirementParameter(const wchar_t*, const wchar_t*,
                                                      CQvVukVariant&) {
  return false;
}

bool CMarloVideoTexture::SetExtraRequirementParameter(const wchar_t*, const wchar_t*,
                                                      const CQvVukVariant&, int) {
  return false;
}

// Looks only at what follows the last dot and does not ask whether the file exists: "Intro.Mpg"
// becomes MPG and matches, a name without a dot is refused.
bool CMarloVideoTexture::IsVideoFile(const wchar_t* path) {
  if (path == nullptr) return false;
  const wchar_t* dot = std::wcsrchr(path, L'.');
  if (dot == nullptr) return false;
  std::wstring extension(dot + 1);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towupper(c));
  return extension == L"AVI" || extension == L"MPG" || extension == L"MPEG" ||
         extension == L"WMV" || extension == L"OGV";
}

// The outputs are written only on success. A run of one number, such as 7 to 7, answers false.
bool CMarloVideoTexture::IsNumberedSequence(const wchar_t* path, int* first, int* last) {
  int from = 0;
  int to = 0;
  if (path == nullptr || !ZVKNumberedFileSequence(path).FindRange(from, to) || from == to)
    return false;
  if (first != nullptr) *first = from;
  if (last != nullptr) *last = to;
  return true;
}

CString CMarloVideoTexture::FoundFile() const {
  CString found;
  QvVukFindFile(Document(), m_videoFile.AsString(), found);
  return found;
}

DWORD CMarloVideoTexture::FileTimeHash() const {
  const CString found = FoundFile();
  return found.IsEmpty() ? 0 : TimeHashOf(found);
}

DWORD CMarloVideoTexture::FrameCacheKey() const { return FrameCacheKeyOf(FoundFile()); }

DWORD CMarloVideoTexture::FrameCacheKeyOf(const CString& found) const {
  const DWORD hash = found.IsEmpty() ? 0 : TimeHashOf(found);
  const std::int32_t frame = m_frameNumber.AsInteger();
  // The path keeps apart videos copied together (same time stamps), and
  // frames of another video once the cache has outlived a run.
  const CZVKString path(found);
  const char* bytes = path.AsNarrow();
  // Each checksum seeds the next, so the order of the links is part of the key. Frames 4 and 5 of
  // one unchanged file share the first two links and part at the last.
  std::uint32_t key = XG_CRC32(kCacheKeySeed, std::strlen(bytes), bytes);
  key = XG_CRC32(key, sizeof(hash), &hash);
  return XG_CRC32(key, sizeof(frame), &frame);
}

// The range and frame fields are written before the file name, and only the file name carries the
// caller's context. By the time the text changes, the other fields already fit the new file.
bool CMarloVideoTexture::SetVideoFile(const wchar_t* file, eChangeContext context) {
  CString found;
  if (!QvVukFindFile(Document(), file, found)) return false;
  if (IsVideoFile(found)) {
    CPXMWrapper pxm;
    const int count = pxm.VideoFrameCount(found);
    m_firstFrame.SetValue(CQvVukVariant(0));
    m_lastFrame.SetValue(CQvVukVariant(count - 1));
    // With 120 frames the range is 0 to 119: a frame number of 150 left from a longer video comes
    // down to 119, while 80 stays.
    if (m_frameNumber.AsInteger() >= count) m_frameNumber.SetValue(CQvVukVariant(count - 1));
  } else if (ZVKQvIsSupportedImageFile(found)) {
    int first = 0;
    int last = 0;
    // For picture 12 in a run of 10 to 20, the frame becomes 12 and the range 10 to 20. A lone
    // picture leaves the frame and range fields untouched.
    if (IsNumberedSequence(found, &first, &last)) {
      m_frameNumber.SetValue(CQvVukVariant(ZVKTrailingNumber(found)));
      m_firstFrame.SetValue(CQvVukVariant(first));
      m_lastFrame.SetValue(CQvVukVariant(last));
    }
  }
  m_videoFile.SetValue(CQvVukVariant(file), context);
  ZVKPumpPaintMessages();
  return true;
}

CString CMarloVideoTexture::FrameImageFile() const { return FrameImageFileOf(FoundFile(), false); }

// The kind of file is judged from the stored text, while the content is read from the found path.
CString CMarloVideoTexture::FrameImageFileOf(const CString& found, bool wholePath) const {
  const CString text = m_videoFile.AsString();
  if (IsVideoFile(text)) {
    CQvVukTextureCache cache;
    // The write time is part of the key, so an edited video is looked up under a new key and its
    // frames are extracted again.
    cache.Open(FrameCacheKeyOf(found), CSize(0, 0));
    if (!cache.HasTexture()) {
      if (found.IsEmpty()) return CString();
      CPXMWrapper pxm;
      COrvexUiDib bitmap;
      if (!pxm.ReadImage(found, m_frameNumber.AsInteger(), bitmap)) return CString();
      // A frame that could not be kept is not shown: there is no file to read it from.
      if (!cache.AddBitmap(bitmap)) return CString();
    }
    return cache.FileName();
  }
  if (ZVKQvIsSupportedImageFile(text)) {
    if (!found.IsEmpty() && IsNumberedSequence(found)) {
      CZVKString member;
      // A frame number without a file falls through to the chosen picture: frame 25 of a run from
      // 10 to 20 shows the picture named in the field.
      if (ZVKNumberedFileSequence(found).GetExistingFileName(m_frameNumber.AsInteger(), member)) {
        return member.AsWide();
      }
    }
    // The evaluator opens the file directly and needs the found path. FrameImageFile answers the
    // text instead, which its caller has to search for, as the section's ShowFile does.
    return wholePath ? found : text;
  }
  return CString();
}

// ---- The evaluator

CMarloVideoTexture::Evaluator::Evaluator(const CMarloVideoTexture& texture)
    : m_last(texture.m_lastFramePicture),
      m_transparent(texture.m_hasTransparentColor.AsBool()),
      m_transparentColor(texture.m_transparentColor.AsColor()),
      m_tolerance(texture.m_transparentColorSensitivity.AsDouble()),
      m_adjuster(texture.NewColorAdjuster()),
      m_transform(texture.LocalMappingTransform()),
      m_identity(m_transform.IsIdentity()) {
  // Found now, on the thread that owns the document, with one lookup of the
  // video or picture; read on first use.
  m_frameImageFile = texture.FrameImageFileOf(texture.FoundFile(), true);
}

// The adjuster is owned here and may be null, which delete accepts. The pictures are released
// through their shared pointers.
CMarloVideoTexture::Evaluator::~Evaluator() { delete m_adjuster; }

namespace {

// Repacks one to four interleaved channels into one DWORD a pixel. An unreadable file, an empty
// picture and an unexpected channel count all answer null, so the caller has one case to handle.
std::shared_ptr<const CMarloVideoTexture::FramePicture> DecodeFramePicture(const CString& file) {
  orvex::DecodedImage image;
  if (!orvex::ReadImageFile(CZVKString(file).AsNarrow(), image, nullptr) || image.width <= 0 ||
      image.height <= 0 || image.channels < 1 || image.channels > 4) {
    return nullptr;
  }
  auto picture = std::make_shared<CMarloVideoTexture::FramePicture>();
  // Widened before the multiplication: 60000 by 60000 pixels would overflow an int.
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  picture->pixels.resize(count);
  const int channels = image.channels;
  // Grey pictures (with or without alpha) give their grey on all three.
  const int green = channels < 3 ? 0 : 1;
  const int blue = channels < 3 ? 0 : 2;
  const unsigned char* in = image.pixels.data();
  for (std::size_t i = 0; i < count; ++i, in += channels) {
    // Red goes into the low byte: red 0x10, green 0x20, blue 0x30 give 0xFF302010, and grey 0x80
    // gives 0xFF808080. The file's own alpha is dropped, as the top byte is constant.
    picture->pixels[i] = 0xFF000000u | static_cast<DWORD>(in[blue]) << 16 |
                         static_cast<DWORD>(in[green]) << 8 | in[0];
  }
  picture->width = image.width;
  picture->height = image.height;
  return picture;
}

}  // namespace

// Threads that arrive together queue on m_lock, and the second test of m_loaded stops those that
// waited from loading again. A failed read also counts as loaded, so an evaluator tries a bad file
// once and then answers no colour.
void CMarloVideoTexture::Evaluator::LoadOnce() {
  CSingleLock lock(&m_lock, TRUE);
  if (m_loaded.load(std::memory_order_relaxed)) return;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!m_frameImageFile.IsEmpty() &&
      GetFileAttributesExW(m_frameImageFile, GetFileExInfoStandard, &data)) {
    const std::uint64_t size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    // Taken after the evaluator's own lock; keep that order. It is held through the decoding, so
    // another evaluator of the same texture waits and then reuses the picture instead of decoding
    // it too.
    std::lock_guard<std::mutex> last(m_last->lock);
    if (m_last->picture != nullptr && m_last->file == m_frameImageFile &&
        m_last->writeTime.dwLowDateTime == data.ftLastWriteTime.dwLowDateTime &&
        m_last->writeTime.dwHighDateTime == data.ftLastWriteTime.dwHighDateTime &&
        m_last->size == size) {
      m_picture = m_last->picture;
    } else {
      // May be null, and is recorded all the same. The null test above makes the next evaluator
      // try the file again.
      m_picture = DecodeFramePicture(m_frameImageFile);
      m_last->file = m_frameImageFile;
      m_last->writeTime = data.ftLastWriteTime;
      m_last->size = size;
      m_last->picture = m_picture;
    }
  }
  if (m_picture != nullptr) {
    // Points into the vector that m_picture keeps alive, so the two must be changed together.
    m_pixels = m_picture->pixels.data();
    m_width = m_picture->width;
    m_height = m_picture->height;
  }
  // Pairs with the acquire loads in GetColor and GetColors: a thread that sees true also sees the
  // pixels and sizes set above. Storing it earlier would let a thread sample a half-set picture.
  m_loaded.store(true, std::memory_order_release);
}

inline std::ptrdiff_t CMarloVideoTexture::Evaluator::PixelAt(const XG_3dPoint& uvw) const {
  double x = uvw.x;
  double y = uvw.y;
  if (!m_identity) {
    const XG_3dPoint point = m_transform * uvw;
    x = point.x;
    y = point.y;
  }
  // The picture repeats; an infinite or NaN coordinate has no colour, and
  // rounding just below a whole number stays inside the picture. Most
  // coordinates lie inside the picture already and keep their value.
  const double u = x >= 0.0 && x < 1.0 ? x : x - std::floor(x);
  const double v = y >= 0.0 && y < 1.0 ? y : y - std::floor(y);
  // NaN fails every comparison, so the negated form catches it where "u < 0.0" would let it
  // through. An infinite coordinate has become NaN by the subtraction of its own floor.
  if (!(u >= 0.0) || !(v >= 0.0)) return -1;
  // In a picture 4 pixels wide, x = -0.25 gives u = 0.75 and column 3. x = -1e-20 rounds to u =
  // 1.0 and column 4, which the minimum brings back to 3.
  const int column = std::min(static_cast<int>(m_width * u), m_width - 1);
  const int row = std::min(static_cast<int>(m_height * v), m_height - 1);
  return static_cast<std::ptrdiff_t>(row) * m_width + column;
}

// The match is made before the adjustment, so the transparent colour and its tolerance refer to
// the picture's own colours, whatever the adjuster does afterwards.
inline void CMarloVideoTexture::Evaluator::ColorOf(DWORD pixel, CQvVukColor& color) const {
  CQvVukColor sampled(pixel);
  if (m_transparent && sampled.IsEqualWithinTolerance(m_transparentColor, m_tolerance)) {
    sampled.SetAlpha(0.0f);
  }
  if (m_adjuster != nullptr) m_adjuster->Adjust(sampled);
  color = sampled;
}

bool CMarloVideoTexture::Evaluator::GetColor(const XG_3dPoint& uvw, CQvVukColor& color) {
  if (!m_loaded.load(std::memory_order_acquire)) LoadOnce();
  if (m_pixels == nullptr) return false;
  const std::ptrdiff_t pixel = PixelAt(uvw);
  // On false the caller's colour is left as it was.
  if (pixel < 0) return false;
  ColorOf(m_pixels[pixel], color);
  return true;
}

void CMarloVideoTexture::Evaluator::GetColors(int count, const XG_3dPoint* uvw,
                                              CQvVukColor* colors, bool* has) {
  if (!m_loaded.load(std::memory_order_acquire)) LoadOnce();
  if (m_pixels == nullptr) {
    // The colours stay unwritten; has tells the caller which entries to use.
    std::fill_n(has, count, false);
    return;
  }
  // The pixels of a piece are found first and read after: reads that do not
  // wait on each other's arithmetic are in flight together.
  constexpr int kPiece = 128;
  // A fixed buffer on the stack, so no call allocates. A count of 300 runs as pieces of 128, 128
  // and 44.
  std::ptrdiff_t pixels[kPiece];
  for (int start = 0; start < count; start += kPiece) {
    const int n = std::min(kPiece, count - start);
    for (int i = 0; i < n; ++i) pixels[i] = PixelAt(uvw[start + i]);
    // A local copy of the pointer, so that writes through colors and has do not force the member
    // to be read again for each pixel.
    const DWORD* const picture = m_pixels;
    for (int i = 0; i < n; ++i) {
      const std::ptrdiff_t pixel = pixels[i];
      has[start + i] = pixel >= 0;
      if (pixel >= 0) ColorOf(picture[pixel], colors[start + i]);
    }
  }
}

// ---- The factory

GUID CMarloVideoTextureFactory::ContentTypeId() const { return CMarloVideoTexture::kTypeId; }

CQvVukTexture* CMarloVideoTextureFactory::NewTexture() const { return new CMarloVideoTexture(); }
