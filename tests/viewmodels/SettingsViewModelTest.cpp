/*
 * Tests the settings page's view model against fake system-integration, login-item and platform
 * services, with real settings and password-book stores kept under a temporary folder. model()
 * builds the view model lazily on its first call, and the app path given then decides whether the
 * installed-location advice appears. Default-handler requests run on the fixture's own thread pool
 * and post their outcome back, so settle waits for the pool and then processes events before any
 * checks. The other actions shown here are checked right after the call returns. They therefore
 * save and report without going through the pool.
 */
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "platform/LoginItemService.h"
#include "platform/LoginItemServiceError.h"
#include "platform/SystemIntegrationError.h"
#include "platform/SystemIntegrationService.h"
#include "support/FullDisk.h"
#include "support/TempTree.h"
#include "viewmodels/FakeSettingsServices.h"
#include "viewmodels/FakeWorkbenchPlatform.h"
#include "viewmodels/SettingsViewModel.h"

#include <gtest/gtest.h>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

class SettingsViewModelTest : public ::testing::Test {
protected:
    // Installed under ~/.local, as the README's make install puts it; no prefix is assumed.
    QString installedApp() {
        // Only the desktop entry is written; the binary path returned under home/.local/bin is
        // never created.
        tree.writeFile(QStringLiteral("home/.local/share/applications/com.velmora.pro.desktop"), "");
        return tree.path(QStringLiteral("home/.local/bin/velmora"));
    }
    // appPath only matters on the call that builds the model; later calls return the existing
    // model and ignore it, so tests reset m_model to try another path.
    SettingsViewModel& model(QString appPath = {}) {
        if (!m_model) {
            if (appPath.isEmpty()) appPath = installedApp();
            m_model = std::make_unique<SettingsViewModel>(
                settingsStore, passwordBook, platform,
                SettingsViewModel::Environment{m_integration, m_loginItems, defaults, appPath}, &workers);
        }
        return *m_model;
    }
    // Waits for any request still on the pool, so no worker outlives the stores and fakes it uses.
    void TearDown() override { workers.waitForDone(); }

    // Waits for the worker and for the outcome it posted.
    void settle() {
        workers.waitForDone();
        // This comes after waitForDone, so a result posted at the very end of the worker's run is
        // still delivered.
        QCoreApplication::processEvents();
    }
    // Reads through the store rather than the model, so checks see what was actually saved.
    AppSettings stored() { return settingsStore.load(); }

    TempTree tree;
    DefaultsStore defaults{tree.path(QStringLiteral("defaults"))};
    // Settings and the password book share the defaults folder, which the last two tests rely on
    // when they block or fill it.
    SettingsStore settingsStore{defaults, {}};
    ArchivePasswordBookStore passwordBook{defaults};
    // The model's environment holds these shared pointers, while the references below let tests
    // script the same fakes.
    std::shared_ptr<FakeSystemIntegrationService> m_integration =
        std::make_shared<FakeSystemIntegrationService>();
    std::shared_ptr<FakeLoginItemService> m_loginItems = std::make_shared<FakeLoginItemService>();
    FakeSystemIntegrationService& integration = *m_integration;
    FakeLoginItemService& loginItems = *m_loginItems;
    FakeWorkbenchPlatform platform;
    // The model runs on this private pool, so TearDown and settle can wait for exactly its work.
    QThreadPool workers;
    std::unique_ptr<SettingsViewModel> m_model;
};

