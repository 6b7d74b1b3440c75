#pragma once

// What the curve editor's cases share: objects keyed through the real core,
// tree rows as the tree pane gives them, the curves built into a graph
// without a window (CurveEditorTest), and the window itself in its dock bar
// as the loaded UI makes it (CurveEditorWindowTest).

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
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "EntityTreeTestSupport.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloObjectConstraints.h"
#include "TimelineTestSupport.h"
#include "UiCommandFixture.h"
#include "curveeditor/CMarloCurveEditorCurves.h"
#include "curveeditor/CMarloCurveEditorDlg.h"
#include "curveeditor/CMarloCurveEditorTreeDlg.h"
#include "curveeditor/CMyCurveCtrl.h"
#include <win32/Clock.h>
#include <win32/Messages.h>

namespace marloui_testing {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Row = CMarloEntityTreeDlg::CTreeItemData;

// The constraint type the cases use (to a pivot).
constexpr GUID kToPivotConstraint = kMarloConstraintToPivot;

// Keying and reading keyframes through the core, and tree rows.
struct CurveEditorKeys {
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
};

class CurveEditorTest : private GdiplusSession, public UiCommandTest, public CurveEditorKeys {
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

// The curve editor window the loaded UI made in its dock bar, on a document
// of the case's own, under the virtual clock. The bar starts hidden.
class CurveEditorWindowTest : private GdiplusSession,
                              public UiManagerTest,
                              public CurveEditorKeys {
 public:
  using Dlg = CMarloCurveEditorDlg;

  CurveEditorWindowTest() {
    ReadDocumentAnew();
    {
      // The document's own changes (tick, animate mode) reach the sinks once
      // it is animated.
      Marlo2SDK::CMarloDocument document;
      document.Animate();
      document.DocumentProperties()->SetAnimateMode(false);
      document.DocumentProperties()->SetCurrentTick(0);
    }
    window = MarloUI().CurveEditorDlg();
    EXPECT_NE(nullptr, window);
  }
  ~CurveEditorWindowTest() override { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  // Ball: a box selected in the host, its translation keyed at 0, 33, 66
  // and 99.
  GUID KeyedBall(const wchar_t* name = L"Ball") const {
    const COrvexObject* object = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name);
    const GUID id = object->ModelObjectId();
    Animate(id);
    const double values[4][3] = {{0, 0, 0}, {4, 2, -1}, {6, -3, 1}, {2, 1, 3}};
    const int ticks[4] = {0, 33, 66, 99};
    for (int k = 0; k < 4; ++k)
      Key(id, ticks[k], Ids::Translation,
          CQvVukVariant(XG_3dVector(values[k][0], values[k][1], values[k][2])));
    object->Select(true);
    return id;
  }

  // Shows the bar as MarloCurveEditor does, then lets the refresh run: the
  // first makes the core list the animated entities anew, whose notice asks
  // for a second.
  void Open() const {
    OrvexDockBarManager().ShowDockBar(CMarloUI::kCurveEditorDockBarId, true, false);
    window->SetDirty(true, Dlg::kDirtyAll);
    Tick();
    Tick();
  }
  bool IsOpen() const {
    return OrvexDockBarManager().IsDockBarVisible(CMarloUI::kCurveEditorDockBarId);
  }
  // One period of the refresh timer on the virtual clock, messages pumped.
  static void Tick() {
    orvex::Clock::Advance(Dlg::kRefreshPeriod);
    orvex::PumpPendingMessages();
  }

  CMyCurveCtrl& Graph() const { return *window->GraphCtrl(); }
  CMarloCurveEditorTreeDlg& TreePane() const { return *window->TreePane(); }
  CMarloTreeCtrl& Tree() const { return TreePane().Tree(); }
  // The tree row of the entity's property (or constraint); null when none.
  HTREEITEM RowItem(const GUID& entity, const GUID& subId) const {
    return TreePane().FindItemBySubId(subId, Tree().GetChildItem(TreePane().EntityItem(entity)));
  }
  // Selects the item as a click would: the tree's selection hook runs.
  void SelectItem(HTREEITEM item) const {
    ASSERT_NE(nullptr, item);
    Tree().ClearSelection(FALSE);
    Tree().SelectItem(item, TRUE);
    Tree().OnMultiSelectionChanged(item);
  }
  // Selects the row and lets the refresh build its curves.
  void ShowRow(const GUID& entity, const GUID& subId) const {
    SelectItem(RowItem(entity, subId));
    Tick();
  }

  orvex::VirtualClockScope clock;
  Dlg* window = nullptr;
};

}  // namespace marloui_testing
