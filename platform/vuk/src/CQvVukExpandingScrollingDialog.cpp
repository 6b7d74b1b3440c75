#include "CQvVukExpandingScrollingDialog.h"

#include <win32/Unsupported.h>

#define NOT_BUILT(call) OrvexUnsupported(call, "not built yet")

IMPLEMENT_DYNAMIC(CQvVukExpandingScrollingDialog, CWnd)

BEGIN_MESSAGE_MAP(CQvVukExpandingScrollingDialog, CWnd)
END_MESSAGE_MAP()

CQvVukExpandingScrollingDialog::CQvVukExpandingScrollingDialog() = default;
CQvVukExpandingScrollingDialog::~CQvVukExpandingScrollingDialog() = default;
BOOL CQvVukExpandingScrollingDialog::Create(CWnd*, UINT) { NOT_BUILT("CQvVukExpandingScrollingDialog::Create"); }
CQvVukExpandingSection* CQvVukExpandingScrollingDialog::SectionAt(int) const { NOT_BUILT("SectionAt"); }
int CQvVukExpandingScrollingDialog::SectionIndex(const CQvVukExpandingSection*) const { NOT_BUILT("SectionIndex"); }
bool CQvVukExpandingScrollingDialog::IsSectionExpanded(int) const { NOT_BUILT("IsSectionExpanded"); }
bool CQvVukExpandingScrollingDialog::ExpandSection(int, bool) { NOT_BUILT("ExpandSection"); }
bool CQvVukExpandingScrollingDialog::SetCurrentSection(int) { NOT_BUILT("SetCurrentSection"); }
void CQvVukExpandingScrollingDialog::SetTextWhenBlank(const wchar_t*) { NOT_BUILT("SetTextWhenBlank"); }
bool CQvVukExpandingScrollingDialog::GetHeaderRect(int, RECT&) const { NOT_BUILT("GetHeaderRect"); }
bool CQvVukExpandingScrollingDialog::GetHeaderButtonRect(int, int, RECT&) const { NOT_BUILT("GetHeaderButtonRect"); }
int CQvVukExpandingScrollingDialog::HeaderButtonCount(int) const { NOT_BUILT("HeaderButtonCount"); }
int CQvVukExpandingScrollingDialog::StackHeight() const { NOT_BUILT("StackHeight"); }
void CQvVukExpandingScrollingDialog::ScrollTo(int) { NOT_BUILT("ScrollTo"); }
void CQvVukExpandingScrollingDialog::LayoutSections() { NOT_BUILT("LayoutSections"); }
IQvVukHeaderButtonHandler* CQvVukExpandingScrollingDialog::HandlerOf(const Entry&) const { NOT_BUILT("HandlerOf"); }
void CQvVukExpandingScrollingDialog::UpdateToolTips() { NOT_BUILT("UpdateToolTips"); }
void CQvVukExpandingScrollingDialog::OnPaint() {}
BOOL CQvVukExpandingScrollingDialog::OnEraseBkgnd(CDC*) { return TRUE; }
void CQvVukExpandingScrollingDialog::OnSize(UINT, int, int) {}
void CQvVukExpandingScrollingDialog::OnLButtonDown(UINT, CPoint) {}
void CQvVukExpandingScrollingDialog::OnVScroll(UINT, UINT, CScrollBar*) {}
BOOL CQvVukExpandingScrollingDialog::OnMouseWheel(UINT, short, CPoint) { return FALSE; }
void CQvVukExpandingScrollingDialog::OnMouseMove(UINT, CPoint) {}
