#include "../passwords/ScriptedPrompt.h"
#include "FakeDesktop.h"
#include "Fonts.h"
#include "Launch.h"
#include "LiteWindow.h"
#include "MainWindow.h"
#include "PasswordsTab.h"
#include "Resources.h"
#include "SiteList.h"
#include "TestData.h"
#include "Themes.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTest>
#include <cmath>

// Whichever control the Tab key reaches shows that it has the focus: drawn with the focus and
// again once Tab has moved on, it differs by a mark a user can see, under a light and a dark
// desktop theme.
class TestFocusMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyTabStopShowsAMark_data();
    void everyTabStopShowsAMark();
    void theListMarksItsCurrentEntry();
    void theMarkRuleSeesNoMark();

private:
    std::unique_ptr<MainWindow> fullEdition();

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    QString m_oldDir;
};

namespace {

// The pixels of two pictures of one place that differ by a contrast of 3 or more, the least a
// mark needs to be seen against what it covers.
QVector<QPoint> markPixels(const QImage& focused, const QImage& unfocused)
{
    QVector<QPoint> mark;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (contrast::ratio(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3) {
                mark << QPoint(x, y);
            }
        }
    }
    return mark;
}

// A mark is an outline, solid or dotted, around a place at least 8 pixels each way: a text
// caret, one pixel wide and blinking, is not one.
bool isVisibleMark(const QVector<QPoint>& mark)
{
    QRect around;
    for (const QPoint& p : mark) {
        around |= QRect(p, QSize(1, 1));
    }
    return around.width() >= 8 && around.height() >= 8 &&
           mark.size() >= (around.width() + around.height()) / 2;
}

QImage picture(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestFocusMarks::initTestCase()
{
    initResources();
    registerFontSubstitutions();
}

void TestFocusMarks::init()
{
    m_data = std::make_unique<TestData>();
    m_desktop = std::make_unique<FakeDesktop>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_data->dir());
    launch::BrowserPath.clear();
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta", "Gamma"}));
    m_data->makeSites("pass.mdb", {});
}

void TestFocusMarks::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
    QDir::setCurrent(m_oldDir);
    QVERIFY2(m_desktop->unexpected.isEmpty(), "a prompt nobody expected was shown");
}

std::unique_ptr<MainWindow> TestFocusMarks::fullEdition()
{
    return std::make_unique<MainWindow>(
        *m_desktop,
        std::make_unique<PasswordsTab>(
            *m_desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("focus-master")), nullptr,
            passwords::Vault::Limits::minimum()));
}

void TestFocusMarks::everyTabStopShowsAMark_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("among");
    const QStringList sites{"TabStrip", "Text1", "List1", "Text2", "Text3", "First", "Last"};
    const QStringList logins{"TabStrip", "Text5", "Text6", "Text7", "First", "Last"};
    const QStringList lite{"First", "Previous", "Next", "Last"};
    for (const bool dark : {false, true}) {
        const char* theme = dark ? "dark" : "light";
        QTest::addRow("sites tab, %s", theme) << "sites" << dark << sites;
        QTest::addRow("passwords tab, %s", theme) << "passwords" << dark << logins;
        QTest::addRow("lite, %s", theme) << "lite" << dark << lite;
    }
}

void TestFocusMarks::everyTabStopShowsAMark()
{
    QFETCH(QString, window);
    QFETCH(bool, dark);
    QFETCH(QStringList, among);
    if (dark) {
        QApplication::setPalette(themes::darkPalette());
    }
    std::unique_ptr<QMainWindow> main;
    if (window == "lite") {
        auto lite = std::make_unique<LiteWindow>(*m_desktop);
        QVERIFY(lite->startUp());
        main = std::move(lite);
    } else {
        auto full = fullEdition();
        QVERIFY(full->startUp());
        full->showTab(window == "sites" ? Tab::Sites : Tab::Passwords);
        main = std::move(full);
    }
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QApplication::setActiveWindow(main.get());
    QVERIFY(QApplication::focusWidget());

    // Once round the Tab order, from the stop after the one the window starts on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* const first = QApplication::focusWidget();
    QStringList stops;
    QStringList unmarked;
    for (QWidget* stop = first; stop && stops.size() < 30;) {
        stops << stop->objectName();
        const QImage focused = picture(stop);
        QTest::keyClick(stop, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY2(next != stop, qPrintable(stop->objectName()));
        if (!isVisibleMark(markPixels(focused, picture(stop)))) {
            unmarked << stop->objectName();
        }
        stop = next == first ? nullptr : next;
    }
    for (const QString& name : among) {
        QVERIFY2(stops.contains(name), qPrintable(name + " is no Tab stop: " + stops.join(u' ')));
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable("no focus mark on " + unmarked.join(u' ')));
}

void TestFocusMarks::theListMarksItsCurrentEntry()
{
    // Reached with Tab, the list marks the entry the keys move from; Down moves the mark.
    auto main = fullEdition();
    QVERIFY(main->startUp());
    main->showTab(Tab::Sites);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QApplication::setActiveWindow(main.get());
    auto* list = main->findChild<SiteList*>(QStringLiteral("List1"));
    auto* name = main->findChild<QWidget*>(QStringLiteral("Text1"));
    QVERIFY(list && name);
    for (const int entry : {0, 1}) {
        name->setFocus(Qt::OtherFocusReason);
        const QImage unfocused =
            list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        const QImage focused =
            list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect current = list->visualRect(list->model()->index(entry, 0));
        QVector<QPoint> mark = markPixels(focused, unfocused);
        QVERIFY2(isVisibleMark(mark), qPrintable(QString::number(entry)));
        for (const QPoint& p : mark) {
            QVERIFY2(
                current.contains(p),
                qPrintable(
                    QStringLiteral("entry %1: mark at %2,%3").arg(entry).arg(p.x()).arg(p.y())));
        }
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedIndex(), entry + 1);
    }
}

void TestFocusMarks::theMarkRuleSeesNoMark()
{
    // The rule itself: a caret, a faint tint and nothing at all are no mark; a dotted outline is.
    QImage plain(60, 30, QImage::Format_RGB32);
    plain.fill(QColor(192, 192, 192));
    QImage caret = plain;
    for (int y = 5; y < 25; ++y) {
        caret.setPixel(10, y, qRgb(0, 0, 0));
    }
    QImage tint = plain;
    tint.fill(QColor(170, 170, 200));
    QImage outline = plain;
    for (int x = 2; x < 58; x += 2) {
        outline.setPixel(x, 2, qRgb(0, 0, 128));
        outline.setPixel(x, 27, qRgb(0, 0, 128));
    }
    for (int y = 2; y < 28; y += 2) {
        outline.setPixel(2, y, qRgb(0, 0, 128));
        outline.setPixel(57, y, qRgb(0, 0, 128));
    }
    QVERIFY(!isVisibleMark(markPixels(plain, plain)));
    QVERIFY(!isVisibleMark(markPixels(caret, plain)));
    QVERIFY(!isVisibleMark(markPixels(tint, plain)));
    QVERIFY(isVisibleMark(markPixels(outline, plain)));
}

QTEST_MAIN(TestFocusMarks)
#include "tst_focusmarks.moc"
