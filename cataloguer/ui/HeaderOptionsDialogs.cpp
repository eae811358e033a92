/*
 * Builds and runs the two catalogue header option dialogs. CataloguerHeaderDialog makes the shared
 * checks and title box, wires three checks to enable the boxes under them, gives them their texts,
 * and runs OK in a fixed order: ValuesValid, clearing an unticked title, StoreValues, Unload,
 * accept. Each derived constructor reads the stored settings into a settings object and shows them
 * in the controls. Each StoreValues writes that object and reads the option record again only when
 * the save round did not fail. The HTML dialog adds five section rows (0 to 4), each with a font
 * button that edits that row's label through the HTML font dialog and a fill colour box with a
 * swatch; its event filter turns a swatch click into the colour picker and checks a fill when
 * focus leaves it.
 */
#include "cataloguer/ui/HeaderOptionsDialogs.h"

#include "cataloguer/ui/HTMLFontDialog.h"
#include "foundation/Errors.h"
#include "foundation/HtmlColours.h"
#include "foundation/ReadOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/SharedServices.h"
#include "foundation/ui/HtmlColourBoxes.h"
#include "foundation/ui/QtDialogs.h"
#include "foundation/ControlSettings.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Help topic numbers returned by the HelpTopicOf overrides below; they are passed on unchanged.
constexpr int kHTMLHeaderTopic = 15;
constexpr int kTextHeaderTopic = 16;
constexpr int kColoursTopic = 19;
// Pixels by which a governed box sits to the right of the check that governs it.
constexpr int kIndent = 20;

