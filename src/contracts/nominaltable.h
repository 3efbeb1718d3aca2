#pragma once
// NominalTable: the rows of the "Tabel Nominal": for every listed contract its lessor, number
// and date, registration number and date, the sum of its parcels' surfaces, its duration in
// calendar years and its use categories. One grouping query over the parcels serves every
// contract; the progress window follows the walk. Reads only.

#include "platform/interaction.h"
#include "sql/database.h"

namespace contracts {

class NominalTable {
public:
    NominalTable(store::Database& db, platform::Interaction& ui);

    // Fields NUME1, NDCON, NDINR, SUP, DURATA, CATEG, ordered by NUME1 then NDCON as text; texts
    // cut to the widths of the table's columns (40, 45, 45, 250), SUP to four decimals.
    store::ResultSet build(const store::ResultSet& contracts);

    // "A; B;" from the categories of one contract in order; empty ones are skipped. " - " when
    // none is left.
    static QString categoriesText(const QStringList& categories);

private:
    store::Database& m_db;
    platform::Interaction& m_ui;
};

} // namespace contracts
