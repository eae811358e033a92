/*
 * Runs the Playlist Manager tool window: skinned Read, Stop and AutoTidy buttons, a playlist
 * format list, a logo, a list view and a text view of the open playlist, and two options choosing
 * whether the list shows titles or file names. The list view's model wraps the shared
 * gPlaylistEntries, so entry edits made elsewhere and Cut or Delete in the list act on the same
 * entries, after which CreatePlaylist rebuilds the text. Positions are kept in twips from a built
 * design, moved down with the menu bar, and LayoutOwnControls places everything before
 * ResizeColumns divides the list's width. Picture tabs and a hidden tab strip select the view;
 * ImagePlaylist_Click and TabStripPlaylist_Click call each other until both agree. Settings
 * restore the format and the shown column on open, and WriteSettings stores them.
 */
#include "playlists/ui/PlaylistManager.h"

#include "foundation/Errors.h"
#include "foundation/Help.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ui/WindowPositions.h"
#include "foundation/SharedServices.h"
#include "foundation/Twips.h"
#include "playlists/PlaylistManagerSettings.h"
#include "playlists/AutoTidy.h"
#include "playlists/PlaylistEntries.h"
#include "playlists/PlaylistModel.h"
#include "playlists/ui/PlaylistView.h"
#include "shell/SkinScheme.h"
#include "shell/edit/ui/EditCommands.h"
#include "shell/menus/KeyboardState.h"
#include "shell/menus/ui/Menus.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/SkinnedControlBuilder.h"
#include "shell/ui/SkinWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextDocument>
#include <algorithm>

namespace {

// ---- design layout (twips) --------------------------------------------------------
// Tops are given as built, under a menu bar that ends at 480; the layout
// moves them with the menu bar.
constexpr double kBuiltTop = 480;
// The design size the control positions were built for, handed to LoadToolWindow.
constexpr double kBuiltWidth = 9108, kBuiltHeight = 6060;
// The starting minimum size; LayoutOwnControls raises the minimum width when long captions need
// it.
constexpr double kMinHeight = 5280, kMinWidth = 8000;
// Every skinned button in this window is built this tall.
constexpr double kButtonHeight = 348;
// Design tops: view tabs and AutoTidy at 960, the options and the text view at 1440, the list view
// at 1800; layout adds the menu bar shift to each.
constexpr double kViewTop = 960, kOptionsTop = 1440, kListTop = 1800;
// Tabs are built 1212 wide at 1260-twip steps, i.e. 1212 plus the 48-twip gap.
constexpr double kViewTabWidth = 1212, kViewTabHeight = 324, kViewTabGap = 48;
// Room left and right of a view tab's caption on its picture.
constexpr double kViewTabPadding = 96;
// The logo keeps the width it has in a window of the minimum built width.
constexpr double kLogoMinWidth = kMinWidth - 7416;
// Kept clear right of the logo; it also enters the minimum-width sum in LayoutOwnControls.
constexpr double kRightMargin = 576;

// A view tab's caption in the colours of a skinned push button: released, or
// held down on the tab of the current view.  That tab is disabled, as the
// choice in force, yet its caption stays whole over the held-down picture.
void ColourViewTabCaption(QLabel* caption, bool current) {
    QPalette palette = caption->palette();
    if (current) {
        const QColor down = ColorFromValue(gudtSkinSettings.ButtonDownForeColor);
        // All three colour groups are set because the current tab is disabled; setting only Active
        // would leave its caption in the Disabled group's colour.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::WindowText, down);
    } else {
        // The released caption gets the skin's button text colour through SetSkinColour.
        SetSkinColour(palette, QPalette::WindowText, ColorFromValue(gudtSkinSettings.ButtonForeColor));
    }
    caption->setPalette(palette);
}

// The maker's logo: its name on a dark plate.
QPixmap LogoPicture() {
    // Painted at a fixed 240 by 48 pixels on a transparent fill, so the rounded corners show what
    // lies behind.
    QPixmap logo(240, 48);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient plate(0, 0, 0, 48);
    plate.setColorAt(0, QColor(0x33, 0x44, 0x66));
    plate.setColorAt(1, QColor(0x12, 0x1a, 0x2c));
    p.setBrush(plate);
    p.setPen(QColor(0x8a, 0x9c, 0xc4));
    // The half-pixel offset puts the one-pixel border on pixel centres, and 239 by 47 keeps it
    // inside the 240 by 48 picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, 239, 47), 8, 8);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(QColor(0xf0, 0xf4, 0xff));
    p.drawText(QRect(0, 0, 240, 48), Qt::AlignCenter, QStringLiteral("brellick"));
    return logo;
}

}  // namespace

