/*
 * Shows one video texture in the host's texture panel and writes the person's changes back to it.
 * The texture's fields hold the values: DisplayData copies them into the controls and has ShowFile
 * add the preview and size text, while the handlers carry a control's value to its field. A file
 * that is typed, chosen or dropped goes through the texture's SetVideoFile, which also sets the
 * frame range. The handlers that write fields fetch the texture anew and do nothing when the
 * content is of another type.
 */
#include "render/CMarloVideoTextureSection.h"

#include <COrvexApp.h>
#include <COrvexUiDib.h>
#include <CQvVukColorButton.h>
#include <QvVukFindFile.h>
#include <mfc/CFileDialog.h>
#include <win32/DroppedFiles.h>
#include <win32/ImageFiles.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <system_error>

#include "CMarloApp.h"
#include "CZVK_UTF.h"
#include "CZVKFileDialogFilter.h"
#include "ZVKQvHostHelpers.h"
#include "module/MarloUIModuleObjects.h"
#include "panels/CMarloExpandingSection.h"
#include "render/CMarloVideoTexture.h"
#include "shell/CMarloUI.h"

const GUID CMarloVideoTextureSection::kSectionId = {
    0x2EA810D6, 0x0D6F, 0x4CE4, {0x92, 0x50, 0x39, 0xEF, 0x0F, 0xCB, 0x64, 0xE4}};

namespace {

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

// The file chooser's entries: description text, the patterns shown after it
// (none for the first three) and the pattern the chooser matches.
struct ChooserEntry {
  UINT text;
  const wchar_t* shown;
  const wchar_t* pattern;
};
// The chooser gets the entries in this order. A new format needs its own entry and a place in the
// combined patterns above it, and IsVideoFile or the picture test must accept it too; otherwise
// the person can choose a file that the section then reports as unusable.
constexpr ChooserEntry kChooserEntries[] = {
    {3627, L"", L"*.avi;*.mpg;*.mpeg;*.ogv;*.wmv;*.bmp;*.jpg;*.jpeg;*.png;*.tga;*.tif;*.tiff"},
    {3613, L"", L"*.avi;*.mpg;*.mpeg;*.ogv;*.wmv"},
    {3619, L"", L"*.bmp;*.jpg;*.jpeg;*.png;*.tga;*.tif;*.tiff"},
    {3614, L"*.avi", L"*.avi"},
    // The shown form lists the patterns with a comma; the chooser matches a
    // ';'-separated list.
    {3615, L"*.mpg, *.mpeg", L"*.mpg;*.mpeg"},
    {3616, L"*.ogv", L"*.ogv"},
    {3617, L"*.wmv", L"*.wmv"},
    {3620, L"*.bmp", L"*.bmp"},
    {3621, L"*.jpg, *.jpeg", L"*.jpg;*.jpeg"},
    {3622, L"*.png", L"*.png"},
    {3623, L"*.tga", L"*.tga"},
    {3624, L"*.tif, *.tiff", L"*.tif;*.tiff"},
    {3618, L"*.*", L"*.*"},
};

// The picture file as an opaque 32-bit bitmap, its transparent pixels on the
// checker; false when the file is no readable picture.
bool ReadFlattenedPicture(const CString& path, COrvexUiDib& dib) {
  // The image reader takes a UTF-8 path, so the wide path is converted first, and a conversion
  // without a result counts as an unreadable picture.
  CZVK_UTF utf;
  utf.SetWide(path.GetString());
  orvex::DecodedImage image;
  if (path.IsEmpty() || utf.GetUtf8() == nullptr ||
      !orvex::ReadImageFile(utf.GetUtf8(), image, nullptr) || image.width <= 0 ||
      image.height <= 0 || image.channels < 1 || image.channels > 4)
    return false;
  if (!dib.CreateDib(image.width, image.height, 32, 0, nullptr)) return false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p =
          &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels];
      // One or two channels mean grey, three or four mean colour; an even count has alpha last.
      // The two bytes 128, 64 become grey 128 at alpha 64, and a picture without alpha gets 255.
      const bool grey = image.channels < 3;
      const int r = p[0];
      const int g = grey ? p[0] : p[1];
      const int b = grey ? p[0] : p[2];
      const int a = image.channels == 4 ? p[3] : image.channels == 2 ? p[1] : 255;
      dib.SetPixel(x, y, RGB(r, g, b), a);
    }
  }
  // Comes after the loop because the flattening needs the alpha of each pixel.
  ZVKQvFlattenDibOnChecker(dib);
  return true;
}

