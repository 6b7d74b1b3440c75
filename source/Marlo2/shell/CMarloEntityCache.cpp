#include "CMarloEntityCache.h"
