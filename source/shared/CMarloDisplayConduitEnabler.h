#pragma once

// Switches the core's main display conduit on for the length of an operation
// that wants the decorations drawn (a scope on the stack). At its end the
// conduit goes off again only when this scope switched it on and the active
// document has no animated entity left to decorate.

class CMarloDisplayConduitEnabler {
 public:
  CMarloDisplayConduitEnabler();
  ~CMarloDisplayConduitEnabler();
  CMarloDisplayConduitEnabler(const CMarloDisplayConduitEnabler&) = delete;
  CMarloDisplayConduitEnabler& operator=(const CMarloDisplayConduitEnabler&) = delete;

 private:
  bool m_wasEnabled;
};
