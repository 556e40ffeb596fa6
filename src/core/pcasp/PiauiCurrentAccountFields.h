#pragma once

#include <QStringList>
#include <vector>

namespace tcepi::pcasp {

// Three current-account types changed their columns in 2016.
enum class YearVariant { Any, UpTo2015, From2016 };

struct CurrentAccountFields {
    int type;
    YearVariant variant;
    QStringList names;      // mode "A"
    const char* selectList; // mode "S"
    const char* groupList;  // mode "G"; none for some types
};

const std::vector<CurrentAccountFields>& piauiCurrentAccountFields();

} // namespace tcepi::pcasp
