// The model file (layout in ModelFile.h): COrvexDoc::WriteFile,
// COrvexApp::OpenDocument and COrvexDoc::ImportFile.
//
// Reading happens in two steps. The first reads and checks the whole file into
// records that belong to no document; nothing is told and nothing changes, so a
// damaged or newer file is refused with the open document as it was. Only then
// does the second step build the document, between the begin- and end-open
// events, and hand the plug-ins their chunks.

#include "ModelFile.h"

#include <XG_BinaryFileArchive.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_CRC.h>
#include <XG_ClassId.h>
#include <XG_Group.h>
#include <XG_Layer.h>
#include <XG_Light.h>
#include <XG_Material.h>
#include <XG_Viewport.h>
#include <XG_kmfRenderSettings.h>
#include <XG_kmfView.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexFileOptions.h"
#include "COrvexInstanceObject.h"
#include "COrvexLight.h"
#include "COrvexObjectIterator.h"
#include "COrvexPhantomObject.h"
#include "COrvexPlugIn.h"
#include "COrvexPlugInManager.h"
#include "COrvexView.h"
#include "HostEvents.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::uint64_t kChunkHeaderSize = 16;

// ---------------------------------------------------------------------------
// What a file holds, read completely before any document sees it. Toolkit
// records are kept where they were read (never copied), because a copy would
// leave behind the user data whose copy count is 0.

struct ObjectRecord {
  std::unique_ptr<COrvexObject> object;
  bool reference = false;
  // Lights only.
  bool deleted = false;
};

struct LayerRecord {
  std::unique_ptr<XG_Layer> layer;
  bool deleted = false;
};

struct MaterialRecord {
  std::unique_ptr<XG_Material> material;
  bool deleted = false;
};

struct GroupRecord {
  std::unique_ptr<XG_Group> group;
  bool deleted = false;
};

struct DefinitionRecord {
  GUID id = GUID();
  XG_wString name;
  std::vector<ObjectRecord> members;
};

struct ViewRecord {
  bool page_view = false;
  std::unique_ptr<XG_Viewport> viewport;
};

struct ModelContents {
  XG_kmfRenderSettings render_settings;
  double absolute_tolerance = 0.001;
  std::vector<LayerRecord> layers;
  int current_layer = 0;
  std::vector<MaterialRecord> materials;
  std::vector<ObjectRecord> lights;
  std::vector<DefinitionRecord> definitions;
  std::vector<ObjectRecord> objects;
  std::vector<GroupRecord> groups;
  std::vector<std::unique_ptr<XG_kmfView>> named_views;
  std::vector<ViewRecord> views;
  std::vector<COrvexUnknownPlugInChunk> plugins;
  // The format version the file was written in.
  int format_version = kModelFileFormatVersion;
  // Object records of classes not registered here, as read.
  std::vector<Bytes> kept_objects;
};

std::wstring Quoted(const wchar_t* path) { return L"\"" + std::wstring(path) + L"\""; }

std::wstring Hex(unsigned int value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"0x%08X", value);
  return text;
}

// Bytes left to read in a memory archive's innermost chunk, or to its end.
std::uint64_t BytesLeft(const XG_BinaryMemoryArchive& archive) {
  const std::uint64_t to_end =
      archive.Size() - std::min<std::uint64_t>(archive.Size(), archive.CurrentPosition());
  return std::min(to_end, archive.ChunkBytesLeft());
}

// A stored count that the remaining bytes can hold, each item taking at least
// min_item_size bytes.
bool ReadCount(XG_BinaryMemoryArchive& archive, std::uint64_t min_item_size, int& count) {
  if (!archive.ReadInt(count) || count < 0) return false;
  return static_cast<std::uint64_t>(count) * min_item_size <= BytesLeft(archive);
}

}  // namespace

// ---------------------------------------------------------------------------
// Object records

bool WriteObjectRecord(XG_BinaryArchive& archive, const COrvexObject& object) {
  const XG_ClassId* class_id = object.ClassId();
  if (class_id == nullptr || !class_id->IsRegistered()) return false;
  if (!archive.BeginWriteChunk(kModelChunkObject, 1, 0)) return false;
  const XG_ObjectAttributes& attributes = object.Attributes();
  const XG_Geometry* geometry = object.Geometry();
  bool ok = archive.WriteUuid(class_id->Uuid()) &&
            archive.WriteInt(static_cast<int>(object.Attributes().Mode())) &&
            archive.WriteBool(object.IsReference()) && archive.WriteObject(attributes) &&
            archive.WriteBool(geometry != nullptr) &&
            (geometry == nullptr || archive.WriteObject(*geometry)) &&
            archive.WriteObjectUserData(object);
  if (ok) {
    if (const COrvexInstanceObject* instance = COrvexInstanceObject::Cast(&object)) {
      ok = archive.WriteUuid(instance->InstanceDefinitionId()) &&
           archive.WriteXform(instance->InstanceXform());
    }
  }
  return archive.EndWriteChunk() && ok;
}

