#pragma once

// Running host commands by name and selecting again what a getter picked,
// shared by both plug-ins.

#include <COrvexCommand.h>

class COrvexCommandContext;
class COrvexGetObject;

// Runs the host command with that English name with the caller's context;
// failure when the host knows no such command.
COrvexCommand::result RunCommandByEnglishName(const wchar_t* englishName,
                                             const COrvexCommandContext& context);
// Selects again, in the active document, every object the getter picked,
// then redraws the document.
void ReselectGotObjects(const COrvexGetObject& get);
