#pragma once

// The core's long-lived objects hang off one context, reached from anywhere in
// the core through CoreContext, which makes it on first use. Each member is
// made on first request.

class CMarloEventMachine;

class CMarloCoreContext {
 public:
  CMarloCoreContext();
  ~CMarloCoreContext();
  CMarloCoreContext(const CMarloCoreContext&) = delete;
  CMarloCoreContext& operator=(const CMarloCoreContext&) = delete;

  // Made, and enabled, on first request.
  CMarloEventMachine& EventMachine();

 private:
  CMarloEventMachine* m_eventMachine = nullptr;
};

CMarloCoreContext& CoreContext();
