/*
 * Keeps a copy of the installed ArchivePrograms and swaps single locators for lambdas that return
 * the path of a script written in the temporary tree, or no path at all. addTool, addRecorder,
 * addHeld and remove all reach the member through locator, which knows five program names.
 * addRecorder and addHeld read the current location before replacing it, so their script can exec
 * the program it stands in for.
 */
#include "support/FakePrograms.h"

#include "core/base/ArchiveFormat.h"

#include <stdexcept>

FakePrograms::FakePrograms() = default;

QByteArray FakePrograms::standIn(const QString& fileName) {
    using Kind = ArchiveFormat::Kind;
    const std::optional<Kind> kind = ArchiveFormat::kind(fileName);
    const QByteArray start = kind == Kind::rar      ? QByteArray("Rar!\x1A\x07\x01\x00", 8)
                             : kind == Kind::tarGz  ? QByteArray("\x1F\x8B\x08\x00", 4)
                             : kind == Kind::tarBz2 ? QByteArray("BZh9")
                             : kind == Kind::tarXz  ? QByteArray("\xFD\x37\x7A\x58\x5A\x00", 6)
                                                    : QByteArray();
    return start + "stand-in";
}

FakeTool FakePrograms::addTool(const QString& name, const QString& body) {
    FakeTool tool(m_tree.root(), name, body);
    // The path is captured by value, so the locator keeps working after the returned FakeTool is
    // gone.
    locator(name) = [path = tool.path()] { return std::optional<QString>(path); };
    return tool;
}

FakeTool FakePrograms::addRecorder(const QString& name) {
    // Must be read before the locator is replaced, or the recorder would exec itself; value()
    // throws when the program has no location, as after remove.
    const QString installed = locator(name)().value();
    FakeTool tool(m_tree.root(), name, QStringLiteral("exec '%1' \"$@\"").arg(installed),
                  FakeTool::Input::left);
    locator(name) = [path = tool.path()] { return std::optional<QString>(path); };
    return tool;
}

HeldRun FakePrograms::addHeld(const QString& name, const QString& command) {
    const QString installed = locator(name)().value();
    locator(name) = [path = m_tree.path(name)] { return std::optional<QString>(path); };
    // Returned by value although HeldRun cannot be copied: since C++17 this prvalue initialises
    // the caller's object directly.
    return HeldRun(m_tree.root(), name, command, installed);
}

void FakePrograms::remove(const QString& name) {
    locator(name) = [] { return std::optional<QString>(); };
}

ArchivePrograms::Locator& FakePrograms::locator(const QString& name) {
    if (name == QLatin1String("7zz")) return m_programs.sevenZip;
    if (name == QLatin1String("unrar")) return m_programs.unrar;
    if (name == QLatin1String("zip")) return m_programs.zip;
    if (name == QLatin1String("unzip")) return m_programs.unzip;
    if (name == QLatin1String("tar")) return m_programs.tar;
    throw std::invalid_argument("no archive program called " + name.toStdString());
}

const ProgramWords* FakePrograms::wordsOf(ToolProgram program) {
    switch (program) {
        case ToolProgram::sevenZip:
            return &SevenZipFailures::words();
        case ToolProgram::unrar:
            return &UnrarFailures::words();
        case ToolProgram::infoZip:
            return &InfoZipFailures::words();
        case ToolProgram::tar:
            return &TarFailures::words();
        case ToolProgram::zipReader:
            // The ZIP reader leaves the switch and gets nullptr, as does any value outside the
            // listed cases.
            break;
    }
    return nullptr;
}
