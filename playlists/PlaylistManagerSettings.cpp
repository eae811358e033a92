/*
 * Loads and saves the Playlist Manager's format index and its two show options in the
 * "PlaylistManager" settings section, each inside a named trail. Read clamps an out-of-range
 * format to 0 and sets the title option to the opposite of the file option. Write stores both
 * options.
 */
#include "playlists/PlaylistManagerSettings.h"

#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"
#include "foundation/StoredValues.h"

namespace {

const QString kPlaylistManager = QStringLiteral("PlaylistManager");

const QString kTrue = QStringLiteral("True");

constexpr int kPlaylistFormats = 3;

}  // namespace

void PlaylistManagerSettings::Read() {
    WithTrail(QStringLiteral("ReadPlaylistManagerSettings"), [&] {
        ReadToTheEnd([&] {
            const int format = Stored::Integer(kPlaylistManager, QStringLiteral("PlaylistFormat"), QStringLiteral("0"));
            // Only 0, 1 and 2 are kept, so a stored 5 or -1 reads as 0.
            ComboPlaylistFormat = format >= 0 && format < kPlaylistFormats ? format : 0;
            OptionFileInfo = Stored::Truth(kPlaylistManager, QStringLiteral("FileInfo"), kTrue);
            OptionTitleInfo = !OptionFileInfo;
        });
    });
}

void PlaylistManagerSettings::Write() const {
    WithTrail(QStringLiteral("WritePlaylistManagerSettings"), [&] {
        Stored::SaveInteger(kPlaylistManager, QStringLiteral("PlaylistFormat"), ComboPlaylistFormat);
        Stored::SaveTruth(kPlaylistManager, QStringLiteral("TitleInfo"), OptionTitleInfo);
        Stored::SaveTruth(kPlaylistManager, QStringLiteral("FileInfo"), OptionFileInfo);
    });
}
