#include "QvVukTransportSection.h"

#include <win32/Unsupported.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CQvVukExpandingSectionHolder.h"
#include "IAutoUIExtraRequirements.h"
#include "IQvVukParamTransport.h"

namespace {

// Every generated section has this id: the kit's sections are told apart by
// their transports, not by their ids.
constexpr UUID kTransportSectionId = {
    0x6B1E52D4, 0x3A07, 0x4C8F, {0x9D, 0x2B, 0x71, 0xE0, 0x5C, 0x46, 0xA3, 0x18}};

// ---- Geometry, in dialog units of the section's template. A row is one
// pitch high; its label ends a little before a band line and its control
// starts a little after it, so that both follow the section's width.
constexpr short kTemplateWidth = 220;
constexpr int kMargin = 7;
constexpr int kTop = 4;
constexpr int kBottom = 4;
constexpr int kRowPitch = 15;
constexpr int kControlHeight = 12;
constexpr int kLabelHeight = 9;
constexpr int kLabelDrop = 2;  // labels sit lower than the edits beside them
constexpr int kGapHalf = 2;    // half the gap at a band line
constexpr int kSwatchWidth = 16;
constexpr int kBoxWidth = 10;      // the enable box at a row's start
constexpr int kComboListHeight = 80;  // the list a combo may drop
constexpr int kHalf = kTemplateWidth / 2;
constexpr int kQuarter = kTemplateWidth / 4;
constexpr int kThreeQuarters = kTemplateWidth * 3 / 4;
constexpr int kRight = kTemplateWidth - kMargin;

constexpr int kFirstControlId = 1000;
// Ids are kept apart by row and kind (see ControlId); the ids of a
// dialog's controls are 16-bit numbers.
constexpr int kKindCount = 8;
constexpr int kPartsPerRow = 5;
constexpr int kMaxRows = (0xFFFF - kFirstControlId) / (kKindCount * kPartsPerRow);

// The edit's window property that leads its procedure back to the section.
constexpr wchar_t kSectionProperty[] = L"QvVukTransportSection";
// The edits' own procedure, kept when the first edit is taken over (every
// edit has the same one).
WNDPROC g_editProcedure = nullptr;

// The requirement names and what the rows ask for them.
constexpr wchar_t kEnableDisable[] = L"enable-disable";
constexpr wchar_t kComboBox[] = L"combo-box";
constexpr wchar_t kFixedDecimalPlaces[] = L"fixed-decimal-places";
constexpr wchar_t kNumberEditTweaks[] = L"number-edit-tweaks";
constexpr wchar_t kSimpleArithmetic[] = L"simple-arithmetic";
constexpr wchar_t kEnableOn[] = L"enable-on";
constexpr wchar_t kComboBoxContents[] = L"combo-box-contents";
constexpr wchar_t kDecimalPlacesAmount[] = L"fixed-decimal-places-amount";
constexpr wchar_t kSpinnerDelta[] = L"fixed-spinner-delta";
constexpr wchar_t kControlKeyScaling[] = L"control-key-scaling";
constexpr wchar_t kRollingDelta[] = L"linear-rolling-delta";
constexpr wchar_t kPercentile[] = L"percentile";
constexpr wchar_t kSuffixString[] = L"suffix-string";

RECT Dlu(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// The edge bands of a part, for InitControl and SizeControl.
struct Bands {
  int left;
  int right;
};

// A number's text in the kit's text form.
CString NumberText(double value) { return CQvVukVariant(value).AsString(); }

CString ColourText(const CQvVukColor& colour) {
  const DWORD bytes = colour.ColorRefAlpha();
  const std::wstring text = std::to_wstring(bytes & 0xFF) + L"," +
                            std::to_wstring((bytes >> 8) & 0xFF) + L"," +
                            std::to_wstring((bytes >> 16) & 0xFF);
  return CString(text.c_str());
}

// "r,g,b" with whole channels; out-of-range channels are kept within 0..255.
bool ParseColourText(const CString& text, const CQvVukColor& previous, CQvVukColor& colour) {
  int channels[3] = {};
  int count = 0;
  int start = 0;
  const int length = text.GetLength();
  for (int i = 0; i <= length; ++i) {
    if (i < length && text[i] != L',') continue;
    if (count == 3) return false;
    bool ok = false;
    const double channel = CQvVukVariant(text.Mid(start, i - start)).AsDouble(&ok);
    if (!ok || !std::isfinite(channel)) return false;
    channels[count++] = static_cast<int>(std::lround(std::clamp(channel, 0.0, 255.0)));
    start = i + 1;
  }
  if (count != 3) return false;
  colour = CQvVukColor(static_cast<float>(channels[0]) / 255.0f,
                       static_cast<float>(channels[1]) / 255.0f,
                       static_cast<float>(channels[2]) / 255.0f, previous.FAlpha());
  return true;
}

CString WindowText(HWND hwnd) {
  std::vector<wchar_t> text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
  ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  return CString(text.data());
}

// The text without blanks around it.
CString Trimmed(const CString& text) {
  int first = 0;
  int last = text.GetLength();
  while (first < last && std::iswspace(static_cast<wint_t>(text[first]))) ++first;
  while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1]))) --last;
  return text.Mid(first, last - first);
}

