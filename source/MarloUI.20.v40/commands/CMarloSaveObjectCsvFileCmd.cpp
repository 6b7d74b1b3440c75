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

#include <cstddef>
#include <ctime>
#include <string>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "ZVKFiles.h"
#include "ZVKTempFileCopy.h"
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
constexpr int kProgressText = 12909;
constexpr int kTooManyFramesText = 12910;
constexpr int kStoppedText = 12911;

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

// Bytes gathered before a write: rows go to the file as they are made, so
// an export of any length holds about this much text at a time.
constexpr std::size_t kWriteChunk = 1 << 20;

// The most rows one export writes: a rate up to 5000 frames a second times a
// render length of any size would otherwise run for days and fill the disk.
// At about 240 bytes a row this is a file of some 2.4 GB.
constexpr long long kMaxRows = 10000000;
// Rows between two looks at Escape, and between two progress texts of an
// export longer than this.
constexpr long long kRowsPerStep = 4096;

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

// The user's decimal and list separators, read once for a whole export and
// put into each piece of the header and the rows as it is made, which gives
// the text that LocalizeCsvSeparators gives for the whole.
class CsvSeparators {
 public:
  CsvSeparators() {
    wchar_t separator[260] = {};
    m_decimalRead = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 260) != 0;
    if (!m_decimalRead) return;
    m_decimal = separator;
    m_listRead = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, 260) != 0;
    if (m_listRead) m_list = separator;
  }

  // False when a separator could not be read: what was changed before stays.
  bool Localize(CZVKString& text) const {
    if (!m_decimalRead) return false;
    if (m_decimal != L".") text.Replace(L".", m_decimal.c_str());
    if (!m_listRead) return false;
    if (m_list != L";") text.Replace(L";", m_list.c_str());
    return true;
  }

 private:
  bool m_decimalRead = false;
  bool m_listRead = false;
  std::wstring m_decimal;
  std::wstring m_list;
};

// The export's file, written under a name of its own beside the path and
// renamed over the path once whole: a file already there is replaced by a
// whole export or not at all. Text goes out as UTF-16LE code units,
// characters above U+FFFF as surrogate pairs, no byte-order mark. Write
// throws the file's CFileException; the reserved file goes with the object
// unless Finish renamed it.
class ReplacingTextFile {
 public:
  explicit ReplacingTextFile(const CZVKString& path) : m_path(path) {}
  ~ReplacingTextFile() {
    if (m_file.m_hFile != CFile::hFileNull) {
      try {
        m_file.Close();
      } catch (CFileException* e) {
        e->Delete();
      }
    }
    if (m_partial.Length() > 0) DeleteFileW(m_partial.AsWide());
  }
  ReplacingTextFile(const ReplacingTextFile&) = delete;
  ReplacingTextFile& operator=(const ReplacingTextFile&) = delete;

  // False when the path names a folder or no file can be made beside it.
  bool Open() {
    const DWORD attributes = GetFileAttributesW(m_path.AsWide());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return false;
    m_partial = ZVKReserveSiblingFile(m_path.AsWide());
    return m_partial.Length() > 0 &&
           m_file.Open(m_partial.AsWide(),
                       CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
  }

  void Write(const CZVKString& text) {
    for (const char16_t unit : orvex::ToUtf16(text.AsWide())) {
      m_bytes.push_back(static_cast<char>(unit & 0xFF));
      m_bytes.push_back(static_cast<char>(unit >> 8));
    }
    if (m_bytes.size() >= kWriteChunk) Flush();
  }

  // The rest written, the file closed and renamed over the path; false when
  // the rename failed. Throws as Write does.
  bool Finish() {
    Flush();
    m_file.Close();
    if (!MoveFileExW(m_partial.AsWide(), m_path.AsWide(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return false;
    m_partial = L"";
    return true;
  }

 private:
  void Flush() {
    if (!m_bytes.empty()) m_file.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    m_bytes.clear();
  }

  CZVKString m_path;
  CZVKString m_partial;
  CFile m_file;
  std::string m_bytes;
};

// Escape held down now: the person wants the export to stop. A key held on
// the display reaches the key state as the thread reads its input, so the
// queue is looked at first (its messages stay for after the command).
bool StopAsked() {
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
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
  if (frames > kMaxRows) {
    CZVKString refusal;
    refusal.Format(Text(kTooManyFramesText).AsWide(), frames, kMaxRows);
    Print(refusal.AsWide());
    return failure;
  }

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

  const CsvSeparators separators;
  const OwnValues own = OwnValuesOf(*object);
  const bool showProgress = frames > kRowsPerStep;
  bool stopped = false;
  bool written = false;
  {
    ReplacingTextFile file(path);
    try {
      if (file.Open()) {
        file.Write(head);
        CZVKString header(kHeader);
        separators.Localize(header);
        file.Write(header);
        const double step = frames > 0 ? (stop - start + 1.0) / static_cast<double>(frames) : 0.0;
        double tick = start;
        for (long long frame = 0; frame < frames; ++frame) {
          if (frame % kRowsPerStep == 0) {
            if (StopAsked()) {
              stopped = true;
              break;
            }
            if (showProgress) {
              CZVKString progress;
              progress.Format(Text(kProgressText).AsWide(), frame, frames);
              OrvexApp().SetStatusBarMessagePane(progress.AsWide());
            }
          }
          CZVKString row = Row(frame, tick, entity, own);
          separators.Localize(row);
          file.Write(row);
          tick += step;
        }
        if (!stopped) {
          file.Write(kClosingLine);
          written = file.Finish();
        }
      }
    } catch (CFileException* e) {
      // A full disk or a lost device: reported like a file that cannot be
      // made; the file the path held stays as it was.
      e->Delete();
      written = false;
    }
  }
  if (showProgress) OrvexApp().SetStatusBarMessagePane(L"");
  if (stopped) {
    Print(Text(kStoppedText).AsWide());
    return cancel;
  }
  if (!written) {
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

bool LocalizeCsvSeparators(CZVKString& text) { return CsvSeparators().Localize(text); }

CZVKString IntToText(int number) {
  CZVKString text;
  text.Format(L"%d", number);
  return text;
}
