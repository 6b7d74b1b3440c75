/*
 * Passes host events about views, objects, layers, lights, commands and undo to the core's event
 * machine, and turns user edits into keyframes while animate mode is on and no preview runs.
 * Replacing an object spans several events: OnReplaceObject remembers the old object, and the next
 * OnAddObject finishes the step. Work that must wait, such as the scene refresh, the cache rebuild
 * after copies and held selection changes, is collected in flags and counters and done in
 * OnEndCommand. Property changes arrive separately from the render kit, so m_enabled guards them
 * in addition to the host's own switch.
 */
#include "shell/CMarloEntityEventWatcher.h"
#include "shared/MarloHostLookups.h"

#include <COrvexApp.h>
#include <COrvexGripObject.h>
#include <COrvexLight.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_Light.h>

#include <memory>
#include <string>

#include "CMarloAnimatableProperty.h"
#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloSmartObject.h"
#include "CQvVukRegisteredProperty.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "base/CMarloEventMachine.h"
#include "shared/CMarloUndoRecordScope.h"
#include "base/MarloStoredNames.h"
#include "base/MarloValueConversions.h"
#include "base/MarloXmlElements.h"
#include "keyframes/MarloReentryGuard.h"
#include "model/CMarloArchive.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloDocumentState.h"
#include "model/MarloPreviewState.h"
#include "motion/CIKCache.h"
#include "motion/CMarloIkChains.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarloEventWatcher.h"
#include "shell/CMarloTargetConstraintCache.h"
#include "shell/CMarloViewportCache.h"

using Marlo2SDK::CMarloEntity;

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using namespace MarloStoredNames;

// Texts of the core's string tables: the undo names of the records below.
constexpr int kPropertyKeysUndoText = 600;
constexpr int kRefreshUndoText = 601;

// Set while a render content's property change is keyed: the keys written
// may change the content again, which is not a change of the user's.
bool g_keyingContentProperty = false;

// The command whose end the watcher is handling, for CommandStackIsEmpty.
struct EndingCommand {
  bool handling = false;
  GUID id = GUID();
};
EndingCommand g_endingCommand;

// Remembers the command whose end is handled while the object lives; ends
// handled within (a script run at an end) put back the outer one.
class EndingCommandScope {
 public:
  // Copies the global before overwriting it, so scopes nest: the destructor puts back whatever was
  // found here, an outer command or the idle default.
  explicit EndingCommandScope(const COrvexCommand& command) : m_outer(g_endingCommand) {
    g_endingCommand.handling = true;
    g_endingCommand.id = const_cast<COrvexCommand&>(command).CommandGuid();
  }
  ~EndingCommandScope() { g_endingCommand = m_outer; }
  // A copy would put the outer command back twice, the second time possibly while another end is
  // being handled.
  EndingCommandScope(const EndingCommandScope&) = delete;
  EndingCommandScope& operator=(const EndingCommandScope&) = delete;

 private:
  EndingCommand m_outer;
};

// No product-tracked command runs but the one whose end is being handled.
// The document watcher, registered after this one, still holds that command
// while this watcher hears it end; had it heard the end first, its stack
// would be empty already. Either way an outer command still running shows.
bool CommandStackIsEmpty() {
  const CMarloCoreContext* context = ExistingCoreContext();
  const CMarloEventWatcher* watcher =
      context != nullptr ? context->DocumentEventWatcher() : nullptr;
  // With no core context or no document watcher there is nothing to wait for, so this counts as
  // empty and end-of-command work goes ahead.
  if (watcher == nullptr || watcher->CommandStack().IsEmpty()) return true;
  GUID newest;
  // Say A runs B. When B ends the stack still holds both, the count is 2 and the answer is false.
  // When A ends, it is the only entry and its id matches the remembered one, so the answer is
  // true.
  return g_endingCommand.handling && watcher->CommandStack().Count() == 1 &&
         watcher->CommandStack().Newest(newest) && newest == g_endingCommand.id;
}

CMarloEventMachine& Events() { return CoreContext().EventMachine(); }

// Animate mode on and no preview running: user edits become keys.
bool Recording() {
  Marlo2SDK::CMarloDocument document;
  const Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
  // Without document properties the answer is false, so nothing gets keyed.
  return settings != nullptr && settings->AnimateMode() && !settings->PreviewMode();
}

int CurrentTick() {
  Marlo2SDK::CMarloDocument document;
  const Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
  return settings != nullptr ? settings->CurrentTick() : 0;
}

bool IsAnimatedObject(const COrvexObject& object) {
  return Marlo2SDK::CMarloSmartObject(&object).IsAnimated();
}

