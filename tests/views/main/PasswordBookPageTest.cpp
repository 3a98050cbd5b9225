/*
 * Drives the password book page end to end on a workbench fixture. Entries go straight into the
 * store, the page is built lazily over the password book view model, and each test acts on the
 * page's widgets before checking the store, the view model, the status line or the alert. File
 * panels are replaced by ScriptedPanels, which pop answers from the fixture's panelAnswers list,
 * so import and export run without dialogs. Several checks wait with qWaitFor or settle because
 * edits, imports and table reloads finish after the triggering call returns.
 */
#include "support/FullDisk.h"
#include "viewmodels/PasswordBookTableModel.h"
#include "viewmodels/PasswordBookViewModel.h"
#include "viewmodels/WorkbenchFixture.h"
#include "views/main/PasswordBookAddSheet.h"
#include "views/main/PasswordBookFilePanels.h"
#include "views/main/PasswordBookPage.h"
#include "views/main/PasswordBookTableDelegate.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

using Kind = ArchivePasswordBookKind;

namespace {

// Answers the import and export panels with the next scripted path; an empty script cancels.
class ScriptedPanels : public PasswordBookFilePanels {
public:
    // Keeps a pointer rather than a copy, so a test can refill panelAnswers between calls and each
    // panel request sees the current list.
    explicit ScriptedPanels(QStringList* answers) : m_answers(answers) {}

    void chooseImportFile(QWidget*, Chosen chosen) override { answer(chosen); }
    void chooseExportFile(QWidget*, const QString& proposedName, Chosen chosen) override {
        proposedNames << proposedName;
        answer(chosen);
    }

    // Static, so the names stay readable after the page takes ownership of the panels; it outlives
    // each test, which is why SetUp clears it.
    inline static QStringList proposedNames;

private:
    // Consumes one answer per request, so two queued paths serve an import and then an export in
    // that order. When no answer is left the callback is never called, and the page treats that as
    // a cancel.
    void answer(const Chosen& chosen) {
        if (!m_answers->isEmpty()) chosen(m_answers->takeFirst());
    }

    QStringList* m_answers;
};

class PasswordBookPageTest : public WorkbenchFixture {
protected:
    void SetUp() override { ScriptedPanels::proposedNames.clear(); }

    // Built on first use so a test can fill the store with add() before the page loads it. The
    // fixed size and show() give the table real geometry, which visualRect and the mouse clicks in
    // clickCell need.
    PasswordBookPage& page() {
        if (!m_page) {
            m_page = std::make_unique<PasswordBookPage>(book(), models().tasks());
            m_page->setFilePanels(std::make_unique<ScriptedPanels>(&panelAnswers));
            m_page->resize(1100, 700);
            m_page->show();
        }
        return *m_page;
    }

    // Returns the new entry's id, which tests use with rowOf to find rows by id instead of by
    // position.
    QUuid add(const QString& label, const QString& password, Kind kind = Kind::extraction) {
        return passwordBook.addManualPassword(password, label, kind).entry->id;
    }

    // Reads the store rather than the table, and sorts the result, so it ignores search filtering
    // and row order; for example, entries "ab" and "a" give {"a", "ab"}.
    QStringList storedLabels(Kind kind = Kind::extraction) const {
        QStringList labels;
        for (const auto& entry : passwordBook.entries(kind)) labels << entry.label;
        labels.sort();
        return labels;
    }

    // Reads the model the table actually shows, so the result reflects the search filter and keeps
    // the displayed order.
    QStringList shownLabels() {
        QStringList labels;
        QAbstractItemModel* shown = page().table()->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            labels << shown->index(row, PasswordBookTableModel::labelColumn).data().toString();
        }
        return labels;
    }

    // Matches EntryIDRole on column 0 of the shown model; returns -1 when the entry is filtered
    // out or gone.
    int rowOf(const QUuid& id) {
        QAbstractItemModel* shown = page().table()->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            if (shown->index(row, 0).data(PasswordBookTableModel::EntryIDRole).toUuid() == id) return row;
        }
        return -1;
    }

    // inCell narrows the click to part of the cell, such as a delegate's use or delete button
    // rectangle; without it the click lands at the centre of the cell.
    void clickCell(int row, int column, const std::function<QRect(const QRect&)>& inCell = {}) {
        QTableView* table = page().table();
        const QRect cell = table->visualRect(table->model()->index(row, column));
        const QRect target = inCell ? inCell(cell) : cell;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, target.center());
    }

    // Maps "no message" to an empty string so tests can compare against QString().
    QString statusText() { return context().statusMessage().value_or(QString()); }

    PasswordBookViewModel& book() { return models().passwordBook(); }

    // Declared before m_page, so it is destroyed after the page, and the panels' pointer to it
    // stays valid for the page's whole life.
    QStringList panelAnswers;
    std::unique_ptr<PasswordBookPage> m_page;
};

