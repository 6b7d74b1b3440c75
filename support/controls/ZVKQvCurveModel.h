#pragma once

// The curve graph's data: a graph (CGraph) holds curves (CCurve), a curve
// holds keys (CCurvePoint), and every key carries an incoming and an outgoing
// tangent handle (CTangentPoint); keys and handles share CBasePoint.
//
// Coordinates: world coordinates are doubles, x the function argument (ticks
// in the curve editor) and y the value. A key stores its world position; a
// handle stores its offset from its key. Pixels are client coordinates of the
// control's window; the graph maps between the two (the view block of CGraph).
//
// A curve keeps a Hermite interpolator built from its keys (Rebuild); the
// handles show the tangents the interpolator uses and, for the custom rule,
// set them. Every change is reported to the graph through its virtual
// notifications, which the window class CGraphCtrl and the owner's subclass
// override; CGraph itself needs no window and does nothing in them.
//
// Ownership: the graph owns its curves, a curve its keys, a key its two
// handles (held by value). Links between points (nextX, prevY, ...) are not
// owned. Removing a key tells the graph first (OnPointRemoving, then
// OnPointDeleted), so that nothing keeps pointing at it.
//
// Threads: the window's thread only. One process-wide counter marks the
// placing of handles from the interpolator; changes reported while it is
// raised are dropped, so placing handles never recurses into rebuilding.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "CZVKString.h"
#include "XG_2dPoint.h"
#include "XG_SimpleArray.h"

class CDC;
class CZVK_XMLNode;
class CZVKQv2dHermiteInterpolator;
class IZVKQvHermiteTangentGenerator;

namespace ZVKQvCurveCtrl {

class CBasePoint;
class CCurve;
class CCurvePoint;
class CGraph;
class CTangentPoint;

// Tangent rules of a handle. Stored by the owner's data and in the XML form
// (by name): never renumber, only add.
enum TangentRule : int {
  kTangentNone = 0,
  kTangentCardinal = 1,
  kTangentKochanekBartels = 2,
  kTangentLinear = 3,
  kTangentCustom = 4,
  kTangentStep = 5,
};

// Change codes passed to CCurve::OnPointChanged and on to CGraph::OnPointChanged.
enum ChangeCode : int {
  kChangeSelection = 0,  // sent by OnSelectionChanged straight to the graph
  kChangeMoved = 1,
  kChangeTension = 2,
  kChangeBias = 3,
  kChangeContinuity = 4,
  kChangeTangentType = 5,
  kChangeEaseIn = 6,
  kChangeEaseOut = 7,
  kChangeAutoEaseThreshold = 8,
  kChangeAutoEase = 9,
};

// Select operations.
enum SelectOp : int {
  kSelect = 0,
  kDeselect = 1,
  kToggle = 2,  // any other value keeps the present state
};

// Link axes.
enum LinkAxis : int { kAxisX = 0, kAxisY = 1 };

// A limit (CGraph's x and y limits) at this value means no limit on that side.
constexpr double kNoLimit = 1e20;

// Pixels a paint may write straight, besides drawing through the DC: the
// rows of a 32-bit top-down bitmap (0xAARRGGBB, kept opaque) selected into
// it, and the rectangle (client pixels) in which its clip lets every pixel
// through.
struct PaintPixels {
  std::uint32_t* bits = nullptr;  // pixel (x, y) at bits[y * stride + x]
  int stride = 0;                 // in pixels
  RECT clip{0, 0, 0, 0};
};

// How many threads a paint of long curves shares its work among, the
// painting thread counted: 0 (the default) one for each of the machine's
// processors, at most 8; 1 the painting thread alone. The pictures are the
// same whatever the number.
void SetPaintThreads(int count);

// Each of red, green and blue multiplied by the factor, truncated to 8 bits.
COLORREF BlendColor(COLORREF color, double factor);

// Links the points one after another on the axis (each point's previous and
// next link on it). False, and nothing changed, when any of them already has
// a next link on that axis. A point that ends another chain leaves it: the
// point before it there links to nothing next.
bool LinkPointsOnAxis(const XG_SimpleArray<CBasePoint*>& points, int axis);

// ---------------------------------------------------------------------------
// A key or a handle.
class CBasePoint {
 public:
  // Makes a new UUID; anchor at (x, y); tells the graph (OnContentChanged).
  CBasePoint(double x, double y, CCurve* curve);
  // Frees the link UUIDs; tells the graph (OnContentChanged).
  virtual ~CBasePoint();
  CBasePoint& operator=(const CBasePoint&) = delete;
  // Points come and go by the ten thousand with each rebuild of a long
  // curve: their blocks are the fixed-size allocator's, so that a rebuild
  // takes back the blocks the last one gave up instead of asking the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // ---- Selection
  // op kSelect, kDeselect or kToggle; any other keeps the state. A request to
  // select is refused when the point is not selectable. A real change stores
  // the state, puts the anchor at the point and calls OnSelectionChanged.
  virtual void Select(int op);
  // Applies the key's handle locks to the partner handle (handles only).
  virtual void OnMoved() {}
  // The outline of GetRect: 0xA0A0A0 while selected, else black.
  virtual void DrawFrame(CDC* dc);
  // Reports a move since StoreDragStart (stored coordinates compared within
  // 1e-10): the curve's OnPointChanged with kChangeMoved, then the graph's
  // OnPointMoved. A key reports itself, then its in and out handle.
  virtual void CommitMove();
  virtual bool IsSelectable() const;
  virtual bool IsDeletable() const;
  // The graph's OnContentChanged, its OnPointChanged with kChangeSelection,
  // and a redraw.
  virtual void OnSelectionChanged();
  virtual double GetWorldX() const = 0;
  virtual void SetWorldX(double x) = 0;
  virtual double GetWorldY() const = 0;
  virtual void SetWorldY(double y) = 0;
  virtual bool IsHandle() const = 0;
  virtual bool SnapsToGrid() const = 0;
  virtual bool IsKey() const = 0;
  // A new point equal in every field: the same UUID, curve and links, its own
  // copy of the link UUIDs; a cloned key's handles belong to the clone.
  virtual CBasePoint* Clone() const = 0;
  // Whether the client point lies in GetRect grown by the graph's hit
  // tolerance on each side.
  virtual bool HitTest(const POINT& client) const;
  // A square centred on the point's pixel: the graph's point half size when
  // selectable, else 85 % of it (integers).
  virtual void GetRect(RECT* rect) const;
  virtual void StoreDragStart();
  virtual void StoreAnchor() {}
  // Reads the properties (names ignoring case; unknown ones, and values that
  // are not finite numbers where numbers belong, are ignored). A key fails
  // when a handle child is missing or fails.
  virtual bool ReadXml(CZVK_XMLNode* node);
  virtual void WriteXml(CZVK_XMLNode* node) const;
  // Adjusts a target world position of a move by pixels: keys snap x to the
  // graph's snap step; handles snap their direction while Shift is held.
  virtual void ConstrainPosition(double xy[2]);
  virtual void MarkForMove();
  // Moves by pixels (from the anchor, which takes the unsnapped target, then
  // ConstrainPosition) or by world units (no constraint); then OnMoved.
  virtual void MoveBy(double dx, double dy, bool pixels);

