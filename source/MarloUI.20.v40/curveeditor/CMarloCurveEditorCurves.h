#pragma once

// The curve editor's curves: built from the keyframes of the rows selected in
// its tree pane, and written back to the keyframes when the user drags keys
// and handles. The window (which owns the graph and the tree pane) derives
// from this; everything here works on a graph and the core alone.

#include <XG_SimpleArray.h>
#include <XG_UuidList.h>

#include <cstdint>

#include "CQvVukColor.h"
#include "IMarloConstraints.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "animationmanager/CMarloEntityTreeDlg.h"
#include "shared/CMarloIntPtrMap.h"
#include "ZVKQvCurveModel.h"

// Captions the keys of a date-and-time curve, whose y is a Julian day, as
// local date and time.
class CTimePointCaptionHandler : public ZVKQvCurveCtrl::CCurve::IPointCaptionHandler {
 public:
  void GetCaption(double x, double y, CZVKString& text) override;
};

class CMarloCurveEditorCurves {
 public:
  using CTreeItemData = CMarloEntityTreeDlg::CTreeItemData;

  // The spherical vector property: three curves of radius, polar angle and
  // azimuth instead of x, y and z.
  static const GUID kSphericalPropertyId;
  // Not a property: the id whose named colour the travel curves get.
  static const GUID kTravelColorId;
  // The source-of-change code of the editor's own commits.
  static constexpr DWORD kSourceOfChange = 64;
  static constexpr COLORREF kConstraintColor = 0x0000FF;

  // Which tangent settings of a tweening a key's handles stand for.
  enum TangentSet : int { kRealNumberSet = 0, kCurvePathSet = 1, kTravelSet = 2 };

  // The graph is not owned and must outlive this.
  explicit CMarloCurveEditorCurves(ZVKQvCurveCtrl::CGraph* graph);
  virtual ~CMarloCurveEditorCurves();
  CMarloCurveEditorCurves(const CMarloCurveEditorCurves&) = delete;
  CMarloCurveEditorCurves& operator=(const CMarloCurveEditorCurves&) = delete;

  ZVKQvCurveCtrl::CGraph* Graph() const { return m_graph; }

  // ---- Building
  // Throws all curves away and makes those of the rows (entity rows make
  // none; rows of vanished or unanimated entities are skipped), then fits the
  // view to them keeping the range.
  void BuildCurves(const XG_SimpleArray<CTreeItemData*>& rows);
  // Frees every curve record and empties the map and the moved-curve list.
  void ClearCurveMap();
  // The record of the curve of that id; null when the curve has none.
  CTreeItemData* CurveRecord(const UUID& curveId) const;
  int CurveRecordCount() const { return static_cast<int>(m_curveMap.Count()); }

  // Appends the colours of a property id (see the source for the groups).
  static void CurveColors(const GUID& id, XG_SimpleArray<CQvVukColor>& colors);
  // Keyframe tangent type to the graph's handle rule, and back.
  static int HandleRuleFromTangentType(int type);
  static int TangentTypeFromHandleRule(int rule);
  // Sets a key's handles (and its locks) from the set of the tweening.
  static void TangentsFromTweening(Marlo2SDK::IMarloKeyframeParameterTweening& tweening,
                                   ZVKQvCurveCtrl::CTangentPoint* in,
                                   ZVKQvCurveCtrl::CTangentPoint* out, TangentSet set);
  // Stores a key's handles in the set of the tweening; match flags, eases and
  // the auto threshold stay as they are.
  static void TweeningFromTangents(const ZVKQvCurveCtrl::CTangentPoint* in,
                                   const ZVKQvCurveCtrl::CTangentPoint* out,
                                   Marlo2SDK::IMarloKeyframeParameterTweening& tweening,
                                   TangentSet set);

  // ---- Writing back
  // Remembers the curve heading the chain of the moved point (a handle stands
  // for its key).
  void NoteMovedCurve(ZVKQvCurveCtrl::CBasePoint* point);
  const XG_UuidList& MovedCurves() const { return m_movedCurves; }
  // Writes every curve moved since the last build to its entity's keyframes,
  // each entity handle tagged with the editor's source of change.
  void WriteMovedCurves();
  // Writes the keys of the curve to the keyframes of its record's entity:
  // ticks, values and tangents; the key tags follow the ticks. A key whose
  // tick is taken by another keyframe of its curve, or whose x lies beyond
  // the last tick (INT_MAX, said once a drag on the command line), leaves its
  // keyframe where it was.
  void WriteCurveToKeyframes(ZVKQvCurveCtrl::CCurve* curve, const CTreeItemData& record,
                             Marlo2SDK::IMarloKeyframes* keyframes);
  // After a drag: every key of the moved curves, with the keys linked after
  // it, goes back to the tick its keyframe is stored at, so that the graph
  // shows what is stored (a key dropped on a taken tick or beyond the last
  // one is drawn at the tick its keyframe stayed at). Rebuilds and redraws
  // what moved.
  void SettleMovedKeys();
  // Sets the tangent type (1 to 5) of every selected key's keyframe (of the
  // curve-path set for a 3-D point property) and shows the stored settings on
  // that key; each entity written once, tagged with the editor's source of
  // change. Other curves' keys show them from the next build.
  void SetSelectedTangentType(int type);
  // True when a curve with selected keys shows a 3-D point property, whose
  // keyframes take neither the step nor the custom type from the menu.
  bool SelectionHasPointProperty() const;

 private:
  void AddPropertyCurves(const CTreeItemData& row, Marlo2SDK::IMarloKeyframes* keyframes);
  void AddRealNumberCurve(const CTreeItemData& row, Marlo2SDK::IMarloKeyframes* keyframes);
  void AddPointCurves(const CTreeItemData& row, Marlo2SDK::IMarloKeyframes* keyframes);
  void AddSphericalCurves(const CTreeItemData& row, Marlo2SDK::IMarloKeyframes* keyframes);
  void AddConstraintCurve(const CTreeItemData& row, Marlo2SDK::IMarloKeyframes* keyframes,
                          Marlo2SDK::IMarloConstraints* constraints);
  // A new curve of the colour and name, with a copy of the row as its record.
  ZVKQvCurveCtrl::CCurve* NewCurve(const CTreeItemData& row, const CQvVukColor& color,
                                   const CZVKString& name);

  // The tick the key may take: its own new tick, or its old one while
  // another keyframe at the new tick holds a parameter of the same kind.
  bool WritePropertyKey(ZVKQvCurveCtrl::CCurvePoint* key, int oldTick, int& newTick,
                        const CTreeItemData& record, Marlo2SDK::IMarloKeyframes* keyframes);
  bool WriteConstraintKey(ZVKQvCurveCtrl::CCurvePoint* key, int oldTick, int& newTick,
                          const CTreeItemData& record, Marlo2SDK::IMarloKeyframes* keyframes);

  // Prints the refusal of a tick beyond the last, once until the next settle.
  void ReportTickRefused();

  ZVKQvCurveCtrl::CGraph* m_graph;
  bool m_tickRefusalReported = false;
  CMarloIntPtrMap m_curveMap;  // ZVKUuidCrc of a curve id -> owned CTreeItemData
  XG_UuidList m_movedCurves;
  // Scratch of WriteCurveToKeyframes, kept so that drag steps allocate once.
  XG_SimpleArray<ZVKQvCurveCtrl::CCurvePoint*> m_writeOrder;
};
