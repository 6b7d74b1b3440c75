/*
 * Serves the playback and render settings of a document's animation from the elements under one
 * XML node. Getters read through Value, TextValue, KeyInt or KeyBool and supply a default when the
 * element is missing; setters store through SetValue. Some defaults are constants, others are
 * worked out at each call from the active document, the application or another setting. Since no
 * result is cached here, such a default keeps following its source until a value is stored under
 * its key. Comparison works on what the getters return, not on the stored elements.
 */
#include "model/CMarloDocumentAnimationProperties.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileUtilities.h>
#include <COrvexView.h>

#include <cwchar>
#include <limits>

#include "CZVKString.h"
#include "base/LocalizedStrings.h"
#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "model/MarloDocumentState.h"

using namespace MarloStoredNames;

namespace {

// These are the element names in saved documents. Renaming one makes the values already saved
// under it read as missing, so the getter silently returns its default.
const wchar_t kStartTick[] = L"start_tick";
const wchar_t kStopTick[] = L"stop_tick";
const wchar_t kLoopable[] = L"loopable";
const wchar_t kTargetView[] = L"target_view";
const wchar_t kFrameChoice[] = L"frame_choice";
const wchar_t kFrameSelection[] = L"frame_selection";
const wchar_t kFrameRangeFrom[] = L"frame_range_from";
const wchar_t kFrameRangeTo[] = L"frame_range_to";
const wchar_t kRenderer[] = L"renderer";
const wchar_t kResolutionType[] = L"resolution_type";
const wchar_t kHeight[] = L"height";
const wchar_t kWidth[] = L"width";
const wchar_t kFramesToRender[] = L"frames_to_render";
const wchar_t kFramesPerSecond[] = L"frames_per_second";
const wchar_t kLengthInSeconds[] = L"length_in_seconds";
const wchar_t kCaptureDelay[] = L"capture_delay";
const wchar_t kFilename[] = L"filename";
const wchar_t kOutputPath[] = L"output_path";
const wchar_t kImageTypeString[] = L"image_type_string";
const wchar_t kFrameSuffix[] = L"frame_suffix";
const wchar_t kOverwriteFiles[] = L"overwrite_files";
const wchar_t kCreateVideo[] = L"create_video";
const wchar_t kVideoType[] = L"video_type";
const wchar_t kDeleteFrames[] = L"delete_frames";

constexpr int kDefaultFrameChoice = 1;
// Frame count, rate and length are defaulted and stored separately, and none is derived from
// another here: 6 seconds at 15 frames per second would be 90 frames, while the count defaults to
// 101.
constexpr int kDefaultFramesToRender = 101;
constexpr int kDefaultFramesPerSecond = 15;
constexpr int kDefaultLengthInSeconds = 6;
constexpr int kDefaultVideoType = 2;  // WMV
constexpr int kDefaultFilenameText = 1500;
constexpr int kDefaultFolderText = 1501;

// These numbers are stored in the document, so their meaning has to stay. They also have to lie
// within the range of KnownChoice, which turns a type outside 1 to 3 into 0.
constexpr int kResolutionOfView = 1;
constexpr int kResolutionCustom = 2;
constexpr int kResolutionStandard = 3;

struct ImageSize {
  int width;
  int height;
};
// Compared as exact width and height pairs: 640 by 480 is a standard size, 480 by 640 is not.
constexpr ImageSize kStandardSizes[] = {{320, 240}, {640, 480},  {720, 480},   {720, 576},
                                        {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

const CQvVukVariant& AnimationPropertiesKey() {
  // Made once, on the first call; Key returns a copy of it.
  static const CQvVukVariant key(kAnimationProperties);
  return key;
}

// Frame choices and resolution types are 1, 2 or 3; anything else means none.
int KnownChoice(int value) { return value >= 1 && value <= 3 ? value : 0; }

XG_wString ToText(const CZVKString& text) { return XG_wString(text.AsWide()); }

}  // namespace

CMarloDocumentAnimationProperties::CMarloDocumentAnimationProperties(
    CMarloUserDataXmlImpl* parent) {
  SetParent(parent);
}

CMarloDocumentAnimationProperties::~CMarloDocumentAnimationProperties() = default;

CQvVukVariant CMarloDocumentAnimationProperties::Key(int) const { return AnimationPropertiesKey(); }

CZVK_XMLNode* CMarloDocumentAnimationProperties::FindChildNode(const CQvVukVariant&, int) {
  // The settings are plain values with no bound objects below them, so there is no child node to
  // give for any key or list.
  return nullptr;
}

int CMarloDocumentAnimationProperties::StartTick() const { return KeyInt(kStartTick, 0); }

void CMarloDocumentAnimationProperties::SetStartTick(int tick) {
  SetValue(kStartTick, CZVKVariant(tick));
}

int CMarloDocumentAnimationProperties::StopTick() const {
  const CZVKVariant& value = Value(kStopTick);
  // Only a missing element brings in the default; a stored 0 is returned as 0. The default is
  // asked for at each call and is not written back.
  return value.IsNull() ? MarloDefaultStopTick() : value.AsInteger();
}

void CMarloDocumentAnimationProperties::SetStopTick(int tick) {
  SetValue(kStopTick, CZVKVariant(tick));
}

bool CMarloDocumentAnimationProperties::Loopable() const { return KeyBool(kLoopable, false); }

void CMarloDocumentAnimationProperties::SetLoopable(bool loopable) {
  SetValue(kLoopable, CZVKVariant(loopable));
}

GUID CMarloDocumentAnimationProperties::TargetView() const {
  const CZVKVariant& value = Value(kTargetView);
  // The nil id stands for no stored view. ResolutionType passes it on to the view lookup as it is.
  return value.IsNull() ? GUID() : value.AsUuid();
}

void CMarloDocumentAnimationProperties::SetTargetView(const GUID& viewId) {
  SetValue(kTargetView, CZVKVariant(viewId));
}

int CMarloDocumentAnimationProperties::FrameChoice() const {
  const CZVKVariant& value = Value(kFrameChoice);
  // Missing and unknown differ: without an element the choice is 1, while a stored 7 gives 0.
  return value.IsNull() ? kDefaultFrameChoice : KnownChoice(value.AsInteger());
}

void CMarloDocumentAnimationProperties::SetFrameChoice(int choice) {
  // An unknown choice is stored as 0 rather than refused. It then reads back as 0, not as the
  // default 1, because the element now exists.
  SetValue(kFrameChoice, CZVKVariant(KnownChoice(choice)));
}

XG_wString CMarloDocumentAnimationProperties::FrameSelection() const {
  return TextValue(kFrameSelection);
}

void CMarloDocumentAnimationProperties::SetFrameSelection(const XG_wString& selection) {
  SetValue(kFrameSelection, CZVKVariant(selection.Array()));
}

// The list comes from the document, so the parser's bound on the frames it
// appends keeps a stored range such as 0-2000000000 from taking all memory.
bool CMarloDocumentAnimationProperties::ParseFrameSelection(const XG_wString& selection,
                                                            XG_SimpleArray<int>& frames) const {
  // Any outcome other than a complete parse counts as failure, including a list that exceeds the
  // parser's bound. The array is handed on without being cleared here, so a caller who reuses one
  // has to empty it first.
  return ParseFrameList(selection, frames) == kFrameListParsed;
}

// The two ends are defaulted independently. With nothing stored the range is 0 to 100, the 101
// default frames counted from 0 with both ends included.
void CMarloDocumentAnimationProperties::FrameRange(int& from, int& to) const {
  from = KeyInt(kFrameRangeFrom, 0);
  const CZVKVariant& value = Value(kFrameRangeTo);
  if (!value.IsNull()) {
    to = value.AsInteger();
    return;
  }
  // The count comes from the file unchecked; the smallest int has no
  // predecessor.
  const int frames = FramesToRender();
  // A count of 0 gives -1, an end before the default start, so callers have to expect a range
  // without frames. Subtracting 1 from the smallest int would be undefined behaviour, hence the
  // test.
  to = frames > std::numeric_limits<int>::min() ? frames - 1 : frames;
}

void CMarloDocumentAnimationProperties::SetFrameRange(int from, int to) {
  // Once the end is stored it no longer follows FramesToRender. The values are stored as given,
  // without a check that from is not above to.
  SetValue(kFrameRangeFrom, CZVKVariant(from));
  SetValue(kFrameRangeTo, CZVKVariant(to));
}

GUID CMarloDocumentAnimationProperties::Renderer() const {
  const CZVKVariant& value = Value(kRenderer);
  // Without a stored id this is the application's current default renderer, so the result can
  // change while the document does not.
  return value.IsNull() ? OrvexApp().GetDefaultRenderApp() : value.AsUuid();
}

void CMarloDocumentAnimationProperties::SetRenderer(const GUID& rendererId) {
  SetValue(kRenderer, CZVKVariant(rendererId));
}

// A stored type wins, even one that KnownChoice turns into 0. Otherwise the type is worked out
// from the effective size, standard sizes first: 640 by 480 gives 3 even when the target view has
// exactly that size. A size that matches neither the list nor the view is custom.
int CMarloDocumentAnimationProperties::ResolutionType() const {
  const CZVKVariant& value = Value(kResolutionType);
  if (!value.IsNull()) return KnownChoice(value.AsInteger());
  const int width = Width();
  const int height = Height();
  for (const ImageSize& size : kStandardSizes) {
    if (size.width == width && size.height == height) return kResolutionStandard;
  }
  const COrvexView* view = OrvexApp().LookupView(TargetView());
  // Without a view there is nothing to compare the size with, so it counts as custom.
  if (view == nullptr) return kResolutionCustom;
  RECT client = {};
  view->GetClientRect(client);
  // The extent is taken as a difference of edges, which holds whatever the rectangle's origin is.
  // Both sides have to match.
  return client.right - client.left == width && client.bottom - client.top == height
             ? kResolutionOfView
             : kResolutionCustom;
}

void CMarloDocumentAnimationProperties::SetResolutionType(int type) {
  SetValue(kResolutionType, CZVKVariant(KnownChoice(type)));
}

int CMarloDocumentAnimationProperties::Height() const {
  const CZVKVariant& value = Value(kHeight);
  // A stored height is returned unchecked. Without one the height follows the active document's
  // render settings, and is 0 when no document is active.
  if (!value.IsNull()) return value.AsInteger();
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  return doc != nullptr ? doc->Properties().RenderSettings().ImageHeight() : 0;
}

void CMarloDocumentAnimationProperties::SetHeight(int height) {
  SetValue(kHeight, CZVKVariant(height));
}

int CMarloDocumentAnimationProperties::Width() const {
  const CZVKVariant& value = Value(kWidth);
  // Width and height are looked up separately, so one can be a stored value while the other still
  // follows the document.
  if (!value.IsNull()) return value.AsInteger();
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  return doc != nullptr ? doc->Properties().RenderSettings().ImageWidth() : 0;
}

void CMarloDocumentAnimationProperties::SetWidth(int width) {
  SetValue(kWidth, CZVKVariant(width));
}

int CMarloDocumentAnimationProperties::FramesToRender() const {
  return KeyInt(kFramesToRender, kDefaultFramesToRender);
}

void CMarloDocumentAnimationProperties::SetFramesToRender(int frames) {
  SetValue(kFramesToRender, CZVKVariant(frames));
}

int CMarloDocumentAnimationProperties::FramesPerSecond() const {
  // Returned as stored, with no lower limit, so a caller that divides by the rate has to rule out
  // 0 first.
  return KeyInt(kFramesPerSecond, kDefaultFramesPerSecond);
}

void CMarloDocumentAnimationProperties::SetFramesPerSecond(int frames) {
  SetValue(kFramesPerSecond, CZVKVariant(frames));
}

int CMarloDocumentAnimationProperties::LengthInSeconds() const {
  return KeyInt(kLengthInSeconds, kDefaultLengthInSeconds);
}

void CMarloDocumentAnimationProperties::SetLengthInSeconds(int seconds) {
  SetValue(kLengthInSeconds, CZVKVariant(seconds));
}

int CMarloDocumentAnimationProperties::CaptureDelay() const { return KeyInt(kCaptureDelay, 0); }

void CMarloDocumentAnimationProperties::SetCaptureDelay(int seconds) {
  SetValue(kCaptureDelay, CZVKVariant(seconds));
}

XG_wString CMarloDocumentAnimationProperties::Filename() const {
  // The order is the stored name, then the title of the active document's file, then a localized
  // default text. The null test comes first because TextValue gives empty text for a missing
  // element and could not tell the two apart.
  if (!Value(kFilename).IsNull()) return TextValue(kFilename);
  CString title;
  if (const COrvexDoc* doc = OrvexApp().ActiveDoc()) title = ZVKGetFileTitle(doc->GetPathName());
  // Reached with an empty title when no document is active or its path yields none.
  if (title.IsEmpty()) return ToText(LocalizedStrings().LookupString(kDefaultFilenameText));
  return XG_wString(title.GetString());
}

void CMarloDocumentAnimationProperties::SetFilename(const XG_wString& name) {
  SetValue(kFilename, CZVKVariant(name.Array()));
}

// The order is the stored folder, then the model's folder, then a localized subfolder of the
// user's documents folder. The path is only put together here; the folder is not created.
XG_wString CMarloDocumentAnimationProperties::OutputPath() const {
  if (!Value(kOutputPath).IsNull()) return TextValue(kOutputPath);
  CString modelFolder;
  COrvexFileUtilities::ModelFolder(modelFolder);
  if (!modelFolder.IsEmpty()) return XG_wString(modelFolder.GetString());
  CString documents;
  COrvexFileUtilities::GetMyDocumentsFolder(documents);
  CZVKString folder(documents.GetString());
  // Removed so that the join has a single separator: "C:\Docs\" becomes "C:\Docs" and then
  // "C:\Docs/" before the subfolder name is added.
  folder.RemoveTrailingBackslash();
  // Paths are joined with '/' here; the path helpers take either separator.
  folder += L"/";
  folder += LocalizedStrings().LookupString(kDefaultFolderText);
  return ToText(folder);
}

void CMarloDocumentAnimationProperties::SetOutputPath(const XG_wString& path) {
  SetValue(kOutputPath, CZVKVariant(path.Array()));
}

XG_wString CMarloDocumentAnimationProperties::ImageTypeString() const {
  // Tested before reading, as a missing element would otherwise come back as empty text instead of
  // the default type.
  if (Value(kImageTypeString).IsNull()) return XG_wString(L"BMP");
  return TextValue(kImageTypeString);
}

void CMarloDocumentAnimationProperties::SetImageTypeString(const XG_wString& type) {
  SetValue(kImageTypeString, CZVKVariant(type.Array()));
}

int CMarloDocumentAnimationProperties::FrameSuffix() const { return KeyInt(kFrameSuffix, 0); }

void CMarloDocumentAnimationProperties::SetFrameSuffix(int suffix) {
  SetValue(kFrameSuffix, CZVKVariant(suffix));
}

bool CMarloDocumentAnimationProperties::OverwriteFiles() const {
  // Unlike the other flags here, this one is on when nothing is stored.
  return KeyBool(kOverwriteFiles, true);
}

void CMarloDocumentAnimationProperties::SetOverwriteFiles(bool overwrite) {
  SetValue(kOverwriteFiles, CZVKVariant(overwrite));
}

bool CMarloDocumentAnimationProperties::CreateVideo() const { return KeyBool(kCreateVideo, false); }

void CMarloDocumentAnimationProperties::SetCreateVideo(bool create) {
  SetValue(kCreateVideo, CZVKVariant(create));
}

int CMarloDocumentAnimationProperties::VideoType() const {
  return KeyInt(kVideoType, kDefaultVideoType);
}

void CMarloDocumentAnimationProperties::SetVideoType(int type) {
  // Stored as given: the range check of the frame choice and the resolution type does not apply to
  // video types.
  SetValue(kVideoType, CZVKVariant(type));
}

bool CMarloDocumentAnimationProperties::DeleteFrames() const {
  return KeyBool(kDeleteFrames, false);
}

void CMarloDocumentAnimationProperties::SetDeleteFrames(bool remove) {
  SetValue(kDeleteFrames, CZVKVariant(remove));
}

// This object offers no functions by name, so each request is answered with null.
void* CMarloDocumentAnimationProperties::EVF(const wchar_t*, void*) { return nullptr; }

const CZVKVariant& CMarloDocumentAnimationProperties::Value(const wchar_t* key) const {
  // A missing element comes back as a null variant, not as a default; the getters rely on IsNull
  // to choose their own.
  return KeyValue(key);
}

bool CMarloDocumentAnimationProperties::SetValue(const wchar_t* key, const CZVKVariant& value) {
  // The named setters drop this result, so their callers do not learn whether the value was
  // stored.
  return SetKeyValue(key, value);
}

// Compares effective values: a missing frame rate equals a stored 15. Frame choice, frame
// selection, frame range, resolution type and capture delay take no part, so objects that differ
// only in those are equal. Texts are compared with case. The text getters return temporaries,
// which live until the whole expression ends, so the array pointers stay valid during each
// comparison.
bool CMarloDocumentAnimationProperties::operator==(
    const CMarloDocumentAnimationProperties& other) const {
  // Saves reading each setting twice when an object is compared with itself.
  if (&other == this) return true;
  return StartTick() == other.StartTick() && StopTick() == other.StopTick() &&
         Loopable() == other.Loopable() && TargetView() == other.TargetView() &&
         Renderer() == other.Renderer() && Height() == other.Height() && Width() == other.Width() &&
         FramesToRender() == other.FramesToRender() &&
         FramesPerSecond() == other.FramesPerSecond() &&
         LengthInSeconds() == other.LengthInSeconds() &&
         std::wcscmp(Filename().Array(), other.Filename().Array()) == 0 &&
         std::wcscmp(OutputPath().Array(), other.OutputPath().Array()) == 0 &&
         std::wcscmp(ImageTypeString().Array(), other.ImageTypeString().Array()) == 0 &&
         FrameSuffix() == other.FrameSuffix() && OverwriteFiles() == other.OverwriteFiles() &&
         CreateVideo() == other.CreateVideo() && VideoType() == other.VideoType() &&
         DeleteFrames() == other.DeleteFrames();
}

bool CMarloDocumentAnimationProperties::operator!=(
    const CMarloDocumentAnimationProperties& other) const {
  return !(*this == other);
}

XG_wString CMarloDocumentAnimationProperties::TextValue(const wchar_t* key) const {
  const CZVKVariant& value = Value(key);
  // Gives empty text for a missing element. A getter with another default has to test Value for
  // null before it calls this, as Filename and OutputPath do.
  if (value.IsNull()) return XG_wString();
  return XG_wString(value.AsString().AsWide());
}