// Keys the value of the property at the tick.
void KeyValue(Marlo2SDK::IMarloKeyframes& keyframes, int tick, const GUID& propertyId,
              const CQvVukVariant& value) {
  Marlo2SDK::IMarloKeyframe* keyframe = keyframes.AddKeyframe(tick);
  // The value is dropped without notice when the keyframe or its parameter can't be had; callers
  // get no result to check.
  if (keyframe == nullptr) return;
  if (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(propertyId)) {
    parameter->SetValue(value);
  }
}

// The value a registered property has now on the thing of that kind; for an
// object, the whole object's.
CQvVukVariant CurrentValue(const CQvVukRegisteredProperty& property, const COrvexDoc& doc,
                           const GUID& id, int kind) {
  // The casts are unchecked, so kind has to name the property's real class. The OnPropertyChanged
  // overloads pair the two. A new kind needs its own case here and in ChangedThing, or it falls
  // into the default and is handled as render content.
  switch (kind) {
    case CMarloEntity::Object:
      return static_cast<const CQvVukRegisteredObjectProperty&>(property).GetValue(doc, id, -1);
    case CMarloEntity::Layer:
      return static_cast<const CQvVukRegisteredLayerProperty&>(property).GetValue(doc, id);
    case CMarloEntity::Light:
      return static_cast<const CQvVukRegisteredLightProperty&>(property).GetValue(doc, id);
    default:
      return static_cast<const CQvVukRegisteredContentProperty&>(property).GetValue(doc, id);
  }
}

// The handle of the changed thing; null when the document does not hold it.
std::unique_ptr<CMarloEntity> ChangedThing(COrvexDoc& doc, const GUID& id, int kind) {
  switch (kind) {
    case CMarloEntity::Object: {
      const COrvexObject* object = LookupLiveObject(doc, id);
      if (object == nullptr) return nullptr;
      return std::make_unique<Marlo2SDK::CMarloSmartObject>(object);
    }
    case CMarloEntity::Layer: {
      const int index = doc.LayerTable().FindLayer(id);
      // Index 0 is a valid entry; only a negative index means not found. The same holds for lights
      // below.
      if (index < 0) return nullptr;
      return std::make_unique<Marlo2SDK::CMarloLayer>(&doc.LayerTable()[index]);
    }
    case CMarloEntity::Light: {
      const int index = doc.LightTable().FindLight(id);
      if (index < 0) return nullptr;
      return std::make_unique<Marlo2SDK::CMarloLight>(&doc.LightTable()[index]);
    }
    default: {
      // Content is not looked up first as the other kinds are: the handle is made from the id and
      // then asked whether it stands for anything.
      auto content = std::make_unique<Marlo2SDK::CMarloContent>(id);
      if (!content->IsValid()) return nullptr;
      return content;
    }
  }
}

// Some constraint aims at the object, as the target cache last found.
bool IsConstraintTarget(const GUID& id) {
  const CMarloCoreContext* context = ExistingCoreContext();
  const CMarloTargetConstraintCache* cache =
      context != nullptr ? context->TargetConstraintCache() : nullptr;
  // Until a target cache exists, no object counts as a target.
  return cache != nullptr && cache->IsTarget(id);
}

// Some of the object's grips are selected and one of its grips moved in the
// last edit.
bool SelectedGripMoved(const COrvexObject& object) {
  XG_SimpleArray<const COrvexGripObject*> grips;
  object.GetGrips(grips);
  bool selected = false;
  bool moved = false;
  for (int i = 0; i < grips.Count(); ++i) {
    if (grips[i] == nullptr) continue;
    selected = selected || grips[i]->IsSelected() != 0;
    moved = moved || grips[i]->GripMoved();
  }
  // The two flags are gathered independently, so the grip that moved need not be the selected one.
  return selected && moved;
}

// Replaces every occurrence; false when there is none.
bool ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement) {
  bool replaced = false;
  // The search resumes behind the inserted text. Replacing "a" by "aa" in "a" gives "aa" and goes
  // on at position 2, where nothing is left; resuming at position 0 would find the new "a" again
  // and never end. The pattern must not be empty for the same reason.
  for (std::size_t at = text.find(pattern); at != std::wstring::npos;
       at = text.find(pattern, at + replacement.size())) {
    text.replace(at, pattern.size(), replacement);
    replaced = true;
  }
  return replaced;
}

