#include "foundation/NativePath.h"

#include "codec/Cp1252.h"

#include <QStringDecoder>

namespace {
// UTF-8 bytes as text, a byte-order mark at their start included: it is a
// character of the name (QString::fromUtf8 would drop it, and the text would
// name another file).
QString Utf8Text(const char* bytes, qsizetype length) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

// The length of the valid UTF-8 sequence at `p` (1 to 4), or 0.
int SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    int n;
    char32_t min;
    char32_t c;
    if ((b & 0xE0) == 0xC0) {
        n = 2, min = 0x80, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, min = 0x800, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, c = b & 0x07;
    } else {
        return 0;
    }
    if (end - p < n) return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if (c < min || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    return n;
}
}  // namespace

QString PathFromNative(const char* bytes, qsizetype length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + length;
    // Most names are ASCII.
    unsigned char any = 0;
    for (const unsigned char* q = p; q < end; ++q) any |= *q;
    if (any < 0x80) return QString::fromLatin1(bytes, length);
    // Most names are valid UTF-8 through and through.
    const unsigned char* q = p;
    while (q < end) {
        const int n = SequenceLength(q, end);
        if (n == 0) break;
        q += n;
    }
    if (q == end) return Utf8Text(bytes, length);

    QString text = Utf8Text(bytes, q - p);
    text.reserve(length);
    while (q < end) {
        const unsigned char* run = q;
        while (q < end) {
            const int n = SequenceLength(q, end);
            if (n == 0) break;
            q += n;
        }
        if (q > run) text += Utf8Text(reinterpret_cast<const char*>(run), q - run);
        if (q < end) text += QChar(KeptByteCode(*q++));
    }
    return text;
}

bool HasRawBytes(QStringView path) {
    for (QChar c : path)
        if (IsKeptByte(c.unicode())) return true;
    return false;
}

QByteArray NativePath(QStringView path) {
    if (!HasRawBytes(path)) return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size() * 3);
    qsizetype runStart = 0;
    const qsizetype size = path.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = path[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(path[i + 1].unicode())) {
            ++i;  // a pair: its low half is no kept byte
            continue;
        }
        if (!IsKeptByte(c)) continue;
        bytes += path.mid(runStart, i - runStart).toUtf8();
        bytes += char(KeptByteValue(c));
        runStart = i + 1;
    }
    bytes += path.mid(runStart).toUtf8();
    return bytes;
}

QByteArray NativeParent(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray NativeName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

qsizetype NativeLength(QStringView path) {
    qsizetype n = 0;
    const qsizetype size = path.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = path[i].unicode();
        if (c < 0x80) n += 1;
        else if (c < 0x800) n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(path[i + 1].unicode())) {
            n += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) n += 1;  // a kept byte, or the "?" UTF-8 makes of a lone half
        else n += 3;
    }
    return n;
}

QString PathForDisplay(const QString& path) {
    if (!HasRawBytes(path)) return path;
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < shown.size() && QChar::isLowSurrogate(shown[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (IsKeptByte(c)) shown[i] = QChar(cp1252::DecodeByte(KeptByteValue(c)));
    }
    return shown;
}

namespace {
// Whether the text holds a noncharacter past U+FFFF (U+1FFFE, U+10FFFF ...),
// which QUrl encodes as other bytes.
bool HasPlaneNoncharacter(QStringView path) {
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        if (!path[i].isHighSurrogate() || !path[i + 1].isLowSurrogate()) continue;
        const char32_t c = QChar::surrogateToUcs4(path[i], path[i + 1]);
        if ((c & 0xFFFE) == 0xFFFE) return true;
        ++i;
    }
    return false;
}
}  // namespace

QUrl FileUrlFromPath(const QString& path) {
    if (!HasRawBytes(path) && !HasPlaneNoncharacter(path)) return QUrl::fromLocalFile(path);
    // The percent-encoded bytes, so the receiver opens the very file.
    return QUrl::fromEncoded("file://" + NativePath(path).toPercentEncoding("/"), QUrl::StrictMode);
}

QString PathFromFileUrl(const QUrl& url) {
    if (!url.isLocalFile()) return QString();
    // A file on another host is named as Qt names it ("//host/path").
    if (!url.host().isEmpty()) return url.toLocalFile();
    // Else the path's very bytes: Qt's own decoding turns noncharacters
    // into question marks.
    return PathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QByteArray CutAtCharacter(const QByteArray& bytes, qsizetype most) {
    if (bytes.size() <= most) return bytes;
    qsizetype cut = most;
    // A UTF-8 character is at most four bytes: at most three continuation
    // bytes (10xxxxxx) follow its first byte.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++back) --cut;
    return bytes.left(cut);
}

QString CutToNativeLength(const QString& name, qsizetype most) {
    if (NativeLength(name) <= most) return name;
    return PathFromNative(CutAtCharacter(NativePath(name), most));
}
