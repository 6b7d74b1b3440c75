/*
 * Provides the common base of the plug-in's expanding sections and a variant whose background
 * shows whether IK is on. In the base, the number of header buttons decides what each button
 * means, and drawing, tooltips and placement all start from that count and an index. The variant
 * keeps two brushes, one in the kit's colour and one in a shifted colour, and asks the active
 * document's properties at each painting request which applies. A change of the IK setting
 * therefore shows at the next repaint without any state to update here.
 */
#include "panels/CMarloExpandingSection.h"

#include <COrvexApp.h>
#include <COrvexUiThemeDraw.h>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "ZVKWindowHelpers.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"

// ---- CMarloExpandingSection

IMPLEMENT_DYNAMIC(CMarloExpandingSection, CQvVukExpandingSection)

BEGIN_MESSAGE_MAP(CMarloExpandingSection, CQvVukExpandingSection)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMarloExpandingSection::eHeaderButton CMarloExpandingSection::HeaderButtonAt(int count, int index) {
  // The meaning of an index depends on the count: index 0 is help when there is one button, but
  // defaults when there are two. Counts above two give no button at all, so a section with more
  // has to supply its own handling.
  if (index < 0 || index >= count) return kNoButton;
  if (count == 1) return kHelpButton;
  if (count == 2) return index == 0 ? kDefaultsButton : kHelpButton;
  return kNoButton;
}

bool CMarloExpandingSection::DescribeHeaderButton(int count, int index, HICON& icon,
                                                  CString& tooltip) {
  // The holder asks again whenever it lays a header out; the module's icons
  // are shared, so each is made once.
  switch (HeaderButtonAt(count, index)) {
    case kDefaultsButton:
      icon = LoadModuleIcon(kDefaultsIcon, kHeaderButtonIconSize, kHeaderButtonIconSize);
      tooltip = MarloUI().LocalizedString(kDefaultsTooltipText).AsWide();
      return true;
    case kHelpButton:
      icon = LoadModuleIcon(kHelpIcon, kHeaderButtonIconSize, kHeaderButtonIconSize);
      tooltip = MarloUI().LocalizedString(kHelpTooltipText).AsWide();
      return true;
    case kNoButton:
      break;
  }
  return false;
}

void CMarloExpandingSection::PlaceHeaderButton(int count, int index, const RECT& header,
                                               RECT& button) {
  // Buttons are packed against the header's right edge, with the gap to the left of each. For the
  // last one, index - count is -1, so left becomes header.right - kHeaderButtonWidth and the
  // button ends exactly at header.right.
  button.left = header.right + (index - count) * kHeaderButtonPitch +
                (kHeaderButtonPitch - kHeaderButtonWidth);
  button.right = button.left + kHeaderButtonWidth;
  button.top = header.top;
  button.bottom = header.bottom;
}

CMarloExpandingSection::CMarloExpandingSection(UINT templateId)
    : CQvVukExpandingSection(templateId) {}

CMarloExpandingSection::~CMarloExpandingSection() = default;

// Gives the state of the module this code is linked into, which derived sections switch to around
// window destruction.
AFX_MODULE_STATE* CMarloExpandingSection::GetModuleState() { return AfxGetStaticModuleState(); }

bool CMarloExpandingSection::GetButtonInfo(int index, HICON& icon, CString& tooltip) {
  return DescribeHeaderButton(HeaderButtonCount(), index, icon, tooltip);
}

bool CMarloExpandingSection::OnButtonClicked(int index) {
  return ClickHeaderButton(*this, HeaderButtonCount(), index);
}

void CMarloExpandingSection::GetButtonRect(int index, const RECT& header, RECT& button) {
  PlaceHeaderButton(HeaderButtonCount(), index, header, button);
}

void CMarloExpandingSection::BeginModalState() {
  if (GetSafeHwnd() != nullptr) EnableWindow(FALSE);
}

void CMarloExpandingSection::EndModalState() {
  if (GetSafeHwnd() != nullptr) EnableWindow(TRUE);
}

BOOL CMarloExpandingSection::OnInitDialog() {
  // The base initialises while the id is all zero, and the real id is put back afterwards. Code
  // that runs inside the base call must not rely on m_dialogId.
  const UUID id = m_dialogId;
  m_dialogId = UUID{};
  const BOOL result = CQvVukExpandingSection::OnInitDialog();
  m_dialogId = id;
  return result;
}

BOOL CMarloExpandingSection::OnHelpInfo(HELPINFO* pHelpInfo) {
  (void)pHelpInfo;
  // F1 takes the same path as the help button, also in a section whose header shows none; TRUE
  // ends the handling here.
  OnHelpButton();
  return TRUE;
}

