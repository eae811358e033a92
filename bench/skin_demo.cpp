// A skinned demo window: every piece of the skinned look on one window (title
// bar, menu-bar labels, picture buttons, check box, option buttons, text and
// combo boxes, a splitter between a tree and a list, the status line).
//
//   skin_demo [--scheme NAME] [--no-skins] [--maximised] [--screenshot FILE] [--delay MS]
//
// With --screenshot it saves the screen area of the window as a PNG and quits
// (scripts/screenshot-skin.sh runs it under Xvfb).

#include "foundation/CommonTexts.h"
#include "foundation/Errors.h"
#include "foundation/LongJob.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/Twips.h"
#include "foundation/ui/QtMessageUi.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/SkinnedControlBuilder.h"
#include "shell/ui/SkinnedControls.h"
#include "shell/ui/SkinnedWindow.h"
#include "shell/ui/Splitter.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

namespace {

// Puts every kind of skinned control on one job window: builder-made buttons, check box and option
// pair at fixed twip positions, plus a text box, a rules combo and a splitter holding a folder
// tree and a sample results list.
class DemoWindow : public SkinnedJobWindow {
public:
    DemoWindow() : SkinnedJobWindow(QStringLiteral("FormSkinDemo")) {
        // Sizes and positions in this window are given in twips and turned into pixels by
        // TwipsToPixelsX and TwipsToPixelsY.
        SetMinimumSizeTwips(5280, 8000);
        resize(TwipsToPixelsX(11400), TwipsToPixelsY(7200));

        BuildSkinnedButton(this, mbuttonScan, QStringLiteral("Scan"), {240, 840, 1440, 390}, {});
        BuildSkinnedButton(this, mbuttonStop, QStringLiteral("Stop"), {1800, 840, 1440, 390}, {});
        BuildSkinnedCheckBox(this, mcheckIncSubfolders, QStringLiteral("IncSubfolders"), {3480, 945, 2400, 300});

        // The caption is made by hand and tagged SkinLabel; adjustSize runs before the move so the
        // label is just wide enough for its text.
        auto* caption = new SkinLabel(QStringLiteral("Show:"), this);
        SetControlTag(caption, QStringLiteral("SkinLabel"));
        caption->adjustSize();
        caption->move(TwipsToPixelsX(6000), TwipsToPixelsY(915));
        BuildSkinnedOptionGroup(this, {&moption[0], &moption[1]}, QStringLiteral("Show"),
                                {{6750, 945, 1700, 300}, {8550, 945, 1700, 300}}, {});

        TextFilter = new QLineEdit(QStringLiteral("*.mp3"), this);
        TextFilter->setObjectName(QStringLiteral("TextFilter"));
        ComboRules = new QComboBox(this);
        ComboRules->setObjectName(QStringLiteral("ComboScanRules"));
        ComboRules->addItems({QStringLiteral("Only include files containing \"Live\""),
                              QStringLiteral("Don't include files equal to \"Intro\"")});

        TreeFolders = new QTreeView(this);
        TreeFolders->setObjectName(QStringLiteral("TreeViewFolders"));
        // Each model is parented to its view, so Qt deletes it along with the view.
        auto* folders = new QStandardItemModel(TreeFolders);
        folders->setHorizontalHeaderLabels({QStringLiteral("Folders")});
        auto* desktop = new QStandardItem(QStringLiteral("Desktop"));
        // Four folders under Desktop, each with one 2019 child; expandToDepth(0) opens only
        // Desktop, so the four show closed.
        for (const char* name : {"Albums", "Compilations", "Live", "Singles"}) {
            auto* item = new QStandardItem(QString::fromLatin1(name));
            item->appendRow(new QStandardItem(QStringLiteral("2019")));
            desktop->appendRow(item);
        }
        folders->appendRow(desktop);
        TreeFolders->setModel(folders);
        TreeFolders->expandToDepth(0);

        ListResults = new QTreeView(this);
        ListResults->setObjectName(QStringLiteral("ListViewScanResults"));
        // Without root decoration the tree view reads as a flat list.
        ListResults->setRootIsDecorated(false);
        auto* rows = new QStandardItemModel(ListResults);
        rows->setHorizontalHeaderLabels(
            {QStringLiteral("File Name"), QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Length")});
        const char* const data[][4] = {{"01 - Opening.mp3", "The Lanterns", "Opening", "3:12"},
                                       {"02 - Harbour Lights.mp3", "The Lanterns", "Harbour Lights", "4:05"},
                                       {"03 - Paper Boats.mp3", "The Lanterns", "Paper Boats", "2:58"},
                                       {"04 - North Road.mp3", "Mirela Kost", "North Road", "5:21"},
                                       {"05 - Slow Tide.mp3", "Mirela Kost", "Slow Tide", "3:44"}};
        for (const auto& row : data) {
            QList<QStandardItem*> items;
            for (const char* cell : row) items.append(new QStandardItem(QString::fromUtf8(cell)));
            // Only the first cell of each row gets a check box, and it starts ticked.
            items[0]->setCheckable(true);
            items[0]->setCheckState(Qt::Checked);
            rows->appendRow(items);
        }
        ListResults->setModel(rows);
        ListResults->setColumnWidth(0, 180);

        SplitterMain = new Splitter(this);
        SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
        SplitterMain->SetSplitterWidth(60);
        SplitterMain->SetSplitterMinPos(1500);

        LoadWindow(true);
        LabelStatusBar->setText(QStringLiteral("5 files scanned in 0.2 seconds."));
        ProgBar->setValue(60);
        mcheckIncSubfolders.SetValue(1);
        moption[0].SetValue(true);
        moption[1].SetValue(false);
    }

    void InitialiseDialogText() override {
        SetCaption(QStringLiteral("Sonivard Skin Demo"));
        mbuttonScan.SetCaption(QStringLiteral("&Scan"));
        mbuttonStop.SetCaption(QStringLiteral("S&top"));
        mcheckIncSubfolders.SetCaption(QStringLiteral("&Include Subfolders"));
        moption[0].SetCaption(QStringLiteral("T&itle Info"));
        moption[1].SetCaption(QStringLiteral("&File Info"));
    }

    // Scan and Stop always take opposite states, so just one of them can be pressed at a time.
    void EnableControls(bool enable) override {
        mbuttonScan.SetEnabled(enable);
        mbuttonStop.SetEnabled(!enable);
    }

protected:
    // The base lays out first, so the status label's position is known; the guard returns while
    // SplitterMain is null, and since it is created last of the five pointers, non-null means all
    // are set.
    void LayoutControls() override {
        SkinnedJobWindow::LayoutControls();
        if (!SplitterMain) return;
        const int top = TwipsToPixelsY(1500);
        // Panes end 120 twips above the status label; the height is held at 0 when the window is
        // too short for that.
        const int bottom = LabelStatusBar->y() - TwipsToPixelsY(120);
        const int left = TwipsToPixelsX(240);
        TextFilter->setGeometry(left, top, TwipsToPixelsX(1800), TwipsToPixelsY(315));
        ComboRules->setGeometry(left + TwipsToPixelsX(1920), top, TwipsToPixelsX(4200), TwipsToPixelsY(315));
        // The panes begin 435 twips below the text box's top: its 315-twip height plus a 120-twip
        // gap.
        const int paneTop = top + TwipsToPixelsY(435);
        const int paneHeight = std::max(0, bottom - paneTop);
        TreeFolders->move(left, paneTop);
        // Tree and list keep their widths and take only the new height; the splitter spans the
        // window with a 240-twip margin on each side.
        TreeFolders->resize(TreeFolders->width(), paneHeight);
        ListResults->resize(ListResults->width(), paneHeight);
        SplitterMain->setGeometry(left, paneTop, width() - 2 * left, paneHeight);
        // Only the first layout hands the two views to the splitter and sets the 30 percent split;
        // later ones only move and resize.
        if (!SplitterMain->Child1()) {
            SplitterMain->SetChild1(TreeFolders);
            SplitterMain->SetChild2(ListResults);
            SplitterMain->SetSplitPercent(30);
        }
    }

private:
    // The skinned controls are held by value and set up by the builders; the plain widgets are
    // created with this window as parent.
    clsButton mbuttonScan, mbuttonStop;
    clsCheckBox mcheckIncSubfolders;
    clsOption moption[2];
    QLineEdit* TextFilter = nullptr;
    QComboBox* ComboRules = nullptr;
    QTreeView* TreeFolders = nullptr;
    QTreeView* ListResults = nullptr;
    Splitter* SplitterMain = nullptr;
};

}  // namespace

// Parses the options, points settings at a scratch folder, sets the skin preferences and builds
// the demo window; with --screenshot it also arms a timer that grabs and saves the window.
int main(int argc, char** argv) {
    HandDownOptionRecords();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonivard"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QCommandLineParser parser;
    // Defaults: the scheme is Fun Blue and the screenshot waits 800 ms.
    parser.addOption(
        {QStringLiteral("scheme"), QStringLiteral("Skin scheme."), QStringLiteral("name"), QStringLiteral("Fun Blue")});
    parser.addOption({QStringLiteral("no-skins"), QStringLiteral("Plain windows.")});
    parser.addOption({QStringLiteral("maximised"), QStringLiteral("Start maximised.")});
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Save a PNG and quit."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("delay"), QStringLiteral("Milliseconds before the screenshot."),
                      QStringLiteral("ms"), QStringLiteral("800")});
    parser.process(app);

