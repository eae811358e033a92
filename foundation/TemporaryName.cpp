#include "foundation/TemporaryName.h"

QByteArray CutAtCharacter(const QByteArray& bytes, qsizetype most) {
    if (bytes.size() <= most) return bytes;
    qsizetype cut = most;
    // A UTF-8 character is at most four bytes: at most three continuation
    // bytes (10xxxxxx) follow its first byte.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++back) --cut;
    return bytes.left(cut);
}

QByteArray HiddenTemporaryStem(const QByteArray& name) { return '.' + CutAtCharacter(name, kTemporaryNameKeeps); }