// Typing a name that passes through another entry's name and password ("ab" -> "a" -> "ac") must not
// merge the two: the store sees only the finished name.
TEST_F(PasswordBookPageTest, EditIsStoredOnceWhenItFinishes) {
    // Selecting all and typing replaces "ab" with "a" and then "ac". Through both steps the store
    // must keep {"a", "ab"}, and editFinished must not fire until Return.
    const QUuid edited = add("ab", "same");
    add("a", "same");
    QTableView* table = page().table();
    QSignalSpy edits(page().findChild<PasswordBookTableModel*>(), &PasswordBookTableModel::editFinished);

    table->edit(table->model()->index(rowOf(edited), PasswordBookTableModel::labelColumn));
    auto* editor = table->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "a");
    EXPECT_EQ(storedLabels(), QStringList({"a", "ab"}));
    QTest::keyClicks(editor, "c");
    EXPECT_EQ(storedLabels(), QStringList({"a", "ab"}));
    EXPECT_EQ(edits.count(), 0);
    QTest::keyClick(editor, Qt::Key_Return);

    // The commit finishes asynchronously, so the test waits for the signal and then requires
    // exactly one emission. The table reload arrives later still, hence the second wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edits.count() > 0; }, 5000));
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(storedLabels(), QStringList({"a", "ac"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownLabels().contains("ac"); }, 5000));
}

TEST_F(PasswordBookPageTest, EditOfAMaskedPasswordUsesAPasswordFieldAndABlankOneIsRefused) {
    const QUuid id = add("work", "secret");
    QTableView* table = page().table();
    const QModelIndex cell = table->model()->index(rowOf(id), PasswordBookTableModel::passwordColumn);
    // The display role masks the password, while EditRole, checked below, still yields the real
    // text.
    EXPECT_EQ(cell.data().toString(), QStringLiteral(u"••••••"));

    table->edit(cell);
    auto* editor = table->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    editor->selectAll();
    // A value of only spaces counts as blank and is refused.
    QTest::keyClicks(editor, "  ");
    QSignalSpy edits(page().findChild<PasswordBookTableModel*>(), &PasswordBookTableModel::editFinished);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edits.count() > 0; }, 5000));
    // The store keeps the old password, and the reload shows it again.
    EXPECT_EQ(passwordBook.entries().first().password, "secret");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Row 0 is the only entry; its EditRole shows the stored password even though the
            // display is masked.
            return table->model()->index(0, PasswordBookTableModel::passwordColumn).data(Qt::EditRole) ==
                   "secret";
        },
        5000));
}

TEST_F(PasswordBookPageTest, DeleteRemovesTheSelectedEntryEvenWhenTheSearchHidesIt) {
    const QUuid hidden = add("alpha", "one");
    add("beta", "two");
    // The selection is kept in the view model as an id, so the search below hides the row without
    // clearing the selection.
    clickCell(rowOf(hidden), PasswordBookTableModel::indexColumn);
    EXPECT_EQ(book().selectedPasswordBookEntryID(), hidden);

    page().searchField()->setText("beta");
    EXPECT_EQ(shownLabels(), QStringList({"beta"}));
    // The count label follows the filtered rows (one), not the two stored entries.
    EXPECT_EQ(page().countLabel()->text(), QStringLiteral(u"1 条"));
    EXPECT_EQ(book().selectedPasswordBookEntryID(), hidden);
    ASSERT_TRUE(page().deleteButton()->isEnabled());

    // Delete acts on the selected id, "alpha", even though no visible row is selected; afterwards
    // both the selection and the delete button are cleared.
    page().deleteButton()->click();
    EXPECT_EQ(storedLabels(), QStringList({"beta"}));
    EXPECT_EQ(book().selectedPasswordBookEntryID(), std::nullopt);
    EXPECT_FALSE(page().deleteButton()->isEnabled());
    EXPECT_EQ(statusText(), QStringLiteral(u"已删除选中的密码。"));
}

