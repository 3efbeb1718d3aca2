<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Romanian for the texts of Qt's own windows and menus that the program shows: the file
     dialog, standard buttons, the edit menus of text fields, scroll bars. Sources and classes are
     Qt's own; lrelease builds it into the program (src/ui/CMakeLists.txt). -->
<TS version="2.1" language="ro_RO">
  <context>
    <name>QAbstractSpinBox</name>
    <message>
      <source>&amp;Select All</source>
      <translation>Selectează &amp;tot</translation>
    </message>
    <message>
      <source>&amp;Step up</source>
      <translation>Pas în &amp;sus</translation>
    </message>
    <message>
      <source>Step &amp;down</source>
      <translation>Pas în &amp;jos</translation>
    </message>
  </context>
  <context>
    <name>QComboBox</name>
    <message>
      <source>False</source>
      <translation>Fals</translation>
    </message>
    <message>
      <source>True</source>
      <translation>Adevărat</translation>
    </message>
    <message>
      <source>Open the combo box selection popup</source>
      <translation>Deschide lista de alegere</translation>
    </message>
  </context>
  <context>
    <name>QDialog</name>
    <message>
      <source>What's This?</source>
      <translation>Ce este aceasta?</translation>
    </message>
  </context>
  <context>
    <name>QFileDialog</name>
    <message>
      <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
      <translation>%1
Dosarul nu a fost găsit.
Verificați dacă numele dosarului este corect.</translation>
    </message>
    <message>
      <source>%1
File not found.
Please verify the correct file name was given.</source>
      <translation>%1
Fișierul nu a fost găsit.
Verificați dacă numele fișierului este corect.</translation>
    </message>
    <message>
      <source>%1 File</source>
      <translation>Fișier %1</translation>
    </message>
    <message>
      <source>%1 already exists.
Do you want to replace it?</source>
      <translation>%1 există deja.
Doriți să îl înlocuiți?</translation>
    </message>
    <message>
      <source>&amp;Choose</source>
      <translation>&amp;Alege</translation>
    </message>
    <message>
      <source>&amp;Delete</source>
      <translation>Ș&amp;terge</translation>
    </message>
    <message>
      <source>&amp;New Folder</source>
      <translation>Dosar &amp;nou</translation>
    </message>
    <message>
      <source>&amp;Open</source>
      <translation>&amp;Deschide</translation>
    </message>
    <message>
      <source>&amp;Rename</source>
      <translation>&amp;Redenumește</translation>
    </message>
    <message>
      <source>&amp;Save</source>
      <translation>&amp;Salvează</translation>
    </message>
    <message>
      <source>'%1' is write protected.
Do you want to delete it anyway?</source>
      <translation>„%1” este protejat la scriere.
