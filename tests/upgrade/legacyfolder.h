#pragma once
// Data folders of earlier program versions, made by the tests with the table engine: older
// layouts of the three tables, the legacy contract table, and snapshots of a folder's files.

#include "store/environment.h"
#include "store/schema.h"
#include "store/settings.h"
#include "testkit/programfolder.h"

#include "dbf/table.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace legacy {

inline std::string path(const QString& p) {
    return QFile::encodeName(p).toStdString();
}

// A current layout without some fields, with some widths changed and some fields added.
inline std::vector<dbf::FieldDescriptor>
layout(const std::vector<dbf::FieldDescriptor>& current, const std::set<std::string>& without,
       const std::map<std::string, int>& widths = {},
       const std::vector<dbf::FieldDescriptor>& extra = {}) {
    std::vector<dbf::FieldDescriptor> fields;
    for (dbf::FieldDescriptor d : current) {
        if (without.count(d.name))
            continue;
        if (auto w = widths.find(d.name); w != widths.end())
            d.length = w->second;
        fields.push_back(d);
    }
    fields.insert(fields.end(), extra.begin(), extra.end());
    return fields;
}

using F = dbf::FieldDescriptor;
using T = dbf::FieldType;

// The layouts of the first versions: none of the later fields, a narrow lessee name, and the
// payment fields since dropped.
inline std::vector<dbf::FieldDescriptor> oldestContract() {
    return layout(store::schema::contractFields(),
                  {"TIPCON", "NRCPER", "NRINREG", "NRIPER", "DATAINREG", "ADRESA1", "LOC1", "JUD1",
                   "MAMA", "TATA", "CISERIA", "CINR", "CIPOL", "ACTP", "TELEFON", "EMAIL", "OBS",
                   "FISIER"},
                  {{"NUME2", 40}});
}
inline std::vector<dbf::FieldDescriptor> oldestParcele() {
    return layout(store::schema::parceleFields(),
                  {"ACT", "APARCNR", "ACULTNR", "NRCAD", "CATEG", "CULTURA", "SUPU", "VECINN",
                   "VECINE", "VECINS", "VECINV", "LOCALIT", "SIRUTA"});
}
inline std::vector<dbf::FieldDescriptor> oldestPlati2() {
    return layout(store::schema::plati2Fields(), {}, {},
                  {F{"ACT", T::Character, 32, 0}, F{"SERIA", T::Character, 8, 0},
                   F{"NUMARA", T::Numeric, 10, 0}});
}
// A later version: everything but the contact and number-suffix fields, a crop number of two
// characters, and the lessee name not yet at full width.
inline std::vector<dbf::FieldDescriptor> middleContract() {
    return layout(store::schema::contractFields(), {"TELEFON", "EMAIL", "NRCPER", "NRIPER"},
                  {{"NUME2", 100}});
}
inline std::vector<dbf::FieldDescriptor> middleParcele() {
    return layout(store::schema::parceleFields(), {"ACT"}, {{"ACULTNR", 2}});
}

// The legacy contract table: one row per parcel.
inline std::vector<dbf::FieldDescriptor> contracteFields() {
    return {F{"NRCON", T::Numeric, 12, 0},     F{"DATACON", T::Date, 8, 0},
            F{"EXPIRA", T::Date, 8, 0},        F{"NUME1", T::Character, 40, 0},
            F{"CNP1", T::Character, 13, 0},    F{"NUME2", T::Character, 40, 0},
            F{"CNP2", T::Character, 13, 0},    F{"TARLADEN", T::Character, 32, 0},
            F{"TARLANR", T::Character, 32, 0}, F{"PARCNR", T::Character, 20, 0},
            F{"SUPRAF", T::Numeric, 10, 4}};
}

struct LegacyRow {
    std::int64_t nrcon;
    dbf::Date datacon;
    std::string nume1;
    std::string parcnr;
    double supraf;
};

inline void writeContracte(const QString& folder, const std::vector<LegacyRow>& rows) {
    const std::string file = path(folder + QStringLiteral("/Contracte.dbf"));
    dbf::Table::create(file, contracteFields());
    dbf::Table t(file, dbf::OpenMode::ReadWrite);
    for (const LegacyRow& r : rows)
        t.append({r.nrcon, r.datacon, dbf::Date{2030, 10, 1}, r.nume1, std::string("1800101000000"),
                  std::string("AGRO SRL"), std::string("RO123"), std::string("La Vie"),
                  std::string("T7"), r.parcnr, r.supraf});
}

// Every file of the folder (subfolders included) by relative path, with its bytes.
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDir root(folder);
    const QFileInfoList entries =
        root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : entries) {
        if (info.isDir()) {
            const auto inner = snapshot(info.absoluteFilePath());
            for (auto it = inner.begin(); it != inner.end(); ++it)
                files.insert(info.fileName() + u'/' + it.key(), it.value());
            continue;
        }
        QFile f(info.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly))
            files.insert(info.fileName(), f.readAll());
    }
    return files;
}

// A program folder of the test kit, its tables left for the test to make.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.dir.isValid()); }
    QString file(const QString& name) const { return folder.data(name); }

    testkit::ProgramFolder folder;
    store::Environment& env = folder.env;
    store::Settings settings{env};
};

} // namespace legacy
