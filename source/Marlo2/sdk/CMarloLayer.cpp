#include "CMarloLayer.h"