// ---- load ---------------------------------------------------------------------------

FormPlaylistManager::FormPlaylistManager(QWidget* parent)
    : SkinnedMenuToolWindow(WindowNames::PlaylistManager, parent),
      CommonDialogFile(this, QStringLiteral("CommonDialogFile")) {
    // A list of paths: any room serves it, so without a stored size the
    // window opens in the largest free part beside the launcher bar, as
    // large as it allows up to the size it has on a large screen.
    setProperty("longList", true);
    // LoadToolWindow receives the sizes and a callback that sets the open dialog's flags and
    // selects view 1, the list view.
    LoadToolWindow(
        {.minHeight = kMinHeight, .minWidth = kMinWidth, .builtWidth = kBuiltWidth, .builtHeight = kBuiltHeight}, [&] {
            CommonDialogFile.Flags = Cdl::OFNFileMustExist | Cdl::OFNHideReadOnly | Cdl::OFNOverwritePrompt;  // 4102
            ResumeNext([&] { ImagePlaylist_Click(1); });
        });
    // Runs after LoadToolWindow, so the format list and options exist when the stored choices are
    // applied.
    ResumeNext([&] { ReadSettings(); });
}

FormPlaylistManager::~FormPlaylistManager() = default;

void FormPlaylistManager::BuildControls() {
    // Read is 2532 wide at left 120; Stop starts at 2760, i.e. 120 + 2532 + 108.
    const auto read = BuildSkinnedButton(this, mbuttonRead, QStringLiteral("Read"), {120, 480, 2532, kButtonHeight},
                                         [this] { BtnRead_Click(); });
    BtnRead = read.standard;
    const auto stop = BuildSkinnedButton(this, mbuttonStop, QStringLiteral("Stop"), {2760, 480, 1128, kButtonHeight},
                                         [this] { BtnStop_Click(); });
    BtnStop = stop.standard;
    // Stop starts disabled; EnableControls always sets it opposite to the other controls.
    mbuttonStop.SetEnabled(false);

    LabelPlaylistFormat = new QLabel(this);
    LabelPlaylistFormat->setObjectName(QStringLiteral("LabelPlaylistFormat"));
    ComboPlaylistFormat = new QComboBox(this);
    ComboPlaylistFormat->setObjectName(QStringLiteral("ComboPlaylistFormat"));
    LabelPlaylistFormat->setBuddy(ComboPlaylistFormat);

    BuildMakerLogo(LogoPicture());

    const auto tidy = BuildSkinnedButton(this, mbuttonAutoTidy, QStringLiteral("AutoTidy"),
                                         {6840, kViewTop, 1692, kButtonHeight}, [this] { BtnAutoTidy_Click(); });
    BtnAutoTidy = tidy.standard;

    // The view switch: a tab strip with skins off, two picture tabs with them.
    TabStripPlaylist = new QTabBar(this);
    TabStripPlaylist->setObjectName(QStringLiteral("TabStripPlaylist"));
    TabStripPlaylist->addTab(QStringLiteral("Pla&ylist View"));
    TabStripPlaylist->addTab(QStringLiteral("Te&xt File View"));
    TabStripPlaylist->setDrawBase(false);
    TabStripPlaylist->hide();
    // setCurrentIndex in ImagePlaylist_Click also fires this, as well as a click on the strip.
    connect(TabStripPlaylist, &QTabBar::currentChanged, this,
            [this] { ResumeNext([&] { TabStripPlaylist_Click(); }); });
    // Tabs use indexes 1 and 2; slot 0 of ImagePlaylist and LabelPlaylist is never filled here,
    // and tab i is built at 120 + (i - 1) * 1260, i.e. 120 and 1380.
    for (int i = 1; i <= 2; ++i) {
        const PictureFace face = BuildPictureFace(this, QStringLiteral("ImagePlaylist"),
                                                  QStringLiteral("LabelPlaylist"), ImageSkins[SkinPicture::ButtonUp],
                                                  {120 + (i - 1) * 1260.0, kViewTop, kViewTabWidth, kViewTabHeight});
        face.picture->setProperty("Index", i);
        face.label->setProperty("Index", i);
        SetControlTag(face.picture, QStringLiteral("Button"));
        SetControlTag(face.label, QStringLiteral("Button"));
        ImagePlaylist[size_t(i)] = face.picture;
        LabelPlaylist[size_t(i)] = face.label;
        // Picture and caption both lead to ImagePlaylist_Click, since layout lays the caption
        // exactly over the picture.
        connect(face.picture, &SkinImage::Click, this, [this, i] { ResumeNext([&] { ImagePlaylist_Click(i); }); });
        connect(face.label, &SkinLabel::Click, this, [this, i] { ResumeNext([&] { ImagePlaylist_Click(i); }); });
    }

    // Either option's change only re-splits the list's columns; ResizeColumns reads
    // moptionTitleInfo to choose which column gets the width.
    const auto show = BuildSkinnedOptionGroup(this, {&moptionTitleInfo, &moptionFileInfo}, QStringLiteral("Show"),
                                              {{240, kOptionsTop, 1932, 252}, {2400, kOptionsTop, 1932, 252}},
                                              [this](int) { ResumeNext([&] { ResizeColumns(); }); });
    OptionShow[0] = show[0].standard;
    OptionShow[1] = show[1].standard;

    // The model wraps the shared entries, so list rows are the playlist entries themselves.
    m_playlist = new PlaylistModel(gPlaylistEntries, this);
    ListViewPlaylist = new PlaylistView(this);
    ListViewPlaylist->setModel(m_playlist);
    RichPlaylist = new QPlainTextEdit(this);
    RichPlaylist->setObjectName(QStringLiteral("RichPlaylist"));
    // Without wrapping, long paths stay on one line and scroll sideways.
    RichPlaylist->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichPlaylist->hide();
    // Each document edit is passed on with its position and removed and added character counts.
    connect(RichPlaylist->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                ResumeNext([&] { RichPlaylist_Change(position, removed, added); });
            });

    // The two indicators share one place: green in front while a view has
    // the focus, else red.
    BuildRedIndicatorAndProgBar();

    connect(ComboPlaylistFormat, &QComboBox::currentIndexChanged, this,
            [this] { ResumeNext([&] { ComboPlaylistFormat_Click(); }); });
    // Opening a row edits its entry; files dropped on the list go to ListViewPlaylist_OLEDragDrop.
    WireList(ListViewPlaylist, {.open = [this] { mnuActionsEditEntry_Click(); },
                                .drop = [this](const QStringList& files) { ListViewPlaylist_OLEDragDrop(files); }});
    RichPlaylist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichPlaylist, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The edit menu is prepared for the text view first, then shown at the click point mapped
        // to screen coordinates.
        ResumeNext([&] { EditMenuRootSelect(this, RichPlaylist, mnuEdit); });
        ResumeNext([&] { mnuEditRoot->exec(RichPlaylist->mapToGlobal(at)); });
    });
    // The list is the starting edit control; EditControl answers by the current view.
    SetEditControl(ListViewPlaylist);
    // The filter lets eventFilter see the text view's focus changes.
    RichPlaylist->installEventFilter(this);
}

