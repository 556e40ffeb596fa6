/*
 * Turns the database engine's error text into the suite's messages. showDatabaseError upper-cases
 * the text the suite's way and tests it against rules in a fixed order. Each rule that matches
 * shows its message through UserInteraction, and the final rule speaks only if no earlier one did.
 * Two rules read settings through temporaryQueries, which opens a short-lived connection of its
 * own; if that fails, those rules simply do not match. A deadlock ends the program by throwing
 * once its message has been shown.
 */
#include "DatabaseErrorDisplay.h"

#include "db/Connection.h"

namespace tcepi::shell {

namespace {

const QString Attention = QStringLiteral("Atenção");
const QString ErrorCaption = QStringLiteral("Erro");

// A line break and the text from the key up to and including the next double quote.
QString constraintExcerpt(const QString& text, const QString& upper, const QString& key) {
    // The key is searched in the upper-cased copy and its position is then used in the original
    // text. This works because upperAsciiOnly never changes length, so positions match. Callers
    // run this only after contains(), so start is never -1. Example: "... FK_ITEM" on ..." gives
    // "\rFK_ITEM\"". When no quote follows, the excerpt runs to the end.
    const qsizetype start = upper.indexOf(key);
    const qsizetype quote = text.indexOf(QLatin1Char('"'), start);
    const qsizetype end = quote < 0 ? text.size() : quote + 1;
    return QStringLiteral("\r") + text.mid(start, end - start);
}

} // namespace

QString upperAsciiOnly(const QString& text) {
    QString result = text;
    // Only a–z change: "Operação" becomes "OPERAçãO", which is the form the keys of rule 8 are
    // written in.
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

DatabaseErrorDisplay::DatabaseErrorDisplay(SuiteConfig config, UserInteraction& ui)
    : m_config(std::move(config)), m_ui(ui) {}

QVector<QVariantList> DatabaseErrorDisplay::temporaryQueries(const QStringList& queries,
                                                             const QString& column) const {
    const VornSettings settings = m_config.read();
    // The database file is the suite folder "B", plus VORN, plus the year read from the settings,
    // plus .FDB.
    const QString database = m_config.suiteFolder(QStringLiteral("B")) + QStringLiteral("VORN") +
                             settings.ano + QStringLiteral(".FDB");
    db::Connection connection(m_config.connectionParams(database, QStringLiteral("fbclient.dll")));
    connection.open();
    QVector<QVariantList> results;
    for (const QString& sql : queries) {
        QVariantList values;
        db::ResultSet rows = connection.query(sql);
        // With a column named, each row adds one value. Without one, each row adds a list of its
        // first three columns, the form rule 8 unpacks.
        while (rows.next())
            values.append(column.isEmpty()
                              ? QVariant(QVariantList{rows.value(0), rows.value(1), rows.value(2)})
                              : rows.value(column));
        results.append(values);
    }
    connection.close();
    return results;
}

void DatabaseErrorDisplay::show(const QString& caption, const QString& text, MessageIcon icon) {
    // Input already queued is handled before the message appears.
    m_ui.processPendingInput();
    m_ui.inform(caption, text, icon);
}

bool DatabaseErrorDisplay::showDatabaseError(const QString& errorText) {
    const QString upper = upperAsciiOnly(errorText);
    // Records whether any specific rule spoke, which decides whether the generic message at the
    // end is shown.
    bool shown = false;

    // 1. Unique key of the payment discount detail, when the suite controls discounts by the
    //    revenue ficha's detail.
    if (upper.contains(QLatin1String("UNQ1_DESCON_DETALHE")) &&
        upper.contains(QLatin1String("_RECEIT_DESCON_DETALHE")) &&
        upper.contains(QLatin1String("_DESCSUB")) && upper.contains(QLatin1String("_SUBORD"))) {
        // All four name fragments must appear before the settings are read.
        try {
            const auto results = temporaryQueries(
                {QStringLiteral("SELECT A.* FROM CONFIG_VORN A WHERE A.modulo = 'CONTAS' AND A.parametro = "
                                "'RECEITA_DETALHE' "),
                 QStringLiteral("SELECT A.* FROM CONFIG_VORN A WHERE A.modulo = 'CONTAS' AND A.parametro = "
                                "'CTA_PAG_DESCO' ")},
                QStringLiteral("VALOR"));
            const QString receitaDetalhe =
                results[0].isEmpty() ? QString() : results[0].first().toString().trimmed();
            const QString contaDesconto =
                results[1].isEmpty() ? QString() : results[1].first().toString().trimmed();
            // The message is shown unless both settings read exactly "N". A setting with no row
            // reads as empty, so it counts as controlling the discount.
            if (receitaDetalhe != QLatin1String("N") || contaDesconto != QLatin1String("N")) {
                show(
                    Attention,
                    QStringLiteral(
                        "Violação de Chave Única de Detalhamento ao inserir descontos de "
                        "pagamento!\r\rConforme "
                        "parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
                        "Detalhamento "
                        "da Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente igual o "
                        "Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do "
                        "Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do "
                        "problema: \r") +
                        errorText,
                    MessageIcon::Warning);
                shown = true;
            }
        } catch (const std::exception&) {
            // No temporary connection: the rule does not apply.
        }
    }

    // 2. A deadlock ends the program.
    if (upper.contains(QLatin1String("DEADLOCK"))) {
        show(Attention,
             QStringLiteral(
                 "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o "
                 "problema entre em contato com seu representante ou suporte técnico, informando o problema "
                 "abaixo.\r\rDescrição do problema: \r") +
                 errorText,
             MessageIcon::Warning);
        // Thrown after the message, so the rules that follow never run for a deadlock text and the
        // call does not return.
        throw ProgramTermination(1, errorText);
    }

    // 3. A change that would make a value negative against an existing cancellation.
    if (upper.contains(QLatin1String("VALOR_MENOR_ANULADO"))) {
        show(ErrorCaption,
             QStringLiteral(
                 "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido "
                 "já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:") +
                 constraintExcerpt(errorText, upper, QStringLiteral("VALOR_MENOR_ANULADO")),
             MessageIcon::Error);
        shown = true;
    }

    // 4. Foreign key.
    if (upper.contains(QLatin1String("FK_"))) {
        // This matches wherever "FK_" occurs, and the excerpt starts at its first occurrence.
        show(ErrorCaption,
             QStringLiteral(
                 "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar "
                 "ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:") +
                 constraintExcerpt(errorText, upper, QStringLiteral("FK_")),
             MessageIcon::Error);
        shown = true;
    }

    // 5. Primary key or unique index.
    if (upper.contains(QLatin1String("UNIQUE INDEX")) || upper.contains(QLatin1String("PK_"))) {
        // Unlike rules 3 and 4, this appends the whole upper-cased text rather than an excerpt of
        // the original.
        show(ErrorCaption,
             QStringLiteral(
                 "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                 "cancelada.\r") +
                 upper,
             MessageIcon::Error);
        shown = true;
    }

    // 6. A required column left empty.
    if (upper.contains(QLatin1String("MUST HAVE A VALUE"))) {
        show(
            ErrorCaption,
            QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"),
            MessageIcon::Error);
        shown = true;
    }

    // 7. A column the database lacks: the suite's database is older than the program.
    if (upper.contains(QLatin1String("COLUMN UNKNOWN"))) {
        show(ErrorCaption,
             QStringLiteral(
                 "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização "
                 "do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo "
                 "Não Encontrado:") +
                 upper,
             MessageIcon::Error);
        shown = true;
    }

    // 8. The database locked for maintenance.
    if (upper.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        upper.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        // The keys above carry lower-case accented letters because upperAsciiOnly leaves them that
        // way.
        try {
            const auto results = temporaryQueries(
                {QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI")}, QString());
            // When CADCLI has no row, three empty values stand in, so the flag is not "S" and the
            // raw text is shown.
            const QVariantList row = results[0].isEmpty() ? QVariantList{QVariant(), QVariant(), QVariant()}
                                                          : results[0].first().toList();
            // A flag of "S" adds who locked the database and their message. Either branch sets
            // shown, so the generic message is not added.
            if (row.value(0).toString().trimmed() == QLatin1String("S")) {
                show(ErrorCaption,
                     QStringLiteral(
                         "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                         "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ") +
                         row.value(1).toString() + QStringLiteral("\r") +
                         QStringLiteral("Mensagem do usuário: ") + row.value(2).toString() +
                         QStringLiteral("\r\r") + QStringLiteral("Erro:") + errorText,
                     MessageIcon::Error);
            } else {
                show(ErrorCaption, errorText, MessageIcon::Error);
            }
            shown = true;
        } catch (const std::exception&) {
            // No temporary connection: the rule does not apply.
        }
    }

    // 9. Anything else.
    if (!shown)
        show(ErrorCaption, QStringLiteral("Ocorreram Problemas...\r") + errorText, MessageIcon::Error);
    // The result is always true; a deadlock leaves by the exception instead.
    return true;
}

} // namespace tcepi::shell