// A geometry snapshot read into a duplicate of the object and moved by the
// transform, written again as it then stands; false (value untouched) when
// any step fails.
bool MoveSnapshot(const COrvexObject& object, const XG_Xform& xform, CQvVukVariant& value) {
  std::size_t count = 0;
  const void* bytes = value.AsBuffer(&count);
  // The snapshot is read into a duplicate so that the object in the document keeps its present
  // shape.
  std::unique_ptr<COrvexObject> duplicate(object.Duplicate());
  if (bytes == nullptr || duplicate == nullptr) return false;
  CMarloArchive stored(XG_ArchiveRead, bytes, count);
  // The move is applied while reading, which is why the write below uses the identity; passing the
  // transform there too would move the shape twice.
  if (!stored.ReadObjectGeometry(duplicate.get(), xform)) return false;
  CMarloArchive moved(XG_ArchiveWrite);
  if (!WriteObjectGeometry(duplicate.get(), moved, XG_Xform::IdentityTransformation)) return false;
  // The value is overwritten only here, after every step that can fail, so an early return leaves
  // the old snapshot whole.
  moved.ToVariant(value);
  return true;
}

// The parameter elements of one animation set's keyframes that hold the
// property.
template <class Visit>
void ForEachParameterOf(const CZVK_XMLNode& animation, const GUID& propertyId, Visit visit) {
  const CZVK_XMLNode* keyframes = animation.GetNamedChild(kKeyframes);
  if (keyframes == nullptr) return;
  auto frames = keyframes->GetChildIterator();
  while (CZVK_XMLNode* frame = frames.GetNextChild()) {
    auto parameters = frame->GetChildIterator();
    while (CZVK_XMLNode* parameter = parameters.GetNextChild()) {
      const CZVK_XMLProperty* type = parameter->GetNamedProperty(kType);
      // The visitor gets the stored element itself, not a copy, and may rewrite its value in
      // place, as AdjustCopiedAnimation does.
      if (type != nullptr && type->AsUuid() == propertyId) visit(*parameter);
    }
  }
}

}  // namespace

// ---- Refresh after a command

void CMarloRefreshSceneCmdHandler::OnEndCommand(COrvexDoc&) {
  // While an outer command still runs, the flags are kept. A script that replaces objects in
  // several nested commands thus leads to one refresh, at the end of the outermost command.
  if (!CommandStackIsEmpty()) return;
  // Marked before the refresh, so that the refresh already meets the chains as dirty. This does
  // not depend on m_undo: the chains are marked even when the refresh itself is left out.
  if ((m_changeFlags & kIkMemberReplaced) != 0) CoreContext().IkChains().SetDirty();
  if (m_changeFlags != 0 && !m_undo) {
    const CMarloUndoRecordScope record(kRefreshUndoText);
    Marlo2SDK::CMarloDocument().RefreshScene();
  }
  // Both are cleared even when no refresh ran; a leftover m_undo would suppress the refresh of the
  // next command.
  m_changeFlags = 0;
  m_undo = false;
}

void CMarloRefreshSceneCmdHandler::OnReplaceObject(COrvexDoc&, const COrvexObject&,
                                                   const COrvexObject& newObject) {
  {
    Marlo2SDK::CMarloDocument document;
    const Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
    // Replacements made during a preview or by a running refresh are not counted; otherwise a
    // refresh could ask for another one at the end of the command.
    if (settings == nullptr || settings->PreviewMode() || document.IsRefreshingScene()) return;
  }
  const GUID& id = newObject.ModelObjectId();
  // Tested apart from the two below, so an animated chain member sets two flags. A chain member
  // that is also a target gets only the chain flag, which is enough: any flag at all brings the
  // refresh.
  if (IsAnimatedObject(newObject)) m_changeFlags |= kAnimatedReplaced;
  if (CoreContext().IkChains().IsObjectInChain(id)) {
    m_changeFlags |= kIkMemberReplaced;
  } else if (IsConstraintTarget(id)) {
    m_changeFlags |= kTargetReplaced;
  }
}

void CMarloRefreshSceneCmdHandler::OnUndo(COrvexEventWatcher::undo_event type) {
  // Undo and redo restore a state that was already worked out, so the refresh at the command's end
  // is skipped. The flag lasts until OnEndCommand next finds the stack empty.
  if (type == COrvexEventWatcher::end_undo || type == COrvexEventWatcher::end_redo) m_undo = true;
}

// ---- Selection

CMarloObjectSelectionChangeEvent::CMarloObjectSelectionChangeEvent()
    : COrvexOnChangeObjectSelectState(::PlugInId()) {
  // Registered but switched off: no selection change is heard until SwitchListeners turns this on
  // along with the main watcher.
  Register();
  Enable(false);
}

