#include "CQvVukExpandingSectionHolder.h"

#include <afx.h>

#include "CQvVukExpandingSection.h"
#include "IQvVukHeaderButtonHandler.h"
#include "QvVukTransportSection.h"

namespace {

// A handler given for a section belongs to itself: it is told once to go.
void Dismiss(IQvVukHeaderButtonHandler* handler) {
  if (handler != nullptr) handler->EVF(L"DeleteThis", nullptr);
}

// Destroys the section's window, lets its given handler go and deletes the
// section. The handler goes before the section: it may hold the section's
// transport.
void TearDown(CQvVukExpandingSection* section, IQvVukHeaderButtonHandler* handler) {
  if (section->GetSafeHwnd() != nullptr) section->DestroyWindow();
  Dismiss(handler);
  delete section;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQvVukExpandingSectionHolder, CQvVukExpandingScrollingDialog)

CQvVukExpandingSectionHolder::CQvVukExpandingSectionHolder() = default;

CQvVukExpandingSectionHolder::~CQvVukExpandingSectionHolder() { RemoveAllSections(); }

bool CQvVukExpandingSectionHolder::AddSection(CQvVukExpandingSection* section, bool expanded,
                                              bool hasKey, int key,
                                              IQvVukHeaderButtonHandler* handler) {
  if (section == nullptr) {
    Dismiss(handler);
    return false;
  }
  // A section already in the stack stays there, owned as before: deleting it
  // here would leave the stack with a dead section.
  if (SectionIndex(section) >= 0) {
    Dismiss(handler);
    return false;
  }
  if ((hasKey && SectionByKey(key) != nullptr) || GetSafeHwnd() == nullptr ||
      !section->CreateInHolder(this)) {
    if (section->GetSafeHwnd() != nullptr) section->DestroyWindow();
    delete section;
    Dismiss(handler);
    return false;
  }

  Entry entry;
  entry.section = section;
  entry.expanded = expanded;
  entry.hasKey = hasKey;
  entry.key = key;
  entry.ownedHandler = handler;
  m_sections.push_back(entry);
  LayoutSections();
  return true;
}

bool CQvVukExpandingSectionHolder::RemoveSection(int index) {
  if (index < 0 || index >= SectionCount()) return false;
  const Entry entry = m_sections[index];
  // Out of the stack first, so that nothing the teardown sends finds it.
  m_sections.erase(m_sections.begin() + index);
  if (m_current == index) {
    m_current = -1;
  } else if (m_current > index) {
    --m_current;
  }
  TearDown(entry.section, entry.ownedHandler);
  LayoutSections();
  return true;
}

void CQvVukExpandingSectionHolder::RemoveAllSections() {
  // Last first, and one layout at the end.
  while (!m_sections.empty()) {
    const Entry entry = m_sections.back();
    m_sections.pop_back();
    TearDown(entry.section, entry.ownedHandler);
  }
  m_current = -1;
  m_scroll = 0;
  LayoutSections();
}

CQvVukExpandingSection* CQvVukExpandingSectionHolder::FindSection(const UUID& id) const {
  for (const Entry& entry : m_sections) {
    UUID sectionId{};
    entry.section->Uuid(sectionId);
    if (::IsEqualGUID(sectionId, id)) return entry.section;
  }
  return nullptr;
}

CQvVukExpandingSection* CQvVukExpandingSectionHolder::SectionByKey(int key) const {
  for (const Entry& entry : m_sections)
    if (entry.hasKey && entry.key == key) return entry.section;
  return nullptr;
}

void CQvVukExpandingSectionHolder::DisplayData() {
  // A refill may change a section's rows and so its height: one layout after all.
  for (int i = 0; i < SectionCount(); ++i)
    if (auto* generated = dynamic_cast<CQvVukTransportSection*>(m_sections[i].section))
      generated->Refill();
  LayoutSections();
}
