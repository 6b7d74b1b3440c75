#include "shell/CMarloDisplayConduit.h"

CMarloDisplayConduit::CMarloDisplayConduit() : COrvexDisplayConduit(kChannelMask) {
  RegisterSink(true);
}

CMarloDisplayConduit::~CMarloDisplayConduit() {
  RegisterSink(false);
  m_pathCache.Clear();
}

bool CMarloDisplayConduit::ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel,
                                       bool& terminate) {
  return RunChannel(pipeline, channel, terminate);
}

// Draws nothing until the decorations are built.
bool CMarloDisplayConduit::RunChannel(COrvexDisplayPipeline&, unsigned int, bool&) { return true; }

void CMarloDisplayConduit::OnEntityPropertiesChanged(const UUID&, const Marlo2SDK::IMarloProperties&,
                                                     const Marlo2SDK::IMarloProperties&,
                                                     const Marlo2SDK::CMarloEntity::eEntityType&) {
  OnPathsInvalid();
}

void CMarloDisplayConduit::OnEntityKeyframesChanged(const UUID&, const Marlo2SDK::IMarloKeyframes&,
                                                    const Marlo2SDK::IMarloKeyframes&,
                                                    const Marlo2SDK::CMarloEntity::eEntityType&) {
  OnPathsInvalid();
}

void CMarloDisplayConduit::OnEntityConstraintsChanged(
    const UUID&, const Marlo2SDK::IMarloConstraints&, const Marlo2SDK::IMarloConstraints&,
    const Marlo2SDK::CMarloEntity::eEntityType&) {
  OnPathsInvalid();
}

void CMarloDisplayConduit::OnEntityExpressionsChanged(
    const UUID&, const Marlo2SDK::IMarloExpressions&, const Marlo2SDK::IMarloExpressions&,
    const Marlo2SDK::CMarloEntity::eEntityType&) {
  OnPathsInvalid();
}

void CMarloDisplayConduit::OnDocumentChanged(const bool&, const bool&) { OnPathsInvalid(); }

void CMarloDisplayConduit::OnMarloSleep() { OnPathsInvalid(); }

void CMarloDisplayConduit::OnAnimatedEntityListChanged() { OnPathsInvalid(); }

void CMarloDisplayConduit::OnPathsInvalid() { m_pathCache.Clear(); }
