#include "CMarloSmartObject.h"
