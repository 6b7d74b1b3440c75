// -_NewRenderContent <type name> <name> [<object>]: a new content of the
// registered type, named, in the document. With an object (Enter for none) a
// texture becomes the last child of the object's material content, a basic
// material made when the object's material has none, and the object's host
// material carries that content's instance id, so the host's renderer maps
// the texture onto the object. Everything happens in one undo record, and
// only once every answer is in: a cancelled command changes nothing.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexMaterialTable.h>
#include <COrvexObject.h>
#include <OrvexFunctionCommand.h>
#include <XG_Material.h>
#include <win32/Text.h>

#include <memory>
#include <string>

#include "CQvVukContent.h"
#include "CQvVukContentFactories.h"
#include "CQvVukPersistentContentList.h"
#include "CQvVukTexture.h"

namespace {

void Print(const std::wstring& text) { OrvexApp().Print(text.c_str()); }

// The factory of the type whose internal name that is (any case); null when
// no registered type has it.
const CQvVukContentFactory* FactoryNamed(const std::wstring& name) {
  const CQvVukContentFactories& factories = QvVukContentFactories();
  for (int i = 0; i < factories.Count(); ++i) {
    const CQvVukContentFactory* factory = factories.Factory(i);
    const std::unique_ptr<CQvVukContent> sample(factory->NewContent());
    const auto* texture = dynamic_cast<const CQvVukTexture*>(sample.get());
    if (texture != nullptr &&
        orvex::CompareNoCase(texture->InternalName().GetString(), name.c_str()) == 0) {
      return factory;
    }
  }
  return nullptr;
}

// The material content that the object's host material names, made (a basic
// material named after the object, in the document's material list) and
// named by the host material when there is none. Null when it cannot be made.
CQvVukContent* MaterialContentOf(COrvexDoc& doc, const COrvexObject& object) {
  COrvexMaterialTable& table = doc.MaterialTable();
  const int index = object.Attributes().MaterialIndex();
  const bool live = table.IsLive(index);
  if (live) {
    CQvVukContent* content = QvVukFindContentInstance(table[index].RenderContentInstanceId());
    if (content != nullptr && content->Document() == &doc && content->Kind() == L"material")
      return content;
  }
  std::unique_ptr<CQvVukContent> made(
      QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
  CQvVukPersistentContentList* list = QvVukPersistentContentList(doc, L"material");
  if (made == nullptr || list == nullptr) return nullptr;
  made->SetInstanceName(object.Attributes().Name().Array());
  CQvVukContent* content = made.get();
  if (!list->Add(content)) return nullptr;
  made.release();
  // The host material keeps its colours; one of the object's own starts
  // from the material the object shows now.
  XG_Material material = live ? table[index] : table.ObjectMaterial(object.Attributes());
  if (live) material.CopyUserData(table[index], XG_Object::UserDataCopy::All);
  material.SetRenderContentInstanceId(content->InstanceId());
  if (live) return table.ModifyMaterial(material, index) ? content : nullptr;
  material.SetId(GUID());
  material.SetName(object.Attributes().Name());
  COrvexObjectAttributes attributes = object.Attributes();
  attributes.CopyUserData(object.Attributes(), XG_Object::UserDataCopy::All);
  attributes.SetMaterialIndex(table.AddMaterial(material));
  return doc.ModifyObjectAttributes(&object, attributes) ? content : nullptr;
}

// The answer to the prompt in text; nothing when it is empty.
COrvexCommand::result AskText(const wchar_t* prompt, std::wstring& text) {
  COrvexGetString get;
  get.SetCommandPrompt(prompt);
  const COrvexGet::result answer = get.GetString();
  if (answer != COrvexGet::string) return COrvexCommand::cancel;
  text = get.String();
  if (text.empty()) return COrvexCommand::nothing;
  return COrvexCommand::success;
}

COrvexCommand::result RunNewRenderContent(const COrvexCommandContext& context) {
  COrvexDoc* doc = orvex::DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::wstring type_name, name;
  if (COrvexCommand::result answer = AskText(L"Type of the new render content", type_name);
      answer != COrvexCommand::success)
    return answer;
  const CQvVukContentFactory* factory = FactoryNamed(type_name);
  if (factory == nullptr) {
    Print(L"No render content type is named " + type_name + L".\n");
    return COrvexCommand::failure;
  }
  if (COrvexCommand::result answer = AskText(L"Name of the new render content", name);
      answer != COrvexCommand::success)
    return answer;
  COrvexGetObject get;
  get.SetCommandPrompt(L"Object to map it onto (Enter for none)");
  get.AcceptNothing(true);
  const COrvexGet::result picked = get.GetObjects(1, 1);
  if (picked != COrvexGet::object && picked != COrvexGet::nothing) return COrvexCommand::cancel;
  const COrvexObject* object = picked == COrvexGet::object ? get.Object(0) : nullptr;

  std::unique_ptr<CQvVukContent> content(factory->NewContent());
  if (content == nullptr) {
    Print(L"The render content could not be made.\n");
    return COrvexCommand::failure;
  }
  content->SetInstanceName(name.c_str());
  if (object != nullptr && content->Kind() != L"texture") {
    Print(L"Only a texture can be mapped onto an object; nothing was made.\n");
    return COrvexCommand::failure;
  }
  const unsigned int record = doc->BeginUndoRecordEx(L"New Render Content");
  bool added = false;
  if (object != nullptr) {
    CQvVukContent* material = MaterialContentOf(*doc, *object);
    added = material != nullptr && material->AddChild(content.get());
  } else if (CQvVukPersistentContentList* list =
                 QvVukPersistentContentList(*doc, content->Kind().GetString())) {
    added = list->Add(content.get());
  }
  if (added) content.release();
  if (record != 0) doc->EndUndoRecord(record);
  if (!added) {
    Print(L"The render content could not be added to the document.\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

// {3B8F2D61-94C7-4A5E-B02E-716C15D84F93}
COrvexFunctionCommand g_newRenderContent(
    {0x3B8F2D61, 0x94C7, 0x4A5E, {0xB0, 0x2E, 0x71, 0x6C, 0x15, 0xD8, 0x4F, 0x93}},
    L"NewRenderContent", RunNewRenderContent);

}  // namespace
