/*
 * Implements the splitter. A child bar widget reads the splitter's held flag and colour through
 * pointers, and the splitter filters the bar's mouse events into BarPressed, BarMoved and
 * BarReleased. Each setter that changes the layout, and each resize, runs LayoutPass. LayoutPass
 * takes a twips snapshot from Geometry, asks LayoutSplitterPass for the pane sizes and the bar
 * rectangle, keeps the fraction that comes back, places both children and the bar in pixels and
 * emits Resize. A drag moves only the bar and the fraction; the panes follow on release.
 */
#include "shell/ui/Splitter.h"

#include "foundation/Twips.h"
#include "shell/SkinScheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The pointers lead into the Splitter that is the bar's parent, so a change to its held flag or
// colour shows on the next repaint with no setter, and they stay valid as long as the bar exists.
class SplitterBarWidget : public QWidget {
public:
    SplitterBarWidget(Splitter* owner, const bool* held, const int32_t* colour)
        : QWidget(owner), m_held(held), m_colour(colour) {
        setObjectName(QStringLiteral("SplitterBar"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill;
        // Released, the bar paints the palette's button colour for the unset value 0 or the one
        // special value below; any other value paints as stored.
        if (*m_held) fill = ColorFromValue(*m_colour);  // as stored: black when unset
        else if (*m_colour == 0 || *m_colour == static_cast<int32_t>(0x8000000F))
            fill = palette().color(QPalette::Button);
        else fill = ColorFromValue(*m_colour);
        painter.fillRect(rect(), fill);
    }

private:
    const bool* m_held;
    const int32_t* m_colour;
};
}  // namespace

Splitter::Splitter(QWidget* parent) : QWidget(parent) {
    // With the splitter as the bar's event filter, the bar's mouse events reach eventFilter before
    // the bar itself.
    m_bar = new SplitterBarWidget(this, &m_held, &m_colour);
    m_bar->installEventFilter(this);
    // A new splitter: side by side, half and half, a bar 50 twips thick.
    SetOrientation(0);
    SetSplitPercent(50);
    SetSplitterWidth(50);
    // SetSplitterWidth only stores the value, so the bar is sized once here; at 15 twips a pixel,
    // 50 twips gives 3 pixels, and never less than 1.
    m_bar->resize(std::max(1, TwipsToPixelsX(m_barThickness)), height());
}

// Converts the pixel size to twips, so LayoutSplitterPass and DragSplitterBar work in the same
// unit as SplitterWidth and SplitterMinPos.
SplitterGeometry Splitter::Geometry() const {
    SplitterGeometry g;
    g.stacked = m_stacked;
    g.width = static_cast<float>(PixelsToTwipsX(width()));
    g.height = static_cast<float>(PixelsToTwipsY(height()));
    g.barThickness = m_barThickness;
    g.minPos = m_minPos;
    return g;
}

void Splitter::UpdateBarPointer() { m_bar->setCursor(m_stacked ? Qt::SizeVerCursor : Qt::SizeHorCursor); }

void Splitter::SetOrientation(int32_t value) {
    m_stacked = value != 0;
    UpdateBarPointer();
    LayoutPass();
}

void Splitter::SetChild1(QWidget* child) {
    m_child1 = child;
    // Beneath the panes: only the bar, in the gap between them, is uncovered.
    if (child) lower();
    LayoutPass();
}

void Splitter::SetChild2(QWidget* child) {
    m_child2 = child;
    // Beneath the panes: only the bar, in the gap between them, is uncovered.
    if (child) lower();
    LayoutPass();
}

void Splitter::SetSplitPercent(uint8_t percent) {
    m_fraction = static_cast<float>(percent) / 100.0f;
    LayoutPass();
}

// Neither this nor SetSplitterMinPos lays out: the new value counts from the next layout pass or
// drag.
void Splitter::SetSplitterWidth(uint8_t twips) { m_barThickness = twips; }

void Splitter::SetSplitterMinPos(float twips) { m_minPos = twips; }

void Splitter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutPass();
}

