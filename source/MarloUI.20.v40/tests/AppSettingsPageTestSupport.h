#pragma once

// What the option pages' and the document page's cases share: the UI plug-in
// alive over the host's document and the real core (its settings in the
// case's own registry), a page made as the plug-in makes it (under the
// plug-in's module state) with its window in a page area of its own, or the
// host's modal dialog opened at the product's page with actions played into it.

#include <COrvexOptionsDialogPage.h>
#include <COrvexUiOptionsListCtrl.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "UiManagerFixture.h"
#include "shell/CMarloUI.h"

namespace settings_pages_testing {

using marloui_testing::Pump;

// The window the host's dialog would give a page to live in.
class PageArea : public CWnd {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 460;

  PageArea() {
    CreateEx(0, AfxRegisterWndClass(0), L"PageArea", WS_POPUP | WS_VISIBLE, 20, 20, kWidth,
             kHeight, nullptr, nullptr);
  }
  ~PageArea() override { DestroyWindow(); }
};

// A page made by the plug-in's rule (its module state, the area as parent)
// with its window made in the area; the page goes before the area.
template <class Page>
class HostedPage {
 public:
  HostedPage() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_page = std::make_unique<Page>(&m_area);
  }
  ~HostedPage() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_page.reset();
  }

  // Makes the page's window (the page reads the values then) and shows it.
  bool Open() {
    if (!m_page->CreatePageWindow(&m_area)) return false;
    m_page->ShowWindow(SW_SHOWNA);
    m_page->MovePage();
    Pump();
    return true;
  }
  // Makes a child page's window in the same area.
  bool OpenChild(COrvexOptionsDialogPage& child) {
    if (!child.CreatePageWindow(&m_area)) return false;
    child.ShowWindow(SW_SHOWNA);
    child.MovePage();
    Pump();
    return true;
  }

  Page& operator*() { return *m_page; }
  Page* operator->() { return m_page.get(); }
  CWnd& Area() { return m_area; }

 private:
  PageArea m_area;
  std::unique_ptr<Page> m_page;
};

// What the list sends the page for the row; the page's answer.
inline LRESULT Notify(COrvexUiOptionsListCtrl& list, int event, COrvexUiOptionsListCtrlItem& row) {
  return list.NotifyParent(event, &row);
}

// A person's click in the row's value, near its left end, on the given line.
inline void ClickValue(COrvexUiOptionsListCtrl& list, const COrvexUiOptionsListCtrlItem& row,
                       int line = 0) {
  CRect value;
  ASSERT_TRUE(list.GetValueRect(row.ItemIndex(), value)) << row.Label();
  const int y = value.top + line * list.LineHeight() + list.LineHeight() / 2;
  orvex::input::Click(orvex::input::OnWindow(list.GetSafeHwnd(), value.left + 6, y));
  Pump();
}

// The text of a UI text id in the plug-in's language table.
inline std::wstring UiText(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// The rows of the list in order, as (label or text, parent index, indent).
struct ListedRow {
  std::wstring label;
  int parentIndex;
  int indent;
  bool operator==(const ListedRow&) const = default;
};
inline std::vector<ListedRow> ListedRows(const COrvexUiOptionsListCtrl& list) {
  std::vector<ListedRow> rows;
  for (int i = 0; i < list.ItemCount(); ++i) {
    const COrvexUiOptionsListCtrlItem* item = list.GetItem(i);
    rows.push_back({item->Label(), item->ParentIndex(), item->IndentLevel()});
  }
  return rows;
}
inline void PrintTo(const ListedRow& row, std::ostream* os) {
  *os << "{\"" << std::string(row.label.begin(), row.label.end()) << "\", " << row.parentIndex
      << ", " << row.indent << "}";
}

// Message boxes asked since the last reset, by text.
inline std::vector<std::wstring> MessageBoxTexts() {
  std::vector<std::wstring> texts;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
    if (record.question.kind == orvex::UserQuestionKind::MessageBox) {
      texts.push_back(record.question.text);
    }
  }
  return texts;
}

// Opens the host's dialog of the kind at the page with the English title and
// plays the actions into it once it shows; they answer the button to press.
inline INT_PTR RunHostDialog(COrvexOptionsDialogPage::dialog_kind kind, const wchar_t* title,
                             std::function<std::wstring(HWND)> actions) {
  orvex::QueueUserDialogActions(std::move(actions));
  return COrvexOptionsDialogPage::RunDialog(kind, title);
}

// Where pictures go: the folder ORVEX_TEST_PICTURES names (a relative one
// from the source tree's root), else the test's temporary folder.
inline std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "pages";
  if (folder.is_relative()) folder = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
  std::filesystem::create_directories(folder);
  return folder;
}

// A picture of a dialog was written at a dialog's size; its path is printed
// for a person to look at.
inline void ExpectDialogPicture(const std::filesystem::path& file) {
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(file.string(), image, &error)) << error;
  EXPECT_GT(image.width, 300);
  EXPECT_GT(image.height, 300);
  std::cout << "picture: " << file.string() << "\n";
}

}  // namespace settings_pages_testing
