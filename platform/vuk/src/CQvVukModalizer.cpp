/*
 * Counts the living CQvVukModalizer objects; IsModal holds while at least one exists.
 */
#include "CQvVukModalizer.h"

namespace {

int g_depth = 0;

}  // namespace

CQvVukModalizer::CQvVukModalizer() { ++g_depth; }

CQvVukModalizer::~CQvVukModalizer() { --g_depth; }

bool CQvVukModalizer::IsModal() { return g_depth > 0; }
