#include "commands/CMarloSaveObjectCsvFileCmd.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <QvRcmInternalPropertyIds.h>
#include <XG_3dVector.h>
#include <XG_Color.h>
#include <XG_Material.h>
#include <afx.h>
#include <mfc/AfxModuleState.h>
#include <mfc/CFile.h>
#include <mfc/CFileDialog.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <cwchar>
#include <string>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "ZVKFiles.h"
#include "ZVKTimeStamp.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiDocument.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using result = COrvexCommand::result;

constexpr int kCannotWriteText = 11610;
constexpr int kWrittenText = 11611;
constexpr int kWrittenEndText = 11612;
constexpr int kObjectPromptText = 12901;
constexpr int kNotAnimatedText = 12902;
constexpr int kFramesPerSecondText = 12903;
constexpr int kFilePromptText = 12904;
constexpr int kBrowseText = 12905;
constexpr int kFilterText = 12906;
constexpr int kEmptyPathText = 12907;
constexpr int kNoFolderText = 12908;

constexpr int kMinFramesPerSecond = 1;
constexpr int kMaxFramesPerSecond = 5000;

// The lines other programs read: never changed.
constexpr wchar_t kTotalFrames[] = L"Total Frames;";
constexpr wchar_t kFramesPerSecond[] = L"FPS;";
constexpr wchar_t kHeader[] =
    L"Frame Number; X Pos; Y Pos; Z Pos; X Rot; Y Rot; Z Rot; X Scale; Y Scale; Z Scale; "
    L"ObjColRed; ObjColGreen; ObjColBlue; MatColRed; MatColGreen; MatColBlue; GlossColRed; "
    L"GlossColGreen; GlossColBlue; Transparency; Gloss\n";
constexpr wchar_t kRow[] =
    L"%lld; %.3f; %.3f; %.3f; %.3f; %.3f; %.3f; %.3f; %.3f; %.3f; %d; %d; %d; %d; %d; %d; %d; "
    L"%d; %d; %.3f; %.3f\n";
constexpr wchar_t kClosingLine[] = L"Output successfully completed. EOF.\n";

// Bytes per write: the file system takes a large text in pieces.
constexpr std::size_t kWriteChunk = 1 << 20;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

void Print(const wchar_t* text) { OrvexApp().Print(text); }

bool IsAbsolutePath(const CZVKString& path) {
  return path.Length() > 0 && (path.AsWide()[0] == L'/' || path.AsWide()[0] == L'\\');
}

// Line 2: a name with a line break would break the file's lines, and one
// that begins with =, +, - or @ would run as a formula in a spreadsheet.
CZVKString SpreadsheetSafeName(const wchar_t* name) {
  CZVKString safe;
  for (const wchar_t* c = name; c != nullptr && *c != L'\0'; ++c) {
    const bool control = *c < 0x20 || (*c >= 0x7F && *c <= 0x9F);
    safe += control ? L' ' : *c;
  }
  const wchar_t first = safe.Length() > 0 ? safe.AsWide()[0] : L'\0';
  if (first == L'=' || first == L'+' || first == L'-' || first == L'@') return L"'" + safe;
  return safe;
}

// What an object shows where it has no keys: its own values.
struct OwnValues {
  XG_3dVector position;
  XG_Color objectColor{0, 0, 0};
  XG_Material material;
};

OwnValues OwnValuesOf(const COrvexObject& object) {
  OwnValues own;
  const XG_3dPoint centre = object.BoundingBox().Center();
  own.position = XG_3dVector(centre.x, centre.y, centre.z);
  own.objectColor = object.Attributes().Color();
  if (const COrvexDoc* doc = object.Document()) {
    own.material = doc->MaterialTable().ObjectMaterial(object.Attributes());
  }
  return own;
}

// A vector property's value at the tick. The core keys rotation and scale as
// one parameter per axis, so where the whole vector has no value each axis
// is read on its own, an axis without keys keeping the object's own value.
XG_3dVector VectorAt(Marlo2SDK::CMarloSmartObject& entity, double tick, const GUID& vectorId,
                     const GUID (&axisIds)[3], const XG_3dVector& own) {
  const CQvVukVariant whole = entity.TweenedValue(tick, vectorId);
  if (!whole.IsNull()) return whole.AsVector3d();
  double axes[3] = {own.x, own.y, own.z};
  for (int i = 0; i < 3; ++i) {
    const CQvVukVariant axis = entity.TweenedValue(tick, axisIds[i]);
    if (!axis.IsNull()) axes[i] = axis.AsDouble();
  }
  return XG_3dVector(axes[0], axes[1], axes[2]);
}