namespace {

// A new host object of the stored class, which is registered.
std::unique_ptr<COrvexObject> MakeHostObject(const GUID& class_uuid) {
  const XG_ClassId* class_id = XG_ClassId::ClassId(class_uuid);
  if (class_id == nullptr || !class_id->IsDerivedFrom(XG_CLASS_ID(COrvexObject))) return nullptr;
  std::unique_ptr<XG_Object> made(class_id->Create());
  if (COrvexObject::Cast(made.get()) == nullptr) return nullptr;
  return std::unique_ptr<COrvexObject>(static_cast<COrvexObject*>(made.release()));
}

// Whether the toolkit object that comes next is of a registered class; true
// when its framing is broken, so that reading it reports the damage.
bool NextObjectClassIsKnown(XG_BinaryArchive& archive) {
  const std::uint64_t at = archive.CurrentPosition();
  bool known = true;
  unsigned int typecode = 0;
  int major = 0;
  int minor = 0;
  if (archive.BeginReadAnyChunk(typecode, major, minor)) {
    GUID class_uuid;
    if (archive.ReadUuid(class_uuid)) known = XG_ClassId::ClassId(class_uuid) != nullptr;
    archive.EndReadChunk();
  }
  archive.SeekFromStart(at);
  return known;
}

// With keep given, an object record whose object or geometry class is not
// registered here (a plug-in's that is not loaded) is not made: its bytes go
// to keep as they are, to be written back untouched, and record stays empty.
bool ReadObjectRecord(XG_BinaryMemoryArchive& archive, ObjectRecord& record,
                      Bytes* keep = nullptr) {
  const std::uint64_t start = archive.CurrentPosition();
  int major = 0;
  int minor = 0;
  if (!archive.BeginReadChunk(kModelChunkObject, major, minor)) return false;
  bool ok = false;
  bool unknown = false;
  do {
    GUID class_uuid;
    if (major != 1 || !archive.ReadUuid(class_uuid)) break;
    const bool known = XG_ClassId::ClassId(class_uuid) != nullptr;
    if (!known && keep != nullptr) {
      unknown = true;
      break;
    }
    // Elsewhere an object of an unknown class comes back as a plain phantom,
    // so it stays out of the way of the model's own objects.
    std::unique_ptr<COrvexObject> object =
        known ? MakeHostObject(class_uuid) : std::make_unique<COrvexPhantomObject>();
    if (!object) break;
    int mode = 0;
    bool reference = false;
    bool has_geometry = false;
    if (!archive.ReadInt(mode) || !archive.ReadBool(reference)) break;
    COrvexObjectAttributes& attributes = object->ModifiableAttributes();
    if (!archive.ReadObject(static_cast<XG_Object&>(attributes)) || !attributes.SetMode(mode)) {
      break;
    }
    if (!archive.ReadBool(has_geometry)) break;
    if (has_geometry) {
      if (!NextObjectClassIsKnown(archive)) {
        unknown = true;
        break;
      }
      XG_Object* read = nullptr;
      if (!archive.ReadObject(read)) break;
      XG_Geometry* geometry = XG_Geometry::Cast(read);
      if (geometry == nullptr) {
        delete read;
        break;
      }
      object->SetGeometry(geometry);
    }
    if (!archive.ReadObjectUserData(*object)) break;
    if (COrvexInstanceObject* instance = COrvexInstanceObject::Cast(object.get())) {
      GUID definition_id;
      XG_Xform xform;
      if (!archive.ReadUuid(definition_id) || !archive.ReadXform(xform)) break;
      instance->SetInstanceDefinitionId(definition_id);
      instance->SetInstanceXform(xform);
    }
    record.object = std::move(object);
    record.reference = reference;
    ok = true;
  } while (false);
  if (!archive.EndReadChunk()) return false;
  if (unknown) {
    const std::uint64_t end = archive.CurrentPosition();
    if (keep == nullptr || end < start || end > archive.Size()) return false;
    keep->assign(archive.Buffer() + start, archive.Buffer() + end);
    return true;
  }
  return ok;
}

template <class T>
std::unique_ptr<T> ReadToolkitObject(XG_BinaryArchive& archive) {
  XG_Object* read = nullptr;
  if (!archive.ReadObject(read)) return nullptr;
  std::unique_ptr<XG_Object> owned(read);
  if (T::Cast(read) == nullptr) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(owned.release()));
}

// ---------------------------------------------------------------------------
// Sections: writers

bool WriteProperties(XG_BinaryArchive& archive, const COrvexDoc& doc) {
  return doc.Properties().RenderSettings().Write(archive) &&
         archive.WriteDouble(doc.AbsoluteTolerance());
}

bool WriteLayers(XG_BinaryArchive& archive, const COrvexDoc& doc) {
  const COrvexLayerTable& table = doc.LayerTable();
  if (!archive.WriteInt(table.LayerCount()) || !archive.WriteInt(table.CurrentLayerIndex())) {
    return false;
  }
  for (int i = 0; i < table.LayerCount(); ++i) {
    if (!archive.WriteObject(table[i]) || !archive.WriteBool(table.IsDeleted(i))) return false;
  }
  return true;
}

bool WriteMaterials(XG_BinaryArchive& archive, const COrvexDoc& doc) {
  const COrvexMaterialTable& table = doc.MaterialTable();
  if (!archive.WriteInt(table.MaterialCount())) return false;
  for (int i = 0; i < table.MaterialCount(); ++i) {
    if (!archive.WriteObject(table[i]) || !archive.WriteBool(table.IsDeleted(i))) return false;
  }
  return true;
}

bool WriteLights(XG_BinaryArchive& archive, const COrvexDoc& doc) {
  const COrvexLightTable& table = doc.LightTable();
  if (!archive.WriteInt(table.LightCount())) return false;
  for (int i = 0; i < table.LightCount(); ++i) {
    if (!WriteObjectRecord(archive, table[i]) || !archive.WriteBool(table[i].IsDeleted())) {
      return false;
    }
  }
  return true;
}

bool WriteDefinitions(XG_BinaryArchive& archive, const COrvexDoc& doc) {
  const COrvexInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
  std::vector<const COrvexInstanceDefinition*> definitions;
  for (int i = 0; i < table.InstanceDefinitionCount(); ++i) {
    if (table[i] != nullptr && !table[i]->IsDeleted()) definitions.push_back(table[i]);
  }
  if (!archive.WriteInt(static_cast<int>(definitions.size()))) return false;
  for (const COrvexInstanceDefinition* definition : definitions) {
    if (!archive.WriteUuid(definition->Id()) || !archive.WriteString(definition->Name()) ||
        !archive.WriteInt(definition->ObjectCount())) {
      return false;
    }
    for (int i = 0; i < definition->ObjectCount(); ++i) {
      const COrvexObject* member = definition->Object(i);
      if (member == nullptr || !WriteObjectRecord(archive, *member)) return false;
    }
  }
  return true;
}

