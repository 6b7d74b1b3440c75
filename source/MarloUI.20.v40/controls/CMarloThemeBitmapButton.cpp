#include "controls/CMarloThemeBitmapButton.h"
