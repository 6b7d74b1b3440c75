#pragma once

// The items and the selection of a list box, apart from its window: what the
// LB_* messages read and change. A combo box's list uses it too.
//
// Answers follow the list box messages: LB_ERR (-1) for an index outside the
// items or a call the selection mode does not allow.

#include <string>
#include <vector>

#include "win32/BaseTypes.h"

namespace orvex::controls {

enum class SelectionMode { kSingle, kMultiple, kExtended, kNone };

struct ListItem {
  std::wstring text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // owner-drawn variable lists only
};

class ListBoxModel {
 public:
  static constexpr int kError = -1;

  ListBoxModel(SelectionMode mode, bool sorted) : mode_(mode), sorted_(sorted) {}

  SelectionMode Mode() const { return mode_; }
  bool MultiSelect() const {
    return mode_ == SelectionMode::kMultiple || mode_ == SelectionMode::kExtended;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const ListItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  ListItem& Item(int index) { return items_[static_cast<std::size_t>(index)]; }

  // Sorted lists insert in order (after equal texts); others append. The index
  // of the new item.
  int Add(std::wstring text, ULONG_PTR data);
  // index -1 appends; kError beyond the end.
  int Insert(int index, std::wstring text, ULONG_PTR data);
  // The number of items left, kError for a bad index.
  int Delete(int index);
  void Reset();

  // The first item after `start` (-1: from the top), wrapping round, whose
  // text begins with `text` (or equals it, when exact), without regard to case;
  // kError when none does.
  int Find(int start, const std::wstring& text, bool exact) const;

  // ---- Selection

  // Single selection: the selected item; multiple: the caret item.
  int CurSel() const;
  // Single selection only; -1 clears. kError for a multiple-selection list or
  // for an index outside the items (also -1, as Windows answers).
  int SetCurSel(int index);
  // Multiple selection only; index -1 means every item.
  int SetSel(bool select, int index);
  // >0 when selected, 0 when not, kError for a bad index.
  int GetSel(int index) const;
  int SelCount() const;
  // Up to `max` selected indexes in order; the number written.
  int SelItems(int max, int* out) const;
  // Multiple selection: selects (or deselects) first..last, in either order.
  int SelRange(bool select, int first, int last);

  int Caret() const { return caret_; }
  void SetCaret(int index) { caret_ = index; }
  int Anchor() const { return anchor_; }
  void SetAnchor(int index) { anchor_ = index; }
  int TopIndex() const { return top_; }
  void SetTopIndex(int index) { top_ = index; }

  // Selects only `index` (none for -1); true when the selection changed.
  bool SelectOnly(int index);
  // Extended selection: anchor..index selected, every other item not; true
  // when the selection changed.
  bool SelectFromAnchor(int index, bool keepOthers);
  // Toggles one item of a multiple-selection list.
  void Toggle(int index);

 private:
  void Shift(int from, int by);

  SelectionMode mode_;
  bool sorted_;
  std::vector<ListItem> items_;
  int curSel_ = -1;  // single selection
  int caret_ = -1;
  int anchor_ = -1;
  int top_ = 0;
};

}  // namespace orvex::controls
