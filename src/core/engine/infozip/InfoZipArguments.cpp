/*
 * Builds the argument lists for Info-ZIP's zip and unzip, each a QStringList handed to the
 * program. Any name either program would read as a wildcard passes through literalPattern first,
 * and entry names through entryPattern. The Zip switch builders are joined by their callers in
 * order: switches, the archive, any -x list, then endOfSwitches and the names.
 */
#include "core/engine/infozip/InfoZipArguments.h"

#include "core/engine/run/CommandLocator.h"

#include <QFileInfo>

namespace ArchiveTools {

namespace InfoZip {

// Only a leading '-' counts; a dash elsewhere in the name is passed on unchanged.
bool isReadAsSwitch(const QString& name) { return name.startsWith(QLatin1Char('-')); }

// A pattern character inside brackets stands for itself.
QString literalPattern(const QString& name) {
    QString literal;
    for (const QChar character : name) {
        // Only '[', '*' and '?' are wrapped: "a[1].zip" becomes "a[[]1].zip" and "*.txt" becomes
        // "[*].txt", while ']' is left as it is.
        const bool special =
            character == QLatin1Char('[') || character == QLatin1Char('*') || character == QLatin1Char('?');
        literal += special ? QLatin1Char('[') + character + QLatin1Char(']') : QString(character);
    }
    return literal;
}

QString entryPattern(const QString& name) {
    // Backslashes are doubled after the brackets are added, and the brackets hold none: "a\b*"
    // becomes "a\\b[*]".
    return literalPattern(name).replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

}  // namespace InfoZip

namespace Unzip {

std::optional<QString> locate() { return CommandLocator::firstExisting({kUnzipPath}); }

QStringList extractArguments(const QString& archive, const QString& destination) {
    // Both paths are made absolute first, and the archive's is then made a literal pattern, so
    // brackets in its folder names match only themselves.
    return QStringList{QStringLiteral("-o")} << InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())
                                             << QStringLiteral("-d")
                                             << QFileInfo(destination).absoluteFilePath();
}

// unzip also reads the archive's own name as a pattern: a[1].zip could open its neighbour a1.zip.
QStringList listArguments(const QString& archive) {
    return {QStringLiteral("-lq"), InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())};
}

QStringList extractEntryArguments(const QString& archive, const QString& entryPath,
                                  const QString& destination) {
    return QStringList{QStringLiteral("-o")} << InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())
                                             << InfoZip::entryPattern(entryPath) << QStringLiteral("-d")
                                             << destination;
}

}  // namespace Unzip

namespace Zip {

std::optional<QString> locate() { return CommandLocator::firstExisting({kZipPath}); }

QStringList deleteArguments(const QString& archive, const QStringList& entryPaths,
                            const QString& workFolder) {
    QStringList arguments{QStringLiteral("-b"), workFolder, QStringLiteral("-d"), archive};
    // zip matches a folder's name to its own entry ("docs/") only with the "/", and "*" spans "/"; a
    // file's name is that entry alone.
    for (const QString& path : entryPaths) {
        if (!path.endsWith(QLatin1Char('/'))) {
            arguments << InfoZip::entryPattern(path);
            continue;
        }
        const QString pattern = InfoZip::entryPattern(path);
        arguments << pattern << pattern + QLatin1Char('*');
    }
    return arguments;
}

QStringList addArguments(const QString& from, const QString& into, const QStringList& names,
                         const QString& workFolder) {
    QStringList arguments = recursiveWithoutExtraAttributes() + storeLinks() + encrypt();
    arguments << QStringLiteral("-b") << workFolder;
    // -O is added only when from and into differ, so a later run that reads editedArchive names it
    // once, as from.
    if (from != into) arguments << QStringLiteral("-O") << into;
    // from comes before "--" so it is read as the archive, and every name after it as a file to
    // add.
    return arguments << from << endOfSwitches() << names;
}

QStringList recursiveWithoutExtraAttributes() { return {QStringLiteral("-r"), QStringLiteral("-X")}; }

QStringList storeLinks() { return {QStringLiteral("-y")}; }

QStringList encrypt() { return {QStringLiteral("-e")}; }

QStringList split(const QString& volumeSize) { return {QStringLiteral("-s"), volumeSize}; }

QStringList hiddenExclusions() {
    return {QStringLiteral("-x"), QStringLiteral("*/.*"), QStringLiteral(".*"),
            QStringLiteral("*/__MACOSX/*"), QStringLiteral("__MACOSX/*")};
}

QStringList endOfSwitches() { return {QStringLiteral("--")}; }

}  // namespace Zip

}  // namespace ArchiveTools
