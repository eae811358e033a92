/*
 * Builds and runs the launcher bar: drawn artwork, a column of tool captions whose hover fills a
 * name and description panel, Options and Exit picture buttons with pressed faces, a drawn
 * stay-on-top box, and an options pop-up. The constructor builds the controls, registers the bar
 * and installs an application-wide event filter before FormLoad, because loading reads settings
 * through Instance(), which looks the bar up in the registry. While the box is ticked, the filter
 * records the stacking order of shown windows and re-decides the bar's band as they appear,
 * vanish, move or resize. ApplyStayOnTop leaves the topmost band while WindowsToGiveWayTo finds
 * anything, and RaiseOverTheBar restacks those windows. The bar is unloaded only through
 * UnloadWindow, and FormUnload saves the position and settings once, guarded by m_unloaded.
 */
#include "shell/ui/Launcher.h"

#include "foundation/Errors.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/ui/WindowPositions.h"
#include "shell/LauncherSettings.h"
#include "foundation/Twips.h"
#include "shell/menus/KeyboardState.h"
#include "shell/menus/ui/Menus.h"
#include "shell/menus/ui/OptionDialogs.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/SkinWidgets.h"
#include "shell/ui/SkinnedControlBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace {

// The designed client area and layout, in twips.
constexpr double kWidth = 6072, kHeight = 4080;
// The captions go in rows from 720 twips down, 500 apart. The row number is not the element
// number: element 2 is in row 1, at 1220 twips.
constexpr double kToolLeft = 300, kToolTop = 720, kToolStep = 500;
// The tool column's left and right edges. FitToolCaptions measures the caption room from kToolLeft
// to the right edge.
constexpr double kColumnLeft = 150, kColumnRight = 3150;
// The name and description panel's edges. The drawn display and the name plate line reach a little
// beyond them.
constexpr double kPanelLeft = 3330, kPanelRight = 5832;
// The tool's name sits on the name plate line, on two lines when it needs them.
constexpr double kNameTop = 690, kNameLine = 1350, kInfoTop = 1440, kInfoBottom = 3420;
// Top, width and gap of the two picture buttons, which are placed leftwards from the right-hand
// margin.
constexpr double kButtonTop = 240, kButtonWidth = 1425, kButtonGap = 120;

// The element numbers of the tool captions, in row order. There is no element 1, so every loop
// over the captions goes through this array rather than through 0 to 6.
constexpr int kToolElements[] = {0, 2, 3, 4, 5, 6};
// Name and description texts of each tool caption, by element (1 is unused).
struct ToolTexts {
    int32_t name, description;
};
// Indexed directly by element number. Entry 1 holds zero codes and is never asked for by the
// loops, which skip element 1.
constexpr ToolTexts kToolTexts[] = {
    {TextId::Launcher::ScanningCentre, TextId::Launcher::ScanningCentreInfo},
    {0, 0},
    {TextId::Launcher::Coordinator, TextId::Launcher::CoordinatorInfo},
    {TextId::Launcher::MusicCataloguer, TextId::Launcher::MusicCataloguerInfo},
    {TextId::Launcher::DuplicateFinder, TextId::Launcher::DuplicateFinderInfo},
    {TextId::Launcher::PlaylistManager, TextId::Launcher::PlaylistManagerInfo},
    {TextId::Launcher::EncoderDecoder, TextId::Launcher::EncoderDecoderInfo},
};
// Index must be an element number from 0 to 6. The array is read without a check.
int32_t NameCode(int index) { return kToolTexts[static_cast<size_t>(index)].name; }
int32_t DescriptionCode(int index) { return kToolTexts[static_cast<size_t>(index)].description; }

