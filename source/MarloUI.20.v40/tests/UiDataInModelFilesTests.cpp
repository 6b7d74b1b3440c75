// The UI document data going through model files with the UI plug-in loaded
// in this process: importing or referencing a model keeps the UI data of the
// open document, opening one reads the model's own, and a model opened
// without UI data stays without.

#include <COrvexFileOptions.h>
#include <gtest/gtest.h>

#include <string>

#include "LoadedUiPlugIn.h"
#include "shell/CMarloUiDocument.h"
#include "shell/CMarloUiOrvexEventWatcher.h"

namespace {

double Start() {
  double start = -1, stop = -1;
  CMarloUiDocument().Properties()->GetTimelineTicks(start, stop);
  return start;
}

void SetStart(double start) { CMarloUiDocument().Properties()->SetTimelineTicks(start, 90); }

class UiDataInModelFiles : public ::testing::Test {
 protected:
  UiDataInModelFiles() { EXPECT_EQ(1, ui.loaded); }

  std::wstring Save(const char* name) {
    const std::wstring path = folder.Wide(name);
    CString error;
    EXPECT_TRUE(ui.host.Doc().WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
        << error.GetString();
    return path;
  }
  void Import(const std::wstring& path, COrvexFileReadOptions::read_mode mode) {
    COrvexFileReadOptions options;
    options.SetMode(mode, true);
    CString error;
    EXPECT_TRUE(ui.host.Doc().ImportFile(path.c_str(), options, &error)) << error.GetString();
  }
  static void Open(const std::wstring& path) {
    if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->SetModifiedFlag(false);
    CString error;
    EXPECT_NE(nullptr, OrvexApp().OpenDocument(path.c_str(), &error)) << error.GetString();
  }
  static bool HasNoData() { return MarloUI().UiWatcher()->HasNoData(); }

  marloui_testing::LoadedUiPlugIn ui;
  orvex::testing::ScopedTempFolder folder{"ui-data-files"};
};

TEST_F(UiDataInModelFiles, ImportingOrReferencingAModelKeepsTheOpenDocumentsUiData) {
  ui.host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  SetStart(10);
  const std::wstring withData = Save("with-data.kmf");
  SetStart(30);

  for (auto mode : {COrvexFileReadOptions::import_mode,
                    COrvexFileReadOptions::import_reference_mode}) {
    SCOPED_TRACE(mode);
    Import(withData, mode);
    EXPECT_EQ(30.0, Start());
    EXPECT_EQ(0, MarloUI().UiWatcher()->OpenDocStack().m_items.Count());
  }

  Open(withData);
  EXPECT_EQ(10.0, Start());
  // Read from the file, the data are written with it again.
  EXPECT_FALSE(HasNoData());
}

TEST_F(UiDataInModelFiles, AModelOpenedWithoutUiDataStaysWithout) {
  const std::wstring without = Save("without-data.kmf");
  SetStart(10);
  ASSERT_FALSE(HasNoData());
  Open(without);
  EXPECT_EQ(0.0, Start());
  EXPECT_TRUE(HasNoData());
  EXPECT_FALSE(ui.plugIn.ShouldWriteDocumentData(ui.host.Doc(), COrvexFileWriteOptions()));
  SetStart(5);
  EXPECT_TRUE(ui.plugIn.ShouldWriteDocumentData(*OrvexApp().ActiveDoc(), COrvexFileWriteOptions()));
}

}  // namespace