// A sunken horizontal rule, given an object name like every other control here.
QFrame* SeparatorLine(QWidget* parent, const QString& name) {
    auto* line = Named(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A check box with the boxes it governs indented under it.
QVBoxLayout* CheckWithChildren(QCheckBox* head, std::initializer_list<QCheckBox*> children) {
    // The head comes first, then each child in its own row behind a kIndent spacer; with an empty
    // list, as for CheckColumnHeadings, the column holds the head alone.
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(head);
    for (QCheckBox* child : children) {
        auto* row = new QHBoxLayout;
        row->addSpacing(kIndent);
        row->addWidget(child);
        column->addLayout(row);
    }
    return column;
}

// Walks up the parent chain, so a control counts as within itself and within every widget above
// it; for example, the line edit inside an editable fill box is within that box. A null control
// gives false.
bool Within(const QWidget* control, const QWidget* container) {
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (w == container) return true;
    return false;
}

}  // namespace

// ---- shared ---------------------------------------------------------------------------

void CataloguerHeaderDialog::BuildHeaderControls() {
    // Creates a named check box that starts ticked.
    auto check = [this](const char* name) {
        auto* box = Named(new QCheckBox(this), QString::fromLatin1(name));
        box->setChecked(true);  // every box starts ticked and enabled
        return box;
    };
    FrameHeader = Named(new QGroupBox(this), QStringLiteral("FrameHeader"));
    CheckTitle = check("CheckTitle");
    TextTitle = Named(new QLineEdit(this), QStringLiteral("TextTitle"));
    TextTitle->setText(kDefaultCatalogueTitle);
    TextTitle->setMinimumWidth(200);
    CheckCollectionProperties = check("CheckCollectionProperties");
    CheckTotalNumFiles = check("CheckTotalNumFiles");
    CheckTotalSizeFiles = check("CheckTotalSizeFiles");
    CheckTotalLengthFiles = check("CheckTotalLengthFiles");
    CheckListProperties = check("CheckListProperties");
    CheckListCreationDate = check("CheckListCreationDate");
    CheckListCreationTime = check("CheckListCreationTime");
    CheckNumPagesInList = check("CheckNumPagesInList");
    CheckColumnHeadings = check("CheckColumnHeadings");

    // Turns a member pointer into a slot that calls that member through ResumeNext, so the three
    // connections below share one wrapper.
    auto handler = [this](void (CataloguerHeaderDialog::*member)()) {
        return [this, member] { ResumeNext([&] { (this->*member)(); }); };
    };
    // toggled fires only when the checked state changes, including changes made in code. All boxes
    // start ticked and enabled, so the enabled states stay right: only a stored value that clears
    // a check fires a handler, which then disables that check's boxes.
    connect(CheckTitle, &QCheckBox::toggled, this, handler(&CataloguerHeaderDialog::CheckTitle_Click));
    connect(CheckCollectionProperties, &QCheckBox::toggled, this,
            handler(&CataloguerHeaderDialog::CheckCollectionProperties_Click));
    connect(CheckListProperties, &QCheckBox::toggled, this,
            handler(&CataloguerHeaderDialog::CheckListProperties_Click));
}

void CataloguerHeaderDialog::InitialiseHeaderText() {
    using namespace TextId::CataloguerHeader;
    FrameHeader->setTitle(GetResourceString(Frame));
    FrameHeader->setToolTip(GetResourceString(FrameTip));
    // Each check is paired with its caption id and its tooltip id; the loop below applies both.
    const std::pair<QCheckBox*, std::pair<int32_t, int32_t>> checks[] = {
        {CheckTitle, {Title, TitleTip}},
        {CheckCollectionProperties, {CollectionProperties, CollectionPropertiesTip}},
        {CheckTotalNumFiles, {TotalNumFiles, TotalNumFilesTip}},
        {CheckTotalSizeFiles, {TotalSizeFiles, TotalSizeFilesTip}},
        {CheckTotalLengthFiles, {TotalLengthFiles, TotalLengthFilesTip}},
        {CheckListProperties, {ListProperties, ListPropertiesTip}},
        {CheckListCreationDate, {ListCreationDate, ListCreationDateTip}},
        {CheckListCreationTime, {ListCreationTime, ListCreationTimeTip}},
        {CheckNumPagesInList, {NumPagesInList, NumPagesInListTip}},
        {CheckColumnHeadings, {ColumnHeadings, ColumnHeadingsTip}}};
    for (const auto& [box, texts] : checks) {
        box->setText(GetResourceString(texts.first));
        box->setToolTip(GetResourceString(texts.second));
    }
    TextTitle->setToolTip(GetResourceString(TitleTextTip));
    OKButton->setText(GetResourceString(TextId::Common::OK));
    CancelButton->setText(GetResourceString(TextId::Common::Cancel));
}

// Copies the control pointers into a plain record, so the settings code can read and show values
// without knowing either dialog class.
CataloguerHeaderControls CataloguerHeaderDialog::HeaderControls() const {
    CataloguerHeaderControls c;
    c.CheckTitle = CheckTitle;
    c.TextTitle = TextTitle;
    c.CheckCollectionProperties = CheckCollectionProperties;
    c.CheckTotalNumFiles = CheckTotalNumFiles;
    c.CheckTotalSizeFiles = CheckTotalSizeFiles;
    c.CheckTotalLengthFiles = CheckTotalLengthFiles;
    c.CheckListProperties = CheckListProperties;
    c.CheckListCreationDate = CheckListCreationDate;
    c.CheckListCreationTime = CheckListCreationTime;
    c.CheckNumPagesInList = CheckNumPagesInList;
    c.CheckColumnHeadings = CheckColumnHeadings;
    return c;
}

void CataloguerHeaderDialog::CheckTitle_Click() { TextTitle->setEnabled(CheckTitle->isChecked()); }

// Only the enabled state of the three totals changes; their ticks are kept, so they come back
// unchanged when the check is ticked again.
void CataloguerHeaderDialog::CheckCollectionProperties_Click() {
    const bool on = CheckCollectionProperties->isChecked();
    for (QCheckBox* box : {CheckTotalNumFiles, CheckTotalSizeFiles, CheckTotalLengthFiles}) box->setEnabled(on);
}

void CataloguerHeaderDialog::CheckListProperties_Click() {
    const bool on = CheckListProperties->isChecked();
    // This enables the creation time box even when the creation date is unticked. In the HTML
    // dialog, whichever of this handler and CheckListCreationDate_Click ran last decides that
    // box's state.
    for (QCheckBox* box : {CheckListCreationDate, CheckListCreationTime, CheckNumPagesInList}) box->setEnabled(on);
}

// Validation comes first, so a refused OK stores nothing and leaves the dialog open. Clearing an
// unticked title makes the stored title empty.
void CataloguerHeaderDialog::OKButton_Click() {
    if (!ValuesValid()) return;
    if (!CheckTitle->isChecked()) TextTitle->clear();
    ResumeNext([&] { StoreValues(); });
    Unload();
    accept();
}

// Every watched event goes to HelpKey before the base filter; the base filter's result is
// returned.
bool CataloguerHeaderDialog::eventFilter(QObject* watched, QEvent* event) {
    HelpKey(watched, event);
    return QDialog::eventFilter(watched, event);
}

// ---- HTML header ----------------------------------------------------------------------

DialogHTMLCataloguerHeader::DialogHTMLCataloguerHeader(QWidget* parent)
    : CataloguerHeaderDialog(parent, QStringLiteral("DialogHTMLCataloguerHeader")),
      CommonDialogColour(this, QStringLiteral("CommonDialogColour")) {
    // A dialog of fixed size: its layout, with the boxes filled, decides it;
    // the stored position only places it.
    LoadFixedSize([&] {
        // Order matters: the fill boxes get their colour lists before the stored settings are
        // shown in them.
        ResumeNext([&] {
            for (QComboBox* combo : ComboFill) HTMLColoursIntoComboBox(combo);
        });
        ResumeNext([&] {
            // The settings object is built from the controls, Read fills it from storage, and
            // ReadThenShow then puts its values into the same controls.
            const HTMLCataloguerHeaderControls controls = Controls();
            HTMLCataloguerHeaderSettings settings = TakeHTMLHeaderSettings(controls);
            ReadThenShow([&] { settings.Read(); }, [&] { ShowHTMLHeaderSettings(settings, controls); });
        });
    });
    // The colour picker opens fully expanded.
    CommonDialogColour.Flags = Cdl::CCFullOpen;
}

void DialogHTMLCataloguerHeader::BuildControls() {
    BuildHeaderControls();
    LabelPageLinksAppearAt = Named(new QLabel(this), QStringLiteral("LabelPageLinksAppearAt"));
    ComboPageLinks = Named(new QComboBox(this), QStringLiteral("ComboPageLinks"));
    // The places of the page links, in their stored order.
    ComboPageLinks->addItems({QStringLiteral("top and bottom of each page"), QStringLiteral("top of each page"),
                              QStringLiteral("bottom of each page")});
    LabelPageLinksAppearAt->setBuddy(ComboPageLinks);
    BuildOkCancel();

    // One row for each header section, 0 to 4. Because autoDefault is false, a focused font button
    // does not become the default button.
    for (int n = 0; n < 5; ++n) {
        BtnChangeFont[n] = Named(new QPushButton(this), Indexed("BtnChangeFont", n));
        BtnChangeFont[n]->setAutoDefault(false);
        LabelFont[n] = Named(new QLabel(this), Indexed("LabelFont", n));
        // The default description stays only until the stored settings replace it.
        LabelFont[n]->setText(kDefaultHeaderFont);
        LabelFont[n]->setWordWrap(true);
        // With a fixed width and word wrap, a long description wraps onto more lines instead of
        // widening the dialog.
        LabelFont[n]->setFixedWidth(290);
        LabelFill[n] = Named(new QLabel(this), Indexed("LabelFill", n));
        PictureFill[n] = NewColourSwatch(this, Indexed("PictureFill", n));
        ComboFill[n] = NewEditableComboBox(this, Indexed("ComboFill", n));
        ComboFill[n]->setMinimumContentsLength(14);
        LabelFill[n]->setBuddy(ComboFill[n]);
        connect(BtnChangeFont[n], &QPushButton::clicked, this,
                [this, n] { ResumeNext([&] { BtnChangeFont_Click(n); }); });
        // activated fires only for a choice the user makes, not for an index set in code; typed
        // text reaches the swatch through ComboFill_LostFocus instead.
        connect(ComboFill[n], &QComboBox::activated, this, [this, n] { ResumeNext([&] { ComboFill_Click(n); }); });
    }
    // Four rules separate the five rows; each goes in the odd grid row after its section.
    for (int n = 0; n < 4; ++n) Line[n] = SeparatorLine(FrameHeader, Indexed("Line", n));
    // Only this dialog connects the date check to the time check; in the text dialog the time box
    // follows the list check alone.
    connect(CheckListCreationDate, &QCheckBox::toggled, this,
            [this] { ResumeNext([&] { CheckListCreationDate_Click(); }); });

    // One row per section: its own controls, its font, its fill.
    auto* links = new QHBoxLayout;
    links->addWidget(LabelPageLinksAppearAt);
    links->addWidget(ComboPageLinks);
    links->addStretch(1);
    auto* title = new QVBoxLayout;
    title->addWidget(CheckTitle);
    auto* titleText = new QHBoxLayout;
    titleText->addSpacing(kIndent);
    titleText->addWidget(TextTitle);
    title->addLayout(titleText);
    // Entries are in section order, so own[n] lines up with BtnChangeFont[n], LabelFont[n] and the
    // fill controls at index n.
    QLayout* own[5] = {
        links, title,
        CheckWithChildren(CheckCollectionProperties, {CheckTotalNumFiles, CheckTotalSizeFiles, CheckTotalLengthFiles}),
        CheckWithChildren(CheckListProperties, {CheckListCreationDate, CheckListCreationTime, CheckNumPagesInList}),
        CheckWithChildren(CheckColumnHeadings, {})};

    // The font's description goes under its button and the fill, not
    // beside them, so the dialog fits a screen 800 pixels wide.
    auto* grid = new QGridLayout(FrameHeader);
    grid->setHorizontalSpacing(16);
    for (int n = 0; n < 5; ++n) {
        // Section n takes grid row 2n and its rule takes row 2n+1. For example, section 4 sits in
        // row 8 and has no rule after it, because n < 4 fails.
        const int row = n * 2;
        grid->addLayout(own[n], row, 0, Qt::AlignTop);
        auto* look = new QHBoxLayout;
        look->addWidget(BtnChangeFont[n]);
        look->addSpacing(16);
        look->addWidget(LabelFill[n]);
        look->addWidget(PictureFill[n]);
        look->addWidget(ComboFill[n]);
        auto* font = new QVBoxLayout;
        font->addLayout(look);
        font->addWidget(LabelFont[n]);
        font->addStretch(1);
        grid->addLayout(font, row, 1, Qt::AlignTop);
        if (n < 4) grid->addWidget(Line[n], row + 1, 0, 1, 2);
    }
    // Column 0, the section's own controls, takes any extra width.
    grid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameHeader);
    layout->addLayout(OkCancelRow());
    WatchControls();
}