// A GDI bitmap with a copy of the DIB's pixels; null when it cannot be made.
HBITMAP BitmapOf(const COrvexUiDib& dib) {
  // The DIB must have 32 bits a pixel, as ReadFlattenedPicture makes it, since the header below
  // describes such rows. No copy of the handle is kept here, so it passes to the caller.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = dib.Width();
  info.bmiHeader.biHeight = dib.Height();  // bottom-up, as the DIB keeps its rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  // One copy is enough because both sides hold bottom-up rows of 32-bit pixels, which need no
  // padding. A picture of 100 by 50 takes 400 bytes a row, 20000 in all.
  std::memcpy(bits, dib.Bits(), static_cast<std::size_t>(dib.RowBytes()) * dib.Height());
  return bitmap;
}

// The folder part of a path ('/' or '\' before the name); empty without one.
CString FolderOf(const CString& path) {
  // ReverseFind answers -1 for a missing character, so the larger result is the last separator of
  // either kind, or -1 for none. "C:\clips/a.avi" gives "C:\clips".
  const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
  return slash >= 0 ? path.Left(slash) : CString();
}

// The error_code form reports a missing or unreadable file without throwing. bytes is written only
// on success.
bool FileLength(const CString& path, unsigned long long& bytes) {
  std::error_code error;
  const auto length =
      std::filesystem::file_size(std::filesystem::path(path.GetString()), error);
  if (error) return false;
  bytes = length;
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMarloVideoTextureSection, CQvVukTextureUISection)

BEGIN_MESSAGE_MAP(CMarloVideoTextureSection, CQvVukTextureUISection)
  ON_WM_TIMER()
  ON_MESSAGE(WM_DROPFILES, &CMarloVideoTextureSection::OnDropFiles)
  ON_BN_CLICKED(kBrowseId, &CMarloVideoTextureSection::OnBrowse)
  ON_BN_CLICKED(kTransparentId, &CMarloVideoTextureSection::OnTransparentClicked)
  ON_EN_KILLFOCUS(kFileId, &CMarloVideoTextureSection::OnFileKillFocus)
  ON_EN_KILLFOCUS(kFrameId, &CMarloVideoTextureSection::OnFrameKillFocus)
  ON_EN_KILLFOCUS(kToleranceId, &CMarloVideoTextureSection::OnToleranceKillFocus)
  ON_REGISTERED_MESSAGE(g_colorButtonChangedMessage, &CMarloVideoTextureSection::OnColorChanged)
END_MESSAGE_MAP()

CMarloVideoTextureSection::CMarloVideoTextureSection(CQvVukContent* texture)
    : CQvVukTextureUISection(kTemplateId, texture) {
  // Holds only until DisplayData sets the limits from the texture's first and last frame.
  m_frame.SetLimits(0, 100);
}

CMarloVideoTextureSection::~CMarloVideoTextureSection() = default;

// The limits choose the unit and the divisors are powers of 1024: in megabytes, 1572864 bytes come
// to 1.5. A size equal to a limit still takes the smaller unit.
CZVKString CMarloVideoTextureSection::FileSizeText(unsigned long long bytes) {
  CZVKString text;
  if (bytes <= kMaxBytes) {
    // Exactly one byte takes the singular text; zero takes the plural.
    text.Format(Text(bytes == 1 ? kByteText : kBytesText).AsWide(), static_cast<int>(bytes));
  } else if (bytes <= kMaxKilobytes) {
    text.Format(Text(kKilobytesText).AsWide(), static_cast<double>(bytes) / 1024.0);
  } else if (bytes <= kMaxMegabytes) {
    text.Format(Text(kMegabytesText).AsWide(), static_cast<double>(bytes) / 1048576.0);
  } else {
    text.Format(Text(kGigabytesText).AsWide(), static_cast<double>(bytes) / 1073741824.0);
  }
  return text;
}

CZVKString CMarloVideoTextureSection::ChooserFilter() {
  CZVKFileDialogFilter filter;
  for (const ChooserEntry& entry : kChooserEntries)
    filter.AddFilter(Text(entry.text).AsWide(), entry.shown, entry.pattern);
  return CZVKString(filter.GetFilter(false));
}

// Null when there is no content or it is of another class, so callers test the result before use.
CMarloVideoTexture* CMarloVideoTextureSection::Texture() const {
  return dynamic_cast<CMarloVideoTexture*>(Content());
}

// Gives the base class this module's MFC state, so the section's resources are looked for here and
// not in the host.
AFX_MODULE_STATE* CMarloVideoTextureSection::GetModuleState() {
  return AfxGetStaticModuleState();
}

