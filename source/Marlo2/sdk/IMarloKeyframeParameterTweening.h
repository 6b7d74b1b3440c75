#pragma once

// How the value of one keyframe parameter travels to and from the neighbouring
// keys. A number is tweened along one curve; a 3-D point (a vector, a colour)
// along a path, with settings for the shape of the path and for the timing of
// the travel along it. The owning parameter keeps the object; callers never
// delete it.
//
// Tangent kinds: 1 linear, 2 cardinal spline, 3 Kochanek-Bartels spline, 4
// custom vector, 5 step; 0 for a kind that is not known. A side without a kind
// of its own takes the user's application setting.

#include "Marlo2Export.h"
#include "XG_3dVector.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloKeyframeParameterTweening {
 public:
  enum eTweeningType {
    NoTweening = 0,
    RealNumber = 1,
    Point3d = 2,
  };

  IMarloKeyframeParameterTweening() {}
  IMarloKeyframeParameterTweening(const IMarloKeyframeParameterTweening&) {}
  virtual ~IMarloKeyframeParameterTweening() {}
  IMarloKeyframeParameterTweening& operator=(const IMarloKeyframeParameterTweening&) {
    return *this;
  }

  virtual eTweeningType TweeningType() const = 0;
  virtual bool operator==(const IMarloKeyframeParameterTweening& other) const = 0;
  virtual bool operator!=(const IMarloKeyframeParameterTweening& other) const = 0;
  // False for settings of the other kind or for the object itself.
  virtual bool CopyFrom(const IMarloKeyframeParameterTweening& other) = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

// The settings of a value tweened along one curve. The stored incoming tangent
// is a handle that points back in time.
class MARLO2_EXPORT IMarloKeyframeParameterRealNumberTweening
    : public IMarloKeyframeParameterTweening {
 public:
  virtual bool MatchInputOutput() const = 0;
  virtual void SetMatchInputOutput(bool value) = 0;
  virtual bool MatchEaseInOut() const = 0;
  virtual void SetMatchEaseInOut(bool value) = 0;
  virtual int IncomingTangentType() const = 0;
  virtual void SetIncomingTangentType(int value) = 0;
  virtual double InputTension() const = 0;
  virtual void SetInputTension(double value) = 0;
  virtual double InputBias() const = 0;
  virtual void SetInputBias(double value) = 0;
  virtual double InputContinuity() const = 0;
  virtual void SetInputContinuity(double value) = 0;
  virtual XG_3dVector IncomingTangent() const = 0;
  virtual void SetIncomingTangent(const XG_3dVector& value) = 0;
  virtual double EaseIn() const = 0;
  virtual void SetEaseIn(double value) = 0;
  virtual int OutgoingTangentType() const = 0;
  virtual void SetOutgoingTangentType(int value) = 0;
  virtual double OutputTension() const = 0;
  virtual void SetOutputTension(double value) = 0;
  virtual double OutputBias() const = 0;
  virtual void SetOutputBias(double value) = 0;
  virtual double OutputContinuity() const = 0;
  virtual void SetOutputContinuity(double value) = 0;
  virtual XG_3dVector OutgoingTangent() const = 0;
  virtual void SetOutgoingTangent(const XG_3dVector& value) = 0;
  virtual double EaseOut() const = 0;
  virtual void SetEaseOut(double value) = 0;
  virtual bool AutoThreshold() const = 0;
  virtual void SetAutoThreshold(bool value) = 0;
};

// The settings of a value tweened along a path: the "curve path" settings
// shape the path through the key values, the "travel" settings time the
// motion along it.
class MARLO2_EXPORT IMarloKeyframeParameter3DPointTweening
    : public IMarloKeyframeParameterTweening {
 public:
  virtual bool MatchCurvePathInputOutput() const = 0;
  virtual void SetMatchCurvePathInputOutput(bool value) = 0;
  virtual int IncomingCurvePathTangentType() const = 0;
  virtual void SetIncomingCurvePathTangentType(int value) = 0;
  virtual double CurvePathInputTension() const = 0;
  virtual void SetCurvePathInputTension(double value) = 0;
  virtual double CurvePathInputBias() const = 0;
  virtual void SetCurvePathInputBias(double value) = 0;
  virtual double CurvePathInputContinuity() const = 0;
  virtual void SetCurvePathInputContinuity(double value) = 0;
  virtual XG_3dVector CurvePathIncomingTangent() const = 0;
  virtual void SetCurvePathIncomingTangent(const XG_3dVector& value) = 0;
  virtual int OutgoingCurvePathTangentType() const = 0;
  virtual void SetOutgoingCurvePathTangentType(int value) = 0;
  virtual double CurvePathOutputTension() const = 0;
  virtual void SetCurvePathOutputTension(double value) = 0;
  virtual double CurvePathOutputBias() const = 0;
  virtual void SetCurvePathOutputBias(double value) = 0;
  virtual double CurvePathOutputContinuity() const = 0;
  virtual void SetCurvePathOutputContinuity(double value) = 0;
  virtual XG_3dVector CurvePathOutgoingTangent() const = 0;
  virtual void SetCurvePathOutgoingTangent(const XG_3dVector& value) = 0;
  virtual bool MatchTravelInputOutput() const = 0;
  virtual void SetMatchTravelInputOutput(bool value) = 0;
  virtual bool MatchTravelEaseInOut() const = 0;
  virtual void SetMatchTravelEaseInOut(bool value) = 0;
  virtual int IncomingTravelTangentType() const = 0;
  virtual void SetIncomingTravelTangentType(int value) = 0;
  virtual double TravelInputTension() const = 0;
  virtual void SetTravelInputTension(double value) = 0;
  virtual double TravelInputBias() const = 0;
  virtual void SetTravelInputBias(double value) = 0;
  virtual double TravelInputContinuity() const = 0;
  virtual void SetTravelInputContinuity(double value) = 0;
  virtual XG_3dVector TravelIncomingTangent() const = 0;
  virtual void SetTravelIncomingTangent(const XG_3dVector& value) = 0;
  virtual double TravelEaseIn() const = 0;
  virtual void SetTravelEaseIn(double value) = 0;
  virtual int OutgoingTravelTangentType() const = 0;
  virtual void SetOutgoingTravelTangentType(int value) = 0;
  virtual double TravelOutputTension() const = 0;
  virtual void SetTravelOutputTension(double value) = 0;
  virtual double TravelOutputBias() const = 0;
  virtual void SetTravelOutputBias(double value) = 0;
  virtual double TravelOutputContinuity() const = 0;
  virtual void SetTravelOutputContinuity(double value) = 0;
  virtual XG_3dVector TravelOutgoingTangent() const = 0;
  virtual void SetTravelOutgoingTangent(const XG_3dVector& value) = 0;
  virtual double TravelEaseOut() const = 0;
  virtual void SetTravelEaseOut(double value) = 0;
  virtual bool AutoThreshold() const = 0;
  virtual void SetAutoThreshold(bool value) = 0;
};

}  // namespace Marlo2SDK
