/*
 * Keeps a list's items and its selection, and holds the remembered indexes on the same items while
 * the list changes. Insert and Delete both call Shift, which renumbers the selected, caret and
 * anchor indexes; -1 means none in all three. Single selection is the one index curSel_, while the
 * multiple modes keep a flag in each item. Toggle and SelectFromAnchor write those flags without
 * looking at the mode, so the caller must choose them for a multiple-selection list.
 */
#include "ListBoxModel.h"

#include <algorithm>

#include "win32/Text.h"

namespace orvex::controls {

int ListBoxModel::Add(std::wstring text, ULONG_PTR data) {
  int index = Count();
  // The scan passes equal texts, so adding "b" to a, B, c gives index 2. It relies on the items
  // already being in order, which Insert with an explicit index does not check.
  if (sorted_) {
    index = 0;
    while (index < Count() && orvex::CompareNoCase(Item(index).text, text) <= 0) ++index;
  }
  return Insert(index, std::move(text), data);
}

int ListBoxModel::Insert(int index, std::wstring text, ULONG_PTR data) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return kError;
  // An index equal to the insertion point moves too, because its item is pushed down. The value -1
  // stays, since index is at least 0 here.
  Shift(index, 1);
  ListItem item;
  item.text = std::move(text);
  item.data = data;
  items_.insert(items_.begin() + index, std::move(item));
  return index;
}

int ListBoxModel::Delete(int index) {
  if (!Valid(index)) return kError;
  items_.erase(items_.begin() + index);
  if (curSel_ == index) curSel_ = -1;
  // The caret stays on the same row, or steps back to the new last item: deleting index 4 of five
  // items leaves it at 3.
  if (caret_ == index) caret_ = Count() > 0 ? std::min(index, Count() - 1) : -1;
  if (anchor_ == index) anchor_ = -1;
  // Starting at index + 1 leaves the caret set just above where it is.
  Shift(index + 1, -1);
  if (top_ >= Count()) top_ = std::max(0, Count() - 1);
  return Count();
}

void ListBoxModel::Reset() {
  items_.clear();
  curSel_ = caret_ = anchor_ = -1;
  top_ = 0;
}

// Indexes at or after `from` move by `by`.
void ListBoxModel::Shift(int from, int by) {
  for (int* index : {&curSel_, &caret_, &anchor_}) {
    if (*index >= from) *index += by;
  }
}

int ListBoxModel::Find(int start, const std::wstring& text, bool exact) const {
  const int count = Count();
  if (count == 0) return kError;
  if (start < -1 || start >= count) start = -1;
  for (int step = 1; step <= count; ++step) {
    // With five items and start 3 the order is 4, 0, 1, 2, 3, so the start item is tried last.
    const int index = (start + step) % count;
    const std::wstring& itemText = Item(index).text;
    if (exact) {
      if (orvex::CompareNoCase(itemText, text) == 0) return index;
    } else if (itemText.size() >= text.size() &&
               orvex::CompareNoCase(std::wstring_view(itemText).substr(0, text.size()), text) ==
                   0) {
      return index;
    }
  }
  return kError;
}

int ListBoxModel::CurSel() const { return MultiSelect() ? caret_ : curSel_; }

int ListBoxModel::SetCurSel(int index) {
  if (MultiSelect()) return kError;
  if (!Valid(index)) {
    curSel_ = -1;
    return kError;
  }
  curSel_ = index;
  caret_ = index;
  return index;
}

int ListBoxModel::SetSel(bool select, int index) {
  if (!MultiSelect()) return kError;
  if (index == -1) {
    for (ListItem& item : items_) item.selected = select;
    return 0;
  }
  if (!Valid(index)) return kError;
  Item(index).selected = select;
  return 0;
}

int ListBoxModel::GetSel(int index) const {
  if (!Valid(index)) return kError;
  return MultiSelect() ? (Item(index).selected ? 1 : 0) : (index == curSel_ ? 1 : 0);
}

int ListBoxModel::SelCount() const {
  if (!MultiSelect()) return kError;
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const ListItem& i) { return i.selected; }));
}

int ListBoxModel::SelItems(int max, int* out) const {
  if (!MultiSelect()) return kError;
  int written = 0;
  for (int index = 0; index < Count() && written < max; ++index) {
    if (Item(index).selected) out[written++] = index;
  }
  return written;
}

int ListBoxModel::SelRange(bool select, int first, int last) {
  if (!MultiSelect()) return kError;
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, Count() - 1);
  for (int index = first; index <= last; ++index) Item(index).selected = select;
  return 0;
}

bool ListBoxModel::SelectOnly(int index) {
  if (!MultiSelect()) {
    const int before = curSel_;
    curSel_ = Valid(index) ? index : -1;
    if (curSel_ >= 0) caret_ = curSel_;
    return before != curSel_;
  }
  bool changed = false;
  for (int i = 0; i < Count(); ++i) {
    const bool want = i == index;
    if (Item(i).selected != want) changed = true;
    Item(i).selected = want;
  }
  if (Valid(index)) caret_ = anchor_ = index;
  return changed;
}

bool ListBoxModel::SelectFromAnchor(int index, bool keepOthers) {
  // anchor_ is left unchanged, so repeated calls turn on the same item: with anchor 2 and
  // keepOthers false, index 5 selects 2 to 5 and index 0 then selects 0 to 2.
  const int anchor = Valid(anchor_) ? anchor_ : index;
  const int first = std::min(anchor, index);
  const int last = std::max(anchor, index);
  bool changed = false;
  for (int i = 0; i < Count(); ++i) {
    const bool inRange = i >= first && i <= last;
    const bool want = inRange || (keepOthers && Item(i).selected);
    if (Item(i).selected != want) changed = true;
    Item(i).selected = want;
  }
  caret_ = index;
  return changed;
}

void ListBoxModel::Toggle(int index) {
  if (!Valid(index)) return;
  Item(index).selected = !Item(index).selected;
  caret_ = anchor_ = index;
}

}  // namespace orvex::controls
