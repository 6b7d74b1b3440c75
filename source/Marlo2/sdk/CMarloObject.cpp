#include "CMarloObject.h"
