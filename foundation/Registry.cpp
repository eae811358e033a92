/*
 * Keeps registry-style keys and named text values in a plain text file under the user's
 * configuration folder, standing in for the system registry. Each public call builds a fresh
 * Store, loads the whole file, changes or reads it in memory, and writes the whole file back
 * atomically when something changed. Keys are matched case-insensitively by their full path, such
 * as "HKEY_CURRENT_USER\Software\X", and values by name. The file holds a "[path]" line per key
 * followed by "name=data" lines, with special characters written as %XX so that every line reads
 * back to what was saved.
 */
#include "foundation/Registry.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStringList>

#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kValueBuffer = 128;  // characters, the terminating NUL included

// An empty name is the key's default value, written as "@" in the file.
struct RegValue {
    QString name;
    QString data;
};

struct RegKey {
    QString path;  // root name + "\" + sub-keys
    std::vector<RegValue> values;
};

// An unknown root gives an empty name, which each caller turns into InvalidHandle or its default
// text.
QString RootName(int32_t root) {
    switch (root) {
    case RegistryRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::Users: return QStringLiteral("HKEY_USERS");
    case RegistryRoot::CurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG");
    default: return QString();
    }
}

// Empty parts are dropped, so "\A\\B\" gives the two parts A and B.
QStringList SubKeyParts(const QString& subKey) { return subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

// Each special character becomes '%' and two upper-case hex digits, so '=' is written "%3D" and a
// leading blank "%20". Blanks at either edge are escaped so that trimming cannot lose them. Names
// also escape the characters that would start a section or a comment line, or end the name at '='.
QString Escape(const QString& text, bool name) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A text of one blank is both first and last, and is escaped.
        const bool edgeBlank = c == QLatin1Char(' ') && (i == 0 || i == text.size() - 1);
        bool special = c == QLatin1Char('%') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || edgeBlank;
        if (name)
            special = special || c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
                      c == QLatin1Char(';') || c == QLatin1Char('#') || (i == 0 && c == QLatin1Char('@'));
        // Every character escaped here is ASCII, so two digits always suffice.
        if (special) out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else out += c;
    }
    return out;
}

// A '%' not followed by two ASCII hex digits stays as it is, as does a '%' in either of the last
// two places.
QString Unescape(const QString& text) {
    if (!text.contains(QLatin1Char('%'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 2 < text.size()) {
            auto hex = [](QChar c) {
                return std::isxdigit(static_cast<unsigned char>(c.toLatin1())) && c.unicode() < 0x80;
            };
            bool ok = hex(text[i + 1]) && hex(text[i + 2]);
            const int code = ok ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// An in-memory copy of the whole file, in file order; each call uses one only for that call, and
// no Store is kept between calls.
class Store {
public:
    // False when an existing file could not be read (writes must not
    // replace what they could not read).
    bool load() {
        m_keys.clear();
        QFile file(RegistryFilePath());
        if (!file.exists()) return true;
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QString text = QString::fromUtf8(file.readAll());
        RegKey* current = nullptr;
        // A missing file counts as empty and gives no error, so the first write creates it.
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            // Lines starting with ';' or '#' are comments; names escape these characters so a
            // saved name never reads back as a comment.
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                // A later section with the same path is added as a second key, and find returns
                // only the first.
                m_keys.push_back(RegKey{Unescape(line.mid(1, line.size() - 2)), {}});
                current = &m_keys.back();
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Value lines before the first section, and lines with no '=', are skipped. The split
            // is at the first '=', so data may hold '=' unescaped.
            if (!current || eq < 0) continue;
            const QString rawName = line.left(eq);
            // Only an unescaped "@" is the default value; a value truly named "@" is saved as
            // "%40" and reads back as "@".
            const QString name = rawName == QLatin1String("@") ? QString() : Unescape(rawName);
            current->values.push_back(RegValue{name, Unescape(line.mid(eq + 1))});
        }
        return true;
    }

    // Returns a RegistryResult code: an error naming a path or permission problem gives
    // AccessDenied, and any other file error IoFailed.
    int32_t save() const {
        QString text;
        for (const RegKey& key : m_keys) {
            text += QLatin1Char('[') + Escape(key.path, true) + QStringLiteral("]\n");
            for (const RegValue& value : key.values)
                text += (value.name.isEmpty() ? QStringLiteral("@") : Escape(value.name, true)) + QLatin1Char('=') +
                        Escape(value.data, false) + QLatin1Char('\n');
            text += QLatin1Char('\n');
        }
        try {
            // The folder is made first, for the first save on a system with no such folder yet.
            QDir().mkpath(ParentFolder(RegistryFilePath()));
            WriteFileAtomically(RegistryFilePath(), text.toUtf8());
        } catch (const SvError& e) {
            return e.number() == ErrNo::PathFileAccess || e.number() == ErrNo::PermissionDenied
                       ? RegistryResult::AccessDenied
                       : RegistryResult::IoFailed;
        }
        return RegistryResult::Success;
    }

    // A linear search, case-insensitive over the whole path.
    RegKey* find(const QString& path) {
        for (RegKey& key : m_keys)
            if (QString::compare(key.path, path, Qt::CaseInsensitive) == 0) return &key;
        return nullptr;
    }

    RegKey& ensure(const QString& path) {
        if (RegKey* key = find(path)) return *key;
        m_keys.push_back(RegKey{path, {}});
        return m_keys.back();
    }

    // Removes the key and its descendants; false when it did not exist.
    bool remove(const QString& path) {
        const bool existed = find(path) != nullptr;
        // Matching on the path plus a backslash removes "A\B\C" with "A\B" but leaves a sibling
        // such as "A\BC".
        const QString below = path + QLatin1Char('\\');
        std::erase_if(m_keys, [&](const RegKey& key) {
            return QString::compare(key.path, path, Qt::CaseInsensitive) == 0 ||
                   key.path.startsWith(below, Qt::CaseInsensitive);
        });
        return existed;
    }

private:
    std::vector<RegKey> m_keys;
};

// No parts give the root name alone, the key of the root itself.
QString KeyPath(const QString& root, const QStringList& parts) {
    return parts.isEmpty() ? root : root + QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
}

}  // namespace

QString RegistryFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Sonivard/Registry.ini");
}

int32_t RegistryCreateKey(int32_t rootKey, const QString& subKey) {
    try {
        const QString root = RootName(rootKey);
        if (root.isEmpty()) return RegistryResult::InvalidHandle;
        Store store;
        if (!store.load()) return RegistryResult::IoFailed;
        const QStringList parts = SubKeyParts(subKey);
        bool changed = false;
        // Each level is made in turn: for "Software\X" under the current user,
        // "HKEY_CURRENT_USER\Software" first, then "HKEY_CURRENT_USER\Software\X". An empty
        // sub-key makes nothing and returns Success.
        for (qsizetype n = 1; n <= parts.size(); ++n) {
            const QString path = KeyPath(root, parts.mid(0, n));
            if (!store.find(path)) {
                store.ensure(path);
                changed = true;
            }
        }
        // The file is rewritten only when a key was added.
        return changed ? store.save() : RegistryResult::Success;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("RegistryCreateKey"), rootKey, subKey));
    }
}

