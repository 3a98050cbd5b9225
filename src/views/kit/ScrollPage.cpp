/*
 * Switches off the scroll area's own bars and lays a separate QScrollBar over the right edge. The
 * two bars are kept in step both ways. m_place remembers the reader's position so it can be taken
 * back when a shortened page grows long enough again. For example, with m_place at 500, the page
 * shrinks to a maximum of 200 and the value clamps there, leaving m_place alone. When the maximum
 * returns to 800, the range handler sets 500 again.
 */
#include "views/kit/ScrollPage.h"

#include <QScrollBar>

namespace {
constexpr int kIndicatorWidth = 10;
}

ScrollPage::ScrollPage(QWidget* page, QWidget* parent)
    : QScrollArea(parent), m_indicator(new QScrollBar(Qt::Vertical, this)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(page);
    page->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    QScrollBar* own = verticalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, [this, own](int minimum, int maximum) {
        m_indicator->setRange(minimum, maximum);
        // The indicator is shown only when the page can actually scroll.
        m_indicator->setVisible(maximum > minimum);
        // Restores only when the view sits above the remembered place and the new range can hold
        // it.
        if (own->value() < m_place && m_place <= maximum) own->setValue(m_place);
    });
    // A value pulled up to the end of a shorter page is no scroll of the reader's.
    connect(own, &QScrollBar::valueChanged, this, [this, own](int value) {
        if (value < own->maximum() || value >= m_place) m_place = value;
    });
    // The two links do not loop, because QScrollBar emits valueChanged only when the value really
    // changes.
    connect(own, &QScrollBar::valueChanged, m_indicator, &QScrollBar::setValue);
    connect(m_indicator, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    m_indicator->setVisible(false);
}

void ScrollPage::bringIntoView(QWidget* widget) {
    // Queued so it runs after the layout has placed the widget; with the widget as context, the
    // call is dropped if the widget is destroyed first.
    QMetaObject::invokeMethod(
        widget,
        [widget] {
            for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
                // The nearest enclosing ScrollPage scrolls, with no margins, so the widget just
                // comes into view.
                if (auto* page = qobject_cast<ScrollPage*>(up))
                    return page->ensureWidgetVisible(widget, 0, 0);
            }
        },
        Qt::QueuedConnection);
}

void ScrollPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The page step follows the viewport height, so it is copied again after each resize.
    m_indicator->setPageStep(verticalScrollBar()->pageStep());
    m_indicator->setSingleStep(verticalScrollBar()->singleStep());
    placeIndicator();
}

void ScrollPage::placeIndicator() {
    // Full height, 2 px in from the right edge; raise() keeps it above the viewport, which would
    // otherwise cover it.
    m_indicator->setGeometry(width() - kIndicatorWidth - 2, 0, kIndicatorWidth, height());
    m_indicator->raise();
}