void CMarloObjectSelectionChangeEvent::OnChange(
    COrvexDoc&, const XG_SimpleArray<const COrvexObject*>& selected,
    const XG_SimpleArray<const COrvexObject*>& unselected) {
  {
    Marlo2SDK::CMarloDocument document;
    if (document.IsRefreshingScene()) return;
  }
  for (const XG_SimpleArray<const COrvexObject*>* list : {&selected, &unselected}) {
    for (int i = 0; i < list->Count(); ++i) {
      // Only two kinds are reported, so once both flags are up the remaining objects can't add
      // anything.
      if (m_objectSelectionChanged && m_lightSelectionChanged) break;
      const COrvexObject* object = (*list)[i];
      if (object == nullptr) continue;
      const XG_ObjectType type = object->ObjectType();
      if (type == XG_LightObject) {
        // Grips set neither flag; when nothing but grips changed, Fire has nothing to send.
        m_lightSelectionChanged = true;
      } else if (type != ORVEX_GRIP_OBJECT) {
        m_objectSelectionChanged = true;
      }
    }
  }
  // Outside a command the change is reported at once. Inside one it waits for FlushPending in
  // OnEndCommand, so a command that selects a hundred objects one by one sends one object event
  // instead of a hundred.
  if (OrvexApp().InCommand() < 1) {
    Fire();
  } else {
    m_pending = true;
  }
}

void CMarloObjectSelectionChangeEvent::FlushPending() {
  if (!m_pending) return;
  m_pending = false;
  Fire();
}

void CMarloObjectSelectionChangeEvent::Fire() {
  // The flags say only that something of the kind changed; listeners get neither the objects nor
  // the direction of the change.
  if (m_objectSelectionChanged) Events().OnEntitySelectionChanged(CMarloEntity::Object);
  if (m_lightSelectionChanged) Events().OnEntitySelectionChanged(CMarloEntity::Light);
  m_objectSelectionChanged = false;
  m_lightSelectionChanged = false;
}

// ---- Temporary switch

CMarloEntityEventWatcherTempSwitch::CMarloEntityEventWatcherTempSwitch() {
  const CMarloCoreContext* context = ExistingCoreContext();
  CMarloEntityEventWatcher* watcher = context != nullptr ? context->EntityEventWatcher() : nullptr;
  // Only the switch that found the watcher on turns it on again. Nested switches find it off and
  // leave it so, and it stays quiet until the outermost one is gone.
  if (watcher == nullptr || !watcher->m_enabled) return;
  m_wasOn = true;
  // Switching the listeners off is not enough, because property changes from the render kit bypass
  // them; RecordPropertyKeyframe checks m_enabled for that case.
  watcher->m_enabled = false;
  watcher->SwitchListeners(false);
}

CMarloEntityEventWatcherTempSwitch::~CMarloEntityEventWatcherTempSwitch() {
  if (!m_wasOn) return;
  const CMarloCoreContext* context = ExistingCoreContext();
  // Looked up again rather than kept from the constructor, since the context or the watcher may
  // have gone in the meantime.
  CMarloEntityEventWatcher* watcher = context != nullptr ? context->EntityEventWatcher() : nullptr;
  if (watcher == nullptr) return;
  watcher->m_enabled = true;
  watcher->SwitchListeners(true);
}

// ---- Watcher

CMarloEntityEventWatcher::CMarloEntityEventWatcher() = default;

// The timer base stops the timer.
CMarloEntityEventWatcher::~CMarloEntityEventWatcher() = default;

void CMarloEntityEventWatcher::SetEnabled(bool enabled) {
  m_enabled = enabled;
  SwitchListeners(enabled);
}

// Switches the host's listeners only and leaves m_enabled alone; callers have to set that too, or
// render kit changes are treated differently from host events.
void CMarloEntityEventWatcher::SwitchListeners(bool on) {
  COrvexEventWatcher::Enable(on);
  m_selectionWatcher.Enable(on);
}

void CMarloEntityEventWatcher::OnCloseDocument(COrvexDoc& doc) {
  // The null id goes with the Document kind; the document argument tells which one is meant.
  Events().OnDeleteOrvexEntity(doc, GUID(), CMarloEntity::Document);
}

void CMarloEntityEventWatcher::OnEndSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool) {
  // The old name is sent as empty text, since the host hands over only the file name. The event
  // goes out after each save, even when the name stayed the same.
  Events().OnRenameOrvexEntity(doc, GUID(), CMarloEntity::Document, L"",
                               file_name != nullptr ? file_name : L"");
}

void CMarloEntityEventWatcher::OnCreateView(COrvexView* view) {
  if (view == nullptr || view->Document() == nullptr) return;
  // A view is known to the event machine by the id of its main viewport. Add, delete and rename
  // must use the same id, or listeners could not match them.
  Events().OnAddOrvexEntity(*view->Document(), view->MainViewport().ViewportId(),
                            CMarloEntity::View);
}

