// The layer list: which layers a load lists (deleted ones never, hidden ones
// with the flag, the left-out one not), rows that stand for layer-table
// indexes, single and multiple selection, and columns that fill the width.

#include <COrvexApp.h>
#include <COrvexDialog.h>
#include <COrvexDoc.h>
#include <COrvexUiLayerListCtrl.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include <OrvexHostFixture.h>

namespace {

// Dialog 301 of tests/resources/Dialogs.orc: list view 3012 with LVS_SINGLESEL.
constexpr UINT kDialog = 301;
constexpr int kList = 3012;

std::vector<int> Layers(const XG_SimpleArray<int>& indexes) {
  return std::vector<int>(indexes.Array(), indexes.Array() + indexes.Count());
}

class LayerList : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    // Layer 0 is the document's default layer.
    walls_ = host_.AddLayer(L"Walls");
    hidden_ = host_.AddLayer(L"Hidden");
    gone_ = host_.AddLayer(L"Gone");
    roof_ = host_.AddLayer(L"Roof");
    COrvexLayerTable& layers = host_.Doc().LayerTable();
    XG_Layer off = layers[hidden_];
    off.SetVisible(false);
    ASSERT_TRUE(layers.ModifyLayer(off, hidden_));
    XG_Layer locked = layers[roof_];
    locked.SetLocked(true);
    ASSERT_TRUE(layers.ModifyLayer(locked, roof_));
    ASSERT_TRUE(layers.DeleteLayer(gone_));
    ASSERT_TRUE(dialog_.Create(kDialog, CWnd::FromHandle(OrvexApp().MainWnd())));
    ASSERT_TRUE(list_.SubclassDlgItem(kList, &dialog_));
    ASSERT_TRUE(list_.Initialize());
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    orvex::ResetUserInput();
  }

  // The layer-table indexes of the rows, in row order.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (int item = 0; item < list_.GetItemCount(); ++item) rows.push_back(list_.LayerIndex(item));
    return rows;
  }

  orvex::testing::OrvexHostFixture host_;
  COrvexUiDialog dialog_{kDialog, nullptr};
  COrvexUiLayerListCtrl list_;
  int walls_ = -1, hidden_ = -1, gone_ = -1, roof_ = -1;
};

TEST_F(LayerList, ALoadListsTheLayersItsFlagAndLeftOutIndexAllow) {
  struct Case {
    bool allLayers;
    int leftOut;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {true, -1, {0, walls_, hidden_, roof_}},
      {false, -1, {0, walls_, roof_}},
      {true, walls_, {0, hidden_, roof_}},
      {false, hidden_, {0, walls_, roof_}},
      // The deleted layer is not listed anyway, nor is an index outside the table.
      {true, gone_, {0, walls_, hidden_, roof_}},
      {true, 99, {0, walls_, hidden_, roof_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allLayers << " " << c.leftOut);
    EXPECT_EQ(static_cast<int>(c.rows.size()),
              list_.LoadLayers(host_.Doc(), c.allLayers, c.leftOut));
    EXPECT_EQ(c.rows, Rows());
    EXPECT_EQ(-1, list_.SelectedLayer());
  }
  // The texts of a row: name, on, locked.
  list_.LoadLayers(host_.Doc(), true, -1);
  const int roof = list_.ItemOfLayer(roof_);
  EXPECT_STREQ(L"Roof", list_.GetItemText(roof, COrvexUiLayerListCtrl::name_column));
  EXPECT_STREQ(L"Yes", list_.GetItemText(roof, COrvexUiLayerListCtrl::on_column));
  EXPECT_STREQ(L"Yes", list_.GetItemText(roof, COrvexUiLayerListCtrl::locked_column));
  EXPECT_STREQ(L"No",
               list_.GetItemText(list_.ItemOfLayer(hidden_), COrvexUiLayerListCtrl::on_column));
  EXPECT_EQ(-1, list_.ItemOfLayer(gone_));
  EXPECT_EQ(-1, list_.LayerIndex(list_.GetItemCount()));
}

TEST_F(LayerList, SingleSelectionKeepsOneLayerAndMultipleKeepsThemAll) {
  list_.LoadLayers(host_.Doc(), true, walls_);
  XG_SimpleArray<int> selected;
  // The template's single selection.
  EXPECT_FALSE(list_.MultipleSelection());
  EXPECT_TRUE(list_.SelectLayer(hidden_));
  EXPECT_TRUE(list_.SelectLayer(roof_));
  EXPECT_FALSE(list_.SelectLayer(walls_));  // left out
  list_.GetSelectedLayers(selected);
  EXPECT_EQ(std::vector<int>{roof_}, Layers(selected));
  EXPECT_EQ(roof_, list_.SelectedLayer());

  list_.SetMultipleSelection(true);
  EXPECT_TRUE(list_.MultipleSelection());
  EXPECT_TRUE(list_.SelectLayer(0));
  EXPECT_TRUE(list_.SelectLayer(hidden_));
  list_.GetSelectedLayers(selected);
  EXPECT_EQ((std::vector<int>{0, hidden_, roof_}), Layers(selected));
  EXPECT_TRUE(list_.SelectLayer(hidden_, false));
  list_.GetSelectedLayers(selected);
  EXPECT_EQ((std::vector<int>{0, roof_}), Layers(selected));

  // Back to single: the first selected row stays.
  list_.SetMultipleSelection(false);
  list_.GetSelectedLayers(selected);
  EXPECT_EQ(std::vector<int>{0}, Layers(selected));
  // A new load selects nothing.
  list_.LoadLayers(host_.Doc(), true, -1);
  list_.GetSelectedLayers(selected);
  EXPECT_TRUE(selected.IsEmpty());
}

TEST_F(LayerList, TheNameColumnTakesTheWidthTheOtherColumnsLeave) {
  list_.LoadLayers(host_.Doc(), true, -1);
  const auto total = [this] {
    return list_.GetColumnWidth(0) + list_.GetColumnWidth(1) + list_.GetColumnWidth(2);
  };
  RECT client{};
  list_.GetClientRect(&client);
  EXPECT_EQ(client.right, total());
  EXPECT_GE(list_.GetColumnWidth(1), list_.GetStringWidth(L"On"));
  EXPECT_GE(list_.GetColumnWidth(2), list_.GetStringWidth(L"Locked"));

  RECT rect{};
  list_.GetWindowRect(&rect);
  list_.SetWindowPos(nullptr, 0, 0, rect.right - rect.left + 80, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER);
  list_.SizeColumns();
  list_.GetClientRect(&client);
  EXPECT_EQ(client.right, total());
  // Too narrow for the names: the name column keeps its header's width.
  list_.SetWindowPos(nullptr, 0, 0, 20, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
  list_.SizeColumns();
  EXPECT_GE(list_.GetColumnWidth(0), list_.GetStringWidth(L"Name"));
  // Initialised once only.
  EXPECT_FALSE(list_.Initialize());
}

}  // namespace
