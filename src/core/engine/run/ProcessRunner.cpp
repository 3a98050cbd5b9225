#include "core/engine/run/ProcessRunner.h"

#include "core/base/CancellationError.h"
#include "core/engine/run/PasswordTerminal.h"
#include "core/engine/run/ProcessGroupProgress.h"
#include "core/engine/run/ProcessRunnerError.h"
#include "core/engine/run/ToolOutputStream.h"
#include "platform/FileDescriptor.h"
#include "platform/SystemErrorText.h"
#include "platform/ToolText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ProcessRunner {

namespace {

using Clock = std::chrono::steady_clock;

LaunchObserver gLaunchObserver;

// How long a terminated tool gets to exit on SIGTERM before its group is killed.
constexpr auto kTerminationGrace = std::chrono::milliseconds(1500);
// A launch out of descriptors tries again after the first wait, then twice as long each time up to
// the last.
constexpr auto kFirstDescriptorWait = std::chrono::milliseconds(10);
constexpr auto kLastDescriptorWait = std::chrono::milliseconds(1280);
// Without a pidfd the loop wakes this often to ask whether the child has exited.
constexpr int kExitCheckIntervalMs = 50;
// How often a password terminal looks whether the tool waits for its answer.
constexpr int kPromptCheckIntervalMs = 5;
// Large pipes (and reads, ToolOutputStream) keep a chatty tool from switching to us every 64 KiB.
constexpr int kPipeCapacity = 1024 * 1024;

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

void setNonBlocking(int fd, bool nonBlocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// A launch that found the process out of descriptors (EMFILE, ENFILE); run() waits and tries again.
struct OutOfDescriptors {};

[[noreturn]] void throwLaunchFailed(int error, const QString& reason) {
    if (error == EMFILE || error == ENFILE) throw OutOfDescriptors();
    throw ProcessRunnerError::launchFailed(reason);
}

[[noreturn]] void throwLaunchFailed(int error) {
    throwLaunchFailed(error, SystemErrorText::reason(error, SystemErrorText::Access::run));
}

void makePipe(Pipe& pipe) {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) throwLaunchFailed(errno);
    pipe.read.reset(fds[0]);
    pipe.write.reset(fds[1]);
    setNonBlocking(fds[0], true);
    ::fcntl(fds[0], F_SETPIPE_SZ, kPipeCapacity);  // best effort: the system may cap it
}

// The parent's environment with LC_ALL=C.UTF-8, so tools print English messages and UTF-8 names.
// Without TZ, glibc checks /etc/localtime again for every time it converts: a 7-Zip listing of a
// large archive spends most of its time there. Naming the same file once keeps the same local time.
std::vector<QByteArray> childEnvironment() {
    std::vector<QByteArray> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, "LC_ALL=", 7) != 0) environment.emplace_back(*entry);
    }
    environment.emplace_back("LC_ALL=C.UTF-8");
    if (!std::getenv("TZ")) environment.emplace_back("TZ=:/etc/localtime");
    return environment;
}

std::vector<char*> pointers(std::vector<QByteArray>& strings) {
    std::vector<char*> result;
    for (QByteArray& string : strings) result.push_back(string.data());
    result.push_back(nullptr);
    return result;
}

// A pipe already holding the line and a line break, its writing end closed: the child reads them, then
// end of file. The line is written before the child starts, so it must fit the pipe at once.
void makeInputPipe(Pipe& pipe, const QString& line) {
    makePipe(pipe);
    setNonBlocking(pipe.read.get(), false);
    setNonBlocking(pipe.write.get(), true);
    const QByteArray bytes = line.toUtf8() + '\n';
    if (::write(pipe.write.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) {
        throw ProcessRunnerError::launchFailed(
            SystemErrorText::reason(EMSGSIZE, SystemErrorText::Access::run));
    }
    pipe.write.reset();
}

bool hasExited(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// The child's wait status.
int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

ProcessResult resultOf(int waitStatus) {
    ProcessResult result;
    result.signal = WIFEXITED(waitStatus) ? 0 : WTERMSIG(waitStatus);
    result.status = result.signal ? 128 + result.signal : WEXITSTATUS(waitStatus);
    return result;
}

// Everything the child needs, prepared before the clone: until its exec the child may only make
// async-signal-safe calls, so it allocates nothing and takes no lock.
struct ChildSetup {
    const char* program;
    char* const* argv;
    char* const* environment;
    const char* directory;  // nullptr: stay where velmora is
    int input;              // -1: the terminal, or /dev/null without one
    const char* terminal;   // a PasswordTerminal's path, or nullptr
    int output;
    int error;
    pid_t parent;
    int failureReport;  // close-on-exec: a successful exec closes it unwritten
    bool privateFiles;
};

// Signals whose handling the child must not inherit from velmora.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGCHLD,
                                   SIGUSR1, SIGUSR2, SIGALRM, SIGTTIN, SIGTTOU};

// Why the child could not start the program, sent back through the report pipe.
struct ChildFailure {
    int errorNumber = 0;
    bool atExec = false;  // the exec itself failed, not the setting up before it
};

[[noreturn]] void failChild(int reportFd, bool atExec = false) {
    const ChildFailure failure{errno, atExec};
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &failure, sizeof failure);
    ::_exit(127);
}

