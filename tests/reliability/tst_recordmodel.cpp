// A seeded random walk over the site table: every step drives the real navigator, result set,
// bound boxes and name list, and the same step is run on SiteModel; after it the current
// record, EOF, EditMode, the stored rows, the boxes, the list with its selection and the
// messages shown must agree, and the list rules must hold where the rules promise them.
//
// The seed is fixed for CI; DROVEMARK_SEED=<number> runs another walk, DROVEMARK_STEPS=<n>
// a longer one. A failure names the seed, the step and the last steps taken.
#include "RecordNavigator.h"
#include "SiteDirectory.h"
#include "SiteFixture.h"
#include "SiteList.h"
#include "SiteModel.h"
#include "TestData.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <random>

using namespace store;

namespace {

constexpr quint64 CiSeed = 20261224;
constexpr int CiWalks = 24;
constexpr int CiStepsPerWalk = 500;

// Names for writes by code, with clashes in letter case beyond ASCII.
const QStringList& codeNames()
{
    static const QStringList names{
        QStringLiteral("Alpha"),  QStringLiteral("ALPHA"),   QStringLiteral("Beta"),
        QStringLiteral("Straße"), QStringLiteral("STRASSE"), QStringLiteral("Café"),
        QStringLiteral("CAFÉ"),   QStringLiteral("Ωmega"),   QStringLiteral("ωMEGA"),
        QStringLiteral("O'Neil"), QStringLiteral("100% *"),  QString()};
    return names;
}

// Names typed into the boxes: what a keyboard gives.
const QStringList& typedNames()
{
    static const QStringList names{QStringLiteral("Alpha"),  QStringLiteral("alpha"),
                                   QStringLiteral("Beta"),   QStringLiteral("BETA"),
                                   QStringLiteral("Gamma"),  QStringLiteral("Delta"),
                                   QStringLiteral("O'Neil"), QStringLiteral("a_b%"),
                                   QStringLiteral("x*y?"),   QString()};
    return names;
}

QString show(const Value& v)
{
    return v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("null");
}

quint64 seedFromEnvironment(quint64 fallback)
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("DROVEMARK_SEED").toULongLong(&ok);
    return ok ? seed : fallback;
}

} // namespace

class TestRecordModel : public QObject
{
    Q_OBJECT

private slots:
    void randomWalks();

private:
    // One walk; false with m_failure set when the program and the model part.
    bool walk(quint64 seed, int steps);
    bool step();
    QString compare();
    template <typename Real, typename Modelled> void both(Real real, Modelled modelled);
    void typeInto(int field, const QString& text);

    quint64 pick(quint64 n) { return m_rng() % n; }
    void note(const QString& what)
    {
        m_log << what;
        if (m_log.size() > 25)
            m_log.removeFirst();
    }

    std::mt19937_64 m_rng;
    std::unique_ptr<TestData> m_data;
    std::unique_ptr<SiteFixture> m_real;
    SiteModel m_model;
    QString m_path;
    QStringList m_log;
    QString m_failure;
    std::optional<Action> m_override;
    // What the real call threw, and what the model threw, in this step.
    std::optional<QString> m_realError, m_modelError;
};

void TestRecordModel::randomWalks()
{
    const quint64 base = seedFromEnvironment(CiSeed);
    const int stepsPerWalk = qEnvironmentVariableIsSet("DROVEMARK_STEPS")
                                 ? qEnvironmentVariableIntValue("DROVEMARK_STEPS")
                                 : CiStepsPerWalk;
    int total = 0;
    for (int w = 0; w < CiWalks; ++w) {
        const quint64 seed = base + quint64(w);
        const bool ok = walk(seed, stepsPerWalk);
        QVERIFY2(ok, qPrintable(QStringLiteral(
                                    "seed %1 (DROVEMARK_SEED=%1 reruns it): %2\nlast steps:\n  %3")
                                    .arg(seed)
                                    .arg(m_failure, m_log.join(QStringLiteral("\n  ")))));
        total += stepsPerWalk;
    }
    qInfo("%d steps in %d walks from seed %llu", total, CiWalks, base);
}

