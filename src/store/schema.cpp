#include "store/schema.h"

namespace store::schema {

namespace {
dbf::FieldDescriptor C(const char* name, int n) {
    return {name, dbf::FieldType::Character, n, 0};
}
dbf::FieldDescriptor N(const char* name, int w, int d) {
    return {name, dbf::FieldType::Numeric, w, d};
}
dbf::FieldDescriptor D(const char* name) {
    return {name, dbf::FieldType::Date, 8, 0};
}
} // namespace

const std::vector<dbf::FieldDescriptor>& contractFields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N("IDCON", 10, 0),   C("TIPCON", 32),     N("NRCON", 12, 0), C("NRCPER", 12),
        D("DATACON"),        N("NRINREG", 12, 0), C("NRIPER", 12),   D("DATAINREG"),
        D("EXPIRA"),         C("NUME1", 40),      C("CNP1", 13),     C("ADRESA1", 80),
        C("LOC1", 24),       C("JUD1", 24),       C("MAMA", 24),     C("TATA", 24),
        C("CISERIA", 4),     C("CINR", 10),       C("CIPOL", 32),    C("ACTP", 240),
        C("TELEFON", 25),    C("EMAIL", 60),      C("NUME2", 250),   C("CNP2", 13),
        N("SUPRAFT", 10, 4), N("VALOARE", 12, 4), C("OBS", 254),     C("TIPPLATA", 10),
        C("FISIER", 160)};
    return fields;
}

const std::vector<dbf::FieldDescriptor>& parceleFields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N("IDCON", 10, 0), N("IDPARC", 10, 0), C("ACT", 32),     C("TARLADEN", 32),
        C("TARLANR", 32),  N("PARCNR", 10, 0), C("PARCDET", 20), N("APARCNR", 6, 0),
        C("ACULTNR", 4),   N("BLOCF", 10, 0),  C("NRCAD", 30),   C("CATEG", 40),
        C("CULTURA", 40),  N("SUPRAF", 10, 4), N("SUPU", 10, 4), C("VECINN", 100),
        C("VECINE", 100),  C("VECINS", 100),   C("VECINV", 100), C("LOCALIT", 32),
        N("SIRUTA", 6, 0)};
    return fields;
}

const std::vector<dbf::FieldDescriptor>& plati2Fields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N("IDCON", 10, 0), N("IDPLATA", 10, 0), N("TIPPLATA", 6, 0),  C("DOCJUS", 32),
        C("NRP", 12),      D("DATAP"),          N("ANAFERENT", 6, 0), C("PRODUS", 32),
        C("UM", 5),        N("BUC", 10, 2),     N("PRETU", 10, 2),    N("DEPLATA", 10, 2),
        N("PLATA", 10, 2), C("SCOP", 240)};
    return fields;
}

const std::vector<dbf::FieldDescriptor>& logFields() {
    static const std::vector<dbf::FieldDescriptor> fields{
        N("IDLOG", 10, 0), D("DATAL"), C("ORA", 12), C("ACTIUNE", 120), C("UTILIZATOR", 16)};
    return fields;
}

} // namespace store::schema
