// The kit's place in the host: a host plug-in of its own whose document data
// hold the document's contents, and a watcher that frees a document's contents
// when it closes.
//
// Document data (version 1): int32 format version 1, then for each list in the
// order material, environment, texture: int32 count and a content record per
// content. Then, only when the document holds data of a newer kit (a chunk of
// the kit that this kit could not read): int32 count, and per chunk int32 major
// and minor version, int32 byte count and the bytes, as the host keeps a
// plug-in chunk (kit id, version text, data chunk). Those chunks are written
// again on every save, so that a save loses nothing a newer kit stored; a kit
// that reads version 1 and knows no more ignores them.
//   content record   chunk kChunkContent (1.0): uuid type id, string kind,
//                    uuid instance id, string name; int32 field count, per field
//                    string name and a value; int32 user-data count, per datum a
//                    chunk kChunkUserData (1.0): uuid data id, uuid plug-in id,
//                    chunk kChunkValue (1.0) holding the datum's value; int32
//                    child count, a content record per child.
//   value            int32 type number, bool varies, then by type: bool; int32;
//                    float; double; colour as four floats (r, g, b, a); 2-D
//                    vector as two doubles; 3-D vector; string; uuid; xform;
//                    int64 seconds; buffer as int32 count and bytes; 4-D point.
//                    Null and pointer values have no more (a pointer is stored
//                    as null).
// The value chunk of a datum whose factory is not registered is kept as read
// and written back byte for byte.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexFileOptions.h>
#include <COrvexPlugIn.h>
#include <XG_BinaryArchive.h>

#include <climits>
#include <memory>

#include "CQvVukContentFactories.h"
#include "QvVukKit.h"

