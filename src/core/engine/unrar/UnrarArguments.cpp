#include "core/engine/unrar/UnrarArguments.h"

#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/run/CommandLocator.h"

namespace ArchiveTools {

namespace Rar {

QStringList toolNames() { return {QStringLiteral("unrar")}; }

// Debian calls the real RARLAB program unrar-nonfree; plain unrar may be a free clone with another
// command line, so it comes last.
QStringList systemPaths() {
    return {QStringLiteral("/usr/local/bin/unrar"), QStringLiteral("/usr/bin/unrar-nonfree"),
            QStringLiteral("/usr/bin/unrar")};
}

std::optional<QString> locate() { return CommandLocator::firstBundledOrExisting(toolNames(), systemPaths()); }

bool isReadAsWildcard(const QString& archive) {
    return archive.contains(QLatin1Char('*')) || archive.contains(QLatin1Char('?'));
}

namespace {

const QString kNoComment = QStringLiteral("-c-");

}  // namespace

QStringList passwordSwitches(const std::optional<QString>& password) {
    return {givenPassword(password) ? QStringLiteral("-p") : QStringLiteral("-p-")};
}

// Overwrite without asking, and answer every other question yes: a write that fails (a full disk) then
// ends the run with unrar's own words and status 5, where its "[R]etry, [A]bort" question would read the
// end of standard input and stop the run with 255 and the words run together.
QStringList extractionSwitches(const std::optional<QString>& password) {
    return QStringList{QStringLiteral("x"), QStringLiteral("-o+"), QStringLiteral("-y"), kNoComment}
           << passwordSwitches(password);
}

QStringList extractArguments(const QString& archive, const QString& destination,
                             const std::optional<QString>& password) {
    return extractionSwitches(password) << QStringLiteral("--") << archive << destination + QLatin1Char('/');
}

// A list file of names, read as UTF-8 whatever the locale.
QStringList listFileSwitches(const QString& listFile) {
    return {QStringLiteral("-scfl"), QStringLiteral("-n@") + listFile};
}

QStringList testArguments(const QString& archive, const std::optional<QString>& password,
                          const std::optional<QString>& listFile) {
    return QStringList{QStringLiteral("t"), kNoComment}
           << passwordSwitches(password) << (listFile ? listFileSwitches(*listFile) : QStringList())
           << QStringLiteral("--") << archive;
}

// -v lists every volume of a set, not only the one named.
QStringList technicalListArguments(const QString& archive, const std::optional<QString>& password) {
    return QStringList{QStringLiteral("lt"), QStringLiteral("-v"), kNoComment}
           << passwordSwitches(password) << QStringLiteral("--") << archive;
}

QStringList extractEntryArguments(const QString& archive, const QString& listFile, const QString& destination,
                                  const std::optional<QString>& password) {
    return extractionSwitches(password)
           << listFileSwitches(listFile) << QStringLiteral("--") << archive << destination + QLatin1Char('/');
}

}  // namespace Rar

}  // namespace ArchiveTools
