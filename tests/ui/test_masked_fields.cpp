#include "shell/FormWidgets.h"

#include <QTest>
#include <memory>

using namespace tcepi;

// A masked field takes what is typed wherever its caret was left: after a click in the empty right
// part of the field, after the program put the focus there, after Tab; and a click among the typed
// digits corrects the digit clicked.
class TestMaskedFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingLands_data();
    void typingLands();
    void clickAmongTypedDigitsCorrectsThem();
    void fieldIsAsWideAsItsMask();
};

namespace {

enum class Way { ClickAtRightEnd, FocusByProgram, Tab };

std::unique_ptr<ui::MaskedEdit> fieldOf(const QString& kind) {
    if (kind == QLatin1String("cpf"))
        return std::make_unique<ui::CpfEdit>();
    if (kind == QLatin1String("date"))
        return std::make_unique<ui::DateEdit>();
    return std::make_unique<ui::MaskedEdit>(kind);
}

} // namespace

void TestMaskedFields::typingLands_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const QList<std::pair<const char*, Way>> ways = {
        {"click", Way::ClickAtRightEnd}, {"focus", Way::FocusByProgram}, {"tab", Way::Tab}};
    for (const auto& [name, way] : ways) {
        const int w = static_cast<int>(way);
        QTest::addRow("cpf, %s", name) << "cpf" << w << "52998224725"
                                       << "529.982.247-25";
        QTest::addRow("date, %s", name) << "date" << w << "15012019"
                                        << "15/01/2019";
        QTest::addRow("account, %s", name) << "9.9.9.9.9.99.99;_" << w << "111110101"
                                           << "1.1.1.1.1.01.01";
        QTest::addRow("category, %s", name) << "0.0.00.00.000;_" << w << "33904700"
                                            << "3.3.90.47.00_";
        QTest::addRow("annex number, %s", name) << "999" << w << "12"
                                                << "12 ";
    }
}

void TestMaskedFields::typingLands() {
    QFETCH(QString, kind);
    QFETCH(int, way);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget form;
    auto* before = new QLineEdit(&form);
    std::unique_ptr<ui::MaskedEdit> owned = fieldOf(kind);
    ui::MaskedEdit* field = owned.release();
    field->setParent(&form);
    field->move(0, 40);
    form.resize(600, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Where a form leaves the caret: at the end, past every blank.
    field->setCursorPosition(field->displayText().size());
    switch (static_cast<Way>(way)) {
    case Way::ClickAtRightEnd:
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 3, field->height() / 2));
        break;
    case Way::FocusByProgram:
        field->setFocus();
        break;
    case Way::Tab:
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        break;
    }
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, typed);
    QCOMPARE(field->displayText(), shown);
}

void TestMaskedFields::clickAmongTypedDigitsCorrectsThem() {
    ui::DateEdit field;
    field.resize(field.maximumWidth(), field.sizeHint().height());
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setText(QStringLiteral("15012019"));
    // A click just before the month keeps the caret there; what is typed replaces the month.
    int x = 0;
    while (x < field.width() && field.cursorPositionAt(QPoint(x, field.height() / 2)) < 3)
        ++x;
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(x, field.height() / 2));
    QCOMPARE(field.cursorPosition(), 3);
    QTest::keyClicks(&field, QStringLiteral("02"));
    QCOMPARE(field.date(), QDate(2019, 2, 15));
}

void TestMaskedFields::fieldIsAsWideAsItsMask() {
    QWidget form;
    auto* cpf = new ui::CpfEdit(&form);
    cpf->resize(1150, 30); // what a stretching layout asked of it
    QVERIFY(cpf->width() <= cpf->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000-000")) + 40);
    QVERIFY(cpf->width() >= cpf->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000-00")));
}

QTEST_MAIN(TestMaskedFields)
#include "test_masked_fields.moc"
