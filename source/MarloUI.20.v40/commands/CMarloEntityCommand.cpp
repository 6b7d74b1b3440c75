/*
 * Asks for a kind of entity, gathers the GUIDs of the entities picked, and turns such GUIDs into
 * entity handles. AskKindAndPick joins the first two steps; PickEntities sends each kind to its
 * own picker, and the pickers add to ids without clearing it. Handles are made later from id and
 * kind, so commands can keep plain ids while prompts wait. A false from a question or picker means
 * there is nothing to work on.
 */
#include "commands/CMarloEntityCommand.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexLayerTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <QvVukChooseContent.h>
#include <mfc/AfxModuleState.h>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloDocumentProperties.h"
#include "dialogs/CMarloSelLayerDlg.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;

// Object kinds of the host's getter: every kind but lights, and lights only.
constexpr unsigned int kLightFilter = 256;
// As an unsigned 32-bit number -257 has every bit set but the one worth 256, so this is the exact
// complement of the light filter.
constexpr unsigned int kAllButLightsFilter = static_cast<unsigned int>(-257);

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

bool PickObjects(unsigned int filter, XG_SimpleArray<GUID>& ids, bool allowMany) {
  const COrvexDoc* document = OrvexApp().ActiveDoc();
  if (document == nullptr) return false;
  // Taken before the getter waits, since the document pointer must not be read once the document
  // may have closed.
  const unsigned int serial = document->RuntimeSerialNumber();
  COrvexGetObject get;
  get.EnablePreSelect(true, true);
  get.SetGeometryFilter(filter);
  if (get.GetObjects(1, allowMany ? 0 : 1) != COrvexGet::object) return false;
  // The objects the getter holds went with their document when it closed
  // while the getter waited (a timer's script may close it).
  if (OrvexApp().GetDocument(serial) != document) return false;
  // A null object is skipped, so a successful pick may add fewer ids than the getter counted.
  for (int i = 0; i < get.ObjectCount(); ++i) {
    if (const COrvexObject* object = get.Object(i); object != nullptr)
      ids.Append(object->ModelObjectId());
  }
  return true;
}

bool PickView(XG_SimpleArray<GUID>& ids) {
  COrvexGetView get;
  get.SetCommandPrompt(Text(1307).AsWide());
  if (get.GetView() != COrvexGet::view || get.View() == nullptr) return false;
  ids.Append(get.View()->MainViewport().ViewportId());
  return true;
}

// A script names the layer; a name the table lacks is reported and asked
// again.
bool PickLayerByName(const COrvexCommandContext& context, XG_SimpleArray<GUID>& ids) {
  COrvexDoc* document = context.Document();
  if (document == nullptr) return false;
  COrvexGetString get;
  get.SetCommandPrompt(Text(1304).AsWide());
  get.AcceptNothing(true);
  for (;;) {
    // Enter and cancel both end the question without a layer; only an unknown name leads to
    // another round.
    if (get.GetString() != COrvexGet::string) return false;
    const COrvexLayerTable& layers = document->LayerTable();
    const int index = layers.FindLayer(get.String());
    if (index >= 0) {
      ids.Append(layers[index].Id());
      return true;
    }
    CZVKString message;
    message.Format(Text(1312).AsWide(), get.String());
    OrvexApp().Print(message.AsWide());
  }
}

// A person chooses the layer in the layer picker.
bool PickLayerInDialog(const COrvexCommandContext& context, XG_SimpleArray<GUID>& ids) {
  // Kept outside the block so that the dialog and the module state are gone before the document is
  // read. The index is then checked against the layer table as it is now, as only a valid row may
  // be read.
  int index = -1;
  {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    CMarloSelLayerDlg dialog(CWnd::FromHandle(OrvexApp().MainWnd()));
    if (dialog.DoModal() != IDOK) return false;
    index = dialog.SelectedLayerIndex();
  }
  const COrvexDoc* document = context.Document();
  if (document == nullptr || index < 0 || index >= document->LayerTable().LayerCount())
    return false;
  ids.Append(document->LayerTable()[index].Id());
  return true;
}

// The content kind first, then the render kit's chooser for one content of it.
bool PickContent(XG_SimpleArray<GUID>& ids) {
  struct ContentKind {
    int textId;
    const wchar_t* kind;
  };
  static constexpr ContentKind kKinds[] = {
      {1309, L"material"}, {1310, L"environment"}, {1311, L"texture"}};
  COrvexGetOption get;
  get.SetCommandPrompt(Text(1306).AsWide());
  // The kinds are the render kit's words: scripts give the local texts too.
  for (const ContentKind& kind : kKinds) {
    const CZVKString name = Text(kind.textId);
    get.AddCommandOption(COrvexCommandOptionName(name.AsWide(), name.AsWide()));
  }
  if (get.GetOption() != COrvexGet::option) return false;
  // Options count from 1 and the table from 0, in the same order: the second option gives index 1,
  // environment.
  const int index = get.OptionIndex() - 1;
  COrvexDoc* document = OrvexApp().ActiveDoc();
  if (index < 0 || index >= 3 || document == nullptr) return false;
  GUID id{};
  // An empty id counts as no choice even when the chooser reports success, so no empty id gets
  // into ids.
  if (!QvVukChooseContent(*document, {kKinds[index].kind}, id) || id == GUID()) return false;
  ids.Append(id);
  return true;
}

