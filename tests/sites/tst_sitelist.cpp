#include "OnScreen.h"
#include "SiteList.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The name list finds the first entry of a name through a hash that adding, renaming and
// removing entries keep up to date one entry at a time. Whatever was done, it must give what
// a walk of the entries gives, duplicates included.
class TestSiteList : public QObject
{
    Q_OBJECT

private slots:
    void firstIndexAfterChanges_data();
    void firstIndexAfterChanges();
    void hintedLookUpsAfterDistinctFill();
    void keysMoveAndShowSelection_data();
    void keysMoveAndShowSelection();
    void clicksSelectTheEntryUnderThePointer();
    void removingTheSelectedEntryClicksNoOther();
    void assistiveToolsSeeTheNames();
    void screenShowsEachSelection_data();
    void screenShowsEachSelection();
    void deselectedEntryIsDrawnPlain();
    void clearedListLeavesNoThreadBehind();
};

void TestSiteList::firstIndexAfterChanges_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("lookUpFirst");
    // Looked up before the changes, the hash follows them; otherwise it is made after some.
    QTest::newRow("hash made at once") << 17u << true;
    QTest::newRow("hash made after changes") << 18u << false;
    QTest::newRow("many removals") << 19u << true;
}

void TestSiteList::firstIndexAfterChanges()
{
    QFETCH(quint32, seed);
    QFETCH(bool, lookUpFirst);
    QRandomGenerator random(seed);
    // Few names, so that entries share them.
    const QStringList names{"A", "B", "C", "D", "E", "a"};
    auto anyName = [&] { return names[random.bounded(int(names.size()))]; };
    SiteList list;
    QStringList start;
    for (int i = 0; i < 40; ++i) {
        start << anyName();
    }
    list.appendAll(start);
    if (lookUpFirst) {
        QCOMPARE(list.firstIndexOf("B"), start.indexOf("B"));
    }
    const bool removals = QTest::currentDataTag() == QByteArray("many removals");
    for (int step = 0; step < 400; ++step) {
        const int what = random.bounded(removals ? 5 : 3);
        const int count = list.count();
        const int at = count ? random.bounded(count) : 0;
        QString done;
        if (what == 0) {
            const QString name = anyName();
            list.append(name);
            done = "append " + name;
        } else if (what == 1) {
            const QString name = anyName();
            list.setItem(at, name);
            done = QString("set %1 to %2").arg(at).arg(name);
        } else {
            list.removeAt(at);
            done = QString("remove %1").arg(at);
        }
        if (list.count() < 5) {
            list.append(anyName());
        }
        for (const QString& name : names + QStringList{"missing"}) {
            QVERIFY2(list.firstIndexOf(name) == list.items().indexOf(name),
                     qPrintable(QString("step %1 (%2): %3").arg(step).arg(done, name)));
        }
        QCOMPARE(list.model()->rowCount(), list.count());
    }
}

void TestSiteList::hintedLookUpsAfterDistinctFill()
{
    // Filled with names that all differ, the list trusts a hint until a change could repeat a
    // name. Each trial makes one change to a fresh list, then asks with the hint most likely
    // to mislead: the last entry of the name.
    QRandomGenerator random(23);
    QStringList start;
    for (int i = 0; i < 30; ++i) {
        start << QString("n%1").arg(i);
    }
    for (int trial = 0; trial < 300; ++trial) {
        SiteList list;
        list.appendAll(start, true);
        const int at = random.bounded(int(start.size()));
        // The changes bring back names already there, so that the list can hold one twice.
        const QString name = start[random.bounded(int(start.size()))];
        const int what = random.bounded(4);
        if (what == 0) {
            list.append(name);
        } else if (what == 1) {
            list.setItem(at, name);
        } else if (what == 2) {
            list.removeAt(at);
        } else {
            // A name the file took as new keeps the list's names apart.
            list.append(QString("new%1").arg(trial), true);
            QCOMPARE(list.firstIndexOf(QString("new%1").arg(trial), list.count() - 1),
                     list.count() - 1);
        }
        const int expected = int(list.items().indexOf(name));
        QVERIFY2(
            list.firstIndexOf(name, int(list.items().lastIndexOf(name))) == expected,
            qPrintable(
                QString("trial %1, change %2 at %3: %4").arg(trial).arg(what).arg(at).arg(name)));
        QCOMPARE(list.firstIndexOf(name, -1), expected);
    }
}

