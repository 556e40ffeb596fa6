/*
 * Turns report values into text. Numbers go through masks of up to three semicolon-separated
 * sections (positive; negative; zero), dates and times through letter masks, and everything else
 * through its QVariant text. Each mask is parsed once into a MaskInfo held in a per-thread cache,
 * which formatValue, formatDecimal and the is…Mask tests all read. Numbers are carried as
 * db::Decimal, with doubles converted through their shortest decimal text, and they print with a
 * decimal comma and thousands grouped by points.
 */
#include "Masks.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace tcepi::reports {

using db::Decimal;

namespace {

const QString CurrencySign = QStringLiteral("R$ ");

// Inside a mask the comma marks grouping and the point marks the decimal place, the reverse of
// what the output uses.
bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// The text of a mask with its quoted parts unquoted; `quoted` marks the characters that were in
// quotes, which never act as placeholders.
struct Unquoted {
    QString text;
    QVector<bool> quoted;
};

// A quote opens with ' or " and only the same character closes it, so the other kind of quote is
// literal inside. An unclosed quote makes the whole mask unusable. Example: 0.00' un' gives the
// text "0.00 un", with the last three characters marked as quoted.
std::optional<Unquoted> unquote(const QString& mask) {
    Unquoted result;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
                continue;
            }
            result.text.append(c);
            result.quoted.append(true);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        result.text.append(c);
        result.quoted.append(false);
    }
    if (!quote.isNull())
        return std::nullopt;
    return result;
}

// Splits a mask at the semicolons that are not quoted.
QStringList splitSections(const QString& mask) {
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        // Quote characters stay in the section text so that parseSection can unquote it. Only an
        // unquoted semicolon splits, and a mask without one gives a single section.
        current.append(c);
    }
    sections.append(current);
    return sections;
}

// An unquoted $ becomes "R$ "; a quoted $ stays a plain $.
QString literal(const Unquoted& part, qsizetype from, qsizetype to) {
    QString text;
    for (qsizetype i = from; i < to; ++i) {
        if (!part.quoted[i] && part.text[i] == u'$')
            text += CurrencySign;
        else
            text += part.text[i];
    }
    return text;
}

QString groupThousands(const QString& digits) {
    QString result;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes before each digit whose distance from the end is a multiple of three:
        // 1234567 gives 1.234.567, and 123 stays 123.
        if (i > 0 && (n - i) % 3 == 0)
            result += u'.';
        result += digits[i];
    }
    return result;
}

// What a mask is, worked out once: reports format every cell of every row with a few masks.
struct MaskInfo {
    std::optional<NumberMask> number;
    bool isNumber = false;
    bool isDate = false;
};

const MaskInfo& maskInfo(const QString& mask);

const NumberMask* cachedMask(const QString& mask) {
    const MaskInfo& info = maskInfo(mask);
    // The result is null when the mask is not a valid number mask, and callers then fall back to
    // plain formatting.
    return info.number ? &*info.number : nullptr;
}

// Without a mask: the exact value, a decimal comma, no grouping.
QString plainNumber(const Decimal& value) {
    // Only the decimal point is swapped and nothing is grouped, so 1234.5 prints as 1234,5.
    QString text = value.toString();
    text.replace(u'.', u',');
    return text;
}

// Indexed by month − 1. DayNames is indexed by dayOfWeek − 1, and Qt counts Monday as 1, so that
// list starts with segunda-feira.
const char* const MonthNames[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                  "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const DayNames[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                "sexta-feira",   "sábado",      "domingo"};

} // namespace

