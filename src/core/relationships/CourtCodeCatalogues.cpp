/*
 * Looks for a catalogue file in the suite folder that the config names for "TD" and, when the file
 * is there, reads it as a packet into a table. The message and caption are what callers show when
 * the load yields nothing.
 */
#include "CourtCodeCatalogues.h"

#include "shell/SuiteConfig.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFileInfo>

namespace tcepi::relationships {

const QString RevenueCatalogueFile = QStringLiteral("TCEPI_RECEITAORC_2019.XML");
const QString SubElementCatalogueFile = QStringLiteral("TCEPI_SUBELEMDESP_2019.XML");

std::optional<dataset::Table> loadCourtCatalogue(const shell::SuiteConfig& config, const QString& fileName) {
    const QString path = QDir(config.suiteFolder(QStringLiteral("TD"))).filePath(fileName);
    // A missing file is the only case answered with nothing; a file that exists goes straight to
    // the packet reader.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return store::loadPacketFile(path);
}

QString missingCatalogueMessage() {
    return QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\rArquivos Auxiliares "
                          "(Tabdef)\r\rInstale a Atualização ");
}

QString missingCatalogueCaption() {
    return QStringLiteral("ATENÇÃO");
}

} // namespace tcepi::relationships