bool TestRecordModel::walk(quint64 seed, int steps)
{
    m_rng.seed(seed);
    m_log.clear();
    m_real.reset();
    m_data = std::make_unique<TestData>();
    m_model = SiteModel();
    m_override.reset();

    // A few sites to start with, fold-unique as the store keeps them, some without a name.
    QVector<TestData::Site> sites;
    const int count = int(pick(6));
    for (int i = 0; i < count; ++i) {
        Value name = pick(5) == 0 ? Value() : Value(QStringLiteral("Site%1").arg(i));
        sites.append({name, QStringLiteral("https://%1.example/").arg(i),
                      QStringLiteral("about %1").arg(i)});
        m_model.rows.append({i + 1, {name, sites.last().address, sites.last().description}});
    }
    m_path = m_data->makeSites(QStringLiteral("www.mdb"), sites);
    m_real = std::make_unique<SiteFixture>();
    QObject::connect(
        &m_real->data1(), &RecordNavigator::validate, &m_real->data1(),
        [this](ValidateEvent& e) {
            if (m_override) {
                e.action = *m_override;
                m_override.reset();
            }
        },
        Qt::DirectConnection);
    m_real->startTable(m_path);
    m_model.open = false;
    m_model.start();

    m_failure = compare();
    for (int i = 0; i < steps && m_failure.isEmpty(); ++i) {
        if (!step()) {
            m_failure = QStringLiteral("step %1: %2").arg(i).arg(m_failure);
        }
    }
    m_real.reset();
    return m_failure.isEmpty();
}

template <typename Real, typename Modelled> void TestRecordModel::both(Real real, Modelled modelled)
{
    m_modelError.reset();
    m_realError.reset();
    try {
        modelled();
    } catch (const SiteModel::Error& e) {
        m_modelError = e.text;
    }
    // The model knows now which messages come; the desktop answers exactly those.
    for (qsizetype i = 0; i < m_model.messages.size(); ++i) {
        m_real->desktop.queueAnswer(platform::Answer::Ok);
    }
    try {
        real();
    } catch (const StoreError& e) {
        m_realError = e.text();
    }
}

void TestRecordModel::typeInto(int field, const QString& text)
{
    if (field == 2) {
        m_real->text3().moveCursor(QTextCursor::End);
        QTest::keyClicks(&m_real->text3(), text);
        m_model.box[2] += text;
        m_model.edited[2] = m_model.edited[2] || !text.isEmpty();
        return;
    }
    QLineEdit* box = field == 0 ? &m_real->text1() : &m_real->text2();
    const bool changes = !(text.isEmpty() && box->text().isEmpty());
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, text);
    }
    m_model.box[field] = text;
    m_model.edited[field] = m_model.edited[field] || changes;
}

