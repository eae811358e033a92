/*
 * Edits the HTML page properties: title, description, keywords, background image, five colours
 * with a swatch beside each list, and four margins. Building fills every colour list before the
 * stored settings are read and shown, so each stored colour lands in a filled list and its swatch
 * is painted. A list and its swatch are kept in step when a colour is chosen, when the list is
 * left and when settings are shown; a swatch click opens the colour dialog. OK stores nothing
 * until every colour list holds a usable colour, then writes the settings and, if the store took
 * them, reads them back.
 */
#include "cataloguer/ui/PagePropertiesDialog.h"

#include "foundation/Errors.h"
#include "foundation/HtmlColours.h"
#include "foundation/MessageUi.h"
#include "foundation/ReadOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/SharedServices.h"
#include "foundation/ui/HtmlColourBoxes.h"
#include "foundation/ui/QtDialogs.h"
#include "foundation/ControlSettings.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One help topic for the whole dialog: HelpTopicOf ignores which control asks.
constexpr int kHelpTopic = 14;

}  // namespace

DialogHTMLPageProperties::DialogHTMLPageProperties(QWidget* parent)
    : OptionDialogBase(parent, QStringLiteral("DialogHTMLPageProperties")),
      CommonDialogFile(this, QStringLiteral("CommonDialogFile")),
      CommonDialogColour(this, QStringLiteral("CommonDialogColour")) {
    // A dialog of fixed size: its layout, with the boxes filled, decides it;
    // the stored position only places it.
    LoadFixedSize([&] {
        // This fill must come before the settings are shown; ShowSettings then paints each swatch
        // from the colour text.
        ResumeNext([&] {
            for (QComboBox* combo : ComboColour) HTMLColoursIntoComboBox(combo);
        });
        ResumeNext([&] {
            // The settings object is taken from the still-empty controls, then read over from the
            // store and shown.
            HTMLPagePropertiesSettings settings = TakeSettings();
            ReadThenShow([&] { settings.Read(); }, [&] { ShowSettings(settings); });
        });
    });
    CommonDialogFile.Flags = Cdl::OFNFileMustExist | Cdl::OFNHideReadOnly | Cdl::OFNOverwritePrompt;
    CommonDialogColour.Flags = Cdl::CCFullOpen;
}

