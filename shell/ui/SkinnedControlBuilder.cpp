/*
 * Builds the skinned controls of a SkinnedWindow from twips rectangles. Each control has three
 * parts: a hidden standard Qt widget, a SkinImage picture and a SkinLabel caption. Each builder
 * makes the parts, hands them to the wrapper through SetControls, and only then wires the events
 * with the matching Route function, which reads the parts back from the wrapper. A button's
 * caption lies centred over its picture. A check box or option has a picture that gets its size
 * later from the scheme, and CaptionBeside keeps the caption to its right. A null window raises
 * ObjectNotSet before anything is made.
 */
#include "shell/ui/SkinnedControlBuilder.h"

#include "foundation/Errors.h"
#include "foundation/Twips.h"
#include "shell/SkinScheme.h"
#include "shell/ui/SkinWidgets.h"
#include "shell/ui/SkinnedControls.h"
#include "shell/ui/SkinnedWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Between a box and its caption.
constexpr double kCaptionGapTwips = 60;

// Keeps the caption of a check box or option button beside its picture, which
// takes the size of the scheme's picture whenever the window is dressed.
class CaptionBeside final : public QObject {
public:
    // The filter is a child of the picture, so it is deleted with it. The caption is placed once
    // at once, for the picture's size at that moment.
    CaptionBeside(SkinImage* picture, SkinLabel* label) : QObject(picture), m_label(label) {
        picture->installEventFilter(this);
        Place(*picture);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false lets the resize still reach the picture. Only resizes move the caption;
        // moves of the picture are not watched.
        if (event->type() == QEvent::Resize) Place(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    void Place(const QWidget& picture) {
        // The caption may already be deleted; then nothing is placed.
        if (!m_label) return;
        m_label->adjustSize();
        // Example at 15 twips per pixel: the gap is 4 px, so a picture at x 100 and 13 px wide
        // puts the caption at x 117. With a picture 13 px high and a caption 17 px high, (13 - 17)
        // / 2 sets the caption 2 px above the picture's top.
        m_label->move(picture.x() + picture.width() + TwipsToPixelsX(kCaptionGapTwips),
                      picture.y() + (picture.height() - m_label->height()) / 2);
    }
    QPointer<SkinLabel> m_label;
};

// Named and placed like its skinned face, so either set can stand in the same spot.
template <typename Standard>
Standard* HiddenStandard(SkinnedWindow* window, const QString& name, const TwipsRect& at) {
    auto* standard = new Standard(window);
    standard->setObjectName(name);
    standard->setGeometry(at.pixels());
    // Seen only with skins off: the skin engine shows it then.
    standard->hide();
    return standard;
}

// A check box's or option's picture and its caption beside it.
void BuildBoxFace(SkinnedWindow* window, const QString& name, const QString& tag, const TwipsRect& at,
                  SkinImage*& picture, SkinLabel*& label) {
    // Not stretched, so the picture takes the scheme picture's own size when SetPicture is first
    // called.
    picture = new SkinImage(window);
    picture->setObjectName(QStringLiteral("Image") + name);
    picture->SetStretch(false);
    // No size until the scheme's picture comes in.
    picture->setGeometry(TwipsToPixelsX(at.left), TwipsToPixelsY(at.top), 0, 0);
    SetControlTag(picture, tag);
    label = new SkinLabel(window);
    label->setObjectName(QStringLiteral("Label") + name);
    // SetCaption reads "AutoSize" and fits this caption to its text each time it changes.
    label->setProperty("AutoSize", true);
    SetControlTag(label, tag);
    // Owned by the picture, so there is no pointer to keep.
    new CaptionBeside(picture, label);
}

void RequireWindow(const SkinnedWindow* window) {
    if (!window) RaiseError(ErrNo::ObjectNotSet);
}

}  // namespace

// Each field is converted on its own axis: left and width in X, top and height in Y.
QRect TwipsRect::pixels() const {
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

// Takes any QWidget as the window, unlike the builders that need a SkinnedWindow.
PictureFace BuildPictureFace(QWidget* window, const QString& pictureName, const QString& labelName,
                             const QPixmap& picture, const TwipsRect& at) {
    if (!window) RaiseError(ErrNo::ObjectNotSet);
    PictureFace face;
    face.picture = new SkinImage(window);
    face.picture->setObjectName(pictureName);
    // Stretch only when both width and height are positive. Example: width 1200 and height 0 leave
    // the picture at its own size, placed at left and top.
    const bool sized = at.width > 0 && at.height > 0;
    face.picture->SetStretch(sized);
    face.picture->SetPicture(picture);
    if (sized) face.picture->setGeometry(at.pixels());
    else face.picture->move(TwipsToPixelsX(at.left), TwipsToPixelsY(at.top));
    face.label = new SkinLabel(window);
    face.label->setObjectName(labelName);
    face.label->setAlignment(Qt::AlignCenter);
    // Set after the picture has its final geometry, so the caption covers the face exactly and is
    // centred on it.
    face.label->setGeometry(face.picture->geometry());
    return face;
}

SkinnedParts<QPushButton> BuildSkinnedButton(SkinnedWindow* window, clsButton& wrapper, const QString& name,
                                             const TwipsRect& at, std::function<void()> command) {
    RequireWindow(window);
    SkinnedParts<QPushButton> parts;
    parts.standard = HiddenStandard<QPushButton>(window, QStringLiteral("Btn") + name, at);
    const PictureFace face = BuildPictureFace(window, QStringLiteral("Image") + name, QStringLiteral("Label") + name,
                                              window->ImageSkins[SkinPicture::ButtonUp], at);
    parts.picture = face.picture;
    parts.label = face.label;
    SetControlTag(parts.picture, QStringLiteral("Button"));
    SetControlTag(parts.label, QStringLiteral("Button"));
    // Must come before RouteButtonEvents, which finds the picture, label and standard button
    // through the wrapper.
    wrapper.SetControls(window, parts.standard, parts.picture, parts.label);
    RouteButtonEvents(wrapper, std::move(command));
    return parts;
}

SkinnedParts<QCheckBox> BuildSkinnedCheckBox(SkinnedWindow* window, clsCheckBox& wrapper, const QString& name,
                                             const TwipsRect& at, std::function<void()> changed) {
    RequireWindow(window);
    SkinnedParts<QCheckBox> parts;
    parts.standard = HiddenStandard<QCheckBox>(window, QStringLiteral("Check") + name, at);
    BuildBoxFace(window, name, QStringLiteral("Check"), at, parts.picture, parts.label);
    wrapper.SetControls(window, parts.standard, parts.picture, parts.label);
    RouteCheckBoxEvents(wrapper, std::move(changed));
    return parts;
}

std::vector<SkinnedParts<QRadioButton>> BuildSkinnedOptionGroup(SkinnedWindow* window,
                                                                const std::vector<clsOption*>& group,
                                                                const QString& name, const std::vector<TwipsRect>& at,
                                                                std::function<void(int)> chosen) {
    RequireWindow(window);
    // Elements and rectangles pair up one to one. A mismatch raises InvalidCall before any control
    // is made.
    if (group.size() != at.size()) RaiseError(ErrNo::InvalidCall);
    std::vector<SkinnedParts<QRadioButton>> options;
    for (size_t i = 0; i < group.size(); ++i) {
        // A null element raises here, after the elements before it are already built and bound.
        if (!group[i]) RaiseError(ErrNo::ObjectNotSet);
        SkinnedParts<QRadioButton> parts;
        // Every element gets the same object name; only "Index" tells them apart.
        parts.standard = HiddenStandard<QRadioButton>(window, QStringLiteral("Option") + name, at[i]);
        BuildBoxFace(window, name, QStringLiteral("Option"), at[i], parts.picture, parts.label);
        // One control array: the element's index on each of the three.
        for (QWidget* control : {static_cast<QWidget*>(parts.standard), static_cast<QWidget*>(parts.picture),
                                 static_cast<QWidget*>(parts.label)})
            control->setProperty("Index", static_cast<int>(i));
        // Each element is bound before the group is routed.
        group[i]->SetControls(window, parts.standard, parts.picture, parts.label);
        options.push_back(parts);
    }
    // One routing for the whole group, since choosing one option clears all the others.
    RouteOptionGroup(group, std::move(chosen));
    return options;
}
