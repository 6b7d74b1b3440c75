#pragma once

// The owner-drawn tree's item record and sibling chains, shared by its
// source files; nothing outside the control sees them.

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "CZVKNewTreeCtrl.h"

// Texts compare ignoring case as CZVKString::CompareNoCase does (each
// character lowered in the support library's locale, then compared by
// value); each item keeps its text lowered once, so that sorting compares
// plain characters.
std::wstring ZVKTreeFoldText(const wchar_t* text);

struct CZVKNewTreeCtrl::CSortIndex {
  struct Less {
    using is_transparent = void;
    bool operator()(const CItem* a, const CItem* b) const;
    bool operator()(const std::wstring& a, const CItem* b) const;
    bool operator()(const CItem* a, const std::wstring& b) const;
  };
  std::multiset<CItem*, Less> items;
};

// Widths of texts measured in the tree font, kept across rebuilds (the same
// names come back); emptied when the font changes or it grows large.
struct CZVKNewTreeCtrl::CTextWidths {
  static constexpr size_t kMaxTexts = 100000;
  std::unordered_map<std::wstring, int> widths;
};

struct CZVKNewTreeCtrl::CChain {
  CItem* first = nullptr;
  CItem* last = nullptr;
  int count = 0;
  // Every item's text compares less than or equal to its next sibling's.
  bool sorted = true;
  std::unique_ptr<CSortIndex> index;
};

struct CZVKNewTreeCtrl::CItem {
  CItem* parent = nullptr;
  CItem* next = nullptr;
  CItem* prev = nullptr;
  COLORREF textColor = 0;
  COLORREF selectedTextColor = 0;
  CZVKString text;
  std::wstring folded;  // the text lowered, for comparing without case
  DWORD_PTR data = 0;
  UINT state = 0;
  RECT rect{0, 0, 0, 0};
  int image = -1;
  int selectedImage = -1;
  bool shown = false;
  // Width of the text in the measured font; -1 until measured.
  int textWidth = -1;
  CChain children;

  CItem* FirstChild() const { return children.first; }
  bool Expanded() const { return (state & TVIS_EXPANDED) != 0; }
  bool Selected() const { return (state & TVIS_SELECTED) != 0; }
};

inline bool CZVKNewTreeCtrl::CSortIndex::Less::operator()(const CItem* a, const CItem* b) const {
  return a->folded < b->folded;
}
inline bool CZVKNewTreeCtrl::CSortIndex::Less::operator()(const std::wstring& a,
                                                          const CItem* b) const {
  return a < b->folded;
}
inline bool CZVKNewTreeCtrl::CSortIndex::Less::operator()(const CItem* a,
                                                          const std::wstring& b) const {
  return a->folded < b;
}

namespace zvk_tree_detail {

// The next item in traversal order, hidden ones included.
template <typename Item>
Item* NextInTraversal(Item* item) {
  if (item->FirstChild() != nullptr) return item->FirstChild();
  for (Item* walk = item; walk != nullptr; walk = walk->parent) {
    if (walk->next != nullptr) return walk->next;
  }
  return nullptr;
}

// The next item after the item's whole branch.
template <typename Item>
Item* NextAfterBranch(Item* item) {
  for (Item* walk = item; walk != nullptr; walk = walk->parent) {
    if (walk->next != nullptr) return walk->next;
  }
  return nullptr;
}

}  // namespace zvk_tree_detail

using zvk_tree_detail::NextAfterBranch;
using zvk_tree_detail::NextInTraversal;
