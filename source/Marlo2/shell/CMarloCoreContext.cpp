#include "CMarloCoreContext.h"

#include "CMarloEventMachine.h"

CMarloCoreContext::CMarloCoreContext() = default;

CMarloCoreContext::~CMarloCoreContext() { delete m_eventMachine; }

CMarloEventMachine& CMarloCoreContext::EventMachine() {
  if (m_eventMachine == nullptr) {
    m_eventMachine = new CMarloEventMachine();
    m_eventMachine->Enable(true);
  }
  return *m_eventMachine;
}

CMarloCoreContext& CoreContext() {
  // Never destroyed: sinks that outlive the module's statics still reach it.
  static CMarloCoreContext* context = new CMarloCoreContext();
  return *context;
}