TEST_F(PasswordBookPageTest, RowButtonsUseAndDeleteTheirOwnRow) {
    const QUuid first = add("first", "p1", Kind::compression);
    const QUuid second = add("second", "p2", Kind::compression);
    // Switches to the compression book so that both rows appear in the shown table.
    book().setPasswordBookKind(Kind::compression);
    clickCell(rowOf(first), PasswordBookTableModel::indexColumn);

    // The second row's use button applies "p2" even though the first row is selected. It fills the
    // compression field and both split-compression fields, turns split passwords on, and leaves
    // the extraction field untouched.
    clickCell(rowOf(second), PasswordBookTableModel::actionsColumn,
              &PasswordBookTableDelegate::useButtonRect);
    EXPECT_EQ(compress().compressionPassword(), "p2");
    EXPECT_EQ(extract().extractionPassword(), "");
    EXPECT_TRUE(splitCompress().splitCompressionPasswordEnabled());
    EXPECT_EQ(splitCompress().splitCompressionPassword(), "p2");
    EXPECT_EQ(splitCompress().splitCompressionPasswordConfirmation(), "p2");
    EXPECT_EQ(statusText(), QStringLiteral(u"已将该密码应用到压缩密码输入框。"));

    // The row's own delete button removes that row ("second"), not the selected "first".
    clickCell(rowOf(second), PasswordBookTableModel::actionsColumn,
              &PasswordBookTableDelegate::deleteButtonRect);
    EXPECT_EQ(storedLabels(Kind::compression), QStringList({"first"}));
    EXPECT_EQ(book().selectedPasswordBookEntryID(), std::nullopt);
}

TEST_F(PasswordBookPageTest, ExportWritesOnlyThatBookForTheOwnerAndImportReadsItBack) {
    add("work", "w-pass");
    add("home", "h-pass");
    add("zip", "c-pass", Kind::compression);
    const QString file = files.path("exported.json");
    // One answer: the export panel takes it and writes the file there.
    panelAnswers = {file};
    page().exportPasswordBook(Kind::extraction);

    // The proposed file name depends on the kind of book being exported.
    EXPECT_EQ(ScriptedPanels::proposedNames, QStringList("velmora-extract-passwords.json"));
    EXPECT_EQ(statusText(), QStringLiteral(u"已导出解压密码本：exported.json"));
    // Owner read and write only.
    EXPECT_EQ(fileMode(file), 0600);
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    const QJsonArray entries = QJsonDocument::fromJson(text).array();
    ASSERT_EQ(entries.size(), 2);
    // QJsonObject::keys() is always sorted, so this line checks which members exist; the raw-text
    // check below checks the order they were written in.
    EXPECT_EQ(entries[0].toObject().keys(),
              QStringList({"createdAt", "id", "label", "lastUsedAt", "password", "scopeKey", "useCount"}));
    // Members are written in sorted order.
    EXPECT_LT(text.indexOf("\"createdAt\""), text.indexOf("\"useCount\""));
    // The compression entry's password must not appear in the extraction export.
    EXPECT_FALSE(text.contains("c-pass"));

    passwordBook.removeAll();
    // Starts in the other book: importing extraction entries must switch the view back to the
    // extraction book and leave the compression book empty.
    book().setPasswordBookKind(Kind::compression);
    panelAnswers = {file};
    page().importPasswordBook(Kind::extraction);
    // The import finishes asynchronously, so the test waits before reading the store.
    settle();
    EXPECT_EQ(book().passwordBookKind(), Kind::extraction);
    EXPECT_EQ(storedLabels(), QStringList({"home", "work"}));
    EXPECT_TRUE(passwordBook.entries(Kind::compression).isEmpty());
    EXPECT_EQ(statusText(), QStringLiteral(u"已导入 2 条解压密码本。"));
    EXPECT_EQ(shownLabels().size(), 2);
}

