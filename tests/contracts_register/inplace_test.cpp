// After each edit the register reads again only the rows it changed: its lists must show exactly
// what a full reload of the same tables shows, in every order, with names that tie in Romanian
// order and differ only in letter case, and the search lists must equal the tables' distinct
// values. When another installation changed the tables since they were read, the edit reads them
// whole instead, so its rows show at once.
#include "registerfixture.h"
#include "store/lookup.h"
#include "store/schema.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the register shows: every value of the listed contracts in list order, the current
// contract, and every value of its parcels in order.
QStringList shown(const contracts::ContractRegister& reg) {
    const auto line = [](const QVariantList& row) {
        QStringList values;
        for (const QVariant& v : row)
            values.append(v.isValid() ? v.toString() + u":"_s + QString::number(v.typeId())
                                      : u"NULL"_s);
        return values.join(u'|');
    };
    QStringList out;
    const contracts::RowsModel* model =
        const_cast<contracts::ContractRegister&>(reg).contractModel();
    const store::ResultSet contracts = reg.shownContracts();
    EXPECT_EQ(contracts.rowCount(), model->rowCount());
    for (const QVariantList& row : contracts.rows)
        out.append(line(row));
    out.append(u"current "_s + reg.contract(u"IDCON"_s).toString());
    const store::ResultSet parcels = reg.currentParcels();
    for (const QVariantList& row : parcels.rows)
        out.append(line(row));
    out.append(u"parcel "_s + reg.parcel(u"IDPARC"_s).toString());
    return out;
}

contracts::FieldValues contractValues(const QString& name, qint64 nrcon, const QDate& date) {
    return {{u"NRCON"_s, nrcon},
            {u"DATACON"_s, date},
            {u"EXPIRA"_s, date.addYears(8)},
            {u"NUME1"_s, name},
            {u"NUME2"_s, u"SC BIO ŞES SRL"_s},
            {u"TIPCON"_s, u"ARENDA"_s},
            {u"TIPPLATA"_s, u"LEI"_s},
            {u"NRINREG"_s, nrcon}};
}

contracts::ContractRegister::ContractEditor saving(const contracts::FieldValues& v) {
    return [v](const QString&, const contracts::FieldValues&, const QStringList&) {
        return std::optional<contracts::FieldValues>(v);
    };
}

struct InPlace : RegisterFixture {
    void SetUp() override {
        RegisterFixture::SetUp();
        // Equal dates and numbers, names equal but for case, Romanian letters.
        const QStringList names{u"ALBU ION"_s,  u"albu ion"_s, u"ĂLBU ION"_s,   u"ŞTEFAN ANA"_s,
                                u"SUCIU DAN"_s, u"ALBU ION"_s, u"ZAMFIR ION"_s, u"ţICU ANA"_s};
        for (int i = 0; i < names.size(); ++i) {
            const qint64 id = addContract(10 + i % 3, names[i], {2024, 1, 1 + i % 2}, {2031, 1, 1});
            for (int k = 0; k < 2; ++k)
                db->execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, SUPRAF) "
                            "VALUES (?, ?, ?, ?)"_s,
                            {id, id * 10 + k, k ? u"LA VIE"_s : u"Între Pâraie"_s, 1.25 + k});
        }
    }

    // A register reading the same tables afresh, put in the same orders and search.
    QStringList fresh(const QString& contractSort, const QString& parcelSort) {
        contracts::ContractRegister other(*db, env, *settings, ui);
        other.today = reg->today;
        other.ShowRegister();
        if (!contractSort.isEmpty())
            other.sortContractsBy(contractSort);
        other.Filtru(reg->currentFilter());
        other.selectContractById(reg->contract(u"IDCON"_s).toLongLong());
        if (!parcelSort.isEmpty())
            other.sortParcelsBy(parcelSort);
        other.selectParcelById(reg->parcel(u"IDPARC"_s).toLongLong());
        return shown(other);
    }
};

