/*
 * Joins an expanding section to the content it was created for, keeping the pointer as given.
 */
#include "CQvVukTextureUISection.h"

IMPLEMENT_DYNAMIC(CQvVukTextureUISection, CQvVukExpandingSection)

CQvVukTextureUISection::CQvVukTextureUISection(UINT nIDTemplate, CQvVukContent* content)
    : CQvVukExpandingSection(nIDTemplate), m_content(content) {}

CQvVukTextureUISection::~CQvVukTextureUISection() = default;
