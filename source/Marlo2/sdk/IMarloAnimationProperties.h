#pragma once

// How the document's animation is rendered to frame files and, optionally, to
// a video: the tick range, the frames to render, the view and renderer, the
// image size, the frame rate, the frame files and the video options. They
// belong to the document's current animation set. The document settings own
// the object; callers never delete it.

#include <windows.h>

#include <XG_SimpleArray.h>
#include <XG_wString.h>

#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloAnimationProperties {
 public:
  IMarloAnimationProperties() {}
  IMarloAnimationProperties(const IMarloAnimationProperties&) {}
  virtual ~IMarloAnimationProperties() {}
  IMarloAnimationProperties& operator=(const IMarloAnimationProperties&) { return *this; }

  virtual int StartTick() const = 0;
  virtual void SetStartTick(int tick) = 0;
  // Unset: the application's animation length in ticks, minus 1.
  virtual int StopTick() const = 0;
  virtual void SetStopTick(int tick) = 0;
  virtual bool Loopable() const = 0;
  virtual void SetLoopable(bool loopable) = 0;
  // The view to render; nil when unset.
  virtual GUID TargetView() const = 0;
  virtual void SetTargetView(const GUID& viewId) = 0;
  // 1 every frame of the range, 2 a sub-range, 3 a frame list; any other
  // value is stored and read as 0.
  virtual int FrameChoice() const = 0;
  virtual void SetFrameChoice(int choice) = 0;
  // The frame list: numbers, commas and dashes.
  virtual XG_wString FrameSelection() const = 0;
  virtual void SetFrameSelection(const XG_wString& selection) = 0;
  // Appends the frames of a list such as "1-5,8" to the array; true only
  // when the whole list is well formed. Frames appended before an error
  // stay.
  virtual bool ParseFrameSelection(const XG_wString& selection,
                                   XG_SimpleArray<int>& frames) const = 0;
  // The sub-range; the end defaults to the frames to render minus 1.
  virtual void FrameRange(int& from, int& to) const = 0;
  virtual void SetFrameRange(int from, int to) = 0;
  // Unset: the host's default renderer.
  virtual GUID Renderer() const = 0;
  virtual void SetRenderer(const GUID& rendererId) = 0;
  // 1 the view's size, 2 a custom size, 3 a standard size; unset, derived
  // from the size and the target view.
  virtual int ResolutionType() const = 0;
  virtual void SetResolutionType(int type) = 0;
  // Unset: the active document's render size; 0 without a document.
  virtual int Height() const = 0;
  virtual void SetHeight(int height) = 0;
  virtual int Width() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int FramesToRender() const = 0;
  virtual void SetFramesToRender(int frames) = 0;
  virtual int FramesPerSecond() const = 0;
  virtual void SetFramesPerSecond(int frames) = 0;
  virtual int LengthInSeconds() const = 0;
  virtual void SetLengthInSeconds(int seconds) = 0;
  // Seconds to wait before each frame is captured.
  virtual int CaptureDelay() const = 0;
  virtual void SetCaptureDelay(int seconds) = 0;
  // The base name of the frame files; unset, the model's file name or a
  // fixed word.
  virtual XG_wString Filename() const = 0;
  virtual void SetFilename(const XG_wString& name) = 0;
  // The folder of the frame files; unset, the model's folder or a folder in
  // the user's documents.
  virtual XG_wString OutputPath() const = 0;
  virtual void SetOutputPath(const XG_wString& path) = 0;
  // "BMP", "JPG", "TIF", "TGA" or "PNG", as stored.
  virtual XG_wString ImageTypeString() const = 0;
  virtual void SetImageTypeString(const XG_wString& type) = 0;
  // The number of the first frame file.
  virtual int FrameSuffix() const = 0;
  virtual void SetFrameSuffix(int suffix) = 0;
  virtual bool OverwriteFiles() const = 0;
  virtual void SetOverwriteFiles(bool overwrite) = 0;
  virtual bool CreateVideo() const = 0;
  virtual void SetCreateVideo(bool create) = 0;
  // 0 "AVI", 1 "MPG", 2 "WMV", 3 "OGV", 4 "MP4".
  virtual int VideoType() const = 0;
  virtual void SetVideoType(int type) = 0;
  // Delete the frame files once the video is made.
  virtual bool DeleteFrames() const = 0;
  virtual void SetDeleteFrames(bool remove) = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