TEST_F(PasswordBookPageTest, FailuresAndCancelledPanelsOfImportAndExport) {
    add("work", "w-pass");
    // panelAnswers is empty, so both panels cancel and nothing is reported.
    page().importPasswordBook(Kind::compression);  // cancelled
    page().exportPasswordBook(Kind::extraction);   // cancelled
    EXPECT_EQ(statusText(), QString());
    EXPECT_EQ(alert(), QString());

    // Queued in order: the import consumes the missing file, and the export consumes the path
    // inside folders that don't exist.
    panelAnswers = {files.path("missing.txt"), files.path("no/such/folder/out.json")};
    page().importPasswordBook(Kind::compression);
    settle();
    EXPECT_TRUE(alert().startsWith(QStringLiteral(u"导入失败：无法打开文件：")));
    // A failed import of the compression book does not switch away from the extraction book.
    EXPECT_EQ(book().passwordBookKind(), Kind::extraction);
    page().exportPasswordBook(Kind::extraction);
    EXPECT_TRUE(alert().startsWith(QStringLiteral(u"导出失败：无法写入文件：")));
    // Checks that the message closes with the full-width bracket and stop; the << prints the whole
    // alert if the check fails.
    EXPECT_TRUE(alert().endsWith(QStringLiteral(u"）。"))) << alert().toStdString();
}

TEST_F(PasswordBookPageTest, AddSheetSavesOnlyAPasswordThatIsNotBlank) {
    add("old", "x");
    page().addButton()->click();
    PasswordBookAddSheet* sheet = page().addSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(book().isAddingPasswordBookEntry());
    // Save stays disabled both with nothing typed and with a password of only spaces and a tab.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClicks(sheet->passwordField(), " \t ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClicks(sheet->labelField(), "work zip");
    QTest::keyClicks(sheet->passwordField(), "pw");
    ASSERT_TRUE(sheet->saveButton()->isEnabled());

    // Saving clears the adding flag at once, but the sheet goes away later, hence the wait.
    sheet->saveButton()->click();
    EXPECT_FALSE(book().isAddingPasswordBookEntry());
    EXPECT_TRUE(QTest::qWaitFor([&] { return page().addSheet() == nullptr; }, 5000));
    EXPECT_EQ(storedLabels(), QStringList({"old", "work zip"}));
    // entries().first() is the new entry here, and the selection moves to it.
    EXPECT_EQ(passwordBook.entries().first().password, "pw");
    EXPECT_EQ(book().selectedPasswordBookEntryID(), passwordBook.entries().first().id);
    EXPECT_EQ(statusText(), QStringLiteral(u"已添加一条解压密码本。"));

    // The add button starts with empty fields; cancelling keeps the book as it is.
    page().addButton()->click();
    ASSERT_NE(page().addSheet(), nullptr);
    EXPECT_TRUE(page().addSheet()->passwordField()->text().isEmpty());
    // Rejecting the sheet ends adding without writing anything, so the count stays at two.
    page().addSheet()->reject();
    EXPECT_FALSE(book().isAddingPasswordBookEntry());
    EXPECT_EQ(passwordBook.entries().size(), 2);
}

TEST_F(PasswordBookPageTest, ButtonStatesFollowSelectionAndTheStoredBook) {
    add("zip", "c-pass", Kind::compression);
    // Builds the page before the cases run, so the first case checks its initial state.
    page();
    struct Case {
        const char* step;
        std::function<void()> act;
        bool deleteEnabled;
        bool exportEnabled;
        bool emptyState;
    };
    // Cases run in order and share state, so each act builds on the ones before it. Export follows
    // the stored book, not the filter: a search with no hits shows the empty state while export
    // stays enabled, and a whitespace-only search filters nothing. Switching back to the empty
    // extraction book clears the selection, which turns delete off.
    const QList<Case> cases{
        {"empty extraction book", [] {}, false, false, true},
        {"compression book", [&] { book().setPasswordBookKind(Kind::compression); }, false, true, false},
        {"search without hits", [&] { book().setPasswordBookSearch("nothing"); }, false, true, true},
        {"search of blanks", [&] { book().setPasswordBookSearch(" \n "); }, false, true, false},
        {"selected", [&] { clickCell(0, PasswordBookTableModel::indexColumn); }, true, true, false},
        {"other book", [&] { book().setPasswordBookKind(Kind::extraction); }, false, false, true},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(page().deleteButton()->isEnabled(), c.deleteEnabled) << c.step;
        EXPECT_EQ(page().exportButton()->isEnabled(), c.exportEnabled) << c.step;
        EXPECT_EQ(page().showsEmptyState(), c.emptyState) << c.step;
        EXPECT_TRUE(page().importButton()->isEnabled()) << c.step;
    }
}