void FormPlaylistManager::BuildMenus() {
    // Items get only names and handlers here; InitialiseDialogText gives them their texts.
    mnuFile = NewMenu("mnuFile");
    mnuFileOpen = AddMenuItem(mnuFile, "mnuFileOpen", [this] { mnuFileOpen_Click(); });
    mnuFile->addSeparator();
    mnuFileSave = AddMenuItem(mnuFile, "mnuFileSave", [this] { mnuFileSave_Click(); });
    mnuFileSaveAs = AddMenuItem(mnuFile, "mnuFileSaveAs", [this] { mnuFileSaveAs_Click(); });
    AddFileExit();

    BuildActionsMenu();
    // Entry actions are appended after whatever BuildActionsMenu has already put in mnuActions.
    mnuActionsEditEntry = AddMenuItem(mnuActions, "mnuActionsEditEntry", [this] { mnuActionsEditEntry_Click(); });
    mnuActionsRemoveEntry = AddMenuItem(mnuActions, "mnuActionsRemoveEntry", [this] { mnuActionsRemoveEntry_Click(); });
    mnuActionsInsertEntry = AddMenuItem(mnuActions, "mnuActionsInsertEntry", [this] { mnuActionsInsertEntry_Click(); });
    mnuActionsAddEntry = AddMenuItem(mnuActions, "mnuActionsAddEntry", [this] { mnuActionsAddEntry_Click(); });
    mnuActions->addSeparator();
    mnuActionsSyncTitleWithID3Tag =
        AddMenuItem(mnuActions, "mnuActionsSyncTitleWithID3Tag", [this] { mnuActionsSyncTitleWithID3Tag_Click(); });
    mnuActionsSearchForFile =
        AddMenuItem(mnuActions, "mnuActionsSearchForFile", [this] { mnuActionsSearchForFile_Click(); });
    mnuActions->addSeparator();
    mnuActionsSortPlaylistMenu = NewMenu("mnuActionsSortPlaylistMenu");
    // addMenu returns the submenu's QAction, which is named and captioned like any other item.
    mnuActionsSortPlaylist = mnuActions->addMenu(mnuActionsSortPlaylistMenu);
    mnuActionsSortPlaylist->setObjectName(QStringLiteral("mnuActionsSortPlaylist"));
    mnuActionsSortPlaylistByFileName = AddMenuItem(mnuActionsSortPlaylistMenu, "mnuActionsSortPlaylistByFileName",
                                                   [this] { mnuActionsSortPlaylistByFileName_Click(); });
    mnuActionsSortPlaylistByTitle = AddMenuItem(mnuActionsSortPlaylistMenu, "mnuActionsSortPlaylistByTitle",
                                                [this] { mnuActionsSortPlaylistByTitle_Click(); });
    mnuActionsRandomise = AddMenuItem(mnuActions, "mnuActionsRandomise", [this] { mnuActionsRandomise_Click(); });
    mnuActions->addSeparator();
    mnuActionsSyncTitlesWithID3Tags =
        AddMenuItem(mnuActions, "mnuActionsSyncTitlesWithID3Tags", [this] { mnuActionsSyncTitlesWithID3Tags_Click(); });
    mnuActionsRemoveSelectedEntries =
        AddMenuItem(mnuActions, "mnuActionsRemoveSelectedEntries", [this] { mnuActionsRemoveSelectedEntries_Click(); });
    mnuActions->addSeparator();
    mnuActionsCheckAll = AddMenuItem(mnuActions, "mnuActionsCheckAll", [this] { mnuActionsCheckAll_Click(); });
    mnuActionsUncheckAll = AddMenuItem(mnuActions, "mnuActionsUncheckAll", [this] { mnuActionsUncheckAll_Click(); });

    // The shared menus' items; this window has no options page of its own.
    ConnectSharedMenus(this, [] { return -1; });
}

