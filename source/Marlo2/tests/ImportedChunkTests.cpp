// The core's chunk of a model file that is imported or referenced, read by
// the plug-in object through the host's import: an intact chunk merges the
// file's animation sets; one cut short or with a flipped bit is answered
// false and merges nothing, leaving the document's sets and keys as they were.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <XG_BinaryMemoryArchive.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloObject.h"
#include "IMarloKeyframes.h"
#include "LoadedPlugInFixture.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityUserData.h"
#include "shell/CMarlo2PlugIn.h"

namespace {

using Marlo2SDK::CMarloAnimations;
namespace Ids = Marlo2SDK::MarloPropertyIds;
using Bytes = std::vector<unsigned char>;

constexpr GUID kWalk = {
    0x6C3F82D1, 0x5B2E, 0x4D4F, {0x9F, 0x22, 0x13, 0x70, 0xA4, 0xBC, 0x6D, 0x82}};
constexpr GUID kRun = {
    0x6C3F82D2, 0x5B2E, 0x4D4F, {0x9F, 0x22, 0x13, 0x70, 0xA4, 0xBC, 0x6D, 0x82}};

// The chunk's body after its version: the document data's format, the
// tree's chunk version, the text's length, then the text.
constexpr std::size_t kLengthAt = 8;
constexpr std::size_t kTextAt = 12;

CMarloDocumentUserData& LiveData() { return *CoreContext().DocumentDataLocation().Data(); }

// The document's product data as the next save would write them.
Bytes DocumentBytes() {
  XG_BinaryMemoryArchive archive;
  EXPECT_TRUE(CMarloAnimations().Write(archive));
  return Bytes(archive.Buffer(), archive.Buffer() + archive.Size());
}

const COrvexObject* ObjectNamed(const wchar_t* name) {
  COrvexObjectIterator it(*OrvexApp().ActiveDoc());
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (object->Attributes().Name() == name) return object;
  }
  return nullptr;
}

CMarloEntityUserData* EntityData(const COrvexObject& object) {
  return CMarloEntityUserData::Cast(
      object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
}

// An object's animation data, keys and all, as written.
Bytes EntityBytes(const wchar_t* name) {
  const COrvexObject* object = ObjectNamed(name);
  EXPECT_NE(nullptr, object) << name;
  const CMarloEntityUserData* data = object != nullptr ? EntityData(*object) : nullptr;
  EXPECT_NE(nullptr, data) << name;
  XG_BinaryMemoryArchive archive;
  if (data != nullptr) {
    EXPECT_TRUE(data->Write(archive));
  }
  return Bytes(archive.Buffer(), archive.Buffer() + archive.Size());
}

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
};

// What a file cut off by a full disk or a flipped bit leaves of the chunk.
const Damage kDamages[] = {
    {"cut inside the text", [](Bytes& b) { b.resize(kTextAt + (b.size() - kTextAt) / 2); }},
    {"cut inside the length", [](Bytes& b) { b.resize(kLengthAt + 2); }},
    {"a bit flipped in the length", [](Bytes& b) { b[kLengthAt + 3] ^= 0x40; }},
    // The text's first '<' becomes '>': what the reader repairs of it holds
    // no sets.
    {"a bit flipped in the markup",
     [](Bytes& b) {
       ASSERT_EQ('<', b[kTextAt]);
       b[kTextAt] ^= 0x02;
     }},
    // "current_animation" becomes "burrent_animation": the file names no
    // active set.
    {"a bit flipped in a name",
     [](Bytes& b) {
       const std::string name = "current_animation";
       const auto at = std::search(b.begin() + kTextAt, b.end(), name.begin(), name.end());
       ASSERT_NE(b.end(), at);
       *at ^= 0x01;
     }},
};

// The plug-in object, writing a given body after the chunk's version and
// recording what its reads answered.
class ChunkPlugIn : public CMarlo2PlugIn {
 public:
  bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions& options) override {
    if (!body) return CMarlo2PlugIn::WriteDocumentData(doc, archive, options);
    return archive.WriteDouble(kChunkVersion) && archive.WriteBytes(body->size(), body->data());
  }
  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override {
    answers.push_back(CMarlo2PlugIn::ReadDocumentData(doc, archive, options));
    return answers.back();
  }

  std::optional<Bytes> body;
  std::vector<bool> answers;
};

class ImportedChunkTest : public marlo_plugin_testing::LoadedPlugInTest<ChunkPlugIn> {
 protected:
  // A point keyed at ticks 0 and 20 in the active set.
  void AddAnimatedPoint(const wchar_t* name, double from, double to) {
    const GUID id = host->AddPoint(XG_3dPoint(1, 2, 3), name)->ModelObjectId();
    Marlo2SDK::CMarloObject object(id);
    ASSERT_TRUE(object.Animate());
    object.SetParameter(Ids::TranslationX, 0, CQvVukVariant(from), false);
    object.SetParameter(Ids::TranslationX, 20, CQvVukVariant(to), false);
  }

