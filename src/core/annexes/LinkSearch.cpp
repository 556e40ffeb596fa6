/*
 * Builds the tree of resource-link groups and their codes from VINCODIGO, either all of them or
 * only those used in RECDIS, DESDIS or DESCON. It also turns the tree's group and link node texts
 * back into the chosen link. readLinkTree makes one group per run of equal VINGRUPO and keeps each
 * group's links in query order. linkOfNode first matches the exact node texts, then falls back on
 * fixed character positions. confirmLink warns the user when no link can be found.
 */
#include "LinkSearch.h"

#include "dataset/Table.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// The LEFT JOIN keeps codes whose group has no VINGRUPO row; their group name then reads empty.
const QString AllLinksQuery = QStringLiteral("SELECT   A.*, B.VINGRUPONOME FROM VINCODIGO A "
                                             "LEFT JOIN VINGRUPO B ON B.VINGRUPO = A.VINGRUPO "
                                             "ORDER BY A.VINGRUPO, A.VINCODIGO");

// The INNER JOIN here drops codes without a group row, even if they are in use.
const QString LinksInUseQuery =
    QStringLiteral("SELECT A.* , B.VINGRUPONOME FROM VINCODIGO A "
                   "INNER JOIN VINGRUPO B ON B.VINGRUPO = A.VINGRUPO "
                   "WHERE EXISTS       "
                   "(SELECT 1 FROM RECDIS R WHERE R.VINGRUPO = A.VINGRUPO AND R.VINCODIGO = A.VINCODIGO)"
                   "          OR EXISTS       "
                   "(SELECT 1 FROM DESDIS D WHERE D.VINGRUPO = A.VINGRUPO AND D.VINCODIGO = A.VINCODIGO)"
                   "          OR EXISTS       "
                   "(SELECT 1 FROM DESCON C WHERE C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO)"
                   " ORDER BY A.VINGRUPO, A.VINCODIGO");

// Where the node texts keep the group and the code when both have their three characters.
constexpr int CodeLength = 3;
// In a link text such as "010 001   name", the group takes characters 0 to 2, a space sits at 3,
// and the code takes 4 to 6. So mid(4, 3) gives "001".
constexpr int CodePosition = 4;

// Returns the first link whose group text and own node text both equal the given ones exactly,
// untrimmed.
std::optional<ResourceLink> linkWithTexts(const QVector<LinkTreeGroup>& tree, const QString& groupText,
                                          const QString& linkText) {
    for (const LinkTreeGroup& group : tree) {
        if (group.text != groupText)
            continue;
        for (const ResourceLink& link : group.links) {
            if (linkNodeText(link) == linkText)
                return link;
        }
    }
    return std::nullopt;
}

// Compares the trimmed stored values with keys that the caller has already trimmed, and returns
// the first match in tree order.
std::optional<ResourceLink> linkWithKey(const QVector<LinkTreeGroup>& tree, const QString& group,
                                        const QString& code) {
    for (const LinkTreeGroup& read : tree) {
        for (const ResourceLink& link : read.links) {
            if (link.group.trimmed() == group && link.code.trimmed() == code)
                return link;
        }
    }
    return std::nullopt;
}

} // namespace

QString linkTreeQuery(bool onlyLinksInUse) {
    return onlyLinksInUse ? LinksInUseQuery : AllLinksQuery;
}

QString groupNodeText(const QString& group, const QString& groupName) {
    // The three spaces separate the code from its name, both here and in the link text.
    return group + QStringLiteral("   ") + groupName;
}

QString linkNodeText(const ResourceLink& link) {
    return link.group + u' ' + link.code + QStringLiteral("   ") + link.codeName;
}

// A new group starts whenever VINGRUPO differs from the previous row's. The group's text takes its
// name from the first row of that run.
QVector<LinkTreeGroup> readLinkTree(db::Connection& connection, bool onlyLinksInUse) {
    const dataset::Table rows = dataset::Table::fromQuery(connection, linkTreeQuery(onlyLinksInUse));
    QVector<LinkTreeGroup> tree;
    for (int row = 0; row < rows.rowCount(); ++row) {
        ResourceLink link;
        link.group = rows.text(row, QStringLiteral("VINGRUPO"));
        link.code = rows.text(row, QStringLiteral("VINCODIGO"));
        link.groupName = rows.text(row, QStringLiteral("VINGRUPONOME"));
        link.codeName = rows.text(row, QStringLiteral("VINCODIGONOME"));
        // The query orders by group, so a group's links arrive together.
        if (tree.isEmpty() || tree.last().group != link.group)
            tree.append({link.group, groupNodeText(link.group, link.groupName), {}});
        tree.last().links.append(link);
    }
    return tree;
}

std::optional<ResourceLink> linkOfNode(const QVector<LinkTreeGroup>& tree, const QString& groupNodeText,
                                       const QString& linkNodeText) {
    // Each (group, code) gives node texts of its own, so for three-character values the whole texts
    // find the same row as the positions do; shorter values move the code out of its position.
    if (const std::optional<ResourceLink> drawn = linkWithTexts(tree, groupNodeText, linkNodeText))
        return drawn;
    // The group code is read from the first three characters of the group node's text.
    const QString group = groupNodeText.left(CodeLength).trimmed();
    const QString code = linkNodeText.mid(CodePosition, CodeLength).trimmed();
    // If either key is empty after trimming, the fallback finds nothing and the lookup fails.
    if (group.isEmpty() || code.isEmpty())
        return std::nullopt;
    return linkWithKey(tree, group, code);
}

std::optional<ResourceLink> confirmLink(shell::SuiteSession& session, const QVector<LinkTreeGroup>& tree,
                                        const QString& groupNodeText, const QString& linkNodeText) {
    // An empty link text means no link node was chosen, for example only a group was clicked. That
    // case goes straight to the warning.
    if (!linkNodeText.isEmpty()) {
        if (std::optional<ResourceLink> link = linkOfNode(tree, groupNodeText, linkNodeText))
            return link;
    }
    session.ui().inform(QStringLiteral("Atenção"),
                        QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"),
                        shell::MessageIcon::Warning);
    return std::nullopt;
}

} // namespace tcepi::annexes
