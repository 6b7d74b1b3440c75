/*
 * Fills the animation dialog from the document's settings, keeps its controls consistent while
 * they are edited, and writes them back. OnInitDialog fills the input, output, frames and file
 * groups in that order, because the file group reads controls that the output group has set. An
 * edit handler adjusts the controls that depend on its own and ends in Changed, which lights Apply
 * and reruns the enabling rules. The controls are the working copy: no setting reaches the
 * document until ApplySettings, shared by Apply and Render, has passed its checks. Viewport and
 * renderer entries own heap-allocated ids that OnDestroy frees.
 */
#include "dialogs/CMarloRenderAnimationDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileUtilities.h>
#include <COrvexPlugInManager.h>
#include <COrvexView.h>
#include <IQvVukRenderPlugIn.h>
#include <XG_SimpleArray.h>
#include <XG_UUID.h>
#include <mfc/CWaitCursor.h>

#include <algorithm>
#include <cwchar>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CZVKNumberEdit.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "render/CPXMWrapper.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloRenderChecks.h"
#include "module/MarloUIModuleObjects.h"
#include "shell/CMarloUI.h"

using Marlo2SDK::IMarloAnimationProperties;

namespace {

// Controls.
constexpr UINT kStartTick = 1080;
constexpr UINT kStopTick = 1081;
constexpr UINT kLoopable = 1100;
constexpr UINT kViewports = 1093;
constexpr UINT kRenderers = 1067;
constexpr UINT kFrameDelay = 1113;
constexpr UINT kResolutions = 1069;
constexpr UINT kWidthLabel = 1070;
constexpr UINT kHeightLabel = 1071;
constexpr UINT kWidth = 1072;
constexpr UINT kHeight = 1073;
constexpr UINT kFramesToRender = 1075;
constexpr UINT kLength = 1096;
constexpr UINT kSpeeds = 1076;
constexpr UINT kLeftBracket = 1097;
constexpr UINT kRightBracket = 1098;
constexpr UINT kAllFrames = 14085;
constexpr UINT kRangeFrames = 14086;
constexpr UINT kListFrames = 14087;
constexpr UINT kFirstFrame = 14088;
constexpr UINT kLastFrame = 14089;
constexpr UINT kFrameList = 14090;
constexpr UINT kSameAsModelFile = 1090;
constexpr UINT kOtherFolder = 1091;
constexpr UINT kFolder = 1083;
constexpr UINT kBrowse = 1084;
constexpr UINT kName = 1087;
constexpr UINT kImageTypes = 1085;
constexpr UINT kFrameSuffix = 1105;
constexpr UINT kOverwrite = 1099;
constexpr UINT kCreateVideo = 1086;
constexpr UINT kDeleteFrames = 1104;
constexpr UINT kVideoTypes = 1101;
constexpr UINT kVideoTypeLabel = 1102;
constexpr UINT kCompressionOptions = 1089;
constexpr UINT kCodecLine = 14095;
constexpr UINT kApply = 224;
// Equal to IDOK, so the Enter key's default command arrives at OnRenderAnimation as well: this
// class's message map is searched before those of its bases.
constexpr UINT kRenderAnimation = 1;

// Texts.
constexpr UINT kCaptureRendererText = 5200;
constexpr UINT kTitleText = 5201;
constexpr UINT kUndoText = 5202;
constexpr UINT kCreateFolderText = 5203;
constexpr UINT kFolderFailedText = 5204;
constexpr UINT kMpgRateText = 5205;
constexpr UINT kLittleSpaceText = 5206;
// First of a run of eleven ids, one for each resolution entry: entry i reads text 5207 + i, so
// 5207 to 5217 must stay in the order of kPresets.
constexpr UINT kFirstResolutionText = 5207;
constexpr UINT kAllFramesText = 5220;
constexpr UINT kBadFrameListText = 5221;
constexpr UINT kImageTypeText = 5222;
constexpr UINT kLoadingRendererText = 5223;
constexpr UINT kNoVideoText = 5224;
// First of three ids, 5225 to 5227, in the order of kListedRates.
constexpr UINT kFirstRateText = 5225;
// The settings the render would refuse.
constexpr UINT kRefusedNameText = 5228;
constexpr UINT kRefusedFolderText = 5229;
constexpr UINT kRelativeFolderText = 5230;
constexpr UINT kRefusedImageTypeText = 5231;
constexpr UINT kRefusedFrameSizeText = 5232;

// Resolution entries: 0 the viewport's size, 1 custom, then the presets.
constexpr int kViewportSizeEntry = 0;
constexpr int kCustomEntry = 1;
constexpr int kResolutionEntries = 11;
// Indexed by combo entry, so entry 7 is 1024 x 768. The first two pairs only keep the index
// aligned; the loops and range checks that read this table start after kCustomEntry.
constexpr SIZE kPresets[kResolutionEntries] = {{0, 0},       {0, 0},       {320, 240},  {720, 480},
                                               {720, 576},   {640, 480},   {800, 600},  {1024, 768},
                                               {1280, 1024}, {1600, 1200}, {1920, 1080}};
// Stored resolution types.
constexpr int kViewportSizeType = 1;
constexpr int kCustomType = 2;
// Which preset was chosen is not stored, only that it was one. FillOutputGroup finds the entry
// again by comparing width and height.
constexpr int kPresetType = 3;

// The speed list's entries read as these rates.
constexpr int kListedRates[] = {15, 25, 30};
// Rates at which MPG videos play everywhere.
constexpr int kMpgRates[] = {23, 24, 25, 30, 50, 60};
// Position in the video type combo, which is filled in the order of kRenderVideoTypes. Reordering
// that list would move the rate question in ApplySettings to another type.
constexpr int kMpgEntry = 1;


// Decimal megabytes: 499,999,999 free bytes count as 499 and so fall below the limit of 500.
constexpr ULONGLONG kBytesPerMegabyte = 1000000;
constexpr ULONGLONG kLeastFreeMegabytes = 500;

const wchar_t kHelpTopic[] = L"render_animation.htm#Render_the_Animation";

// A variable and not a constant, because ON_REGISTERED_MESSAGE stores its address in the message
// map.
const UINT g_numberEditChanged = CZVKNumberEdit::ChangedMessage();

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

// The reference is reached through the document object, so each caller keeps its CMarloDocument in
// scope for as long as it uses the settings.
IMarloAnimationProperties& SettingsOf(Marlo2SDK::CMarloDocument& document) {
  return *document.DocumentProperties()->AnimationProperties();
}

bool IsFolder(const wchar_t* path) {
  // A missing path and a path that names a plain file both give false.
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes the folder and every missing folder above it; false when one cannot
// be made or a file stands in the way.
bool CreateFolderWithParents(const CZVKString& folder) {
  const wchar_t* text = folder.AsWide();
  const int length = folder.Length();
  // Walks the text and stops at each separator and at the end, so parents are made before
  // children: C:\a\b is tried as C:, C:\a and C:\a\b. Starting at 1 keeps a leading separator from
  // producing an empty part.
  for (int end = 1; end <= length; ++end) {
    if (end < length && text[end] != L'\\' && text[end] != L'/') continue;
    const CZVKString part(text, end);
    if (IsFolder(part.AsWide())) continue;
    // The second test accepts a folder that something else made between the first test and this
    // call.
    if (!CreateDirectoryW(part.AsWide(), nullptr) && !IsFolder(part.AsWide())) return false;
  }
  return IsFolder(text);
}

bool ContainsNoCase(const std::vector<CZVKString>& list, const wchar_t* text) {
  for (const CZVKString& entry : list) {
    if (entry.EqualsNoCase(text)) return true;
  }
  return false;
}

std::vector<CZVKString> DefaultImageTypes() {
  return std::vector<CZVKString>(std::begin(kRenderImageTypes), std::end(kRenderImageTypes));
}

// The render kit's entry of the renderer; null when it has none.
const CQvVukRenderPlugInInfo* FindRenderer(const std::vector<CQvVukRenderPlugInInfo>& list,
                                           const GUID& id) {
  // The result points into the caller's list and is good only while that list lives unchanged.
  for (const CQvVukRenderPlugInInfo& info : list) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

}  // namespace

// The speed combo is handled on selection and on losing focus, because a typed rate raises no
// selection message. The name, folder and frame list report each keystroke through EN_CHANGE,
// while the number edits share one registered message that OnNumberEditChanged sorts by window.
BEGIN_MESSAGE_MAP(CMarloRenderAnimationDlg, CMarloDialog)
  ON_REGISTERED_MESSAGE(g_numberEditChanged, &CMarloRenderAnimationDlg::OnNumberEditChanged)
  ON_CBN_SELCHANGE(kVideoTypes, &CMarloRenderAnimationDlg::OnVideoTypeChosen)
  ON_CBN_SELCHANGE(kResolutions, &CMarloRenderAnimationDlg::OnResolutionChosen)
  ON_CBN_SELCHANGE(kSpeeds, &CMarloRenderAnimationDlg::OnSpeedChosen)
  ON_CBN_KILLFOCUS(kSpeeds, &CMarloRenderAnimationDlg::OnSpeedChosen)
  ON_CBN_SELCHANGE(kRenderers, &CMarloRenderAnimationDlg::OnRendererChosen)
  ON_CBN_SELCHANGE(kViewports, &CMarloRenderAnimationDlg::OnViewportChosen)
  ON_CBN_SELCHANGE(kImageTypes, &CMarloRenderAnimationDlg::OnChange)
  ON_BN_CLICKED(kOverwrite, &CMarloRenderAnimationDlg::OnChange)
  ON_BN_CLICKED(kLoopable, &CMarloRenderAnimationDlg::OnChange)
  ON_BN_CLICKED(kDeleteFrames, &CMarloRenderAnimationDlg::OnChange)
  ON_BN_CLICKED(kCreateVideo, &CMarloRenderAnimationDlg::OnCreateVideo)
  ON_BN_CLICKED(kSameAsModelFile, &CMarloRenderAnimationDlg::OnSameAsModelFile)
  ON_BN_CLICKED(kOtherFolder, &CMarloRenderAnimationDlg::OnChange)
  ON_BN_CLICKED(kAllFrames, &CMarloRenderAnimationDlg::OnAllFrames)
  ON_BN_CLICKED(kRangeFrames, &CMarloRenderAnimationDlg::OnRangeFrames)
  ON_BN_CLICKED(kListFrames, &CMarloRenderAnimationDlg::OnListFrames)
  ON_BN_CLICKED(kApply, &CMarloRenderAnimationDlg::OnApply)
  ON_BN_CLICKED(kRenderAnimation, &CMarloRenderAnimationDlg::OnRenderAnimation)
  ON_BN_CLICKED(kBrowse, &CMarloRenderAnimationDlg::OnBrowse)
  ON_BN_CLICKED(kCompressionOptions, &CMarloRenderAnimationDlg::OnCompressionOptions)
  ON_EN_CHANGE(kFolder, &CMarloRenderAnimationDlg::OnChange)
  ON_EN_CHANGE(kName, &CMarloRenderAnimationDlg::OnChange)
  ON_EN_CHANGE(kFrameList, &CMarloRenderAnimationDlg::OnChange)
  ON_EN_KILLFOCUS(kFolder, &CMarloRenderAnimationDlg::OnFolderOrNameLeft)
  ON_EN_KILLFOCUS(kName, &CMarloRenderAnimationDlg::OnFolderOrNameLeft)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMarloRenderAnimationDlg::CMarloRenderAnimationDlg(CWnd* parent)
    : CMarloDialog(kTemplateId, parent) {}

CMarloRenderAnimationDlg::~CMarloRenderAnimationDlg() = default;

void CMarloRenderAnimationDlg::DoDataExchange(CDataExchange* pDX) {
  // The control members have no window until this exchange has run, so nothing may use them before
  // the base OnInitDialog. The width, height and video type labels have no member and are reached
  // by id in ApplyEnablingRules.
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kStartTick, m_startTick);
  DDX_Control(pDX, kStopTick, m_stopTick);
  DDX_Control(pDX, kLoopable, m_loopable);
  DDX_Control(pDX, kViewports, m_viewports);
  DDX_Control(pDX, kRenderers, m_renderers);
  DDX_Control(pDX, kFrameDelay, m_frameDelay);
  DDX_Control(pDX, kResolutions, m_resolutions);
  DDX_Control(pDX, kWidth, m_width);
  DDX_Control(pDX, kHeight, m_height);
  DDX_Control(pDX, kFramesToRender, m_framesToRender);
  DDX_Control(pDX, kLength, m_length);
  DDX_Control(pDX, kSpeeds, m_speeds);
  DDX_Control(pDX, kLeftBracket, m_leftBracket);
  DDX_Control(pDX, kRightBracket, m_rightBracket);
  DDX_Control(pDX, kAllFrames, m_allFrames);
  DDX_Control(pDX, kRangeFrames, m_rangeFrames);
  DDX_Control(pDX, kListFrames, m_listFrames);
  DDX_Control(pDX, kFirstFrame, m_firstFrame);
  DDX_Control(pDX, kLastFrame, m_lastFrame);
  DDX_Control(pDX, kFrameList, m_frameList);
  DDX_Control(pDX, kSameAsModelFile, m_sameAsModelFile);
  DDX_Control(pDX, kOtherFolder, m_otherFolder);
  DDX_Control(pDX, kFolder, m_folder);
  DDX_Control(pDX, kBrowse, m_browse);
  DDX_Control(pDX, kName, m_name);
  DDX_Control(pDX, kImageTypes, m_imageTypes);
  DDX_Control(pDX, kFrameSuffix, m_frameSuffix);
  DDX_Control(pDX, kOverwrite, m_overwrite);
  DDX_Control(pDX, kCreateVideo, m_createVideo);
  DDX_Control(pDX, kDeleteFrames, m_deleteFrames);
  DDX_Control(pDX, kVideoTypes, m_videoTypes);
  DDX_Control(pDX, kCompressionOptions, m_compressionOptions);
  DDX_Control(pDX, kCodecLine, m_codecLine);
  DDX_Control(pDX, kApply, m_apply);
}

void CMarloRenderAnimationDlg::ShowHelp() { Marlo2SDK::MarloApp().DoHelp(kHelpTopic); }

BOOL CMarloRenderAnimationDlg::OnInitDialog() {
  CMarloDialog::OnInitDialog();
  // Without an active document the viewport, renderer, resolution and speed lists stay empty, and
  // SelectedId then reports that there is no id.
  const bool withDocument = OrvexApp().ActiveDoc() != nullptr;
  {
    Marlo2SDK::CMarloDocument document;
    FillInputGroup(SettingsOf(document), withDocument);
  }
  if (withDocument) {
    Marlo2SDK::CMarloDocument document;
    FillOutputGroup(SettingsOf(document));
  }
  {
    Marlo2SDK::CMarloDocument document;
    FillFramesGroup(SettingsOf(document));
  }
  {
    // Must follow the output group: the image types listed are those of the selected renderer, and
    // the codec line reads the speed and frame size.
    Marlo2SDK::CMarloDocument document;
    FillFileGroup(SettingsOf(document));
  }
  ApplyEnablingRules();
  // Has to come last. Setting the text of the folder, name and frame list edits raises EN_CHANGE,
  // which runs Changed and would leave Apply lit before the person has touched anything.
  m_apply.EnableWindow(FALSE);
  return TRUE;
}

void CMarloRenderAnimationDlg::OnOK() { CMarloDialog::OnOK(); }

// ---- Opening

void CMarloRenderAnimationDlg::FillInputGroup(IMarloAnimationProperties& settings,
                                              bool withDocument) {
  // The two ticks limit each other so that start stays below stop: with a stop of 100 the start
  // may be 0 to 99, and with a start of 20 the stop begins at 21. OnNumberEditChanged moves these
  // limits after each edit.
  m_startTick.SetLimits(0, settings.StopTick() - 1);
  m_startTick.SetValue(settings.StartTick());
  m_stopTick.SetMinimum(settings.StartTick() + 1);
  m_stopTick.SetValue(settings.StopTick());
  m_loopable.SetCheck(settings.Loopable() ? BST_CHECKED : BST_UNCHECKED);
  if (!withDocument) return;

  COrvexDoc* doc = OrvexApp().ActiveDoc();
  XG_SimpleArray<COrvexView*> views;
  doc->GetViewList(views, true, true);
  GUID wanted = settings.TargetView();
  // A nil target means none has been stored, so the active view is preselected.
  if (XG_UuidIsNil(wanted)) {
    const COrvexView* active = OrvexApp().ActiveView();
    if (active != nullptr) wanted = active->MainViewport().ViewportId();
  }
  int selection = 0;
  for (int i = 0; i < views.Count(); ++i) {
    const COrvexViewport& viewport = views[i]->MainViewport();
    const int entry = m_viewports.AddString(viewport.Name().Array());
    // The entry owns this copy of the id. SelectedId reads it and FreeItemData deletes it, so an
    // entry removed in any other way must free it first.
    m_viewports.SetItemDataPtr(entry, new GUID(viewport.ViewportId()));
    if (viewport.ViewportId() == wanted) selection = entry;
  }
  // With no views nothing is selected; SetSizeFromChosenViewport then takes the document's render
  // size and ApplySettings leaves the stored target alone.
  m_viewports.SetCurSel(views.Count() > 0 ? selection : -1);
}

void CMarloRenderAnimationDlg::FillOutputGroup(IMarloAnimationProperties& settings) {
  const GUID storedRenderer = settings.Renderer();
  int entry = m_renderers.AddString(Text(kCaptureRendererText).AsWide());
  // The nil id is a real choice here, not a missing one: ImageTypesOf answers it with the default
  // types and ApplySettings stores it.
  m_renderers.SetItemDataPtr(entry, new GUID(XG_nil_uuid));
  // A stored renderer that is not among the plug-ins leaves the first entry selected.
  int selection = 0;
  for (const COrvexRendererInfo& renderer : OrvexApp().PlugInManager().RenderPlugIns()) {
    entry = m_renderers.AddString(renderer.name.GetString());
    m_renderers.SetItemDataPtr(entry, new GUID(renderer.id));
    if (renderer.id == storedRenderer) selection = entry;
  }
  m_renderers.SetCurSel(selection);

  for (int i = 0; i < kResolutionEntries; ++i)
    m_resolutions.AddString(Text(kFirstResolutionText + i).AsWide());
  // The viewport and custom types map straight to their entries. Any other type is looked up by
  // size: 800 x 600 gives entry 6, and a size that matches no preset shows as custom.
  const int type = settings.ResolutionType();
  int resolution = kCustomEntry;
  if (type == kViewportSizeType) {
    resolution = kViewportSizeEntry;
  } else if (type != kCustomType) {
    for (int i = kCustomEntry + 1; i < kResolutionEntries; ++i) {
      if (kPresets[i].cx == settings.Width() && kPresets[i].cy == settings.Height()) resolution = i;
    }
  }
  m_resolutions.SetCurSel(resolution);

  // A size from a model file beyond the render's shows as the largest.
  m_height.SetLimits(1, kMarloLargestFrameSide);
  m_height.SetValue(settings.Height());
  m_width.SetLimits(1, kMarloLargestFrameSide);
  m_width.SetValue(settings.Width());
  m_framesToRender.SetMinimum(1);
  m_framesToRender.SetValue(settings.FramesToRender());
  m_length.SetMinimum(1);
  m_length.SetValue(settings.LengthInSeconds());
  // The combo position is the index into kListedRates that ShowSpeed selects by, so both must keep
  // the same order.
  for (int i = 0; i < 3; ++i) m_speeds.AddString(Text(kFirstRateText + i).AsWide());
  ShowSpeed(settings.FramesPerSecond());
  m_rightBracket.SetRightSide(true);
  m_rightBracket.SetStem(true);
  m_frameDelay.SetMinimum(0);
  m_frameDelay.SetValue(settings.CaptureDelay());
}

void CMarloRenderAnimationDlg::FillFramesGroup(IMarloAnimationProperties& settings) {
  const int frames = settings.FramesToRender();
  CZVKString caption;
  // Frames count from 0, so 120 frames are captioned as 0 to 119.
  caption.Format(Text(kAllFramesText).AsWide(), 0, frames - 1);
  m_allFrames.SetWindowText(caption.AsWide());
  int first = 0;
  int last = 0;
  settings.FrameRange(first, last);
  m_firstFrame.SetStep(1);
  // First and last bound each other: first runs from 0 to last, last from first to the final
  // frame. The limits are set before the values.
  m_firstFrame.SetLimits(0, last);
  m_firstFrame.SetValue(first);
  m_lastFrame.SetStep(1);
  m_lastFrame.SetLimits(first, frames - 1);
  m_lastFrame.SetValue(last);
  m_frameList.SetWindowText(settings.FrameSelection().Array());
  // 2 is the range and 3 the list; any other stored number shows as all frames, so exactly one of
  // the three is checked.
  const int choice = settings.FrameChoice();
  m_allFrames.SetCheck(choice != 2 && choice != 3 ? BST_CHECKED : BST_UNCHECKED);
  m_rangeFrames.SetCheck(choice == 2 ? BST_CHECKED : BST_UNCHECKED);
  m_listFrames.SetCheck(choice == 3 ? BST_CHECKED : BST_UNCHECKED);
}

void CMarloRenderAnimationDlg::FillFileGroup(IMarloAnimationProperties& settings) {
  const CZVKString stored = settings.OutputPath().Array();
  m_folder.SetWindowText(stored.AsWide());
  // The choice between the two folder buttons is not stored but worked out from the path. Case is
  // ignored, so c:\work matches C:\Work, and both sides are kept without a trailing separator.
  const bool same = ModelFolder().EqualsNoCase(stored.AsWide());
  m_sameAsModelFile.SetCheck(same ? BST_CHECKED : BST_UNCHECKED);
  m_otherFolder.SetCheck(same ? BST_UNCHECKED : BST_CHECKED);
  m_name.SetWindowText(settings.Filename().Array());
  // The list has to exist before the stored type can be selected in it.
  FillImageTypes(SelectedId(m_renderers));
  SelectImageType(settings.ImageTypeString().Array());
  m_overwrite.SetCheck(settings.OverwriteFiles() ? BST_CHECKED : BST_UNCHECKED);
  for (const wchar_t* name : kRenderVideoTypes) m_videoTypes.AddString(name);
  m_videoTypes.SetCurSel(settings.VideoType());
  m_deleteFrames.SetCheck(settings.DeleteFrames() ? BST_CHECKED : BST_UNCHECKED);
  m_frameSuffix.SetLimits(0, 10000);
  m_frameSuffix.SetValue(settings.FrameSuffix());
  m_createVideo.SetCheck(settings.CreateVideo() ? BST_CHECKED : BST_UNCHECKED);
  // Stays at the end, because it reads the create-video check, the video type and the name set
  // above. False shows the codec without opening its options.
  UpdateCodecLine(false);
}

// ---- Enabling

void CMarloRenderAnimationDlg::Changed() {
  // Any edit lights Apply, even one that puts the stored value back, since nothing is compared
  // with the document.
  m_apply.EnableWindow(TRUE);
  ApplyEnablingRules();
}

void CMarloRenderAnimationDlg::ApplyEnablingRules() {
  // Each rule reads the present state of the controls and keeps none of its own, so this may run
  // after any change, in any order, and as often as wanted.
  const BOOL custom = m_resolutions.GetCurSel() == kCustomEntry;
  for (UINT id : {kWidth, kHeight, kWidthLabel, kHeightLabel})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(custom);
  const BOOL other = m_sameAsModelFile.GetCheck() != BST_CHECKED;
  m_folder.EnableWindow(other);
  m_browse.EnableWindow(other);
  const BOOL video = m_createVideo.GetCheck() == BST_CHECKED;
  m_compressionOptions.EnableWindow(video);
  m_videoTypes.EnableWindow(video);
  if (CWnd* label = GetDlgItem(kVideoTypeLabel)) label->EnableWindow(video);
  m_deleteFrames.EnableWindow(video);
  const BOOL range = m_rangeFrames.GetCheck() == BST_CHECKED;
  m_firstFrame.EnableWindow(range);
  m_lastFrame.EnableWindow(range);
  m_frameList.EnableWindow(m_listFrames.GetCheck() == BST_CHECKED);
}

// ---- Speed, frames and length

int CMarloRenderAnimationDlg::Speed() const {
  // While a selection message is handled the combo's edit part may still show the old text, so a
  // selected entry is read from the list. The window text counts only when the rate was typed.
  const int selection = m_speeds.GetCurSel();
  CString text;
  if (selection >= 0) {
    m_speeds.GetLBText(selection, text);
  } else {
    m_speeds.GetWindowText(text);
  }
  // Takes the leading digits, so "24 fps" gives 24, while text that starts with no number gives 0
  // and falls back to the stored rate below.
  const int speed = static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
  if (speed > 0) return speed;
  // A speed that reads as 0 would divide by zero and store a rate of 0.
  Marlo2SDK::CMarloDocument document;
  return SettingsOf(document).FramesPerSecond();
}

void CMarloRenderAnimationDlg::ShowSpeed(int rate) {
  for (int i = 0; i < 3; ++i) {
    if (kListedRates[i] == rate) {
      m_speeds.SetCurSel(i);
      return;
    }
  }
  // The selection is cleared first for two reasons: Speed would otherwise go on reading the list
  // entry, and clearing it also empties the edit part. A rate of 24 therefore shows as typed text,
  // while 25 selects entry 1.
  m_speeds.SetCurSel(-1);
  CZVKString text;
  text.Format(L"%d", rate);
  m_speeds.SetWindowText(text.AsWide());
}

void CMarloRenderAnimationDlg::UpdateLengthFromFrames() {
  int frames = m_framesToRender.GetIntegerValue();
  // An empty or zero count falls back to the stored one.
  if (frames <= 0) {
    Marlo2SDK::CMarloDocument document;
    frames = SettingsOf(document).FramesToRender();
  }
  const int speed = Speed();
  // Whole seconds, rounded down: 100 frames at 30 give 3. The frame count itself is left as typed,
  // so length times speed need not give it back.
  if (speed > 0) m_length.SetValue(frames / speed);
}

void CMarloRenderAnimationDlg::UpdateFramesFromLength() {
  int length = m_length.GetIntegerValue();
  if (length <= 0) {
    Marlo2SDK::CMarloDocument document;
    length = SettingsOf(document).LengthInSeconds();
  }
  // The exact direction: 4 seconds at 25 give 100 frames.
  m_framesToRender.SetValue(length * Speed());
}

void CMarloRenderAnimationDlg::FramesCountChanged() {
  const int frames = m_framesToRender.GetIntegerValue();
  // The last frame may not pass the new end: 120 frames allow up to 119. Both callers have settled
  // the frame count before they come here.
  m_lastFrame.SetLimits(m_firstFrame.GetIntegerValue(), frames - 1);
  CZVKString caption;
  caption.Format(Text(kAllFramesText).AsWide(), 0, frames - 1);
  m_allFrames.SetWindowText(caption.AsWide());
}

LRESULT CMarloRenderAnimationDlg::OnNumberEditChanged(WPARAM, LPARAM lParam) {
  // The sending edit's window handle comes in lParam. Frames and length drive each other, the
  // range ends and the ticks move each other's limits, and the remaining number edits need no more
  // than Changed.
  const HWND edit = reinterpret_cast<HWND>(lParam);
  if (edit == m_framesToRender.GetSafeHwnd()) {
    UpdateLengthFromFrames();
    FramesCountChanged();
  } else if (edit == m_length.GetSafeHwnd()) {
    UpdateFramesFromLength();
    FramesCountChanged();
  } else if (edit == m_firstFrame.GetSafeHwnd()) {
    m_lastFrame.SetLimits(m_firstFrame.GetIntegerValue(), m_framesToRender.GetIntegerValue() - 1);
  } else if (edit == m_lastFrame.GetSafeHwnd()) {
    m_firstFrame.SetLimits(0, m_lastFrame.GetIntegerValue());
  } else if (edit == m_startTick.GetSafeHwnd()) {
    m_stopTick.SetMinimum(m_startTick.GetIntegerValue() + 1);
  } else if (edit == m_stopTick.GetSafeHwnd()) {
    m_startTick.SetLimits(0, m_stopTick.GetIntegerValue() - 1);
  }
  Changed();
  return 0;
}

void CMarloRenderAnimationDlg::OnSpeedChosen() {
  const int speed = Speed();
  const int frames = m_framesToRender.GetIntegerValue();
  // A new speed keeps the frame count and changes the length: 120 frames last 4 seconds at 30 but
  // 8 at 15.
  if (speed > 0) m_length.SetValue(frames / speed);
  // Writes back what was understood: a typed 30 becomes the listed entry, and unreadable text is
  // replaced by the stored rate.
  ShowSpeed(speed);
  Changed();
}

// ---- Size

void CMarloRenderAnimationDlg::SetSizeFromChosenViewport() {
  if (m_viewports.GetCurSel() < 0) {
    const COrvexDoc* doc = OrvexApp().ActiveDoc();
    if (doc == nullptr) return;
    m_width.SetValue(doc->Properties().RenderSettings().ImageWidth());
    m_height.SetValue(doc->Properties().RenderSettings().ImageHeight());
    return;
  }
  const COrvexView* view = OrvexApp().LookupView(SelectedId(m_viewports));
  // The list was filled when the dialog opened, so the id may no longer lead to a view; the size
  // then stays as it is.
  if (view == nullptr) return;
  RECT client{};
  view->GetClientRect(client);
  m_width.SetValue(static_cast<int>(client.right - client.left));
  m_height.SetValue(static_cast<int>(client.bottom - client.top));
}

void CMarloRenderAnimationDlg::OnResolutionChosen() {
  const int entry = m_resolutions.GetCurSel();
  if (entry == kViewportSizeEntry) {
    SetSizeFromChosenViewport();
  } else if (entry > kCustomEntry && entry < kResolutionEntries) {
    m_width.SetValue(static_cast<int>(kPresets[entry].cx));
    m_height.SetValue(static_cast<int>(kPresets[entry].cy));
  }
  Changed();
}

void CMarloRenderAnimationDlg::OnViewportChosen() {
  // The viewport matters to the size only while the resolution follows it; a preset or custom size
  // stays.
  if (m_resolutions.GetCurSel() == kViewportSizeEntry) SetSizeFromChosenViewport();
  Changed();
}

// ---- Renderer and image types

std::vector<CZVKString> CMarloRenderAnimationDlg::ImageTypesOf(const GUID& renderer) {
  if (XG_UuidIsNil(renderer)) return DefaultImageTypes();
  COrvexApp& app = OrvexApp();
  std::vector<CZVKString> types;
  bool restoreDefault = false;
  GUID previousDefault = XG_nil_uuid;
  // Two rounds at most. The first may find a listed plug-in that is not loaded and load it; the
  // second fetches the list again, because the entry found before still holds the null pointer.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::vector<CQvVukRenderPlugInInfo> list = QvVukRenderPlugIns();
    const CQvVukRenderPlugInInfo* entry = FindRenderer(list, renderer);
    if (entry != nullptr && entry->plugin == nullptr && attempt == 0) {
      const COrvexPlugInRecord* record = app.PlugInManager().FindRecord(renderer);
      // Only a plug-in that has not been loaded yet is tried; one in any other state goes straight
      // to the default types.
      if (record != nullptr && record->state == COrvexPlugInRecord::not_loaded) {
        // Making it the default renderer loads it.
        CWaitCursor wait;
        app.Print((Text(kLoadingRendererText) + L"\n").AsWide());
        // Has to be read before the switch below, since it is what the application gets back at
        // the end.
        previousDefault = app.GetDefaultRenderApp();
        if (app.SetDefaultRenderApp(renderer)) {
          restoreDefault = true;
          continue;
        }
      }
    }
    if (entry != nullptr && entry->plugin != nullptr) {
      std::vector<CQvVukFileType> fileTypes;
      entry->plugin->OutputFileTypes(fileTypes);
      for (const CQvVukFileType& type : fileTypes) {
        bool listed = false;
        for (const CZVKString& known : types) listed = listed || known.Compare(type.extension) == 0;
        if (!listed) types.emplace_back(type.extension);
      }
    }
    break;
  }
  // Loading was the only purpose of the switch, so the person's default renderer returns. If the
  // switch did not succeed there is nothing to undo.
  if (restoreDefault) app.SetDefaultRenderApp(previousDefault);
  // The list is never empty on account of the renderer: one without a loaded plug-in or without
  // file types gets the default types.
  return types.empty() ? DefaultImageTypes() : types;
}

