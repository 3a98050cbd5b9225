/*
 * Backs the settings page. It mirrors the SettingsStore's AppSettings, refreshed from the store's
 * changed signal, and writes every switch through updateSettings, which puts a failed save into
 * the page message. It also drives system integration (default open tool and file manager
 * entries), the autostart entry, the tray-drop marker and the password book list. Environment
 * bundles the services, the defaults store and the application path. Setting the default extractor
 * runs on the worker runner and stamps each request with a token, so only the latest reply is
 * applied.
 */
#include "viewmodels/SettingsViewModel.h"

#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "platform/AppBundle.h"
#include "platform/LoginItemService.h"
#include "platform/SystemIntegrationError.h"
#include "platform/SystemIntegrationService.h"
#include "platform/VelmoraError.h"
#include "viewmodels/OperationFailure.h"
#include "viewmodels/WorkbenchPlatform.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace {

// The default-open rows that do not name velmora, as "ZIP：ark.desktop；RAR：未设置".
QString failureItems(const QList<DefaultArchiveToolResult>& rows) {
    // Collects the default-open rows that do not name velmora, so an empty result means every
    // default-open row points at velmora.
    QStringList items;
    for (const DefaultArchiveToolResult& row : rows) {
        if (!row.isDefaultOpenRole || row.isVelmora) continue;
        // A row with no current handler is shown as "未设置".
        items.append(row.displayName + QStringLiteral(u"：") +
                     row.currentHandler.value_or(QStringLiteral(u"未设置")));
    }
    return items.join(QStringLiteral(u"；"));
}

// A record the integration keeps that could not be saved is worded as every failed save.
QString integrationFailureText(const std::exception& error) {
    // Only a SystemIntegrationError of kind recordSaveFailed gets the save-failure wording. Every
    // other error uses VelmoraError::messageOf.
    const auto* integration = dynamic_cast<const SystemIntegrationError*>(&error);
    if (integration && integration->kind() == SystemIntegrationError::Kind::recordSaveFailed)
        return OperationFailure::saveFailed(integration->detail());
    return VelmoraError::messageOf(error);
}

}  // namespace

// Builds the services the application uses, together with the running executable's path.
SettingsViewModel::Environment SettingsViewModel::Environment::standard() {
    return {std::make_shared<SystemIntegrationService>(), std::make_shared<LoginItemService>(),
            DefaultsStore(), QCoreApplication::applicationFilePath()};
}

// sortedPasswordBook reads m_passwordBookStore, so that member must be declared before
// m_passwordBookEntries in order to be set when the initializer runs.
SettingsViewModel::SettingsViewModel(SettingsStore& settingsStore,
                                     ArchivePasswordBookStore& passwordBookStore, WorkbenchPlatform& platform,
                                     Environment environment, QThreadPool* workerPool, QObject* parent)
    : QObject(parent),
      m_settingsStore(settingsStore),
      m_passwordBookStore(passwordBookStore),
      m_platform(platform),
      m_environment(std::move(environment)),
      m_settings(settingsStore.load()),
      m_systemIntegrationMessage(QStringLiteral(u"尚未检查默认打开方式。")),
      m_passwordBookEntries(sortedPasswordBook()),
      m_systemIntegrationRequestToken(QUuid::createUuid()),
      m_runner(this, workerPool) {
    // A change stored elsewhere through the same store (the tray option switched on at launch, a page's
    // switch) shows at once.
    connect(&settingsStore, &SettingsStore::changed, this, [this](const AppSettings& settings) {
        // The whole copy is replaced, so a change from any writer reaches the page.
        m_settings = settings;
        Q_EMIT changed();
    });
}

SettingsViewModel::~SettingsViewModel() = default;

bool SettingsViewModel::updateSettings(const std::function<void(AppSettings&)>& change) {
    // The store returns failure text, or nullopt once the change is saved.
    if (const std::optional<QString> failure = m_settingsStore.update(change)) {
        // The page goes on showing what is stored, so the switch springs back.
        setMessage(OperationFailure::saveFailed(*failure));
        // Returning false lets each caller skip its success message and any later step.
        return false;
    }
    return true;
}