int32_t RegistryDeleteKey(int32_t rootKey, const QString& subKey) {
    try {
        const QString root = RootName(rootKey);
        if (root.isEmpty()) return RegistryResult::InvalidHandle;
        const QStringList parts = SubKeyParts(subKey);
        // An empty or all-backslash sub-key names the root itself.
        if (parts.isEmpty()) return RegistryResult::AccessDenied;  // a root key cannot be deleted
        Store store;
        if (!store.load()) return RegistryResult::IoFailed;
        if (!store.remove(KeyPath(root, parts))) return RegistryResult::FileNotFound;
        return store.save();
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("RegistryDeleteKey"), rootKey, subKey));
    }
}

int32_t RegistrySetValue(int32_t rootKey, const QString& subKey, const QString& valueName, const QString& value) {
    try {
        const QString root = RootName(rootKey);
        if (root.isEmpty()) return RegistryResult::InvalidHandle;
        Store store;
        if (!store.load()) return RegistryResult::IoFailed;
        const QStringList parts = SubKeyParts(subKey);
        // The root key is made when missing; any deeper key must already exist, or the call gives
        // FileNotFound.
        RegKey* key = parts.isEmpty() ? &store.ensure(root) : store.find(KeyPath(root, parts));
        if (!key) return RegistryResult::FileNotFound;
        for (RegValue& existing : key->values) {
            // A match keeps the name's stored spelling and replaces only the data.
            if (QString::compare(existing.name, valueName, Qt::CaseInsensitive) == 0) {
                existing.data = value;
                return store.save();
            }
        }
        key->values.push_back(RegValue{valueName, value});
        return store.save();
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("RegistrySetValue"), rootKey, subKey, valueName, value));
    }
}

QString RegistryGetValue(int32_t rootKey, const QString& subKey, const QString& valueName, const QString& defaultText) {
    try {
        const QString root = RootName(rootKey);
        if (root.isEmpty()) return defaultText;
        Store store;
        if (!store.load()) return defaultText;
        const QStringList parts = SubKeyParts(subKey);
        RegKey* key = store.find(KeyPath(root, parts));
        if (!key) return defaultText;
        for (const RegValue& value : key->values) {
            if (QString::compare(value.name, valueName, Qt::CaseInsensitive) != 0) continue;
            // Data of 128 characters or more gives the default text, as an overflowing value
            // buffer would; 127 characters are returned.
            if (value.data.size() + 1 > kValueBuffer) return defaultText;
            QString text = value.data;
            return TrimBlanks(text);
        }
        return defaultText;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("RegistryGetValue"), rootKey, subKey, valueName, defaultText));
    }
}

QString GetFileType(const QString& path) {
    try {
        const QString name = FileNamePart(path);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Only the part after the last dot counts: "a.tar.gz" gives "gz", and "name." gives an
        // empty extension and so "File".
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        if (extension.isEmpty()) return QStringLiteral("File");

        // A registered type first: the default value of ".ext" names a type, whose own default
        // value is the description.
        const QString typeId =
            RegistryGetValue(RegistryRoot::ClassesRoot, QLatin1Char('.') + extension, QString(), QString());
        if (!typeId.isEmpty()) {
            const QString description = RegistryGetValue(RegistryRoot::ClassesRoot, typeId, QString(), QString());
            if (!description.isEmpty()) return description;
        }
        // The lookup uses "x." plus the extension, so only the extension decides the type; the
        // generic default type is skipped.
        static const QMimeDatabase database;
        const QList<QMimeType> types = database.mimeTypesForFileName(QStringLiteral("x.") + extension);
        for (const QMimeType& type : types) {
            if (type.isDefault()) continue;
            const QString comment = type.comment();
            if (!comment.isEmpty()) return comment;
        }
        // With no description found, "abc" gives "ABC File".
        return extension.toUpper() + QStringLiteral(" File");
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("GetFileType"), path));
    }
}
