#pragma once

#include "Report.h"
#include "dataset/Table.h"
#include "db/Record.h"

#include <QImage>
#include <QString>

namespace tcepi::reports {

inline const QString ErrorListReportTitle = QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");

// The export's error report over the error list (the columns of LOG_ERROS.XML: SEQ, STATUS,
// TIPO, ID, ERRO, SOLUCAO), ordered by SEQ and then ID: A4 portrait, the common header (client
// name, address and CNPJ from the report-header record, "Exercício: " and the working year), and
// one block per error with "TIPO: ", "ID: ", "ERRO:" and "SOLUÇÃO: " followed by the whole
// solution, wrapped and never split across pages.
Report errorListReport(const dataset::Table& errors, const db::Record& client, const QString& workingYear,
                       const QImage& logo = {});

} // namespace tcepi::reports
