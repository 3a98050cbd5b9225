/*
 * Computes window frames that always end inside the free area. place() centres the first window,
 * or leaves a following one to cascaded(), which steps kStep down and right. When the stepped
 * corner falls outside the area, or clipping would make the frame smaller than the minimum,
 * cascaded() starts again at the area's top-left corner.
 */
#include "views/browser/BrowserWindowPlacement.h"

#include <algorithm>

namespace BrowserWindowPlacement {

namespace {

// The frame at corner, cut to the part of the free area right of and below it.
QRect within(QPoint corner, QSize size, const QRect& available) {
    // QRect's right() and bottom() are inclusive, hence the +1: with an area spanning x 0..1919
    // and a corner at x 1500, the width is held to 420.
    return {corner, size.boundedTo(QSize(available.right() + 1 - corner.x(), available.bottom() + 1 - corner.y()))};
}

}  // namespace

QRect cascaded(QPoint previous, QSize size, QSize minimum, const QRect& available) {
    const QRect next = within(previous + QPoint(kStep, kStep), size, available);
    if (available.contains(next.topLeft()) && next.width() >= minimum.width() &&
        next.height() >= minimum.height())
        return next;
    // The fallback at the corner is clipped but not checked against the minimum.
    return within(available.topLeft(), size, available);
}

QRect place(QSize size, QSize minimum, const std::optional<QPoint>& previous, const QRect& available) {
    if (previous) return cascaded(*previous, size, minimum, available);
    QRect frame(QPoint(), size);
    frame.moveCenter(available.center());
    // A frame larger than the area would centre above or left of it; the max pulls the corner back
    // inside, and within() trims the size.
    return within({std::max(frame.left(), available.left()), std::max(frame.top(), available.top())}, size,
                  available);
}

QSize frameSize(QSize size, QSize shownFrame, QSize shownSize) {
    // A negative difference is clamped to zero, so a borrowed decoration never shrinks the size.
    return size + (shownFrame - shownSize).expandedTo(QSize(0, 0));
}

}  // namespace BrowserWindowPlacement