namespace {

using UserDataEntry = QvVukContentAccess::UserDataEntry;

constexpr GUID kKitPlugInId = {
    0x6A688BD1, 0xC17C, 0x443A, {0x9E, 0xC0, 0x8D, 0xA4, 0x6E, 0xA5, 0x8D, 0x9E}};

constexpr int kFormatVersion = 1;
constexpr unsigned int kChunkContent = 0x51560010u;
constexpr unsigned int kChunkUserData = 0x51560011u;
constexpr unsigned int kChunkValue = 0x51560012u;

bool WriteContent(XG_BinaryArchive& archive, const CQvVukContent& content) {
  if (!archive.BeginWriteChunk(kChunkContent, 1, 0)) return false;
  bool ok = archive.WriteUuid(content.TypeId()) &&
            archive.WriteString(content.Kind().GetString()) &&
            archive.WriteUuid(content.InstanceId()) &&
            archive.WriteString(content.InstanceName().GetString()) &&
            archive.WriteInt(content.FieldCount());
  for (int i = 0; ok && i < content.FieldCount(); ++i) {
    CQvVukVariant value;
    content.GetField(content.FieldName(i), value);
    ok = archive.WriteString(content.FieldName(i)) && qvvuk::WriteValue(archive, value);
  }
  const std::vector<UserDataEntry>& data = QvVukContentAccess::UserData(content);
  ok = ok && archive.WriteInt(static_cast<int>(data.size()));
  for (const UserDataEntry& entry : data) {
    if (!ok) break;
    std::vector<unsigned char> made;
    // A datum that cannot give its value fails the write rather than going missing.
    if (entry.data && !QvVukContentAccess::StoreBytes(*entry.data, made)) ok = false;
    const std::vector<unsigned char>& bytes = entry.data ? made : entry.stored;
    ok = ok && archive.BeginWriteChunk(kChunkUserData, 1, 0);
    if (!ok) break;
    ok = archive.WriteUuid(entry.dataId) && archive.WriteUuid(entry.plugInId) &&
         archive.BeginWriteChunk(kChunkValue, 1, 0);
    if (ok) ok = archive.WriteBytes(bytes.size(), bytes.data()) && archive.EndWriteChunk();
    ok = archive.EndWriteChunk() && ok;
  }
  ok = ok && archive.WriteInt(content.ChildCount());
  for (int i = 0; ok && i < content.ChildCount(); ++i)
    ok = WriteContent(archive, *content.Child(i));
  return archive.EndWriteChunk() && ok;
}

// A stored count that the bytes left can hold, each item taking at least
// minItemSize bytes.
bool ReadCount(XG_BinaryArchive& archive, std::uint64_t minItemSize, int& count) {
  if (!archive.ReadInt(count) || count < 0) return false;
  return static_cast<std::uint64_t>(count) * minItemSize <= archive.BytesLeft();
}

bool ReadUserData(XG_BinaryArchive& archive, UserDataEntry& entry) {
  int major = 0;
  int minor = 0;
  if (!archive.BeginReadChunk(kChunkUserData, major, minor)) return false;
  bool ok = major == 1 && archive.ReadUuid(entry.dataId) && archive.ReadUuid(entry.plugInId) &&
            archive.BeginReadChunk(kChunkValue, major, minor);
  if (ok) {
    ok = major == 1 && archive.ReadRestOfChunk(entry.stored);
    ok = archive.EndReadChunk() && ok;
  }
  ok = archive.EndReadChunk() && ok;
  if (!ok) return false;
  if (const auto* factory = qvvuk::FindUserDataFactory(entry.dataId)) {
    if (auto data = QvVukContentAccess::Revive(*factory, entry.stored)) {
      entry.data = std::move(data);
      entry.stored.clear();
    }
  }
  return true;
}

std::unique_ptr<CQvVukContent> ReadContent(XG_BinaryArchive& archive) {
  int major = 0;
  int minor = 0;
  if (!archive.BeginReadChunk(kChunkContent, major, minor)) return nullptr;
  std::unique_ptr<CQvVukContent> content;
  bool ok = false;
  do {
    GUID type;
    GUID id;
    XG_wString kind;
    XG_wString name;
    if (major != 1 || !archive.ReadUuid(type) || !archive.ReadString(kind) ||
        !archive.ReadUuid(id) || !archive.ReadString(name)) {
      break;
    }
    // A type whose factory is here makes its own kind of content; any other
    // is kept as a plain content of the stored type and kind.
    content.reset(QvVukContentFactories().NewContentFromType(type));
    if (!content || !(content->Kind() == kind.Array())) {
      content = std::make_unique<CQvVukContent>(type, kind.Array());
    }
    // The content is what was stored: children and user data that the factory
    // gives a new content would otherwise come twice, or hide the stored data.
    QvVukContentAccess::Children(*content).clear();
    QvVukContentAccess::UserData(*content).clear();
    QvVukContentAccess::SetInstanceId(*content, id);
    content->SetInstanceName(name.Array());

    int count = 0;
    if (!ReadCount(archive, 4 + 5, count)) break;
    int i = 0;
    for (; i < count; ++i) {
      XG_wString field;
      CQvVukVariant value;
      if (!archive.ReadString(field) || !qvvuk::ReadValue(archive, value) ||
          !content->SetField(field.Array(), value)) {
        break;
      }
    }
    if (i < count || !ReadCount(archive, 16, count)) break;
    std::vector<UserDataEntry>& data = QvVukContentAccess::UserData(*content);
    for (i = 0; i < count; ++i) {
      UserDataEntry entry;
      if (!ReadUserData(archive, entry)) break;
      data.push_back(std::move(entry));
    }
    if (i < count || !ReadCount(archive, 16, count)) break;
    for (i = 0; i < count; ++i) {
      std::unique_ptr<CQvVukContent> child = ReadContent(archive);
      if (!child || !content->AddChild(child.get())) break;
      child.release();
    }
    ok = i == count;
  } while (false);
  if (!archive.EndReadChunk() || !ok) return nullptr;
  return content;
}

// The chunks of a newer kit that the document holds: those the host kept as
// it read them (this kit could not read them) and those this kit's own data
// brought back.
std::vector<const COrvexUnknownPlugInChunk*> NewerKitChunks(const COrvexDoc& doc) {
  std::vector<const COrvexUnknownPlugInChunk*> chunks;
  if (const qvvuk::DocumentContents* contents =
          qvvuk::FindDocumentContents(doc.RuntimeSerialNumber())) {
    for (const COrvexUnknownPlugInChunk& chunk : contents->keptNewer) chunks.push_back(&chunk);
  }
  for (const COrvexUnknownPlugInChunk& chunk : doc.UnknownPlugInChunks()) {
    if (chunk.plugin_id == kKitPlugInId) chunks.push_back(&chunk);
  }
  return chunks;
}

bool WriteNewerKitChunks(XG_BinaryArchive& archive,
                         const std::vector<const COrvexUnknownPlugInChunk*>& chunks) {
  if (chunks.empty()) return true;
  if (!archive.WriteInt(static_cast<int>(chunks.size()))) return false;
  for (const COrvexUnknownPlugInChunk* chunk : chunks) {
    if (chunk->bytes.size() > static_cast<std::size_t>(INT_MAX) ||
        !archive.WriteInt(chunk->major_version) || !archive.WriteInt(chunk->minor_version) ||
        !archive.WriteInt(static_cast<int>(chunk->bytes.size())) ||
        !archive.WriteBytes(chunk->bytes.size(), chunk->bytes.data())) {
      return false;
    }
  }
  return true;
}

// The newer kits' chunks after the lists, when there are any.
bool ReadNewerKitChunks(XG_BinaryArchive& archive, std::vector<COrvexUnknownPlugInChunk>& chunks) {
  if (archive.BytesLeft() == 0) return true;
  int count = 0;
  if (!ReadCount(archive, 12, count)) return false;
  for (int i = 0; i < count; ++i) {
    COrvexUnknownPlugInChunk chunk;
    chunk.plugin_id = kKitPlugInId;
    int size = 0;
    if (!archive.ReadInt(chunk.major_version) || !archive.ReadInt(chunk.minor_version) ||
        !ReadCount(archive, 1, size)) {
      return false;
    }
    chunk.bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !archive.ReadBytes(chunk.bytes.size(), chunk.bytes.data())) return false;
    chunks.push_back(std::move(chunk));
  }
  return true;
}