std::optional<NumberMask::Section> NumberMask::parseSection(const QString& text) {
    Section section;
    // Emptiness is judged on the raw text before unquoting, so '' (an empty quote) is not an empty
    // section.
    section.empty = text.isEmpty();
    const auto part = unquote(text);
    if (!part)
        return std::nullopt;
    // first and last bound the unquoted placeholders: what comes before them is the prefix and
    // what comes after is the suffix.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < part->text.size(); ++i) {
        if (!part->quoted[i] && isPlaceholder(part->text[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        // A section of text alone ("'-'" for zero): printed as it stands.
        section.prefix = literal(*part, 0, part->text.size());
        return section;
    }
    // Inside that span a point may appear once. Commas before it turn on grouping. After it, each
    // 0 or # adds a decimal place and a 0 raises the minimum to that place. Before it, only the 0s
    // count toward the minimum integer width. Example: #,##0.00# gives grouping, minInteger 1,
    // minDecimals 2 and maxDecimals 3.
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = part->text[i];
        if (part->quoted[i] || !isPlaceholder(c))
            return std::nullopt; // text between the digits
        if (c == u'.') {
            if (afterPoint)
                return std::nullopt;
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                section.grouping = true;
        } else if (afterPoint) {
            ++section.maxDecimals;
            if (c == u'0')
                section.minDecimals = section.maxDecimals;
        } else if (c == u'0') {
            ++section.minInteger;
        }
    }
    // A mask that asks for more decimal places than Decimal::MaxScale is refused.
    if (section.maxDecimals > Decimal::MaxScale)
        return std::nullopt;
    section.hasDigits = true;
    section.prefix = literal(*part, 0, first);
    section.suffix = literal(*part, last + 1, part->text.size());
    return section;
}

std::optional<NumberMask> NumberMask::parse(const QString& mask) {
    const QStringList parts = splitSections(mask);
    // A mask needs at most three sections and must not be blank, every section must parse, and the
    // positive section may not be empty. So ";0" is refused, while "0;;" keeps empty negative and
    // zero sections that format treats as absent.
    if (parts.size() > 3 || mask.trimmed().isEmpty())
        return std::nullopt;
    NumberMask result;
    for (const QString& part : parts) {
        auto section = parseSection(part);
        if (!section)
            return std::nullopt;
        result.m_sections.append(*section);
    }
    if (result.m_sections.first().empty)
        return std::nullopt;
    return result;
}

QString NumberMask::formatWith(const Section& section, const Decimal& magnitude) {
    if (!section.hasDigits)
        return section.prefix;
    // The value is rounded to the most places the section allows, then trailing zeros are trimmed
    // down to the minimum. With 0.0#, 2.5 prints as 2,5 and 2.567 as 2,57.
    const QString digits = magnitude.rounded(section.maxDecimals).toString();
    const qsizetype point = digits.indexOf(u'.');
    QString integer = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    while (fraction.size() > section.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A lone 0 integer is dropped when the mask has no 0 before the point: with #.##, 0.5 prints
    // as ,5.
    if (integer == QLatin1String("0") && section.minInteger == 0)
        integer.clear();
    if (integer.size() < section.minInteger)
        integer.prepend(QString(section.minInteger - integer.size(), u'0'));
    if (section.grouping)
        integer = groupThousands(integer);
    QString text = section.prefix + integer;
    if (!fraction.isEmpty())
        text += u',' + fraction;
    return text + section.suffix;
}

QString NumberMask::format(const Decimal& value) const {
    const Section& positive = m_sections[0];
    const bool hasNegative = m_sections.size() > 1 && !m_sections[1].empty;
    const bool hasZero = m_sections.size() > 2 && !m_sections[2].empty;
    const Section& zero = hasZero ? m_sections[2] : positive;

    // Zero uses the zero section when one is given and the positive section otherwise; no sign is
    // ever shown for zero.
    if (value.isZero())
        return formatWith(zero, Decimal());
    const Section& chosen = value.isNegative() && hasNegative ? m_sections[1] : positive;
    // The magnitude is rounded before the zero check, so with 0.00 a value that rounds to zero,
    // such as −0.004, prints as the zero section and not as -0,00.
    const Decimal magnitude = value.abs().rounded(chosen.hasDigits ? chosen.maxDecimals : 0);
    if (chosen.hasDigits && magnitude.isZero())
        return formatWith(zero, Decimal());
    QString text = formatWith(chosen, magnitude);
    // Without a negative section the minus goes before the whole text, prefix included: with $0,
    // −5 gives -R$ 5. With a negative section no sign is added, so "0;(0)" prints −5 as (5).
    if (value.isNegative() && !hasNegative)
        text.prepend(u'-');
    return text;
}

namespace {

// Only an unquoted 0 or # makes a mask numeric; a mask of points and commas alone parses but is
// not a number mask.
bool hasDigitPlaceholders(const QString& mask) {
    const auto part = unquote(mask);
    if (!part)
        return false;
    for (qsizetype i = 0; i < part->text.size(); ++i)
        if (!part->quoted[i] && (part->text[i] == u'0' || part->text[i] == u'#'))
            return true;
    return false;
}

// Looks for the letters d, m, y, h, n and s in either case, with no unquoted 0 or #; quoted text
// is ignored.
bool hasDateLettersOnly(const QString& mask) {
    const auto part = unquote(mask);
    if (!part)
        return false;
    bool letters = false;
    for (qsizetype i = 0; i < part->text.size(); ++i) {
        if (part->quoted[i])
            continue;
        const QChar c = part->text[i].toLower();
        if (c == u'0' || c == u'#')
            return false;
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's')
            letters = true;
    }
    return letters;
}

const MaskInfo& maskInfo(const QString& mask) {
    // Each thread has its own cache, so lookups take no lock. Once it holds more than 256 masks it
    // is emptied whole before the next insert.
    thread_local QHash<QString, MaskInfo> cache;
    auto it = cache.find(mask);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        MaskInfo info;
        info.number = NumberMask::parse(mask);
        // isNumber needs both a successful parse and a digit placeholder, and isDate is judged on
        // its own. dd/mm/yyyy parses as a text-only number mask, yet it counts only as a date
        // mask.
        info.isNumber = info.number.has_value() && hasDigitPlaceholders(mask);
        info.isDate = hasDateLettersOnly(mask);
        it = cache.insert(mask, std::move(info));
    }
    return *it;
}

} // namespace

