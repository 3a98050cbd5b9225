#include "support/FakeTool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FakeTool::FakeTool(const QString& folder, const QString& name, const QString& body, Input input)
    : m_path(folder + QLatin1Char('/') + name) {
    QDir().mkpath(folder);
    QFile file(m_path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString script = QStringLiteral(
        "#!/bin/sh\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.argv\"; done\n"
        "printf '\\n' >> \"$0.argv\"\n"
        "pwd >> \"$0.cwd\"\n");
    if (input == Input::recorded) script += QStringLiteral("{ cat; printf '\\036'; } >> \"$0.stdin\"\n");
    script += body + QLatin1Char('\n');
    file.write(script.toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QList<QStringList> FakeTool::recordedRuns() const {
    QFile file(m_path + QStringLiteral(".argv"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QStringList> runs;
    QStringList current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            if (!current.isEmpty()) runs << current;
            current.clear();
        } else {
            current << line;
        }
    }
    return runs;
}

QStringList FakeTool::recordedWorkingFolders() const {
    QFile file(m_path + QStringLiteral(".cwd"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList FakeTool::recordedInputs() const {
    QFile file(m_path + QStringLiteral(".stdin"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList inputs = QString::fromUtf8(file.readAll()).split(QChar(0x1e));
    inputs.removeLast();  // after the last separator
    return inputs;
}

namespace {

// The first run as `command …` claims the hold (mkdir is atomic), says its pid in a file that appears
// whole, then waits on the FIFO until the test writes to it.
QString heldBody(const QString& command, const QString& installed) {
    return QStringLiteral(
               "if [ \"$1\" = '%1' ] && mkdir \"$0.held\" 2>/dev/null; then\n"
               "    echo $$ > \"$0.held/pid.new\" && mv \"$0.held/pid.new\" \"$0.held/pid\"\n"
               "    read line < \"$0.go\"\n"
               "fi\n"
               "exec '%2' \"$@\"")
        .arg(command, installed);
}

}  // namespace

HeldRun::HeldRun(const QString& folder, const QString& name, const QString& command, const QString& installed)
    : m_tool(folder, name, heldBody(command, installed), FakeTool::Input::left) {
    ::mkfifo(QFile::encodeName(path() + QStringLiteral(".go")).constData(), 0600);
}

HeldRun::~HeldRun() {
    if (m_released) return;
    // Only a run that waits has the FIFO open; without one, there is nobody to let go.
    const int go =
        ::open(QFile::encodeName(path() + QStringLiteral(".go")).constData(), O_WRONLY | O_NONBLOCK);
    if (go < 0) return;
    (void)!::write(go, "\n", 1);
    ::close(go);
}

pid_t HeldRun::waitUntilHeld(int timeoutMs) const {
    QFile pid(path() + QStringLiteral(".held/pid"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!pid.open(QIODevice::ReadOnly)) {
        if (deadline.hasExpired()) return 0;
        QCoreApplication::processEvents();
    }
    return pid.readAll().trimmed().toInt();
}

void HeldRun::release() {
    QFile go(path() + QStringLiteral(".go"));
    // Opening waits for the run to open its end, which it does next if it has not yet.
    if (go.open(QIODevice::WriteOnly)) go.write("\n");
    m_released = true;
}
