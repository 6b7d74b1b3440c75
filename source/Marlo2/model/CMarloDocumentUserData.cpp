#include "CMarloDocumentUserData.h"
