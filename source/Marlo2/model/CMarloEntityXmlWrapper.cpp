#include "CMarloEntityXmlWrapper.h"