void DialogHTMLPageProperties::BuildControls() {
    // Every control is named, so each can be found by its name.
    auto line = [this](const char* name) { return Named(new QLineEdit(this), QString::fromLatin1(name)); };
    auto label = [this](const char* name) { return Named(new QLabel(this), QString::fromLatin1(name)); };
    LabelTitle = label("LabelTitle");
    TextTitle = line("TextTitle");
    LabelDescription = label("LabelDescription");
    TextDescription = line("TextDescription");
    LabelKeywords = label("LabelKeywords");
    TextKeywords = line("TextKeywords");
    LabelBackgroundImage = label("LabelBackgroundImage");
    TextBackgroundImage = line("TextBackgroundImage");
    TextBackgroundImage->setMaxLength(260);
    BtnBrowseBackgroundImage = Named(new QPushButton(this), QStringLiteral("BtnBrowseBackgroundImage"));
    // Without auto-default, Enter in a text box does not press Browse.
    BtnBrowseBackgroundImage->setAutoDefault(false);
    LabelTitle->setBuddy(TextTitle);
    LabelDescription->setBuddy(TextDescription);
    LabelKeywords->setBuddy(TextKeywords);
    LabelBackgroundImage->setBuddy(TextBackgroundImage);
    connect(BtnBrowseBackgroundImage, &QPushButton::clicked, this,
            [this] { ResumeNext([&] { BtnBrowseBackgroundImage_Click(); }); });

    // Three columns: each box spans columns 1 and 2, except the background image box, which shares
    // its row with Browse.
    auto* head = new QGridLayout;
    head->addWidget(LabelTitle, 0, 0);
    head->addWidget(TextTitle, 0, 1, 1, 2);
    head->addWidget(LabelDescription, 1, 0);
    head->addWidget(TextDescription, 1, 1, 1, 2);
    head->addWidget(LabelKeywords, 2, 0);
    head->addWidget(TextKeywords, 2, 1, 1, 2);
    head->addWidget(LabelBackgroundImage, 3, 0);
    head->addWidget(TextBackgroundImage, 3, 1);
    head->addWidget(BtnBrowseBackgroundImage, 3, 2);

    LabelBackground = label("LabelBackground");
    LabelText = label("LabelText");
    LabelLinks = label("LabelLinks");
    LabelVisitedLinks = label("LabelVisitedLinks");
    LabelActiveLinks = label("LabelActiveLinks");
    // This order fixes the colour index used everywhere: 0 background, 1 text, 2 links, 3 visited
    // links, 4 active links, the same in PictureColour, ComboColour and the settings.
    QLabel* colourLabels[5] = {LabelBackground, LabelText, LabelLinks, LabelVisitedLinks, LabelActiveLinks};
    auto* colours = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        PictureColour[i] = NewColourSwatch(this, Indexed("PictureColour", i));
        ComboColour[i] = NewEditableComboBox(this, Indexed("ComboColour", i));
        ComboColour[i]->setMinimumContentsLength(16);
        colourLabels[i]->setBuddy(ComboColour[i]);
        colours->addWidget(colourLabels[i], i, 0);
        colours->addWidget(PictureColour[i], i, 1);
        colours->addWidget(ComboColour[i], i, 2);
        // activated comes only from a choice made in the list, not from setEditText, so
        // ShowSettings paints the swatches itself.
        connect(ComboColour[i], &QComboBox::activated, this, [this, i] { ResumeNext([&] { ComboColour_Click(i); }); });
    }

    LabelLeftMargin = label("LabelLeftMargin");
    LabelTopMargin = label("LabelTopMargin");
    LabelMarginWidth = label("LabelMarginWidth");
    LabelMarginHeight = label("LabelMarginHeight");
    // Margin index: 0 left, 1 top, 2 width, 3 height, matching the settings' TextMargin.
    QLabel* marginLabels[4] = {LabelLeftMargin, LabelTopMargin, LabelMarginWidth, LabelMarginHeight};
    auto* margins = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        TextMargin[i] = Named(new QLineEdit(this), Indexed("TextMargin", i));
        TextMargin[i]->setFixedWidth(60);
        marginLabels[i]->setBuddy(TextMargin[i]);
        margins->addWidget(marginLabels[i], i, 0);
        margins->addWidget(TextMargin[i], i, 1);
        // Every edit of a margin goes through EnsureNumericTextBox.
        connect(TextMargin[i], &QLineEdit::textChanged, this, [this, i] { ResumeNext([&] { TextMargin_Change(i); }); });
    }
    // The empty stretching row keeps the four margin rows at the top.
    margins->setRowStretch(4, 1);

    BuildOkCancel();

    auto* middle = new QHBoxLayout;
    middle->addLayout(colours);
    middle->addSpacing(16);
    middle->addLayout(margins);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(middle);
    layout->addLayout(OkCancelRow());

    // The swatches take clicks, the colour boxes report leaving, and every
    // key passes the help key on.
    WatchControls();
}

void DialogHTMLPageProperties::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::CataloguerPage;
        setWindowTitle(GetResourceString(Caption));
        const std::pair<QLabel*, std::pair<int32_t, int32_t>> fields[] = {
            {LabelTitle, {Title, TitleTip}},
            {LabelDescription, {Description, DescriptionTip}},
            {LabelKeywords, {Keywords, KeywordsTip}},
            {LabelBackgroundImage, {BackgroundImage, BackgroundImageTip}},
            {LabelBackground, {Background, BackgroundTip}},
            {LabelText, {Text, TextTip}},
            {LabelLinks, {Links, LinksTip}},
            {LabelVisitedLinks, {VisitedLinks, VisitedLinksTip}},
            {LabelActiveLinks, {ActiveLinks, ActiveLinksTip}},
            {LabelLeftMargin, {LeftMargin, LeftMarginTip}},
            {LabelTopMargin, {TopMargin, TopMarginTip}},
            {LabelMarginWidth, {MarginWidth, MarginWidthTip}},
            {LabelMarginHeight, {MarginHeight, MarginHeightTip}}};
        for (const auto& [control, texts] : fields) {
            control->setText(GetResourceString(texts.first));
            control->setToolTip(GetResourceString(texts.second));
            // The tip is copied to the label's buddy, so the box shares its hint; this relies on
            // BuildControls having set the buddies.
            if (control->buddy()) control->buddy()->setToolTip(GetResourceString(texts.second));
        }
        for (QLabel* swatch : PictureColour) swatch->setToolTip(GetResourceString(SwatchTip));
        for (QComboBox* combo : ComboColour) combo->setToolTip(GetResourceString(ColourListTip));
        BtnBrowseBackgroundImage->setText(GetResourceString(Browse));
        OKButton->setText(GetResourceString(TextId::Common::OK));
        CancelButton->setText(GetResourceString(TextId::Common::Cancel));
    });
}

// ---- handlers -------------------------------------------------------------------------

