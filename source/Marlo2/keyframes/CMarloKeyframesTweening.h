#pragma once

// The value of a property between keyframes. The keys of the property are
// compiled once into curves (flat arrays of ticks, values and segment
// coefficients) and kept with the keyframe list; each request checks that
// nothing they were compiled from has changed, and compiles them anew when
// something has. An answer is so always the answer of curves built for that
// request alone.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "CQvVukVariant.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQvHermiteCurveSegment.h"
#include "ZVKQvKeyFrameList.h"
#include "keyframes/CMarloKeyframeChanges.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"

class CMarloKeyframes;
class CZVK_XMLNode;

// The plateau threshold and coincidence tolerance of every key-frame list of
// 3-D points the core builds (positions, travel, shapes, cameras).
inline constexpr double kListPlateauThreshold = 1e-5;
inline constexpr double kListCoincidenceTolerance = 1e-7;

// Where the next answer of a compiled curve will read, as the last answer
// left it: a few spans of memory, kept beside the curve's entry so that a
// fetch-ahead reaches them without first waiting for the curve itself. A
// hint only: spans beyond kMost are dropped.
struct CMarloAheadSpans {
  static constexpr int kMost = 4;
  const void* at[kMost] = {};
  std::uint16_t bytes[kMost] = {};
  std::uint8_t count = 0;

  void Add(const void* address, std::size_t size) {
    if (count < kMost && size != 0) {
      at[count] = address;
      bytes[count++] = static_cast<std::uint16_t>(std::min<std::size_t>(size, UINT16_MAX));
    }
  }
  // Asks the memory for every line of the spans.
  void Fetch() const {
    for (int i = 0; i < count; ++i) {
      const char* first = static_cast<const char*>(at[i]);
      const char* last = first + bytes[i] - 1;
      for (const char* line = first; line < last; line += 64) ZVKQvHermite::FetchLine(line);
      ZVKQvHermite::FetchLine(last);
    }
  }
};

// A function curve built by CZVKQv2dHermiteInterpolator, kept as only the
// numbers its answers read. Most curves are kept compact, 32 bytes a point:
// its x and y and the y tangents of the segment that starts at it, where
// every segment's x(t) is the straight line between its points and its y
// cubic is the Hermite blend of its points' y and those tangents. Other
// curves keep the points' x and y and per segment its x at either end, the
// reciprocal of the x extent where x(t) is straight and the y cubic; the x
// cubic and its inverse only where x(t) is curved. Either way it answers
// exactly what the built curve's ValueAt answers, without its points, their
// tangent generators and its segments.
class CMarloFlatCurve {
 public:
  // The curve after the points were added to it in this order (their ids as
  // AddPoint answered, -1 for one that was refused, and their y). Builds the
  // curve; false, with nothing kept, where its points cannot be told apart
  // by x (which the search here relies on).
  bool Take(CZVKQv2dHermiteInterpolator& curve, const std::vector<int>& ids,
            const std::vector<double>& ys);
  double ValueAt(double x);
  // The steps of CZVKQv2dHermiteInterpolator's fetch-ahead hints.
  void FetchAheadCurve() const;
  void FetchAheadSegment() const;
  // A compact point: x, y, the y tangents at the start and the end of the
  // segment it starts.
  static constexpr int kCompactStride = 4;
  // ValueAt of a compact curve of `count` > 1 points at p, for an x that is
  // a number; `hint` is the segment the last answer found, moved to this
  // one's. For a compact curve's answers read elsewhere than from the curve.
  static double CompactValue(const double* p, int count, int& hint, double reciprocal, double x);
  // PointAt of the same points.
  static int CompactPointAt(const double* p, int count, int hint, double x);
  // The compact points, where the curve is compact.
  const double* CompactPoints() const { return m_compact ? m_points.data() : nullptr; }
  double Reciprocal() const { return m_reciprocal; }
  // Adds what the next answer near the last one reads.
  void AheadSpans(CMarloAheadSpans& spans) const;
  // The same, inline, for a curve that is not level: AheadSpans in place of
  // what `spans` held.
  void SetAheadSpans(CMarloAheadSpans& spans) const {
    const std::size_t hint = static_cast<std::size_t>(m_hint);
    if (m_compact) {
      // The segment's two points and the next segment's end (a fetch past
      // the last point asks for nothing that matters).
      spans.at[0] = m_points.data() + hint * kCompactStride;
      spans.bytes[0] = 3 * kCompactStride * sizeof(double);
      spans.count = 1;
      return;
    }
    spans.at[0] = m_points.data() + hint;
    spans.bytes[0] = 3 * sizeof(double);
    spans.at[1] = m_spans.data() + hint;
    spans.bytes[1] = 2 * sizeof(Span);
    spans.count = 2;
  }
  // The points, ascending by x (the domain's ends padded where no key lies
  // there).
  int PointCount() const { return m_count; }
  double PointX(int i) const { return m_points[static_cast<std::size_t>(i) * m_stride]; }
  double PointY(int i) const {
    return m_points[m_yOffset + static_cast<std::size_t>(i) * m_stride];
  }
  // The point at exactly x, or -1.
  int PointAt(double x) const;
  bool Compact() const { return m_compact; }
  bool Level() const { return m_level; }