// The ';'-separated pieces of a text, blanks around them cut; an empty piece
// is kept only when keepEmpty.
std::vector<CString> SplitList(const CString& text, bool keepEmpty) {
  std::vector<CString> pieces;
  int start = 0;
  const int length = text.GetLength();
  for (int i = 0; i <= length; ++i) {
    if (i < length && text[i] != L';') continue;
    CString piece = text.Mid(start, i - start);
    if (!keepEmpty) piece = Trimmed(piece);
    if (keepEmpty || !piece.IsEmpty()) pieces.push_back(piece);
    start = i + 1;
  }
  return pieces;
}

// A fixed number of decimals, in the C locale whatever the process's is.
CString FixedText(double value, int decimals) {
  char digits[400];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                 std::min(decimals, 20));
  if (end.ec != std::errc()) return NumberText(value);
  return CString(std::string(digits, end.ptr).c_str());
}

// Twelve significant digits: a number × 100 shows without the last bits'
// noise (0.07 as 7, not 7.000000000000001).
CString RoundedText(double value) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value,
                                 std::chars_format::general, 12);
  if (end.ec != std::errc()) return NumberText(value);
  return CString(std::string(digits, end.ptr).c_str());
}

}  // namespace

IMPLEMENT_DYNAMIC(CQvVukTransportSection, CQvVukExpandingSection)

BEGIN_MESSAGE_MAP(CQvVukTransportSection, CQvVukExpandingSection)
  ON_WM_DRAWITEM()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CQvVukTransportSection::CQvVukTransportSection(IQvVukParamTransport* transport)
    : CQvVukExpandingSection(0), m_transport(transport) {}

CQvVukTransportSection::~CQvVukTransportSection() {
  // A window still up goes first: its controls must not commit into a
  // transport that is gone.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (m_headingFont != nullptr) ::DeleteObject(m_headingFont);
  delete m_transport;
}

// ---- Identity

void CQvVukTransportSection::Uuid(UUID& id) const { id = kTransportSectionId; }

AFX_MODULE_STATE* CQvVukTransportSection::GetModuleState() { return AfxGetStaticModuleState(); }

CString CQvVukTransportSection::Caption() { return m_transport->Caption(); }

// ---- Making the window

BOOL CQvVukTransportSection::CreateInHolder(CQvVukExpandingSectionHolder* holder) {
  // The base keeps the holder and makes the window through Create, which
  // this section answers from its own template.
  return CQvVukExpandingSection::CreateInHolder(holder);
}

BOOL CQvVukTransportSection::Create(UINT, CWnd* pParentWnd) {
  if (GetSafeHwnd() != nullptr) return FALSE;
  FillBlock();
  if (m_block.ParameterCount() > kMaxRows)
    OrvexUnsupported("CQvVukTransportSection::Create", "more parameters than the rows' control ids");

  // The classic template: header, no menu, the dialog class, no caption, the
  // font, no items (the rows are made at initialisation).
  std::vector<WORD> words;
  auto put = [&words](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const WORD*>(data);
    words.insert(words.end(), p, p + bytes / sizeof(WORD));
  };
  DLGTEMPLATE header{};
  header.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
  header.cdit = 0;
  header.cx = kTemplateWidth;
  header.cy = static_cast<short>(kTop + kBottom + kRowPitch * m_block.ParameterCount());
  put(&header, sizeof header);
  words.push_back(0);  // menu
  words.push_back(0);  // class
  words.push_back(0);  // caption
  words.push_back(8);  // point size
  for (const char* face = "MS Shell Dlg"; *face != '\0'; ++face)
    words.push_back(static_cast<WORD>(*face));
  words.push_back(0);
  m_template.assign((words.size() + 1) / 2, 0);
  std::copy(words.begin(), words.end(), reinterpret_cast<WORD*>(m_template.data()));
  return CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), pParentWnd);
}

BOOL CQvVukTransportSection::OnInitDialog() {
  LOGFONTW font{};
  if (HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
      dialogFont != nullptr && ::GetObjectW(dialogFont, sizeof font, &font) != 0) {
    font.lfWeight = FW_BOLD;
    m_headingFont = ::CreateFontIndirectW(&font);
  }
  MakeRows();
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), RowsHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The resizing dialog measures the template's size and registers the rows.
  CQvVukExpandingSection::OnInitDialog();
  // The first edit does not take the focus from whoever has it.
  return FALSE;
}

void CQvVukTransportSection::OnDestroy() {
  m_quiet = true;
  CQvVukExpandingSection::OnDestroy();
}

// ---- Rows

CQvVukTransportSection::RowKind CQvVukTransportSection::KindOf(const CQvVukVariant& value) {
  switch (value.Type()) {
    case CQvVukVariant::vtNull:
      return RowKind::Heading;
    case CQvVukVariant::vtBool:
      return RowKind::Check;
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
      return RowKind::Number;
    case CQvVukVariant::vtString:
      return RowKind::Text;
    case CQvVukVariant::vtVector3d:
      return RowKind::Vector;
    case CQvVukVariant::vtColor:
      return RowKind::Colour;
    default:
      return RowKind::ReadOnly;
  }
}