[[noreturn]] void execChild(const ChildSetup& setup) {
    // The tool dies with velmora, however velmora ends, instead of writing on as an orphan. The
    // signal comes when the thread that cloned it ends; that thread waits in run() until the tool is
    // reaped, so it outlives the tool. A parent that died before this line is caught by getppid().
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != setup.parent) ::_exit(127);
    // Its own session: no controlling terminal to prompt on but a password terminal, and one process
    // group to signal.
    if (::setsid() < 0) failChild(setup.failureReport);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (const int signal : kDefaultSignals) ::sigaction(signal, &defaultAction, nullptr);
    // A terminal opened by a session leader without O_NOCTTY becomes its controlling terminal, which
    // zip and unzip read passwords from.
    const int input = setup.input >= 0 ? setup.input
                      : setup.terminal ? ::open(setup.terminal, O_RDWR | O_CLOEXEC)
                                       : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || (setup.terminal && ::ioctl(input, TIOCSCTTY, 0) < 0) ||
        ::dup2(input, STDIN_FILENO) < 0 || ::dup2(setup.output, STDOUT_FILENO) < 0 ||
        ::dup2(setup.error, STDERR_FILENO) < 0) {
        failChild(setup.failureReport);
    }
    if (setup.directory && ::chdir(setup.directory) != 0) failChild(setup.failureReport);
    // The child has a file-system context of its own (no CLONE_FS): velmora's umask stays.
    if (setup.privateFiles) ::umask(077);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(setup.program, setup.argv, setup.environment);
    failChild(setup.failureReport, true);
}

// Why the child could not start the program, read from the report pipe: nothing when the exec closed it.
std::optional<ChildFailure> childFailure(int reportFd) {
    ChildFailure failure;
    ssize_t count = 0;
    do {
        count = ::read(reportFd, &failure, sizeof failure);
    } while (count < 0 && errno == EINTR);
    if (count == static_cast<ssize_t>(sizeof failure)) return failure;
    return std::nullopt;
}

// The interpreter a script names on its "#!" line.
std::optional<QString> interpreterOf(const QString& program) {
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = file.readLine(PATH_MAX + 2).trimmed();
    if (!line.startsWith("#!")) return std::nullopt;
    const QByteArray interpreter = line.mid(2).simplified().split(' ').value(0);
    if (interpreter.isEmpty()) return std::nullopt;
    return ToolText::decode(interpreter);
}

// The reason a program could not be started. An exec that finds no file although the program is
// there lacks the interpreter its script names, which is what the user has to install.
QString launchFailure(const QString& program, const ChildFailure& failure) {
    if (failure.atExec && failure.errorNumber == ENOENT && QFileInfo::exists(program)) {
        if (const std::optional<QString> interpreter = interpreterOf(program))
            return QStringLiteral(u"找不到解释器“") + *interpreter + QStringLiteral(u"”");
    }
    return SystemErrorText::reason(failure.errorNumber, SystemErrorText::Access::run);
}

int startChild(void* setup) { execChild(*static_cast<const ChildSetup*>(setup)); }

// The child is cloned the way posix_spawn does it, sharing velmora's memory until its exec while this
// thread waits, rather than forked: a fork copies the page tables of the whole process and makes each
// page velmora writes afterwards fault, which made a primary serving a burst of outside runs spend half
// its time on those faults. Not posix_spawn itself, which has no way to ask for the parent-death
// signal. execChild changes no memory but this stack's and the thread's errno.
pid_t cloneChild(const ChildSetup& setup) {
    constexpr std::size_t kStackBytes = 64 * 1024;
    std::vector<char> stack(kStackBytes);
    return ::clone(startChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD,
                   const_cast<ChildSetup*>(&setup));
}

