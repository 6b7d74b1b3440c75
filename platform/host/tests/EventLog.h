/*
 * Turns document, view, command, object, table and undo events into text, in the order they
 * arrive. Constructing the object registers and enables it, so it listens from then on, and a test
 * reads the collected lines. The text is built during the callback, so it stays valid after the
 * view, object or command concerned is gone.
 */
#pragma once

// A watcher that writes every event it hears as one line of text, with the
// ids involved, so tests can compare what happened and in which order.

#include <OrvexSdk.h>
#include <XG_UUID.h>

#include <string>
#include <vector>

class EventLog : public COrvexEventWatcher {
 public:
  EventLog() {
    Register();
    Enable(true);
  }

  // Public so that a test can compare it and also clear it between steps.
  std::vector<std::wstring> lines;

  // Array() points into a temporary string; the returned std::wstring copies the characters before
  // that temporary dies.
  static std::wstring Id(const GUID& id) { return XG_UuidToString(id).Array(); }
  static std::wstring Id(const COrvexObject& object) { return Id(object.ModelObjectId()); }

  void OnNewDocument(COrvexDoc&) override { lines.push_back(L"new"); }
  void OnCloseDocument(COrvexDoc&) override { lines.push_back(L"close"); }
  void OnDocumentPropertiesChanged(COrvexDoc&) override { lines.push_back(L"properties"); }
  void OnCreateView(COrvexView* view) override {
    lines.push_back(L"create view " + Id(view->ViewId()));
  }
  void OnDestroyView(COrvexView* view) override {
    lines.push_back(L"destroy view " + Id(view->ViewId()));
  }
  void OnSetActiveView(COrvexView* view) override {
    lines.push_back(L"active view " + Id(view->ViewId()));
  }
  void OnRenameView(COrvexView* view) override {
    lines.push_back(L"rename view " + std::wstring(view->MainViewport().Name().Array()));
  }
  void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext&) override {
    lines.push_back(L"begin command " + std::wstring(command.EnglishCommandName()));
  }
  // The final int is not written, so commands that end with different values leave the same line.
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext&, int) override {
    lines.push_back(L"end command " + std::wstring(command.EnglishCommandName()));
  }
  void OnAddObject(COrvexDoc&, COrvexObject& object) override {
    lines.push_back(L"add " + Id(object));
  }
  void OnDeleteObject(COrvexDoc&, COrvexObject& object) override {
    lines.push_back(L"delete " + Id(object));
  }
  void OnReplaceObject(COrvexDoc&, COrvexObject& old_object, COrvexObject& new_object) override {
    // The old id comes first, then the new one.
    lines.push_back(L"replace " + Id(old_object) + L" " + Id(new_object));
  }
  void OnModifyObjectAttributes(COrvexDoc&, COrvexObject& object,
                                const COrvexObjectAttributes& old_attributes) override {
    // The name comes from the attributes before the change; the new one has to be read from the
    // object. An empty old name leaves the line ending in a space.
    lines.push_back(L"attributes " + Id(object) + L" " + old_attributes.Name().Array());
  }
  void LayerTableEvent(layer_event event, const COrvexLayerTable&, int index,
                       const XG_Layer* old_settings) override {
    // The event is written as its enum number. Event 2 on index 5 with the old name "Walls" gives
    // "layer 2 5 Walls"; with null old settings it is "layer 2 5", without a trailing space.
    lines.push_back(L"layer " + std::to_wstring(event) + L" " + std::to_wstring(index) +
                    (old_settings != nullptr ? L" " + std::wstring(old_settings->Name()) : L""));
  }
  void LightTableEvent(light_event event, const COrvexLightTable&, int index,
                       const XG_Light* old_settings) override {
    lines.push_back(L"light " + std::to_wstring(event) + L" " + std::to_wstring(index) +
                    (old_settings != nullptr ? L" " + std::wstring(old_settings->Name()) : L""));
  }
  void MaterialTableEvent(material_event event, const COrvexMaterialTable&, int index,
                          const XG_Material* old_settings) override {
    lines.push_back(L"material " + std::to_wstring(event) + L" " + std::to_wstring(index) +
                    (old_settings != nullptr ? L" " + std::wstring(old_settings->Name()) : L""));
  }
  // A modified group shows its old name and members (by the first number of
  // their ids).
  void GroupTableEvent(group_event event, const COrvexGroupTable&, int index,
                       const XG_Group* old_group) override {
    std::wstring line = L"group " + std::to_wstring(event) + L" " + std::to_wstring(index);
    if (old_group != nullptr) {
      // Event 3 on index 0, for an old group "G" whose members' ids start with 7 and 9, gives
      // "group 3 0 G (7 9)". A group without members ends in "()".
      line += L" " + std::wstring(old_group->Name()) + L" (";
      for (int i = 0; i < old_group->MemberCount(); ++i) {
        line += (i > 0 ? L" " : L"") + std::to_wstring(old_group->MemberId(i).Data1);
      }
      line += L")";
    }
    lines.push_back(line);
  }
  void InstanceDefinitionTableEvent(idef_event event, const COrvexInstanceDefinitionTable&,
                                    int index) override {
    // This event brings no old settings, so the line ends with the index.
    lines.push_back(L"idef " + std::to_wstring(event) + L" " + std::to_wstring(index));
  }
  void UndoEvent(undo_event type, COrvexDoc&, unsigned int) override {
    // Only the type is written, so two undo events of the same type cannot be told apart here.
    lines.push_back(L"undo " + std::to_wstring(type));
  }
};
