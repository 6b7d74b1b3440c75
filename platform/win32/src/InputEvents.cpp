#include "win32/InputEvents.h"

#include "win32/Unsupported.h"

namespace orvex::input {

namespace {

[[noreturn]] void NotYet(const char* call) {
  OrvexUnsupported(call, "input events before windows have places on the screen");
}

}  // namespace

POINT OnWindow(HWND, int, int) { NotYet("orvex::input::OnWindow"); }
POINT CentreOf(HWND) { NotYet("orvex::input::CentreOf"); }
void MoveMouse(POINT) { NotYet("orvex::input::MoveMouse"); }
void PressMouse(MouseButton, POINT) { NotYet("orvex::input::PressMouse"); }
void ReleaseMouse(MouseButton, POINT) { NotYet("orvex::input::ReleaseMouse"); }
void Click(POINT, MouseButton) { NotYet("orvex::input::Click"); }
void DoubleClick(POINT, MouseButton) { NotYet("orvex::input::DoubleClick"); }
void Drag(POINT, POINT, MouseButton, int) { NotYet("orvex::input::Drag"); }
void TurnWheel(int) { NotYet("orvex::input::TurnWheel"); }
void PressKey(int) { NotYet("orvex::input::PressKey"); }
void ReleaseKey(int) { NotYet("orvex::input::ReleaseKey"); }
void TypeKey(int, bool, bool, bool) { NotYet("orvex::input::TypeKey"); }
void TypeText(std::wstring_view) { NotYet("orvex::input::TypeText"); }
void ResetInput() { NotYet("orvex::input::ResetInput"); }

}  // namespace orvex::input
