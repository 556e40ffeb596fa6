/*
 * Turns libxml2 messages into SchemaMessage parts in Portuguese. Namespace-qualified names
 * "{uri/last}name" are first shortened to the prefix the court's files use, and a leading "Element
 * '...'" part is split off into element. The rest is tried against an ordered list of known
 * message forms, and the first match fills value and expected. A message of no known form keeps
 * its text after "leiaute: ".
 */
#include "SchemaMessages.h"

#include <QHash>
#include <QRegularExpression>
#include <QVector>
#include <functional>

namespace tcepi::filecheck {

namespace {

// The prefixes the court's files give each namespace, by the namespace's last word.
QString prefixOf(const QString& namespaceName) {
    // Keyed by the namespace URI's last path segment as prefixedNames captures it. An unknown
    // segment gives an empty prefix, and the name is then left unprefixed.
    static const QHash<QString, QString> prefixes = {
        {QStringLiteral("LancamentosContabeis"), QStringLiteral("lan")},
        {QStringLiteral("contasCorrentes"), QStringLiteral("cc")},
        {QStringLiteral("cadastrosAuxiliares"), QStringLiteral("aux")},
        {QStringLiteral("genericos"), QStringLiteral("gen")},
        {QStringLiteral("empenhoseRP"), QStringLiteral("emp")},
        {QStringLiteral("tabelasInternas"), QStringLiteral("tab")},
    };
    return prefixes.value(namespaceName);
}

// A pattern of the layout in the user's words, where there are some.
QString patternInWords(const QString& pattern) {
    // These are exact pattern texts. A pattern that differs by any character falls through to the
    // general rules below.
    static const QHash<QString, QString> known = {
        {QStringLiteral("[0-9]{13}\\.[0-9]{2}"),
         QStringLiteral("valor com 13 dígitos, ponto e 2 decimais, como 0000000001234.50")},
        {QStringLiteral("[0-9]{11}|[0-9]{14}"),
         QStringLiteral("CPF (11 dígitos) ou CNPJ (14 dígitos), só números")},
        {QStringLiteral("[0-9]{11}"), QStringLiteral("CPF com 11 dígitos, só números")},
        {QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}"), QStringLiteral("data no formato AAAA-MM-DD")},
        {QStringLiteral("0[1-9]|1[0-4]"), QStringLiteral("mês de 01 a 14")},
        {QStringLiteral("0[1-9]|[12][0-9]|3[01]"), QStringLiteral("dia de 01 a 31")},
        {QStringLiteral("(0[1-9]|1[0-2])[0-9]{4}"), QStringLiteral("competência MMAAAA")},
        {QStringLiteral("[0-9]{11}[0-9X]"),
         QStringLiteral("conta com 12 posições: 11 dígitos e um dígito ou X")},
    };
    if (const auto it = known.constFind(pattern); it != known.cend())
        return it.value();
    // Any other pattern of the form "[0-9]{n}" is said as n digits, so "[0-9]{8}" gives "8
    // dígitos, só números". Anything else is shown raw after "padrão ".
    static const QRegularExpression digits(QStringLiteral("^\\[0-9\\]\\{(\\d+)\\}$"));
    if (const QRegularExpressionMatch match = digits.match(pattern); match.hasMatch())
        return QStringLiteral("%1 dígitos, só números").arg(match.captured(1));
    return QStringLiteral("padrão ") + pattern;
}

QString listed(const QString& names) {
    QString text = names.trimmed();
    // A list given in parentheses loses one enclosing pair, so "( lan:x, lan:y )" gives "lan:x,
    // lan:y".
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

} // namespace

QString prefixedNames(QString text) {
    // The URI's last segment must be letters only, and the local name must start with a letter or
    // underscore. For example, "{.../LancamentosContabeis}valorLancado" becomes
    // "lan:valorLancado". Text between matches is copied unchanged.
    static const QRegularExpression qualified(QStringLiteral("\\{[^}]*/([A-Za-z]+)\\}([A-Za-z_][\\w.-]*)"));
    QString result;
    qsizetype last = 0;
    auto it = qualified.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString prefix = prefixOf(match.captured(1));
        result += text.mid(last, match.capturedStart() - last);
        // With no known prefix, the URI is dropped and only the local name stays.
        result += prefix.isEmpty() ? match.captured(2) : prefix + QLatin1Char(':') + match.captured(2);
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

SchemaMessage translateSchemaMessage(const QString& rawMessage) {
    SchemaMessage result;
    // Names are prefixed before any matching, so element holds the short form and the forms below
    // see no braces.
    QString message = prefixedNames(rawMessage.trimmed());
    // For an attribute message, only the element's name is kept; the attribute's name is dropped.
    static const QRegularExpression elementPart(
        QStringLiteral("^Element '([^']*)'(?:, attribute '[^']*')?: "));
    if (const QRegularExpressionMatch match = elementPart.match(message); match.hasMatch()) {
        result.element = match.captured(1);
        message = message.mid(match.capturedLength());
    }

    struct Form {
        QRegularExpression pattern;
        std::function<void(const QRegularExpressionMatch&, SchemaMessage&)> say;
    };
    // Order matters because the first form that matches wins. The general "[facet 'x'] The value
    // '...' ..." form also matches pattern, enumeration and length messages, so it must stay after
    // the specific ones. The list is built once, on first use.
    static const QVector<Form> forms = {
        {QRegularExpression(
             QStringLiteral("^This element is not expected\\. Expected is (?:one of )?(.*)\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             // The element found out of place is itself shown as the value.
             r.value = r.element;
             r.expected = QStringLiteral("elemento fora de ordem ou não previsto neste lugar; esperado: ") +
                          listed(m.captured(1));
         }},
        {QRegularExpression(QStringLiteral("^This element is not expected\\.$")),
         [](const QRegularExpressionMatch&, SchemaMessage& r) {
             r.value = r.element;
             r.expected =
                 QStringLiteral("elemento não previsto neste lugar (depois do último elemento do registro)");
         }},
        {QRegularExpression(
             QStringLiteral("^Missing child element\\(s\\)\\. Expected is (?:one of )?(.*)\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             r.expected = QStringLiteral("falta o elemento obrigatório ") + listed(m.captured(1));
         }},
        {QRegularExpression(QStringLiteral(
             "^\\[facet 'pattern'\\] The value '(.*)' is not accepted by the pattern '(.*)'\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             r.value = m.captured(1);
             r.expected = patternInWords(m.captured(2));
         }},
        {QRegularExpression(QStringLiteral(
             "^\\[facet 'enumeration'\\] The value '(.*)' is not an element of the set \\{(.*)\\}\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             r.value = m.captured(1);
             QString allowed = m.captured(2);
             // The quotes around allowed values are removed, so "'1', '2'" gives "1, 2".
             allowed.remove(QLatin1Char('\''));
             r.expected = QStringLiteral("um dos valores ") + allowed;
         }},
        {QRegularExpression(QStringLiteral("^\\[facet 'length'\\] The value '(.*)' has a length of '(\\d+)'; "
                                           "this differs from the allowed length of '(\\d+)'\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             r.value = m.captured(1);
             // Capture 3 is the allowed length and capture 2 the actual one. A value of length 5
             // against an allowed 8 gives "exatamente 8 caracteres (tem 5)".
             r.expected =
                 QStringLiteral("exatamente %1 caracteres (tem %2)").arg(m.captured(3), m.captured(2));
         }},
        {QRegularExpression(
             QStringLiteral("^\\[facet 'maxLength'\\] The value (?:'(.*)' )?has a length of '(\\d+)'; "
                            "this exceeds the allowed maximum length of '(\\d+)'\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             // The value is optional in maxLength and minLength messages; when libxml2 omits it,
             // value stays empty.
             r.value = m.captured(1);
             r.expected =
                 QStringLiteral("no máximo %1 caracteres (tem %2)").arg(m.captured(3), m.captured(2));
         }},
        {QRegularExpression(
             QStringLiteral("^\\[facet 'minLength'\\] The value (?:'(.*)' )?has a length of '(\\d+)'; "
                            "this underruns the allowed minimum length of '(\\d+)'\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             r.value = m.captured(1);
             r.expected = QStringLiteral("ao menos %1 caracteres (tem %2)").arg(m.captured(3), m.captured(2));
         }},
        {QRegularExpression(QStringLiteral("^\\[facet '(\\w+)'\\] The value '(.*)' (.*)\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             // Any other facet, such as a numeric bound, keeps its facet name and the rest of
             // libxml2's sentence.
             r.value = m.captured(2);
             r.expected =
                 QStringLiteral("valor fora do limite do leiaute (%1: %2)").arg(m.captured(1), m.captured(3));
         }},
        {QRegularExpression(
             QStringLiteral("^'(.*)' is not a valid value of the (?:atomic|list|union) type '(.*)'\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             r.value = m.captured(1);
             // The type's name here already carries the short prefix added by prefixedNames.
             r.expected = QStringLiteral("valor válido do tipo ") + m.captured(2);
         }},
        {QRegularExpression(
             QStringLiteral("^'(.*)' is not a valid value of the local (?:atomic|list|union) type\\.$")),
         [](const QRegularExpressionMatch& m, SchemaMessage& r) {
             r.value = m.captured(1);
             r.expected = QStringLiteral("valor válido para este elemento");
         }},
        {QRegularExpression(QStringLiteral("^Character content other than whitespace is not allowed.*$")),
         [](const QRegularExpressionMatch&, SchemaMessage& r) {
             r.expected = QStringLiteral("nenhum texto: este elemento só contém outros elementos");
         }},
        {QRegularExpression(
             QStringLiteral("^Element content is not allowed, because the content type is a simple type.*$")),
         [](const QRegularExpressionMatch&, SchemaMessage& r) {
             r.expected = QStringLiteral("só texto: este elemento não contém outros elementos");
         }},
        {QRegularExpression(
             QStringLiteral("^No matching global declaration available for the validation root\\.$")),
         [](const QRegularExpressionMatch&, SchemaMessage& r) {
             // The root element that has no declaration is shown as the value.
             r.value = r.element;
             r.expected = QStringLiteral("a raiz do arquivo do leiaute, no espaço de nomes do tribunal");
         }},
    };
    for (const Form& form : forms) {
        if (const QRegularExpressionMatch match = form.pattern.match(message); match.hasMatch()) {
            form.say(match, result);
            return result;
        }
    }
    // An unknown form keeps the message with its element part removed and its names shortened.
    result.expected = QStringLiteral("leiaute: ") + message;
    return result;
}

SchemaMessage translateParserMessage(const QString& message) {
    SchemaMessage result;
    // Every parser error gets the same lead text about a truncated or corrupted file, followed by
    // libxml2's message with its names shortened.
    result.expected = QStringLiteral("XML bem formado (o arquivo está truncado ou corrompido): ") +
                      prefixedNames(message.trimmed());
    return result;
}

} // namespace tcepi::filecheck
