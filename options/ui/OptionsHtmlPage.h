#pragma once
// The Options dialog's HTML catalogue page: the column lists with their move
// buttons, the sort key, the list text's font and fill colour (the colour box
// checked when it is left and on OK), the output extension (only characters
// a file name may hold), and the buttons of the cataloguer's page
// properties and header dialogs.  Its values are the group
// "MusicCataloguerHTML" (HTMLCatalogueChecks).

#include "cataloguer/CataloguerOptionSettings.h"
#include "foundation/Dialogs.h"
#include "options/ui/OptionsCataloguePage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

// The help topic of the fill colour box.
constexpr int kHtmlColoursTopic = 19;

class OptionsHtmlPage : public OptionsCataloguePage {
public:
    explicit OptionsHtmlPage(OptionDialogBase& dialog);

    QLabel* LabelNotIncludedHTML = nullptr;
    QListView* ListNotIncludedHTML = nullptr;
    QLabel* LabelIncludedHTML = nullptr;
    QListView* ListIncludedHTML = nullptr;
    QLabel* LabelListText = nullptr;
    QLabel* LabelFont = nullptr;
    QPushButton* BtnChangeFont = nullptr;
    QLabel* LabelFill = nullptr;
    QLabel* PictureFill = nullptr;
    QComboBox* ComboFill = nullptr;
    QLabel* LabelOutputFileNameExtension = nullptr;
    QLineEdit* TextOutputFileNameExtension = nullptr;
    QPushButton* BtnPageProperties = nullptr;
    QPushButton* BtnHeaderHTML = nullptr;
    CommonDialog CommonDialogColour;

    void InitialiseText();
    // The HTML colour names into the fill box, its text empty.
    void LoadColourNames();
    void TakeSettings(HTMLCatalogueChecks& s) const;
    void ShowSettings(const HTMLCatalogueChecks& s);
    // The swatch's clicks and the fill box left (not for OK or Cancel).
    bool ControlEvent(QObject* watched, QEvent* event) override;

    void BtnChangeFont_Click();
    void PictureFill_Click();
    void ComboFill_Click();
    void ComboFill_LostFocus();
    void TextOutputFileNameExtension_Change();
    void BtnPageProperties_Click();
    void BtnHeaderHTML_Click();
};
