#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::annexes {

// A resource link: VINGRUPO and VINCODIGO as stored, with the names the account lookup labels
// show.
struct ResourceLink {
    QString group;
    QString code;
    QString groupName;
    QString codeName;

    bool operator==(const ResourceLink&) const = default;
};

// One top node of "Pesquisa de Vínculos" and the links drawn under it, in code order.
struct LinkTreeGroup {
    QString group; // VINGRUPO as stored
    QString text;  // the node's text, groupNodeText()
    QVector<ResourceLink> links;

    bool operator==(const LinkTreeGroup&) const = default;
};

// Every link with its group's name, or (`onlyLinksInUse`, "Só Vinculos com ficha ou conta") only
// the links of a registered group that a revenue or expense ficha or a bank account names.
QString linkTreeQuery(bool onlyLinksInUse);

// VINGRUPO, three blanks, VINGRUPONOME.
QString groupNodeText(const QString& group, const QString& groupName);
// VINGRUPO, a blank, VINCODIGO, three blanks, VINCODIGONOME.
QString linkNodeText(const ResourceLink& link);

// The tree of the search: one group per VINGRUPO, in the query's order.
QVector<LinkTreeGroup> readLinkTree(db::Connection& connection, bool onlyLinksInUse);

// The link of a node under a group node: the group is the group node's first three characters, the
// code the link node's fifth to seventh, looked up among the links read. Nodes whose texts were
// made from the links read are matched by their whole texts first, so that groups and codes
// shorter than three characters are found as well.
std::optional<ResourceLink> linkOfNode(const QVector<LinkTreeGroup>& tree, const QString& groupNodeText,
                                       const QString& linkNodeText);

// "Ok": the link of the nodes, or nothing after the warning when no link is chosen (an empty
// `linkNodeText`: no node, or a group node).
std::optional<ResourceLink> confirmLink(shell::SuiteSession& session, const QVector<LinkTreeGroup>& tree,
                                        const QString& groupNodeText, const QString& linkNodeText);

} // namespace tcepi::annexes