  // ---- Plain operations
  bool IsSelected() const { return m_selected; }
  // The stored coordinates, without any notification (the curve's paint
  // hears of them; see CCurve::NotePointsChanged).
  void SetX(double x);
  void SetY(double y);
  CBasePoint* GetPrevLinkedPoint(int axis) const { return axis == kAxisX ? m_prevX : m_prevY; }
  CBasePoint* GetNextLinkedPoint(int axis) const { return axis == kAxisX ? m_nextX : m_nextY; }
  void SetLinks(int axis, CBasePoint* prev, CBasePoint* next);
  // The four link UUIDs (prev-x, prev-y, next-x, next-y), made nil on the
  // first call.
  UUID* LinkUuids();
  // Whether a point linked before or after this one on the axis is selected.
  bool HasSelectedLink(int axis) const;
  // Moves once per step (only while movePending is set), then passes the
  // move along the links to points that are not selected.
  void PropagateMove(double dx, double dy, bool pixels);
  CCurve* GetCurve() const { return m_curve; }
  // The curve's graph, or null.
  CGraph* GetGraph() const;

  // Indices into LinkUuids().
  enum LinkSlot : int { kLinkPrevX = 0, kLinkPrevY = 1, kLinkNextX = 2, kLinkNextY = 3 };

  // ---- Fields
  UUID m_uuid;
  double m_x;  // key: world position; handle: offset from its key
  double m_y;
  std::int64_t m_tag = 0;  // the owner's; never read here, copied with the point
  bool m_selected = false;
  bool m_movePending = false;
  // Reached through links from a moving point while a drag step finds the
  // curves it can move; false between steps.
  bool m_stepReached = false;
  CBasePoint* m_nextX = nullptr;  // links, not owned; made with SetLinks
  CBasePoint* m_nextY = nullptr;
  CBasePoint* m_prevX = nullptr;
  CBasePoint* m_prevY = nullptr;
  double m_anchorX;  // world; where pixel moves are measured from
  double m_anchorY;
  double m_dragStartX;  // stored coordinates at the start of the move step
  double m_dragStartY;
  UUID* m_linkUuids = nullptr;  // owned, four entries, made on first need
  CCurve* m_curve;              // not owned

 protected:
  CBasePoint(const CBasePoint& other);
};

// ---------------------------------------------------------------------------
// A tangent handle of a key. Its stored coordinates are its offset from the key.
class CTangentPoint : public CBasePoint {
 public:
  CTangentPoint(CCurvePoint* key, double x, double y, int rule);
  ~CTangentPoint() override = default;

  // Handle locks: when this handle and its partner are both custom, the
  // partner follows the key's magnitude and rotation locks (written directly,
  // without notification).
  void OnMoved() override;
  // Custom rule, editable curve, not a hidden end handle.
  bool IsSelectable() const override;
  bool IsDeletable() const override { return false; }
  double GetWorldX() const override;
  void SetWorldX(double x) override;
  double GetWorldY() const override;
  void SetWorldY(double y) override;
  bool IsHandle() const override { return true; }
  bool SnapsToGrid() const override { return false; }
  bool IsKey() const override { return false; }
  CTangentPoint* Clone() const override;
  // Never for a hidden end handle.
  bool HitTest(const POINT& client) const override;
  bool ReadXml(CZVK_XMLNode* node) override;
  void WriteXml(CZVK_XMLNode* node) const override;
  // While Shift is held the direction from the key snaps to the graph's
  // angle step, the length kept.
  void ConstrainPosition(double xy[2]) override;
  // Nothing for a hidden end handle, or outside the plot; selected colour,
  // else the handle colour (grey on a curve that is not editable); framed
  // when selectable.
  virtual void Draw(CDC* dc);