pid_t spawn(const QString& executable, const QStringList& arguments, const std::optional<QString>& directory,
            const Pipe* input, const PasswordTerminal* terminal, const Pipe& output, const Pipe& error,
            bool privateFiles) {
    std::vector<QByteArray> argv{ToolText::encodedName(executable)};
    for (const QString& argument : arguments) argv.push_back(ToolText::encodedName(argument));
    if (gLaunchObserver) gLaunchObserver(QList<QByteArray>(argv.begin(), argv.end()));
    std::vector<QByteArray> environment = childEnvironment();
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> environmentPointers = pointers(environment);
    const QByteArray nativeDirectory = directory ? ToolText::encodedName(*directory) : QByteArray();
    Pipe report;
    makePipe(report);
    setNonBlocking(report.read.get(), false);
    const ChildSetup setup{argv.front().constData(),
                           argvPointers.data(),
                           environmentPointers.data(),
                           directory ? nativeDirectory.constData() : nullptr,
                           input ? input->read.get() : -1,
                           terminal ? terminal->childPath().constData() : nullptr,
                           output.write.get(),
                           error.write.get(),
                           ::getpid(),
                           report.write.get(),
                           privateFiles};

    // No handler of velmora's may run in the child before it has reset them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = cloneChild(setup);
    const int cloneError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    report.write.reset();
    const std::optional<ChildFailure> failure =
        pid < 0 ? ChildFailure{cloneError, false} : childFailure(report.read.get());
    if (failure) {
        if (pid > 0) reap(pid);
        throwLaunchFailed(failure->errorNumber, launchFailure(executable, *failure));
    }
    return pid;
}

// SIGTERM to the whole group (tar's gzip, a shell's children), SIGKILL after a grace period, then
// reap. The unreaped child keeps its pid, so the group id cannot be reused while we signal it.
void terminateAndReap(pid_t pid) {
    ::kill(-pid, SIGTERM);
    const auto deadline = Clock::now() + kTerminationGrace;
    while (!hasExited(pid) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(-pid, SIGKILL);
    reap(pid);
}

std::optional<double> gSilenceLimitForTesting;

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// How standardInputLine reaches the child: a pipe that holds it, or a password terminal that types it.
struct ChildInput {
    explicit ChildInput(const Request& request)
        : throughPipe(request.standardInputLine && request.inputChannel == InputChannel::pipe) {
        if (throughPipe) makeInputPipe(pipe, *request.standardInputLine);
        if (!request.standardInputLine || throughPipe) return;
        terminal = PasswordTerminal::open(*request.standardInputLine);
        if (!terminal) throwLaunchFailed(errno);
    }

    const bool throughPipe;
    Pipe pipe;
    std::unique_ptr<PasswordTerminal> terminal;
};

// The child's standard output and standard error as the run reads them. A handler that reads standard
// output alone (HandlerReads::standardOutput) is given nothing of standard error.
class Outputs {
public:
    explicit Outputs(const Request& request)
        : m_outputOnly(request.handlerReads == HandlerReads::standardOutput && request.outputHandler),
          m_handler(request.outputHandler) {
        makePipe(m_output);
        makePipe(m_error);
        m_streams[0].fd = &m_output.read;
        m_streams[1].fd = &m_error.read;
        m_streams[0].handedOver = m_outputOnly;
    }
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    const Pipe& output() const { return m_output; }
    const Pipe& error() const { return m_error; }
    // The child holds the writing ends now.
    void closeChildEnds() {
        m_output.write.reset();
        m_error.write.reset();
    }
    void addTo(std::vector<pollfd>& fds) const {
        for (const OutputStream& stream : m_streams) {
            if (stream.fd->isOpen()) fds.push_back({stream.fd->get(), POLLIN, 0});
        }
    }
    // Reads what either open stream holds now; whether anything arrived.
    bool read() {
        const qint64 before = received();
        for (OutputStream& stream : m_streams) {
            if (stream.fd->isOpen()) readAvailable(stream, handlerOf(stream));
        }
        return received() != before;
    }
    void finishInto(ProcessResult& result) {
        for (OutputStream& stream : m_streams) finish(stream, handlerOf(stream));
        result.output = std::move(m_streams[0].text);
        result.error = std::move(m_streams[1].text);
        result.outputBytes = std::move(m_streams[0].bytes);
    }

private:
    const OutputHandler& handlerOf(const OutputStream& stream) const {
        static const OutputHandler none;
        return m_outputOnly && !stream.handedOver ? none : m_handler;
    }
    qint64 received() const { return m_streams[0].received + m_streams[1].received; }

    Pipe m_output;
    Pipe m_error;
    OutputStream m_streams[2];
    const bool m_outputOnly;
    const OutputHandler& m_handler;
};

// The one time rule: a deadline that each output pushes back, and, once passed, any progress of the
// tool's process group.
class SilenceWatch {
public:
    explicit SilenceWatch(pid_t pid)
        : m_pid(pid),
          m_limit(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(gSilenceLimitForTesting.value_or(kSilenceLimit)))),
          m_deadline(Clock::now() + m_limit),
          m_progressAtDeadline(ProcessGroupProgress::of(pid)) {}

    void heard() { m_deadline = Clock::now() + m_limit; }
    int remainingMs() const {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        return static_cast<int>(std::clamp<long long>(remaining.count(), 0, INT_MAX));
    }
    // Whether the tool has stayed silent past the deadline without progress: hung.
    bool hung(Clock::time_point now) {
        if (now < m_deadline) return false;
        // Silent but still working: not hung.
        const qint64 progress = ProcessGroupProgress::of(m_pid);
        if (progress != m_progressAtDeadline) m_deadline = now + m_limit;
        m_progressAtDeadline = progress;
        return now >= m_deadline;
    }

private:
    pid_t m_pid;
    Clock::duration m_limit;
    Clock::time_point m_deadline;
    qint64 m_progressAtDeadline;
};

