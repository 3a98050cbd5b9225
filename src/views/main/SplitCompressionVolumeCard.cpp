/*
 * Builds the compression card's split-volume settings: a checkbox that turns splitting on, a size
 * field with a unit list, a warning, a grid of preset buttons, a size message and an advice box,
 * with a note shown instead when splitting is off. User edits go straight to
 * SplitCompressViewModel setters and never change the card directly. The card redraws everything
 * in syncFromModel, once at construction and again on each model changed signal. syncFromModel
 * blocks the checkbox signal and skips unchanged text, so writing back does not re-enter the
 * model, and it restyles the presets last.
 */
#include "views/main/SplitCompressionVolumeCard.h"

#include "core/split/SplitCompressionPreset.h"
#include "viewmodels/SplitCompressViewModel.h"
#include "views/kit/Labels.h"
#include "views/kit/NumberedSectionTitle.h"
#include "views/main/SplitCompressionPageRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Word wrap is turned on because these labels show messages of varying length.
QLabel* wrapped(const QString& text, Theme::TextStyle style, Theme::Colour colour) {
    QLabel* label = Labels::make(text, style, colour);
    label->setWordWrap(true);
    return label;
}

// Renders a colour as a style-sheet rgba() using the integer channels QColor returns, alpha
// included as 0–255; opaque red gives rgba(255, 0, 0, 255).
QString rgba(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// A bordered button tinted in the accent colour when selected and the secondary colour otherwise.
QString presetStyle(bool highlighted) {
    // The text takes the tint itself, the fill the tint at 0.12 when highlighted and 0.06
    // otherwise, and the border the tint at 0.35 in both cases.
    const Theme::Colour tint = highlighted ? Theme::Colour::accent : Theme::Colour::secondary;
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
               " padding: 4px 2px; }")
        .arg(Theme::color(tint).name(), rgba(Theme::color(tint, highlighted ? 0.12 : 0.06)),
             rgba(Theme::color(tint, 0.35)));
}

}  // namespace

SplitCompressionVolumeCard::SplitCompressionVolumeCard(SplitCompressViewModel& model, QWidget* parent)
    : Card(parent),
      m_model(model),
      m_split(new QCheckBox(QStringLiteral(u"分卷压缩"))),
      m_splitBody(new QWidget),
      m_value(new QLineEdit),
      m_unit(new QComboBox),
      m_warning(Labels::make(QString(), Theme::TextStyle::caption, Theme::Colour::orange)),
      m_sizeMessage(wrapped(QString(), Theme::TextStyle::caption, Theme::Colour::secondary)),
      m_adviceText(wrapped(QString(), Theme::TextStyle::caption, Theme::Colour::secondary)),
      m_offNote(wrapped(QStringLiteral(u"关闭后将创建单个 7Z 压缩包，不生成分卷文件。"),
                        Theme::TextStyle::callout, Theme::Colour::secondary)) {
    contentLayout()->addWidget(new NumberedSectionTitle(2, QStringLiteral(u"分卷设置")));
    contentLayout()->addWidget(m_split);

    // Everything added to this body is shown only while splitting is on; syncFromModel shows
    // either m_splitBody or m_offNote, never both.
    auto* body = new QVBoxLayout(m_splitBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    body->addWidget(makeSizeRow());
    m_warning->setWordWrap(true);
    body->addWidget(m_warning);
    body->addWidget(Labels::make(QStringLiteral(u"常用预设"), Theme::TextStyle::headline));
    body->addWidget(makePresetGrid());
    body->addWidget(m_sizeMessage);
    body->addWidget(makeAdviceBox());
    contentLayout()->addWidget(m_splitBody);
    contentLayout()->addWidget(m_offNote);

    // textEdited fires only on user edits, so the setText in syncFromModel does not echo back into
    // the model.
    connect(m_split, &QCheckBox::toggled, &model, &SplitCompressViewModel::setSplitCompressionEnabled);
    connect(m_value, &QLineEdit::textEdited, &model, &SplitCompressViewModel::setSplitCompressionVolumeValue);
    // activated fires only on a user choice, and the combo rows were added in
    // SplitCompressionUnits::all() order, so the row index picks the same unit.
    connect(m_unit, &QComboBox::activated, this, [this](int index) {
        m_model.setSplitCompressionVolumeUnit(SplitCompressionUnits::all().at(size_t(index)));
    });
    // The first syncFromModel must run after makeAdviceBox, because m_advice is only created there
    // and syncFromModel hides or shows it.
    connect(&model, &SplitCompressViewModel::changed, this, &SplitCompressionVolumeCard::syncFromModel);
    syncFromModel();
}

// The label and combo have fixed widths, and the value field takes the remaining width through
// stretch 1.
QWidget* SplitCompressionVolumeCard::makeSizeRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* label =
        Labels::make(QStringLiteral(u"每卷大小"), Theme::TextStyle::body, Theme::Colour::secondary);
    label->setFixedWidth(78);
    layout->addWidget(label);
    m_value->setPlaceholderText(QStringLiteral("2"));
    m_value->setMinimumWidth(40);
    layout->addWidget(m_value, 1);
    // The combo order follows all(), which both the index lookup on selection and the index search
    // in syncFromModel depend on.
    for (SplitCompressionUnit unit : SplitCompressionUnits::all())
        m_unit->addItem(SplitCompressionUnits::rawValue(unit));
    m_unit->setFixedWidth(86);
    layout->addWidget(m_unit);
    return row;
}