// The kit's own host plug-in: it carries the documents' contents in the model file.
class KitHostPlugIn : public COrvexPlugIn {
 public:
  GUID PlugInID() const override { return kKitPlugInId; }
  const wchar_t* PlugInName() const override { return L"Render kit"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }

  bool ShouldWriteDocumentData(const COrvexDoc& doc,
                               const COrvexFileWriteOptions& options) override {
    // Undo must never swap contents under pointers that plug-ins hold: the
    // kit's own undo steps put contents back in place.
    if (options.Mode(COrvexFileWriteOptions::undo_snapshot_mode)) return false;
    const qvvuk::DocumentContents* contents =
        qvvuk::FindDocumentContents(doc.RuntimeSerialNumber());
    if (contents == nullptr) return false;
    for (const auto& list : contents->lists) {
      if (list->Count() > 0) return true;
    }
    // With no contents, newer kits' data that came inside the kit's own still
    // needs the kit to write it; what the host kept itself, it writes back.
    return !contents->keptNewer.empty();
  }

  bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions& options) override {
    if (options.Mode(COrvexFileWriteOptions::undo_snapshot_mode)) return false;
    const qvvuk::DocumentContents* contents =
        qvvuk::FindDocumentContents(doc.RuntimeSerialNumber());
    if (!archive.WriteInt(kFormatVersion)) return false;
    for (int kind = 0; kind < 3; ++kind) {
      const CQvVukPersistentContentList* list =
          contents != nullptr ? contents->lists[kind].get() : nullptr;
      const int count = list != nullptr ? list->Count() : 0;
      if (!archive.WriteInt(count)) return false;
      for (int i = 0; i < count; ++i) {
        if (!WriteContent(archive, *list->Content(i))) return false;
      }
    }
    // This chunk takes the place of any the host kept for the kit: theirs go
    // inside it.
    return WriteNewerKitChunks(archive, NewerKitChunks(doc));
  }

  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override {
    if (options.Mode(COrvexFileReadOptions::undo_snapshot_mode)) return false;
    int version = 0;
    // A newer format is left to the host, which keeps the chunk as it is.
    if (!archive.ReadInt(version) || version != kFormatVersion) return false;
    // Everything is read before the document sees any of it.
    std::vector<std::unique_ptr<CQvVukContent>> read[3];
    for (int kind = 0; kind < 3; ++kind) {
      int count = 0;
      if (!ReadCount(archive, 16, count)) return false;
      for (int i = 0; i < count; ++i) {
        std::unique_ptr<CQvVukContent> content = ReadContent(archive);
        if (!content || !(content->Kind() == qvvuk::kContentKinds[kind])) return false;
        read[kind].push_back(std::move(content));
      }
    }
    std::vector<COrvexUnknownPlugInChunk> newer;
    if (!ReadNewerKitChunks(archive, newer)) return false;
    // A merge adds to the open document as any addition does; an opened
    // document is not open yet, so nobody hears of its contents.
    const bool tell = !options.Mode(COrvexFileReadOptions::open_mode);
    qvvuk::DocumentContents& contents = qvvuk::EnsureDocumentContents(doc);
    // Kept for the document the file is opened as, as the host keeps chunks;
    // a merge takes only what it can read.
    if (!tell) {
      for (COrvexUnknownPlugInChunk& chunk : newer) contents.keptNewer.push_back(std::move(chunk));
    }
    for (int kind = 0; kind < 3; ++kind) {
      for (auto& content : read[kind]) {
        if (QvVukContentAccess::AddToList(*contents.lists[kind], content.get(), tell)) {
          content.release();
        }
      }
    }
    return true;
  }
};

