#pragma once

// The value of a property between keyframes. The keys of the property are
// compiled once into curves (flat arrays of ticks, values and segment
// coefficients) and kept with the keyframe list; each request checks that
// nothing they were compiled from has changed, and compiles them anew when
// something has. An answer is so always the answer of curves built for that
// request alone.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "CQvVukVariant.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQvHermiteCurveSegment.h"
#include "ZVKQvKeyFrameList.h"

class CMarloKeyframes;
class CZVK_XMLNode;

// The plateau threshold and coincidence tolerance of every key-frame list of
// 3-D points the core builds (positions, travel, shapes, cameras).
inline constexpr double kListPlateauThreshold = 1e-5;
inline constexpr double kListCoincidenceTolerance = 1e-7;

// A function curve built by CZVKQv2dHermiteInterpolator, kept as only the
// numbers its answers read: the points' x and y, and per segment its x at
// either end, the reciprocal of the x extent where x(t) is straight and the y
// cubic; the x cubic and its inverse only where x(t) is curved. Answers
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
  // x then y of the points, ascending by x.
  std::vector<double> m_points;
  int m_count = 0;
  bool m_level = false;
  int m_hint = 0;
  std::vector<Span> m_spans;
  std::vector<Curved> m_curved;
};

// The curves of one property, built from its keys as the list's handles read
// them at one moment; answers for any tick what the list answers then.
class CMarloCompiledTween {
 public:
  // Reads every key that holds the property and builds its curves.
  static std::unique_ptr<CMarloCompiledTween> Compile(CMarloKeyframes& list,
                                                      const GUID& propertyId);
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
  // How many tweens were compiled in this process so far.
  static std::uint64_t Compilations();
  // Times are tweened through local dates, which hang on the time zone of the
  // moment: their curves serve one request only.
  bool Keepable() const { return m_kind != Kind::Time; }

 private:
  enum class Kind { None, Steps, Number, Path, Color, Spherical, Time };

  CMarloCompiledTween() = default;
  bool AnswerBetweenKeys(double tick, CQvVukVariant& value);
  // Flattens the curve into `flat`, or keeps it as it is where it cannot be.
  void KeepCurve(std::unique_ptr<CZVKQv2dHermiteInterpolator> curve, const std::vector<int>& ids,
                 const std::vector<double>& ys, CMarloFlatCurve& flat,
                 std::unique_ptr<CZVKQv2dHermiteInterpolator>& whole);
  double ValueCurveAt(double x);
  double WeightingAt(double x);

  // How many keys hold the property or a constraint of its id (a key twice
  // when two records share its tick).
  int m_keyCount = 0;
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
  bool m_stepsAreStored = false;
  CQvVukVariant::Types m_type = CQvVukVariant::vtNull;
  Kind m_kind = Kind::None;
  // False where no value can be tweened between keys.
  bool m_tweened = false;
  // Numbers: the value, flat (or whole where it could not be flattened).
  CMarloFlatCurve m_value;
  // Spheres: radius, polar angle, azimuth; times: days, hours; colours:
  // alpha; numbers: the value where it could not be flattened.
  std::unique_ptr<CZVKQv2dHermiteInterpolator> m_curves[3];
  std::unique_ptr<ZVKQvKeyFrameList> m_path;
  // The weighting, flat (or whole where it could not be flattened); neither
  // where every key with a parameter weighs the same (a level curve).
  CMarloFlatCurve m_weighting;
  std::unique_ptr<CZVKQv2dHermiteInterpolator> m_wholeWeighting;
  bool m_levelWeighting = false;
};

// The compiled curves of a list, one per property asked for, each kept with
// what it was compiled from: the "keyframes" element (compared by address and
// generation, never read through a kept address), the list's binding
// generation, the property's value type, and the default tangent kind where a
// key left its kind to it.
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
  struct Entry;
  // Whether nothing the entry was compiled from has changed.
  static bool Holds(const Entry& entry, const CMarloKeyframes& list, const CZVK_XMLNode* node);
  bool CompileAndAnswer(CMarloKeyframes& list, const CZVK_XMLNode* node, double tick,
                        const GUID& propertyId, CQvVukVariant& value, double& weighting);
  Entry& Store(const GUID& propertyId);

  // The entry of a property among those stored, or null; tries the one asked
  // last and the one after it first, as evaluations ask for the properties
  // in the same order every time.
  Entry* Find(const GUID& propertyId);

  // Side by side, so that a lookup reads few cache lines.
  std::vector<Entry> m_entries;
  std::size_t m_last = 0;
  std::uint64_t m_uses = 0;
};
