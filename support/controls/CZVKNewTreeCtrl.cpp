// The owner-drawn tree's item model, layout, scrolling and hit testing.
//
// Sibling chains keep their last item and whether their texts are in order
// (ignoring case). Appending (TVI_LAST) never walks a chain; sorted insertion
// into a chain that is in order finds its place through an ordered index of
// the chain's items, made when a chain of some length first needs a search.
// A chain out of order is scanned as the sorted insertion always did, so the
// order of items is the same either way.

#include "CZVKNewTreeCtrl.h"
#include "CZVKNewTreeCtrlItem.h"

#include <win32/InputEvents.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "ZVKCLocale.h"
#include "ZVKHelpers.h"
#include "ZVKWindowHelpers.h"

namespace {

// Chains shorter than this are scanned; an index would cost more.
constexpr int kIndexedChainLength = 32;

// These constants are reserved handle values, not addresses of items, so they must be sorted out
// before a handle is turned into an item and read.
bool IsSpecialHandle(HTREEITEM handle) {
  return handle == TVI_ROOT || handle == TVI_FIRST || handle == TVI_LAST || handle == TVI_SORT;
}

}  // namespace

// ---- Construction

CZVKNewTreeCtrl::CZVKNewTreeCtrl() : m_topLevel(std::make_unique<CChain>()) {
  m_themed = ZVKIsAppThemed();
}

CZVKNewTreeCtrl::~CZVKNewTreeCtrl() {
  delete m_labelEdit;
  m_labelEdit = nullptr;
  // The wrappers never own the lists they show.
  m_previousListObject.Detach();
  // Detaching keeps the CImageList destructors from destroying image lists that belong to the
  // caller.
  m_normalListObject.Detach();
  m_stateListObject.Detach();
  FreeAll();
}

BOOL CZVKNewTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // CS_DBLCLKS is what makes Windows send double-click messages to this class. The class has no
  // background brush, which fits OnEraseBkgnd below.
  LPCWSTR windowClass =
      AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  return CreateEx(WS_EX_LEFT, windowClass, L"", dwStyle, rect, pParentWnd, nID);
}

// A registered message number is settled only at run time, so it lives in a static variable that
// the message map refers to.
UINT CZVKNewTreeCtrl::s_takeFocusMessage = ::RegisterWindowMessageW(L"ZVKNewTreeCtrl take focus");
UINT CZVKNewTreeCtrl::s_textPartMessage = orvex::input::TextPartMessage();

BEGIN_MESSAGE_MAP(CZVKNewTreeCtrl, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_REGISTERED_MESSAGE(s_takeFocusMessage, &CZVKNewTreeCtrl::OnTakeFocus)
ON_REGISTERED_MESSAGE(s_textPartMessage, &CZVKNewTreeCtrl::OnTextPart)
END_MESSAGE_MAP()

void CZVKNewTreeCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_hWnd == nullptr) return;
  m_layoutNeeded = true;
  // INT_MAX marks an offset as unknown. A new size can make the bars move their positions, so
  // GetScrollPos has to read them again.
  m_horizontalOffset = INT_MAX;
  m_verticalOffset = INT_MAX;
  Layout();
}

void CZVKNewTreeCtrl::OnDestroy() {
  // The edit's window goes first; Forget then finds no window to hide and does not move the focus
  // while the tree is being destroyed.
  if (m_labelEdit != nullptr && m_labelEdit->m_hWnd != nullptr) m_labelEdit->DestroyWindow();
  // Deleting here, not just in the destructor, lets the OnDeleteItem and ForgetItem hooks run for
  // the remaining items; FreeAll calls neither.
  DeleteAllItems();
  CWnd::OnDestroy();
}

// Reports the background as erased without touching it, which avoids a flash before painting; the
// paint code has to fill the background itself.
BOOL CZVKNewTreeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- Image lists

CImageList* CZVKNewTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  HIMAGELIST given = pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr;
  HIMAGELIST previous = nullptr;
  if (nImageListType == TVSIL_NORMAL) {
    previous = std::exchange(m_normalImageList, given);
  } else if (nImageListType == TVSIL_STATE) {
    previous = std::exchange(m_stateImageList, given);
  } else {
    return nullptr;
  }
  // -1 asks MeasureImages to measure again, as the new list may have another image size.
  m_imageWidth = -1;
  StructureChanged();
  // One wrapper object serves each call, so the returned pointer describes the previous list only
  // until the next SetImageList.
  m_previousListObject.Detach();
  if (previous == nullptr) return nullptr;
  m_previousListObject.Attach(previous);
  return &m_previousListObject;
}

CImageList* CZVKNewTreeCtrl::GetImageList(int nImageListType) {
  CImageList* object = nullptr;
  HIMAGELIST list = nullptr;
  if (nImageListType == TVSIL_NORMAL) {
    object = &m_normalListObject;
    list = m_normalImageList;
  } else if (nImageListType == TVSIL_STATE) {
    object = &m_stateListObject;
    list = m_stateImageList;
  } else {
    return nullptr;
  }
  // The wrapper is attached anew at each call because the stored handle may have changed since.
  // The caller gets a view of the list, not ownership.
  object->Detach();
  if (list == nullptr) return nullptr;
  object->Attach(list);
  return object;
}

void CZVKNewTreeCtrl::MeasureImages() {
  // -1 means not measured yet, while 0 is a valid result: no image list, or one whose first image
  // gives no information. Images in a list share one size, so the first stands for all.
  if (m_imageWidth != -1) return;
  m_imageWidth = 0;
  m_imageHeight = 0;
  if (m_normalImageList == nullptr) return;
  IMAGEINFO info{};
  if (ImageList_GetImageInfo(m_normalImageList, 0, &info)) {
    m_imageWidth = info.rcImage.right - info.rcImage.left;
    m_imageHeight = info.rcImage.bottom - info.rcImage.top;
  }
}

// ---- Chains

CZVKNewTreeCtrl::CChain& CZVKNewTreeCtrl::ChainOf(CItem* parent) {
  // Items at the top level have a null parent, and their chain belongs to the control itself.
  return parent != nullptr ? parent->children : *m_topLevel;
}

std::wstring ZVKTreeFoldText(const wchar_t* text) {
  // The folded copy is kept in each item, so sorting compares ready strings and never folds during
  // a search. A null text folds to an empty string.
  std::wstring folded(text != nullptr ? text : L"");
  for (wchar_t& c : folded)
    c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), ZVKCLocale()));
  return folded;
}

