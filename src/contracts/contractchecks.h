#pragma once
// ContractChecks: the contract editor's logic: the start values of a new contract (the
// remembered values of the last one added), the lessee lookup, and the save checks in their
// order (number, dates, cleaning, type, names, codes, value, e-mail, the duplicate number, the
// same title deed and the same parties in an overlapping period). Values travel as FieldValues
// keyed by field name; hints name the editor's controls.

#include "contracts/editorchecks.h"
#include "contracts/fieldvalues.h"
#include "platform/interaction.h"
#include "sql/database.h"
#include "store/settings.h"

#include <QList>
#include <QPair>

#include <functional>

namespace contracts {

class ContractChecks {
public:
    ContractChecks(store::Database& db, const store::Settings& settings, platform::Interaction& ui);

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The remembered DATACON, EXPIRA (today when missing or unreadable), NUME1, CNP1, NUME2, CNP2.
    FieldValues rememberedValues() const;

    // Lessee lookup: (NUME2, CNP2) pairs of all contracts grouped by both, ordered by NUME2.
    void openLesseeLookup();
    void closeLesseeLookup() {
        m_lessees.clear();
        m_lookupOpen = false;
    }
    // The code stored with the first pair whose name equals `name`; nullopt when none.
    std::optional<QString> codeOfLessee(const QString& name) const;

    // The save handler. `values` is cleaned and normalised in place (as the fields show them
    // afterwards); `id` is NewRecordId for a new contract; `header` is "Adaugare Contract" or
    // "Modificare Contract". A new contract that is saved becomes the remembered one.
    SaveResult save(FieldValues& values, const QString& id, const QString& header);

    // The checks of the save that need no table (number, dates, cleaning, type, names, codes,
    // value, e-mail), in its order, cleaning and normalising `values` as it does.
    static SaveResult checkFields(FieldValues& values);
    // NRINREG and VALOARE of checked values as the numbers the register writes.
    static void storedNumbers(FieldValues& values);

private:
    store::Database& m_db;
    const store::Settings& m_settings;
    platform::Interaction& m_ui;
    QList<QPair<QString, QString>> m_lessees;
    bool m_lookupOpen = false;
};

} // namespace contracts