// Changes only the WindowText role of a copy of the widget's palette, so the other colours the
// widget inherits stay as they were.
void SetTextColour(QWidget* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// ---- artwork ----------------------------------------------------------------
QPixmap BackgroundPicture() {
    // Drawn at the design size (507 x 341) and stretched over the client area.
    const QSize size(507, 341);
    // The image is not cleared first, because the gradient fill below covers the whole of it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // After this scale, every coordinate below is in twips: 507/6072 ≈ 0.0835 pixels per twip
    // across, 341/4080 ≈ 0.0836 down.
    p.scale(size.width() / kWidth, size.height() / kHeight);
    QLinearGradient face(0, 0, 0, kHeight);
    face.setColorAt(0, QColor(0xf4, 0xf1, 0xe8));
    face.setColorAt(1, QColor(0xd9, 0xd4, 0xc6));
    p.fillRect(QRectF(0, 0, kWidth, kHeight), face);
    // The tool column.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    // The column's backing runs from 600 to 3750 twips down, behind every caption row (the last
    // row is at 3220).
    p.drawRoundedRect(QRectF(kColumnLeft, 600, kColumnRight - kColumnLeft, 3150), 120, 120);
    // A small equaliser in the top left corner.
    for (int i = 0; i < 9; ++i) {
        // Heights range from 80 to 280 twips. For i = 0: 80 + 200·|sin 0.4| ≈ 80 + 78 = 158. The
        // bars stand on the line at 480 twips, 120 apart and 80 wide.
        const double h = 80 + 200 * std::fabs(std::sin(i * 0.9 + 0.4));
        QLinearGradient bar(0, 480 - h, 0, 480);
        bar.setColorAt(0, QColor(0xd0, 0x3a, 0x2a));
        bar.setColorAt(1, QColor(0x7a, 0x1c, 0x12));
        p.fillRect(QRectF(240 + i * 120, 480 - h, 80, h), bar);
    }
    // The display on which the descriptions glow.
    QRectF screen(kPanelLeft - 90, kInfoTop - 90, kPanelRight - kPanelLeft + 180, kInfoBottom - kInfoTop + 180);
    // The display extends 90 twips beyond the panel on each side, so the description text sits
    // inside its border.
    p.setBrush(QColor(0x10, 0x16, 0x12));
    p.setPen(QPen(QColor(0x6d, 0x6a, 0x60), 30));
    p.drawRoundedRect(screen, 90, 90);
    // The glare fades from faint white at the top to nothing halfway down, drawn 30 twips inside
    // the border.
    QLinearGradient glare(screen.topLeft(), screen.bottomLeft());
    glare.setColorAt(0, QColor(255, 255, 255, 28));
    glare.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glare);
    p.drawRoundedRect(screen.adjusted(30, 30, -30, -30), 70, 70);
    // The name plate line.
    p.setPen(QPen(QColor(0xb0, 0x2a, 0x1e), 24));
    // The line is at kNameLine, 30 twips below the bottom of LabelToolName, which is
    // bottom-aligned so that names rest on it.
    p.drawLine(QPointF(kPanelLeft - 60, kNameLine), QPointF(kPanelRight + 60, kNameLine));
    return QPixmap::fromImage(image);
}

// A 95 x 22 pixel face. Pressed, the shading is reversed (darker at the top). The half-pixel
// offset puts the 1-pixel outline on whole pixels.
QPixmap ButtonFace(bool down) {
    QImage image(95, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 22);
    g.setColorAt(0, down ? QColor(0xb8, 0xb4, 0xa8) : QColor(0xfc, 0xfb, 0xf7));
    g.setColorAt(1, down ? QColor(0xe0, 0xdc, 0xd0) : QColor(0xc9, 0xc4, 0xb5));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x6d, 0x6a, 0x60), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 94, 21), 5, 5);
    return QPixmap::fromImage(image);
}

// A 14 x 15 pixel box, 13 pixels square, one pixel down. A tick is drawn in it when checked.
QPixmap CheckFace(bool checked) {
    QImage image(14, 15, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x4a, 0x47, 0x40), 1));
    p.drawRect(QRectF(0.5, 1.5, 13, 13));
    if (checked) {
        p.setPen(QPen(QColor(0xb0, 0x2a, 0x1e), 2));
        QPainterPath tick;
        tick.moveTo(3, 8);
        tick.lineTo(6, 11);
        tick.lineTo(11, 4);
        p.drawPath(tick);
    }
    return QPixmap::fromImage(image);
}

// Value 99 marks the control for LoadCursorToControls, which FormLoad calls to give the marked
// controls cursor 101.
void SetProgramCursor(QWidget* control) { control->setProperty("MousePointer", 99); }

// `font`, smaller by half points (down to 6) until every one of `texts` fits
// `room`, on one line or, with `wrap`, broken at blanks.
QFont FontToFit(QFont font, const QStringList& texts, const QSize& room, bool wrap) {
    // The loop steps down from the font's own size. If nothing fits, the last size tried is
    // returned: from 8.25 it tries 8.25, 7.75 … 6.25 and stops. A font sized in pixels reports −1
    // points, so the loop never runs and the font comes back unchanged.
    const int flags = wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    for (double size = font.pointSizeF(); size >= 6.0; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](const QString& text) {
            // The near-unbounded height lets a wrapped text measure its full height, which is then
            // compared with the room.
            const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, text);
            return needed.width() <= room.width() && needed.height() <= room.height();
        });
        if (fits) break;
    }
    return font;
}

}  // namespace

