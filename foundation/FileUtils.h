#pragma once
// File and folder operations shared by the tool windows, under one include:
// path texts, file-name cleaning and read-only clearing (FilePaths.h), the
// folder walk behind every scan and the search for one file (FolderWalk.h),
// delete to the trash or for good (FileDeletion.h), rename/move with its
// overwrite question (FileMove.h), the steps on a checked file those build on
// (FileSteps.h) and the atomic file rewrite other writers reuse
// (AtomicFile.h).  Each concern has a header of its own; this one
// gathers them for the many callers that use several.
//
// Paths use "/" only.  File attributes follow the Linux mapping: read-only
// when the owner-write bit is clear, hidden when the name starts with ".",
// never system.

#include "foundation/AtomicFile.h"
#include "foundation/FileDeletion.h"
#include "foundation/FileMove.h"
#include "foundation/FilePaths.h"
#include "foundation/FileSteps.h"
#include "foundation/FolderWalk.h"
