#include "shell/CMarloUI.h"

#include "shell/CMarloUI20v40PlugIn.h"

CMarloUI::CMarloUI() = default;

CMarloUI::~CMarloUI() = default;

CMarloUI& MarloUI() { return *MarloUIPlugIn().UI(); }