void CMarloRenderAnimationDlg::FillImageTypes(const GUID& renderer) {
  const std::vector<CZVKString> types = ImageTypesOf(renderer);
  // This also drops the selection, so callers follow with SelectImageType.
  m_imageTypes.ResetContent();
  // Copied on purpose, as the text is put into upper case for display. That form is also what
  // ApplySettings stores, which is why types are compared without regard to case.
  for (CZVKString type : types) {
    type.MakeUpper();
    m_imageTypes.AddString(type.AsWide());
  }
}

void CMarloRenderAnimationDlg::SelectImageType(const CZVKString& type) {
  // If no entry matches, nothing stays selected, and ApplySettings refuses until a type is chosen.
  m_imageTypes.SetCurSel(-1);
  if (type.Length() == 0) return;
  for (int i = 0; i < m_imageTypes.GetCount(); ++i) {
    CString entry;
    m_imageTypes.GetLBText(i, entry);
    if (type.EqualsNoCase(entry.GetString())) {
      m_imageTypes.SetCurSel(i);
      return;
    }
  }
}

bool CMarloRenderAnimationDlg::ImageTypeSuitsRenderer() const {
  bool hasRenderer = false;
  const GUID renderer = SelectedId(m_renderers, &hasRenderer);
  if (!hasRenderer || m_imageTypes.GetCurSel() < 0) return false;
  const CZVKString chosen = ChosenImageType();
  // Mirrors ImageTypesOf but loads nothing: a plug-in that is not loaded or names no types is
  // judged by the default types, and one that names some decides alone.
  for (const CQvVukRenderPlugInInfo& info : QvVukRenderPlugIns()) {
    if (info.id != renderer || info.plugin == nullptr) continue;
    std::vector<CQvVukFileType> fileTypes;
    info.plugin->OutputFileTypes(fileTypes);
    if (fileTypes.empty()) continue;
    for (const CQvVukFileType& type : fileTypes) {
      if (chosen.EqualsNoCase(type.extension.GetString())) return true;
    }
    return false;
  }
  return ContainsNoCase(DefaultImageTypes(), chosen.AsWide());
}

