#pragma once

#include "core/engine/programs/ArchivePrograms.h"
#include "support/FakeTool.h"
#include "support/TempTree.h"

#include <QString>

// The archive programs a test hands to the engine or the content service: the installed ones, any of
// which a fake tool can replace or the test can take away.
class FakePrograms {
public:
    FakePrograms();

    // Writes a fake program that stands for the one called name: "7zz", "unrar", "zip", "unzip" or
    // "tar". Adding the same name again rewrites it.
    FakeTool addTool(const QString& name, const QString& body);
    // Writes a stand-in that records the arguments of each run (FakeTool::recordedRuns), then runs the
    // installed program called name with them and its own standard input and terminal.
    FakeTool addRecorder(const QString& name);
    // Writes a stand-in for the installed program called name whose first run as `name command …`
    // waits until the test lets it go (HeldRun).
    HeldRun addHeld(const QString& name, const QString& command);
    // The program called name is not installed.
    void remove(const QString& name);

    const ArchivePrograms& programs() const { return m_programs; }

    // What a file for the fake programs to read holds: the first bytes of the kind its name says where
    // that kind always starts with them (a RAR, a compressed TAR), since velmora goes by those bytes.
    static QByteArray standIn(const QString& fileName);

    // The words a run of the program is read by, as its driver sets them (ToolRun::words): none for the
    // ZIP reader.
    static const ProgramWords* wordsOf(ToolProgram program);

private:
    ArchivePrograms::Locator& locator(const QString& name);

    TempTree m_tree;
    ArchivePrograms m_programs = ArchivePrograms::installed();
};
