/*
 * Plug-in user data is put on objects in two documents, the plug-in's module is freed, and then
 * one document is saved and reopened while the other stays open until shutdown. Surviving data is
 * compared in its archived bytes, so the test needs no knowledge of the plug-in's class. The data
 * must be created before the module is freed, since the factory function is looked up in it.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_UserData.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using NewUserDataProc = XG_UserData* (*)(int);

// The id the test plug-in gives its user data.
constexpr GUID kPlugInDataId = {
    0x5E0C2B91, 0x7D34, 0x4A6F, {0xB8, 0x12, 0x3C, 0x9D, 0x4E, 0x5F, 0x6A, 0x70}};

// The bytes come from the data's own virtual Write, so for live plug-in data this runs code in the
// plug-in's module.
std::vector<unsigned char> StoredForm(const XG_UserData& data) {
  XG_BinaryMemoryArchive archive;
  EXPECT_TRUE(data.Write(archive));
  return std::vector<unsigned char>(archive.Buffer(), archive.Buffer() + archive.Size());
}

// Gives the bytes expected of data that writes a single integer and nothing else.
std::vector<unsigned char> IntForm(int value) {
  XG_BinaryMemoryArchive archive;
  EXPECT_TRUE(archive.WriteInt(value));
  return std::vector<unsigned char>(archive.Buffer(), archive.Buffer() + archive.Size());
}

class PlugInUnloadTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder folder{"unload"};
};

// A plug-in's user data stays on the document's objects after the plug-in's
// module is freed: the module stays mapped, so saving writes the data and
// shutting down deletes it without a crash.
TEST_F(PlugInUnloadTest, DataOfAFreedPlugInIsSavedAndShutdownDoesNotCrash) {
  const std::wstring module_path = std::filesystem::path(HOST_TEST_PLUGIN_PATH).wstring();
  HMODULE module = LoadLibraryW(module_path.c_str());
  ASSERT_NE(module, nullptr) << HOST_TEST_PLUGIN_PATH;
  const auto make =
      reinterpret_cast<NewUserDataProc>(GetProcAddress(module, "OrvexTestPlugInNewUserData"));
  ASSERT_NE(make, nullptr);

  COrvexDoc& doc = host.Doc();
  const COrvexObject* carrier = host.AddPoint(XG_3dPoint(1, 2, 3), L"carrier");
  ASSERT_NE(carrier, nullptr);
  COrvexObjectAttributes attributes = carrier->Attributes();
  // The carrier is const, so the data goes on a copy of its attributes, which the next call puts
  // back into the document.
  ASSERT_TRUE(attributes.AttachUserData(make(17)));
  ASSERT_TRUE(doc.ModifyObjectAttributes(carrier, attributes));
  // A second document holds some too, and stays open to the end.
  COrvexDoc* other = OrvexApp().NewDocument();
  ASSERT_NE(other, nullptr);
  auto* point = new COrvexPointObject(XG_3dPoint(0, 0, 0));
  ASSERT_TRUE(point->AttachUserData(make(23)));
  ASSERT_TRUE(other->AddObject(point));

  // From here on make must not be called; 17 and 23 were both created above.
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetProcAddress(module, "OrvexTestPlugInNewUserData"), nullptr) << "the handle is spent";

  const std::wstring path = folder.Wide("model.kmf");
  CString error;
  ASSERT_TRUE(doc.WriteFile(path.c_str(), COrvexFileWriteOptions(), &error)) << error.GetString();
  // Closing first destroys the original objects, so the data found below must have come through
  // the file.
  ASSERT_TRUE(OrvexApp().CloseDocument(&doc));
  COrvexDoc* opened = OrvexApp().OpenDocument(path.c_str(), &error);
  ASSERT_NE(opened, nullptr) << error.GetString();
  const COrvexObject* found = nullptr;
  COrvexObjectIterator it(*opened);
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (object->Attributes().Name() == L"carrier") found = object;
  }
  ASSERT_NE(found, nullptr);
  const XG_UserData* kept = found->Attributes().GetUserData(kPlugInDataId);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(StoredForm(*kept), IntForm(17));

  // The second document still holds the data made with 23, so its deletion happens here, after the
  // module was freed.
  OrvexApp().Shutdown();
  EXPECT_EQ(OrvexApp().DocumentCount(), 0);
}

}  // namespace
