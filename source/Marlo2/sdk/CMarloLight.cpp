#include "CMarloLight.h"
