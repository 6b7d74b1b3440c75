#pragma once

// MFC's internet classes of the platform layer (see net/CInternetSession.h).
#include "net/CInternetSession.h"
