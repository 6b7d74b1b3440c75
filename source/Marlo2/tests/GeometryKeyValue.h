#pragma once

// A geometry keyframe's value as the core stores it: the geometry written by
// the core's archive, as a buffer.

#include <XG_Geometry.h>
#include <gtest/gtest.h>

#include "CQvVukVariant.h"
#include "model/CMarloArchive.h"

inline CQvVukVariant Snapshot(const XG_Geometry& geometry) {
  CMarloArchive archive(XG_ArchiveWrite);
  EXPECT_TRUE(archive.WriteObject(geometry));
  CQvVukVariant value;
  archive.ToVariant(value);
  return value;
}
