#pragma once

// The kit's generated section for a parameter transport: one row per
// parameter the transport adds (its display name and a control by the value's
// kind), made without a template. The section owns the transport and deletes
// it. A committed edit goes back to the transport as one (name, value).

#include <afx.h>

#include "CQvVukExpandingSection.h"
#include "CQvVukParamBlock.h"

class IQvVukParamTransport;

class CQvVukTransportSection : public CQvVukExpandingSection {
  DECLARE_DYNAMIC(CQvVukTransportSection)

 public:
  // Takes the transport over: it is deleted with the section. The holder
  // never makes one for a null transport.
  explicit CQvVukTransportSection(IQvVukParamTransport* transport);
  ~CQvVukTransportSection() override;

  IQvVukParamTransport* Transport() const { return m_transport; }

  // Asks the transport for its parameters again and shows their values
  // ("DisplayData"); rows are made again when the parameters differ.
  void Refill();

  // ---- CQvVukExpandingSection
  void Uuid(UUID& id) const override;
  AFX_MODULE_STATE* GetModuleState() override;
  CString Caption() override;
  BOOL CreateInHolder(CQvVukExpandingSectionHolder* holder) override;

 private:
  IQvVukParamTransport* m_transport;
  CQvVukParamBlock m_block;
};