bool WriteObjects(XG_BinaryArchive& archive, const COrvexDoc& doc,
                  const COrvexFileWriteOptions& options, const std::vector<Bytes>& kept) {
  COrvexObjectIterator it(doc, COrvexObjectIterator::undeleted_objects,
                          COrvexObjectIterator::active_and_reference_objects);
  it.IncludePhantoms(true);
  const bool selected_only = options.Mode(COrvexFileWriteOptions::selected_only_mode);
  std::vector<const COrvexObject*> objects;
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (!selected_only || object->IsSelected() != 0) objects.push_back(object);
  }
  // Records of classes not registered here go back as they came; they are
  // never selected.
  const std::size_t kept_count = selected_only ? 0 : kept.size();
  if (!archive.WriteInt(static_cast<int>(objects.size() + kept_count))) return false;
  for (const COrvexObject* object : objects) {
    if (!WriteObjectRecord(archive, *object)) return false;
  }
  for (std::size_t i = 0; i < kept_count; ++i) {
    if (!archive.WriteBytes(kept[i].size(), kept[i].data())) return false;
  }
  return true;
}

// Each group with the members the file holds: lights (deleted ones too) and
// the objects the objects section writes.
bool WriteGroups(XG_BinaryArchive& archive, const COrvexDoc& doc,
                 const COrvexFileWriteOptions& options) {
  const COrvexGroupTable& table = doc.GroupTable();
  const bool selected_only = options.Mode(COrvexFileWriteOptions::selected_only_mode);
  if (!archive.WriteInt(table.GroupCount())) return false;
  for (int i = 0; i < table.GroupCount(); ++i) {
    XG_Group group = table[i];
    group.CopyUserData(table[i], XG_Object::UserDataCopy::All);
    for (int m = group.MemberCount() - 1; m >= 0; --m) {
      const COrvexObject* member = doc.LookupObject(group.MemberId(m));
      const bool written =
          member != nullptr && (COrvexLight::Cast(member) != nullptr ||
                                (!member->IsDeleted() && !member->IsInstanceDefinitionGeometry() &&
                                 (!selected_only || member->IsSelected() != 0)));
      if (!written) group.RemoveMember(group.MemberId(m));
    }
    if (!archive.WriteObject(group) || !archive.WriteBool(table.IsDeleted(i))) return false;
  }
  return true;
}

bool WriteNamedViews(XG_BinaryArchive& archive, const COrvexDoc& doc) {
  const COrvexDocProperties& properties = doc.Properties();
  if (!archive.WriteInt(properties.NamedViewCount())) return false;
  for (int i = 0; i < properties.NamedViewCount(); ++i) {
    const XG_kmfView* view = properties.NamedView(i);
    if (view == nullptr || !view->Write(archive)) return false;
  }
  return true;
}

bool WriteViews(XG_BinaryArchive& archive, const COrvexDoc& doc) {
  XG_SimpleArray<COrvexView*> views;
  doc.GetViewList(views, true, true);
  if (!archive.WriteInt(views.Count())) return false;
  for (int i = 0; i < views.Count(); ++i) {
    if (!archive.WriteBool(views[i]->IsPageView()) ||
        !archive.WriteObject(views[i]->MainViewport().VP())) {
      return false;
    }
  }
  return true;
}

bool WritePlugInChunk(XG_BinaryArchive& archive, int major, int minor, const Bytes& body) {
  return archive.BeginWriteChunk(kModelChunkPlugIn, major, minor) &&
         archive.WriteBytes(body.size(), body.data()) && archive.EndWriteChunk();
}

bool WritePlugIns(XG_BinaryArchive& archive, const COrvexDoc& doc,
                  const COrvexFileWriteOptions& options, std::wstring& failed_plugin) {
  const COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  std::vector<GUID> written;
  std::vector<Bytes> bodies;
  for (int i = 0; i < manager.PlugInCount(); ++i) {
    COrvexPlugIn* plugin = manager.PlugIn(i);
    // Only loaded plug-ins are asked; the chunks of others are kept as read.
    if (plugin == nullptr || !plugin->IsLoaded() ||
        !plugin->ShouldWriteDocumentData(doc, options)) {
      continue;
    }
    XG_BinaryMemoryArchive body;
    bool ok = body.WriteUuid(plugin->PlugInID()) && body.WriteString(plugin->PlugInVersion()) &&
              body.BeginWriteChunk(kModelChunkPlugInData, 1, 0);
    if (ok) {
      const bool data = plugin->WriteDocumentData(doc, body, options);
      ok = body.EndWriteChunk() && data;
    }
    if (!ok) {
      const wchar_t* name = plugin->PlugInName();
      failed_plugin = name != nullptr ? name : L"";
      return false;
    }
    written.push_back(plugin->PlugInID());
    bodies.emplace_back(body.Buffer(), body.Buffer() + body.Size());
  }
  // Kept chunks go back as they came, unless their plug-in wrote a new one.
  std::vector<const COrvexUnknownPlugInChunk*> kept;
  for (const COrvexUnknownPlugInChunk& chunk : doc.UnknownPlugInChunks()) {
    if (std::find(written.begin(), written.end(), chunk.plugin_id) == written.end()) {
      kept.push_back(&chunk);
    }
  }
  if (!archive.WriteInt(static_cast<int>(bodies.size() + kept.size()))) return false;
  for (const Bytes& body : bodies) {
    if (!WritePlugInChunk(archive, 1, 0, body)) return false;
  }
  for (const COrvexUnknownPlugInChunk* chunk : kept) {
    if (!WritePlugInChunk(archive, chunk->major_version, chunk->minor_version, chunk->bytes)) {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Sections: readers (from the checked content of one section)

bool ReadProperties(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  return model.render_settings.Read(archive) && archive.ReadDouble(model.absolute_tolerance);
}

bool ReadLayers(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, kChunkHeaderSize + 1, count) || !archive.ReadInt(model.current_layer)) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    LayerRecord record;
    record.layer = ReadToolkitObject<XG_Layer>(archive);
    if (!record.layer || !archive.ReadBool(record.deleted)) return false;
    model.layers.push_back(std::move(record));
  }
  return true;
}

bool ReadMaterials(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, kChunkHeaderSize + 1, count)) return false;
  for (int i = 0; i < count; ++i) {
    MaterialRecord record;
    record.material = ReadToolkitObject<XG_Material>(archive);
    if (!record.material || !archive.ReadBool(record.deleted)) return false;
    model.materials.push_back(std::move(record));
  }
  return true;
}