// The sibling the new item goes before (null: at the end): the first one
// whose text compares greater ignoring case.
CZVKNewTreeCtrl::CItem* CZVKNewTreeCtrl::SortedPosition(CChain& chain, const CItem* item) {
  const std::wstring& text = item->folded;
  if (chain.last == nullptr) return nullptr;
  if (chain.sorted) {
    // In an ordered chain a text not less than the last one goes to the end, so adding items that
    // arrive already sorted needs no search. Equal texts therefore keep their order of arrival.
    if (chain.last->folded <= text) return nullptr;
    if (chain.count >= kIndexedChainLength) {
      // The index is built at the first search that needs it: a chain of 31 is scanned, one of 32
      // gets an index. From then on Link, Unlink and ChangeText must keep it in step with the
      // chain.
      if (!chain.index) {
        chain.index = std::make_unique<CSortIndex>();
        for (CItem* sibling = chain.first; sibling != nullptr; sibling = sibling->next)
          chain.index->items.insert(chain.index->items.end(), sibling);
      }
      // The index may hold equal texts in another order than the chain does. If "c" was linked in
      // front of an older "c", a search for "b" can find the older one, and stepping back through
      // prev reaches the one that comes first in the chain.
      auto found = chain.index->items.upper_bound(text);
      if (found == chain.index->items.end()) return nullptr;
      // Of several siblings with the same text the first in the chain.
      CItem* before = *found;
      while (before->prev != nullptr && before->prev->folded > text) before = before->prev;
      return before;
    }
  }
  // Short chains and chains out of order end up here. In the order "d", "a", "c" a new "b" goes
  // before "d", the first greater text, and not between "a" and "c".
  for (CItem* sibling = chain.first; sibling != nullptr; sibling = sibling->next) {
    if (sibling->folded > text) return sibling;
  }
  return nullptr;
}

// Every insertion comes through here. It settles the following sibling first, derives the
// preceding one from it, joins the item in, and finally updates the chain's order flag and index.
// The item's folded text must already be set.
void CZVKNewTreeCtrl::Link(CItem* item, CItem* parent, HTREEITEM insertAfter) {
  CChain& chain = ChainOf(parent);
  CItem* before = nullptr;  // null: append
  if (insertAfter == TVI_SORT) {
    before = SortedPosition(chain, item);
  } else if (insertAfter == TVI_FIRST) {
    before = chain.first;
  } else if (insertAfter != TVI_LAST && insertAfter != nullptr && chain.last != nullptr &&
             ToItem(insertAfter) != chain.last) {
    // Only handles are compared: a stale or foreign handle is never read.
    for (CItem* sibling = chain.first; sibling != nullptr; sibling = sibling->next) {
      if (ToHandle(sibling) == insertAfter) {
        // The new item goes after the named sibling, hence before that sibling's successor. A
        // handle not found in this chain leaves "before" null, and the item is appended.
        before = sibling->next;
        break;
      }
    }
  }
  // With no following sibling the new item comes after the present last one; in an empty chain
  // both neighbours are null.
  CItem* after = before != nullptr ? before->prev : chain.last;
  item->parent = parent;
  item->prev = after;
  item->next = before;
  if (after != nullptr)
    after->next = item;
  else
    chain.first = item;
  if (before != nullptr)
    before->prev = item;
  else
    chain.last = item;
  ++chain.count;
  // The rest of the chain was in order, so comparing with the two neighbours is enough. Appending
  // "b" after "a", "c" fails the test, as "c" is greater than "b".
  if (chain.sorted) {
    const bool inOrder = (after == nullptr || after->folded <= item->folded) &&
                         (before == nullptr || item->folded <= before->folded);
    if (inOrder) {
      if (chain.index) chain.index->items.insert(item);
    } else {
      // An index is of use only for a chain in order. The flag stays false until the chain has
      // been emptied, and sorted insertions scan in the meantime.
      chain.sorted = false;
      chain.index.reset();
    }
  }
}

void CZVKNewTreeCtrl::Unlink(CItem* item) {
  CChain& chain = ChainOf(item->parent);
  if (chain.index) {
    // Siblings may share a text, so the range of equal entries is searched for this very item.
    // This has to come before the item's text or links change.
    auto range = chain.index->items.equal_range(item);
    for (auto it = range.first; it != range.second; ++it) {
      if (*it == item) {
        chain.index->items.erase(it);
        break;
      }
    }
  }
  if (item->prev != nullptr)
    item->prev->next = item->next;
  else
    chain.first = item->next;
  if (item->next != nullptr)
    item->next->prev = item->prev;
  else
    chain.last = item->prev;
  --chain.count;
  // An empty chain counts as ordered again, which lets a refilled branch use the fast paths.
  // Removing single items from an unordered chain does not restore the flag.
  if (chain.count == 0) {
    chain.sorted = true;
    chain.index.reset();
  }
  item->parent = item->next = item->prev = nullptr;
}

void CZVKNewTreeCtrl::ChangeText(CItem* item, LPCWSTR text) {
  CChain& chain = ChainOf(item->parent);
  // The index is ordered by the folded text, so the item must leave it before that text changes;
  // otherwise the entry would sit in the wrong place and could not be found again.
  if (chain.sorted && chain.index) {
    auto range = chain.index->items.equal_range(item);
    for (auto it = range.first; it != range.second; ++it) {
      if (*it == item) {
        chain.index->items.erase(it);
        break;
      }
    }
  }
  item->text.Set(text);
  item->folded = ZVKTreeFoldText(item->text.AsWide());
  // A negative width makes TextWidth measure the new text at the next layout.
  item->textWidth = -1;
  if (!chain.sorted) return;
  // Renaming does not move the item. Turning "b" into "d" in "a", "b", "c" leaves "a", "d", "c",
  // so the chain loses its order flag and its index.
  const bool inOrder = (item->prev == nullptr || item->prev->folded <= item->folded) &&
                       (item->next == nullptr || item->folded <= item->next->folded);
  if (!inOrder) {
    chain.sorted = false;
    chain.index.reset();
  } else if (chain.index) {
    chain.index->items.insert(item);
  }
}

// ---- Items

HTREEITEM CZVKNewTreeCtrl::InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage,
                                      HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // A null parent and TVI_ROOT both mean the top level.
  CItem* parent = (hParent == nullptr || hParent == TVI_ROOT) ? nullptr : ToItem(hParent);
  // The tree owns the item from here on; DeleteOne, DeleteAllItems or FreeAll deletes it. The
  // handle returned below is valid until then.
  auto* item = new CItem;
  item->textColor = ::GetSysColor(COLOR_WINDOWTEXT);
  item->selectedTextColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  item->text.Set(lpszItem);
  item->folded = ZVKTreeFoldText(item->text.AsWide());
  item->image = nImage;
  item->selectedImage = nSelectedImage;
  Link(item, parent, hInsertAfter);
  ++m_itemCount;
  // Images may have been added to the list since it was last measured, so the size is asked for
  // again.
  m_imageWidth = -1;
  StructureChanged();
  return ToHandle(item);
}