void FormPlaylistManager::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        namespace P = TextId::Playlist;
        InitialiseSharedTexts(GetResourceString(TextId::Launcher::PlaylistManager));
        // The text after the tab is shown as the item's shortcut column.
        mnuFileOpen->setText(GetResourceString(TextId::Menu::Open) + QStringLiteral("\tCtrl+O"));
        mnuFileSave->setText(GetResourceString(TextId::Menu::Save) + QStringLiteral("\tCtrl+S"));
        mnuFileSaveAs->setText(GetResourceString(P::SaveAs));
        mnuActionsEditEntry->setText(GetResourceString(P::EditEntry));
        mnuActionsRemoveEntry->setText(GetResourceString(P::RemoveEntry));
        mnuActionsInsertEntry->setText(GetResourceString(P::InsertEntry));
        mnuActionsAddEntry->setText(GetResourceString(P::AddEntry));
        mnuActionsSyncTitleWithID3Tag->setText(GetResourceString(P::SyncTitle));
        mnuActionsSearchForFile->setText(GetResourceString(P::SearchForFile));
        mnuActionsSortPlaylist->setText(GetResourceString(P::SortPlaylist));
        mnuActionsSortPlaylistByFileName->setText(GetResourceString(P::ByFileName));
        mnuActionsSortPlaylistByTitle->setText(GetResourceString(P::ByTitle));
        mnuActionsRandomise->setText(GetResourceString(P::Randomise));
        mnuActionsSyncTitlesWithID3Tags->setText(GetResourceString(P::SyncTitles));
        mnuActionsRemoveSelectedEntries->setText(GetResourceString(P::RemoveSelected));
        mnuActionsCheckAll->setText(GetResourceString(TextId::Menu::CheckAll));
        mnuActionsUncheckAll->setText(GetResourceString(TextId::Menu::UncheckAll));
        mbuttonRead.SetCaption(GetResourceString(P::ReadScanResults));
        mbuttonStop.SetCaption(GetResourceString(TextId::Common::Stop));
        {
            // Filling the list selects nothing yet: the settings choose.
            const QSignalBlocker quiet(ComboPlaylistFormat);
            ComboPlaylistFormat->clear();
            ComboPlaylistFormat->addItem(GetResourceString(P::M3UFormat));
            ComboPlaylistFormat->addItem(GetResourceString(P::PLSFormat));
            ComboPlaylistFormat->addItem(GetResourceString(P::B4SFormat));
        }
        LabelPlaylistFormat->setText(GetResourceString(P::PlaylistFormat));
        LabelPlaylist[1]->setText(GetResourceString(P::PlaylistView));
        LabelPlaylist[2]->setText(GetResourceString(P::TextFileView));
        mbuttonAutoTidy.SetCaption(GetResourceString(P::AutoTidy));
        moptionTitleInfo.SetCaption(GetResourceString(P::ShowTitleInfo));
        moptionFileInfo.SetCaption(GetResourceString(P::ShowFileInfo));
        mbuttonRead.SetToolTipText(GetResourceString(P::ReadScanResultsTip));
        mbuttonStop.SetToolTipText(GetResourceString(TextId::Common::StopTip));
        LabelPlaylistFormat->setToolTip(GetResourceString(P::PlaylistFormatTip));
        ComboPlaylistFormat->setToolTip(GetResourceString(P::PlaylistFormatTip));
        LabelPlaylist[1]->setToolTip(GetResourceString(P::PlaylistViewTip));
        ImagePlaylist[1]->setToolTip(GetResourceString(P::PlaylistViewTip));
        TabStripPlaylist->setTabToolTip(0, GetResourceString(P::PlaylistViewTip));
        LabelPlaylist[2]->setToolTip(GetResourceString(P::TextFileViewTip));
        ImagePlaylist[2]->setToolTip(GetResourceString(P::TextFileViewTip));
        TabStripPlaylist->setTabToolTip(1, GetResourceString(P::TextFileViewTip));
        mbuttonAutoTidy.SetToolTipText(GetResourceString(P::AutoTidyTip));
        moptionTitleInfo.SetToolTipText(GetResourceString(P::ShowTitleInfoTip));
        moptionFileInfo.SetToolTipText(GetResourceString(P::ShowFileInfoTip));
        ImageBrellick->setToolTip(GetResourceString(P::LogoTip));
    });
    // The captions decide the smallest width: known before the window's
    // place is chosen.
    LayoutControls();
}