void DialogHTMLPageProperties::BtnBrowseBackgroundImage_Click() {
    using namespace TextId::CataloguerPage;
    // The filter is description and pattern pairs separated by "|": images (gif, jpg, jpeg, png),
    // then all files.
    const QString filter = GetResourceString(ImageFiles) + QStringLiteral("|*.gif;*.jpg;*.jpeg;*.png|") +
                           GetResourceString(AllFiles) + QStringLiteral("|*.*");
    QString chosen;
    // The box changes only when the open dialog reports a choice.
    if (DisplayCommonDialogOpen(CommonDialogFile, GetResourceString(SelectImageSource), filter, chosen, QString()))
        TextBackgroundImage->setText(chosen);
}

void DialogHTMLPageProperties::ComboColour_Click(int index) {
    // The same repaint runs on a choice from the list and on leaving it, so a typed colour also
    // reaches the swatch.
    HTMLColourIntoPictureBox(ComboColour[index], PictureColour[index]);
}

void DialogHTMLPageProperties::ComboColour_LostFocus(int index) {
    HTMLColourIntoPictureBox(ComboColour[index], PictureColour[index]);
}

void DialogHTMLPageProperties::PictureColour_Click(int index) {
    // Whatever is picked in the colour dialog is written to both the swatch and the list.
    PickHTMLColour(CommonDialogColour, PictureColour[index], ComboColour[index], Cdl::CCFullOpen);
}

void DialogHTMLPageProperties::TextMargin_Change(int index) {
    EnsureNumericTextBox(TextMargin[index], false, false, false);
}

void DialogHTMLPageProperties::OKButton_Click() {
    // Nothing is stored until every colour is one the page writer can use.
    if (!ColourBoxesHoldColours(ComboColour, [this](int i) { ComboColour_LostFocus(i); })) return;
    {
        // Read again only once stored: a store that does not hold the
        // choice would give the first run's, and the earlier ones stay.
        SettingsSaveRound saving;
        ResumeNext([&] { TakeSettings().Write(); });
        if (!saving.failed()) ResumeNext([&] { GetHTMLPageProperties(); });
    }
    // Unload runs before accept.
    Unload();
    accept();
}

bool DialogHTMLPageProperties::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 5; ++i)
            if (watched == PictureColour[i]) {
                ResumeNext([&] { PictureColour_Click(i); });
                // The release on a swatch is consumed here, so it goes no further, not even to
                // HelpKey.
                return true;
            }
    }
    // Leaving a colour list repaints its swatch only while the dialog is loaded and when
    // LeavingToCheck, given OK and Cancel, allows it.
    if (event->type() == QEvent::FocusOut && !Unloaded() &&
        LeavingToCheck(static_cast<QFocusEvent*>(event), OKButton, CancelButton)) {
        for (int i = 0; i < 5; ++i)
            if (watched == ComboColour[i]) ResumeNext([&] { ComboColour_LostFocus(i); });
    }
    // Every other event on a watched control passes HelpKey before the base filter.
    HelpKey(watched, event);
    return QDialog::eventFilter(watched, event);
}

int DialogHTMLPageProperties::HelpTopicOf(const QWidget*) const { return kHelpTopic; }

// ---- settings -------------------------------------------------------------------------

HTMLPagePropertiesSettings DialogHTMLPageProperties::TakeSettings() const {
    HTMLPagePropertiesSettings s;
    s.TextTitle = TextTitle->text();
    s.TextDescription = TextDescription->text();
    s.TextKeywords = TextKeywords->text();
    s.TextBackgroundImage = TextBackgroundImage->text();
    // The lists give their current text, so a typed colour that is not in the list is stored as
    // typed.
    for (int i = 0; i < 5; ++i) s.ComboColour[i] = ComboColour[i]->currentText();
    for (int i = 0; i < 4; ++i) s.TextMargin[i] = TextMargin[i]->text();
    return s;
}

void DialogHTMLPageProperties::ShowSettings(const HTMLPagePropertiesSettings& s) {
    TextTitle->setText(s.TextTitle);
    TextDescription->setText(s.TextDescription);
    TextKeywords->setText(s.TextKeywords);
    TextBackgroundImage->setText(s.TextBackgroundImage);
    for (int i = 0; i < 5; ++i) {
        ComboColour[i]->setEditText(s.ComboColour[i]);
        // setEditText sends no activated, so the swatch is painted here from the colour text just
        // shown.
        ResumeNext([&] { ComboColour_LostFocus(i); });
    }
    for (int i = 0; i < 4; ++i) TextMargin[i]->setText(s.TextMargin[i]);
}

void ShowHTMLPageProperties(QWidget* parent) { ExecOptionDialog<DialogHTMLPageProperties>(parent); }
