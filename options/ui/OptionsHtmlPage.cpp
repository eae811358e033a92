/*
 * Builds the HTML catalogue page on top of OptionsCataloguePage, which supplies the column model,
 * the column lists' layout, their move buttons and the sort row; this file adds the list text's
 * font label, the fill swatch and colour box, the output extension box and the buttons that open
 * the cataloguer's page-properties and header dialogs. Each signal handler runs inside ResumeNext.
 * TakeSettings and ShowSettings move the page's values between its controls and an
 * HTMLCatalogueChecks record. ControlEvent receives the swatch's clicks and the colour box's focus
 * loss from the dialog's event filter.
 */
#include "options/ui/OptionsHtmlPage.h"

#include "cataloguer/ui/HTMLFontDialog.h"
#include "cataloguer/ui/HeaderOptionsDialogs.h"
#include "cataloguer/ui/PagePropertiesDialog.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/HtmlColours.h"
#include "foundation/ui/HtmlColourBoxes.h"
#include "foundation/ui/QtDialogs.h"
#include "options/ui/OptionListModels.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/OptionDialogBase.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace OptionsDialogControls;

// The colour helper is built on the Options dialog, so the colour picker it opens belongs to the
// dialog and not to the page.
OptionsHtmlPage::OptionsHtmlPage(OptionDialogBase& dialog)
    : OptionsCataloguePage(dialog, false), CommonDialogColour(&dialog, QStringLiteral("CommonDialogColour")) {
    QWidget* page = this;
    LabelNotIncludedHTML = Named(new QLabel(page), QStringLiteral("LabelNotIncludedHTML"));
    ListNotIncludedHTML = ColumnList(QStringLiteral("ListNotIncludedHTML"));
    LabelIncludedHTML = Named(new QLabel(page), QStringLiteral("LabelIncludedHTML"));
    ListIncludedHTML = ColumnList(QStringLiteral("ListIncludedHTML"));
    LabelNotIncludedHTML->setBuddy(ListNotIncludedHTML);
    LabelIncludedHTML->setBuddy(ListIncludedHTML);
    // Both lists show models held by the base class, so moving a column there updates what these
    // views show.
    ListNotIncludedHTML->setModel(m_notIncluded);
    ListIncludedHTML->setModel(m_included);
    // The base class builds the column controls around these two lists.
    BuildColumnControls(QStringLiteral("HTML"), ListNotIncludedHTML, ListIncludedHTML);

    LabelListText = Named(new QLabel(page), QStringLiteral("LabelListText"));
    // The font is kept only as this label's text; the font dialog rewrites it, and TakeSettings
    // stores the text as it stands.
    LabelFont = Named(new QLabel(kDefaultListTextFont, page), QStringLiteral("LabelFont"));
    BtnChangeFont = Named(new QPushButton(page), QStringLiteral("BtnChangeFont"));
    LabelFill = Named(new QLabel(page), QStringLiteral("LabelFill"));
    PictureFill = NewColourSwatch(page, QStringLiteral("PictureFill"), QSize(36, 20));
    // A label paints its palette's background only with auto-fill on, so without this the colour
    // set on the swatch would not show.
    PictureFill->setAutoFillBackground(true);
    ComboFill = NewEditableComboBox(page, QStringLiteral("ComboFill"));
    LabelFill->setBuddy(ComboFill);
    LabelListText->setBuddy(BtnChangeFont);
    connect(BtnChangeFont, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnChangeFont_Click(); }); });
    // activated fires only when the user picks an entry, not while typing; typed text reaches the
    // swatch when the box is left (ControlEvent) or through ShowSettings.
    connect(ComboFill, &QComboBox::activated, this, [this] { ResumeNext([&] { ComboFill_Click(); }); });

    LabelOutputFileNameExtension = Named(new QLabel(page), QStringLiteral("LabelOutputFileNameExtension"));
    TextOutputFileNameExtension =
        Named(new QLineEdit(QStringLiteral("html"), page), QStringLiteral("TextOutputFileNameExtension"));
    LabelOutputFileNameExtension->setBuddy(TextOutputFileNameExtension);
    // textChanged fires for setText as well, so the handler also runs for the text ShowSettings
    // puts in and for its own rewrite of the box.
    connect(TextOutputFileNameExtension, &QLineEdit::textChanged, this,
            [this] { ResumeNext([&] { TextOutputFileNameExtension_Change(); }); });
    BtnPageProperties = Named(new QPushButton(page), QStringLiteral("BtnPageProperties"));
    BtnHeaderHTML = Named(new QPushButton(page), QStringLiteral("BtnHeaderHTML"));
    connect(BtnPageProperties, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnPageProperties_Click(); }); });
    connect(BtnHeaderHTML, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnHeaderHTML_Click(); }); });

    // Vertical order: column lists (taking all spare height), sort row, font and fill row, the
    // font's name, extension, then the two dialog buttons at opposite ends.
    QGridLayout* lists = ColumnListsLayout(LabelNotIncludedHTML, LabelIncludedHTML);
    QHBoxLayout* sort = SortRow();
    auto* listText = new QHBoxLayout;
    listText->addWidget(LabelListText);
    listText->addWidget(BtnChangeFont);
    listText->addSpacing(12);
    listText->addWidget(LabelFill);
    listText->addWidget(PictureFill);
    listText->addWidget(ComboFill, 1);
    auto* extension = new QHBoxLayout;
    extension->addWidget(LabelOutputFileNameExtension);
    extension->addWidget(TextOutputFileNameExtension);
    extension->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BtnPageProperties);
    bottom->addStretch(1);
    bottom->addWidget(BtnHeaderHTML);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(lists, 1);
    layout->addLayout(sort);
    layout->addLayout(listText);
    layout->addWidget(LabelFont);
    layout->addLayout(extension);
    layout->addLayout(bottom);
    // The fill box has the HTML colours' help topic.
    ComboFill->setProperty(kTopicProperty, kHtmlColoursTopic);
}