// ---- layout -----------------------------------------------------------------------

void FormPlaylistManager::LayoutOwnControls() {
    // Not const: a raised minimum width can make the window wider, and W then follows.
    double W = PixelsToTwipsX(width());
    const double H = PixelsToTwipsY(height());
    // Everything under the menu bar moves with it (it sits lower under a
    // picture title bar than under the platform's frame).
    const double shift = BodyTop(kBuiltTop, 60) - kBuiltTop;
    // The status area starts 420 above the bottom and the views end 108 above it; at the built
    // height 6060 that is 5640 and 5532.
    const double statusTop = H - 420;
    const double viewsBottom = statusTop - 108;
    // The format caption and list as wide as their texts need, the logo in
    // what is left of the row: never narrower than in a window of the
    // minimum built width, the window's minimum width grows instead.
    const double labelWidth = std::max(1212.0, PixelsToTwipsX(LabelPlaylistFormat->sizeHint().width()) + 60);
    const double comboLeft = 4080 + labelWidth + 108;
    const double comboWidth = std::max(1332.0, PixelsToTwipsX(ComboPlaylistFormat->sizeHint().width()));
    const double logoLeft = std::max(6840.0, comboLeft + comboWidth + 108);
    const double minWidth = std::max(kMinWidth, logoLeft + kLogoMinWidth + kRightMargin);
    // Only a change of at least one twip resets the minimum, so repeated layouts with the same
    // captions leave it alone.
    if (std::abs(minWidth - MinimumWidthTwips()) >= 1) {
        SetMinimumSizeTwips(kMinHeight, minWidth);
        // Raising the minimum can widen the window; W takes the larger value so the row below
        // fits.
        W = std::max(W, PixelsToTwipsX(width()));
    }
    ResumeNext([&] {
        mbuttonRead.SetTop(float(480 + shift));
        mbuttonStop.SetTop(float(480 + shift));
        PlaceTwips(LabelPlaylistFormat, 4080, 540 + shift + 30, labelWidth, 252);
        PlaceTwips(ComboPlaylistFormat, comboLeft, 480 + shift + 10, comboWidth,
                   PixelsToTwipsY(ComboPlaylistFormat->sizeHint().height()));
        // The logo fills the row to the right margin: at W 9108 and left 6840 it is 9108 - 576 -
        // 6840 = 1692 wide.
        PlaceTwips(ImageBrellick, logoLeft, 480 + shift, W - kRightMargin - logoLeft, 372);
    });
    ResumeNext([&] {
        // Each view tab as wide as built, or as its caption needs.
        double left = 120;
        for (int i = 1; i <= 2; ++i) {
            SkinLabel* caption = LabelPlaylist[size_t(i)];
            const double width =
                std::max(kViewTabWidth, PixelsToTwipsX(caption->sizeHint().width()) + 2 * kViewTabPadding);
            PlaceTwips(ImagePlaylist[size_t(i)], left, kViewTop + shift, width, kViewTabHeight);
            caption->setGeometry(ImagePlaylist[size_t(i)]->geometry());
            left += width + kViewTabGap;
        }
        // The strip is as wide as the window less 2400, capped at 4000.
        PlaceTwips(TabStripPlaylist, 120, kViewTop + shift, std::min(W - 2400, 4000.0),
                   PixelsToTwipsY(TabStripPlaylist->sizeHint().height()));
        // Kept 2268 from the right edge, which at the built width 9108 is its built left 6840.
        mbuttonAutoTidy.SetLeft(float(W - 2268));
        mbuttonAutoTidy.SetTop(float(kViewTop + shift));
        moptionTitleInfo.SetTop(float(kOptionsTop + shift));
        moptionFileInfo.SetTop(float(kOptionsTop + shift));
        // Each option as wide as its caption needs; the second starts where
        // the first one's caption ends, never left of its built place.
        int firstRight = 0;
        for (clsOption* option : {&moptionTitleInfo, &moptionFileInfo}) {
            QWidget* standard = option->StandardControl();
            standard->resize(std::max(standard->width(), standard->sizeHint().width()), standard->height());
            QLabel* label = option->CaptionLabel();
            label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
            if (option == &moptionTitleInfo) {
                firstRight = std::max(standard->x() + standard->sizeHint().width(), label->x() + label->width());
                continue;
            }
            // The second option starts 240 twips past the first one's right edge, never left of
            // 2400 twips.
            const int left = std::max(TwipsToPixelsX(2400), firstRight + TwipsToPixelsX(240));
            // One shift for the option's button, picture and caption keeps their spacing, measured
            // from the leftmost of button and picture.
            const int dx = left - std::min(standard->x(), option->Picture()->x());
            for (QWidget* part : {standard, static_cast<QWidget*>(option->Picture()), static_cast<QWidget*>(label)})
                part->move(part->x() + dx, part->y());
        }
    });
    ResumeNext([&] {
        // The list starts below the options; the text view starts at the options' top, since it
        // hides them. Width W - 696 leaves 120 on the left and 576 on the right.
        PlaceTwips(ListViewPlaylist, 120, kListTop + shift, W - 696, viewsBottom - (kListTop + shift));
        PlaceTwips(RichPlaylist, 120, kOptionsTop + shift, W - 696, viewsBottom - (kOptionsTop + shift));
    });
    PlaceJobFoot(W, H, W - 468, 480 + shift, viewsBottom - (480 + shift));
    // Runs last because the column widths depend on the list's new width.
    ResumeNext([&] { ResizeColumns(); });
}