  double GetTension() const { return m_tension; }
  double GetBias() const { return m_bias; }
  double GetContinuity() const { return m_continuity; }
  int GetTangentType() const { return m_tangentType; }
  CCurvePoint* GetKey() const { return m_key; }
  // The key's other handle.
  CTangentPoint* GetPartner() const;
  bool IsInHandle() const;
  // The in handle of the curve's first key or the out handle of its last:
  // never drawn, hit, selected or joined by a handle line.
  bool IsHiddenEndHandle() const;
  // The generator of the rule (the caller owns it); null for the rules none
  // and custom, for which the curve makes a custom generator from the offset.
  IZVKQvHermiteTangentGenerator* CreateTangentGenerator() const;
  // Setters report a real change (NaN counts as a change) with their code.
  void SetTension(double value);        // kChangeTension
  void SetBias(double value);           // kChangeBias
  void SetContinuity(double value);     // kChangeContinuity
  // Leaving the custom rule deselects this handle and selects its key;
  // measures the key's handles; kChangeTangentType.
  void SetTangentType(int rule);

  CCurvePoint* m_key;
  int m_tangentType;
  double m_tension = 0.2;
  double m_bias = 1.0;
  double m_continuity = 0.5;

 protected:
  friend class CCurvePoint;
  CTangentPoint(const CTangentPoint& other, CCurvePoint* key);
};

// ---------------------------------------------------------------------------
// A key: a world position with its two handles.
class CCurvePoint : public CBasePoint {
 public:
  // Handles at offsets (-0.07, 0) and (+0.07, 0) with the rule; ends with
  // MeasureHandles (length ratio 1, locked angle pi).
  CCurvePoint(double x, double y, int rule, CCurve* curve);
  // Destroys both handles, then the base.
  ~CCurvePoint() override;

  // Reports itself, then its in handle, then its out handle.
  void CommitMove() override;
  double GetWorldX() const override { return m_x; }
  void SetWorldX(double x) override;
  double GetWorldY() const override { return m_y; }
  void SetWorldY(double y) override;
  bool IsHandle() const override { return false; }
  bool SnapsToGrid() const override { return true; }
  bool IsKey() const override { return true; }
  CCurvePoint* Clone() const override;
  // Its own, then both handles.
  void StoreDragStart() override;
  void StoreAnchor() override;
  bool ReadXml(CZVK_XMLNode* node) override;
  void WriteXml(CZVK_XMLNode* node) const override;
  // Its own, then both handles.
  void MarkForMove() override;
  // dy is dropped on a curve with lockY.
  void MoveBy(double dx, double dy, bool pixels) override;
  // Fills the square (selected, key, or grey on a curve that is not
  // editable) and frames it on an editable curve when it meets the plot;
  // then the handles; then the caption.
  virtual void Draw(CDC* dc);

  // Select with op on the key, and on both handles with op when
  // applyToHandles, else kDeselect.
  void SelectWithHandles(int op, bool applyToHandles);
  // lengthRatio |out| / |in| and lockedAngle between the handles; nothing
  // while the in handle is shorter than 1e-10.
  void MeasureHandles();
  // The caption above the key's square r (only while it is its curve's one
  // selected key), kept inside the plot.
  void DrawCaption(CDC* dc, const RECT& r);
  // The caption text for the key at (x, y): the curve's handler's, else "(x, y)".
  CZVKString CaptionText(double x, double y) const;
  bool GetLockMagnitude() const { return m_lockMagnitude; }
  bool GetLockRotation() const { return m_lockRotation; }
  // Turning a lock on measures the handles; no notification.
  void SetLockMagnitude(bool on);
  void SetLockRotation(bool on);
  int GetKeyIndex() const { return m_keyIndex; }
  void SetKeyIndex(int index) { m_keyIndex = index; }
  double GetEaseIn() const { return m_easeIn; }
  double GetEaseOut() const { return m_easeOut; }
  double GetAutoEaseThreshold() const { return m_autoEaseThreshold; }
  bool GetAutoEase() const { return m_autoEase; }
  void SetEaseIn(double value);               // kChangeEaseIn
  void SetEaseOut(double value);              // kChangeEaseOut
  void SetAutoEaseThreshold(double value);    // kChangeAutoEaseThreshold
  void SetAutoEase(bool on);                  // kChangeAutoEase

  double m_lockedAngle = 0.0;
  double m_lengthRatio = 1.0;
  bool m_lockMagnitude = true;
  bool m_lockRotation = true;
  CTangentPoint m_inHandle;
  CTangentPoint m_outHandle;
  int m_keyIndex = 0;  // valid between two rebuilds of the curve
  double m_easeIn = 0.0;
  double m_easeOut = 0.0;
  double m_autoEaseThreshold = 0.1;
  bool m_autoEase = false;

 protected:
  CCurvePoint(const CCurvePoint& other);
};

// ---------------------------------------------------------------------------
// A function curve y(x): its keys in insertion order and the interpolator
// built from them.
class CCurve {
 public:
  // Writes the caption of a key; the curve owns its handler.
  class IPointCaptionHandler {
   public:
    virtual ~IPointCaptionHandler() = default;
    virtual void GetCaption(double x, double y, CZVKString& text) = 0;
  };

  // Made by CGraph::AddCurve. Tells the graph (OnContentChanged).
  explicit CCurve(CGraph* graph);
  // Tells the graph, removes every key with RemovePoint, deletes the
  // interpolator and the caption handler.
  ~CCurve();
  CCurve(const CCurve&) = delete;
  CCurve& operator=(const CCurve&) = delete;

