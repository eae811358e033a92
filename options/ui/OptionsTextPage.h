#pragma once
// The Options dialog's text catalogue page: the column lists with their move
// buttons, a width per included column (a click on a width shows the width
// spinner beside it, which hides a while after its last click), the sort key
// and the button of the cataloguer's text header dialog.  Its values are the
// group "MusicCataloguerText" (TextCatalogueChecks).

#include "cataloguer/CataloguerOptionSettings.h"
#include "options/ui/OptionsCataloguePage.h"

#include <QElapsedTimer>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QTreeView;

class OptionsTextPage : public OptionsCataloguePage {
public:
    explicit OptionsTextPage(OptionDialogBase& dialog);

    QLabel* LabelNotIncludedText = nullptr;
    QListView* ListNotIncludedText = nullptr;
    QLabel* LabelIncludedText = nullptr;
    QTreeView* ListIncludedText = nullptr;
    QWidget* UpDownWidthText = nullptr;  // the width spinner, shown on demand
    QToolButton* UpDownWidthTextUp = nullptr;
    QToolButton* UpDownWidthTextDown = nullptr;
    QPushButton* BtnHeaderText = nullptr;

    // The spinner of the width column hides this long after the last click.
    static constexpr int kWidthSpinnerMs = 1400;

    void InitialiseText();
    void TakeSettings(TextCatalogueChecks& s) const;
    void ShowSettings(const TextCatalogueChecks& s);
    // Included column `row` (0-based) selected.
    void SelectIncludedColumn(int row);
    // The width spinner's timer stopped, as the dialog goes.
    void StopWidthSpinner();
    // A click in the included list.
    bool ControlEvent(QObject* watched, QEvent* event) override;

    // A click in the included list at `pos` (pixels in the list's viewport).
    void ListIncludedText_MouseUp(const QPoint& pos);
    void UpDownWidthText_UpClick();
    void UpDownWidthText_DownClick();
    void BtnHeaderText_Click();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_widthTimer = 0;
    QElapsedTimer m_widthActivity;
};
