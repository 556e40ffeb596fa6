#include "export/ProgressGauges.h"

#include <QTest>

using namespace tcepi;
using exportrun::ProgressGauges;
using Bar = ProgressGauges::Bar;
using Change = ProgressGauges::Change;

Q_DECLARE_METATYPE(Bar)
Q_DECLARE_METATYPE(Change)

// The overall bar of a run: the sections done and the share of the one being written, as the
// events of the generators come.
class TestProgressGauges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overall_data();
    void overall();
};

namespace {

struct Event {
    Bar bar;
    Change change;
    int parts;
};

Event restart(Bar bar, int parts) {
    return {bar, Change::Restart, parts};
}
Event step(Bar bar) {
    return {bar, Change::Step, 0};
}
Event add(Bar bar, int parts) {
    return {bar, Change::AddToTotal, parts};
}
QList<Event> steps(Bar bar, int count) {
    return QList<Event>(count, step(bar));
}

} // namespace

Q_DECLARE_METATYPE(QList<Event>)

void TestProgressGauges::overall_data() {
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<int>("permille");
    const Bar S = Bar::Section;
    const Bar O = Bar::Overall;
    // Sixteen parts, eleven sections of the registries file done: 11/16.
    const QList<Event> registries = QList<Event>{restart(O, 16), restart(S, 0)} + steps(O, 11);
    QTest::newRow("nada ainda") << QList<Event>{restart(O, 16)} << 0;
    QTest::newRow("cadastros prontos") << registries << 687;
    QTest::newRow("lançamentos começando") << registries + QList<Event>{restart(S, 1000)} << 687;
    QTest::newRow("metade dos lançamentos")
        << registries + QList<Event>{restart(S, 1000)} + steps(S, 500) << 718;
    QTest::newRow("lançamentos todos escritos")
        << registries + QList<Event>{restart(S, 1000)} + steps(S, 1000) << 750;
    QTest::newRow("lançamentos fechados")
        << registries + QList<Event>{restart(S, 1000)} + steps(S, 1000) + steps(O, 1) << 750;
    // The next section found nothing: the last section's full bar does not count twice.
    QTest::newRow("seção sem dados depois")
        << registries + QList<Event>{restart(S, 10)} + steps(S, 10) + steps(O, 2) << 812;
    // A section that counts again from nothing holds the bar where it was.
    QTest::newRow("seção recomeça") << registries + QList<Event>{restart(S, 4)} + steps(S, 2) +
                                           QList<Event>{restart(S, 100)} + steps(S, 10)
                                    << 718;
    // More parts for the run, and a closing month of one part.
    QTest::newRow("partes acrescentadas") << QList<Event>{restart(O, 2), step(O), add(O, 2)} << 500;
    QTest::newRow("mês de uma parte") << QList<Event>{restart(O, 1), restart(S, 4)} + steps(S, 1) << 250;
    QTest::newRow("tudo") << QList<Event>{restart(O, 1), restart(S, 4)} + steps(S, 4) + steps(O, 1) << 1000;
    QTest::newRow("passos além do total") << QList<Event>{restart(O, 1)} + steps(O, 3) << 1000;
    QTest::newRow("nova geração") << registries + QList<Event>{restart(O, 16)} << 0;
}

void TestProgressGauges::overall() {
    QFETCH(QList<Event>, events);
    QFETCH(int, permille);
    ProgressGauges gauges;
    for (const Event& event : events)
        gauges.apply(event.bar, event.change, event.parts);
    QCOMPARE(gauges.overallPermille(), permille);
    QVERIFY(gauges.sectionDone() <= gauges.sectionParts());
    gauges.reset();
    QCOMPARE(gauges.overallPermille(), 0);
    QCOMPARE(gauges.sectionParts(), 0);
}

QTEST_MAIN(TestProgressGauges)
#include "test_progress_gauges.moc"
