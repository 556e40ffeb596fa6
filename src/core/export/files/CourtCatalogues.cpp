/*
 * Loads the court's catalogue files from a folder into look-up structures for the export's checks.
 * Every loader goes through catalogueFile, so an absent file becomes an empty optional rather than
 * an empty table. That absence is kept all the way to the accessors, which return null or false so
 * that the matching check is skipped. Codes pass through court::catalogueKey both when stored and
 * when looked up, so both sides are compared in the same form.
 */
#include "CourtCatalogues.h"

#include "court/CatalogueKey.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFileInfo>

namespace tcepi::exportrun {

namespace {

// The catalogue file of the folder, read; nothing when the file is not there.
std::optional<dataset::Table> catalogueFile(const QString& folder, const QString& fileName) {
    const QString path = QDir(folder).filePath(fileName);
    // An absent file yields nothing at all, which is different from a file that exists but holds
    // no rows.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return store::loadPacketFile(path);
}

} // namespace

const QString ResourceCatalogue::FileName = QStringLiteral("TCEPI_FONTE_RECURSO_2019.XML");

std::optional<ResourceCatalogue> ResourceCatalogue::load(const QString& folder) {
    const std::optional<dataset::Table> table = catalogueFile(folder, FileName);
    if (!table)
        return std::nullopt;
    ResourceCatalogue catalogue;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString code = court::catalogueKey(table->text(row, QStringLiteral("CODIGO")));
        // The first row of a code counts, as a look-up by the catalogue's key finds it.
        if (!catalogue.m_sources.contains(code))
            catalogue.m_sources.insert(
                code, {table->text(row, QStringLiteral("IOC")), table->text(row, QStringLiteral("ANO"))});
    }
    return catalogue;
}

const ResourceSource* ResourceCatalogue::find(const QString& code) const {
    const auto found = m_sources.constFind(court::catalogueKey(code));
    // The pointer points into this catalogue's own hash, so it must not outlive the catalogue it
    // came from.
    return found == m_sources.constEnd() ? nullptr : &*found;
}

const QString CommitmentCatalogues::SubElementFile = QStringLiteral("TCEPI_SUBELEMDESP_2019.XML");
const QString CommitmentCatalogues::ApplicationFile = QStringLiteral("TCEPI_CODIGO_APLICACAO_2019.XML");

CommitmentCatalogues CommitmentCatalogues::load(const QString& folder) {
    CommitmentCatalogues catalogues;
    // A sub-element file that exists but has no rows still makes the catalogue present, unlike an
    // absent file.
    if (const std::optional<dataset::Table> table = catalogueFile(folder, SubElementFile)) {
        SubElementCatalogue subElements;
        for (int row = 0; row < table->rowCount(); ++row)
            subElements.add(table->text(row, QStringLiteral("ELEMENTO")),
                            table->text(row, QStringLiteral("SUB")));
        catalogues.m_subElements = std::move(subElements);
    }
    catalogues.m_resources = ResourceCatalogue::load(folder);
    if (const std::optional<dataset::Table> table = catalogueFile(folder, ApplicationFile)) {
        QSet<QString> codes;
        for (int row = 0; row < table->rowCount(); ++row)
            codes.insert(court::catalogueKey(table->text(row, QStringLiteral("CODIGO"))));
        catalogues.m_applications = std::move(codes);
    }
    return catalogues;
}

bool CommitmentCatalogues::knowsApplication(const QString& code) const {
    // An absent catalogue answers false here, so callers use hasApplications to tell an absent
    // catalogue from an unknown code.
    return m_applications && m_applications->contains(court::catalogueKey(code));
}

} // namespace tcepi::exportrun
