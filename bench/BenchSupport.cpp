/*
 * Supports the benchmarks: timing and medians, finding 7-Zip, starting a tool directly, checking
 * its exit and sampling its peak memory, and writing fixtures without any tool (a stored ZIP64
 * archive, a ustar TAR of empty files, a store of finished tasks). Spawned tools inherit this
 * process's environment through environ, so useToolEnvironment has to run before timeDirectRun or
 * peakKiBOfDirectRun for a tool to see velmora's locale and time zone. Any failure to start, a
 * failed exit, or a store that cannot be written ends the process with a message on standard
 * error.
 */
#include "BenchSupport.h"

#include "core/base/JsonFields.h"
#include "core/engine/programs/ArchivePrograms.h"
#include "core/state/ArchiveTask.h"
#include "platform/DefaultsStore.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BenchSupport {

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    // The vector is taken by value, so sorting leaves the caller's order alone. With an even count
    // the upper of the two middle values is returned: four values give the third smallest.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString requiredSevenZip() {
    const std::optional<QString> sevenZip = ArchivePrograms::installed().sevenZip();
    if (!sevenZip) {
        std::fprintf(stderr, "no 7-Zip program found\n");
        std::exit(1);
    }
    return *sevenZip;
}

void useToolEnvironment() {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("TZ", ":/etc/localtime", 0);
}

namespace {

// Starts program with standard input and output on /dev/null; ends the benchmark when it cannot.
pid_t spawnDirect(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    // argv points into these byte arrays, so strings must stay unchanged and alive until
    // posix_spawn has returned.
    std::vector<QByteArray> strings{QFile::encodeName(program)};
    for (const QString& argument : arguments) strings.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingFolder);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Only when a folder is given; otherwise the child starts in this process's current folder.
    // folder holds the bytes the action points to, so it outlives the call.
    if (!workingFolder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path. Standard error is not
    // redirected, so a tool's own messages still reach the terminal.
    const int error = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "%s could not start\n", argv.front());
        std::exit(1);
    }
    return pid;
}

void requireSuccess(int status, const QString& program, const QStringList& arguments) {
    // A wait status of 0 means a normal exit with code 0; any other exit code or a signal ends the
    // benchmark.
    if (status == 0) return;
    std::fprintf(stderr, "%s %s failed (wait status %d)\n", qPrintable(program),
                 qPrintable(arguments.join(QLatin1Char(' '))), status);
    std::exit(1);
}

// The VmHWM line of /proc/<pid>/status, in KiB; -1 once the process has no memory left to show.
qint64 peakResidentKiB(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // readLine gives an empty array at the end of the file. For "VmHWM:   12345 kB", mid(6) and
    // trimmed leave "12345 kB", and the first word is 12345.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

}  // namespace

double timeDirectRun(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    const auto start = Clock::now();
    const pid_t pid = spawnDirect(program, arguments, workingFolder);
    int status = -1;
    waitpid(pid, &status, 0);
    const double elapsed = millisecondsSince(start);
    requireSuccess(status, program, arguments);
    return elapsed;
}

qint64 peakKiBOfDirectRun(const QString& program, const QStringList& arguments) {
    const pid_t pid = spawnDirect(program, arguments, {});
    qint64 peakKiB = -1;
    int status = -1;
    // WNOHANG returns 0 while the child still runs. VmHWM is already a high-water mark, so keeping
    // the maximum holds the last good reading when a read after exit gives -1.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        peakKiB = std::max(peakKiB, peakResidentKiB(pid));
        ::usleep(2000);
    }
    requireSuccess(status, program, arguments);
    return peakKiB;
}

