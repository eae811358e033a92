/*
 * Reads and writes the file list's sort under ListName, each inside a named trail so a raised
 * error carries the step.
 */
#include "encoder/EncoderWindowSettings.h"

#include "foundation/Errors.h"

void EncoderDecoderSettings::Read() {
    WithTrail(QStringLiteral("ReadEncoderDecoderSettings"), [&] { ListViewFiles.Read(ListName); });
}

void EncoderDecoderSettings::Write() const {
    WithTrail(QStringLiteral("WriteEncoderDecoderSettings"), [&] { ListViewFiles.Write(ListName); });
}