CString CMarloVideoTextureSection::Caption() { return Text(kCaptionText).AsWide(); }

// ---- Header: the help button alone

bool CMarloVideoTextureSection::GetButtonInfo(int index, HICON& icon, CString& tooltip) {
  // The same first argument goes to the three header helpers used below. If they differed, the
  // button described, the one placed and the one clicked could be different buttons.
  return CMarloExpandingSection::DescribeHeaderButton(1, index, icon, tooltip);
}

bool CMarloVideoTextureSection::OnButtonClicked(int index) {
  // False tells the caller that the click was not handled here.
  if (CMarloExpandingSection::HeaderButtonAt(1, index) != CMarloExpandingSection::kHelpButton)
    return false;
  Marlo2SDK::MarloApp().DoHelp(L"");
  return true;
}

void CMarloVideoTextureSection::GetButtonRect(int index, const RECT& header, RECT& button) {
  CMarloExpandingSection::PlaceHeaderButton(1, index, header, button);
}

// ---- Window

void CMarloVideoTextureSection::DoDataExchange(CDataExchange* pDX) {
  // Only binds the controls to their members; the values travel through DisplayData and the
  // handlers. The preview is missing from the list because OnInitDialog creates it at run time.
  CQvVukTextureUISection::DoDataExchange(pDX);
  DDX_Control(pDX, kInformationId, m_information);
  DDX_Control(pDX, kFileHeadingId, m_fileHeading);
  DDX_Control(pDX, kFileId, m_file);
  DDX_Control(pDX, kBrowseId, m_browse);
  DDX_Control(pDX, kTransparentId, m_transparent);
  DDX_Control(pDX, kColorId, m_colorButton);
  DDX_Control(pDX, kToleranceId, m_tolerance);
  DDX_Control(pDX, kFrameLabelId, m_frameLabel);
  DDX_Control(pDX, kFrameId, m_frame);
}

BOOL CMarloVideoTextureSection::OnInitDialog() {
  // No remembered placement may move the section: the holder places it.
  const UUID id = m_dialogId;
  m_dialogId = UUID{};
  CQvVukTextureUISection::OnInitDialog();
  // Put back right after the base call, the one step that has to see an empty id.
  m_dialogId = id;

  CMarloVideoTexture* texture = Texture();
  if (texture == nullptr) return TRUE;
  m_tolerance.SetPercentMode(true);
  m_tolerance.SetLiveNotify(false);
  CRect place;
  // The preview takes over the placeholder's rectangle, which arrives in screen coordinates and
  // must be turned into client ones before Create.
  GetDlgItem(kPreviewPlaceholderId)->GetWindowRect(&place);
  ScreenToClient(&place);
  m_preview.Create(place, this, kPreviewId);
  // Must run before EnableDisableControls, which judges the file by the text in the box, and that
  // text is filled in here.
  DisplayData();
  EnableDisableControls();
  // A new texture asks for its file as soon as the section shows.
  if (texture->m_videoFile.AsString().IsEmpty()) SetTimer(kChooseFileTimer, 1, nullptr);
  return TRUE;
}

void CMarloVideoTextureSection::RepositionControls(bool firstTime) {
  struct Placement {
    int id;
    int left, top, right, bottom, flags;
  };
  static constexpr Placement kPlacements[] = {
      {kFileHeadingId, -1, -1, -1, 0, 0}, {kInformationId, -1, -1, -1, 0, 0},
      {kColorId, -1, -1, -1, 0, 0},       {kFileId, -1, -1, -1, 0, 0},
      {kToleranceId, 0, -1, -1, 0, 0},    {kBrowseId, 0, -1, -1, 0, 0},
  };
  // The first pass registers the controls and later passes size them. Both walk the same table, so
  // a control keeps the same index in either call; changing the order for one pass alone would mix
  // them up.
  for (int order = 0; order < static_cast<int>(std::size(kPlacements)); ++order) {
    const Placement& p = kPlacements[order];
    if (firstTime) {
      InitControl(p.id, p.left, p.top, p.right, p.bottom, p.flags, order);
    } else {
      SizeControl(p.id, p.left, p.top, p.right, p.bottom, p.flags, order);
    }
  }
}

CString CMarloVideoTextureSection::FileText() const {
  // One element more than the limit for the terminator; longer text is cut at kMaxFileText
  // characters. The zero fill makes a failed read an empty text.
  wchar_t buffer[kMaxFileText + 1] = {};
  ::GetWindowTextW(m_file.GetSafeHwnd(), buffer, kMaxFileText + 1);
  return CString(buffer);
}

// ---- Showing the values