  // ---- Keys
  // Bulk changes: Rebuild does nothing while an update is open; the last
  // EndUpdate rebuilds once and calls the graph's OnCurvesChanged.
  void BeginUpdate();
  void EndUpdate();
  // A new key with both handles of the rule, appended and rebuilt; the
  // graph's OnPointsAddedOrDeleted with 0. Null on a curve that is not editable.
  CCurvePoint* AddPoint(double x, double y, int rule);
  // Removes the selected deletable keys; when any went, rebuilds and calls
  // the graph's OnPointsAddedOrDeleted with 1.
  void DeleteSelectedPoints();
  // Takes the key out of the curve and deletes it: the graph's
  // OnPointRemoving and OnPointDeleted first. The caller rebuilds.
  void RemovePoint(CCurvePoint* key);
  // Null outside 0 .. count - 1.
  CCurvePoint* GetPoint(int index) const;
  int PointCount() const { return m_keys.Count(); }
  // The keys with the smallest and largest world x (ties: the earlier key),
  // cached until AddPoint, RemovePoint or ResetAnchors.
  CCurvePoint* FirstPoint();
  CCurvePoint* LastPoint();

  // ---- Attributes
  const UUID& GetId() const { return m_id; }
  const wchar_t* GetName() const { return m_name.AsWide(); }
  void SetName(const wchar_t* name);
  void SetColor(COLORREF color);
  // The colour, faded towards grey (c + (128 - c) * 0.7) when not editable.
  COLORREF GetDisplayColor() const;
  void SetLockY(bool on) { m_lockY = on; }
  bool GetLockY() const { return m_lockY; }
  bool IsEditable() const { return m_editable; }
  // Turning it off deselects every key and handle first; redraws.
  void SetEditable(bool on);
  // Deletes the previous handler.
  void SetPointCaptionHandler(IPointCaptionHandler* handler);
  IPointCaptionHandler* GetPointCaptionHandler() const { return m_captionHandler; }
  CGraph* GetGraph() const { return m_graph; }

  // ---- Interpolator
  // Builds the interpolator from the keys (key i at x + i * 1e-8, so equal x
  // stay apart in array order) and places the handles from its tangents.
  // None with fewer than two keys; nothing while an update is open. The x
  // domain is the graph's x limits in x fit mode 1, else the keys' extent.
  // A curve whose keys, handles and settings are those of its last build
  // keeps that build. The interpolator is filled again from the curve's
  // last one, else from one its graph kept from a removed curve: a rebuild
  // of every curve then asks the heap for none of their room again.
  void Rebuild();
  // Every handle at the tangent the interpolator uses for it, except those
  // of the rules none and custom: their offsets are the tangents the curve
  // is built from (divided by the graph's tangent scale), and stay as set.
  void UpdateHandlesFromInterpolator();
  CZVKQv2dHermiteInterpolator* GetInterpolator() const { return m_interpolator; }

  // ---- Notifications
  // Rebuild; for kChangeMoved the graph's pointsMoved; the graph's
  // OnPointChanged; redraw. Dropped while handles are being placed.
  void OnPointChanged(CBasePoint* point, int code);
  // The graph's OnRedraw without pumping.
  void Redraw();

  // ---- Selection and moves
  void DeselectAll();
  // Selected keys, and selected handles when asked.
  int CountSelected(bool withHandles) const;
  // StoreAnchor on every key; clears the first/last cache.
  void ResetAnchors();
  void MarkAllForMove();
  void StoreDragStartAll();
  // Every point that moved in this step reports, in key order (a key, its in
  // handle, its out handle): the curve rebuilds once, then for each moved
  // point the graph hears OnPointChanged (kChangeMoved) and OnPointMoved.
  void CommitMoveAll();
  // Widens the bounds by the keys (with onlyMoving only those selected or
  // with a selected link), and by the handles' x or y when asked.
  void GrowExtent(bool onlyMoving, double& xMin, double& xMax, double& yMin, double& yMax,
                  bool xWithHandles, bool yWithHandles) const;
  // Appends what a drag step moves besides the drag point (which DragStep
  // lists first): every other selected key, and the selected handles of keys
  // that are not selected.
  void CollectMovingPoints(CBasePoint* dragPoint, XG_SimpleArray<CBasePoint*>& points) const;

  // ---- Hit tests (editable curves only)
  // The keys from the last to the first; a key, then its custom handles.
  CBasePoint* HitTest(const POINT& client) const;
  // Keys whose square meets the rectangle get SelectWithHandles (op, handles
  // excluded); handles whose square meets it get Select (op).
  void SelectInRect(const RECT& rect, int op);

