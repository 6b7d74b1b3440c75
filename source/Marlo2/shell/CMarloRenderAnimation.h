#pragma once

// Renders the active animation of the active document to a numbered series
// of image files, one per frame, and on request starts the video encoder on
// them. One object serves one call of CMarloDocument::Render, on the host's
// user-interface thread.
//
// Frames come from capturing the target view or from the host's renderer,
// both run as host command scripts. Several hosts may render into one
// folder: with overwrite_files off, a frame whose image or lock file
// ("<name>.lck") exists is left to whoever made it.
//
// The settings (the document's IMarloAnimationProperties) are read by Run,
// RenderFrames and StartVideoEncoder when they start; FrameCount,
// IsFrameSelected and FrameName answer from the settings read last.
//
// Before the first frame the render is refused (a line naming the setting
// on the command line, then the cancel path) when a setting fails the checks
// of shared/MarloRenderChecks.h: a double quote, a control character or a
// wildcard in output_path or filename, a path separator in filename, an
// output_path that does not start at the root, an image type other than BMP,
// JPG, TIF, TGA or PNG, or a frame side outside 1 ... kMarloLargestFrameSide.

#include <windows.h>

#include <XG_SimpleArray.h>

#include <utility>
#include <vector>

#include "CZVKString.h"

namespace Marlo2SDK {
class IMarloAnimationProperties;
class IMarloRenderAnimationProgressBar;
}  // namespace Marlo2SDK

class CMarloRenderAnimation {
 public:
  CMarloRenderAnimation() = default;
  virtual ~CMarloRenderAnimation() = default;
  CMarloRenderAnimation(const CMarloRenderAnimation&) = delete;
  CMarloRenderAnimation& operator=(const CMarloRenderAnimation&) = delete;

  // The whole render: frames, then the encoder when create_video is set. A
  // render whose frames were all made says how many it wrote where, on the
  // command line; a video made says its path (StartVideoEncoder). The
  // document's render settings, undo recording, modified mark and current
  // tick are restored on every path that reaches the frame loop. True when
  // every frame was produced and, with create_video, the video was made.
  // False at once, with no event and no progress call, without an active
  // document. progress may be null.
  bool Run(Marlo2SDK::IMarloRenderAnimationProgressBar* progress);
  // The frame loop alone; true when it ran to its end, false on cancel,
  // refusal or a frame that could not be written.
  bool RenderFrames(Marlo2SDK::IMarloRenderAnimationProgressBar* progress);

  // frame_choice 1: every index; 2: the inclusive range; 3: the indices of
  // the parsed frame list; any other choice: none.
  bool IsFrameSelected(int index) const;
  // The number of frames the progress interface is told of: the range's
  // length, the list's size, or frames_to_render (minus 1 when looping).
  int FrameCount() const;
  // "<filename>_<number>", number = index + frame_suffix zero-padded to the
  // digits of count + frame_suffix (a negative number gets all those zeros
  // before its sign).
  CZVKString FrameName(int index, int count) const;

  // Makes the video of the frames the loop selects (those of the animation,
  // of the range within it, or of the list) with quellmux of the install
  // folder, and waits for it, serving the thread's messages meanwhile. The
  // encoder gets the first frame's image, the video's path, the rate, the
  // numbers of the first and the last frame, " /d" or " /xxx", " /c" when
  // the application settings close it, and " /f:" with the frames' numbers
  // (runs "a..b") when they have gaps. True when the encoder wrote the
  // video. Otherwise false, with a line on the command line naming why: no
  // frame selected, settings refused (see above), the encoder not started
  // (the line names the program and the reason the start gave) or ending
  // with a failure (its own message is on standard error).
  bool StartVideoEncoder();
  // Whether the last StartVideoEncoder of any render in this process made
  // its video; false before the first and from the start of each Run.
  // Listeners of OnEncodingFinished ask it.
  static bool LastVideoWasMade();

 private:
  struct Settings {
    double currentTick = 0.0;
    GUID targetView{};
    GUID renderer{};
    CZVKString frameSelection;
    CZVKString outputPath;
    CZVKString filename;
    CZVKString imageType;
    int captureDelay = 0;
    bool loopable = false;
    int framesToRender = 0;
    int startTick = 0;
    int stopTick = 0;
    bool overwriteFiles = false;
    int height = 0;
    int width = 0;
    int frameChoice = 0;
    int rangeFrom = 0;
    int rangeTo = 0;
    int frameSuffix = 0;
    bool createVideo = false;
    int videoType = 0;
    int framesPerSecond = 0;
    bool deleteFrames = false;
  };

  // From a temporary document handle; false without an active document.
  bool ReadSettings(bool parseFrameList);
  void ReadSettings(Marlo2SDK::IMarloAnimationProperties& properties);
  // frames_to_render, minus 1 when looping.
  int AnimationFrameCount() const;
  // "<output_path>/<name>.<extension>"
  CZVKString PathOf(const CZVKString& name, const wchar_t* extension) const;
  CZVKString VideoPath() const;
  // Whether a setting cannot be used as it stands (MarloRefusedRenderSetting);
  // when one cannot, the line naming it is on the command line.
  bool RefusesSettings() const;
  // The indices of the frames selected within the animation, as rising runs
  // of first and last index.
  std::vector<std::pair<int, int>> SelectedRuns() const;

  Settings m_settings;
  // The frame list's indices, filled at the start of the frame loop and of
  // StartVideoEncoder.
  XG_SimpleArray<int> m_selectedFrames;
  // The images the last frame loop wrote (frames left to other hosts do not
  // count).
  int m_framesWritten = 0;
};

// The video file's extension of a video type: 1 "MPG", 2 "WMV", 3 "OGV",
// 4 "MP4", anything else "AVI".
const wchar_t* VideoExtension(int videoType);

// Serves the thread's pending window messages, at most 50, then sleeps 2 ms,
// so that the host stays responsive between frames.
void PumpMessages();
