/*
 * Keeps four numbers in argument order, so index 3 is the fourth.
 */
#include "ZVKFourDoubles.h"

ZVKFourDoubles::ZVKFourDoubles(float first, float second, float third, float fourth)
    : m_values{first, second, third, fourth} {}

double ZVKFourDoubles::Fourth() const { return m_values[3]; }