bool ReadLights(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, kChunkHeaderSize + 1, count)) return false;
  // Version 1 wrote live lights only, without the flag.
  const bool flagged = model.format_version >= 2;
  for (int i = 0; i < count; ++i) {
    ObjectRecord record;
    if (!ReadObjectRecord(archive, record) || (flagged && !archive.ReadBool(record.deleted))) {
      return false;
    }
    const COrvexLight* light = COrvexLight::Cast(record.object.get());
    if (light == nullptr || XG_Light::Cast(light->Geometry()) == nullptr) return false;
    model.lights.push_back(std::move(record));
  }
  return true;
}

bool ReadDefinitions(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, 16 + 4 + 4, count)) return false;
  for (int i = 0; i < count; ++i) {
    DefinitionRecord record;
    int members = 0;
    if (!archive.ReadUuid(record.id) || !archive.ReadString(record.name) ||
        !ReadCount(archive, kChunkHeaderSize, members)) {
      return false;
    }
    for (int m = 0; m < members; ++m) {
      ObjectRecord member;
      if (!ReadObjectRecord(archive, member)) return false;
      record.members.push_back(std::move(member));
    }
    model.definitions.push_back(std::move(record));
  }
  return true;
}

bool ReadObjects(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, kChunkHeaderSize, count)) return false;
  for (int i = 0; i < count; ++i) {
    ObjectRecord record;
    Bytes kept;
    if (!ReadObjectRecord(archive, record, &kept)) return false;
    if (!record.object) {
      model.kept_objects.push_back(std::move(kept));
      continue;
    }
    // Lights belong to the light table.
    if (COrvexLight::Cast(record.object.get()) != nullptr) return false;
    model.objects.push_back(std::move(record));
  }
  return true;
}

bool ReadGroups(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, kChunkHeaderSize + 1, count)) return false;
  for (int i = 0; i < count; ++i) {
    GroupRecord record;
    record.group = ReadToolkitObject<XG_Group>(archive);
    if (!record.group || !archive.ReadBool(record.deleted)) return false;
    model.groups.push_back(std::move(record));
  }
  return true;
}

bool ReadNamedViews(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, kChunkHeaderSize, count)) return false;
  for (int i = 0; i < count; ++i) {
    auto view = std::make_unique<XG_kmfView>();
    if (!view->Read(archive)) return false;
    model.named_views.push_back(std::move(view));
  }
  return true;
}

bool ReadViews(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, 1 + kChunkHeaderSize, count)) return false;
  for (int i = 0; i < count; ++i) {
    ViewRecord record;
    if (!archive.ReadBool(record.page_view)) return false;
    record.viewport = ReadToolkitObject<XG_Viewport>(archive);
    if (!record.viewport) return false;
    model.views.push_back(std::move(record));
  }
  return true;
}

bool ReadPlugIns(XG_BinaryMemoryArchive& archive, ModelContents& model) {
  int count = 0;
  if (!ReadCount(archive, kChunkHeaderSize + 16, count)) return false;
  for (int i = 0; i < count; ++i) {
    COrvexUnknownPlugInChunk chunk;
    if (!archive.BeginReadChunk(kModelChunkPlugIn, chunk.major_version, chunk.minor_version)) {
      return false;
    }
    const bool body = archive.ReadRestOfChunk(chunk.bytes);
    if (!archive.EndReadChunk() || !body) return false;
    // Every version starts with the plug-in's id.
    XG_BinaryMemoryArchive id(chunk.bytes.data(), chunk.bytes.size());
    if (!id.ReadUuid(chunk.plugin_id)) return false;
    model.plugins.push_back(std::move(chunk));
  }
  return true;
}

// ---------------------------------------------------------------------------
// The file

struct Section {
  unsigned int typecode;
  const wchar_t* name;
  bool (*read)(XG_BinaryMemoryArchive&, ModelContents&);
  // The first format version that has the section.
  int since = 1;
};

const Section kSections[] = {
    {kModelChunkProperties, L"document properties", ReadProperties},
    {kModelChunkLayers, L"layer table", ReadLayers},
    {kModelChunkMaterials, L"material table", ReadMaterials, 3},
    {kModelChunkLights, L"light table", ReadLights},
    {kModelChunkDefinitions, L"block definitions", ReadDefinitions},
    {kModelChunkObjects, L"objects", ReadObjects},
    {kModelChunkGroups, L"group table", ReadGroups, 3},
    {kModelChunkNamedViews, L"named views", ReadNamedViews},
    {kModelChunkViews, L"views", ReadViews},
    {kModelChunkPlugIns, L"plug-in data", ReadPlugIns},
};

bool WriteSection(XG_BinaryArchive& file, unsigned int typecode,
                  const XG_BinaryMemoryArchive& content) {
  const std::uint32_t crc = XG_CRC32(0, content.Size(), content.Buffer());
  return file.BeginWriteChunk(typecode, 1, 0) &&
         file.WriteBytes(content.Size(), content.Buffer()) &&
         file.WriteInt(static_cast<unsigned int>(crc)) && file.EndWriteChunk();
}

// Whether the path names something that is there but is no regular file (a
// folder, a FIFO, a device), which the reader refuses without waiting on it.
bool IsOtherThanAFile(const wchar_t* path) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  std::string native(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, native.data(), size, nullptr, nullptr);
  native.resize(static_cast<std::size_t>(size - 1));
  std::replace(native.begin(), native.end(), '\\', '/');
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

class ModelReader {
 public:
  explicit ModelReader(const wchar_t* path) : m_path(path), m_file(path, XG_ArchiveRead) {}

