#pragma once

// The render kit's "marlo-video-texture": one frame of a video file, or one
// picture of a numbered picture sequence, mapped onto surfaces like a picture
// texture. The frame-number field chooses the frame and is animated like any
// content field. Video frames are taken out once through the image and video
// library (CPXMWrapper) and kept in the kit's texture cache; a transparent
// colour can let what lies behind show.

#include <CQvVukContentField.h>
#include <CQvVukTexture.h>
#include <CQvVukTextureEvaluator.h>
#include <IAutoUIExtraRequirements.h>
#include <afx.h>
#include <mfc/CCriticalSection.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CMarloVideoTexture : public CQvVukTexture, public IAutoUIExtraRequirements {
 public:
  // {42AFFE8F-2762-477A-801C-891CCFA5CC95}
  static const GUID kTypeId;
  static constexpr const wchar_t* kInternalName = L"marlo-video-texture";
  static constexpr UINT kTypeNameText = 3601;
  static constexpr UINT kDescriptionText = 3602;
  // The first link of the frame cache's key chain.
  static constexpr std::uint32_t kCacheKeySeed = 0x1234;

  // Field names (internal).
  static constexpr const wchar_t* kVideoFileField = L"video-filename";
  static constexpr const wchar_t* kFrameNumberField = L"frame-number";
  static constexpr const wchar_t* kTransparentColorField = L"transparent-color";
  static constexpr const wchar_t* kSensitivityField = L"transparent-color-sensitivity";
  static constexpr const wchar_t* kHasTransparentColorField = L"has-transparent-color";
  static constexpr const wchar_t* kFirstFrameField = L"first-frame";
  static constexpr const wchar_t* kLastFrameField = L"last-frame";

  // A frame picture as evaluators sample it: top-down rows of 0xFFBBGGRR.
  struct FramePicture {
    std::vector<DWORD> pixels;
    int width = 0;
    int height = 0;
  };
  // The last frame picture read, kept per texture so the next render of the
  // same file (by name, write time and size) reads and decodes nothing;
  // evaluators share the picture read-only.
  struct LastFramePicture {
    std::mutex lock;
    CString file;
    FILETIME writeTime{};
    std::uint64_t size = 0;
    std::shared_ptr<const FramePicture> picture;
  };

  // One render's view of the texture: the frame picture is read on the first
  // colour request (under the evaluator's lock) and only read after that, so
  // render threads may ask at once.
  class Evaluator : public CQvVukTextureEvaluator {
   public:
    explicit Evaluator(const CMarloVideoTexture& texture);
    ~Evaluator() override;

    // The frame picture's colour at transform × uvw, the picture repeating
    // in u and v, row 0 at v = 0 the picture's top row. False without a
    // picture and for a coordinate that is not a finite number.
    bool GetColor(const XG_3dPoint& uvw, CQvVukColor& color) override;
    // The same for each point, without a call per point.
    void GetColors(int count, const XG_3dPoint* uvw, CQvVukColor* colors, bool* has) override;

    const CString& FrameImageFileName() const { return m_frameImageFile; }

   private:
    void LoadOnce();
    // Once the picture is loaded: the index of the pixel at uvw, -1 for none,
    // and the colour GetColor answers for a pixel.
    std::ptrdiff_t PixelAt(const XG_3dPoint& uvw) const;
    void ColorOf(DWORD pixel, CQvVukColor& color) const;

    // Null until loaded (and when the picture could not be read).
    std::shared_ptr<const FramePicture> m_picture;
    const DWORD* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<LastFramePicture> m_last;
    CString m_frameImageFile;
    bool m_transparent = false;
    CQvVukColor m_transparentColor;
    double m_tolerance = 0.0;
    std::atomic<bool> m_loaded{false};
    CCriticalSection m_lock;
    CQvVukColorAdjuster* m_adjuster = nullptr;
    XG_Xform m_transform;
    // Decided once: most mappings leave the coordinates as they are.
    bool m_identity = false;
  };

  CMarloVideoTexture();
  ~CMarloVideoTexture() override;

  // ---- Render kit identity and operations
  void* EVF(const wchar_t* function, void* data) override;
  GUID PlugInId() const override;
  CString InternalName() const override;
  CString TypeName() const override;
  CString TypeDescription() const override;
  // The kit's texture flags without bit 0, with 0x80 and 0x200.
  unsigned int BitFlags() const override;
  // "image-based".
  CString Category() const override;
  // The video file's time hash XOR the content's checksum: a file changed on
  // disk changes it.
  DWORD RenderCRC() const override;
  // The "video-filename" text.
  CString Filename() const override;
  // The video texture section first, then the kit's own sections.
  void AddUISections(IQvVukAutomaticUI& ui) override;
  CQvVukTextureEvaluator* NewTextureEvaluator() const override;

  // ---- IAutoUIExtraRequirements: the texture adds no requirements of its own.
  bool GetExtraRequirementParameter(const wchar_t* parameterName, const wchar_t* requirement,
                                    CQvVukVariant& value) override;
  bool SetExtraRequirementParameter(const wchar_t* parameterName, const wchar_t* requirement,
                                    const CQvVukVariant& value, int setContext) override;

  // ---- The texture's own
  // Looks the file up (QvVukFindFile); when it is found: a video sets the
  // frame range 0 .. count − 1 from its frame count and brings the frame
  // number down into it, a member of a numbered picture sequence sets the
  // frame number to its own number and the range to the run of existing
  // members; then "video-filename" takes the text as given, with the context,
  // and pending paints are dispatched. False (nothing changes) when the file
  // is not found.
  bool SetVideoFile(const wchar_t* file, eChangeContext context);
  // The picture file holding the current frame: for a video, the cache file
  // of the frame (taken out of the video first when the cache lacks it); for
  // a picture, the sequence's member of the frame number when it exists, else
  // the picture itself. Empty for anything else and when a frame cannot be
  // taken out.
  CString FrameImageFile() const;

  // Whether the path's extension is AVI, MPG, MPEG, WMV or OGV, in any case.
  static bool IsVideoFile(const wchar_t* path);
  // Whether the picture belongs to a numbered sequence: its name ends in a
  // number and the file of a neighbouring number (one less or one more)
  // exists; a lone picture whose name ends in digits is no sequence. first
  // and last (when given) receive the run of existing numbers around its own.
  static bool IsNumberedSequence(const wchar_t* path, int* first = nullptr,
                                 int* last = nullptr);
  // The video file found from "video-filename" (empty when not found).
  CString FoundFile() const;
  // High XOR low half of the found file's last-write time; 0 when the text is
  // empty or the file is not found.
  DWORD FileTimeHash() const;
  // The cache key of the current frame: CRC-32 from the seed over the found
  // path's UTF-8 bytes, the file-time hash and the frame number.
  DWORD FrameCacheKey() const;

  // The fields, in this order.
  CQvVukContentField m_videoFile;
  CQvVukContentField m_frameNumber;
  CQvVukContentField m_transparentColor;
  CQvVukContentField m_transparentColorSensitivity;
  CQvVukContentField m_hasTransparentColor;
  CQvVukContentField m_firstFrame;
  CQvVukContentField m_lastFrame;

 private:
  // FrameImageFile and FrameCacheKey from the file found from "video-filename"
  // (FoundFile), so that one lookup serves both. wholePath: a picture that is
  // no member of a sequence answers the found path instead of the text.
  CString FrameImageFileOf(const CString& found, bool wholePath) const;
  DWORD FrameCacheKeyOf(const CString& found) const;

  // The last "OnFieldChanged" named the frame number.
  bool m_frameNumberChanged = false;
  std::shared_ptr<LastFramePicture> m_lastFramePicture = std::make_shared<LastFramePicture>();
};

// Makes video textures for the kit (registered by the UI plug-in's render-kit plug-in).
class CMarloVideoTextureFactory : public CQvVukTextureFactory {
 public:
  GUID ContentTypeId() const override;
  CQvVukTexture* NewTexture() const override;
};
