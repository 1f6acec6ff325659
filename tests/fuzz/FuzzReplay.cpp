// Runs one fuzz target over every input kept in its corpus folder: the seeds and the inputs of
// every crash found so far, so that each fault stays fixed in the ordinary build.
#include "FuzzCommon.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

class TestFuzzReplay : public QObject
{
    Q_OBJECT

private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator it(QStringLiteral(FUZZ_CORPUS), QDir::Files);
        int found = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(it.fileName())) << path;
            ++found;
        }
        QVERIFY2(found > 0, "the corpus folder is empty");
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // A broken rule aborts inside the target; returning is the pass.
        QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                        std::size_t(data.size())),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "FuzzReplay.moc"