 private:
  struct Span {
    double xa;
    double xb;
    double reciprocal;
    double y[4];
    int curved;  // the index in m_curved, or -1 for a straight x(t)
  };
  struct Curved {
    double x[4];
    ZVKQvHermite::XInverse inverse;
  };
  // Whether the segment of the built curve can be kept compact, from the
  // points (x, y) at its ends; its y tangents where it can.
  static bool CompactSegment(const CZVKQv2dHermiteCurveSegment& segment, double x0, double y0,
                             double x1, double y1, double& m0, double& m1);
  // Among points kStride numbers apart, the segment holding x when it is the
  // one the last search found or the next, as a timeline walked tick by tick
  // asks; else -1 (a NaN x included). Reads only those points: the curve's
  // first and last lie elsewhere in memory, and an x found here lies between
  // them.
  template <int kStride>
  static int NearSegmentOf(const double* p, int count, int hint, double x) {
    if (hint + 1 >= count) return -1;
    if (p[hint * kStride] <= x && x < p[(hint + 1) * kStride]) return hint;
    if (hint + 2 < count && p[(hint + 1) * kStride] <= x && x < p[(hint + 2) * kStride]) {
      return hint + 1;
    }
    return -1;
  }
  // The segment holding x, xs[0] <= x < the last x, by halving.
  template <int kStride>
  static int SearchSegmentOf(const double* p, int count, double x);
  // Compact: kCompactStride numbers a point; else x then y of the points.
  // What ValueAt reads first, side by side.
  std::vector<double> m_points;
  int m_count = 0;
  int m_hint = 0;
  bool m_compact = false;
  bool m_level = false;
  // Compact: the reciprocal of every segment's x extent where they all
  // share it, else 0.
  double m_reciprocal = 0.0;
  int m_stride = 1;
  int m_yOffset = 0;
  std::vector<Span> m_spans;
  std::vector<Curved> m_curved;
};

// A built ZVKQvKeyFrameList kept as only the numbers Evaluate3dPoint reads:
// the travel curve flat, the path's segments and the length of the path
// before each. It answers exactly what the list answers, without the keys,
// the points and their tangent generators.
class CMarloFlatPath {
 public:
  // Builds the list and takes what it answers from; false, with nothing
  // kept, where the list cannot be taken so (a path without a segment or
  // travel, or a travel curve that cannot be flattened).
  bool Take(ZVKQvKeyFrameList& list);
  // What list.Evaluate3dPoint(time) answers.
  XG_3dPoint PointAt(double time);
  // Adds what the next answer near the last one reads: the path's own
  // fields, its travel curve's segment and its own about the last answer.
  void AheadSpans(CMarloAheadSpans& spans) const;

 private:
  double m_startTime = 0.0;
  double m_endTime = 0.0;
  double m_totalLength = 0.0;
  CMarloFlatCurve m_travel;
  // The path's own segments and running lengths, answered as it answers.
  CZVKQvHermiteSegmentChain<3> m_segments;
};

