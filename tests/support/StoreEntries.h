#pragma once
// Every entry of a settings store file as the file holds it: sections and
// keys in file order, names as first spelled, values as the store reads them.
// The file's lines name them; the store's own reader gives each value.

#include <QString>
#include <vector>

struct StoreEntry {
    QString section;
    QString key;
    QString value;
    bool operator==(const StoreEntry&) const = default;
};

// The entries of the store file at `path` (none when there is no file).
std::vector<StoreEntry> StoreEntries(const QString& path);
// Those of one section (its name matched ignoring case), in file order.
std::vector<StoreEntry> StoreSectionEntries(const QString& path, const QString& section);
