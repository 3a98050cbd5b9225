/*
 * Fakes of the system-integration and autostart services for settings tests, plus rowsWith, which
 * builds the default-tool rows the integration service reports; each fake answers from public
 * fields that the test sets.
 */
#pragma once

#include "platform/LoginItemService.h"
#include "platform/LoginItemServiceError.h"
#include "platform/SystemIntegrationError.h"
#include "platform/SystemIntegrationService.h"

#include <functional>
#include <optional>

// Default rows where each type's handler is given in type order (ZIP, ZIP(PKWARE), RAR, 7Z).
inline QList<DefaultArchiveToolResult> rowsWith(const QList<std::optional<QString>>& handlers) {
    // One row per type and role, with types in the given order and roles in the order roles()
    // gives. A type is marked as handled by this application when its handler equals kDesktopID,
    // so rowsWith({kDesktopID, nullopt, kDesktopID, kDesktopID}) marks only the second type's rows
    // unhandled, with no handler. handlers is read at indices 0 to 3.
    QList<DefaultArchiveToolResult> rows;
    for (qsizetype type = 0; type < 4; ++type) {
        const auto& archiveType = SystemIntegrationService::archiveTypes().at(type);
        for (const auto& role : SystemIntegrationService::roles()) {
            rows.append({archiveType.displayName, archiveType.identifier, role.name, role.mask == 2,
                         handlers.at(type) == SystemIntegrationService::kDesktopID, handlers.at(type)});
        }
    }
    return rows;
}

inline const QString kVelmora = SystemIntegrationService::kDesktopID;
inline const QList<DefaultArchiveToolResult> kAllVelmora = rowsWith({kVelmora, kVelmora, kVelmora, kVelmora});

// Answers as the test scripts it.
class FakeSystemIntegrationService : public SystemIntegrationService {
public:
    // Called with true for setting and false for restoring, so one script can answer both.
    std::function<QList<DefaultArchiveToolResult>(bool enabled)> answer = [](bool) { return kAllVelmora; };
    std::function<void(bool)> menuAnswer = [](bool) {};
    QList<DefaultArchiveToolResult> status = kAllVelmora;
    // Without its desktop entry the status cannot be read.
    bool installed = true;

    QList<DefaultArchiveToolResult> setAsDefaultArchiveTool() override { return answer(true); }
    QList<DefaultArchiveToolResult> restoreSystemDefaultArchiveTool() override { return answer(false); }
    QList<DefaultArchiveToolResult> currentDefaultArchiveToolResults() override {
        // When not installed, reading the status throws instead of returning it.
        if (!installed) throw SystemIntegrationError(SystemIntegrationError::Kind::bundleIdentifierUnavailable);
        return status;
    }
    void setFileManagerEntriesEnabled(bool enabled) override { menuAnswer(enabled); }
};

class FakeLoginItemService : public LoginItemService {
public:
    bool installed = false;
    bool fails = false;

    void installAutostartEntry() override { change(true); }
    void removeAutostartEntry() override { change(false); }
    bool isAutostartEntryInstalled() const override { return installed; }

private:
    void change(bool install) {
        // A failure throws before installed is assigned, so the recorded state stays as it was.
        if (fails)
            throw LoginItemServiceError(LoginItemServiceError::Kind::autostartEntryFailed,
                                        QStringLiteral("Permission denied"));
        installed = install;
    }
};