void Splitter::LayoutPass() {
    const SplitterGeometry g = Geometry();
    const SplitterPass pass = LayoutSplitterPass(g, m_fraction);
    // The pass's fraction replaces the stored one, so SplitPercent reads back what was actually
    // laid out.
    m_fraction = pass.fraction;
    // The children are placed in their parent's pixels from twips: the
    // second pane starts right after the first pane and the bar.
    if (m_child1) {
        // The first pane's own corner in twips; the second pane is placed from it, one pane size
        // and one bar thickness further on.
        const double left = PixelsToTwipsX(m_child1->x());
        const double top = PixelsToTwipsY(m_child1->y());
        if (m_stacked)
            m_child1->setGeometry(m_child1->x(), m_child1->y(), m_child1->width(), TwipsToPixelsY(pass.size1));
        else m_child1->setGeometry(m_child1->x(), m_child1->y(), TwipsToPixelsX(pass.size1), m_child1->height());
        if (m_child2) {
            if (m_stacked)
                m_child2->setGeometry(m_child1->x(), TwipsToPixelsY(top + pass.size1 + g.barThickness),
                                      m_child2->width(), TwipsToPixelsY(pass.size2));
            else
                m_child2->setGeometry(TwipsToPixelsX(left + pass.size1 + g.barThickness), m_child1->y(),
                                      TwipsToPixelsX(pass.size2), m_child2->height());
        }
    }
    // At least 1 pixel each way, so a tiny size never makes the bar vanish; raising it keeps it
    // above its siblings among the splitter's children.
    m_bar->setGeometry(TwipsToPixelsX(pass.barLeft), TwipsToPixelsY(pass.barTop),
                       std::max(1, TwipsToPixelsX(pass.barWidth)), std::max(1, TwipsToPixelsY(pass.barHeight)));
    m_bar->raise();
    // Emitted after every pass, including the one run by each resize event.
    emit Resize();
}

bool Splitter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar) {
        switch (event->type()) {
        // Returning true consumes the event, so the bar widget never handles the press, motion or
        // release itself.
        case QEvent::MouseButtonPress: BarPressed(); return true;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            BarMoved(mouse->position(), mouse->buttons());
            return true;
        }
        case QEvent::MouseButtonRelease: BarReleased(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Splitter::BarPressed() {
    m_held = true;
    m_bar->raise();
    m_bar->update();
}

void Splitter::BarMoved(const QPointF& posInBar, Qt::MouseButtons buttons) {
    // Only a drag with the left button alone moves the bar.
    if (buttons != Qt::LeftButton) return;
    const SplitterGeometry g = Geometry();
    if (m_stacked) {
        // The bar's current position plus the pointer's offset inside the bar, both in twips, give
        // DragSplitterBar the dragged place; it returns the new bar position and fraction.
        const SplitterDrag drag = DragSplitterBar(g, static_cast<float>(PixelsToTwipsY(m_bar->y())),
                                                  static_cast<float>(PixelsToTwipsY(posInBar.y())));
        m_fraction = drag.fraction;
        // A stacked bar keeps the left edge at x 0 and moves only down or up.
        m_bar->move(0, TwipsToPixelsY(drag.barPos));
    } else {
        const SplitterDrag drag = DragSplitterBar(g, static_cast<float>(PixelsToTwipsX(m_bar->x())),
                                                  static_cast<float>(PixelsToTwipsX(posInBar.x())));
        m_fraction = drag.fraction;
        m_bar->move(TwipsToPixelsX(drag.barPos), m_bar->y());
    }
}

void Splitter::BarReleased() {
    // Clearing the flag repaints the bar in its resting colour, and LayoutPass then applies the
    // dragged fraction to the panes.
    m_held = false;
    m_bar->update();
    LayoutPass();
}