void CMarloRenderAnimationDlg::OnRendererChosen() {
  // Read before the list is refilled, so a type that both renderers offer survives the change.
  const CZVKString remembered = ChosenImageType();
  FillImageTypes(SelectedId(m_renderers));
  SelectImageType(remembered);
  Changed();
}

// ---- Codec line

bool CMarloRenderAnimationDlg::UpdateCodecLine(bool withCodecDialog) {
  if (m_createVideo.GetCheck() != BST_CHECKED) {
    m_codecLine.SetWindowText(Text(kNoVideoText).AsWide());
    return false;
  }
  // Keeps this dialog from taking input while the codec options may be open. There must be no
  // return between here and the matching call below, or the dialog would stay disabled.
  EnableWindow(FALSE);
  CZVKString typeText;
  const int videoType = m_videoTypes.GetCurSel();
  if (videoType >= 0) {
    CString entry;
    m_videoTypes.GetLBText(videoType, entry);
    typeText = entry;
  }
  typeText.MakeLower();
  // The name with the video type as its lower-case extension: walk and an entry reading AVI give
  // walk.avi.
  const CZVKString file = WindowTextOf(m_name) + L"." + typeText;
  bool result = true;
  CZVKString codec;
  {
    // The block ends the wrapper's life before the dialog is enabled again. The codec name is read
    // after the options, so it shows what was chosen there.
    CPXMWrapper wrapper(file.AsWide(), Speed(), m_width.GetIntegerValue(),
                        m_height.GetIntegerValue());
    if (withCodecDialog) result = wrapper.EditOptions(true);
    codec = wrapper.CodecName();
  }
  m_codecLine.SetWindowText(codec.AsWide());
  EnableWindow(TRUE);
  return result;
}