bool TestRecordModel::step()
{
    Recordset& rs = m_real->data1().recordset();
    RecordNavigator& nav = m_real->data1();
    SiteModel& m = m_model;
    const int op = int(pick(22));
    // Now and then the test's own Validate handler puts another action in place.
    const bool navigation = op <= 10 || op == 17;
    if (navigation && pick(7) == 0) {
        static constexpr Action choices[] = {Action::Cancel, Action::MoveFirst,
                                             Action::MovePrevious, Action::MoveNext,
                                             Action::MoveLast};
        m_override = m.validateOverride = choices[pick(5)];
    } else {
        m_override = m.validateOverride = std::nullopt;
    }
    const QString overridden =
        m_override ? QStringLiteral(" (Validate sets %1)").arg(int(*m_override)) : QString();
    const auto pickCodeName = [&] {
        const QString n = codeNames()[qsizetype(pick(quint64(codeNames().size())))];
        return n.isNull() ? Value() : Value(n);
    };

    switch (op) {
    case 0:
    case 1:
    case 2:
    case 3: {
        static constexpr Action actions[] = {Action::MoveFirst, Action::MovePrevious,
                                             Action::MoveNext, Action::MoveLast};
        const Action action = actions[op];
        QToolButton* buttons[] = {nav.firstButton(), nav.previousButton(), nav.nextButton(),
                                  nav.lastButton()};
        note(QStringLiteral("arrow %1").arg(int(action)) + overridden);
        both([&] { buttons[op]->click(); }, [&] { m.arrow(action); });
        break;
    }
    case 4:
        note(QStringLiteral("MoveFirst") + overridden);
        both([&] { rs.moveFirst(); }, [&] { m.moveFirst(); });
        break;
    case 5:
        note(QStringLiteral("MoveNext") + overridden);
        both([&] { rs.moveNext(); }, [&] { m.moveNext(); });
        break;
    case 6:
        note(QStringLiteral("MovePrevious") + overridden);
        both([&] { rs.movePrevious(); }, [&] { m.movePrevious(); });
        break;
    case 7:
        note(QStringLiteral("MoveLast") + overridden);
        both([&] { rs.moveLast(); }, [&] { m.moveLast(); });
        break;
    case 8: {
        const qint64 n = qint64(pick(7)) - 3;
        note(QStringLiteral("Move %1").arg(n) + overridden);
        both([&] { rs.move(n); }, [&] { m.move(n); });
        break;
    }
    case 9: {
        const Value v = pickCodeName();
        const QString sought = v.value_or(QStringLiteral("Site1"));
        note(QStringLiteral("FindFirst %1").arg(sought) + overridden);
        bool real = false, modelled = false;
        both([&] { real = rs.findFirst(QStringLiteral("Name"), sought); },
             [&] { modelled = m.findFirst(0, sought); });
        if (real != modelled && !m_modelError && !m_realError) {
            m_failure = QStringLiteral("FindFirst found %1, the model %2").arg(real).arg(modelled);
            return false;
        }
        break;
    }
    case 10: {
        const int count = int(m.list.size());
        const int index = count == 0 ? 0 : int(pick(quint64(count)));
        note(QStringLiteral("select list entry %1").arg(index) + overridden);
        both([&] { m_real->list().select(index); }, [&] { m.select(index); });
        break;
    }
    case 11:
    case 12:
    case 13: {
        const int field = op - 11;
        const QString text = field == 0
                                 ? typedNames()[qsizetype(pick(quint64(typedNames().size())))]
                                 : QStringLiteral("t%1").arg(pick(100));
        note(QStringLiteral("type %1 into Text%2").arg(text).arg(field + 1));
        typeInto(field, text);
        break;
    }
    case 14: {
        const int field = int(pick(3));
        const Value v =
            field == 0 ? pickCodeName() : Value(QStringLiteral("code %1").arg(pick(100)));
        note(QStringLiteral("code writes %1 into field %2 and saves").arg(show(v)).arg(field));
        both(
            [&] {
                rs.setValue(SiteModel::FieldCount > field
                                ? QStringList{"Name", "Address", "Description"}[field]
                                : QString(),
                            v);
                rs.update();
            },
            [&] { m.codeEdit(field, v); });
        break;
    }
    case 15: {
        const Value name = pickCodeName();
        note(QStringLiteral("code adds %1").arg(show(name)));
        both(
            [&] {
                rs.addNew();
                if (rs.editMode() != EditMode::AddNew) {
                    throw StoreError(QStringLiteral("No new record could be begun."));
                }
                rs.setValue(QStringLiteral("Name"), name);
                rs.setValue(QStringLiteral("Address"), QStringLiteral("https://new.example/"));
                rs.update();
            },
            [&] { m.codeAdd(name, QStringLiteral("https://new.example/")); });
        break;
    }
    case 16:
        note(QStringLiteral("AddNew left pending"));
        both([&] { rs.addNew(); }, [&] { m.addNew(); });
        break;
    case 17: {
        note(QStringLiteral("Delete") + overridden);
        const bool named = m.hasCurrent() && m.editMode != EditMode::AddNew && m.value(0);
        both([&] { rs.remove(); },
             [&] {
                 m.remove();
                 if (named && m.currentDeleted) {
                     m.listInStep = false;
                 }
             });
        break;
    }
    case 18:
        note(QStringLiteral("Refresh Database"));
        both([&] { m_real->directory().refreshSites(); },
             [&] {
                 // A refused save ends the command, the result set as it was.
                 const QString previous = m.searchText;
                 m.searchText.clear();
                 try {
                     m.refresh();
                 } catch (const SiteModel::Error&) {
                     m.searchText = previous;
                 }
             });
        break;
    case 19: {
        static const QString texts[] = {QStringLiteral("a"), QStringLiteral("SS"),
                                        QStringLiteral("É"), QStringLiteral("%")};
        const QString text = texts[pick(4)];
        note(QStringLiteral("refresh on the sites holding %1").arg(text));
        both(
            [&] {
                // As the commands do: a failed refresh keeps the source the result set has.
                const RecordSource previous = nav.recordSource();
                nav.setRecordSource(
                    RecordSource::whereLike(QStringLiteral("WWW"), QStringLiteral("Name"),
                                            QStringLiteral("*") + text + QStringLiteral("*")));
                try {
                    nav.refresh();
                } catch (const StoreError&) {
                    nav.setRecordSource(previous);
                    throw;
                }
            },
            [&] {
                const QString previous = m.searchText;
                m.searchText = text;
                try {
                    m.refresh();
                } catch (const SiteModel::Error&) {
                    m.searchText = previous;
                    throw;
                }
            });
        break;
    }
    case 20:
        note(QStringLiteral("reopen and refill the list"));
        both([&] { m_real->reopenTable(m_path); },
             [&] {
                 m.close();
                 m.list.clear();
                 m.selected = -1;
                 m.start();
                 m.listInStep = true;
             });
        break;
    case 21:
        note(QStringLiteral("MoveNext with SuspendSync raised, then MoveFirst"));
        both(
            [&] {
                SuspendSyncGuard hold(m_real->directory().sync());
                try {
                    rs.moveNext();
                } catch (const StoreError&) {
                }
                hold.release();
                rs.moveFirst();
            },
            [&] {
                m.suspendSync = true;
                try {
                    m.moveNext();
                } catch (const SiteModel::Error&) {
                }
                m.suspendSync = false;
                m.moveFirst();
            });
        break;
    }
    if (m_realError != m_modelError) {
        m_failure = QStringLiteral("the store said %1, the model %2")
                        .arg(m_realError.value_or(QStringLiteral("nothing")),
                             m_modelError.value_or(QStringLiteral("nothing")));
        return false;
    }
    m_failure = compare();
    if (qEnvironmentVariableIsSet("DROVEMARK_TRACE")) {
        qInfo("%s | list [%s] table [%s] inStep %d pos %lld edit %d", qPrintable(m_log.last()),
              qPrintable(m.list.join(u'|')), qPrintable(m.tableNames().join(u'|')), m.listInStep,
              m.pos, m.editMode);
    }
    return m_failure.isEmpty();
}