FormIntegrator::FormIntegrator(QWidget* parent) : QWidget(parent) {
    setObjectName(WindowNames::Integrator);
    // The window role is the object name, so the window system can tell the bar apart from other
    // windows.
    setWindowRole(objectName());
    // Once unloaded the bar goes, as every other window does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sonivard"));
    // A fixed border and no close command: the title bar offers minimise only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The client area is fixed at the design size converted from twips; the background is
    // stretched to exactly this size in FormLoad.
    setFixedSize(TwipsToPixelsX(kWidth), TwipsToPixelsY(kHeight));
    QFont tahoma = font();
    // Tahoma is preferred, and DejaVu Sans stands in where it is missing. Every child inherits
    // this font unless given its own.
    tahoma.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    setFont(tahoma);
    BuildControls();
    WindowRegistry::Register(this);
    // The filter sees events for every object in the application; eventFilter keeps only top-level
    // windows.
    qApp->installEventFilter(this);
    FormLoad();
}

// Removing the filter first stops window events from arriving during teardown. If the bar is
// deleted without having been closed, FormUnload still runs here to save the position and
// settings, before the bar leaves the registry that Instance() reads.
FormIntegrator::~FormIntegrator() {
    qApp->removeEventFilter(this);
    if (!m_unloaded) ResumeNext([&] { FormUnload(); });
    WindowRegistry::Unregister(this);
}

// Returns null before the constructor registers the bar, and after closeEvent or the destructor
// unregisters it.
FormIntegrator* FormIntegrator::Instance() { return WindowRegistry::FindAs<FormIntegrator>(WindowNames::Integrator); }

