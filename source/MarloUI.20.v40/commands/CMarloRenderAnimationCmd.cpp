/*
 * Takes a user's or script's render settings into the active document and arms a timer whose tick
 * starts the render. A scripted run passes one document handle through nested option loops. Each
 * group loop copies settings into locals, lets the prompt change those, and writes them back on
 * Enter alone. The handle must end, and so commit, before the timer starts, because the render
 * reads the committed settings. StartRenderTimer and OnRenderTimer share one timer id, which tells
 * a wanted tick from a replaced one.
 */
#include "commands/CMarloRenderAnimationCmd.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexView.h>
#include <OrvexSdk.h>
#include <XG_UUID.h>
#include <mfc/AfxModuleState.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "ZVKFiles.h"
#include "dialogs/CMarloRenderAnimationDlg.h"
#include "module/MarloUIModuleObjects.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloAnimationProperties;

// Texts: prompts and option names (one text serves both where a group has
// both), then the toggle values.
constexpr int kTopPromptText = 5301;
constexpr int kFramesText = 5302;
constexpr int kSizeText = 5303;
constexpr int kFileText = 5304;
constexpr int kStartTickText = 5305;
constexpr int kStopTickText = 5307;
constexpr int kLoopableText = 5309;
constexpr int kUseRendererText = 5330;
constexpr int kWidthText = 5313;
constexpr int kHeightText = 5315;
constexpr int kNumberOfFramesText = 5317;
constexpr int kCreateVideoText = 5319;
constexpr int kVideoTypeText = 5320;
constexpr int kOverwriteFilesText = 5322;
constexpr int kDeleteFramesText = 5323;
constexpr int kInitialFrameSuffixText = 5324;
constexpr int kImageTypeText = 5325;
constexpr int kOutputFolderText = 5326;
constexpr int kOutputFolderPromptText = 5327;
constexpr int kNoSuchFolderText = 5328;
constexpr int kOffText = 5310;
constexpr int kOnText = 5331;
constexpr int kRendererOffText = 5312;
constexpr int kRendererOnText = 5311;

// The start timer as requested; the system may give another id, which is
// the one kept.
constexpr UINT_PTR kRenderTimerRequest = 195520;
constexpr UINT kRenderTimerDelay = 100;

// Where a stored video type has no entry.
constexpr int kShownUnknownVideoType = 2;

// Id of the start still wanted, 0 when there is none. StartRenderTimer sets it, and the matching
// tick clears it.
UINT_PTR g_renderTimer = 0;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

IMarloAnimationProperties& RenderSettings(CMarloDocument& document) {
  return *document.DocumentProperties()->AnimationProperties();
}

// N comes from the table itself, so the list has one entry per table entry in the same order.
// AskScriptedOptions relies on this when it uses the chosen list index directly in
// kRenderImageTypes.
template <std::size_t N>
std::vector<COrvexCommandOptionValue> TypeValues(const wchar_t* const (&types)[N]) {
  std::vector<COrvexCommandOptionValue> values;
  for (const wchar_t* type : types) values.emplace_back(type, type);
  return values;
}

// Matches without regard to case. An unknown or empty text gives 0, so Enter in AskScriptedOptions
// then stores the table's first type in its place.
int ImageTypeIndex(const XG_wString& stored) {
  for (int i = 0; i < kRenderImageTypeCount; ++i) {
    if (CZVKString(stored.Array()).EqualsNoCase(kRenderImageTypes[i])) return i;
  }
  return 0;
}

// Keeps an index that lies inside the table and turns the rest into kShownUnknownVideoType: 0
// stays 0, while -1 or kRenderVideoTypeCount becomes 2. The result is stored again on Enter, so it
// must be a valid entry.
int VideoTypeIndex(int stored) {
  return stored >= 0 && stored < kRenderVideoTypeCount ? stored : kShownUnknownVideoType;
}