QWidget* SplitCompressionVolumeCard::makePresetGrid() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    int index = 0;
    // Presets fill a three-column grid row by row; the fifth preset (index 4) lands at row 1,
    // column 1.
    for (const SplitCompressionPreset& preset : SplitCompressionPreset::all()) {
        auto* button = new QPushButton(preset.title);
        button->setMinimumWidth(10);
        button->setCursor(Qt::PointingHandCursor);
        // Each lambda holds its own copy of the preset, so a click applies exactly the preset its
        // button shows.
        connect(button, &QPushButton::clicked, this,
                [this, preset] { m_model.applySplitCompressionPreset(preset); });
        layout->addWidget(button, index / 3, index % 3);
        m_presets.append(button);
        ++index;
    }
    // Equal stretch lets the three columns share the width, and the small minimum width lets the
    // buttons shrink with it.
    for (int column = 0; column < 3; ++column) layout->setColumnStretch(column, 1);
    return grid;
}

QWidget* SplitCompressionVolumeCard::makeAdviceBox() {
    m_advice = new QFrame;
    // The object name lets the #adviceBox selector style only this frame, not the labels inside
    // it.
    m_advice->setObjectName(QStringLiteral("adviceBox"));
    m_advice->setStyleSheet(QStringLiteral("#adviceBox { background: %1; border-radius: 8px; }")
                                .arg(rgba(Theme::color(Theme::Colour::accent, 0.08))));
    auto* layout = new QVBoxLayout(m_advice);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(Labels::make(QStringLiteral(u"智能建议"), Theme::TextStyle::caption, QFont::Bold,
                                    Theme::Colour::accent));
    heading->addWidget(
        Labels::icon(QStringLiteral("info-circle"), 12, Theme::color(Theme::Colour::secondary)));
    heading->addStretch();
    layout->addLayout(heading);
    layout->addWidget(m_adviceText);
    return m_advice;
}

// Asks the page rules about every preset, given the model's selected preset title and current
// volume size in bytes, and collects the titles of those that qualify; the list may be empty.
QStringList SplitCompressionVolumeCard::highlightedPresets() const {
    QStringList titles;
    for (const SplitCompressionPreset& preset : SplitCompressionPreset::all()) {
        if (SplitCompressionPageRules::isPresetHighlighted(preset,
                                                           m_model.splitCompressionSelectedPresetTitle(),
                                                           m_model.splitCompressionVolumeSizeBytes()))
            titles << preset.title;
    }
    return titles;
}

void SplitCompressionVolumeCard::syncFromModel() {
    const bool split = m_model.splitCompressionEnabled();
    {
        // Blocking toggled keeps the write-back from calling setSplitCompressionEnabled again.
        const QSignalBlocker blocker(m_split);
        m_split->setChecked(split);
    }
    m_splitBody->setVisible(split);
    m_offNote->setVisible(!split);

    // Only a text that differs is written back, so typing keeps its cursor.
    if (m_value->text() != m_model.splitCompressionVolumeValue())
        m_value->setText(m_model.splitCompressionVolumeValue());
    // The unit's position in all() is also its combo row.
    const auto& units = SplitCompressionUnits::all();
    m_unit->setCurrentIndex(
        int(std::find(units.begin(), units.end(), m_model.splitCompressionVolumeUnit()) - units.begin()));

    // The warning comes from the page rules on the raw value text, unit and format; an empty
    // optional clears the old text and hides the label.
    const std::optional<QString> warning = SplitCompressionPageRules::volumeSizeWarning(
        m_model.splitCompressionVolumeValue(), m_model.splitCompressionVolumeUnit(),
        m_model.splitCompressionFormat());
    m_warning->setText(warning.value_or(QString()));
    m_warning->setVisible(warning.has_value());

    const std::optional<QString>& sizeMessage = m_model.splitCompressionVolumeSizeMessage();
    m_sizeMessage->setText(sizeMessage.value_or(QString()));
    m_sizeMessage->setVisible(sizeMessage.has_value());

    const std::optional<QString> advice = m_model.splitCompressionSuggestionMessage();
    m_adviceText->setText(advice.value_or(QString()));
    // The whole advice frame is hidden, not only its text, so the heading disappears along with
    // the message.
    m_advice->setVisible(advice.has_value());
    syncPresets();
}

// Buttons are matched to highlighted titles by their text, and a style sheet is set only when it
// differs, so an unchanged button is not restyled on every model change.
void SplitCompressionVolumeCard::syncPresets() {
    const QStringList highlighted = highlightedPresets();
    for (QPushButton* button : m_presets) {
        const QString style = presetStyle(highlighted.contains(button->text()));
        if (button->styleSheet() != style) button->setStyleSheet(style);
    }
}
