// Entity picking: the kind menu, the pick of each kind (objects without
// lights, lights only, a view's main viewport, layers by name or from the
// layer picker, the document, a render content through the kit's chooser,
// every animated entity), the tick prompt's limits, and the layer picker
// answered by what a person does in it.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <CQvVukContent.h>
#include <CQvVukPersistentContentList.h>
#include <mfc/AfxModuleState.h>
#include <win32/ImageFiles.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloDocumentProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloEntityCommand.h"
#include "dialogs/CMarloSelLayerDlg.h"

namespace {

using Marlo2SDK::CMarloEntity;

// The type id that the fixture's material is created with. The pick reports an instance id
// instead, so no expected list contains this value.
constexpr GUID kContentType = {
    0x5B6C7D8E, 0x9FA0, 0x4B1C, {0x8D, 0x2E, 0x3F, 0x40, 0x51, 0x62, 0x73, 0x84}};

// Copies the array into a vector so that one EXPECT_EQ checks count, order and values together.
std::vector<GUID> Ids(const XG_SimpleArray<GUID>& ids) {
  return std::vector<GUID>(ids.Array(), ids.Array() + ids.Count());
}

// One document with a candidate for most kinds: two plain objects, a light, two layers, a named
// view and a material. The ids are kept as the document gave them, so the tests compare picks with
// real ids instead of names.
class EntityPicking : public marloui_testing::UiCommandTest {
 protected:
  EntityPicking() {
    box_ = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box")->ModelObjectId();
    ball_ = host.AddBox(XG_3dPoint(3, 0, 0), XG_3dPoint(4, 1, 1), L"Ball")->ModelObjectId();
    // AddLight gives an index into the light table, while a pick gives object ids, so the id is
    // looked up through the table.
    lamp_ = host.Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5), L"Lamp")].ModelObjectId();
    walls_ = host.AddLayer(L"Walls");
    roof_ = host.AddLayer(L"Roof");
    XG_SimpleArray<COrvexView*> views;
    host.Doc().GetViewList(views);
    // A fatal assertion cannot be used in a constructor, so the check only records the failure and
    // the condition below keeps the index in range. Without a view, front_ stays nil.
    EXPECT_GE(views.Count(), 1);
    if (views.Count() > 0) {
      EXPECT_TRUE(host.Doc().RenameView(views[views.Count() - 1], L"Front"));
      // A view pick reports the main viewport's id, not the view, so that is what is kept.
      front_ = views[views.Count() - 1]->MainViewport().ViewportId();
    }
    auto* wood = new CQvVukContent(kContentType, L"material");
    wood->SetInstanceName(L"Wood");
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Add(wood));
    wood_ = wood->InstanceId();
  }

  // Takes an index into the layer table, as AddLayer returned it, and gives the id that a layer
  // pick reports.
  GUID LayerId(int index) const { return host.Doc().LayerTable()[index].Id(); }

  // The entity made here is owned by the pointer and goes on return, before the caller picks. A
  // failed ASSERT_NE leaves only this helper; the calling test goes on.
  static void Animate(const GUID& id, CMarloEntity::eEntityType kind) {
    const std::unique_ptr<CMarloEntity> entity(Marlo2SDK::Entity(id, kind));
    ASSERT_NE(nullptr, entity);
    EXPECT_TRUE(entity->Animate());
  }

  // The prompts take the answers in this order. Queue after ResetUserInput, as the tests do, so
  // that nothing from the case before is left in front.
  static void Queue(const std::vector<std::wstring>& answers) {
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
  }

  GUID box_{}, ball_{}, lamp_{}, front_{}, wood_{};
  int walls_ = -1, roof_ = -1;
};

TEST_F(EntityPicking, TheKindMenuOffersEachKindAndAllOnlyWhenAsked) {
  // The kinds are compared as plain numbers because callers hand the same number on to
  // PickEntities: 1 is an object, 2 a view, 4 a layer, 6 the document, 7 a light, 8 a content and
  // 0 all.
  struct Case {
    const wchar_t* answer;
    bool includeAll;
    bool chosen;
    int kind;
  };
  // clang-format off
  const Case cases[] = {
      {L"_Object", false, true, 1},   {L"_View", false, true, 2},
      {L"_Light", false, true, 7},    {L"_Layer", false, true, 4},
      {L"_Document", false, true, 6}, {L"_Content", true, true, 8},
      {L"_All", true, true, 0},       {L"_All", false, false, -5},
      {L"", true, false, -5},         {L"!", false, false, -5},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << " " << c.includeAll);
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(c.answer);
    // No kind in the table has this number, so a menu that reports a choice without setting the
    // kind fails the comparison below.
    int kind = -5;
    EXPECT_EQ(c.chosen, CMarloEntityCommand::AskEntityKind(kind, c.includeAll));
    if (c.chosen) {
      EXPECT_EQ(c.kind, kind);
    }
  }
}

