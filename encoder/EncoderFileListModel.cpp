/*
 * Builds rows of the encoder file list either from a full path or from a folder and name pair.
 * Each row gets a type description that is looked up once per lower-case extension and then kept.
 * The CheckedRowModel base holds the rows, check marks, removal and sorting, and calls back into
 * cellData and sortText for what a cell shows and how it orders.
 */
#include "encoder/EncoderFileListModel.h"

#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "foundation/Registry.h"
#include "foundation/ResourceStrings.h"

#include <QFileInfo>

QString EncoderFileRow::path() const { return JoinPath(folder, fileName); }

EncoderFileListModel::EncoderFileListModel(QObject* parent)
    : CheckedRowModel({.columns = EncoderColumn::Count, .removable = true, .sortable = true}, parent) {}

QVariant EncoderFileListModel::cellData(int row, int column, int role) const {
    // Only display and tooltip get text, so a cell's tooltip repeats exactly what it shows; every
    // other role gets an empty QVariant.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    return sortText(row, column);  // a cell sorts by the text it shows
}

QString EncoderFileListModel::sortText(int row, int column) const {
    // The row index comes from the base model and is used directly as a position in m_rows.
    const EncoderFileRow& r = m_rows[size_t(row)];
    // A name that is not UTF-8 keeps its bytes in the row; it is shown (and
    // sorted) as every list shows it.
    switch (column) {
    case EncoderColumn::FileName: return PathForDisplay(r.fileName);
    case EncoderColumn::Folder: return PathForDisplay(r.folder);
    // The Type column, and any column beyond the three, gives the stored type text.
    default: return r.type;
    }
}

QVariant EncoderFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to Qt's default header data.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case EncoderColumn::FileName: return GetResourceString(TextId::Encoder::ColumnFileName);
    case EncoderColumn::Folder: return GetResourceString(TextId::Encoder::ColumnFolder);
    case EncoderColumn::Type: return GetResourceString(TextId::Encoder::ColumnType);
    default: return {};
    }
}

QString EncoderFileListModel::typeOf(const QString& fileName) {
    const QString name = FileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: "Song.MP3" has its dot at 4, so the key is "mp3". ".bashrc" (dot at 0) and "README"
    // (no dot) both get the empty key, so every name without an extension shares one cached type.
    const QString key = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    auto it = m_types.constFind(key);
    if (it != m_types.constEnd()) return *it;
    // On a miss, GetFileType is asked once for the full name and its answer is cached under the
    // key, even when that answer is empty.
    const QString type = GetFileType(fileName);
    m_types.insert(key, type);
    return type;
}

void EncoderFileListModel::appendPath(const QString& path) {
    EncoderFileRow row;
    row.fileName = FileNamePart(path);
    row.folder = ParentFolder(path);
    // The whole path goes to typeOf, whose FileNamePart drops the folder so only the name's
    // extension decides the key.
    row.type = typeOf(path);
    addRow(std::move(row));
}

void EncoderFileListModel::appendFile(const QString& folder, const QString& fileName) {
    EncoderFileRow row;
    row.fileName = fileName;
    row.folder = folder;
    row.type = typeOf(fileName);
    addRow(std::move(row));
}
