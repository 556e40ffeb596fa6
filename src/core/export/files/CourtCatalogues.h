#pragma once

#include "CommitmentDerivations.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

// The court's catalogues the files are checked against, as the court's update installs them in
// the suite's catalogue folder (TABDEF). Each is read once per export; a catalogue whose file is
// absent disables its check.
namespace tcepi::exportrun {

// A resource source of the court's catalogue: its IOC mark and its year.
struct ResourceSource {
    QString ioc;
    QString year;
};

// TCEPI_FONTE_RECURSO_2019.XML: the resource sources by code ("001").
class ResourceCatalogue {
public:
    static const QString FileName;
    // The catalogue of the folder; nothing when its file is not there.
    static std::optional<ResourceCatalogue> load(const QString& folder);

    // The source of a code; null when the catalogue lacks it.
    const ResourceSource* find(const QString& code) const;

private:
    QHash<QString, ResourceSource> m_sources;
};

// The three catalogues the commitments file checks each commitment against.
class CommitmentCatalogues {
public:
    static const QString SubElementFile;
    static const QString ApplicationFile;

    static CommitmentCatalogues load(const QString& folder);

    // Null when the catalogue is absent: nothing to check against.
    const SubElementCatalogue* subElements() const { return m_subElements ? &*m_subElements : nullptr; }
    const ResourceCatalogue* resources() const { return m_resources ? &*m_resources : nullptr; }
    // Whether the application catalogue is present and knows the code.
    bool hasApplications() const { return m_applications.has_value(); }
    bool knowsApplication(const QString& code) const;

private:
    std::optional<SubElementCatalogue> m_subElements;
    std::optional<ResourceCatalogue> m_resources;
    std::optional<QSet<QString>> m_applications;
};

} // namespace tcepi::exportrun