// An id per row, kind and part: a control made again for the same row and
// kind has the same place in the template as the one before it, so the
// layout's record of it stays right.
int CQvVukTransportSection::ControlId(int row, int part) const {
  static_assert(PartsPerRow == kPartsPerRow, "the ids' room per row");
  const int kind = static_cast<int>(m_rows[static_cast<std::size_t>(row)].kind);
  return kFirstControlId + (row * kKindCount + kind) * PartsPerRow + part;
}

bool CQvVukTransportSection::RowAndPart(int id, int& row, int& part) const {
  if (id < kFirstControlId) return false;
  const int slot = (id - kFirstControlId) / PartsPerRow;
  row = slot / kKindCount;
  part = (id - kFirstControlId) % PartsPerRow;
  if (row >= static_cast<int>(m_rows.size())) return false;
  return ControlId(row, part) == id && m_rows[static_cast<std::size_t>(row)].parts[part] != nullptr;
}

CQvVukTransportSection::Requirements CQvVukTransportSection::RequirementsOf(
    const CQvVukParamBlock::Parameter& parameter) {
  Requirements requirements;
  // Without an object nobody answers: the names change nothing.
  if (parameter.requirementsObject == nullptr) return requirements;
  for (const CString& name : SplitList(parameter.requirements, false)) {
    if (name.CompareNoCase(kEnableDisable) == 0) requirements.enableBox = true;
    else if (name.CompareNoCase(kComboBox) == 0) requirements.combo = true;
    else if (name.CompareNoCase(kFixedDecimalPlaces) == 0) requirements.fixedDecimals = true;
    else if (name.CompareNoCase(kNumberEditTweaks) == 0) requirements.tweaks = true;
    else if (name.CompareNoCase(kSimpleArithmetic) == 0) requirements.arithmetic = true;
  }
  return requirements;
}

CQvVukTransportSection::RowKind CQvVukTransportSection::KindOf(
    const CQvVukParamBlock::Parameter& parameter) {
  const RowKind kind = KindOf(parameter.value);
  // A combo's value is the index of its item.
  if (kind == RowKind::Number && RequirementsOf(parameter).combo) return RowKind::Combo;
  return kind;
}

void CQvVukTransportSection::FillBlock() {
  m_block.ClearParameters();
  m_transport->BuildParameterControls(m_block);
}

bool CQvVukTransportSection::SameRowsAsBlock() const {
  if (static_cast<int>(m_rows.size()) != m_block.ParameterCount()) return false;
  for (int i = 0; i < m_block.ParameterCount(); ++i) {
    const CQvVukParamBlock::Parameter& parameter = m_block.ParameterAt(i);
    const Row& row = m_rows[static_cast<std::size_t>(i)];
    if (row.kind != KindOf(parameter) || row.name != parameter.name ||
        row.displayName != parameter.displayName ||
        row.requirementNames != parameter.requirements ||
        (row.parts[EnablePart] != nullptr) !=
            (RequirementsOf(parameter).enableBox && row.kind != RowKind::Heading))
      return false;
  }
  return true;
}

void CQvVukTransportSection::Refill() {
  FillBlock();
  if (GetSafeHwnd() == nullptr) return;
  if (SameRowsAsBlock()) {
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
      m_rows[static_cast<std::size_t>(i)].value = m_block.ParameterAt(i).value;
      ShowRow(i);
    }
    return;
  }
  DestroyRows();
  if (m_block.ParameterCount() > kMaxRows)
    OrvexUnsupported("CQvVukTransportSection::Refill", "more parameters than the rows' control ids");
  MakeRows();
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), RowsHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Rows made after the first layout are registered now, for the width the
  // section has.
  RepositionControls(false);
  if (Holder() != nullptr) Holder()->LayoutSections();
  Invalidate();
}

void CQvVukTransportSection::DestroyRows() {
  m_quiet = true;
  for (Row& row : m_rows) {
    for (HWND& part : row.parts) {
      if (part != nullptr) ::RemovePropW(part, kSectionProperty);
      if (part != nullptr) ::DestroyWindow(part);
      part = nullptr;
    }
  }
  m_rows.clear();
  m_quiet = false;
}

void CQvVukTransportSection::MakeRows() {
  m_rows.assign(static_cast<std::size_t>(m_block.ParameterCount()), Row{});
  for (int i = 0; i < m_block.ParameterCount(); ++i) MakeRow(i);
}

int CQvVukTransportSection::DluToPixelsY(int dialogUnits) const {
  RECT rect = Dlu(0, 0, 0, dialogUnits);
  MapDialogRect(&rect);
  return rect.bottom;
}

// Rows are placed by whole pixels of one pitch, so that every row is as high
// as the next and the section as high as its rows.
RECT CQvVukTransportSection::ToPixels(int row, const RECT& inRow) const {
  RECT pixels = inRow;
  MapDialogRect(&pixels);
  const int rowTop = DluToPixelsY(kTop) + row * DluToPixelsY(kRowPitch);
  pixels.top += rowTop;
  pixels.bottom += rowTop;
  return pixels;
}

