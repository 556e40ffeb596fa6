#include "db/Record.h"
#include "export/checks/CheckReports.h"
#include "reports/PdfExport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

namespace {

// A word of a PDF page and where pdftotext -bbox finds it, in points.
struct Word {
    QString text;
    double left = 0;
    double right = 0;
    double top = 0;
};

QList<Word> pdfWords(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                             QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> words;
    const QString page = QString::fromUtf8(tool.readAllStandardOutput());
    for (auto match = word.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        words.append({found.captured(4), found.captured(1).toDouble(), found.captured(3).toDouble(),
                      found.captured(2).toDouble()});
    }
    return words;
}

// The first word with that text below `below` points from the top.
std::optional<Word> wordAt(const QList<Word>& words, const QString& text, double below = 0) {
    for (const Word& word : words) {
        if (word.text == text && word.top > below)
            return word;
    }
    return std::nullopt;
}

constexpr double PointsPerMm = 72 / 25.4;

} // namespace

// The reports of the checks before an export, as the user reads them on paper.
class TestCheckReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bankClassificationColumnsStandApart();
};

// The bank-classification report: the entity's column is aligned right, the bank's left; the
// titles and the values of the two stay apart ("ENTIDADE" "BANCO", 1 and 004, never "1 004").
void TestCheckReports::bankClassificationColumnsStandApart() {
    dataset::Table rows({dataset::Field::integer(QStringLiteral("ORDEM")),
                         dataset::Field::string(QStringLiteral("ERRO"), 60),
                         dataset::Field::integer(QStringLiteral("EMPRESA")),
                         dataset::Field::string(QStringLiteral("BANCO"), 3),
                         dataset::Field::string(QStringLiteral("AGENCIA"), 6),
                         dataset::Field::string(QStringLiteral("CONTA"), 12),
                         dataset::Field::string(QStringLiteral("CONTAC"), 40),
                         dataset::Field::string(QStringLiteral("CAIXA"), 3),
                         dataset::Field::string(QStringLiteral("CLASSPI"), 2)});
    rows.appendRow({1, QStringLiteral("CONTA BANCÁRIA SEM CLASSIFICAÇÃO TCE/PI"), 1, QStringLiteral("004"),
                    QStringLiteral("0789-3"), QStringLiteral("16248-1"), QStringLiteral("004.0789-3.16248-1"),
                    QStringLiteral("NAO"), QVariant()});
    db::Record header;
    header.set(QStringLiteral("CLNT1"), QStringLiteral("PREFEITURA MUNICIPAL"));
    header.set(QStringLiteral("END_CGC"), QStringLiteral("PRAÇA DA MATRIZ, 120"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("contas.pdf"));
    reports::exportReport(exportrun::checks::bankClassificationReport(rows, header, QStringLiteral("2019")),
                          QStringLiteral("PDF"), file, reports::PdfOptions{});

    const QList<Word> words = pdfWords(file);
    QVERIFY(!words.isEmpty());
    const std::optional<Word> entityTitle = wordAt(words, QStringLiteral("ENTIDADE"));
    const std::optional<Word> bankTitle = wordAt(words, QStringLiteral("BANCO"));
    QVERIFY(entityTitle && bankTitle);
    const std::optional<Word> entity = wordAt(words, QStringLiteral("1"), entityTitle->top);
    const std::optional<Word> bank = wordAt(words, QStringLiteral("004"), entityTitle->top);
    QVERIFY(entity && bank);
    QCOMPARE(entity->top, bank->top);
    // A blank of at least two millimetres: more than a thousands separator's.
    QVERIFY2(bankTitle->left - entityTitle->right >= 2 * PointsPerMm,
             qPrintable(QString::number(bankTitle->left - entityTitle->right)));
    QVERIFY2(bank->left - entity->right >= 2 * PointsPerMm,
             qPrintable(QString::number(bank->left - entity->right)));
    // Each value under its own title.
    QVERIFY(entity->right <= entityTitle->right + 0.5);
    QCOMPARE(bank->left, bankTitle->left);
}

QTEST_MAIN(TestCheckReports)
#include "test_check_reports.moc"
