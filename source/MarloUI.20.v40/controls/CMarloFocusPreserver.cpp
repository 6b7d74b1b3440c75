#include "controls/CMarloFocusPreserver.h"

CMarloFocusPreserver::CMarloFocusPreserver() : m_focus(::GetFocus()) {}

// Also with no window remembered: SetFocus then does what it does with none.
CMarloFocusPreserver::~CMarloFocusPreserver() { ::SetFocus(m_focus); }