void DialogHTMLCataloguerHeader::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::CataloguerHeader;
        setWindowTitle(GetResourceString(HTMLCaption));
        InitialiseHeaderText();
        LabelPageLinksAppearAt->setText(GetResourceString(PageLinksAppearAt));
        LabelPageLinksAppearAt->setToolTip(GetResourceString(PageLinksAppearAtTip));
        ComboPageLinks->setToolTip(GetResourceString(PageLinksAppearAtTip));
        for (int n = 0; n < 5; ++n) {
            BtnChangeFont[n]->setText(GetResourceString(ChangeFont));
            BtnChangeFont[n]->setToolTip(GetResourceString(ChangeFontTip));
            LabelFill[n]->setText(GetResourceString(Fill));
            PictureFill[n]->setToolTip(GetResourceString(TextId::CataloguerPage::SwatchTip));
            ComboFill[n]->setToolTip(GetResourceString(TextId::CataloguerPage::ColourListTip));
        }
    });
}

HTMLCataloguerHeaderControls DialogHTMLCataloguerHeader::Controls() const {
    HTMLCataloguerHeaderControls c;
    // Fills the shared part of the record from HeaderControls, then adds the HTML-only controls.
    static_cast<CataloguerHeaderControls&>(c) = HeaderControls();
    c.ComboPageLinks = ComboPageLinks;
    c.LabelFont = LabelFont;
    c.ComboFill = ComboFill;
    // Controls is const, but the lost-focus callback must call a non-const handler. The settings
    // code reaches ComboFill_LostFocus(n) through this callback.
    auto* self = const_cast<DialogHTMLCataloguerHeader*>(this);
    c.ComboFill_LostFocus = [self](int n) { ResumeNext([&] { self->ComboFill_LostFocus(n); }); };
    return c;
}

