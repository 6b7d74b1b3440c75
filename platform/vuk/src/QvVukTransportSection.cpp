#include "QvVukTransportSection.h"

#include <win32/Unsupported.h>

#include "IQvVukParamTransport.h"

#define NOT_BUILT(call) OrvexUnsupported(call, "not built yet")

IMPLEMENT_DYNAMIC(CQvVukTransportSection, CQvVukExpandingSection)

CQvVukTransportSection::CQvVukTransportSection(IQvVukParamTransport* transport)
    : CQvVukExpandingSection(0), m_transport(transport) {}

CQvVukTransportSection::~CQvVukTransportSection() { delete m_transport; }

void CQvVukTransportSection::Refill() { NOT_BUILT("CQvVukTransportSection::Refill"); }
void CQvVukTransportSection::Uuid(UUID&) const { NOT_BUILT("CQvVukTransportSection::Uuid"); }
AFX_MODULE_STATE* CQvVukTransportSection::GetModuleState() { NOT_BUILT("CQvVukTransportSection::GetModuleState"); }
CString CQvVukTransportSection::Caption() { return m_transport->Caption(); }
BOOL CQvVukTransportSection::CreateInHolder(CQvVukExpandingSectionHolder*) {
  NOT_BUILT("CQvVukTransportSection::CreateInHolder");
}
