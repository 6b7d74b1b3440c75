// What the host's documents cost per operation as they grow: finding objects
// by id, adding objects, an undo record around one change, and opening a
// model file. Each runs on documents of 1,000, 10,000 and 100,000 box meshes;
// the time per operation (per object for opening) should not grow with them.

#include "BenchHost.h"

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

orvex::testing::OrvexHostFixture& Host() { return BenchHost(); }

// A document of `count` box meshes, made once per size and kept open.
struct Model {
  unsigned int serial = 0;
  std::vector<GUID> ids;
};

COrvexDoc& ModelOf(int count, std::vector<GUID>** ids = nullptr) {
  static std::map<int, Model> models;
  Model& model = models[count];
  COrvexDoc* doc = OrvexApp().GetDocument(model.serial);
  if (doc == nullptr) {
    Host();
    doc = OrvexApp().NewDocument();
    model.serial = doc->RuntimeSerialNumber();
    model.ids.clear();
    for (int i = 0; i < count; ++i) {
      const double x = i % 100;
      const double y = (i / 100) % 100;
      const double z = i / 10000;
      const COrvexObject* box =
          Host().AddBox(XG_3dPoint(x, y, z), XG_3dPoint(x + 0.5, y + 0.5, z + 0.5), L"box");
      if (box == nullptr) std::abort();
      model.ids.push_back(box->ModelObjectId());
    }
  }
  OrvexApp().SetActiveDoc(doc);
  if (ids != nullptr) *ids = &model.ids;
  return *doc;
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000)->Arg(100000); }

void BM_LookupObject(benchmark::State& state) {
  std::vector<GUID>* ids = nullptr;
  const COrvexDoc& doc = ModelOf(static_cast<int>(state.range(0)), &ids);
  // A fixed walk through the ids that does not follow the order they were added in.
  std::size_t at = 0;
  const std::size_t step = 7919;
  for (auto _ : state) {
    at = (at + step) % ids->size();
    benchmark::DoNotOptimize(doc.LookupObject((*ids)[at]));
  }
}
BENCHMARK(BM_LookupObject)->Apply(Sizes);

// Adds run inside an undo record, as a command's do; every 1,000 adds the
// record is undone (untimed), so the document keeps its size.
void BM_AddObject(benchmark::State& state) {
  COrvexDoc& doc = ModelOf(static_cast<int>(state.range(0)));
  const COrvexObjectAttributes attributes;
  unsigned int record = doc.BeginUndoRecordEx(L"add");
  int added = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.AddPointObject(XG_3dPoint(added, 0, 0), &attributes));
    if (++added == 1000) {
      state.PauseTiming();
      doc.EndUndoRecord(record);
      doc.Undo();
      record = doc.BeginUndoRecordEx(L"add");
      added = 0;
      state.ResumeTiming();
    }
  }
  doc.EndUndoRecord(record);
  doc.Undo();
  doc.ClearUndoRecords();
}
BENCHMARK(BM_AddObject)->Apply(Sizes);

// One record per operation, as the render loop opens one per frame: begin,
// change one object's attributes, end.
void BM_UndoRecordAroundOneChange(benchmark::State& state) {
  std::vector<GUID>* ids = nullptr;
  COrvexDoc& doc = ModelOf(static_cast<int>(state.range(0)), &ids);
  std::size_t at = 0;
  int colour = 0;
  for (auto _ : state) {
    at = (at + 7919) % ids->size();
    const COrvexObject* object = doc.LookupObject((*ids)[at]);
    const unsigned int record = doc.BeginUndoRecordEx(L"colour");
    COrvexObjectAttributes attributes = object->Attributes();
    attributes.SetColor(XG_Color(colour++ % 256, 0, 0));
    doc.ModifyObjectAttributes(object, attributes);
    doc.EndUndoRecord(record);
  }
  state.counters["entries"] = doc.NewestUndoRecordEntryCount();
  doc.ClearUndoRecords();
}
BENCHMARK(BM_UndoRecordAroundOneChange)->Apply(Sizes);

// Undo and redo of the newest record of a single change.
void BM_UndoRedoOfOneChange(benchmark::State& state) {
  std::vector<GUID>* ids = nullptr;
  COrvexDoc& doc = ModelOf(static_cast<int>(state.range(0)), &ids);
  const COrvexObject* object = doc.LookupObject((*ids)[ids->size() / 2]);
  const unsigned int record = doc.BeginUndoRecordEx(L"colour");
  COrvexObjectAttributes attributes = object->Attributes();
  // Each run changes the colour the previous run left.
  attributes.SetColor(XG_Color((attributes.Color().Red() + 1) % 256, 2, 3));
  if (record == 0 || !doc.ModifyObjectAttributes(object, attributes) ||
      !doc.EndUndoRecord(record)) {
    state.SkipWithError("no record");
    return;
  }
  for (auto _ : state) {
    if (!doc.Undo() || !doc.Redo()) {
      state.SkipWithError("no undo");
      break;
    }
  }
  doc.ClearUndoRecords();
}
BENCHMARK(BM_UndoRedoOfOneChange)->Apply(Sizes);

// Opening a saved model: the time per object it holds.
void BM_OpenDocument(benchmark::State& state) {
  static orvex::testing::ScopedTempFolder folder("host-bench");
  const int count = static_cast<int>(state.range(0));
  const std::wstring path = folder.Wide("model-" + std::to_string(count) + ".kmf");
  if (!ModelOf(count).WriteFile(path.c_str(), COrvexFileWriteOptions())) std::abort();
  // Opening closes the active document: let it be a scratch one, not a kept model.
  OrvexApp().NewDocument();
  for (auto _ : state) {
    if (OrvexApp().OpenDocument(path.c_str()) == nullptr) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenDocument)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