TEST_F(InPlace, everyEditShowsWhatAFullReloadShows) {
    using Edit = std::function<void(contracts::ContractRegister&)>;
    const std::pair<const char*, Edit> edits[] = {
        {"add a contract tying with others",
         [](auto& r) {
             r.addContract(saving(contractValues(u"ALBU ION"_s, 11, {2024, 1, 2})));
         }},
        {"rename the current contract so that it moves",
         [](auto& r) {
             r.changeContract(saving(contractValues(u"BĂLAN ION"_s, 10, {2024, 1, 1})));
         }},
        {"add a parcel", [](auto& r) { r.addParcel(RegisterFixture::parcelEditor(2.5)); }},
        {"change the current parcel",
         [](auto& r) { r.changeParcel(RegisterFixture::parcelEditor(0.75)); }},
        {"delete the current parcel", [](auto& r) { r.deleteParcel(nullptr); }},
        {"delete the current contract", [](auto& r) { r.deleteContract(); }},
    };
    const std::pair<QString, QString> orders[] = {
        {{}, {}}, {u"NUME1"_s, u"TARLADEN"_s}, {u"NRCON"_s, u"SUPRAF"_s}, {u"DATACON"_s, {}}};
    for (const auto& [contractSort, parcelSort] : orders) {
        reg->ShowRegister();
        if (!contractSort.isEmpty())
            reg->sortContractsBy(contractSort);
        reg->setCurrentContractRow(1);
        if (!parcelSort.isEmpty())
            reg->sortParcelsBy(parcelSort);
        const int reads = reg->wholeReads();
        for (const auto& [what, edit] : edits) {
            SCOPED_TRACE(what + u" sorted by "_s.toStdString() + contractSort.toStdString() + "/" +
                         parcelSort.toStdString());
            ui.answers.enqueue(platform::Answer::Da);
            edit(*reg);
            EXPECT_EQ(reg->wholeReads(), reads) << "no one else wrote: only its rows are read";
            EXPECT_EQ(shown(*reg), fresh(contractSort, parcelSort));
        }
    }
}

// Title clicks back and forth around edits: each click orders the rows as they are now.
TEST_F(InPlace, titleClicksAfterEditsOrderTheEditedRows) {
    using Edit = std::function<void(contracts::ContractRegister&)>;
    const std::pair<const char*, Edit> edits[] = {
        {"rename so that it moves first",
         [](auto& r) {
             r.changeContract(saving(contractValues(u"AAVRAM"_s, 10, {2024, 1, 1})));
         }},
        {"rename so that it moves last",
         [](auto& r) {
             r.changeContract(saving(contractValues(u"ŢUŢU"_s, 10, {2024, 1, 1})));
         }},
        {"delete", [](auto& r) { r.deleteContract(); }},
        {"add",
         [](auto& r) {
             r.addContract(saving(contractValues(u"ĂBAB"_s, 3, {2024, 1, 1})));
         }},
    };
    reg->ShowRegister();
    reg->sortContractsBy(u"NUME1"_s);
    reg->setCurrentContractRow(2);
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        ui.answers.enqueue(platform::Answer::Da);
        edit(*reg);
        reg->sortContractsBy(u"NRCON"_s);
        reg->sortContractsBy(u"NUME1"_s);
        EXPECT_EQ(shown(*reg), fresh(u"NUME1"_s, {}));
    }
}

TEST_F(InPlace, filteredListTakesAnEditedContractInOrOut) {
    reg->ShowRegister();
    contracts::RegisterFilter f;
    f.nume1 = u"ALBU"_s;
    reg->Filtru(f);
    ASSERT_EQ(reg->contractsShown(), 2);
    reg->changeContract(saving(contractValues(u"ZAMFIR ANA"_s, 10, {2024, 1, 1})));
    EXPECT_EQ(reg->contractsShown(), 1); // left the search
    EXPECT_EQ(shown(*reg), fresh({}, {}));
    reg->addContract(saving(contractValues(u"ALBU VASILE"_s, 1, {2023, 1, 1})));
    EXPECT_EQ(reg->contractsShown(), 2);
    EXPECT_EQ(reg->contract(u"NUME1"_s).toString(), u"ALBU VASILE"_s);
    EXPECT_EQ(shown(*reg), fresh({}, {}));
}

TEST_F(InPlace, searchListsAreTheTablesDistinctValues) {
    addContract(30, u"  "_s, {2024, 2, 1}, {2031, 1, 1}); // blank names are left out
    reg->ShowRegister();
    reg->addContract(saving(contractValues(u"ÎNCĂ UNUL"_s, 40, {2024, 3, 1})));
    const contracts::FilterLists lists = reg->filterLists();
    EXPECT_EQ(lists.lessors, store::DistinctValues(*db, u"Contract"_s, {}, u"NUME1"_s));
    EXPECT_EQ(lists.lessees, store::DistinctValues(*db, u"Contract"_s, {}, u"NUME2"_s));
    EXPECT_EQ(lists.types, store::DistinctValues(*db, u"Contract"_s, {}, u"TIPCON"_s));
    EXPECT_TRUE(lists.lessors.contains(u"albu ion"_s));
    EXPECT_TRUE(lists.lessors.contains(u"ÎNCĂ UNUL"_s));
}