HTREEITEM CZVKNewTreeCtrl::InsertItem(LPCWSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // An image index of -1 means no image; the text then starts after a small fixed margin instead
  // of the image width.
  return InsertItem(lpszItem, -1, -1, hParent, hInsertAfter);
}

// Drops every reference the control keeps to the item: caret, drop target, hot and pressed item,
// pending drags and label edit. It must run before the item is deleted, or those members would
// point to freed memory.
void CZVKNewTreeCtrl::Forget(CItem* item) {
  if (m_caretItem == item) m_caretItem = nullptr;
  if (m_dropTargetItem == item) m_dropTargetItem = nullptr;
  if (m_hotItem == item) {
    m_hotItem = nullptr;
    m_hotFlags = 0;
  }
  if (m_pressedItem == item) {
    m_pressedItem = nullptr;
    m_leftDragPending = false;
    m_rightDragPending = false;
  }
  if (m_delayedEditItem == item) CancelDelayedEdit();
  if (m_editedItem == item) {
    // The edit ends as cancelled and nobody hears of it: the item is gone.
    m_editedItem = nullptr;
    if (m_labelEdit != nullptr && m_labelEdit->m_hWnd != nullptr) {
      // The focus is checked before hiding; if the edit had it, the tree takes it over so that
      // keyboard input does not stay with a hidden window.
      const bool hadFocus = CWnd::GetFocus() == m_labelEdit;
      m_labelEdit->ShowWindow(SW_HIDE);
      if (hadFocus && m_hWnd != nullptr) SetFocus();
    }
  }
}

// The hooks run while the item is still linked and still has its children. The children then go
// the same way, each unlinking itself so that the next one becomes the first, and the item itself
// is freed last.
void CZVKNewTreeCtrl::DeleteOne(CItem* item) {
  Forget(item);
  OnDeleteItem(ToHandle(item));
  ForgetItem(ToHandle(item));
  while (item->FirstChild() != nullptr) DeleteOne(item->FirstChild());
  Unlink(item);
  delete item;
  --m_itemCount;
}

BOOL CZVKNewTreeCtrl::DeleteItem(HTREEITEM hItem) {
  // TVI_ROOT is refused here and does not clear the tree; DeleteAllItems is the call for that.
  if (hItem == nullptr || IsSpecialHandle(hItem)) return FALSE;
  DeleteOne(ToItem(hItem));
  StructureChanged();
  return TRUE;
}

BOOL CZVKNewTreeCtrl::DeleteAllItems() {
  // The items are listed up front, because the traversal follows links that are gone once items
  // are deleted.
  std::vector<CItem*> items;
  items.reserve(static_cast<size_t>(m_itemCount));
  for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item))
    items.push_back(item);
  // All references are dropped before the first hook runs, so a hook cannot meet a caret or hot
  // item that is about to be freed.
  for (CItem* item : items) Forget(item);
  // Every hook runs while the whole tree still stands, parents first.
  for (CItem* item : items) {
    OnDeleteItem(ToHandle(item));
    ForgetItem(ToHandle(item));
  }
  // Replacing the top chain empties the tree in one step, so no item has to be unlinked or taken
  // out of an index one by one.
  m_topLevel = std::make_unique<CChain>();
  for (CItem* item : items) delete item;
  m_itemCount = 0;
  StructureChanged();
  return TRUE;
}

// The destructor's version of DeleteAllItems: it calls no hooks, since overrides in a derived
// class are out of reach by then, and it requests no repaint.
void CZVKNewTreeCtrl::FreeAll() {
  std::vector<CItem*> items;
  for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item))
    items.push_back(item);
  m_topLevel = std::make_unique<CChain>();
  for (CItem* item : items) delete item;
  m_itemCount = 0;
  m_hotItem = m_caretItem = m_pressedItem = m_editedItem = m_delayedEditItem = nullptr;
  m_dropTargetItem = nullptr;
}

void CZVKNewTreeCtrl::ForgetItem(HTREEITEM) {}

BOOL CZVKNewTreeCtrl::GetItem(TVITEMW* pItem) {
  // The record must carry a handle and say so in its mask; the other mask bits choose which fields
  // are filled.
  if (pItem == nullptr || (pItem->mask & TVIF_HANDLE) == 0 || pItem->hItem == nullptr) return FALSE;
  const CItem* item = ToItem(pItem->hItem);
  if ((pItem->mask & TVIF_CHILDREN) != 0) pItem->cChildren = item->FirstChild() != nullptr ? 1 : 0;
  if ((pItem->mask & TVIF_IMAGE) != 0) pItem->iImage = item->image;
  if ((pItem->mask & TVIF_SELECTEDIMAGE) != 0) pItem->iSelectedImage = item->selectedImage;
  if ((pItem->mask & TVIF_PARAM) != 0) pItem->lParam = static_cast<LPARAM>(item->data);
  // Bits outside stateMask come back as 0, whatever the item holds.
  if ((pItem->mask & TVIF_STATE) != 0) pItem->state = item->state & pItem->stateMask;
  if ((pItem->mask & TVIF_TEXT) != 0) {
    // The text is cut to fit the caller's buffer, terminator included: "Folder" in a buffer of 5
    // becomes "Fold". A cut text counts as success; other errors throw.
    const errno_t result =
        wcsncpy_s(pItem->pszText, static_cast<size_t>(std::max(pItem->cchTextMax, 0)),
                  item->text.AsWide(), _TRUNCATE);
    if (result == ENOMEM) AfxThrowMemoryException();
    if (result != 0 && result != STRUNCATE) AfxThrowInvalidArgException();
  }
  return TRUE;
}