void CMarloEntityEventWatcher::OnDestroyView(COrvexView* view) {
  if (view == nullptr || view->Document() == nullptr) return;
  Events().OnDeleteOrvexEntity(*view->Document(), view->MainViewport().ViewportId(),
                               CMarloEntity::View);
}

void CMarloEntityEventWatcher::OnSetActiveView(COrvexView* view) {
  if (view == nullptr || view->Document() == nullptr) return;
  // Only the kind is passed, so a listener that needs the view has to find out which one is
  // active.
  Events().OnEntitySelectionChanged(CMarloEntity::View);
}

void CMarloEntityEventWatcher::OnRenameView(COrvexView* view) {
  if (view == nullptr || view->Document() == nullptr) return;
  const COrvexViewport& viewport = view->MainViewport();
  Events().OnRenameOrvexEntity(*view->Document(), viewport.ViewportId(), CMarloEntity::View, L"",
                               viewport.Name());
}

void CMarloEntityEventWatcher::OnBeginCommand(const COrvexCommand& command,
                                              const COrvexCommandContext& context) {
  m_refreshHandler.OnBeginCommand();
  TransformCommandBegins(command, context);
}

void CMarloEntityEventWatcher::OnEndCommand(const COrvexCommand& command,
                                            const COrvexCommandContext& context, int) {
  // Must stand before the other steps: the cache rebuild and the refresh both ask
  // CommandStackIsEmpty, which needs to know which command is ending. Without it the ending
  // command would count as still running and both would be put off.
  const EndingCommandScope ending(command);
  // Comes before the transform step and the refresh, so that these run with the new copies already
  // in the entity cache.
  RebuildEntityCacheAfterCopies();
  TransformCommandEnds(command, context);
  COrvexDoc* doc = context.Document();
  if (doc == nullptr) doc = OrvexApp().ActiveDoc();
  // With neither a context document nor an active one, the handler isn't called and its flags wait
  // for the next command end.
  if (doc != nullptr) m_refreshHandler.OnEndCommand(*doc);
  m_selectionWatcher.FlushPending();
}

void CMarloEntityEventWatcher::OnAddObject(COrvexDoc& doc, COrvexObject& object) {
  if (m_pendingOldObject != nullptr) {
    const COrvexObject* old = m_pendingOldObject;
    // Cleared before the call, so that an add event raised while the transform is handled does not
    // take the same old object again.
    m_pendingOldObject = nullptr;
    OnObjectTransformed(doc, *old, object);
  }
  // This add completes a replacement, so the object is not new: listeners get no add event, and
  // its animation is not adjusted as that of a copy.
  if (m_replacing) {
    m_replacing = false;
    return;
  }
  // Runs before the add event, so listeners find a copy with its animation adjusted and its own
  // name already set.
  if (IsAnimatedObject(object)) OnAnimatedObjectAdded(doc, object);
  Events().OnAddOrvexEntity(doc, object.ModelObjectId(), CMarloEntity::Object);
}

void CMarloEntityEventWatcher::OnDeleteObject(COrvexDoc& doc, COrvexObject& object) {
  // The deletion is one half of a replacement. The flag stays up here, because the add that
  // follows needs it and clears it.
  if (m_replacing) return;
  Events().OnDeleteOrvexEntity(doc, object.ModelObjectId(), CMarloEntity::Object);
}

void CMarloEntityEventWatcher::OnReplaceObject(COrvexDoc& doc, COrvexObject& old_object,
                                               COrvexObject& new_object) {
  // Undo and redo put objects back as they were: no edit to follow.
  if (doc.UndoActive()) return;
  // Stays set until the next OnAddObject, which hides the delete and add of this replacement from
  // the event machine. The return above leaves it unset, so the delete and add of an undo are
  // reported as separate events.
  m_replacing = true;
  if (old_object.GripsOn() && SelectedGripMoved(old_object)) {
    // A control-point edit: the shape is keyed, the object is not moved.
    m_pendingOldObject = nullptr;
    Marlo2SDK::CMarloSmartObject entity(&old_object);
    RecordGeometryKeyframes(entity, doc, old_object, new_object);
  } else {
    // Kept for OnAddObject, where the new object is in the document and OnObjectTransformed can
    // compare the two. The pointer is only borrowed and must not be used after that.
    m_pendingOldObject = &old_object;
  }
  m_refreshHandler.OnReplaceObject(doc, old_object, new_object);
}

