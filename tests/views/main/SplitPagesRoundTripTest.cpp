/*
 * Runs a full split round trip through the widgets of both split pages, with a real archive
 * service doing the work. A folder of three files is dropped on the compress page and packed as 7Z
 * into 1 MB volumes in a chosen folder. Only the second volume is then dropped on the extract
 * page, which must recognise every part. The parts are extracted to another folder and the result
 * must match the source byte for byte. The fixture's engine override makes the page models use
 * this real service instead of the fixture's default engine.
 */
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "platform/ByteCountFormatter.h"
#include "support/TempTree.h"
#include "views/kit/PathRow.h"
#include "views/main/PageFixture.h"
#include "views/main/SplitArchivePartRow.h"
#include "views/main/SplitCompressPage.h"
#include "views/main/SplitCompressionDestinationCard.h"
#include "views/main/SplitCompressionFileSelectionCard.h"
#include "views/main/SplitCompressionPreviewCard.h"
#include "views/main/SplitCompressionSettingsCard.h"
#include "views/main/SplitCompressionSourceList.h"
#include "views/main/SplitCompressionVolumeCard.h"
#include "views/main/SplitExtractDropZone.h"
#include "views/main/SplitExtractInfoPanel.h"
#include "views/main/SplitExtractPage.h"
#include "views/main/SplitExtractSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

namespace {

// Both pages driven through their widgets, with the installed 7-Zip doing the work.
class SplitPagesRoundTripTest : public PageFixture {
protected:
    // Hands the fixture's models the real service below, so both pages compress and extract for
    // real.
    WorkbenchEngine& modelEngine() override { return service; }

    ArchiveService service{ArchiveService::standardExtractors(), std::make_shared<CompressionService>()};
};

TEST_F(SplitPagesRoundTripTest, folderSplitIntoMegabyteVolumesExtractsByteEqual) {
    // Sizes used in the total below: 3 << 20 is 3,145,728 bytes and 600 << 10 is 614,400 bytes.
    files.writeFile("Project/data.bin", randomBytes(3 << 20, 11));
    files.writeFile("Project/docs/readme.txt", QByteArray("split volumes, 分卷\n").repeated(4000));
    files.writeFile("Project/docs/deep/more.bin", randomBytes(600 << 10, 12));
    // Taken before anything is packed, so the final comparison is against the files as written.
    const QMap<QString, QByteArray> original = contentsBelow(files.path("Project"));

    SplitCompressPage compressPage(splitCompress(), models().tasks());
    compressPage.show();
    ASSERT_TRUE(dropFiles(compressPage.fileSelectionCard()->sourceList(), {files.path("Project")}));
    settle();
    SplitCompressionVolumeCard& volume = *compressPage.volumeCard();
    retype(volume.volumeField(), "1");
    // setCurrentIndex alone never emits activated, so the signal is emitted by hand so the card
    // reacts as it would to a user's choice.
    volume.unitPicker()->setCurrentIndex(1);
    Q_EMIT volume.unitPicker()->activated(1);
    // The sizes other pages show: "1 MB" volumes hold 1,000,000 bytes.
    const qint64 total = (3 << 20) + (600 << 10) + QByteArray("split volumes, 分卷\n").repeated(4000).size();
    // The file card shows the uncompressed total in the platform file style. With a UTF-8 source
    // the text file is 22 bytes × 4000 = 88,000, giving 3,848,128 bytes in all.
    EXPECT_EQ(compressPage.fileSelectionCard()->totalText(), ByteCountFormatter::fileStyle(total));
    settle();
    EXPECT_EQ(compressPage.previewCard()->texts().volumeSize, "1.0 MB");
    SplitCompressionSettingsCard& settings = *compressPage.settingsCard();
    settings.formatPicker()->setCurrentIndex(settings.formatPicker()->findText("7Z"));
    Q_EMIT settings.formatPicker()->activated(settings.formatPicker()->currentIndex());
    SplitCompressionDestinationCard& destination = *compressPage.destinationCard();
    // The folder panel that the change button opens returns this answer, so the volumes go to
    // "volumes".
    platform.panelAnswers = {{files.makeFolder("volumes")}};
    destination.changeButton()->click();
    destination.startButton()->click();
    // Checked right after the click: the page must already be busy, and on failure its alert text
    // is printed.
    ASSERT_TRUE(context().isWorking()) << alert().toStdString();
    EXPECT_FALSE(destination.startButton()->isEnabled());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::completed) << status().toStdString();

    const QStringList volumes = QDir(files.path("volumes")).entryList(QDir::Files, QDir::Name);
    // At least three parts must exist. Every part but the last must be exactly 1,000,000 bytes, a
    // decimal megabyte, not 1,048,576.
    ASSERT_GE(volumes.size(), 3) << volumes.join(' ').toStdString();
    EXPECT_EQ(volumes.first(), "Project.7z.001");
    for (const QString& name : volumes.mid(0, volumes.size() - 1))
        EXPECT_EQ(QFileInfo(files.path("volumes/" + name)).size(), 1000000) << name.toStdString();

    SplitExtractPage extractPage(splitExtract(), models().tasks());
    extractPage.show();
    // A middle part is dropped on purpose: the page must find the whole set from any one volume.
    ASSERT_TRUE(dropFiles(extractPage.dropZone(), {files.path("volumes/Project.7z.002")}));
    settle();
    ASSERT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::recognized())
        << status().toStdString();
    const QList<SplitArchivePartRow*>& rows = extractPage.infoPanel()->partRows();
    // One row for each volume on disk, and each row must report its file as found.
    ASSERT_EQ(rows.size(), volumes.size());
    for (SplitArchivePartRow* row : rows)
        EXPECT_EQ(row->part().status, SplitArchivePartStatus::found()) << row->look().fileName.toStdString();

    platform.panelAnswers = {{files.makeFolder("out")}};
    extractPage.settingsPanel()->destinationRow()->browseButton()->click();
    settle();
    ASSERT_TRUE(extractPage.startButton()->isEnabled());
    // Both switches are flipped from their starting state. The check below expects that this turns
    // opening the destination off.
    extractPage.settingsPanel()->openSwitch()->click();
    extractPage.settingsPanel()->notifySwitch()->click();
    // Cleared so that only reveals made by this extraction are counted.
    platform.revealed.clear();
    extractPage.startButton()->click();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::completed) << status().toStdString();
    EXPECT_EQ(workbench.tasks().first().kind, ArchiveActivityKind::splitExtraction);
    EXPECT_TRUE(platform.revealed.isEmpty()) << "opening the destination was switched off";

    // The finished task's message holds the folder it extracted into, and the source folder is
    // expected under it.
    const QString extracted = workbench.tasks().first().message;
    EXPECT_EQ(contentsBelow(extracted + "/Project"), original) << extracted.toStdString();
}

}  // namespace
