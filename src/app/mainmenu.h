#pragma once
// MainMenu: the main window's two menus as one table. Each entry says where it stands, its object
// name, its caption and the hook it runs; the main window builds its menus from it, its controller
// enables and runs the entries through it, and the program fills the hooks. Nothing else spells
// a menu entry's name. The table holds no window and runs nothing itself.

#include <QString>
#include <QStringView>

#include <functional>
#include <span>

namespace app {

// What the menu entries do. An entry whose hook is empty shows disabled.
struct MenuHooks {
    std::function<void()> auditReport;        // "Raport Curtea de Conturi"
    std::function<void()> filteredLists;      // "Liste diverse"
    std::function<void()> surfacesList;       // "Lista Suprafete"
    std::function<void()> parcelsByLessee;    // "Centralizator Parcele - Arendasi"
    std::function<void()> tarlaSlip;          // "Borderou Contracte - Tarlale"
    std::function<void()> blockSlip;          // "Borderou Contracte - Blocuri fizice"
    std::function<void()> lessorSummary;      // "Centralizator pe Arendatori"
    std::function<void()> rentPaymentSlip;    // "Borderou Plati Arenda"
    std::function<void()> productPaymentSlip; // "Borderou Plati pe produse"
    std::function<void()> paymentSummary;     // "Centralizator Plati efectuate"
    std::function<void()> agencyTable;        // "A.P.I.A. - Tabel Centralizator"
    std::function<void()> statisticsReturn;   // "Statistica - Raport"
    std::function<void()> declaration112;     // "Declaratia 112"
    std::function<void()> surfaceCheck;       // the one check of "Verificare baza de date"
    std::function<void()> tarlaMove;          // "Muta Denumirea tarlalei la Act de proprietate"
    std::function<void()> suggestions;        // "Condica de sugestii"
    std::function<void()> changeLog;          // "Istoricul modificarii datelor"
};

struct MenuEntry {
    enum class Menu { Reports, Utilities, DataCheck }; // DataCheck: the submenu of Utilities
    enum class Kind {
        Hook,       // runs its hook
        SaveWindow, // the backup and restore window, which the controller runs itself
        Submenu,    // opens the DataCheck submenu; enabled while one of its entries is
    };
    Menu menu;
    Kind kind;
    const char* objectName;
    const char* caption;
    std::function<void()> MenuHooks::*hook = nullptr; // for Kind::Hook

    QString name() const { return QLatin1String(objectName); }
    QString text() const { return QLatin1String(caption); }
};

// Every entry, each menu in its order.
std::span<const MenuEntry> MainMenu();
// The entry of an object name, or nullptr.
const MenuEntry* FindMenuEntry(QStringView objectName);

} // namespace app
