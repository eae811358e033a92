// The Options dialog's preferences page: its controls, the skin scheme list
// (one scheme ticked at a time), the file association boxes and the notes
// shown when the recycle bin or skins are switched.  The dialog's frame
// (tabs, OK and Cancel, every page's values into and out of the settings
// record, keys) is OptionsDialog.cpp.

#include "options/ui/OptionsDialog.h"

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

QWidget* DialogOptions::BuildPreferencesPage() {
    auto* page = new QWidget(this);
    CheckDisplayMessageBox = Named(new QCheckBox(page), QStringLiteral("CheckDisplayMessageBox"));
    CheckRecycleBin = Named(new QCheckBox(page), QStringLiteral("CheckRecycleBin"));
    CheckWebHelp = Named(new QCheckBox(page), QStringLiteral("CheckWebHelp"));
    CheckWriteReadOnly = Named(new QCheckBox(page), QStringLiteral("CheckWriteReadOnly"));
    CheckSplashScreen = Named(new QCheckBox(page), QStringLiteral("CheckSplashScreen"));
    CheckRetainWindows = Named(new QCheckBox(page), QStringLiteral("CheckRetainWindows"));
    CheckUseSkins = Named(new QCheckBox(page), QStringLiteral("CheckUseSkins"));
    connect(CheckRecycleBin, &QCheckBox::toggled, this, [this] { ResumeNext([&] { CheckRecycleBin_Click(); }); });
    connect(CheckUseSkins, &QCheckBox::toggled, this, [this] { ResumeNext([&] { CheckUseSkins_Click(); }); });

    LabelSkinScheme = Named(new QLabel(page), QStringLiteral("LabelSkinScheme"));
    ListViewSkinSchemes = Named(new QTreeView(page), QStringLiteral("ListViewSkinSchemes"));
    ListViewSkinSchemes->setRootIsDecorated(false);
    ListViewSkinSchemes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SkinSchemesModel = new QStandardItemModel(0, 1, this);
    SkinSchemesModel->setHorizontalHeaderLabels({QStringLiteral("Skin Scheme")});
    ListViewSkinSchemes->setModel(SkinSchemesModel);
    LabelSkinScheme->setBuddy(ListViewSkinSchemes);
    connect(SkinSchemesModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_tickingSkin) ResumeNext([&] { ListViewSkinSchemes_ItemCheck(item->row()); });
    });

    FrameFileAssociations = Named(new QGroupBox(page), QStringLiteral("FrameFileAssociations"));
    CheckScanResultsFiles = Named(new QCheckBox(QStringLiteral("Scan Results Files (*.scn)"), FrameFileAssociations),
                                  QStringLiteral("CheckScanResultsFiles"));
    CheckSimulateResultsFiles =
        Named(new QCheckBox(QStringLiteral("Simulate Results Files (*.sim)"), FrameFileAssociations),
              QStringLiteral("CheckSimulateResultsFiles"));
    CheckM3UPlaylistFiles = Named(new QCheckBox(QStringLiteral("M3U Playlist Files (*.m3u)"), FrameFileAssociations),
                                  QStringLiteral("CheckM3UPlaylistFiles"));
    CheckPLSPlaylistFiles = Named(new QCheckBox(QStringLiteral("PLS Playlist Files (*.pls)"), FrameFileAssociations),
                                  QStringLiteral("CheckPLSPlaylistFiles"));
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
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    return page;
}

void DialogOptions::GetSkinSchemes() {
    WithTrail(QStringLiteral("GetSkinSchemes"), [&] {
        m_tickingSkin = true;
        SkinSchemesModel->removeRows(0, SkinSchemesModel->rowCount());
        for (const QString& scheme : AvailableSkinSchemes()) {
            auto* item = new QStandardItem(scheme);
            item->setCheckable(true);
            item->setCheckState(Qt::Unchecked);
            item->setEditable(false);
            SkinSchemesModel->appendRow(item);
        }
        m_tickingSkin = false;
    });
}

void DialogOptions::ShowAssociationBoxes(const AssociationBoxes& boxes) {
    QCheckBox* controls[] = {CheckScanResultsFiles, CheckSimulateResultsFiles, CheckM3UPlaylistFiles,
                             CheckPLSPlaylistFiles};
    for (int i = 0; i < AssociatedTypeCount; ++i) controls[i]->setCheckState(boxes[i]);
}

AssociationBoxes DialogOptions::TakeAssociationBoxes() const {
    const QCheckBox* controls[] = {CheckScanResultsFiles, CheckSimulateResultsFiles, CheckM3UPlaylistFiles,
                                   CheckPLSPlaylistFiles};
    AssociationBoxes boxes{};
    for (int i = 0; i < AssociatedTypeCount; ++i) boxes[i] = controls[i]->checkState();
    return boxes;
}

void DialogOptions::CheckRecycleBin_Click() {
    if (!CheckRecycleBin->isChecked() || Preferences().blnUseRecycleBin) return;
    namespace O = TextId::Options;
    if (MsgBox(Text(O::UseRecycleBinNote), Mb::YesNo | Mb::Exclamation, Text(O::UseRecycleBin)) == Mb::No)
        CheckRecycleBin->setChecked(false);
}

void DialogOptions::CheckUseSkins_Click() {
    if (CheckUseSkins->isChecked() == Preferences().blnUseSkins) return;
    namespace O = TextId::Options;
    MsgBox(Text(O::UseSkinsRestartNote), Mb::OKOnly | Mb::Information, Text(O::UseSkinsTitle));
}

void DialogOptions::ListViewSkinSchemes_ItemCheck(int row) {
    m_tickingSkin = true;
    for (int r = 0; r < SkinSchemesModel->rowCount(); ++r)
        SkinSchemesModel->item(r)->setCheckState(r == row ? Qt::Checked : Qt::Unchecked);
    m_tickingSkin = false;
}