// What an answer of the commonest tween reads: a number tweened along a
// compact flat curve whose keys all weigh the same. Kept in the tween's
// cache entry, so that such an answer reads the entry and the two points
// about the tick, not the tween. Valid while that tween lives.
struct CMarloQuickTween {
  const double* points = nullptr;
  double reciprocal = 0.0;
  double weighting = 0.0;
  int count = 0;
  // The segment the last answer found.
  int hint = 0;
  std::uint8_t type = 0;
  bool level = false;
  // Whether the keys' ticks and stored values are the points, all of one
  // weighting, so that whole ticks are answered here too.
  bool keysOnCurve = false;

  // What CMarloCompiledTween::Answer answers (true), or false where the
  // tween must answer (a whole tick, keysOnCurve false).
  bool Answer(double tick, CQvVukVariant& value, double& weighting);
  // Asks the memory for the points the next answer near the last one reads.
  void FetchAhead() const {
    if (level) return;
    const double* at = points + static_cast<std::size_t>(hint) * CMarloFlatCurve::kCompactStride;
    // The segment's two points and the next segment's end.
    ZVKQvHermite::FetchLine(at);
    ZVKQvHermite::FetchLine(at + 2 * CMarloFlatCurve::kCompactStride - 1);
    ZVKQvHermite::FetchLine(at + 3 * CMarloFlatCurve::kCompactStride - 1);
  }
};

// The curves of one property, built from its keys as the list's handles read
// them at one moment; answers for any tick what the list answers then.
class alignas(64) CMarloCompiledTween {
 public:
  // Reads every key that holds the property and builds its curves. Given
  // the curves they replace, a path keeps what it read of each key's
  // settings, and takes that again for a key whose settings element is the
  // one read before and still shows the same generation (elements compared
  // by address and generation, never read through).
  static std::unique_ptr<CMarloCompiledTween> Compile(
      CMarloKeyframes& list, const GUID& propertyId,
      const CMarloCompiledTween* previous = nullptr);
  ~CMarloCompiledTween();
  CMarloCompiledTween(const CMarloCompiledTween&) = delete;
  CMarloCompiledTween& operator=(const CMarloCompiledTween&) = delete;

  // The value and weighting at the tick; false (neither touched) where the
  // list has no value for the property there.
  bool Answer(double tick, CQvVukVariant& value, double& weighting);
  // The steps of CMarloTweenCache::FetchAhead for this tween: its own
  // fields; then its curve's and weighting's fields; then what the curve's
  // last search found.
  void FetchAhead() const;
  void FetchAheadCurves() const;
  void FetchAheadSegments() const;
  // What the next answer near the last one reads beyond the tween's own
  // fields, in place of what `spans` held. Inline for the common flat value
  // curve with a level weighting: a kept tween is asked tick after tick.
  void AheadSpans(CMarloAheadSpans& spans) const {
    if (m_aheadValueAlone) {
      m_value.SetAheadSpans(spans);
      return;
    }
    AllAheadSpans(spans);
  }
  // Fills `quick` where the tween is of the form it answers for.
  bool Quick(CMarloQuickTween& quick) const;
  // How many tweens were compiled in this process so far.
  static std::uint64_t Compilations();
  // Times are tweened through local dates, which hang on the time zone of the
  // moment: their curves serve one request only.
  bool Keepable() const { return m_kind != Kind::Time; }
  // Whether every key was read from a parameter held under the property's
  // id in a keyframe of the list's element (or from below it), so that the
  // curves hold while no such parameter changes, whatever else the keys
  // hold does. False where a kept handle reads an element of another id or
  // elsewhere.
  bool ReadsOnlyItsParameters() const { return m_readsOnlyItsParameters; }

 private:
  enum class Kind : std::uint8_t { None, Steps, Number, Path, Color, Spherical, Time };

  CMarloCompiledTween() = default;
  // Compile's curves, before ShareWithCurve.
  static std::unique_ptr<CMarloCompiledTween> Build(CMarloKeyframes& list, const GUID& propertyId,
                                                    const CMarloCompiledTween* previous);
  bool AnswerBetweenKeys(double tick, CQvVukVariant& value);
  void AllAheadSpans(CMarloAheadSpans& spans) const;
  // Drops what the value curve or one weighting already hold: the ticks
  // where they are the curve's points' x, the stored values where they are
  // its y, the weightings where every key has the same.
  void ShareWithCurve();
  // The key i's weighting and stored value; the key at exactly the tick, or -1.
  double Weighting(std::size_t i) const {
    return m_oneWeighting ? m_firstWeighting : m_weightings[i];
  }
  void StoredValue(std::size_t i, CQvVukVariant& value) const;
  int KeyAt(double tick) const;
  // Flattens the curve into `flat`, or keeps it as it is where it cannot be.
  void KeepCurve(std::unique_ptr<CZVKQv2dHermiteInterpolator> curve, const std::vector<int>& ids,
                 const std::vector<double>& ys, CMarloFlatCurve& flat,
                 std::unique_ptr<CZVKQv2dHermiteInterpolator>& whole);
  double ValueCurveAt(double x);
  XG_3dPoint PathPointAt(double x);
  double WeightingAt(double x);

