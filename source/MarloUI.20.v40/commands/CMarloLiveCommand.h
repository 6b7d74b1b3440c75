#pragma once

// The live object of a command class that other parts of the plug-in call
// into (the animation manager, the object properties page, other commands).
// The first object built is the plug-in's and takes the slot; later ones (a
// table's spare) do not. The slot empties as its object goes. A command
// class names itself as the argument and lists this base last.

template <class Command>
class CMarloLiveCommand {
 public:
  // Null while none exists.
  static Command* Live() { return static_cast<Command*>(s_live); }

 protected:
  CMarloLiveCommand() {
    if (s_live == nullptr) s_live = this;
  }
  ~CMarloLiveCommand() {
    if (s_live == this) s_live = nullptr;
  }

 private:
  static inline CMarloLiveCommand* s_live = nullptr;
};
