#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <cstdint>
#include <random>
#include <string_view>

namespace tcepi::demo {

// The random source of one stage of the demo data. Each stage seeds its own generator from its
// name, the year and the scale, so that a stage's data does not shift when another stage draws
// more or fewer numbers, and the same arguments always give the same installation. Bounded
// numbers are drawn from the raw 32-bit output by rejection, never through the standard
// distributions, whose results differ between library implementations.
class DemoRandom {
public:
    DemoRandom(std::string_view stage, int year, int scale) : m_engine(seedFor(stage, year, scale)) {}

    std::uint32_t next() { return static_cast<std::uint32_t>(m_engine()); }

    // A number from low to high, both included.
    qint64 between(qint64 low, qint64 high) {
        if (high <= low)
            return low;
        const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
        if (span > 0xFFFFFFFFull) {
            const std::uint64_t wide = (static_cast<std::uint64_t>(next()) << 32) | next();
            return low + static_cast<qint64>(wide % span);
        }
        const std::uint32_t range = static_cast<std::uint32_t>(span);
        const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % range);
        std::uint32_t value = next();
        while (value >= limit)
            value = next();
        return low + static_cast<qint64>(value % range);
    }
    int between(int low, int high) {
        return static_cast<int>(between(static_cast<qint64>(low), static_cast<qint64>(high)));
    }

    // True in about `percent` of the draws.
    bool chance(int percent) { return between(0, 99) < percent; }

    template <typename T> const T& pick(const QVector<T>& items) {
        return items[between(0, static_cast<int>(items.size()) - 1)];
    }
    template <typename T, std::size_t N> const T& pick(const T (&items)[N]) {
        return items[between(0, static_cast<int>(N) - 1)];
    }

    // An amount in reais between the two limits given in cents, with two decimals.
    db::Decimal money(qint64 minCents, qint64 maxCents) {
        return db::Decimal(between(minCents, maxCents), 2);
    }

    // A day of the month from `first` to `last` (clamped to the month's length).
    QDate dayIn(int year, int month, int first = 1, int last = 31) {
        const int days = QDate(year, month, 1).daysInMonth();
        return QDate(year, month, between(qMin(first, days), qMin(last, days)));
    }

    // A string of `count` random decimal digits.
    QString digits(int count) {
        QString text;
        text.reserve(count);
        for (int i = 0; i < count; ++i)
            text.append(QChar(u'0' + between(0, 9)));
        return text;
    }

private:
    static std::uint32_t seedFor(std::string_view stage, int year, int scale) {
        // FNV-1a over the stage name, then the two numbers mixed in.
        std::uint32_t hash = 2166136261u;
        for (char c : stage) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        hash ^= static_cast<std::uint32_t>(year) * 2654435761u;
        hash ^= static_cast<std::uint32_t>(scale) * 40503u;
        return hash;
    }

    std::mt19937 m_engine;
};

} // namespace tcepi::demo
