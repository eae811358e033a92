/*
 * A modal dialog edits one HTML font description held as a label's text: a comma-separated face
 * combination, a style, a size, underline and a colour. Load splits the label's text with GetFont
 * and fills the controls. The face box and the face list follow each other, with m_busy keeping
 * each update from bouncing back; the size box and size list do the same with m_sizeBusy. Every
 * change redraws the sample label. OK checks the size and the colour and fills an empty face or
 * size with Default. It then builds the description, stores the face history, and writes the
 * description to the label only if storing succeeded.
 */
#include "cataloguer/ui/HTMLFontDialog.h"

#include "cataloguer/FontDescription.h"
#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/SharedServices.h"
#include "foundation/HtmlColours.h"
#include "foundation/ui/HtmlColourBoxes.h"
#include "foundation/ui/QtDialogs.h"
#include "shell/ui/ControlSettingsUi.h"
#include "cataloguer/ui/CataloguerDialogSettingsUi.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// HelpTopicOf gives the colour topic for the colour box and swatch, and the fonts topic for
// everything else.
constexpr int kColoursTopic = 19;
constexpr int kFontsTopic = 20;

// Default, then the plain sizes 1 to 7, then +1 to +7, then -7 to -1: 22 entries in all, built
// once on first use.
const QStringList& SizeEntries() {
    static const QStringList sizes = [] {
        QStringList list{QStringLiteral("Default")};
        for (int i = 1; i <= 7; ++i) list << QString::number(i);
        for (int i = 1; i <= 7; ++i) list << QStringLiteral("+%1").arg(i);
        for (int i = 7; i >= 1; --i) list << QStringLiteral("-%1").arg(i);
        return list;
    }();
    return sizes;
}

// The first entry that begins with `text` (capitals aside), or -1.
int FirstBeginningWith(const QListWidget* list, const QString& text) {
    // A linear scan; an empty text matches the first entry.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

}  // namespace

