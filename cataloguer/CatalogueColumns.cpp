/*
 * Maps catalogue column names to CatalogueColumn values and back. CatalogueColumnNames holds the
 * names in the enum's order, so a name's position in that list is its enum value.
 * CatalogueColumnFromName looks names up in an index built from that list.
 * CatalogueColumnsFromNames resolves a whole list of names at once through
 * CatalogueColumnFromName.
 */
#include "cataloguer/CatalogueColumns.h"

#include <QHash>

const QStringList& CatalogueColumnNames() {
    static const QStringList names = {
        QStringLiteral("Album"),         QStringLiteral("Artist"),       QStringLiteral("Bitrate"),
        QStringLiteral("Comment"),       QStringLiteral("Composer"),     QStringLiteral("Copyright"),
        QStringLiteral("Copyrighted"),   QStringLiteral("CRC's"),        QStringLiteral("Emphasis"),
        QStringLiteral("Encoded by"),    QStringLiteral("File Size"),    QStringLiteral("File Name"),
        QStringLiteral("Frames"),        QStringLiteral("Frequency"),    QStringLiteral("Genre"),
        QStringLiteral("Layer Version"), QStringLiteral("Length"),       QStringLiteral("Mode"),
        QStringLiteral("MPEG Version"),  QStringLiteral("Orig. Artist"), QStringLiteral("Original"),
        QStringLiteral("Path"),          QStringLiteral("Private"),      QStringLiteral("Title"),
        QStringLiteral("Track"),         QStringLiteral("URL"),          QStringLiteral("Year"),
    };
    return names;
}

CatalogueColumn CatalogueColumnFromName(const QString& name) {
    // Built once, on the first call, from the names list. Each name maps to its position, and a
    // position converts straight to the enum because both keep the same order. QHash compares
    // exactly, so "album" is Unknown.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QStringList& names = CatalogueColumnNames();
        for (int i = 0; i < names.size(); ++i) h.insert(names[i], i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.constEnd() ? CatalogueColumn::Unknown : static_cast<CatalogueColumn>(*it);
}

// Gives exactly `count` columns, or none when count is zero or less. Names past the list's end
// give Unknown. For example, {"Title","Foo"} with count 3 gives {Title, Unknown, Unknown}.
std::vector<CatalogueColumn> CatalogueColumnsFromNames(const std::vector<QString>& names, int count) {
    std::vector<CatalogueColumn> columns;
    for (int j = 0; j < count; ++j)
        columns.push_back(size_t(j) < names.size() ? CatalogueColumnFromName(names[size_t(j)])
                                                   : CatalogueColumn::Unknown);
    return columns;
}
