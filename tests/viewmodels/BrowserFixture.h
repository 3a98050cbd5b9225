/*
 * Builds archive preview models for tests over a settings store and a password book that share a
 * fresh temporary defaults folder, fake services, a fake platform and the fixture's own thread
 * pool, all handed to ArchivePreviewWindowModel::create. open replaces any earlier model and keeps
 * the new one in a shared pointer. A test calls deliver to drain the pool and flush posted events
 * before it checks what the model received. TearDown releases the model, cancels the scripted
 * work, waits for the pool and flushes posted events and deferred deletions, in that order.
 */
#pragma once

#include "core/engine/driver/ArchiveError.h"
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "platform/DefaultsStore.h"
#include "support/TempTree.h"
#include "viewmodels/ArchivePreviewWindowModel.h"
#include "viewmodels/FakeBrowserServices.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

// Fills in only the path and modified description, so tests that compare rows depend on these two
// fields and on the defaults of the rest.
inline ArchivePreviewEntry row(const QString& path, const QString& modified = {}) {
    ArchivePreviewEntry entry;
    entry.path = path;
    entry.modifiedDescription = modified;
    return entry;
}

// Wraps the wrong-password archive error as an exception_ptr, so a test can pass it wherever a
// stored failure is expected.
inline std::exception_ptr wrongPassword() { return std::make_exception_ptr(ArchiveError::wrongPassword()); }

// An archive browser model over stores in a temporary folder, scripted archive work and a scripted
// desktop. Work runs on the fixture's pool, so a test can let it finish before the model hears of it.
class BrowserFixture : public ::testing::Test {
protected:
    // Cancelling the scripted work before waitForDone lets a worker still waiting on it return.
    // The second flush names QEvent::DeferredDelete explicitly because deletions posted with
    // deleteLater are not run by the plain flush outside an event loop.
    void TearDown() override {
        m_model.reset();
        services.cancelAll();
        workers.waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The model is given a pointer to the fixture's pool, so the fixture must outlive it. Calling
    // open again drops the previous model through the shared pointer.
    ArchivePreviewWindowModel& open(
        const QStringList& archives,
        const std::optional<QList<ArchivePreviewEntry>>& preloaded = std::nullopt) {
        m_model = ArchivePreviewWindowModel::create(archives, services, settingsStore, passwordBook, platform,
                                                    preloaded, &workers);
        return *m_model;
    }
    // Opens a single path, a.zip in the temporary tree, with the given entries preloaded; the
    // archive file itself is not written here.
    ArchivePreviewWindowModel& openListed(const QList<ArchivePreviewEntry>& entries) {
        return open({files.path(QStringLiteral("a.zip"))}, entries);
    }
    ArchivePreviewWindowModel& model() { return *m_model; }
    std::shared_ptr<ArchivePreviewWindowModel>& sharedModel() { return m_model; }

    void storeSettings(const std::function<void(AppSettings&)>& change) { settingsStore.update(change); }

    // Runs the event loop until the condition holds or 20 seconds pass, and returns false on
    // timeout so callers can ASSERT on it.
    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }
    // The count is cumulative over the test: calls made before this wait also count toward it.
    bool waitForCall(int count) {
        return waitFor([&] { return services.callCount() >= count; });
    }
    // The worker has ended and its outcome has reached the model.
    void deliver() {
        // The pool is drained first so that the worker has posted its result before the flush
        // delivers it.
        workers.waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    TempTree files;
    QTemporaryDir defaultsFolder;
    // Both stores use the same temporary folder, so every test starts from an empty defaults
    // folder.
    SettingsStore settingsStore{DefaultsStore(defaultsFolder.path()), {}};
    ArchivePasswordBookStore passwordBook{DefaultsStore(defaultsFolder.path())};
    FakeBrowserServices services;
    std::shared_ptr<FakeBrowserPlatform> platform = std::make_shared<FakeBrowserPlatform>();
    // A private pool rather than the global one, so waitForDone waits only for this model's work.
    QThreadPool workers;

private:
    // sharedModel hands out this owning pointer itself, so a test can copy it or reset it.
    std::shared_ptr<ArchivePreviewWindowModel> m_model;
};
