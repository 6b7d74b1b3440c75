#pragma once

// Undo of one document. A record keeps a snapshot of the document when its
// outermost Begin came and another at its outermost End (objects with all
// their user data, the tables, document properties, viewports and the
// plug-ins' document data); undo and redo put back only the parts that differ
// between the two, so changes made outside the record stay. Table entries that
// a record added stay as deleted ones after its undo, so indices stay stable;
// watchers hear of every object and table entry put back.

#include <XG_Viewport.h>
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "COrvexDocProperties.h"
#include "COrvexLight.h"
#include "COrvexUndoEventHandler.h"

class COrvexDoc;
class COrvexObject;
class XG_Layer;

class COrvexDocUndo {
 public:
  explicit COrvexDocUndo(COrvexDoc& doc);
  ~COrvexDocUndo();
  COrvexDocUndo(const COrvexDocUndo&) = delete;
  COrvexDocUndo& operator=(const COrvexDocUndo&) = delete;

  unsigned int Begin(const wchar_t* name);
  bool End(unsigned int record_sn);
  unsigned int CurrentRecord() const;
  bool UndoActive() const { return m_undo_active || m_redo_active; }
  bool RedoActive() const { return m_redo_active; }
  bool AddCustomEvent(COrvexUndoEventHandler* handler);
  bool Undo();
  bool Redo();
  int UndoCount() const { return static_cast<int>(m_undo.size()); }
  int RedoCount() const { return static_cast<int>(m_redo.size()); }
  void Clear();

  // The most records kept; the oldest go first.
  static constexpr std::size_t kMaxRecords = 100;

 private:
  using Bytes = std::vector<unsigned char>;

  struct ObjectState {
    std::unique_ptr<COrvexObject> object;
    bool deleted = false;
    bool reference = false;
    Bytes digest;
  };
  struct LayerState {
    std::unique_ptr<XG_Layer> layer;
    bool deleted = false;
  };
  struct DefinitionState {
    GUID id = GUID();
    std::wstring name;
    bool deleted = false;
    std::vector<std::unique_ptr<COrvexObject>> members;
  };
  struct Snapshot {
    std::map<std::string, ObjectState> objects;  // by id text
    std::vector<std::string> order;              // ids in document order
    std::vector<LayerState> layers;
    int current_layer = 0;
    Bytes layers_digest;
    std::vector<std::unique_ptr<COrvexLight>> lights;
    Bytes lights_digest;
    std::vector<DefinitionState> definitions;
    Bytes definitions_digest;
    COrvexDocProperties properties;
    double tolerance = 0.001;
    Bytes properties_digest;
    std::map<std::string, std::unique_ptr<XG_Viewport>> viewports;  // by view id text
    std::map<std::string, Bytes> viewport_digests;
    std::map<std::string, Bytes> plugin_data;  // by plug-in id text
  };
  struct Record {
    unsigned int sn = 0;
    std::wstring name;
    std::shared_ptr<Snapshot> before;
    std::shared_ptr<Snapshot> after;
    std::vector<std::unique_ptr<COrvexUndoEventHandler>> events;
  };

  // What putting parts back hands on: the watchers' notices, given once every
  // part is back, and the objects it replaced, retired after them.
  struct Restoration {
    std::vector<std::function<void()>> events;
    std::vector<std::unique_ptr<COrvexObject>> replaced;
  };
  // One part of a snapshot (objects, a table, the properties, viewports, the
  // plug-ins' data): whether it differs between two snapshots, and how to put
  // it back from `to`.
  struct Part {
    bool (*differs)(const Snapshot& a, const Snapshot& b);
    void (COrvexDocUndo::*restore)(const Snapshot& from, const Snapshot& to, Restoration& out);
  };
  static const Part kParts[];

  std::shared_ptr<Snapshot> Take() const;
  static bool Same(const std::shared_ptr<Snapshot>& a, const std::shared_ptr<Snapshot>& b);
  // Puts back from `to` every part that differs between `from` and `to`.
  void Restore(const Snapshot& from, const Snapshot& to);
  void RestoreLayers(const Snapshot& from, const Snapshot& to, Restoration& out);
  void RestoreLights(const Snapshot& from, const Snapshot& to, Restoration& out);
  void RestoreDefinitions(const Snapshot& from, const Snapshot& to, Restoration& out);
  void RestoreObjects(const Snapshot& from, const Snapshot& to, Restoration& out);
  void RestoreProperties(const Snapshot& from, const Snapshot& to, Restoration& out);
  void RestoreViewports(const Snapshot& from, const Snapshot& to, Restoration& out);
  void RestorePlugInData(const Snapshot& from, const Snapshot& to, Restoration& out);
  bool Run(bool redo);
  void Trim();

  COrvexDoc& m_doc;
  std::vector<std::unique_ptr<Record>> m_undo;
  std::vector<std::unique_ptr<Record>> m_redo;
  std::unique_ptr<Record> m_open;
  int m_depth = 0;
  unsigned int m_next_sn = 0;
  bool m_undo_active = false;
  bool m_redo_active = false;
  // Where custom events go while undo or redo runs.
  Record* m_target = nullptr;
};