void FormPlaylistManager::ResizeColumns() {
    WithTrail(QStringLiteral("ResizeColumns"), [&] {
        QHeaderView* header = ListViewPlaylist->header();
        // The length column is 1000 twips, or as wide as its caption needs
        // in a larger font; the shown text column takes the rest.
        const int length = std::max(TwipsToPixelsX(1000),
                                    header->fontMetrics().horizontalAdvance(
                                        m_playlist->headerData(PlaylistColumn::Length, Qt::Horizontal).toString()) +
                                        24);
        // What is left after the length column and 300 twips, never negative; at 15 twips a pixel,
        // a 600-pixel list with a 67-pixel length column leaves 513.
        const int rest = std::max(0, ListViewPlaylist->width() - length - TwipsToPixelsX(300));
        header->resizeSection(PlaylistColumn::Length, length);
        // The hidden column keeps its data; it is only 0 wide.
        const bool titles = moptionTitleInfo.Value();
        // Exactly one of the title and file name columns gets the rest, depending on
        // moptionTitleInfo.
        header->resizeSection(PlaylistColumn::Title, titles ? rest : 0);
        header->resizeSection(PlaylistColumn::FileName, titles ? 0 : rest);
    });
}

// ---- views and options ------------------------------------------------------------

int FormPlaylistManager::CurrentView() const { return TabStripPlaylist->currentIndex() + 1; }