// The text asked for with the prompt; empty when none was given.
std::wstring AskText(int promptText) {
  COrvexGetString ask;
  ask.SetCommandPrompt(Text(promptText).AsWide());
  // Escape and a bare Enter both come back as empty text, which AskScriptedOptions takes as a wish
  // to keep the former value.
  return ask.GetString() == COrvexGet::string ? std::wstring(ask.String()) : std::wstring();
}

// An existing folder as the render keeps it: in full (a relative one is
// taken from the current folder, where it was found), without a trailing
// separator.
CZVKString FullFolder(const std::wstring& folder) {
  // The error_code overload reports a failure here instead of throwing, and the text is then used
  // as it was given.
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(folder, error);
  const std::wstring text = error ? folder : full.lexically_normal().wstring();
  return MarloRenderFolderWithoutSeparator(text.c_str());
}

// The toggle of the frame and file groups.
int AddToggle(COrvexGetOption& get, int nameText, bool& value) {
  // The same variable gives the state shown and receives the new one, so it has to outlive the
  // caller's GetOption call.
  return get.AddCommandOptionToggle(CommandOptionName(nameText), CommandOptionValue(kOffText),
                                    CommandOptionValue(kOnText), value, &value);
}

}  // namespace

GUID CMarloRenderAnimationCmd::CommandGuid() {
  // {27DF762B-3D71-487E-961D-2B9E10901F20}
  return {0x27DF762B, 0x3D71, 0x487E, {0x96, 0x1D, 0x2B, 0x9E, 0x10, 0x90, 0x1F, 0x20}};
}

COrvexCommand::result CMarloRenderAnimationCmd::Execute(const COrvexCommandContext& context) {
  if (context.IsInteractive()) {
    // The dialog function returns true when it did not end with OK, so true here means that no
    // render is wanted.
    if (RunRenderAnimationDialog()) return cancel;
  } else {
    // Declared inside this branch so that the handle ends before StartRenderTimer is reached.
    CMarloDocument document;
    const result asked = AskRenderOptions(document);
    if (asked != success) {
      // Must come before the return, since the handle would otherwise commit as it goes. It also
      // drops the values of groups that were already accepted with Enter.
      document.UndoModification();
      return asked;
    }
  }
  // The document handle has committed the settings: the render reads them.
  return StartRenderTimer() ? success : failure;
}

// Each pass builds a fresh prompt, runs the chosen group on the same document handle and asks
// again. Edits from several groups thus gather on one handle and are kept or dropped together by
// Execute.
COrvexCommand::result CMarloRenderAnimationCmd::AskRenderOptions(CMarloDocument& document) {
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kTopPromptText).AsWide());
    // Enter has to count as an answer, because it is the one way out of this loop with success.
    get.AcceptNothing(true);
    const int frames = get.AddCommandOption(CommandOptionName(kFramesText));
    const int size = get.AddCommandOption(CommandOptionName(kSizeText));
    const int file = get.AddCommandOption(CommandOptionName(kFileText));
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) {
      // With no active view the stored target view stays as it is, and the render still goes
      // ahead.
      if (COrvexView* view = OrvexApp().ActiveView()) {
        RenderSettings(document).SetTargetView(view->ActiveViewport().ViewportId());
      }
      return success;
    }
    if (answer != COrvexGet::option) return cancel;
    // The groups' own results only end the group; the top prompt comes again.
    if (get.OptionIndex() == frames) {
      AskFrameOptions(document);
    } else if (get.OptionIndex() == size) {
      AskSizeOptions(document);
    } else if (get.OptionIndex() == file) {
      AskScriptedOptions(document);
    }
  }
}