TEST_F(PasswordBookPageTest, RevealShowsPasswordsAndTheSwitchesSaveTheirSetting) {
    add("work", "secret");
    // Reveal flips the button text and makes the display role show the plain password.
    page().revealButton()->click();
    EXPECT_EQ(page().revealButton()->text(), QStringLiteral(u"隐藏密码"));
    EXPECT_EQ(page().table()->model()->index(0, PasswordBookTableModel::passwordColumn).data().toString(),
              "secret");

    // Takes the page's first QCheckBox as the auto-save switch, which starts checked.
    auto* autoSave = page().findChild<QCheckBox*>();
    ASSERT_NE(autoSave, nullptr);
    ASSERT_TRUE(autoSave->isChecked());
    // Clears any status and lets layout settle first, so the position measured is the one from
    // before the message.
    context().setStatusMessage(std::nullopt);
    QCoreApplication::processEvents();
    const QPoint before = autoSave->mapTo(&page(), QPoint());
    autoSave->click();
    // The click writes both the stored settings and the in-memory context.
    EXPECT_FALSE(settingsStore.load().archivePasswordBookAutoSaveEnabled);
    EXPECT_FALSE(context().settings().archivePasswordBookAutoSaveEnabled);
    EXPECT_EQ(statusText(), QStringLiteral(u"已关闭自动保存正确密码。"));
    // The message that answers the click leaves the switch under the pointer.
    QCoreApplication::processEvents();
    EXPECT_EQ(autoSave->mapTo(&page(), QPoint()), before);
}

// What the page says when a file is not a password list, the disk is full or the book is damaged.
TEST_F(PasswordBookPageTest, RefusedImportsFailedSavesAndADamagedBookAreShown) {
    // FullDisk wraps the defaults folder where the book is saved; the disk stays free until fill()
    // is called below.
    FullDisk disk(defaultsFolder.path());
    add("old", "x");
    // A JSON array whose objects lack the book's fields is refused: the store keeps "old", and no
    // damage notice is shown.
    panelAnswers = {files.writeFile("logins.json", R"([{"site":"mail","pass":"pw"}])")};
    page().importPasswordBook(Kind::extraction);
    settle();
    EXPECT_TRUE(alert().startsWith(QStringLiteral(u"导入失败：这个 JSON 文件不是 velmora 导出的密码本")))
        << alert().toStdString();
    EXPECT_EQ(storedLabels(), QStringList{"old"});
    EXPECT_FALSE(page().conditionLabel()->isVisible());

    disk.fill();
    page().addButton()->click();
    QTest::keyClicks(page().addSheet()->passwordField(), "new");
    // Saving on a full disk raises an alert carrying the disk's reason and leaves the sheet in the
    // adding state.
    page().addSheet()->saveButton()->click();
    EXPECT_EQ(alert(), QStringLiteral(u"保存失败：") + disk.reason());
    EXPECT_TRUE(book().isAddingPasswordBookEntry());
    page().addSheet()->reject();
    disk.free();
    EXPECT_EQ(storedLabels(), QStringList{"old"});

    // One entry with a number written as text: the others load, the page counts it and names the copy.
    QJsonArray book =
        QJsonDocument::fromJson(DefaultsStore(defaultsFolder.path()).data("archivePasswordBook").value())
            .array();
    // Duplicates the stored entry with useCount written as the text "7".
    QJsonObject bad = book.first().toObject();
    bad.insert("useCount", "7");
    book.append(bad);
    DefaultsStore(defaultsFolder.path()).setData("archivePasswordBook", QJsonDocument(book).toJson());
    // Hiding and showing the page makes it reload the book from the defaults folder.
    page().hide();
    page().show();
    // Only the readable entry is shown. The condition label counts one skipped record and gives
    // the path of a saved copy with a .bad- suffix in the defaults folder.
    EXPECT_EQ(shownLabels(), QStringList{"old"});
    ASSERT_TRUE(page().conditionLabel()->isVisible());
    const QString text = page().conditionLabel()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral(u"密码本中有 1 条记录无法读取，已跳过。原文件已另存为 ") +
                                defaultsFolder.path() + "/archivePasswordBook.json.bad-"))
        << text.toStdString();
}

}  // namespace
