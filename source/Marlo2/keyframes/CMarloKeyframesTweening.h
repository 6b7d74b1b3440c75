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
#include "ZVKQvKeyFrameList.h"

class CMarloKeyframes;
class CZVK_XMLNode;

// The plateau threshold and coincidence tolerance of every key-frame list of
// 3-D points the core builds (positions, travel, shapes, cameras).
inline constexpr double kListPlateauThreshold = 1e-5;
inline constexpr double kListCoincidenceTolerance = 1e-7;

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

  // How many keys hold the property or a constraint of its id (a key twice
  // when two records share its tick).
  int m_keyCount = 0;
  // The keys among them that hold a parameter of the property, ascending by
  // tick: the tick, the stored value and the weighting.
  std::vector<double> m_ticks;
  std::vector<CQvVukVariant> m_stored;
  std::vector<double> m_weightings;
  CQvVukVariant::Types m_type = CQvVukVariant::vtNull;
  Kind m_kind = Kind::None;
  // False where no value can be tweened between keys.
  bool m_tweened = false;
  // Steps: the value of each key with a parameter, as the step hands it out.
  std::vector<CQvVukVariant> m_stepValues;
  // Numbers: the value; spheres: radius, polar angle, azimuth; times: days,
  // hours; colours: alpha.
  std::unique_ptr<CZVKQv2dHermiteInterpolator> m_curves[3];
  std::unique_ptr<ZVKQvKeyFrameList> m_path;
  std::unique_ptr<CZVKQv2dHermiteInterpolator> m_weighting;
  // Every key with a parameter weighs the same: the weighting curve is level.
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
