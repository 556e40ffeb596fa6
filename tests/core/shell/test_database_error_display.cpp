/*
 * Tests that DatabaseErrorDisplay turns a raw database error string into the expected user
 * messages, which a ScriptedInteraction records in place of real dialogs. Each case builds a
 * display from an installation's config and the scripted UI, then calls showDatabaseError. It then
 * compares the recorded caption, text and icon, in order, with a list of Shown values. Some rules
 * read parameters from the year database, so setDatabase first runs SQL through a fresh
 * Connection, and blockedDatabase resets the blocking columns afterwards. All cases reuse
 * TestInstallation::shared() except the unreachable-database case, which creates its own
 * installation.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "db/Connection.h"
#include "shell/DatabaseErrorDisplay.h"

#include <QFile>
#include <QTest>

using namespace tcepi;
using tcepi::shell::MessageIcon;
using tcepi::test::ScriptedInteraction;
using tcepi::test::TestInstallation;

namespace {

// One expected message as the scripted interaction records it; compareMessages checks all three
// fields against ui.messages() entry by entry.
struct Shown {
    QString caption;
    QString text;
    MessageIcon icon;
};

// Fixed prefixes of the expected texts; each case appends the part that depends on the error, e.g.
// PkText followed by the whole error upper-cased.
const QString FkText =
    QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                   "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:");
const QString PkText = QStringLiteral(
    "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r");
// Expected when no rule matches, or when a rule that needs the database cannot read it; the raw
// error follows it unchanged, not upper-cased.
const QString Fallback = QStringLiteral("Ocorreram Problemas...\r");
// Error text for the discount-detail rule; DiscountMessage is expected in front of it only when
// the CONFIG_VORN parameters call for it, as listed in discountDetailKey_data.
const QString DiscountKey =
    QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table "
                   "\"X_RECEIT_DESCON_DETALHE_DESCSUB_SUBORD\"");
const QString DiscountMessage = QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos "
                                               "de pagamento!\r\rConforme parametrizado, o sistema "
                                               "está controlando o saldo financeiro do desconto pelo "
                                               "Detalhamento da Ficha de Receita. \r\rVerifique se existe "
                                               "Detalhamento da Conta Corrente igual o Detalhamento da Ficha "
                                               "de Receita. \r\rOBS: Esta verificação ocorre "
                                               "independente do Detalhamento da Conta Corrente possuir data "
                                               "de encerramento. \r\rDescrição do problema: \r");
// Exact error text that triggers the blocked-database rule; when the database is not blocked,
// blockedDatabase expects this same text back verbatim.
const QString Blocked = QStringLiteral("Operação não permitida, banco de dados bloqueado!");

// The count is compared first, so the indexed loop cannot read past the recorded messages; order
// counts, so the right messages shown in another order fail.
void compareMessages(const ScriptedInteraction& ui, const QList<Shown>& expected) {
    QCOMPARE(ui.messages().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(ui.messages()[i].caption, expected[i].caption);
        QCOMPARE(ui.messages()[i].text, expected[i].text);
        QCOMPARE(ui.messages()[i].icon, expected[i].icon);
    }
}

} // namespace

// Registers the type so QList<Shown> can serve as a QTest data column in rules_data.
Q_DECLARE_METATYPE(QList<Shown>)

class TestDatabaseErrorDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rules_data();
    void rules();
    void deadlockEndsTheProgramWhateverTheCase();
    void discountDetailKey_data();
    void discountDetailKey();
    void blockedDatabase_data();
    void blockedDatabase();
    void rulesNeedingTheDatabaseFallBackWhenItIsUnreachable();
    void pendingInputIsProcessedBeforeEachMessage();

private:
    // Runs the statements in order on a new connection to the shared installation's year database;
    // the connection lives only for the call.
    void setDatabase(const QStringList& statements);
};

void TestDatabaseErrorDisplay::initTestCase() {
    // Built once here so every case shares one installation and its year database.
    TestInstallation::shared();
}

void TestDatabaseErrorDisplay::setDatabase(const QStringList& statements) {
    db::Connection connection(TestInstallation::shared().yearParams());
    for (const QString& statement : statements)
        connection.execute(statement);
}

// Cases whose outcome depends only on the error text, not on any database contents.
void TestDatabaseErrorDisplay::rules_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<Shown>>("expected");

    // FK_PK_DESDIS matches the foreign-key rule and, through its PK_ part, the primary-key rule
    // too, so two messages are expected: first FkText plus the constraint name with its closing
    // quote, then PkText plus the whole error upper-cased.
    const QString fkAndPk =
        QStringLiteral("violation of FOREIGN KEY constraint \"FK_PK_DESDIS\" on table \"DESPES\"");
    QTest::newRow("foreign key named with PK_ shows two messages, foreign key first")
        << fkAndPk
        << QList<Shown>{
               {QStringLiteral("Erro"), FkText + QStringLiteral("\rFK_PK_DESDIS\""), MessageIcon::Error},
               {QStringLiteral("Erro"), PkText + fkAndPk.toUpper(), MessageIcon::Error}};

    // The rdb$ index name is upper-cased along with the rest, giving RDB$PRIMARY7 in the expected
    // text.
    const QString unique =
        QStringLiteral("attempt to store duplicate value in unique index \"rdb$primary7\"");
    QTest::newRow("unique index, text upper-cased")
        << unique
        << QList<Shown>{
               {QStringLiteral("Erro"),
                PkText + QStringLiteral("ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"RDB$PRIMARY7\""),
                MessageIcon::Error}};

    // The expected text keeps only VALOR_MENOR_ANULADO\n-\" from the error; the rest of the last
    // line and the leading "exception 3" are dropped.
    const QString cancelled = QStringLiteral("exception 3\n-VALOR_MENOR_ANULADO\n-\"Empenho 12\" anulado");
    QTest::newRow("value below a cancellation")
        << cancelled
        << QList<Shown>{
               {QStringLiteral("Erro"),
                QStringLiteral(
                    "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                    "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:\r"
                    "VALOR_MENOR_ANULADO\n-\""),
                MessageIcon::Error}};

    // The expected message contains no part of the error, not even the field name.
    QTest::newRow("required value")
        << QStringLiteral("Field NOME must have a value")
        << QList<Shown>{
               {QStringLiteral("Erro"),
                QStringLiteral(
                    "Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"),
                MessageIcon::Error}};

    const QString unknown =
        QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nCOD_tce");
    QTest::newRow("unknown column")
        << unknown
        << QList<Shown>{{QStringLiteral("Erro"),
                         QStringLiteral(
                             "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar "
                             "Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio "
                             "Anterior\r\rErro Campo Não Encontrado:") +
                             unknown.toUpper(),
                         MessageIcon::Error}};

    // A text matching no key gets the fallback with its original case kept.
    QTest::newRow("none of the keys")
        << QStringLiteral("lock time-out on wait transaction")
        << QList<Shown>{{QStringLiteral("Erro"),
                         Fallback + QStringLiteral("lock time-out on wait transaction"), MessageIcon::Error}};

    // The words of Blocked, written in capitals, do not trigger the blocked-database rule; the
    // fallback is shown with the text as given.
    QTest::newRow("accented key is not upper-cased by the rules")
        << QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!")
        << QList<Shown>{{QStringLiteral("Erro"),
                         Fallback + QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"),
                         MessageIcon::Error}};
}

void TestDatabaseErrorDisplay::rules() {
    QFETCH(QString, error);
    QFETCH(QList<Shown>, expected);
    ScriptedInteraction ui;
    shell::DatabaseErrorDisplay display(TestInstallation::shared().config(), ui);
    // Every row expects true here; the other tests ignore the return value.
    QVERIFY(display.showDatabaseError(error));
    compareMessages(ui, expected);
}

void TestDatabaseErrorDisplay::deadlockEndsTheProgramWhateverTheCase() {
    const QString error = QStringLiteral(
        "deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 99");
    ScriptedInteraction ui;
    shell::DatabaseErrorDisplay display(TestInstallation::shared().config(), ui);
    // The warning must be recorded before ProgramTermination is thrown, because compareMessages
    // runs after the exception and expects exactly one message.
    QVERIFY_THROWS_EXCEPTION(shell::ProgramTermination, display.showDatabaseError(error));
    compareMessages(
        ui,
        {{QStringLiteral("Atenção"),
          QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir "
                         "o problema entre em contato com seu representante ou suporte técnico, informando "
                         "o problema abaixo.\r\rDescrição do problema: \r") +
              error,
          MessageIcon::Warning}});
}

// The " S " and " N " rows show that spaces around a flag are ignored. Either flag set to S gives
// the explanation, and both N give the fallback. With neither row present, the explanation is
// still expected.
void TestDatabaseErrorDisplay::discountDetailKey_data() {
    QTest::addColumn<QString>("revenueDetail");
    QTest::addColumn<QString>("discountAccount");
    QTest::addColumn<bool>("explained");
    QTest::newRow("revenue detail controlled") << "S"
                                               << "N" << true;
    QTest::newRow("discount account controlled") << "N"
                                                 << " S " << true;
    QTest::newRow("neither") << " N "
                             << "N" << false;
    QTest::newRow("parameters absent") << QString() << QString() << true;
}

void TestDatabaseErrorDisplay::discountDetailKey() {
    QFETCH(QString, revenueDetail);
    QFETCH(QString, discountAccount);
    QFETCH(bool, explained);
    // CONFIG_VORN is emptied first, so rows left by an earlier case cannot change the outcome; a
    // null revenueDetail leaves both parameters out.
    QStringList statements{QStringLiteral("DELETE FROM CONFIG_VORN")};
    if (!revenueDetail.isNull()) {
        statements << QStringLiteral("INSERT INTO CONFIG_VORN (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', "
                                     "'RECEITA_DETALHE', '%1')")
                          .arg(revenueDetail)
                   << QStringLiteral("INSERT INTO CONFIG_VORN (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', "
                                     "'CTA_PAG_DESCO', '%1')")
                          .arg(discountAccount);
    }
    setDatabase(statements);
    ScriptedInteraction ui;
    shell::DatabaseErrorDisplay display(TestInstallation::shared().config(), ui);
    display.showDatabaseError(DiscountKey);
    if (explained)
        compareMessages(ui,
                        {{QStringLiteral("Atenção"), DiscountMessage + DiscountKey, MessageIcon::Warning}});
    else
        compareMessages(ui, {{QStringLiteral("Erro"), Fallback + DiscountKey, MessageIcon::Error}});
}

// With BLOQBANCO 'S' the message names BLOQNOME and BLOQMSG before the error; with 'N' only the
// bare error is shown; any other error is shown bare as well.
void TestDatabaseErrorDisplay::blockedDatabase_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blocked names user and message")
        << Blocked << "S"
        << QStringLiteral(
               "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA "
               "Operação "
               "será cancelada.\r\rUsuário responsável pelo bloqueio: MARIA DAS DORES\rMensagem do usuário: "
               "Fechamento do balanço\r\rErro:") +
               Blocked;
    QTest::newRow("not blocked shows the bare text") << Blocked << "N" << Blocked;
    QTest::newRow("catastrophic failure")
        << QStringLiteral("Falha catastrófica") << "N" << QStringLiteral("Falha catastrófica");
}

void TestDatabaseErrorDisplay::blockedDatabase() {
    QFETCH(QString, error);
    QFETCH(QString, blocked);
    QFETCH(QString, expected);
    // Without a WHERE clause, every CADCLI row gets the same flags.
    setDatabase({QStringLiteral("UPDATE CADCLI SET BLOQBANCO = '%1', BLOQNOME = 'MARIA DAS DORES', BLOQMSG = "
                                "'Fechamento do balanço'")
                     .arg(blocked)});
    ScriptedInteraction ui;
    shell::DatabaseErrorDisplay display(TestInstallation::shared().config(), ui);
    display.showDatabaseError(error);
    // Reset before comparing, because a failing QCOMPARE returns from the test and would otherwise
    // leave the shared database blocked for later cases.
    setDatabase({QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N', BLOQNOME = NULL, BLOQMSG = NULL")});
    compareMessages(ui, {{QStringLiteral("Erro"), expected, MessageIcon::Error}});
}

void TestDatabaseErrorDisplay::rulesNeedingTheDatabaseFallBackWhenItIsUnreachable() {
    // A separate installation whose year database file is deleted, so the shared one stays usable;
    // both database-dependent rules must then fall back.
    auto installation = TestInstallation::create();
    QFile::remove(installation->yearDatabase());
    ScriptedInteraction ui;
    shell::DatabaseErrorDisplay display(installation->config(), ui);
    display.showDatabaseError(Blocked);
    display.showDatabaseError(DiscountKey);
    compareMessages(ui, {{QStringLiteral("Erro"), Fallback + Blocked, MessageIcon::Error},
                         {QStringLiteral("Erro"), Fallback + DiscountKey, MessageIcon::Error}});
}

void TestDatabaseErrorDisplay::pendingInputIsProcessedBeforeEachMessage() {
    ScriptedInteraction ui;
    int messagesWhenProcessed = -1;
    // The callback overwrites the value on each call, so the final value comes from the last one:
    // 1 means it ran after the first message and before the second.
    ui.onProcessPendingInput([&] { messagesWhenProcessed = static_cast<int>(ui.messages().size()); });
    shell::DatabaseErrorDisplay display(TestInstallation::shared().config(), ui);
    display.showDatabaseError(QStringLiteral("violation of FOREIGN KEY constraint \"FK_PK_X\""));
    // The FK_PK_ name yields two messages, so one pending-input call is expected per message.
    QCOMPARE(ui.pendingCalls(), 2);
    QCOMPARE(messagesWhenProcessed, 1);
}

QTEST_GUILESS_MAIN(TestDatabaseErrorDisplay)
#include "test_database_error_display.moc"
