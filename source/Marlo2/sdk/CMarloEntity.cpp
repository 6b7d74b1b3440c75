#include "CMarloEntity.h"
