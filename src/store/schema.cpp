/*
 * Holds the table layouts as lists of field descriptors, together with the fixed list of land
 * categories. Small helpers build one descriptor per field from the header's names; each list is
 * made on its first call and then shared by reference. The schema upgrade looks up the same
 * descriptors when it adds a field to an older table, so a changed entry affects new tables and
 * later upgrades alike.
 */
#include "store/schema.h"

namespace store::schema {

namespace {
// The size is passed along because a Latin-1 view need not end in a zero byte.
std::string nameOf(QLatin1StringView field) {
    return {field.data(), size_t(field.size())};
}
dbf::FieldDescriptor C(QLatin1StringView name, int n) {
    return {nameOf(name), dbf::FieldType::Character, n, 0};
}
// The width w counts the decimal point too: 10 with 4 decimals leaves five places before the
// point, up to 99999.9999.
dbf::FieldDescriptor N(QLatin1StringView name, int w, int d) {
    return {nameOf(name), dbf::FieldType::Numeric, w, d};
}
// A DBF date is eight characters, as in 20240305.
dbf::FieldDescriptor D(QLatin1StringView name) {
    return {nameOf(name), dbf::FieldType::Date, 8, 0};
}
} // namespace

// The widths of ACTP (240) and NUME2 (250) are repeated as numbers in the upgrade's widen calls
// and must agree with them.
const std::vector<dbf::FieldDescriptor>& contractFields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N(f::IDCON, 10, 0),   C(f::TIPCON, 32),     N(f::NRCON, 12, 0), C(f::NRCPER, 12),
        D(f::DATACON),        N(f::NRINREG, 12, 0), C(f::NRIPER, 12),   D(f::DATAINREG),
        D(f::EXPIRA),         C(f::NUME1, 40),      C(f::CNP1, 13),     C(f::ADRESA1, 80),
        C(f::LOC1, 24),       C(f::JUD1, 24),       C(f::MAMA, 24),     C(f::TATA, 24),
        C(f::CISERIA, 4),     C(f::CINR, 10),       C(f::CIPOL, 32),    C(f::ACTP, 240),
        C(f::TELEFON, 25),    C(f::EMAIL, 60),      C(f::NUME2, 250),   C(f::CNP2, 13),
        N(f::SUPRAFT, 10, 4), N(f::VALOARE, 12, 4), C(f::OBS, 254),     C(f::TIPPLATA, 10),
        C(f::FISIER, 160)};
    return fields;
}

const std::vector<dbf::FieldDescriptor>& parceleFields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N(f::IDCON, 10, 0), N(f::IDPARC, 10, 0), C(f::ACT, 32),     C(f::TARLADEN, 32),
        C(f::TARLANR, 32),  N(f::PARCNR, 10, 0), C(f::PARCDET, 20), N(f::APARCNR, 6, 0),
        C(f::ACULTNR, 4),   N(f::BLOCF, 10, 0),  C(f::NRCAD, 30),   C(f::CATEG, 40),
        C(f::CULTURA, 40),  N(f::SUPRAF, 10, 4), N(f::SUPU, 10, 4), C(f::VECINN, 100),
        C(f::VECINE, 100),  C(f::VECINS, 100),   C(f::VECINV, 100), C(f::LOCALIT, 32),
        N(f::SIRUTA, 6, 0)};
    return fields;
}

const std::vector<dbf::FieldDescriptor>& plati2Fields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N(f::IDCON, 10, 0), N(f::IDPLATA, 10, 0), N(f::TIPPLATA, 6, 0),  C(f::DOCJUS, 32),
        C(f::NRP, 12),      D(f::DATAP),          N(f::ANAFERENT, 6, 0), C(f::PRODUS, 32),
        C(f::UM, 5),        N(f::BUC, 10, 2),     N(f::PRETU, 10, 2),    N(f::DEPLATA, 10, 2),
        N(f::PLATA, 10, 2), C(f::SCOP, 240)};
    return fields;
}

const std::vector<dbf::FieldDescriptor>& logFields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N(f::IDLOG, 10, 0), D(f::DATAL), C(f::ORA, 12), C(f::ACTIUNE, 120), C(f::UTILIZATOR, 16)};
    return fields;
}

// The first entry is also the text the upgrade writes into CATEG of existing parcels, so both must
// stay the same.
const QStringList& landCategories() {
    static const QStringList items{
        u"Teren arabil"_s,
        u"Pasuni naturale"_s,
        u"Fanete naturale"_s,
        u"Vii, pepiniere viticole si hameisti"_s,
        u"Teren cu vii abandonate"_s,
        u"Livezi, pepiniere, arbusti fructiferi"_s,
        u"Paduri"_s,
        u"Drumuri si cai ferate"_s,
        u"Constructii"_s,
        u"Terenuri degradate si neproductive"_s,
        u"Ape si balti"_s,
    };
    return items;
}

} // namespace store::schema
