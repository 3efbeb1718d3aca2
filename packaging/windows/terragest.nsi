; The Windows installer of Terragest: the programs with Qt's DLLs and plugins in one program folder,
; start-menu and desktop shortcuts, the .tgs save files opened by the program, and an uninstaller
; that removes what was installed and keeps the data folder. "/S" installs silently, "/D=FOLDER"
; (last on the command line) chooses the program folder.
; Made by tools/windows-installer.sh, which passes VERSION, STAGE (the program folder to install),
; FILES (an include file of one "Delete" per installed file) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "x64.nsh"

Name "Terragest ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Terragest"
InstallDirRegKey HKLM "Software\Terragest" "InstallFolder"
Icon "${STAGE}/terragest.ico"
UninstallIcon "${STAGE}/terragest.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Terragest"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Terragest"
VIAddVersionKey "LegalCopyright" "Terragest"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Terragest"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Terragest"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\Terragest"
    CreateShortCut "$SMPROGRAMS\Terragest\Terragest.lnk" "$INSTDIR\terragest.exe" "" "$INSTDIR\terragest.ico"
    CreateShortCut "$DESKTOP\Terragest.lnk" "$INSTDIR\terragest.exe" "" "$INSTDIR\terragest.ico"

    ; Save files open in the program on a double click.
    WriteRegStr HKCR ".tgs" "" "tgsfile"
    WriteRegStr HKCR "tgsfile" "" "Salvare Terragest"
    WriteRegStr HKCR "tgsfile\DefaultIcon" "" '"$INSTDIR\terragest.ico",0'
    WriteRegStr HKCR "tgsfile\shell\open\command" "" '"$INSTDIR\terragest.exe" "%1"'

    WriteRegStr HKLM "Software\Terragest" "InstallFolder" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Terragest"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\terragest.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes; the data folder and anything else the users made stay,
; and so does the program folder when it still holds them.
Section "Uninstall"
    SetShellVarContext all
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Terragest\Terragest.lnk"
    RMDir "$SMPROGRAMS\Terragest"
    Delete "$DESKTOP\Terragest.lnk"
    ReadRegStr $0 HKCR "tgsfile\shell\open\command" ""
    StrCmp $0 '"$INSTDIR\terragest.exe" "%1"' 0 +3
    DeleteRegKey HKCR "tgsfile"
    DeleteRegKey HKCR ".tgs"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Terragest"
SectionEnd
