/*
 * Finds skin schemes under the program's Skins folder, reads one scheme's colours and title-bar
 * positions from an ini file into a SkinSettings record, and loads its pictures. It also converts
 * stored colour values to QColor, spreads a colour over a palette's groups and works out where
 * background tiles go. ReadSkinSettings fills whichever record it is given. gudtSkinSettings is
 * one shared record, all zero from its member initialisers until something fills it. The functions
 * keep no other state and need no particular call order.
 */
#include "shell/SkinScheme.h"

#include "foundation/AppPaths.h"
#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

SkinSettings gudtSkinSettings;

QString SkinsFolder() { return AppPath() + QStringLiteral("/Skins"); }

QString SkinSchemeFolder(const QString& scheme) { return SkinsFolder() + QLatin1Char('/') + scheme; }

// Only directories are listed, without . and .., and each directory name is a scheme. A missing
// Skins folder gives an empty list. Sorting ignores case, so "beach" comes before "Cave".
QStringList AvailableSkinSchemes() {
    QDir dir(SkinsFolder());
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort(Qt::CaseInsensitive);
    return names;
}

namespace {
// Each reader passes its default as text and converts the result: colours with toInt, positions
// with toFloat.
int32_t ReadColour(const QString& key, const QString& defaultText, const QString& iniFile) {
    return LoadFromIni(QStringLiteral("Colours"), key, defaultText, SettingType::Long, iniFile, true).toInt();
}
float ReadPosition(const QString& key, const QString& defaultText, const QString& iniFile) {
    return LoadFromIni(QStringLiteral("Positions"), key, defaultText, SettingType::Single, iniFile, true).toFloat();
}
}  // namespace

// Fills the fields in the record's order. Colour defaults are 0 (black) and 16777215 (white, all
// three bytes 0xFF under ColorFromValue). Each position default is the twip figure written beside
// its key.
void ReadSkinSettings(const QString& iniFile, SkinSettings& s) {
    const QString black = QStringLiteral("0");
    const QString white = QStringLiteral("16777215");
    s.LabelForeColor = ReadColour(QStringLiteral("LabelForeColor"), black, iniFile);
    s.TitleForeColor = ReadColour(QStringLiteral("TitleForeColor"), black, iniFile);
    s.ButtonForeColor = ReadColour(QStringLiteral("ButtonForeColor"), black, iniFile);
    s.TextBoxBackColor = ReadColour(QStringLiteral("TextBoxBackColor"), white, iniFile);
    s.TextBoxForeColor = ReadColour(QStringLiteral("TextBoxForeColor"), black, iniFile);
    s.ListBoxBackColor = ReadColour(QStringLiteral("ListBoxBackColor"), white, iniFile);
    s.ButtonDownForeColor = ReadColour(QStringLiteral("ButtonDownForeColor"), black, iniFile);
    s.TitleFromLeft = ReadPosition(QStringLiteral("TitleFromLeft"), QStringLiteral("240"), iniFile);
    s.TitleFromTop = ReadPosition(QStringLiteral("TitleFromTop"), QStringLiteral("50"), iniFile);
    s.MinimiseFromRight = ReadPosition(QStringLiteral("MinimiseFromRight"), QStringLiteral("750"), iniFile);
    s.MinimiseFromTop = ReadPosition(QStringLiteral("MinimiseFromTop"), QStringLiteral("40"), iniFile);
    s.MaximiseFromRight = ReadPosition(QStringLiteral("MaximiseFromRight"), QStringLiteral("550"), iniFile);
    s.MaximiseFromTop = ReadPosition(QStringLiteral("MaximiseFromTop"), QStringLiteral("40"), iniFile);
    s.CloseFromRight = ReadPosition(QStringLiteral("CloseFromRight"), QStringLiteral("350"), iniFile);
    s.CloseFromTop = ReadPosition(QStringLiteral("CloseFromTop"), QStringLiteral("40"), iniFile);
}

// Existence is checked before reading, so a missing file and an undecodable one raise different
// error numbers, each with the path in brackets after the standard text. The format is decided
// from content, so a file whose extension does not match its data still loads.
QImage LoadSkinPicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        RaiseError(ErrNo::FileNotFound, QStringLiteral("Sonivard"),
                   StandardErrorText(ErrNo::FileNotFound) + QStringLiteral(" (") + path + QLatin1Char(')'));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        RaiseError(ErrNo::InvalidPicture, QStringLiteral("Sonivard"),
                   StandardErrorText(ErrNo::InvalidPicture) + QStringLiteral(" (") + path + QLatin1Char(')'));
    return image;
}

QColor ColorFromValue(int32_t value) {
    // The cast to unsigned keeps the shifts well defined for negative values. Only the low three
    // bytes are used and the top byte is ignored. Example: 0x0080FF gives red 255, green 128, blue
    // 0.
    const auto v = static_cast<uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// Both loops use <=, so a corner lying exactly on the right or bottom edge still gets a cell: a
// screen 300 wide with cells 100 wide gives columns at 0, 100, 200 and 300. A cell size of zero or
// less returns no cells, since the loops could otherwise never advance. A negative screen size
// also gives none.
std::vector<QPointF> BackgroundCells(double screenW, double screenH, double cellW, double cellH) {
    std::vector<QPointF> cells;
    if (cellW <= 0 || cellH <= 0) return cells;
    for (double x = 0; x <= screenW; x += cellW)
        for (double y = 0; y <= screenH; y += cellH) cells.emplace_back(x, y);
    return cells;
}

void SetSkinColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    // In the disabled group only the three text roles get alpha 110; every other role keeps the
    // full colour there too.
    const bool text = role == QPalette::WindowText || role == QPalette::Text || role == QPalette::ButtonText;
    QColor disabled = colour;
    if (text) disabled.setAlpha(110);
    palette.setColor(QPalette::Disabled, role, disabled);
}
