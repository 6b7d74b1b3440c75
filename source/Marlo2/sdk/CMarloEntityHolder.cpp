#include "CMarloEntityHolder.h"