TEST_F(SettingsViewModelTest, OnlyTheNewestDefaultHandlerRequestCounts) {
    QSemaphore firstMayFinish;
    // The enabling request blocks inside the fake until the semaphore is released, so the
    // disabling request overtakes it. Enabling answers with every format on the app; disabling
    // answers with none set.
    integration.answer = [&](bool enabled) {
        if (enabled) firstMayFinish.acquire();
        return enabled ? kAllVelmora : rowsWith({std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    };
    model().setDefaultExtractor(true);
    EXPECT_EQ(model().message(), QStringLiteral(u"正在设置默认打开方式..."));
    // The switch is saved at once, before any worker answers.
    EXPECT_TRUE(stored().setAsDefaultExtractor);

    model().setDefaultExtractor(false);
    EXPECT_EQ(model().systemIntegrationMessage(), QStringLiteral(u"正在恢复系统默认打开方式..."));
    // QTRY polls while processing events, for up to 10 s, until the older request is reported as
    // cancelled.
    QTRY_VERIFY_WITH_TIMEOUT(model().systemIntegrationMessage().startsWith(QStringLiteral(u"已取消")), 10000);
    // Released only now, so the enable result arrives last; the checks below show it is ignored
    // and the newest request decides.
    firstMayFinish.release();
    settle();

    EXPECT_FALSE(model().settings().setAsDefaultExtractor);
    EXPECT_FALSE(stored().setAsDefaultExtractor);
    EXPECT_EQ(model().message(),
              QStringLiteral(u"已取消 velmora 默认打开方式，系统会恢复为原默认工具或桌面环境的默认处理器。"));
}

TEST_F(SettingsViewModelTest, DefaultHandlerOutcomesSetTheSwitchAndTheTexts) {
    struct Case {
        QString appPath;
        std::function<QList<DefaultArchiveToolResult>(bool)> answer;
        bool isDefault;
        QString text;
    };
    const QString installed = installedApp();
    const QString built = tree.path(QStringLiteral("build/bin/velmora"));
    // The cases are: installed and fully applied; a build-folder path, which adds the advice to
    // install first; a partial result; and two thrown errors, each mapped to its own prefix.
    const QList<Case> cases{
        {installed, [](bool) { return kAllVelmora; }, true,
         QStringLiteral(u"默认打开方式已生效：ZIP、RAR、7Z 双击会交给 velmora。")},
        {built, [](bool) { return kAllVelmora; }, true,
         QStringLiteral(u"默认打开方式已生效：ZIP、RAR、7Z 双击会交给 velmora。 当前 App 运行位置是 ") + built +
             QStringLiteral(u"，建议用 make install 安装 velmora 后再点一次，避免系统记住临时构建。")},
        {installed,
         [](bool) {
             // Rows map in order: the first is ZIP and the third is RAR. Here ZIP points to
             // another handler and RAR to none, shown as not set; rows that point to the app are
             // left out of the text.
             return rowsWith({"ark.desktop", kVelmora, std::nullopt, kVelmora});
         },
         false,
         QStringLiteral(u"默认打开方式未完全生效：ZIP：ark.desktop；RAR：未设置。请确认 velmora 已安装"
                        u"（make install），然后重新设置。")},
        {installed,
         [](bool) -> QList<DefaultArchiveToolResult> {
             throw SystemIntegrationError(SystemIntegrationError::Kind::launchServicesPreferenceFailed, "x");
         },
         false, QStringLiteral(u"系统默认打开方式偏好写入失败：x")},
        {installed,
         [](bool) -> QList<DefaultArchiveToolResult> {
             throw SystemIntegrationError(SystemIntegrationError::Kind::recordSaveFailed, "磁盘空间不足");
         },
         false, QStringLiteral(u"保存失败：磁盘空间不足")},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case, so its own app path takes effect.
        m_model.reset();
        integration.answer = c.answer;
        model(c.appPath).setDefaultExtractor(true);
        settle();
        // Any outcome short of full success leaves the switch off, both in memory and on disk.
        EXPECT_EQ(model().settings().setAsDefaultExtractor, c.isDefault) << c.text.toStdString();
        EXPECT_EQ(stored().setAsDefaultExtractor, c.isDefault);
        EXPECT_EQ(model().systemIntegrationMessage(), c.text);
        EXPECT_EQ(model().message(), c.text);
    }
}

TEST_F(SettingsViewModelTest, FailedActionSwitchesSpringBack) {
    integration.menuAnswer = [](bool) {
        throw SystemIntegrationError(SystemIntegrationError::Kind::finderSyncConfigurationFailed,
                                     "Read-only file system");
    };
    model().setContextMenuEnabled(true);
    // The failed request is not saved.
    EXPECT_FALSE(stored().contextMenuEnabled);
    EXPECT_EQ(model().message(), QStringLiteral(u"文件管理器右键菜单配置失败：Read-only file system"));
    model().setContextMenuEnabled(false);
    EXPECT_TRUE(model().settings().contextMenuEnabled);

    // An older autostart entry still there keeps the switch on.
    loginItems.installed = true;
    loginItems.fails = true;
    model().setLaunchAtLogin(true);
    EXPECT_TRUE(stored().launchAtLogin);
    // With no item left, the same failure turns the switch off and reports the fake's error text.
    loginItems.installed = false;
    model().setLaunchAtLogin(true);
    EXPECT_FALSE(model().settings().launchAtLogin);
    EXPECT_EQ(model().message(), QStringLiteral(u"开机后台自启动设置失败：Permission denied"));

    loginItems.fails = false;
    model().setLaunchAtLogin(true);
    EXPECT_TRUE(stored().launchAtLogin);
    EXPECT_EQ(model().message(), QStringLiteral(u"已开启开机后台自启动，服务组件会在登录时提前就绪。"));
}

TEST_F(SettingsViewModelTest, EachChangeSavesOnlyItsOwnField) {
    // The model loads its copy of the settings before the other store changes them.
    model();
    // Changed through another store, which the page does not hear, after it loaded its copy.
    SettingsStore(defaults, {}).update([](AppSettings& settings) {
        settings.trayDropEnabled = true;
        settings.compressionThreadCount = 1;
        settings.ignoreHiddenFilesWhenCompressing = false;
    });
    const AppSettings elsewhere = stored();

    const std::function<void()> changes[] = {
        [&] { model().setExtractToSeparateFolder(false); },
        [&] { model().setDeleteSourceAfterExtract(true); },
        [&] { model().setArchivePasswordBookEnabled(false); },
        [&] { model().setArchivePasswordBookAutoSaveEnabled(false); },
        [&] { model().setContextMenuEnabled(true); },
        [&] { model().setLaunchAtLogin(true); },
    };
    for (const auto& change : changes) change();

    // Each page change must write only its own field, so the three fields set elsewhere have to
    // survive all six saves.
    AppSettings expected = elsewhere;
    expected.extractToSeparateFolder = false;
    expected.deleteSourceAfterExtract = true;
    expected.archivePasswordBookEnabled = false;
    expected.archivePasswordBookAutoSaveEnabled = false;
    expected.contextMenuEnabled = true;
    expected.launchAtLogin = true;
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(model().settings(), expected);
}

// The tray monitor switches its option on a second after launch, through the same store.
TEST_F(SettingsViewModelTest, ThePageHearsAChangeOfItsStore) {
    int changes = 0;
    QObject::connect(&model(), &SettingsViewModel::changed, [&] { ++changes; });
    // Updating the model's own store reaches it, and a single update raises exactly one changed
    // signal.
    settingsStore.update([](AppSettings& settings) { settings.trayDropEnabled = true; });
    EXPECT_TRUE(model().settings().trayDropEnabled);
    EXPECT_EQ(changes, 1);
}

TEST_F(SettingsViewModelTest, SimpleActionsReportTheirOutcome) {
    // One scripted answer, so the second panel gets none and acts as a cancel that keeps the first
    // choice.
    platform.panelAnswers = {{"/data/out"}};
    model().chooseDefaultLocation();
    EXPECT_EQ(stored().defaultExtractLocationPath, "/data/out");
    EXPECT_FALSE(model().message());
    model().chooseDefaultLocation();  // cancelled
    EXPECT_EQ(stored().defaultExtractLocationPath, "/data/out");
    model().useCurrentFileLocation();
    // An empty path stands for the source file's own location.
    EXPECT_EQ(stored().defaultExtractLocationPath, "");
    EXPECT_EQ(model().message(), QStringLiteral(u"默认输出位置已改为源文件当前位置。"));

    model().setMultiThreadEngineEnabled(false);
    // The stored count is the machine's processor count.
    EXPECT_EQ(stored().compressionThreadCount, AppSettings::activeProcessorCount());
    EXPECT_EQ(model().message(), QStringLiteral(u"多线程压缩引擎已开启。"));

    // The flag is absent until the user first touches the tray switch, and is then written as
    // "true" into the defaults store.
    EXPECT_FALSE(defaults.data(SettingsViewModel::kTrayDropUserConfiguredKey));
    model().setTrayDropEnabled(false);
    EXPECT_EQ(defaults.data(SettingsViewModel::kTrayDropUserConfiguredKey), "true");
    EXPECT_EQ(model().message(), QStringLiteral(u"已关闭拖拽自动压缩/解压。"));

    EXPECT_FALSE(model().isContextMenuGuideAcknowledged());
    model().acknowledgeContextMenuGuide();
    EXPECT_TRUE(model().isContextMenuGuideAcknowledged());
}

TEST_F(SettingsViewModelTest, RefreshReadsStartAtLoginThePasswordBookAndTheDefaultHandler) {
    // One entry is added before the model exists and one after, so only refresh can show both.
    passwordBook.addManualPassword("one", "first", ArchivePasswordBookKind::extraction);
    model();
    passwordBook.addManualPassword("two", "second", ArchivePasswordBookKind::compression);
    loginItems.installed = true;
    // The third row, RAR, points to another handler, so refresh clears the stored default flag and
    // names that format.
    integration.status = rowsWith({kVelmora, kVelmora, "ark.desktop", kVelmora});

    model().refresh();
    // refresh turns the saved switch on because a login item is installed.
    EXPECT_TRUE(stored().launchAtLogin);
    EXPECT_EQ(model().passwordBookEntries().size(), 2);
    EXPECT_FALSE(stored().setAsDefaultExtractor);
    EXPECT_EQ(model().systemIntegrationMessage(),
              QStringLiteral(u"当前仍有格式未指向 velmora：RAR：ark.desktop。"));
    EXPECT_FALSE(model().message());

    integration.status = kAllVelmora;
    model().refresh();
    EXPECT_TRUE(stored().setAsDefaultExtractor);
    EXPECT_EQ(model().systemIntegrationMessage(), QStringLiteral(u"当前默认打开方式已指向 velmora。"));
    // Uninstalled (a run from the build folder after make uninstall): velmora is nobody's default.
    integration.installed = false;
    model().refresh();
    EXPECT_FALSE(stored().setAsDefaultExtractor);
    EXPECT_EQ(model().systemIntegrationMessage(),
              SystemIntegrationError(SystemIntegrationError::Kind::bundleIdentifierUnavailable).message());

    // Removes whichever entry the model lists first; one of the two remains.
    model().removePasswordBookEntry(model().passwordBookEntries().first());
    EXPECT_EQ(model().passwordBookEntries().size(), 1);
    EXPECT_EQ(model().message(), QStringLiteral(u"已删除一条密码本记录。"));
    model().clearPasswordBook();
    EXPECT_TRUE(passwordBook.entries().isEmpty());
    EXPECT_EQ(model().message(), QStringLiteral(u"已清空密码本。"));
}

// A book the system will not let go of is said to be kept, never shown cleared.
TEST_F(SettingsViewModelTest, ABookThatCannotBeRemovedIsNotShownCleared) {
    if (::geteuid() == 0) GTEST_SKIP() << "root removes any file";
    passwordBook.addManualPassword("pw", "Mail", ArchivePasswordBookKind::extraction);
    const QString folder = tree.path("defaults");
    // With read and execute only, nothing in the folder can be created or removed, so clearing the
    // book cannot be saved.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    model().clearPasswordBook();
    // Permissions are restored before the checks, so the temporary tree can still be removed if an
    // expectation fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(model().message(), QStringLiteral(u"保存失败：没有写入权限"));
    // The entry is still in the store, matching the message that the book was kept.
    EXPECT_EQ(passwordBook.entries().size(), 1);
}

// A switch whose save the full disk refuses says so and shows what is still stored.
TEST_F(SettingsViewModelTest, ASaveTheDiskRefusesSpringsBackAndSaysWhy) {
    // The folder has to exist before FullDisk can be set up on it.
    tree.makeFolder("defaults");
    FullDisk disk(tree.path("defaults"));
    // Saved while the disk still has room, giving a known stored value to fall back to.
    model().setArchivePasswordBookEnabled(false);
    ASSERT_FALSE(stored().archivePasswordBookEnabled);
    // Added straight to the store; refresh is needed for the model to list it.
    const ArchivePasswordBookEntry entry =
        *passwordBook.addManualPassword("pw", "Mail", ArchivePasswordBookKind::extraction).entry;
    model().refresh();

    disk.fill();
    // The refused save flips the switch back to the stored value and reports the disk's reason.
    model().setArchivePasswordBookEnabled(true);
    EXPECT_EQ(model().message(), QStringLiteral(u"保存失败：") + disk.reason());
    EXPECT_FALSE(model().settings().archivePasswordBookEnabled);
    model().setExtractToSeparateFolder(false);
    EXPECT_TRUE(model().settings().extractToSeparateFolder);
    // Removing an entry fails the same way and leaves both the store and the list at one entry.
    model().removePasswordBookEntry(entry);
    EXPECT_EQ(model().message(), QStringLiteral(u"保存失败：") + disk.reason());
    EXPECT_EQ(model().passwordBookEntries().size(), 1);
    // Once the disk has space again, the stored values are the ones from before it was filled, so
    // no refused change was saved late.
    disk.free();
    EXPECT_FALSE(stored().archivePasswordBookEnabled);
    EXPECT_TRUE(stored().extractToSeparateFolder);
    EXPECT_EQ(passwordBook.entries().size(), 1);

    // Only the flags' own files refuse (a folder stands where each goes): the settings could be saved.
    tree.makeFolder("defaults/" + SettingsViewModel::kTrayDropUserConfiguredKey + ".json");
    tree.makeFolder("defaults/" + SettingsViewModel::kContextMenuGuideAcknowledgedKey + ".json");
    model().setTrayDropEnabled(true);
    EXPECT_TRUE(model().message()->startsWith(QStringLiteral(u"保存失败：")));
    // The refused flag keeps the switch itself from being stored, even though the settings file
    // could have been written.
    EXPECT_FALSE(stored().trayDropEnabled);
    // This needs no flag and succeeds; the guide acknowledgement that follows fails, and its
    // message is the one checked.
    model().useCurrentFileLocation();
    model().acknowledgeContextMenuGuide();
    EXPECT_TRUE(model().message()->startsWith(QStringLiteral(u"保存失败：")));
}

}  // namespace