int CQvVukTransportSection::RowsHeight() const {
  return DluToPixelsY(kTop) + static_cast<int>(m_rows.size()) * DluToPixelsY(kRowPitch) +
         DluToPixelsY(kBottom);
}

HWND CQvVukTransportSection::MakeControl(int row, int part, const wchar_t* className, DWORD style,
                                         DWORD exStyle, const RECT& inRow) {
  const RECT at = ToPixels(row, inRow);
  HWND control = ::CreateWindowExW(
      exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
      at.bottom - at.top, m_hWnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(row, part))), nullptr, nullptr);
  if (control == nullptr) OrvexUnsupported("CQvVukTransportSection::MakeControl", "a row's control was refused");
  ::SendMessageW(control, WM_SETFONT, ::SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
  m_rows[static_cast<std::size_t>(row)].parts[part] = control;
  return control;
}

void CQvVukTransportSection::MakeRow(int index) {
  const CQvVukParamBlock::Parameter& parameter = m_block.ParameterAt(index);
  Row& row = m_rows[static_cast<std::size_t>(index)];
  row.kind = KindOf(parameter);
  row.name = parameter.name;
  row.displayName = parameter.displayName;
  row.value = parameter.value;
  row.requirementNames = parameter.requirements;
  row.requirements = RequirementsOf(parameter);

  // Dialog units from the row's top.
  const int top = 0;
  const int bottom = top + kControlHeight;
  const DWORD labelStyle = SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS;
  const DWORD editStyle = WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD edge = WS_EX_CLIENTEDGE;

  if (row.kind == RowKind::Heading) {
    HWND heading = MakeControl(index, 0, WC_STATICW, labelStyle, 0,
                               Dlu(kMargin, top + kLabelDrop, kRight, top + kLabelDrop + kLabelHeight));
    if (m_headingFont != nullptr)
      ::SendMessageW(heading, WM_SETFONT, reinterpret_cast<WPARAM>(m_headingFont), FALSE);
  } else {
    // The enable box comes first, the label after it.
    int labelStart = kMargin;
    if (row.requirements.enableBox) {
      MakeControl(index, EnablePart, WC_BUTTONW, BS_3STATE | WS_TABSTOP, 0,
                  Dlu(kMargin, top, kMargin + kBoxWidth, bottom));
      labelStart += kBoxWidth + 2 * kGapHalf;
    }
    // A vector's three edits take the three right quarters.
    const int labelEnd = row.kind == RowKind::Vector ? kQuarter : kHalf;
    MakeControl(index, 0, WC_STATICW, labelStyle, 0,
                Dlu(labelStart, top + kLabelDrop, labelEnd - kGapHalf, top + kLabelDrop + kLabelHeight));
  }
  ::SetWindowTextW(row.parts[0], parameter.displayName);

  const int start = kHalf + kGapHalf;
  switch (row.kind) {
    case RowKind::Heading:
      break;
    case RowKind::Check:
      MakeControl(index, 1, WC_BUTTONW, BS_AUTO3STATE | WS_TABSTOP, 0, Dlu(start, top, kRight, bottom));
      break;
    case RowKind::Number:
    case RowKind::Text:
      MakeControl(index, 1, WC_EDITW, editStyle, edge, Dlu(start, top, kRight, bottom));
      break;
    case RowKind::Combo:
      MakeControl(index, 1, L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0,
                  Dlu(start, top, kRight, bottom + kComboListHeight));
      break;
    case RowKind::ReadOnly:
      MakeControl(index, 1, WC_EDITW, editStyle | ES_READONLY, edge, Dlu(start, top, kRight, bottom));
      break;
    case RowKind::Vector:
      MakeControl(index, 1, WC_EDITW, editStyle, edge,
                  Dlu(kQuarter + kGapHalf, top, kHalf - kGapHalf, bottom));
      MakeControl(index, 2, WC_EDITW, editStyle, edge,
                  Dlu(kHalf + kGapHalf, top, kThreeQuarters - kGapHalf, bottom));
      MakeControl(index, 3, WC_EDITW, editStyle, edge,
                  Dlu(kThreeQuarters + kGapHalf, top, kRight, bottom));
      break;
    case RowKind::Colour:
      MakeControl(index, 1, WC_STATICW, SS_OWNERDRAW, 0, Dlu(start, top, start + kSwatchWidth, bottom));
      MakeControl(index, 2, WC_EDITW, editStyle, edge,
                  Dlu(start + kSwatchWidth + 2 * kGapHalf, top, kRight, bottom));
      break;
  }
  // Number edits with tweaks hear their keys and the wheel through the kit.
  if (row.requirements.tweaks && (row.kind == RowKind::Number || row.kind == RowKind::Vector)) {
    for (int part = 1; part <= 3; ++part) {
      if (row.parts[part] == nullptr) continue;
      ::SetPropW(row.parts[part], kSectionProperty, reinterpret_cast<HANDLE>(this));
      const auto previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
          row.parts[part], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProcedure)));
      if (g_editProcedure == nullptr) g_editProcedure = previous;
    }
  }
  ShowRow(index);
}