// Builds the dialog, then inside LoadFixedSize fills the face list, the colour box and the face
// history before the size is fixed.
DialogHTMLFont::DialogHTMLFont(QWidget* parent)
    : OptionDialogBase(parent, QStringLiteral("DialogHTMLFont")),
      CommonDialogColour(this, QStringLiteral("CommonDialogColour")) {
    // A dialog of fixed size: its layout, with the lists and boxes filled,
    // decides it; the stored position only places it.
    LoadFixedSize([&] {
        ResumeNext([&] {
            // The faces are sorted without regard to case, and Default is removed and put back at
            // the top, so it is the first row whatever the system reports.
            QStringList faces = QFontDatabase::families();
            std::sort(faces.begin(), faces.end(),
                      [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
            faces.removeAll(QStringLiteral("Default"));
            faces.prepend(QStringLiteral("Default"));
            ListFonts->addItems(faces);
        });
        ResumeNext([&] { HTMLColoursIntoComboBox(ComboColour); });
        ResumeNext([&] {
            m_busy = true;  // the history's text is replaced by the description's faces
            ReadHTMLFontSettings(ComboFontCombination);
            m_busy = false;
        });
        m_busy = false;
    });
    CommonDialogColour.Flags = Cdl::CCFullOpen;
}

void DialogHTMLFont::BuildControls() {
    auto label = [this](const char* name) { return Named(new QLabel(this), QString::fromLatin1(name)); };
    auto list = [this](const char* name) {
        auto* l = Named(new QListWidget(this), QString::fromLatin1(name));
        l->setMinimumHeight(120);
        return l;
    };

    LabelFontCombination = label("LabelFontCombination");
    ComboFontCombination = NewHistoryComboBox(this, HTMLFontSettings::ComboName);
    ComboFontCombination->setMinimumContentsLength(24);
    ListFonts = list("ListFonts");
    // Several faces can be picked at once; ListFonts_Click joins them into the combination.
    ListFonts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LabelFontCombination->setBuddy(ComboFontCombination);

    LabelStyle = label("LabelStyle");
    TextStyle = Named(new QLineEdit(this), QStringLiteral("TextStyle"));
    // The style text is set only by picking from the style list.
    TextStyle->setReadOnly(true);
    ListStyles = list("ListStyles");
    for (const QString& style : kFontStyles) ListStyles->addItem(style);
    LabelStyle->setBuddy(TextStyle);

    LabelSize = label("LabelSize");
    TextSize = Named(new QLineEdit(this), QStringLiteral("TextSize"));
    ListSizes = list("ListSizes");
    ListSizes->addItems(SizeEntries());
    LabelSize->setBuddy(TextSize);
    for (QListWidget* narrow : {ListStyles, ListSizes}) narrow->setMaximumWidth(120);
    TextStyle->setMaximumWidth(120);
    TextSize->setMaximumWidth(120);

    CheckUnderline = Named(new QCheckBox(this), QStringLiteral("CheckUnderline"));
    LabelColour = label("LabelColour");
    PictureColour = NewColourSwatch(this, QStringLiteral("PictureColour"));
    ComboColour = NewEditableComboBox(this, QStringLiteral("ComboColour"));
    ComboColour->setMinimumContentsLength(16);
    LabelColour->setBuddy(ComboColour);

    LabelSampleText = label("LabelSampleText");
    LabelSampleText->setAlignment(Qt::AlignCenter);
    LabelSampleText->setFrameShape(QFrame::Panel);
    LabelSampleText->setFrameShadow(QFrame::Sunken);
    LabelSampleText->setMinimumHeight(48);
    LabelSampleText->setAutoFillBackground(true);

    BuildOkCancel();

    auto* columns = new QGridLayout;
    columns->addWidget(LabelFontCombination, 0, 0);
    columns->addWidget(ComboFontCombination, 1, 0);
    columns->addWidget(ListFonts, 2, 0);
    columns->addWidget(LabelStyle, 0, 1);
    columns->addWidget(TextStyle, 1, 1);
    columns->addWidget(ListStyles, 2, 1);
    columns->addWidget(LabelSize, 0, 2);
    columns->addWidget(TextSize, 1, 2);
    columns->addWidget(ListSizes, 2, 2);
    columns->setColumnStretch(0, 1);

    auto* colour = new QHBoxLayout;
    colour->addWidget(CheckUnderline);
    colour->addSpacing(24);
    colour->addWidget(LabelColour);
    colour->addWidget(PictureColour);
    colour->addWidget(ComboColour);
    colour->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(colour);
    layout->addWidget(LabelSampleText);
    layout->addLayout(OkCancelRow());

    // Wraps a member-function pointer into a slot that calls it through ResumeNext.
    auto guarded = [this](auto handler) { return [this, handler] { ResumeNext([&] { (this->*handler)(); }); }; };
    connect(ListFonts, &QListWidget::itemSelectionChanged, this, guarded(&DialogHTMLFont::ListFonts_Click));
    connect(ComboFontCombination, &QComboBox::editTextChanged, this,
            guarded(&DialogHTMLFont::ComboFontCombination_Change));
    connect(ListStyles, &QListWidget::currentRowChanged, this, guarded(&DialogHTMLFont::ListStyles_Click));
    // A style change only redraws the sample; bold and italic are read back from this text.
    connect(TextStyle, &QLineEdit::textChanged, this, guarded(&DialogHTMLFont::UpdateSampleText));
    connect(ListSizes, &QListWidget::currentRowChanged, this, guarded(&DialogHTMLFont::ListSizes_Click));
    connect(TextSize, &QLineEdit::textChanged, this, guarded(&DialogHTMLFont::TextSize_Change));
    connect(CheckUnderline, &QCheckBox::toggled, this, guarded(&DialogHTMLFont::UpdateSampleText));
    connect(ComboColour, &QComboBox::activated, this, guarded(&DialogHTMLFont::ComboColour_Click));

    // The swatch takes clicks, the size and colour boxes report leaving, and
    // every key passes the help key on.
    WatchControls();
}

void DialogHTMLFont::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::CataloguerFont;
        setWindowTitle(GetResourceString(Caption));
        LabelFontCombination->setText(GetResourceString(FontCombination));
        LabelStyle->setText(GetResourceString(FontStyle));
        LabelSize->setText(GetResourceString(Size));
        CheckUnderline->setText(GetResourceString(Underline));
        LabelColour->setText(GetResourceString(Colour));
        PictureColour->setToolTip(GetResourceString(TextId::CataloguerPage::SwatchTip));
        ComboColour->setToolTip(GetResourceString(TextId::CataloguerPage::ColourListTip));
        LabelSampleText->setText(GetResourceString(SampleText));
        LabelSampleText->setToolTip(GetResourceString(SampleTextTip));
        OKButton->setText(GetResourceString(TextId::Common::OK));
        CancelButton->setText(GetResourceString(TextId::Common::Cancel));
    });
}