void CMarloEntityEventWatcher::OnModifyObjectAttributes(
    COrvexDoc& doc, COrvexObject& object, const COrvexObjectAttributes& old_attributes) {
  const XG_wString& newName = object.Attributes().Name();
  const XG_wString& oldName = old_attributes.Name();
  // Compared with case, unlike layer and light names, which fits the case-sensitive search through
  // the expressions below.
  if (newName == oldName) return;
  Events().OnRenameOrvexEntity(doc, object.ModelObjectId(), CMarloEntity::Object, oldName, newName);
  if (!IsAnimatedObject(object)) return;

  // Expressions name other objects as "#" + name + "." + parameter + "#".
  const std::wstring pattern = std::wstring(L"#") + oldName.Array() + L".";
  // Renaming Arm to Leg turns "#Arm.X#" into "#Leg.X#". The dot at the pattern's end keeps
  // "#Armature.X#" as it is, and the leading "#" does the same for "#ForeArm.X#".
  const std::wstring replacement = std::wstring(L"#") + newName.Array() + L".";
  XG_SimpleArray<GUID> ids;
  Marlo2SDK::CMarloDocument().AnimatedEntities(CMarloEntity::Object, ids);
  for (int i = 0; i < ids.Count(); ++i) {
    const COrvexObject* animated = doc.LookupObject(ids[i]);
    if (animated == nullptr || animated->IsDeleted()) continue;
    Marlo2SDK::CMarloSmartObject entity(animated);
    Marlo2SDK::IMarloExpressions* expressions = entity.Expressions();
    if (expressions == nullptr) continue;
    expressions->ResetExpressionEnumerator();
    while (Marlo2SDK::IMarloExpression* expression = expressions->NextExpression()) {
      std::wstring equation = expression->Equation().Array();
      // Equations that don't mention the old name are not set again, so they see no needless
      // change.
      if (ReplaceAll(equation, pattern, replacement)) expression->SetEquation(equation.c_str());
    }
  }
}

void CMarloEntityEventWatcher::LayerTableEvent(layer_event event, const COrvexLayerTable& table,
                                               int layer_index, const XG_Layer* old_settings) {
  COrvexDoc& doc = table.Document();
  const XG_Layer& layer = table[layer_index];
  switch (event) {
    case layer_added:
      Events().OnAddOrvexEntity(doc, layer.Id(), CMarloEntity::Layer);
      break;
    case layer_deleted:
      Events().OnDeleteOrvexEntity(doc, layer.Id(), CMarloEntity::Layer);
      break;
    case current_layer:
      Events().OnEntitySelectionChanged(CMarloEntity::Layer);
      break;
    default:
      // A change of case alone, such as "Walls" to "WALLS", sends no rename event. Events without
      // old settings can't be compared and are ignored.
      if (old_settings != nullptr && !layer.Name().EqualsNoCase(old_settings->Name())) {
        Events().OnRenameOrvexEntity(doc, layer.Id(), CMarloEntity::Layer, old_settings->Name(),
                                     layer.Name());
      }
      break;
  }
}

void CMarloEntityEventWatcher::InstanceDefinitionTableEvent(idef_event event,
                                                            const COrvexInstanceDefinitionTable&,
                                                            int) {
  // Sorting changes only the order of the table. After the other events the cache is just marked,
  // and the rebuild is left to its next read.
  if (event != idef_sorted) CoreContext().MarkEntityCacheDirty();
}

void CMarloEntityEventWatcher::LightTableEvent(light_event event, const COrvexLightTable& table,
                                               int light_index, const XG_Light* old_settings) {
  COrvexDoc& doc = table.Document();
  const COrvexLight& light = table[light_index];
  const GUID& id = light.ModelObjectId();
  if (event == light_added) {
    Events().OnAddOrvexEntity(doc, id, CMarloEntity::Light);
  } else if (event == light_deleted) {
    Events().OnDeleteOrvexEntity(doc, id, CMarloEntity::Light);
  } else if (old_settings != nullptr) {
    const XG_wString& name = light.Light().Name();
    if (!name.EqualsNoCase(old_settings->Name())) {
      Events().OnRenameOrvexEntity(doc, id, CMarloEntity::Light, old_settings->Name(), name);
    }
  }
  // Stands outside the chain above because one change can alter name and position together; it
  // also gets changes that turn out to be renames only.
  if (old_settings != nullptr) LightMoved(table, light_index, *old_settings);
}

void CMarloEntityEventWatcher::UndoEvent(undo_event type, COrvexDoc&, unsigned int) {
  // The caches are dropped once the undo or redo is complete. Cleared at its beginning, they could
  // be filled again from objects that are only half restored.
  if (type != end_undo && type != end_redo) return;
  ResetIkSolutionCache();
  ClearTransformCache();
  ClearViewportCache();
  // Scrubbing starts again from the tick the document shows after the undo.
  if (const CMarloDocumentUserData* data = CoreContext().DocumentDataLocation().Data()) {
    PreviewState().scrubbingPosition = data->CurrentTick();
  }
  // Tells the refresh handler to leave out the scene refresh at the end of this command.
  m_refreshHandler.OnUndo(type);
}