void CQvVukTransportSection::RepositionControls(bool firstTime) {
  // Bands of each part by the row's kind: labels from the near edge to the
  // middle (a vector's to the first quarter), controls from there to the far
  // edge; the swatch keeps its width beside the middle line.
  auto bandsOf = [](RowKind kind, int part) -> Bands {
    switch (kind) {
      case RowKind::Heading:
        return {BandEdge, BandEdge};
      case RowKind::Vector: {
        const Bands vector[PartsPerRow] = {{BandEdge, BandFirstQuarter},
                                           {BandFirstQuarter, BandMiddle},
                                           {BandMiddle, BandThirdQuarter},
                                           {BandThirdQuarter, BandEdge}};
        return vector[part];
      }
      case RowKind::Colour: {
        const Bands colour[3] = {{BandEdge, BandMiddle}, {BandMiddle, BandMiddle}, {BandMiddle, BandEdge}};
        return colour[part];
      }
      default:
        return part == 0 ? Bands{BandEdge, BandMiddle} : Bands{BandMiddle, BandEdge};
    }
  };
  // The enable box keeps its place at the row's start.
  int order = 0;
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
    Row& row = m_rows[static_cast<std::size_t>(i)];
    const bool registering = firstTime || !row.registered;
    for (int part = 0; part < PartsPerRow; ++part) {
      if (row.parts[part] == nullptr) continue;
      const Bands bands =
          part == EnablePart ? Bands{BandTemplate, BandTemplate} : bandsOf(row.kind, part);
      const int id = ControlId(i, part);
      if (registering)
        InitControl(id, bands.left, BandEdge, bands.right, 0, 0, order);
      else
        SizeControl(id, bands.left, BandEdge, bands.right, 0, 0, order);
      ++order;
    }
    row.registered = true;
  }
}

// ---- Showing values

void CQvVukTransportSection::SetEditText(int row, int part, const CString& text) {
  Row& r = m_rows[static_cast<std::size_t>(row)];
  r.shown[part] = text;
  // A refill shows most values as they were: those edits are not redrawn.
  if (WindowText(r.parts[part]) != text) ::SetWindowTextW(r.parts[part], text);
}

void CQvVukTransportSection::AskRequirements(int index) {
  Row& row = m_rows[static_cast<std::size_t>(index)];
  IAutoUIExtraRequirements* object = m_block.ParameterAt(index).requirementsObject;
  Answers answers;
  if (object != nullptr) {
    const Requirements& named = row.requirements;
    // Each question starts from a value of its own; empty when unanswered.
    const auto ask = [&](const wchar_t* requirement,
                         CQvVukVariant given = CQvVukVariant()) -> std::optional<CQvVukVariant> {
      if (!object->GetExtraRequirementParameter(row.name, requirement, given)) return std::nullopt;
      return given;
    };
    const auto number = [&](const wchar_t* requirement, double& kept) {
      bool ok = false;
      const std::optional<CQvVukVariant> answer = ask(requirement);
      const double answered = answer ? answer->AsDouble(&ok) : 0.0;
      if (ok && std::isfinite(answered)) kept = answered;
    };
    if (named.enableBox) {
      if (const auto answer = ask(kEnableOn)) answers.enableOn = *answer;
    }
    if (named.combo) {
      if (const auto answer = ask(kComboBoxContents)) answers.items = SplitList(answer->AsString(), true);
      // "a;b;" names two items: the piece after the last ';' is no item.
      if (!answers.items.empty() && answers.items.back().IsEmpty()) answers.items.pop_back();
    }
    if (named.fixedDecimals) {
      if (const auto answer = ask(kDecimalPlacesAmount))
        answers.decimals = std::clamp(answer->AsInteger(), 0, 20);
    }
    if (named.tweaks) {
      number(kSpinnerDelta, answers.spinnerDelta);
      number(kControlKeyScaling, answers.controlScaling);
      number(kRollingDelta, answers.rollingDelta);
      if (const auto answer = ask(kPercentile)) answers.percentile = answer->AsBool();
      // The object may leave the text it is given.
      if (const auto answer = ask(kSuffixString, CQvVukVariant(L"")); answer && !answer->IsNull())
        answers.suffix = answer->AsString();
    }
    if (named.arithmetic) {
      if (const auto answer = ask(kSimpleArithmetic)) answers.arithmetic = answer->AsBool();
    }
  }
  if (row.kind == RowKind::Combo && answers.items != row.answers.items) {
    ::SendMessageW(row.parts[1], CB_RESETCONTENT, 0, 0);
    for (const CString& item : answers.items)
      ::SendMessageW(row.parts[1], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.GetString()));
  }
  row.answers = std::move(answers);
}

CString CQvVukTransportSection::ShownNumber(const Row& row, double stored) const {
  const Answers& answers = row.answers;
  if (row.value.Type() == CQvVukVariant::vtInteger)
    return CQvVukVariant(static_cast<int>(stored)).AsString() + answers.suffix;
  const double shown = answers.percentile ? stored * 100.0 : stored;
  CString text;
  if (answers.decimals >= 0) text = FixedText(shown, answers.decimals);
  else if (answers.percentile) text = RoundedText(shown);
  else if (row.value.Type() == CQvVukVariant::vtFloat)
    text = CQvVukVariant(static_cast<float>(shown)).AsString();  // a float's own shortest form
  else text = NumberText(shown);
  return text + answers.suffix;
}