  // ---- Drawing (the control's painting)
  // The line, the handle lines, then the key and handle squares (with a
  // selected key's caption) as drawing every key in order would show them.
  // With pixels the squares are written into them, else drawn through dc.
  void Draw(CDC* dc, const PaintPixels* pixels = nullptr);
  // Draw in two halves, so that a paint can lay many long curves on several
  // threads at once. LayPaint reads the curve and the graph and writes only
  // the parts of the work asked for (kPaintLine, kPaintKeys) and, for the
  // keys, the curve's caches of them: any thread, while nothing changes
  // them, and the two parts of one curve may be laid at once. With
  // kPaintAhead and pixels it also finds the lines' pixels, else PutPaint
  // draws the lines through the DC. PutPaint draws what was laid (the
  // painting thread, curves in drawing order). corner: the plot's corner as
  // the graph's ExtendsLastValue gave it, null when it said no.
  struct PaintWork;
  enum : int { kPaintLine = 1, kPaintKeys = 2, kPaintAhead = 4 };
  void LayPaint(PaintWork& work, int parts, const PaintPixels* pixels, const POINT* corner);
  void PutPaint(CDC* dc, const PaintPixels* pixels, PaintWork& work);
  // The paint reads the keys' positions, handle offsets, custom rules and
  // selection from a compact copy kept beside the keys (a long curve's key
  // objects lie far apart in memory). The model's own changes and every
  // rebuild that finds changed keys renew it; code that writes those fields
  // of a key directly calls this (or Rebuild) before the next paint.
  void NotePointsChanged() {
    m_placesCurrent = false;
    m_buildStale = true;
  }
  // Rebuild, unless nothing the last build read can have changed since: no
  // change was heard of (the model's setters, moves, selection, keys added
  // or removed, NotePointsChanged) and the graph's x fit mode, x limits and
  // tangent scale are as they were. A drag step rebuilds every curve so,
  // which spares the unchanged ones the walk over all their keys.
  void RebuildIfChanged();

  // ---- Fields
  CGraph* m_graph;                                // not owned
  CZVKQv2dHermiteInterpolator* m_interpolator = nullptr;  // owned
  IPointCaptionHandler* m_captionHandler = nullptr;       // owned
  XG_SimpleArray<CCurvePoint*> m_keys;            // owned, insertion order
  UUID m_id;
  COLORREF m_color = 0x804000;
  CZVKString m_name;
  double m_penWidth = 1.0;
  int m_updateCount = 0;
  CCurvePoint* m_firstKey = nullptr;  // cache; null means not computed
  CCurvePoint* m_lastKey = nullptr;
  bool m_lockY = false;
  bool m_editable = true;

 private:
  friend class CBasePoint;
  friend class CCurvePoint;
  friend class CGraph;

  // A move found by CommitMoveAll, reported once the curve is rebuilt.
  struct MoveReport {
    CBasePoint* point;
    double oldX;
    double oldY;
    int mask;
  };

  // Called by CBasePoint::CommitMove: reports at once, or notes the move
  // while CommitMoveAll collects.
  void ReportMove(CBasePoint* point, double oldX, double oldY, int mask);
  void FindEnds();
  // CountSelected (false) and CountSelected (true), kept until a point's
  // selection changes or keys come or go: every selected key's caption asks
  // for the first while painting, every drag step for the second.
  int SelectedKeyCount() const;
  int SelectedPointCount() const;
  // Whether the curve holds the drag point or a selected point: the points a
  // drag step moves by themselves.
  bool HoldsMovingPoint(const CBasePoint* dragPoint) const;
  // Whether a drag step can move any point of this curve: it holds a moving
  // point, or links lead to one of its points from one (m_stepReached).
  bool TakesPartInStep(const CBasePoint* dragPoint) const;
  // MarkAllForMove, StoreDragStartAll and CollectMovingPoints in one walk.
  void PrepareStep(CBasePoint* dragPoint, XG_SimpleArray<CBasePoint*>& points);
  // Joins the point's linked neighbours to each other, so that no link
  // points at it once it is gone.
  static void Unlink(CBasePoint* point);
  // Drops the interpolator (GetInterpolator gives null), keeping it as the spare.
  void DropInterpolator();
  // A hash of everything Rebuild reads and gives: the keys in order with
  // their values, indices and handles (placed ones included), the graph's x
  // fit mode, x limits and tangent scale.
  std::uint64_t BuildFingerprint() const;
  // Widens [lo, hi] (client x) to the columns a drag step changes on this
  // curve: the moved keys' squares, handles and captions where they were and
  // are, and the segments their tangents reach, built as they are now (drawn
  // by the step's first paint) or rebuilt (by the next). False when the
  // change cannot be bounded so (near the curve's ends, no built curve).
  bool GrowStepBand(bool rebuilt, double& lo, double& hi);

  // A key as the paint reads it: its position, its handles' offsets, and
  // kPlace... flags.
  struct KeyPlace {
    CCurvePoint* key;
    double x, y;
    double inX, inY;
    double outX, outY;
    unsigned flags;
  };
  enum : unsigned {
    kPlaceSelected = 1,
    kPlaceInSelected = 2,
    kPlaceOutSelected = 4,
    kPlaceInCustom = 8,
    kPlaceOutCustom = 16,
  };
  // The places of the keys in key order, renewed when they are not current;
  // with whether the keys' x never falls from one key to the next, and how
  // far (world x) the handles reach before and after their keys.
  const std::vector<KeyPlace>& Places();

