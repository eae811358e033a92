/*
 * Builds the preferences page: seven option boxes, a list of skin schemes in which the code keeps
 * at most one tick, and four file-association boxes. Option boxes move to and from
 * PreferenceChecks through the 0/1/2 values of SetCheck and CheckValue, while the association
 * boxes move as plain Qt check states through ShowAssociationBoxes and TakeAssociationBoxes. The
 * flag m_tickingSkin is set while the code itself changes tick states, so the itemChanged handler
 * ignores those changes. GetSkinSchemes must fill the list before ShowSettings can tick a scheme.
 * The recycle bin and skins boxes are compared with the preferences in force when they change.
 */
#include "options/ui/OptionsPreferencesPage.h"

#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/SkinScheme.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

using namespace OptionsDialogControls;

OptionsPreferencesPage::OptionsPreferencesPage(OptionDialogBase& dialog) : OptionsPage(dialog) {
    QWidget* page = this;
    CheckDisplayMessageBox = Named(new QCheckBox(page), QStringLiteral("CheckDisplayMessageBox"));
    CheckRecycleBin = Named(new QCheckBox(page), QStringLiteral("CheckRecycleBin"));
    CheckWebHelp = Named(new QCheckBox(page), QStringLiteral("CheckWebHelp"));
    CheckWriteReadOnly = Named(new QCheckBox(page), QStringLiteral("CheckWriteReadOnly"));
    CheckSplashScreen = Named(new QCheckBox(page), QStringLiteral("CheckSplashScreen"));
    CheckRetainWindows = Named(new QCheckBox(page), QStringLiteral("CheckRetainWindows"));
    CheckUseSkins = Named(new QCheckBox(page), QStringLiteral("CheckUseSkins"));
    // toggled also fires when ShowSettings sets a box, so both handlers can run then; each returns
    // early when the box agrees with the preference in force.
    connect(CheckRecycleBin, &QCheckBox::toggled, this, [this] { ResumeNext([&] { CheckRecycleBin_Click(); }); });
    connect(CheckUseSkins, &QCheckBox::toggled, this, [this] { ResumeNext([&] { CheckUseSkins_Click(); }); });

    LabelSkinScheme = Named(new QLabel(page), QStringLiteral("LabelSkinScheme"));
    ListViewSkinSchemes = Named(new QTreeView(page), QStringLiteral("ListViewSkinSchemes"));
    ListViewSkinSchemes->setRootIsDecorated(false);
    ListViewSkinSchemes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One column, owned by the page; rows are added only by GetSkinSchemes.
    SkinSchemesModel = new QStandardItemModel(0, 1, this);
    SkinSchemesModel->setHorizontalHeaderLabels({QStringLiteral("Skin Scheme")});
    ListViewSkinSchemes->setModel(SkinSchemesModel);
    LabelSkinScheme->setBuddy(ListViewSkinSchemes);
    // itemChanged fires for every tick change, the code's own included. Without the m_tickingSkin
    // test, each setCheckState in ListViewSkinSchemes_ItemCheck, ShowSettings or GetSkinSchemes
    // would run the handler again, and its own setCheckState calls with it.
    connect(SkinSchemesModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_tickingSkin) ResumeNext([&] { ListViewSkinSchemes_ItemCheck(item->row()); });
    });

    FrameFileAssociations = Named(new QGroupBox(page), QStringLiteral("FrameFileAssociations"));
    // These captions are fixed here; InitialiseText gives the four association boxes only tool
    // tips, so the captions stay as written.
    CheckScanResultsFiles = Named(new QCheckBox(QStringLiteral("Scan Results Files (*.scn)"), FrameFileAssociations),
                                  QStringLiteral("CheckScanResultsFiles"));
    CheckSimulateResultsFiles =
        Named(new QCheckBox(QStringLiteral("Simulate Results Files (*.sim)"), FrameFileAssociations),
              QStringLiteral("CheckSimulateResultsFiles"));
    CheckM3UPlaylistFiles = Named(new QCheckBox(QStringLiteral("M3U Playlist Files (*.m3u)"), FrameFileAssociations),
                                  QStringLiteral("CheckM3UPlaylistFiles"));
    CheckPLSPlaylistFiles = Named(new QCheckBox(QStringLiteral("PLS Playlist Files (*.pls)"), FrameFileAssociations),
                                  QStringLiteral("CheckPLSPlaylistFiles"));
    // The four boxes start in the states of kAssociationBoxesDesign.
    ShowAssociationBoxes(kAssociationBoxesDesign);
    auto* associations = new QVBoxLayout(FrameFileAssociations);
    for (QCheckBox* box :
         {CheckScanResultsFiles, CheckSimulateResultsFiles, CheckM3UPlaylistFiles, CheckPLSPlaylistFiles})
        associations->addWidget(box);

    auto* left = new QVBoxLayout;
    for (QCheckBox* box : {CheckDisplayMessageBox, CheckRecycleBin, CheckWebHelp, CheckWriteReadOnly, CheckSplashScreen,
                           CheckRetainWindows, CheckUseSkins})
        left->addWidget(box);
    left->addWidget(FrameFileAssociations);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(LabelSkinScheme);
    right->addWidget(ListViewSkinSchemes, 1);
    auto* layout = new QHBoxLayout(page);
    // The option column gets three shares of the width, the scheme list two.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