// Sets each control from the label's description. Returns false, after an error message, when the
// label is null or any step throws. The label is remembered in mlblFont only once every control is
// set, and OK writes back to it.
bool DialogHTMLFont::Load(QLabel* lblFont) {
    try {
        if (!lblFont) RaiseError(ErrNo::ObjectNotSet);
        QString faces, size, colour;
        bool italic = false, bold = false, underline = false;
        GetFont(lblFont->text(), faces, size, colour, italic, bold, underline);

        // The box may already hold the same text (no change signal): follow it
        // in the face list all the same.
        ComboFontCombination->setEditText(faces);
        ComboFontCombination_Change();
        TextSize->setText(size);
        TextSize_Change();
        ComboColour->setEditText(colour);
        ResumeNext([&] { ComboColour_LostFocus(); });
        // The row is the position in kFontStyles of the style word built from italic and bold; for
        // example, a word that is the table's third entry gives row 2.
        ListStyles->setCurrentRow(
            static_cast<int>(std::find(std::begin(kFontStyles), std::end(kFontStyles), FontStyleWord(italic, bold)) -
                             std::begin(kFontStyles)));
        CheckUnderline->setChecked(underline);
        mlblFont = lblFont;
        UpdateSampleText();
        return true;
    } catch (...) {
        DisplayErrorMessage();
        return false;
    }
}

// ---- faces ----------------------------------------------------------------------------

void DialogHTMLFont::ListFonts_Click() {
    // While m_busy is set by the face box or by loading, selection changes made for them do not
    // rewrite the box.
    if (m_busy) return;
    m_busy = true;
    UpdateSampleText();
    QStringList chosen;
    // Selected faces are taken in list order: Arial and Verdana selected give "Arial, Verdana".
    for (int i = 0; i < ListFonts->count(); ++i)
        if (ListFonts->item(i)->isSelected()) chosen << ListFonts->item(i)->text();
    // With m_busy still set, the box's own change handler returns at once.
    ComboFontCombination->setEditText(chosen.join(QStringLiteral(", ")));
    m_busy = false;
}

void DialogHTMLFont::ComboFontCombination_Change() {
    if (m_busy) return;
    m_busy = true;
    // The selection is rebuilt from the box. Each comma-separated part selects the first face that
    // begins with it, so "ari, times" selects the first face starting with "ari" and the first
    // starting with "times".
    ListFonts->clearSelection();
    const QStringList parts = ComboFontCombination->currentText().split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QString face = part.trimmed();
        if (face.isEmpty()) continue;
        const int row = FirstBeginningWith(ListFonts, face);
        // A part that matches no face is skipped, and the box keeps its text as typed.
        if (row < 0) continue;
        ListFonts->item(row)->setSelected(true);
        // NoUpdate moves the current row without touching the selection, so parts selected earlier
        // stay selected; the sample shows the last face matched.
        ListFonts->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        ListFonts->scrollToItem(ListFonts->item(row));
    }
    UpdateSampleText();
    m_busy = false;
}

// ---- style and size -------------------------------------------------------------------

void DialogHTMLFont::ListStyles_Click() {
    if (QListWidgetItem* item = ListStyles->currentItem()) TextStyle->setText(item->text());
}

void DialogHTMLFont::ListSizes_Click() {
    // Skipped while TextSize_Change moves the list to follow the typed text.
    if (m_sizeBusy) return;
    if (QListWidgetItem* item = ListSizes->currentItem()) TextSize->setText(item->text());
}

void DialogHTMLFont::TextSize_Change() {
    UpdateSampleText();
    // Following the typed text in the list must not copy an entry back.
    m_sizeBusy = true;
    const QString text = TextSize->text();
    // An empty box points at Default in row 0. Otherwise the first entry beginning with the text
    // is used: "+" gives row 8 ("+1") and "-" gives row 15 ("-7").
    const int row = text.isEmpty() ? 0 : FirstBeginningWith(ListSizes, text);
    // With no match, the selection is cleared and row -1 leaves no current entry.
    if (row < 0) ListSizes->clearSelection();
    ListSizes->setCurrentRow(row);
    m_sizeBusy = false;
}

bool DialogHTMLFont::TextSize_LostFocus() {
    // A text that IsFontSizeText rejects gets a message and the focus back, and the function
    // returns false so that OK stops.
    if (IsFontSizeText(TextSize->text())) return true;
    using namespace TextId::CataloguerFont;
    MsgBox(GetResourceString(InvalidEntryText), Mb::OKOnly | Mb::Exclamation, GetResourceString(InvalidEntry));
    TextSize->setFocus();
    return false;
}

// ---- colour ---------------------------------------------------------------------------

void DialogHTMLFont::ComboColour_Click() {
    HTMLColourIntoPictureBox(ComboColour, PictureColour);
    UpdateSampleText();
}

void DialogHTMLFont::ComboColour_LostFocus() {
    HTMLColourIntoPictureBox(ComboColour, PictureColour);
    UpdateSampleText();
}

void DialogHTMLFont::PictureColour_Click() {
    // Cancelling the colour picker leaves the swatch and the sample as they were.
    if (!PickHTMLColour(CommonDialogColour, PictureColour, ComboColour, Cdl::CCFullOpen)) return;
    UpdateSampleText();
}

// ---- sample ---------------------------------------------------------------------------