void DialogHTMLCataloguerHeader::CheckListCreationDate_Click() {
    // In this dialog the creation time is governed by the creation date's check.
    CheckListCreationTime->setEnabled(CheckListCreationDate->isChecked());
}

// The font dialog writes into the label's caption only after an OK whose settings were stored, so
// its result needs no handling here.
void DialogHTMLCataloguerHeader::BtnChangeFont_Click(int index) { ShowHTMLFontDialog(LabelFont[index], this); }

// Shows the chosen colour in the row's swatch; the lost-focus handler below does the same for
// typed text.
void DialogHTMLCataloguerHeader::ComboFill_Click(int index) {
    HTMLColourIntoPictureBox(ComboFill[index], PictureFill[index]);
}

void DialogHTMLCataloguerHeader::ComboFill_LostFocus(int index) {
    HTMLColourIntoPictureBox(ComboFill[index], PictureFill[index]);
}

// The picker's colour goes into both the swatch and the fill box of the same row.
void DialogHTMLCataloguerHeader::PictureFill_Click(int index) {
    PickHTMLColour(CommonDialogColour, PictureFill[index], ComboFill[index], Cdl::CCFullOpen);
}

// ColourBoxesHoldColours runs the given per-box callback; as the header describes, a box whose
// text is no colour is reported and given the focus.
bool DialogHTMLCataloguerHeader::ValuesValid() {
    // Nothing is stored until every fill is a colour.
    return ColourBoxesHoldColours(ComboFill, [this](int n) { ComboFill_LostFocus(n); });
}