void OptionsPreferencesPage::InitialiseText() {
    namespace O = TextId::Options;
    Caption(CheckDisplayMessageBox, O::DisplayMessageBox, O::DisplayMessageBoxTip);
    Caption(CheckRecycleBin, O::SendDeletedFilesRecycleBin, O::RecycleBinTip);
    Caption(CheckWebHelp, O::UseWebHelp, O::UseWebHelpTip);
    Caption(CheckWriteReadOnly, O::WriteReadOnly, O::WriteReadOnlyTip);
    Caption(CheckSplashScreen, O::ShowSplashScreen, O::ShowSplashScreenTip);
    Caption(CheckRetainWindows, O::RetainWindowStates, O::RetainWindowStatesTip);
    Caption(CheckUseSkins, O::UseSkins, O::UseSkinsTip);
    Caption(LabelSkinScheme, O::SkinScheme, O::SkinSchemeTip);
    Tip(ListViewSkinSchemes, O::SkinSchemeTip);
    // Only the group's title comes from the string table; the boxes inside keep their fixed
    // captions.
    FrameFileAssociations->setTitle(Text(O::FileAssociations));
    Tip(CheckScanResultsFiles, O::AssociateScnTip);
    Tip(CheckSimulateResultsFiles, O::AssociateSimTip);
    Tip(CheckM3UPlaylistFiles, O::AssociateM3uTip);
    Tip(CheckPLSPlaylistFiles, O::AssociatePlsTip);
}

void OptionsPreferencesPage::TakeSettings(PreferenceChecks& s) const {
    s.CheckDisplayMessageBox = CheckValue(CheckDisplayMessageBox);
    s.CheckRecycleBin = CheckValue(CheckRecycleBin);
    s.CheckWebHelp = CheckValue(CheckWebHelp);
    s.CheckWriteReadOnly = CheckValue(CheckWriteReadOnly);
    s.CheckSplashScreen = CheckValue(CheckSplashScreen);
    s.CheckRetainWindows = CheckValue(CheckRetainWindows);
    s.CheckUseSkins = CheckValue(CheckUseSkins);
    // The last ticked scheme; none ticked leaves the stored one alone.
    s.SkinScheme.clear();
    // Only ShowSettings and ListViewSkinSchemes_ItemCheck tick a scheme, and each ticks one, so
    // the last ticked is the only one ticked.
    for (int r = 0; r < SkinSchemesModel->rowCount(); ++r)
        if (SkinSchemesModel->item(r)->checkState() == Qt::Checked) s.SkinScheme = SkinSchemesModel->item(r)->text();
}

