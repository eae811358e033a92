/*
 * Turns the mouse events of the two skin controls into the signals the skin code listens to, and
 * paints those controls. MouseArgsOf packs a Qt mouse event into button bits, shift bits and twips
 * coordinates. The Relay templates keep one SkinMouseState per control, so that a release is a
 * Click only after a left press on that same control. SkinImage draws one pixmap, either stretched
 * or at its own size. SkinLabel draws its plain caption itself and leaves rich text and pixmaps to
 * QLabel. Control tags are kept in the dynamic property "Tag".
 */
#include "shell/ui/SkinWidgets.h"

#include "foundation/Twips.h"
#include "shell/ui/LabelMenuMarks.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVariant>

// A null control is ignored.
void SetControlTag(QWidget* control, const QString& tag) {
    if (control) control->setProperty("Tag", tag);
}

// A null control, or one never tagged, gives an empty string.
QString ControlTag(const QWidget* control) { return control ? control->property("Tag").toString() : QString(); }

namespace {
// Example: left and middle held together give 1 | 4 = 5. Buttons other than these three add
// nothing.
int ButtonBits(Qt::MouseButtons buttons) {
    int bits = 0;
    if (buttons & Qt::LeftButton) bits |= 1;
    if (buttons & Qt::RightButton) bits |= 2;
    if (buttons & Qt::MiddleButton) bits |= 4;
    return bits;
}

// Both skinned controls turn mouse events into the same signals.  A click is
// a left press and release inside the control; the second press of a double
// click is the double click only: its release is a mouse-up but no second
// click, so a double click on a picture button runs its command once and
// toggles a check box once.
template <typename W>
void RelayPress(W& w, SkinMouseState& state, QMouseEvent* event) {
    // Only a left press can make a later click. The press position is stored for every button, for
    // PressGlobalPos.
    if (event->button() == Qt::LeftButton) state.leftDown = true;
    state.pressGlobal = event->globalPosition().toPoint();
    const SkinMouseArgs a = MouseArgsOf(event);
    emit w.MouseDown(a.button, a.shift, a.x, a.y);
}

template <typename W>
void RelayRelease(W& w, SkinMouseState& state, QMouseEvent* event) {
    const SkinMouseArgs a = MouseArgsOf(event);
    // A click needs a left release after a left press on this control, with the release point
    // still inside the control. Dragging off the control and releasing there gives a MouseUp but
    // no Click.
    const bool click =
        event->button() == Qt::LeftButton && state.leftDown && w.rect().contains(event->position().toPoint());
    // The press is used up before the signals go out, so MouseUp always comes before Click.
    if (event->button() == Qt::LeftButton) state.leftDown = false;
    emit w.MouseUp(a.button, a.shift, a.x, a.y);
    if (click) emit w.Click();
}

template <typename W>
void RelayMove(W& w, QMouseEvent* event) {
    // A move carries no button of its own, so the buttons held during the move are reported. That
    // is what lets a drag see the left button (1).
    const SkinMouseArgs a = MouseArgsOf(event, true);
    emit w.MouseMove(a.button, a.shift, a.x, a.y, event->globalPosition().toPoint());
}

template <typename W>
void RelayDoubleClick(W& w, SkinMouseState& state, QMouseEvent* event) {
    // The press that made the double click can no longer become a click. A double click with any
    // other button sends nothing.
    if (event->button() == Qt::LeftButton) {
        state.leftDown = false;
        emit w.DblClick();
    }
}
}  // namespace

// With buttonState false, the button that changed is reported; with true, every button held.
// Example: Ctrl and Alt held give shift 2 | 4 = 6. x and y are the control's own coordinates,
// turned into twips.
SkinMouseArgs MouseArgsOf(const QMouseEvent* event, bool buttonState) {
    SkinMouseArgs args;
    args.button = ButtonBits(buttonState ? event->buttons() : Qt::MouseButtons(event->button()));
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier) args.shift |= 1;
    if (mods & Qt::ControlModifier) args.shift |= 2;
    if (mods & Qt::AltModifier) args.shift |= 4;
    args.x = static_cast<float>(PixelsToTwipsX(event->position().x()));
    args.y = static_cast<float>(PixelsToTwipsY(event->position().y()));
    return args;
}

// ---- SkinImage --------------------------------------------------------------

SkinImage::SkinImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void SkinImage::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    if (!m_stretch && !m_picture.isNull()) resize(m_picture.deviceIndependentSize().toSize());
    update();
}

// Turning stretch off fits the control to the picture's device-independent size. Example: a 40×20
// pixmap at ratio 2 makes a 20×10 control. Turning it on keeps the current size, which the picture
// then fills. A null picture leaves the size as it is.
void SkinImage::SetStretch(bool stretch) {
    m_stretch = stretch;
    if (!m_stretch && !m_picture.isNull()) resize(m_picture.deviceIndependentSize().toSize());
    update();
}

void SkinImage::paintEvent(QPaintEvent*) {
    // With no picture, nothing is painted and the translucent background shows through.
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch) painter.drawPixmap(rect(), m_picture);
    else painter.drawPixmap(0, 0, m_picture);
}

void SkinImage::mousePressEvent(QMouseEvent* event) { RelayPress(*this, m_mouse, event); }

void SkinImage::mouseReleaseEvent(QMouseEvent* event) { RelayRelease(*this, m_mouse, event); }

void SkinImage::mouseMoveEvent(QMouseEvent* event) { RelayMove(*this, event); }

void SkinImage::mouseDoubleClickEvent(QMouseEvent* event) { RelayDoubleClick(*this, m_mouse, event); }

// ---- SkinLabel --------------------------------------------------------------

SkinLabel::SkinLabel(QWidget* parent) : QLabel(parent) {
    // Without its own background, the window's skin shows behind the caption.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

SkinLabel::SkinLabel(const QString& caption, QWidget* parent) : SkinLabel(parent) { setText(caption); }

void SkinLabel::SetBorderStyle(int style) {
    m_borderStyle = style;
    // Any style other than 1 draws no frame, though BorderStyle still returns the value given.
    setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    update();
}

void SkinLabel::paintEvent(QPaintEvent* event) {
    // Rich text and pixmaps use QLabel's own painting.
    if (textFormat() == Qt::RichText || !pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The frame is drawn first. The text then goes inside the frame's contents rectangle.
    drawFrame(&painter);
    // The caption's "&" marks the access letter, as on every other control.
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(alignment()) | MnemonicFlag(this) | (wordWrap() ? Qt::TextWordWrap : 0),
                          palette(), isEnabled(), text(), foregroundRole());
}

void SkinLabel::mousePressEvent(QMouseEvent* event) { RelayPress(*this, m_mouse, event); }

void SkinLabel::mouseReleaseEvent(QMouseEvent* event) { RelayRelease(*this, m_mouse, event); }

void SkinLabel::mouseMoveEvent(QMouseEvent* event) { RelayMove(*this, event); }

void SkinLabel::mouseDoubleClickEvent(QMouseEvent* event) { RelayDoubleClick(*this, m_mouse, event); }
