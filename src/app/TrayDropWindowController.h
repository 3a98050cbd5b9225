#pragma once

#include "app/TrayDropModel.h"

#include <QObject>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TrayDropView;

// Owns the drop panel: shows it compact under the tray icon, expands it while a drag is over it,
// and hands dropped files on. The panel is placed when it shows and when it expands or collapses,
// never else.
class TrayDropWindowController : public QObject {
    Q_OBJECT
public:
    // The tray icon's frame in screen coordinates, when the tray reports one.
    using AnchorProvider = std::function<std::optional<QRect>()>;
    using DropHandler = std::function<void(const QStringList& paths)>;

    TrayDropWindowController(AnchorProvider anchorProvider, DropHandler onDropFiles,
                             QObject* parent = nullptr);
    ~TrayDropWindowController() override;

    // Shows a hidden panel compact and raises it without activating; a shown one stays as it is.
    void showCompact();
    void hide();

    bool isShown() const;
    const TrayDropModel& model() const { return m_model; }
    TrayDropView* view() const { return m_view.get(); }

private:
    void positionWindow(bool expanded);
    void changeTarget(bool targeted);
    void sync();

    TrayDropModel m_model;
    AnchorProvider m_anchorProvider;
    DropHandler m_onDropFiles;
    std::unique_ptr<TrayDropView> m_view;
};
