/*
 * Puts Qt dialogs behind CommonDialog. ShowDialog picks the file, colour or font dialog by kind,
 * fills it from the CommonDialog's fields, and writes the chosen values back only when the user
 * accepts. Colours pass between the integer form kept in CommonDialog and on swatches and QColor
 * through PaintColour and ColourValue. A swatch keeps a colour chosen in the dialog in its
 * "BackColor" property, which SwatchColour prefers to the painted palette colour. QtNameFilters
 * turns a "|"-separated filter string into Qt name filters, and ChooseFolder builds a folder
 * dialog with its prompt in a row above.
 */
#include "foundation/ui/QtDialogs.h"

#include "foundation/SharedServices.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include <vector>

namespace {

// SwatchColour reads this property and SetSwatchColour writes it; HtmlColourBoxes clears it under
// the same name.
const char* const kBackColor = "BackColor";

// Null when the owner is not a widget, and the dialog then has no parent.
QWidget* parentOf(const CommonDialog& dialog) { return qobject_cast<QWidget*>(dialog.owner()); }

bool showFileDialog(bool save, CommonDialog& d) {
    QFileDialog dialog(parentOf(d), d.DialogTitle, d.InitDir);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(d.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1; a value out of range leaves Qt's default filter selected.
        if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[d.FilterIndex - 1]);
    }
    // Multiple selection applies only to Open; Save always returns a single name.
    const bool multi = !save && (d.Flags & Cdl::OFNAllowMultiselect);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks before a file is replaced, about the name it
        // will write and the file there as it asks (CommonDialog).
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // In Open mode, multiple selection takes several existing files, FileMustExist takes one
        // existing file, and otherwise any name is accepted.
        dialog.setFileMode(multi                               ? QFileDialog::ExistingFiles
                           : (d.Flags & Cdl::OFNFileMustExist) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    }
    if (!d.FileName.isEmpty()) dialog.selectFile(d.FileName);
    if (dialog.exec() != QDialog::Accepted) return false;

    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    if (multi && files.size() > 1) {
        // Several files: the folder, then each name, separated by NULs.
        QString joined = QFileInfo(files.first()).absolutePath();
        // Example: picking /m/a.mp3 and /m/b.mp3 gives "/m", NUL, "a.mp3", NUL, "b.mp3". The
        // folder comes from the first file only.
        for (const QString& file : files) joined += QChar(0) + QFileInfo(file).fileName();
        d.FileName = joined;
    } else {
        // A single file, even with multiple selection on, comes back as its full path with no
        // NULs.
        d.FileName = files.first();
    }
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    // Written back from 1; a selected filter that is not on the list leaves FilterIndex as it was.
    if (index >= 0) d.FilterIndex = int(index) + 1;
    return true;
}

bool showColourDialog(CommonDialog& d) {
    // Without CCRGBInit the dialog opens on black and d.Color is ignored.
    const QColor initial = (d.Flags & Cdl::CCRGBInit) ? PaintColour(d.Color) : QColor(Qt::black);
    QColorDialog dialog(initial, parentOf(d));
    if (dialog.exec() != QDialog::Accepted) return false;
    d.Color = ColourValue(dialog.selectedColor());
    return true;
}

bool showFontDialog(CommonDialog& d) {
    QFont font(d.FontName);
    // A size of 0 or less keeps QFont's default point size.
    if (d.FontSize > 0) font.setPointSizeF(d.FontSize);
    font.setBold(d.FontBold);
    font.setItalic(d.FontItalic);
    font.setUnderline(d.FontUnderline);
    font.setStrikeOut(d.FontStrikethru);
    QFontDialog dialog(font, parentOf(d));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    d.FontName = chosen.family();
    d.FontSize = chosen.pointSizeF();
    d.FontBold = chosen.bold();
    d.FontItalic = chosen.italic();
    d.FontUnderline = chosen.underline();
    d.FontStrikethru = chosen.strikeOut();
    return true;
}

}  // namespace

bool QtDialogUi::ShowDialog(CommonDialog::Kind kind, CommonDialog& dialog) {
    switch (kind) {
    case CommonDialog::Kind::Open: return showFileDialog(false, dialog);
    case CommonDialog::Kind::Save: return showFileDialog(true, dialog);
    case CommonDialog::Kind::Colour: return showColourDialog(dialog);
    case CommonDialog::Kind::Font: return showFontDialog(dialog);
    }
    // Reached only for a kind outside the enum's four values.
    return false;
}

QString ChooseFolder(QWidget* owner, const QString& prompt) {
    // Qt's own folder dialog: a native one has no room for the prompt.
    QFileDialog dialog(owner, prompt);
    dialog.setObjectName(QStringLiteral("DialogBrowseForFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // The prompt goes in a row of its own above the dialog's rows.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        struct Cell {
            QLayoutItem* item;
            int row, column, rows, columns;
        };
        std::vector<Cell> cells;
        // Items are taken from the last index down because takeAt renumbers the items after the
        // one it takes. Each item's position is read before the item is taken.
        for (int i = grid->count() - 1; i >= 0; --i) {
            Cell cell{nullptr, 0, 0, 0, 0};
            grid->getItemPosition(i, &cell.row, &cell.column, &cell.rows, &cell.columns);
            cell.item = grid->takeAt(i);
            cells.push_back(cell);
        }
        // Every item goes back one row lower, which leaves row 0 free for the prompt.
        for (const Cell& cell : cells) grid->addItem(cell.item, cell.row + 1, cell.column, cell.rows, cell.columns);
        auto* label = new QLabel(prompt, &dialog);
        label->setObjectName(QStringLiteral("LabelPrompt"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // The prompt spans every column of the grid.
        grid->addWidget(label, 0, 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    // Cancel, or no selection, gives an empty string.
    return chosen.isEmpty() ? QString() : chosen.first();
}

QStringList QtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Reads description|patterns pairs, and a trailing description with no patterns is dropped.
    // Example: "Audio|*.mp3;*.wav|All|*.*" gives "Audio (*.mp3 *.wav)" and "All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return result;
}

int32_t SwatchColour(const QWidget* swatch) {
    const QVariant stored = swatch->property(kBackColor);
    // A stored colour wins; only a swatch without one has its painted palette colour converted
    // back.
    if (stored.isValid()) return stored.toInt();
    return ColourValue(swatch->palette().color(swatch->backgroundRole()));
}

void SetSwatchColour(QWidget* swatch, int32_t colour) {
    swatch->setProperty(kBackColor, colour);
    QPalette palette = swatch->palette();
    palette.setColor(swatch->backgroundRole(), PaintColour(colour, palette));
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
}

bool ColourFromDialog(CommonDialog& dialog, QWidget* picColour, int32_t lngFlags) {
    // The dialog opens on the swatch's current colour, and the swatch is repainted only when the
    // user accepts.
    int32_t colour = SwatchColour(picColour);
    if (!ColourFromDialog(dialog, colour, lngFlags, picColour->objectName())) return false;
    SetSwatchColour(picColour, colour);
    return true;
}