void FormIntegrator::BuildControls() {
    // Options and Exit share the same two faces.
    ImageOptionsUP = ImageExitUP = ButtonFace(false);
    ImageOptionsDN = ImageExitDN = ButtonFace(true);
    ImageCheckON = CheckFace(true);
    ImageCheckOFF = CheckFace(false);

    ImageBackground = new SkinImage(this);
    ImageBackground->setObjectName(QStringLiteral("ImageBackground"));
    ImageBackground->SetStretch(true);
    ImageBackground->SetPicture(BackgroundPicture());
    ImageBackground->setMouseTracking(true);
    // Moving over the background resets the caption colours. This is the only place where a
    // highlighted caption returns to the normal colour.
    connect(ImageBackground, &SkinImage::MouseMove, this, [this] { ResumeNext([&] { ImageBackground_MouseMove(); }); });

    // Counts the rows on screen, separately from the element numbers used for indexing.
    int row = 0;
    for (const int index : kToolElements) {
        auto* label = new SkinLabel(this);
        label->setObjectName(QStringLiteral("LabelTool_%1").arg(index));
        label->setProperty("Index", index);
        QFont f = label->font();
        // 5% above the inherited size. FitToolCaptions may shrink it once the texts are known.
        f.setPointSizeF(f.pointSizeF() * 1.05);
        label->setFont(f);
        SetTextColour(label, ToolColour());
        SetProgramCursor(label);
        label->setMouseTracking(true);
        label->move(TwipsToPixelsX(kToolLeft), TwipsToPixelsY(kToolTop + row * kToolStep));
        ++row;
        // Stored by element number, so LabelTool[1] stays null.
        LabelTool[static_cast<size_t>(index)] = label;
        // The click is not wrapped here because LabelTool_Click wraps each of its own steps.
        connect(label, &SkinLabel::Click, this, [this, index] { LabelTool_Click(index); });
        connect(label, &SkinLabel::MouseMove, this, [this, index] { ResumeNext([&] { LabelTool_MouseMove(index); }); });
    }

    LabelToolName = new SkinLabel(QStringLiteral("Sonivard"), this);
    LabelToolName->setObjectName(QStringLiteral("LabelToolName"));
    QFont bold = LabelToolName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    LabelToolName->setFont(bold);
    SetTextColour(LabelToolName, QColor(0, 0, 128));
    LabelToolName->setWordWrap(true);
    // Bottom alignment keeps a one-line name resting on the plate line. The label's height is 1350
    // − 30 − 690 = 630 twips, enough for a second line.
    LabelToolName->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    LabelToolName->setGeometry(TwipsToPixelsX(kPanelLeft), TwipsToPixelsY(kNameTop),
                               TwipsToPixelsX(kPanelRight - kPanelLeft), TwipsToPixelsY(kNameLine - 30 - kNameTop));

    LabelInfo = new SkinLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    LabelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(LabelInfo, QColor(0, 255, 0));
    // The description area is 3420 − 1440 = 1980 twips high, word-wrapped from the top.
    LabelInfo->setGeometry(TwipsToPixelsX(kPanelLeft), TwipsToPixelsY(kInfoTop),
                           TwipsToPixelsX(kPanelRight - kPanelLeft), TwipsToPixelsY(kInfoBottom - kInfoTop));

    // The bar's own button pictures, at their own size.
    auto makeButton = [this](const QString& face, const QString& caption, const QPixmap& up, double left,
                             SkinImage*& image, SkinLabel*& label) {
        // Each button is a picture and a caption label. Both respond to the mouse and both get the
        // program's cursor.
        const PictureFace built = BuildPictureFace(this, face, caption, up, {left, kButtonTop});
        image = built.picture;
        label = built.label;
        SetTextColour(label, ButtonCaptionColour());
        SetProgramCursor(image);
        SetProgramCursor(label);
    };
    // Exit's left edge is 6072 − 300 + 60 − 1425 = 4407 twips. Options sits 120 twips to its left,
    // at 4407 − 120 − 1425 = 2862.
    const double exitLeft = kWidth - kToolLeft + 60 - kButtonWidth;
    makeButton(QStringLiteral("BtnExit"), QStringLiteral("LabelExit"), ImageExitUP, exitLeft, BtnExit, LabelExit);
    makeButton(QStringLiteral("BtnOptions"), QStringLiteral("LabelOptions"), ImageOptionsUP,
               exitLeft - kButtonGap - kButtonWidth, BtnOptions, LabelOptions);

    connect(BtnOptions, &SkinImage::Click, this, [this] { ResumeNext([&] { BtnOptions_Click(); }); });
    // Clicking the caption plays the click sound and then does what the picture's click does;
    // clicking the picture itself is silent.
    connect(LabelOptions, &SkinLabel::Click, this, [this] { ResumeNext([&] { LabelOptions_Click(); }); });
    // Picture and caption share the pressed-face handlers, so pressing either one shows the
    // pressed face. Only the button number is passed on.
    connect(BtnOptions, &SkinImage::MouseDown, this, [this](int b, int, float, float) { BtnOptions_MouseDown(b); });
    connect(LabelOptions, &SkinLabel::MouseDown, this, [this](int b, int, float, float) { BtnOptions_MouseDown(b); });
    connect(BtnOptions, &SkinImage::MouseUp, this, [this] { BtnOptions_MouseUp(); });
    connect(LabelOptions, &SkinLabel::MouseUp, this, [this] { BtnOptions_MouseUp(); });
    connect(BtnExit, &SkinImage::Click, this, [this] { ResumeNext([&] { BtnExit_Click(); }); });
    connect(LabelExit, &SkinLabel::Click, this, [this] { ResumeNext([&] { LabelExit_Click(); }); });
    connect(BtnExit, &SkinImage::MouseDown, this, [this](int b, int, float, float) { BtnExit_MouseDown(b); });
    connect(LabelExit, &SkinLabel::MouseDown, this, [this](int b, int, float, float) { BtnExit_MouseDown(b); });
    connect(BtnExit, &SkinImage::MouseUp, this, [this] { BtnExit_MouseUp(); });
    connect(LabelExit, &SkinLabel::MouseUp, this, [this] { BtnExit_MouseUp(); });

    // The box sits 450 twips above the bottom edge (3630 twips down), at the panel's left edge.
    CheckStayOnTop = new SkinImage(this);
    CheckStayOnTop->setObjectName(QStringLiteral("CheckStayOnTop"));
    CheckStayOnTop->SetStretch(false);
    CheckStayOnTop->SetPicture(ImageCheckOFF);
    CheckStayOnTop->move(TwipsToPixelsX(kPanelLeft), TwipsToPixelsY(kHeight - 450));
    LabelStayOnTop = new SkinLabel(this);
    LabelStayOnTop->setObjectName(QStringLiteral("LabelStayOnTop"));
    SetTextColour(LabelStayOnTop, QColor(0, 0, 0));
    // The caption is 90 twips to the right of the box and one pixel higher, so the texts line up
    // with the box face.
    LabelStayOnTop->move(CheckStayOnTop->x() + CheckStayOnTop->width() + TwipsToPixelsX(90), CheckStayOnTop->y() - 1);
    connect(CheckStayOnTop, &SkinImage::Click, this, [this] { ResumeNext([&] { CheckStayOnTop_Click(); }); });
    connect(LabelStayOnTop, &SkinLabel::Click, this, [this] { ResumeNext([&] { LabelStayOnTop_Click(); }); });

    mnuOptionsRoot = new QMenu(this);
    mnuOptionsRoot->setObjectName(QStringLiteral("mnuOptionsRoot"));
    mnuOptionsRoot->setTitle(QStringLiteral("&Options"));
    // Items 1 to 4 are stored at those indices (element 0 stays null), and each passes its number
    // on to ShowOptionsTab.
    for (int i = 1; i <= 4; ++i) {
        QAction* action = mnuOptionsRoot->addAction(QString());
        action->setObjectName(QStringLiteral("mnuOptions_%1").arg(i));
        connect(action, &QAction::triggered, this, [this, i] { ResumeNext([&] { mnuOptions_Click(i); }); });
        mnuOptions[static_cast<size_t>(i)] = action;
    }
    mnuOptionsEncoderDecoder = mnuOptionsRoot->addAction(QString());
    mnuOptionsEncoderDecoder->setObjectName(QStringLiteral("mnuOptionsEncoderDecoder"));
    connect(mnuOptionsEncoderDecoder, &QAction::triggered, this,
            [this] { ResumeNext([&] { mnuOptionsEncoderDecoder_Click(); }); });
    // The separator sets Preferences apart from the items above it.
    mnuOptionsGap1 = mnuOptionsRoot->addSeparator();
    mnuOptionsGap1->setObjectName(QStringLiteral("mnuOptionsGap1"));
    mnuOptionsPreferences = mnuOptionsRoot->addAction(QString());
    mnuOptionsPreferences->setObjectName(QStringLiteral("mnuOptionsPreferences"));
    connect(mnuOptionsPreferences, &QAction::triggered, this,
            [this] { ResumeNext([&] { mnuOptionsPreferences_Click(); }); });

    // The background lies under everything else.
    ImageBackground->lower();
}