  std::vector<KeyPlace> m_places;
  bool m_placesCurrent = false;
  bool m_placesSorted = false;
  double m_placesReachBefore = 0.0;
  double m_placesReachAfter = 0.0;
  bool m_collectingMoves = false;
  std::vector<MoveReport> m_moves;  // kept between steps, so a drag step allocates nothing
  mutable int m_selectedKeys = -1;  // -1: not counted
  mutable int m_selectedPoints = -1;
  // A point of this curve was reached through links from a moving point
  // while a drag step finds its curves; false between steps.
  bool m_stepReached = false;
  // The interpolator last dropped, kept for the next Rebuild to fill again:
  // a long curve then rebuilds without giving its room back and asking anew.
  CZVKQv2dHermiteInterpolator* m_spareInterpolator = nullptr;  // owned
  std::uint64_t m_builtFrom = 0;  // BuildFingerprint of the interpolator as it stands
  // A change was heard of since the last Rebuild that did not return early.
  bool m_buildStale = true;
  // The graph's settings as the last such Rebuild read them.
  int m_builtFitMode = -1;
  double m_builtLower = 0.0;
  double m_builtUpper = 0.0;
  double m_builtScale = 0.0;
  bool BuiltSettingsDiffer() const;
  void NoteBuiltSettings();
  // LayPaint's two parts.
  void LayLine(PaintWork& work, const RECT& plot, const PaintPixels* pixels, const POINT* corner);
  void LayKeys(PaintWork& work, const RECT& plot, const PaintPixels* pixels);
};

// ---------------------------------------------------------------------------
// The graph: curves, colours, point metrics, the view and the interaction
// state. A plain class; CGraphCtrl (bases CWnd, then CGraph) adds the window.
class CGraph {
 public:
  // Sets every field, scale 1 and 1, origin 0 and 0, range start 0, and asks
  // for a redraw.
  CGraph();
  CGraph(const CGraph&) = delete;
  CGraph& operator=(const CGraph&) = delete;

  // ---- Virtual operations (in this order); CGraph does what each says.
  // Deletes every curve.
  virtual ~CGraph();
  virtual void OnRedraw(bool /*pumpMessages*/) {}
  // A redraw of the plot's columns from client x lo to hi only (none when lo
  // > hi); the whole plot unless a window says otherwise.
  virtual void OnRedrawColumns(double /*lo*/, double /*hi*/, bool pumpMessages) {
    OnRedraw(pumpMessages);
  }
  // The width in pixels of the key's caption text at (x, y); -1 when it
  // cannot be measured.
  virtual int MeasureCaption(const CCurvePoint* /*key*/, double /*x*/, double /*y*/) const {
    return -1;
  }
  virtual void OnCurvesChanged() {}
  virtual void OnBeginViewChange() {}
  virtual void OnRangeChanged() {}
  virtual void OnEndViewChange() {}
  virtual void OnPointChanged(CBasePoint* /*point*/, int /*code*/) {}
  virtual void OnPointDeleted(CBasePoint* /*point*/) {}
  // old x and y: the stored coordinates at the start of the step; mask bit 0
  // x changed, bit 1 y changed.
  virtual void OnPointMoved(CBasePoint* /*point*/, double /*oldX*/, double /*oldY*/, int /*mask*/) {}
  // what 0: a key was added; 1: keys were deleted.
  virtual void OnPointsAddedOrDeleted(CCurve* /*curve*/, int /*what*/) {}
  // Whether a curve line continues flat from its last sample to the plot's
  // right edge (given the plot's right-bottom corner, which it may change).
  virtual bool ExtendsLastValue(POINT* /*plotRightBottom*/) { return true; }
  virtual void OnContentChanged() {}
  virtual int GetLegendHeight() const { return 0; }
  // Leaves the rectangle as it is.
  virtual void GetPlotRect(RECT* /*rect*/) const {}
  // The point being dragged with the left button; none here.
  virtual CBasePoint* GetDragPoint() const { return nullptr; }
  // The world x of both client x positions become the range; when that
  // changed it: BeginViewChange, OnRangeChanged, EndViewChange, true.
  virtual bool SetRangeFromPixels(int x1, int x2);
  virtual bool HasWindow() const { return false; }
  // A key (with its handles) is about to leave its curve, ahead of
  // OnPointDeleted: a window that holds the key or one of its handles as its
  // drag point lets go of it here. Nothing in CGraph.
  virtual void OnPointRemoving(CCurvePoint* /*key*/) {}

  // ---- Content
  // A new curve owned by the graph, appended.
  CCurve* AddCurve();
  // Null outside the array.
  CCurve* GetCurve(int index) const;
  int CurveCount() const { return m_curves.Count(); }
  // The first curve with the id, or null.
  CCurve* FindCurve(const UUID& id) const;
  // Deletes every curve and redraws. The keys go without unlinking one by
  // one (every point a link could lead to goes with them); the curves'
  // interpolators are kept for the curves made next (see CCurve::Rebuild).
  void RemoveAllCurves();
  void DeselectAll();
  int CountSelected(bool withHandles) const;
  void ResetAnchors();
  // DeleteSelectedPoints on every curve.
  void DeleteSelected();

  // ---- Hit tests and drag steps
  // The curves from the last to the first; the first hit is appended.
  bool HitTestAll(const POINT& client, XG_SimpleArray<CBasePoint*>& hits) const;
  // SelectInRect on every curve.
  void SelectInRect(const RECT& rect, int op);
  // One step of a point drag by (dx, dy) pixels: every moving point moves
  // once (snapping, handle locks, links), the moved keys are pushed back
  // inside the limits, the graph redraws with pumping and every moved point
  // reports (each curve rebuilt once). Only the curves that hold a moving
  // point, or that links lead to from one, are walked.
  void DragStep(int dx, int dy);
  void SetZoomMode(bool on) { m_zoomMode = on; }
  bool IsZoomMode() const { return m_zoomMode; }

  // ---- Model settings
  // Stores a different value and returns the old one.
  double SetSnapX(double step);
  double GetSnapX() const { return m_snapX; }
  double GetTangentScale() const { return m_tangentScale; }
  double GetAngleStep() const { return m_angleStep; }
  int GetHitTolerance() const { return m_hitTolerance; }
  int GetPointHalfSize() const { return m_pointHalfSize; }
  COLORREF GetCaptionColor() const { return m_captionColor; }
  COLORREF GetKeyColor() const { return m_keyColor; }
  COLORREF GetHandleColor() const { return m_handleColor; }
  COLORREF GetSelectedPointColor() const { return m_selectedColor; }

