#include "playlists/PlaylistSave.h"

#include "foundation/Errors.h"
#include "codec/Cp1252.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "playlists/PlaylistFiles.h"

PlaylistSaveResult SavePlaylistText(const QString& path, const QString& text, bool useRecycleBin,
                                    const FileIdentity& replacing) {
    return WithTrail(CallSite(QStringLiteral("SavePlaylistText"), path), [&] {
        const bool existed = FileExists(path);
        if (existed && !IsWriteable(path)) return PlaylistSaveResult::ReadOnly;
        AtomicFileWriter file(path);
        file.write(PlaylistFileBytes(text));
        // With the recycle bin the old file goes to the trash, once the new
        // one is written and only while it is the file the user agreed to
        // replace.
        return file.commitOver(replacing, useRecycleBin) ? PlaylistSaveResult::Saved
                                                         : PlaylistSaveResult::NotRecyclable;
    });
}

namespace {
// A character as the text view's document holds it: every paragraph end
// there is U+2029, and a kept byte of a name that is not UTF-8 is shown as
// its Windows-1252 character.
char16_t AsViewCharacter(char16_t c) {
    if (IsKeptByte(c)) return cp1252::DecodeByte(KeptByteValue(c));
    switch (c) {
    case u'\n':
    case u'\r':
    case 0x2029:
    case 0xFDD0:  // the document's frame marks also start a paragraph
    case 0xFDD1: return 0x2029;
    default: return c;
    }
}
}  // namespace

bool ApplyTextViewChange(QString& text, qsizetype position, qsizetype removed, QStringView inserted) {
    if (position < 0 || removed < 0 || position > text.size() || removed > text.size() - position) return false;
    const char16_t* const old = reinterpret_cast<const char16_t*>(text.constData()) + position;
    const char16_t* const now = reinterpret_cast<const char16_t*>(inserted.data());
    qsizetype added = inserted.size();
    // The range may be wider than the change: its common ends stay the text's own.
    qsizetype head = 0;
    while (head < removed && head < added && AsViewCharacter(old[head]) == now[head]) ++head;
    while (removed > head && added > head && AsViewCharacter(old[removed - 1]) == now[added - 1]) --removed, --added;
    if (head == removed && head == added) return true;
    QString put(added - head, Qt::Uninitialized);
    for (qsizetype i = head; i < added; ++i) put[i - head] = now[i] == 0x2029 ? QChar(u'\n') : QChar(now[i]);
    text.replace(position + head, removed - head, put);
    return true;
}
