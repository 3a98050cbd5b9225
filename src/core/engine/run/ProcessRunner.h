#pragma once

#include "core/base/CancellationToken.h"
#include "core/engine/run/ProcessResult.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The one place that starts external tools. A blocking call for a worker thread: it starts the
// program directly (never through a shell) with standard input from /dev/null, in its own session and
// with LC_ALL=C.UTF-8, collects both output streams and waits for it to end. The tool is killed when
// velmora dies, so no tool writes on as an orphan after a crash or a kill. Arguments go out as
// UTF-8, bytes escaped by ToolText::escapedName as themselves.
//
// A password never goes on a command line, where any local user reads it in /proc/<pid>/cmdline: the
// tool gets it as standardInputLine, a pipe holding that line and a line break, then end of file. A
// tool that asks again reads end of file and gives up instead of waiting. A tool that reads its
// password from its terminal only (zip -e, unzip) gets the line through a PasswordTerminal instead.
//
// Any exit status is a result, not a failure. Throws ProcessRunnerError when the program cannot be
// started or falls silent, and CancellationError when the token is cancelled before or during the run;
// in both cases the tool's process group is terminated and reaped first. A launch that finds the
// process out of descriptors is no failure: it waits until other work gives some back, or the token
// is cancelled.
//
// One time rule for every run: a tool is stopped for its silence, never for its length. It is silent
// while no process of its group writes to either stream, reads or writes anything, or runs or waits for
// a CPU: a tool that hangs sleeps and does none of these, while one that adds a large file, lists a
// million entries or reads a huge TAR entry before it prints works on, however long it takes. The user
// stops a long run through the token.
namespace ProcessRunner {

// How long a tool may stay silent, in seconds.
inline constexpr double kSilenceLimit = 20;

// Called on the calling thread with each non-empty chunk of either stream as it arrives, decoded as
// UTF-8 and ending on a whole character; each byte that is not part of valid UTF-8 shows as U+FFFD.
using OutputHandler = std::function<void(const QString&)>;

// What outputHandler is given, and what the run keeps of it.
enum class HandlerReads {
    bothStreams,  // chunks of either stream; the result holds both in full
    // Standard output alone, which the handler reads as it goes: the result's output holds only its
    // start, enough to judge a failure by, and outputBytes, from the first byte that is not UTF-8
    // on, stands after one line feed for each line before, so that its lines are the output's.
    standardOutput,
};

// How standardInputLine reaches the tool.
enum class InputChannel {
    pipe,      // standard input holds the line, then end of file
    terminal,  // standard input and controlling terminal are a pseudo-terminal that types the line
};

// One run: the program, its arguments and folder, what its standard input holds, and who reads its
// output as it arrives.
struct Request {
    QString program;
    QStringList arguments = {};
    // Where the tool starts; unset, where velmora is.
    std::optional<QString> workingFolder = std::nullopt;
    std::optional<QString> standardInputLine = std::nullopt;
    InputChannel inputChannel = InputChannel::pipe;
    OutputHandler outputHandler = {};
    HandlerReads handlerReads = HandlerReads::bothStreams;
    // Whether what the tool creates is its user's alone (umask 077): an edit's new archive until it
    // takes the archive's own mode.
    bool privateFiles = false;
};

ProcessResult run(const Request& request, const CancellationToken& token);

// Tests see every command line as the program gets it, executable first; an empty observer ends it.
using LaunchObserver = std::function<void(const QList<QByteArray>& commandLine)>;
void setLaunchObserverForTesting(LaunchObserver observer);

// Tests give every run this silence limit instead of kSilenceLimit, so that a tool outlasts it with
// little work; nothing restores kSilenceLimit.
void setSilenceLimitForTesting(std::optional<double> seconds);

}  // namespace ProcessRunner
