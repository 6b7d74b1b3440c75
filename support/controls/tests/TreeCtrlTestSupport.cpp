/*
 * Drives a real tree control for the tests: a host window is made, a tree is created as its child,
 * items are added and looked up by slash-separated paths, and mouse and key input is injected at
 * points inside the tree. Queries turn items back into narrow strings, so that a test can compare
 * plain text. Injected input takes effect when messages are pumped, on a virtual clock.
 */
#include "TreeCtrlTestSupport.h"

#include <cwchar>

namespace tree_test {

std::string Narrow(const wchar_t* text) {
  std::string narrow;
  // Each character is cut down to one char, so only ASCII texts come through unchanged. A null
  // text gives an empty string.
  for (const wchar_t* c = text; c != nullptr && *c != 0; ++c) narrow += static_cast<char>(*c);
  return narrow;
}

std::string Name(CZVKNewTreeCtrl& tree, HTREEITEM item) {
  if (item == nullptr) return "null";
  return Narrow(tree.GetItemText(item).GetString());
}

void TreeFixture::SetUp() {
  Gdiplus::GdiplusStartupInput gdiplus;
  ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplus, nullptr));
  orvex::input::ResetInput();
  orvex::ResetUserInput();
  ASSERT_TRUE(host_.CreateEx(0, AfxRegisterWndClass(0), L"TreeHost",
                             WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 400, 300),
                             nullptr, 0));
}

void TreeFixture::TearDown() {
  // The handle can be null here, because gtest runs TearDown even after a fatal failure in SetUp.
  // Destroying the host takes its child windows along while GDI+ is still running.
  if (host_.GetSafeHwnd() != nullptr) host_.DestroyWindow();
  orvex::input::ResetInput();
  orvex::ResetUserInput();
  Gdiplus::GdiplusShutdown(gdiplusToken_);
}

void TreeFixture::Make(CZVKNewTreeCtrl& tree, DWORD style, const RECT& rect) {
  // A failure here returns from Make alone; the calling test carries on.
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, rect, &host_, 14021));
  tree.SetItemHeight(18);
  controls_test::Pump();
}

HTREEITEM TreeFixture::Add(CZVKNewTreeCtrl& tree, const wchar_t* path, HTREEITEM after) {
  std::wstring text(path);
  const size_t slash = text.rfind(L'/');
  HTREEITEM parent = TVI_ROOT;
  if (slash != std::wstring::npos) {
    // "a/b/c" splits at its last slash: Find looks up "a/b", and "c" becomes the new item's text.
    // The parent must therefore be added first.
    parent = Find(tree, text.substr(0, slash).c_str());
    text = text.substr(slash + 1);
  }
  return tree.InsertItem(text.c_str(), parent, after);
}

HTREEITEM TreeFixture::Find(CZVKNewTreeCtrl& tree, const wchar_t* path) {
  std::wstring rest(path);
  HTREEITEM item = tree.GetRootItem();
  while (true) {
    const size_t slash = rest.find(L'/');
    // Without a slash left, npos makes this the whole rest, the last name to match.
    const std::wstring name = rest.substr(0, slash);
    while (item != nullptr && name != tree.GetItemText(item).GetString())
      item = tree.GetNextSiblingItem(item);
    if (item == nullptr || slash == std::wstring::npos) return item;
    rest = rest.substr(slash + 1);
    item = tree.GetChildItem(item);
  }
}

std::string TreeFixture::Children(CZVKNewTreeCtrl& tree, HTREEITEM parent) {
  std::string text;
  HTREEITEM child = parent == nullptr ? tree.GetRootItem() : tree.GetChildItem(parent);
  for (; child != nullptr; child = tree.GetNextSiblingItem(child)) {
    if (!text.empty()) text += " ";
    text += Name(tree, child);
  }
  return text;
}

std::string TreeFixture::Selected(CZVKNewTreeCtrl& tree) {
  std::string text;
  for (HTREEITEM item = tree.GetFirstSelectedItem(); item != nullptr;
       item = tree.GetNextSelectedItem(item)) {
    if (!text.empty()) text += " ";
    text += Name(tree, item);
  }
  return text;
}

CPoint TreeFixture::Label(CZVKNewTreeCtrl& tree, HTREEITEM item) {
  CRect text;
  tree.GetItemRect(item, &text, TRUE);
  return CPoint(text.left + 3, (text.top + text.bottom) / 2);
}

void TreeFixture::Click(CWnd& tree, CPoint point, bool shift, bool ctrl,
                        orvex::input::MouseButton button) {
  Settle();
  if (shift) orvex::input::PressKey(VK_SHIFT);
  if (ctrl) orvex::input::PressKey(VK_CONTROL);
  orvex::input::Click(At(tree, point), button);
  // Pumped while the modifiers are still down, so the tree handles the click with them held.
  controls_test::Pump();
  if (ctrl) orvex::input::ReleaseKey(VK_CONTROL);
  if (shift) orvex::input::ReleaseKey(VK_SHIFT);
  controls_test::Pump();
}

}  // namespace tree_test
