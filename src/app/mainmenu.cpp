/*
 * Holds the fixed list of menu entries and hands it out in two ways: whole, as a span from which
 * menus can be built, or one entry at a time by object name. The list carries no callbacks; an
 * entry points to a field of MenuHooks, and the caller applies that pointer to its own MenuHooks
 * object. The array is constant and static, so spans and pointers returned from here stay valid
 * for the whole run.
 */
#include "app/mainmenu.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

using Menu = MenuEntry::Menu;
using Kind = MenuEntry::Kind;
using H = MenuHooks;

// A row's place counts only relative to the rows of the same menu, so the DataCheck row may stand
// between Utilities rows. Rows of kind SaveWindow and Submenu leave hook null, so kind must be
// tested before menu.*hook is used; "SaveB", for example, has no field behind it. Object names
// must stay unique, since a lookup stops at the first match.
const std::array Entries = {
    MenuEntry{Menu::Reports, Kind::Hook, "RaportCurteadeConturi1", "Raport Curtea de Conturi",
              &H::auditReport},
    MenuEntry{Menu::Reports, Kind::Hook, "Listediverse1", "Liste diverse", &H::filteredLists},
    MenuEntry{Menu::Reports, Kind::Hook, "ListaSup", "Lista Suprafete", &H::surfacesList},
    MenuEntry{Menu::Reports, Kind::Hook, "ListedupaArendasArendator1",
              "Centralizator Parcele - Arendasi", &H::parcelsByLessee},
    MenuEntry{Menu::Reports, Kind::Hook, "BorderouContracteTarlale1",
              "Borderou Contracte - Tarlale", &H::tarlaSlip},
    MenuEntry{Menu::Reports, Kind::Hook, "BorderouContracteBlocurifizice1",
              "Borderou Contracte - Blocuri fizice", &H::blockSlip},
    MenuEntry{Menu::Reports, Kind::Hook, "Centralizatorpearendatori1",
              "Centralizator pe Arendatori", &H::lessorSummary},
    MenuEntry{Menu::Reports, Kind::Hook, "BorderouPlati1", "Borderou Plati Arenda",
              &H::rentPaymentSlip},
    MenuEntry{Menu::Reports, Kind::Hook, "BorderouPlatipeproduse1", "Borderou Plati pe produse",
              &H::productPaymentSlip},
    MenuEntry{Menu::Reports, Kind::Hook, "Centralizatorplati1", "Centralizator Plati efectuate",
              &H::paymentSummary},
    MenuEntry{Menu::Reports, Kind::Hook, "APIARapoarte1", "A.P.I.A. - Tabel Centralizator",
              &H::agencyTable},
    MenuEntry{Menu::Reports, Kind::Hook, "StatisticaRaport1", "Statistica - Raport",
              &H::statisticsReturn},
    MenuEntry{Menu::Reports, Kind::Hook, "Declaratia1121", "Declaratia 112", &H::declaration112},
    MenuEntry{Menu::Utilities, Kind::SaveWindow, "SaveB", "Salvare / Incarcare baza de date"},
    MenuEntry{Menu::Utilities, Kind::Submenu, "Verificarebaza1", "Verificare baza de date"},
    MenuEntry{Menu::DataCheck, Kind::Hook, "VerificareSuprafata",
              "Verificare Suprafata din contract cu Suma parcelelor", &H::surfaceCheck},
    MenuEntry{Menu::Utilities, Kind::Hook, "MutaDenAct",
              "Muta Denumirea tarlalei la Act de proprietate", &H::tarlaMove},
    MenuEntry{Menu::Utilities, Kind::Hook, "Condicadesugestii1", "Condica de sugestii",
              &H::suggestions},
    MenuEntry{Menu::Utilities, Kind::Hook, "Istoricmodificaridate1",
              "Istoricul modificarii datelor", &H::changeLog},
};

} // namespace

std::span<const MenuEntry> MainMenu() {
    return Entries;
}

// The comparison is exact, letter case included: "SaveB" is found, "saveb" gives nullptr.
const MenuEntry* FindMenuEntry(QStringView objectName) {
    const auto found = std::find_if(Entries.begin(), Entries.end(), [&](const MenuEntry& e) {
        return objectName == QLatin1String(e.objectName);
    });
    return found == Entries.end() ? nullptr : &*found;
}

} // namespace app
