#pragma once
// The file of a results row made from cell texts, as a list file's rows are
// made (the identity of the file its cells name taken as it is added): what
// a simulate run hands on with a row derived from such a row, for tests that
// make simulate rows of their own.

#include "foundation/FileIdentity.h"

#include <QString>

RowFile ListedRowFile(const QString& folder, const QString& fileName);