// The settings are read last: they apply the stay-on-top state, which depends on the bar's frame
// geometry, so the stored position and the background size must already be in place.
void FormIntegrator::FormLoad() {
    ResumeNext([&] { InitialiseDialogText(); });
    ResumeNext([&] { ReadWindowPos(this); });
    ResumeNext([&] { LoadCursorToControls(this, 101); });
    ResumeNext([&] { ImageBackground->setGeometry(0, 0, width(), height()); });
    // The close command is gone with the window flags set in the constructor.
    ResumeNext([&] { ReadIntegratorSettings(); });
}

void FormIntegrator::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        const QString more = QStringLiteral("...");
        const int32_t optionsItems[] = {TextId::Launcher::OptionsScanningCentre, TextId::Launcher::OptionsCoordinator,
                                        TextId::Launcher::OptionsCataloguerHTML,
                                        TextId::Launcher::OptionsCataloguerText};
        // The four option items and Encoder/Decoder get "..." after their texts; Preferences does
        // not.
        for (int i = 1; i <= 4; ++i)
            mnuOptions[static_cast<size_t>(i)]->setText(GetResourceString(optionsItems[i - 1]) + more);
        mnuOptionsEncoderDecoder->setText(GetResourceString(TextId::Launcher::OptionsEncoderDecoder) + more);
        mnuOptionsPreferences->setText(GetResourceString(TextId::Launcher::OptionsPreferences));
        for (const int index : kToolElements)
            LabelTool[static_cast<size_t>(index)]->setText(GetResourceString(NameCode(index)));
        FitToolCaptions();
        LabelOptions->setText(GetResourceString(TextId::Launcher::Options));
        LabelExit->setText(GetResourceString(TextId::Launcher::ExitProgram));
        LabelStayOnTop->setText(GetResourceString(TextId::Launcher::StayOnTop));
        // The label is only moved and never given a size, so it is sized here to fit its
        // translated text.
        LabelStayOnTop->adjustSize();
        // The welcome text stays until the pointer first moves over a caption.
        LabelInfo->setText(GetResourceString(TextId::Launcher::Welcome));
        LabelStayOnTop->setToolTip(GetResourceString(TextId::Launcher::StayOnTopTip));
        CheckStayOnTop->setToolTip(GetResourceString(TextId::Launcher::StayOnTopTip));
    });
}

void FormIntegrator::FitToolCaptions() {
    // One font for the whole column and one for the heading above the
    // description, each as large as the design's font but no larger than its
    // room, whatever the language and the fonts at hand.
    QStringList names;
    // Each caption has one line of width kColumnRight − kToolLeft − 90 = 2760 twips. The
    // near-unbounded height means only the width counts.
    for (const int index : kToolElements) names << LabelTool[static_cast<size_t>(index)]->text();
    const QFont column =
        FontToFit(LabelTool[0]->font(), names, QSize(TwipsToPixelsX(kColumnRight - kToolLeft - 90), 1 << 20), false);
    for (const int index : kToolElements) {
        SkinLabel* label = LabelTool[static_cast<size_t>(index)];
        label->setFont(column);
        // Each caption is resized to its text in the new font, because the labels are only moved,
        // not given geometry.
        label->adjustSize();
    }
    // The heading must fit every tool name plus its own current text, word-wrapped in its box, so
    // no name shown on hover overflows.
    names << LabelToolName->text();
    LabelToolName->setFont(FontToFit(LabelToolName->font(), names, LabelToolName->contentsRect().size(), true));
}

