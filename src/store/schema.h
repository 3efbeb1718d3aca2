#pragma once
// The four tables of a data folder: file names, field names and layouts, written once here and
// never retyped as string literals elsewhere.

#include "dbf/field.h"

#include <QLatin1StringView>
#include <QStringList>

#include <vector>

namespace store::schema {

using namespace Qt::Literals::StringLiterals;

// Table names as statements use them, and the file names written when a table is created.
inline constexpr auto Contract = "Contract"_L1;
inline constexpr auto Parcele = "Parcele"_L1;
inline constexpr auto Plati2 = "Plati2"_L1;
inline constexpr auto Log = "Log"_L1;
inline constexpr auto ContractFile = "Contract.DBF"_L1;
inline constexpr auto ParceleFile = "Parcele.DBF"_L1;
inline constexpr auto Plati2File = "Plati2.DBF"_L1;
inline constexpr auto LogFile = "LOG.DBF"_L1;
// Legacy tables read and removed by the layout upgrade.
inline constexpr auto LegacyContracte = "Contracte"_L1;
inline constexpr auto LegacyPlati = "Plati"_L1;

// The id an editor is given for a record it adds (the record gets its id when written).
inline constexpr auto NewRecordId = "-1"_L1;

namespace f {
// Contract
inline constexpr auto IDCON = "IDCON"_L1;
inline constexpr auto TIPCON = "TIPCON"_L1;
inline constexpr auto NRCON = "NRCON"_L1;
inline constexpr auto NRCPER = "NRCPER"_L1;
inline constexpr auto DATACON = "DATACON"_L1;
inline constexpr auto NRINREG = "NRINREG"_L1;
inline constexpr auto NRIPER = "NRIPER"_L1;
inline constexpr auto DATAINREG = "DATAINREG"_L1;
inline constexpr auto EXPIRA = "EXPIRA"_L1;
inline constexpr auto NUME1 = "NUME1"_L1;
inline constexpr auto CNP1 = "CNP1"_L1;
inline constexpr auto ADRESA1 = "ADRESA1"_L1;
inline constexpr auto LOC1 = "LOC1"_L1;
inline constexpr auto JUD1 = "JUD1"_L1;
inline constexpr auto MAMA = "MAMA"_L1;
inline constexpr auto TATA = "TATA"_L1;
inline constexpr auto CISERIA = "CISERIA"_L1;
inline constexpr auto CINR = "CINR"_L1;
inline constexpr auto CIPOL = "CIPOL"_L1;
inline constexpr auto ACTP = "ACTP"_L1;
inline constexpr auto TELEFON = "TELEFON"_L1;
inline constexpr auto EMAIL = "EMAIL"_L1;
inline constexpr auto NUME2 = "NUME2"_L1;
inline constexpr auto CNP2 = "CNP2"_L1;
inline constexpr auto SUPRAFT = "SUPRAFT"_L1;
inline constexpr auto VALOARE = "VALOARE"_L1;
inline constexpr auto OBS = "OBS"_L1;
inline constexpr auto TIPPLATA = "TIPPLATA"_L1; // also in Plati2, as a number
inline constexpr auto FISIER = "FISIER"_L1;
// Parcele
inline constexpr auto IDPARC = "IDPARC"_L1;
inline constexpr auto ACT = "ACT"_L1;
inline constexpr auto TARLADEN = "TARLADEN"_L1;
inline constexpr auto TARLANR = "TARLANR"_L1;
inline constexpr auto PARCNR = "PARCNR"_L1;
inline constexpr auto PARCDET = "PARCDET"_L1;
inline constexpr auto APARCNR = "APARCNR"_L1;
inline constexpr auto ACULTNR = "ACULTNR"_L1;
inline constexpr auto BLOCF = "BLOCF"_L1;
inline constexpr auto NRCAD = "NRCAD"_L1;
inline constexpr auto CATEG = "CATEG"_L1;
inline constexpr auto CULTURA = "CULTURA"_L1;
inline constexpr auto SUPRAF = "SUPRAF"_L1;
inline constexpr auto SUPU = "SUPU"_L1;
inline constexpr auto VECINN = "VECINN"_L1;
inline constexpr auto VECINE = "VECINE"_L1;
inline constexpr auto VECINS = "VECINS"_L1;
inline constexpr auto VECINV = "VECINV"_L1;
inline constexpr auto LOCALIT = "LOCALIT"_L1;
inline constexpr auto SIRUTA = "SIRUTA"_L1;
// Plati2
inline constexpr auto IDPLATA = "IDPLATA"_L1;
inline constexpr auto DOCJUS = "DOCJUS"_L1;
inline constexpr auto NRP = "NRP"_L1;
inline constexpr auto DATAP = "DATAP"_L1;
inline constexpr auto ANAFERENT = "ANAFERENT"_L1;
inline constexpr auto PRODUS = "PRODUS"_L1;
inline constexpr auto UM = "UM"_L1;
inline constexpr auto BUC = "BUC"_L1;
inline constexpr auto PRETU = "PRETU"_L1;
inline constexpr auto DEPLATA = "DEPLATA"_L1;
inline constexpr auto PLATA = "PLATA"_L1;
inline constexpr auto SCOP = "SCOP"_L1;
// LOG
inline constexpr auto IDLOG = "IDLOG"_L1;
inline constexpr auto DATAL = "DATAL"_L1;
inline constexpr auto ORA = "ORA"_L1;
inline constexpr auto ACTIUNE = "ACTIUNE"_L1;
inline constexpr auto UTILIZATOR = "UTILIZATOR"_L1;
} // namespace f

// Layouts of newly created tables, fields in creation order.
const std::vector<dbf::FieldDescriptor>& contractFields();
const std::vector<dbf::FieldDescriptor>& parceleFields();
const std::vector<dbf::FieldDescriptor>& plati2Fields();
const std::vector<dbf::FieldDescriptor>& logFields();

// The use categories a parcel's CATEG takes, in the order the lists offer them.
const QStringList& landCategories();

} // namespace store::schema
