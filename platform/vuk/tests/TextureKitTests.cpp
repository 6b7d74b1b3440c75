// The kit's texture pieces: declared content fields and the parameters made
// from them, the render checksum, the texture base's defaults, the texture
// cache and file lookup, and the samples the host's renderer takes.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDib.h>
#include <CQvVukContentFactories.h>
#include <CQvVukContentField.h>
#include <CQvVukParamBlock.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukTexture.h>
#include <CQvVukTextureCache.h>
#include <CQvVukTextureEvaluator.h>
#include <OrvexHostFixture.h>
#include <OrvexRenderTextures.h>
#include <QvVukFindFile.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VukTestPlugIn.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::ScopedTempFolder;

// FieldsTexture passes this id to its base and FieldsTextureFactory answers the same one, so a
// factory lookup by type leads to the class that carries the id.
constexpr GUID kFieldsTextureType = {
    0x71C4D2A8, 0x3E5B, 0x4F90, {0xA1, 0x6C, 0x0D, 0x2E, 0x8B, 0x47, 0x95, 0x3A}};

// A texture type with one field of each kind the kit animates, and a text.
class FieldsTexture : public CQvVukTexture {
 public:
  FieldsTexture() : CQvVukTexture(kFieldsTextureType) {}
  GUID PlugInId() const override { return GUID(); }
  CString InternalName() const override { return L"fields-texture"; }
  CString TypeName() const override { return L"Fields"; }
  CString TypeDescription() const override { return L"Fields of each kind"; }
  // No evaluator is needed to test fields, copies, parameters and checksums; HalfTexture overrides
  // this where colours are sampled.
  CQvVukTextureEvaluator* NewTextureEvaluator() const override { return nullptr; }

  // The fields attach to *this as they are constructed, so their order here is the order of
  // DeclaredField(i) and of the parameter rows. The three trailing numbers are Option(0) to
  // Option(2); weight has 1, 2, 3 so that a mix-up between them would show.
  CQvVukContentField count{*this, L"count", L"the count", CQvVukVariant(3), 255, 255, 0};
  CQvVukContentField weight{*this, L"weight", L"the weight", CQvVukVariant(0.5), 1, 2, 3};
  CQvVukContentField tint{*this, L"tint", L"the tint", CQvVukVariant(CQvVukColor(1, 0, 0)), 0, 0, 0};
  CQvVukContentField on{*this, L"on", L"switched on", CQvVukVariant(false), 0, 0, 0};
  CQvVukContentField file{*this, L"file", L"file", CQvVukVariant(L"a.png"), 0, 0, 0};
};

class FieldsTextureFactory : public CQvVukTextureFactory {
 public:
  GUID ContentTypeId() const override { return kFieldsTextureType; }
  CQvVukTexture* NewTexture() const override { return new FieldsTexture(); }
};

// The factory stays in the kit's list for the rest of the process.
void RegisterFieldsTextureOnce() {
  // The static initialiser runs once per process, so later calls reuse the first answer instead of
  // adding a second factory. A failed ASSERT leaves this helper but not the test that called it.
  static const bool added = QvVukContentFactories().Add(new FieldsTextureFactory());
  ASSERT_TRUE(added || QvVukContentFactories().FindFactory(kFieldsTextureType) != nullptr);
}