bool CQvVukTransportSection::ReadNumber(const Row& row, const CString& text,
                                        const CQvVukVariant& current, double& stored) const {
  CString typed = Trimmed(text);
  const CString& suffix = row.answers.suffix;
  const int suffixLength = suffix.GetLength();
  if (suffixLength > 0 && typed.GetLength() >= suffixLength && typed.Right(suffixLength) == suffix)
    typed = Trimmed(typed.Left(typed.GetLength() - suffixLength));
  const double scale =
      row.answers.percentile && row.value.Type() != CQvVukVariant::vtInteger ? 100.0 : 1.0;
  bool ok = false;
  const bool operation = row.answers.arithmetic && typed.GetLength() >= 2 && typed[1] == L'=' &&
                         std::wcschr(L"+-*/", typed[0]) != nullptr;
  if (!operation) {
    const double shown = CQvVukVariant(typed).AsDouble(&ok);
    if (!ok || !std::isfinite(shown)) return false;
    stored = shown / scale;
    return true;
  }
  // An operation needs one value to work on.
  if (current.IsNull() || current.Varies()) return false;
  const double operand = CQvVukVariant(typed.Mid(2)).AsDouble(&ok);
  if (!ok || !std::isfinite(operand)) return false;
  double shown = current.AsDouble() * scale;
  switch (typed[0]) {
    case L'+': shown += operand; break;
    case L'-': shown -= operand; break;
    case L'*': shown *= operand; break;
    default:
      if (operand == 0.0) return false;
      shown /= operand;
      break;
  }
  stored = shown / scale;
  return std::isfinite(stored);
}

void CQvVukTransportSection::EnableValueControls(int index) {
  Row& row = m_rows[static_cast<std::size_t>(index)];
  bool enabled = true;
  if (row.parts[EnablePart] != nullptr && !row.answers.enableOn.IsNull())
    enabled = ::SendMessageW(row.parts[EnablePart], BM_GETCHECK, 0, 0) == BST_CHECKED;
  for (int part = 1; part <= 3; ++part) {
    if (row.parts[part] != nullptr && (::IsWindowEnabled(row.parts[part]) != FALSE) != enabled)
      ::EnableWindow(row.parts[part], enabled);
  }
}

void CQvVukTransportSection::ShowRow(int index) {
  AskRequirements(index);
  Row& row = m_rows[static_cast<std::size_t>(index)];
  const CQvVukVariant& value = row.value;
  const bool varies = value.Varies();
  switch (row.kind) {
    case RowKind::Heading:
      break;
    case RowKind::Check: {
      const UINT check = varies ? BST_INDETERMINATE : (value.AsBool() ? BST_CHECKED : BST_UNCHECKED);
      if (static_cast<UINT>(::SendMessageW(row.parts[1], BM_GETCHECK, 0, 0)) != check)
        ::SendMessageW(row.parts[1], BM_SETCHECK, check, 0);
      break;
    }
    case RowKind::Number:
      SetEditText(index, 1, varies ? CString() : ShownNumber(row, value.AsDouble()));
      break;
    case RowKind::Text:
    case RowKind::ReadOnly:
      SetEditText(index, 1, varies ? CString() : value.AsString());
      break;
    case RowKind::Combo: {
      const int item = value.AsInteger();
      const int count = static_cast<int>(row.answers.items.size());
      const WPARAM choice = varies || item < 0 || item >= count ? static_cast<WPARAM>(-1)
                                                                : static_cast<WPARAM>(item);
      if (static_cast<WPARAM>(::SendMessageW(row.parts[1], CB_GETCURSEL, 0, 0)) != choice)
        ::SendMessageW(row.parts[1], CB_SETCURSEL, choice, 0);
      break;
    }
    case RowKind::Vector: {
      const XG_3dVector vector = value.AsVector3d();
      const double components[3] = {vector.x, vector.y, vector.z};
      for (int part = 1; part <= 3; ++part)
        SetEditText(index, part, varies ? CString() : ShownNumber(row, components[part - 1]));
      break;
    }
    case RowKind::Colour:
      SetEditText(index, 2, varies ? CString() : ColourText(value.AsVukColor()));
      ::InvalidateRect(row.parts[1], nullptr, TRUE);
      break;
  }
  if (HWND box = row.parts[EnablePart]; box != nullptr) {
    const CQvVukVariant& on = row.answers.enableOn;
    const UINT check = on.IsNull() ? BST_UNCHECKED
                       : on.Varies() ? BST_INDETERMINATE
                       : on.AsInteger() > 0 ? BST_CHECKED
                                            : BST_UNCHECKED;
    if (static_cast<UINT>(::SendMessageW(box, BM_GETCHECK, 0, 0)) != check)
      ::SendMessageW(box, BM_SETCHECK, check, 0);
  }
  EnableValueControls(index);
}