// An edit puts its own names into the search lists and takes out a name only when no other
// contract has it: after every kind of edit the lists equal those of a register reading afresh.
TEST_F(InPlace, searchListsFollowEveryEdit) {
    using Edit = std::function<void(contracts::ContractRegister&)>;
    const auto withType = [](contracts::FieldValues v, const QString& type) {
        v.insert(u"TIPCON"_s, type);
        return v;
    };
    struct Case {
        const char* what;
        QString select; // the lessor of the contract made current first, or empty
        Edit edit;
        QString lessor; // a lessor the lists hold afterwards
        QString gone;   // a name or type the lists no longer hold, or empty
    };
    const Case cases[] = {
        {"rename a lessor no one else has", u"SUCIU DAN"_s,
         [](auto& r) {
             r.changeContract(saving(contractValues(u"BĂLAN ION"_s, 10, {2024, 1, 1})));
         },
         u"BĂLAN ION"_s, u"SUCIU DAN"_s},
        {"rename a shared lessor to one already listed",
         u"ALBU ION"_s,
         [](auto& r) {
             r.changeContract(saving(contractValues(u"ZAMFIR ION"_s, 12, {2024, 1, 1})));
         },
         u"ALBU ION"_s,
         {}},
        {"delete the last contract of a lessor", u"ALBU ION"_s, [](auto& r) { r.deleteContract(); },
         u"ZAMFIR ION"_s, u"ALBU ION"_s},
        {"add a contract of a new type",
         {},
         [&](auto& r) {
             r.addContract(
                 saving(withType(contractValues(u"ION ION"_s, 40, {2024, 3, 1}), u"CONCESIUNE"_s)));
         },
         u"ION ION"_s,
         {}},
        {"empty the type no other contract has", u"ION ION"_s,
         [&](auto& r) {
             r.changeContract(
                 saving(withType(contractValues(u"ION ION"_s, 40, {2024, 3, 1}), u" "_s)));
         },
         u"ION ION"_s, u"CONCESIUNE"_s},
        {"add a parcel",
         u"ION ION"_s,
         [](auto& r) { r.addParcel(RegisterFixture::parcelEditor(2.5)); },
         u"ION ION"_s,
         {}},
        {"delete a contract whose lessee others share", u"ţICU ANA"_s,
         [](auto& r) { r.deleteContract(); }, u"ION ION"_s, u"ţICU ANA"_s},
    };
    const auto lessorsRow = [this](const QString& name) {
        const store::ResultSet rows = reg->shownContracts();
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.value(i, u"NUME1"_s).toString() == name)
                return rows.value(i, u"IDCON"_s).toLongLong();
        return qint64(-1);
    };
    reg->ShowRegister();
    const int reads = reg->wholeReads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.select.isEmpty()) {
            ASSERT_TRUE(reg->selectContractById(lessorsRow(c.select)));
        }
        ui.answers.enqueue(platform::Answer::Da);
        c.edit(*reg);
        ASSERT_EQ(reg->wholeReads(), reads) << "only the edited rows are read";
        contracts::ContractRegister other(*db, env, *settings, ui);
        other.ShowRegister();
        const contracts::FilterLists kept = reg->filterLists(), afresh = other.filterLists();
        EXPECT_EQ(kept.lessors, afresh.lessors);
        EXPECT_EQ(kept.lessees, afresh.lessees);
        EXPECT_EQ(kept.types, afresh.types);
        EXPECT_TRUE(kept.lessors.contains(c.lessor));
        if (!c.gone.isEmpty()) {
            EXPECT_FALSE(kept.lessors.contains(c.gone) || kept.types.contains(c.gone));
        }
    }
}

