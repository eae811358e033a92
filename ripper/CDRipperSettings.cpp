/*
 * Loads and saves the CD Ripper's output folder under the "CDRipper" section, defaulting to the
 * user's music folder at construction and when nothing is stored. Each read and write runs inside
 * WithTrail under its own name.
 */
#include "ripper/CDRipperSettings.h"

#include "foundation/AppPaths.h"
#include "foundation/Errors.h"
#include "foundation/StoredValues.h"

namespace {

const QString kCDRipper = QStringLiteral("CDRipper");

}  // namespace

CDRipperSettings::CDRipperSettings() : TextOutputDirectory(UserMusicFolder()) {}

void CDRipperSettings::Read() {
    WithTrail(QStringLiteral("ReadCDRipperSettings"), [&] {
        TextOutputDirectory = Stored::Text(kCDRipper, QStringLiteral("OutputDirectory"), UserMusicFolder());
    });
}

void CDRipperSettings::Write() const {
    WithTrail(QStringLiteral("WriteCDRipperSettings"),
              [&] { Stored::SaveText(kCDRipper, QStringLiteral("OutputDirectory"), TextOutputDirectory); });
}