// Each case queues what a person would type and compares the whole list of ids. Refused picks must
// leave no trace: Lamp then Box for kind 1 gives the box alone, and a cancelled pick gives an
// empty list.
TEST_F(EntityPicking, EachKindGivesTheIdsOfWhatWasPicked) {
  Marlo2SDK::CMarloDocument document;
  const GUID documentId = document.EntityId();
  struct Case {
    const char* what;
    int kind;
    std::vector<std::wstring> answers;
    bool picked;
    std::vector<GUID> ids;
    // Printed on the command line, when not null.
    const wchar_t* printed = nullptr;
  };
  // clang-format off
  const Case cases[] = {
      {"objects in pick order", 1, {L"Ball", L"Box", L""}, true, {ball_, box_}},
      {"the object pick refuses a light", 1, {L"Lamp", L"Box", L""}, true, {box_}},
      {"the light pick refuses an object", 7, {L"Box", L"Lamp", L""}, true, {lamp_}},
      {"a view by name: its main viewport", 2, {L"Front"}, true, {front_}},
      {"a view cancelled", 2, {L"!"}, false, {}},
      {"a layer by name", 4, {L"Roof"}, true, {LayerId(roof_)}},
      {"a missing layer is told and asked again",
       4, {L"Attic", L"walls"}, true, {LayerId(walls_)},
       L"There is no layer named \"Attic\".\n"},
      {"Enter after a missing layer", 4, {L"Attic", L""}, false, {},
       L"There is no layer named \"Attic\".\n"},
      {"the document", 6, {}, true, {documentId}},
      {"a material through the chooser", 8, {L"_Material", L"Wood"}, true, {wood_}},
      {"a material the chooser does not know", 8, {L"_Material", L"Marble"}, false, {}},
      {"no texture to choose", 8, {L"_Texture", L"Wood"}, false, {}},
      {"a kind without entities", 5, {}, false, {}},
  };
  // clang-format on
  const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvex::ResetUserInput();
    host.ClearPrinted();
    Queue(c.answers);
    XG_SimpleArray<GUID> ids;
    EXPECT_EQ(c.picked, CMarloEntityCommand::PickEntities(context, c.kind, ids, true));
    EXPECT_EQ(c.ids, Ids(ids));
    if (c.printed != nullptr) {
      // Searched for, not compared whole, so other printed text does not matter.
      EXPECT_NE(std::wstring::npos, host.Printed().find(c.printed));
    }
    // Nothing may be left over, which proves that each answer was asked for. With "Attic" then
    // "walls", a prompt that gave up after the missing name would leave "walls" in the queue. That
    // case also shows that letter case does not matter in a layer name.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
  }
}

TEST_F(EntityPicking, ThePreselectionGivesTheSelectedObjectsOfTheKind) {
  // Both are selected once, before the loop, so each round must filter the same mixed selection by
  // kind, and the first round must leave the lamp selected for the second.
  for (const GUID& id : {box_, lamp_}) host.Doc().LookupObject(id)->Select(true);
  const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
  struct Case {
    int kind;
    std::vector<GUID> ids;
  };
  for (const Case& c : {Case{1, {box_}}, Case{7, {lamp_}}}) {
    SCOPED_TRACE(c.kind);
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(L"");
    XG_SimpleArray<GUID> ids;
    EXPECT_TRUE(CMarloEntityCommand::PickEntities(context, c.kind, ids, true));
    EXPECT_EQ(c.ids, Ids(ids));
  }
}

TEST_F(EntityPicking, AllEntitiesArePickedOnlyWhenTheDocumentHasAnimatedOnes) {
  const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::script);
  XG_SimpleArray<GUID> ids;
  EXPECT_FALSE(CMarloEntityCommand::PickEntities(context, 0, ids, true));
  Animate(ball_, CMarloEntity::Object);
  // For kind 0 the result alone carries the answer: it turns true once the ball is animated, while
  // the list stays empty. A caller must not take the empty list to mean that nothing was picked.
  EXPECT_TRUE(CMarloEntityCommand::PickEntities(context, 0, ids, true));
  EXPECT_TRUE(Ids(ids).empty());
}

