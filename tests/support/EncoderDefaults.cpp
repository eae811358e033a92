/*
 * Reads the options record while XDG_CONFIG_HOME names an empty temporary folder; the earlier
 * value comes back when the ScopedEnvironment goes.
 */
#include "support/EncoderDefaults.h"

#include "support/ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

EncoderDecoderOptions EncoderOptionDefaults() {
    QTemporaryDir empty;
    const ScopedEnvironment store("XDG_CONFIG_HOME", QFile::encodeName(empty.path()));
    EncoderDecoderOptions record;
    GetEncoderDecoderOptions(record);
    return record;
}
