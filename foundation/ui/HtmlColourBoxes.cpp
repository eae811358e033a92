/*
 * Fills the HTML colour combo boxes and keeps their preview boxes and swatches in step with the
 * text. HTMLColourIntoPictureBox converts the text with HTML2VBColour and paints the preview
 * through SetBackground, which also clears the "BackColor" property that SwatchColour reads first.
 * IsColourBoxText and ColourBoxesHoldColours apply the same test without painting anything. Each
 * public filler runs inside WithTrail, with a CallSite that names the function and its widgets.
 */
#include "foundation/ui/HtmlColourBoxes.h"

#include "foundation/Dialogs.h"
#include "foundation/Errors.h"
#include "foundation/HtmlColours.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "foundation/StringUtils.h"
#include "foundation/ui/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

// Accepts null, so the CallSite can be built before the null check below raises its error.
QString NameOf(const QWidget* w) { return w ? w->objectName() : QString(); }

// The box now shows the text's colour: a colour the colour dialog left on it
// (the swatch's stored value, which is read before the paint) is dropped, or
// the dialog would later report that old colour instead of the one shown.
void SetBackground(QWidget* box, const QColor& colour) {
    box->setProperty("BackColor", QVariant());
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    // Without auto-fill, the palette's Window colour is not painted behind the widget.
    box->setAutoFillBackground(true);
}

// The application palette's button colour stands for "Default", for empty text and for rejected
// text.
QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

}  // namespace

void HTMLColoursIntoComboBox(QComboBox* combo) {
    WithTrail(CallSite(QStringLiteral("HTMLColoursIntoComboBox"), NameOf(combo)), [&] {
        // A null widget raises ObjectNotSet inside the trail, before any member is used.
        if (!combo) RaiseError(ErrNo::ObjectNotSet);
        combo->addItems(HtmlColourNames());
    });
}

void HTMLColourIntoPictureBox(QComboBox* combo, QWidget* pictureBox) {
    WithTrail(CallSite(QStringLiteral("HTMLColourIntoPictureBox"), NameOf(combo), NameOf(pictureBox)), [&] {
        if (!combo || !pictureBox) RaiseError(ErrNo::ObjectNotSet);
        const QString text = combo->currentText();
        // Empty text and "Default" in any case both show the button face; no conversion is tried.
        if (text.isEmpty() || text.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) {
            SetBackground(pictureBox, ButtonFace());
            return;
        }
        QString converted = text;
        // HTML2VBColour rewrites the copy in place and reports success; the original text is kept
        // for the "#" check below.
        if (HTML2VBColour(converted)) {
            // "&HBBGGRR": the digits after "&H" are the colour value.
            SetBackground(pictureBox, ColourFromVB(static_cast<int32_t>(converted.mid(2).toUInt(nullptr, 16))));
            // Example: a typed "FF8000" is six hex digits without "0x", so the box becomes
            // "#FF8000". "#FF8000" itself has seven characters and is left alone. An editable box
            // takes it as edit text; any other box selects the item with that text.
            if (text.size() == 6 && !text.startsWith(QLatin1String("0x")) && IsHex(text)) {
                const QString completed = QLatin1Char('#') + text;
                if (combo->isEditable()) combo->setEditText(completed);
                else combo->setCurrentText(completed);
            }
            return;
        }
        // For any text HTML2VBColour rejects, the preview falls back to the button face before the
        // message box, and the focus then goes back to the combo box.
        SetBackground(pictureBox, ButtonFace());
        MsgBox(GetResourceString(TextId::Common::InvalidColorText), Mb::OKOnly | Mb::Exclamation,
               GetResourceString(TextId::Common::InvalidColor));
        combo->setFocus();
    });
}

bool IsColourBoxText(const QString& text) {
    // The same acceptance test as HTMLColourIntoPictureBox, made on a copy, with nothing painted
    // or shown.
    if (text.isEmpty() || text.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) return true;
    QString converted = text;
    return HTML2VBColour(converted);
}

bool LeavingToCheck(const QFocusEvent* event, const QWidget* ok, const QWidget* cancel) {
    if (!event) return false;
    // Tab and Backtab always count; every other reason except mouse and shortcut never counts.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason: return true;
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason: {
        // The focus has moved on already when the box hears of it.
        const QWidget* next = QApplication::focusWidget();
        // A click or access key onto OK or Cancel is not a leaving to check; onto any other widget
        // it is.
        return next != ok && next != cancel;
    }
    default: return false;
    }
}

QLabel* NewColourSwatch(QWidget* parent, const QString& name, QSize size) {
    auto* swatch = new QLabel(parent);
    swatch->setObjectName(name);
    swatch->setFixedSize(size);
    swatch->setFrameShape(QFrame::Box);
    swatch->setCursor(Qt::PointingHandCursor);
    return swatch;
}

bool PickHTMLColour(CommonDialog& dialog, QWidget* swatch, QComboBox* combo, int32_t flags) {
    if (!ColourFromDialog(dialog, swatch, flags)) return false;
    // ColourFromDialog has stored the chosen colour on the swatch, so it is read back from there
    // and written to the combo box as HTML text.
    combo->setEditText(VB2HTMLColour(SwatchColour(swatch), true));
    return true;
}

bool ColourBoxesHoldColours(std::span<QComboBox* const> boxes, const std::function<void(int)>& check) {
    // Boxes are checked in order and the walk stops at the first failure, so only that box gets
    // `check` and the focus.
    for (size_t index = 0; index < boxes.size(); ++index) {
        QComboBox* box = boxes[index];
        if (IsColourBoxText(box->currentText())) continue;
        check(static_cast<int>(index));
        box->setFocus();
        return false;
    }
    return true;
}