// Sleeps until the child prints, exits or asks for its password, the run is cancelled (wakeFd), or the
// silence deadline comes; then answers a password terminal's prompt.
void waitForEvent(int wakeFd, const Outputs& outputs, const FileDescriptor& exitFd,
                  PasswordTerminal* terminal, const SilenceWatch& silence) {
    std::vector<pollfd> fds{{wakeFd, POLLIN, 0}};
    outputs.addTo(fds);
    if (exitFd.isOpen()) fds.push_back({exitFd.get(), POLLIN, 0});
    if (terminal) fds.push_back({terminal->fd(), POLLIN, 0});
    int waitMs = silence.remainingMs();
    if (!exitFd.isOpen()) waitMs = std::min(waitMs, kExitCheckIntervalMs);
    if (terminal) waitMs = std::min(waitMs, kPromptCheckIntervalMs);
    ::poll(fds.data(), fds.size(), waitMs);
    if (terminal) terminal->serve();
}

// Reads the child's output until it exits; a cancelled run or a hung tool is terminated and reaped first.
void watch(pid_t pid, int wakeFd, Outputs& outputs, PasswordTerminal* terminal,
           const CancellationToken& token) {
    const FileDescriptor exitFd(openPidfd(pid));
    SilenceWatch silence(pid);
    bool exited = false;
    while (!exited) {
        waitForEvent(wakeFd, outputs, exitFd, terminal, silence);
        if (token.isCancelled()) {
            terminateAndReap(pid);
            throw CancellationError();
        }
        if (outputs.read()) silence.heard();
        exited = hasExited(pid);
        // One reading of the clock for both checks: a deadline that passes between two readings would
        // stop a silent tool without a look at its progress.
        if (!exited && silence.hung(Clock::now())) {
            terminateAndReap(pid);
            throw ProcessRunnerError::timedOut();
        }
    }
}
}  // namespace

void setLaunchObserverForTesting(LaunchObserver observer) { gLaunchObserver = std::move(observer); }

void setSilenceLimitForTesting(std::optional<double> seconds) { gSilenceLimitForTesting = seconds; }

namespace {

// Sleeps for `pause`, or less when the token is cancelled meanwhile. A pipe cannot wake it: it waits
// for want of descriptors.
void sleepUnlessCancelled(const CancellationToken& token, std::chrono::milliseconds pause) {
    std::mutex mutex;
    std::condition_variable woken;
    bool cancelled = false;
    const CancellationToken::Registration registration = token.onCancel([&] {
        const std::lock_guard lock(mutex);
        cancelled = true;
        woken.notify_all();
    });
    std::unique_lock lock(mutex);
    woken.wait_for(lock, pause, [&] { return cancelled; });
}

ProcessResult runOnce(const Request& request, const CancellationToken& token) {
    ChildInput input(request);
    Outputs outputs(request);
    Pipe wake;
    makePipe(wake);
    const int wakeWrite = wake.write.get();
    const CancellationToken::Registration registration = token.onCancel([wakeWrite] {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
    });
    const pid_t pid = spawn(request.program, request.arguments, request.workingFolder,
                            input.throughPipe ? &input.pipe : nullptr, input.terminal.get(), outputs.output(),
                            outputs.error(), request.privateFiles);
    input.pipe.read.reset();
    outputs.closeChildEnds();
    watch(pid, wake.read.get(), outputs, input.terminal.get(), token);
    // The child is gone; take what it wrote before exiting. A grandchild that still holds the pipes
    // open does not keep us waiting.
    outputs.read();
    ProcessResult result = resultOf(reap(pid));
    outputs.finishInto(result);
    return result;
}

}  // namespace

// A process out of descriptors gets them back as its other work ends, so a launch that lacks them
// waits and tries again, for as long as the run is wanted, instead of failing: a burst of outside
// runs under a low descriptor limit all finish.
ProcessResult run(const Request& request, const CancellationToken& token) {
    for (auto pause = kFirstDescriptorWait;; pause = std::min(pause * 2, kLastDescriptorWait)) {
        token.throwIfCancelled();
        try {
            return runOnce(request, token);
        } catch (const OutOfDescriptors&) {
            sleepUnlessCancelled(token, pause);
        }
    }
}

}  // namespace ProcessRunner
