#include "shell/CMarloMoveEntityHandler.h"

#include <win32/Unsupported.h>

CMarloMoveEntityHandler::CMarloMoveEntityHandler() { Reset(); }

CMarloMoveEntityHandler::~CMarloMoveEntityHandler() { Reset(); }

void CMarloMoveEntityHandler::Reset() {
  m_mode = kNoMode;
  m_moveVector = XG_3dVector(0.0, 0.0, 0.0);
  m_smartDragList.Empty();
  for (int i = 0; i < m_proxyRecords.Count(); ++i) delete m_proxyRecords[i];
  m_proxyRecords.Empty();
}

void CMarloMoveEntityHandler::Classify(COrvexDoc&) { m_mode = kNotAnimating; }

void CMarloMoveEntityHandler::OnMoved(Marlo2SDK::CMarloEntity&, COrvexDoc&, const COrvexObject&,
                                      const COrvexObject&) {
  if (m_mode == kNotAnimating) return;
  OrvexUnsupported("CMarloMoveEntityHandler::OnMoved", "keying a move");
}

void CMarloMoveEntityHandler::KeyMove(Marlo2SDK::CMarloEntity&, COrvexDoc&, const COrvexObject&,
                                      const COrvexObject&) {
  OrvexUnsupported("CMarloMoveEntityHandler::KeyMove", "keying a move");
}

bool CMarloMoveEntityHandler::RecordProxyData(COrvexDoc&, const COrvexObject&,
                                              const COrvexObject&) {
  OrvexUnsupported("CMarloMoveEntityHandler::RecordProxyData", "proxy drags");
}

bool CMarloMoveEntityHandler::TakeFromList(COrvexDoc&, const COrvexObject&, const COrvexObject&) {
  OrvexUnsupported("CMarloMoveEntityHandler::TakeFromList", "smart drags");
}

void CMarloMoveEntityHandler::CreateProxy() {
  if (m_proxyRecords.Count() == 0) return;
  OrvexUnsupported("CMarloMoveEntityHandler::CreateProxy", "proxy drags");
}

void CMarloMoveEntityHandler::KeyRemaining() {
  if (m_smartDragList.Count() == 0) return;
  OrvexUnsupported("CMarloMoveEntityHandler::KeyRemaining", "smart drags");
}
