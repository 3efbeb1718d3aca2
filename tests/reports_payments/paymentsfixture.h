#pragma once
// The report fixture with amount-due and payment rows, and an engine to read a filled sheet.

#include "../reports_lists/listsfixture.h"

#include "store/adminsettings.h"

struct PaymentsFixture : ListsFixture {
    store::AdminSettings admin;
    int nextPayment = 1;

    // An amount-due row (DEPLATA) or a payment (PLATA) of contract `idcon`.
    void payment(int idcon, QVariantMap fields) {
        fields.insert(QStringLiteral("IDCON"), idcon);
        fields.insert(QStringLiteral("IDPLATA"), nextPayment++);
        const QVariantMap defaults{{QStringLiteral("TIPPLATA"), 0},
                                   {QStringLiteral("ANAFERENT"), 2024},
                                   {QStringLiteral("DATAP"), QDate(2024, 5, 10)}};
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            if (!fields.contains(it.key()))
                fields.insert(it.key(), it.value());
        insert(QStringLiteral("Plati2"), fields);
    }
};
