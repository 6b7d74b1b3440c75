// What moving one document object costs (TransformObject), by the size of the
// user data it carries: 0, 1,000 and 10,000 named values on its attributes,
// as an animated object keeps its keys. Outside an undo record, and inside
// one around each move, as a command records it. The time per move should
// follow the object's geometry, not its user data.

#include "BenchHost.h"

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_BinaryArchive.h>
#include <XG_UserData.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// User data with a payload of named values and a transform hook that keeps
// the last transform, as animation data does.
class BulkUserData : public XG_UserData {
  XG_OBJECT_DECLARE(BulkUserData);

 public:
  static constexpr GUID kUserDataId = {
      0x5B0E2C71, 0x94D3, 0x4E8A, {0xB2, 0x61, 0x0F, 0x7C, 0x3A, 0xD5, 0x18, 0x46}};

  explicit BulkUserData(int count = 0) {
    SetUserDataId(kUserDataId);
    SetCopyCount(1);
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      values.emplace_back(L"keyframe_parameter_value_" + std::to_wstring(i), i * 0.5);
    }
  }

  bool Archive() const override { return true; }
  bool Transform(const XG_Xform& xform) override {
    last = xform;
    return XG_UserData::Transform(xform);
  }
  bool Write(XG_BinaryArchive& archive) const override {
    bool ok = archive.WriteInt(static_cast<int>(values.size()));
    for (const auto& [name, value] : values) {
      ok = ok && archive.WriteString(name.c_str()) && archive.WriteDouble(value);
    }
    return ok;
  }
  bool Read(XG_BinaryArchive&) override { return false; }

  std::vector<std::pair<std::wstring, double>> values;
  XG_Xform last = XG_Xform::IdentityTransformation;
};

XG_OBJECT_IMPLEMENT(BulkUserData, XG_UserData, "{8E4A1D26-3B7F-4C05-9A62-D1E0F5B3C784}")

// Replaced objects stay alive until the outermost command ends: the moves run
// inside one, ended and begun again (untimed) every so often.
class BenchCommand : public COrvexCommand {
 public:
  GUID CommandGuid() override {
    return {0x2F6D9B14, 0x0C8E, 0x47A3, {0x9D, 0x15, 0xE4, 0x70, 0xB8, 0x2A, 0x6C, 0x31}};
  }
  const wchar_t* EnglishCommandName() override { return L"TransformBench"; }
  result Run(const COrvexCommandContext&) override { return success; }
};

orvex::testing::OrvexHostFixture& Host() { return BenchHost(); }

// A fresh document with one box carrying `count` values.
const COrvexObject* BoxWithValues(int count) {
  Host();
  COrvexDoc* doc = OrvexApp().NewDocument();
  OrvexApp().SetActiveDoc(doc);
  const COrvexObject* box = Host().AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  if (box == nullptr) std::abort();
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.AttachUserData(new BulkUserData(count));
  if (!doc->ModifyObjectAttributes(box, attributes)) std::abort();
  return doc->LookupObject(box->ModelObjectId());
}

void Moves(benchmark::State& state, bool record) {
  const COrvexObject* box = BoxWithValues(static_cast<int>(state.range(0)));
  COrvexDoc& doc = *box->Document();
  const GUID id = box->ModelObjectId();
  static BenchCommand command;
  XG_Xform there;
  there.Translation(1, 0, 0);
  XG_Xform back;
  back.Translation(-1, 0, 0);
  OrvexApp().BeginCommand(command);
  int moves = 0;
  for (auto _ : state) {
    const unsigned int sn = record ? doc.BeginUndoRecordEx(L"move") : 0;
    box = doc.TransformObject(box, moves % 2 == 0 ? there : back);
    if (sn != 0) doc.EndUndoRecord(sn);
    if (box == nullptr) {
      state.SkipWithError("refused");
      break;
    }
    if (++moves % 256 == 0) {
      state.PauseTiming();
      OrvexApp().EndCommand(command, COrvexCommand::success);
      doc.ClearUndoRecords();
      OrvexApp().BeginCommand(command);
      box = doc.LookupObject(id);
      state.ResumeTiming();
    }
  }
  OrvexApp().EndCommand(command, COrvexCommand::success);
  doc.ClearUndoRecords();
}

void BM_TransformObject(benchmark::State& state) { Moves(state, false); }
BENCHMARK(BM_TransformObject)->ArgName("values")->Arg(0)->Arg(1000)->Arg(10000);

void BM_TransformObjectInUndoRecord(benchmark::State& state) { Moves(state, true); }
BENCHMARK(BM_TransformObjectInUndoRecord)->ArgName("values")->Arg(0)->Arg(1000)->Arg(10000);

}  // namespace