namespace {

QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QString("Site %1").arg(i);
    }
    return names;
}

// Whether the entry is wholly inside the list's visible part.
bool shownWhole(const SiteList& list, int row)
{
    const QRect r = list.visualRect(list.model()->index(row, 0));
    return r.isValid() && list.viewport()->rect().contains(r);
}

} // namespace

void TestSiteList::keysMoveAndShowSelection_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    const int down = Qt::Key_Down, up = Qt::Key_Up, pageDown = Qt::Key_PageDown;
    QTest::newRow("down twice") << 0 << QList<int>{down, down} << 2;
    QTest::newRow("up at the first stays") << 0 << QList<int>{up} << 0;
    QTest::newRow("end") << 3 << QList<int>{int(Qt::Key_End)} << 999;
    QTest::newRow("down at the last stays") << 999 << QList<int>{down} << 999;
    QTest::newRow("home from the end") << 999 << QList<int>{int(Qt::Key_Home)} << 0;
    QTest::newRow("page down past the end") << 995 << QList<int>{pageDown, pageDown} << 999;
}

void TestSiteList::keysMoveAndShowSelection()
{
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    SiteList list;
    list.resize(200, 120);
    list.appendAll(numberedNames(1000), true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.select(start);
    QVERIFY(shownWhole(list, start));
    for (const int key : keys) {
        QTest::keyClick(&list, Qt::Key(key));
    }
    QCOMPARE(list.selectedIndex(), expected);
    QVERIFY(shownWhole(list, expected));
    // Page down moves by the entries shown, so it lands on an entry that was not shown.
    list.select(0);
    QTest::keyClick(&list, Qt::Key_PageDown);
    const int paged = list.selectedIndex();
    QVERIFY(paged > 1);
    QVERIFY(shownWhole(list, paged));
    QVERIFY(!shownWhole(list, 0));
}

void TestSiteList::clicksSelectTheEntryUnderThePointer()
{
    SiteList list;
    list.resize(200, 120);
    list.appendAll(numberedNames(500), true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Scrolled to the end, then one entry added and one taken away: each click selects the
    // entry drawn where it lands.
    list.select(499);
    list.append("Added", true);
    list.removeAt(10);
    list.select(list.count() - 1);
    for (const int row : {list.count() - 1, list.count() - 2, list.count() - 4}) {
        QVERIFY(shownWhole(list, row));
        const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
        QCOMPARE(list.indexAt(at).row(), row);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(list.selectedIndex(), row);
        QCOMPARE(list.item(row),
                 row == list.count() - 1 ? QString("Added") : QString("Site %1").arg(row + 1));
    }
}

// Taking the selected entry out (its site deleted, here or elsewhere) selects no other name and
// raises no click: a click would make another site current and carry the edit over to it.
void TestSiteList::removingTheSelectedEntryClicksNoOther()
{
    SiteList list;
    list.resize(200, 120);
    list.appendAll({"Alpha", "Bravo", "Charlie"}, true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.select(1);
    QSignalSpy clicks(&list, &SiteList::listClick);
    list.removeAt(1);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(list.selectedIndex(), -1);
    QCOMPARE(list.count(), 2);
    // The user's own choice still selects and clicks.
    list.select(1);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(list.item(list.selectedIndex()), QString("Charlie"));
}

namespace {

// What a screen reader is told of the list's entries: each one's name and whether it is the
// selected one, in order.
QStringList heard(QAccessibleInterface* list)
{
    QStringList entries;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* entry = list->child(i);
        if (!entry) {
            return {QStringLiteral("no entry %1").arg(i)};
        }
        entries << entry->text(QAccessible::Name) +
                       (entry->state().selected ? QStringLiteral(" (selected)") : QString());
    }
    return entries;
}

} // namespace

// A screen reader reads the list as a list of the names, follows entries added, renamed and
// removed, and finds the entry under a point and the selected one.
void TestSiteList::assistiveToolsSeeTheNames()
{
    SiteList list;
    list.setAccessibleName(QStringLiteral("Site names"));
    list.resize(200, 60);
    list.appendAll({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"}, true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QAccessibleInterface* tool = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(tool);
    QCOMPARE(tool->role(), QAccessible::List);
    QCOMPARE(tool->text(QAccessible::Name), QString("Site names"));
    list.select(1);
    QCOMPARE(heard(tool),
             QStringList({"Alpha", "Beta (selected)", "Gamma", "Delta", "Epsilon", "Zeta"}));
    QAccessibleInterface* beta = tool->child(1);
    QCOMPARE(beta->role(), QAccessible::ListItem);
    QCOMPARE(tool->indexOfChild(beta), 1);
    QCOMPARE(beta->parent(), tool);
    // Where the entry is drawn on the screen.
    const QRect drawn = list.visualRect(list.model()->index(1, 0));
    QCOMPARE(beta->rect(), QRect(list.viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    QAccessibleInterface* under =
        tool->childAt(beta->rect().center().x(), beta->rect().center().y());
    QVERIFY(under);
    QCOMPARE(under->text(QAccessible::Name), QString("Beta"));
    QVERIFY(!beta->state().offscreen);
    QVERIFY(tool->child(5)->state().offscreen);

    const QAccessible::Id betaId = QAccessible::uniqueId(beta);
    list.setItem(2, QStringLiteral("Gamma renamed"));
    list.removeAt(0);
    list.append(QStringLiteral("Eta"));
    // A tool that kept Beta's item is told it is gone, not given the entry now in its row.
    QVERIFY(!beta->isValid());
    QCOMPARE(beta->text(QAccessible::Name), QString());
    QCOMPARE(heard(tool),
             QStringList({"Beta (selected)", "Gamma renamed", "Delta", "Epsilon", "Zeta", "Eta"}));
    QCOMPARE(tool->child(6), nullptr);
    QCOMPARE(tool->child(-1), nullptr);
    QCOMPARE(QAccessible::accessibleInterface(betaId), nullptr);

    // Moving with the keys: the entry gone to is the focused one.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.selectedIndex(), 1);
    QVERIFY(tool->focusChild());
    QCOMPARE(tool->focusChild()->text(QAccessible::Name), QString("Gamma renamed"));
    QVERIFY(tool->focusChild()->state().focused);
    QVERIFY(tool->focusChild()->state().selected);
    QVERIFY(!tool->child(0)->state().focused);

    list.clear();
    QCOMPARE(tool->childCount(), 0);
    QCOMPARE(tool->child(0), nullptr);
}

void TestSiteList::screenShowsEachSelection_data()
{
    QTest::addColumn<QList<int>>("selections");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("dark");
    // From this selection on, the highlight has another colour (a desktop's accent changing).
    QTest::addColumn<int>("recolourAt");
    const QList<int> steps{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 2, 1, 0, 40, 41, 39, 999, 0};
    // Back and forth, so that each entry goes back to a look it had; entry 1's name is too long
    // to show whole.
    const QList<int> toAndFro{0, 1, 0, 1, 2, 1, 2, 0};
    QTest::newRow("one by one, scrolling, and jumps") << steps << false << true << false << -1;
    QTest::newRow("with the focus mark") << steps << true << true << false << -1;
    QTest::newRow("to and fro") << toAndFro << false << true << false << -1;
    QTest::newRow("to and fro, with the focus mark") << toAndFro << true << true << false << -1;
    QTest::newRow("to and fro, disabled") << toAndFro << false << false << false << -1;
    QTest::newRow("to and fro, dark, with the focus mark")
        << toAndFro << true << true << true << -1;
    QTest::newRow("to and fro, new highlight colour") << toAndFro << true << true << false << 4;
}

void TestSiteList::screenShowsEachSelection()
{
    // Selecting from code draws again only what changed, and an entry that goes back to a look
    // it had is copied from when it had it; what reaches the screen after each selection must
    // be what a list that never drew anything before draws for the same state.
    QFETCH(QList<int>, selections);
    QFETCH(bool, focused);
    QFETCH(bool, enabled);
    QFETCH(bool, dark);
    QFETCH(int, recolourAt);
    QStringList names = numberedNames(1000);
    names[1] = "Site 1, whose name is far too long for the list to show it whole";
    QPalette palette = QApplication::palette();
    if (dark) {
        palette.setColor(QPalette::Base, QColor(0x20, 0x22, 0x28));
        palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe0));
        palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        palette.setColor(QPalette::HighlightedText, Qt::black);
    }
    // Both lists are drawn as the active window's, with the keyboard focus if the row asks.
    const auto activate = [&](SiteList& list) {
        list.activateWindow();
        QTRY_VERIFY(list.isActiveWindow());
        if (focused) {
            list.setFocus();
            QTRY_VERIFY(list.hasFocus());
        }
    };
    const auto setUp = [&](SiteList& list) {
        list.setPalette(palette);
        list.resize(200, 120);
        list.appendAll(names, true);
        list.setEnabled(enabled);
        if (!focused) {
            list.setFocusPolicy(Qt::NoFocus);
        }
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        activate(list);
    };
    // The list goes through every step undisturbed; each step's picture is then compared with
    // a new list's.
    struct Shown
    {
        QImage onScreen;
        int top = 0;
        QPalette palette;
    };
    QList<Shown> shown;
    {
        SiteList list;
        setUp(list);
        QVERIFY(!QTest::currentTestFailed());
        QWidget* viewport = list.viewport();
        for (int step = 0; step < selections.size(); ++step) {
            if (step == recolourAt) {
                palette.setColor(QPalette::Highlight, QColor(0xc0, 0x30, 0x60));
                list.setPalette(palette);
            }
            list.select(selections[step]);
            QCOMPARE(list.selectedIndex(), selections[step]);
            shown.append(
                {onScreen(list, viewport->geometry()), list.verticalScrollBar()->value(), palette});
        }
    }
    for (int step = 0; step < selections.size(); ++step) {
        palette = shown[step].palette;
        // The new list draws every entry itself, not from drawings the first one kept.
        QPixmapCache::clear();
        SiteList anew;
        setUp(anew);
        QVERIFY(!QTest::currentTestFailed());
        anew.select(selections[step]);
        anew.verticalScrollBar()->setValue(shown[step].top);
        const QImage fresh =
            anew.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(shown[step].onScreen == fresh,
                 qPrintable(QString("step %1, entry %2").arg(step).arg(selections[step])));
    }
}

// Selecting none (after a refused save, when the shown record's name is not in the list)
// takes the highlight off the entry on the screen.
void TestSiteList::deselectedEntryIsDrawnPlain()
{
    // Both lists are drawn as the active window's: a window that goes inactive is drawn again
    // whole, which would hide an entry left highlighted.
    const auto shown = [](SiteList& list) {
        list.resize(200, 120);
        list.appendAll(numberedNames(50), true);
        list.setFocusPolicy(Qt::NoFocus);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.activateWindow();
        QTRY_VERIFY(list.isActiveWindow());
    };
    QImage plain;
    {
        SiteList anew;
        shown(anew);
        QVERIFY(!QTest::currentTestFailed());
        plain = anew.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QPixmapCache::clear();
    SiteList list;
    shown(list);
    QVERIFY(!QTest::currentTestFailed());
    list.select(2);
    // The selected entry looks different, so a list left as it was would be caught.
    QVERIFY(onScreen(list, list.viewport()->geometry()) != plain);
    list.select(-1);
    QCOMPARE(list.selectedIndex(), -1);
    QVERIFY(onScreen(list, list.viewport()->geometry()) == plain);
}

namespace {

int threadsRunning()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

// A long list that was cleared may free its names after the clear returns, but never after the
// list is gone: a program that ends would leave it freeing what the exit tears down.
void TestSiteList::clearedListLeavesNoThreadBehind()
{
    const int before = threadsRunning();
    {
        SiteList list;
        list.appendAll(numberedNames(300000), true);
        QCOMPARE(list.firstIndexOf(QStringLiteral("Site 299999")), 299999);
        list.clear();
        QCOMPARE(list.count(), 0);
        list.appendAll(numberedNames(300000), true);
        QCOMPARE(list.firstIndexOf(QStringLiteral("Site 5")), 5);
        list.clear();
    }
    QCOMPARE(threadsRunning(), before);
}

QTEST_MAIN(TestSiteList)
#include "tst_sitelist.moc"