void CMarloRenderAnimationDlg::OnCreateVideo() {
  UpdateCodecLine(false);
  Changed();
}

void CMarloRenderAnimationDlg::OnVideoTypeChosen() {
  UpdateCodecLine(false);
  Changed();
}

void CMarloRenderAnimationDlg::OnCompressionOptions() {
  UpdateCodecLine(true);
  Changed();
}

// ---- Folder, frames, buttons

void CMarloRenderAnimationDlg::OnSameAsModelFile() {
  // Copies the folder's text once; ApplySettings stores that text and not the button.
  m_folder.SetWindowText(ModelFolder().AsWide());
  Changed();
}

void CMarloRenderAnimationDlg::OnBrowse() {
  // Must outlive the browse call, because lParam hands its buffer to the callback that preselects
  // the folder.
  const CZVKString start = WindowTextOf(m_folder);
  BROWSEINFOW info{};
  info.hwndOwner = GetSafeHwnd();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = [](HWND hwnd, UINT message, LPARAM, LPARAM data) -> int {
    if (message == BFFM_INITIALIZED) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
  };
  info.lParam = reinterpret_cast<LPARAM>(start.AsWide());
  if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH] = {};
    // Fails for an item without a file system path, and the folder then stays as it was.
    if (SHGetPathFromIDListW(chosen, path)) m_folder.SetWindowText(path);
    // The shell allocates the item list and the caller has to free it.
    ILFree(chosen);
  }
  Changed();
}