// The single way in for changes to an existing item; the SetItem... helpers below just fill a
// record for it. It tells changes that can move rows or widths (texts, images) from those that
// need no more than a repaint, and does nothing for equal values.
BOOL CZVKNewTreeCtrl::SetItem(TVITEMW* pItem) {
  if (pItem == nullptr || (pItem->mask & TVIF_HANDLE) == 0 || pItem->hItem == nullptr) return FALSE;
  CItem* item = ToItem(pItem->hItem);
  bool changed = false;
  bool geometry = false;
  if ((pItem->mask & TVIF_PARAM) != 0 && item->data != static_cast<DWORD_PTR>(pItem->lParam)) {
    item->data = static_cast<DWORD_PTR>(pItem->lParam);
    changed = true;
  }
  if ((pItem->mask & TVIF_IMAGE) != 0 && item->image != pItem->iImage) {
    item->image = pItem->iImage;
    changed = geometry = true;
  }
  if ((pItem->mask & TVIF_SELECTEDIMAGE) != 0 && item->selectedImage != pItem->iSelectedImage) {
    item->selectedImage = pItem->iSelectedImage;
    changed = geometry = true;
  }
  if ((pItem->mask & TVIF_STATE) != 0) {
    // Masked bits come from the record and the others from the item: clearing TVIS_SELECTED on a
    // selected, expanded item leaves TVIS_EXPANDED alone.
    const UINT state = (pItem->state & pItem->stateMask) | (item->state & ~pItem->stateMask);
    if (state != item->state) {
      item->state = state;
      changed = true;
    }
    // A first selected item also becomes the caret when there is none yet.
    if (m_caretItem == nullptr && item->Selected()) m_caretItem = item;
  }
  if ((pItem->mask & TVIF_TEXT) != 0 && item->text.Compare(pItem->pszText) != 0) {
    ChangeText(item, pItem->pszText);
    changed = geometry = true;
  }
  if (geometry) {
    StructureChanged();
  } else if (changed) {
    Repaint();
  }
  return TRUE;
}

BOOL CZVKNewTreeCtrl::SetItemText(HTREEITEM hItem, LPCWSTR lpszItem) {
  TVITEMW record{};
  record.mask = TVIF_TEXT | TVIF_HANDLE;
  record.hItem = hItem;
  // The cast is harmless because SetItem only reads the text.
  record.pszText = const_cast<LPWSTR>(lpszItem);
  return SetItem(&record);
}

BOOL CZVKNewTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  TVITEMW record{};
  record.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  record.hItem = hItem;
  record.iImage = nImage;
  record.iSelectedImage = nSelectedImage;
  return SetItem(&record);
}

BOOL CZVKNewTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  TVITEMW record{};
  record.mask = TVIF_STATE | TVIF_HANDLE;
  record.hItem = hItem;
  record.state = nState;
  record.stateMask = nStateMask;
  return SetItem(&record);
}

BOOL CZVKNewTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEMW record{};
  record.mask = TVIF_PARAM | TVIF_HANDLE;
  record.hItem = hItem;
  record.lParam = static_cast<LPARAM>(dwData);
  return SetItem(&record);
}

CString CZVKNewTreeCtrl::GetItemText(HTREEITEM hItem) const {
  if (hItem == nullptr) return CString();
  return CString(ToItem(hItem)->text.AsWide());
}

UINT CZVKNewTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  return hItem != nullptr ? ToItem(hItem)->state & nStateMask : 0;
}

DWORD_PTR CZVKNewTreeCtrl::GetItemData(HTREEITEM hItem) const {
  return hItem != nullptr ? ToItem(hItem)->data : 0;
}

BOOL CZVKNewTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  return hItem != nullptr && ToItem(hItem)->FirstChild() != nullptr;
}

UINT CZVKNewTreeCtrl::GetCount() const { return static_cast<UINT>(m_itemCount); }

CEdit* CZVKNewTreeCtrl::GetEditControl() const { return m_labelEdit; }

// ---- Navigation

bool CZVKNewTreeCtrl::IsUnhidden(const CItem* item) {
  // Unhidden means that every ancestor is expanded. The item's own expansion does not matter, nor
  // does whether it is scrolled into view.
  for (const CItem* parent = item->parent; parent != nullptr; parent = parent->parent) {
    if (!parent->Expanded()) return false;
  }
  return true;
}

// Takes the system tree control's TVGN codes and passes each to its own method. "Visible" in these
// methods means unhidden, not inside the window.
HTREEITEM CZVKNewTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  switch (nCode) {
    case TVGN_ROOT:
      return GetRootItem();
    case TVGN_NEXT:
      return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS:
      return GetPrevSiblingItem(hItem);
    case TVGN_PARENT:
      return GetParentItem(hItem);
    case TVGN_CHILD:
      return GetChildItem(hItem);
    case TVGN_FIRSTVISIBLE:
      return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE:
      return GetNextVisibleItem(hItem);
    case TVGN_PREVIOUSVISIBLE:
      return GetPrevVisibleItem(hItem);
    case TVGN_DROPHILITE:
      return GetDropHilightItem();
    case TVGN_CARET:
      return GetSelectedItem();
    case TVGN_LASTVISIBLE:
      return GetLastVisibleItem();
    default:
      return nullptr;
  }
}

HTREEITEM CZVKNewTreeCtrl::GetRootItem() const { return ToHandle(m_topLevel->first); }

HTREEITEM CZVKNewTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  return hItem != nullptr ? ToHandle(ToItem(hItem)->FirstChild()) : nullptr;
}

HTREEITEM CZVKNewTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  return hItem != nullptr ? ToHandle(ToItem(hItem)->next) : nullptr;
}

HTREEITEM CZVKNewTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
  return hItem != nullptr ? ToHandle(ToItem(hItem)->prev) : nullptr;
}

HTREEITEM CZVKNewTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  return hItem != nullptr ? ToHandle(ToItem(hItem)->parent) : nullptr;
}

HTREEITEM CZVKNewTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const {
  if (hItem == nullptr) return nullptr;
  CItem* item = ToItem(hItem);
  if (!IsUnhidden(item)) {
    // From a hidden item the walk goes through the whole tree order until it meets an item whose
    // ancestors are all expanded.
    for (CItem* walk = NextInTraversal(item); walk != nullptr; walk = NextInTraversal(walk)) {
      if (IsUnhidden(walk)) return ToHandle(walk);
    }
    return nullptr;
  }
  // From an unhidden item, the children of an expanded item and the next
  // siblings of it and its ancestors are unhidden too.
  if (item->Expanded() && item->FirstChild() != nullptr) return ToHandle(item->FirstChild());
  // Collapsed or childless: the next row is whatever follows the item's entire branch.
  return ToHandle(NextAfterBranch(item));
}

// The step before an item in depth-first order: the deepest last descendant of the previous
// sibling or, for a first child, the parent. Collapsed branches are entered too. The handle must
// not be null.
HTREEITEM CZVKNewTreeCtrl::PrevTraversal(HTREEITEM hItem) const {
  CItem* item = ToItem(hItem);
  if (item->prev == nullptr) return ToHandle(item->parent);
  CItem* walk = item->prev;
  while (walk->children.last != nullptr) walk = walk->children.last;
  return ToHandle(walk);
}

