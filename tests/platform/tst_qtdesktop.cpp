#include "QtDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

// The real desktop: message boxes answered from the keyboard and the close box as a user
// would, and windows kept on top.
class TestQtDesktop : public QObject
{
    Q_OBJECT

private slots:
    void dismissing_data();
    void dismissing();
    void boxStandsWhereItCanBeSeen_data();
    void boxStandsWhereItCanBeSeen();
    void topmostKeepsTheWindow();
    void fileDialogOpensOverTheWindow();
    void fileDialogOpensInItsFolder();
    void reportScrollsAndCopiesTheWholeText();
};

void TestQtDesktop::dismissing_data()
{
    using namespace platform;
    QTest::addColumn<Styles>("style");
    QTest::addColumn<Dismiss>("dismiss");
    QTest::addColumn<QString>("how"); // "escape", "close" or "enter"
    QTest::addColumn<int>("answer");
    const Styles question = Style::YesNo | Style::Question | Style::SecondDefault;
    QTest::newRow("one question: escape is No")
        << question << Dismiss::LastButton << "escape" << int(Answer::No);
    QTest::newRow("one question: the close box is No")
        << question << Dismiss::LastButton << "close" << int(Answer::No);
    QTest::newRow("a step of several: escape ends the command")
        << question << Dismiss::EndsCommand << "escape" << int(Answer::Cancel);
    QTest::newRow("a step of several: the close box ends the command")
        << question << Dismiss::EndsCommand << "close" << int(Answer::Cancel);
    QTest::newRow("a step of several: Enter still answers the default, No")
        << question << Dismiss::EndsCommand << "enter" << int(Answer::No);
    QTest::newRow("OK and Cancel: escape is Cancel")
        << Styles(Style::OkCancel) << Dismiss::LastButton << "escape" << int(Answer::Cancel);
}

void TestQtDesktop::dismissing()
{
    QFETCH(platform::Styles, style);
    QFETCH(platform::Dismiss, dismiss);
    QFETCH(QString, how);
    QFETCH(int, answer);
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    int visibleButtons = -1;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        visibleButtons = 0;
        for (QAbstractButton* button : box->buttons()) {
            visibleButtons += button->isVisible() ? 1 : 0;
        }
        if (how == "escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (how == "enter") {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            box->close();
        }
        // A box that would not go leaves the test waiting; make that a failure.
        if (box->isVisible()) {
            box->done(0);
            QFAIL("the box stayed open");
        }
    });
    const int got =
        desktop.messageBox(nullptr, QStringLiteral("Go on?"), style, QString(), dismiss);
    QCOMPARE(got, answer);
    // The button that Escape presses for a step of several never shows.
    QCOMPARE(visibleButtons, 2);
}

void TestQtDesktop::boxStandsWhereItCanBeSeen_data()
{
    QTest::addColumn<bool>("askerShown");
    QTest::addColumn<bool>("promptUp");
    QTest::newRow("over the window that asks") << true << false;
    QTest::newRow("start-up: the window not shown yet, a prompt up") << false << true;
    QTest::newRow("start-up: the window not shown yet, nothing else up") << false << false;
}

// A message box is shown on the screen, over a window the user sees; asked for by a window
// that is not shown yet while another window asks something, it stands over that one, and
// that window takes input again once the box is answered.
void TestQtDesktop::boxStandsWhereItCanBeSeen()
{
    QFETCH(bool, askerShown);
    QFETCH(bool, promptUp);
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget asker;
    asker.setGeometry(room.left() + 20, room.top() + 20, 300, 200);
    if (askerShown) {
        asker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&asker));
    }
    QDialog prompt;
    prompt.setModal(true);
    if (promptUp) {
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    }
    QWidget* expectedOwner = askerShown ? &asker : promptUp ? &prompt : nullptr;
    QWidget* owner = &asker;
    bool shown = false;
    QRect place;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        shown = box->isVisible();
        place = box->frameGeometry();
        box->close();
    });
    QCOMPARE(desktop.messageBox(&asker, QStringLiteral("A value is too long."),
                                platform::Style::Exclamation, QString(),
                                platform::Dismiss::LastButton),
             platform::Answer::Ok);
    QVERIFY(shown);
    QCOMPARE(owner, expectedOwner);
    QVERIFY2(room.intersects(place),
             qPrintable(QStringLiteral("%1,%2").arg(place.x()).arg(place.y())));
    QCOMPARE(QApplication::activeModalWidget(), promptUp ? &prompt : nullptr);
}

