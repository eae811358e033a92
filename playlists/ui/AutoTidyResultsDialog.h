#pragma once
// The "Auto-Tidy Results" dialog: the entries whose missing files Auto-Tidy
// found (title, file name, where it was found) and those it removed (title,
// stored path), each list in the order Auto-Tidy visited them.  The dialog
// opens as large as its lists' texts need, within four fifths of the
// screen (never smaller than it was built); each list's columns share its
// whole width, every column as wide as its texts where they fit, else in
// equal shares of which a column that needs less gives the rest to the
// others, again after every resize.  A text too long for its cell loses its
// middle; its tool tip shows it whole.

#include "playlists/AutoTidy.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeView;

class DialogAutoTidyResults : public QDialog {
    Q_OBJECT
public:
    explicit DialogAutoTidyResults(const AutoTidyReport& report, QWidget* parent = nullptr);

    QLabel* LabelFound = nullptr;
    QTreeView* ListViewFound = nullptr;
    QLabel* LabelUnfound = nullptr;
    QTreeView* ListViewUnfound = nullptr;
    QPushButton* OKButton = nullptr;

    void InitialiseDialogText();
    // The opening size (see above).
    void SizeToContents();
    void ResizeColumns();
    // Shows the dialog modally (in tests, the driver stands in for the user).
    void ShowModal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The width each column of `list` needs, measured once (the lists never
    // change) and again after a change of font.
    const std::vector<int>& Needed(const QTreeView* list);
    void ShareColumns(QTreeView* list);
    std::vector<int> m_neededFound, m_neededUnfound;
};

void SetAutoTidyResultsDialogDriver(std::function<void(DialogAutoTidyResults&)> driver);