void DialogHTMLFont::UpdateSampleText() {
    if (!LabelSampleText) return;
    QFont font = LabelSampleText->font();
    // The sample shows only the current face, not the whole combination, and Default is drawn as
    // Times New Roman.
    const QListWidgetItem* current = ListFonts->currentItem();
    const QString face = current ? current->text() : QStringLiteral("Default");
    font.setFamilies(
        {face.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Times New Roman") : face});
    // Bold and italic follow the words in the style text, without regard to case.
    font.setBold(TextStyle->text().contains(QLatin1String("Bold"), Qt::CaseInsensitive));
    font.setItalic(TextStyle->text().contains(QLatin1String("Italic"), Qt::CaseInsensitive));
    font.setUnderline(CheckUnderline->isChecked());
    LabelSampleText->setFont(font);

    // The button-face colour marks "Default", empty or no colour: such text
    // is drawn in the button-text colour.
    const QColor swatch = PictureColour->palette().color(PictureColour->backgroundRole());
    const QPalette system = QApplication::palette();
    const QColor text = swatch == system.color(QPalette::Button) ? system.color(QPalette::ButtonText) : swatch;
    QPalette palette = LabelSampleText->palette();
    palette.setColor(QPalette::WindowText, text);
    LabelSampleText->setPalette(palette);
}

// ---- OK and Cancel ----------------------------------------------------------------------

void DialogHTMLFont::OKButton_Click() {
    // The boxes are checked when left, but either may still hold the focus:
    // nothing leaves the dialog while the size or the colour is wrong.
    if (!TextSize_LostFocus()) return;
    if (!ColourBoxesHoldColours({&ComboColour, 1}, [this](int) { ComboColour_LostFocus(); })) return;
    // An empty combination becomes Default, with m_busy set so the face list does not follow the
    // change.
    if (ComboFontCombination->currentText().isEmpty()) {
        m_busy = true;
        ComboFontCombination->setEditText(QStringLiteral("Default"));
        m_busy = false;
    }
    // TextSize's change handler still runs here and moves the size list to Default.
    if (TextSize->text().isEmpty()) TextSize->setText(QStringLiteral("Default"));
    // Faces, size, colour text, style text and underline are combined into one description string,
    // which GetFont can split again on the next Load.
    mstrHTMLFontString =
        BuildFontDescription(ComboFontCombination->currentText(), TextSize->text(), ComboColour->currentText(),
                             TextStyle->text(), CheckUnderline->isChecked());
    {
        // The label takes the new description only once the history and the
        // dialog's place are stored: a store that cannot take them gets a
        // box saying the earlier options stay in force, and the label keeps
        // the earlier font, which its owner would otherwise put in force.
        QLabel* const label = mlblFont;  // Unload lets go of it
        SettingsSaveRound saving;
        ResumeNext([&] { WriteHTMLFontSettings(ComboFontCombination); });
        Unload();
        if (label && !saving.failed()) label->setText(mstrHTMLFontString);
    }
    // accept makes exec return Accepted, which ShowHTMLFontDialog reports as true.
    accept();
}

int DialogHTMLFont::HelpTopicOf(const QWidget* control) const {
    // Walks up from the control to the dialog, so a child of the colour box, such as its line
    // edit, also gets the colour topic.
    for (const QWidget* w = control; w && w != this; w = w->parentWidget())
        if (w == ComboColour || w == PictureColour) return kColoursTopic;
    return kFontsTopic;
}

bool DialogHTMLFont::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release on the swatch opens the colour picker and is consumed.
    if (event->type() == QEvent::MouseButtonRelease && watched == PictureColour) {
        ResumeNext([&] { PictureColour_Click(); });
        return true;
    }
    // Leaving the size or colour box checks it, unless the dialog is unloaded or LeavingToCheck,
    // given the OK and Cancel buttons, rules the move out.
    if (event->type() == QEvent::FocusOut && !Unloaded() &&
        LeavingToCheck(static_cast<QFocusEvent*>(event), OKButton, CancelButton)) {
        if (watched == TextSize) ResumeNext([&] { TextSize_LostFocus(); });
        if (watched == ComboColour) ResumeNext([&] { ComboColour_LostFocus(); });
    }
    HelpKey(watched, event);
    return QDialog::eventFilter(watched, event);
}

// Returns true only after OK. It returns false on Cancel, on a failed Load (the label is
// untouched), or when anything throws, after showing the error.
bool ShowHTMLFontDialog(QLabel* lblFont, QWidget* parent) {
    try {
        // The dialog lives on the stack for one exec and is destroyed on return.
        DialogHTMLFont dialog(parent);
        if (!dialog.Load(lblFont)) return false;
        return dialog.exec() == QDialog::Accepted;
    } catch (...) {
        DisplayErrorMessage();
        return false;
    }
}