void FormIntegrator::ShowWindow() {
    // A minimised bar is restored first, so that show() and raise() act on a window that can
    // actually be seen.
    if (isMinimized()) showNormal();
    show();
    // The raise brings the windows the bar gives way to back over it; made
    // active, a window manager would raise the bar over them again.
    raise();
    // The bar is activated only when no window would be left behind it.
    if (WindowsToGiveWayTo().isEmpty()) activateWindow();
}

void FormIntegrator::UnloadWindow() {
    // This flag is what lets closeEvent accept the close; every other close is refused there.
    m_unloading = true;
    close();
}

void FormIntegrator::closeEvent(QCloseEvent* event) {
    if (!m_unloading) {
        // No close command: only the program's end unloads the bar.
        event->ignore();
        return;
    }
    // FormUnload runs before Unregister, because WriteIntegratorSettings finds the bar through
    // Instance(), which reads the registry.
    if (!m_unloaded) ResumeNext([&] { FormUnload(); });
    WindowRegistry::Unregister(this);
    event->accept();
}

void FormIntegrator::FormUnload() {
    // Set first, so that the destructor does not repeat the unload.
    m_unloaded = true;
    SettingsSaveRound saving;
    // Both writes run while `saving` is alive.
    ResumeNext([&] { WriteWindowPos(this); });
    ResumeNext([&] { WriteIntegratorSettings(); });
}

// ---- hover ------------------------------------------------------------------

void FormIntegrator::LabelTool_MouseMove(int Index) {
    // The lookup yields null for an index outside 0 to 6 and for element 1, which has no label.
    SkinLabel* label = Index >= 0 && Index < 7 ? LabelTool[static_cast<size_t>(Index)] : nullptr;
    if (!label) RaiseMissingElement(Index);
    // The highlight stays until the pointer moves over the background (ImageBackground_MouseMove).
    SetTextColour(label, ToolHighlightColour());
    // The name and description stay on the panel after the pointer leaves; nothing resets them.
    LabelToolName->setText(GetResourceString(NameCode(Index)));
    LabelInfo->setText(GetResourceString(DescriptionCode(Index)));
}

void FormIntegrator::ImageBackground_MouseMove() {
    for (const int index : kToolElements) SetTextColour(LabelTool[static_cast<size_t>(index)], ToolColour());
    // The background's tooltip is shown only while the box is ticked, and is empty otherwise.
    ImageBackground->setToolTip(mintCheckStayOnTop == 1 ? GetResourceString(TextId::Launcher::StayOnTopUncheckTip)
                                                        : QString());
}

// ---- clicks -----------------------------------------------------------------

void FormIntegrator::LabelTool_Click(int Index) {
    // The element number is passed straight on as the Tools item number.
    ResumeNext([&] { PlayResourceSound(101); });
    ResumeNext([&] { ToolsMenuItemSelect(Index, -1); });
}

void FormIntegrator::BtnOptions_Click() {
    // The buttons are children of the bar, so their positions are client coordinates. The pop-up
    // opens at the button's bottom-left corner, mapped to the screen.
    mnuOptionsRoot->popup(mapToGlobal(QPoint(BtnOptions->x(), BtnOptions->y() + BtnOptions->height())));
}

void FormIntegrator::LabelOptions_Click() {
    ResumeNext([&] { PlayResourceSound(101); });
    ResumeNext([&] { BtnOptions_Click(); });
}

void FormIntegrator::BtnExit_Click() {
    // Nothing happens when no Scanning Centre window is registered.
    if (IToolWindow* main = WindowRegistry::Find(WindowNames::ScanningCentre)) main->UnloadWindow();
}

void FormIntegrator::LabelExit_Click() {
    ResumeNext([&] { PlayResourceSound(101); });
    ResumeNext([&] { BtnExit_Click(); });
}

void FormIntegrator::BtnOptions_MouseDown(int Button) {
    // Only button 1 shows the pressed face; releasing any button restores the normal face.
    if (Button != 1) return;
    BtnOptions->SetPicture(ImageOptionsDN);
    SetTextColour(LabelOptions, QColor(0, 0, 0));
}

void FormIntegrator::BtnOptions_MouseUp() {
    BtnOptions->SetPicture(ImageOptionsUP);
    SetTextColour(LabelOptions, ButtonCaptionColour());
}

