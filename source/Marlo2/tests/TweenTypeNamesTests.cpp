/*
 * Checks that tween kinds 1 to 5 and their names map to each other, that other kinds are named
 * "unknown", and that unmatched, empty or null names give 0.
 */
#include <gtest/gtest.h>

#include "base/MarloTweenTypeNames.h"

namespace {

TEST(TweenTypeNames, NamesOfEachKind) {
  const struct {
    int kind;
    const wchar_t* name;
  } cases[] = {{0, L"unknown"},   {1, L"linear"},  {2, L"cardinal_spline"},
               {3, L"kb_spline"}, {4, L"custom"},  {5, L"step"},
               {6, L"unknown"},   {9, L"unknown"}, {-1, L"unknown"}};
  for (const auto& c : cases) EXPECT_STREQ(c.name, TweenTypeNames(c.kind)) << c.kind;
}

TEST(TweenTypeNames, KindsFromNamesIgnoreCase) {
  const struct {
    const wchar_t* name;
    int kind;
  } cases[] = {
      {L"linear", 1},  {L"Cardinal_Spline", 2}, {L"KB_SPLINE", 3}, {L"custom", 4}, {L"STEP", 5},
      {L"unknown", 0}, {L"spline", 0},          {L"linear ", 0},   {L"", 0},       {nullptr, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.kind, TweenTypeFromName(c.name)) << (c.name != nullptr ? c.name : L"(null)");
  }
  // Kind 0 survives the round trip because "unknown" reads back as 0; 6 would also come back as 0,
  // so the loop ends at 5.
  for (int kind = 0; kind <= 5; ++kind) EXPECT_EQ(kind, TweenTypeFromName(TweenTypeNames(kind)));
}

}  // namespace