// The save round collects failures from every write made within its scope.
void DialogHTMLCataloguerHeader::StoreValues() {
    SettingsSaveRound saving;
    ResumeNext([&] { TakeHTMLHeaderSettings(Controls()).Write(); });
    // Read again only once stored (the earlier options stay otherwise).
    if (!saving.failed()) ResumeNext([&] { GetHTMLCataloguerHeaderOptions(); });
}

// The font buttons, swatches and fill boxes, together with OK and Cancel, open the colours topic;
// every other control opens the HTML header topic. Within also matches their child widgets.
int DialogHTMLCataloguerHeader::HelpTopicOf(const QWidget* control) const {
    for (int n = 0; n < 5; ++n)
        if (Within(control, BtnChangeFont[n]) || Within(control, PictureFill[n]) || Within(control, ComboFill[n]))
            return kColoursTopic;
    if (Within(control, OKButton) || Within(control, CancelButton)) return kColoursTopic;
    return kHTMLHeaderTopic;
}

bool DialogHTMLCataloguerHeader::eventFilter(QObject* watched, QEvent* event) {
    // A release on a swatch opens the picker and is consumed: returning true here means neither
    // HelpKey nor the base filter sees that event.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 0; n < 5; ++n)
            if (watched == PictureFill[n]) {
                ResumeNext([&] { PictureFill_Click(n); });
                return true;
            }
    }
    // A fill box is checked when it loses focus while the dialog is shown, as LeavingToCheck
    // decides given OK and Cancel. ValuesValid checks every fill again at OK.
    if (event->type() == QEvent::FocusOut && isVisible() &&
        LeavingToCheck(static_cast<QFocusEvent*>(event), OKButton, CancelButton)) {
        for (int n = 0; n < 5; ++n)
            if (watched == ComboFill[n]) ResumeNext([&] { ComboFill_LostFocus(n); });
    }
    // All other events, the fill boxes' focus-out included, go on to the shared filter for F1
    // handling.
    return CataloguerHeaderDialog::eventFilter(watched, event);
}

