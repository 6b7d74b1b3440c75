// STUB: replaced by the tweening settings.
#include "CMarloKeyframeParameterTweening.h"

CMarloKeyframeParameterTweeningUtility::CMarloKeyframeParameterTweeningUtility(
    CMarloUserDataXmlImpl* parent) {
  SetParent(parent);
}

CMarloKeyframeParameterTweeningUtility::~CMarloKeyframeParameterTweeningUtility() = default;

CQvVukVariant CMarloKeyframeParameterTweeningUtility::Key(int) const { return CQvVukVariant(0); }

CZVK_XMLNode* CMarloKeyframeParameterTweeningUtility::FindChildNode(const CQvVukVariant&, int) {
  return nullptr;
}

const CZVKVariant& CMarloKeyframeParameterTweeningUtility::GetSetting(const wchar_t*) const {
  return NullVariant();
}

void CMarloKeyframeParameterTweeningUtility::SetSetting(const wchar_t*, const CZVKVariant&) {}

CMarloKeyframeParameterRealNumberTweening::CMarloKeyframeParameterRealNumberTweening(
    CMarloUserDataXmlImpl* parent)
    : CMarloKeyframeParameterTweeningUtility(parent) {}

CMarloKeyframeParameterRealNumberTweening::~CMarloKeyframeParameterRealNumberTweening() = default;

Marlo2SDK::IMarloKeyframeParameterTweening::eTweeningType
CMarloKeyframeParameterRealNumberTweening::TweeningType() const {
  return NoTweening;
}

bool CMarloKeyframeParameterRealNumberTweening::operator==(
    const Marlo2SDK::IMarloKeyframeParameterTweening&) const {
  return false;
}

bool CMarloKeyframeParameterRealNumberTweening::operator!=(
    const Marlo2SDK::IMarloKeyframeParameterTweening&) const {
  return true;
}

bool CMarloKeyframeParameterRealNumberTweening::CopyFrom(
    const Marlo2SDK::IMarloKeyframeParameterTweening&) {
  return false;
}

void* CMarloKeyframeParameterRealNumberTweening::EVF(const wchar_t*, void*) { return nullptr; }

bool CMarloKeyframeParameterRealNumberTweening::MatchInputOutput() const { return false; }

void CMarloKeyframeParameterRealNumberTweening::SetMatchInputOutput(bool) {}

bool CMarloKeyframeParameterRealNumberTweening::MatchEaseInOut() const { return false; }

void CMarloKeyframeParameterRealNumberTweening::SetMatchEaseInOut(bool) {}

int CMarloKeyframeParameterRealNumberTweening::IncomingTangentType() const { return 0; }

void CMarloKeyframeParameterRealNumberTweening::SetIncomingTangentType(int) {}

double CMarloKeyframeParameterRealNumberTweening::InputTension() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetInputTension(double) {}

double CMarloKeyframeParameterRealNumberTweening::InputBias() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetInputBias(double) {}

double CMarloKeyframeParameterRealNumberTweening::InputContinuity() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetInputContinuity(double) {}

XG_3dVector CMarloKeyframeParameterRealNumberTweening::IncomingTangent() const {
  return XG_3dVector();
}

void CMarloKeyframeParameterRealNumberTweening::SetIncomingTangent(const XG_3dVector&) {}

double CMarloKeyframeParameterRealNumberTweening::EaseIn() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetEaseIn(double) {}

int CMarloKeyframeParameterRealNumberTweening::OutgoingTangentType() const { return 0; }

void CMarloKeyframeParameterRealNumberTweening::SetOutgoingTangentType(int) {}

double CMarloKeyframeParameterRealNumberTweening::OutputTension() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetOutputTension(double) {}

double CMarloKeyframeParameterRealNumberTweening::OutputBias() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetOutputBias(double) {}

double CMarloKeyframeParameterRealNumberTweening::OutputContinuity() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetOutputContinuity(double) {}

XG_3dVector CMarloKeyframeParameterRealNumberTweening::OutgoingTangent() const {
  return XG_3dVector();
}

void CMarloKeyframeParameterRealNumberTweening::SetOutgoingTangent(const XG_3dVector&) {}

double CMarloKeyframeParameterRealNumberTweening::EaseOut() const { return 0.0; }

void CMarloKeyframeParameterRealNumberTweening::SetEaseOut(double) {}

bool CMarloKeyframeParameterRealNumberTweening::AutoThreshold() const { return false; }

void CMarloKeyframeParameterRealNumberTweening::SetAutoThreshold(bool) {}

CMarloKeyframeParameter3DPointTweening::CMarloKeyframeParameter3DPointTweening(
    CMarloUserDataXmlImpl* parent)
    : CMarloKeyframeParameterTweeningUtility(parent) {}

CMarloKeyframeParameter3DPointTweening::~CMarloKeyframeParameter3DPointTweening() = default;

Marlo2SDK::IMarloKeyframeParameterTweening::eTweeningType
CMarloKeyframeParameter3DPointTweening::TweeningType() const {
  return NoTweening;
}

bool CMarloKeyframeParameter3DPointTweening::operator==(
    const Marlo2SDK::IMarloKeyframeParameterTweening&) const {
  return false;
}

bool CMarloKeyframeParameter3DPointTweening::operator!=(
    const Marlo2SDK::IMarloKeyframeParameterTweening&) const {
  return true;
}

bool CMarloKeyframeParameter3DPointTweening::CopyFrom(
    const Marlo2SDK::IMarloKeyframeParameterTweening&) {
  return false;
}