void CMarloVideoTextureSection::DisplayData() {
  CMarloVideoTexture* texture = Texture();
  // Without a window there are no controls to fill, and without a texture no values.
  if (texture == nullptr || GetSafeHwnd() == nullptr) return;
  // ShowFile may have to extract a frame from a video, which can take a while.
  CWaitCursor wait;
  const CString stored = texture->m_videoFile.AsString();
  // The box is rewritten only when its text differs by more than case, so the caret and selection
  // are not disturbed by each refresh.
  if (FileText().CompareNoCase(stored) != 0) {
    m_file.SetWindowText(stored);
    m_file.SetSel(0, -1);
    // The selection ends at the last character, so scrolling to the caret brings the file name of
    // a long path into view.
    m_file.SendMessage(EM_SCROLLCARET);
  }
  // The limits go in before the value, so that a frame such as 250 is not set while the
  // constructor's 0 to 100 still hold.
  m_frame.SetLimits(texture->m_firstFrame.AsInteger(), texture->m_lastFrame.AsInteger());
  m_frame.SetValue(texture->m_frameNumber.AsInteger());
  m_transparent.SetCheck(texture->m_hasTransparentColor.AsBool() ? BST_CHECKED : BST_UNCHECKED);
  m_colorButton.SetColor(texture->m_transparentColor.AsColor());
  m_tolerance.SetValue(texture->m_transparentColorSensitivity.AsDouble());
  ShowFile(*texture);
}

void CMarloVideoTextureSection::ShowFile(CMarloVideoTexture& texture) {
  const CString stored = texture.m_videoFile.AsString();
  CString found;
  const bool wasFound = QvVukFindFile(texture.Document(), stored, found);
  // Without a found file the stored text stands in; wasFound still keeps such a file from being
  // shown.
  const CString path = wasFound ? found : stored;

  // A single picture's frame file is the stored text itself: the kit finds
  // it as it found the file.
  CString frameFile = texture.FrameImageFile();
  CString foundFrame;
  // Replaced only when the search succeeds; otherwise the name stays as FrameImageFile gave it.
  if (QvVukFindFile(texture.Document(), frameFile, foundFrame)) frameFile = foundFrame;
  COrvexUiDib picture;
  unsigned long long bytes = 0;
  // The tests stop at the first failure, so the costly decoding comes last and runs only for a
  // file that passed the others. bytes and picture may be used only when the result is true.
  const bool usable = wasFound &&
                      (CMarloVideoTexture::IsVideoFile(path) ||
                       ZVKQvIsSupportedImageFile(path)) &&
                      FileLength(path, bytes) && ReadFlattenedPicture(frameFile, picture);
  if (!usable) {
    // Clears the picture of the file shown before, which would otherwise stay beside the message.
    m_preview.SetBitmap(nullptr);
    m_information.SetWindowText(Text(kNoFileText).AsWide());
    return;
  }
  m_preview.SetBitmap(BitmapOf(picture));
  CZVKString size;
  size.Format(Text(kPictureSizeText).AsWide(), picture.Width(), picture.Height());
  CZVKString line;
  // The length is that of the found video or picture, while the dimensions above come from the
  // frame's picture. For a sequence the two can be different members.
  line.Format(Text(kFileSizeLineText).AsWide(), FileSizeText(bytes).AsWide());
  CZVKString information = size;
  information += L"\r\n";
  information += line;
  if (path.CompareNoCase(stored) != 0) {
    CZVKString where;
    where.Format(L"Found in: %S", FolderOf(path).GetString());
    information += L"\r\n\r\n";
    information += where;
  }
  m_information.SetWindowText(information.AsWide());
}

void CMarloVideoTextureSection::EnableDisableControls() {
  CMarloVideoTexture* texture = Texture();
  if (texture == nullptr || GetSafeHwnd() == nullptr) return;
  // The text in the box decides here, not the stored field, so a name being edited already counts.
  const CString text = FileText();
  CString found;
  const CString path = QvVukFindFile(texture->Document(), text, found) ? found : text;
  // The kind follows from the extension alone, but a sequence is recognised by its neighbours on
  // disk and so needs the found path. A lone picture has no frame to choose, and its frame box is
  // disabled.
  const bool frames = CMarloVideoTexture::IsVideoFile(text) ||
                      (ZVKQvIsSupportedImageFile(text) &&
                       CMarloVideoTexture::IsNumberedSequence(path));
  const bool transparent = texture->m_hasTransparentColor.AsBool();
  m_frameLabel.EnableWindow(TRUE);
  m_frame.EnableWindow(frames);
  m_colorButton.EnableWindow(transparent);
  m_tolerance.EnableWindow(transparent);
}