bool PickDocument(XG_SimpleArray<GUID>& ids) {
  Marlo2SDK::CMarloDocument document;
  ids.Append(document.EntityId());
  return true;
}

}  // namespace

bool CMarloEntityCommand::AskEntityKind(int& kind, bool includeAll) {
  struct KindOption {
    int textId;
    int kind;
  };
  // The order here is the order of the menu, and the answer is read back by position. The entry
  // for all entities must stay last, because leaving it out is done by counting 6 rows and not 7.
  static constexpr KindOption kOptions[] = {
      {1301, CMarloEntity::Object}, {1302, CMarloEntity::View},     {1303, CMarloEntity::Light},
      {1304, CMarloEntity::Layer},  {1305, CMarloEntity::Document}, {1306, CMarloEntity::Content},
      {1313, kAllEntities},
  };
  const int count = includeAll ? 7 : 6;
  COrvexGetOption get;
  get.SetCommandPrompt(Text(1300).AsWide());
  for (int i = 0; i < count; ++i) get.AddCommandOption(CommandOptionName(kOptions[i].textId));
  if (get.GetOption() != COrvexGet::option) return false;
  // The third option, for example, gives index 2 and so the kind Light.
  const int index = get.OptionIndex() - 1;
  if (index < 0 || index >= count) return false;
  kind = kOptions[index].kind;
  return true;
}

// For all entities nothing is added to ids, and true only says that the document has at least one
// animated entity; callers must look at kind before they use ids. The allowMany flag matters for
// objects and lights alone, as the other pickers add a single id.
bool CMarloEntityCommand::PickEntities(const COrvexCommandContext& context, int kind,
                                       XG_SimpleArray<GUID>& ids, bool allowMany) {
  switch (kind) {
    case kAllEntities:
      return Marlo2SDK::CMarloDocument().AnimatedEntitiesCount() > 0;
    case CMarloEntity::Object:
      return PickObjects(kAllButLightsFilter, ids, allowMany);
    case CMarloEntity::Light:
      return PickObjects(kLightFilter, ids, allowMany);
    case CMarloEntity::View:
      return PickView(ids);
    case CMarloEntity::Layer:
      return context.IsInteractive() ? PickLayerInDialog(context, ids)
                                     : PickLayerByName(context, ids);
    case CMarloEntity::Document:
      return PickDocument(ids);
    case CMarloEntity::Content:
      return PickContent(ids);
    default:
      return false;
  }
}

bool CMarloEntityCommand::AskTick(int promptTextId, int& tick) {
  COrvexGetInteger get;
  get.SetCommandPrompt(Text(promptTextId).AsWide());
  Marlo2SDK::CMarloDocument document;
  get.SetDefaultNumber(document.DocumentProperties()->CurrentTick());
  get.SetLowerLimit(0);
  // The largest 32-bit signed int, so an accepted number fits in tick.
  get.SetUpperLimit(2147483647.0);
  if (get.GetNumber() != COrvexGet::number) return false;
  tick = get.Integer();
  return true;
}

bool CMarloEntityCommand::AskKindAndPick(const COrvexCommandContext& context, bool includeAll,
                                         int& kind, XG_SimpleArray<GUID>& ids) {
  // The pick runs only after a kind was chosen, since kind is not set before that.
  return AskEntityKind(kind, includeAll) && PickEntities(context, kind, ids, true);
}

// The caller owns the handle. An entity that exists but is not valid is dropped here, so callers
// need to test for null only.
std::unique_ptr<CMarloEntity> CMarloEntityCommand::EntityHandle(const GUID& id, int kind) {
  std::unique_ptr<CMarloEntity> entity(
      Marlo2SDK::Entity(id, static_cast<CMarloEntity::eEntityType>(kind)));
  if (entity != nullptr && !entity->IsValid()) entity.reset();
  return entity;
}

// Ids without a valid entity are left out, so positions in the result need not match those in ids:
// three ids with the second one missing give two handles, and the third id's handle is at index 1.
CMarloEntityHandles CMarloEntityCommand::EntityHandles(const XG_SimpleArray<GUID>& ids, int kind) {
  CMarloEntityHandles handles;
  for (int i = 0; i < ids.Count(); ++i) {
    if (std::unique_ptr<CMarloEntity> entity = EntityHandle(ids[i], kind)) {
      handles.push_back(std::move(entity));
    }
  }
  return handles;
}
