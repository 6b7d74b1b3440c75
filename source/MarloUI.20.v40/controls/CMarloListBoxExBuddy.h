#pragma once

// The button bar of the "Files To Render" list: the support library's bar
// with the plug-in's localised tooltips.

#include "CListBoxExBuddy.h"

class CMarloRenderFileCollection;

class CMarloListBoxExBuddy : public CListBoxExBuddy {
 public:
  explicit CMarloListBoxExBuddy(CMarloRenderFileCollection* collection = nullptr)
      : m_collection(collection) {}
  ~CMarloListBoxExBuddy() override = default;

  // Texts 14000 to 14003 for the buttons new, delete, move up and move down,
  // an empty text for any other index; the buffer holds 80 characters.
  void GetTooltipText(int button, wchar_t* text) override;

  void SetCollection(CMarloRenderFileCollection* collection) { m_collection = collection; }
  CMarloRenderFileCollection* Collection() const { return m_collection; }

 private:
  // The list being edited; not owned.
  CMarloRenderFileCollection* m_collection = nullptr;
};