  // What every answer reads comes first, so that it shares two cache lines.
  // How many keys hold the property or a constraint of its id (a key twice
  // when two records share its tick).
  int m_keyCount = 0;
  Kind m_kind = Kind::None;
  CQvVukVariant::Types m_type = CQvVukVariant::vtNull;
  // False where no value can be tweened between keys.
  bool m_tweened = false;
  // Whether every key with a parameter weighs the same (a level curve).
  bool m_levelWeighting = false;
  // Whether m_ticks are the value curve's points' x (and left empty), and
  // whether m_weightings keeps the one weighting of every key.
  bool m_ticksOnCurve = false;
  bool m_oneWeighting = false;
  // Whether the stored values are the value curve's y, as doubles (and
  // m_stored is left empty).
  bool m_storedOnCurve = false;
  bool m_stepsAreStored = false;
  // Whether what the next answer reads beyond the tween is the flat value
  // curve's alone.
  bool m_aheadValueAlone = false;
  bool m_readsOnlyItsParameters = true;
  // The first key's weighting (where they weigh the same, every key's).
  double m_firstWeighting = 0.0;
  // Paths and colours: what the list the points travel along answers from,
  // where it could be kept flat (else the list itself, further below).
  std::unique_ptr<CMarloFlatPath> m_flatPath;
  // The weighting where it could not be flattened (else m_weighting, below).
  std::unique_ptr<CZVKQv2dHermiteInterpolator> m_wholeWeighting;
  // Spheres: radius, polar angle, azimuth; times: days, hours; colours:
  // alpha; numbers: the value where it could not be flattened.
  std::unique_ptr<CZVKQv2dHermiteInterpolator> m_curves[3];
  // Numbers: the value, flat (or whole where it could not be flattened).
  CMarloFlatCurve m_value;

  // The keys among them that hold a parameter of the property, ascending by
  // tick: the tick and the weighting.
  std::vector<double> m_ticks;
  std::vector<double> m_weightings;
  // The values the keys hand out, in the order of m_ticks: where every one
  // is of one plain type (a number, vector, colour, UUID or time), as that
  // type's bytes, `words` 8-byte words a key; else as variants.
  struct KeyValues {
    void Keep(const std::vector<CQvVukVariant>& values);
    void Get(std::size_t i, CQvVukVariant& value) const;

    CQvVukVariant::Types type = CQvVukVariant::vtNull;
    int words = 0;
    std::vector<std::uint64_t> bytes;
    std::vector<CQvVukVariant> variants;
  };
  // The stored value of each key, the one a key hands out at its tick.
  KeyValues m_stored;
  // Steps: the value each key hands out from its tick on, where it is not
  // its stored value.
  KeyValues m_stepValues;
  // Paths and colours: the list the points travel along, where it could not
  // be kept flat.
  std::unique_ptr<ZVKQvKeyFrameList> m_path;
  // The weighting, flat (or whole, above, where it could not be flattened);
  // neither where it is level.
  CMarloFlatCurve m_weighting;
  // Paths compiled again: each key's settings as read, with the element
  // they were read from and its generation then, in the order of the keys.
  struct KeptPathKey {
    const CZVK_XMLNode* element;  // compared, never read through
    std::uint64_t generation;
    PathKeySettings settings;
  };
  std::vector<KeptPathKey> m_pathKeys;
};

