#pragma once

#include <QList>
#include <QString>

namespace tarnwell {

// The side of a conversion a logon belongs to; a kind that can be both source and target in one
// run (SQLite) takes its command-line parameters by it.
enum class LogonSide { None, Source, Target };

// One command-line parameter of a logon, as the usage text describes it.
struct LogonParam {
    QString name;
    // The shorter name read when name is missing or empty; may be empty.
    QString alias;
    QString meaning;
    // The side whose logon reads it; None: either side.
    LogonSide side = LogonSide::None;
};

// The fields of one kind's logon as rows of data, so that storing them, reading them from the
// command line and writing them back as parameters is done once for every kind. A field is named
// by its stored key ("Hostname"); "Password" and "UseUnicode" name the fields every logon has.
struct LogonLayout {
    // A value of the remembered logons and of the logon sections of INI files, in writing order.
    struct Stored {
        QString key{};
        // Read from an INI file when the key is missing; the user settings read empty text.
        QString iniDefault{};
        // Read from the user settings when the key reads empty (what older versions wrote).
        QString olderKey{};
    };
    // How a parameter's value is taken.
    enum class Case {
        Kept,
        Lowered,
        // The long name's value lowercased, the alias's as given.
        LongLowered,
    };
    // A command-line parameter and the field it sets. Several rows may set one field: the first
    // that applies to the logon's side and is given wins, and only that one is written back.
    struct Param {
        LogonParam param{};
        QString field{};
        Case textCase = Case::Kept;
        // The field's value when no row gives one.
        QString whenMissing{};
    };

    QList<Stored> stored;
    QList<Param> params;
};

} // namespace tarnwell
