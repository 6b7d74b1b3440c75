#include "CMarloEntityUserData.h"