TEST_F(EntityPicking, TheTickIsAWholeNumberFromZeroToTheLargestInt) {
  {
    // The document handle lives only in this block, so it is gone before the first prompt offers
    // tick 12.
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(12);
  }
  struct Case {
    std::vector<std::wstring> answers;
    bool given;
    int tick;
  };
  // clang-format off
  const Case cases[] = {
      {{L""}, true, 12},  // the current tick
      {{L"0"}, true, 0},
      {{L"2147483647"}, true, 2147483647},
      {{L"-1", L"5"}, true, 5},
      {{L"2147483648", L"7"}, true, 7},
      {{L"2147483648", L"!"}, false, -9},
      {{L"2.5", L"!"}, false, -9},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    orvex::ResetUserInput();
    Queue(c.answers);
    // A negative number can never be a given tick, so finding it unchanged after a cancel shows
    // that the prompt leaves the caller's value alone.
    int tick = -9;
    EXPECT_EQ(c.given, CMarloEntityCommand::AskTick(1308, tick));
    EXPECT_EQ(c.tick, tick);
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount());
  }
}

// ---- The layer picker

// The row of the layer in the picker's list; -1 when it is not listed.
int RowOf(HWND dialog, int layerIndex) {
  HWND list = GetDlgItem(dialog, CMarloSelLayerDlg::kLayerList);
  LVFINDINFOW find{};
  // The search goes by the item's data, which holds the layer index, because a row's position need
  // not equal that index. The -1 sent with the message starts the search at the first row.
  find.flags = LVFI_PARAM;
  find.lParam = layerIndex;
  return static_cast<int>(
      SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

// Selects the layer's row as a click would.
void SelectRow(HWND dialog, int layerIndex) {
  HWND list = GetDlgItem(dialog, CMarloSelLayerDlg::kLayerList);
  const int row = RowOf(dialog, layerIndex);
  ASSERT_GE(row, 0);
  LVITEMW item{};
  // The mask names the bits to change and the state gives their new values. In a list that allows
  // several selections this adds the row and leaves the others selected, which the test with
  // preselected layers depends on.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Double-clicks the middle of the layer's cell in the column.
void DoubleClick(HWND dialog, int layerIndex, int column) {
  HWND list = GetDlgItem(dialog, CMarloSelLayerDlg::kLayerList);
  const int row = RowOf(dialog, layerIndex);
  RECT cell{};
  // LVM_GETSUBITEMRECT reads its input from the rectangle it fills: top holds the column and left
  // the part wanted. For column 0 the bounds would be the whole row, whose middle may lie in
  // another column, so the label part is asked for there.
  cell.top = column;
  cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
  // The middle in the list's client coordinates, which mouse messages use: a cell from 100 to 160
  // is clicked at 130.
  const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  // The order in which Windows reports a double click: down, up, double click, up. SendMessage
  // returns only after each one is handled, so the caller can look at the dialog's state straight
  // away.
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
}

bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }

class LayerPicker : public EntityPicking {
 protected:
  // MFC looks for dialog resources in the current module state. This member switches to this
  // module's state for the length of a test and restores the former one when the fixture goes.
  AFX_MAINTAIN_STATE2 moduleState_{AfxGetStaticModuleState()};
};

TEST_F(LayerPicker, ARowSelectedAndOkGiveTheLayerOnlyThenIsOkEnabled) {
  CMarloSelLayerDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
  // Both flags start at the opposite of what is expected, so the test also fails if the queued
  // action never runs.
  bool okAtFirst = true;
  bool okAfterSelecting = false;
  std::wstring caption;
  // The action runs inside DoModal, while the window exists, and the word it returns names the
  // button to press. It captures locals by reference, so they must outlive that call.
  orvex::QueueUserDialogActions([&](HWND window) {
    okAtFirst = OkEnabled(window);
    SelectRow(window, roof_);
    okAfterSelecting = OkEnabled(window);
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    caption = text;
    return std::wstring(L"OK");
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okAfterSelecting);
  EXPECT_EQ(L"Select Layer", caption);
  // Read after the window has closed, so the dialog object itself must keep the choice.
  EXPECT_EQ(roof_, dialog.SelectedLayerIndex());
}

TEST_F(LayerPicker, ManyLayersArePreselectedAndTheChosenOnesComeBack) {
  CMarloSelLayerDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
  dialog.SetMultipleSelection(true);
  XG_SimpleArray<int> preselected;
  preselected.Append(walls_);
  preselected.Append(roof_);
  // The mode and the preselection are set before DoModal, since the list is filled while the
  // dialog opens.
  dialog.SetSelectedLayerIndexes(preselected);
  bool okAtFirst = false;
  orvex::QueueUserDialogActions([&](HWND window) {
    okAtFirst = OkEnabled(window);
    SelectRow(window, 0);
    return std::wstring(L"OK");
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(okAtFirst);
  const XG_SimpleArray<int>& chosen = dialog.SelectedLayerIndexes();
  // Layer 0 was selected last but is expected first, so the result does not follow the order of
  // selecting.
  EXPECT_EQ((std::vector<int>{0, walls_, roof_}),
            std::vector<int>(chosen.Array(), chosen.Array() + chosen.Count()));
}

TEST_F(LayerPicker, ADoubleClickOnALabelClosesItAsOkAndElsewhereDoesNot) {
  struct Case {
    const char* where;
    int column;
    INT_PTR result;
  };
  for (const Case& c : {Case{"the label", 0, IDOK}, Case{"the second column", 1, IDCANCEL}}) {
    SCOPED_TRACE(c.where);
    CMarloSelLayerDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
    bool open = false;
    orvex::QueueUserDialogActions([&](HWND window) {
      DoubleClick(window, walls_, c.column);
      // A modal dialog that has been ended can still exist as a hidden window until its loop
      // returns, so being visible counts as well as existing. Only a dialog still open is then
      // cancelled, which gives the second case its IDCANCEL.
      open = IsWindowVisible(window) != FALSE && IsWindow(window) != FALSE;
      return std::wstring(open ? L"Cancel" : L"");
    });
    EXPECT_EQ(c.result, dialog.DoModal());
    EXPECT_EQ(c.result == IDCANCEL, open);
    if (c.result == IDOK) {
      EXPECT_EQ(walls_, dialog.SelectedLayerIndex());
    }
  }
}

TEST_F(LayerPicker, TheListGrowsWithTheDialogWhichKeepsItsFirstSizeAsTheLeast) {
  CMarloSelLayerDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
  RECT first{}, grown{}, shrunk{}, list{}, grownList{}, ok{}, grownOk{};
  orvex::QueueUserDialogActions([&](HWND window) {
    HWND listWindow = GetDlgItem(window, CMarloSelLayerDlg::kLayerList);
    GetWindowRect(window, &first);
    GetWindowRect(listWindow, &list);
    GetWindowRect(GetDlgItem(window, IDOK), &ok);
    // Grows the window by 60 and 40 pixels. The flags make the call ignore the position and the
    // order arguments.
    SetWindowPos(window, nullptr, 0, 0, first.right - first.left + 60,
                 first.bottom - first.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(window, &grown);
    GetWindowRect(listWindow, &grownList);
    GetWindowRect(GetDlgItem(window, IDOK), &grownOk);
    // Far below the least size. The window must stop at its first size, not at the grown one it
    // has just now.
    SetWindowPos(window, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(window, &shrunk);
    return std::wstring(L"Cancel");
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(list.right - list.left + 60, grownList.right - grownList.left);
  EXPECT_EQ(list.bottom - list.top + 40, grownList.bottom - grownList.top);
  EXPECT_EQ(ok.right - ok.left, grownOk.right - grownOk.left);
  // The button keeps its width and its distance from the right edge, so widening the dialog by 60
  // moves it by 60 instead of stretching it.
  EXPECT_EQ(grown.right - grownOk.right, first.right - ok.right);
  EXPECT_EQ(first.right - first.left, shrunk.right - shrunk.left);
  EXPECT_EQ(first.bottom - first.top, shrunk.bottom - shrunk.top);
}

TEST_F(LayerPicker, AnInteractivePickTakesTheLayerChosenInThePicker) {
  const COrvexCommandContext context(&host.Doc(), COrvexCommandContext::interactive);
  struct Case {
    const char* what;
    bool choose;
    bool picked;
  };
  for (const Case& c : {Case{"chosen", true, true}, Case{"cancelled", false, false}}) {
    SCOPED_TRACE(c.what);
    orvex::ResetUserInput();
    orvex::QueueUserDialogActions([&](HWND window) {
      // Both returns build a std::wstring because the lambda's return type is deduced and must be
      // the same for each.
      if (!c.choose) return std::wstring(L"Cancel");
      SelectRow(window, walls_);
      return std::wstring(L"OK");
    });
    XG_SimpleArray<GUID> ids;
    EXPECT_EQ(c.picked, CMarloEntityCommand::PickEntities(context, 4, ids, false));
    EXPECT_EQ(c.picked ? std::vector<GUID>{LayerId(walls_)} : std::vector<GUID>{}, Ids(ids));
  }
}

TEST_F(LayerPicker, APictureShowsTheDocumentsLayers) {
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  const std::string picture = std::string(MARLOUI_LOOK_DIR) + "/layer-picker.png";
  // A picture left by an earlier run would otherwise pass the checks below even if nothing was
  // captured now.
  std::filesystem::remove(picture);
  // Capturing leaves the dialog open, so a second answer is queued to close it.
  orvex::QueueUserTextAnswer(L"<capture " + std::filesystem::path(picture).wstring() + L">");
  orvex::QueueUserTextAnswer(L"Cancel");
  CMarloSelLayerDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture, image, &error)) << error;
  // Only a rough least size is checked, not the contents. The picture stays in the folder for a
  // person to look at.
  EXPECT_GT(image.width, 200);
  EXPECT_GT(image.height, 150);
}

}  // namespace
