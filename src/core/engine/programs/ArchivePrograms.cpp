/*
 * Builds back-ends from the locators. Each tool method calls its locator at the moment it is asked
 * and wraps the path it finds. driver() maps a ToolProgram to that tool and boxes it as an
 * ArchiveDriver.
 */
#include "core/engine/programs/ArchivePrograms.h"

#include "core/engine/gnutar/TarArguments.h"
#include "core/engine/infozip/InfoZipArguments.h"
#include "core/engine/sevenzip/SevenZipArguments.h"
#include "core/engine/unrar/UnrarArguments.h"

ArchivePrograms ArchivePrograms::installed() {
    // The locate functions themselves are stored, not their results, so every later call searches
    // again.
    return {ArchiveTools::SevenZip::locate, ArchiveTools::Rar::locate, ArchiveTools::Zip::locate,
            ArchiveTools::Unzip::locate, ArchiveTools::Tar::locate};
}

std::optional<SevenZipTool> ArchivePrograms::sevenZipTool() const {
    if (std::optional<QString> program = sevenZip()) return SevenZipTool(*program);
    return std::nullopt;
}

std::optional<UnrarTool> ArchivePrograms::unrarTool() const {
    if (std::optional<QString> program = unrar()) return UnrarTool(*program);
    return std::nullopt;
}

std::optional<InfoZipTool> ArchivePrograms::infoZipTool() const {
    std::optional<QString> zipProgram = zip();
    std::optional<QString> unzipProgram = unzip();
    // With only zip or only unzip found, there is no Info-ZIP tool.
    if (zipProgram && unzipProgram) return InfoZipTool(*zipProgram, *unzipProgram);
    return std::nullopt;
}

std::optional<TarTool> ArchivePrograms::tarTool() const {
    if (std::optional<QString> program = tar())
        return TarTool(*program, sevenZip ? sevenZip() : std::nullopt);
    return std::nullopt;
}

namespace {

template <typename Tool>
std::unique_ptr<ArchiveDriver> held(std::optional<Tool> tool) {
    if (!tool) return nullptr;
    return std::make_unique<Tool>(std::move(*tool));
}

}  // namespace

std::unique_ptr<ArchiveDriver> ArchivePrograms::driver(ToolProgram program) const {
    switch (program) {
        case ToolProgram::sevenZip:
            return held(sevenZipTool());
        case ToolProgram::unrar:
            return held(unrarTool());
        case ToolProgram::infoZip:
            return held(infoZipTool());
        case ToolProgram::tar:
            return held(tarTool());
        case ToolProgram::zipReader:
            // The ZIP reader needs no program, so it is built on every call.
            return std::make_unique<ZipReader>();
    }
    return nullptr;
}
