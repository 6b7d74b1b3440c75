#pragma once

// The window of the automatic UI (IQvVukAutomaticUI): the scrolling stack of
// sections, and the owner of the sections in it. Sections are expanding
// sections of the caller's, or the kit's generated sections for parameter
// transports. A section may carry a numeric key to find it again.
//
// Removing a section destroys its window and deletes it (a generated section
// deletes its transport); a header-button handler given for it is sent
// "DeleteThis" once.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukExpandingScrollingDialog.h"

class CQvVukExpandingSection;
class IQvVukHeaderButtonHandler;

class ORVEX_EXPORT CQvVukExpandingSectionHolder : public CQvVukExpandingScrollingDialog {
  DECLARE_DYNAMIC(CQvVukExpandingSectionHolder)

 public:
  CQvVukExpandingSectionHolder();
  // Removes every section.
  ~CQvVukExpandingSectionHolder() override;

  // Creates the section's window and appends it to the stack, expanded or
  // not; with `hasKey`, under `key`. `handler` (may be null) is a
  // self-deleting header-button handler for the section. The holder owns the
  // section and the handler from the call on, whatever the answer: false
  // (both deleted at once) when the section is null, the key is taken, or its
  // window could not be made; false too when the section is already in the
  // stack, where it stays as it was (only the handler goes).
  bool AddSection(CQvVukExpandingSection* section, bool expanded, bool hasKey, int key,
                  IQvVukHeaderButtonHandler* handler);
  // Removes the section at `index`; false for an index outside the stack.
  bool RemoveSection(int index);
  void RemoveAllSections();

  // The first section whose Uuid is `id`, or null.
  CQvVukExpandingSection* FindSection(const UUID& id) const;
  // The section under `key`, or null.
  CQvVukExpandingSection* SectionByKey(int key) const;

  // Every generated (transport) section asks its transport for the
  // parameters again and shows their values.
  void DisplayData();
};
