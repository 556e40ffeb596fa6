/*
 * Builds the annex catalogue once and looks rows up in it. Printed rows carry an action, a
 * wait-window flag, a signature code, an optional portal entry and a link-filter flag. Message
 * rows carry only a text that points to where that annex is produced. catalogueRowByName matches a
 * user-given name against the rows' numbers, signature codes, titles and demonstrative words, and
 * PortalEntry::fileName names the portal's PDF for a month.
 */
#include "AnnexCatalogue.h"

namespace tcepi::annexes {

namespace {

// The \r\n pairs are the line breaks of the shown message.
const QString OtherModuleAccounts = QStringLiteral("Emitir Relatório pelo Módulo ::CONTAS::\r\n"
                                                   "Menu Relatórios> Opção> 17. Relação de Adiantamentos");
const QString OtherModulePayroll =
    QStringLiteral("Emitir Relatório pelo Módulo :: Sistema Integrado de Pagamento!");
const QString HumanResources = QStringLiteral("Guia Emitida pelo setor de \r\nRH (Recursos Humanos)!");
const QString OtherModuleLedger = QStringLiteral("Emitir Relatório pelo Módulo ::DIÁRIO/RAZÃO::\r\n"
                                                 "Menu Anexos> Opção> Balancete");
const QString OtherModuleFinancial = QStringLiteral("Emitir Relatório pelo Módulo ::CONTAS::\r\n"
                                                    "Menu Relatórios> Opção> 6. Balancete Financeiro");

PortalEntry portal(int number, const QString& title) {
    // The code keeps the number unpadded while the title pads it to two digits: portal(5, …) gives
    // "ANX5" and "TCE-PI - Anexo 05 - …".
    return {number, QStringLiteral("ANX%1").arg(number),
            QStringLiteral("TCE-PI - Anexo %1 - ").arg(number, 2, 10, QLatin1Char('0')) + title};
}

// Fields not set here, message and marksDone among them, keep CatalogueRow's defaults.
CatalogueRow printed(const QString& number, const QString& title, AnnexAction action, bool wait,
                     const QString& code, std::optional<PortalEntry> entry, bool linkAfter) {
    CatalogueRow row;
    row.number = number;
    row.title = title;
    row.action = action;
    row.waitWindow = wait;
    row.signatureCode = code;
    row.portal = std::move(entry);
    row.showsLinkFilterAfter = linkAfter;
    return row;
}

// A message row has no signature code, so catalogueRowByName finds it only by number, title or
// demonstrative word.
CatalogueRow message(const QString& number, const QString& title, const QString& text) {
    CatalogueRow row;
    row.number = number;
    row.title = title;
    row.action = AnnexAction::Message;
    row.message = text;
    return row;
}

QVector<CatalogueRow> buildCatalogue() {
    using A = AnnexAction;
    QVector<CatalogueRow> rows{
        printed(QStringLiteral("ANEXO I"), QStringLiteral("Conciliação Bancária"), A::OptionsWindow, true,
                QStringLiteral("I"), portal(1, QStringLiteral("Conciliação Bancária")), true),
        printed(QStringLiteral("ANEXO II"), QStringLiteral("Demonstrativo do Fluxo de Almoxarifado"),
                A::OptionsWindow, true, QStringLiteral("II"),
                portal(2, QStringLiteral("Demonstrativo do Fluxo de Almoxarifado")), false),
        printed(QStringLiteral("ANEXO III"), QStringLiteral("Relação dos Débitos/Créditos Junto ao RPPS"),
                A::OptionsWindow, true, QStringLiteral("III"),
                portal(3, QStringLiteral("Relação dos Valores Devidos e Recolhidos aos Regimes Próprios de "
                                         "Previdência Social")),
                true),
        printed(QStringLiteral("ANEXO IV"),
                QStringLiteral("Demonstrativo da Execução da Receita Orçamentária"), A::Report, true,
                QStringLiteral("IV"),
                portal(5, QStringLiteral("Demonstrativo da Execução da Receita Orçamentária")), true),
        printed(QStringLiteral("ANEXO V"),
                QStringLiteral("Demonstrativo da Execução da Despesa Orçamentária"), A::Report, true,
                QStringLiteral("V"),
                portal(6, QStringLiteral("Demonstrativo da Execução da Despesa Orçamentária")), true),
        printed(QStringLiteral("ANEXO VI"), QStringLiteral("Demonstrativo da Conta Caixa"), A::OptionsWindow,
                true, QStringLiteral("VI"), portal(7, QStringLiteral("Demonstrativo da Conta Caixa")), true),
        printed(QStringLiteral("ANEXO VII"), QStringLiteral("Relação de Empenhos Emitidos"), A::Report, true,
                QStringLiteral("VII"), portal(8, QStringLiteral("Relação de Empenhos Emitidos")), true),
        // The portal's title keeps the word as the portal has always shown it.
        printed(QStringLiteral("ANEXO VIII"), QStringLiteral("Relação de Pagamentos Realizados"),
                A::OptionsWindow, false, QStringLiteral("VIII"),
                portal(9, QStringLiteral("Relação de Pagamamentos Realizados")), true),
        printed(QStringLiteral("ANEXO IX"), QStringLiteral("Demonstrativos dos Créditos Adicionais"),
                A::Report, true, QStringLiteral("IX"),
                portal(10, QStringLiteral("Demonstrativos dos Créditos Adicionais")), true),
        message(QStringLiteral("ANEXO X"), QStringLiteral("Demonstrativo dos Adiantamentos Concedidos"),
                OtherModuleAccounts),
        printed(QStringLiteral("ANEXO XI"), QStringLiteral("Relação de Restos a Pagar"), A::Report, true,
                QStringLiteral("XI"), portal(12, QStringLiteral("Relação de Restos a Pagar")), true),
        printed(
            QStringLiteral("ANEXO XII"),
            QStringLiteral("Demonstrativo das Transferências Recebidas dos Entes Consorciados"), A::Report,
            true, QStringLiteral("XII"),
            portal(13, QStringLiteral("Demonstrativo das Transferências Recebidas dos Entes Consorciados")),
            true),
        printed(QStringLiteral("ANEXO XIII"), QStringLiteral("Processo Seletivo Simplificado Realizado"),
                A::Report, true, QStringLiteral("XIII"),
                portal(14, QStringLiteral("Processo Seletivo Simplificado Realizado")), true),
        printed(QStringLiteral("ANEXO XIV"), QStringLiteral("Relação de Convênios Firmados"), A::Report, true,
                QStringLiteral("XIV"), portal(15, QStringLiteral("Relação de Convênios Firmados")), true),
        message(QStringLiteral("ANEXO XV"),
                QStringLiteral("Guia de Recolhimento da Contribuição Previdenciária - GRCP"),
                OtherModulePayroll),
        message(QStringLiteral("ANEXO XVI"),
                QStringLiteral("Guia de Recolhimento de Parcelamento - RPPS (GR Parcel)"), HumanResources),
        message(QStringLiteral("ANEXO XVII"),
                QStringLiteral("Salário de Contribuição de Incidência das Alíquotas - Servidor/Patronal"),
                OtherModulePayroll),
        message(QStringLiteral("ANEXO XVIII"), QStringLiteral("Alíquotas de Contribuições Vigentes"),
                OtherModulePayroll),
        // The portal numbers follow the others' rule (the annex's number plus one from ANEXO IV
        // on), so that XIX and XXII take 20 and 23.
        printed(QStringLiteral("ANEXO XIX"),
                QStringLiteral("Relação dos Parcelamentos e/ou Reparcelamentos em Vigor"), A::Report, false,
                QStringLiteral("XIX"),
                portal(20, QStringLiteral("Relação dos Parcelamentos e/ou Reparcelamentos em Vigor")), false),
        message(QStringLiteral("ANEXO XX"),
                QStringLiteral("Benefícios Concedidos até a Data da Publicação da Lei de Extinção do RPPS"),
                OtherModulePayroll),
        message(QStringLiteral("ANEXO XXI"),
                QStringLiteral("Benefícios a Conceder até a Data da Publicação da Lei de Extinção do RPPS"),
                OtherModulePayroll),
        printed(
            QStringLiteral("ANEXO XXII"),
            QStringLiteral("Situação da Dívida Parcelada a Pagar até a Data da Publicação da Lei de Extinção "
                           "do RPPS"),
            A::Report, false, QStringLiteral("XXII"),
            portal(23, QStringLiteral("Situação da Dívida Parcelada a Pagar até a Data da Publicação da Lei "
                                      "de Extinção do RPPS")),
            false),
        message(QStringLiteral("..."), QStringLiteral("Demonstrativo Analítico"), OtherModuleLedger),
        message(QStringLiteral("..."), QStringLiteral("Demonstrativo Financeiro"), OtherModuleFinancial),
        printed(QStringLiteral("..."), QStringLiteral("Demonstrativo de Metas e Prioridades"), A::Report,
                true, {}, std::nullopt, false),
        // The single annex has no number of its own: it takes the first free one after the
        // numbered annexes, and a title that names it.
        printed(QStringLiteral("ANEXO ÚNICO"), QStringLiteral("Empenhos - Liquidações - Pagamentos"),
                A::Report, true, QStringLiteral("UNICO"),
                PortalEntry{24, QStringLiteral("ANX24"),
                            QStringLiteral("TCE-PI - Anexo Único - Empenhos - Liquidações - Pagamentos")},
                false),
    };
    for (int i = 0; i < 18; ++i)
        rows[i].marksDone = true;
    return rows;
}

} // namespace

QString PortalEntry::fileName(int month) const {
    // Both numbers are padded to two digits: number 24 and month 3 give "TCEPI_ANX24_03.PDF".
    return QStringLiteral("TCEPI_ANX%1_%2.PDF")
        .arg(number, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}

const QVector<CatalogueRow>& annexCatalogue() {
    // Built on the first call and shared after that; the function-local static is initialised only
    // once.
    static const QVector<CatalogueRow> rows = buildCatalogue();
    return rows;
}

namespace {

// An unnumbered demonstrative's own word: the first of its title after "Demonstrativo" and "de"
// ("METAS" for "Demonstrativo de Metas e Prioridades").
QString demonstrativeWord(const CatalogueRow& row) {
    // Leading "DEMONSTRATIVO" and "DE" are dropped in any number, so "Demonstrativo Analítico"
    // gives "ANALÍTICO". A title made only of those words gives an empty string.
    QStringList words = row.title.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (!words.isEmpty() &&
           (words.first() == QStringLiteral("DEMONSTRATIVO") || words.first() == QStringLiteral("DE")))
        words.removeFirst();
    return words.isEmpty() ? QString() : words.first();
}

} // namespace

std::optional<CatalogueRow> catalogueRowByName(const QString& name) {
    // Blank or space-only names match nothing, so an empty title or word can never be hit.
    const QString wanted = name.trimmed().toUpper();
    if (wanted.isEmpty())
        return std::nullopt;
    // Rows are tried in catalogue order and the first match wins. The three rows numbered "..."
    // share that number, so "..." always finds "Demonstrativo Analítico".
    for (const CatalogueRow& row : annexCatalogue()) {
        const QString number = row.number.toUpper();
        // "ix" becomes "IX" and finds "ANEXO IX" through the prefixed form, and "unico" finds
        // ANEXO ÚNICO through its code "UNICO". Codes are compared as written, so they only match
        // because they are already uppercase.
        if (number == wanted || number == QStringLiteral("ANEXO ") + wanted ||
            (!row.signatureCode.isEmpty() && row.signatureCode == wanted))
            return row;
        // Title and word matches apply only to rows that are not numbered annexes, so a numbered
        // annex's title never selects it.
        if (!row.isNumberedAnnex() && (row.title.toUpper() == wanted || demonstrativeWord(row) == wanted))
            return row;
    }
    return std::nullopt;
}

} // namespace tcepi::annexes
