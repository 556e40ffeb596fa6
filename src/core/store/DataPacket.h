#pragma once

#include "dataset/Table.h"
#include "errors/MessageError.h"

#include <QByteArray>
#include <QString>

namespace tcepi::store {

// A packet that cannot be read: the message names the source (file or document) and the
// element at fault.
class PacketError : public MessageError {
public:
    using MessageError::MessageError;
};

// The XML data-packet layout of the platform's client datasets, in which the suite's modules
// exchange tables: the court's catalogues, the export's error list, the documents of the store.
enum class PacketEncoding {
    EightBit, // "<?xml version="1.0" standalone="yes"?>", texts in the Windows-1252 code page
    Utf8,     // "<?xml version="1.0" encoding="UTF-8" standalone="yes"?>"
};

// Writes the table's current rows (pending changes included, as merged rows). In the 8-bit
// variant a character the code page lacks is written as a character reference, so that nothing
// is lost.
QByteArray writePacket(const dataset::Table& table, PacketEncoding encoding = PacketEncoding::EightBit);

// Reads a packet of either variant. Columns come from FIELDS; row attributes that name no
// declared column, the PARAMS element and RowState are ignored; a column missing from a row is
// NULL. `source` names the packet in error messages. Throws PacketError.
dataset::Table readPacket(const QByteArray& bytes, const QString& source);

// The same through files; saving writes the whole file or nothing (io::FileWriteError when it
// cannot, the older file as it was).
void savePacketFile(const dataset::Table& table, const QString& path,
                    PacketEncoding encoding = PacketEncoding::EightBit);
dataset::Table loadPacketFile(const QString& path);

} // namespace tcepi::store