XG_Color ColorOr(const CQvVukVariant& value, const XG_Color& own) {
  return value.IsNull() ? own : value.AsVukColor().ToXGColor();
}

double NumberOr(const CQvVukVariant& value, double own) {
  return value.IsNull() ? own : value.AsDouble();
}

// One row: the frame's values at the tick, in the header's order.
CZVKString Row(long long frame, double tick, Marlo2SDK::CMarloSmartObject& entity,
               const OwnValues& own) {
  namespace Kit = QvRcmInternalPropertyIds;
  static constexpr GUID kTranslationAxes[3] = {Ids::TranslationX, Ids::TranslationY,
                                               Ids::TranslationZ};
  static constexpr GUID kRotationAxes[3] = {Ids::RotationX, Ids::RotationY, Ids::RotationZ};
  static constexpr GUID kScaleAxes[3] = {Ids::ScaleX, Ids::ScaleY, Ids::ScaleZ};
  const XG_3dVector position =
      VectorAt(entity, tick, Ids::Translation, kTranslationAxes, own.position);
  const XG_3dVector rotation =
      VectorAt(entity, tick, Ids::Rotation, kRotationAxes, XG_3dVector(0, 0, 0));
  const XG_3dVector scale = VectorAt(entity, tick, Ids::Scale, kScaleAxes, XG_3dVector(1, 1, 1));
  const XG_Color objectColor =
      ColorOr(entity.TweenedValue(tick, Kit::ObjectColor), own.objectColor);
  const XG_Color diffuse =
      ColorOr(entity.TweenedValue(tick, Kit::ObjectMaterialDiffuseColor), own.material.Diffuse());
  const XG_Color glossy =
      ColorOr(entity.TweenedValue(tick, Kit::ObjectMaterialGlossyColor), own.material.Specular());
  const double transparency = NumberOr(entity.TweenedValue(tick, Kit::ObjectMaterialTransparency),
                                       own.material.Transparency());
  const double gloss =
      NumberOr(entity.TweenedValue(tick, Kit::ObjectMaterialGlossFinish), own.material.Shine());
  CZVKString row;
  row.Format(kRow, frame, position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
             scale.x, scale.y, scale.z, objectColor.Red(), objectColor.Green(), objectColor.Blue(),
             diffuse.Red(), diffuse.Green(), diffuse.Blue(), glossy.Red(), glossy.Green(),
             glossy.Blue(), transparency, gloss);
  return row;
}