  bool Read(ModelContents& model, std::wstring& error) {
    if (!m_file.IsOpen()) {
      error = L"Cannot open the model file " + Quoted(m_path) +
              (IsOtherThanAFile(m_path) ? L": it is not a regular file." : L".");
      return false;
    }
    if (!ReadHeader(model.format_version, error)) return false;
    for (const Section& section : kSections) {
      if (section.since > model.format_version) continue;
      Bytes body;
      if (!ReadSection(section.typecode, section.name, body, error)) return false;
      XG_BinaryMemoryArchive content(body.data(), body.size() - 4);
      if (!section.read(content, model) || !content.AtEnd()) {
        error = Damaged(std::wstring(L"the ") + section.name + L" section cannot be read");
        return false;
      }
    }
    int major = 0;
    int minor = 0;
    if (!BeginChunk(kModelChunkEnd, L"end mark", major, minor, error)) return false;
    // The end mark's length, like every chunk's, must end inside the file.
    if (!m_file.EndReadChunk()) {
      error = Truncated(L"end mark");
      return false;
    }
    if (!m_file.AtEnd()) {
      error = Damaged(L"data follows the end mark");
      return false;
    }
    return true;
  }

 private:
  std::wstring Damaged(const std::wstring& what) const {
    return L"The model file " + Quoted(m_path) + L" is damaged: " + what + L".";
  }
  std::wstring Truncated(const std::wstring& where) const {
    return L"The model file " + Quoted(m_path) + L" is truncated in the " + where + L".";
  }

  bool ReadHeader(int& version, std::wstring& error) {
    char signature[sizeof kModelFileSignature];
    const std::size_t got = m_file.Read(sizeof signature, signature);
    if (std::memcmp(signature, kModelFileSignature, got) != 0 || got == 0) {
      error = Quoted(m_path) + L" is not a model file.";
      return false;
    }
    if (got < sizeof signature) {
      error = Truncated(L"file header");
      return false;
    }
    int major = 0;
    int minor = 0;
    if (!BeginChunk(kModelChunkHeader, L"file header", major, minor, error)) return false;
    const bool read = m_file.ReadInt(version);
    if (!m_file.EndReadChunk() || !read) {
      error = Truncated(L"file header");
      return false;
    }
    if (version > kModelFileFormatVersion) {
      error = L"The model file " + Quoted(m_path) + L" has format version " +
              std::to_wstring(version) + L", newer than this host reads (up to version " +
              std::to_wstring(kModelFileFormatVersion) + L").";
      return false;
    }
    if (version < 1) {
      error = Damaged(L"unknown format version " + std::to_wstring(version));
      return false;
    }
    return true;
  }

  // Opens the next chunk, which must be the expected one.
  bool BeginChunk(unsigned int typecode, const wchar_t* name, int& major, int& minor,
                  std::wstring& error) {
    unsigned int found = 0;
    const std::uint64_t start = m_file.CurrentPosition();
    if (!m_file.BeginReadAnyChunk(found, major, minor)) {
      // Either the header itself is cut short, or its length is impossible.
      char header[kChunkHeaderSize];
      m_file.SeekFromStart(start);
      if (m_file.Read(sizeof header, header) < sizeof header) {
        const bool section = typecode != kModelChunkHeader && typecode != kModelChunkEnd;
        error = Truncated(std::wstring(name) + (section ? L" section" : L""));
      } else {
        error = Damaged(std::wstring(L"the ") + name + L" chunk has an impossible length");
      }
      return false;
    }
    if (found != typecode) {
      m_file.EndReadChunk();
      error = Damaged(std::wstring(L"expected the ") + name + L", found chunk " + Hex(found));
      return false;
    }
    if (major != 1) {
      m_file.EndReadChunk();
      error = Damaged(std::wstring(L"the ") + name + L" has version " + std::to_wstring(major) +
                      L"." + std::to_wstring(minor));
      return false;
    }
    return true;
  }

  bool ReadSection(unsigned int typecode, const wchar_t* name, Bytes& body, std::wstring& error) {
    int major = 0;
    int minor = 0;
    if (!BeginChunk(typecode, name, major, minor, error)) return false;
    const bool read = m_file.ReadRestOfChunk(body);
    m_file.EndReadChunk();
    if (!read) {
      error = Truncated(std::wstring(name) + L" section");
      return false;
    }
    std::uint32_t stored = 0;
    if (body.size() < sizeof stored) {
      error = Damaged(std::wstring(L"the ") + name + L" section is too short");
      return false;
    }
    std::memcpy(&stored, body.data() + body.size() - sizeof stored, sizeof stored);
    if (XG_CRC32(0, body.size() - sizeof stored, body.data()) != stored) {
      error = Damaged(std::wstring(L"the ") + name + L" section does not match its checksum");
      return false;
    }
    return true;
  }

  const wchar_t* m_path;
  XG_BinaryFileArchive m_file;
};