void OptionsPreferencesPage::ShowSettings(const PreferenceChecks& s) {
    SetCheck(CheckDisplayMessageBox, s.CheckDisplayMessageBox);
    SetCheck(CheckRecycleBin, s.CheckRecycleBin);
    SetCheck(CheckWebHelp, s.CheckWebHelp);
    SetCheck(CheckWriteReadOnly, s.CheckWriteReadOnly);
    SetCheck(CheckSplashScreen, s.CheckSplashScreen);
    SetCheck(CheckRetainWindows, s.CheckRetainWindows);
    SetCheck(CheckUseSkins, s.CheckUseSkins);
    // The first scheme is ticked unless one is named exactly as stored.
    m_tickingSkin = true;
    for (int r = 0; r < SkinSchemesModel->rowCount(); ++r) SkinSchemesModel->item(r)->setCheckState(Qt::Unchecked);
    // With an empty list nothing is ticked, and TakeSettings then returns an empty scheme name.
    if (SkinSchemesModel->rowCount() > 0) {
        int ticked = 0;
        for (int r = 0; r < SkinSchemesModel->rowCount(); ++r)
            if (SkinSchemesModel->item(r)->text() == s.SkinScheme) {
                ticked = r;
                break;
            }
        // Example: a stored scheme that differs from every row, even by case alone, leaves ticked
        // at 0, so the first row is ticked.
        SkinSchemesModel->item(ticked)->setCheckState(Qt::Checked);
    }
    m_tickingSkin = false;
}

void OptionsPreferencesPage::GetSkinSchemes() {
    WithTrail(QStringLiteral("GetSkinSchemes"), [&] {
        m_tickingSkin = true;
        // Every row goes and the new ones come in unticked, so ShowSettings must run afterwards
        // for a scheme to be ticked.
        SkinSchemesModel->removeRows(0, SkinSchemesModel->rowCount());
        for (const QString& scheme : AvailableSkinSchemes()) {
            auto* item = new QStandardItem(scheme);
            // Each row gets a tick box the user can change while its text stays fixed, as the view
            // also allows no editing.
            item->setCheckable(true);
            item->setCheckState(Qt::Unchecked);
            item->setEditable(false);
            SkinSchemesModel->appendRow(item);
        }
        m_tickingSkin = false;
    });
}

void OptionsPreferencesPage::ShowAssociationBoxes(const AssociationBoxes& boxes) {
    QCheckBox* controls[] = {CheckScanResultsFiles, CheckSimulateResultsFiles, CheckM3UPlaylistFiles,
                             CheckPLSPlaylistFiles};
    // boxes[i] follows the order of controls: scn, sim, m3u, pls. States go in unchanged, greyed
    // included, not through SetCheck's 0/1/2 values.
    for (int i = 0; i < AssociatedTypeCount; ++i) controls[i]->setCheckState(boxes[i]);
}

AssociationBoxes OptionsPreferencesPage::TakeAssociationBoxes() const {
    const QCheckBox* controls[] = {CheckScanResultsFiles, CheckSimulateResultsFiles, CheckM3UPlaylistFiles,
                                   CheckPLSPlaylistFiles};
    AssociationBoxes boxes{};
    // The four states are read in the same order ShowAssociationBoxes writes them.
    for (int i = 0; i < AssociatedTypeCount; ++i) boxes[i] = controls[i]->checkState();
    return boxes;
}

void OptionsPreferencesPage::CheckRecycleBin_Click() {
    // Asks only when the box becomes ticked while the recycle bin is not in use. Unticking, or
    // ticking while it is already in use, asks nothing.
    if (!CheckRecycleBin->isChecked() || Preferences().blnUseRecycleBin) return;
    namespace O = TextId::Options;
    // Answering No unticks the box; that fires toggled again, and the handler then returns at once
    // because the box is unticked.
    if (MsgBox(Text(O::UseRecycleBinNote), Mb::YesNo | Mb::Exclamation, Text(O::UseRecycleBin)) == Mb::No)
        CheckRecycleBin->setChecked(false);
}

void OptionsPreferencesPage::CheckUseSkins_Click() {
    // The note comes whenever the box differs from the preference in force, in either direction.
    // Changing the box and then changing it back shows the note only the first time.
    if (CheckUseSkins->isChecked() == Preferences().blnUseSkins) return;
    namespace O = TextId::Options;
    MsgBox(Text(O::UseSkinsRestartNote), Mb::OKOnly | Mb::Information, Text(O::UseSkinsTitle));
}

// Whatever change reached the row, that row ends up the only ticked one. Example: unticking the
// ticked row 2 runs this with row 2, which ticks it again, so the user cannot leave the list with
// no scheme ticked.
void OptionsPreferencesPage::ListViewSkinSchemes_ItemCheck(int row) {
    m_tickingSkin = true;
    for (int r = 0; r < SkinSchemesModel->rowCount(); ++r)
        SkinSchemesModel->item(r)->setCheckState(r == row ? Qt::Checked : Qt::Unchecked);
    m_tickingSkin = false;
}