Doriți totuși să îl ștergeți?</translation>
    </message>
    <message>
      <source>Alias</source>
      <translation>Alias</translation>
    </message>
    <message>
      <source>All Files (*)</source>
      <translation>Toate fișierele (*)</translation>
    </message>
    <message>
      <source>All files (*)</source>
      <translation>Toate fișierele (*)</translation>
    </message>
    <message>
      <source>Are you sure you want to delete '%1'?</source>
      <translation>Sigur doriți să ștergeți „%1”?</translation>
    </message>
    <message>
      <source>Back</source>
      <translation>Înapoi</translation>
    </message>
    <message>
      <source>Change to detail view mode</source>
      <translation>Trece la vederea detaliată</translation>
    </message>
    <message>
      <source>Change to list view mode</source>
      <translation>Trece la vederea listă</translation>
    </message>
    <message>
      <source>Could not delete directory.</source>
      <translation>Dosarul nu a putut fi șters.</translation>
    </message>
    <message>
      <source>Create New Folder</source>
      <translation>Creează un dosar nou</translation>
    </message>
    <message>
      <source>Create a New Folder</source>
      <translation>Creează un dosar nou</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Șterge</translation>
    </message>
    <message>
      <source>Detail View</source>
      <translation>Vedere detaliată</translation>
    </message>
    <message>
      <source>Directories</source>
      <translation>Dosare</translation>
    </message>
    <message>
      <source>Directory:</source>
      <translation>Dosar:</translation>
    </message>
    <message>
      <source>Drive</source>
      <translation>Unitate</translation>
    </message>
    <message>
      <source>File</source>
      <translation>Fișier</translation>
    </message>
    <message>
      <source>File &amp;name:</source>
      <translation>&amp;Nume fișier:</translation>
    </message>
    <message>
      <source>File Folder</source>
      <translation>Dosar de fișiere</translation>
    </message>
    <message>
      <source>Files</source>
      <translation>Fișiere</translation>
    </message>
    <message>
      <source>Files of type:</source>
      <translation>Fișiere de tipul:</translation>
    </message>
    <message>
      <source>Find Directory</source>
      <translation>Alegeți dosarul</translation>
    </message>
    <message>
      <source>Folder</source>
      <translation>Dosar</translation>
    </message>
    <message>
      <source>Forward</source>
      <translation>Înainte</translation>
    </message>
    <message>
      <source>Go back</source>
      <translation>Înapoi</translation>
    </message>
    <message>
      <source>Go forward</source>
      <translation>Înainte</translation>
    </message>
    <message>
      <source>Go to the parent directory</source>
      <translation>Urcă în dosarul părinte</translation>
    </message>
    <message>
      <source>List View</source>
      <translation>Vedere listă</translation>
    </message>
    <message>
      <source>List of places and bookmarks</source>
      <translation>Lista locurilor și a semnelor de carte</translation>
    </message>
    <message>
      <source>Look in:</source>
      <translation>Caută în:</translation>
    </message>
    <message>
      <source>My Computer</source>
      <translation>Computerul meu</translation>
    </message>
    <message>
      <source>New Folder</source>
      <translation>Dosar nou</translation>
    </message>
    <message>
      <source>Open</source>
      <translation>Deschide</translation>
    </message>
    <message>
      <source>Parent Directory</source>
      <translation>Dosarul părinte</translation>
    </message>
    <message>
      <source>Recent Places</source>
      <translation>Locuri recente</translation>
    </message>
    <message>
      <source>Remove</source>
      <translation>Elimină</translation>
    </message>
    <message>
      <source>Save As</source>
      <translation>Salvare ca</translation>
    </message>
    <message>
      <source>Shortcut</source>
      <translation>Scurtătură</translation>
    </message>
    <message>
      <source>Show </source>
      <translation>Afișează </translation>
    </message>
    <message>
      <source>Show &amp;hidden files</source>
      <translation>Afișează fișierele &amp;ascunse</translation>
    </message>
    <message>
      <source>Sidebar</source>
      <translation>Bară laterală</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>Necunoscut</translation>
    </message>
  </context>
  <context>
    <name>QFileSystemModel</name>
    <message>
      <source>%1 byte(s)</source>
      <translation>%1 octeți</translation>
    </message>
    <message>
      <source>%1 bytes</source>
      <translation>%1 octeți</translation>
    </message>
    <message>
      <source>&lt;b&gt;The name "%1" can not be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuations marks.</source>
      <translation>&lt;b&gt;Numele „%1” nu poate fi folosit.&lt;/b&gt;&lt;p&gt;Încercați alt nume, cu mai puține caractere sau fără semne de punctuație.</translation>
    </message>
    <message>
      <source>&lt;b&gt;The name "%1" cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
      <translation>&lt;b&gt;Numele „%1” nu poate fi folosit.&lt;/b&gt;&lt;p&gt;Încercați alt nume, cu mai puține caractere sau fără semne de punctuație.</translation>
    </message>
    <message>
      <source>Computer</source>
      <translation>Computer</translation>
    </message>
    <message>
      <source>Date Modified</source>
      <translation>Data modificării</translation>
    </message>
    <message>
      <source>Invalid filename</source>
      <translation>Nume de fișier nevalid</translation>
    </message>
    <message>
      <source>Kind</source>
      <translation>Fel</translation>
    </message>
    <message>
      <source>My Computer</source>
      <translation>Computerul meu</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>Nume</translation>
    </message>
    <message>
      <source>Size</source>
      <translation>Mărime</translation>
    </message>
    <message>
      <source>Type</source>
      <translation>Tip</translation>
    </message>
  </context>
  <context>
    <name>QGnomeTheme</name>
    <message>
      <source>&amp;Cancel</source>
      <translation>&amp;Renunță</translation>
    </message>
    <message>
      <source>&amp;Close</source>
      <translation>În&amp;chide</translation>
    </message>
    <message>
      <source>&amp;OK</source>
      <translation>&amp;OK</translation>
    </message>
    <message>
      <source>&amp;Save</source>
      <translation>&amp;Salvează</translation>
    </message>
    <message>
      <source>Close without Saving</source>
      <translation>Închide fără salvare</translation>
    </message>
  </context>
  <context>
    <name>QGuiApplication</name>
    <message>
      <source>QT_LAYOUT_DIRECTION</source>
      <translation>LTR</translation>
    </message>
  </context>
  <context>
    <name>QInputDialog</name>
    <message>
      <source>Enter a value:</source>
      <translation>Introduceți o valoare:</translation>
    </message>
  </context>
  <context>
    <name>QLineEdit</name>
    <message>
      <source>&amp;Copy</source>
      <translation>&amp;Copiază</translation>
    </message>
    <message>
      <source>&amp;Paste</source>
      <translation>&amp;Lipește</translation>
    </message>
    <message>
      <source>&amp;Redo</source>
      <translation>&amp;Refă</translation>
    </message>
    <message>
      <source>&amp;Undo</source>
      <translation>&amp;Anulează</translation>
    </message>
    <message>
      <source>Cu&amp;t</source>
      <translation>&amp;Taie</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Șterge</translation>
    </message>
    <message>
      <source>Select All</source>
      <translation>Selectează tot</translation>
    </message>
  </context>
  <context>
    <name>QMessageBox</name>
    <message>
      <source>About Qt</source>
      <translation>Despre Qt</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>Ajutor</translation>
    </message>
    <message>
      <source>Hide Details...</source>
      <translation>Ascunde detaliile...</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Show Details...</source>
      <translation>Arată detaliile...</translation>
    </message>
  </context>
  <context>
    <name>QPlatformTheme</name>
    <message>
      <source>&amp;No</source>
      <translation>&amp;Nu</translation>
    </message>
    <message>
      <source>&amp;Yes</source>
      <translation>&amp;Da</translation>
    </message>
    <message>
      <source>Abort</source>
      <translation>Abandonează</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Aplică</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Renunță</translation>
    </message>
    <message>
      <source>Close</source>
      <translation>Închide</translation>
    </message>
    <message>
      <source>Discard</source>
      <translation>Nu salva</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>Ajutor</translation>
    </message>
    <message>
      <source>Ignore</source>
      <translation>Ignoră</translation>
    </message>
    <message>
      <source>N&amp;o to All</source>
      <translation>Nu la t&amp;oate</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Open</source>
      <translation>Deschide</translation>
    </message>
    <message>
      <source>Reset</source>
      <translation>Resetează</translation>
    </message>
    <message>
      <source>Restore Defaults</source>
      <translation>Valorile implicite</translation>
    </message>
    <message>
      <source>Retry</source>
      <translation>Reîncearcă</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>Salvează</translation>
    </message>
    <message>
      <source>Save All</source>
      <translation>Salvează tot</translation>
    </message>
    <message>
      <source>Yes to &amp;All</source>
      <translation>Da la &amp;toate</translation>
    </message>
  </context>
  <context>
    <name>QProgressDialog</name>
    <message>
      <source>Cancel</source>
      <translation>Renunță</translation>
    </message>
  </context>
  <context>
    <name>QScrollBar</name>
    <message>
      <source>Bottom</source>
      <translation>Jos de tot</translation>
    </message>
    <message>
      <source>Left edge</source>
      <translation>Marginea stângă</translation>
    </message>
    <message>
      <source>Page down</source>
      <translation>O pagină în jos</translation>
    </message>
    <message>
      <source>Page left</source>
      <translation>O pagină la stânga</translation>
    </message>
    <message>
      <source>Page right</source>
      <translation>O pagină la dreapta</translation>
    </message>
    <message>
      <source>Page up</source>
      <translation>O pagină în sus</translation>
    </message>
    <message>
      <source>Right edge</source>
      <translation>Marginea dreaptă</translation>
    </message>
    <message>
      <source>Scroll down</source>
      <translation>Derulează în jos</translation>
    </message>
    <message>
      <source>Scroll here</source>
      <translation>Derulează aici</translation>
    </message>
    <message>
      <source>Scroll left</source>
      <translation>Derulează la stânga</translation>
    </message>
    <message>
      <source>Scroll right</source>
      <translation>Derulează la dreapta</translation>
    </message>
    <message>
      <source>Scroll up</source>
      <translation>Derulează în sus</translation>
    </message>
    <message>
      <source>Top</source>
      <translation>Sus de tot</translation>
    </message>
  </context>
  <context>
    <name>QUnicodeControlCharacterMenu</name>
    <message>
      <source>FSI First strong isolate</source>
      <translation>FSI Izolare după primul caracter puternic</translation>
    </message>
    <message>
      <source>Insert Unicode control character</source>
      <translation>Inserează un caracter de control Unicode</translation>
    </message>
    <message>
      <source>LRE Start of left-to-right embedding</source>
      <translation>LRE Început de încorporare stânga-dreapta</translation>
    </message>
    <message>
      <source>LRI Left-to-right isolate</source>
      <translation>LRI Izolare stânga-dreapta</translation>
    </message>
    <message>
      <source>LRM Left-to-right mark</source>
      <translation>LRM Marcaj stânga-dreapta</translation>
    </message>
    <message>
      <source>LRO Start of left-to-right override</source>
      <translation>LRO Început de forțare stânga-dreapta</translation>
    </message>
    <message>
      <source>PDF Pop directional formatting</source>
      <translation>PDF Sfârșit de formatare direcțională</translation>
    </message>
    <message>
      <source>PDI Pop directional isolate</source>
      <translation>PDI Sfârșit de izolare direcțională</translation>
    </message>
    <message>
      <source>RLE Start of right-to-left embedding</source>
      <translation>RLE Început de încorporare dreapta-stânga</translation>
    </message>
    <message>
      <source>RLI Right-to-left isolate</source>
      <translation>RLI Izolare dreapta-stânga</translation>
    </message>
    <message>
      <source>RLM Right-to-left mark</source>
      <translation>RLM Marcaj dreapta-stânga</translation>
    </message>
    <message>
      <source>RLO Start of right-to-left override</source>
      <translation>RLO Început de forțare dreapta-stânga</translation>
    </message>
    <message>
      <source>ZWJ Zero width joiner</source>
      <translation>ZWJ Legătură de lățime zero</translation>
    </message>
    <message>
      <source>ZWNJ Zero width non-joiner</source>
      <translation>ZWNJ Separare de lățime zero</translation>
    </message>
    <message>
      <source>ZWSP Zero width space</source>
      <translation>ZWSP Spațiu de lățime zero</translation>
    </message>
  </context>
  <context>
    <name>QWidgetTextControl</name>
    <message>
      <source>&amp;Copy</source>
      <translation>&amp;Copiază</translation>
    </message>
    <message>
      <source>&amp;Paste</source>
      <translation>&amp;Lipește</translation>
    </message>
    <message>
      <source>&amp;Redo</source>
      <translation>&amp;Refă</translation>
    </message>
    <message>
      <source>&amp;Undo</source>
      <translation>&amp;Anulează</translation>
    </message>
    <message>
      <source>Copy &amp;Link Location</source>
      <translation>Copiază a&amp;dresa legăturii</translation>
    </message>
    <message>
      <source>Cu&amp;t</source>
      <translation>&amp;Taie</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Șterge</translation>
    </message>
    <message>
      <source>Select All</source>
      <translation>Selectează tot</translation>
    </message>
  </context>
</TS>