bool isNumberMask(const QString& mask) {
    return maskInfo(mask).isNumber;
}

bool isDateMask(const QString& mask) {
    return maskInfo(mask).isDate;
}

QString formatDate(const QDateTime& value, const QString& mask) {
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // afterHour makes an m or mm right after h (or after h and a colon) print minutes, as in
    // hh:mm; n always prints minutes.
    bool afterHour = false;
    QChar quote;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            ++i;
            continue;
        }
        const QChar lower = c.toLower();
        // Counts the run of the same letter, case aside, so dddd and DDDD both give the day name,
        // and the whole run is used at once.
        qsizetype run = 1;
        while (i + run < mask.size() && mask[i + run].toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case u'd':
            // Four or more d's give the full day name, three give its first three letters, and one
            // or two give the day number padded to the run's width.
            if (run >= 4)
                out += QString::fromUtf8(DayNames[date.dayOfWeek() - 1]);
            else if (run == 3)
                out += QString::fromUtf8(DayNames[date.dayOfWeek() - 1]).left(3);
            else
                out += QString::number(date.day()).rightJustified(int(run), u'0');
            afterHour = false;
            break;
        case u'm':
            if (afterHour && run <= 2)
                out += QString::number(time.minute()).rightJustified(int(run), u'0');
            else if (run >= 4)
                out += QString::fromUtf8(MonthNames[date.month() - 1]);
            else if (run == 3)
                out += QString::fromUtf8(MonthNames[date.month() - 1]).left(3);
            else
                out += QString::number(date.month()).rightJustified(int(run), u'0');
            afterHour = false;
            break;
        case u'y':
            // y or yy gives two digits and three or more give four: 2019 prints as 19 or as 2019.
            if (run <= 2)
                out += QString::number(date.year() % 100).rightJustified(2, u'0');
            else
                out += QString::number(date.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        case u'h':
            out += QString::number(time.hour()).rightJustified(int(std::min<qsizetype>(run, 2)), u'0');
            afterHour = true;
            break;
        case u'n':
            out += QString::number(time.minute()).rightJustified(int(std::min<qsizetype>(run, 2)), u'0');
            afterHour = false;
            break;
        case u's':
            out += QString::number(time.second()).rightJustified(int(std::min<qsizetype>(run, 2)), u'0');
            afterHour = false;
            break;
        // Any other run, separators included, is copied as it stands.
        default:
            out += mask.mid(i, run);
            // A separator between hour and minutes keeps "hh:mm" reading minutes.
            if (!(afterHour && c == u':'))
                afterHour = false;
            break;
        }
        i += run;
    }
    return out;
}