// ---- CMarloIkExpandingSection

IMPLEMENT_DYNAMIC(CMarloIkExpandingSection, CMarloExpandingSection)

COLORREF CMarloIkExpandingSection::IkOffColor(COLORREF base) {
  // Dark colours are made lighter and light ones darker, so the shift has room and stays visible
  // at both ends of the scale.
  const CQvVukColor color(base, 1.0f);
  const float step = static_cast<float>(kIkOffShift) / 255.0f;
  const CQvVukColor shift(step, step, step, 1.0f);
  return (color.Luminance() < kLightLuminance ? color + shift : color - shift).ColorRef();
}

CMarloIkExpandingSection::CMarloIkExpandingSection(UINT templateId)
    : CMarloExpandingSection(templateId) {
  // The system's button face colour stays in force when there is no theme or the theme has no fill
  // colour hint for the tab pane.
  COLORREF base = ::GetSysColor(COLOR_BTNFACE);
  COrvexUiThemeDraw theme(OrvexApp().MainWnd(), L"TAB");
  if (theme.IsInitialized()) {
    COLORREF themed = base;
    if (SUCCEEDED(theme.GetThemeColor(kTabPanePart, kTabPaneState, kFillColorHintProperty, &themed)))
      base = themed;
  }
  m_ownColor = IkOffColor(base);
  m_ownBrush.CreateSolidBrush(m_ownColor);
  // The qualified call skips this class's own override, so the brush gets the kit's colour even if
  // IK is off at this moment.
  m_kitBrush.CreateSolidBrush(CMarloExpandingSection::GetBackgroundColor().ColorRef());
}

CMarloIkExpandingSection::~CMarloIkExpandingSection() = default;

bool CMarloIkExpandingSection::IsIkEnabled() {
  Marlo2SDK::CMarloDocument document;
  const Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
  // Without document properties IK counts as enabled, which gives the section its ordinary look.
  return properties == nullptr || properties->IkEnabled();
}

CQvVukColor CMarloIkExpandingSection::GetBackgroundColor() const {
  if (IsIkEnabled()) return CMarloExpandingSection::GetBackgroundColor();
  return CQvVukColor(m_ownColor, 1.0f);
}

void CMarloIkExpandingSection::SetBackgroundColor(const CQvVukColor& color) {
  CMarloExpandingSection::SetBackgroundColor(color);
  // The old GDI brush has to go first, because a CBrush that still holds a handle can't take a new
  // one. The brush for IK off doesn't depend on this colour and stays.
  m_kitBrush.DeleteObject();
  m_kitBrush.CreateSolidBrush(color.ColorRef());
}

CBrush& CMarloIkExpandingSection::CurrentBrush() {
  return IsIkEnabled() ? m_kitBrush : m_ownBrush;
}

HBRUSH CMarloIkExpandingSection::CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The base call comes first so that its device context settings and brush remain for the cases
  // not overridden below.
  HBRUSH brush = CMarloExpandingSection::CtlColor(pDC, pWnd, nCtlColor);
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return brush;
  if (nCtlColor == CTLCOLOR_STATIC) {
    wchar_t className[16] = {};
    ::GetClassNameW(pWnd->GetSafeHwnd(), className, 16);
    // Read-only and disabled edits ask as static controls too; they keep
    // the kit's colouring unless disabled.
    if (orvex::CompareNoCase(className, L"Edit") != 0) {
      if (pDC != nullptr) pDC->SetBkMode(TRANSPARENT);
      brush = CurrentBrush();
    }
  }
  // Applies to every control class, so a disabled edit loses the kit's brush here although the
  // test above passed it over.
  if ((pWnd->GetStyle() & WS_DISABLED) != 0) brush = CurrentBrush();
  return brush;
}

BOOL CMarloIkExpandingSection::EraseBackground(CDC* pDC) {
  if (pDC == nullptr) return FALSE;
  // The base paints first, then the child windows are cut out of the clip region so that the fill
  // doesn't flicker over them. The fill leaves one pixel of the base's painting at the left, right
  // and bottom: a 200 by 50 client area is filled from x 1 to 198 and y 0 to 48.
  CMarloExpandingSection::EraseBackground(pDC);
  ZVKExcludeChildrenFromClip(GetSafeHwnd(), pDC->GetSafeHdc());
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(CRect(1, 0, client.Width() - 1, client.Height() - 1),
                     GetBackgroundColor().ColorRef());
  // Removes the clip region again, or later drawing in this context would still leave out the
  // children's areas.
  pDC->SelectClipRgn(nullptr);
  return TRUE;
}