void FormIntegrator::BtnExit_MouseDown(int Button) {
    if (Button != 1) return;
    BtnExit->SetPicture(ImageExitDN);
    SetTextColour(LabelExit, QColor(0, 0, 0));
}

void FormIntegrator::BtnExit_MouseUp() {
    BtnExit->SetPicture(ImageExitUP);
    SetTextColour(LabelExit, ButtonCaptionColour());
}

// Items 1 to 4 open option tabs 1 to 4; Preferences opens tab 5.
void FormIntegrator::mnuOptions_Click(int Index) { ShowOptionsTab(Index); }

void FormIntegrator::mnuOptionsEncoderDecoder_Click() { ShowEncoderDecoderOptions(); }

void FormIntegrator::mnuOptionsPreferences_Click() { ShowOptionsTab(5); }

// ---- stay on top --------------------------------------------------------------

void FormIntegrator::CheckStayOnTop_Click() {
    // Any nonzero value counts as ticked; afterwards the value is always 0 or 1.
    if (mintCheckStayOnTop != 0) {
        CheckStayOnTop->SetPicture(ImageCheckOFF);
        mintCheckStayOnTop = 0;
    } else {
        CheckStayOnTop->SetPicture(ImageCheckON);
        mintCheckStayOnTop = 1;
    }
    ApplyStayOnTop();
}

// For example, a modal dialog anywhere counts, while a maximised window on another screen counts
// only if its frame overlaps the bar's.
QList<QWidget*> FormIntegrator::WindowsToGiveWayTo(const QWidget* hiding) const {
    QList<QWidget*> windows;
    const QRect bar = frameGeometry();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The list of top-level widgets includes hidden and minimised ones, so they are filtered
        // out here along with the bar itself and the window being hidden.
        if (window == this || window == hiding || !window->isVisible() || window->isMinimized()) continue;
        const Qt::WindowType type = window->windowType();
        // Pop-ups and tooltips are brief and stay above everything anyway, so they are never given
        // way to.
        if (type == Qt::Popup || type == Qt::ToolTip) continue;
        // A maximised window fills its screen, whether or not the window
        // system has given it that size yet.
        const bool maximised = (window->isMaximized() || window->isFullScreen()) && window->screen() == screen();
        if (window->isModal() || maximised || window->frameGeometry().intersects(bar)) windows << window;
    }
    return windows;
}

void FormIntegrator::ApplyStayOnTop() { ApplyStayOnTop(nullptr); }

void FormIntegrator::ApplyStayOnTop(const QWidget* hiding) {
    // The list is taken once, and the same list both decides the band and is raised afterwards.
    const QList<QWidget*> giveWay = WindowsToGiveWayTo(hiding);
    {
        // While SetOnTop changes the flag, the z-order change that comes with it must not trigger
        // event()'s raise. The rollback restores the flag's previous value even if SetOnTop raises
        // an error.
        const QScopedValueRollback changing(m_changingBand, true);
        // The bar goes on top only if the box is ticked and there is nothing to give way to.
        SetOnTop(this, mintCheckStayOnTop == 1 && giveWay.isEmpty());
    }
    // Out of the topmost band the bar came to the front: the windows it gives
    // way to go back over it.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint)) RaiseOverTheBar(giveWay);
}

void FormIntegrator::RaiseOverTheBar(QList<QWidget*> windows) {
    // Modal windows get 1,000,000 added, so they sort after all the others. Within each group,
    // windows go by position in m_stacking, and a window that was never noted gets −1 and goes
    // first. Example: stacking [A, B] and modal M → places 0, 1, 1000000 → A, B and M are raised
    // in that order, leaving M in front.
    auto place = [this](const QWidget* w) { return (w->isModal() ? 1 : 0) * 1000000 + m_stacking.indexOf(w); };
    // The stable sort keeps the given order among equal places.
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const QWidget* a, const QWidget* b) { return place(a) < place(b); });
    // Each raise puts the window in front, so the last one raised ends up on top.
    for (QWidget* window : windows) window->raise();
}

void FormIntegrator::NoteStacking(QWidget* window, QEvent::Type type) {
    // Shown, raised or activated (a window manager raises the window it
    // activates), a window comes to the front; hidden, it leaves the stack.
    m_stacking.removeAll(window);
    // Removing before appending keeps each window listed once, at the front-most end; a hidden
    // window is just removed.
    if (type != QEvent::Hide) m_stacking.append(window);
}