// The whole text as UTF-16LE code units, characters above U+FFFF as
// surrogate pairs, no byte-order mark. False when the file cannot be made or
// written; a file cut short by a failed write lacks the closing line, which
// readers take as the mark of a whole export.
bool WriteUtf16File(const CZVKString& path, const CZVKString& text) {
  const std::u16string units = orvex::ToUtf16(text.AsWide());
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  CFile file;
  if (!file.Open(path.AsWide(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    return false;
  try {
    for (std::size_t at = 0; at < bytes.size(); at += kWriteChunk) {
      file.Write(bytes.data() + at, static_cast<UINT>(std::min(kWriteChunk, bytes.size() - at)));
    }
    file.Close();
  } catch (CFileException* e) {
    // A full disk or a lost device: reported like a file that cannot be
    // made, rather than leaving the host to end the command.
    e->Delete();
    return false;
  }
  return true;
}

}  // namespace

GUID CMarloSaveObjectCsvFileCmd::CommandGuid() {
  // {D306EB33-08E8-40E4-9C87-6E159D7F5150}
  return {0xD306EB33, 0x08E8, 0x40E4, {0x9C, 0x87, 0x6E, 0x15, 0x9D, 0x7F, 0x51, 0x50}};
}

COrvexCommand::result CMarloSaveObjectCsvFileCmd::Execute(const COrvexCommandContext&) {
  COrvexGetObject getObject;
  getObject.SetCommandPrompt(Text(kObjectPromptText).AsWide());
  getObject.AcceptNothing(true);
  getObject.EnablePreSelect(true, true);
  if (getObject.GetObjects(1, 1) != COrvexGet::object) return cancel;
  const COrvexObject* object = getObject.Object(0);
  if (object == nullptr) return failure;

  Marlo2SDK::CMarloSmartObject entity(object);
  if (!entity.IsAnimated()) {
    Print(Text(kNotAnimatedText).AsWide());
    return success;
  }

  COrvexGetInteger getRate;
  getRate.SetCommandPrompt(Text(kFramesPerSecondText).AsWide());
  getRate.SetLowerLimit(kMinFramesPerSecond);
  getRate.SetUpperLimit(kMaxFramesPerSecond);
  if (getRate.GetNumber() != COrvexGet::number) return cancel;
  const int framesPerSecond = getRate.Integer();

  CZVKString path;
  // A folder that cannot be made is a failure, not a cancel: a script that
  // asked for the file must not pass for one that wrote it.
  const result named = AskFileName(path);
  if (named != success) return named;

  double start = 0.0;
  double stop = 0.0;
  {
    CMarloUiDocument uiDocument;
    uiDocument.Properties()->GetTimelineTicks(start, stop);
  }
  int seconds = 0;
  {
    Marlo2SDK::CMarloDocument document;
    seconds = document.DocumentProperties()->AnimationProperties()->LengthInSeconds();
  }
  const long long frames = static_cast<long long>(framesPerSecond) * seconds;

  CZVKString head = ZVKTimeToString(static_cast<std::int64_t>(std::time(nullptr)));
  head += L"\n";
  head += SpreadsheetSafeName(entity.Name().AsWide());
  head += L"\n";
  CZVKString frameCount;
  frameCount.Format(L"%lld", frames);
  head += kTotalFrames;
  head += frameCount;
  head += L"\n";
  head += kFramesPerSecond;
  head += IntToText(framesPerSecond);
  head += L"\n";

  CZVKString table(kHeader);
  const OwnValues own = OwnValuesOf(*object);
  if (frames > 0) {
    const double step = (stop - start + 1.0) / static_cast<double>(frames);
    double tick = start;
    for (long long frame = 0; frame < frames; ++frame) {
      table += Row(frame, tick, entity, own);
      tick += step;
    }
  }
  LocalizeCsvSeparators(table);
  table += kClosingLine;

  const CZVKString text = head + table;
  if (!WriteUtf16File(path, text)) {
    Print((Text(kCannotWriteText) + path + L"\n").AsWide());
    return failure;
  }
  Print((Text(kWrittenText) + path + Text(kWrittenEndText)).AsWide());
  return success;
}

COrvexCommand::result CMarloSaveObjectCsvFileCmd::AskFileName(CZVKString& path) {
  COrvexGetString get;
  get.SetCommandPrompt(Text(kFilePromptText).AsWide());
  // Enter is an empty path, which is reported.
  get.AcceptNothing(true);
  // The option's local text serves as its English name too.
  const CZVKString browseName = Text(kBrowseText);
  const int browse =
      get.AddCommandOption(COrvexCommandOptionName(browseName.AsWide(), browseName.AsWide()));
  switch (get.GetString()) {
    case COrvexGet::cancel:
      return cancel;
    case COrvexGet::nothing:
      path = L"";
      break;
    case COrvexGet::string:
      path = get.String();
      break;
    case COrvexGet::option: {
      if (get.OptionIndex() != browse) return failure;
      AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
      const CZVKString filter = Text(kFilterText);
      CFileDialog dialog(FALSE, L"CSV", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         filter.AsWide(), CWnd::FromHandle(OrvexApp().MainWnd()));
      if (dialog.DoModal() != IDOK) return cancel;
      path = dialog.GetPathName().GetString();
      break;
    }
    default:
      return failure;
  }
  if (path.Length() == 0) {
    Print(Text(kEmptyPathText).AsWide());
    return cancel;
  }
  const CString folder = ZVKGetFolderPart(path.AsWide());
  if (!ZVKIsExistingFolder(folder.GetString())) {
    // Only a folder named from the root is made: a relative one depends on
    // where the host happens to run.
    if (!IsAbsolutePath(path) || !ZVKCreateDirectoryPath(folder.GetString())) {
      Print((Text(kNoFolderText) + folder.GetString() + L"\n").AsWide());
      return failure;
    }
  }
  return success;
}

bool LocalizeCsvSeparators(CZVKString& text) {
  wchar_t separator[260] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 260) == 0) return false;
  if (std::wcscmp(separator, L".") != 0) text.Replace(L".", separator);
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, 260) == 0) return false;
  if (std::wcscmp(separator, L";") != 0) text.Replace(L";", separator);
  return true;
}

CZVKString IntToText(int number) {
  CZVKString text;
  text.Format(L"%d", number);
  return text;
}
