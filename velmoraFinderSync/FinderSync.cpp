#include "FinderSync.h"

#include "platform/ToolText.h"
#include "platform/ArchiveKindTable.h"

#include <QDBusInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <vector>

extern char** environ;

namespace {

const QString kVelmoraDesktopID = QStringLiteral("com.velmora.pro.desktop");

// Every suffix velmora extracts, from the table of kinds, compound ones (tar.gz) included.
QStringList archiveSuffixes() {
    QStringList suffixes;
    for (const ArchiveKindTable::KindRow& row : ArchiveKindTable::kKinds) {
        for (const std::string_view suffix : row.suffixes) {
            if (!suffix.empty()) suffixes << QString::fromLatin1(suffix.data(), qsizetype(suffix.size()));
        }
    }
    return suffixes;
}

bool namesAnArchive(const QString& path) {
    static const QStringList suffixes = archiveSuffixes();
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName().toLower();
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const QString& suffix) { return name.endsWith(QLatin1Char('.') + suffix); });
}

QString scriptFolder(const QProcessEnvironment& environment, const QString& workingDirectory) {
    for (const QString& variable :
         {QStringLiteral("NAUTILUS_SCRIPT_CURRENT_URI"), QStringLiteral("CAJA_SCRIPT_CURRENT_URI")}) {
        const QUrl url(environment.value(variable));
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return workingDirectory;
}

// The desktop's opener ends at once when it hands the link on, or when it fails; the generic one waits
// for the program it started, which a velmora that becomes the running one keeps busy. Still running
// after this long, it has started velmora.
constexpr int kOpenerLimitMs = 10000;

// Whether xdg-open took the link: it ran and did not fail. One still serving a velmora it started is left
// running when the helper ends (the process object is never destroyed, which would kill it).
bool openedByTheDesktop(const QString& url) {
    auto* opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start(QStringLiteral("xdg-open"), {url});
    if (opener->waitForStarted() && !opener->waitForFinished(kOpenerLimitMs) &&
        opener->state() == QProcess::Running)
        return true;
    const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0 &&
                        opener->error() == QProcess::UnknownError;
    delete opener;
    return opened;
}

// Linux takes no single argument longer than 32 pages (MAX_ARG_STRLEN), its closing zero included.
constexpr qsizetype kLongestArgument = 32 * 4096 - 1;

// The environment velmora is started with: the script variables go, since they hold the selection a
// second time and the command line's room is shared with the environment.
std::vector<QByteArray> startEnvironment() {
    std::vector<QByteArray> variables;
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!entry.startsWith("NAUTILUS_SCRIPT_") && !entry.startsWith("CAJA_SCRIPT_")) variables.push_back(entry);
    }
    return variables;
}

std::vector<char*> pointers(std::vector<QByteArray>& strings) {
    std::vector<char*> list;
    for (QByteArray& string : strings) list.push_back(string.data());
    list.push_back(nullptr);
    return list;
}

// Starts the program with the arguments as bytes (a name that is not UTF-8 keeps its own) and leaves it
// running. The system's error number when it could not be started; 0 when it was.
int startDetached(const QString& program, const QList<QByteArray>& arguments) {
    std::vector<QByteArray> argv{QFile::encodeName(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<QByteArray> environment = startEnvironment();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: it outlives the file manager's script, as a program the desktop starts does.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv.front().constData(), nullptr, &attributes, pointers(argv).data(),
                                  pointers(environment).data());
    posix_spawnattr_destroy(&attributes);
    return error;
}

}  // namespace

QStringList FinderSync::currentSelection(const QStringList& pathArguments,
                                         const QProcessEnvironment& environment,
                                         const QString& workingDirectory) {
    QStringList paths = pathArguments;
    paths.removeAll(QString());
    for (const QString& variable : {QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"),
                                    QStringLiteral("CAJA_SCRIPT_SELECTED_FILE_PATHS")}) {
        if (!paths.isEmpty()) break;
        // One path a line, as Nautilus and Caja write their selection.
        paths = environment.value(variable).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    if (paths.isEmpty()) paths << scriptFolder(environment, workingDirectory);

    const QDir base(workingDirectory);
    for (QString& path : paths) {
        // A trailing "/" stays: after a link to a folder it names the folder, not the link.
        const bool folderNamed = path.endsWith(QLatin1Char('/'));
        path = QDir::cleanPath(base.absoluteFilePath(path));
        if (folderNamed && path != QLatin1String("/")) path += QLatin1Char('/');
    }
    return paths;
}

bool FinderSync::namesOnlyArchives(const QStringList& paths) {
    return std::all_of(paths.begin(), paths.end(), namesAnArchive);
}

QString FinderSync::actionUrl(const QString& action, const QStringList& paths) {
    QString url = QStringLiteral("velmora://") + action;
    QChar separator = QLatin1Char('?');
    for (const QString& path : paths) {
        url += separator + QStringLiteral("path=") + QString::fromLatin1(ToolText::encodedName(path).toPercentEncoding());
        separator = QLatin1Char('&');
    }
    return url;
}

std::optional<QString> FinderSync::refusal(const QString& action, const QStringList& paths) {
    if (paths.isEmpty()) return QStringLiteral(u"没有选中任何文件。");
    if (action != QLatin1String("extract")) return std::nullopt;
    for (const QString& path : paths) {
        if (!namesAnArchive(path)) {
            return QStringLiteral(u"“") + QFileInfo(QDir::cleanPath(path)).fileName() +
                   QStringLiteral(u"”不是 velmora 能解压的压缩包。");
        }
    }
    return std::nullopt;
}

std::optional<QString> FinderSync::linkHandler() {
    constexpr int kQueryLimitMs = 10000;
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/velmora")});
    if (!query.waitForFinished(kQueryLimitMs) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        return std::nullopt;
    }
    const QString handler = QString::fromUtf8(query.readAllStandardOutput().trimmed());
    return handler.isEmpty() ? std::nullopt : std::optional(handler);
}

std::optional<QString> FinderSync::openVelmora(const QString& action, const QStringList& paths,
                                               const QString& besideVelmora) {
    if (std::optional<QString> refused = refusal(action, paths)) return refused;
    const QString url = actionUrl(action, paths);
    QList<QByteArray> arguments{url.toLatin1()};
    if (url.size() <= kLongestArgument) {
        if (linkHandler() == kVelmoraDesktopID && openedByTheDesktop(url)) return std::nullopt;
    } else {
        // A link this long cannot be an argument: the paths go one to an argument, and velmora hands
        // them to the running one as it does a link.
        arguments = {"--service-" + action.toLatin1(), "--"};
        for (const QString& path : paths) arguments.append(ToolText::encodedName(path));
    }
    const int error = startDetached(besideVelmora, arguments);
    if (error == 0) return std::nullopt;
    if (error == E2BIG) {
        return QStringLiteral(u"选中的 %1 个项目太多，系统无法一次交给 velmora，请分几次选择。").arg(paths.size());
    }
    return QStringLiteral(u"无法启动 velmora：") + besideVelmora;
}

void FinderSync::tell(const QString& text) {
    QTextStream(stderr) << text << '\n';
    QDBusInterface notifications(QStringLiteral("org.freedesktop.Notifications"),
                                 QStringLiteral("/org/freedesktop/Notifications"),
                                 QStringLiteral("org.freedesktop.Notifications"));
    if (!notifications.isValid()) return;
    notifications.call(QStringLiteral("Notify"), QStringLiteral("velmora"), 0u, QStringLiteral("velmoraIcon"),
                       QStringLiteral("velmora"), text, QStringList(), QVariantMap(), -1);
}
