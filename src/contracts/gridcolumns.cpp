#include "contracts/gridcolumns.h"

namespace contracts {

using namespace Qt::Literals::StringLiterals;

const QList<GridColumn>& contractGridColumns() {
    static const QString c = u"Contract de Arenda"_s, a = u"Arendator"_s, b = u"Arendas"_s,
                         i = u"Inregistrat"_s;
    static const QList<GridColumn> columns{
        {u"NRCON"_s, u"Numar"_s, c, 7},           {u"NRCPER"_s, u"/"_s, c, 4},
        {u"DATACON"_s, u"Din data"_s, c, 11},     {u"EXPIRA"_s, u"Data expirarii"_s, c, 11},
        {u"NRINREG"_s, u"Numarul"_s, i, 7},       {u"NRIPER"_s, u"/"_s, i, 4},
        {u"DATAINREG"_s, u"Din data"_s, i, 11},   {u"NUME1"_s, u"Nume si prenume"_s, a, 24},
        {u"CNP1"_s, u"CNP /Cod fiscal"_s, a, 14}, {u"NUME2"_s, u"Nume si prenume"_s, b, 24},
        {u"CNP2"_s, u"CNP /Cod fiscal"_s, b, 14}, {u"SUPRAFT"_s, u"Supraf.  -ha-"_s, {}, 8},
        {u"VALOARE"_s, u"Valoare"_s, {}, 9},      {u"TIPPLATA"_s, u"Tip Plata"_s, {}, 9},
        {u"TELEFON"_s, u"Telefon"_s, {}, 12},     {u"EMAIL"_s, u"Email"_s, {}, 18},
        {u"OBS"_s, u"Observatii"_s, {}, 30},
    };
    return columns;
}

const QList<GridColumn>& parcelGridColumns() {
    static const QString t = u"Tarla"_s, p = u"Parcela"_s, v = u"Vecini"_s,
                         a = u"Identificare A.P.I.A."_s;
    static const QList<GridColumn> columns{
        {u"ACT"_s, u"Act de proprietate"_s, {}, 16},
        {u"TARLADEN"_s, u"Denumire"_s, t, 16},
        {u"TARLANR"_s, u"Numar"_s, t, 7},
        {u"PARCNR"_s, u"Numar"_s, p, 7},
        {u"PARCDET"_s, u"Detalii"_s, p, 8},
        {u"APARCNR"_s, u"Nr. parcela"_s, a, 8},
        {u"ACULTNR"_s, u"Nr. cultura"_s, a, 8},
        {u"SUPRAF"_s, u"Supraf.  -ha-"_s, {}, 8},
        {u"BLOCF"_s, u"Bloc Fizic"_s, {}, 8},
        {u"NRCAD"_s, u"Numar cadastral"_s, {}, 12},
        {u"CATEG"_s, u"Categoria"_s, {}, 18},
        {u"CULTURA"_s, u"Cultura"_s, {}, 14},
        {u"SUPU"_s, u"Suprafata utila -ha-"_s, {}, 10},
        {u"VECINN"_s, u"Nord"_s, v, 16},
        {u"VECINE"_s, u"Est"_s, v, 16},
        {u"VECINS"_s, u"Sud"_s, v, 16},
        {u"VECINV"_s, u"Vest"_s, v, 16},
        {u"LOCALIT"_s, u"Localitatea"_s, {}, 14},
        {u"SIRUTA"_s, u"Cod SIRUTA"_s, {}, 8},
    };
    return columns;
}

const QList<GridColumn>& surfacesGridColumns() {
    static const QString c = u"Contract"_s, a = u"Arendator"_s, p = u"Parcela"_s,
                         i = u"Identificare APIA"_s;
    static const QList<GridColumn> columns{
        {u"NRCON"_s, u"Numar"_s, c, 7},
        {u"NRCPER"_s, u"/"_s, c, 4},
        {u"DATACON"_s, u"Din data"_s, c, 11},
        {u"EXPIRA"_s, u"Expira la"_s, c, 11},
        {u"NUME1"_s, u"Nume si prenume"_s, a, 24},
        {u"CNP1"_s, u"CNP/CUI"_s, a, 14},
        {u"TARLANR"_s, u"Tarla Numar"_s, u"Tarla"_s, 7},
        {u"PARCNR"_s, u"Numar"_s, p, 7},
        {u"PARCDET"_s, u"/SubDiviziune"_s, p, 8},
        {u"APARCNR"_s, u"Nr. parcela"_s, i, 8},
        {u"ACULTNR"_s, u"Nr. cultura"_s, i, 8},
        {u"SUPRAF"_s, u"Supraf.  -ha-"_s, {}, 8},
        {u"BLOCF"_s, u"Bloc Fizic"_s, {}, 8},
        {u"ACT"_s, u"Act de proprietate"_s, {}, 16},
    };
    return columns;
}

} // namespace contracts
