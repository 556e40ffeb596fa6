#pragma once

#include <QString>

namespace tcepi::filecheck {

// A libxml2 message about a file, said in the user's words: the value the file has, when the
// message names one, and what the layout expects there.
struct SchemaMessage {
    QString element; // "lan:valorLancado", when the message names one
    QString value;
    QString expected;
};

// Messages of the schema validator ("Element '{...}x': [facet 'pattern'] The value ...").
// A message of a form not known here keeps libxml2's words after "leiaute: ".
SchemaMessage translateSchemaMessage(const QString& message);

// Messages of the parser: the file is not well-formed XML.
SchemaMessage translateParserMessage(const QString& message);

// "{http://.../genericos}numero" as the files write it: "gen:numero".
QString prefixedNames(QString text);

} // namespace tcepi::filecheck