QString TestRecordModel::compare()
{
    SiteModel& m = m_model;
    SiteFixture& real = *m_real;
    QStringList shown;
    for (const FakeDesktop::Message& msg : real.desktop.messages) {
        shown << msg.text;
    }
    if (shown != m.messages) {
        return QStringLiteral("messages [%1], the model [%2]")
            .arg(shown.join(u'|'), m.messages.join(u'|'));
    }
    if (!real.desktop.unexpected.isEmpty()) {
        return QStringLiteral("a prompt nobody expected: ") + real.desktop.unexpected.join(u'|');
    }
    real.desktop.clear();
    m.messages.clear();

    Recordset& rs = real.data1().recordset();
    if (rs.eof() != m.eof() || rs.position() != m.pos || rs.recordCount() != m.size() ||
        rs.editMode() != m.editMode || rs.hasCurrent() != m.hasCurrent()) {
        return QStringLiteral("result set at %1 of %2 (EOF %3, EditMode %4, current %5), the model "
                              "at %6 of %7 "
                              "(EOF %8, EditMode %9, current %10); List1 [%11] selected %12, the "
                              "model [%13] selected %14")
            .arg(rs.position())
            .arg(rs.recordCount())
            .arg(rs.eof())
            .arg(rs.editMode())
            .arg(rs.hasCurrent())
            .arg(m.pos)
            .arg(m.size())
            .arg(m.eof())
            .arg(m.editMode)
            .arg(m.hasCurrent())
            .arg(real.list().items().join(u'|'))
            .arg(real.list().selectedIndex())
            .arg(m.list.join(u'|'))
            .arg(m.selected);
    }
    for (int f = 0; f < SiteModel::FieldCount; ++f) {
        std::optional<Value> realValue, modelValue;
        try {
            realValue = rs.value(f);
        } catch (const StoreError&) {
        }
        try {
            modelValue = m.value(f);
        } catch (const SiteModel::Error&) {
        }
        if (realValue != modelValue) {
            return QStringLiteral("field %1 reads %2, the model %3")
                .arg(f)
                .arg(realValue ? show(*realValue) : QStringLiteral("an error"),
                     modelValue ? show(*modelValue) : QStringLiteral("an error"));
        }
    }

    // The stored rows, read through the navigator's own connection.
    Statement st = real.data1().database().connection().prepare(
        QStringLiteral("SELECT rowid, Name, Address, Description FROM WWW ORDER BY rowid"));
    qsizetype r = 0;
    while (st.step()) {
        if (r >= m.rows.size() || st.integer(0) != m.rows[r].id ||
            st.text(1) != m.rows[r].field[0] || st.text(2) != m.rows[r].field[1] ||
            st.text(3) != m.rows[r].field[2]) {
            return QStringLiteral("stored row %1 is (%2, %3, %4, %5), the model has %6")
                .arg(r)
                .arg(st.integer(0))
                .arg(show(st.text(1)), show(st.text(2)), show(st.text(3)))
                .arg(
                    r < m.rows.size()
                        ? QStringLiteral("(%1, %2)").arg(m.rows[r].id).arg(show(m.rows[r].field[0]))
                        : QStringLiteral("no such row"));
        }
        ++r;
    }
    if (r != m.rows.size()) {
        return QStringLiteral("%1 rows stored, the model has %2").arg(r).arg(m.rows.size());
    }

    const QString boxes[] = {real.text1().text(), real.text2().text(), real.text3().toPlainText()};
    for (int f = 0; f < SiteModel::FieldCount; ++f) {
        if (boxes[f] != m.box[f]) {
            return QStringLiteral("Text%1 shows \"%2\", the model \"%3\"")
                .arg(f + 1)
                .arg(boxes[f], m.box[f]);
        }
    }
    if (real.data1().isEdited() != m.anyEdited()) {
        return QStringLiteral("the navigator has edits: %1, the model: %2")
            .arg(real.data1().isEdited())
            .arg(m.anyEdited());
    }

    if (real.list().items() != m.list || real.list().selectedIndex() != m.selected) {
        return QStringLiteral("List1 [%1] selected %2, the model [%3] selected %4")
            .arg(real.list().items().join(u'|'))
            .arg(real.list().selectedIndex())
            .arg(m.list.join(u'|'))
            .arg(m.selected);
    }

    // The two list rules, where the rules promise them.
    if (m.listInStep && m.list != m.tableNames()) {
        return QStringLiteral("rule broken: the list [%1] is not the table's names [%2]")
            .arg(m.list.join(u'|'), m.tableNames().join(u'|'));
    }
    if (!m.suspendSync && m.searchText.isEmpty() && m.listInStep && m.selectionInStep &&
        m.editMode != EditMode::AddNew && m.hasCurrent()) {
        // The stored name: a refused write by code may still be pending in the record.
        const Value name = m.storedName();
        const int first = name ? int(m.list.indexOf(*name)) : -1;
        if (first >= 0 && m.selected != first) {
            return QStringLiteral("rule broken: entry %1 is selected, the first entry equal to the "
                                  "current name %2 is %3")
                .arg(m.selected)
                .arg(show(name))
                .arg(first);
        }
    }
    return QString();
}

QTEST_MAIN(TestRecordModel)
#include "tst_recordmodel.moc"
