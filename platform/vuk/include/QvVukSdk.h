#pragma once

// Everything of the host's render kit that plug-ins use.

#include "CQvVukColor.h"
#include "CQvVukColorButton.h"
#include "CQvVukContent.h"
#include "CQvVukContentFactories.h"
#include "CQvVukContentFactory.h"
#include "CQvVukEventSink.h"
#include "CQvVukModalizer.h"
#include "CQvVukObject.h"
#include "CQvVukPersistentContentList.h"
#include "CQvVukPlugIn.h"
#include "CQvVukRegisteredPropertiesEventSink.h"
#include "CQvVukRegisteredPropertiesEventSinkBase.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "CQvVukRegisteredProperty.h"
#include "CQvVukSdkContentSelector.h"
#include "CQvVukVariant.h"
#include "IQvVukCustomPlugIn.h"
#include "IQvVukRenderPlugIn.h"
#include "QvRcmInternalPropertyIds.h"
#include "QvVukChooseContent.h"