void CQvVukTransportSection::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item) {
  int row = 0, part = 0;
  if (item == nullptr || !RowAndPart(nIDCtl, row, part) ||
      m_rows[static_cast<std::size_t>(row)].kind != RowKind::Colour) {
    CQvVukExpandingSection::OnDrawItem(nIDCtl, item);
    return;
  }
  // The swatch: the colour in a frame; a varying colour shows only the frame.
  const CQvVukVariant& value = m_rows[static_cast<std::size_t>(row)].value;
  const COLORREF fill = value.Varies() ? GetBackgroundColor().ColorRef() : value.AsVukColor().ColorRef();
  HBRUSH brush = ::CreateSolidBrush(fill);
  ::FillRect(item->hDC, &item->rcItem, brush);
  ::DeleteObject(brush);
  ::FrameRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_WINDOWFRAME));
}

// ---- Commits

BOOL CQvVukTransportSection::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(static_cast<DWORD>(wParam));
  const int code = HIWORD(static_cast<DWORD>(wParam));
  int row = 0, part = 0;
  if (RowAndPart(id, row, part)) {
    const RowKind kind = m_rows[static_cast<std::size_t>(row)].kind;
    if (part == EnablePart && code == BN_CLICKED) {
      CommitEnable(row);
      return TRUE;
    }
    if (kind == RowKind::Check && code == BN_CLICKED) {
      CommitCheck(row);
      return TRUE;
    }
    if (kind == RowKind::Combo) {
      if (code == CBN_SELCHANGE) CommitCombo(row);
      return TRUE;
    }
    if (code == EN_KILLFOCUS) {
      CommitEdit(row, part);
      return TRUE;
    }
  }
  return CQvVukExpandingSection::OnCommand(wParam, lParam);
}

void CQvVukTransportSection::OnOK() {
  const HWND focus = ::GetFocus();
  if (focus == nullptr || ::GetParent(focus) != m_hWnd) return;
  int row = 0, part = 0;
  if (RowAndPart(::GetDlgCtrlID(focus), row, part)) CommitEdit(row, part);
}

bool CQvVukTransportSection::ParseEdit(int rowIndex, int part, const CString& text,
                                       CQvVukVariant& value) const {
  const Row& row = m_rows[static_cast<std::size_t>(rowIndex)];
  const CQvVukParamBlock::Parameter& parameter = m_block.ParameterAt(rowIndex);
  switch (row.kind) {
    case RowKind::Text:
      value = CQvVukVariant(text);
      return true;
    case RowKind::Number: {
      double number = 0.0;
      if (!ReadNumber(row, text, row.value, number)) return false;
      // A limit that is no number limits nothing.
      bool limited = false;
      if (const double minimum = parameter.minimum.AsDouble(&limited); limited)
        number = std::max(number, minimum);
      if (const double maximum = parameter.maximum.AsDouble(&limited); limited)
        number = std::min(number, maximum);
      switch (row.value.Type()) {
        case CQvVukVariant::vtInteger: {
          // Whole numbers are cut as the kit's text form cuts them.
          const double lowest = std::numeric_limits<int>::min();
          const double highest = std::numeric_limits<int>::max();
          value = CQvVukVariant(static_cast<int>(std::trunc(std::clamp(number, lowest, highest))));
          return true;
        }
        case CQvVukVariant::vtFloat:
          value = CQvVukVariant(static_cast<float>(number));
          return true;
        default:
          value = CQvVukVariant(number);
          return true;
      }
    }
    case RowKind::Vector: {
      const XG_3dVector shown = row.value.AsVector3d();
      CQvVukVariant current(part == 1 ? shown.x : part == 2 ? shown.y : shown.z);
      current.SetVaries(row.value.Varies());
      double component = 0.0;
      if (!ReadNumber(row, text, current, component)) return false;
      double components[3] = {CQvVukParamBlock::UnchangedComponent,
                              CQvVukParamBlock::UnchangedComponent,
                              CQvVukParamBlock::UnchangedComponent};
      components[part - 1] = component;
      value = CQvVukVariant(XG_3dVector(components[0], components[1], components[2]));
      return true;
    }
    case RowKind::Colour: {
      CQvVukColor colour;
      if (!ParseColourText(text, row.value.AsVukColor(), colour)) return false;
      value = CQvVukVariant(colour);
      return true;
    }
    default:
      return false;
  }
}

void CQvVukTransportSection::CommitEdit(int rowIndex, int part) {
  if (m_quiet) return;
  Row& row = m_rows[static_cast<std::size_t>(rowIndex)];
  if (row.kind == RowKind::ReadOnly || row.kind == RowKind::Heading ||
      row.kind == RowKind::Check || row.kind == RowKind::Combo)
    return;
  const CString text = WindowText(row.parts[part]);
  if (text == row.shown[part]) return;

  CQvVukVariant value;
  if (!ParseEdit(rowIndex, part, text, value)) {
    SetEditText(rowIndex, part, row.shown[part]);
    return;
  }
  // The row shows what was committed, in the kit's text form (a kept-in-range
  // number shows its limit).
  switch (row.kind) {
    case RowKind::Vector: {
      const XG_3dVector edited = value.AsVector3d();
      const double component = part == 1 ? edited.x : part == 2 ? edited.y : edited.z;
      if (!row.value.Varies()) {
        XG_3dVector vector = row.value.AsVector3d();
        (part == 1 ? vector.x : part == 2 ? vector.y : vector.z) = component;
        row.value = CQvVukVariant(vector);
      }
      SetEditText(rowIndex, part, ShownNumber(row, component));
      break;
    }
    case RowKind::Colour:
      row.value = value;
      SetEditText(rowIndex, part, ColourText(value.AsVukColor()));
      ::InvalidateRect(row.parts[1], nullptr, TRUE);
      break;
    case RowKind::Number:
      row.value = value;
      SetEditText(rowIndex, part, ShownNumber(row, value.AsDouble()));
      break;
    default:
      row.value = value;
      SetEditText(rowIndex, part, value.AsString());
      break;
  }
  // Last: the transport may show other values, or other rows, from here on.
  Apply(row.name, value);
}

