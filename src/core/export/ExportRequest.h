#pragma once

#include <QString>

namespace tcepi::db {
class Record;
}
namespace tcepi::shell {
class SuiteConfig;
}

namespace tcepi::exportrun {

// What the user asks of one export: the values the export window's controls hold, or the
// command line's options. Texts are kept as typed; the run validates them.
struct ExportRequest {
    int month = 0;            // 1 to 12, 13 closing, 14 consolidation; 0 when none is chosen
    QString outputFolder;     // base folder, with or without its final separator
    QString entity;           // the accounting entity (TABEMPRESA.EMPRESA)
    QString entityName;       // written as the management unit's name in the files
    QString unit;             // the SAGRES management unit (TABEMPRESA.CODAUDESP)
    bool consolidated = true; // every entity of the unit, not the entity alone
    QString accountantCpf;    // with or without its mask
    QString managerCpf;
    QString userName; // who sends the files, written in their first comments
};

// The entity chosen in the entity search (its row: EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT,
// CPF_GESTOR) fills the request: entity, name, unit, consolidation (entity type 1) and the CPFs
// the entity has. A CPF the entity lacks keeps what the request held. Answers false when the
// entity has no SAGRES unit: the request keeps its unit, and the user must be warned (below).
bool fillRequestFromEntity(ExportRequest& request, const db::Record& entity);
// The warning for an entity without a SAGRES unit.
QString entityWithoutUnitWarning();

// The inputs kept from the last run in the year's module settings (the output folder, the unit
// and the two CPFs), with January chosen: what the export window shows when it opens.
ExportRequest lastRequest(const shell::SuiteConfig& config);
// Keeps the four inputs for the next time, as typed.
void keepRequest(const shell::SuiteConfig& config, const ExportRequest& request);

} // namespace tcepi::exportrun