void FormPlaylistManager::ImagePlaylist_Click(int Index) {
    // Only 1 and 2 name tabs; any other index raises.
    if (Index < 1 || Index > 2) RaiseMissingElement(Index);
    for (int i = 1; i <= 2; ++i) {
        ImagePlaylist[size_t(i)]->SetPicture(ImageSkins[SkinPicture::ButtonUp]);
        ImagePlaylist[size_t(i)]->setEnabled(true);
        LabelPlaylist[size_t(i)]->setEnabled(true);
    }
    // The chosen tab shows the pressed picture and is disabled so it cannot be chosen again while
    // current.
    ImagePlaylist[size_t(Index)]->SetPicture(ImageSkins[SkinPicture::ButtonDown]);
    ImagePlaylist[size_t(Index)]->setEnabled(false);
    LabelPlaylist[size_t(Index)]->setEnabled(false);
    for (int i = 1; i <= 2; ++i) ColourViewTabCaption(LabelPlaylist[size_t(i)], i == Index);
    // Setting the current index again emits no signal, so when the strip already shows this view
    // the views are updated directly; this covers view 1 at load, when strip index 0 is already
    // current.
    if (TabStripPlaylist->currentIndex() != Index - 1) TabStripPlaylist->setCurrentIndex(Index - 1);
    else TabStripPlaylist_Click();
}

void FormPlaylistManager::TabStripPlaylist_Click() {
    const bool list = CurrentView() == 1;
    RichPlaylist->setVisible(!list);
    ListViewPlaylist->setVisible(list);
    moptionTitleInfo.SetVisible(list);
    moptionFileInfo.SetVisible(list);
    // The pictures follow a tab chosen on the strip itself.
    const int view = CurrentView();
    // A strip choice leaves that view's picture enabled, so the pictures are brought into line;
    // when ImagePlaylist_Click came first the picture is already disabled, which ends the mutual
    // calls.
    if (ImagePlaylist[size_t(view)]->isEnabled()) ImagePlaylist_Click(view);
}

void FormPlaylistManager::OptionShow_Click(int Index) {
    // Ignores clicks raised while either option is having its value set.
    if (moptionTitleInfo.mblnValueChanging || moptionFileInfo.mblnValueChanging) return;
    if (Index < 0 || Index > 1) RaiseMissingElement(Index);
    // Both are cleared before one is set, so exactly one option ends up true.
    moptionTitleInfo.SetValue(false);
    moptionFileInfo.SetValue(false);
    (Index == 0 ? moptionTitleInfo : moptionFileInfo).SetValue(true);
    ResizeColumns();
}

void FormPlaylistManager::UpdateSkinControls() {
    try {
        moptionTitleInfo.Refresh();
        moptionFileInfo.Refresh();
        // Reapplies the tab pictures and caption colours of the current view; any error is shown
        // rather than passed on.
        ImagePlaylist_Click(CurrentView());
    } catch (...) {
        DisplayErrorMessage();
    }
}

void FormPlaylistManager::ComboPlaylistFormat_Click() {
    // While a playlist loads, a format change does not rebuild the text.
    if (mblnLoadingPlaylist) return;
    CreatePlaylist();
}

// ---- job mode -----------------------------------------------------------------------

void FormPlaylistManager::EnableControls(bool blnEnable) {
    try {
        mbuttonRead.SetEnabled(blnEnable);
        mbuttonAutoTidy.SetEnabled(blnEnable);
        LabelPlaylistFormat->setEnabled(blnEnable);
        ComboPlaylistFormat->setEnabled(blnEnable);
        ListViewPlaylist->setEnabled(blnEnable);
        RichPlaylist->setEnabled(blnEnable);
        // Stop is the reverse of the rest, so during a job (false) it is the only button enabled.
        mbuttonStop.SetEnabled(!blnEnable);
        ::EnableMenus(this, blnEnable);
    } catch (...) {
        DisplayErrorMessage();
    }
}

