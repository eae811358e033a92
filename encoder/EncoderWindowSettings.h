#pragma once
// The Encoder Decoder's state from one run to the next: the sort of its file
// list.  Starts at the defaults the window shows on a first run; how a window
// reads, shows and writes such a record, and how a bad entry ends the reading,
// is described in foundation/ControlSettings.h.

#include "foundation/ControlSettings.h"

#include <QString>

// Only the sort of the file list (section "ListViewFiles").
struct EncoderDecoderSettings {
    static inline const QString ListName = QStringLiteral("ListViewFiles");

    ListSortSettings ListViewFiles;

    void Read();
    void Write() const;
    bool operator==(const EncoderDecoderSettings&) const = default;
};
