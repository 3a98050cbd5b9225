// The input is one finished tool run: its exit status, the signal that ended it, then its standard
// output and its standard error, split at the first NUL byte, decoded as the process runner decodes
// them. It goes to every driver's verdict and to the failure rules and their wording, as each program's
// run (unzip's read on standard error alone) and as the ZIP reader's.

#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/driver/ToolProgram.h"
#include "core/engine/gnutar/TarTool.h"
#include "core/engine/infozip/InfoZipTool.h"
#include "core/engine/sevenzip/SevenZipTool.h"
#include "core/engine/unrar/UnrarTool.h"
#include "platform/ToolText.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

ProcessResult resultOf(QByteArrayView bytes) {
    ProcessResult result;
    result.status = bytes.size() > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
    result.signal = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) % 65 : 0;
    const QByteArrayView streams = bytes.size() > 2 ? bytes.sliced(2) : QByteArrayView();
    const qsizetype split = streams.indexOf('\0');
    const QByteArrayView output = split < 0 ? streams : streams.first(split);
    result.output = ToolText::decode(output);
    result.error = split < 0 ? QString() : ToolText::decode(streams.sliced(split + 1));
    if (!ToolText::isValidUtf8(output)) result.outputBytes = output.toByteArray();
    return result;
}

void judge(const ToolRun& run, const QStringList& echoedNames) {
    const SevenZipTool sevenZip(QStringLiteral("/usr/bin/7zz"));
    const UnrarTool unrar(QStringLiteral("/usr/bin/unrar"));
    const InfoZipTool infoZip(QStringLiteral("/usr/bin/zip"), QStringLiteral("/usr/bin/unzip"));
    const TarTool tar(QStringLiteral("/usr/bin/tar"));
    for (const ArchiveDriver* driver :
         std::initializer_list<const ArchiveDriver*>{&sevenZip, &unrar, &infoZip, &tar})
        driver->classify(run, echoedNames);
    SevenZipFailures::cannotHandle(run, echoedNames);
    ToolFailure::missingVolume(run);
    ToolFailure::missingInput(run);
    ToolFailure::failedDataCheck(run, echoedNames);
    const QString sentence = ToolFailureText::extractingToolFailed(run);
    // Every failure reads as a sentence of its own.
    if (ToolFailure::mapExternalError(run, sentence, echoedNames).message().isEmpty()) __builtin_trap();
    if (ToolFailureText::endedSentence(sentence, run.result).isEmpty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ProcessResult result =
        resultOf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // The names a run echoes: fixed ones, and the first line of its error, which may be one of its words.
    const QStringList echoedNames{QStringLiteral("/tmp/a.7z"), QStringLiteral("/tmp/out"),
                                  QStringLiteral("a"), result.error.section(QLatin1Char('\n'), 0, 0)};
    const std::pair<ToolProgram, const ProgramWords*> programs[] = {
        {ToolProgram::zipReader, nullptr},
        {ToolProgram::sevenZip, &SevenZipFailures::words()},
        {ToolProgram::unrar, &UnrarFailures::words()},
        {ToolProgram::infoZip, &InfoZipFailures::words()},
        {ToolProgram::tar, &TarFailures::words()}};
    for (const auto& [program, words] : programs) {
        for (const bool standardErrorOnly : {false, true}) {
            ToolRun run{result, program};
            run.words = words;
            run.wordsOnStandardErrorOnly = standardErrorOnly;
            judge(run, echoedNames);
        }
    }
    return 0;
}