// ---- What the person does

void CMarloVideoTextureSection::ChooseFile() {
  CMarloVideoTexture* texture = Texture();
  if (texture == nullptr) return;
  // Makes this module's state current for the chooser and restores the former one on leaving the
  // function, the early return on Cancel included.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  const CString stored = texture->m_videoFile.AsString();
  CString found;
  // The chooser starts at the file the search found, or at the stored text when there is none.
  const CString initial = QvVukFindFile(texture->Document(), stored, found) ? found : stored;
  const CZVKString filter = ChooserFilter();
  CFileDialog dialog(TRUE, L"avi", initial.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter.AsWide(), CWnd::FromHandle(OrvexApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return;
  texture->SetVideoFile(dialog.GetPathName().GetString(), CQvVukContent::ccUI);
}

void CMarloVideoTextureSection::OnTimer(UINT_PTR nIDEvent) {
  Default();
  if (nIDEvent != kChooseFileTimer) return;
  // Stopped before the chooser opens: the modal dialog dispatches messages, so a running timer
  // would fire again and open another chooser on top.
  KillTimer(kChooseFileTimer);
  ChooseFile();
}

LRESULT CMarloVideoTextureSection::OnDropFiles(WPARAM wParam, LPARAM) {
  HDROP drop = reinterpret_cast<HDROP>(wParam);
  CMarloVideoTexture* texture = Texture();
  // This index asks for the number of dropped files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
  if (texture != nullptr && count > 1) {
    ::MessageBoxW(OrvexApp().MainWnd(), Text(kDropOneFileText).AsWide(), L"Marlo",
                  MB_OK | MB_ICONERROR);
  } else if (texture != nullptr && count == 1) {
    // The first call answers the length without the terminator, hence the + 1; the second answers
    // the characters copied, and resizing to that cuts the terminator off. "a.avi" gives 5, a
    // buffer of 6 and a final length of 5.
    std::wstring name(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
    // Pictures are refused here although the chooser and the file box take them; a drop must be a
    // video.
    if (CMarloVideoTexture::IsVideoFile(name.c_str())) {
      texture->SetVideoFile(name.c_str(), CQvVukContent::ccDrop);
    } else {
      ::MessageBoxW(OrvexApp().MainWnd(), Text(kDropNotVideoText).AsWide(), L"Marlo",
                    MB_OK | MB_ICONERROR);
    }
  }
  // Reached on every path, also without a texture or after a message, because the memory behind
  // the drop handle has to be released once the names are read.
  DragFinish(drop);
  return Default();
}

void CMarloVideoTextureSection::OnBrowse() { ChooseFile(); }

void CMarloVideoTextureSection::OnTransparentClicked() {
  CMarloVideoTexture* texture = Texture();
  if (texture == nullptr) return;
  texture->m_hasTransparentColor.SetValue(CQvVukVariant(m_transparent.GetCheck() == BST_CHECKED),
                                          CQvVukContent::ccUI);
  // Reads the field that was just set, so it has to come after SetValue.
  EnableDisableControls();
}

void CMarloVideoTextureSection::OnFileKillFocus() {
  // SetVideoFile looks the file up before it changes anything, so a text that leads to no file
  // leaves the fields as they were.
  if (CMarloVideoTexture* texture = Texture())
    texture->SetVideoFile(FileText(), CQvVukContent::ccUI);
}

void CMarloVideoTextureSection::OnFrameKillFocus() {
  // Stored when the box loses the focus and not at each key, so typing 150 does not pass through
  // frames 1 and 15.
  if (CMarloVideoTexture* texture = Texture())
    texture->m_frameNumber.SetValue(CQvVukVariant(m_frame.GetIntegerValue()), CQvVukContent::ccUI);
}

void CMarloVideoTextureSection::OnToleranceKillFocus() {
  // The number goes to the field as the control gives it, just as DisplayData hands it over the
  // other way; a conversion added to one side needs its counterpart in the other.
  if (CMarloVideoTexture* texture = Texture())
    texture->m_transparentColorSensitivity.SetValue(CQvVukVariant(m_tolerance.GetValue()),
                                                    CQvVukContent::ccUI);
}

LRESULT CMarloVideoTextureSection::OnColorChanged(WPARAM, LPARAM) {
  // The message's parameters are not used: the button already holds the new colour and is asked
  // for it.
  if (CMarloVideoTexture* texture = Texture())
    texture->m_transparentColor.SetValue(CQvVukVariant(m_colorButton.GetColor()),
                                         CQvVukContent::ccUI);
  return 0;
}
