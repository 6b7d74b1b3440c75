#include "CQvVukExpandingSectionHolder.h"

#include <win32/Unsupported.h>

#define NOT_BUILT(call) OrvexUnsupported(call, "not built yet")

IMPLEMENT_DYNAMIC(CQvVukExpandingSectionHolder, CQvVukExpandingScrollingDialog)

CQvVukExpandingSectionHolder::CQvVukExpandingSectionHolder() = default;
CQvVukExpandingSectionHolder::~CQvVukExpandingSectionHolder() = default;
bool CQvVukExpandingSectionHolder::AddSection(CQvVukExpandingSection*, bool, bool, int, IQvVukHeaderButtonHandler*) { NOT_BUILT("AddSection"); }
bool CQvVukExpandingSectionHolder::RemoveSection(int) { NOT_BUILT("RemoveSection"); }
void CQvVukExpandingSectionHolder::RemoveAllSections() { NOT_BUILT("RemoveAllSections"); }
CQvVukExpandingSection* CQvVukExpandingSectionHolder::FindSection(const UUID&) const { NOT_BUILT("FindSection"); }
CQvVukExpandingSection* CQvVukExpandingSectionHolder::SectionByKey(int) const { NOT_BUILT("SectionByKey"); }
void CQvVukExpandingSectionHolder::DisplayData() { NOT_BUILT("DisplayData"); }
