#pragma once

#include "annexes/AnnexSelection.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::test {

// The annex catalogue's choice on the demo's year (2019): a month and an entity ("00" for every
// entity), no link.
annexes::AnnexSelection demoSelection(int month, const QString& entityCode = QStringLiteral("00"));

// Stores the signature row of every entity ("0") for the annex (empty: the entity's default row,
// which every annex without a row of its own prints), signed on the left by the mayor, so that an
// annex prints without asking about its signatures.
void storeMayorSignature(shell::SuiteSession& session, const QString& annex = {});

// Stores the city hall's (entity 1) signature rows of the annexes: the mayor on the left, the
// centre block hidden, the accountant on the right, as the end-to-end tests read them back.
void storeCityHallSignatures(shell::SuiteSession& session, const QStringList& annexes);

// A window's picture as the README shows it: in the middle of a 1280x800 desktop, with a shadow.
QImage onScreen(const QPixmap& window);

} // namespace tcepi::test