// Responds only to z-order changes of the bar itself that do not come from its own band changes,
// and only while it is shown.
bool FormIntegrator::event(QEvent* event) {
    // The bar raised (not by a window manager, which raises without a word):
    // what it would hide comes back over it.
    if (event->type() == QEvent::ZOrderChange && !m_changingBand && isVisible())
        ResumeNext([&] { RaiseOverTheBar(WindowsToGiveWayTo()); });
    return QWidget::event(event);
}

bool FormIntegrator::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Event types that cannot change stacking or overlap are passed on at once.
    if (type != QEvent::WindowStateChange && type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move &&
        type != QEvent::Resize && type != QEvent::ZOrderChange && type != QEvent::WindowActivate)
        return QWidget::eventFilter(watched, event);
    auto* window = qobject_cast<QWidget*>(watched);
    // Only top-level windows count, excluding pop-ups and tooltips, matching WindowsToGiveWayTo.
    if (!window || !window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return QWidget::eventFilter(watched, event);
    // Stacking is noted for every window, the bar included, whether or not the box is ticked, so
    // the order is known when it is needed.
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ZOrderChange || type == QEvent::WindowActivate)
        NoteStacking(window, type);
    // The band is re-decided only for other windows, only while the bar is shown and ticked, and
    // not on z-order changes or activations, which only update the stacking list.
    if (window == this || !isVisible() || mintCheckStayOnTop != 1 || type == QEvent::ZOrderChange ||
        type == QEvent::WindowActivate)
        return QWidget::eventFilter(watched, event);
    // Moving or resizing a hidden window cannot cover the bar.
    if ((type == QEvent::Move || type == QEvent::Resize) && !window->isVisible())
        return QWidget::eventFilter(watched, event);
    // A window shown, hidden, moved, resized, maximised or restored: the bar
    // gives way to it, or takes its place on top again.
    const QWidget* hiding = type == QEvent::Hide ? window : nullptr;
    // The band is re-applied only when it is wrong. On top with a window to give way to, or off
    // top with none, makes both sides equal. For example, on top and a modal dialog shows: true ==
    // true → ApplyStayOnTop.
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // The window being hidden may still report itself visible, so it is excluded by name.
    if (onTop == !WindowsToGiveWayTo(hiding).isEmpty()) ResumeNext([&] { ApplyStayOnTop(hiding); });
    return QWidget::eventFilter(watched, event);
}

// Unlike the other captions, this one plays no sound; it acts exactly as the box does.
void FormIntegrator::LabelStayOnTop_Click() { CheckStayOnTop_Click(); }

void FormIntegrator::UpdateSkinControls() {
    // The face shown here is immediately replaced by the click below. For example, a value of 0
    // shows OFF, then the click sets 1, shows ON and applies the band.
    CheckStayOnTop->SetPicture(mintCheckStayOnTop == 1 ? ImageCheckON : ImageCheckOFF);
    CheckStayOnTop_Click();
}

// ---- keys ---------------------------------------------------------------------

void FormIntegrator::ProcessShortcutKeys(int keyCode, int shift) {
    // Only combinations with Alt are handled here; other keys are ignored.
    if (!(shift & ShiftBit::Alt)) return;
    switch (keyCode) {
    // The keys call the picture buttons' handlers, so no click sound plays.
    case KeyCode::O: ResumeNext([&] { BtnOptions_Click(); }); break;
    case KeyCode::X: ResumeNext([&] { BtnExit_Click(); }); break;
    case KeyCode::S: ResumeNext([&] { CheckStayOnTop_Click(); }); break;
    default: break;
    }
}

// ---- settings -----------------------------------------------------------------

void ReadIntegratorSettings() {
    FormIntegrator* bar = FormIntegrator::Instance();
    if (!bar) RaiseError(ErrNo::ObjectNotSet);
    IntegratorSettings settings;
    // The current value becomes the default that settings.Read() starts from.
    settings.CheckStayOnTop = bar->mintCheckStayOnTop != 0;
    ReadThenShow([&] { settings.Read(); },
                 [&] {
                     // UpdateSkinControls flips the value once and applies it.
                     bar->mintCheckStayOnTop = settings.CheckStayOnTop ? 0 : 1;
                     // Stored true: the value is 0 here, then UpdateSkinControls makes it 1, shows
                     // the box ticked and puts the bar on top.
                     bar->UpdateSkinControls();
                 });
}

void WriteIntegratorSettings() {
    FormIntegrator* bar = FormIntegrator::Instance();
    if (!bar) RaiseError(ErrNo::ObjectNotSet);
    IntegratorSettings settings;
    // The 0 or 1 value is stored as a bool.
    settings.CheckStayOnTop = bar->mintCheckStayOnTop != 0;
    settings.Write();
}