void SettingsViewModel::setMessage(const QString& text) {
    m_message = text;
    Q_EMIT changed();
}

bool SettingsViewModel::isContextMenuGuideAcknowledged() const {
    // Any stored value other than the bytes "true" reads as not acknowledged.
    return m_environment.defaults.data(kContextMenuGuideAcknowledgedKey) == QByteArrayLiteral("true");
}

void SettingsViewModel::acknowledgeContextMenuGuide() {
    if (const std::optional<QString> failure =
            m_environment.defaults.write(kContextMenuGuideAcknowledgedKey, QByteArrayLiteral("true"))) {
        setMessage(OperationFailure::saveFailed(*failure));
        return;
    }
    // A successful acknowledgement sets no message. It only asks the page to re-read.
    Q_EMIT changed();
}

void SettingsViewModel::setExtractToSeparateFolder(bool enabled) {
    // A successful save sets no message. A failed one reports through updateSettings.
    updateSettings([&](AppSettings& settings) { settings.extractToSeparateFolder = enabled; });
}

void SettingsViewModel::setDeleteSourceAfterExtract(bool enabled) {
    updateSettings([&](AppSettings& settings) { settings.deleteSourceAfterExtract = enabled; });
}

void SettingsViewModel::setArchivePasswordBookEnabled(bool enabled) {
    if (!updateSettings([&](AppSettings& settings) { settings.archivePasswordBookEnabled = enabled; }))
        return;
    setMessage(enabled ? QStringLiteral(u"已开启密码本自动填充。")
                       : QStringLiteral(u"已关闭密码本自动填充。"));
}

void SettingsViewModel::setArchivePasswordBookAutoSaveEnabled(bool enabled) {
    if (!updateSettings(
            [&](AppSettings& settings) { settings.archivePasswordBookAutoSaveEnabled = enabled; })) {
        return;
    }
    setMessage(enabled ? QStringLiteral(u"已开启自动保存正确密码。")
                       : QStringLiteral(u"已关闭自动保存正确密码。"));
}

void SettingsViewModel::useCurrentFileLocation() {
    // The cleared path is what the message describes as the source file's current location.
    if (!updateSettings([](AppSettings& settings) { settings.defaultExtractLocationPath.clear(); })) return;
    setMessage(QStringLiteral(u"默认输出位置已改为源文件当前位置。"));
}

void SettingsViewModel::chooseDefaultLocation() {
    // The dialog replies later. QPointer becomes null if this model is destroyed first, and the
    // reply is then dropped.
    const QPointer<SettingsViewModel> model(this);
    m_platform.openFileDialog({.choosesFiles = false,
                               .choosesFolders = true,
                               .multipleSelection = false,
                               .prompt = QStringLiteral(u"选择"),
                               .purpose = QStringLiteral("destination"),
                               .currentItem = m_settings.defaultExtractLocationPath},
                              [model](const QStringList& chosen) {
                                  // A cancelled dialog changes nothing. Only the first chosen
                                  // folder is used.
                                  if (!model || chosen.isEmpty()) return;
                                  model->updateSettings([&](AppSettings& settings) {
                                      settings.defaultExtractLocationPath = chosen.first();
                                  });
                              });
}

void SettingsViewModel::setDefaultExtractor(bool enabled) {
    // The new token is stored before the save, so any earlier pending reply becomes stale even if
    // this save fails. For example, if the switch goes on and then off, only the off reply is
    // applied.
    const QUuid token = QUuid::createUuid();
    m_systemIntegrationRequestToken = token;
    if (!updateSettings([&](AppSettings& settings) { settings.setAsDefaultExtractor = enabled; })) return;
    m_systemIntegrationMessage =
        enabled ? QStringLiteral(u"正在设置默认打开方式...") : QStringLiteral(u"正在恢复系统默认打开方式...");
    setMessage(m_systemIntegrationMessage);

    const std::shared_ptr<SystemIntegrationService> service = m_environment.systemIntegrationService;
    m_runner.run(
        [service, enabled] {
            // The job copies the service's shared_ptr rather than capturing this.
            return enabled ? service->setAsDefaultArchiveTool() : service->restoreSystemDefaultArchiveTool();
        },
        [this, token, enabled](Outcome<QList<DefaultArchiveToolResult>>& outcome) {
            // A reply whose token is no longer current is dropped.
            if (token != m_systemIntegrationRequestToken) return;
            finishDefaultExtractorRequest(enabled, outcome);
        });
}

