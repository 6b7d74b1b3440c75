#include "CMarloDocumentAnimationProperties.h"
