#include "shell/CMarloRenderAnimation.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <XG_UUID.h>
#include <XG_kmfRenderSettings.h>
#include <win32/Shell.h>

#include <algorithm>
#include <cstdint>

#include "CMarloDocument.h"
#include "CMarloApp.h"
#include "IMarloAnimationProperties.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloRenderAnimationProgressBar.h"
#include "ZVKFiles.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloRenderChecks.h"
#include "base/LocalizedStrings.h"
#include "core/ZVKFileDelete.h"
#include "shell/CMarloDisplayConduit.h"

namespace {

using Marlo2SDK::IMarloRenderAnimationProgressBar;

constexpr int kFrameUndoText = 2500;
constexpr int kCanceledText = 2501;
constexpr int kFrameNotWrittenText = 2502;
// Settings refused before the first frame.
constexpr int kUnsafeFilenameText = 2503;
constexpr int kUnsafeOutputPathText = 2504;
constexpr int kUnknownImageTypeText = 2505;
// Why the video was not made.
constexpr int kNoFrameForVideoText = 2506;
constexpr int kEncoderNotStartedText = 2507;
constexpr int kEncoderFailedText = 2508;
constexpr int kEncoderRefusedText = 2509;
constexpr int kEncoderEndedText = 2510;
// Why the encoder did not start, one text for each reason the start reports.
constexpr int kNoSuchFileText = 2511;
constexpr int kFolderOnPathText = 2512;
constexpr int kPermissionDeniedText = 2513;
constexpr int kNoMemoryText = 2514;
constexpr int kFileBeingWrittenText = 2515;
constexpr int kOtherStartErrorText = 2516;
constexpr int kRelativeOutputPathText = 2517;
constexpr int kFrameSizeText = 2518;
// What was made.
constexpr int kFramesWrittenText = 2519;
constexpr int kVideoMadeText = 2520;

// quellmux's exit statuses.
constexpr DWORD kEncoderWrote = 0;
constexpr DWORD kEncoderFailed = 1;
constexpr DWORD kEncoderRefused = 2;
// How long each wait for the encoder lasts before the thread's messages are
// served again.
constexpr DWORD kEncoderWaitMs = 50;

constexpr int kMostMessagesPerPump = 50;
constexpr DWORD kPumpPauseMs = 2;

bool g_lastVideoWasMade = false;

// digits(0) is 1; a negative value has none, so its padding fills the whole
// width.
int Digits(long long value) {
  if (value < 0) return 0;
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

CZVKString Text(int id) { return LocalizedStrings().LookupString(id); }

void PrintLine(int id) {
  COrvexApp& app = OrvexApp();
  app.Print(Text(id).AsWide());
  app.Print(L"\n");
}

// A text about the video, filled with the video's path and what the text
// names after it, on its own line.
template <class... Values>
void PrintVideoLine(int id, const CZVKString& video, Values... values) {
  CZVKString line;
  line.Format(Text(id).AsWide(), video.AsWide(), values...);
  COrvexApp& app = OrvexApp();
  app.Print(line.AsWide());
  app.Print(L"\n");
}

// The reason a failed start reports as its last error, in words.
CZVKString StartFailureReason(DWORD error) {
  switch (error) {
    case SE_ERR_FNF:
      return Text(kNoSuchFileText);
    case SE_ERR_PNF:
      return Text(kFolderOnPathText);
    case SE_ERR_ACCESSDENIED:
      return Text(kPermissionDeniedText);
    case SE_ERR_OOM:
      return Text(kNoMemoryText);
    case SE_ERR_SHARE:
      return Text(kFileBeingWrittenText);
    default: {
      CZVKString reason;
      reason.Format(Text(kOtherStartErrorText).AsWide(), static_cast<unsigned long>(error));
      return reason;
    }
  }
}

// The C runtime's rules for splitting a command line, inverted: the argument
// comes out of the split whole, whatever blanks, backslashes or quotes it
// holds.
CZVKString QuotedArgument(const wchar_t* argument) {
  CZVKString quoted(L'"');
  int backslashes = 0;
  for (const wchar_t* c = argument; *c != 0; ++c) {
    if (*c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    const int repeat = *c == L'"' ? 2 * backslashes + 1 : backslashes;
    for (int i = 0; i < repeat; ++i) quoted += L'\\';
    quoted += *c;
    backslashes = 0;
  }
  // Backslashes before the closing quote are doubled so it stays a quote.
  for (int i = 0; i < 2 * backslashes; ++i) quoted += L'\\';
  quoted += L'"';
  return quoted;
}

void DeleteIfExists(const CZVKString& path) {
  if (ZVKFileExists(path.AsWide())) ZVKDeleteFile(path.AsWide(), OrvexApp().MainWnd());
}

// Empty; a lock that cannot be made is no reason to stop.
void CreateLockFile(const CZVKString& path) {
  HANDLE file = CreateFileW(path.AsWide(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void SetTickAndRefresh(double tick) {
  Marlo2SDK::CMarloDocument document;
  document.DocumentProperties()->SetCurrentTickAsDouble(tick);
  document.RefreshScene();
}

}  // namespace

bool CMarloRenderAnimation::LastVideoWasMade() { return g_lastVideoWasMade; }

bool CMarloRenderAnimation::ReadSettings(bool parseFrameList) {
  if (OrvexApp().ActiveDoc() == nullptr) return false;
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
  m_settings.currentTick = properties->CurrentTickAsDouble();
  Marlo2SDK::IMarloAnimationProperties& animation = *properties->AnimationProperties();
  ReadSettings(animation);
  if (parseFrameList) {
    m_selectedFrames.Empty();
    // A list that does not parse keeps what the parser took before the
    // error.
    (void)animation.ParseFrameSelection(m_settings.frameSelection.AsWide(), m_selectedFrames);
  }
  return true;
}

void CMarloRenderAnimation::ReadSettings(Marlo2SDK::IMarloAnimationProperties& p) {
  Settings& s = m_settings;
  s.targetView = p.TargetView();
  s.renderer = p.Renderer();
  s.frameSelection = p.FrameSelection().Array();
  s.outputPath = p.OutputPath().Array();
  s.filename = p.Filename().Array();
  s.imageType = p.ImageTypeString().Array();
  s.captureDelay = p.CaptureDelay();
  s.loopable = p.Loopable();
  s.framesToRender = p.FramesToRender();
  s.startTick = p.StartTick();
  s.stopTick = p.StopTick();
  s.overwriteFiles = p.OverwriteFiles();
  s.height = p.Height();
  s.width = p.Width();
  s.frameChoice = p.FrameChoice();
  p.FrameRange(s.rangeFrom, s.rangeTo);
  s.frameSuffix = p.FrameSuffix();
  s.createVideo = p.CreateVideo();
  s.videoType = p.VideoType();
  s.framesPerSecond = p.FramesPerSecond();
  s.deleteFrames = p.DeleteFrames();
}

bool CMarloRenderAnimation::Run(IMarloRenderAnimationProgressBar* progress) {
  g_lastVideoWasMade = false;
  COrvexApp& app = OrvexApp();
  COrvexDoc* doc = app.ActiveDoc();
  if (doc == nullptr || !ReadSettings(false)) return false;
  const unsigned int serial = doc->RuntimeSerialNumber();
  const double tickBefore = m_settings.currentTick;
  // Taken before the render settings change, which marks the document.
  const bool wasModified = doc->IsModified();

  const XG_kmfRenderSettings savedRender = doc->Properties().RenderSettings();
  XG_kmfRenderSettings render = savedRender;
  render.SetCustomImageSize(true);
  // A size that is not positive leaves the document's size.
  render.SetImageSize(m_settings.width, m_settings.height);
  doc->Properties().SetRenderSettings(render);
  // The renderer chosen stays the host's default afterwards.
  if (!XG_UuidIsNil(m_settings.renderer)) app.SetDefaultRenderApp(m_settings.renderer);

  // The core's main display conduit would draw its pivots and paths into
  // every frame: off for the frames, on after them whatever it was before.
  CoreContext().DisplayConduit().Disable();
  doc->Redraw();

  const bool undoWasOn = doc->UndoRecordingIsEnabled();
  doc->EnableUndoRecording(false);

  const bool rendered = RenderFrames(progress);

  CoreContext().DisplayConduit().Enable();
  // A script may have closed the document while the frames were made.
  if (COrvexDoc* same = app.GetDocument(serial)) {
    if (wasModified && !same->IsModified()) same->SetModifiedFlag(true);
    same->EnableUndoRecording(undoWasOn);
    same->Properties().SetRenderSettings(savedRender);
    same->Redraw();
  }

  bool result = false;
  {
    CMarloUndoRecordScope record(kFrameUndoText);
    if (app.ActiveDoc() != nullptr) SetTickAndRefresh(tickBefore);
    // Giving back the settings and the tick changes nothing of the model, so
    // the mark stays as the user left it.
    if (COrvexDoc* same = app.GetDocument(serial)) same->SetModifiedFlag(wasModified);

    CMarloEventMachine& events = CoreContext().EventMachine();
    if (rendered) {
      if (progress != nullptr) progress->RenderFinished();
      events.OnRenderAnimationFinished();
      // A render started from a script ends with no window to look at: the
      // line says what it made and where.
      CZVKString line;
      line.Format(Text(kFramesWrittenText).AsWide(), m_settings.outputPath.AsWide(),
                  m_framesWritten);
      app.Print(line.AsWide());
      app.Print(L"\n");
      result = true;
      if (m_settings.createVideo) {
        events.OnEncodingWillStart();
        result = StartVideoEncoder();
        // Fired whether the video was made or not; its listeners ask
        // LastVideoWasMade.
        events.OnEncodingFinished(VideoPath().AsWide());
      }
    } else {
      if (progress != nullptr) progress->RenderCanceled();
      events.OnRenderAnimationCanceled();
    }
  }
  return result;
}

bool CMarloRenderAnimation::RenderFrames(IMarloRenderAnimationProgressBar* progress) {
  COrvexApp& app = OrvexApp();
  m_framesWritten = 0;
  if (!ReadSettings(true)) return false;
  const Settings& s = m_settings;

  COrvexView* view = !XG_UuidIsNil(s.targetView) ? app.LookupView(s.targetView) : nullptr;
  if (view == nullptr) view = app.ActiveView();
  if (view == nullptr) return false;

  if (RefusesSettings()) return false;

  const DWORD delay = s.captureDelay > 0 ? static_cast<DWORD>(s.captureDelay) * 1000 : 0;
  const bool capture = XG_UuidIsNil(s.renderer);
  const int count = AnimationFrameCount();
  // The divisor is frames_to_render - 1 also when looping; one frame has no
  // step.
  const double step = s.framesToRender > 1 ? (static_cast<double>(s.stopTick) - s.startTick) /
                                                 (static_cast<double>(s.framesToRender) - 1.0)
                                           : 0.0;

  CMarloEventMachine& events = CoreContext().EventMachine();
  events.OnRenderAnimationWillStart();
  if (progress != nullptr) progress->Start(FrameCount());

  CZVKString script;
  double tick = s.startTick;
  for (int k = 0; k < count; ++k, tick += step) {
    if (progress != nullptr && progress->IsCanceled()) {
      PrintLine(kCanceledText);
      return false;
    }
    if (!IsFrameSelected(k)) continue;

    const CZVKString name = FrameName(k, count);
    const CZVKString image = PathOf(name, s.imageType.AsWide());
    const CZVKString lock = PathOf(name, L"lck");
    const int frame = k + 1;
    if (progress != nullptr) progress->FrameStarted(frame, image.AsWide(), tick);

    if (s.overwriteFiles) {
      DeleteIfExists(image);
    } else {
      // Another host renders this frame, or has.
      if (ZVKFileExists(lock.AsWide()) || ZVKFileExists(image.AsWide())) {
        if (progress != nullptr) progress->FrameFinished(frame, image.AsWide(), tick);
        continue;
      }
      CreateLockFile(lock);
      DeleteIfExists(image);
    }

    CMarloUndoRecordScope record(kFrameUndoText);
    SetTickAndRefresh(tick);

    if (ZVKFileExists(image.AsWide())) {
      // The old image could not be removed; the new one could not be told
      // from it.
      app.RunScript(L"!_Cancel", 1);
      app.SetCommandPromptMessage(Text(kFrameNotWrittenText).AsWide());
      DeleteIfExists(lock);
      return false;
    }

    app.SetActiveView(view);
    app.Wait(delay);
    if (capture) {
      script.Format(
          L"-_ViewCaptureToFile \"%S\" _WIDTH=%d _HEIGHT=%d _DRAWGRID=_NO _DrawWorldAxes=_NO "
          L"DrawCPlaneAxes=_NO _ENTER",
          image.AsWide(), s.width, s.height);
      app.RunScript(script.AsWide(), 0);
      app.RunScript(L"_RefreshAllTextures", 0);
    } else if (app.RunScript(L"_Render", 0)) {
      // Unechoed, as the capture's: the frames' inner commands are no
      // person's to read, a few lines for every frame.
      script.Format(L"-_SaveRenderWindowAs \"%S\" ", image.AsWide());
      app.RunScript(script.AsWide(), 0);
      app.RunScript(L"_RefreshAllTextures", 0);
    } else {
      app.RunScript(L"_CloseRenderWindow ", 0);
    }

    if (!ZVKFileExists(image.AsWide())) {
      PrintLine(kFrameNotWrittenText);
      DeleteIfExists(lock);
      return false;
    }
    if (!capture) app.RunScript(L"_CloseRenderWindow ", 0);

    // With overwrite_files on, this is another host's lock, if any.
    DeleteIfExists(lock);
    ++m_framesWritten;
    if (progress != nullptr) progress->FrameFinished(frame, image.AsWide(), tick);
    events.OnAnimationFrameWritten(image.AsWide(), frame, tick);

    // The run marks the document again when it was marked before.
    if (COrvexDoc* active = app.ActiveDoc(); active != nullptr && active->IsModified())
      active->SetModifiedFlag(false);
    PumpMessages();
  }
  return true;
}

bool CMarloRenderAnimation::IsFrameSelected(int index) const {
  switch (m_settings.frameChoice) {
    case 1:
      return true;
    case 2:
      return m_settings.rangeFrom <= index && index <= m_settings.rangeTo;
    case 3:
      for (int i = 0; i < m_selectedFrames.Count(); ++i) {
        if (m_selectedFrames[i] == index) return true;
      }
      return false;
    default:
      return false;
  }
}

int CMarloRenderAnimation::AnimationFrameCount() const {
  return m_settings.loopable ? m_settings.framesToRender - 1 : m_settings.framesToRender;
}

int CMarloRenderAnimation::FrameCount() const {
  switch (m_settings.frameChoice) {
    case 2:
      return m_settings.rangeTo - m_settings.rangeFrom + 1;
    case 3:
      return m_selectedFrames.Count();
    default:
      return AnimationFrameCount();
  }
}

CZVKString CMarloRenderAnimation::FrameName(int index, int count) const {
  // In 64 bits: a suffix from a file may take the sum past an int.
  const long long number = static_cast<long long>(index) + m_settings.frameSuffix;
  const long long end = static_cast<long long>(count) + m_settings.frameSuffix;
  CZVKString name = m_settings.filename;
  name += L'_';
  for (int zeros = Digits(end) - Digits(number); zeros > 0; --zeros) name += L'0';
  CZVKString digits;
  digits.Format(L"%lld", number);
  name += digits;
  return name;
}

CZVKString CMarloRenderAnimation::PathOf(const CZVKString& name, const wchar_t* extension) const {
  CZVKString path = m_settings.outputPath;
  path += L'/';
  path += name;
  path += L'.';
  path += extension;
  return path;
}

CZVKString CMarloRenderAnimation::VideoPath() const {
  return PathOf(m_settings.filename, VideoExtension(m_settings.videoType));
}

bool CMarloRenderAnimation::RefusesSettings() const {
  const Settings& s = m_settings;
  switch (MarloRefusedRenderSetting(s.outputPath.AsWide(), s.filename.AsWide(),
                                    s.imageType.AsWide(), s.width, s.height)) {
    case MarloRenderRefusal::kNone:
      return false;
    case MarloRenderRefusal::kFilename:
      PrintLine(kUnsafeFilenameText);
      return true;
    case MarloRenderRefusal::kOutputPath:
      PrintLine(kUnsafeOutputPathText);
      return true;
    case MarloRenderRefusal::kRelativeOutputPath:
      PrintLine(kRelativeOutputPathText);
      return true;
    case MarloRenderRefusal::kImageType:
      PrintLine(kUnknownImageTypeText);
      return true;
    case MarloRenderRefusal::kFrameSize: {
      CZVKString line;
      line.Format(Text(kFrameSizeText).AsWide(), s.width, s.height, kMarloLargestFrameSide);
      COrvexApp& app = OrvexApp();
      app.Print(line.AsWide());
      app.Print(L"\n");
      return true;
    }
  }
  return true;
}

std::vector<std::pair<int, int>> CMarloRenderAnimation::SelectedRuns() const {
  // The frame loop's own choice, so the video holds exactly what it rendered.
  std::vector<std::pair<int, int>> runs;
  const int count = AnimationFrameCount();
  for (int k = 0; k < count; ++k) {
    if (!IsFrameSelected(k)) continue;
    if (!runs.empty() && runs.back().second == k - 1) {
      runs.back().second = k;
    } else {
      runs.emplace_back(k, k);
    }
  }
  return runs;
}

bool CMarloRenderAnimation::StartVideoEncoder() {
  g_lastVideoWasMade = false;
  // The frame list parsed again: the same settings select the same frames as
  // in the frame loop, also when the encoder is started on its own.
  if (!ReadSettings(true)) return false;
  const Settings& s = m_settings;
  const CZVKString video = VideoPath();
  if (RefusesSettings()) return false;
  const std::vector<std::pair<int, int>> runs = SelectedRuns();
  if (runs.empty()) {
    PrintVideoLine(kNoFrameForVideoText, video);
    return false;
  }
  const int count = AnimationFrameCount();
  const long long suffix = s.frameSuffix;

  const CZVKString firstImage =
      PathOf(FrameName(runs.front().first, count), s.imageType.AsWide());
  CZVKString program(L'"');
  program += MarloInstallPath();  // without its trailing separator
  program += L"/quellmux.exe\"";

  // Each path its own argument, quoted so that the split gives it back
  // whole.
  CZVKString parameters = QuotedArgument(firstImage.AsWide());
  parameters += L' ';
  parameters += QuotedArgument(video.AsWide());
  CZVKString numbers;
  numbers.Format(L" %d %lld %lld", s.framesPerSecond, runs.front().first + suffix,
                 runs.back().second + suffix);
  parameters += numbers;
  parameters += s.deleteFrames ? L" /d" : L" /xxx";
  const Marlo2SDK::IMarloAppSettings* appSettings = Marlo2SDK::MarloApp().AppSettings();
  if (appSettings == nullptr || appSettings->CloseEncoder()) parameters += L" /c";
  // Frames left out between the first and the last are named one by one.
  if (runs.size() > 1) {
    parameters += L" /f:";
    CZVKString run;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].first == runs[i].second) {
        run.Format(i == 0 ? L"%lld" : L",%lld", runs[i].first + suffix);
      } else {
        run.Format(i == 0 ? L"%lld..%lld" : L",%lld..%lld", runs[i].first + suffix,
                   runs[i].second + suffix);
      }
      parameters += run;
    }
  }

  SHELLEXECUTEINFOW start{};
  start.cbSize = sizeof start;
  start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  start.hwnd = OrvexApp().MainWnd();
  start.lpVerb = L"open";
  start.lpFile = program.AsWide();
  start.lpParameters = parameters.AsWide();
  start.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&start) || start.hProcess == nullptr) {
    // Without the reason a missing or unreadable encoder could not be told
    // from any other.
    const CZVKString reason = StartFailureReason(GetLastError());
    PrintVideoLine(kEncoderNotStartedText, video, program.AsWide(), reason.AsWide());
    return false;
  }
  // The host stays responsive while the encoder works.
  DWORD waited = WAIT_TIMEOUT;
  while ((waited = WaitForSingleObject(start.hProcess, kEncoderWaitMs)) == WAIT_TIMEOUT)
    PumpMessages();
  DWORD status = kEncoderFailed;
  if (waited != WAIT_OBJECT_0 || !GetExitCodeProcess(start.hProcess, &status))
    status = kEncoderFailed;
  CloseHandle(start.hProcess);

  switch (status) {
    case kEncoderWrote:
      g_lastVideoWasMade = true;
      PrintVideoLine(kVideoMadeText, video);
      return true;
    case kEncoderFailed:
      PrintVideoLine(kEncoderFailedText, video);
      return false;
    case kEncoderRefused:
      PrintVideoLine(kEncoderRefusedText, video);
      return false;
    default:
      PrintVideoLine(kEncoderEndedText, video, static_cast<unsigned long>(status));
      return false;
  }
}

const wchar_t* VideoExtension(int videoType) {
  switch (videoType) {
    case 1:
      return L"MPG";
    case 2:
      return L"WMV";
    case 3:
      return L"OGV";
    case 4:
      return L"MP4";
    default:
      return L"AVI";
  }
}

void PumpMessages() {
  MSG message;
  for (int i = 0; i < kMostMessagesPerPump && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
       ++i) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  Sleep(kPumpPauseMs);
}
