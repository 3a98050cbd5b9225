/*
 * Checks that the desktop entries validate, that an installed entry starts the installed program
 * under its prefix, and that the entry, the file-manager lists and the engine's kind, extractor,
 * editing and program order all match ArchiveKindTable. The helpers translate table rows into what
 * the engine and the entries should produce: engineOrder maps the row's program steps to engine
 * programs, extractorFamily finds the program extractor the engine would pick, and value reads one
 * key from desktop-file text. Validation and installation run desktop-file-validate and cmake as
 * child processes.
 */
#include "FinderSync.h"
#include "core/base/ArchiveFormat.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/extract/ProgramExtractor.h"
#include "core/engine/programs/ToolFallback.h"
#include "platform/ArchiveKindTable.h"
#include "platform/DesktopEntryText.h"
#include "platform/DesktopFileValidate.h"
#include "platform/FileManagerEntries.h"
#include "platform/SystemIntegrationService.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Converts as Latin-1; the table's MIME names and suffixes are passed through it.
QString text(std::string_view value) { return QString::fromLatin1(value.data(), qsizetype(value.size())); }

// The value of the first line of `bytes` that starts with "key=".
QString value(const QByteArray& bytes, const QString& key) {
    // MultilineOption lets ^ and $ match at each line, so any line of the file can match; with no
    // match the capture is empty.
    const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral("=(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(bytes)).captured(1);
}

// The programs the engine runs for a row, by the row's order.
QList<ToolFallback::Program> engineOrder(const ArchiveKindTable::KindRow& row, bool hasPassword) {
    using Table = ArchiveKindTable::Program;
    using Engine = ToolFallback::Program;
    // Pairs each table program with its engine counterpart; a step whose program is not listed
    // adds nothing.
    const std::pair<Table, Engine> programs[] = {{Table::sevenZip, Engine::sevenZip},
                                                 {Table::zipReader, Engine::zipReader},
                                                 {Table::unrar, Engine::unrar},
                                                 {Table::infoZip, Engine::infoZip},
                                                 {Table::tar, Engine::tar}};
    QList<Engine> order;
    for (const ArchiveKindTable::ProgramStep& step : row.programs) {
        // Password-only steps count only when a password is given, matching ToolFallback::order's
        // second argument.
        if (step.onlyWithPassword && !hasPassword) continue;
        for (const auto& [table, engine] : programs) {
            if (step.program == table) order.append(engine);
        }
    }
    return order;
}

// The family of the extractor the engine picks for the file.
std::optional<ArchiveKindTable::Family> extractorFamily(const QString& fileURL) {
    // A matching extractor that is not a ProgramExtractor is skipped, so the result is the first
    // program extractor that can handle the file, or nullopt.
    for (const std::shared_ptr<ArchiveExtractor>& extractor : ArchiveService::standardExtractors()) {
        if (!extractor->canHandle(fileURL)) continue;
        if (const auto* byPrograms = dynamic_cast<ProgramExtractor*>(extractor.get()))
            return byPrograms->family();
    }
    return std::nullopt;
}

// Every desktop entry the project installs passes the freedesktop validator.
TEST(DesktopEntryTest, EntriesValidate) {
    const QDir resources(VELMORA_RESOURCES_DIR);
    const QStringList entries = resources.entryList({"*.desktop"}, QDir::Files);
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& entry : entries) {
        QProcess validator;
        validator.start("desktop-file-validate", {resources.filePath(entry)});
        // waitForFinished fails when the validator cannot be started, hence the message about the
        // missing package.
        ASSERT_TRUE(validator.waitForFinished()) << "desktop-file-validate is missing (desktop-file-utils)";
        EXPECT_EQ(validator.exitCode(), 0)
            << entry.toStdString() << ": " << validator.readAllStandardOutput().toStdString();
    }
}

