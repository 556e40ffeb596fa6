#pragma once

#include <QString>
#include <QVector>

namespace tcepi::shell {

// What the main window's side bar opens.
enum class MainCommand {
    ExportFiles,
    EntityRelationship,
    RevenueRelationship,
    CategoryRelationship,
    PoliticalAgents,
    UnitManagers,
    AuthorizingOfficers,
    SupplierReference,
    BankAccountReference,
    BankAccountTypes,
    GeneralReferences,
    DuplicateRegistryTool,
    OpenValidator,
    ValidatorPath,
    BalanceCheck,
    Annexes,
    Signatures,
};

// One entry of the side bar: a button of a group, or an item of a button's pop-up menu (and of an
// item's own sub-menu). The captions are the suite's, blanks and line breaks included.
struct MainCommandEntry {
    QString group;
    QString button;
    QString item;    // empty: the button itself runs the command
    QString subItem; // an item of the item's sub-menu
    QString hint;
    MainCommand command;
};

// The side bar in its order: SAGRES, Relacionamentos, Cadastros, Utilitários, MUNICIPAL.
const QVector<MainCommandEntry>& mainCommands();

} // namespace tcepi::shell