// ---- text header ----------------------------------------------------------------------

DialogTextCataloguerHeader::DialogTextCataloguerHeader(QWidget* parent)
    : CataloguerHeaderDialog(parent, QStringLiteral("DialogTextCataloguerHeader")) {
    // A dialog of fixed size: its layout, with the boxes filled, decides it;
    // the stored position only places it.
    LoadFixedSize([&] {
        // Same read-then-show pattern as the HTML dialog, but with no colour lists to fill first.
        const CataloguerHeaderControls controls = HeaderControls();
        TextCataloguerHeaderSettings settings = TakeTextHeaderSettings(controls);
        ReadThenShow([&] { settings.Read(); }, [&] { ShowTextHeaderSettings(settings, controls); });
    });
}

void DialogTextCataloguerHeader::BuildControls() {
    BuildHeaderControls();
    BuildOkCancel();
    // Two rules here: one under the title, one between the collection and list groups.
    for (int n = 0; n < 2; ++n) Line[n] = SeparatorLine(FrameHeader, Indexed("Line", n));

    auto* left = new QVBoxLayout;
    left->addWidget(CheckTitle);
    auto* titleText = new QHBoxLayout;
    titleText->addSpacing(kIndent);
    titleText->addWidget(TextTitle);
    left->addLayout(titleText);
    left->addWidget(Line[0]);
    left->addWidget(CheckColumnHeadings);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(
        CheckWithChildren(CheckCollectionProperties, {CheckTotalNumFiles, CheckTotalSizeFiles, CheckTotalLengthFiles}));
    right->addWidget(Line[1]);
    right->addLayout(
        CheckWithChildren(CheckListProperties, {CheckListCreationDate, CheckListCreationTime, CheckNumPagesInList}));
    right->addStretch(1);
    // Two columns: the left one, with the title and column headings, takes the extra width.
    auto* columns = new QHBoxLayout(FrameHeader);
    columns->addLayout(left, 1);
    columns->addSpacing(16);
    columns->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameHeader);
    layout->addLayout(OkCancelRow());
    WatchControls();
}

void DialogTextCataloguerHeader::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        setWindowTitle(GetResourceString(TextId::CataloguerHeader::TextCaption));
        InitialiseHeaderText();
    });
}

void DialogTextCataloguerHeader::StoreValues() {
    SettingsSaveRound saving;
    // Writes through a fresh HeaderControls record, as the HTML dialog does with Controls.
    ResumeNext([&] { TakeTextHeaderSettings(HeaderControls()).Write(); });
    // Read again only once stored (the earlier options stay otherwise).
    if (!saving.failed()) ResumeNext([&] { GetTextCataloguerHeaderOptions(); });
}

// Every control in this dialog opens the same help topic.
int DialogTextCataloguerHeader::HelpTopicOf(const QWidget*) const { return kTextHeaderTopic; }

// ---- opening --------------------------------------------------------------------------

void ShowHTMLCataloguerHeader(QWidget* parent) { ExecOptionDialog<DialogHTMLCataloguerHeader>(parent); }

// Each call builds a new dialog, whose constructor reads the stored values again, so every opening
// starts from the stored values.
void ShowTextCataloguerHeader(QWidget* parent) { ExecOptionDialog<DialogTextCataloguerHeader>(parent); }
