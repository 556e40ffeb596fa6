#pragma once

#include "DemoRandom.h"

#include <QSet>
#include <QString>

// Names for the demo municipality's people and companies, drawn from short lists of common
// Brazilian names so that every registry reads like a real one.
namespace tcepi::demo::names {

QString person(DemoRandom& random);
QString company(DemoRandom& random);
QString street(DemoRandom& random);
QString district(DemoRandom& random);
// A lower-case e-mail address made from a person's name.
QString email(const QString& personName, const QString& domain);
// The name of a municipal department for the extra units of larger cities.
QString department(int index);
int departmentCount();

// Draws names that do not repeat.
class UniqueNames {
public:
    explicit UniqueNames(DemoRandom& random) : m_random(random) {}
    QString person();
    QString company();

private:
    DemoRandom& m_random;
    QSet<QString> m_used;
};

} // namespace tcepi::demo::names
