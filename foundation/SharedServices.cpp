/*
 * Carries out the shared window services declared alongside: opening addresses and files on the
 * desktop, formatting durations, the colour and file dialogs, parsing font descriptions, the
 * context-menu indicator, and converting colour values. Most entry points catch any error and pass
 * it on through PropagateError or WithTrail with a CallSite naming the procedure and its
 * arguments. The dialogs report a cancel by raising an error, which isCancel recognises and turns
 * into a false result. Colour values become painting colours through PaintColour and return from a
 * chosen QColor through ColourValue.
 */
#include "foundation/SharedServices.h"

#include "foundation/DesktopServices.h"

#include "foundation/Dialogs.h"
#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPalette>
#include <QUrl>

namespace {

// Gives the error trail a readable owner: its object name, or "0" when there is no owner.
QString ownerText(QObject* owner) { return owner ? owner->objectName() : QStringLiteral("0"); }

// The dialogs signal a cancel by raising an error, not by a result, so this reads the current
// error to tell a cancel apart from a real failure; it only means something inside a catch.
bool isCancel() { return CurrentError().number() == ErrNo::CommonDialogCancel; }

// Shared body of the open and save dialogs: it presets title, filter, name and folder, and copies
// the chosen name back only after the show call returns, so a cancel (which raises) leaves
// fileName as the caller had it. Any other failure carries the public procedure's name in its
// trail.
bool showFileDialog(bool save, CommonDialog& dialog, const QString& title, const QString& filter, QString& fileName,
                    const QString& initDir) {
    const QString procedure =
        save ? QStringLiteral("DisplayCommonDialogSave") : QStringLiteral("DisplayCommonDialogOpen");
    try {
        dialog.DialogTitle = title;
        dialog.Filter = filter;
        dialog.FileName = fileName;
        dialog.InitDir = initDir;
        if (save) dialog.ShowSave();
        else dialog.ShowOpen();
        fileName = dialog.FileName;
        return true;
    } catch (...) {
        if (isCancel()) return false;
        PropagateError(CallSite(procedure, dialog.ownerName(), title, filter, fileName, initDir));
    }
}

}  // namespace

namespace {
// An empty text gives false without asking the desktop, and so does a text that does not make a
// valid URL; failedLater is handed to the desktop opener for a failure it reports later.
bool OpenThroughDesktop(const QString& strURL, QObject* owner, std::function<void()> failedLater) {
    try {
        if (strURL.isEmpty()) return false;
        const QUrl url = UrlFromText(strURL);
        return url.isValid() && DesktopServices().openUrlWatching(url, std::move(failedLater));
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("OpenWebBrowser"), strURL, ownerText(owner)));
    }
}
}  // namespace

bool OpenWebBrowser(const QString& strURL, QObject* owner) { return OpenThroughDesktop(strURL, owner, {}); }

bool OpenOrShowWhere(const QString& strURL, QObject* owner) {
    // Captures strURL by value, because the box may be shown after this call has returned.
    const auto showWhere = [strURL] { WarnAbout(strURL, TextId::Common::CannotOpenText, TextId::Common::CannotOpen); };
    // An opener that fails after its time says so when it does.
    if (OpenThroughDesktop(strURL, owner, [showWhere] { ResumeNext(showWhere); })) return true;
    // Reached when the request was refused at once, including an empty or invalid address: the box
    // shows now.
    showWhere();
    return false;
}

// Clamps a negative value to zero, then splits by 3600 and 60: 3725 gives 1 hour, 2 minutes and 5
// seconds, "01:02:05". Hours are only padded to at least two digits, so 360000 gives "100:00:00".
QString TimeFromSeconds(int64_t lngSeconds) {
    const int64_t total = lngSeconds < 0 ? 0 : lngSeconds;
    const int64_t hours = total / 3600;
    const int64_t minutes = (total - hours * 3600) / 60;
    const int64_t seconds = total - hours * 3600 - minutes * 60;
    const QChar zero = QLatin1Char('0');
    return QStringLiteral("%1:%2:%3").arg(hours, 2, 10, zero).arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero);
}

bool ColourFromDialog(CommonDialog& dialog, int32_t& backColour, int32_t lngFlags, const QString& pictureName) {
    try {
        // The preset flag is always added, so the dialog opens on backColour whatever flags the
        // caller passed.
        dialog.Flags = lngFlags | Cdl::CCRGBInit;
        dialog.Color = backColour;
        dialog.ShowColor();
        // Only reached when ShowColor returned without raising, that is on OK.
        backColour = dialog.Color;
        return true;
    } catch (...) {
        if (isCancel()) return false;
        PropagateError(CallSite(QStringLiteral("ColourFromDialog"), dialog.ownerName(), pictureName, lngFlags));
    }
}