void CMarloRenderAnimationDlg::OnAllFrames() {
  // The three buttons are set by hand in these handlers so that exactly one is on, which the
  // enabling rules and ApplySettings count on.
  m_allFrames.SetCheck(BST_CHECKED);
  m_rangeFrames.SetCheck(BST_UNCHECKED);
  m_listFrames.SetCheck(BST_UNCHECKED);
  Changed();
}

void CMarloRenderAnimationDlg::OnRangeFrames() {
  m_allFrames.SetCheck(BST_UNCHECKED);
  m_rangeFrames.SetCheck(BST_CHECKED);
  m_listFrames.SetCheck(BST_UNCHECKED);
  Changed();
}

void CMarloRenderAnimationDlg::OnListFrames() {
  m_allFrames.SetCheck(BST_UNCHECKED);
  m_rangeFrames.SetCheck(BST_UNCHECKED);
  m_listFrames.SetCheck(BST_CHECKED);
  Changed();
}

void CMarloRenderAnimationDlg::OnChange() { Changed(); }

void CMarloRenderAnimationDlg::OnFolderOrNameLeft() {}

void CMarloRenderAnimationDlg::OnApply() {
  ApplySettings();
  ApplyEnablingRules();
}

void CMarloRenderAnimationDlg::OnRenderAnimation() {
  const CZVKString folder = WindowTextOf(m_folder);
  ULARGE_INTEGER freeBytes{};
  // The query fails when the folder does not exist; the question is then skipped, and
  // ApplySettings offers to make the folder.
  if (GetDiskFreeSpaceExW(folder.AsWide(), nullptr, nullptr, &freeBytes)) {
    const ULONGLONG megabytes = freeBytes.QuadPart / kBytesPerMegabyte;
    if (megabytes < kLeastFreeMegabytes) {
      CZVKString question;
      question.Format(Text(kLittleSpaceText).AsWide(), static_cast<int>(megabytes),
                      folder.AsWide());
      if (::MessageBoxW(GetSafeHwnd(), question.AsWide(), Text(kTitleText).AsWide(),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    }
  }
  // A refusal or a "No" in ApplySettings keeps the dialog open, so IDOK means that the settings
  // were written.
  if (ApplySettings()) EndDialog(IDOK);
}

void CMarloRenderAnimationDlg::OnDestroy() {
  // WM_DESTROY reaches the dialog before its child windows are gone, so the entries can still be
  // read here and their ids freed.
  FreeItemData(m_viewports);
  FreeItemData(m_renderers);
  CMarloDialog::OnDestroy();
}

// ---- Apply

bool CMarloRenderAnimationDlg::ApplySettings() {
  const bool video = m_createVideo.GetCheck() == BST_CHECKED;
  const int speed = Speed();
  // A question, not a refusal: an MPG at 15 asks first and Yes goes on, while 25 passes silently.
  if (video && m_videoTypes.GetCurSel() == kMpgEntry &&
      std::find(std::begin(kMpgRates), std::end(kMpgRates), speed) == std::end(kMpgRates)) {
    if (::MessageBoxW(GetSafeHwnd(), Text(kMpgRateText).AsWide(), L"Marlo",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return false;
  }
  if (!ImageTypeSuitsRenderer()) {
    MarloMessageBox(Text(kImageTypeText).AsWide(), MB_OK);
    return false;
  }
  // What the render would refuse is refused here, before anything is
  // written or a folder made.
  if (const UINT refused = RefusedSettingText()) {
    CZVKString message;
    message.Format(Text(refused).AsWide(), kMarloLargestFrameSide);
    MarloMessageBox(message.AsWide(), MB_OK);
    return false;
  }

  m_apply.EnableWindow(FALSE);
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  // The document is remembered by serial number because the message boxes below run their own
  // message loop. The closing lambda looks it up again instead of trusting a pointer that may have
  // gone stale.
  const unsigned long long serial = doc != nullptr ? doc->RuntimeSerialNumber() : 0;
  const unsigned int record = doc != nullptr ? doc->BeginUndoRecordEx(Text(kUndoText).AsWide()) : 0;
  const auto endRecord = [serial, record] {
    if (COrvexDoc* same = OrvexApp().GetDocument(serial); same != nullptr && record != 0)
      same->EndUndoRecord(record);
  };

  bool written = true;
  {
    Marlo2SDK::CMarloDocument document;
    IMarloAnimationProperties& settings = SettingsOf(document);
    settings.SetCreateVideo(video);
    settings.SetDeleteFrames(m_deleteFrames.GetCheck() == BST_CHECKED);
    settings.SetFramesToRender(m_framesToRender.GetIntegerValue());
    settings.SetHeight(m_height.GetIntegerValue());
    settings.SetWidth(m_width.GetIntegerValue());
    settings.SetImageTypeString(ChosenImageType().AsWide());
    settings.SetFrameSuffix(m_frameSuffix.GetIntegerValue());
    settings.SetLengthInSeconds(m_length.GetIntegerValue());
    settings.SetOverwriteFiles(m_overwrite.GetCheck() == BST_CHECKED);
    settings.SetStartTick(m_startTick.GetIntegerValue());
    settings.SetStopTick(m_stopTick.GetIntegerValue());
    settings.SetVideoType(m_videoTypes.GetCurSel());
    settings.SetLoopable(m_loopable.GetCheck() == BST_CHECKED);
    settings.SetCaptureDelay(m_frameDelay.GetIntegerValue());
    const int resolution = m_resolutions.GetCurSel();
    // Without a selection the stored type stays. The eleven entries fold into three types: entry 7
    // is stored as kPresetType, and its width and height tell which preset it was.
    if (resolution >= 0) {
      settings.SetResolutionType(resolution == kViewportSizeEntry ? kViewportSizeType
                                 : resolution == kCustomEntry     ? kCustomType
                                                                  : kPresetType);
    }
    settings.SetFramesPerSecond(speed);
    bool hasId = false;
    GUID id = SelectedId(m_renderers, &hasId);
    // Tests for a selection, not for a nil id, since nil is what the first renderer entry carries.
    if (hasId) settings.SetRenderer(id);
    id = SelectedId(m_viewports, &hasId);
    if (hasId) settings.SetTargetView(id);

    const CZVKString name = WindowTextOf(m_name);
    // An emptied name is not written; the stored one stays and is shown again. The folder below
    // follows the same rule.
    if (name.Length() == 0) {
      m_name.SetWindowText(settings.Filename().Array());
    } else {
      settings.SetFilename(name.AsWide());
    }

    CZVKString folder = WindowTextOf(m_folder);
    if (folder.Length() == 0) {
      m_folder.SetWindowText(settings.OutputPath().Array());
      folder = settings.OutputPath().Array();
    }
    // Stored without its trailing separator, so that the comparison with the model folder holds
    // when the dialog opens again.
    folder = MarloRenderFolderWithoutSeparator(folder.AsWide());
    const CZVKString title = Text(kTitleText);
    // Declining or failing to make the folder skips the path and all frame settings below, while
    // the values set above stay stored.
    if (!IsFolder(folder.AsWide())) {
      CZVKString question;
      question.Format(Text(kCreateFolderText).AsWide(), folder.AsWide());
      if (::MessageBoxW(GetSafeHwnd(), question.AsWide(), title.AsWide(),
                        MB_YESNO | MB_ICONQUESTION) != IDYES) {
        written = false;
      } else if (!CreateFolderWithParents(folder)) {
        CZVKString error;
        error.Format(Text(kFolderFailedText).AsWide(), folder.AsWide());
        ::MessageBoxW(GetSafeHwnd(), error.AsWide(), title.AsWide(), MB_OK | MB_ICONERROR);
        written = false;
      }
    }
    if (written) {
      settings.SetOutputPath(folder.AsWide());

      int first = 0;
      int last = 0;
      // Starts from the stored range, so an end left undefined in its edit keeps its old value.
      settings.FrameRange(first, last);
      if (!m_firstFrame.IsUndefined()) first = m_firstFrame.GetIntegerValue();
      if (!m_lastFrame.IsUndefined()) last = m_lastFrame.GetIntegerValue();
      settings.SetFrameRange(first, last);
      const CZVKString list = WindowTextOf(m_frameList);
      settings.SetFrameSelection(list.AsWide());

      if (m_allFrames.GetCheck() == BST_CHECKED) {
        settings.SetFrameChoice(1);
      } else if (m_rangeFrames.GetCheck() == BST_CHECKED) {
        settings.SetFrameChoice(2);
      } else if (m_listFrames.GetCheck() == BST_CHECKED) {
        settings.SetFrameChoice(3);
        XG_SimpleArray<int> frames;
        // The list must parse, name at least one frame and stay within the count stored further
        // up: with 120 frames, 119 is accepted and 120 is not. The text and the choice are already
        // stored by then; a bad list only makes the result false.
        bool valid = settings.ParseFrameSelection(list.AsWide(), frames) && frames.Count() > 0;
        const int highest = settings.FramesToRender() - 1;
        for (int i = 0; valid && i < frames.Count(); ++i) valid = frames[i] <= highest;
        if (!valid) {
          MarloMessageBox(Text(kBadFrameListText).AsWide(), MB_OK);
          written = false;
        }
      }
    }
  }
  // Runs on failure too, since the block above has no return, and after the document object has
  // ended.
  endRecord();
  return written;
}

// ---- Helpers

UINT CMarloRenderAnimationDlg::RefusedSettingText() const {
  // The texts as Apply writes them: an empty one stands for the stored one.
  Marlo2SDK::CMarloDocument document;
  IMarloAnimationProperties& settings = SettingsOf(document);
  CZVKString name = WindowTextOf(m_name);
  if (name.Length() == 0) name = settings.Filename().Array();
  CZVKString folder = WindowTextOf(m_folder);
  if (folder.Length() == 0) folder = settings.OutputPath().Array();
  folder = MarloRenderFolderWithoutSeparator(folder.AsWide());
  // Must judge the same texts that ApplySettings would write, so any change to how it treats an
  // empty or trailing-separator text belongs in both places.
  switch (MarloRefusedRenderSetting(folder.AsWide(), name.AsWide(), ChosenImageType().AsWide(),
                                    m_width.GetIntegerValue(), m_height.GetIntegerValue())) {
    case MarloRenderRefusal::kNone:
      return 0;
    case MarloRenderRefusal::kFilename:
      return kRefusedNameText;
    case MarloRenderRefusal::kOutputPath:
      return kRefusedFolderText;
    case MarloRenderRefusal::kRelativeOutputPath:
      return kRelativeFolderText;
    case MarloRenderRefusal::kImageType:
      return kRefusedImageTypeText;
    case MarloRenderRefusal::kFrameSize:
      return kRefusedFrameSizeText;
  }
  // Reached only by a value that has no case above; it refuses instead of reporting 0, which would
  // let the settings through.
  return kRefusedNameText;
}

GUID CMarloRenderAnimationDlg::SelectedId(const CComboBox& list, bool* hasId) {
  const int selection = list.GetCurSel();
  const GUID* id =
      selection >= 0 ? static_cast<const GUID*>(list.GetItemDataPtr(selection)) : nullptr;
  // Tells "nothing selected" from a selected nil id, as both return nil.
  if (hasId != nullptr) *hasId = id != nullptr;
  return id != nullptr ? *id : XG_nil_uuid;
}

CZVKString CMarloRenderAnimationDlg::WindowTextOf(const CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return CZVKString(text);
}

CZVKString CMarloRenderAnimationDlg::ModelFolder() const {
  CString folder;
  // When the model gives no folder, the documents folder stands in.
  if (!COrvexFileUtilities::ModelFolder(folder) || folder.IsEmpty())
    COrvexFileUtilities::GetMyDocumentsFolder(folder);
  return MarloRenderFolderWithoutSeparator(folder);
}

CZVKString CMarloRenderAnimationDlg::ChosenImageType() const {
  const int selection = m_imageTypes.GetCurSel();
  // An empty text stands for no selection.
  if (selection < 0) return CZVKString();
  CString text;
  m_imageTypes.GetLBText(selection, text);
  return CZVKString(text);
}

void CMarloRenderAnimationDlg::FreeItemData(CComboBox& list) {
  // The list has no window if the control exchange never ran.
  if (list.GetSafeHwnd() == nullptr) return;
  for (int i = 0; i < list.GetCount(); ++i) {
    delete static_cast<GUID*>(list.GetItemDataPtr(i));
    // Cleared after the delete, so a later read finds no id and a second pass deletes null, which
    // does nothing.
    list.SetItemDataPtr(i, nullptr);
  }
}

CZVKString MarloRenderFolderWithoutSeparator(const wchar_t* folder) {
  CZVKString kept(folder);
  // A lone separator is kept, as removing it would leave an empty path.
  if (kept.Length() > 1) kept.RemoveTrailingBackslash();
  return kept;
}