// A new empty file beside the target (same folder, so the final rename
// never crosses file systems), with the target's permissions; empty when none
// can be made.
std::wstring MakeTemporaryFile(const std::wstring& target) {
  static unsigned int next = 0;
  for (int tries = 0; tries < 100; ++tries) {
    const std::wstring name =
        target + L".saving-" + std::to_wstring(::getpid()) + L"-" + std::to_wstring(next++);
    if (orvex::CreateReplacementFile(name, target)) return name;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::wstring();
}

// Removes the temporaries (<name>.saving-<pid>-<n>) that saves of this file
// by processes no longer running left behind.
void RemoveInterruptedSaves(const std::wstring& target) {
  const std::size_t slash = target.find_last_of(L"/\\");
  const std::wstring folder = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  if (!name.empty()) orvex::RemoveStaleTemporaryFiles(folder, name + L".saving-");
}

bool WriteModel(const COrvexDoc& doc, const std::vector<Bytes>& kept_objects, const wchar_t* path,
                const COrvexFileWriteOptions& options, std::wstring& error) {
  const std::wstring cannot = L"Cannot write the model file " + Quoted(path);
  // Every section is made before the file is touched, so a section that fails
  // (a plug-in's, say) leaves the old file alone.
  struct Made {
    unsigned int typecode;
    std::unique_ptr<XG_BinaryMemoryArchive> content;
  };
  std::vector<Made> sections;
  std::wstring failed_plugin;
  const auto make = [&](unsigned int typecode, auto&& write) {
    auto content = std::make_unique<XG_BinaryMemoryArchive>();
    if (!write(*content)) return false;
    sections.push_back({typecode, std::move(content)});
    return true;
  };
  const bool made =
      make(kModelChunkProperties, [&](XG_BinaryArchive& a) { return WriteProperties(a, doc); }) &&
      make(kModelChunkLayers, [&](XG_BinaryArchive& a) { return WriteLayers(a, doc); }) &&
      make(kModelChunkMaterials, [&](XG_BinaryArchive& a) { return WriteMaterials(a, doc); }) &&
      make(kModelChunkLights, [&](XG_BinaryArchive& a) { return WriteLights(a, doc); }) &&
      make(kModelChunkDefinitions, [&](XG_BinaryArchive& a) { return WriteDefinitions(a, doc); }) &&
      make(kModelChunkObjects,
           [&](XG_BinaryArchive& a) { return WriteObjects(a, doc, options, kept_objects); }) &&
      make(kModelChunkGroups, [&](XG_BinaryArchive& a) { return WriteGroups(a, doc, options); }) &&
      make(kModelChunkNamedViews, [&](XG_BinaryArchive& a) { return WriteNamedViews(a, doc); }) &&
      make(kModelChunkViews, [&](XG_BinaryArchive& a) { return WriteViews(a, doc); }) &&
      make(kModelChunkPlugIns,
           [&](XG_BinaryArchive& a) { return WritePlugIns(a, doc, options, failed_plugin); });
  if (!made) {
    error = cannot + (failed_plugin.empty()
                          ? std::wstring(L": the document could not be written.")
                          : L": the plug-in \"" + failed_plugin + L"\" could not write its data.");
    return false;
  }

  // A model opened through a symbolic link is saved into the file the link
  // names: the link stays, and whoever else uses that file sees the changes.
  std::wstring target;
  if (!orvex::FinalLinkTarget(path, target)) {
    error = cannot + L": its symbolic links lead nowhere that can be written.";
    return false;
  }
  // A temporary file beside the target, renamed over it only when complete;
  // those of earlier saves that died on the way go first.
  RemoveInterruptedSaves(target);
  const std::wstring temp = MakeTemporaryFile(target);
  if (temp.empty()) {
    error = cannot + L": no temporary file can be made in its folder.";
    return false;
  }
  bool written = false;
  {
    XG_BinaryFileArchive file(temp.c_str(), XG_ArchiveWrite);
    written = file.IsOpen() && file.WriteBytes(sizeof kModelFileSignature, kModelFileSignature) &&
              file.BeginWriteChunk(kModelChunkHeader, 1, 0) &&
              file.WriteInt(kModelFileFormatVersion) && file.EndWriteChunk();
    for (const Made& section : sections) {
      written = written && WriteSection(file, section.typecode, *section.content);
    }
    written = written && file.BeginWriteChunk(kModelChunkEnd, 1, 0) && file.EndWriteChunk();
    written = file.Close() && written;
  }
  if (!written) {
    DeleteFileW(temp.c_str());
    error = cannot + L": the temporary file could not be written.";
    return false;
  }
  // Write-through: the new content is on the disk before it takes the name.
  if (!MoveFileExW(temp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temp.c_str());
    error = cannot + L": it cannot be replaced.";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Building a document from what was read

// Hands each plug-in its chunk. Chunks that no loaded plug-in reads are kept
// (when keep is given) so that the next save writes them back.
void ReadPlugInChunks(COrvexDoc& doc, std::vector<COrvexUnknownPlugInChunk>& chunks,
                      const COrvexFileReadOptions& options,
                      std::vector<COrvexUnknownPlugInChunk>* keep) {
  for (COrvexUnknownPlugInChunk& chunk : chunks) {
    COrvexPlugIn* plugin = OrvexApp().PlugInManager().GetLoadedPlugIn(chunk.plugin_id);
    bool read = false;
    if (plugin != nullptr && chunk.major_version == 1) {
      XG_BinaryMemoryArchive archive(chunk.bytes.data(), chunk.bytes.size());
      GUID id;
      XG_wString version;
      int major = 0;
      int minor = 0;
      if (archive.ReadUuid(id) && archive.ReadString(version) &&
          archive.BeginReadChunk(kModelChunkPlugInData, major, minor)) {
        read = plugin->ReadDocumentData(doc, archive, options);
        archive.EndReadChunk();
      }
    }
    if (!read && keep != nullptr) keep->push_back(std::move(chunk));
  }
}

std::vector<const COrvexObject*> MemberPointers(const DefinitionRecord& definition) {
  std::vector<const COrvexObject*> members;
  for (const ObjectRecord& member : definition.members) members.push_back(member.object.get());
  return members;
}

// Fills a new document with everything read; false (with the part that failed)
// when the document refuses something the file holds.
bool BuildDocument(COrvexDoc& doc, ModelContents& model, std::wstring& failed) {
  doc.Properties().SetRenderSettings(model.render_settings);
  if (!doc.SetAbsoluteTolerance(model.absolute_tolerance)) {
    failed = L"document properties";
    return false;
  }

  failed = L"layer table";
  COrvexLayerTable& layers = doc.LayerTable();
  for (std::size_t i = 0; i < model.layers.size(); ++i) {
    if (layers.AddLayer(*model.layers[i].layer, true) != static_cast<int>(i)) return false;
  }
  if (model.layers.empty()) {
    HostEvents::AddDefaultLayer(doc);
  } else if (!layers.SetCurrentLayerIndex(model.current_layer, true)) {
    return false;
  }
  for (std::size_t i = 0; i < model.layers.size(); ++i) {
    if (model.layers[i].deleted && !layers.DeleteLayer(static_cast<int>(i), true)) return false;
  }

  failed = L"material table";
  COrvexMaterialTable& materials = doc.MaterialTable();
  for (std::size_t i = 0; i < model.materials.size(); ++i) {
    if (materials.AddMaterial(*model.materials[i].material, true) != static_cast<int>(i)) {
      return false;
    }
    if (model.materials[i].deleted && !materials.DeleteMaterial(static_cast<int>(i), true)) {
      return false;
    }
  }

  failed = L"light table";
  COrvexLightTable& lights = doc.LightTable();
  for (std::size_t i = 0; i < model.lights.size(); ++i) {
    const COrvexLight* light = COrvexLight::Cast(model.lights[i].object.get());
    if (lights.AddLight(light->Light(), &light->Attributes()) != static_cast<int>(i)) return false;
    // Adding told the watchers, so they hear of the delete too.
    if (model.lights[i].deleted && !lights.DeleteLight(static_cast<int>(i))) return false;
  }

  failed = L"block definitions";
  for (const DefinitionRecord& definition : model.definitions) {
    XG_SimpleArray<const COrvexObject*> members;
    for (const COrvexObject* member : MemberPointers(definition)) members.Append(member);
    if (doc.InstanceDefinitionTable().AddInstanceDefinition(definition.id, definition.name,
                                                            members) < 0) {
      return false;
    }
  }

  failed = L"objects";
  for (ObjectRecord& record : model.objects) {
    if (!doc.AddObject(record.object.release(), record.reference)) return false;
  }

  failed = L"group table";
  COrvexGroupTable& groups = doc.GroupTable();
  for (std::size_t i = 0; i < model.groups.size(); ++i) {
    XG_Group& group = *model.groups[i].group;
    // Objects of plug-ins that are not loaded are no objects of this document.
    for (int m = group.MemberCount() - 1; m >= 0; --m) {
      if (doc.LookupObject(group.MemberId(m)) == nullptr) group.RemoveMember(group.MemberId(m));
    }
    // A deleted group gives way to a live one of its name.
    if (model.groups[i].deleted && groups.FindGroup(group.Name()) >= 0) group.SetName(L"");
    if (groups.AddGroup(group, true) != static_cast<int>(i)) return false;
    if (model.groups[i].deleted && !groups.DeleteGroup(static_cast<int>(i), true)) return false;
  }

  failed = L"named views";
  for (const auto& view : model.named_views) {
    if (doc.Properties().AddNamedView(*view) < 0) return false;
  }

  failed = L"views";
  for (const ViewRecord& view : model.views) {
    if (doc.NewView(view.page_view, view.viewport.get()) == nullptr) return false;
  }
  XG_SimpleArray<COrvexView*> standard;
  if (doc.GetViewList(standard, true, false) == 0 && doc.NewView(false, nullptr) == nullptr) {
    return false;
  }
  failed.clear();
  return true;
}

// Merges what was read into an open document: layers by name, block
// definitions by id (or else by name), objects with new ids where theirs are
// taken, named views replacing those of the same name. Views and document
// properties stay the document's own. False when something could not be added.
bool MergeDocument(COrvexDoc& doc, ModelContents& model, bool reference) {
  bool all = true;
  COrvexLayerTable& layers = doc.LayerTable();
  std::vector<int> layer_map;
  for (const LayerRecord& record : model.layers) {
    int index = -1;
    if (!record.deleted) {
      index = layers.FindLayer(record.layer->Name());
      if (index < 0) index = layers.AddLayer(*record.layer);
      if (index < 0) all = false;
    }
    layer_map.push_back(index);
  }
  // Materials are added, unless the document has one of the id already.
  COrvexMaterialTable& materials = doc.MaterialTable();
  std::vector<int> material_map;
  for (const MaterialRecord& record : model.materials) {
    int index = -1;
    if (!record.deleted) {
      index = materials.FindMaterial(record.material->Id());
      if (index < 0) index = materials.AddMaterial(*record.material);
    }
    material_map.push_back(index);
  }
  const auto place = [&](COrvexObject& object) {
    const int stored = object.Attributes().LayerIndex();
    const bool known = stored >= 0 && stored < static_cast<int>(layer_map.size()) &&
                       layer_map[static_cast<std::size_t>(stored)] >= 0;
    object.ModifiableAttributes().SetLayerIndex(known ? layer_map[static_cast<std::size_t>(stored)]
                                                      : layers.CurrentLayerIndex());
    const int material = object.Attributes().MaterialIndex();
    const bool has = material >= 0 && material < static_cast<int>(material_map.size());
    object.ModifiableAttributes().SetMaterialIndex(
        has ? material_map[static_cast<std::size_t>(material)] : -1);
  };

  // Objects and lights whose ids are taken get new ones; groups follow them.
  std::unordered_map<GUID, GUID> id_map;
  for (const ObjectRecord& record : model.lights) {
    if (record.deleted) continue;
    const COrvexLight* light = COrvexLight::Cast(record.object.get());
    const int index = doc.LightTable().AddLight(light->Light(), &light->Attributes());
    if (index < 0) {
      all = false;
      continue;
    }
    id_map.emplace(light->ModelObjectId(), doc.LightTable()[index].ModelObjectId());
  }

  COrvexInstanceDefinitionTable& definitions = doc.InstanceDefinitionTable();
  std::vector<std::pair<GUID, GUID>> definition_map;
  for (DefinitionRecord& definition : model.definitions) {
    int index = definitions.FindInstanceDefinition(definition.id);
    if (index < 0) {
      for (ObjectRecord& member : definition.members) place(*member.object);
      XG_SimpleArray<const COrvexObject*> members;
      for (const COrvexObject* member : MemberPointers(definition)) members.Append(member);
      index = definitions.AddInstanceDefinition(definition.id, definition.name, members);
      if (index < 0) index = definitions.FindInstanceDefinition(definition.name);
    }
    if (index < 0 || definitions[index] == nullptr) {
      all = false;
      continue;
    }
    definition_map.emplace_back(definition.id, definitions[index]->Id());
  }

  for (ObjectRecord& record : model.objects) {
    place(*record.object);
    if (COrvexInstanceObject* instance = COrvexInstanceObject::Cast(record.object.get())) {
      for (const auto& [from, to] : definition_map) {
        if (from == instance->InstanceDefinitionId()) instance->SetInstanceDefinitionId(to);
      }
    }
    const GUID stored = record.object->ModelObjectId();
    COrvexObject* object = record.object.release();
    if (!doc.AddObject(object, reference || record.reference)) {
      all = false;
      continue;
    }
    id_map.emplace(stored, object->ModelObjectId());
  }

  // Groups are added under their names, or generated ones where those are taken.
  for (const GroupRecord& record : model.groups) {
    if (record.deleted) continue;
    XG_Group group = *record.group;
    group.RemoveAllMembers();
    for (int m = 0; m < record.group->MemberCount(); ++m) {
      const auto found = id_map.find(record.group->MemberId(m));
      if (found != id_map.end()) group.AddMember(found->second);
    }
    group.SetId(GUID());
    if (doc.GroupTable().FindGroup(group.Name()) >= 0) group.SetName(L"");
    if (doc.GroupTable().AddGroup(group) < 0) all = false;
  }

  for (const auto& view : model.named_views) {
    if (doc.Properties().AddNamedView(*view) < 0) all = false;
  }
  return all;
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points

bool COrvexDoc::WriteFile(const wchar_t* path, const COrvexFileWriteOptions& options,
                          CString* error) {
  if (path == nullptr || *path == 0) {
    if (error != nullptr) *error = L"No file name was given for the model file.";
    return false;
  }
  const std::wstring target = path;
  const bool export_selected = options.Mode(COrvexFileWriteOptions::selected_only_mode);
  HostEvents::BeginSaveDocument(*this, target.c_str(), export_selected);
  std::wstring problem;
  const bool written = WriteModel(*this, m_unknown_objects, target.c_str(), options, problem);
  // A plain save makes the file the document's own; exports and templates do not.
  const bool own_file = !export_selected &&
                        !options.Mode(COrvexFileWriteOptions::geometry_only_mode) &&
                        !options.Mode(COrvexFileWriteOptions::template_mode) &&
                        !options.Mode(COrvexFileWriteOptions::undo_snapshot_mode);
  if (written && own_file) {
    SetPathName(target.c_str());
    SetModifiedFlag(false);
  }
  // The end is told whatever happened, so watchers can undo what they did at the begin.
  HostEvents::EndSaveDocument(*this, target.c_str(), export_selected);
  if (!written && error != nullptr) *error = problem.c_str();
  return written;
}

namespace {

std::wstring CannotRebuild(const std::wstring& source, const std::wstring& failed) {
  return L"The model file " + Quoted(source.c_str()) + L" cannot be opened: the " + failed +
         L" cannot be rebuilt.";
}

// Whether the file's tables fit together, found by building it once in a
// detached document that nobody is told of. Read again for it: a build takes
// the objects read. problem says why not.
bool BuildsQuietly(const std::wstring& source, std::wstring& problem) {
  const HostEvents::QuietScope quiet;
  ModelContents model;
  if (!ModelReader(source.c_str()).Read(model, problem)) return false;
  const std::unique_ptr<COrvexDoc> trial = HostEventAccess::DetachedDocument();
  std::wstring failed;
  if (BuildDocument(*trial, model, failed)) return true;
  problem = CannotRebuild(source, failed);
  return false;
}

}  // namespace

COrvexDoc* COrvexApp::OpenDocument(const wchar_t* path, CString* error) {
  if (path == nullptr || *path == 0) {
    if (error != nullptr) *error = L"No file name was given for the model file.";
    return nullptr;
  }
  const std::wstring source = path;
  std::wstring problem;
  ModelContents model;
  if (!BuildsQuietly(source, problem) || !ModelReader(source.c_str()).Read(model, problem)) {
    // A refused file leaves the open document as it was.
    if (error != nullptr) *error = problem.c_str();
    return nullptr;
  }
  // The previous document closes first; the new one is the active document
  // from before the begin-open event on, so that watchers and plug-ins that
  // act on the active document act on the one being read.
  if (m_active_doc != nullptr) CloseDocument(m_active_doc);
  COrvexDoc* doc = HostEvents::StartDocument();
  HostEvents::BeginOpenDocument(*doc, source.c_str(), false, false);
  std::wstring failed;
  const bool built = BuildDocument(*doc, model, failed);
  if (built) {
    COrvexFileReadOptions options;
    options.SetMode(COrvexFileReadOptions::open_mode, true);
    ReadPlugInChunks(*doc, model.plugins, options, &doc->UnknownPlugInChunks());
    doc->m_unknown_objects = std::move(model.kept_objects);
    doc->SetPathName(source.c_str());
    XG_SimpleArray<COrvexView*> views;
    if (doc->GetViewList(views, true, false) > 0) SetActiveView(views[0]);
  }
  doc->SetModifiedFlag(false);
  HostEvents::EndOpenDocument(*doc, source.c_str(), false, false);
  if (built) return doc;
  // The file changed between its trial and this read: what was built of it
  // goes with its document, and an empty one takes its place.
  CloseDocument(doc);
  NewDocument();
  if (error != nullptr) *error = CannotRebuild(source, failed).c_str();
  return nullptr;
}

bool COrvexDoc::ImportFile(const wchar_t* path, const COrvexFileReadOptions& options,
                           CString* error) {
  if (path == nullptr || *path == 0) {
    if (error != nullptr) *error = L"No file name was given for the model file.";
    return false;
  }
  const std::wstring source = path;
  ModelContents model;
  std::wstring problem;
  if (!ModelReader(source.c_str()).Read(model, problem)) {
    if (error != nullptr) *error = problem.c_str();
    return false;
  }
  const bool reference = options.Mode(COrvexFileReadOptions::import_reference_mode);
  HostEvents::BeginOpenDocument(*this, source.c_str(), true, reference);
  // Objects of classes not registered here cannot be merged.
  const bool merged = MergeDocument(*this, model, reference) && model.kept_objects.empty();
  // The chunks of plug-ins that are not loaded belong to the other file.
  ReadPlugInChunks(*this, model.plugins, options, nullptr);
  SetModifiedFlag(true);
  HostEvents::EndOpenDocument(*this, source.c_str(), true, reference);
  if (!merged && error != nullptr) {
    *error = (L"Not everything in the model file " + Quoted(source.c_str()) +
              L" could be merged into the document.")
                 .c_str();
  }
  return merged;
}