void GetFont(const QString& strDescription, QString& strFace, QString& strSize, QString& strColour, bool& blnItalic,
             bool& blnBold, bool& blnUnderline) {
    try {
        // Positions below are 0-based indexes; the description counts from 1.
        const QString& d = strDescription;
        const qsizetype size = d.indexOf(QLatin1String(", Size"), 7);  // from position 8
        if (size < 0) RaiseError(ErrNo::InvalidCall);
        const qsizetype comma1 = d.indexOf(QLatin1Char(','), size + 7);  // from 8 characters after ", Size"
        if (comma1 < 0) RaiseError(ErrNo::InvalidCall);
        qsizetype comma2 = d.indexOf(QLatin1Char(','), comma1 + 9);  // from 10 characters after the comma
        const bool styleFollows = comma2 >= 0;
        // With no style after the colour, the colour runs to the end of the text.
        if (!styleFollows) comma2 = d.size();

        // Example "Font: Arial, Size 10, Colour Red, Bold": ", Size" sits at 11, so the face is
        // mid(6, 5) = "Arial"; the size runs from 18 to the comma at 20, "10"; the colour runs
        // from 29 to the comma at 32, "Red".
        strFace = d.mid(6, size - 6);
        strSize = d.mid(size + 7, comma1 - (size + 7));
        const qsizetype colourStart = comma1 + 9;
        strColour = colourStart < comma2 ? d.mid(colourStart, comma2 - colourStart) : QString();
        // Without a style the underline mark follows the colour directly and
        // is not part of it.
        static const QLatin1String underlineMark(" Underline");
        // "..., Colour Red Underline" first gives "Red Underline", and this cuts it to "Red"; the
        // length check keeps the cut from starting before the colour.
        if (!styleFollows && d.endsWith(underlineMark) && d.size() - underlineMark.size() >= colourStart) {
            strColour = d.mid(colourStart, d.size() - underlineMark.size() - colourStart);
        }

        // The searches start at the comma after the size, past the face, so a face name containing
        // these words sets no flag.
        if (d.indexOf(QLatin1String("Italic"), comma1) >= 0) blnItalic = true;
        if (d.indexOf(QLatin1String("Bold"), comma1) >= 0) blnBold = true;
        if (d.indexOf(QLatin1String("Underline"), comma1) >= 0) blnUnderline = true;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("GetFont"), strDescription, strFace, strSize, strColour, blnItalic,
                                blnBold, blnUnderline));
    }
}

void ShowContextMenuIndicator(QObject* form, bool blnShow) {
    // An error raised inside reaches the trail with the form's name and the requested state.
    WithTrail(CallSite(QStringLiteral("ShowContextMenuIndicator"), ownerText(form), blnShow), [&] {
        if (!form) RaiseError(ErrNo::ObjectNotSet);
        QObject* indicator = form->findChild<QObject*>(QStringLiteral("ImageGreenIndicator"));
        // raise() and lower() are slots of every widget: no widget header is
        // needed to reach them.
        if (!indicator || !QMetaObject::invokeMethod(indicator, blnShow ? "raise" : "lower", Qt::DirectConnection))
            RaiseError(ErrNo::MemberNotFound);
    });
}

bool DisplayCommonDialogOpen(CommonDialog& dialog, const QString& strTitle, const QString& strFilter,
                             QString& strFileName, const QString& strInitDir) {
    return showFileDialog(false, dialog, strTitle, strFilter, strFileName, strInitDir);
}

bool DisplayCommonDialogSave(CommonDialog& dialog, const QString& strTitle, const QString& strFilter,
                             QString& strFileName, const QString& strInitDir) {
    return showFileDialog(true, dialog, strTitle, strFilter, strFileName, strInitDir);
}

// ---- colour values --------------------------------------------------------

QColor PaintColour(int32_t colour, const QPalette& palette) {
    // Non-negative values are plain colours with red in the low byte, then green, then blue: 33023
    // (0x80FF) gives red 255, green 128, blue 0, and the top byte is ignored.
    if (!IsSystemColour(colour)) {
        const auto v = static_cast<uint32_t>(colour);
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    using P = QPalette;
    // Only the low byte picks the system colour; an index above 24 falls to black.
    switch (static_cast<uint32_t>(colour) & 0xFF) {
    case 0: return palette.color(P::Button);                    // scroll bars
    case 1: return palette.color(P::Window);                    // desktop
    case 2: return palette.color(P::Highlight);                 // active title bar
    case 3: return palette.color(P::Mid);                       // inactive title bar
    case 4: return palette.color(P::Window);                    // menu bar
    case 5: return palette.color(P::Base);                      // window background
    case 6: return palette.color(P::Shadow);                    // window frame
    case 7: return palette.color(P::WindowText);                // menu text
    case 8: return palette.color(P::Text);                      // window text
    case 9: return palette.color(P::HighlightedText);           // title bar text
    case 10: return palette.color(P::Mid);                      // active border
    case 11: return palette.color(P::Midlight);                 // inactive border
    case 12: return palette.color(P::Dark);                     // application workspace
    case 13: return palette.color(P::Highlight);                // highlight
    case 14: return palette.color(P::HighlightedText);          // highlighted text
    case 15: return palette.color(P::Button);                   // button face
    case 16: return palette.color(P::Dark);                     // button shadow
    case 17: return palette.color(P::Disabled, P::Text);        // grey text
    case 18: return palette.color(P::ButtonText);               // button text
    case 19: return palette.color(P::Disabled, P::WindowText);  // inactive title text
    case 20: return palette.color(P::Light);                    // 3-D highlight
    case 21: return palette.color(P::Shadow);                   // 3-D dark shadow
    case 22: return palette.color(P::Midlight);                 // 3-D light
    case 23: return palette.color(P::ToolTipText);              // tool tip text
    case 24: return palette.color(P::ToolTipBase);              // tool tip background
    default: return QColor(Qt::black);
    }
}

QColor PaintColour(int32_t colour) { return PaintColour(colour, QGuiApplication::palette()); }

// The inverse of PaintColour's plain branch: red 255, green 128, blue 0 gives 33023. The top byte
// stays zero, so the result is never negative and is never read as a system colour.
int32_t ColourValue(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<int32_t>(uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16));
}
