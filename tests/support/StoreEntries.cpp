/*
 * Reads a store file two ways: the store's own parser gives each value, while a walk over the raw
 * lines gives sections and keys in file order and spelling; a key line the parser cannot look up
 * fails the test and keeps an empty value. StoreSectionEntries filters that list.
 */
#include "support/StoreEntries.h"

#include "foundation/IniFile.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

std::vector<StoreEntry> StoreEntries(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    const IniDocument doc = IniDocument::parse(text, IniSyntax::Store);
    std::vector<StoreEntry> entries;
    QString section;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The brackets are cut off before unescaping, so "[Main]" sets the section to Main.
            section = UnescapeStoreText(QStringView(line).mid(1, line.size() - 2));
            continue;
        }
        // A name's own "=" is written escaped: the first one ends the name.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = UnescapeStoreText(QStringView(line).left(equals));
        const QString* value = doc.value(section, key);
        if (!value) ADD_FAILURE() << "the store does not read the line " << line.toStdString();
        entries.push_back({section, key, value ? *value : QString()});
    }
    return entries;
}

std::vector<StoreEntry> StoreSectionEntries(const QString& path, const QString& section) {
    std::vector<StoreEntry> entries;
    for (StoreEntry& e : StoreEntries(path))
        if (e.section.compare(section, Qt::CaseInsensitive) == 0) entries.push_back(std::move(e));
    return entries;
}
