#pragma once

// What the curve editor's cases share: objects keyed through the real core,
// tree rows as the tree pane gives them, and the curves built into a graph
// without a window.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukRegisteredProperty.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "EntityTreeTestSupport.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "TimelineTestSupport.h"
#include "UiCommandFixture.h"
#include "curveeditor/CMarloCurveEditorCurves.h"

namespace marloui_testing {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Row = CMarloEntityTreeDlg::CTreeItemData;

// The constraint type the cases use (to a pivot).
constexpr GUID kToPivotConstraint = {
    0xD11B010C, 0x1FAB, 0x4103, {0x96, 0x08, 0x9F, 0x93, 0x23, 0xD3, 0xF2, 0xC4}};

class CurveEditorTest : private GdiplusSession, public UiCommandTest {
 public:
  CurveEditorTest() : curves(&graph) { ReadDocumentAnew(); }
  ~CurveEditorTest() override {
    curves.ClearCurveMap();
    graph.RemoveAllCurves();
    QvVukRegisteredPropertiesManager().ResetForTesting();
  }

  // An animated box with an empty keyframe at tick 0.
  GUID Ball(const wchar_t* name = L"Ball") {
    const GUID id =
        host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name)->ModelObjectId();
    Animate(id);
    return id;
  }
  // Keys the property of the object at the tick with the value.
  static void Key(const GUID& object, int tick, const GUID& property, const CQvVukVariant& value) {
    Marlo2SDK::CMarloObject handle(object);
    Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(property);
    if (parameter == nullptr) parameter = keyframe->AddParameter(property);
    ASSERT_NE(nullptr, parameter);
    parameter->SetValue(value);
  }
  static CQvVukVariant Value(const GUID& object, int tick, const GUID& property) {
    Marlo2SDK::CMarloObject handle(object);
    Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(tick);
    Marlo2SDK::IMarloKeyframeParameter* parameter =
        keyframe != nullptr ? keyframe->Parameter(property) : nullptr;
    return parameter != nullptr ? parameter->Value() : CQvVukVariant();
  }
  static bool HasKeyframe(const GUID& object, int tick) {
    return Marlo2SDK::CMarloObject(object).Keyframes()->Keyframe(tick) != nullptr;
  }
  static void Register(const GUID& id, CQvVukVariant::Types type) {
    CQvVukRegisteredPropertyInfo info;
    info.id = id;
    info.category = CQvVukRegisteredProperty::catObject;
    info.valueType = type;
    info.name = L"Registered";
    ASSERT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info));
  }

  static Row MakeRow(const GUID& entity, int subKind, const GUID& subId) {
    Row row;
    row.m_itemClass = Row::kRow;
    row.m_entityId = entity;
    row.m_entityKind = Marlo2SDK::CMarloEntity::Object;
    row.m_subKind = subKind;
    row.m_subId = subId;
    return row;
  }
  void Build(std::vector<Row> rows) {
    m_rows = std::move(rows);
    XG_SimpleArray<Row*> pointers;
    for (Row& row : m_rows) pointers.Append(&row);
    curves.BuildCurves(pointers);
  }
  void BuildProperty(const GUID& entity, const GUID& property) {
    Build({MakeRow(entity, Row::kPropertyRow, property)});
  }

  ZVKQvCurveCtrl::CGraph graph;
  CMarloCurveEditorCurves curves;

 private:
  std::vector<Row> m_rows;
};

}  // namespace marloui_testing
