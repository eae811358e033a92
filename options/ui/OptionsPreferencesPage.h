#pragma once
// The Options dialog's preferences page: the general preferences (group
// "Preferences", PreferenceChecks), the skin scheme list (one scheme ticked
// at a time), the file association boxes and the notes shown when the
// recycle bin or skins are switched.

#include "foundation/PreferenceSettings.h"
#include "options/FileAssociations.h"
#include "options/ui/OptionsPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QStandardItemModel;
class QTreeView;

class OptionsPreferencesPage : public OptionsPage {
public:
    explicit OptionsPreferencesPage(OptionDialogBase& dialog);

    QCheckBox* CheckDisplayMessageBox = nullptr;
    QCheckBox* CheckRecycleBin = nullptr;
    QCheckBox* CheckWebHelp = nullptr;
    QCheckBox* CheckWriteReadOnly = nullptr;
    QCheckBox* CheckSplashScreen = nullptr;
    QCheckBox* CheckRetainWindows = nullptr;
    QCheckBox* CheckUseSkins = nullptr;
    QLabel* LabelSkinScheme = nullptr;
    QTreeView* ListViewSkinSchemes = nullptr;
    QStandardItemModel* SkinSchemesModel = nullptr;
    QGroupBox* FrameFileAssociations = nullptr;
    QCheckBox* CheckScanResultsFiles = nullptr;
    QCheckBox* CheckSimulateResultsFiles = nullptr;
    QCheckBox* CheckM3UPlaylistFiles = nullptr;
    QCheckBox* CheckPLSPlaylistFiles = nullptr;

    void InitialiseText();
    // The schemes installed, none ticked.
    void GetSkinSchemes();
    void TakeSettings(PreferenceChecks& s) const;
    void ShowSettings(const PreferenceChecks& s);
    void ShowAssociationBoxes(const AssociationBoxes& boxes);
    AssociationBoxes TakeAssociationBoxes() const;

    void CheckRecycleBin_Click();
    void CheckUseSkins_Click();
    void ListViewSkinSchemes_ItemCheck(int row);

private:
    bool m_tickingSkin = false;
};