// The options write into the three locals through pointers. Leaving with anything but Enter
// therefore returns with the settings as they were.
COrvexCommand::result CMarloRenderAnimationCmd::AskFrameOptions(CMarloDocument& document) {
  IMarloAnimationProperties& settings = RenderSettings(document);
  int startTick = settings.StartTick();
  int stopTick = settings.StopTick();
  bool loopable = settings.Loopable();
  // Upper limit for both ticks: an animation that stops at tick 480 takes values from 0 to 480.
  const int lastTick = document.DocumentProperties()->AnimationStopTick();
  // Named strings that outlive the loop, so the pointers from AsWide stay valid while GetOption
  // runs.
  const CZVKString startPrompt = Text(kStartTickText);
  const CZVKString stopPrompt = Text(kStopTickText);
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kFramesText).AsWide());
    get.AcceptNothing(true);
    get.AddCommandOptionInteger(CommandOptionName(kStartTickText), &startTick,
                                startPrompt.AsWide(), 0, lastTick);
    get.AddCommandOptionInteger(CommandOptionName(kStopTickText), &stopTick, stopPrompt.AsWide(),
                                0, lastTick);
    AddToggle(get, kLoopableText, loopable);
    const COrvexGet::result answer = get.GetOption();
    // The chosen option has already written its local, so the next pass only has to show the new
    // value.
    if (answer == COrvexGet::option) continue;
    if (answer != COrvexGet::nothing) return cancel;
    settings.SetStartTick(startTick);
    settings.SetStopTick(stopTick);
    settings.SetLoopable(loopable);
    return success;
  }
}

COrvexCommand::result CMarloRenderAnimationCmd::AskSizeOptions(CMarloDocument& document) {
  IMarloAnimationProperties& settings = RenderSettings(document);
  // The settings hold a renderer id and no flag, so any id but nil shows the toggle as on. Enter
  // then stores the current default renderer, even where another id was stored and the toggle was
  // left alone.
  bool useRenderer = !XG_UuidIsNil(settings.Renderer());
  int width = settings.Width();
  int height = settings.Height();
  int frames = settings.FramesToRender();
  const CZVKString widthPrompt = Text(kWidthText);
  const CZVKString heightPrompt = Text(kHeightText);
  const CZVKString framesPrompt = Text(kNumberOfFramesText);
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kSizeText).AsWide());
    get.AcceptNothing(true);
    get.AddCommandOptionToggle(CommandOptionName(kUseRendererText),
                               CommandOptionValue(kRendererOffText),
                               CommandOptionValue(kRendererOnText), useRenderer, &useRenderer);
    // The lower limits of 1 here and below keep an empty image or a render without frames from
    // being entered.
    get.AddCommandOptionInteger(CommandOptionName(kWidthText), &width, widthPrompt.AsWide(), 1,
                                10000);
    get.AddCommandOptionInteger(CommandOptionName(kHeightText), &height, heightPrompt.AsWide(), 1,
                                10000);
    get.AddCommandOptionInteger(CommandOptionName(kNumberOfFramesText), &frames,
                                framesPrompt.AsWide(), 1, 60000);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::option) continue;
    if (answer != COrvexGet::nothing) return cancel;
    settings.SetWidth(width);
    settings.SetHeight(height);
    settings.SetFramesToRender(frames);
    // The default renderer as it is now; nil is the view capture.
    settings.SetRenderer(useRenderer ? OrvexApp().GetDefaultRenderApp() : GUID{});
    return success;
  }
}

