#pragma once
// The Options dialog: the program-wide options on five pages (scanning
// centre, file name and tag coordinator, HTML catalogue, text catalogue,
// preferences).  It is created afresh at every opening and fills itself from
// the settings store (options/OptionsSettings.h), the file associations and
// the rule lists of the option records; the rule lists are edited as working
// copies.  Nothing takes effect before OK: OK checks the fill colour (also
// checked when its box is left, foundation/ui/HtmlColourBoxes.h) and what the
// option readers could not read back (and stays open on a refusal), applies the file
// associations, hands the rule lists to the option records, stores every
// page, reads every option group again and re-dresses the open windows when
// the skin scheme changed.  What cannot be stored (a settings folder that
// cannot be made) is said in one box, and the options in force then stay as
// they were.  Cancel, the close box and Escape's absence leave
// everything as it was.
//
// Keys: F1 on a control opens the help page of its page (the colour box its
// own), on OK, Cancel, the tab strip and the dialog that of the selected
// page; Enter presses OK unless another button has the focus (or, once a
// rule's target or point kind is chosen, that page's Add Rule).
//
// Open it with ShowOptionsDialog (the launcher bar and the Tools menu do so
// through the handler the program installs, app/ui/ProgramWindows.h).
//
// The dialog is the frame (tabs, OK and Cancel, loading, keys); each page is
// a class of its own that holds its controls and handlers and moves its
// group's values into and out of the settings record: OptionsScanPage,
// OptionsCoordinatorPage, OptionsHtmlPage, OptionsTextPage and
// OptionsPreferencesPage (options/ui/OptionsPage.h says what a page is).

#include "options/FileAssociations.h"
#include "options/OptionsSettings.h"
#include "options/ui/OptionsCoordinatorPage.h"
#include "options/ui/OptionsHtmlPage.h"
#include "options/ui/OptionsPreferencesPage.h"
#include "options/ui/OptionsScanPage.h"
#include "options/ui/OptionsTextPage.h"
#include "shell/ui/OptionDialogBase.h"

#include <QDialog>
#include <array>

class QStackedWidget;
class QTabBar;

// Help topics of the pages, in page order.
constexpr std::array<int, 5> kOptionsPageTopics = {8, 9, 10, 11, 7};

class DialogOptions : public OptionDialogBase {
    Q_OBJECT
public:
    explicit DialogOptions(QWidget* parent = nullptr);

    QTabBar* TabStripOptions = nullptr;
    QStackedWidget* FramesStack = nullptr;
    // The pages in tab order, and each as its own class.
    std::array<QWidget*, 5> FrameOptions{};
    OptionsScanPage* ScanPage = nullptr;
    OptionsCoordinatorPage* CoordinatorPage = nullptr;
    OptionsHtmlPage* HtmlPage = nullptr;
    OptionsTextPage* TextPage = nullptr;
    OptionsPreferencesPage* PreferencesPage = nullptr;

    // Tab 1 to 5 (or -1: as loaded) shown; the dialog is then run by the caller.
    void SelectTab(int tab);
    // As wide as the row of tabs, or as the screen where that is narrower.
    void FitTabsToScreen();
    void TabStripOptions_Click();
    void OKButton_Click() override;

    // The help topic F1 opens on `control` (the selected page's for the dialog,
    // its tab strip and buttons; 0 for the spinners, which have none).
    int HelpTopicOf(const QWidget* control) const override;
    // The pages' controls as a settings record, and a record into the controls.
    OptionsSettings TakeSettings() const;
    void ShowSettings(const OptionsSettings& settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void Unloading() override;

private:
    void BuildControls() override;
    void InitialiseDialogText() override;
    void Load();
    bool RefuseWhatCannotBeStored(const OptionsSettings& settings);

    // The file associations as found at loading, and the skin scheme then.
    FileAssociationFindings mFindings;
    QString mstrSkinScheme;
};

// Shows the Options dialog on `tab` (1 to 5, or -1) modally and returns when
// it has closed.  Handles its own errors.
void ShowOptionsDialog(int tab);
