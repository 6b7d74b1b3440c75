#pragma once

// The tweening settings of a keyframe parameter, kept as child elements of its
// "tweening" element (the key as tag, the value as element text) and written
// at every call; and the tangent generators of the curves made from them.
// The getters of a settings class read all of its settings in one walk over
// the element, kept while the element shows the same generation: a view
// showing a key reads most of them.

#include <cstdint>

#include "CMarloSdkBase.h"
#include "CZVKVariant.h"
#include "IMarloKeyframeParameterTweening.h"
#include "XG_3dVector.h"
#include "ZVKQvHermiteTangentGenerators.h"
#include "base/CMarloUserDataXmlImpl.h"

// The XML access both settings classes share. The parent (the parameter)
// answers its "tweening" element.
class CMarloKeyframeParameterTweeningUtility : public CMarloUserDataXmlImpl,
                                               public Marlo2SDK::CMarloSdkBase {
 public:
  explicit CMarloKeyframeParameterTweeningUtility(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloKeyframeParameterTweeningUtility() override;

  // The binding: found under int 0; no child records.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;

  // The setting's stored value (key ignoring case); the shared null variant
  // when the element or the setting is missing. A key of the class's own
  // (the very text its getters pass) is answered from one walk kept for all.
  const CZVKVariant& GetSetting(const wchar_t* key) const;
  // The stored values of several settings from one walk over the settings
  // (keys in lower case): values[i] is what GetSetting (keys[i]) answers.
  void GetSettings(const wchar_t* const* keys, int count, const CZVKVariant** values) const;
  // Gives the modification notice, then stores the value (the setting's
  // element is appended when missing); nothing is written without an element.
  // A key of the class's own is written through the walk the getters keep,
  // which stays good for them.
  void SetSetting(const wchar_t* key, const CZVKVariant& value);

  static constexpr int kMostKeys = 26;

  // Binds a handle made without a parent to the "tweening" element (null: no
  // settings stored), for reading through the getters alone: a reader of
  // many keys' settings rebinds one handle from key to key. With `bare` the
  // caller knows that the element holds no setting (it has no child, and
  // stays so while bound): the getters answer their defaults without
  // reading it. Nothing written through such a handle would be noticed by
  // anyone.
  void BindForReading(CZVK_XMLNode* element, bool bare = false) {
    CacheChildNode(0, element);
    m_bare = bare;
  }

 protected:
  // The keys of the class's own settings (lower case), read in one walk.
  void SetOwnKeys(const wchar_t* const* keys, int count);

 private:
  const wchar_t* const* m_ownKeys = nullptr;
  int m_ownKeyCount = 0;
  bool m_bare = false;  // see BindForReading
  // The last walk: good while the same element shows the same generation.
  mutable const CZVK_XMLNode* m_readNode = nullptr;
  mutable std::uint64_t m_readGeneration = 0;
  mutable const CZVKVariant* m_readValues[kMostKeys] = {};
  // The element of each own key the walk found; null where none is stored.
  mutable CZVK_XMLNode* m_readChildren[kMostKeys] = {};
  // Its text, which a setter writes; null where the walk found no element
  // by queries.
  mutable CZVK_XMLProperty* m_readTexts[kMostKeys] = {};

  // Walks the own keys of the element and keeps what it found.
  void ReadOwnSettings(const CZVK_XMLNode* node) const;
};

class CMarloKeyframeParameterRealNumberTweening
    : public Marlo2SDK::IMarloKeyframeParameterRealNumberTweening,
      public CMarloKeyframeParameterTweeningUtility {
 public:
  explicit CMarloKeyframeParameterRealNumberTweening(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloKeyframeParameterRealNumberTweening() override;

  Marlo2SDK::IMarloKeyframeParameterTweening::eTweeningType TweeningType() const override;
  bool operator==(const Marlo2SDK::IMarloKeyframeParameterTweening& other) const override;
  bool operator!=(const Marlo2SDK::IMarloKeyframeParameterTweening& other) const override;
  bool CopyFrom(const Marlo2SDK::IMarloKeyframeParameterTweening& other) override;
  void* EVF(const wchar_t* functionName, void* data) override;

  bool MatchInputOutput() const override;
  void SetMatchInputOutput(bool value) override;
  bool MatchEaseInOut() const override;
  void SetMatchEaseInOut(bool value) override;
  int IncomingTangentType() const override;
  void SetIncomingTangentType(int value) override;
  double InputTension() const override;
  void SetInputTension(double value) override;
  double InputBias() const override;
  void SetInputBias(double value) override;
  double InputContinuity() const override;
  void SetInputContinuity(double value) override;
  XG_3dVector IncomingTangent() const override;
  void SetIncomingTangent(const XG_3dVector& value) override;
  double EaseIn() const override;
  void SetEaseIn(double value) override;
  int OutgoingTangentType() const override;
  void SetOutgoingTangentType(int value) override;
  double OutputTension() const override;
  void SetOutputTension(double value) override;
  double OutputBias() const override;
  void SetOutputBias(double value) override;
  double OutputContinuity() const override;
  void SetOutputContinuity(double value) override;
  XG_3dVector OutgoingTangent() const override;
  void SetOutgoingTangent(const XG_3dVector& value) override;
  double EaseOut() const override;
  void SetEaseOut(double value) override;
  bool AutoThreshold() const override;
  void SetAutoThreshold(bool value) override;
};

class CMarloKeyframeParameter3DPointTweening
    : public Marlo2SDK::IMarloKeyframeParameter3DPointTweening,
      public CMarloKeyframeParameterTweeningUtility {
 public:
  explicit CMarloKeyframeParameter3DPointTweening(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloKeyframeParameter3DPointTweening() override;

  Marlo2SDK::IMarloKeyframeParameterTweening::eTweeningType TweeningType() const override;
  bool operator==(const Marlo2SDK::IMarloKeyframeParameterTweening& other) const override;
  bool operator!=(const Marlo2SDK::IMarloKeyframeParameterTweening& other) const override;
  bool CopyFrom(const Marlo2SDK::IMarloKeyframeParameterTweening& other) override;
  void* EVF(const wchar_t* functionName, void* data) override;

  bool MatchCurvePathInputOutput() const override;
  void SetMatchCurvePathInputOutput(bool value) override;
  int IncomingCurvePathTangentType() const override;
  void SetIncomingCurvePathTangentType(int value) override;
  double CurvePathInputTension() const override;
  void SetCurvePathInputTension(double value) override;
  double CurvePathInputBias() const override;
  void SetCurvePathInputBias(double value) override;
  double CurvePathInputContinuity() const override;
  void SetCurvePathInputContinuity(double value) override;
  XG_3dVector CurvePathIncomingTangent() const override;
  void SetCurvePathIncomingTangent(const XG_3dVector& value) override;
  int OutgoingCurvePathTangentType() const override;
  void SetOutgoingCurvePathTangentType(int value) override;
  double CurvePathOutputTension() const override;
  void SetCurvePathOutputTension(double value) override;
  double CurvePathOutputBias() const override;
  void SetCurvePathOutputBias(double value) override;
  double CurvePathOutputContinuity() const override;
  void SetCurvePathOutputContinuity(double value) override;
  XG_3dVector CurvePathOutgoingTangent() const override;
  void SetCurvePathOutgoingTangent(const XG_3dVector& value) override;
  bool MatchTravelInputOutput() const override;
  void SetMatchTravelInputOutput(bool value) override;
  bool MatchTravelEaseInOut() const override;
  void SetMatchTravelEaseInOut(bool value) override;
  int IncomingTravelTangentType() const override;
  void SetIncomingTravelTangentType(int value) override;
  double TravelInputTension() const override;
  void SetTravelInputTension(double value) override;
  double TravelInputBias() const override;
  void SetTravelInputBias(double value) override;
  double TravelInputContinuity() const override;
  void SetTravelInputContinuity(double value) override;
  XG_3dVector TravelIncomingTangent() const override;
  void SetTravelIncomingTangent(const XG_3dVector& value) override;
  double TravelEaseIn() const override;
  void SetTravelEaseIn(double value) override;
  int OutgoingTravelTangentType() const override;
  void SetOutgoingTravelTangentType(int value) override;
  double TravelOutputTension() const override;
  void SetTravelOutputTension(double value) override;
  double TravelOutputBias() const override;
  void SetTravelOutputBias(double value) override;
  double TravelOutputContinuity() const override;
  void SetTravelOutputContinuity(double value) override;
  XG_3dVector TravelOutgoingTangent() const override;
  void SetTravelOutgoingTangent(const XG_3dVector& value) override;
  double TravelEaseOut() const override;
  void SetTravelEaseOut(double value) override;
  bool AutoThreshold() const override;
  void SetAutoThreshold(bool value) override;
};

// New generators for the two sides of a key tweened as a number; the caller
// sets the out-pointers to null beforehand and owns what they receive. A side
// whose tangent kind is not known stays null.
void TangentGeneratorsFromTweening(
    const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening& tweening,
    IZVKQvHermiteTangentGenerator** incoming, IZVKQvHermiteTangentGenerator** outgoing);
// The same for a key tweened along a path: the path's two sides, then the
// travel's.
void PathTangentGeneratorsFromTweening(
    const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening,
    IZVKQvHermiteTangentGenerator** pathIncoming, IZVKQvHermiteTangentGenerator** pathOutgoing,
    IZVKQvHermiteTangentGenerator** travelIncoming, IZVKQvHermiteTangentGenerator** travelOutgoing);
// What a key tweened as a number hands to its curve: the generators of
// TangentGeneratorsFromTweening (owned by the receiver), ease in, ease out
// (EaseIn when MatchEaseInOut) and the plateau flag (AutoThreshold). The
// stored settings are read in one walk.
struct NumberKeyTweening {
  IZVKQvHermiteTangentGenerator* incoming = nullptr;
  IZVKQvHermiteTangentGenerator* outgoing = nullptr;
  double easeIn = 0.0;
  double easeOut = 0.0;
  bool plateau = true;
};
NumberKeyTweening NumberKeyTweeningOf(
    const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening& tweening);
// The same for a key tweened along a path: the generators of
// PathTangentGeneratorsFromTweening, and the travel's eases and plateau flag.
struct PathKeyTweening {
  IZVKQvHermiteTangentGenerator* pathIncoming = nullptr;
  IZVKQvHermiteTangentGenerator* pathOutgoing = nullptr;
  IZVKQvHermiteTangentGenerator* travelIncoming = nullptr;
  IZVKQvHermiteTangentGenerator* travelOutgoing = nullptr;
  double easeIn = 0.0;
  double easeOut = 0.0;
  bool plateau = true;
};
PathKeyTweening PathKeyTweeningOf(
    const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening);
// What PathKeyTweeningOf reads of the stored settings, as read: a curve
// compiled again keeps each key's, so that a key whose settings element
// shows the generation it was read at is not read again. A kind not stored
// is -1, and follows the application's setting as it is when used.
struct PathKeySettings {
  struct Side {
    int kind = -1;
    double tension = 0.0;
    double bias = 0.0;
    double continuity = 0.0;
    XG_3dVector tangent;
  };
  // The outgoing sides only where they are not matched to the incoming.
  Side pathIn, pathOut, travelIn, travelOut;
  bool matchPath = true;
  bool matchTravel = true;
  double easeIn = 0.0;
  double easeOut = 0.0;
  bool plateau = true;
};
// The element the stored settings are read from, or null where the settings
// are not stored ones or have none.
const CZVK_XMLNode* PathKeySettingsElement(
    const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening);
// Reads them in one walk; false (nothing read) where they are not stored ones.
bool ReadPathKeySettings(const Marlo2SDK::IMarloKeyframeParameter3DPointTweening& tweening,
                         PathKeySettings& settings);
// What PathKeyTweeningOf answers for settings that read so.
PathKeyTweening PathKeyTweeningOf(const PathKeySettings& settings);
// How many tangent kinds were read so far from the application setting, for
// want of a stored kind: what was built from settings also hangs on that
// setting when reading them raised the count.
std::uint64_t DefaultTangentKindReads();
// Cardinal generators of tension 0, for callers without settings.
void MakeCardinalTangentGenerators(IZVKQvHermiteTangentGenerator** incoming,
                                   IZVKQvHermiteTangentGenerator** outgoing);
void MakeDefaultPathTangentGenerators(IZVKQvHermiteTangentGenerator** pathIncoming,
                                      IZVKQvHermiteTangentGenerator** pathOutgoing,
                                      IZVKQvHermiteTangentGenerator** travelIncoming,
                                      IZVKQvHermiteTangentGenerator** travelOutgoing);
