#pragma once
// What the Apply benchmarks give Apply: a "Change" row for each file, under
// its own name, and settings that set one title in both tags, so each row
// costs a rewrite of the file and nothing else.

#include "coordinator/ApplyChanges.h"
#include "coordinator/SimResultsModel.h"
#include "foundation/FileUtils.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Appends to `table` a checked "Change" row, keeping its name, for each path.
inline void AppendChangeRows(SimResultsModel& table, const QStringList& paths) {
    std::vector<SimResultsModel::NewRow> rows;
    rows.reserve(size_t(paths.size()));
    for (const QString& path : paths) {
        SimRowTexts cells;
        cells[SimColumn::OldFileName] = FileNamePart(path);
        cells[SimColumn::Folder] = ParentFolder(path);
        cells[SimColumn::NewFileName] = cells[SimColumn::OldFileName];
        cells[SimColumn::Action] = QStringLiteral("Change");
        rows.push_back({true, cells});
    }
    table.appendRows(std::move(rows));
}

// Settings that give every row the title `title` in its ID3v1 and ID3v2 tags.
inline ApplySettings TitleInBothTags(const QString& title) {
    ApplySettings settings;
    settings.overrides.id3v1Tag = settings.overrides.id3v2Tag = true;
    settings.overrides.id3v1[V1Field::Title] = {true, title};
    settings.overrides.id3v2[V2Field::Title] = {true, title};
    return settings;
}
