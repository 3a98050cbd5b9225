#include "core/engine/run/ProcessGroupProgress.h"

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>

namespace ProcessGroupProgress {

namespace {

// A small /proc file whole, read with one descriptor; empty when the process is gone.
QByteArray procFile(const QByteArray& path) {
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) return {};
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return text;
        text.append(buffer, count);
    }
}

QByteArray processFolder(pid_t pid) { return "/proc/" + QByteArray::number(pid); }

// The process group a /proc/<pid>/stat names: pid (comm) state ppid pgrp …, where the name may hold
// spaces and parentheses.
pid_t groupOf(pid_t pid) {
    const QByteArray stat = procFile(processFolder(pid) + "/stat");
    const QList<QByteArray> after = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return after.size() < 3 ? -1 : pid_t(after[2].toLongLong());
}

// The value after `label` in /proc/<pid>/io.
qint64 ioNumber(const QByteArray& io, QByteArrayView label) {
    const qsizetype at = io.indexOf(label);
    if (at < 0) return 0;
    const qsizetype start = at + label.size();
    return io.mid(start, io.indexOf('\n', start) - start).toLongLong();
}

qint64 progressOf(pid_t pid) {
    const QByteArray folder = processFolder(pid);
    const QByteArray io = procFile(folder + "/io");
    // Its time on a CPU and its time waiting for one, in ns.
    const QList<QByteArray> times = procFile(folder + "/schedstat").simplified().split(' ');
    const qint64 scheduled = times.size() < 2 ? 0 : times[0].toLongLong() + times[1].toLongLong();
    return ioNumber(io, "rchar: ") + ioNumber(io, "wchar: ") + scheduled;
}

// The children of every thread of the process; a child started by any thread is listed by that thread.
void appendChildren(pid_t pid, std::vector<pid_t>& found) {
    const QByteArray tasks = processFolder(pid) + "/task";
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(tasks.constData()), &::closedir);
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const QByteArray children = procFile(tasks + '/' + entry->d_name + "/children");
        for (const QByteArray& child : children.split(' ')) {
            if (const pid_t id = pid_t(child.toLongLong()); id > 0) found.push_back(id);
        }
    }
}

}  // namespace

qint64 of(pid_t leader) {
    qint64 progress = 0;
    std::vector<pid_t> pending{leader};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        if (pid != leader && groupOf(pid) != leader) continue;
        progress += progressOf(pid);
        appendChildren(pid, pending);
    }
    return progress;
}

}  // namespace ProcessGroupProgress