    // Settings go to a scratch folder: the demo never touches the user's.
    QTemporaryDir home;
    // home lives until main returns, so the folder stays for the whole run; this and the twips
    // setup come before the options are set or the window is built.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    InitialiseTwipsPerPixel();
    QtMessageUi messageUi;
    SetMessageUi(&messageUi);
    // Both preferences are set before the window is built.
    Options().Preferences.blnUseSkins = !parser.isSet(QStringLiteral("no-skins"));
    Options().Preferences.strSkinScheme = parser.value(QStringLiteral("scheme"));

    auto* window = new DemoWindow;
    window->move(40, 40);
    if (parser.isSet(QStringLiteral("maximised"))) window->showMaximized();

    if (parser.isSet(QStringLiteral("screenshot"))) {
        const QString file = parser.value(QStringLiteral("screenshot"));
        // The delay gives the window time to appear and paint; a delay value that is not a number
        // becomes 0.
        QTimer::singleShot(parser.value(QStringLiteral("delay")).toInt(), [window, file] {
            QScreen* screen = window->screen();
            // The grab takes the window frame plus 12 pixels on each side, read from the whole
            // screen (window id 0).
            const QRect area = window->frameGeometry().adjusted(-12, -12, 12, 12);
            const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            const bool ok = shot.save(file, "PNG");
            std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(file), shot.width(),
                         shot.height());
            // Exit code 1 when the PNG could not be written.
            QApplication::exit(ok ? 0 : 1);
        });
    }
    const int rc = QApplication::exec();
    // The message UI is unregistered before messageUi goes out of scope.
    SetMessageUi(nullptr);
    return rc;
}
