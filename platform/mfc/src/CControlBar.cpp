#include "mfc/CControlBar.h"

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() = default;
