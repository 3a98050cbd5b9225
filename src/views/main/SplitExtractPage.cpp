/*
 * Lays out the split-extract page: a header, drop zone, feedback banner, info panel and settings
 * panel, then cancel and start buttons, all driven by one SplitExtractViewModel. Cancel clears the
 * selection; start runs the extraction with the open-destination and notify options read at that
 * moment. The start button's enabled state follows both the model's archive descriptor and the
 * context's working flag. A press also sets m_followsStart, which makes each status message scroll
 * the banner into view until the work ends.
 */
#include "views/main/SplitExtractPage.h"

#include "viewmodels/SplitExtractViewModel.h"
#include "viewmodels/WorkbenchContext.h"
#include "views/kit/FeedbackBanner.h"
#include "views/kit/Labels.h"
#include "views/kit/QuietSync.h"
#include "views/kit/ScrollPage.h"
#include "views/main/SplitExtractDropZone.h"
#include "views/main/SplitExtractInfoPanel.h"
#include "views/main/SplitExtractSettingsPanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SplitExtractPage::SplitExtractPage(SplitExtractViewModel& model, TasksViewModel& tasks, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_dropZone(new SplitExtractDropZone(model)),
      m_banner(new FeedbackBanner(model.context(), tasks)),
      m_info(new SplitExtractInfoPanel(model)),
      m_settings(new SplitExtractSettingsPanel(model)),
      m_cancel(new QPushButton(QStringLiteral(u"取消"))),
      m_start(Labels::prominentButton(QStringLiteral(u"开始解压"), QStringLiteral("play-filled"))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(34, 0, 34, 34);
    layout->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(Labels::make(QStringLiteral(u"分卷解压"), Theme::TextStyle::title2, QFont::Bold), 0,
                      Qt::AlignBaseline);
    header->addWidget(Labels::make(QStringLiteral(u"支持 RAR、7Z、ZIP 等格式的分卷压缩包解压"),
                                   Theme::TextStyle::callout, Theme::Colour::secondary),
                      0, Qt::AlignBaseline);
    header->addStretch();
    layout->addLayout(header);
    layout->addWidget(m_dropZone);
    layout->addWidget(m_banner);
    layout->addWidget(m_info);
    layout->addWidget(m_settings);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel->setFixedSize(120, 40);
    buttons->addWidget(m_cancel);
    m_start->setFixedWidth(150);
    buttons->addWidget(m_start);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_cancel, &QPushButton::clicked, &model, &SplitExtractViewModel::clearSelection);
    // The options are read at the press; the verify option is not among them, since the scan has
    // validated the set before the button could be pressed.
    connect(m_start, &QPushButton::clicked, this, [this] {
        // The flag is set before the call, so a status message raised during the call already
        // brings the banner into view.
        m_followsStart = true;
        m_model.extractSelectedSplitArchive(m_model.shouldOpenSplitArchiveDestinationAfterExtract(),
                                            m_model.shouldNotifyAfterSplitArchiveExtract());
        // Refused at once, the alert tells why.
        if (!m_model.context().isWorking()) m_followsStart = false;
    });
    // The button sits below the fold of a small screen, the banner above it.
    connect(&model.context(), &WorkbenchContext::statusMessageChanged, this, &SplitExtractPage::followStart);
    // Either a new descriptor or a change in the working state can alter whether start is allowed,
    // so both signals re-sync the button.
    connect(&model, &SplitExtractViewModel::splitArchiveDescriptorChanged, this,
            &SplitExtractPage::syncStartButton);
    connect(&model.context(), &WorkbenchContext::isWorkingChanged, this, &SplitExtractPage::syncStartButton);
    syncStartButton();
}

// Each status change while following scrolls to the banner. Once the context is no longer working,
// this call clears the flag but still scrolls, so the final outcome is shown and later messages
// are not.
void SplitExtractPage::followStart() {
    if (!m_followsStart) return;
    m_followsStart = m_model.context().isWorking();
    ScrollPage::bringIntoView(m_banner);
}

void SplitExtractPage::syncStartButton() {
    // The enabled state is taken from splitArchiveStartButtonEnabled alone.
    QuietSync::setEnabled(m_start, m_model.splitArchiveStartButtonEnabled());
}