// ---- Registered properties

void CMarloEntityEventWatcher::OnPropertyChanged(const CQvVukRegisteredLightProperty& property,
                                                 COrvexDoc& doc, const GUID& lightId,
                                                 const CQvVukVariant& oldValue) {
  RecordPropertyKeyframe(property, doc, lightId, CMarloEntity::Light, oldValue);
}

void CMarloEntityEventWatcher::OnPropertyChanged(const CQvVukRegisteredContentProperty& property,
                                                 COrvexDoc& doc, const GUID& contentInstanceId,
                                                 const CQvVukVariant& oldValue) {
  RecordPropertyKeyframe(property, doc, contentInstanceId, CMarloEntity::Content, oldValue);
}

void CMarloEntityEventWatcher::OnPropertyChanged(const CQvVukRegisteredLayerProperty& property,
                                                 COrvexDoc& doc, const GUID& layerId,
                                                 const CQvVukVariant& oldValue) {
  RecordPropertyKeyframe(property, doc, layerId, CMarloEntity::Layer, oldValue);
}

void CMarloEntityEventWatcher::OnPropertyChanged(const CQvVukRegisteredObjectProperty& property,
                                                 COrvexDoc& doc, const GUID& objectId, int,
                                                 const CQvVukVariant& oldValue) {
  // The unnamed index is not used: whichever part of the object changed, CurrentValue reads the
  // value of the whole object.
  RecordPropertyKeyframe(property, doc, objectId, CMarloEntity::Object, oldValue);
}

void CMarloEntityEventWatcher::RecordPropertyKeyframe(const CQvVukRegisteredProperty& property,
                                                      COrvexDoc& doc, const GUID& id, int kind,
                                                      const CQvVukVariant& oldValue) {
  // The render kit tells its sinks whatever the host watcher's state.
  if (!m_enabled || !property.AppliesTo(doc, id)) return;
  const bool content = kind == CMarloEntity::Content;
  // Only content is turned away here, but the guard below is set for every kind. Content changes
  // caused by keying a light or a layer are therefore ignored as well.
  if (content && g_keyingContentProperty) return;
  if (!Recording()) return;
  const int tick = CurrentTick();
  // Read before any key is written, since writing keys may change the thing and the key must hold
  // what the user set.
  const CQvVukVariant newValue = CurrentValue(property, doc, id, kind);

  // Locals are destroyed in reverse order: the handle first, then the guard, then the record.
  // Moving the handle above these two would let its commit fall outside both.
  const CMarloUndoRecordScope record(kPropertyKeysUndoText);
  const CMarloReentryGuard guard(g_keyingContentProperty);
  // The handle goes inside the record and the guard: its commit, when it
  // lets the wrapper go, belongs to this change.
  std::unique_ptr<CMarloEntity> entity = ChangedThing(doc, id, kind);
  if (entity == nullptr) return;
  // The product changed the content itself.
  if (content && entity->SourceOfChange() != 0) return;
  Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes();
  if (keyframes == nullptr) return;
  const GUID& propertyId = property.Id();
  // The first key at a later tick also fixes tick 0, at the value before.
  if (keyframes->KeyframeCount(propertyId) < 1 && tick != 0) {
    KeyValue(*keyframes, 0, propertyId, oldValue);
  }
  KeyValue(*keyframes, tick, propertyId, newValue);
}

// ---- Steps

void CMarloEntityEventWatcher::RecordGeometryKeyframes(Marlo2SDK::CMarloSmartObject& entity,
                                                       COrvexDoc&, const COrvexObject& oldObject,
                                                       const COrvexObject& newObject) {
  if (!Recording() || !CanSnapshotGeometry(&oldObject)) return;
  const Marlo2SDK::IMarloObjectProperties* settings = entity.ObjectProperties();
  // Snapshots are written with the animation transform undone, so a key holds the shape itself and
  // not the place the animation had moved it to. Both snapshots below must use the same inverse,
  // or the shape would jump between them.
  const XG_Xform inverse =
      settings != nullptr ? settings->InverseAnimationXform() : XG_Xform::IdentityTransformation;
  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr) return;
  const int tick = CurrentTick();
  // Same rule as for properties: a first geometry key at tick 40 also stores the old shape at tick
  // 0.
  if (tick != 0 && keyframes->KeyframeCount(Ids::Geometry) < 1) {
    CMarloArchive before(XG_ArchiveWrite);
    // Giving up here leaves no keys at all, rather than a later key without its starting shape.
    if (!WriteObjectGeometry(&oldObject, before, inverse)) return;
    CQvVukVariant value;
    before.ToVariant(value);
    entity.SetParameter(Ids::Geometry, 0, value, true);
  }
  CMarloArchive after(XG_ArchiveWrite);
  if (!WriteObjectGeometry(&newObject, after, inverse)) return;
  CQvVukVariant value;
  after.ToVariant(value);
  entity.SetParameter(Ids::Geometry, tick, value, true);
}

