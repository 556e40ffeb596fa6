#pragma once

#include "dataset/Table.h"
#include "lookup/LookupSearch.h"

#include <QString>

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// The warehouse's destinations ("Unidade / Setor", table DESTINO): the check of a code typed in
// the warehouse annex's options and the search "Pesquisa Unidade / Setor".

// A destination code is nine digits, as DESTINO.COD keeps it.
constexpr int DestinationCodeLength = 9;

// What leaving the code box finds.
struct DestinationCheck {
    enum class Outcome {
        Empty,    // no code: the name is cleared
        Found,    // the name of the destination
        NotFound, // the search opens
    };
    Outcome outcome = Outcome::Empty;
    QString name;
};

// Looks the code up in DESTINO (the code bound, never in the SQL text).
DestinationCheck checkDestinationCode(db::Connection& connection, const QString& code);

// The search's three ways, in the order of " Opções de Pesquisa: ".
enum class DestinationSearchOption {
    Code = 0,       // "&1- Código": the code zero-padded to nine digits, as a prefix
    StartsWith = 1, // "&2- Começa com": ";" words, the first begins the name, the others occur in it
    Contains = 2,   // "&3- Contém": every ";" word occurs in the name
};

// The search's query for a typed text: code, description, person in charge, entity and entity
// name of the destinations, ordered by code; the typed text only as bound values.
lookup::LookupQuery destinationSearchQuery(DestinationSearchOption option, const QString& typed);

// The rows of the search: CODIGO, DESCRICAO, RESP, EMPRESA, NOME.
dataset::Table searchDestinations(db::Connection& connection, DestinationSearchOption option,
                                  const QString& typed);

// The option the search starts on: key OPC of section FrmPesqDestino in Compras.ini, the
// purchasing module's settings beside the program (0, 1 or 2). Without the file or a readable
// key the search starts on the code.
DestinationSearchOption destinationSearchStartOption(const QString& programFolder);

// "000000123" for "123": what the code option looks for.
QString paddedDestinationCode(const QString& typed);

} // namespace tcepi::annexes