  // View
  // ---- Transforms (L, T, R, B: the inner rectangle)
  XG_2dPoint ClientToWorld(double px, double py) const;
  XG_2dPoint WorldToClient(double x, double y) const;
  // WorldToClient rounded half away from zero.
  POINT WorldToPixel(double x, double y) const;
  // WorldToClient and WorldToPixel for many points: the view as it stands,
  // read once, giving the same values bit for bit.
  class PixelMapping {
   public:
    XG_2dPoint ToClient(double x, double y) const {
      return XG_2dPoint((x - m_viewX) * m_scaleX * m_width + m_left,
                        m_bottom - (y - m_viewY) * m_scaleY * m_height);
    }
    POINT ToPixel(double x, double y) const {
      const XG_2dPoint c = ToClient(x, y);
      return POINT{HalfAwayFromZero(c.x), HalfAwayFromZero(c.y)};
    }
    static LONG HalfAwayFromZero(double v) { return static_cast<LONG>(v < 0 ? v - 0.5 : v + 0.5); }

   private:
    friend class CGraph;
    double m_viewX, m_viewY, m_scaleX, m_scaleY, m_width, m_height, m_left, m_bottom;
  };
  PixelMapping GetPixelMapping() const;

  // ---- Margins and rectangles
  // (left, top, right, the larger of bottom and GetLegendHeight).
  RECT GetMargins() const;
  void SetMargins(int left, int top, int right, int bottom);
  // The plot rectangle less the margins; all zero when it would be inverted.
  RECT GetInnerRect() const;

  // ---- View changes
  void SetViewOrigin(double x, double y);
  void ZoomAt(double factorX, double factorY, const POINT& client);
  void ZoomToWorldRect(const XG_2dPoint& p1, const XG_2dPoint& p2);
  void ZoomToPixelRect(const RECT& rect);
  bool ZoomExtents();
  // axes: bit 0 x, bit 1 y.
  void FitView(bool animate, int axes);
  void FitViewKeepRange(bool animate, int axes);
  void SetXFitMode(int mode);
  int GetXFitMode() const { return m_xFitMode; }
  void SetXLimits(double lower, double upper);
  void GetXLimits(double& lower, double& upper) const {
    lower = m_xLower;
    upper = m_xUpper;
  }
  void SetYLimits(double lower, double upper);

  // ---- Range and position
  bool SetRange(double start, double end);
  void SetRangeStart(double x);
  void SetRangeEnd(double x);
  void GetRangePixels(int& x1, int& x2) const;
  void SetCurrentPosition(double x);
  RECT GetPositionCursorRect() const;
  void ShowPositionCursor(bool show);
  void ShowAxisLabels(bool show);
  void SetFixedGrid(bool on);
  // Sets pointsMoved and redraws.
  void SetPointsMoved();
  void BeginViewChange();
  void EndViewChange();
  // The shared automatic grid step (axis 0 x, 1 y): its pixel distance
  // brought within 7 .. 36 by factors 2, 5, 2 in turn, starting from where
  // the last call left it. A view that cannot reach that (an empty plot)
  // leaves the step as it was.
  double AutoGridStep(int axis);

  // ---- Axis numbers
  // v rounded half away from zero to tenths: the value a number label shows.
  static double RoundToTenth(double v);
  // The mean of background and face, channel by channel: the shade beyond
  // the limits.
  COLORREF GetLimitShade() const;
  // How the number at v is drawn along the x axis (horizontal) or the y axis:
  // "%g" of RoundToTenth (v); bold for a whole multiple of 100; outside the
  // axis's limits grey and transparent, else whole numbers in the whole
  // colour and others in the fraction colour, opaque.
  struct AxisLabel {
    CZVKString text;
    COLORREF color = 0;
    bool bold = false;
    bool opaque = true;
  };
  AxisLabel GetAxisLabel(double v, bool horizontal) const;

 protected:
  // ---- View fields
  int m_xFitMode = 1;  // FitView's x extent: 0 the keys, 1 the x limits, 2 the range
  int m_marginLeft = 20;
  int m_marginTop = 20;
  int m_marginRight = 20;
  int m_marginBottom = 20;
  double m_viewX = 0.0;  // world at the inner rectangle's left and bottom edges
  double m_viewY = 0.0;
  double m_scaleX = 1.0;  // reciprocal of the world width and height shown
  double m_scaleY = 1.0;
  double m_xLower = 0.0;  // kNoLimit: none on that side
  double m_yLower = 0.0;
  double m_xUpper = 1.0;
  double m_yUpper = 1.0;
  double m_rangeStart = 0.0;
  double m_rangeEnd = 1.0;
  double m_currentPosition = 0.0;
  double m_coarseGridX = 10.0;
  double m_coarseGridY = 10.0;
  double m_middleGridX = 1.0;
  double m_middleGridY = 1.0;
  double m_fineGridX = 0.1;
  double m_fineGridY = 0.1;
  int m_positionGrabOffset = 0;
  int m_fitAnimationDelay = 5;
  int m_fitAnimationSteps = 10;
  int m_viewChangeDepth = 0;
  int m_listHeaderHeight = 0;
  bool m_panMoved = false;
  bool m_dragBeginPending = false;
  bool m_leftDragActive = false;
  bool m_panActive = false;
  bool m_showPositionCursor = false;
  bool m_showAxisLabels = false;
  bool m_positionDragArmed = false;
  bool m_positionDragStarted = false;
  bool m_fixedGrid = false;
  // End of the view block.