void CMarloEntityEventWatcher::OnAnimatedObjectAdded(COrvexDoc& doc, COrvexObject& object) {
  // Undo and redo put back an object as it was, and an import or a
  // reference brings one as the file has it: its animation already fits
  // where it stands and its name is its own. It still counts, so that the
  // entity cache learns of it.
  const bool restoring = doc.UndoActive() || MarloDocumentPending();
  if (!restoring) AdjustCopiedAnimation(doc, object);
  // Only counted here; RebuildEntityCacheAfterCopies rebuilds once at the command's end, however
  // many copies were added.
  ++m_addedCopies;
  if (restoring) return;
  // Taken after AdjustCopiedAnimation, which edits user data attached to the object's attributes;
  // a copy made earlier could write the unadjusted animation back.
  COrvexObjectAttributes attributes = object.Attributes();
  attributes.SetName(Marlo2SDK::CMarloDocument().NextObjectName());
  // The copy takes a name of its own; the expressions that name the
  // original must not follow it to the copy.
  const CMarloEntityEventWatcherTempSwitch quiet;
  doc.ModifyObjectAttributes(&object, attributes);
}

void CMarloEntityEventWatcher::AdjustCopiedAnimation(COrvexDoc&, COrvexObject& object) {
  CMarloEntityUserData* data = CMarloEntityUserData::Cast(
      object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
  if (data == nullptr) return;
  CZVK_XMLNode* animations = data->AnimationsNode();
  const XG_Xform moved = data->LastHostTransform();
  // An identity transform means the copy lies exactly on its original, so its animation fits
  // already.
  if (animations == nullptr || moved.IsIdentity()) return;
  bool inverted = false;
  // A transform that flattens the object has no inverse. The flag then stays false and the
  // animation transform is left alone, while the snapshots below are still moved, as they need
  // only the forward transform.
  const XG_Xform back = moved.Inverse(&inverted);
  const bool animateMode = MarloAnimateMode();

  auto sets = animations->GetChildIterator();
  while (CZVK_XMLNode* animation = sets.GetNextChild()) {
    CZVK_XMLNode* properties = animation->GetNamedChild(kProperties);
    CZVK_XMLNode* element =
        properties != nullptr ? properties->GetNamedChild(kAnimationXform) : nullptr;
    const CZVKVariant* stored = ElementText(element);
    double values[16];
    // The host moved the animation transform along with the copy; in animate
    // mode the keys carry the move instead.
    if (animateMode && inverted && stored != nullptr && stored->GetMatrix(values)) {
      // If the original's transform was the identity and the copy was moved by 10 in x, the stored
      // matrix now says 10 in x. Multiplied by the move back of -10, it is the identity again, and
      // the move isn't counted twice.
      const XG_Xform rebased = back * XG_Xform(values);
      SetElementText(*element, CZVKVariant(&rebased[0][0], 16));
    }
    // Done whether or not animate mode is on, since the snapshots are stored bytes that the host's
    // transform doesn't reach.
    ForEachParameterOf(*animation, Ids::Geometry, [&](CZVK_XMLNode& parameter) {
      const CZVK_XMLProperty* attribute = parameter.GetNamedProperty(kValue);
      if (attribute == nullptr) return;
      CQvVukVariant value;
      ConvertZvkVariantToVukVariant(attribute->GetValue(), value);
      // A snapshot that can't be read or written keeps its stored value, and the other keys are
      // still handled.
      if (!MoveSnapshot(object, moved, value)) return;
      CZVKVariant rebased;
      ConvertVukVariantToZvkVariant(value, rebased);
      parameter.AddProperty(CZVK_XMLProperty(CZVKString(kValue), rebased));
    });
  }
}

void CMarloEntityEventWatcher::RebuildEntityCacheAfterCopies() {
  // Waits for the outermost command: copies made by nested commands keep adding to the count and
  // share one rebuild.
  if (m_addedCopies == 0 || !CommandStackIsEmpty()) return;
  CMarloEntityCache& cache = CoreContext().EntityCache();
  // Marking alone would leave the rebuild to some later reader. The read below forces it now, and
  // its answer about the null id is of no interest.
  cache.MarkDirty();
  // Any read rebuilds a dirty cache.
  cache.Contains(GUID());
  m_addedCopies = 0;
}