void OptionsHtmlPage::InitialiseText() {
    namespace O = TextId::Options;
    Caption(LabelNotIncludedHTML, O::NotIncluded, O::HTMLAvailableColumnsTip);
    Tip(ListNotIncludedHTML, O::HTMLAvailableColumnsTip);
    Caption(LabelIncludedHTML, O::Included, O::HTMLIncludedColumnsTip);
    Tip(ListIncludedHTML, O::HTMLIncludedColumnsTip);
    InitialiseColumnControlsText();
    LabelListText->setText(Text(O::ListText));
    Caption(BtnChangeFont, O::ChangeFont, O::ChangeFontTip);
    LabelFill->setText(Text(O::Fill));
    Tip(PictureFill, TextId::CoordinatorAdv::OpenColorDialogTip);
    Tip(ComboFill, O::HTMLColorsTip);
    Caption(LabelOutputFileNameExtension, O::OutputFileNameExtension, O::OutputExtensionTip);
    Tip(TextOutputFileNameExtension, O::OutputExtensionTip);
    BtnPageProperties->setText(Text(O::PageProperties));
    BtnHeaderHTML->setText(Text(O::HeaderOptions));
}

void OptionsHtmlPage::LoadColourNames() {
    // The swatch is painted from the colour box's text, so the box must hold the stored colour
    // before it can be drawn.
    CommonDialogColour.Flags = 2;
    ResumeNext([&] { HTMLColoursIntoComboBox(ComboFill); });
    // The box is emptied so it shows no colour until ShowSettings puts in the stored one.
    ComboFill->setEditText(QString());
}

void OptionsHtmlPage::TakeSettings(HTMLCatalogueChecks& s) const {
    s.ListIncludedHTML.clear();
    // Only the included columns' names are stored, in the order the included list holds them.
    for (const IncludedColumn& column : m_columns.Included()) s.ListIncludedHTML << column.name;
    TakeSort(s.CheckSortByHTML, s.ComboSortKeyHTML, s.ComboOrderHTML);
    s.LabelFont = LabelFont->text();
    // The box is editable, so currentText is whatever stands in its edit field, typed or picked.
    s.ComboFill = ComboFill->currentText();
    s.TextOutputFileNameExtension = TextOutputFileNameExtension->text();
}

void OptionsHtmlPage::ShowSettings(const HTMLCatalogueChecks& s) {
    // The model is reset before the stored names are restored, so columns from an earlier record
    // do not stay included.
    m_columns.Reset();
    for (const QString& name : s.ListIncludedHTML) m_columns.Restore(name);
    RefreshColumnLists();
    ShowSort(s.CheckSortByHTML, s.ComboSortKeyHTML, s.ComboOrderHTML);
    LabelFont->setText(s.LabelFont);
    ComboFill->setEditText(s.ComboFill);
    // Called directly, with no focus event, so the swatch shows the stored colour at once.
    ComboFill_LostFocus();
    TextOutputFileNameExtension->setText(s.TextOutputFileNameExtension);
}

bool OptionsHtmlPage::ControlEvent(QObject* watched, QEvent* event) {
    // The swatch is a label with no clicked signal, so a mouse button's release on it opens the
    // colour picker; returning true uses the event up.
    if (event->type() == QEvent::MouseButtonRelease && watched == PictureFill) {
        ResumeNext([&] { PictureFill_Click(); });
        return true;
    }
    // The colour is not checked when focus leaves the box for a control that LeavingToCheck turns
    // down; OK and Cancel are passed to it for that test. Returning false lets the box handle its
    // focus loss as usual.
    if (event->type() == QEvent::FocusOut && watched == ComboFill &&
        LeavingToCheck(static_cast<QFocusEvent*>(event), m_dialog.OKButton, m_dialog.CancelButton))
        ResumeNext([&] { ComboFill_LostFocus(); });
    return false;
}

// The font dialog is given the label itself and the Options dialog as its owner.
void OptionsHtmlPage::BtnChangeFont_Click() { ShowHTMLFontDialog(LabelFont, &m_dialog); }

void OptionsHtmlPage::PictureFill_Click() {
    PickHTMLColour(CommonDialogColour, PictureFill, ComboFill, Cdl::CCFullOpen);
}

void OptionsHtmlPage::ComboFill_Click() { HTMLColourIntoPictureBox(ComboFill, PictureFill); }

// Same work as ComboFill_Click: a picked entry and typed text both reach the swatch this way.
void OptionsHtmlPage::ComboFill_LostFocus() { HTMLColourIntoPictureBox(ComboFill, PictureFill); }

void OptionsHtmlPage::TextOutputFileNameExtension_Change() {
    // The text and caret are copied so the helper can change them; a true result means it changed
    // the text.
    QString text = TextOutputFileNameExtension->text();
    int caret = TextOutputFileNameExtension->cursorPosition();
    if (!EnsureFileNameCompatibleTextBox(text, caret, QStringLiteral("."))) return;
    Beep();
    // setText moves the caret to the end, so the caret is put back, clamped to the new length:
    // caret 6 in a text cut to 4 characters goes to 4.
    TextOutputFileNameExtension->setText(text);
    TextOutputFileNameExtension->setCursorPosition(std::min<int>(caret, static_cast<int>(text.size())));
}

// Both cataloguer dialogs are opened with the Options dialog as their owner.
void OptionsHtmlPage::BtnPageProperties_Click() { ShowHTMLPageProperties(&m_dialog); }

void OptionsHtmlPage::BtnHeaderHTML_Click() { ShowHTMLCataloguerHeader(&m_dialog); }