// The compiled curves of a list, one per property asked for, each kept with
// what it was compiled from: the "keyframes" element (compared by address and
// generation, never read through a kept address), the list's binding
// generation, the property's value type, and the default tangent kind where a
// key left its kind to it. A change of the element that touched only the
// parameters of other ids (CMarloKeyframeChanges) leaves a property's curves
// in place: they are then kept at the element's new generation.
class CMarloTweenCache {
 public:
  CMarloTweenCache();
  ~CMarloTweenCache();
  CMarloTweenCache(const CMarloTweenCache&) = delete;
  CMarloTweenCache& operator=(const CMarloTweenCache&) = delete;

  bool Answer(CMarloKeyframes& list, double tick, const GUID& propertyId, CQvVukVariant& value,
              double& weighting);
  int EntryCount() const;
  // Asks the memory, ahead of the answers for these properties, for what
  // they will read when their curves are kept and hold, each step over all
  // the curves before the next, so that the fetches of many curves overlap.
  // A hint only: nothing is checked, compiled or changed (the order in which
  // the properties are looked up included).
  void FetchAhead(const GUID* propertyIds, int count);

 private:
  struct Entry {
    Entry() : ahead() {}

    // What finding the tween and checking it reads first.
    GUID propertyId{};
    // What the tween was compiled from.
    const CZVK_XMLNode* node = nullptr;  // compared, never read through
    std::uint64_t nodeGeneration = 0;
    std::uint64_t bindingGeneration = 0;
    // Flags in one byte, so that the entry keeps to its size.
    bool builtIn : 1 = false;  // a built-in property's value type never changes
    bool usesDefaultKind : 1 = false;
    // Whether the tween follows the element's changes by the ids they
    // touched (CMarloCompiledTween::ReadsOnlyItsParameters).
    bool byProperty : 1 = false;
    // Whether `quick` answers for the tween (else `ahead` is where it reads).
    bool isQuick : 1 = false;
    std::uint8_t type = CQvVukVariant::vtNull;
    int defaultKind = 0;
    union {
      CMarloQuickTween quick;
      // Where the tween's next answer reads, as its last answer left it.
      CMarloAheadSpans ahead;
    };
    std::unique_ptr<CMarloCompiledTween> tween;
    std::uint64_t lastUse = 0;

    // The tween, kept, and the quick answers it allows.
    void Keep(std::unique_ptr<CMarloCompiledTween> compiled) {
      tween = std::move(compiled);
      CMarloQuickTween taken;
      isQuick = tween->Quick(taken);
      if (isQuick) {
        quick = taken;
      } else {
        ahead = CMarloAheadSpans();
      }
    }
  };
  // Whether nothing the entry was compiled from has changed.
  static bool Holds(const Entry& entry, const CMarloKeyframes& list, const CZVK_XMLNode* node);
  bool CompileAndAnswer(CMarloKeyframes& list, const CZVK_XMLNode* node, double tick,
                        const GUID& propertyId, CQvVukVariant& value, double& weighting);
  // The answer of a kept entry that holds.
  bool AnswerFrom(Entry& entry, double tick, CQvVukVariant& value, double& weighting);
  // Brings m_changes up to the element and keeps at its generation now the
  // entries whose ids the changes since did not touch.
  void CatchUp(const CZVK_XMLNode& node, std::uint64_t binding);
  Entry& Store(const GUID& propertyId);

  // The entry of a property among those stored, or null; tries the one asked
  // last and the one after it first, as evaluations ask for the properties
  // in the same order every time.
  Entry* Find(const GUID& propertyId);
  // Find's steps after the one asked last.
  Entry* FindAfterLast(const GUID& propertyId);

  // Adds an entry at the end.
  Entry& Append();
  // Removes the entry, moving those after it down.
  void Remove(std::size_t index);

  // The entries: side by side, so that a lookup reads few cache lines; for
  // the few properties an object's list mostly has, in m_inline, right
  // behind the cache's own fields (no pointer to wait for first), else all
  // of them in m_spill.
  static constexpr std::size_t kInline = 9;
  Entry* m_entries = m_inline;
  std::size_t m_count = 0;
  std::size_t m_last = 0;
  std::uint64_t m_uses = 0;
  // Whether anyone fetches ahead through this cache: only then do the
  // answers keep in their entries where the next ones read.
  bool m_fetchesAhead = false;
  std::vector<Entry> m_spill;
  Entry m_inline[kInline];
  // The changes of the element the entries were compiled from, made once the
  // list is edited while its curves are kept.
  CMarloKeyframeChanges m_changes;
};