// Sets an environment variable for one case.
class ScopedEnv {
 public:
  // The name is kept as a pointer, so it must outlive the object; the callers pass literals. A
  // null value unsets the variable for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The former value is copied into a string before the change, since setenv and unsetenv may
    // invalidate what getenv returned.
    if (const char* former = std::getenv(name)) former_ = former;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was not set before is removed again rather than left as an empty string, as
  // code reading it may tell the two apart.
  ~ScopedEnv() {
    if (former_) {
      ::setenv(name_, former_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty optional: the variable was not set. An optional holding an empty string: it was set to
  // nothing.
  std::optional<std::string> former_;
};

// The rows repeat the declarations of FieldsTexture in their order, so adding, moving or removing
// a field there means changing this table and the count of 5.
TEST(TextureKitFields, DeclaredInOrderWithNamesOptionsAndDefaults) {
  FieldsTexture texture;
  struct Row {
    const wchar_t* internal;
    const wchar_t* english;
    CQvVukVariant::Types kind;
    int options[3];
  };
  const Row rows[] = {
      {L"count", L"the count", CQvVukVariant::vtInteger, {255, 255, 0}},
      {L"weight", L"the weight", CQvVukVariant::vtDouble, {1, 2, 3}},
      {L"tint", L"the tint", CQvVukVariant::vtColor, {0, 0, 0}},
      {L"on", L"switched on", CQvVukVariant::vtBool, {0, 0, 0}},
      {L"file", L"file", CQvVukVariant::vtString, {0, 0, 0}},
  };
  ASSERT_EQ(texture.DeclaredFieldCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const CQvVukContentField* field = texture.DeclaredField(i);
    SCOPED_TRACE(i);
    EXPECT_STREQ(field->InternalName(), rows[i].internal);
    EXPECT_STREQ(field->EnglishName(), rows[i].english);
    EXPECT_EQ(field->Kind(), rows[i].kind);
    for (int o = 0; o < 3; ++o) EXPECT_EQ(field->Option(o), rows[i].options[o]);
    // The default is the content's field value from the start.
    CQvVukVariant stored;
    ASSERT_TRUE(texture.GetField(rows[i].internal, stored));
    EXPECT_EQ(stored, field->DefaultValue());
    EXPECT_EQ(texture.FindDeclaredField(rows[i].internal), field);
  }
  // Just past the last index gives null, and lookup goes by the internal name, so the English name
  // finds nothing. An option index beyond the three stored ones reads as 0.
  EXPECT_EQ(texture.DeclaredField(5), nullptr);
  EXPECT_EQ(texture.FindDeclaredField(L"the count"), nullptr);
  EXPECT_EQ(texture.count.Option(3), 0);
  // A plain content declares nothing.
  CQvVukContent plain(kFieldsTextureType, L"texture");
  EXPECT_EQ(plain.DeclaredFieldCount(), 0);
}

TEST(TextureKitFields, SetValueConvertsToTheFieldsKindOrRefuses) {
  FieldsTexture texture;
  struct Row {
    // A pointer to member names the field without tying the row to one object, so the loop can
    // apply it to a new texture.
    CQvVukContentField FieldsTexture::*field;
    CQvVukVariant given;
    bool taken;
    CQvVukVariant stored;
  };
  // Where a row is refused, its stored value is the field's default: 1e12 does not fit an int and
  // is neither clamped nor wrapped, so count stays 3. Rounding goes to the nearest whole number
  // instead of cutting off, so 28.6 gives 29 and -1.5 gives -2.
  const Row rows[] = {
      // Animated values arrive as reals: integer fields take the nearest whole number.
      {&FieldsTexture::count, CQvVukVariant(28.6), true, CQvVukVariant(29)},
      {&FieldsTexture::count, CQvVukVariant(-1.5f), true, CQvVukVariant(-2)},
      {&FieldsTexture::count, CQvVukVariant(L" 7 "), true, CQvVukVariant(7)},
      {&FieldsTexture::count, CQvVukVariant(1e12), false, CQvVukVariant(3)},
      {&FieldsTexture::count, CQvVukVariant(L"seven"), false, CQvVukVariant(3)},
      {&FieldsTexture::weight, CQvVukVariant(2), true, CQvVukVariant(2.0)},
      {&FieldsTexture::weight, CQvVukVariant(CQvVukColor(0, 0, 0)), false, CQvVukVariant(0.5)},
      {&FieldsTexture::tint, CQvVukVariant(CQvVukColor(0, 1, 0)), true,
       CQvVukVariant(CQvVukColor(0, 1, 0))},
      {&FieldsTexture::tint, CQvVukVariant(4), false, CQvVukVariant(CQvVukColor(1, 0, 0))},
      {&FieldsTexture::on, CQvVukVariant(1), true, CQvVukVariant(true)},
      {&FieldsTexture::file, CQvVukVariant(5), true, CQvVukVariant(L"5")},
  };
  for (const Row& row : rows) {
    // A new texture for each row starts from the defaults, so no row depends on what an earlier
    // one stored.
    FieldsTexture fresh;
    CQvVukContentField& field = fresh.*row.field;
    SCOPED_TRACE(std::wstring(field.InternalName()) + L" <- " + row.given.AsString().GetString());
    EXPECT_EQ(field.SetValue(row.given), row.taken);
    EXPECT_EQ(field.Value(), row.stored);
  }
}

TEST(TextureKitFields, CopiesKeepTheValuesAndTheirOwnDeclarations) {
  // The factory is registered before MakeCopy because the copy has to be a FieldsTexture again; a
  // plain content would fail the cast below.
  RegisterFieldsTextureOnce();
  FieldsTexture texture;
  texture.count.SetValue(CQvVukVariant(9));
  texture.file.SetValue(CQvVukVariant(L"b.png"));
  std::unique_ptr<CQvVukContent> copy(texture.MakeCopy());
  auto* fields = dynamic_cast<FieldsTexture*>(copy.get());
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->count.AsInteger(), 9);
  EXPECT_STREQ(fields->file.AsString(), L"b.png");
  // The copy's declarations are its own: changing it leaves the original.
  fields->count.SetValue(CQvVukVariant(1));
  EXPECT_EQ(texture.count.AsInteger(), 9);
  // The copy's lookup must give the address of its own member. A pointer into the original would
  // pass the value checks above but tie the two objects together.
  EXPECT_EQ(fields->FindDeclaredField(L"count"), &fields->count);
}

TEST(TextureKitParameters, OneRowPerFieldAndEditsGoBackToTheFields) {
  FieldsTexture texture;
  // A value other than the default 0.5 shows that the row carries the field's current value.
  texture.weight.SetValue(CQvVukVariant(0.25));
  CQvVukParamBlock block;
  ASSERT_TRUE(texture.GetParameters(block));
  ASSERT_EQ(block.ParameterCount(), 5);
  EXPECT_STREQ(block.ParameterAt(1).name, L"weight");
  EXPECT_STREQ(block.ParameterAt(1).displayName, L"the weight");
  EXPECT_EQ(block.ParameterAt(1).value, CQvVukVariant(0.25));
  EXPECT_STREQ(block.ParameterAt(3).displayName, L"switched on");
  EXPECT_TRUE(block.ParametersEnded());
  EXPECT_EQ(block.EndFlag(), 1);

  // The edits go through the fields' own conversion, so the real 12.0 becomes the integer 12. A
  // name that matches no field is passed over and does not turn the answer false, unlike a value
  // that a field refuses.
  block.AddEditedValue(L"count", CQvVukVariant(12.0));
  block.AddEditedValue(L"not-a-field", CQvVukVariant(1));
  block.AddEditedValue(L"on", CQvVukVariant(true));
  EXPECT_TRUE(texture.SetParameters(block, CQvVukContent::ccUI));
  EXPECT_EQ(texture.count.AsInteger(), 12);
  EXPECT_TRUE(texture.on.AsBool());

  // A value a field refuses makes the answer false; the others still go in.
  CQvVukParamBlock refused;
  // The refused value comes first on purpose: count can become 4 only if the work goes on after
  // the refusal.
  refused.AddEditedValue(L"tint", CQvVukVariant(3));
  refused.AddEditedValue(L"count", CQvVukVariant(4));
  EXPECT_FALSE(texture.SetParameters(refused, CQvVukContent::ccUI));
  EXPECT_EQ(texture.count.AsInteger(), 4);
}

TEST(TextureKitChecksum, FollowsEveryFieldAndTheChildren) {
  FieldsTexture a;
  FieldsTexture b;
  // Two separate objects with equal fields must agree, so nothing that belongs to one object, such
  // as its address, may enter the checksum.
  EXPECT_EQ(a.RenderCRC(), b.RenderCRC());
  const DWORD start = a.RenderCRC();
  // Each change shows; putting the value back gives the checksum back.
  struct Change {
    CQvVukContentField FieldsTexture::*field;
    CQvVukVariant value;
  };
  // The changes are kept small: weight moves by one ten-millionth, and the file name differs in
  // letter case alone, so a checksum that rounded coarsely or folded case would fail here.
  const Change changes[] = {
      {&FieldsTexture::count, CQvVukVariant(4)},
      {&FieldsTexture::weight, CQvVukVariant(0.5000001)},
      {&FieldsTexture::tint, CQvVukVariant(CQvVukColor(1, 0, 0.5f))},
      {&FieldsTexture::on, CQvVukVariant(true)},
      {&FieldsTexture::file, CQvVukVariant(L"a.PNG")},
  };
  for (const Change& change : changes) {
    CQvVukContentField& field = a.*change.field;
    SCOPED_TRACE(std::wstring(field.InternalName()));
    const CQvVukVariant former = field.Value();
    field.SetValue(change.value);
    EXPECT_NE(a.RenderCRC(), start);
    field.SetValue(former);
    EXPECT_EQ(a.RenderCRC(), start);
  }
  auto* child = new FieldsTexture();
  // The parent takes the child over once this succeeds, so the raw pointer stays usable below
  // without being deleted here.
  ASSERT_TRUE(a.AddChild(child));
  const DWORD withChild = a.RenderCRC();
  EXPECT_NE(withChild, start);
  child->count.SetValue(CQvVukVariant(8));
  EXPECT_NE(a.RenderCRC(), withChild);
}

// FieldsTexture overrides no more than its ids, names and evaluator, so the other answers read
// here come from the base class. Changing a base default changes it for each texture type that
// does not override it.
TEST(TextureKitTexture, BaseDefaults) {
  FieldsTexture texture;
  EXPECT_STREQ(texture.Kind(), L"texture");
  EXPECT_EQ(texture.TypeId(), kFieldsTextureType);
  EXPECT_EQ(texture.RenderEngineId(), uuidUniversalRenderEngine);
  EXPECT_EQ(texture.BitFlags(), CQvVukTexture::BaseBitFlags);
  EXPECT_STREQ(texture.Category(), L"general");
  EXPECT_TRUE(texture.Filename().IsEmpty());
  EXPECT_TRUE(texture.LocalMappingTransform().IsIdentity());
  EXPECT_EQ(texture.NewColorAdjuster(), nullptr);
  FieldsTextureFactory factory;
  EXPECT_STREQ(factory.Kind(), L"texture");
  std::unique_ptr<CQvVukContent> made(factory.NewContent());
  EXPECT_NE(dynamic_cast<FieldsTexture*>(made.get()), nullptr);
}

// ---- The texture cache

COrvexUiDib TwoRowBitmap() {
  // Red above blue, 3 x 2.
  COrvexUiDib bitmap;
  bitmap.CreateDib(3, 2, 24, 0, nullptr);
  for (int x = 0; x < 3; ++x) {
    // Rows count from the bottom, so y = 1 is the upper of the two rows. The PNG test relies on
    // this to catch a picture written upside down.
    bitmap.SetPixel(x, 1, RGB(255, 0, 0));
    bitmap.SetPixel(x, 0, RGB(0, 0, 255));
  }
  return bitmap;
}

TEST(TextureKitCache, FolderFromTheCacheHomeElseTheHomeFolder) {
  {
    ScopedEnv cache("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_STREQ(CQvVukTextureCache::Folder(), L"/somewhere/cache/orvex/textures");
  }
  // An empty XDG_CACHE_HOME counts as unset, and both fall back to .cache under HOME. The cast
  // gives the list one element type, which a bare nullptr beside a string literal would not.
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv cache("XDG_CACHE_HOME", unset);
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_STREQ(CQvVukTextureCache::Folder(), L"/home/someone/.cache/orvex/textures");
  }
}

TEST(TextureKitCache, AnEntryIsAPngFileOfItsKeyAndSize) {
  ScopedTempFolder folder("texture-cache");
  // The variable is set before the first Open, which keeps the entries inside the temporary folder
  // and out of the user's real cache.
  ScopedEnv cacheHome("XDG_CACHE_HOME", folder.Path().c_str());
  const fs::path textures = folder.Path() / "orvex" / "textures";

  // Before Open there is no key and so no file name; AddBitmap has nowhere to write and must
  // answer false even for a good bitmap.
  CQvVukTextureCache cache;
  EXPECT_TRUE(cache.FileName().IsEmpty());
  EXPECT_FALSE(cache.HasTexture());
  EXPECT_FALSE(cache.AddBitmap(TwoRowBitmap()));

  // The key becomes eight upper-case hex digits with leading zeros. An empty size adds no suffix,
  // while 64 by 48 below adds _64x48. Opening an entry does not create its file, so HasTexture is
  // still false.
  ASSERT_TRUE(cache.Open(0x00C0FFEE, CSize()));
  EXPECT_EQ(fs::path(cache.FileName().GetString()), textures / "00C0FFEE.png");
  EXPECT_FALSE(cache.HasTexture());
  EXPECT_FALSE(cache.AddBitmap(COrvexUiDib()));
  ASSERT_TRUE(cache.AddBitmap(TwoRowBitmap()));
  EXPECT_TRUE(cache.HasTexture());

  // The file's top row is the bitmap's top row.
  orvex::DecodedImage image;
  ASSERT_TRUE(orvex::ReadImageFile((textures / "00C0FFEE.png").string(), image, nullptr));
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  ASSERT_EQ(image.channels, 3);
  // With three channels and three pixels a row takes 9 bytes. Bytes 0 and 2 are red and blue of
  // the top left pixel; 9 and 11 are the same channels of the first pixel one row down.
  EXPECT_EQ(image.pixels[0], 255);
  EXPECT_EQ(image.pixels[2], 0);
  EXPECT_EQ(image.pixels[9], 0);
  EXPECT_EQ(image.pixels[11], 255);

  // Another size or key is another entry; a new cache object finds the file.
  CQvVukTextureCache sized;
  sized.Open(0x00C0FFEE, CSize(64, 48));
  EXPECT_EQ(fs::path(sized.FileName().GetString()), textures / "00C0FFEE_64x48.png");
  EXPECT_FALSE(sized.HasTexture());
  // This object has added no bitmap itself, so finding the texture proves that the answer comes
  // from the file. Opening it again with another key moves it to that entry.
  CQvVukTextureCache again;
  again.Open(0x00C0FFEE, CSize());
  EXPECT_TRUE(again.HasTexture());
  again.Open(0x00C0FFEF, CSize());
  EXPECT_FALSE(again.HasTexture());
}

// ---- File lookup

class TextureKitFindFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout makes each way of finding a file tell itself apart: a.png lies in both search
    // folders to show their order, and b.png in the second alone. The content does not matter, so
    // one letter will do.
    for (const char* name : {"model/maps/wood.png", "model/given.png", "first/a.png",
                             "second/a.png", "second/b.png", "cwd/here.png"}) {
      fs::create_directories((folder.Path() / name).parent_path());
      std::ofstream(folder.Path() / name) << "x";
    }
    // A folder with a picture's name, placed where the search would reach it, must not be taken
    // for a file.
    fs::create_directories(folder.Path() / "second" / "dir.png");
    host.Doc().SetPathName((folder.Path() / "model" / "scene.kmf").wstring().c_str());
    formerCwd = fs::current_path();
    fs::current_path(folder.Path() / "cwd");
  }
  // The current folder and the registry value outlive the fixture, so both are put back here for
  // the tests that follow.
  void TearDown() override {
    fs::current_path(formerCwd);
    SetSearchPaths(nullptr);
  }
  // Null deletes the value instead of storing an empty one. The ASSERT leaves before the null key
  // could be used, and it needs this function to return void.
  void SetSearchPaths(const wchar_t* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kQvVukSearchPathsKey, 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (value == nullptr) {
      RegDeleteValueW(key, kQvVukSearchPathsValue);
    } else {
      // The registry wants the size in bytes with the closing zero included, hence the length plus
      // one times the character size.
      RegSetValueExW(key, kQvVukSearchPathsValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
  }
  std::wstring In(const char* relative) const { return (folder.Path() / relative).wstring(); }

  ScopedTempFolder folder{"find-file"};
  orvex::testing::OrvexHostFixture host;
  fs::path formerCwd;
};

TEST_F(TextureKitFindFile, GivenThenBesideTheModelThenInTheSearchFolders) {
  // The list has spaces around an entry and an empty entry between two semicolons; both must be
  // tolerated without losing the folder that follows.
  SetSearchPaths((L" " + In("first") + L" ;;" + In("second")).c_str());
  struct Row {
    std::wstring file;
    bool withDoc;
    std::wstring found;  // empty: not found
  };
  // For elsewhere/b.png there is nothing under cwd or model, so just the name b.png goes to the
  // search folders: first has none, and second/b.png is the answer. The missing absolute path in
  // gone ends the same way, even without a document.
  const Row rows[] = {
      // As given, absolute or against the current folder.
      {In("model/given.png"), true, In("model/given.png")},
      {L"here.png", true, In("cwd/here.png")},
      {L"./here.png", false, In("cwd/here.png")},
      // Beside the model file, either separator.
      {L"maps/wood.png", true, In("model/maps/wood.png")},
      {L"maps\\wood.png", true, In("model/maps/wood.png")},
      {L"maps/wood.png", false, L""},
      // By its name in the search folders, in their order.
      {L"a.png", true, In("first/a.png")},
      {L"elsewhere/b.png", true, In("second/b.png")},
      {In("gone/b.png"), false, In("second/b.png")},
      // A folder is no file; nothing, nothing found.
      {L"dir.png", true, L""},
      {L"missing.png", true, L""},
      {L"", true, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file + (row.withDoc ? L" (with document)" : L""));
    // Starting from a leftover text shows that a failed search empties the result rather than
    // leaving the caller an old path.
    CString found(L"stale");
    const bool result = QvVukFindFile(row.withDoc ? &host.Doc() : nullptr, row.file.c_str(), found);
    EXPECT_EQ(result, !row.found.empty());
    EXPECT_EQ(std::wstring(found.GetString()), row.found);
  }
  CString found(L"stale");
  EXPECT_FALSE(QvVukFindFile(&host.Doc(), nullptr, found));
  EXPECT_TRUE(found.IsEmpty());
  // Without search folders only the first two ways remain.
  SetSearchPaths(nullptr);
  // Both a.png files still exist, so the miss comes from the deleted value alone; the lookup must
  // read the setting afresh and not keep the earlier folders.
  EXPECT_FALSE(QvVukFindFile(&host.Doc(), L"a.png", found));
}

// ---- The host's renderer's samples

// Red is u, blue is w; no colour where v is one half or more.
class HalfEvaluator : public CQvVukTextureEvaluator {
 public:
  bool GetColor(const XG_3dPoint& uvw, CQvVukColor& color) override {
    // Written as a negated comparison so that a v that is not a number is refused too. The colour
    // is left as it was when the answer is false.
    if (!(uvw.y < 0.5)) return false;
    color = CQvVukColor(static_cast<float>(uvw.x), 0.5f, static_cast<float>(uvw.z), 0.75f);
    return true;
  }
};

class HalfTexture : public FieldsTexture {
 public:
  CQvVukTextureEvaluator* NewTextureEvaluator() const override { return new HalfEvaluator(); }
};

class TextureKitRenderSamples : public ::testing::Test {
 protected:
  // A constructor cannot use ASSERT, which returns from the function, so a failed Initialize is
  // recorded with EXPECT.
  TextureKitRenderSamples() : plugin(hostPlugIn) { EXPECT_TRUE(plugin.Initialize()); }
  // The body runs before the members are destroyed, so the application shuts down while both
  // plug-in objects still exist.
  ~TextureKitRenderSamples() override { OrvexApp().Shutdown(); }

  // The order matters: hostPlugIn must be constructed before plugin, which takes it in its
  // constructor, and members are destroyed in reverse.
  orvex::testing::OrvexHostFixture host;
  vuktest::TestHostPlugIn hostPlugIn;
  vuktest::TestVukPlugIn plugin;
};

TEST_F(TextureKitRenderSamples, ManyPointsAtOnceAnswerAsEachAlone) {
  std::unique_ptr<CQvVukContent> material(
      QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
  ASSERT_NE(material, nullptr);
  // Ownership is released after Add has succeeded; if the ASSERT fails, the unique_ptr still frees
  // the content. The texture below follows the same pattern with AddChild.
  ASSERT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Add(material.get()));
  CQvVukContent* owned = material.release();
  auto texture = std::make_unique<HalfTexture>();
  ASSERT_TRUE(owned->AddChild(texture.get()));
  texture.release();
  COrvexRenderTextureSource* source = OrvexRenderTextureSource();
  ASSERT_NE(source, nullptr);
  // The sampler is asked for by the material content's id, not the texture's; the texture is
  // reached as the material's one child.
  std::unique_ptr<COrvexRenderTextureSampler> sampler =
      source->NewSampler(host.Doc(), owned->InstanceId());
  ASSERT_NE(sampler, nullptr);
  // More points than the kit hands its evaluators at once; every third has no colour.
  constexpr int kCount = 700;
  std::vector<double> u(kCount);
  std::vector<double> v(kCount);
  // Each point has its own u, and so its own red, which exposes results that land at the wrong
  // index. Point 350 has u = 0.5 and v = 0.25 and gets a colour; point 351 divides by three, has v
  // = 0.75 and gets none.
  for (int i = 0; i < kCount; ++i) {
    u[static_cast<std::size_t>(i)] = i / static_cast<double>(kCount);
    v[static_cast<std::size_t>(i)] = i % 3 == 0 ? 0.75 : 0.25;
  }
  // The evaluator gives channels from 0 to 1, so -1 can only be a slot that was not written.
  constexpr float kUntouched = -1.0f;
  std::unique_ptr<float[][4]> together(new float[kCount][4]);
  // The array is one block of 700 rows of four floats, so a single fill from its first element
  // covers all 2800.
  std::fill_n(&together[0][0], 4 * kCount, kUntouched);
  std::unique_ptr<bool[]> has(new bool[kCount]);
  sampler->Colors(kCount, u.data(), v.data(), together.get(), has.get());
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    float alone[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    const bool hasAlone = sampler->Color(u[static_cast<std::size_t>(i)],
                                         v[static_cast<std::size_t>(i)], alone);
    EXPECT_EQ(hasAlone, i % 3 != 0);
    EXPECT_EQ(has[i], hasAlone);
    // The comparison is exact and includes the points without a colour: the batch must use the
    // same arithmetic as the single call and treat the slots of such points in the same way.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(together[i][k], alone[k]) << "channel " << k;
  }
}

}  // namespace