// ---- relays ---------------------------------------------------------------------------------

QWidget* FormPlaylistManager::EditControl() const {
    return CurrentView() == 1 ? static_cast<QWidget*>(ListViewPlaylist) : static_cast<QWidget*>(RichPlaylist);
}

void FormPlaylistManager::mnuEdit_Click(int Index) {
    const bool list = CurrentView() == 1;
    // The row count before the edit shows whether Cut or Delete actually removed entries.
    const int before = m_playlist->rows();
    // In the list, Cut and Delete take the selected rows' entries out of the
    // playlist (the list's rows are the entries).
    ResumeNext([&] { EditMenuItemSelect(Index, EditControl()); });
    if (list && (Index == EditItem::Cut || Index == EditItem::Delete) && m_playlist->rows() != before) {
        // The text Save writes follows, so removed entries are not saved.
        ResumeNext([&] { mbuttonAutoTidy.SetEnabled(m_playlist->rows() > 0); });
        ResumeNext([&] { CreatePlaylist(); });
    }
}

// ---- keys -------------------------------------------------------------------------------

void FormPlaylistManager::ProcessShortcutKeys(int KeyCode, int Shift) {
    // The view tabs go by their pictures' enabled state.
    auto view = [this](int keyCode, int index) {
        // Each view key acts only while its tab is enabled, so the key of the current view does
        // nothing.
        return AltKey{keyCode, [this, index] { return ImagePlaylist[size_t(index)]->isEnabled(); },
                      [this, index] { ResumeNext([&] { ImagePlaylist_Click(index); }); }};
    };
    RunAltKey(KeyCode, Shift,
              {PressKey('R', mbuttonRead, [this] { BtnRead_Click(); }),
               PressKey('S', mbuttonStop, [this] { BtnStop_Click(); }),
               // The format list takes the focus while enabled, shown or not.
               {'P', [this] { return ComboPlaylistFormat->isEnabled(); },
                [this] { ComboPlaylistFormat->setFocus(Qt::ShortcutFocusReason); }},
               view('Y', 1),
               view('X', 2),
               PressKey('U', mbuttonAutoTidy, [this] { BtnAutoTidy_Click(); })});
}

bool FormPlaylistManager::eventFilter(QObject* watched, QEvent* event) {
    // The context menu indicator shows while the text view has the focus and hides when it loses
    // it.
    if (watched == RichPlaylist && event->type() == QEvent::FocusIn)
        ResumeNext([&] { ShowContextMenuIndicator(this, true); });
    if (watched == RichPlaylist && event->type() == QEvent::FocusOut)
        ResumeNext([&] { ShowContextMenuIndicator(this, false); });
    // The base class still sees every event, and its answer is returned, so this filter stops
    // none.
    return SkinnedToolWindow::eventFilter(watched, event);
}

// ---- settings ---------------------------------------------------------------------------

void FormPlaylistManager::ReadSettings() {
    PlaylistManagerSettings settings;
    ResumeNext([&] { settings.Read(); });
    const int before = ComboPlaylistFormat->currentIndex();
    // Changing the index fires currentIndexChanged and so ComboPlaylistFormat_Click; an index that
    // stays the same fires nothing, hence the explicit call below.
    ComboPlaylistFormat->setCurrentIndex(settings.ComboPlaylistFormat);
    // The text view starts with the open playlist in that format.
    if (before == settings.ComboPlaylistFormat) ResumeNext([&] { ComboPlaylistFormat_Click(); });
    // Only OptionFileInfo is read: true shows file names, false shows titles.
    OptionShow_Click(settings.OptionFileInfo ? 1 : 0);
}

void FormPlaylistManager::WriteSettings() {
    PlaylistManagerSettings settings;
    settings.ComboPlaylistFormat = ComboPlaylistFormat->currentIndex();
    settings.OptionTitleInfo = moptionTitleInfo.Value();
    // Both options are stored even though reading uses only OptionFileInfo.
    settings.OptionFileInfo = moptionFileInfo.Value();
    settings.Write();
}

void RegisterPlaylistManagerWindow() {
    // The registry builds the window on demand, with no parent.
    WindowRegistry::SetFactory(WindowNames::PlaylistManager, [] { return new FormPlaylistManager; });
}