// Frees a document's contents when it closes.
class KitDocumentWatcher : public COrvexEventWatcher {
 public:
  void OnCloseDocument(COrvexDoc& doc) override {
    qvvuk::CloseContentEditorsOf(doc.RuntimeSerialNumber());
    qvvuk::FreeDocumentContents(doc.RuntimeSerialNumber());
    qvvuk::FreePropertyValues(doc.RuntimeSerialNumber());
    qvvuk::ForgetUndo(doc.RuntimeSerialNumber());
  }
};

// The kit is in the host from the moment its library is loaded, so that no
// model file is read before the kit can take its contents.
const bool g_kitHostMade = (qvvuk::EnsureKitHost(), true);

}  // namespace

namespace qvvuk {

void EnsureKitHost() {
  // Never destroyed, as the host application is not: the host may still walk
  // its lists during static destruction.
  static const bool made = [] {
    new KitHostPlugIn();
    qvvuk::MakePropertyValuesPlugIn();
    auto* watcher = new KitDocumentWatcher();
    watcher->Register();
    watcher->Enable(true);
    return true;
  }();
  (void)made;
  (void)g_kitHostMade;
}

bool WriteValue(XG_BinaryArchive& archive, const CQvVukVariant& value) {
  CQvVukVariant::Types type = value.Type();
  if (type == CQvVukVariant::vtPointer) type = CQvVukVariant::vtNull;
  if (!archive.WriteInt(static_cast<int>(type)) || !archive.WriteBool(value.Varies())) return false;
  switch (type) {
    case CQvVukVariant::vtNull:
    case CQvVukVariant::vtPointer:
      return true;
    case CQvVukVariant::vtBool:
      return archive.WriteBool(value.AsBool());
    case CQvVukVariant::vtInteger:
      return archive.WriteInt(value.AsInteger());
    case CQvVukVariant::vtFloat:
      return archive.WriteFloat(value.AsFloat());
    case CQvVukVariant::vtDouble:
      return archive.WriteDouble(value.AsDouble());
    case CQvVukVariant::vtColor: {
      const CQvVukColor color = value.AsVukColor();
      const float channels[4] = {color.FRed(), color.FGreen(), color.FBlue(), color.FAlpha()};
      return archive.WriteFloat(4, channels);
    }
    case CQvVukVariant::vtVector2d: {
      const XG_2dVector v = value.AsVector2d();
      return archive.WriteDouble(v.x) && archive.WriteDouble(v.y);
    }
    case CQvVukVariant::vtVector3d:
      return archive.WriteVector(value.AsVector3d());
    case CQvVukVariant::vtString:
      return archive.WriteString(value.AsString().GetString());
    case CQvVukVariant::vtUuid:
      return archive.WriteUuid(value.AsUuid());
    case CQvVukVariant::vtMatrix:
      return archive.WriteXform(value.AsMatrix());
    case CQvVukVariant::vtTime:
      return archive.WriteInt64(value.AsTime());
    case CQvVukVariant::vtBuffer: {
      std::size_t count = 0;
      const void* bytes = value.AsBuffer(&count);
      if (count > static_cast<std::size_t>(INT_MAX)) return false;
      return archive.WriteInt(static_cast<int>(count)) &&
             (count == 0 || archive.WriteBytes(count, bytes));
    }
    case CQvVukVariant::vtPoint4d:
      return archive.WritePoint(value.AsPoint4d());
  }
  return false;
}

bool ReadValue(XG_BinaryArchive& archive, CQvVukVariant& value) {
  int type = 0;
  bool varies = false;
  if (!archive.ReadInt(type) || !archive.ReadBool(varies)) return false;
  CQvVukVariant read;
  bool ok = true;
  switch (type) {
    case CQvVukVariant::vtNull:
      break;
    case CQvVukVariant::vtBool: {
      bool v = false;
      ok = archive.ReadBool(v);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtInteger: {
      int v = 0;
      ok = archive.ReadInt(v);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtFloat: {
      float v = 0;
      ok = archive.ReadFloat(v);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtDouble: {
      double v = 0;
      ok = archive.ReadDouble(v);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtColor: {
      float c[4] = {0, 0, 0, 1};
      ok = archive.ReadFloat(4, c);
      read.SetValue(CQvVukColor(c[0], c[1], c[2], c[3]));
      break;
    }
    case CQvVukVariant::vtVector2d: {
      XG_2dVector v;
      ok = archive.ReadDouble(v.x) && archive.ReadDouble(v.y);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtVector3d: {
      XG_3dVector v;
      ok = archive.ReadVector(v);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtString: {
      XG_wString v;
      ok = archive.ReadString(v);
      read.SetValue(v.Array());
      break;
    }
    case CQvVukVariant::vtUuid: {
      GUID v;
      ok = archive.ReadUuid(v);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtMatrix: {
      XG_Xform v;
      ok = archive.ReadXform(v);
      read.SetValue(v);
      break;
    }
    case CQvVukVariant::vtTime: {
      std::int64_t v = 0;
      ok = archive.ReadInt64(v);
      read.SetTime(v);
      break;
    }
    case CQvVukVariant::vtBuffer: {
      int count = 0;
      ok = ReadCount(archive, 1, count);
      std::vector<unsigned char> bytes(ok ? static_cast<std::size_t>(count) : 0);
      ok = ok && (count == 0 || archive.ReadBytes(bytes.size(), bytes.data()));
      read.SetValue(bytes.data(), bytes.size());
      break;
    }
    case CQvVukVariant::vtPoint4d: {
      XG_4dPoint v;
      ok = archive.ReadPoint(v);
      read.SetValue(v);
      break;
    }
    default:
      // Pointers are never stored; other numbers come from a newer kit.
      return false;
  }
  if (!ok) return false;
  read.SetVaries(varies);
  value = read;
  return true;
}

}  // namespace qvvuk