namespace {

void append16(QByteArray& bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void append32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void append64(QByteArray& bytes, quint64 value) {
    char raw[8];
    qToLittleEndian(value, raw);
    bytes.append(raw, 8);
}

// The ZIP64 end record and its locator, then the classic end record with the count marker 0xFFFF.
QByteArray endRecords(quint64 entries, quint64 directoryOffset, quint64 directorySize) {
    // The ZIP64 end record: 44 is its length after the signature and this size field, 45 is the
    // version made by and needed, and both disk numbers are 0.
    QByteArray end;
    append32(end, 0x06064b50);
    append64(end, 44);
    append16(end, 45);
    append16(end, 45);
    append32(end, 0);
    append32(end, 0);
    append64(end, entries);
    append64(end, entries);
    append64(end, directorySize);
    append64(end, directoryOffset);

    // The locator points at the ZIP64 end record, which directly follows the central directory,
    // and gives one disk in all.
    append32(end, 0x07064b50);
    append32(end, 0);
    append64(end, directoryOffset + directorySize);
    append32(end, 1);

    append32(end, 0x06054b50);
    // Entry counts of 0xFFFF send a reader on to the ZIP64 record. The size and offset are cut to
    // 32 bits here, while the ZIP64 record carries them in full.
    for (quint16 value : {quint16(0), quint16(0), quint16(0xFFFF), quint16(0xFFFF)}) append16(end, value);
    append32(end, quint32(directorySize));
    append32(end, quint32(directoryOffset));
    append16(end, 0);
    return end;
}

}  // namespace

StoredZip writeStoredZip(const QString& path, const QList<QByteArray>& names) {
    const quint16 time = (10 << 11) | (30 << 5);
    const quint16 date = (44 << 9) | (6 << 5) | 15;
    const QByteArray data("velmora\n");
    const quint32 crc = 0x6004B072;  // CRC-32 of data
    QByteArray local;
    QByteArray directory;
    for (const QByteArray& name : names) {
        // Taken before this entry's header is appended, so it is the offset of the local header
        // that its directory entry points back to.
        const quint32 offset = quint32(local.size());
        append32(local, 0x04034b50);
        // Version 20 needed, flag 0x0800 for UTF-8 names, and method 0 (stored), so the compressed
        // and the uncompressed size are both the size of data.
        for (quint16 value : {quint16(20), quint16(0x0800), quint16(0), time, date}) append16(local, value);
        for (quint32 value : {crc, quint32(data.size()), quint32(data.size())}) append32(local, value);
        append16(local, quint16(name.size()));
        append16(local, 0);
        local += name + data;

        append32(directory, 0x02014b50);
        // The version made by has 3 (Unix) in its upper byte, so a reader takes the upper half of
        // the external attributes below as a file mode.
        for (quint16 value : {quint16(0x031E), quint16(20), quint16(0x0800), quint16(0), time, date}) {
            append16(directory, value);
        }
        for (quint32 value : {crc, quint32(data.size()), quint32(data.size())}) append32(directory, value);
        for (quint16 value : {quint16(name.size()), quint16(0), quint16(0), quint16(0), quint16(0)}) {
            append16(directory, value);
        }
        // The mode of a regular file with permissions 644, in the upper 16 bits.
        append32(directory, 0100644u << 16);
        append32(directory, offset);
        directory += name;
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The central directory starts right after the last local entry, so local.size() is its
    // offset.
    file.write(local + directory +
               endRecords(quint64(names.size()), quint64(local.size()), quint64(directory.size())));
    // The directory's bytes are returned as well, so a caller can time the directory walk without
    // reading the file.
    return {path, directory};
}

namespace {

// One ustar header block of an empty file: name, mode, owner, size, time, checksum, type, magic.
QByteArray tarHeader(const QByteArray& name) {
    // Each name must fit the 100-byte name field; a longer one would overwrite the mode and the
    // fields after it.
    QByteArray header(512, '\0');
    header.replace(0, name.size(), name);
    header.replace(100, 7, "0000644");
    header.replace(108, 7, "0001750");
    header.replace(116, 7, "0001750");
    header.replace(124, 11, "00000000000");
    header.replace(136, 11, "14700000000");
    header[156] = '0';
    header.replace(257, 6, QByteArray("ustar", 6));  // with its NUL
    header.replace(263, 2, "00");
    // The checksum is summed with its own field set to spaces, then written as six octal digits, a
    // NUL and a space.
    header.replace(148, 8, "        ");
    unsigned sum = 0;
    for (const char byte : header) sum += static_cast<unsigned char>(byte);
    header.replace(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    return header;
}

}  // namespace

void writeTar(const QString& path, const QList<QByteArray>& names) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (const QByteArray& name : names) file.write(tarHeader(name));
    // Two zero blocks of 512 bytes mark the end of the archive.
    file.write(QByteArray(1024, '\0'));
}

ArchiveTask extractionTask(const QString& name, ArchiveActivityStatus status, double progress) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {.id = QUuid::createUuid(),
            .name = name,
            .path = QStringLiteral("/home/user/文档/") + name,
            .kind = ArchiveActivityKind::extract,
            .status = status,
            .progress = progress,
            .sizeDescription = QStringLiteral("12.5 MB"),
            .targetPath = QStringLiteral("/home/user/下载"),
            .createdAt = now,
            .updatedAt = now,
            .message = QStringLiteral(u"解压完成"),
            .metadata = std::nullopt};
}

void storeFinishedTasks(const QString& defaultsFolder, int count) {
    QList<ArchiveTask> tasks;
    tasks.reserve(count);
    for (int i = 0; i < count; ++i) {
        // One task in ten fails, at indices 3, 13, 23 and so on, with progress 0; all the others
        // are complete with progress 1.
        const bool failed = i % 10 == 3;
        tasks << extractionTask(QStringLiteral("archive %1.zip").arg(i),
                                failed ? ArchiveActivityStatus::failed : ArchiveActivityStatus::completed,
                                failed ? 0.0 : 1.0);
    }
    // The tasks go in as one compact JSON array under the workbench's key; if the store cannot be
    // written, the benchmark ends.
    if (!DefaultsStore(defaultsFolder)
             .setData(
                 QStringLiteral("workbenchTasks"),
                 JsonFields::encodeArray(
                     tasks, [](const ArchiveTask& task) { return task.toJson(); }, QJsonDocument::Compact))) {
        std::fprintf(stderr, "cannot store the tasks in %s\n", qPrintable(defaultsFolder));
        std::exit(1);
    }
}

}  // namespace BenchSupport
