#include "MarloDocumentState.h"