void SettingsViewModel::finishDefaultExtractorRequest(bool enabled,
                                                      Outcome<QList<DefaultArchiveToolResult>>& outcome) {
    // isDefault becomes true only when enabling succeeds with every default-open row naming
    // velmora. A thrown error leaves it false.
    bool isDefault = false;
    try {
        const QList<DefaultArchiveToolResult>& rows = outcome.value();
        const QString failures = failureItems(rows);
        // Disabling reports success whatever the rows say.
        if (!enabled) {
            m_systemIntegrationMessage = QStringLiteral(
                u"已取消 velmora 默认打开方式，系统会恢复为原默认工具或桌面环境的默认处理器。");
        } else if (!failures.isEmpty()) {
            m_systemIntegrationMessage = QStringLiteral(u"默认打开方式未完全生效：") + failures +
                                         QStringLiteral(u"。请确认 velmora 已安装（make install），然后重新设置。");
        } else {
            isDefault = true;
            m_systemIntegrationMessage =
                QStringLiteral(u"默认打开方式已生效：ZIP、RAR、7Z 双击会交给 velmora。");
            // The default works, but the message also names where the app is currently running
            // from.
            if (!isInstalled()) {
                m_systemIntegrationMessage += QStringLiteral(u" 当前 App 运行位置是 ") +
                                              m_environment.applicationFilePath +
                                              QStringLiteral(u"，建议用 make install 安装 velmora "
                                                             u"后再点一次，避免系统记住临时构建。");
            }
        }
    } catch (const std::exception& error) {
        m_systemIntegrationMessage = integrationFailureText(error);
    }
    // The switch is stored as the actual outcome, so a failed or partial request turns it off.
    if (!updateSettings([&](AppSettings& settings) { settings.setAsDefaultExtractor = isDefault; })) return;
    setMessage(m_systemIntegrationMessage);
}

void SettingsViewModel::refreshSystemIntegrationStatus() {
    QList<DefaultArchiveToolResult> rows;
    try {
        // The current handlers are read synchronously, on the caller's thread.
        rows = m_environment.systemIntegrationService->currentDefaultArchiveToolResults();
    } catch (const std::exception& error) {
        // Without its installed entry velmora opens no type by default, whatever the switch said.
        m_systemIntegrationMessage = VelmoraError::messageOf(error);
        // Whether this save succeeds is not checked. A failed save still writes its own message.
        updateSettings([](AppSettings& settings) { settings.setAsDefaultExtractor = false; });
        Q_EMIT changed();
        return;
    }
    const QString failures = failureItems(rows);
    if (failures.isEmpty()) {
        m_systemIntegrationMessage = QStringLiteral(u"当前默认打开方式已指向 velmora。");
        if (!isInstalled()) {
            m_systemIntegrationMessage +=
                QStringLiteral(u" 当前 App 是未安装的构建，正式使用前建议安装后重新设置。");
        }
    } else {
        m_systemIntegrationMessage =
            QStringLiteral(u"当前仍有格式未指向 velmora：") + failures + QStringLiteral(u"。");
    }
    // The switch is stored as true only when no default-open row points elsewhere. Only the
    // integration message is updated here, not m_message.
    updateSettings([&](AppSettings& settings) { settings.setAsDefaultExtractor = failures.isEmpty(); });
}

bool SettingsViewModel::isInstalled() const { return AppBundle::isInstalled(m_environment.applicationFilePath); }

void SettingsViewModel::setContextMenuEnabled(bool enabled) {
    try {
        // The service runs first, so the stored switch changes only after the entries have
        // actually changed.
        m_environment.systemIntegrationService->setFileManagerEntriesEnabled(enabled);
    } catch (const std::exception& error) {
        // On failure the switch is stored as it was before the request. The error is shown only if
        // that save succeeds.
        if (updateSettings([&](AppSettings& settings) { settings.contextMenuEnabled = !enabled; })) {
            setMessage(integrationFailureText(error));
        }
        return;
    }
    if (!updateSettings([&](AppSettings& settings) { settings.contextMenuEnabled = enabled; })) return;
    setMessage(enabled
                   ? QStringLiteral(u"已启用右键菜单。若文件管理器未立即显示，请关闭它的所有窗口后重新打开。")
                   : QStringLiteral(u"已关闭右键菜单，并移除文件管理器中的菜单入口。"));
}