HTREEITEM CZVKNewTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const {
  if (hItem == nullptr) return nullptr;
  CItem* item = ToItem(hItem);
  if (!IsUnhidden(item)) {
    for (HTREEITEM walk = PrevTraversal(hItem); walk != nullptr; walk = PrevTraversal(walk)) {
      if (IsUnhidden(ToItem(walk))) return walk;
    }
    return nullptr;
  }
  // The same step as in PrevTraversal, but it goes down only through expanded items, so the result
  // is the row directly above.
  if (item->prev == nullptr) return ToHandle(item->parent);
  CItem* walk = item->prev;
  while (walk->Expanded() && walk->children.last != nullptr) walk = walk->children.last;
  return ToHandle(walk);
}

// The top of the tree regardless of the scroll position.
HTREEITEM CZVKNewTreeCtrl::GetFirstVisibleItem() const { return GetRootItem(); }

// Follows the last child down as long as items are expanded. UpdateScrollBars takes the bottom of
// this row as the height of the content.
HTREEITEM CZVKNewTreeCtrl::GetLastVisibleItem() const {
  CItem* walk = m_topLevel->last;
  if (walk == nullptr) return nullptr;
  while (walk->Expanded() && walk->children.last != nullptr) walk = walk->children.last;
  return ToHandle(walk);
}

HTREEITEM CZVKNewTreeCtrl::GetDropHilightItem() const { return ToHandle(m_dropTargetItem); }

HTREEITEM CZVKNewTreeCtrl::GetNextTraversalItem(HTREEITEM hItem) const {
  return hItem != nullptr ? ToHandle(NextInTraversal(ToItem(hItem))) : nullptr;
}

HTREEITEM CZVKNewTreeCtrl::GetFirstSelectedItem() const {
  for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item)) {
    if (item->Selected()) return ToHandle(item);
  }
  return nullptr;
}

HTREEITEM CZVKNewTreeCtrl::GetNextSelectedItem(HTREEITEM hItem) const {
  if (hItem == nullptr) return nullptr;
  for (CItem* item = NextInTraversal(ToItem(hItem)); item != nullptr;
       item = NextInTraversal(item)) {
    if (item->Selected()) return ToHandle(item);
  }
  return nullptr;
}

// With several items selected this is the first in tree order, not the caret or the latest one
// chosen.
HTREEITEM CZVKNewTreeCtrl::GetSelectedItem() const { return GetFirstSelectedItem(); }

UINT CZVKNewTreeCtrl::GetSelectedCount() const {
  UINT count = 0;
  // No running count is kept, so each call walks the whole tree.
  for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item)) {
    if (item->Selected()) ++count;
  }
  return count;
}

// ---- Selection and expansion

void CZVKNewTreeCtrl::NotifySelectionChanged(HTREEITEM hItem) {
  // Exactly one of the two hooks is called, as chosen with SetSelectionNotifyMode.
  if (m_multiSelection) {
    OnMultiSelectionChanged(hItem);
  } else {
    OnSelectionChanged(hItem);
  }
}

// Adds the item to the selection and leaves other selected items alone; a caller wanting a single
// selection clears first. No selection hook is called for it, and FALSE also means that it was
// selected already.
BOOL CZVKNewTreeCtrl::SelectItem(HTREEITEM hItem, BOOL bExpandAncestors) {
  if (hItem == nullptr) return FALSE;
  CItem* item = ToItem(hItem);
  if (item->Selected()) return FALSE;
  item->state |= TVIS_SELECTED;
  if (m_caretItem == nullptr) m_caretItem = item;
  if (bExpandAncestors) {
    for (CItem* parent = item->parent; parent != nullptr; parent = parent->parent)
      Expand(ToHandle(parent), TVE_EXPAND, TRUE);
  }
  Repaint();
  return TRUE;
}

// Changes the bits only and reports whether any changed; repainting and notifying are left to the
// caller. A null "except" spares no item.
bool CZVKNewTreeCtrl::ClearSelectedBits(CItem* except) {
  bool changed = false;
  for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item)) {
    if (item != except && item->Selected()) {
      item->state &= ~TVIS_SELECTED;
      changed = true;
    }
  }
  return changed;
}

void CZVKNewTreeCtrl::ClearSelection(BOOL bNotify) {
  if (!ClearSelectedBits()) return;
  if (bNotify) NotifySelectionChanged(nullptr);
  Repaint();
}

BOOL CZVKNewTreeCtrl::SelectDropTarget(HTREEITEM hItem) {
  CItem* item = ToItem(hItem);
  // Moving within the same target costs nothing, which counts while a drag reports every mouse
  // move.
  if (item == m_dropTargetItem) return TRUE;
  CRect area(0, 0, 0, 0);
  CRect rect;
  if (m_dropTargetItem != nullptr) {
    m_dropTargetItem->state &= ~TVIS_DROPHILITED;
    if (m_hWnd != nullptr && GetItemRect(ToHandle(m_dropTargetItem), &rect, FALSE))
      area.UnionRect(&area, &rect);
  }
  m_dropTargetItem = item;
  if (item != nullptr) {
    item->state |= TVIS_DROPHILITED;
    if (m_hWnd != nullptr && GetItemRect(hItem, &rect, FALSE)) area.UnionRect(&area, &rect);
  }
  // Just the old and the new row are redrawn, and at once rather than with the next paint message.
  // Hidden targets have empty rectangles and add nothing to the area.
  if (m_hWnd != nullptr && !area.IsRectEmpty())
    RedrawWindow(&area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return TRUE;
}

BOOL CZVKNewTreeCtrl::Expand(HTREEITEM hItem, UINT nCode, BOOL bNotify) {
  if (hItem == nullptr) return FALSE;
  CItem* item = ToItem(hItem);
  if (item->FirstChild() == nullptr) return FALSE;
  // Codes other than TVE_EXPAND and TVE_TOGGLE collapse the item. If it is already in the wanted
  // state, the call returns TRUE without any hook.
  const bool expand = nCode == TVE_EXPAND || (nCode == TVE_TOGGLE && !item->Expanded());
  if (expand == item->Expanded()) return TRUE;
  bool selectionChanged = false;
  if (expand) {
    item->state |= TVIS_EXPANDED;
  } else {
    // This must be read before the descendants lose their selection; it later tells "the collapse
    // removed the last selected item" from "nothing was selected".
    const bool anySelected = GetFirstSelectedItem() != nullptr;
    item->state &= ~TVIS_EXPANDED;
    // A caret inside the branch would end up on a hidden row, so it moves up to the collapsed
    // item.
    for (CItem* walk = m_caretItem != nullptr ? m_caretItem->parent : nullptr; walk != nullptr;
         walk = walk->parent) {
      if (walk == item) {
        m_caretItem = item;
        break;
      }
    }
    // The item after the whole branch ends the loop below. It is null when the branch is the last
    // one, and then the traversal's own end stops it.
    CItem* end = NextAfterBranch(item);
    for (CItem* walk = item->FirstChild(); walk != nullptr && walk != end;
         walk = NextInTraversal(walk)) {
      if (walk->Selected()) {
        walk->state &= ~TVIS_SELECTED;
        selectionChanged = true;
      }
    }
    // If the collapse emptied the selection, the collapsed item takes it over. With another item
    // selected elsewhere it stays unselected.
    if (anySelected && GetFirstSelectedItem() == nullptr) {
      item->state |= TVIS_SELECTED;
      selectionChanged = true;
    }
  }
  StructureChanged();
  // The hooks come after the layout has been marked as outdated, so positions asked for inside
  // them are already the new ones.
  if (bNotify) OnItemExpanded(hItem, item->Expanded() ? TVE_EXPAND : TVE_COLLAPSE);
  if (selectionChanged) NotifySelectionChanged(hItem);
  return TRUE;
}

void CZVKNewTreeCtrl::ExpandAll(UINT nCode) {
  for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item))
    Expand(ToHandle(item), nCode, TRUE);
}

