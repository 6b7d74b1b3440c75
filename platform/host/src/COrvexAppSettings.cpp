/*
 * Fills each new settings object with the built-in named colours, so assigning a fresh one, as the
 * application does on shutdown, brings the table back to these.
 */
#include "COrvexAppSettings.h"

namespace {

// Our own table: clear, well separated hues that stand out on a light grey.
const COrvexNamedColor kNamedColors[] = {
    {L"Crimson", RGB(200, 30, 45)},     {L"Tangerine", RGB(240, 120, 20)},
    {L"Mustard", RGB(200, 160, 0)},     {L"Olive", RGB(110, 130, 20)},
    {L"Leaf", RGB(40, 160, 60)},        {L"Teal", RGB(0, 130, 130)},
    {L"Cyan", RGB(0, 170, 210)},        {L"Cobalt", RGB(30, 70, 200)},
    {L"Indigo", RGB(80, 40, 160)},      {L"Violet", RGB(150, 60, 200)},
    {L"Magenta", RGB(210, 40, 160)},    {L"Rose", RGB(230, 90, 120)},
    {L"Brown", RGB(130, 80, 30)},       {L"Slate", RGB(60, 70, 90)},
    {L"Navy", RGB(20, 30, 110)},        {L"Pine", RGB(20, 90, 50)},
};

}  // namespace

COrvexAppSettings::COrvexAppSettings() {
  // The count comes from the array itself, sixteen entries as it stands, so a colour added to the
  // table needs no change here.
  m_named_colors.Append(static_cast<int>(sizeof(kNamedColors) / sizeof(kNamedColors[0])), kNamedColors);
}