  // A model whose active set is its first one, with a second set "Walk" and
  // a point "mover" keyed in the active set; saved with its chunk as written
  // or damaged. The file's active set id in fileActive.
  std::wstring SaveModel(const char* fileName, const Damage* damage) {
    StartAfresh();
    {
      CMarloAnimations sets;
      EXPECT_EQ(kWalk, sets.AddAnimation(L"Walk", kWalk));
      fileActive = sets.ActiveAnimation();
    }
    AddAnimatedPoint(L"mover", 1.0, 5.0);
    if (damage != nullptr) {
      Bytes body = DocumentBytes();
      damage->apply(body);
      plugIn.body = body;
    }
    const std::wstring path = Save(fileName);
    plugIn.body.reset();
    return path;
  }

  // A document of its own: a set "Run", active, and a point "stay" keyed in
  // it.
  void OpenDocumentOfItsOwn() {
    StartAfresh();
    {
      CMarloAnimations sets;
      ASSERT_EQ(kRun, sets.AddAnimation(L"Run", kRun));
      sets.SetActiveAnimation(kRun);
    }
    AddAnimatedPoint(L"stay", 7.0, 9.0);
  }

  static bool Import(const std::wstring& path, bool reference) {
    const std::wstring script =
        std::wstring(L"_Import ") + (reference ? L"_Reference=_Yes " : L"") + L"\"" + path + L"\"";
    return OrvexApp().RunScript(script.c_str(), 0);
  }

  GUID fileActive{};
};

TEST_F(ImportedChunkTest, AnIntactChunkMergesTheFilesSets) {
  const std::wstring path = SaveModel("intact.kmf", nullptr);
  for (const bool reference : {false, true}) {
    SCOPED_TRACE(reference ? "reference" : "import");
    OpenDocumentOfItsOwn();
    plugIn.answers.clear();
    ASSERT_TRUE(Import(path, reference));
    EXPECT_EQ(std::vector<bool>{true}, plugIn.answers);
    CMarloAnimations sets;
    EXPECT_TRUE(sets.FindAnimation(kWalk));
    EXPECT_EQ(kRun, sets.ActiveAnimation());
    // The imported point's animation moved under the document's active set.
    CMarloEntityUserData* mover = EntityData(*ObjectNamed(L"mover"));
    ASSERT_NE(nullptr, mover);
    EXPECT_NE(nullptr, mover->FindAnimation(kRun));
    EXPECT_EQ(nullptr, mover->FindAnimation(fileActive));
  }
}

TEST_F(ImportedChunkTest, ADamagedChunkIsAnsweredFalseAndMergesNothing) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    const std::wstring path = SaveModel("damaged.kmf", &damage);
    for (const bool reference : {false, true}) {
      SCOPED_TRACE(reference ? "reference" : "import");
      OpenDocumentOfItsOwn();
      const Bytes document = DocumentBytes();
      const Bytes stay = EntityBytes(L"stay");
      plugIn.answers.clear();

      ASSERT_TRUE(Import(path, reference));

      EXPECT_EQ(std::vector<bool>{false}, plugIn.answers);
      EXPECT_EQ(document, DocumentBytes());
      EXPECT_EQ(stay, EntityBytes(L"stay"));
      CMarloAnimations sets;
      EXPECT_FALSE(sets.FindAnimation(kWalk));
      EXPECT_EQ(kRun, sets.ActiveAnimation());
      // The imported point keeps its animation where the file had it.
      const COrvexObject* mover = ObjectNamed(L"mover");
      ASSERT_NE(nullptr, mover);
      CMarloEntityUserData* data = EntityData(*mover);
      ASSERT_NE(nullptr, data);
      EXPECT_NE(nullptr, data->FindAnimation(fileActive));
      EXPECT_EQ(nullptr, data->FindAnimation(kRun));
    }
  }
}

TEST_F(ImportedChunkTest, AnotherModelsSetsTellWhetherTheirChunkWasRead) {
  {
    CMarloAnimations sets;
    ASSERT_EQ(kWalk, sets.AddAnimation(L"Walk", kWalk));
    sets.SetActiveAnimation(kWalk);
  }
  const Bytes intact = DocumentBytes();
  {
    XG_BinaryMemoryArchive archive(intact.data(), intact.size());
    bool read = false;
    CMarloAnimations other(archive, read);
    EXPECT_TRUE(read);
    EXPECT_EQ(kWalk, other.ActiveAnimation());
  }
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    Bytes bytes = intact;
    damage.apply(bytes);
    XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
    bool read = true;
    CMarloAnimations other(archive, read);
    EXPECT_FALSE(read);
    // The default sets of a new document: one set, active.
    EXPECT_FALSE(other.FindAnimation(kWalk));
    EXPECT_TRUE(other.FindAnimation(other.ActiveAnimation()));
  }
  // The live document was not touched.
  EXPECT_EQ(intact, DocumentBytes());
  EXPECT_EQ(kWalk, LiveData().CurrentAnimationId());
}

}  // namespace