// Toggles, lists and the integer write their locals through pointers, while file name and folder
// are plain options whose text this loop handles itself. The settings are written after the loop,
// which Enter alone reaches.
COrvexCommand::result CMarloRenderAnimationCmd::AskScriptedOptions(CMarloDocument& document) {
  IMarloAnimationProperties& settings = RenderSettings(document);
  XG_wString folder = settings.OutputPath();
  XG_wString name = settings.Filename();
  int imageType = ImageTypeIndex(settings.ImageTypeString());
  int videoType = VideoTypeIndex(settings.VideoType());
  bool createVideo = settings.CreateVideo();
  bool overwriteFiles = settings.OverwriteFiles();
  bool deleteFrames = settings.DeleteFrames();
  int frameSuffix = settings.FrameSuffix();
  // Built once, as the choices stay the same while the loop runs. Only the selected index changes
  // between passes.
  const std::vector<COrvexCommandOptionValue> videoTypes = TypeValues(kRenderVideoTypes);
  const std::vector<COrvexCommandOptionValue> imageTypes = TypeValues(kRenderImageTypes);
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kFileText).AsWide());
    get.AcceptNothing(true);
    AddToggle(get, kCreateVideoText, createVideo);
    get.AddCommandOptionList(CommandOptionName(kVideoTypeText), videoTypes, videoType, &videoType);
    AddToggle(get, kOverwriteFilesText, overwriteFiles);
    AddToggle(get, kDeleteFramesText, deleteFrames);
    get.AddCommandOptionInteger(CommandOptionName(kInitialFrameSuffixText), &frameSuffix, nullptr,
                                0, 10000);
    const int nameOption = get.AddCommandOption(CommandOptionName(kFileText),
                                                COrvexCommandOptionValue(name.Array(), name.Array()));
    get.AddCommandOptionList(CommandOptionName(kImageTypeText), imageTypes, imageType, &imageType);
    const int folderOption = get.AddCommandOption(
        CommandOptionName(kOutputFolderText),
        COrvexCommandOptionValue(folder.Array(), folder.Array()));
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::option) return cancel;

    // "_File=<name>" and "_OutputFolder=<folder>" give the text with the
    // option, as every other option takes its value; without one it is asked.
    std::wstring given = get.String();
    // An option that matches neither index has already stored its value, so the loop just asks
    // again.
    if (get.OptionIndex() == nameOption) {
      if (given.empty()) given = AskText(kFileText);
      // Empty text keeps the former name, so this option can replace a name but not clear it.
      if (!given.empty()) name = given.c_str();
    } else if (get.OptionIndex() == folderOption) {
      if (given.empty()) given = AskText(kOutputFolderPromptText);
      // Leaves before the folder test, so giving no text is not reported as a missing folder.
      if (given.empty()) continue;
      // Only an existing folder replaces the former one. Otherwise a line is printed and the
      // prompt returns with the old folder.
      if (ZVKIsExistingFolder(given.c_str())) {
        folder = FullFolder(given).AsWide();
      } else {
        OrvexApp().Print((Text(kNoSuchFolderText) + L"\n").AsWide());
      }
    }
  }
  settings.SetOutputPath(folder);
  settings.SetFilename(name);
  // The image type is stored as the table's text and the video type as an index, which is why each
  // has its own lookup on the way in.
  settings.SetImageTypeString(kRenderImageTypes[imageType]);
  settings.SetVideoType(videoType);
  settings.SetCreateVideo(createVideo);
  settings.SetOverwriteFiles(overwriteFiles);
  settings.SetDeleteFrames(deleteFrames);
  settings.SetFrameSuffix(frameSuffix);
  return success;
}

bool CMarloRenderAnimationCmd::StartRenderTimer() {
  // A later start replaces a pending one: its timer goes, so one render
  // follows.
  if (g_renderTimer != 0) KillTimer(nullptr, g_renderTimer);
  // A timer without a window ticks through this thread's message loop. SetTimer returns 0 on
  // failure, which also leaves the shared id at its value for no pending start.
  g_renderTimer = SetTimer(nullptr, kRenderTimerRequest, kRenderTimerDelay, &OnRenderTimer);
  return g_renderTimer != 0;
}

UINT_PTR CMarloRenderAnimationCmd::PendingRenderTimer() { return g_renderTimer; }

void CALLBACK OnRenderTimer(HWND, UINT, UINT_PTR timerId, DWORD) {
  // Windows timers repeat until killed, so this comes first and applies to a replaced timer's tick
  // too.
  KillTimer(nullptr, timerId);
  // A tick of a replaced timer that was already on its way renders nothing.
  if (timerId != g_renderTimer) return;
  // Cleared before the render, so a start requested while the render runs keeps its own id.
  g_renderTimer = 0;
  MarloUI().RenderAnimation();
}

bool RunRenderAnimationDialog() {
  // Switches MFC to the plug-in's module until the function returns. It must precede the dialog,
  // whose resources would otherwise be looked up in the host's module.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloRenderAnimationDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
  return dialog.DoModal() != IDOK;
}