std::optional<Decimal> toDecimal(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return Decimal::fromInteger(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Decimal::fromInteger(static_cast<qint64>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        // The shortest text that reads back as the same double: 0.1 is 0.1, not
        // 0.1000000000000000055511151231257827.
        const QString shortest = QLocale::c().toString(number, 'f', QLocale::FloatingPointShortest);
        // Commas are removed before parsing, so only digits, the sign and the point reach
        // Decimal::parse.
        if (auto exact = Decimal::parse(QString(shortest).remove(u',')))
            return exact;
        try {
            // Decimal::fromDouble with nine places is the fallback, and its exception ends the
            // conversion with nothing.
            return Decimal::fromDouble(number, 9);
        } catch (const std::exception&) {
            return std::nullopt; // beyond 18 digits: not an amount
        }
    }
    case QMetaType::QString: {
        QString text = value.toString().trimmed();
        // Text with a comma is read with the comma as the decimal mark and points as thousands
        // (1.234,56 becomes 1234.56); text without a comma is parsed as it is.
        if (text.contains(u',')) {
            text.remove(u'.');
            text.replace(u',', u'.');
        }
        return Decimal::parse(text);
    }
    default:
        return std::nullopt;
    }
}

Decimal toCents(const QVariant& value) {
    const std::optional<Decimal> exact = toDecimal(value);
    // A value that does not read as a number counts as zero with two places.
    return exact ? exact->rounded(2) : Decimal(0, 2);
}

QString formatDecimal(const Decimal& value, const QString& mask) {
    if (!mask.isEmpty()) {
        // A mask that does not parse falls back to the plain form and does not fail.
        if (const NumberMask* parsed = cachedMask(mask))
            return parsed->format(value);
    }
    return plainNumber(value);
}

QString formatValue(const QVariant& value, const QString& mask) {
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.metaType().id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        // A plain date is taken at midnight, so dates and date-times share one path.
        const QDateTime moment = type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!mask.isEmpty() && isDateMask(mask))
            return formatDate(moment, mask);
        // Without a date mask, a date-time at midnight prints as a date alone: 2019-03-01 00:00
        // gives 01/03/2019.
        if (type == QMetaType::QDate || moment.time() == QTime(0, 0))
            return formatDate(moment, QStringLiteral("dd/mm/yyyy"));
        return formatDate(moment, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    if (type == QMetaType::QTime) {
        // The time is placed on a fixed day only so that formatDate can read it; the mask decides
        // which parts show.
        const QDateTime moment(QDate(1899, 12, 30), value.toTime());
        return formatDate(moment, mask.isEmpty() || !isDateMask(mask) ? QStringLiteral("hh:nn:ss") : mask);
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (type == QMetaType::QByteArray)
        return {};
    if (type == QMetaType::QString) {
        const QString text = value.toString();
        // Text is formatted as a number only under a number mask and only when it reads as one;
        // otherwise it prints unchanged.
        if (!mask.isEmpty() && isNumberMask(mask)) {
            if (const auto number = toDecimal(value))
                return formatDecimal(*number, mask);
        }
        return text;
    }
    if (const auto number = toDecimal(value))
        return formatDecimal(*number, isNumberMask(mask) ? mask : QString());
    // Types that toDecimal rejects print as QVariant's own text.
    return value.toString();
}

} // namespace tcepi::reports