void CZVKNewTreeCtrl::ExpandSelected(UINT nCode, BOOL bWithDescendants) {
  // The selection is collected first, since collapsing an item changes the selection bits that the
  // walk looks at.
  std::vector<CItem*> selected;
  for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item)) {
    if (item->Selected()) selected.push_back(item);
  }
  for (CItem* item : selected) {
    Expand(ToHandle(item), nCode, TRUE);
    if (bWithDescendants) ExpandSubtree(ToHandle(item->FirstChild()), nCode);
  }
}

void CZVKNewTreeCtrl::ExpandSubtree(HTREEITEM hFirst, UINT nCode) {
  for (CItem* item = ToItem(hFirst); item != nullptr; item = item->next) {
    // The descendants change without the expansion hook, but a selection changed by a collapse is
    // still reported. A null first item ends the recursion.
    Expand(ToHandle(item), nCode, FALSE);
    ExpandSubtree(ToHandle(item->FirstChild()), nCode);
  }
}

void CZVKNewTreeCtrl::SetSelectionNotifyMode(BOOL bMultiSelection) {
  m_multiSelection = bMultiSelection != FALSE;
}

// ---- Geometry

int CZVKNewTreeCtrl::SetItemHeight(int nHeight) {
  const int previous = m_itemHeight;
  // A height of -1 means taken from the font; see Layout.
  if (nHeight != m_itemHeight) {
    m_itemHeight = nHeight;
    // Rows move: the next query lays out again.
    StructureChanged();
  }
  return previous;
}

void CZVKNewTreeCtrl::SetTriangleButtons(BOOL bTriangles) {
  if ((bTriangles != FALSE) == m_triangleButtons) return;
  m_triangleButtons = bTriangles != FALSE;
  Repaint();
}

HFONT CZVKNewTreeCtrl::TreeFont() {
  HFONT font = m_hWnd != nullptr ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
  // Without a window, or with no font set, the stock GUI font is used. Neither font belongs to the
  // tree, so neither is deleted here.
  return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

CRect CZVKNewTreeCtrl::ContentRect() {
  CRect content(0, 0, 0, 0);
  if (m_hWnd == nullptr) return content;
  GetClientRect(&content);
  // The scroll bars are child windows lying inside the client area, so their strips are taken off
  // by hand.
  if (m_verticalBarShown) content.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (m_horizontalBarShown) content.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  return content;
}

void CZVKNewTreeCtrl::Repaint() {
  if (m_hWnd == nullptr) return;
  const CRect content = ContentRect();
  InvalidateRect(&content, TRUE);
}

void CZVKNewTreeCtrl::StructureChanged() {
  // While a layout is pending the content has been invalidated already: a
  // rebuild of thousands of items invalidates once.
  const bool invalidated = m_layoutNeeded;
  m_layoutNeeded = true;
  // Marks both offsets unknown; GetScrollPos lays out and reads the bars when they are next
  // needed.
  m_horizontalOffset = INT_MAX;
  m_verticalOffset = INT_MAX;
  if (!invalidated) Repaint();
}

int CZVKNewTreeCtrl::ButtonWidth() {
  MeasureImages();
  // Integer arithmetic: images 16 wide give 5 + 12 = 17, and without images the width is 12.
  return m_imageWidth * 37 / 100 + 12;
}

int CZVKNewTreeCtrl::TextOffset(const CItem* item) {
  MeasureImages();
  // A missing image leaves a margin of 4. Layout computes the same sum for the item's rectangle,
  // so the two have to change together.
  int offset = (item->image >= 0 ? m_imageWidth : 4) + m_imageGap;
  if ((GetStyle() & TVS_HASBUTTONS) != 0) offset += ButtonWidth();
  return offset;
}

int CZVKNewTreeCtrl::TextWidth(CItem* item, HDC measuringDC) {
  // Two caches save measuring: the width kept in the item and a table by text that items with the
  // same text share. The device context must have the tree's font selected.
  if (item->textWidth >= 0) return item->textWidth;
  if (!m_textWidths) m_textWidths = std::make_unique<CTextWidths>();
  std::unordered_map<std::wstring, int>& widths = m_textWidths->widths;
  const std::wstring text(item->text.AsWide());
  auto found = widths.find(text);
  if (found != widths.end()) return item->textWidth = found->second;
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(measuringDC, text.c_str(), static_cast<int>(text.size()), &size);
  // A full table is emptied as a whole, which bounds its memory; widths already stored in items
  // stay valid.
  if (widths.size() >= CTextWidths::kMaxTexts) widths.clear();
  widths.emplace(text, size.cx);
  return item->textWidth = size.cx;
}

int CZVKNewTreeCtrl::RowHeight() {
  LayOutIfNeeded();
  return m_rowHeight + m_rowSpacing;
}

void CZVKNewTreeCtrl::LayOutIfNeeded() {
  if (m_layoutNeeded) Layout();
}

void CZVKNewTreeCtrl::Layout() {
  if (m_hWnd == nullptr) return;
  // The bars are made at the first layout, when the window is sure to exist.
  if (m_horizontalBar.m_hWnd == nullptr) {
    m_horizontalBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this,
                           kHorizontalBarId);
    m_verticalBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kVerticalBarId);
  }
  MeasureImages();
  HFONT font = TreeFont();
  HDC measuringDC = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = ::SelectObject(measuringDC, font);
  // Another font makes all stored widths wrong, both those in the items and those in the shared
  // table.
  if (font != m_measuredFont) {
    for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item))
      item->textWidth = -1;
    m_textWidths.reset();
    m_measuredFont = font;
  }
  int height = m_itemHeight;
  if (height == -1) {
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(measuringDC, L"Mj", 2, &size);
    height = size.cy;
  }
  // A row is never lower than an image: a font height of 16 with images 18 high gives rows of 18.
  m_rowHeight = std::max(height, m_imageHeight);
  const int buttons = (GetStyle() & TVS_HASBUTTONS) != 0 ? ButtonWidth() : 0;
  const int withImage = m_imageWidth + m_imageGap + buttons;
  const int withoutImage = 4 + m_imageGap + buttons;

  m_contentWidth = 0;
  int y = kFirstRowTop;
  // Depth-first over every item; a hidden item gets an empty rectangle.
  auto layOutChain = [&](auto& self, CItem* first, int x, bool unhidden) -> void {
    for (CItem* item = first; item != nullptr; item = item->next) {
      if (unhidden) {
        const int offset = item->image >= 0 ? withImage : withoutImage;
        // Rectangles are in content coordinates, as if nothing were scrolled; GetItemRect and
        // HitTest subtract the scroll offsets.
        item->rect =
            RECT{x, y, x + offset + TextWidth(item, measuringDC) + kRightMargin, y + m_rowHeight};
        y += m_rowHeight + m_rowSpacing;
        m_contentWidth = std::max(m_contentWidth, static_cast<int>(item->rect.right));
      } else {
        // The empty rectangle is the mark of a hidden row that HitTest and GetItemRect test for.
        // Old coordinates left here would let a collapsed item be hit.
        item->rect = RECT{0, 0, 0, 0};
      }
      if (item->FirstChild() != nullptr)
        self(self, item->FirstChild(), x + m_indent, unhidden && item->Expanded());
    }
  };
  layOutChain(layOutChain, m_topLevel->first, 0, true);
  ::SelectObject(measuringDC, oldFont);
  ::DeleteDC(measuringDC);

  // The bars come before the repaint, as the area to invalidate depends on which of them are
  // shown.
  UpdateScrollBars();
  Repaint();
  m_layoutNeeded = false;
}

