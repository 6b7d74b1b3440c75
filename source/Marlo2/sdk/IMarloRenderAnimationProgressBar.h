#pragma once

// What a caller of CMarloDocument::Render implements to follow a render and
// to cancel it. The caller owns the object; the render only calls it, from
// the host's user-interface thread, during the one Render call. The order of
// the operations is the interface's binary layout: only add at the end.

#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloRenderAnimationProgressBar {
 public:
  IMarloRenderAnimationProgressBar() {}
  IMarloRenderAnimationProgressBar(const IMarloRenderAnimationProgressBar&) {}
  IMarloRenderAnimationProgressBar& operator=(const IMarloRenderAnimationProgressBar&) {
    return *this;
  }
  // Never called by the render.
  virtual ~IMarloRenderAnimationProgressBar() {}

  // Once, before the first frame, with the number of frames to be rendered.
  virtual void Start(int frameCount) = 0;
  // Once, after every frame was produced and the document was restored.
  virtual void RenderFinished() = 0;
  // Once, after a cancel or a failure, when the document was restored.
  virtual void RenderCanceled() = 0;
  // For every selected frame before its files are looked at. The frame
  // number counts from 1; the path is valid during the call only.
  virtual void FrameStarted(int frame, const wchar_t* imageFile, double tick) = 0;
  // After the frame's image was written, or when it was skipped because its
  // image or lock file exists.
  virtual void FrameFinished(int frame, const wchar_t* imageFile, double tick) = 0;
  // Asked before every frame index, selected or not; true ends the render.
  virtual bool IsCanceled() = 0;
  // Extension hook; the render never calls it.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
