/*
 * Builds the preview window on the model, hands it to the platform object, and positions it before
 * each showing. show() cascades from a previous controller's window when that window is visible,
 * or centres on this window's screen otherwise. Placement works in frame sizes and resize() works
 * in client sizes, so the decoration between them is worked out first; frameSize() borrows it from
 * a window already shown while this one has no frame yet. The window's closed signal reaches the
 * onClose callback through windowClosed().
 */
#include "views/browser/ArchivePreviewWindowController.h"

#include "viewmodels/ArchivePreviewWindowModel.h"
#include "views/browser/ArchiveBrowserWindowPlatform.h"
#include "views/browser/ArchivePreviewWindow.h"
#include "views/browser/BrowserWindowPlacement.h"

#include <QApplication>
#include <QScreen>

ArchivePreviewWindowController::ArchivePreviewWindowController(
    std::shared_ptr<ArchivePreviewWindowModel> model, std::shared_ptr<ArchiveBrowserWindowPlatform> platform)
    : m_model(std::move(model)),
      m_platform(std::move(platform)),
      m_window(new ArchivePreviewWindow(*m_model)) {
    m_platform->setWindow(m_window);
    connect(m_window, &ArchivePreviewWindow::closed, this, &ArchivePreviewWindowController::windowClosed);
}

ArchivePreviewWindowController::~ArchivePreviewWindowController() {
    // The window may be closing right now, inside its own event handler.
    if (m_window) m_window->deleteLater();
}

void ArchivePreviewWindowController::show(bool activatesApp, const ArchivePreviewWindowController* previous) {
    // Only a previous window still on screen is cascaded from; a hidden or missing one means this
    // window is centred on its own screen.
    const QWidget* last =
        previous && previous->window() && previous->window()->isVisible() ? previous->window() : nullptr;
    if (const QScreen* screen = last ? last->screen() : m_window->screen()) {
        const std::optional<QPoint> previous =
            last ? std::optional<QPoint>(last->frameGeometry().topLeft()) : std::nullopt;
        const QSize frame = frameSize(last);
        // Decoration is frame minus client area: a frame of 820x640 around an 800x600 window gives
        // 20x40.
        const QSize decoration = frame - m_window->size();
        // The minimum is also turned into frame terms, so place() can compare it with the frames
        // it computes.
        const QSize minimum = m_window->minimumSizeHint().expandedTo(m_window->minimumSize()) + decoration;
        const QRect placed =
            BrowserWindowPlacement::place(frame, minimum, previous, screen->availableGeometry());
        // resize() takes the client size, so the decoration is taken back off, while move() places
        // the frame's top-left corner.
        m_window->resize(placed.size() - decoration);
        m_window->move(placed.topLeft());
    }
    // The attribute is set on every call, so a show that activates after a quiet one is not kept
    // quiet.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, !activatesApp);
    m_window->show();
    if (!activatesApp) return;
    m_window->raise();
    m_window->activateWindow();
}

// Before it is first shown a window has no frame yet; the one it gets is that of velmora's windows
// already shown, so the whole of it is placed on the screen, title bar included.
QSize ArchivePreviewWindowController::frameSize(const QWidget* last) const {
    // A window already shown knows its real frame.
    if (m_window->isVisible()) return m_window->frameGeometry().size();
    const QWidget* shown = last;
    // Only used when there is no last window: the first visible plain top-level window other than
    // this one lends its decoration.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!shown && window != m_window && window->isVisible() && window->windowType() == Qt::Window) shown = window;
    }
    // With nothing shown to copy from, the frame is taken to have no decoration.
    if (!shown) return m_window->size();
    return BrowserWindowPlacement::frameSize(m_window->size(), shown->frameGeometry().size(), shown->size());
}

void ArchivePreviewWindowController::close() {
    if (m_window) m_window->close();
}

void ArchivePreviewWindowController::windowClosed() {
    if (onClose) onClose();
}