void* CMarloKeyframeParameter3DPointTweening::EVF(const wchar_t*, void*) { return nullptr; }

bool CMarloKeyframeParameter3DPointTweening::MatchCurvePathInputOutput() const { return false; }

void CMarloKeyframeParameter3DPointTweening::SetMatchCurvePathInputOutput(bool) {}

int CMarloKeyframeParameter3DPointTweening::IncomingCurvePathTangentType() const { return 0; }

void CMarloKeyframeParameter3DPointTweening::SetIncomingCurvePathTangentType(int) {}

double CMarloKeyframeParameter3DPointTweening::CurvePathInputTension() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetCurvePathInputTension(double) {}

double CMarloKeyframeParameter3DPointTweening::CurvePathInputBias() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetCurvePathInputBias(double) {}

double CMarloKeyframeParameter3DPointTweening::CurvePathInputContinuity() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetCurvePathInputContinuity(double) {}

XG_3dVector CMarloKeyframeParameter3DPointTweening::CurvePathIncomingTangent() const {
  return XG_3dVector();
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathIncomingTangent(const XG_3dVector&) {}

int CMarloKeyframeParameter3DPointTweening::OutgoingCurvePathTangentType() const { return 0; }

void CMarloKeyframeParameter3DPointTweening::SetOutgoingCurvePathTangentType(int) {}

double CMarloKeyframeParameter3DPointTweening::CurvePathOutputTension() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutputTension(double) {}

double CMarloKeyframeParameter3DPointTweening::CurvePathOutputBias() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutputBias(double) {}

double CMarloKeyframeParameter3DPointTweening::CurvePathOutputContinuity() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutputContinuity(double) {}

XG_3dVector CMarloKeyframeParameter3DPointTweening::CurvePathOutgoingTangent() const {
  return XG_3dVector();
}

void CMarloKeyframeParameter3DPointTweening::SetCurvePathOutgoingTangent(const XG_3dVector&) {}

bool CMarloKeyframeParameter3DPointTweening::MatchTravelInputOutput() const { return false; }

void CMarloKeyframeParameter3DPointTweening::SetMatchTravelInputOutput(bool) {}

bool CMarloKeyframeParameter3DPointTweening::MatchTravelEaseInOut() const { return false; }

void CMarloKeyframeParameter3DPointTweening::SetMatchTravelEaseInOut(bool) {}

int CMarloKeyframeParameter3DPointTweening::IncomingTravelTangentType() const { return 0; }

void CMarloKeyframeParameter3DPointTweening::SetIncomingTravelTangentType(int) {}

double CMarloKeyframeParameter3DPointTweening::TravelInputTension() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelInputTension(double) {}

double CMarloKeyframeParameter3DPointTweening::TravelInputBias() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelInputBias(double) {}

double CMarloKeyframeParameter3DPointTweening::TravelInputContinuity() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelInputContinuity(double) {}

XG_3dVector CMarloKeyframeParameter3DPointTweening::TravelIncomingTangent() const {
  return XG_3dVector();
}

void CMarloKeyframeParameter3DPointTweening::SetTravelIncomingTangent(const XG_3dVector&) {}

double CMarloKeyframeParameter3DPointTweening::TravelEaseIn() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelEaseIn(double) {}

int CMarloKeyframeParameter3DPointTweening::OutgoingTravelTangentType() const { return 0; }

void CMarloKeyframeParameter3DPointTweening::SetOutgoingTravelTangentType(int) {}

double CMarloKeyframeParameter3DPointTweening::TravelOutputTension() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelOutputTension(double) {}

double CMarloKeyframeParameter3DPointTweening::TravelOutputBias() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelOutputBias(double) {}

double CMarloKeyframeParameter3DPointTweening::TravelOutputContinuity() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelOutputContinuity(double) {}

XG_3dVector CMarloKeyframeParameter3DPointTweening::TravelOutgoingTangent() const {
  return XG_3dVector();
}

void CMarloKeyframeParameter3DPointTweening::SetTravelOutgoingTangent(const XG_3dVector&) {}

double CMarloKeyframeParameter3DPointTweening::TravelEaseOut() const { return 0.0; }

void CMarloKeyframeParameter3DPointTweening::SetTravelEaseOut(double) {}

bool CMarloKeyframeParameter3DPointTweening::AutoThreshold() const { return false; }

void CMarloKeyframeParameter3DPointTweening::SetAutoThreshold(bool) {}

void TangentGeneratorsFromTweening(const Marlo2SDK::IMarloKeyframeParameterRealNumberTweening&,
                                   IZVKQvHermiteTangentGenerator**,
                                   IZVKQvHermiteTangentGenerator**) {}

void PathTangentGeneratorsFromTweening(const Marlo2SDK::IMarloKeyframeParameter3DPointTweening&,
                                       IZVKQvHermiteTangentGenerator**,
                                       IZVKQvHermiteTangentGenerator**,
                                       IZVKQvHermiteTangentGenerator**,
                                       IZVKQvHermiteTangentGenerator**) {}

void MakeCardinalTangentGenerators(IZVKQvHermiteTangentGenerator**,
                                   IZVKQvHermiteTangentGenerator**) {}

void MakeDefaultPathTangentGenerators(IZVKQvHermiteTangentGenerator**,
                                      IZVKQvHermiteTangentGenerator**,
                                      IZVKQvHermiteTangentGenerator**,
                                      IZVKQvHermiteTangentGenerator**) {}