void TestQtDesktop::topmostKeepsTheWindow()
{
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    QWidget window;
    auto* box = new QLineEdit(&window);
    window.setGeometry(100, 120, 300, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    const WId id = window.winId();
    const QPoint place = window.pos();
    for (const bool on : {true, false}) {
        desktop.setTopmost(&window, on);
        QCOMPARE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
        QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        // The same window, where it was, with the focus where it was.
        QCOMPARE(window.winId(), id);
        QCOMPARE(window.pos(), place);
        QVERIFY(window.isVisible());
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // A window not yet made takes the flag when it is.
    QWidget later;
    desktop.setTopmost(&later, true);
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QVERIFY(later.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestQtDesktop::fileDialogOpensOverTheWindow()
{
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    QWidget window;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(300, 200);
    window.move(room.center() - QPoint(150, 100));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QRect shown;
    bool dateFits = false;
    QTimer::singleShot(0, this, [&shown, &dateFits] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog) {
            shown = dialog->frameGeometry();
            // The detail columns show a date whole.
            if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                const QString date =
                    QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
                dateFits = details->header()->sectionSize(3) >
                           details->fontMetrics().horizontalAdvance(date);
            }
            dialog->close();
        }
    });
    const QString chosen =
        desktop.showOpen(&window, {QStringLiteral("Files (*.MDB)|*.MDB"),
                                   QStringLiteral("Select a File to Open"), 1, QString()});
    QVERIFY(chosen.isEmpty());
    QVERIFY(!shown.isNull());
    // Over the window that asked, and large enough for its columns.
    QVERIFY2((shown.center() - window.frameGeometry().center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(shown.center().x()).arg(shown.center().y())));
    const QFontMetrics metrics(window.font());
    QVERIFY(shown.width() >= std::min(metrics.averageCharWidth() * 100, room.width()));
    QVERIFY(shown.height() >= std::min(metrics.height() * 28, room.height()));
    QVERIFY(room.contains(shown));
    QVERIFY(dateFits);
}

void TestQtDesktop::fileDialogOpensInItsFolder()
{
    // A save dialog shows the folder it was given, with the name it proposes there.
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString shownFolder;
    QStringList proposed;
    QTimer::singleShot(0, this, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            proposed = dialog->selectedFiles();
            dialog->reject();
        }
    });
    const QString chosen = desktop.showSave(
        nullptr, {QStringLiteral("Bookmark files|*.html"), QStringLiteral("Export Bookmarks"), 1,
                  QStringLiteral("bookmarks.html"), folder.path()});
    QVERIFY(chosen.isEmpty());
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(proposed, QStringList{QDir(folder.path()).filePath(QStringLiteral("bookmarks.html"))});
}

void TestQtDesktop::reportScrollsAndCopiesTheWholeText()
{
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList lines{QStringLiteral("1 bookmarks added, 300 skipped:")};
    for (int i = 0; i < 300; ++i) {
        lines << QStringLiteral("line %1: Script %1: a script, not a site address").arg(i + 3);
    }
    const QString text = lines.join(u'\n');
    QApplication::clipboard()->clear();
    QString title;
    QString shown;
    bool readOnly = false;
    bool scrolls = false;
    bool stayedOpen = false;
    bool closedByEnter = false;
    QTimer::singleShot(0, this, [&] {
        QWidget* report = QApplication::activeModalWidget();
        auto* box = report ? report->findChild<QPlainTextEdit*>() : nullptr;
        if (!box) {
            return;
        }
        title = report->windowTitle();
        shown = box->toPlainText();
        readOnly = box->isReadOnly();
        scrolls = box->verticalScrollBar()->maximum() > 0;
        for (QAbstractButton* button : report->findChildren<QAbstractButton*>()) {
            if (button->text() == QStringLiteral("&Copy")) {
                button->click();
            }
        }
        stayedOpen = report->isVisible();
        // Enter is OK, Copy being no default.
        QTest::keyClick(box, Qt::Key_Return);
        closedByEnter = !report->isVisible();
        report->close();
    });
    desktop.showReport(&window, QStringLiteral("Import Bookmarks"), text);
    QCOMPARE(title, QStringLiteral("Import Bookmarks"));
    QCOMPARE(shown, text);
    QVERIFY(readOnly);
    QVERIFY(scrolls);
    QVERIFY(stayedOpen);
    QCOMPARE(QApplication::clipboard()->text(), text);
    QVERIFY(closedByEnter);
}

QTEST_MAIN(TestQtDesktop)
#include "tst_qtdesktop.moc"
