#pragma once

#include "Report.h"
#include "db/Record.h"

#include <QImage>
#include <QString>

namespace tcepi::db {
class Connection;
}

namespace tcepi::reports {

// The texts of the common page header beyond the client's own (name, address and CNPJ).
struct HeaderTexts {
    QString title;       // the report's title, in capitals
    QString subtitle;    // a second title line (optional)
    QString annexNumber; // "ANEXO VII" (optional), top right
    QString leftInfo;    // "Entidade: Consolidado" (optional)
    QString rightInfo;   // "Referência : Março de 2019", "Exercício: 2019" (optional)
    QString middleInfo;  // between the two, centred: the resource link an annex is filtered on (optional)
    QString resolution;  // "Anexos - Instrução Normativa nº 9/2018" (optional), centred under the title
    QImage logo;         // the client's logo (optional), left of the name
    bool pageNumbers = true; // "Página N de M", top right
};

// The page header of the annexes and of the export's reports, from the report-header record
// (SuiteSession::reportHeader: CLNT1 and End_CGC; a record without End_CGC gets it from ENDERE and CGC):
// logo, client name, "address  -  CNPJ: 99.999.999/9999-99", the title lines, the information
// line and a rule, across `widthMm`.
Band reportHeaderBand(const db::Record& header, const HeaderTexts& texts, double widthMm);

// The second line of the header: End_CGC of the record, or the same made of ENDERE and CGC.
QString addressAndCnpj(const db::Record& header);

// The three signature blocks that end an annex.
struct SignatureBlock {
    bool show = false;
    QString name;
    QString office;
    QString cpf;
};

struct Signatures {
    SignatureBlock left;
    SignatureBlock centre;
    SignatureBlock right;

    // From the fields FAZ_, NOME_, CARGO_ and CPF_ with ESQUERDA, CENTRO and DIREITA. A flag
    // holds a boolean or its text ("True", "S", "1", "-1").
    static Signatures fromRecord(const db::Record& record);
    static Signatures fromRow(const dataset::Table& table, int row);
};

// A band with the blocks whose flag is set, in thirds of `widthMm`: a rule to sign on, the name,
// the office and "CPF: " with the CPF. Empty (height 0) when no block is shown.
Band signatureBand(const Signatures& signatures, double widthMm);

// The client's logo for report headers: the first picture of table LOGO ("select * from LOGO"),
// a null image when there is none or it cannot be read.
QImage clientLogo(db::Connection& connection);

} // namespace tcepi::reports
