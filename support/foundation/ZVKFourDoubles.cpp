/*
 * Stores the four doubles unchanged, in the order given.
 */
#include "ZVKFourDoubles.h"

ZVKFourDoubles::ZVKFourDoubles(double first, double second, double third, double fourth)
    : m_values{first, second, third, fourth} {}