// Another installation writes the tables, then this register saves an edit of its own: the lists
// show the other installation's rows too (the edit reads the contracts whole when they were
// written; parcels are read whenever they are shown), and the next edit with no writer in between
// reads only its rows again.
TEST_F(InPlace, anotherInstallationsRowsShowWithTheNextEdit) {
    using Edit = std::function<void(contracts::ContractRegister&)>;
    struct Case {
        const char* what;
        const char* otherWrites; // ? is the other contract's IDCON
        Edit edit;
        qint64 thenShow; // 0: the other contract
        int wholeReads;  // of the contracts, by the edit
    };
    const Case cases[] = {
        {"renamed contract", "UPDATE Contract SET NUME1 = 'VECIN NOU' WHERE IDCON = ?",
         [](auto& r) {
             r.changeContract(saving(contractValues(u"BĂLAN ION"_s, 10, {2024, 1, 1})));
         },
         0, 1},
        {"added parcel",
         "INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, SUPRAF) VALUES (?, 777, 'DE ALTUL', 3)",
         [](auto& r) { r.addParcel(RegisterFixture::parcelEditor(2.5)); }, 0, 0},
        {"deleted parcels", "DELETE FROM Parcele WHERE IDCON = ?",
         [](auto& r) { r.deleteParcel(nullptr); }, 0, 0},
        {"added contract",
         "INSERT INTO Contract (IDCON, NRCON, DATACON, EXPIRA, NUME1, NUME2, TIPCON, TIPPLATA) "
         "SELECT 900, 99, DATACON, EXPIRA, 'DE ALTUNDEVA', 'X', 'ARENDA', 'LEI' "
         "FROM Contract WHERE IDCON = ?",
         [](auto& r) { r.changeParcel(RegisterFixture::parcelEditor(0.75)); }, 900, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reg->ShowRegister();
        const qint64 otherId = reg->shownContracts().value(0, u"IDCON"_s).toLongLong();
        ASSERT_NE(reg->contract(u"IDCON"_s).toLongLong(), otherId);
        ASSERT_TRUE(reg->selectContractById(otherId));
        ASSERT_GT(reg->currentParcels().rowCount(), 0);
        reg->ShowRegister();
        store::Database other(env.dataFolder);
        other.execute(QString::fromLatin1(c.otherWrites), {otherId});

        const int reads = reg->wholeReads();
        ui.answers.enqueue(platform::Answer::Da);
        c.edit(*reg);
        EXPECT_EQ(reg->wholeReads(), reads + c.wholeReads);
        EXPECT_EQ(shown(*reg), fresh({}, {}));
        ASSERT_TRUE(reg->selectContractById(c.thenShow ? c.thenShow : otherId));
        EXPECT_EQ(shown(*reg), fresh({}, {}));

        reg->addParcel(parcelEditor(1)); // no other writer since
        EXPECT_EQ(reg->wholeReads(), reads + c.wholeReads);
        EXPECT_EQ(shown(*reg), fresh({}, {}));
    }
}

} // namespace

// The parcels are read whenever their contract becomes current: another installation's parcels
// show as soon as the clerk moves to their contract, with the contracts read only once, and a
// parcel title sort orders the current contract's parcels as the table's order would.
TEST_F(InPlace, parcelsShowAsTheyAreWhenTheirContractBecomesCurrent) {
    reg->ShowRegister();
    const store::ResultSet listed = reg->shownContracts();
    ASSERT_GE(listed.rowCount(), 2);
    const qint64 first = listed.value(0, u"IDCON"_s).toLongLong();
    const qint64 second = listed.value(1, u"IDCON"_s).toLongLong();
    ASSERT_TRUE(reg->selectContractById(first));
    const int reads = reg->wholeReads();

    store::Database other(env.dataFolder);
    other.execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, PARCNR, SUPRAF) "
                  "VALUES (?, 901, 'ŢARINA', 3, 1.25), (?, 902, 'ARIE', 1, 2)"_s,
                  {second, second});
    other.execute(u"DELETE FROM Parcele WHERE IDCON = ?"_s, {first});
    ASSERT_TRUE(reg->selectContractById(second));
    EXPECT_EQ(shown(*reg), fresh({}, {}));
    const store::ResultSet parcels = reg->currentParcels();
    QList<qint64> ids;
    for (int i = 0; i < parcels.rowCount(); ++i)
        ids.append(parcels.value(i, u"IDPARC"_s).toLongLong());
    EXPECT_TRUE(ids.contains(901) && ids.contains(902));
    EXPECT_EQ(reg->parcel(u"IDPARC"_s).toLongLong(), ids.first());

    // A title sort keeps the current parcel and puts the others in Romanian order.
    ASSERT_TRUE(reg->selectParcelById(901));
    reg->sortParcelsBy(u"TARLADEN"_s);
    EXPECT_EQ(reg->parcel(u"IDPARC"_s).toLongLong(), 901);
    QStringList tarlale;
    const store::ResultSet sorted = reg->currentParcels();
    for (int i = 0; i < sorted.rowCount(); ++i)
        tarlale.append(sorted.value(i, u"TARLADEN"_s).toString());
    EXPECT_EQ(tarlale, (QStringList{u"ARIE"_s, u"Între Pâraie"_s, u"LA VIE"_s, u"ŢARINA"_s}));

    ASSERT_TRUE(reg->selectContractById(first));
    EXPECT_EQ(reg->currentParcels().rowCount(), 0);
    EXPECT_EQ(reg->parcel(u"IDPARC"_s), QVariant());
    EXPECT_EQ(reg->wholeReads(), reads);
}