void CZVKNewTreeCtrl::UpdateScrollBars() {
  CRect client;
  GetClientRect(&client);
  const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  HTREEITEM last = GetLastVisibleItem();
  // An empty tree takes the client's own height, so the vertical range does not exceed a full
  // page.
  const int verticalMax =
      last != nullptr ? static_cast<int>(ToItem(last)->rect.bottom) : client.bottom;
  const int horizontalMax = m_contentWidth + 1;
  SCROLLINFO horizontal{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, horizontalMax, 0, 0, 0};
  SCROLLINFO vertical{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, verticalMax, 0, 0, 0};
  // Twice: each bar's visibility changes the other's page.
  for (int pass = 0; pass < 2; ++pass) {
    // Say the client is 200 by 100, bars are 17 thick, none is shown yet, and the maxima are 191
    // and 150. The first pass shows only the vertical bar; that cuts the horizontal page to 183,
    // so the second pass shows the horizontal bar too and leaves a vertical page of 83.
    const int horizontalPage = client.Width() - (m_verticalBarShown ? barWidth : 0);
    horizontal.nPage = static_cast<UINT>(std::max(horizontalPage, 0));
    m_horizontalBarShown = horizontalMax > horizontalPage;
    const int verticalPage = client.Height() - (m_horizontalBarShown ? barHeight : 0);
    vertical.nPage = static_cast<UINT>(std::max(verticalPage, 0));
    m_verticalBarShown = verticalMax > verticalPage;
  }
  m_horizontalBar.SetScrollInfo(&horizontal, TRUE);
  m_verticalBar.SetScrollInfo(&vertical, TRUE);
  m_horizontalBar.ShowWindow(m_horizontalBarShown ? SW_SHOWNA : SW_HIDE);
  m_verticalBar.ShowWindow(m_verticalBarShown ? SW_SHOWNA : SW_HIDE);
  m_horizontalBar.SetWindowPos(nullptr, client.left, client.bottom - barHeight,
                               client.Width() - (m_verticalBarShown ? barWidth : 0), barHeight,
                               SWP_NOZORDER | SWP_NOACTIVATE);
  m_verticalBar.SetWindowPos(nullptr, client.right - barWidth, client.top, barWidth,
                             client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_labelEdit != nullptr && m_labelEdit->m_hWnd != nullptr) {
    int start = 0;
    int end = 0;
    // The selection in the label edit is saved around FitWidth, so a layout while the user types
    // does not disturb it.
    m_labelEdit->GetSel(start, end);
    m_labelEdit->FitWidth();
    m_labelEdit->SetSel(start, end, FALSE);
  }
}

int CZVKNewTreeCtrl::GetScrollPos(int nBar) {
  if (nBar != SB_HORZ && nBar != SB_VERT) return 0;
  int& cached = nBar == SB_HORZ ? m_horizontalOffset : m_verticalOffset;
  // The offset is read from the bar once and then served from the member until something marks it
  // unknown again.
  if (cached == INT_MAX) {
    LayOutIfNeeded();
    CScrollBar& bar = nBar == SB_HORZ ? m_horizontalBar : m_verticalBar;
    if (bar.m_hWnd == nullptr) return 0;
    cached = bar.GetScrollPos();
  }
  return cached;
}

int CZVKNewTreeCtrl::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  if (nBar != SB_HORZ && nBar != SB_VERT) return 0;
  LayOutIfNeeded();
  CScrollBar& bar = nBar == SB_HORZ ? m_horizontalBar : m_verticalBar;
  if (bar.m_hWnd == nullptr) return 0;
  const int previous = bar.SetScrollPos(nPos, bRedraw);
  // The bar limits the position to its range, so the value is read back instead of trusting nPos.
  // Callers may therefore pass positions beyond either end.
  const int now = bar.GetScrollPos();
  int& cached = nBar == SB_HORZ ? m_horizontalOffset : m_verticalOffset;
  if (now != cached) {
    cached = now;
    Repaint();
  }
  return previous;
}