void CQvVukTransportSection::CommitCheck(int rowIndex) {
  if (m_quiet) return;
  Row& row = m_rows[static_cast<std::size_t>(rowIndex)];
  // The third state only shows a varying value; a click never chooses it.
  UINT check = static_cast<UINT>(::SendMessageW(row.parts[1], BM_GETCHECK, 0, 0));
  if (check == BST_INDETERMINATE) {
    check = BST_UNCHECKED;
    ::SendMessageW(row.parts[1], BM_SETCHECK, check, 0);
  }
  row.value = CQvVukVariant(check == BST_CHECKED);
  const CQvVukVariant value = row.value;
  Apply(row.name, value);
}

void CQvVukTransportSection::CommitCombo(int rowIndex) {
  if (m_quiet) return;
  Row& row = m_rows[static_cast<std::size_t>(rowIndex)];
  const int item = static_cast<int>(::SendMessageW(row.parts[1], CB_GETCURSEL, 0, 0));
  if (item < 0) return;
  row.value = CQvVukVariant(item);
  const CString name = row.name;
  const CQvVukVariant value = row.value;
  Apply(name, value);
}

void CQvVukTransportSection::CommitEnable(int rowIndex) {
  if (m_quiet) return;
  Row& row = m_rows[static_cast<std::size_t>(rowIndex)];
  IAutoUIExtraRequirements* object = m_block.ParameterAt(rowIndex).requirementsObject;
  if (object == nullptr) return;
  // A click ticks the box unless it was ticked: the third state only shows
  // a mixed selection.
  const bool ticked = ::SendMessageW(row.parts[EnablePart], BM_GETCHECK, 0, 0) == BST_CHECKED;
  const CString name = row.name;
  object->SetExtraRequirementParameter(name, kEnableOn, CQvVukVariant(ticked ? 0 : 1), 0);
  // The object may have had the rows made again meanwhile: show the row's
  // new answer only where it still stands.
  if (rowIndex < static_cast<int>(m_rows.size()) &&
      m_rows[static_cast<std::size_t>(rowIndex)].name == name)
    ShowRow(rowIndex);
}

void CQvVukTransportSection::Step(int rowIndex, int part, double steps, bool wheel) {
  if (m_quiet) return;
  Row& row = m_rows[static_cast<std::size_t>(rowIndex)];
  if (::IsWindowEnabled(row.parts[part]) == FALSE) return;
  CQvVukVariant current = row.value;
  if (row.kind == RowKind::Vector) {
    const XG_3dVector vector = row.value.AsVector3d();
    current = CQvVukVariant(part == 1 ? vector.x : part == 2 ? vector.y : vector.z);
    current.SetVaries(row.value.Varies());
  }
  // An empty edit of a mixed value has no number to step from.
  double stored = 0.0;
  if (!ReadNumber(row, WindowText(row.parts[part]), current, stored)) return;
  const Answers& answers = row.answers;
  const double scale =
      answers.percentile && row.value.Type() != CQvVukVariant::vtInteger ? 100.0 : 1.0;
  const double factor = ::GetKeyState(VK_CONTROL) < 0 ? answers.controlScaling : 1.0;
  stored += steps * (wheel ? answers.rollingDelta : answers.spinnerDelta) * factor / scale;
  ::SetWindowTextW(row.parts[part], ShownNumber(row, stored));
  CommitEdit(rowIndex, part);
}

LRESULT CALLBACK CQvVukTransportSection::EditProcedure(HWND hwnd, UINT message, WPARAM wParam,
                                                       LPARAM lParam) {
  auto* section = reinterpret_cast<CQvVukTransportSection*>(::GetPropW(hwnd, kSectionProperty));
  const bool step = (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) ||
                    message == WM_MOUSEWHEEL;
  int row = 0, part = 0;
  if (section != nullptr && step && section->RowAndPart(::GetDlgCtrlID(hwnd), row, part)) {
    // The step may have the rows made again, this edit with them: nothing
    // touches it afterwards.
    if (message == WM_MOUSEWHEEL)
      section->Step(row, part, GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA),
                    true);
    else
      section->Step(row, part, wParam == VK_UP ? 1.0 : -1.0, false);
    return 0;
  }
  return ::CallWindowProcW(g_editProcedure, hwnd, message, wParam, lParam);
}

void CQvVukTransportSection::Apply(const CString& name, const CQvVukVariant& value) {
  CQvVukParamBlock edited;
  edited.AddEditedValue(name, value);
  m_transport->ApplyParameterValues(edited);
}