// Installed, the entries name velmora by its path under the prefix, quoted as the desktop reads it; a
// fresh ~/.local/bin is not on PATH before the next login.
TEST(DesktopEntryTest, InstalledEntriesStartTheInstalledProgram) {
    // The second prefix has non-ASCII text, a dollar sign and quotes, to test the quoting in Exec.
    for (const QString& name : {QStringLiteral("prefix"), QStringLiteral(u"前缀 $1 \"x\"")}) {
        TempTree tree;
        const QString prefix = tree.path(name);
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        // Runs the install script in cmake's script mode, as an install step would, with the
        // desktop template and directories passed as definitions.
        install.start(VELMORA_CMAKE,
                      {"-DCMAKE_INSTALL_PREFIX=" + prefix,
                       "-DVELMORA_DESKTOP_TEMPLATE=" VELMORA_RESOURCES_DIR "/com.velmora.pro.desktop",
                       "-DVELMORA_DESKTOP_WORK_DIR=" + tree.root(), "-DVELMORA_BINDIR=bin",
                       "-DVELMORA_APPLICATIONS_DIR=share/applications", "-P",
                       VELMORA_RESOURCES_DIR "/InstallDesktopEntry.cmake"});
        ASSERT_TRUE(install.waitForFinished(60000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        const QString entry = prefix + "/share/applications/com.velmora.pro.desktop";
        // The installed entry must validate with no output at all.
        EXPECT_EQ(desktopFileValidateOutput(entry), "");
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Exec must equal the quoted form of the installed program's path followed by %U.
        EXPECT_EQ(value(file.readAll(), "Exec"),
                  DesktopEntryText::execValue({prefix + "/bin/velmora"}, "%U"));
    }
}

// The installed desktop entry, every list of kinds the desktop integration keeps, and the engine's
// extractor, programs and editing say what the table of kinds says, and no more.
TEST(DesktopEntryTest, EntryAndEveryListAgreeWithTheKindTable) {
    QStringList mimeTypes, extractTypes, extractSuffixes, statusTypes;
    const QMimeDatabase database;
    for (const ArchiveKindTable::KindRow& row : ArchiveKindTable::kKinds) {
        QStringList rowTypes;
        for (const ArchiveKindTable::MimeType& type : row.mimeTypes) {
            // Empty names are skipped; a non-empty statusName adds the type's own name to the
            // status list.
            if (!type.name.empty()) rowTypes.append(text(type.name));
            if (!type.statusName.empty()) statusTypes.append(text(type.name));
        }
        mimeTypes += rowTypes;
        // Every name shared-mime-info gives the kind's types, since desktops ask by any of them.
        for (const QString& name : rowTypes) {
            const QMimeType known = database.mimeTypeForName(name);
            ASSERT_TRUE(known.isValid()) << name.toStdString();
            const QStringList names = known.aliases() + QStringList{known.name()};
            for (const QString& alias : names)
                EXPECT_TRUE(rowTypes.contains(alias)) << alias.toStdString() << " for " << name.toStdString();
        }
        // The file-manager extract entry uses only the row's first MIME type.
        if (row.fileManagerExtract) extractTypes.append(text(row.mimeTypes[0].name));
        for (const std::string_view suffix : row.suffixes) {
            if (suffix.empty()) continue;
            const QString name = QStringLiteral("/d/x.") + text(suffix);
            EXPECT_EQ(ArchiveFormat::kind(name), row.kind) << name.toStdString();
            // For each suffix, the kind, the file-manager check, the extractor family, editability
            // and the program order for both password states must all agree with the row.
            EXPECT_TRUE(FinderSync::namesOnlyArchives({name})) << name.toStdString();
            EXPECT_EQ(extractorFamily(name), row.family) << name.toStdString();
            EXPECT_EQ(ArchiveFormat::isEditable(name), row.editable) << name.toStdString();
            for (const bool hasPassword : {false, true})
                EXPECT_EQ(ToolFallback::order(name, hasPassword), engineOrder(row, hasPassword))
                    << name.toStdString();
            if (row.fileManagerExtract) extractSuffixes.append(text(suffix));
        }
    }

    QFile entry(QStringLiteral(VELMORA_RESOURCES_DIR "/com.velmora.pro.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The main entry lists every type in table order, each followed by ';', and then the velmora
    // scheme handler.
    EXPECT_EQ(value(entry.readAll(), "MimeType"), mimeTypes.join(';') + ";x-scheme-handler/velmora;");

    QHash<QString, QByteArray> contents;
    // The generated entries are keyed by file name, the last part of the path.
    for (const auto& written : FileManagerEntries("/h").entries())
        contents.insert(written.path.section('/', -1), written.contents);
    EXPECT_EQ(value(contents.value("com.velmora.pro.extract.desktop"), "MimeType"),
              extractTypes.join(';') + ';');
    EXPECT_EQ(value(contents.value("com.velmora.pro.extract.nemo_action"), "Extensions"),
              extractSuffixes.join(';') + ';');

    QStringList identifiers;
    for (const SystemIntegrationService::ArchiveType& type : SystemIntegrationService::archiveTypes()) {
        identifiers.append(type.identifier);
        // Each integration type's keys start with its identifier and use only MIME types that the
        // table lists.
        EXPECT_EQ(type.keys.first(), type.identifier);
        for (const QString& key : type.keys) EXPECT_TRUE(mimeTypes.contains(key)) << key.toStdString();
    }
    // The integration types must follow the table's status types in the same order.
    EXPECT_EQ(identifiers, statusTypes);
}

}  // namespace
