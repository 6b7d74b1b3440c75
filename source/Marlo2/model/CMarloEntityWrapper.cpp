#include "CMarloEntityWrapper.h"
#include "CMarloEntityUserData.h"
#include "CMarloWrapperCommitScope.h"
#include "CMarloDocumentDataLocation.h"
