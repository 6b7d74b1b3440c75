#include "CMarloContent.h"