  // ---- Model fields
  XG_SimpleArray<CCurve*> m_curves;  // owned; drawing and hit testing follow this order
  COLORREF m_backgroundColor;
  COLORREF m_faceColor;
  COLORREF m_captionColor = 0x804040;
  COLORREF m_keyColor = 0x50DCDC;
  COLORREF m_selectedColor = 0x00FF00;
  COLORREF m_handleColor = 0x6E506E;
  COLORREF m_wholeLabelColor = 0xFF7850;
  COLORREF m_fractionLabelColor;
  double m_tangentScale = 1.0;  // handle offset = interpolator tangent * this
  double m_snapX = 0.0;         // 0: keys do not snap
  double m_angleStep = 0.7853981633974483;
  int m_hitTolerance = 3;
  int m_pointHalfSize = 2;
  bool m_pointsMoved = false;
  bool m_zoomMode = false;

 private:
  friend class CCurve;
  // Set while RemoveAllCurves deletes the curves: their keys skip unlinking.
  bool m_removingAll = false;
  // Interpolators of removed curves, emptied, for the next curves' builds;
  // owned, at most kMostSpareInterpolators.
  static constexpr std::size_t kMostSpareInterpolators = 256;
  std::vector<CZVKQv2dHermiteInterpolator*> m_spareInterpolators;
  // Drag steps reuse these, so a step allocates nothing: the points that
  // move, and the curves that take part.
  XG_SimpleArray<CBasePoint*> m_moving;
  XG_SimpleArray<CCurve*> m_stepCurves;
  // The points reached through links from the moving points, in the order
  // found; their m_stepReached (and their curves') is cleared after use.
  XG_SimpleArray<CBasePoint*> m_stepReach;
  // Follows the links from every moving point (m_moving, and the selected
  // handles of the keys in it) and flags each point reached, and its curve.
  void ReachLinkedPoints();
  void ClearReachedPoints();
  // The columns (client x) a drag step changes, while the step runs.
  bool m_stepBandOn = false;
  bool m_stepBandWhole = false;
  double m_stepBandLo = 0.0;
  double m_stepBandHi = 0.0;

 public:
  // During a drag step: redraws the columns the step changes; else the plot.
  void RedrawStep(bool pumpMessages);
  // During a drag step: widens the step's columns by the curve's rebuilt
  // segments.
  void GrowStepBandRebuilt(CCurve* curve);
};

// ---------------------------------------------------------------------------
// View bodies that the model's moves, hit tests and the graph's table of
// virtual operations rely on.

inline RECT CGraph::GetMargins() const {
  const int legend = GetLegendHeight();
  return RECT{m_marginLeft, m_marginTop, m_marginRight,
              m_marginBottom > legend ? m_marginBottom : legend};
}

inline RECT CGraph::GetInnerRect() const {
  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  const RECT margins = GetMargins();
  RECT inner{plot.left + margins.left, plot.top + margins.top, plot.right - margins.right,
             plot.bottom - margins.bottom};
  if (inner.right < inner.left || inner.bottom < inner.top) inner = RECT{0, 0, 0, 0};
  return inner;
}

inline XG_2dPoint CGraph::ClientToWorld(double px, double py) const {
  const RECT r = GetInnerRect();
  return XG_2dPoint((px - r.left) / (r.right - r.left) / m_scaleX + m_viewX,
                    (r.bottom - py) / (r.bottom - r.top) / m_scaleY + m_viewY);
}

inline XG_2dPoint CGraph::WorldToClient(double x, double y) const {
  const RECT r = GetInnerRect();
  return XG_2dPoint((x - m_viewX) * m_scaleX * (r.right - r.left) + r.left,
                    r.bottom - (y - m_viewY) * m_scaleY * (r.bottom - r.top));
}

inline POINT CGraph::WorldToPixel(double x, double y) const {
  const XG_2dPoint c = WorldToClient(x, y);
  return POINT{PixelMapping::HalfAwayFromZero(c.x), PixelMapping::HalfAwayFromZero(c.y)};
}

inline CGraph::PixelMapping CGraph::GetPixelMapping() const {
  const RECT r = GetInnerRect();
  PixelMapping m;
  m.m_viewX = m_viewX;
  m.m_viewY = m_viewY;
  m.m_scaleX = m_scaleX;
  m.m_scaleY = m_scaleY;
  m.m_width = r.right - r.left;
  m.m_height = r.bottom - r.top;
  m.m_left = r.left;
  m.m_bottom = r.bottom;
  return m;
}

inline bool CGraph::SetRange(double start, double end) {
  const bool changed = start != m_rangeStart || end != m_rangeEnd;
  m_rangeStart = start;
  m_rangeEnd = end;
  return changed;
}

inline bool CGraph::SetRangeFromPixels(int x1, int x2) {
  if (!SetRange(ClientToWorld(x1, 0).x, ClientToWorld(x2, 0).x)) return false;
  BeginViewChange();
  OnRangeChanged();
  EndViewChange();
  return true;
}

inline void CGraph::BeginViewChange() {
  if (++m_viewChangeDepth == 1) OnBeginViewChange();
}

inline void CGraph::EndViewChange() {
  if (--m_viewChangeDepth == 0) OnEndViewChange();
}

inline void CGraph::SetPointsMoved() {
  m_pointsMoved = true;
  RedrawStep(false);
}

}  // namespace ZVKQvCurveCtrl