BOOL CZVKNewTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) {
  if (hItem == nullptr || lpRect == nullptr) return FALSE;
  LayOutIfNeeded();
  CItem* item = ToItem(hItem);
  *lpRect = item->rect;
  // For a hidden item the call still returns TRUE, with a rectangle of zeros that is not shifted.
  if (!::IsRectEmpty(lpRect)) {
    if (bTextOnly) lpRect->left += TextOffset(item);
    ::OffsetRect(lpRect, -GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
  }
  return TRUE;
}

HTREEITEM CZVKNewTreeCtrl::HitTest(CPoint pt, UINT* pFlags) {
  UINT dropped = TVHT_NOWHERE;
  // Bits are added to what the caller's variable already holds, so it should start at 0. Without a
  // variable they go to a local one.
  UINT& flags = pFlags != nullptr ? *pFlags : dropped;
  CRect client(0, 0, 0, 0);
  if (m_hWnd != nullptr) GetClientRect(&client);
  LayOutIfNeeded();
  const int horizontal = GetScrollPos(SB_HORZ);
  const int vertical = GetScrollPos(SB_VERT);
  HTREEITEM found = nullptr;
  if (pt.x >= client.left && pt.x < client.right) {
    for (CItem* item = m_topLevel->first; item != nullptr; item = NextInTraversal(item)) {
      if (::IsRectEmpty(&item->rect)) continue;
      const int top = item->rect.top - vertical;
      const int bottom = item->rect.bottom - vertical;
      // The top edge belongs to a row and the bottom edge does not, so a point in the spacing
      // between two rows hits no item.
      if (pt.y < top || pt.y >= bottom) continue;
      const int left = item->rect.left - horizontal;
      const int right = item->rect.right - horizontal;
      const int buttons = (GetStyle() & TVS_HASBUTTONS) != 0 ? ButtonWidth() : 0;
      // From left to right come indent, button, icon, label and the rest of the line. With left at
      // 20, a button width of 17 and images 16 wide, the button covers 20 to 36, the icon 37 to
      // 52, and the label starts at 53.
      if (pt.x < left) {
        flags |= TVHT_ONITEMINDENT;
      } else if (pt.x < left + buttons) {
        flags |= TVHT_ONITEMBUTTON;
      } else if (item->image < 0 || pt.x >= left + buttons + m_imageWidth) {
        flags |= pt.x < right ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
      } else {
        flags |= TVHT_ONITEMICON;
      }
      found = ToHandle(item);
      break;
    }
  }
  // These flags come on top of an item's: a point below the client can still return a row laid out
  // there, together with TVHT_BELOW.
  if (pt.x < client.left) flags |= TVHT_TOLEFT;
  if (pt.y < client.top) flags |= TVHT_ABOVE;
  if (pt.x >= client.right) flags |= TVHT_TORIGHT;
  if (pt.y >= client.bottom) flags |= TVHT_BELOW;
  return found;
}

HTREEITEM CZVKNewTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) {
  if (pHitTestInfo == nullptr) return nullptr;
  pHitTestInfo->hItem = HitTest(CPoint(pHitTestInfo->pt), &pHitTestInfo->flags);
  return pHitTestInfo->hItem;
}

UINT CZVKNewTreeCtrl::GetVisibleCount() {
  const int row = RowHeight();
  if (row <= 0 || m_hWnd == nullptr) return 0;
  CRect client;
  GetClientRect(&client);
  // Counts the whole rows that fit, not the items present: a height of 100 with rows of 18 gives
  // 5.
  return static_cast<UINT>(std::max(client.Height(), 0) / row);
}

BOOL CZVKNewTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  if (hItem == nullptr) return FALSE;
  // The ancestors are expanded first because a hidden item has only an empty rectangle;
  // GetItemRect then lays out again and gives the real one.
  for (CItem* parent = ToItem(hItem)->parent; parent != nullptr; parent = parent->parent)
    Expand(ToHandle(parent), TVE_EXPAND, TRUE);
  if (m_hWnd == nullptr) return TRUE;
  CRect rect;
  GetItemRect(hItem, &rect, FALSE);
  CRect client;
  GetClientRect(&client);
  int position = GetScrollPos(SB_VERT);
  // Scrolls by the smallest amount that brings the row in: with a client height of 100 and a row
  // ending at 130, the position grows by 30. A row already inside stays where it is.
  if (rect.top < client.top) {
    position -= client.top - rect.top;
  } else if (rect.bottom > client.bottom) {
    position += rect.bottom - client.bottom;
  }
  SetScrollPos(SB_VERT, position, TRUE);
  return TRUE;
}

CImageList* CZVKNewTreeCtrl::CreateDragImage(HTREEITEM hItem) {
  // No icon from the hook means no drag image, and that is the default.
  HICON icon = GetDragIcon(hItem);
  if (icon == nullptr) return nullptr;
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return nullptr;
  BITMAP bitmap{};
  ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  // The list is handed to the caller, who has to delete it.
  auto* list = new CImageList;
  list->Create(bitmap.bmWidth, bitmap.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 4);
  list->Add(icon);
  // GetIconInfo creates both bitmaps for its caller, so they must be deleted here or each drag
  // would leak them.
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  return list;
}

// ---- Hook defaults

bool CZVKNewTreeCtrl::IsHandledKey(UINT nChar) {
  // The range from VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrow
  // keys.
  return (nChar >= VK_PRIOR && nChar <= VK_DOWN) || nChar == VK_MULTIPLY || nChar == VK_ADD ||
         nChar == VK_SUBTRACT || nChar == VK_F2;
}
COLORREF CZVKNewTreeCtrl::GetBkColor() { return ::GetSysColor(COLOR_WINDOW); }
void CZVKNewTreeCtrl::OnItemDrawn(CDC*, HTREEITEM) {}
// Leaves the four colours as they were passed in, so an override need only set those it wants to
// change.
void CZVKNewTreeCtrl::GetItemColors(HTREEITEM, COLORREF&, COLORREF&, COLORREF&, COLORREF&) {}
bool CZVKNewTreeCtrl::OnItemClick(HTREEITEM, UINT) { return true; }
bool CZVKNewTreeCtrl::OnItemDoubleClick(HTREEITEM) { return true; }
void CZVKNewTreeCtrl::OnHotItemChanged(HTREEITEM, UINT) {}
void CZVKNewTreeCtrl::OnItemExpanded(HTREEITEM, UINT) {}
void CZVKNewTreeCtrl::OnSelectionChanged(HTREEITEM) {}
void CZVKNewTreeCtrl::OnMultiSelectionChanged(HTREEITEM) {}
void CZVKNewTreeCtrl::OnDeleteItem(HTREEITEM) {}
bool CZVKNewTreeCtrl::CanEditLabel(HTREEITEM) { return true; }
bool CZVKNewTreeCtrl::OnEndLabelEdit(HTREEITEM, bool) { return true; }
void CZVKNewTreeCtrl::OnBeginDrag(HTREEITEM, CPoint) {}
void CZVKNewTreeCtrl::OnBeginRightDrag(HTREEITEM, CPoint) {}
void CZVKNewTreeCtrl::OnItemFirstDrawn(HTREEITEM) {}
HICON CZVKNewTreeCtrl::GetDragIcon(HTREEITEM) { return nullptr; }
