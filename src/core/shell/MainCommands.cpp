/*
 * Defines the side bar's fixed command table and which of its commands can be opened. mainCommands
 * builds the table once as a function-local static and returns a reference to it, so every caller
 * shares one list in display order. isAvailable and notAvailableMessage let the caller either run
 * a chosen command or tell the user that its window is not there yet.
 */
#include "MainCommands.h"

namespace tcepi::shell {

const QVector<MainCommandEntry>& mainCommands() {
    using C = MainCommand;
    // These captions are shared by several entries below; they are built on every call, but only
    // the static's first initialisation uses them.
    const QString relations = QStringLiteral("Relacionamentos SAGRES");
    const QString utilities = QStringLiteral(" Utilitários SAGRES");
    const QString validator = QStringLiteral("Coletor do SAGRES");
    // Each entry lists group, button, item, sub-item, hint and command in that order.
    // OpenValidator and ValidatorPath share the validator item with different sub-items, which
    // puts them in that item's sub-menu; the entries with a hint are the button-only ones of the
    // SAGRES and MUNICIPAL groups.
    static const QVector<MainCommandEntry> entries = {
        {QStringLiteral("SAGRES"),
         QStringLiteral(" Gerar Arquivos          "),
         {},
         {},
         QStringLiteral("Gerar Arquivos para o SAGRES"),
         C::ExportFiles},
        {QStringLiteral("Relacionamentos"),
         QStringLiteral("Relacionamento das\rEntidades (UG./UO.)"),
         {},
         {},
         {},
         C::EntityRelationship},
        {QStringLiteral("Relacionamentos"),
         relations,
         QStringLiteral("Relacionamento Receita Orçamentária"),
         {},
         {},
         C::RevenueRelationship},
        {QStringLiteral("Relacionamentos"),
         relations,
         QStringLiteral("Relacionamento das Categorias Econômicas"),
         {},
         {},
         C::CategoryRelationship},
        {QStringLiteral("Cadastros"), QStringLiteral("Agentes Políticos"), {}, {}, {}, C::PoliticalAgents},
        {QStringLiteral("Cadastros"),
         QStringLiteral("Gestores por \rUnidade Orçamentária"),
         {},
         {},
         {},
         C::UnitManagers},
        {QStringLiteral("Cadastros"),
         QStringLiteral("Ordenadores por \rUnidade Orçamentária"),
         {},
         {},
         {},
         C::AuthorizingOfficers},
        {QStringLiteral("Utilitários"),
         utilities,
         QStringLiteral("Acertar Referência de Envio do Fornecedor"),
         {},
         {},
         C::SupplierReference},
        {QStringLiteral("Utilitários"),
         utilities,
         QStringLiteral("Acertar Referência de Envio das Contas Correntes"),
         {},
         {},
         C::BankAccountReference},
        {QStringLiteral("Utilitários"),
         utilities,
         QStringLiteral("Acertar Tipos de Contas Bancárias na Apertura do Diário"),
         {},
         {},
         C::BankAccountTypes},
        {QStringLiteral("Utilitários"),
         utilities,
         QStringLiteral("Acertar Referência de Envio, (Unidade, Programa e Ação)"),
         {},
         {},
         C::GeneralReferences},
        {QStringLiteral("Utilitários"),
         utilities,
         QStringLiteral("Acerta Cadastros Duplicador  (Fornecedores)"),
         {},
         {},
         C::DuplicateRegistryTool},
        {QStringLiteral("Utilitários"),
         utilities,
         validator,
         QStringLiteral("Abrir Coletor do SAGRES"),
         {},
         C::OpenValidator},
        {QStringLiteral("Utilitários"),
         utilities,
         validator,
         QStringLiteral("Caminho do Coletor do SAGRES"),
         {},
         C::ValidatorPath},
        {QStringLiteral("Utilitários"),
         utilities,
         QStringLiteral("Verificando Saldo de Conta Contábil Mês a Mês"),
         {},
         {},
         C::BalanceCheck},
        {QStringLiteral("MUNICIPAL"),
         QStringLiteral(" Impressão Anexos        "),
         {},
         {},
         QStringLiteral("Impressão dos Anexos"),
         C::Annexes},
        {QStringLiteral("MUNICIPAL"), QStringLiteral(" Assinaturas"), {}, {}, {}, C::Signatures},
    };
    // The returned reference is to the static, so it stays valid for the program's whole run.
    return entries;
}

// Only these three of the seventeen commands give true; every other command gives false.
bool isAvailable(MainCommand command) {
    // The export window, and the court's validator and the duplicate-registry tool, which are
    // programs of their own; the module's other windows come with their own work.
    return command == MainCommand::ExportFiles || command == MainCommand::OpenValidator ||
           command == MainCommand::DuplicateRegistryTool;
}

// One message serves every command that isAvailable refuses, and it names none of them.
QString notAvailableMessage() {
    return QStringLiteral("Esta janela ainda não está disponível nesta versão do módulo TCE-PI.");
}

} // namespace tcepi::shell