void SettingsViewModel::setLaunchAtLogin(bool enabled) {
    try {
        enabled ? m_environment.loginItemService->installAutostartEntry()
                : m_environment.loginItemService->removeAutostartEntry();
    } catch (const std::exception& error) {
        // After a failure the autostart entry's real state is read back and stored.
        const bool installed = m_environment.loginItemService->isAutostartEntryInstalled();
        if (updateSettings([&](AppSettings& settings) { settings.launchAtLogin = installed; })) {
            setMessage(VelmoraError::messageOf(error));
        }
        return;
    }
    if (!updateSettings([&](AppSettings& settings) { settings.launchAtLogin = enabled; })) return;
    setMessage(enabled ? QStringLiteral(u"已开启开机后台自启动，服务组件会在登录时提前就绪。")
                       : QStringLiteral(u"已关闭开机后台自启动。"));
}

void SettingsViewModel::setTrayDropEnabled(bool enabled) {
    // The user's choice is marked first: a switch saved without it would be switched on again at launch.
    if (const std::optional<QString> failure =
            m_environment.defaults.write(kTrayDropUserConfiguredKey, QByteArrayLiteral("true"))) {
        setMessage(OperationFailure::saveFailed(*failure));
        return;
    }
    // If this save fails, the user-configured marker written above still stays set.
    if (!updateSettings([&](AppSettings& settings) { settings.trayDropEnabled = enabled; })) return;
    setMessage(enabled ? QStringLiteral(u"已开启拖拽自动压缩/解压。")
                       : QStringLiteral(u"已关闭拖拽自动压缩/解压。"));
}

void SettingsViewModel::setMultiThreadEngineEnabled(bool) {
    // The enabled value is not read. Each call sets the thread count to the active processor
    // count.
    if (!updateSettings([](AppSettings& settings) {
            settings.compressionThreadCount = AppSettings::activeProcessorCount();
        })) {
        return;
    }
    setMessage(QStringLiteral(u"多线程压缩引擎已开启。"));
}

QList<ArchivePasswordBookEntry> SettingsViewModel::sortedPasswordBook() const {
    QList<ArchivePasswordBookEntry> entries = m_passwordBookStore.entries();
    // The sort is stable, so entries that displayOrder ranks equal keep the store's order.
    std::stable_sort(entries.begin(), entries.end(), ArchivePasswordBookEntry::displayOrder);
    return entries;
}

void SettingsViewModel::reloadPasswordBook() {
    m_passwordBookEntries = sortedPasswordBook();
    Q_EMIT changed();
}

void SettingsViewModel::removePasswordBookEntry(const ArchivePasswordBookEntry& entry) {
    // The entry is removed by id. A failure leaves the shown list unchanged.
    if (const std::optional<QString> failure = m_passwordBookStore.removeEntry(entry.id)) {
        setMessage(OperationFailure::saveFailed(*failure));
        return;
    }
    reloadPasswordBook();
    setMessage(QStringLiteral(u"已删除一条密码本记录。"));
}

void SettingsViewModel::clearPasswordBook() {
    if (const std::optional<QString> failure = m_passwordBookStore.removeAll()) {
        setMessage(OperationFailure::saveFailed(*failure));
        return;
    }
    reloadPasswordBook();
    setMessage(QStringLiteral(u"已清空密码本。"));
}

void SettingsViewModel::refresh() {
    // The launch-at-login switch follows the real autostart entry, then the password book and the
    // integration status are reloaded.
    const bool installed = m_environment.loginItemService->isAutostartEntryInstalled();
    updateSettings([&](AppSettings& settings) { settings.launchAtLogin = installed; });
    reloadPasswordBook();
    refreshSystemIntegrationStatus();
}
