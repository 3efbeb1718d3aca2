#pragma once
// Small data folders for the SQL tests: tables written straight through the dBASE engine, so
// that what SQL reads is checked against what the file holds.

#include "dbf/table.h"
#include "sql/database.h"
#include "sql/dberror.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sqltest {

inline std::string path(const QTemporaryDir& dir, const char* file) {
    return QDir(dir.path()).absoluteFilePath(QString::fromLatin1(file)).toStdString();
}

inline dbf::FieldDescriptor C(const char* name, int n) {
    return {name, dbf::FieldType::Character, n, 0};
}
inline dbf::FieldDescriptor N(const char* name, int w, int d) {
    return {name, dbf::FieldType::Numeric, w, d};
}
inline dbf::FieldDescriptor D(const char* name) {
    return {name, dbf::FieldType::Date, 8, 0};
}

inline void makeTable(const std::string& file, const std::vector<dbf::FieldDescriptor>& fields,
                      const std::vector<std::vector<dbf::Value>>& rows) {
    dbf::Table::create(file, fields);
    dbf::Table t(file, dbf::OpenMode::ReadWrite);
    for (const auto& r : rows)
        t.append(r);
}

inline std::vector<dbf::Record> records(const std::string& file) {
    dbf::Table t(file, dbf::OpenMode::Read);
    std::vector<dbf::Record> out;
    const auto n = t.recordCount();
    for (std::uint32_t i = 0; i < n; ++i)
        out.push_back(t.read(i));
    return out;
}

// A contract folder: Contract(IDCON, NRCON, NUME1, DATACON, SUPRAFT) and
// Parcele(IDCON, IDPARC, TARLADEN, SUPRAF).
//   contracts 1 (2 parcels: 1.5 + 2.25), 2 (no parcel), 3 (1 parcel 4.0); parcel 14 of a
//   contract 9 that does not exist.
struct ContractFolder {
    QTemporaryDir dir;
    std::string contract, parcele;
    ContractFolder() {
        contract = path(dir, "Contract.DBF");
        parcele = path(dir, "Parcele.DBF");
        makeTable(
            contract,
            {N("IDCON", 10, 0), N("NRCON", 12, 0), C("NUME1", 40), D("DATACON"),
             N("SUPRAFT", 10, 4)},
            {{std::int64_t(1), std::int64_t(12), std::string("POPESCU ION"), dbf::Date{2020, 3, 1},
              0.0},
             {std::int64_t(2), std::int64_t(13), std::string("IONESCU ANA"), dbf::Date{2021, 1, 15},
              0.0},
             {std::int64_t(3), std::int64_t(14), std::string("BARBU DAN"), std::monostate{}, 0.0}});
        makeTable(parcele,
                  {N("IDCON", 10, 0), N("IDPARC", 10, 0), C("TARLADEN", 32), N("SUPRAF", 10, 4)},
                  {{std::int64_t(1), std::int64_t(11), std::string("LUNCA"), 1.5},
                   {std::int64_t(1), std::int64_t(12), std::string("DEAL"), 2.25},
                   {std::int64_t(3), std::int64_t(13), std::string("LUNCA"), 4.0},
                   {std::int64_t(9), std::int64_t(14), std::string("VALE"), 0.5}});
    }
};

} // namespace sqltest
