// Cost of collecting a tool's output through ProcessRunner, against the same program writing to
// /dev/null, and the cost of a run that prints nothing (/bin/true) as the machine runs more processes:
// what the runner does per run must not grow with them. Prints the medians and their ratios.

#include "BenchSupport.h"
#include "core/engine/run/ProcessRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 kOutputBytes = 30 * 1024 * 1024;
constexpr int kRounds = 9;
const char* const kCat = "/bin/cat";
const char* const kTrue = "/bin/true";
constexpr int kQuickRounds = 201;
constexpr int kExtraProcesses[] = {0, 2000};

using BenchSupport::Clock;
using BenchSupport::median;
using BenchSupport::millisecondsSince;

QString writeTextFile(const QString& folder) {
    const QString path = folder + QStringLiteral("/output.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray line = QByteArrayLiteral("  42% 1234 + velmora/文档/报告 2026.txt\n");
    for (qint64 written = 0; written < kOutputBytes; written += line.size()) file.write(line);
    return path;
}

double throughRunner(const QString& input) {
    const auto start = Clock::now();
    const ProcessResult result =
        ProcessRunner::run({.program = QString::fromLatin1(kCat), .arguments = {input}}, {});
    const double elapsed = millisecondsSince(start);
    if (result.output.isEmpty()) std::fprintf(stderr, "runner collected nothing\n");
    return elapsed;
}

// The part of the runner's time that goes into turning the bytes into text, which callers need.
double decodeOnly(const QString& input) {
    QFile file(input);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const auto start = Clock::now();
    const QString text = QString::fromUtf8(bytes);
    const double elapsed = millisecondsSince(start);
    if (text.isEmpty()) std::fprintf(stderr, "nothing decoded\n");
    return elapsed;
}

// Processes that only sleep, as a busy desktop has them, started by a keeper of their own so that
// none is a child of this process; they die with the keeper, and the keeper with the benchmark.
pid_t startSleepers(int count) {
    int started[2];
    if (::pipe(started) != 0) return -1;
    const pid_t keeper = ::fork();
    if (keeper != 0) {
        ::close(started[1]);
        char done = 0;
        [[maybe_unused]] const ssize_t read = ::read(started[0], &done, 1);
        ::close(started[0]);
        return keeper;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int i = 0; i < count; ++i) {
        if (::fork() == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;) ::pause();
        }
    }
    [[maybe_unused]] const ssize_t written = ::write(started[1], "", 1);
    for (;;) ::pause();
}

void stopSleepers(pid_t keeper) {
    ::kill(keeper, SIGKILL);
    ::waitpid(keeper, nullptr, 0);
}

double quickRunThroughRunner() {
    const auto start = Clock::now();
    ProcessRunner::run({.program = QString::fromLatin1(kTrue)}, {});
    return millisecondsSince(start);
}

void compareQuickRuns() {
    for (const int extra : kExtraProcesses) {
        const pid_t sleepers = startSleepers(extra);
        std::vector<double> direct;
        std::vector<double> runner;
        for (int round = 0; round < kQuickRounds; ++round) {
            direct.push_back(BenchSupport::timeDirectRun(QString::fromLatin1(kTrue), {}));
            runner.push_back(quickRunThroughRunner());
        }
        stopSleepers(sleepers);
        std::printf("/bin/true with %d more processes, median of %d runs\n", extra, kQuickRounds);
        std::printf("  run directly             %8.2f ms\n", median(direct));
        std::printf("  via ProcessRunner        %8.2f ms (ratio %.2f)\n", median(runner),
                    median(runner) / median(direct));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    BenchSupport::useToolEnvironment();
    QTemporaryDir folder;
    const QString input = writeTextFile(folder.path());

    std::vector<double> direct;
    std::vector<double> runner;
    std::vector<double> decode;
    for (int round = 0; round < kRounds; ++round) {
        direct.push_back(BenchSupport::timeDirectRun(QString::fromLatin1(kCat), {input}));
        runner.push_back(throughRunner(input));
        decode.push_back(decodeOnly(input));
    }
    const double directMs = median(direct);
    const double runnerMs = median(runner);
    std::printf("30 MiB of output, median of %d runs\n", kRounds);
    std::printf("  cat > /dev/null          %8.1f ms\n", directMs);
    std::printf("  cat via ProcessRunner    %8.1f ms (collected and decoded)\n", runnerMs);
    std::printf("  of which UTF-8 decoding  %8.1f ms\n", median(decode));
    std::printf("  ratio runner / direct    %8.2f\n", runnerMs / directMs);
    compareQuickRuns();
    return 0;
}
